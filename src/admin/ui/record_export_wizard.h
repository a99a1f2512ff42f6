#pragma once
// The export wizard: every record of chosen record files written as
// printable text, text, CSV or dBASE III with the chosen columns into a
// target folder; the run memo is the protocol. The same wizard serves the
// drift-data, drift-average and single-drift files.

#include "admin/record_export_run.h"
#include "admin/ui/record_wizard_frame.h"

#include <array>
#include <optional>

class QLabel;
class QRadioButton;
struct TExportKindSettings;

class TDialogExport final : public TDialogRecordWizard {
  Q_OBJECT

 public:
  TDialogExport(TClassConfig& globalConfig, TRecordWizardKind kind);
  // Opens the wizard of kind for the current body; null while no body is chosen.
  static TDialogExport* ShowForCurrentBody(TClassConfig& globalConfig, TRecordWizardKind kind);
  TDialogExport(TClassConfig& globalConfig, TDriftExportKind kind);
  static TDialogExport* ShowForCurrentBody(TClassConfig& globalConfig, TDriftExportKind kind);
  // The drift kind the wizard serves; none for the record kinds.
  std::optional<TDriftExportKind> DriftKind() const { return mDriftKind; }

  void ButtonSelectClick();
  void BtnDefListColumnsClick();
  QLineEdit* EditZielVerz() const { return mEditZielVerz; }
  QPushButton* BtnDefListColumns() const { return mBtnDefListColumns; }
  // The format's button: printable text, text, CSV, dBASE III.
  QRadioButton* FormatButton(TExportType type) const;
  TExportType ExportType() const;
  const TExportRunResult& LastRun() const { return mResult; }
  QStringList ProtocolFile() const override;

 protected:
  QString GetDialogCaption() const override;
  TStringID OpenDialogTitle() const override;
  QString& RememberedFolder(TClassConfigAdminTools& settings) const override;
  QString HelpTopic() const override { return QStringLiteral("AdminExport"); }
  void BuildOptionsPage(QWidget* page) override;
  void SetOwnTexts() override;
  void UpdateOptions() override;
  void PrepareRun() override;
  void Work(const TRecordWizardContext& ctx, const QStringList& files, TRecordWizardLog& log,
            TProgress& progress) override;
  bool RunWasCompleted() const override { return !mResult.mCancelled; }
  bool ProtocolAvailable() const override { return true; }
  bool OwnStartConditionsMet() const override;
  void PrepareOpenRequest(TFileDialogRequest& request) override;

 private:
  TExportKindSettings Settings() const;
  std::optional<TDriftExportKind> mDriftKind;

  TExportRunOptions mOptions;
  TExportContext mContext;
  TExportRunResult mResult;
  QLabel* mLabZielVerz = nullptr;
  QLineEdit* mEditZielVerz = nullptr;
  QPushButton* mButtonSelect = nullptr;
  QPushButton* mBtnDefListColumns = nullptr;
  std::array<QRadioButton*, 4> mFormats{};
};
