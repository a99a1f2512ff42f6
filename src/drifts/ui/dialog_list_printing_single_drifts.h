#pragma once
// The print dialog of a single-drift list: the list-printing dialog over the
// printed single-drift list, with the single-drift print columns of the
// current body and their column dialog.

#include "drifts/single_drift_print.h"
#include "drifts/ui/dialog_list_printing_drift_file.h"

class TDialogListPrintingSingleDriftsFile
    : public TDialogListPrintingDriftFile<TSingleDriftListPrinter, TClassSingleDriftFile,
                                          TClassVisibilitySingleDriftsColumns> {
  Q_OBJECT

 public:
  // The records selected in the list window (file indices from 0).
  TDialogListPrintingSingleDriftsFile(QWidget* parent, TClassConfig& config, TClassSingleDriftFile& file,
                                      const TClassSelectionList& selectedRecords);
  // The whole file.
  TDialogListPrintingSingleDriftsFile(QWidget* parent, TClassConfig& config, TClassSingleDriftFile& file);

  void ListColumnsClick() override;
};
