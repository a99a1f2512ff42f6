/*
 * Carries a wizard from choosing files through its options to a run on a worker thread, with the
 * derived class supplying texts, options and work. Two flags steer it: mProcessInProgress locks
 * paging, adding and closing, and mProcessReady turns the start button into one that closes the
 * window. UpdateDialog derives the state of the controls from these flags, the active page and the
 * file list, so it follows each change of them. During a run the worker fills mLog while a
 * callback on the window's side copies new lines to the memo; RunEnded then settles the flags and
 * reports failures.
 */
#include "admin/ui/record_wizard_frame.h"

#include "admin/ui/run_window_support.h"
#include "admin/ui/wizard_pages.h"
#include "base/menu_images.h"
#include "base/paths.h"
#include "base/ui/file_dialog.h"
#include "base/ui/form_helpers.h"
#include "base/ui/key_preview.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/protocol_saving.h"
#include "base/ui/sound_player.h"
#include "settings/config.h"
#include "settings/config_admin_tools.h"
#include "views/ui/record_open_dialogs.h"

#include <utility>
#include <QPointer>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

// The copy of the settings must exist before mHandBack takes a reference to it, which the order of
// the members in the class ensures. No controls are built here, because that needs the derived
// class's overrides. The body is fixed now and does not follow a later change in the program.
TDialogRecordWizard::TDialogRecordWizard(TClassConfig& globalConfig, TRecordWizardKind kind,
                                         const TRecordWizardLook& look)
    : QWidget(nullptr),
      mGlobalConfig(globalConfig),
      mBody(globalConfig.mGlobalData.mApplicationPlanet),
      mKind(kind),
      mLook(look),
      mConfig(CopyOfProgramSettings(globalConfig)),
      mHandBack(globalConfig, *mConfig, mBody) {}

TDialogRecordWizard::~TDialogRecordWizard() {
  // The worker writes into the log and reads the copy: it ends first.
  delete mRunner;
  mRunner = nullptr;
}

bool TDialogRecordWizard::HasCurrentBody(const TClassConfig& globalConfig) {
  return IsRealPlanet(globalConfig.mGlobalData.mApplicationPlanet);
}

void TDialogRecordWizard::ShowAsChildWindow(TDialogRecordWizard* wizard) { ShowInChildArea(wizard); }

// Must run from the derived constructor. The resize comes last because SetTexts hands the least
// size to ApplyScaleAndFonts first.
void TDialogRecordWizard::Initialise() {
  BuildControls();
  setWindowIcon(PlanetIcon(mBody));
  mFileList->clear();
  mRun.mMemo->clear();
  mMemoCurVerz->clear();
  ShowPage(kFilesPage);
  SetTexts();
  resize(minimumSize());
}

// The values of TPage are not tab positions, as two pages are optional. With both present the
// order is files 0, second files 1, options 2, run 3; with neither, run is 1. A page that is
// absent gives 0, so callers check that it exists before they use the result.
int TDialogRecordWizard::PageIndex(TPage page) const {
  const int second = mTabSheetFiles2 ? 1 : 0;
  if (page == kSecondFilesPage) return second;
  if (page == kRunPage) return (mLook.mWithOptionsPage ? 2 : 1) + second;
  return page == kOptionsPage && mLook.mWithOptionsPage ? 1 + second : 0;
}

// The reverse of PageIndex, found by trying the pages that exist. An index without a page, such as
// the -1 of an empty tab widget, gives kRunPage.
TDialogRecordWizard::TPage TDialogRecordWizard::PageAt(int index) const {
  for (TPage page : {kFilesPage, kSecondFilesPage, kOptionsPage, kRunPage})
    if ((page != kSecondFilesPage || mTabSheetFiles2) && (page != kOptionsPage || mLook.mWithOptionsPage) &&
        PageIndex(page) == index)
      return page;
  return kRunPage;
}

