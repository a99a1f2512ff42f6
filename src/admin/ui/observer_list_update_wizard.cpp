/*
 * Runs the wizard that updates an observer list: the first page collects the file names, the
 * second runs the update and shows its log. ExecuteProcess checks the input, copies it into
 * options and starts the worker through mRunner, which fills mLog and mResult and reports to
 * mProgress. While it runs, mProcessInProgress locks the inputs and refuses closing; RunEnded then
 * evaluates the result and unlocks the window. UpdateDialog derives the state of the controls from
 * the two process flags and the inputs, so it has to follow every change to them.
 */
#include "admin/ui/observer_list_update_wizard.h"

#include "admin/ui/admin_window_helpers.h"
#include "admin/ui/run_window_support.h"
#include "admin/ui/wizard_pages.h"

#include "base/menu_images.h"
#include "base/ui/child_window_host.h"
#include "base/ui/file_dialog.h"
#include "base/ui/key_preview.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/protocol_saving.h"
#include "base/ui/sound_player.h"
#include "settings/config.h"
#include "settings/config_admin_tools.h"

#include <utility>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kMinWidth96 = 520, kMinHeight96 = 370;
}

// mHandBack refers to the copy in mConfig, so mConfig has to be declared before it in the class.
// That order also destroys mHandBack while the copy still exists.
TDialogBeobachterlisteAktualisieren::TDialogBeobachterlisteAktualisieren(TClassConfig& globalConfig)
    : QWidget(nullptr),
      mGlobalConfig(globalConfig),
      mBody(globalConfig.mGlobalData.mApplicationPlanet),
      mConfig(CopyOfProgramSettings(globalConfig)),
      mHandBack(globalConfig, *mConfig, mBody) {
  setWindowIcon(PlanetIcon(mBody));

  mPageControl = new QTabWidget(this);
  auto* page1 = new QWidget(mPageControl);
  mLabBeoFile = new QLabel(page1);
  mEditBeoFile = new QLineEdit(page1);
  // As buddy, the edit gets the focus when the user presses the label's shortcut letter.
  mLabBeoFile->setBuddy(mEditBeoFile);
  mButtonSelectBeoFile = new QPushButton(page1);
  mCheckFromOtherList = new QCheckBox(page1);
  mLabBeoFileForReread = new QLabel(page1);
  mEditBeoFileForReread = new QLineEdit(page1);
  mLabBeoFileForReread->setBuddy(mEditBeoFileForReread);
  mButtonSelectBeoFileForReread = new QPushButton(page1);
  auto* g1 = new QGridLayout(page1);
  g1->addWidget(mLabBeoFile, 0, 0, 1, 2);
  g1->addWidget(mEditBeoFile, 1, 0);
  g1->addWidget(mButtonSelectBeoFile, 1, 1);
  g1->addWidget(mCheckFromOtherList, 2, 0, 1, 2);
  g1->addWidget(mLabBeoFileForReread, 3, 0, 1, 2);
  g1->addWidget(mEditBeoFileForReread, 4, 0);
  g1->addWidget(mButtonSelectBeoFileForReread, 4, 1);
  // The empty row 5 takes all spare height and keeps the fields together at the top.
  g1->setRowStretch(5, 1);
  g1->setColumnStretch(0, 1);
  mPageControl->addTab(page1, QString());

  // Has to come after the first addTab: the code addresses the input page as index 0 and the run
  // page as index 1.
  mRun = AddWizardRunPage(mPageControl, false);
  mButtons = AddWizardButtons(this, mPageControl);

  connect(mButtonSelectBeoFile, &QPushButton::clicked, this, [this] { ButtonSelectBeoFileClick(); });
  connect(mButtonSelectBeoFileForReread, &QPushButton::clicked, this, [this] { ButtonSelectBeoFileForRereadClick(); });
  // The signal clicked comes only from the user, not from setChecked. Switching the source makes
  // the shown result out of date, hence the reset.
  connect(mCheckFromOtherList, &QCheckBox::clicked, this, [this] { ResetProcess(); });
  connect(mEditBeoFile, &QLineEdit::textChanged, this, [this] { UpdateDialog(); });
  connect(mEditBeoFileForReread, &QLineEdit::textChanged, this, [this] { UpdateDialog(); });
  connect(mButtons.mBack, &QPushButton::clicked, this, [this] { ButtonBackClick(); });
  connect(mButtons.mNext, &QPushButton::clicked, this, [this] { ButtonNextClick(); });
  connect(mButtons.mCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
  connect(mButtons.mHelp, &QPushButton::clicked, this,
          [this] { mConfig->CallHelpTopic(QStringLiteral("AdminUpdateObserversLists")); });
  connect(mRun.mButtonSaveProtocol, &QPushButton::clicked, this, [this] { ButtonSaveProtocolClick(); });
  // Connected after both pages exist, because adding the first tab already emits currentChanged
  // and UpdateDialog needs the controls of all pages.
  connect(mPageControl, &QTabWidget::currentChanged, this, [this] { UpdateDialog(); });
  mRunner = new TWindowProgressRunner(this, mProgress, mRun.mProgressBar);
  mKeys = new TKeyPreview(this, [this](QWidget*, QKeyEvent* key) { return HandleKey(key); });
  // Needs every control created above, since it ends in UpdateDialog.
  SetTexts();
  resize(minimumSize());
}

// The runner has to go first: its run uses mProgress, mLog and mResult, and these members are
// destroyed only after this body.
TDialogBeobachterlisteAktualisieren::~TDialogBeobachterlisteAktualisieren() {
  delete mRunner;
  mRunner = nullptr;
}

// Returns null when no real planet is chosen, so callers have to test the result.
TDialogBeobachterlisteAktualisieren* TDialogBeobachterlisteAktualisieren::ShowForCurrentBody(
    TClassConfig& globalConfig) {
  if (!IsRealPlanet(globalConfig.mGlobalData.mApplicationPlanet)) return nullptr;
  auto* window = new TDialogBeobachterlisteAktualisieren(globalConfig);
  ShowInChildArea(window);
  return window;
}

// The reference points into the window's own copy of the configuration, so file names remembered
// through it do not touch the global one directly.
TClassConfigAdminTools& TDialogBeobachterlisteAktualisieren::Admin() const {
  return *mConfig->Data(mBody).mAdminToolsConfig;
}

int TDialogBeobachterlisteAktualisieren::ActivePage() const { return mPageControl->currentIndex(); }

// During a run the call is only partly effective and leaves a mark, upon which RunEnded calls it
// again. Outside a run it clears the mark.
void TDialogBeobachterlisteAktualisieren::Repaint() {
  // The run reads the copy's texts on its worker: a change waits for its end.
  mRepaintWhenRunEnds = mProcessInProgress;
  FollowProgramSettings(*mConfig, mGlobalConfig, mProcessInProgress);
  update();
  SetTexts();
}

void TDialogBeobachterlisteAktualisieren::SetTexts() {
  ApplyScaleAndFonts(this, *mConfig, kMinWidth96, kMinHeight96, {mRun.mMemo});
  const TClassConfig& c = *mConfig;
  setWindowTitle(c.GetIDStringWithoutUnderline(_PDMainMenu65));
  mPageControl->setTabText(0, c.GetIDString(_DlgRefreshObserverList_01));
  mPageControl->setTabText(1, c.GetIDString(_DlgRefreshObserverList_02));
  mLabBeoFile->setText(c.GetIDString(_DlgRefreshObserverList_03));
  mButtonSelectBeoFile->setText(c.GetIDString(_DlgRefreshObserverList_04));
  mCheckFromOtherList->setText(c.GetIDString(_DlgRefreshObserverList_13));
  mLabBeoFileForReread->setText(c.GetIDString(_DlgRefreshObserverList_12));
  mButtonSelectBeoFileForReread->setText(c.GetIDString(_DlgRefreshObserverList_14));
  mRun.mLabProgress->setText(c.GetIDString(_DlgSortierung_11));
  SetWizardTexts(mButtons, mRun, c);
  // Comes last because the button texts also depend on the run state, which UpdateDialog passes
  // on.
  UpdateDialog();
}

// The fields for the other list need both an idle window and a ticked box. hasList looks at the
// first list only; a ticked box with an empty second name is caught in ExecuteProcess.
void TDialogBeobachterlisteAktualisieren::UpdateDialog() {
  const TClassConfig& c = *mConfig;
  const bool hasList = !mEditBeoFile->text().trimmed().isEmpty();
  const bool refreshOnly = !mCheckFromOtherList->isChecked();
  const bool idle = !mProcessInProgress;
  mRun.mProgressBar->setEnabled(hasList);
  for (QWidget* w : {static_cast<QWidget*>(mButtonSelectBeoFile), static_cast<QWidget*>(mEditBeoFile),
                     static_cast<QWidget*>(mCheckFromOtherList)})
    w->setEnabled(idle);
  for (QWidget* w : {static_cast<QWidget*>(mLabBeoFileForReread), static_cast<QWidget*>(mEditBeoFileForReread),
                     static_cast<QWidget*>(mButtonSelectBeoFileForReread)})
    w->setEnabled(idle && !refreshOnly);
  // A run in progress outranks a finished one; with neither flag set the wizard is idle.
  const TWizardRunState state = mProcessInProgress ? TWizardRunState::kRunning
                                : mProcessReady    ? TWizardRunState::kFinished
                                                   : TWizardRunState::kIdle;
  ShowWizardButtons(mButtons, mRun, c, ActivePage() != 0, true, state, _DlgRefreshObserverList_05, hasList, true);
}

// Does nothing during a run, because the worker is then writing to mLog. Clearing mProcessReady
// makes the Next button start a run again instead of closing the window.
void TDialogBeobachterlisteAktualisieren::ResetProcess() {
  if (mProcessInProgress) return;
  mRun.mMemo->clear();
  mLog.Clear();
  mRun.mProgressBar->setValue(mRun.mProgressBar->minimum());
  mProcessReady = false;
  UpdateDialog();
}

// The parameter remembered is a reference into the configuration copy: it supplies the starting
// folder and receives the new choice. If that file is gone or the name is empty, the dialog starts
// in the body's data folder.
void TDialogBeobachterlisteAktualisieren::ChooseList(QLineEdit* edit, QString& remembered) {
  if (mProcessInProgress) return;
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::OpenFile;
  request.mTitle = mConfig->GetIDString(_DlgRefreshObserverList_06);
  request.mDefaultExtension = mConfig->GetIDString(_DlgRefreshObserverList_07);
  request.mFilter = mConfig->GetIDString(_DlgRefreshObserverList_08);
  request.mFileMustExist = true;
  if (QFileInfo::exists(remembered)) {
    request.mInitialFolder = QFileInfo(remembered).absolutePath();
    request.mFileName = remembered;
  } else {
    request.mInitialFolder = mConfig->GetDataPath(mBody);
  }
  if (RunFileDialog(this, request) && !request.mFiles.isEmpty()) {
    edit->setText(request.mFiles.first());
    remembered = request.mFiles.first();
    // A newly chosen list makes the earlier protocol and result obsolete.
    ResetProcess();
  }
  UpdateDialog();
}

void TDialogBeobachterlisteAktualisieren::ButtonSelectBeoFileClick() {
  ChooseList(mEditBeoFile, Admin().mBeobListNameCurrentAbsolut_WIDE);
}

void TDialogBeobachterlisteAktualisieren::ButtonSelectBeoFileForRereadClick() {
  ChooseList(mEditBeoFileForReread, Admin().mBeobListNameOtherAbsolut_WIDE);
}

// On the first page this only turns the page. On the second it calls ExecuteProcess, which starts
// the run or, after a finished one, closes the window.
void TDialogBeobachterlisteAktualisieren::ButtonNextClick() {
  if (mProcessInProgress) return;
  if (ActivePage() == 0) {
    mPageControl->setCurrentIndex(1);
    UpdateDialog();
    return;
  }
  ExecuteProcess();
}

void TDialogBeobachterlisteAktualisieren::ButtonBackClick() {
  if (mProcessInProgress) return;
  mPageControl->setCurrentIndex(0);
  UpdateDialog();
}

// During a run this only requests a stop and returns at once; the window stays open until RunEnded
// has unlocked it, and a further click then closes it.
void TDialogBeobachterlisteAktualisieren::ButtonCancelClick() {
  if (mProcessInProgress) {
    mRunner->RequestStop();
    return;
  }
  CloseWindow();
}

// Inside an MDI area the surrounding subwindow has to be closed, not just this widget. Its close
// asks the inner widget too, so closeEvent can still refuse.
void TDialogBeobachterlisteAktualisieren::CloseWindow() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}

