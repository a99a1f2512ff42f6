/*
 * Fits the shared drift-list print dialog to drift data by naming the listing setting that holds
 * its print columns and by choosing captions that differ for averages files.
 */
#include "drifts/ui/dialog_list_printing_drift_data.h"

#include "drifts/ui/dialog_visibility_drift_columns.h"

TDialogListPrintingDriftDataFile::TDialogListPrintingDriftDataFile(QWidget* parent, TClassConfig& config,
                                                                   TClassDriftDataFile& file,
                                                                   const TClassSelectionList& selectedRecords)
    : TDialogListPrintingDriftFile(parent, config, file, selectedRecords,
                                   &TClassConfigListing::mPrintDriftDataColumns) {
  setWindowTitle(Config().GetIDString(file.IsDriftAveragesFile() ? _DlgPrintDriftAveragesSelectedRecordsCaption
                                                                 : _DlgPrintDriftDataSelectedRecordsCaption));
}

TDialogListPrintingDriftDataFile::TDialogListPrintingDriftDataFile(QWidget* parent, TClassConfig& config,
                                                                   TClassDriftDataFile& file)
    : TDialogListPrintingDriftDataFile(parent, config, file, WholeFile(file)) {
  // The delegated constructor has already set the selected-records caption, so this later call
  // replaces it.
  setWindowTitle(
      Config().GetIDString(file.IsDriftAveragesFile() ? _DlgPrintDriftAveragesCaption : _DlgPrintDriftDataCaption));
}

void TDialogListPrintingDriftDataFile::ListColumnsClick() {
  // The column set is passed by reference out of the configuration, the same one the printer looks
  // up, so after OK only the cached line length is stale.
  TDialogVisibilityDriftDataColumns dialog(this, Config(), ColumnsOf()(CurrentBody()), mFile.GetDriftDataType(), false);
  if (dialog.exec() == QDialog::Accepted) ColumnsChanged();
}
