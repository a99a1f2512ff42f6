#pragma once
// The drift averaging window: the current body's averaging settings edited
// in a private copy of the configuration (output drift-averages file, half
// width of the latitude window, the unit of the corrections and the source
// drift-data files, each with its correction dD), loaded, saved and reset as
// ".das" files; the averaging run on a worker while the window's bar shows
// its progress. Macros drive it through ExecuteMacro. When the window goes,
// the settings and the name of the last settings file return to the global
// configuration.

#include "base/ui/repaint_windows.h"
#include "base/progress.h"
#include "base/string_id.h"
#include "driftextract/ui/drift_macro_run.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;
class QVBoxLayout;
class TClassClipboard;
class TClassConfig;
class TClassConfigDriftExtractionAverages;
class TClassDriftAveraging;
class TWindowProgressRunner;

// The source files as a table: the file name (upper case, without folder and
// extension) and its dD in the settings' unit. Editing a dD parses the text
// in that unit; a text that is no number changes nothing.
class TDriftAveragesSourceModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  TDriftAveragesSourceModel(QObject* parent, const TClassConfig& config, TClassConfigDriftExtractionAverages& settings);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // The list or the unit changed: every row is shown again.
  void Rebuild();

 private:
  const TClassConfig& mConfig;
  TClassConfigDriftExtractionAverages& mSettings;
};

class TDialogDriftExtractionAverages : public QWidget, public TRepaintableWindow {
  Q_OBJECT

 public:
  // macroFile: the settings file of a macro run (empty for the menu's window).
  TDialogDriftExtractionAverages(QWidget* parent, TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                                 const QString& macroFile = QString(), bool overwriteOutputFilesInMacroMode = false);
  ~TDialogDriftExtractionAverages() override;

  // The menu's window inside the frame's child area (or on its own without one).
  static TDialogDriftExtractionAverages* Open(TClassConfig& globalConfig, TClassClipboard* globalClipboard);

  // Loads the macro settings file and runs it to its end while the caller
  // waits; the outcome text is left in RetStr and Succeeded tells whether the
  // averages file was written. cancel is the caller's stop flag. The caller
  // deletes the window afterwards.
  void ExecuteMacro(bool* cancel);
  const QString& RetStr() const { return mRetStr; }
  bool Succeeded() const { return mSucceeded; }
  // What the last run met and left out or read only in part: one message per
  // source skipped (missing, unreadable or no drift-data file of the body, a
  // ".pav" among them) and per file cut short. The window shows them after a
  // run of its own; a macro caller reports them as warnings.
  const QStringList& RunWarnings() const { return mRunWarnings; }
  // The macro run kept the existing output at the user's No (RetStr says so).
  bool OutputKept() const { return mOutputKept; }
  // What a macro caller reports as warnings: the last run's skipped and cut
  // sources.
  const QStringList& MacroWarnings() const { return mRunWarnings; }

  // After the program's language, fonts or settings changed.
  void Repaint() override;

  // --- Commands (the buttons, keys and menu items; also for tests) ---
  void ButtonStartClick();
  void ButtonSaveSettingsClick();
  void ButtonLoadSettingsClick();
  void ButtonResetSettingsClick();
  bool LoadSettingsFile(const QString& fileName);
  bool SaveSettingsFile(const QString& fileName);
  // The name the settings' save dialog proposes (a full path, or empty).
  QString SuggestedSettingsPath() const;
  void ButtonSelectOutputFileClick();
  void ButtonViewOutputFileClick();
  void ButtonAddSourceFilesClick();
  // Appends the files, sorted by name with case ignored, each with dD 0.
  void AddSourceFiles(QStringList fileNames);
  void ButtonDeleteSourceFilesClick();
  void ButtonResetSourceFilesClick();
  void ButtonViewSourceFileClick();
  void SetOptimumDriftCorrectionValue(bool all);
  void ResetAllDriftCorrectionValues();
  // The list menu's items as they are when it opens.
  void UpdateListMenu();

  bool IsValid() const { return mIsValid; }
  bool IsRunning() const { return mInProgress; }
  QString StatusText() const;
  bool StatusIsBold() const;
  int CurrentRow() const;
  void SetCurrentRow(int row);
  TClassConfig& Config() { return *mConfig; }
  TClassConfigDriftExtractionAverages& Settings() const;
  TDriftAveragesSourceModel* Model() const { return mModel; }

  // Controls, for tests.
  QLabel* mLabelOutputFile = nullptr;
  QLineEdit* mEditOutputFile = nullptr;
  QToolButton* mButtonSelectOutputFile = nullptr;
  QToolButton* mButtonViewOutputFile = nullptr;
  QLabel* mLabelLatInterval = nullptr;
  QLabel* mLabelIntervalPre = nullptr;
  QLineEdit* mEditLatInterval = nullptr;
  QLabel* mLabelLatIntervalMeas = nullptr;
  QLabel* mGroupSourceFiles = nullptr;
  QTableView* mDataFilesList = nullptr;
  QGroupBox* mRadioGroupDriftType = nullptr;
  QRadioButton* mDriftTypeButtons[3] = {nullptr, nullptr, nullptr};
  QPushButton* mListEditBtn = nullptr;
  QMenu* mDataFilesListPopUp = nullptr;
  QAction* mCommandOpen = nullptr;
  QAction* mCommandAdd = nullptr;
  QAction* mCommandDelete = nullptr;
  QAction* mCommandDeleteAll = nullptr;
  QAction* mSetOptimumDriftCorrectionValue = nullptr;
  QAction* mSetAllOptimumDriftCorrectionValue = nullptr;
  QAction* mCommandResetAllDriftCorrectionValues = nullptr;
  QPushButton* mButtonStart = nullptr;
  QProgressBar* mProgressBar = nullptr;
  QGroupBox* mGroupSettings = nullptr;
  QPushButton* mButtonSaveSettings = nullptr;
  QPushButton* mButtonLoadSettings = nullptr;
  QPushButton* mButtonResetSettings = nullptr;
  QPushButton* mButtonClose = nullptr;
  QPushButton* mButtonHelp = nullptr;
  QLabel* mStatusBar = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildOutputAndIntervalRows(QVBoxLayout* top);
  void BuildSourceList(QVBoxLayout* top);
  void BuildSourceListMenu();
  void BuildBottomRows(QVBoxLayout* top);
  void Connect();
  void SetDialogTexts();
  void SettingsToControls();
  void ControlsToSettings();
  void CheckValid(int row = -1);
  void UpdateControls();
  QString Caption() const;
  QString Text(TStringID id) const;
  int Body() const;
  QString SourcePath(int index) const;
  QString OutputPath() const;
  void AskToCancel();
  void RunFinished();

  TClassConfig& mGlobalConfig;
  TClassClipboard* mGlobalClipboard;
  std::unique_ptr<TClassConfig> mConfig;
  TDriftAveragesSourceModel* mModel = nullptr;
  QString mMacroFile;
  bool mMacroMode;
  bool mOverwriteOutputFilesInMacroMode;
  bool mInProgress = false;
  bool mIsValid = false;
  bool mDlgInitialisierung = true;
  bool mSucceeded = false;
  QString mRetStr;
  QStringList mRunWarnings;
  bool mOutputKept = false;
  TDriftMacroRun mMacroRun;

  TProgress mProgress;
  std::unique_ptr<TClassDriftAveraging> mRun;
  bool mRunResult = false;
  TWindowProgressRunner* mRunner = nullptr;
};