TOverwriteAnswer TDialogBeobachterlisteAktualisieren::Ask(const QString& question) {
  return AskInWindow(this, mConfig.get(), windowTitle(), question, false, true);
}

// Incomplete input or a list of unknown kind ends the call silently; only two lists of different
// kinds bring a message. All checks precede the change of state, so an early return leaves the
// window unlocked.
void TDialogBeobachterlisteAktualisieren::ExecuteProcess() {
  if (mProcessReady) {
    CloseWindow();
    return;
  }
  const QString list = mEditBeoFile->text().trimmed();
  // With the box unticked the second name is ignored even if the field still holds one: "b.txt" in
  // the field then gives an empty name, which means no other list.
  const QString other = mCheckFromOtherList->isChecked() ? mEditBeoFileForReread->text().trimmed() : QString();
  if (list.isEmpty() || (mCheckFromOtherList->isChecked() && other.isEmpty())) return;
  const auto kind = ObserverListKind(list);
  if (!kind) return;
  if (!other.isEmpty()) {
    const auto otherKind = ObserverListKind(other);
    if (!otherKind) return;
    if (*otherKind != *kind) {
      ShowErrorBox(mConfig.get(), QString(), mConfig->GetIDString(_DlgRefreshObserverList_16));
      return;
    }
  }
  // Set before UpdateDialog and Start, so that the inputs are locked before the worker begins.
  mProcessInProgress = true;
  UpdateDialog();
  mLog.Clear();
  mRun.mMemo->clear();
  // Goes together with clearing the log: a count left from the last run would hide the first lines
  // of this one.
  mShownLines = 0;
  mRun.mMemo->viewport()->setCursor(Qt::WaitCursor);
  TObserverListUpdateOptions options;
  options.mList = list;
  options.mOtherList = other;
  options.mAskReplace = [this](const QString& q) { return Ask(q); };
  options.mAskRemove = options.mAskReplace;
  // Context and options are built here and captured by value, so the worker takes the file names
  // from them and not from the edit fields.
  const TRecordWizardContext ctx = MakeRecordWizardContext(*mConfig, TRecordWizardKind::kMeasurements, true);
  mRunner->Start([this, ctx, options] { mResult = RunObserverListUpdate(ctx, options, mLog, mProgress); },
                 [this] {
                   // MemoFrom serves only as the test for new lines; the text shown comes from the
                   // whole log.
                   const QStringList lines = mLog.MemoFrom(mShownLines);
                   // Lines may grow ("done"): the memo is rebuilt when they do.
                   if (!lines.isEmpty()) {
                     mRun.mMemo->setPlainText(mLog.Memo().join(QLatin1Char('\n')));
                     mShownLines = mLog.MemoCount();
                   }
                 },
                 [this] { RunEnded(); });
}

