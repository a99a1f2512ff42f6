#pragma once
// The sorting wizard: measurement or timing files rewritten with their
// records in a new order: the older PC-KIRVA standard (time only), this
// program's standard, or three keys of the user's choice. The run memo is
// the protocol; the saved file puts a head and the keys before it.

#include "admin/ui/record_wizard_frame.h"

class QPlainTextEdit;
class QRadioButton;

class TDialogSortierung final : public TDialogRecordWizard {
  Q_OBJECT

 public:
  // Measurements or timings.
  TDialogSortierung(TClassConfig& globalConfig, TRecordWizardKind kind);
  static TDialogSortierung* ShowForCurrentBody(TClassConfig& globalConfig, TRecordWizardKind kind);

  QStringList ProtocolFile() const override;
  // The text of the current keys, as the options page shows it.
  QString GetCriteriaDescription() const;
  const TSortingKeys& Criteria() const { return mCriteria; }
  const TSortRunResult& LastRun() const { return mResult; }
  void BtnDefExtSortCritClick();

  QRadioButton* RadioBtnSortPCKIRVA() const { return mRadioPCKIRVA; }
  QRadioButton* RadioBtnSortTaliskor() const { return mRadioTaliskor; }
  QRadioButton* RadioBtnExtendedSorting() const { return mRadioExtended; }
  QPushButton* BtnDefExtSortCrit() const { return mBtnDefExtSortCrit; }
  QPlainTextEdit* ExtSortingCtritDscr() const { return mExtSortingCtritDscr; }

 protected:
  QString GetDialogCaption() const override;
  TStringID OpenDialogTitle() const override;
  QString& RememberedFolder(TClassConfigAdminTools& settings) const override;
  QString HelpTopic() const override { return QStringLiteral("AdminSorting"); }
  void BuildOptionsPage(QWidget* page) override;
  void SetOwnTexts() override;
  void UpdateOptions() override;
  void PrepareRun() override;
  void Work(const TRecordWizardContext& ctx, const QStringList& files, TRecordWizardLog& log,
            TProgress& progress) override;
  bool RunWasCompleted() const override { return !mResult.mCancelled; }
  // The sort's own question, asked here before the stop reaches the sort.
  bool ConfirmStop() override;
  bool ProtocolAvailable() const override { return true; }

 private:
  TStringID GetStandardSortingCaption() const;
  bool IsTimings() const;
  void RadioClick();

  TSortingKeys mCriteria;
  bool mExtendedSorting = false;
  bool mPCKIRVASorting = false;
  bool mTaliskorSorting = true;
  TSortRunResult mResult;
  QRadioButton* mRadioPCKIRVA = nullptr;
  QRadioButton* mRadioTaliskor = nullptr;
  QRadioButton* mRadioExtended = nullptr;
  QPushButton* mBtnDefExtSortCrit = nullptr;
  QPlainTextEdit* mExtSortingCtritDscr = nullptr;
  QLabel* mDescriptionSorting = nullptr;
};
