#pragma once
// The window in which the user sets up and starts a settings synchronisation:
// the template settings file, the destination settings files, the groups of
// settings that travel, and the saving, loading and resetting of that set-up.
//
// A run works on a worker thread while the window stays usable: the
// Synchronise button (or Escape) asks whether to stop, and the window refuses
// to close meanwhile. The window works on its own copy of the configuration
// and hands back the body's synchronisation settings when it closes.

#include "base/ui/repaint_windows.h"
#include "admin/settings_synchronisation.h"
#include "base/progress.h"
#include "base/string_id.h"

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;
class TClassConfig;
struct TFileDialogRequest;
class TKeyPreview;
class TWindowProgressRunner;

class TDialogSynchronisation : public QWidget, public TRepaintableWindow {
  Q_OBJECT

 public:
  TDialogSynchronisation(QWidget* parent, TClassConfig& globalConfig);
  ~TDialogSynchronisation() override;

  // Opens the window for the current body as a child of the main window (on
  // its own without one); null while no body is chosen.
  static TDialogSynchronisation* ShowForCurrentBody(TClassConfig& globalConfig);

  // Takes the language and fonts of the global configuration and sets every text again.
  void Repaint() override;

  void ButtonTemplateFileClick();
  void ButtonAddFilesToSynchronizedClick();
  void ButtonDeleteFilesToSynchronizedClick();
  void ButtonResetFilesToSynchronizedClick();
  // Starts a run, or asks the running one to stop.
  void ButtonSynchronizeClick();
  void ButtonSaveSettingsClick();
  void ButtonLoadSettingsClick();
  void ButtonResetSettingsClick();
  void ButtonHelpClick();

  bool IsRunning() const { return mSychronisationInProgress; }
  // The outcome of the last run that went through all its destinations.
  const TSynchronisationResult& LastResult() const { return mLastResult; }

  QLineEdit* EditTemplateFile() const { return mEditTemplateFile; }
  QListWidget* ListFilesToSynchronized() const { return mList; }
  QPushButton* ButtonSynchronize() const { return mButtonSynchronize; }
  QPushButton* ButtonAddFiles() const { return mButtonAdd; }
  QGroupBox* GroupParameterToSynchronized() const { return mGroupParameters; }
  QCheckBox* CheckDistinguishExtensions() const { return mCheckDistinguish; }
  // The ten option check boxes in the order of the stored flags.
  QCheckBox* CheckBox(int i) const { return mChecks[size_t(i)]; }
  QCheckBox* CheckDriftChartSaveObjectPositions() const { return mCheckSavePositions; }

 signals:
  void RunFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void Connect();
  void SetDialogTexts();
  void UpdateDialog();
  void TransferToWindow();
  void TransferFromWindow();
  bool HandleKey(QKeyEvent* key);
  void AddDestinations(const QStringList& names);
  bool LoadSettingsFile(const QString& name);
  // The file dialog of a set-up file, starting at the one last used.
  TFileDialogRequest SettingsFileRequest(int mode, TStringID title) const;
  void RunEnded();
  void CloseWindow();

  TClassConfig& mGlobalConfig;
  std::unique_ptr<TClassConfig> mConfig;
  TPlanet mBody;
  bool mSychronisationInProgress = false;
  bool mCancelProcess = false;
  bool mRepaintWhenRunEnds = false;
  TProgress mProgress;
  TSynchronisationResult mRunResult;
  TSynchronisationResult mLastResult;
  QString mRunTemplate;
  TWindowProgressRunner* mRunner = nullptr;
  TKeyPreview* mKeys = nullptr;

  QLabel* mLabelTemplateFile = nullptr;
  QLineEdit* mEditTemplateFile = nullptr;
  QToolButton* mButtonTemplateFile = nullptr;
  QGroupBox* mGroupParameters = nullptr;
  QGroupBox* mGroupDataFiles = nullptr;
  std::array<QCheckBox*, 10> mChecks{};
  QCheckBox* mCheckDistinguish = nullptr;
  QCheckBox* mCheckSavePositions = nullptr;
  QGroupBox* mGroupList = nullptr;
  QListWidget* mList = nullptr;
  QPushButton* mButtonAdd = nullptr;
  QPushButton* mButtonDelete = nullptr;
  QPushButton* mButtonResetList = nullptr;
  QPushButton* mButtonSynchronize = nullptr;
  QProgressBar* mProgressBar = nullptr;
  QPushButton* mButtonClose = nullptr;
  QPushButton* mButtonHelp = nullptr;
  QGroupBox* mGroupSettings = nullptr;
  QPushButton* mButtonSaveSettings = nullptr;
  QPushButton* mButtonLoadSettings = nullptr;
  QPushButton* mButtonResetSettings = nullptr;
};
