#include "admin/ui/observer_list_update_wizard.h"

#include "admin/ui/admin_window_helpers.h"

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

TDialogBeobachterlisteAktualisieren::TDialogBeobachterlisteAktualisieren(TClassConfig& globalConfig)
    : QWidget(nullptr), mGlobalConfig(globalConfig), mBody(globalConfig.mGlobalData.mApplicationPlanet) {
  mConfig = std::make_unique<TClassConfig>(false, true);
  mConfig->CopyData(globalConfig);
  mAdminAtStart = std::make_unique<TClassConfigAdminTools>(mBody);
  mAdminAtStart->CopyData(Admin());
  setWindowIcon(PlanetIcon(mBody));

  mPageControl = new QTabWidget(this);
  auto* page1 = new QWidget(mPageControl);
  mLabBeoFile = new QLabel(page1);
  mEditBeoFile = new QLineEdit(page1);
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
  g1->setRowStretch(5, 1);
  g1->setColumnStretch(0, 1);
  mPageControl->addTab(page1, QString());

  auto* page3 = new QWidget(mPageControl);
  mMemoProtocol = new QPlainTextEdit(page3);
  mMemoProtocol->setReadOnly(true);
  mMemoProtocol->setLineWrapMode(QPlainTextEdit::NoWrap);
  mLabProgress = new QLabel(page3);
  mProgressBar = new QProgressBar(page3);
  mProgressBar->setTextVisible(false);
  mButtonSaveProtocol = new QPushButton(page3);
  auto* g3 = new QGridLayout(page3);
  g3->addWidget(mMemoProtocol, 0, 0, 1, 2);
  g3->addWidget(mLabProgress, 1, 0, 1, 2);
  g3->addWidget(mProgressBar, 2, 0);
  g3->addWidget(mButtonSaveProtocol, 2, 1);
  g3->setRowStretch(0, 1);
  g3->setColumnStretch(0, 1);
  mPageControl->addTab(page3, QString());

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

  connect(mButtonSelectBeoFile, &QPushButton::clicked, this, [this] { ButtonSelectBeoFileClick(); });
  connect(mButtonSelectBeoFileForReread, &QPushButton::clicked, this, [this] { ButtonSelectBeoFileForRereadClick(); });
  connect(mCheckFromOtherList, &QCheckBox::clicked, this, [this] { ResetProcess(); });
  connect(mEditBeoFile, &QLineEdit::textChanged, this, [this] { UpdateDialog(); });
  connect(mEditBeoFileForReread, &QLineEdit::textChanged, this, [this] { UpdateDialog(); });
  connect(mButtonBack, &QPushButton::clicked, this, [this] { ButtonBackClick(); });
  connect(mButtonNext, &QPushButton::clicked, this, [this] { ButtonNextClick(); });
  connect(mButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
  connect(mButtonHelp, &QPushButton::clicked, this,
          [this] { mConfig->CallHelpTopic(QStringLiteral("AdminUpdateObserversLists")); });
  connect(mButtonSaveProtocol, &QPushButton::clicked, this, [this] { ButtonSaveProtocolClick(); });
  connect(mPageControl, &QTabWidget::currentChanged, this, [this] { UpdateDialog(); });
  mRunner = new TWindowProgressRunner(this, mProgress, mProgressBar);
  mKeys = new TKeyPreview(this, [this](QWidget*, QKeyEvent* key) { return HandleKey(key); });
  SetTexts();
  resize(minimumSize());
}

TDialogBeobachterlisteAktualisieren::~TDialogBeobachterlisteAktualisieren() {
  delete mRunner;
  mRunner = nullptr;
  // Only what this window changed goes back.
  mGlobalConfig.Data(mBody).mAdminToolsConfig->CopyChangesFrom(*mAdminAtStart, Admin());
}

TDialogBeobachterlisteAktualisieren* TDialogBeobachterlisteAktualisieren::ShowForCurrentBody(
    TClassConfig& globalConfig) {
  if (!IsRealPlanet(globalConfig.mGlobalData.mApplicationPlanet)) return nullptr;
  auto* window = new TDialogBeobachterlisteAktualisieren(globalConfig);
  ShowAdminChildWindow(window);
  return window;
}

TClassConfigAdminTools& TDialogBeobachterlisteAktualisieren::Admin() const {
  return *mConfig->Data(mBody).mAdminToolsConfig;
}

int TDialogBeobachterlisteAktualisieren::ActivePage() const { return mPageControl->currentIndex(); }

void TDialogBeobachterlisteAktualisieren::Repaint() {
  // While a run reads the copy's texts on its worker, the copy stays as it is.
  if (!mProcessInProgress) {
    mConfig->mGlobalData.mSprache = mGlobalConfig.mGlobalData.mSprache;
    mConfig->CopyFonts(mGlobalConfig);
  }
  update();
  SetTexts();
}

void TDialogBeobachterlisteAktualisieren::SetTexts() {
  const double scale = mConfig->GetScaleFactor();
  mConfig->ScaleDialog(this);
  setMinimumSize(int(std::lround(kMinWidth96 * scale)), int(std::lround(kMinHeight96 * scale)));
  QFont dialogFont = font();
  mConfig->ApplyDialogFont(dialogFont);
  setFont(dialogFont);
  QFont listFont = mMemoProtocol->font();
  mConfig->ApplyListFont(listFont);
  mMemoProtocol->setFont(listFont);
  const TClassConfig& c = *mConfig;
  setWindowTitle(c.GetIDStringWithoutUnderline(_PDMainMenu65));
  mPageControl->setTabText(0, c.GetIDString(_DlgRefreshObserverList_01));
  mPageControl->setTabText(1, c.GetIDString(_DlgRefreshObserverList_02));
  mLabBeoFile->setText(c.GetIDString(_DlgRefreshObserverList_03));
  mButtonSelectBeoFile->setText(c.GetIDString(_DlgRefreshObserverList_04));
  mCheckFromOtherList->setText(c.GetIDString(_DlgRefreshObserverList_13));
  mLabBeoFileForReread->setText(c.GetIDString(_DlgRefreshObserverList_12));
  mButtonSelectBeoFileForReread->setText(c.GetIDString(_DlgRefreshObserverList_14));
  mLabProgress->setText(c.GetIDString(_DlgSortierung_11));
  mButtonHelp->setText(c.GetIDString(_DlgConverting_25));
  mButtonSaveProtocol->setText(c.GetIDString(_DlgConverting_28));
  mButtonBack->setText(c.GetIDString(_DlgConverting_08));
  UpdateDialog();
}

void TDialogBeobachterlisteAktualisieren::UpdateDialog() {
  const TClassConfig& c = *mConfig;
  const bool hasList = !mEditBeoFile->text().trimmed().isEmpty();
  const bool refreshOnly = !mCheckFromOtherList->isChecked();
  const bool idle = !mProcessInProgress;
  mProgressBar->setEnabled(hasList);
  for (QWidget* w : {static_cast<QWidget*>(mButtonSelectBeoFile), static_cast<QWidget*>(mEditBeoFile),
                     static_cast<QWidget*>(mCheckFromOtherList)})
    w->setEnabled(idle);
  for (QWidget* w : {static_cast<QWidget*>(mLabBeoFileForReread), static_cast<QWidget*>(mEditBeoFileForReread),
                     static_cast<QWidget*>(mButtonSelectBeoFileForReread)})
    w->setEnabled(idle && !refreshOnly);
  auto setNext = [this, &c](TStringID text, QStyle::StandardPixmap glyph, bool glyphRight) {
    mButtonNext->setText(c.GetIDString(text));
    mButtonNext->setIcon(style()->standardIcon(glyph));
    mButtonNext->setLayoutDirection(glyphRight ? Qt::RightToLeft : Qt::LeftToRight);
  };
  if (ActivePage() == 0) {
    mButtonBack->setEnabled(false);
    setNext(_DlgConverting_06, QStyle::SP_ArrowForward, true);
    mButtonNext->setEnabled(true);
    mButtonCancel->setText(c.GetIDString(_DlgConverting_22));
    mButtonCancel->setEnabled(true);
    return;
  }
  if (mProcessInProgress) {
    mButtonBack->setEnabled(false);
    mButtonNext->setEnabled(false);
    mButtonCancel->setText(c.GetIDString(_DlgConverting_22a));
    mButtonCancel->setEnabled(true);
    mButtonSaveProtocol->setEnabled(false);
  } else if (mProcessReady) {
    mButtonBack->setEnabled(true);
    setNext(_DlgConverting_16, QStyle::SP_DialogCloseButton, false);
    mButtonNext->setEnabled(true);
    mButtonCancel->setText(c.GetIDString(_DlgConverting_22));
    mButtonCancel->setEnabled(false);
    mButtonSaveProtocol->setEnabled(true);
  } else {
    mButtonBack->setEnabled(true);
    setNext(_DlgRefreshObserverList_05, QStyle::SP_MediaPlay, false);
    mButtonNext->setEnabled(hasList);
    mButtonCancel->setText(c.GetIDString(_DlgConverting_22));
    mButtonCancel->setEnabled(true);
    mButtonSaveProtocol->setEnabled(true);
  }
}

void TDialogBeobachterlisteAktualisieren::ResetProcess() {
  if (mProcessInProgress) return;
  mMemoProtocol->clear();
  mLog.Clear();
  mProgressBar->setValue(mProgressBar->minimum());
  mProcessReady = false;
  UpdateDialog();
}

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

void TDialogBeobachterlisteAktualisieren::ButtonCancelClick() {
  if (mProcessInProgress) {
    mRunner->RequestStop();
    return;
  }
  CloseWindow();
}

void TDialogBeobachterlisteAktualisieren::CloseWindow() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
  else close();
}

