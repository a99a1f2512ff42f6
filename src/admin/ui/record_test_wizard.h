#pragma once
// The test wizard: record files of one kind tested record by record for the
// findings the user ticks (errors and warnings in two groups); each file and
// the totals go to the run memo and the protocol.

#include "admin/ui/record_wizard_frame.h"

#include <array>

class QCheckBox;
class QGroupBox;

class TDialogTest final : public TDialogRecordWizard {
  Q_OBJECT

 public:
  TDialogTest(TClassConfig& globalConfig, TRecordWizardKind kind);
  // Opens the wizard of kind for the current body; null while no body is chosen.
  static TDialogTest* ShowForCurrentBody(TClassConfig& globalConfig, TRecordWizardKind kind);

  QCheckBox* CheckErrors() const { return mCheckErrorsBox; }
  QCheckBox* CheckWarnings() const { return mCheckWarningsBox; }
  QGroupBox* GroupErrors() const { return mGroupErrors; }
  QGroupBox* GroupWarnings() const { return mGroupWarnings; }
  // The box of the table row (TestBoxes order).
  QCheckBox* TestBox(int row) const { return mBoxes[size_t(row)]; }
  const TTestRunResult& LastRun() const { return mResult; }

 protected:
  QString GetDialogCaption() const override;
  TStringID OpenDialogTitle() const override;
  QString& RememberedFolder(TClassConfigAdminTools& settings) const override;
  QString HelpTopic() const override { return QStringLiteral("AdminTest"); }
  void BuildOptionsPage(QWidget* page) override;
  void SetOwnTexts() override;
  void UpdateOptions() override;
  void PrepareRun() override;
  void Work(const TRecordWizardContext& ctx, const QStringList& files, TRecordWizardLog& log,
            TProgress& progress) override;
  bool RunWasCompleted() const override { return !mResult.mCancelled; }

 private:
  bool mCheckErrors = true;
  bool mCheckWarnings = false;
  TTestOptions mOptions;
  TTestRunResult mResult;
  QCheckBox* mCheckErrorsBox = nullptr;
  QCheckBox* mCheckWarningsBox = nullptr;
  QGroupBox* mGroupErrors = nullptr;
  QGroupBox* mGroupWarnings = nullptr;
  std::array<QCheckBox*, kTestBoxes> mBoxes{};
};
