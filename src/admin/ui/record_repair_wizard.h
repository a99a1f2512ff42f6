#pragma once
// The repair wizard: every record of each chosen file checked, repaired
// where the record class knows how, and the file written back (all records
// in one go, the old file kept as a backup until the new one stands).

#include "admin/ui/record_wizard_frame.h"

class TDialogReparatur final : public TDialogRecordWizard {
  Q_OBJECT

 public:
  // Measurements, timings or selections (averages have no repair).
  TDialogReparatur(TClassConfig& globalConfig, TRecordWizardKind kind);
  static TDialogReparatur* ShowForCurrentBody(TClassConfig& globalConfig, TRecordWizardKind kind);

  const TRepairRunResult& LastRun() const { return mResult; }

 protected:
  QString GetDialogCaption() const override;
  TStringID OpenDialogTitle() const override;
  QString& RememberedFolder(TClassConfigAdminTools& settings) const override;
  QString HelpTopic() const override { return QStringLiteral("AdminRepair"); }
  void PrepareRun() override { mResult = TRepairRunResult(); }
  void Work(const TRecordWizardContext& ctx, const QStringList& files, TRecordWizardLog& log,
            TProgress& progress) override;
  bool RunWasCompleted() const override { return !mResult.mCancelled; }

 private:
  TRepairRunResult mResult;
};