TOverwriteAnswer TDialogBeobachterlisteAktualisieren::Ask(const QString& question) {
  return AskInWindow(this, mConfig.get(), windowTitle(), question, false, true);
}

void TDialogBeobachterlisteAktualisieren::ExecuteProcess() {
  if (mProcessReady) {
    CloseWindow();
    return;
  }
  const QString list = mEditBeoFile->text().trimmed();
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
  mProcessInProgress = true;
  UpdateDialog();
  mLog.Clear();
  mMemoProtocol->clear();
  mShownLines = 0;
  mMemoProtocol->viewport()->setCursor(Qt::WaitCursor);
  TObserverListUpdateOptions options;
  options.mList = list;
  options.mOtherList = other;
  options.mAskReplace = [this](const QString& q) { return Ask(q); };
  options.mAskRemove = options.mAskReplace;
  const TRecordWizardContext ctx = MakeRecordWizardContext(*mConfig, TRecordWizardKind::kMeasurements, true);
  mRunner->Start([this, ctx, options] { mResult = RunObserverListUpdate(ctx, options, mLog, mProgress); },
                 [this] {
                   const QStringList lines = mLog.MemoFrom(mShownLines);
                   // Lines may grow ("done"): the memo is rebuilt when they do.
                   if (!lines.isEmpty()) {
                     mMemoProtocol->setPlainText(mLog.Memo().join(QLatin1Char('\n')));
                     mShownLines = mLog.MemoCount();
                   }
                 },
                 [this] { RunEnded(); });
}

