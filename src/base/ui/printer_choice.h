#pragma once
// The printer drop-down of the print dialogs: the installed printers, or a
// single "PDF" entry when none is installed (the printer then writes a PDF);
// and the PDF file such a printer writes into.

#include <QString>

#include <functional>

class QComboBox;
class QPrinter;
class QWidget;

// Fills list and selects the printer's own (else the system's default)
// printer. True when no printer is installed: the list holds only "PDF" and
// the printer is set to PDF output.
bool FillPrinterChoice(QComboBox* list, QPrinter& printer);
// Selects name in list (the last equal entry wins) and, unless the list is
// the PDF stand-in, on the printer. False when the list has no such name.
bool SelectPrinterChoice(QComboBox* list, QPrinter& printer, const QString& name, bool noPrinterInstalled);

// The PDF file a printout goes to: the save dialog proposes proposal with
// ".pdf" appended, and the chosen name ends in ".pdf". Empty when the user
// cancels.
QString ChoosePdfFileName(QWidget* parent, const QString& title, const QString& proposal);

// Runs print with printer writing under a temporary name beside pdfFile; the
// finished file replaces pdfFile only when print succeeded, so a failed or
// stopped printout leaves an existing file whole. replaceFailed tells a
// printout that was made but could not take pdfFile's place.
bool PrintThroughTemporaryPdf(QPrinter& printer, const QString& pdfFile, const std::function<bool()>& print,
                              bool& replaceFailed);
