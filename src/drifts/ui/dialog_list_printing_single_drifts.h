#pragma once
// The print dialog of a single-drift list: the list-printing dialog over the
// printed single-drift list, with the single-drift print columns of the
// current body and their column dialog.

#include "drifts/single_drift_print.h"
#include "lists/ui/dialog_list_printing.h"

#include <memory>

class TDialogListPrintingSingleDriftsFile : public TDialogListPrinting {
  Q_OBJECT

 public:
  // The records selected in the list window (file indices from 0).
  TDialogListPrintingSingleDriftsFile(QWidget* parent, TClassConfig& config, TClassSingleDriftFile& file,
                                      const TClassSelectionList& selectedRecords);
  // The whole file.
  TDialogListPrintingSingleDriftsFile(QWidget* parent, TClassConfig& config, TClassSingleDriftFile& file);

  QString GetPrintTitle() const override { return mPrinter->GetPrintTitle(); }
  int GetNumberOfPages() const override;
  bool PrintPage(int page, QPainter& painter, const TPrintRect& area, double ppi, const TProgress* stop) override;
  void ListColumnsClick() override;
  int GetLineLength() const override;

 private:
  TSingleDriftListPrinter::TColumnsOf ColumnsOf() const;
  TPlanet CurrentBody() const;

  TClassSingleDriftFile& mFile;
  std::unique_ptr<TSingleDriftListPrinter> mPrinter;
  mutable int mLineChars = -1;
};
