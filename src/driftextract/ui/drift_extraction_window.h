#pragma once
// The drift-extraction window: two inputs (maps or measured images of two
// times), the output drift-data file and whether the run adds to it; the
// current body's settings edited in a private copy of the configuration,
// loaded, saved and reset as ".des" files; a run on a worker thread whose
// protocol lines arrive in the memo as they are made, with pause, resume and
// stop; the protocol copied or saved as text. Macros drive it through
// ExecuteMacro. When the window goes, the settings and the name of the last
// settings file return to the global configuration.

#include "base/ui/repaint_windows.h"
#include "base/progress.h"
#include "base/string_id.h"
#include "driftextract/ui/drift_macro_run.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <mutex>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TClassClipboard;
class TClassConfig;
class TClassConfigDriftExtraction;
class TClassDriftExtractionRun;
class TWindowProgressRunner;

class TDialogDriftExtraction : public QWidget, public TRepaintableWindow {
  Q_OBJECT

 public:
  // macroFile: the settings file of a macro run (empty for the menu's window).
  TDialogDriftExtraction(QWidget* parent, TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                         const QString& macroFile = QString(), bool overwriteOutputFilesInMacroMode = false);
  ~TDialogDriftExtraction() override;

  // The menu's window inside the frame's child area (or on its own without one).
  static TDialogDriftExtraction* Open(TClassConfig& globalConfig, TClassClipboard* globalClipboard);

  // Loads the macro settings file and runs it to its end while the caller
  // waits; the outcome is left in RetStr (empty: done). cancel is the
  // caller's stop flag. The caller deletes the window afterwards.
  void ExecuteMacro(bool* cancel);
  const QString& RetStr() const { return mRetStr; }
  // The macro run kept the existing output at the user's No (RetStr says so).
  bool OutputKept() const { return mOutputKept; }

  // After the program's language, fonts or settings changed.
  void Repaint() override;

  // --- Commands (the buttons and keys; also for tests) ---
  void ButtonStartClick();
  void ButtonSuspendThreadClick();
  void BtnMap1Click() { ChooseInput(1); }
  void BtnMap2Click() { ChooseInput(2); }
  // An input as chosen in its dialog: false (with the message shown) for a
  // map without usable transformation or not in the corrected projection.
  bool SetChosenInput(int which, const QString& fileName);
  void ButtonSelectOutputFileClick();
  void DeleteOutputFileClick();
  void ResetClick();
  void LoadSettingsClick();
  void SaveSettingsClick();
  bool LoadSettingsFile(const QString& fileName);
  bool SaveSettingsFile(const QString& fileName);
  // The name the settings' save dialog proposes (a full path, or empty).
  QString SuggestedSettingsPath() const;
  void ButtonOptionsClick();
  void BtnCopyToClipboardClick();
  // The protocol text the clipboard receives.
  QString ProtocolForClipboard() const;
  void BtnSaveToTextFileClick();
  // Writes the memo as a text file; never over the output file. False (after
  // the error box) when it cannot be written.
  bool SaveProtocolFile(const QString& fileName);
  // The name the protocol's save dialog proposes: the output's with ".txt".
  QString SuggestedProtocolName() const;
  void ButtonShowProtocolClick();
  void ButtonViewOutputFileClick();
  bool IsProtocolFileAvailable() const;

  bool IsValid() const { return mValid; }
  bool IsRunning() const { return mDriftExtractionInProgress; }
  bool IsPaused() const;
  // Paused, the run standing still and every line it gave shown.
  bool IsHeld() const;
  int MapSystem(int which) const { return which == 1 ? mMapLongitudeSystem1 : mMapLongitudeSystem2; }
  QString StatusText() const;
  TClassConfig& Config() { return *mConfig; }
  TClassConfigDriftExtraction& Settings() const;
  TProgress& Progress() { return mProgress; }
  bool CancelFlag() const { return mMacroRun.Raised(); }

  // Controls, for tests.
  QPlainTextEdit* mProgressProtocol = nullptr;
  QProgressBar* mProgressBar = nullptr;
  QPushButton* mButtonStart = nullptr;
  QLabel* mLabMap1 = nullptr;
  QLineEdit* mEditMap1 = nullptr;
  QToolButton* mBtnMap1 = nullptr;
  QToolButton* mBtnViewMap1 = nullptr;
  QToolButton* mDeleteMap1 = nullptr;
  QLabel* mLabMap2 = nullptr;
  QLineEdit* mEditMap2 = nullptr;
  QToolButton* mBtnMap2 = nullptr;
  QToolButton* mBtnViewMap2 = nullptr;
  QToolButton* mDeleteMap2 = nullptr;
  QLabel* mLabelOutputFile = nullptr;
  QLineEdit* mEditOutputFile = nullptr;
  QToolButton* mButtonSelectOutputFile = nullptr;
  QToolButton* mButtonViewOutputFile = nullptr;
  QToolButton* mDeleteOutputFile = nullptr;
  QToolButton* mButtonShowProtocol = nullptr;
  QCheckBox* mCheckAddToExistingOutputFile = nullptr;
  QPushButton* mButtonOptions = nullptr;
  QPushButton* mBtnCopyToClipboard = nullptr;
  QPushButton* mBtnSaveToTextFile = nullptr;
  QPushButton* mButtonSuspendThread = nullptr;
  QGroupBox* mSettingsGroup = nullptr;
  QPushButton* mReset = nullptr;
  QPushButton* mSaveSettings = nullptr;
  QPushButton* mLoadSettings = nullptr;
  QPushButton* mButtonClose = nullptr;
  QPushButton* mContextHelp = nullptr;
  QLabel* mStatusBar = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BuildFileRows(QVBoxLayout* top);
  void BuildProtocolRows(QVBoxLayout* top);
  void BuildBottomRow(QVBoxLayout* top);
  void Connect();
  void SetDialogTexts();
  void UpdateControls();
  void ExchangeData(bool toDialog, bool keepProtocol);
  void CheckInput();
  void ChooseInput(int which);
  void ViewInputFile(const QString& fileName);
  // The file an edit names, as the settings store and the run read it: a
  // name without a folder (or with a relative one) lies in the data folder.
  QString TypedPath(const QLineEdit* edit) const;
  bool IsSixBodies() const;
  int Body() const;
  QString Text(TStringID id) const;
  QString Caption() const;
  void AskToCancel();
  void ShowNewProtocolLines();
  void RunFinished(bool error, const QString& errorText);

  TClassConfig& mGlobalConfig;
  TClassClipboard* mGlobalClipboard;
  std::unique_ptr<TClassConfig> mConfig;
  QString mMacroFile;
  bool mMacroMode;
  bool mOverwriteOutputFilesInMacroMode;
  bool mDriftExtractionInProgress = false;
  bool mValid = false;
  bool mDlgInitialisierung = true;
  int mMapLongitudeSystem1 = 0;
  int mMapLongitudeSystem2 = 0;
  QString mRetStr;
  bool mOutputKept = false;
  TDriftMacroRun mMacroRun;

  // The run: its lines wait here until the window's thread shows them.
  TProgress mProgress;
  std::unique_ptr<TClassDriftExtractionRun> mRun;
  TWindowProgressRunner* mRunner = nullptr;
  mutable std::mutex mLinesMutex;
  QStringList mPendingLines;
  bool mRunError = false;
  QString mRunErrorText;
  QString mRunOutput;
};
