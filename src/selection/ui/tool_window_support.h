#pragma once
// What the analysis tool windows (selection, positional averages, longitude
// shifts) do alike: output names in the old 8.3 form, the messages of a
// settings file that does not load, the save-as loop with its overwrite
// question, the drift taken from the clipboard, and stepping the date limits
// from apparition to apparition.

#include "base/planet.h"

#include <QString>

#include <functional>

class QKeyEvent;
class QMouseEvent;
class QTableWidget;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;
class TProgress;
class TClassConfig;
class TClassSerializeableAbstract;
class TOpenDialogWithTypeChange;
struct TObjectPositionModificationData;

// The file's extension names one of the old DOS kinds (mes, sme, zmp, szm,
// sel, sse, mit, smi, err).
bool IsOldDosFileKind(const QString& fileName);

// The chosen output file, with the 8.3 name the old DOS kinds need.
QString OutputFileNameAsChosen(const QString& fileName);

// The message for a settings file that did not load: another body's, or damaged.
QString SettingsLoadFailureText(const TClassConfig& config, const TClassSerializeableAbstract& settings,
                                const QString& fileName);

// Shows the save dialog until the user gives up (false) or picks a name that
// is new or may be replaced; the name gets ext when it has none.
bool ChooseSettingsFileToSave(TOpenDialogWithTypeChange& dialog, const TClassConfig& globalConfig,
                              const TClassConfig& config, const QString& caption, const QString& ext,
                              QString& fileName);

// The drift of a longitude entry the user picks from the drift clipboard, in
// the system of m; m is left as it was when nothing is picked.
void PasteDriftInto(QWidget* owner, TObjectPositionModificationData& m);

// Page Up / Down: the date limits move to the next (mode 0), previous (1),
// tenth later (2) or tenth earlier (3) apparition, from 0 h UT of the day of
// the conjunction before to 24 h UT of the day of the one after. False, m
// unchanged, for bodies without apparitions and beyond the program's dates.
bool StepApparitionLimits(int body, int mode, TObjectPositionModificationData& m);

// The keys of the tool windows: Escape cancels a run or closes the window
// (when the program setting says so), F1 help, F2 save and F3 load settings,
// F4 the output file, F12 start, Page Up / Down (Ctrl: ten) the apparitions.
struct TToolWindowKeys {
  bool running = false;
  bool closeWithEscape = false;
  bool outputViewable = false;
  std::function<void()> start, close, help, saveSettings, loadSettings, viewOutput;
  std::function<bool(int mode)> stepApparition;
};
// True when the key was one of these (it is consumed then).
bool HandleToolWindowKey(QKeyEvent* event, const TToolWindowKeys& keys);

// Runs a tool's work. An existing output is replaced only after the question
// (asked before the start, on the window's thread, unless the program skips
// such questions or a macro may overwrite). Outside macro mode the work runs
// on a worker under a progress window whose Stop asks the selection's stop
// question. In macro mode it runs on a worker while the window's events go
// on, and stops once the macro's cancel flag (polled) is up. False, with
// nothing run, when the output was not to be replaced: in macro mode Cancel
// raises the macro's flag, and No leaves the skip in retStr.
bool RunToolWork(QWidget* window, const TClassConfig& config, const TClassConfig& globalConfig, TProgress& progress,
                 bool macroMode, bool macroOverwrite, bool* macroCancel, const QString& output, QString& retStr,
                 const std::function<void(bool overwrite)>& work);

// The bottom of a tool window: the settings group (load, save, reset), start,
// close and help, the progress bar (hidden) and the bold status line.
struct TToolRunRow {
  QPushButton* mLoad = nullptr;
  QPushButton* mSave = nullptr;
  QPushButton* mReset = nullptr;
  QPushButton* mStart = nullptr;
  QPushButton* mClose = nullptr;
  QPushButton* mHelp = nullptr;
  QProgressBar* mProgress = nullptr;
  QLabel* mStatus = nullptr;
};
TToolRunRow AddToolRunRow(QWidget* window, QVBoxLayout* top);

// A click released on a files list whose row current is the file current:
// with Ctrl the file is switched on or off; with Shift the files from the
// anchor (the row current before the click) to it are switched on and all
// others off, and the anchor becomes current again, so that a further
// Shift+click counts from it. filling is up while the row is set back.
void FilesListClick(QTableWidget* grid, const QMouseEvent* event, int current, int& anchor, bool& filling,
                    const std::function<void(int index)>& toggle, const std::function<void(int from, int to)>& range);
