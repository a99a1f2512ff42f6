#pragma once
// The conversion wizard: record files of one kind copied between the old
// header-less formats and the current ones into a target folder, tested
// before and repaired while copying when asked (averages never are).

#include "admin/record_convert_run.h"
#include "admin/ui/record_wizard_frame.h"

class QCheckBox;
class QLabel;

class TDialogKonvertierung final : public TDialogRecordWizard {
  Q_OBJECT

 public:
  TDialogKonvertierung(TClassConfig& globalConfig, TRecordWizardKind kind);
  // Opens the wizard of kind for the current body; null while no body is chosen.
  static TDialogKonvertierung* ShowForCurrentBody(TClassConfig& globalConfig, TRecordWizardKind kind);

  void ButtonSelectClick();
  QLineEdit* EditZielVerz() const { return mEditZielVerz; }
  QPushButton* ButtonSelect() const { return mButtonSelect; }
  QCheckBox* CheckTestData() const { return mCheckTestData; }
  QCheckBox* CheckRepairData() const { return mCheckRepairData; }
  const TConvertRunResult& LastRun() const { return mResult; }

 protected:
  QString GetDialogCaption() const override;
  TStringID OpenDialogTitle() const override;
  QString& RememberedFolder(TClassConfigAdminTools& settings) const override;
  QString HelpTopic() const override { return QStringLiteral("AdminConversion"); }
  void BuildOptionsPage(QWidget* page) override;
  void SetOwnTexts() override;
  void UpdateOptions() override;
  void PrepareRun() override;
  void Work(const TRecordWizardContext& ctx, const QStringList& files, TRecordWizardLog& log,
            TProgress& progress) override;
  bool RunWasCompleted() const override { return !mResult.mCancelled; }
  bool OwnStartConditionsMet() const override;
  QString ProtocolFolder() const override;

 private:
  QString& TargetFolder() const;

  TConvertOptions mOptions;
  TConvertRunResult mResult;
  QLabel* mLabZielVerz = nullptr;
  QLineEdit* mEditZielVerz = nullptr;
  QPushButton* mButtonSelect = nullptr;
  QCheckBox* mCheckTestData = nullptr;
  QCheckBox* mCheckRepairData = nullptr;
};