// The order matters: the result is judged first, then the window is unlocked, and only then come
// the delayed repaint, the error box and the sound. RunFinished is last, so its receivers find the
// final state.
void TDialogBeobachterlisteAktualisieren::RunEnded() {
  // Done unconditionally, to show whatever was logged or extended since the last progress update.
  mRun.mMemo->setPlainText(mLog.Memo().join(QLatin1Char('\n')));
  mRun.mMemo->viewport()->unsetCursor();
  mRun.mMemo->moveCursor(QTextCursor::End);
  mRun.mMemo->ensureCursorVisible();
  const QStringList failures = mLog.TakeFailures();
  // Has to be worked out before mProgress is reset below, since it asks whether the run was
  // stopped. A stopped, cancelled or failed run leaves the flag false, so Next starts a new run
  // instead of closing.
  mProcessReady = mResult.mStarted && !mResult.mCancelled && !mProgress.Stopped() && !mRunner->Failure();
  mProcessInProgress = false;
  mProgress.Reset();
  // Repaint has to see mProcessInProgress already false, otherwise it would only set the mark
  // again.
  if (std::exchange(mRepaintWhenRunEnds, false)) Repaint();
  UpdateDialog();
  if (!failures.isEmpty()) ShowErrorBox(mConfig.get(), QString(), failures.join(QLatin1Char('\n')));
  if (mResult.mStarted) PlayProgramSound(TProgramSound::kChimes);
  emit RunFinished();
}

