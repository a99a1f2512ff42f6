#pragma once
// The export dialog of the record list windows: format, destination folder
// and columns for an export of the marked records (or of the whole file),
// which then runs on a worker behind a progress window with a Stop button.
// Format, folders and columns are those of the administration tools' export
// wizard for the program's current body.

#include "settings/export_settings.h"
#include "records/export_writers.h"
#include "records/position_modification.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TClassConfig;
class TClassObjectFileAbstract;

// What every export takes from the configuration: program, body, drift unit,
// overwrite questions and texts. The texts read config while the context is used.
TExportContext ExportContext(TClassConfig& config);

class TDialogExportSelectedRecords : public QDialog {
  Q_OBJECT

 public:
  // The caller keeps the file, the selection and the modification objects
  // alive while the dialog is open; ModData may be null (no modification).
  TDialogExportSelectedRecords(QWidget* owner, TClassConfig& globalConfig, TClassObjectFileAbstract& objectFile,
                               const TClassSelectionList& selectedRecords,
                               const TClassObjectPositionModification* ModData,
                               const TRecordOrientationOffsets* OfsData, const TRecordChartShift* GraData,
                               bool showOutputModal);
  ~TDialogExportSelectedRecords() override;

  // The kind's column dialog, installed by whoever builds it: it edits the set
  // in place. Without one the columns button stays disabled.
  using TColumnDialog = std::function<void(QWidget* owner, TClassConfig& config, TClassVisibilityColumnsAbstract& set)>;
  static void SetColumnDialog(TColumnDialog dialog);

  // For tests and callers: the controls and the state.
  QRadioButton* FormatButton(TExportType type) const;
  QLineEdit* FolderEdit() const { return EditZielVerz; }
  QPushButton* OkButton() const { return ButtonOK; }
  QPushButton* CancelButton() const { return ButtonCancel; }
  QPushButton* ColumnsButton() const { return BtnDefListColumns; }
  TExportType ExportType() const { return mExportType; }
  QString DestDir() const { return mDestDir; }
  bool SavesSettings() const { return mSaveSettigs; }
  // The progress of a running export (its Stop button ends it).
  TProgress& Progress() { return mProgress; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void Connect();
  void ButtonSelectClick();
  void EditExportColumns();
  void ButtonOKClick();
  void ButtonCancelClick();
  void ButtonHelpClick();
  // True when the export file may be written (no file yet, or the user agreed).
  bool MayWriteExportFile(const TExportContext& context);
  bool RunExport(const TExportContext& context);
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

  TClassConfig& mGlobalConfig;
  TClassObjectFileAbstract& mObjectFile;
  const TClassSelectionList& mSelectedRecords;
  TExportKindSettings mSettings;  // of the program's current body
  QString mDestDir;
  TExportType mExportType = _ExportPRT;
  bool mSaveSettigs = false;
  const TClassObjectPositionModification* mModData;
  const TRecordOrientationOffsets* mOfsData;
  const TRecordChartShift* mGraData;
  bool mAbbruch = false;
  bool mProcessInProgress = false;
  bool mShowOutputModal;
  TProgress mProgress;
  std::vector<int32_t> mSkipped;  // records the last export left out (numbers from 1)
};
