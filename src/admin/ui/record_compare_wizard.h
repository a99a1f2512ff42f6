#pragma once
// The compare wizard: each file of a first list compared record by record
// with the file of the same name in a second list, in file order or
// regardless of it, on the chosen columns; findings go to the protocol.

#include "admin/record_compare_run.h"
#include "admin/ui/record_wizard_frame.h"

class QCheckBox;
class TClassVisibilityColumnsAbstract;

class TDialogVergleich final : public TDialogRecordWizard {
  Q_OBJECT

 public:
  TDialogVergleich(TClassConfig& globalConfig, TRecordWizardKind kind);
  // Opens the wizard of kind for the current body; null while no body is chosen.
  static TDialogVergleich* ShowForCurrentBody(TClassConfig& globalConfig, TRecordWizardKind kind);

  void ButtonAdd2Click();
  void BtnDefListColumnsClick();
  QListWidget* FileList2() const { return mFileList2; }
  QLineEdit* MemoCurVerz2() const { return mMemoCurVerz2; }
  QPushButton* ButtonAdd2() const { return mButtonAdd2; }
  QCheckBox* CheckFullCompare() const { return mCheckFullCompare; }
  QCheckBox* CheckCompareTaliskor() const { return mCheckCompareTaliskor; }
  QPushButton* BtnDefListColumns() const { return mBtnDefListColumns; }
  const QStringList& FilesToCompare2() const { return mFilesToCompare2; }
  // The compared columns: the set of the administration settings.
  TClassVisibilityColumnsAbstract& GetCompareColumns();
  const TCompareRunResult& LastRun() const { return mResult; }

 protected:
  QString GetDialogCaption() const override;
  TStringID OpenDialogTitle() const override;
  QString& RememberedFolder(TClassConfigAdminTools& settings) const override;
  QString HelpTopic() const override { return QStringLiteral("AdminComparision"); }
  QWidget* BuildSecondFilesPage(QWidget* pageControl) override;
  void BuildOptionsPage(QWidget* page) override;
  void SetOwnTexts() override;
  void UpdateOptions() override;
  void PrepareRun() override;
  void Work(const TRecordWizardContext& ctx, const QStringList& files, TRecordWizardLog& log,
            TProgress& progress) override;
  // The comparer says which file it is at through the progress, not the log.
  int RunFileIndex() const override;
  bool RunWasCompleted() const override { return !mResult.mCancelled; }
  bool OwnStartConditionsMet() const override;

 private:
  QString& RememberedFolder2() const;

  bool mFullCompare = false;
  bool mCompareTaliskor = false;
  QStringList mFilesToCompare2;
  QStringList mRunFiles2;
  TCompareRunResult mResult;
  QLabel* mLabFileList2 = nullptr;
  QListWidget* mFileList2 = nullptr;
  QLineEdit* mMemoCurVerz2 = nullptr;
  QPushButton* mButtonAdd2 = nullptr;
  QCheckBox* mCheckFullCompare = nullptr;
  QCheckBox* mCheckCompareTaliskor = nullptr;
  QPushButton* mBtnDefListColumns = nullptr;
};
