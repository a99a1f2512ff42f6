#pragma once
// The macro runner: the window in which the user picks or creates a macro
// file, opens it in the macro editor, runs it with a progress bar and a live
// protocol, stops it, and shows or saves the protocol of the last run.
//
// A run works on a worker thread while the window stays usable: Stop (or
// Escape) asks the running tool and the macro to end after the current step,
// and the window refuses to close meanwhile. The window works on its own copy
// of the configuration, for the body current when it was opened, and hands
// back only the name of the last macro file when it closes.

#include "base/ui/repaint_windows.h"
#include "admin/macro_file.h"
#include "base/progress.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TClassConfig;
class TKeyPreview;
class TWindowProgressRunner;

class TDialogExecuteMacroNew : public QWidget, public TRepaintableWindow {
  Q_OBJECT

 public:
  TDialogExecuteMacroNew(QWidget* parent, TClassConfig& globalConfig);
  ~TDialogExecuteMacroNew() override;

  // Opens the runner for the current body as a child of the main window (on
  // its own without one); null while no body is chosen.
  static TDialogExecuteMacroNew* ShowForCurrentBody(TClassConfig& globalConfig);

  // The tools a run reaches, installed by the frame. Their functions are
  // called on the run's worker thread: a tool that opens windows wraps its
  // run with MacroToolOnGuiThread.
  static void SetTools(TMacroTools tools);
  static const TMacroTools& Tools();
  // True while any runner is running a macro (the main window stays open then).
  static bool AnyRunInProgress();

  // Takes the language and fonts of the global configuration and sets every text again.
  void Repaint() override;

  void ButtonNewMacroFileClick();
  void ButtonDeleteMacroFileNameClick();
  void ButtonEditMacroFileClick();
  // Runs the macro, or asks the running one to stop.
  void ButtonExecuteClick();
  // Stops a run, else closes the window.
  void ButtonCancelClick();
  void ButtonHelpClick();
  void ButtonShowProtocolClick();
  void ButtonSaveProtocolClick();

  bool IsRunning() const { return mProcessInProgress; }
  bool IsFinished() const { return mProcessFinished; }
  QString MacroFileName() const;
  TPlanet Body() const { return mBody; }
  // The protocol of the last run, as it is saved.
  const QStringList& ProtocolFile() const { return mProtocolFile; }
  TProgress& Progress() { return mProgress; }

  QLineEdit* EditMacroFileName() const { return mEditMacroFileName; }
  QPlainTextEdit* MemoProtocol() const { return mMemoProtocol; }
  QProgressBar* ProgressBar() const { return mProgressBar; }
  QPushButton* ExecuteButton() const { return mButtonExecute; }
  QPushButton* CancelButton() const { return mButtonCancel; }
  QPushButton* EditButton() const { return mButtonEditMacroFile; }
  QPushButton* ShowProtocolButton() const { return mButtonShowProtocol; }
  QPushButton* SaveProtocolButton() const { return mButtonSaveProtocol; }

 signals:
  // A run has ended (after its summary and sound).
  void RunFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void Connect();
  void SetTexts();
  void UpdateDialog();
  bool HandleKey(QKeyEvent* key);
  // True when fileName is a macro of the window's body.
  bool IsMacroOfBody(const QString& fileName) const;
  void SetMacroFileName(const QString& fileName);
  void AddMemoLines(const QStringList& lines);
  void ShowNewProtocolLines();
  void RunEnded();
  void EndRun();
  void StoreLastMacroFile();

  TClassConfig& mGlobalConfig;
  std::unique_ptr<TClassConfig> mConfig;
  TPlanet mBody;
  bool mProcessInProgress = false;
  // A language or font change came during a run.
  bool mRepaintWhenRunEnds = false;
  bool mProcessFinished = false;
  QStringList mProtocolFile;
  TProgress mProgress;
  // The run in progress: the macro, its protocol and what the worker counts.
  std::unique_ptr<TClassConfigMacroExecution> mMacro;
  std::unique_ptr<TMacroProtocol> mProtocol;
  std::unique_ptr<TMacroRun> mRun;
  int mShownLines = 0;
  QString mLastShownLine;
  TWindowProgressRunner* mRunner = nullptr;
  TKeyPreview* mKeys = nullptr;

  QLabel* mLabMacroFileName = nullptr;
  QLineEdit* mEditMacroFileName = nullptr;
  QToolButton* mButtonSelectMacroFileName = nullptr;
  QToolButton* mButtonDeleteMacroFileName = nullptr;
  QPushButton* mButtonEditMacroFile = nullptr;
  QLabel* mLabelMemoProtocol = nullptr;
  QPlainTextEdit* mMemoProtocol = nullptr;
  QProgressBar* mProgressBar = nullptr;
  QPushButton* mButtonShowProtocol = nullptr;
  QPushButton* mButtonSaveProtocol = nullptr;
  QPushButton* mButtonExecute = nullptr;
  QPushButton* mButtonCancel = nullptr;
  QPushButton* mButtonHelp = nullptr;
};

// A tool run that opens windows, made callable from the macro's worker: it
// runs on the user-interface thread while the worker waits. A stop requested
// before it has begun skips it (the run then counts as stopped).
TMacroTools::TRun MacroToolOnGuiThread(TMacroTools::TRun run);
TMacroTools::TChartRun MacroChartToolOnGuiThread(TMacroTools::TChartRun run);
