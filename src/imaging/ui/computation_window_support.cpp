/*
 * Runs a computation window's work on a worker thread and waits for it in a nested event loop, so
 * that the window still answers its keys and buttons. A stop travels through one flag: it is
 * raised in what TRunCancel points to, the runner's tick sees it there and passes it on to
 * TProgress. The other functions share no state and serve the steps around a run, from settings
 * files and their messages to key handling and the button row.
 */
#include "imaging/ui/computation_window_support.h"

#include "base/progress.h"
#include "base/serializeable.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/progress_runner.h"
#include "imaging/ui/file_dialogs_with_preview.h"
#include "settings/config.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>

// The own flag is watched again before the local none goes out of scope. This holds after a nested
// call too: the flag of the outer call does not come back.
void TRunCancel::WatchWhile(bool* macroFlag, const std::function<void()>& run) {
  bool none = false;
  mCurrent = macroFlag != nullptr ? macroFlag : &none;
  run();
  mCurrent = &mOwn;
}

bool NamesMacroFile(const QString& macroFile) {
  QString name = macroFile;
  name.remove(QRegularExpression(QStringLiteral("[\\x00-\\x20]")));
  return !name.isEmpty();
}

bool RunOnWorkerAndWait(TWindowProgressRunner& runner, TProgress& progress, TRunCancel& cancel,
                        std::function<void()> work, const std::function<void()>& onStarted) {
  QEventLoop loop;
  bool done = false;
  const auto tick = [&cancel, &progress] {
    if (cancel.Raised()) progress.RequestStop();
  };
  // The callbacks refer to locals of this function, so it must not return between a successful
  // Start and the call of finished. Both waits below keep to that.
  const auto finished = [&done, &loop] {
    done = true;
    loop.quit();
  };
  // A stop asked before (a macro's cancel) is seen from the work's first look.
  if (!runner.Start(std::move(work), tick, finished, cancel.Raised())) return false;
  if (onStarted) onStarted();
  // When onStarted lets events run, the work may have ended already. A quit before exec has no
  // effect, so exec would then wait for an end that is past.
  if (!done) loop.exec();
  if (!done) {
    // The program is closing and ended every event loop: the work stops, and
    // its result is read only after the worker has finished.
    progress.RequestStop();
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

void PrepareSettingsOpenDialog(TOpenDialogWithTypeChange& dialog, const TClassConfig& config, const QString& lastFile,
                               const QString& ext, const QString& filter) {
  dialog.SetDefaultExt(ext);
  dialog.SetFilter(filter);
  dialog.SetInitialDir(lastFile.isEmpty() ? config.GetDataPath() : QFileInfo(lastFile).absolutePath());
  dialog.SetTitle(config.GetIDString(_DlgMapComputation03));
}

bool ChooseFileToSave(TOpenDialogWithTypeChange& dialog, bool skipOverwriteQuestions, const QString& ext,
                      const std::function<bool(const QString& fileName)>& mayReplace, QString& fileName) {
  for (;;) {
    if (!dialog.Execute()) return false;
    QString name = dialog.FileName();
    // With ext "cfg", "jupiter" becomes "jupiter.cfg", while "map.2" stays as it is because "2"
    // counts as its suffix. This comes before the test for an existing file, which must look at
    // the final name.
    if (QFileInfo(name).suffix().isEmpty()) name += QLatin1Char('.') + ext;
    if (!skipOverwriteQuestions && QFileInfo::exists(name) && !mayReplace(name)) continue;
    fileName = name;
    return true;
  }
}

QString FileNotLoadedText(const TClassConfig& config, const TClassSerializeableAbstract& probe, const QString& fileName,
                          int body) {
  TPlanet other = _Unknown;
  // The text about another body needs a readable kind, a real planet and one that differs from
  // body; in the other cases the general text is used.
  if (probe.ReadPlanet(fileName, other) && IsRealPlanet(other) && other != body)
    return config.GetIDString(_DlgSelection05) + fileName +
           FormatText(config.GetIDString(_DlgSelection06a), {config.PlanetName(other)});
  return config.GetIDString(_DlgMeasurement05) + fileName + config.GetIDString(_DlgMeasurement06);
}

QString MacroSettingsNotLoadedText(const TClassConfig& config, const QString& fileName) {
  return config.GetIDString(_DlgSelection05) + fileName + config.GetIDString(_DlgSelection06);
}

bool IgnoreCloseDuringRun(QCloseEvent* event, bool running) {
  if (running) event->ignore();
  return running;
}

bool HandleComputationWindowKey(const QKeyEvent* event, const TComputationWindowKeys& keys) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    if (keys.running) {
      if (keys.stop) keys.stop();
    } else if (keys.closeWithEscape && keys.close) {
      keys.close();
    }
    return true;
  }
  if (key < Qt::Key_F1 || key > Qt::Key_F12) return false;
  // A listed key goes on to the lookup and still needs a command in functionKeys.
  if (keys.running && keys.whileRunning.count(key) == 0) return true;
  const auto command = keys.functionKeys.find(key);
  if (command == keys.functionKeys.end() || !command->second) return false;
  command->second();
  return true;
}

bool HandleImageListKey(const QKeyEvent* event, const std::function<void()>& add, const std::function<void()>& remove) {
  const int key = event->key();
  if (key != Qt::Key_Insert && key != Qt::Key_Delete) return false;
  const std::function<void()>& command = key == Qt::Key_Insert ? add : remove;
  if (command) command();
  return true;
}

TComputationButtonRow AddComputationButtonRow(QWidget* window, QBoxLayout* layout) {
  TComputationButtonRow r;
  r.row = new QHBoxLayout;
  r.settingsGroup = new QGroupBox(window);
  r.settingsGroup->setObjectName(QStringLiteral("SettingsGroup"));
  auto* sl = new QHBoxLayout(r.settingsGroup);
  r.reset = new QPushButton(r.settingsGroup);
  r.save = new QPushButton(r.settingsGroup);
  r.load = new QPushButton(r.settingsGroup);
  sl->addWidget(r.reset);
  sl->addWidget(r.save);
  sl->addWidget(r.load);
  r.row->addWidget(r.settingsGroup);
  r.progress = new QProgressBar(window);
  r.progress->setTextVisible(false);
  r.progress->hide();
  // Once the bar is hidden, the stretch behind it takes the free room and keeps the last three
  // buttons at the far end.
  r.row->addWidget(r.progress, 1);
  r.row->addStretch();
  r.run = new QPushButton(window);
  r.run->setDefault(true);
  r.close = new QPushButton(window);
  r.help = new QPushButton(window);
  r.row->addWidget(r.run);
  r.row->addWidget(r.close);
  r.row->addWidget(r.help);
  layout->addLayout(r.row);
  return r;
}
