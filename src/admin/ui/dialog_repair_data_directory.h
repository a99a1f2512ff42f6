#pragma once
// The small modal dialog that repairs the references of every settings file
// under a folder, and then those of the configuration in memory, after the
// data folder was moved. The walk runs on a worker thread; Cancel stops it,
// and the dialog runs once and then only closes.

#include "admin/data_folder_repair.h"
#include "base/progress.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TClassConfig;
class TKeyPreview;
class TWindowProgressRunner;

class TDialogRepairTaliskorDataDirectory : public QDialog {
  Q_OBJECT

 public:
  TDialogRepairTaliskorDataDirectory(QWidget* parent, TClassConfig& config);
  ~TDialogRepairTaliskorDataDirectory() override;

  void ButtonOKClick();
  // Stops a run, else closes the dialog.
  void ButtonCancelClick();
  void ButtonSelectSubDirectoryClick();

  bool IsRunning() const { return mProcessInProgress; }
  bool IsFinished() const { return mFinished; }
  const TDataFolderRepairResult& Result() const { return mResult; }
  // True when the configuration in memory was repaired after the walk.
  bool ConfigurationRepaired() const { return mConfigRepaired; }

  QLineEdit* EditSubDirectory() const { return mEditSubDirectory; }
  QPushButton* OkButton() const { return mButtonOK; }
  QPushButton* CancelButton() const { return mButtonCancel; }
  QLabel* Description() const { return mLabelDescription; }

 signals:
  void RunFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void BuildControls();
  void RunEnded();

  TClassConfig& mConfig;
  bool mProcessInProgress = false;
  bool mFinished = false;
  bool mConfigRepaired = false;
  TProgress mProgress;
  TDataFolderRepairResult mResult;
  TWindowProgressRunner* mRunner = nullptr;
  TKeyPreview* mKeys = nullptr;

  QLabel* mLabelDescription = nullptr;
  QLabel* mLabelSubDirectory = nullptr;
  QLineEdit* mEditSubDirectory = nullptr;
  QToolButton* mButtonSelectSubDirectory = nullptr;
  QProgressBar* mProgressBar = nullptr;
  QPushButton* mButtonOK = nullptr;
  QPushButton* mButtonCancel = nullptr;
};
