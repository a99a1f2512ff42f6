#include "admin/ui/record_wizard_frame.h"

#include "admin/ui/run_window_support.h"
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
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

TDialogRecordWizard::TDialogRecordWizard(TClassConfig& globalConfig, TRecordWizardKind kind, bool withOptionsPage,
                                         int minWidth96, int minHeight96)
    : QWidget(nullptr),
      mGlobalConfig(globalConfig),
      mBody(globalConfig.mGlobalData.mApplicationPlanet),
      mKind(kind),
      mWithOptionsPage(withOptionsPage),
      mMinWidth96(minWidth96),
      mMinHeight96(minHeight96) {
  mConfig = std::make_unique<TClassConfig>(false, true);
  mConfig->CopyData(globalConfig);
  mAdminAtStart = std::make_unique<TClassConfigAdminTools>(mBody);
  mAdminAtStart->CopyData(*mConfig->Data(mBody).mAdminToolsConfig);
}

TDialogRecordWizard::~TDialogRecordWizard() {
  // The worker writes into the log and reads the copy: it ends first.
  delete mRunner;
  mRunner = nullptr;
  // Only what this window changed goes back: another wizard open at the
  // same time keeps its own changes.
  mGlobalConfig.Data(mBody).mAdminToolsConfig->CopyChangesFrom(*mAdminAtStart,
                                                               *mConfig->Data(mBody).mAdminToolsConfig);
}

void TDialogRecordWizard::ShowAsChildWindow(TDialogRecordWizard* wizard) {
  ShowInChildArea(wizard);
}

void TDialogRecordWizard::Initialise() {
  BuildControls();
  setWindowIcon(PlanetIcon(mBody));
  mFileList->clear();
  mRunMemo->clear();
  mMemoCurVerz->clear();
  ShowPage(kFilesPage);
  SetTexts();
  resize(minimumSize());
}

int TDialogRecordWizard::PageIndex(TPage page) const {
  const int second = mTabSheetFiles2 ? 1 : 0;
  if (page == kSecondFilesPage) return second;
  if (page == kRunPage) return (mWithOptionsPage ? 2 : 1) + second;
  return page == kOptionsPage && mWithOptionsPage ? 1 + second : 0;
}

