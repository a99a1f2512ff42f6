#pragma once
// The printer drop-down of the print dialogs: the installed printers, or a
// single "PDF" entry when none is installed (the printer then writes a PDF).

#include <QString>

class QComboBox;
class QPrinter;

// Fills list and selects the printer's own (else the system's default)
// printer. True when no printer is installed: the list holds only "PDF" and
// the printer is set to PDF output.
bool FillPrinterChoice(QComboBox* list, QPrinter& printer);
// Selects name in list (the last equal entry wins) and, unless the list is
// the PDF stand-in, on the printer. False when the list has no such name.
bool SelectPrinterChoice(QComboBox* list, QPrinter& printer, const QString& name, bool noPrinterInstalled);