void TDialogBeobachterlisteAktualisieren::RunEnded() {
  mMemoProtocol->setPlainText(mLog.Memo().join(QLatin1Char('\n')));
  mMemoProtocol->viewport()->unsetCursor();
  mMemoProtocol->moveCursor(QTextCursor::End);
  mMemoProtocol->ensureCursorVisible();
  const QStringList failures = mLog.TakeFailures();
  mProcessReady = mResult.mStarted && !mResult.mCancelled && !mProgress.Stopped() && !mRunner->Failure();
  mProcessInProgress = false;
  mProgress.Reset();
  UpdateDialog();
  if (!failures.isEmpty()) ShowErrorBox(mConfig.get(), QString(), failures.join(QLatin1Char('\n')));
  if (mResult.mStarted) PlayProgramSound(TProgramSound::kChimes);
  emit RunFinished();
}

QStringList TDialogBeobachterlisteAktualisieren::ProtocolFile() const {
  const QString memo = mMemoProtocol->toPlainText();
  return ObserverListUpdateProtocolFile(MakeRecordWizardContext(*mConfig, TRecordWizardKind::kMeasurements, true),
                                        mCheckFromOtherList->isChecked(),
                                        memo.isEmpty() ? QStringList() : memo.split(QLatin1Char('\n')));
}

void TDialogBeobachterlisteAktualisieren::ButtonSaveProtocolClick() {
  if (mProcessInProgress) return;
  SaveProtocolUnderAName(this, mGlobalConfig, QFileInfo(mEditBeoFile->text().trimmed()).absolutePath(),
                         ProtocolFile());
}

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
  if (mProcessInProgress) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}
