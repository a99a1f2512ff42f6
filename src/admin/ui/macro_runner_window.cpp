/*
 * Runs a macro file of one planet on a worker and shows its protocol while it grows. The window
 * picks, creates or edits the file, then hands its own copy of the settings, the registered tools,
 * a protocol and the progress object to the run; callbacks of the runner bring new lines into the
 * memo and finish the run. Tools bound to the user-interface thread can be wrapped so that the
 * worker queues them there and waits. mProcessInProgress decides what the buttons and closing may
 * do, and it changes together with a count of runs shared by all windows.
 */
#include "admin/ui/macro_runner_window.h"

#include "admin/ui/macro_editor.h"
#include "admin/ui/run_window_support.h"
#include "base/menu_images.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/form_helpers.h"
#include "base/ui/key_preview.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/protocol_saving.h"
#include "base/ui/sound_player.h"
#include "numerics/clock_time.h"
#include "settings/config.h"

#include <utility>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QThread>
#include <QToolButton>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace {

constexpr int kMinWidth96 = 486;
constexpr int kMinHeight96 = 364;

const QString& Dashes() {
  static const QString dashes(78, QLatin1Char('-'));
  return dashes;
}

// One set of tools serves all windows. It is created at the first call, so registering tools does
// not depend on the order in which static objects are built.
TMacroTools& ToolRegistry() {
  static TMacroTools tools;
  return tools;
}

// Counts the runs of all windows. ButtonExecuteClick raises it, and EndRun lowers it, or the
// destructor when a window goes in the middle of a run; each start needs exactly one of these.
int& RunningRunners() {
  static int running = 0;
  return running;
}

