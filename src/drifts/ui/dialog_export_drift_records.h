#pragma once
// The export dialogs of drift records: format, destination folder and
// columns for an export of the selected single drifts or drift-data records
// (or of the whole file), which then runs on a worker behind a progress
// window with a Stop button. Format, folder and columns are the current
// body's export settings of the administration tools.

#include "base/progress.h"
#include "records/drift_data_files.h"
#include "records/export_writers.h"
#include "records/selection_ranges.h"
#include "records/single_drift_file.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TClassConfig;
class TClassConfigAdminTools;

class TDialogExportSelectedDriftRecordsBase : public QDialog {
  Q_OBJECT

 public:
  ~TDialogExportSelectedDriftRecordsBase() override;

  QRadioButton* FormatButton(TExportType type) const;
  QLineEdit* FolderEdit() const { return EditZielVerz; }
  QPushButton* OkButton() const { return ButtonOK; }
  QPushButton* CancelButton() const { return ButtonCancel; }
  QPushButton* ColumnsButton() const { return BtnDefListColumns; }
  TExportType ExportType() const { return mExportType; }
  QString DestDir() const { return mDestDir; }
  TProgress& Progress() { return mProgress; }
  void ButtonOKClick();
  void ButtonCancelClick();

 protected:
  // exportType and destDir: the settings fields of the kind, written back after OK only.
  TDialogExportSelectedDriftRecordsBase(QWidget* owner, TClassConfig& globalConfig,
                                        const TClassSelectionList& selectedRecords, bool showOutputModal);
  // After the kind's constructor has its settings: the controls.
  void Finish(TExportType* exportType, QString* destDir);
  TClassConfigAdminTools* Admin() const;  // of the current body; null without one

  virtual QString SourceFileName() const = 0;
  virtual QString ExportFileName(const TExportContext& context, TExportType type) const = 0;
  // Runs on the worker, through a file object of its own.
  virtual bool Export(const TExportContext& context, bool& cancel, bool& overwriteAll) = 0;
  virtual void EditColumns() = 0;
  void keyPressEvent(QKeyEvent* event) override;

  TClassConfig& mGlobalConfig;
  const TClassSelectionList& mSelectedRecords;
  QString mDestDir;
  TExportType mExportType = _ExportPRT;
  TProgress mProgress;

 private:
  void BuildControls();
  void Connect();
  void ButtonSelectClick();
  bool MayWriteExportFile(const TExportContext& context);
  void ReportSuccess(const TExportContext& context);

  QLabel* LabZielVerz = nullptr;
  QRadioButton* RadioBtnExportTXT = nullptr;
  QRadioButton* RadioBtnExportDBF = nullptr;
  QPushButton* BtnDefListColumns = nullptr;
  QRadioButton* RadioBtnExportCSV = nullptr;
  QLineEdit* EditZielVerz = nullptr;
  QPushButton* ButtonSelect = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonHelp = nullptr;
  QRadioButton* RadioBtnExportTXTPrintable = nullptr;

  TExportType* mSettingsExportType = nullptr;
  QString* mSettingsDestDir = nullptr;
  bool mSaveSettigs = false;
  bool mAbbruch = false;
  bool mProcessInProgress = false;
  bool mShowOutputModal;
};

class TDialogExportSelectedDriftDataRecords : public TDialogExportSelectedDriftRecordsBase {
  Q_OBJECT

 public:
  // The caller keeps the file and the selection alive while the dialog is open.
  TDialogExportSelectedDriftDataRecords(QWidget* owner, TClassConfig& globalConfig, TClassDriftDataFile& file,
                                        const TClassSelectionList& selectedRecords, bool showOutputModal);

 protected:
  QString SourceFileName() const override { return mFile.GetFileName(); }
  QString ExportFileName(const TExportContext& context, TExportType type) const override;
  bool Export(const TExportContext& context, bool& cancel, bool& overwriteAll) override;
  void EditColumns() override;

 private:
  TClassDriftDataFile& mFile;
};

class TDialogExportSelectedSingleDriftRecords : public TDialogExportSelectedDriftRecordsBase {
  Q_OBJECT

 public:
  TDialogExportSelectedSingleDriftRecords(QWidget* owner, TClassConfig& globalConfig, TClassSingleDriftFile& file,
                                          const TClassSelectionList& selectedRecords, bool showOutputModal);

 protected:
  QString SourceFileName() const override { return mFile.GetFileName(); }
  QString ExportFileName(const TExportContext& context, TExportType type) const override;
  bool Export(const TExportContext& context, bool& cancel, bool& overwriteAll) override;
  void EditColumns() override;

 private:
  TClassSingleDriftFile& mFile;
};
