/*
 * Does shared work for tool windows and keeps no state between calls: the windows pass in their
 * callbacks, flags and records, and results come back through those or the return value.
 * HandleToolWindowKey turns a key into one of the window's callbacks. RunToolWork first settles
 * whether an output may be replaced, then starts the work, with one way of waiting for macros and
 * another for users. The two functions that change a position record write to it only after their
 * lookups have succeeded.
 */
#include "selection/ui/tool_window_support.h"

#include "astro/central_meridian_times.h"
#include "base/paths.h"
#include "base/serializeable.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/progress.h"
#include "base/ui/form_helpers.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "drifts/ui/drift_pick.h"
#include "imaging/ui/computation_window_support.h"
#include "imaging/ui/file_dialogs_with_preview.h"
#include "records/drift_clipboard.h"
#include "records/file_types.h"
#include "records/position_modification.h"
#include "settings/config.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableWidget>

#include <cmath>

namespace {

// The program's date range, 1583-01-01 to 2100-01-01.
constexpr double kFirstJD = 2299238.5;
// Julian days begin at noon, so midnight falls on .5. A last limit of exactly 2488069.5 still
// passes, which lets a range run to the end of 2099.
constexpr double kLastJD = 2488069.5;

}  // namespace

bool IsOldDosFileKind(const QString& fileName) {
  static const int kDosTypes[] = {1, 2, 4, 5, 7, 8, 19, 20, 25};
  const int type = GetFileTypeFromFileName(fileName);
  for (int t : kDosTypes) {
    if (t == type) return true;
  }
  return false;
}

QString OutputFileNameAsChosen(const QString& fileName) {
  return IsOldDosFileKind(fileName) ? MakeDosFileName(fileName) : fileName;
}

QString SettingsLoadFailureText(const TClassConfig& config, const TClassSerializeableAbstract& settings,
                                const QString& fileName) {
  TPlanet other = _Unknown;
  const QString head = config.GetIDString(_DlgSelection05) + fileName;
  // The other body is named only when the file yields a planet, the planet is real and config says
  // it differs. Otherwise the general text follows the file name.
  if (settings.ReadPlanet(fileName, other) && IsRealPlanet(other) && config.IsOtherPlanet(other))
    return head + FormatText(config.GetIDString(_DlgSelection06a), {config.PlanetName(other)});
  return head + config.GetIDString(_DlgSelection06);
}

bool ChooseSettingsFileToSave(TOpenDialogWithTypeChange& dialog, const TClassConfig& globalConfig,
                              const TClassConfig& config, const QString& caption, const QString& ext,
                              QString& fileName) {
  return ChooseFileToSave(
      dialog, globalConfig.mGlobalData.mSkipOverwriteQuestions, ext,
      [&](const QString& name) {
        return AskYesNo(&config, caption, OverwriteQuestion(&config, name), tkbYes) == mrYes;
      },
      fileName);
}

void PasteDriftInto(QWidget* owner, TObjectPositionModificationData& m) {
  TDriftPick pick = PickDriftFromClipboard(owner, {_OnlyLongitudes, false});
  if (!pick.drift) return;
  QString object, region;
  double jd0 = 0.0, jdMin = 0.0, jdMax = 0.0, l0 = 0.0, drift = 0.0;
  int system = m.mModSystem;
  // getLongDrift fills locals, so an entry it refuses leaves m alone. system goes in holding m's
  // own system; the names and the date span are received but not used.
  if (pick.drift->getLongDrift(object, region, jd0, jdMin, jdMax, l0, drift, system)) {
    m.mModLongNull = l0;
    m.mModDriftDegPerDay = drift;
    m.mModJDNull = jd0;
  }
}

bool StepApparitionLimits(int body, int mode, TObjectPositionModificationData& m) {
  double from = m.mSelJDFrom;
  double to = m.mSelJDTo;
  double middle = (from + to) / 2.0;
  if (!GetApparition(body, mode, from, middle, to)) return false;
  // The conjunctions' days: from 0 h UT of the first to 24 h UT of the second.
  const double first = std::floor(from - 0.5) + 0.5;
  // Taking off 0.5 moves the start of the day from noon to midnight before floor cuts the
  // fraction. A conjunction at 2460000.7 gives 2460000 + 0.5 as the first limit; one at 2460400.2
  // gives 2460399 + 1.5 = 2460400.5 as the last, the midnight that ends its day.
  const double last = std::floor(to - 0.5) + 1.5;
  if (first < kFirstJD || last > kLastJD) return false;
  m.mSelJDFrom = first;
  m.mSelJDTo = last;
  return true;
}