QStringList TDialogBeobachterlisteAktualisieren::ProtocolFile() const {
  // Splitting an empty text would give a list with one empty line, so an empty memo is turned into
  // an empty list. A memo of "a" and "b" on two lines gives two entries.
  const QString memo = mRun.mMemo->toPlainText();
  return ObserverListUpdateProtocolFile(MakeRecordWizardContext(*mConfig, TRecordWizardKind::kMeasurements, true),
                                        mCheckFromOtherList->isChecked(),
                                        memo.isEmpty() ? QStringList() : memo.split(QLatin1Char('\n')));
}

void TDialogBeobachterlisteAktualisieren::ButtonSaveProtocolClick() {
  if (mProcessInProgress) return;
  // The folder of the list being updated is passed on as the place for the protocol.
  SaveProtocolUnderAName(this, mGlobalConfig, QFileInfo(mEditBeoFile->text().trimmed()).absolutePath(), ProtocolFile());
}

// Keys with a modifier are left alone, so Shift+F1 is not handled here. Escape during a run asks
// for a stop whatever the setting says; in an idle window it closes only if EscapeClosesWindows
// allows it.
bool TDialogBeobachterlisteAktualisieren::HandleKey(QKeyEvent* key) {
  if (key->modifiers() != Qt::NoModifier) return false;
  if (key->key() == Qt::Key_F1) {
    mConfig->CallHelpTopic(QStringLiteral("AdminUpdateObserversLists"));
    return true;
  }
  if (key->key() == Qt::Key_Escape && (mProcessInProgress || mConfig->EscapeClosesWindows())) {
    ButtonCancelClick();
    return true;
  }
  return false;
}

void TDialogBeobachterlisteAktualisieren::closeEvent(QCloseEvent* event) {
  // The worker uses members of this window, so the base handler may be reached only when no run is
  // in progress.
  if (RefuseCloseDuringRun(event, mProcessInProgress)) return;
  QWidget::closeEvent(event);
}
