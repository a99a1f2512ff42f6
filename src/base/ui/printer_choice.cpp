#include "base/ui/printer_choice.h"

#include <QComboBox>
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