// The callbacks are called without a test, and an empty std::function throws, so the window must
// set each one whose key it can receive.
bool HandleToolWindowKey(QKeyEvent* event, const TToolWindowKeys& keys) {
  // The mask drops flags such as the keypad's, which would make the comparisons below fail. ctrl
  // means Ctrl alone: outside a run, Ctrl+Shift+Page Up matches neither case and is not consumed.
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool ctrl = mods == Qt::ControlModifier;
  const bool none = mods == Qt::NoModifier;
  switch (event->key()) {
    case Qt::Key_Escape:
      if (keys.running) {
        keys.start();  // cancels
        return true;
      }
      if (keys.closeWithEscape) {
        keys.close();
        return true;
      }
      return false;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      if (keys.running) return true;
      if (none || ctrl) {
        const bool up = event->key() == Qt::Key_PageUp;
        // Page Up gives 0, Page Down 1, Ctrl+Page Up 2 and Ctrl+Page Down 3, the modes of
        // StepApparitionLimits.
        return keys.stepApparition(up ? (ctrl ? 2 : 0) : (ctrl ? 3 : 1));
      }
      return false;
    case Qt::Key_F1: keys.help(); return true;
    case Qt::Key_F2:
      if (!keys.running) keys.saveSettings();
      return true;
    case Qt::Key_F3:
      if (!keys.running) keys.loadSettings();
      return true;
    case Qt::Key_F4:
      if (!keys.running && keys.outputViewable) keys.viewOutput();
      return true;
    case Qt::Key_F12:
      if (keys.running) return false;
      keys.start();
      return true;
    default: return false;
  }
}

namespace {

// The macro's run of the work: on a worker, so that the runner's Stop and the
// windows stay live, with the macro's flag watched as the stop.
void RunMacroWork(QWidget* window, TProgress& progress, bool* macroCancel, const std::function<void()>& work) {
  TWindowProgressRunner runner(window, progress, nullptr);
  TRunCancel cancel;
  cancel.WatchWhile(macroCancel, [&] { RunOnWorkerAndWait(runner, progress, cancel, work); });
  // A failure in the worker is kept by the runner and thrown again here, in the caller's thread,
  // once the wait is over.
  if (runner.Failure()) std::rethrow_exception(runner.Failure());
}

}  // namespace

bool RunToolWork(QWidget* window, const TClassConfig& config, const TClassConfig& globalConfig, TProgress& progress,
                 bool macroMode, bool macroOverwrite, bool* macroCancel, const QString& output, QString& retStr,
                 const std::function<void(bool overwrite)>& work) {
  bool overwrite = globalConfig.mGlobalData.mSkipOverwriteQuestions || (macroMode && macroOverwrite);
  const QString caption = window->windowTitle();
  if (!overwrite && QFileInfo::exists(output)) {
    // Asked before the run starts, so the run itself never waits for an answer.
    const int answer = AskYesNoCancel(&config, caption, OverwriteQuestion(&config, output), macroMode ? tkbYes : tkbNo);
    if (macroMode && answer == mrCancel && macroCancel) *macroCancel = true;
    if (macroMode && answer == mrNo) retStr = FormatText(config.GetIDString(_MacroOutputKeptEntrySkipped), {output});
    if (answer != mrYes) return false;
    // The user has just agreed, so work may replace the file. When no output existed and no
    // setting allows replacing, work receives false.
    overwrite = true;
  }
  if (macroMode) {
    RunMacroWork(window, progress, macroCancel, [&work, overwrite] { work(overwrite); });
    return true;
  }
  const auto confirmStop = [&config, caption] {
    return AskYesNo(&config, caption, config.GetIDString(_DlgSelection90), tkbNo) == mrYes;
  };
  RunWithProgress(
      window, caption, progress, [&work, overwrite] { work(overwrite); }, &config, {}, confirmStop);
  return true;
}

TToolRunRow AddToolRunRow(QWidget* window, QVBoxLayout* top) {
  TToolRunRow row;
  auto* bottom = new QHBoxLayout();
  auto* settingsGroup = new QGroupBox(window);
  settingsGroup->setObjectName(QStringLiteral("SettingsGroup"));
  auto* sg = new QHBoxLayout(settingsGroup);
  row.mReset = new QPushButton(settingsGroup);
  row.mSave = new QPushButton(settingsGroup);
  row.mLoad = new QPushButton(settingsGroup);
  // These calls, not the order of creation, decide the places in the row. The widgets belong to
  // their Qt parents, so the row holds plain pointers.
  sg->addWidget(row.mLoad);
  sg->addWidget(row.mSave);
  sg->addWidget(row.mReset);
  bottom->addWidget(settingsGroup);
  bottom->addStretch();
  row.mStart = new QPushButton(window);
  row.mClose = new QPushButton(window);
  row.mHelp = new QPushButton(window);
  bottom->addWidget(row.mStart);
  bottom->addWidget(row.mClose);
  bottom->addWidget(row.mHelp);
  top->addLayout(bottom);
  row.mProgress = new QProgressBar(window);
  row.mProgress->setVisible(false);
  top->addWidget(row.mProgress);
  row.mStatus = NewStatusLine(window);
  top->addWidget(row.mStatus);
  return row;
}

void FilesListClick(QTableWidget* grid, const QMouseEvent* event, int current, int& anchor, bool& filling,
                    const std::function<void(int index)>& toggle, const std::function<void(int from, int to)>& range) {
  const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
  if (mods == Qt::ControlModifier) toggle(current);
  if (mods == Qt::ShiftModifier && anchor >= 0 && current >= 0) {
    // anchor is a reference that the grid's handlers may change while the row is set back, so its
    // value is kept here and restored at the end. With anchor 3, a Shift+click on 7 calls range(3,
    // 7) and a further one on 1 calls range(3, 1): from can be the larger number.
    const int first = anchor;
    range(first, current);
    filling = true;
    grid->setCurrentCell(first, grid->currentColumn());
    filling = false;
    anchor = first;
  }
}
