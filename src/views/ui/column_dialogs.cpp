/*
 * Registers one callback that receives a column set by its abstract type, tries the four record
 * kinds in turn and runs the dialog of the kind that fits.
 */
#include "views/ui/column_dialogs.h"

#include "lists/ui/dialog_export_selected_records.h"
#include "records/visibility_columns.h"
#include "views/ui/dialog_visibility_columns.h"

namespace {

template <class TDialog, class TSet>
bool RunIf(QWidget* owner, TClassConfig& config, TClassVisibilityColumnsAbstract& set) {
  // The cast picks the kind. True means that the dialog was shown, whatever the user answered in
  // it.
  auto* columns = dynamic_cast<TSet*>(&set);
  if (columns == nullptr) return false;
  TDialog dialog(owner, config, *columns, false);
  dialog.exec();
  return true;
}

}  // namespace

void InstallExportColumnDialogs() {
  TDialogExportSelectedRecords::SetColumnDialog(
      [](QWidget* owner, TClassConfig& config, TClassVisibilityColumnsAbstract& set) {
        // The chain stops at the first match, so at most one dialog opens.
        RunIf<TDialogVisibilityMEAColumns, TClassVisibilityMeasurementsColumns>(owner, config, set) ||
            RunIf<TDialogVisibilityCMTColumns, TClassVisibilityCentralMeridianTimingColumns>(owner, config, set) ||
            RunIf<TDialogVisibilityWSEColumns, TClassVisibilitySelectionsColumns>(owner, config, set) ||
            RunIf<TDialogVisibilityPAVColumns, TClassVisibilityPositionalAveragesColumns>(owner, config, set);
      });
}
