#pragma once
// What the image computation windows (maps, polarisation, de-rotation of
// images) do alike: the stop flag of a run, shared with a macro that drives
// the window; a run on a worker while the window stays responsive; the save
// dialog of settings files with its question before a file is replaced; the
// message for a settings or measurement file that does not load; and the
// window keys (Escape stops or closes, function keys call commands).
//
// A window keeps a TRunCancel and a TWindowProgressRunner bound to its own
// progress bar, and in its run:
//   const bool started = RunOnWorkerAndWait(*mRunner, mProgress, mCancel, work);
// ExecuteMacro hands the macro's flag in with mCancel.WatchWhile(flag, run).

#include <QString>

#include <functional>
#include <map>
#include <set>

class QBoxLayout;
class QCloseEvent;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QProgressBar;
class QPushButton;
class QWidget;
class TClassConfig;
class TClassSerializeableAbstract;
class TOpenDialogWithTypeChange;
class TProgress;
class TWindowProgressRunner;

// The stop flag a run watches: the window's own, or the macro's while a
// macro drives the window. Raised, the run stops at its next step.
class TRunCancel {
 public:
  bool Raised() const { return *mCurrent; }
  void Raise() { *mCurrent = true; }
  void Lower() { *mCurrent = false; }
  // The window's own flag goes down before a run the user starts.
  void LowerOwn() { mOwn = false; }
  // Calls run with macroFlag watched in place of the own flag (a flag that
  // nobody raises when macroFlag is null).
  void WatchWhile(bool* macroFlag, const std::function<void()>& run);

 private:
  bool mOwn = false;
  bool* mCurrent = &mOwn;
};

// A macro's settings file name makes the window a macro window; blanks and
// control characters alone are no file.
bool NamesMacroFile(const QString& macroFile);

// Runs work on the runner's worker and returns once it has returned; the
// window's events go on meanwhile (its Stop and Escape raise cancel, which
// stops the progress). A cancel raised before the start stops the work at
// its first step. onStarted, when given, is called once the work has
// started. False, with nothing run, when the runner was busy. Should the
// program end the wait early (closing), the work is stopped and waited for.
bool RunOnWorkerAndWait(TWindowProgressRunner& runner, TProgress& progress, TRunCancel& cancel,
                        std::function<void()> work, const std::function<void()>& onStarted = {});

// Prepares the open dialog of a tool's settings files: default extension,
// filter and title, starting in the folder of lastFile (the data folder
// without one).
void PrepareSettingsOpenDialog(TOpenDialogWithTypeChange& dialog, const TClassConfig& config, const QString& lastFile,
                               const QString& ext, const QString& filter);

// Shows the save dialog until the user gives up (false) or picks a name that
// is new or may be replaced; mayReplace is asked with the name unless
// skipOverwriteQuestions. The name gets "." + ext when it has none.
bool ChooseFileToSave(TOpenDialogWithTypeChange& dialog, bool skipOverwriteQuestions, const QString& ext,
                      const std::function<bool(const QString& fileName)>& mayReplace, QString& fileName);

// The message for a settings or measurement file (probe reads its kind) that
// did not load: the file of another body, or damaged.
QString FileNotLoadedText(const TClassConfig& config, const TClassSerializeableAbstract& probe, const QString& fileName,
                          int body);

// The message for a macro's settings file that did not load.
QString MacroSettingsNotLoadedText(const TClassConfig& config, const QString& fileName);

// A window does not close while its run goes on: the close is ignored then
// (true). A window's closeEvent: if (!IgnoreCloseDuringRun(event, running)) ...
bool IgnoreCloseDuringRun(QCloseEvent* event, bool running);

// The keys of a computation window. Escape stops the run going on, or
// closes the window when closeWithEscape says so (the program setting). While
// a run goes on, function keys do nothing but those in whileRunning; else a
// function key calls its command in functionKeys.
struct TComputationWindowKeys {
  bool running = false;
  bool closeWithEscape = false;
  std::function<void()> stop;
  std::function<void()> close;
  std::map<int, std::function<void()>> functionKeys;  // Qt::Key_F1 .. Qt::Key_F12
  std::set<int> whileRunning;
};
// True when the key was taken (Escape always is, and so is every function
// key while a run goes on).
bool HandleComputationWindowKey(const QKeyEvent* event, const TComputationWindowKeys& keys);

// Insert and Delete on the image list of a computation window add and delete
// an image, whatever else is held. True when the key was taken.
bool HandleImageListKey(const QKeyEvent* event, const std::function<void()>& add, const std::function<void()>& remove);

// The bottom row of a computation window: the settings group with reset,
// save and load, the progress bar (hidden until a run), a stretch, then the
// run button (the default one), close and help. The window decides which of
// them wait while a run goes on.
struct TComputationButtonRow {
  QHBoxLayout* row = nullptr;
  QGroupBox* settingsGroup = nullptr;
  QPushButton *reset = nullptr, *save = nullptr, *load = nullptr;
  QProgressBar* progress = nullptr;
  QPushButton *run = nullptr, *close = nullptr, *help = nullptr;
};
TComputationButtonRow AddComputationButtonRow(QWidget* window, QBoxLayout* layout);
