/*
 * Fits the shared drift-list print dialog to single drifts by naming the listing setting that
 * holds their print columns and by supplying the captions and the column dialog.
 */
#include "drifts/ui/dialog_list_printing_single_drifts.h"

#include "drifts/ui/dialog_visibility_drift_columns.h"

TDialogListPrintingSingleDriftsFile::TDialogListPrintingSingleDriftsFile(QWidget* parent, TClassConfig& config,
                                                                         TClassSingleDriftFile& file,
                                                                         const TClassSelectionList& selectedRecords)
    : TDialogListPrintingDriftFile(parent, config, file, selectedRecords,
                                   &TClassConfigListing::mPrintSingleDriftsColumns) {
  setWindowTitle(Config().GetIDString(_DlgPrintSingleDriftsSelectedRecordsCaption));
}

TDialogListPrintingSingleDriftsFile::TDialogListPrintingSingleDriftsFile(QWidget* parent, TClassConfig& config,
                                                                         TClassSingleDriftFile& file)
    : TDialogListPrintingSingleDriftsFile(parent, config, file, WholeFile(file)) {
  // Replaces the selected-records caption that the delegated constructor has just set.
  setWindowTitle(Config().GetIDString(_DlgPrintSingleDriftsCaption));
}

void TDialogListPrintingSingleDriftsFile::ListColumnsClick() {
  // Edits the configuration's own set for the current body; ColumnsChanged() then drops the cached
  // line length, which depends on the visible columns.
  TDialogVisibilitySingleDriftColumns dialog(this, Config(), ColumnsOf()(CurrentBody()));
  if (dialog.exec() == QDialog::Accepted) ColumnsChanged();
}
