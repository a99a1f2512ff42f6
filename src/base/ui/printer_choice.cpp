/*
 * Connects a print dialog's drop-down with a QPrinter and handles PDF output. FillPrinterChoice
 * lists the printers and leaves the selection to SelectPrinterChoice, or switches to PDF when
 * there are none. For PDF output, ChoosePdfFileName supplies the target and
 * PrintThroughTemporaryPdf writes it.
 */
#include "base/ui/printer_choice.h"

#include "base/safe_file.h"
#include "base/ui/file_dialog.h"

#include <QComboBox>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

bool FillPrinterChoice(QComboBox* list, QPrinter& printer) {
  list->clear();
  const QStringList names = QPrinterInfo::availablePrinterNames();
  if (names.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    list->addItem(QStringLiteral("PDF"));
    return true;
  }
  list->addItems(names);
  // Reached only with printers installed, hence false: the name is set on the printer as well.
  SelectPrinterChoice(list, printer,
                      printer.printerName().isEmpty() ? QPrinterInfo::defaultPrinterName() : printer.printerName(),
                      false);
  return false;
}

bool SelectPrinterChoice(QComboBox* list, QPrinter& printer, const QString& name, bool noPrinterInstalled) {
  int index = -1;
  for (int i = 0; i < list->count(); ++i) {
    if (list->itemText(i) == name) index = i;  // the last equal entry wins
  }
  if (index < 0) return false;
  list->setCurrentIndex(index);
  if (!noPrinterInstalled) {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(name);
  }
  return true;
}

QString ChoosePdfFileName(QWidget* parent, const QString& title, const QString& proposal) {
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::SaveFile;
  request.mTitle = title;
  request.mFilter = QStringLiteral("PDF (*.pdf)|*.pdf");
  request.mDefaultExtension = QStringLiteral("pdf");
  request.mFileName = proposal + QStringLiteral(".pdf");
  if (!RunFileDialog(parent, request) || request.mFiles.isEmpty()) return QString();
  QString name = request.mFiles.front();
  // "plot.PDF" stays as it is, "plot.txt" becomes "plot.txt.pdf".
  if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) name += QStringLiteral(".pdf");
  return name;
}

bool PrintThroughTemporaryPdf(QPrinter& printer, const QString& pdfFile, const std::function<bool()>& print,
                              bool& replaceFailed) {
  replaceFailed = false;
  const QString temporary = UniqueSiblingName(pdfFile, QStringLiteral("~pdf"));
  printer.setOutputFileName(temporary);
  bool printed = print();
  // The rename is tried only after a successful print, so replaceFailed stays false when print
  // itself failed.
  if (printed && !RenameFileOver(temporary, pdfFile)) {
    printed = false;
    replaceFailed = true;
  }
  // Clears away what a failed print or rename left; after a successful rename nothing has this
  // name any more.
  QFile::remove(temporary);
  printer.setOutputFileName(pdfFile);
  return printed;
}