TDialogRecordWizard::TPage TDialogRecordWizard::PageAt(int index) const {
  for (TPage page : {kFilesPage, kSecondFilesPage, kOptionsPage, kRunPage})
    if ((page != kSecondFilesPage || mTabSheetFiles2) && (page != kOptionsPage || mWithOptionsPage) &&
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
  mTabSheetFiles2 = BuildSecondFilesPage(mPageControl);
  if (mTabSheetFiles2) mPageControl->addTab(mTabSheetFiles2, QString());

  if (mWithOptionsPage) {
    mTabSheet2 = new QWidget(mPageControl);
    BuildOptionsPage(mTabSheet2);
    mPageControl->addTab(mTabSheet2, QString());
  }

  mTabSheet3 = new QWidget(mPageControl);
  mRunMemo = new QPlainTextEdit(mTabSheet3);
  mRunMemo->setReadOnly(true);
  mRunMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  mRunMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mRunMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mLabProgress = new QLabel(mTabSheet3);
  mProgressBar = new QProgressBar(mTabSheet3);
  mProgressBar->setTextVisible(false);
  mProgressBar->setRange(0, 1);
  mProgressBar->setValue(0);
  mLabProgress->setBuddy(mProgressBar);
  mButtonShowProtocol = new QPushButton(mTabSheet3);
  mButtonSaveProtocol = new QPushButton(mTabSheet3);
  auto* run = new QGridLayout(mTabSheet3);
  run->addWidget(mRunMemo, 0, 0, 1, 3);
  run->addWidget(mLabProgress, 1, 0, 1, 3);
  run->addWidget(mProgressBar, 2, 0);
  run->addWidget(mButtonShowProtocol, 2, 1);
  run->addWidget(mButtonSaveProtocol, 2, 2);
  run->setRowStretch(0, 1);
  run->setColumnStretch(0, 1);
  mPageControl->addTab(mTabSheet3, QString());

  mButtonBack = new QPushButton(this);
  mButtonNext = new QPushButton(this);
  mButtonNext->setDefault(true);
  mButtonCancel = new QPushButton(this);
  mButtonHelp = new QPushButton(this);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  for (QPushButton* b : {mButtonBack, mButtonNext, mButtonCancel, mButtonHelp}) buttons->addWidget(b);
  auto* main = new QVBoxLayout(this);
  main->addWidget(mPageControl, 1);
  main->addLayout(buttons);

  connect(mButtonAdd, &QPushButton::clicked, this, [this] { ButtonAddClick(); });
  connect(mButtonBack, &QPushButton::clicked, this, [this] { ButtonBackClick(); });
  connect(mButtonNext, &QPushButton::clicked, this, [this] { ButtonNextClick(); });
  connect(mButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
  connect(mButtonHelp, &QPushButton::clicked, this, [this] { ButtonHelpClick(); });
  connect(mButtonShowProtocol, &QPushButton::clicked, this, [this] { ButtonShowProtocolClick(); });
  connect(mButtonSaveProtocol, &QPushButton::clicked, this, [this] { ButtonSaveProtocolClick(); });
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
  FollowProgramSettings(*mConfig, mGlobalConfig, mProcessInProgress);
  update();
  SetTexts();
}

void TDialogRecordWizard::SetTexts() {
  ApplyScaleAndFonts(this, *mConfig, mMinWidth96, mMinHeight96, {mRunMemo, mMemoCurVerz, mFileList});

  setWindowTitle(GetDialogCaption());
  const TClassConfig& c = *mConfig;
  mPageControl->setTabText(PageIndex(kFilesPage), c.GetIDString(_DlgConverting_01));
  if (mWithOptionsPage) mPageControl->setTabText(PageIndex(kOptionsPage), c.GetIDString(OptionsPageTitle()));
  mPageControl->setTabText(PageIndex(kRunPage), c.GetIDString(RunPageTitle()));
  mLabFileList->setText(c.GetIDString(FileListLabel()));
  mButtonAdd->setText(c.GetIDString(_DlgConverting_05));
  mLabProgress->setText(c.GetIDString(ProgressLabel()));
  mButtonHelp->setText(c.GetIDString(_DlgConverting_25));
  mButtonSaveProtocol->setText(c.GetIDString(_DlgConverting_28));
  mButtonShowProtocol->setText(c.GetIDString(_DlgConverting_11a));
  mButtonBack->setText(c.GetIDString(_DlgConverting_08));
  SetOwnTexts();
  UpdateDialog();
}

void TDialogRecordWizard::UpdateDialog() {
  const TClassConfig& c = *mConfig;
  const bool startable = !mMemoCurVerz->text().isEmpty() && mFileList->count() > 0 && OwnStartConditionsMet();
  mProgressBar->setEnabled(startable);
  mButtonAdd->setEnabled(!mProcessInProgress);
  // Pages stay put while a run goes on.
  mPageControl->tabBar()->setEnabled(!mProcessInProgress);
  UpdateOptions();

  auto setNext = [this, &c](TStringID text, QStyle::StandardPixmap glyph, bool glyphRight) {
    mButtonNext->setText(c.GetIDString(text));
    mButtonNext->setIcon(style()->standardIcon(glyph));
    mButtonNext->setLayoutDirection(glyphRight ? Qt::RightToLeft : Qt::LeftToRight);
  };
  if (mActivePage != kRunPage) {
    mButtonBack->setEnabled(mActivePage != kFilesPage);
    setNext(_DlgConverting_06, QStyle::SP_ArrowForward, true);
    mButtonNext->setEnabled(true);
    mButtonCancel->setEnabled(true);
    mButtonCancel->setText(c.GetIDString(_DlgConverting_22));
    return;
  }
  if (mProcessInProgress) {
    mButtonBack->setEnabled(false);
    mButtonNext->setEnabled(false);
    mButtonCancel->setText(c.GetIDString(_DlgConverting_22a));
    mButtonCancel->setEnabled(true);
    mButtonShowProtocol->setEnabled(false);
    mButtonSaveProtocol->setEnabled(false);
  } else if (mProcessReady) {
    mButtonBack->setEnabled(true);
    setNext(_DlgConverting_16, QStyle::SP_DialogCloseButton, false);
    mButtonNext->setEnabled(true);
    mButtonCancel->setText(c.GetIDString(_DlgConverting_22));
    mButtonCancel->setEnabled(false);
    mButtonShowProtocol->setEnabled(true);
    mButtonSaveProtocol->setEnabled(true);
  } else {
    mButtonBack->setEnabled(true);
    setNext(StartText(), QStyle::SP_MediaPlay, false);
    mButtonNext->setEnabled(startable);
    mButtonCancel->setText(c.GetIDString(_DlgConverting_22));
    mButtonCancel->setEnabled(true);
    const bool protocol = ProtocolAvailable();
    mButtonShowProtocol->setEnabled(protocol);
    mButtonSaveProtocol->setEnabled(protocol);
  }
}

void TDialogRecordWizard::ShowPage(TPage page) {
  mActivePage = page;
  mPageControl->setCurrentIndex(PageIndex(page));
  UpdateDialog();
}

// ---------------------------------------------------------------- navigation

void TDialogRecordWizard::ButtonNextClick() {
  if (mProcessInProgress) return;
  switch (mActivePage) {
    case kFilesPage:
      ShowPage(mTabSheetFiles2 ? kSecondFilesPage : mWithOptionsPage ? kOptionsPage : kRunPage);
      break;
    case kSecondFilesPage:
      ShowPage(mWithOptionsPage ? kOptionsPage : kRunPage);
      break;
    case kOptionsPage:
      ShowPage(kRunPage);
      break;
    case kRunPage:
      ExecuteProcess();
      break;
  }
}

void TDialogRecordWizard::ButtonBackClick() {
  if (mProcessInProgress) return;
  const TPage beforeOptions = mTabSheetFiles2 ? kSecondFilesPage : kFilesPage;
  switch (mActivePage) {
    case kRunPage:
      ShowPage(mWithOptionsPage ? kOptionsPage : beforeOptions);
      break;
    case kOptionsPage:
      ShowPage(beforeOptions);
      break;
    default:
      ShowPage(kFilesPage);
  }
}

void TDialogRecordWizard::ButtonCancelClick() {
  if (mProcessInProgress) {
    ExecuteProcess();
    return;
  }
  CloseWindow();
}

void TDialogRecordWizard::CloseWindow() {
  FormFrame(this)->close();
}

void TDialogRecordWizard::ButtonHelpClick() { mConfig->CallHelpTopic(HelpTopic()); }

bool TDialogRecordWizard::HandleKey(QKeyEvent* key) {
  if (key->modifiers() != Qt::NoModifier) return false;
  if (key->key() == Qt::Key_F1) {
    ButtonHelpClick();
    return true;
  }
  if (key->key() == Qt::Key_Escape && mConfig->EscapeClosesWindows()) {
    ButtonCancelClick();
    return true;
  }
  return false;
}

void TDialogRecordWizard::closeEvent(QCloseEvent* event) {
  if (mProcessInProgress) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- files

TRecordPreviewKind TDialogRecordWizard::PreviewKind() const {
  switch (mKind) {
    case TRecordWizardKind::kMeasurements:
      return TRecordPreviewKind::kMeasurements;
    case TRecordWizardKind::kCentralMeridianTimings:
      return TRecordPreviewKind::kCentralMeridianTimings;
    case TRecordWizardKind::kSelections:
      return TRecordPreviewKind::kSelections;
    case TRecordWizardKind::kPositionalAverages:
      break;
  }
  return TRecordPreviewKind::kPositionalAverages;
}

void TDialogRecordWizard::SetSourceFolder(const QString& folder) {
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
  request.mInitialFolder = remembered.isEmpty() ? mConfig->GetDataPath(mBody) : remembered;
  request.mFileMustExist = true;
  PrepareOpenRequest(request);
  if (!RunFileDialog(this, request)) {
    UpdateDialog();
    return;
  }
  mFileList->clear();
  mMemoCurVerz->clear();
  mRunMemo->clear();
  mLog.Clear();
  mFilesToConvert.clear();
  mProgressBar->setValue(mProgressBar->minimum());
  if (!request.mFiles.isEmpty()) {
    for (const QString& name : request.mFiles) {
      mFileList->addItem(QFileInfo(name).fileName());
      mFilesToConvert << name;
    }
    mFilesToConvert.sort(Qt::CaseInsensitive);
    const QString folder = ExtractFilePath(QFileInfo(request.mFiles.first()).absoluteFilePath());
    mMemoCurVerz->setText(folder);
    SetSourceFolder(folder);
    mProcessReady = false;
  }
  UpdateDialog();
}

void TDialogRecordWizard::ResetProcess() {
  if (mProcessInProgress) return;
  mProgressBar->setValue(mProgressBar->minimum());
  mProcessReady = false;
  mRunMemo->clear();
  mLog.Clear();
  UpdateDialog();
}

// ---------------------------------------------------------------- the run

void TDialogRecordWizard::ExecuteProcess() {
  if (mProcessReady) {
    CloseWindow();
    return;
  }
  if (mProcessInProgress) {
    if (ConfirmStop() && mProcessInProgress) mRunner->RequestStop();
    return;
  }
  if (mFilesToConvert.isEmpty()) return;
  mProcessInProgress = true;
  UpdateDialog();
  PrepareRun();
  mLog.Clear();
  mRunMemo->clear();
  mShownMemoLines = 0;
  mLastShownMemoLine.clear();
  // One file would make the bar a busy indicator (0..0): it gets a step.
  mProgressBar->setRange(0, std::max(1, int(mFilesToConvert.size()) - 1));
  mProgressBar->setValue(0);
  mProgressBar->setEnabled(true);
  mRunMemo->viewport()->setCursor(Qt::WaitCursor);
  const TRecordWizardContext ctx = MakeRecordWizardContext(*mConfig, mKind, ReadOnlyFiles());
  const QStringList files = mFilesToConvert;
  mRunner->Start([this, ctx, files] { Work(ctx, files, mLog, mProgress); },
                 [this] {
                   mProgressBar->setValue(mLog.FileIndex());
                   ShowNewMemoLines();
                 },
                 [this] { RunEnded(); });
}

void TDialogRecordWizard::ShowNewMemoLines() {
  const QStringList lines = mLog.MemoFrom(std::max(0, mShownMemoLines - 1));
  if (lines.isEmpty()) return;
  int from = 0;
  if (mShownMemoLines > 0) {
    // A finished file's "done" is appended to the line shown when it began.
    if (lines.first() != mLastShownMemoLine) ReplaceLastMemoLine(mRunMemo, lines.first());
    from = 1;
  }
  for (int i = from; i < lines.size(); ++i) mRunMemo->appendPlainText(lines[i]);
  mShownMemoLines += int(lines.size()) - from;
  mLastShownMemoLine = lines.last();
}

void TDialogRecordWizard::RunEnded() {
  ShowNewMemoLines();
  mProgressBar->setValue(mLog.FileIndex());
  mRunMemo->viewport()->unsetCursor();
  QStringList failures = mLog.TakeFailures();
  if (const std::exception_ptr failure = mRunner->Failure()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      failures << QString::fromLocal8Bit(e.what());
    } catch (...) {
      failures << mConfig->GetIDString(_DlgConverting_15).arg(QString());
    }
  }
  mRunMemo->moveCursor(QTextCursor::End);
  mRunMemo->ensureCursorVisible();
  mProcessReady = RunWasCompleted() && !mProgress.Stopped() && !mRunner->Failure();
  if (mProcessReady) mProgressBar->setValue(mProgressBar->maximum());
  mProcessInProgress = false;
  mProgress.Reset();
  UpdateDialog();
  mRunMemo->setFocus();
  if (!failures.isEmpty()) ShowErrorBox(mConfig.get(), GetDialogCaption(), failures.join(QStringLiteral("\n\n")));
  // Also after a cancelled or failed run.
  PlayProgramSound(TProgramSound::kChimes);
  emit RunFinished();
}

// ---------------------------------------------------------------- the protocol

void TDialogRecordWizard::ButtonShowProtocolClick() {
  if (mProcessInProgress) return;
  ShowProtocolWindow(*mConfig, GetDialogCaption(), ProtocolFile(), mGlobalConfig);
}

void TDialogRecordWizard::ButtonSaveProtocolClick() {
  if (mProcessInProgress) return;
  // A file that cannot be written is reported there; the old file stays.
  SaveProtocolUnderAName(this, mGlobalConfig, ProtocolFolder(), ProtocolToSave());
}

QString TDialogRecordWizard::ProtocolFolder() const { return mMemoCurVerz->text(); }
