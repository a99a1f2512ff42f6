/*
 * Runs the repair over the chosen files of one record kind and keeps the outcome. The frame drives
 * the steps: PrepareRun clears the last result, Work fills it, and RunWasCompleted reads it to
 * tell a finished run from a cancelled one. What differs per kind is the choice of texts and of
 * the remembered folder.
 */
#include "admin/ui/record_repair_wizard.h"

#include "settings/config.h"
#include "settings/config_admin_tools.h"

TDialogReparatur::TDialogReparatur(TClassConfig& globalConfig, TRecordWizardKind kind)
    : TDialogRecordWizard(globalConfig, kind,
                          {.mStartText = _DlgRepair_10,
                           .mRunPageTitle = _DlgRepair_03,
                           .mFileListLabel = _DlgRepair_04,
                           .mReadOnlyFiles = false,
                           .mWithOptionsPage = false}) {
  // Runs after the base is constructed, so that virtual calls reach the overrides below.
  Initialise();
}

TDialogReparatur* TDialogReparatur::ShowForCurrentBody(TClassConfig& globalConfig, TRecordWizardKind kind) {
  return ShowNewForCurrentBody<TDialogReparatur>(globalConfig, kind);
}

QString TDialogReparatur::GetDialogCaption() const {
  switch (Kind()) {
    case TRecordWizardKind::kCentralMeridianTimings: return Config().GetIDString(_DlgRepair_18);
    case TRecordWizardKind::kSelections: return Config().GetIDString(_DlgRepair_23);
    // Measurements take the default branch, here and in the two methods that follow; any kind
    // without its own case would be treated like them.
    default: return Config().GetIDString(_DlgRepair_17);
  }
}

TStringID TDialogReparatur::OpenDialogTitle() const {
  switch (Kind()) {
    case TRecordWizardKind::kCentralMeridianTimings: return _DlgRepair_20;
    case TRecordWizardKind::kSelections: return _DlgRepair_24;
    default: return _DlgRepair_19;
  }
}

QString& TDialogReparatur::RememberedFolder(TClassConfigAdminTools& s) const {
  switch (Kind()) {
    case TRecordWizardKind::kCentralMeridianTimings: return s.mDataRepair_CMT_DirAbsolut_WIDE;
    case TRecordWizardKind::kSelections: return s.mDataRepair_SEL_DirAbsolut_WIDE;
    default: return s.mDataRepair_MEA_DirAbsolut_WIDE;
  }
}

void TDialogReparatur::Work(const TRecordWizardContext& ctx, const QStringList& files, TRecordWizardLog& log,
                            TProgress& progress) {
  mResult = RunRecordRepair(ctx, files, log, progress);
}
