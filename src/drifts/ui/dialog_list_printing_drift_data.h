#pragma once
// The print dialog of a drift-data or drift-averages list: the list-printing
// dialog over the printed drift-data list, with the drift-data print columns
// of the current body and their column dialog.

#include "drifts/drift_data_print.h"
#include "drifts/ui/dialog_list_printing_drift_file.h"

class TDialogListPrintingDriftDataFile : public TDialogListPrintingDriftFile<TDriftDataListPrinter, TClassDriftDataFile,
                                                                             TClassVisibilityDriftDataColumns> {
  Q_OBJECT

 public:
  // The records selected in the list window (file indices from 0).
  TDialogListPrintingDriftDataFile(QWidget* parent, TClassConfig& config, TClassDriftDataFile& file,
                                   const TClassSelectionList& selectedRecords);
  // The whole file.
  TDialogListPrintingDriftDataFile(QWidget* parent, TClassConfig& config, TClassDriftDataFile& file);

  // Edits the current body's print columns, offering the file's kind only.
  void ListColumnsClick() override;
};
