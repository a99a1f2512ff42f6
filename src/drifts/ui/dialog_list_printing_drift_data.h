#pragma once
// The print dialog of a drift-data or drift-averages list: the list-printing
// dialog over the printed drift-data list, with the drift-data print columns
// of the current body and their column dialog.

#include "drifts/drift_data_print.h"
#include "lists/ui/dialog_list_printing.h"

#include <memory>

class TDialogListPrintingDriftDataFile : public TDialogListPrinting {
  Q_OBJECT

 public:
  // The records selected in the list window (file indices from 0).
  TDialogListPrintingDriftDataFile(QWidget* parent, TClassConfig& config, TClassDriftDataFile& file,
                                   const TClassSelectionList& selectedRecords);
  // The whole file.
  TDialogListPrintingDriftDataFile(QWidget* parent, TClassConfig& config, TClassDriftDataFile& file);

  QString GetPrintTitle() const override { return mPrinter->GetPrintTitle(); }
  int GetNumberOfPages() const override;
  bool PrintPage(int page, QPainter& painter, const TPrintRect& area, double ppi, const TProgress* stop) override;
  // Edits the current body's print columns, offering the file's kind only.
  void ListColumnsClick() override;
  int GetLineLength() const override;

 private:
  TDriftDataListPrinter::TColumnsOf ColumnsOf() const;
  TPlanet CurrentBody() const;

  TClassDriftDataFile& mFile;
  std::unique_ptr<TDriftDataListPrinter> mPrinter;
  mutable int mLineChars = -1;
};