void TDialogRecordWizard::BuildControls() {
  mPageControl = new QTabWidget(this);
  mTabSheet1 = new QWidget(mPageControl);
  mLabFileList = new QLabel(mTabSheet1);
  mFileList = new QListWidget(mTabSheet1);
  mFileList->setSortingEnabled(true);
  mLabFileList->setBuddy(mFileList);
  mMemoCurVerz = new QLineEdit(mTabSheet1);
  mMemoCurVerz->setReadOnly(true);
  mButtonAdd = new QPushButton(mTabSheet1);
  auto* files = new QGridLayout(mTabSheet1);
  files->addWidget(mLabFileList, 0, 0);
  files->addWidget(mFileList, 1, 0);
  auto* addColumn = new QVBoxLayout();
  addColumn->addWidget(mButtonAdd);
  addColumn->addStretch(1);
  files->addLayout(addColumn, 1, 1);
  files->addWidget(mMemoCurVerz, 2, 0, 1, 2);
  files->setRowStretch(1, 1);
  files->setColumnStretch(0, 1);
  mPageControl->addTab(mTabSheet1, QString());
  // Has to come before the options page is added, since PageIndex counts on this order and on
  // mTabSheetFiles2 being set.
  mTabSheetFiles2 = BuildSecondFilesPage(mPageControl);
  if (mTabSheetFiles2) mPageControl->addTab(mTabSheetFiles2, QString());

  if (mLook.mWithOptionsPage) {
    mTabSheet2 = new QWidget(mPageControl);
    BuildOptionsPage(mTabSheet2);
    mPageControl->addTab(mTabSheet2, QString());
  }

  mRun = AddWizardRunPage(mPageControl, true);
  mRun.mMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mRun.mMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mRun.mProgressBar->setRange(0, 1);
  mRun.mProgressBar->setValue(0);
  mButtons = AddWizardButtons(this, mPageControl);

  connect(mButtonAdd, &QPushButton::clicked, this, [this] { ButtonAddClick(); });
  connect(mButtons.mBack, &QPushButton::clicked, this, [this] { ButtonBackClick(); });
  connect(mButtons.mNext, &QPushButton::clicked, this, [this] { ButtonNextClick(); });
  connect(mButtons.mCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
  connect(mButtons.mHelp, &QPushButton::clicked, this, [this] { ButtonHelpClick(); });
  connect(mRun.mButtonShowProtocol, &QPushButton::clicked, this, [this] { ButtonShowProtocolClick(); });
  connect(mRun.mButtonSaveProtocol, &QPushButton::clicked, this, [this] { ButtonSaveProtocolClick(); });
  // Connected only after all pages are added: adding the first tab already emits currentChanged,
  // and UpdateDialog would then meet controls that do not exist yet.
  connect(mPageControl, &QTabWidget::currentChanged, this, [this](int index) {
    mActivePage = PageAt(index);
    UpdateDialog();
  });

  // The bar shows the file the run is at, not the record.
  mRunner = new TWindowProgressRunner(this, mProgress, nullptr);
  mKeys = new TKeyPreview(this, [this](QWidget*, QKeyEvent* key) { return HandleKey(key); });
}

// ---------------------------------------------------------------- texts and state

void TDialogRecordWizard::Repaint() {
  // The run reads the copy's texts on its worker: a change waits for its end.
  mRepaintWhenRunEnds = mProcessInProgress;
  // During a run this is told so by its last argument, and RunEnded calls Repaint once more when
  // the worker has finished with the copy.
  FollowProgramSettings(*mConfig, mGlobalConfig, mProcessInProgress);
  update();
  SetTexts();
}

void TDialogRecordWizard::SetTexts() {
  ApplyScaleAndFonts(this, *mConfig, mLook.mMinWidth96, mLook.mMinHeight96, {mRun.mMemo, mMemoCurVerz, mFileList});

  setWindowTitle(GetDialogCaption());
  const TClassConfig& c = *mConfig;
  // The second files page gets no title here, so a wizard that builds one has to set it itself,
  // for example in SetOwnTexts.
  mPageControl->setTabText(PageIndex(kFilesPage), c.GetIDString(_DlgConverting_01));
  if (mLook.mWithOptionsPage) mPageControl->setTabText(PageIndex(kOptionsPage), c.GetIDString(mLook.mOptionsPageTitle));
  mPageControl->setTabText(PageIndex(kRunPage), c.GetIDString(mLook.mRunPageTitle));
  mLabFileList->setText(c.GetIDString(mLook.mFileListLabel));
  mButtonAdd->setText(c.GetIDString(_DlgConverting_05));
  mRun.mLabProgress->setText(c.GetIDString(mLook.mProgressLabel));
  SetWizardTexts(mButtons, mRun, c);
  SetOwnTexts();
  UpdateDialog();
}

void TDialogRecordWizard::UpdateDialog() {
  const TClassConfig& c = *mConfig;
  // ButtonAddClick fills the folder line and the list together; a derived wizard can add its own
  // condition to these two.
  const bool startable = !mMemoCurVerz->text().isEmpty() && mFileList->count() > 0 && OwnStartConditionsMet();
  mRun.mProgressBar->setEnabled(startable);
  // A start that is off for want of files says so; a wizard's own conditions say so on their page.
  mRun.mStartHint->setText(c.GetIDString(_DlgConvertingNoFilesChosen));
  mRun.mStartHint->setVisible(mFileList->count() == 0 && !mProcessInProgress);
  mButtonAdd->setEnabled(!mProcessInProgress);
  // Pages stay put while a run goes on.
  mPageControl->tabBar()->setEnabled(!mProcessInProgress);
  UpdateOptions();

  // Running is tested first, so it wins over a finished state.
  const TWizardRunState state = mProcessInProgress ? TWizardRunState::kRunning
                                : mProcessReady    ? TWizardRunState::kFinished
                                                   : TWizardRunState::kIdle;
  ShowWizardButtons(mButtons, mRun, c, mActivePage == kRunPage, mActivePage == kFilesPage, state, mLook.mStartText,
                    startable, ProtocolAvailable());
}

// If the tab changes, the currentChanged handler repeats the same assignment and update. If the
// tab is already current no signal comes, so UpdateDialog is called here as well.
void TDialogRecordWizard::ShowPage(TPage page) {
  mActivePage = page;
  mPageControl->setCurrentIndex(PageIndex(page));
  UpdateDialog();
}

// ---------------------------------------------------------------- navigation

void TDialogRecordWizard::ButtonNextClick() {
  if (mProcessInProgress) return;
  // Pages the wizard does not have are skipped. On the run page Next means start, or close after a
  // finished run; ExecuteProcess tells the two apart.
  switch (mActivePage) {
    case kFilesPage:
      ShowPage(mTabSheetFiles2 ? kSecondFilesPage : mLook.mWithOptionsPage ? kOptionsPage : kRunPage);
      break;
    case kSecondFilesPage: ShowPage(mLook.mWithOptionsPage ? kOptionsPage : kRunPage); break;
    case kOptionsPage: ShowPage(kRunPage); break;
    case kRunPage: ExecuteProcess(); break;
  }
}

void TDialogRecordWizard::ButtonBackClick() {
  if (mProcessInProgress) return;
  const TPage beforeOptions = mTabSheetFiles2 ? kSecondFilesPage : kFilesPage;
  switch (mActivePage) {
    case kRunPage: ShowPage(mLook.mWithOptionsPage ? kOptionsPage : beforeOptions); break;
    case kOptionsPage: ShowPage(beforeOptions); break;
    default: ShowPage(kFilesPage);
  }
}

void TDialogRecordWizard::ButtonCancelClick() {
  // While a run goes on, ExecuteProcess takes its stop branch, so the window stays open and a
  // second click is needed to close it.
  if (mProcessInProgress) {
    ExecuteProcess();
    return;
  }
  CloseWindow();
}

void TDialogRecordWizard::CloseWindow() { FormFrame(this)->close(); }

void TDialogRecordWizard::ButtonHelpClick() { mConfig->CallHelpTopic(HelpTopic()); }

bool TDialogRecordWizard::HandleKey(QKeyEvent* key) {
  // Only the bare keys count; Shift+F1, for example, is left to others.
  if (key->modifiers() != Qt::NoModifier) return false;
  if (key->key() == Qt::Key_F1) {
    ButtonHelpClick();
    return true;
  }
  // With the setting off, Escape neither closes the window nor stops a run.
  if (key->key() == Qt::Key_Escape && mConfig->EscapeClosesWindows()) {
    ButtonCancelClick();
    return true;
  }
  return false;
}

void TDialogRecordWizard::closeEvent(QCloseEvent* event) {
  if (RefuseCloseDuringRun(event, mProcessInProgress)) return;
  QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- files

TRecordPreviewKind TDialogRecordWizard::PreviewKind() const {
  switch (mKind) {
    case TRecordWizardKind::kMeasurements: return TRecordPreviewKind::kMeasurements;
    case TRecordWizardKind::kCentralMeridianTimings: return TRecordPreviewKind::kCentralMeridianTimings;
    case TRecordWizardKind::kSelections: return TRecordPreviewKind::kSelections;
    case TRecordWizardKind::kPositionalAverages: break;
  }
  return TRecordPreviewKind::kPositionalAverages;
}

void TDialogRecordWizard::SetSourceFolder(const QString& folder) {
  // Writes to the wizard's private copy; the program's own settings are not touched here.
  RememberedFolder(*mConfig->Data(mBody).mAdminToolsConfig) = folder;
}

void TDialogRecordWizard::PrepareOpenRequest(TFileDialogRequest& request) {
  request.mFilter = mConfig->GetIDString(RecordFileFilter(PreviewKind(), mBody));
  UseRecordFilePreview(request, *mConfig, PreviewKind());
}

void TDialogRecordWizard::ButtonAddClick() {
  if (mProcessInProgress) return;
  const QString remembered = RememberedFolder(*mConfig->Data(mBody).mAdminToolsConfig);
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::OpenFiles;
  request.mTitle = mConfig->GetIDString(OpenDialogTitle());
  // Without a remembered folder the dialog starts in the data folder of the body.
  request.mInitialFolder = remembered.isEmpty() ? mConfig->GetDataPath(mBody) : remembered;
  request.mFileMustExist = true;
  PrepareOpenRequest(request);
  // A cancelled dialog leaves the files, memo and protocol of the last run as they were.
  if (!RunFileDialog(this, request)) {
    UpdateDialog();
    return;
  }
  // The choice joins the files chosen before (the button adds); a new choice
  // makes a new run, so the last run's memo and protocol go.
  mRun.mMemo->clear();
  mLog.Clear();
  mRun.mProgressBar->setValue(mRun.mProgressBar->minimum());
  if (!request.mFiles.isEmpty()) {
    for (const QString& name : request.mFiles) {
      // Full paths are compared, so choosing a file again adds nothing, while files of the same
      // name from two folders are both taken and show as two equal rows.
      if (mFilesToConvert.contains(name, Qt::CaseSensitive)) continue;
      mFileList->addItem(QFileInfo(name).fileName());
      mFilesToConvert << name;
    }
    // This is the order in which the files are handed to the run.
    mFilesToConvert.sort(Qt::CaseInsensitive);
    // The folder of the first file in the latest choice is shown and remembered, even when earlier
    // files came from elsewhere. The protocol's save dialog starts there too.
    const QString folder = ExtractFilePath(QFileInfo(request.mFiles.first()).absoluteFilePath());
    mMemoCurVerz->setText(folder);
    SetSourceFolder(folder);
    // Otherwise the next click on the start button would close the window instead of running the
    // new list.
    mProcessReady = false;
  }
  UpdateDialog();
}

void TDialogRecordWizard::ResetProcess() {
  // The chosen files stay. During a run nothing may be cleared, as the worker is writing into the
  // log.
  if (mProcessInProgress) return;
  mRun.mProgressBar->setValue(mRun.mProgressBar->minimum());
  mProcessReady = false;
  mRun.mMemo->clear();
  mLog.Clear();
  UpdateDialog();
}

// ---------------------------------------------------------------- the run

void TDialogRecordWizard::ExecuteProcess() {
  // One method serves three states: after a finished run it closes the window, during a run it
  // asks to stop, and when idle it starts.
  if (mProcessReady) {
    CloseWindow();
    return;
  }
  if (mProcessInProgress) {
    // The question may let events through, and the run can end while it is open, so the flag is
    // tested again after the answer. RequestStop only asks; the state changes later, in RunEnded.
    if (ConfirmStop() && mProcessInProgress) mRunner->RequestStop();
    return;
  }
  // Nothing new starts while the program ends.
  if (mFilesToConvert.isEmpty() || TWindowProgressRunner::Exiting()) return;
  // Set before UpdateDialog so that the controls are locked before the options are read.
  // PrepareRun copies them now, because the worker must not touch widgets.
  mProcessInProgress = true;
  UpdateDialog();
  PrepareRun();
  mLog.Clear();
  mRun.mMemo->clear();
  // ShowNewMemoLines counts from here, so both values must be reset together with the memo and the
  // log.
  mShownMemoLines = 0;
  mLastShownMemoLine.clear();
  // One file would make the bar a busy indicator (0..0): it gets a step.
  mRun.mProgressBar->setRange(0, std::max(1, int(mFilesToConvert.size()) - 1));
  mRun.mProgressBar->setValue(0);
  mRun.mProgressBar->setEnabled(true);
  mRun.mMemo->viewport()->setCursor(Qt::WaitCursor);
  const TRecordWizardContext ctx = MakeRecordWizardContext(*mConfig, mKind, mLook.mReadOnlyFiles);
  // The worker gets its own copies of the context and the list through the lambda; mLog and
  // mProgress are the objects it shares with the window.
  const QStringList files = mFilesToConvert;
  mRunner->Start([this, ctx, files] { Work(ctx, files, mLog, mProgress); },
                 [this] {
                   mRun.mProgressBar->setValue(RunFileIndex());
                   ShowNewMemoLines();
                 },
                 [this] { RunEnded(); });
}

void TDialogRecordWizard::ShowNewMemoLines() {
  // Asks again for the last line already shown, since it may have grown. With 3 lines shown it
  // reads from index 2; if two lines come back, the first updates the shown one, the second is
  // appended, and the count becomes 4.
  const QStringList lines = mLog.MemoFrom(std::max(0, mShownMemoLines - 1));
  if (lines.isEmpty()) return;
  int from = 0;
  if (mShownMemoLines > 0) {
    // A finished file's "done" is appended to the line shown when it began.
    if (lines.first() != mLastShownMemoLine) ReplaceLastMemoLine(mRun.mMemo, lines.first());
    from = 1;
  }
  for (int i = from; i < lines.size(); ++i) mRun.mMemo->appendPlainText(lines[i]);
  mShownMemoLines += int(lines.size()) - from;
  mLastShownMemoLine = lines.last();
}

void TDialogRecordWizard::RunEnded() {
  // Fetches what the worker wrote after the last regular update.
  ShowNewMemoLines();
  mRun.mProgressBar->setValue(mLog.FileIndex());
  mRun.mMemo->viewport()->unsetCursor();
  QStringList failures = mLog.TakeFailures();
  // An exception on the worker is kept by the runner and thrown again here only to get at its
  // message, which joins the failures the log has collected.
  if (const std::exception_ptr failure = mRunner->Failure()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      failures << QString::fromLocal8Bit(e.what());
    } catch (...) {
      failures << mConfig->GetIDString(_DlgConverting_15).arg(QString());
    }
  }
  mRun.mMemo->moveCursor(QTextCursor::End);
  mRun.mMemo->ensureCursorVisible();
  // A run that was stopped or has thrown does not count as finished, so the button offers a start
  // again. Stopped() must be asked before mProgress.Reset() below.
  mProcessReady = RunWasCompleted() && !mProgress.Stopped() && !mRunner->Failure();
  // The value is a file index and can fall short of the end: a single file at index 0 would leave
  // a range of 0 to 1 empty.
  if (mProcessReady) mRun.mProgressBar->setValue(mRun.mProgressBar->maximum());
  // Must be cleared before Repaint, which would otherwise take the run as still going and put
  // itself off again.
  mProcessInProgress = false;
  mProgress.Reset();
  if (std::exchange(mRepaintWhenRunEnds, false)) Repaint();
  UpdateDialog();
  mRun.mMemo->setFocus();
  // Shown only after the flags are settled, so anything handled while the box is open finds the
  // wizard idle.
  if (!failures.isEmpty()) ShowErrorBox(mConfig.get(), GetDialogCaption(), failures.join(QStringLiteral("\n\n")));
  // Also after a cancelled or failed run.
  PlayProgramSound(TProgramSound::kChimes);
  emit RunFinished();
}

// ---------------------------------------------------------------- the protocol

void TDialogRecordWizard::ButtonShowProtocolClick() {
  if (mProcessInProgress) return;
  // The protocol may stay open after the wizard closes: it keeps the last caption then.
  ShowProtocolWindow(
      [wizard = QPointer<TDialogRecordWizard>(this), last = GetDialogCaption()]() mutable {
        // The QPointer becomes null when the wizard is destroyed; until then each call refreshes
        // the stored caption, so a change of language is followed.
        if (wizard) last = wizard->GetDialogCaption();
        return last;
      },
      ProtocolFile(), mGlobalConfig);
}

void TDialogRecordWizard::ButtonSaveProtocolClick() {
  if (mProcessInProgress) return;
  // A file that cannot be written is reported there; the old file stays.
  SaveProtocolUnderAName(this, mGlobalConfig, ProtocolFolder(), ProtocolToSave());
}

// Empty until files have been chosen.
QString TDialogRecordWizard::ProtocolFolder() const { return mMemoCurVerz->text(); }