// Runs f on the user-interface thread and waits for it; a stop requested
// before it has begun skips it.
template <class F>
TMacroToolResult CallOnGuiThread(TProgress& stop, F f) {
  QCoreApplication* app = QCoreApplication::instance();
  // On the user-interface thread the call is made directly: queueing it there and then waiting
  // would block the very thread that has to carry it out.
  if (!app || QThread::currentThread() == app->thread()) return f();
  // mStarted and mAbandoned are set under the mutex, each only while the other is false. So either
  // the call runs and the caller waits for its end, or the caller has left and the call does
  // nothing.
  struct TState {
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mStarted = false;
    bool mFinished = false;
    bool mAbandoned = false;
    TMacroToolResult mResult;
  };
  // Shared by the caller and the queued call, because after a stop the caller returns while the
  // call is still in the queue and will look at mAbandoned later.
  auto state = std::make_shared<TState>();
  QMetaObject::invokeMethod(
      app,
      [state, f]() mutable {
        {
          // This test must come before f is touched: f may refer to arguments of the caller, which
          // are gone once the caller has given up.
          std::lock_guard lock(state->mMutex);
          if (state->mAbandoned) return;
          state->mStarted = true;
        }
        // The tool runs without the lock, so that the waiting thread can wake and look at the
        // state meanwhile. The lock is taken again only to hand over the result.
        TMacroToolResult result = f();
        {
          std::lock_guard lock(state->mMutex);
          state->mResult = std::move(result);
          state->mFinished = true;
        }
        state->mDone.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(state->mMutex);
  // Testing mFinished before each wait also covers a call that ended before the waiting began,
  // whose notification nobody received.
  while (!state->mFinished) {
    // A window closing while the call waits in the queue must not wait for it.
    if (!state->mStarted && stop.Stopped()) {
      // Only possible before the start. Once the tool runs, the caller has to stay, since the tool
      // uses its arguments; it is then up to the tool to notice the stop through the progress
      // object. The caller gets a default-made result.
      state->mAbandoned = true;
      return TMacroToolResult{};
    }
    // The wait releases the mutex while it sleeps. The limit of 50 milliseconds is needed because
    // a stop request does not signal mDone; without it, a stop would go unseen until the tool had
    // finished.
    state->mDone.wait_for(lock, std::chrono::milliseconds(50));
  }
  return state->mResult;
}

}  // namespace

// The returned function keeps its own copy of run, so it outlives this call. The inner function
// may refer to the arguments, because CallOnGuiThread returns only when the tool has ended or can
// no longer start.
TMacroTools::TRun MacroToolOnGuiThread(TMacroTools::TRun run) {
  return [run](const QString& settingsFile, bool overwrite, TProgress& stop) {
    return CallOnGuiThread(stop,
                           [&run, &settingsFile, overwrite, &stop] { return run(settingsFile, overwrite, stop); });
  };
}

// The chart form of the same wrapping. The settings go by reference, so the tool works on the
// caller's object, and the worker stands still meanwhile.
TMacroTools::TChartRun MacroChartToolOnGuiThread(TMacroTools::TChartRun run) {
  return [run](TClassConfigGraphic& settings, const QString& settingsFile, bool overwrite, bool show, TProgress& stop) {
    return CallOnGuiThread(stop, [&run, &settings, &settingsFile, overwrite, show, &stop] {
      return run(settings, settingsFile, overwrite, show, stop);
    });
  };
}

// Replaces the whole set; tools registered earlier are not merged with the new ones.
void TDialogExecuteMacroNew::SetTools(TMacroTools tools) { ToolRegistry() = std::move(tools); }

const TMacroTools& TDialogExecuteMacroNew::Tools() { return ToolRegistry(); }

bool TDialogExecuteMacroNew::AnyRunInProgress() { return RunningRunners() > 0; }

// ---------------------------------------------------------------- creation

TDialogExecuteMacroNew::TDialogExecuteMacroNew(QWidget* parent, TClassConfig& globalConfig)
    : QWidget(parent), mGlobalConfig(globalConfig), mBody(globalConfig.mGlobalData.mApplicationPlanet) {
  // The copy comes first, since the texts, the last macro and the key handling all read mConfig.
  mConfig = CopyOfProgramSettings(globalConfig);
  BuildControls();
  Connect();
  if (IsRealPlanet(mBody)) {
    const QString last = mConfig->Data(mBody).mMacroFileNameRelativ_WIDE.trimmed();
    if (!last.isEmpty()) {
      const QString absolute = PlanetRelativeToAbsolutePath(last, mBody);
      // The remembered file is offered only if it still exists and loads as a macro of this body;
      // otherwise the field stays empty. The text is set directly because SetTexts follows below
      // anyway.
      if (IsMacroOfBody(absolute)) mEditMacroFileName->setText(absolute);
    }
  }
  setWindowIcon(PlanetIcon(mBody));
  SetTexts();
  // Comes after SetTexts, where the scaling is given the least width and height of the window.
  resize(minimumSize());
}

TDialogExecuteMacroNew::~TDialogExecuteMacroNew() {
  // The worker uses the macro and the protocol: it ends before they go.
  delete mRunner;
  // Cleared so that nothing later in the destruction can reach the deleted runner.
  mRunner = nullptr;
  // A run cut off by the destruction does not pass through EndRun, so its count is taken back
  // here. After a regular end the flag is already false and the count is not lowered twice.
  if (mProcessInProgress) --RunningRunners();
  StoreLastMacroFile();
}

// Returns null when the program's current body is not a real planet, so callers have to test the
// result.
TDialogExecuteMacroNew* TDialogExecuteMacroNew::ShowForCurrentBody(TClassConfig& globalConfig) {
  if (!IsRealPlanet(globalConfig.mGlobalData.mApplicationPlanet)) return nullptr;
  auto* window = new TDialogExecuteMacroNew(nullptr, globalConfig);
  ShowInChildArea(window);
  return window;
}

void TDialogExecuteMacroNew::BuildControls() {
  mLabMacroFileName = new QLabel(this);
  mEditMacroFileName = new QLineEdit(this);
  mEditMacroFileName->setReadOnly(true);
  // The name cannot be typed, and the Tab key passes the field by, but a click still allows the
  // text to be selected and copied. Names therefore arrive only through the code of this window.
  mEditMacroFileName->setFocusPolicy(Qt::ClickFocus);
  // Cream, as the program's read-only name fields.
  QPalette cream = mEditMacroFileName->palette();
  cream.setColor(QPalette::Base, QColor(255, 251, 240));
  cream.setColor(QPalette::Text, Qt::black);
  mEditMacroFileName->setPalette(cream);
  mLabMacroFileName->setBuddy(mEditMacroFileName);
  mButtonSelectMacroFileName = new QToolButton(this);
  mButtonSelectMacroFileName->setText(QStringLiteral("..."));
  mButtonDeleteMacroFileName = new QToolButton(this);
  mButtonDeleteMacroFileName->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
  mButtonEditMacroFile = new QPushButton(this);
  mLabelMemoProtocol = new QLabel(this);
  mMemoProtocol = new QPlainTextEdit(this);
  mMemoProtocol->setReadOnly(true);
  mMemoProtocol->setLineWrapMode(QPlainTextEdit::NoWrap);
  mMemoProtocol->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mMemoProtocol->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mLabelMemoProtocol->setBuddy(mMemoProtocol);
  mProgressBar = new QProgressBar(this);
  mProgressBar->setTextVisible(false);
  // A range of 0 to 1 shows an empty bar at rest; with 0 to 0 Qt would show the moving busy
  // display.
  mProgressBar->setRange(0, 1);
  mProgressBar->setValue(0);
  mButtonShowProtocol = new QPushButton(this);
  mButtonSaveProtocol = new QPushButton(this);
  mButtonExecute = new QPushButton(this);
  mButtonCancel = new QPushButton(this);
  mButtonHelp = new QPushButton(this);

  auto* fileRow = new QHBoxLayout();
  fileRow->addWidget(mEditMacroFileName, 1);
  fileRow->addWidget(mButtonSelectMacroFileName);
  fileRow->addWidget(mButtonDeleteMacroFileName);
  fileRow->addWidget(mButtonEditMacroFile);

  auto* grid = new QGridLayout(this);
  grid->addWidget(mLabMacroFileName, 0, 0, 1, 4);
  grid->addLayout(fileRow, 1, 0, 1, 4);
  grid->addWidget(mLabelMemoProtocol, 2, 0, 1, 4);
  grid->addWidget(mMemoProtocol, 3, 0, 1, 4);
  grid->addWidget(mProgressBar, 4, 0, 1, 2);
  grid->addWidget(mButtonShowProtocol, 4, 2);
  grid->addWidget(mButtonSaveProtocol, 4, 3);
  grid->addWidget(mButtonExecute, 5, 1);
  grid->addWidget(mButtonCancel, 5, 2);
  grid->addWidget(mButtonHelp, 5, 3);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(3, 1);

  // Made last because the runner is handed the progress bar, which has to exist by then.
  mRunner = new TWindowProgressRunner(this, mProgress, mProgressBar);
  mKeys = new TKeyPreview(this, [this](QWidget*, QKeyEvent* key) { return HandleKey(key); });
}

void TDialogExecuteMacroNew::Connect() {
  connect(mButtonSelectMacroFileName, &QToolButton::clicked, this, [this] { ButtonNewMacroFileClick(); });
  connect(mButtonDeleteMacroFileName, &QToolButton::clicked, this, [this] { ButtonDeleteMacroFileNameClick(); });
  connect(mButtonEditMacroFile, &QPushButton::clicked, this, [this] { ButtonEditMacroFileClick(); });
  connect(mButtonExecute, &QPushButton::clicked, this, [this] { ButtonExecuteClick(); });
  connect(mButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
  connect(mButtonHelp, &QPushButton::clicked, this, [this] { ButtonHelpClick(); });
  connect(mButtonShowProtocol, &QPushButton::clicked, this, [this] { ButtonShowProtocolClick(); });
  connect(mButtonSaveProtocol, &QPushButton::clicked, this, [this] { ButtonSaveProtocolClick(); });
}

// ---------------------------------------------------------------- texts and state

void TDialogExecuteMacroNew::Repaint() {
  // The run reads the copy's texts on its worker: a change waits for its end.
  mRepaintWhenRunEnds = mProcessInProgress;
  // Also called during a run, and told so. What has to wait is made up for by EndRun, which calls
  // Repaint once more after the run.
  FollowProgramSettings(*mConfig, mGlobalConfig, mProcessInProgress);
  update();
  SetTexts();
}

// Besides the captions this sets the window title from the macro's name and ends in UpdateDialog.
// A method that changes the file or the state of the run therefore needs only this one call.
void TDialogExecuteMacroNew::SetTexts() {
  ApplyScaleAndFonts(this, *mConfig, kMinWidth96, kMinHeight96, {mMemoProtocol});

  const QString base = FileNameWithoutExt(ExtractFileName(MacroFileName()));
  setWindowTitle(mConfig->GetIDString(_ExecuteMacro01) + QStringLiteral("  ") + base);
  mLabMacroFileName->setText(mConfig->GetIDString(_ExecuteMacro02));
  mButtonSelectMacroFileName->setToolTip(mConfig->GetIDStringWithoutUnderline(_ExecuteMacro02));
  mButtonEditMacroFile->setText(mConfig->GetIDString(_DlgMapComputation49a));
  mLabelMemoProtocol->setText(mConfig->GetIDString(_DlgConverting_11));
  mButtonShowProtocol->setText(mConfig->GetIDString(_DlgConverting_11a));
  mButtonSaveProtocol->setText(mConfig->GetIDString(_DlgConverting_28));
  mButtonExecute->setText(mConfig->GetIDString(_ExecuteMacro14));
  // One button with two meanings, matching ButtonCancelClick: during a run it asks for a stop,
  // otherwise it closes the window.
  mButtonCancel->setText(mConfig->GetIDString(mProcessInProgress ? _ExecuteMacro15 : _DlgConverting_16));
  mButtonHelp->setText(mConfig->GetIDString(_DlgConverting_25));
  UpdateDialog();
}

void TDialogExecuteMacroNew::UpdateDialog() {
  const QString name = MacroFileName();
  // The disk is asked each time, so a macro deleted or moved meanwhile disables running and
  // editing at the next update.
  const bool fileThere = !name.isEmpty() && QFileInfo(name).isFile();
  mButtonExecute->setEnabled(!mProcessInProgress && fileThere);
  mButtonEditMacroFile->setEnabled(!mProcessInProgress && fileThere);
  mProgressBar->setEnabled(mProcessInProgress);
  // A protocol can be shown or saved only after a run has ended, and only until another macro is
  // chosen, since SetMacroFileName clears mProcessFinished.
  mButtonShowProtocol->setEnabled(!mProcessInProgress && mProcessFinished);
  mButtonSaveProtocol->setEnabled(!mProcessInProgress && mProcessFinished);
  mEditMacroFileName->setEnabled(!mProcessInProgress && !name.isEmpty());
  mButtonSelectMacroFileName->setEnabled(!mProcessInProgress);
  mLabMacroFileName->setEnabled(!mProcessInProgress);
  mButtonCancel->setEnabled(true);
  // Stays enabled during a run as well, but its handler returns at once then.
  mButtonDeleteMacroFileName->setEnabled(true);
}

QString TDialogExecuteMacroNew::MacroFileName() const { return mEditMacroFileName->text().trimmed(); }

// Tries to load the file into a throwaway macro of this body and takes the success as the answer.
// It costs a full load, but leaves the macro of a run untouched.
bool TDialogExecuteMacroNew::IsMacroOfBody(const QString& fileName) const {
  if (!IsRealPlanet(mBody) || !QFileInfo(fileName).isFile()) return false;
  TClassConfigMacroExecution macro(mBody);
  return macro.LoadData(fileName);
}

void TDialogExecuteMacroNew::SetMacroFileName(const QString& fileName) {
  mEditMacroFileName->setText(fileName);
  // The last protocol belongs to the former file, so it is no longer offered. Its lines are
  // dropped when the next run starts.
  mProcessFinished = false;
  SetTexts();
}

// The name is kept relative to the planet's folder and written to both the window's copy and the
// global settings; the next window copies the latter and finds it there. An empty name clears the
// remembered one.
void TDialogExecuteMacroNew::StoreLastMacroFile() {
  if (!IsRealPlanet(mBody)) return;
  const QString relative = MacroFileName().isEmpty() ? QString() : AbsoluteToPlanetRelativePath(MacroFileName(), mBody);
  mConfig->Data(mBody).mMacroFileNameRelativ_WIDE = relative;
  mGlobalConfig.Data(mBody).mMacroFileNameRelativ_WIDE = relative;
}

bool TDialogExecuteMacroNew::HandleKey(QKeyEvent* key) {
  // Only Shift, Ctrl and Alt count. Other modifier bits, such as the one Qt sets for keys of the
  // number pad, must not keep F1 from opening the help.
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (key->key() == Qt::Key_F1 && mods == Qt::NoModifier) {
    ButtonHelpClick();
    return true;
  }
  // Does what the cancel button does, so during a run Escape asks for a stop and leaves the window
  // open.
  if (key->key() == Qt::Key_Escape && mConfig->EscapeClosesWindows()) {
    ButtonCancelClick();
    return true;
  }
  return false;
}

void TDialogExecuteMacroNew::closeEvent(QCloseEvent* event) {
  // The window refuses to close during a run. The user stops the run first and closes the window
  // after it has ended.
  if (mProcessInProgress) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- the file

void TDialogExecuteMacroNew::ButtonNewMacroFileClick() {
  if (mProcessInProgress) return;
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::OpenFile;
  request.mTitle = mConfig->GetIDString(_ExecuteMacro05a);
  request.mFilter = mConfig->GetIDString(_ExecuteMacro03);
  request.mDefaultExtension = mConfig->GetIDString(_ExecuteMacro04);
  // A name that does not exist yet is accepted, as this is also the way to create a macro; its
  // folder has to exist.
  request.mFileMustExist = false;
  request.mPathMustExist = true;
  const QString current = MacroFileName();
  request.mInitialFolder = current.isEmpty() ? mConfig->GetDataPath(mBody) : ExtractFilePath(current);
  request.mFileName = ExtractFileName(current);
  // Repeats the dialog until a usable macro is chosen or the user cancels. A failed save or a file
  // that is no macro of this body shows a message and asks again.
  while (true) {
    request.mFiles.clear();
    if (!RunFileDialog(this, request) || request.mFiles.isEmpty()) return;
    QString name = request.mFiles.first();
    // The extension is added before the test for existence, so that the name tested is also the
    // one written.
    AddDefaultFileExt(request.mDefaultExtension, name);
    if (!QFileInfo::exists(name)) {
      // A new name: an empty macro of the body is written at once.
      TClassConfigMacroExecution macro(mBody);
      if (macro.SaveData(name)) {
        SetMacroFileName(name);
        return;
      }
      ShowErrorBox(mConfig.get(), mConfig->GetIDString(_ExecuteMacro01),
                   FormatText(mConfig->GetIDString(_DlgProgramSettings22), {name}));
    } else if (IsMacroOfBody(name)) {
      SetMacroFileName(name);
      return;
    } else {
      ShowInformationBox(mConfig.get(), mConfig->GetIDString(_ExecuteMacro01),
                         FormatText(mConfig->GetIDString(_DlgConverting_15), {name}));
    }
    // The next round opens at the refused name, so the user can correct it instead of searching
    // for the folder again.
    request.mInitialFolder = ExtractFilePath(name);
    request.mFileName = ExtractFileName(name);
  }
}

void TDialogExecuteMacroNew::ButtonDeleteMacroFileNameClick() {
  if (mProcessInProgress) return;
  // Only the name in the window is emptied; the file on disk stays.
  SetMacroFileName(QString());
}

void TDialogExecuteMacroNew::ButtonEditMacroFileClick() {
  if (mProcessInProgress || MacroFileName().isEmpty()) return;
  TDialogEditMacroNew editor(this, *mConfig, MacroFileName());
  editor.exec();
  // The editor is modal, so this runs after it has closed, and the buttons are set anew from what
  // is on disk then.
  UpdateDialog();
}

// ---------------------------------------------------------------- the run

void TDialogExecuteMacroNew::ButtonExecuteClick() {
  if (mProcessInProgress) {
    mProgress.RequestStop();
    return;
  }
  // Nothing new starts while the program ends.
  if (MacroFileName().isEmpty() || TWindowProgressRunner::Exiting()) return;
  // The flag and the count are set before anything that can fail, so that EndRun can undo them in
  // the same way on each path. SetTexts then locks the buttons.
  mProcessInProgress = true;
  ++RunningRunners();
  SetTexts();
  mProtocolFile.clear();
  const QString fileName = MacroFileName();
  mMacro = std::make_unique<TClassConfigMacroExecution>(mBody);
  // Loaded afresh for each run, so changes made in the editor take effect. A failed load ends
  // through EndRun, not RunEnded, because the run and the protocol that RunEnded reads have not
  // been made yet.
  if (!mMacro->LoadData(fileName)) {
    AddMemoLines({FormatText(mConfig->GetIDString(_DlgConverting_15), {fileName}), Dashes(), QString()});
    EndRun();
    return;
  }
  // This heading goes only into the protocol to be shown or saved, not into the memo, which gets
  // just the lines of the run and its totals.
  mProtocolFile << FormatText(mConfig->GetIDString(_ExecuteMacro06),
                              {kProductName, TClassConfig::GetApplicationVersionString(), mConfig->PlanetName(mBody),
                               mConfig->JD2Dat(JDNowLocal(), true)})
                << Dashes() << QString()
                << mConfig->GetIDStringWithoutUnderline(_ExecuteMacro02) + QLatin1Char(' ') + fileName << QString()
                << Dashes() << QString();
  mProtocol = std::make_unique<TMacroProtocol>();
  // The run works with the window's own copy, of the macro's body, whatever
  // the global configuration switches to meanwhile.
  mRun = std::make_unique<TMacroRun>(TMacroRun{*mConfig, Tools(), *mProtocol, mProgress});
  // The marks start anew with the new protocol, while the memo keeps the text of earlier runs and
  // goes on below it.
  mShownLines = 0;
  mLastShownLine.clear();
  mProgress.SetMaximum(0);
  mRunner->Start(
      [this] {
        // The number of processes is found on the worker, before the first of them starts; until
        // then the maximum stays 0.
        mProgress.SetMaximum(mMacro->GetNumberOfProcessesToExecute());
        mMacro->Execute(*mRun);
      },
      [this] { ShowNewProtocolLines(); }, [this] { RunEnded(); });
}

void TDialogExecuteMacroNew::AddMemoLines(const QStringList& lines) {
  for (const QString& line : lines) mMemoProtocol->appendPlainText(line);
}

void TDialogExecuteMacroNew::ShowNewProtocolLines() {
  if (!mProtocol) return;
  // Works on one copy of the lines, as the worker may add more meanwhile. Example: three lines
  // were shown and the third has since got its result, while two more have come; the third is
  // replaced in the memo, and lines four and five are appended.
  const QStringList lines = mProtocol->Lines();
  // A tool's result is appended to the line shown when it started.
  if (mShownLines > 0 && lines.value(mShownLines - 1) != mLastShownLine)
    ReplaceLastMemoLine(mMemoProtocol, lines.value(mShownLines - 1));
  AddMemoLines(lines.mid(mShownLines));
  mShownLines = int(lines.size());
  // Remembered as text, because comparing it next time is the only way to see that the line has
  // been extended.
  mLastShownLine = lines.isEmpty() ? QString() : lines.last();
}

void TDialogExecuteMacroNew::RunEnded() {
  // Fetches what was written after the last regular update, so that the totals stand below the
  // complete protocol.
  ShowNewProtocolLines();
  const QString processes = FormatText(mConfig->GetIDString(_ExecuteMacro09), {QString::number(mRun->mProcesses)});
  const QString errors = FormatText(mConfig->GetIDString(_ExecuteMacro10), {QString::number(mRun->mErrors)});
  AddMemoLines({QString(), processes, errors, Dashes(), QString()});
  // The memo got the lines bit by bit; the protocol for showing and saving takes them all at once
  // here, before mProtocol is released.
  mProtocolFile << mProtocol->Lines() << QString() << Dashes() << QString() << processes << errors;
  mMemoProtocol->moveCursor(QTextCursor::End);
  mMemoProtocol->ensureCursorVisible();
  // The run was built on the protocol, so it goes before it. The macro follows in EndRun.
  mRun.reset();
  mProtocol.reset();
  EndRun();
}

// The common end of a run that was carried out and of one whose macro did not load. It expects the
// worker to be finished, since it releases the macro the worker used.
void TDialogExecuteMacroNew::EndRun() {
  mMacro.reset();
  mProcessFinished = true;
  mProcessInProgress = false;
  --RunningRunners();
  mProgress.Reset();
  // The exchange clears the request before Repaint runs, and mProcessInProgress is already false,
  // so Repaint does not ask to be repeated again.
  if (std::exchange(mRepaintWhenRunEnds, false)) Repaint();
  SetTexts();
  // Also after a stopped run or a macro that did not load.
  PlayProgramSound(TProgramSound::kChimes);
  // Sent last, when the flags, the count and the buttons already show the finished state to
  // whoever receives it.
  emit RunFinished();
}

void TDialogExecuteMacroNew::ButtonCancelClick() {
  if (mProcessInProgress) {
    // Only asks for the stop. The window stays busy until the worker has noticed it and RunEnded
    // has been called.
    mProgress.RequestStop();
    return;
  }
  FormFrame(this)->close();
}

void TDialogExecuteMacroNew::ButtonHelpClick() { mConfig->CallHelpTopic(QStringLiteral("TaliskorMacroExecution")); }

// ---------------------------------------------------------------- the protocol

void TDialogExecuteMacroNew::ButtonShowProtocolClick() {
  if (!mProcessFinished || mProcessInProgress) return;
  // The protocol may stay open after the runner closes: it keeps the last caption then.
  ShowProtocolWindow(
      [runner = QPointer<TDialogExecuteMacroNew>(this), last = windowTitle()]() mutable {
        // The pointer turns null when the runner window is destroyed. Until then each call
        // refreshes the stored caption, which is why the function has to be mutable.
        if (runner) last = runner->windowTitle();
        return last;
      },
      mProtocolFile, mGlobalConfig);
}

void TDialogExecuteMacroNew::ButtonSaveProtocolClick() {
  // A finished run also means that a macro name is there, since emptying the name clears
  // mProcessFinished; so the macro's folder can be proposed for saving.
  if (!mProcessFinished || mProcessInProgress) return;
  SaveProtocolUnderAName(this, mGlobalConfig, ExtractFilePath(MacroFileName()), mProtocolFile);
}
