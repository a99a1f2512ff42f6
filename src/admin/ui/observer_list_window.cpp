/*
 * Runs ObserverReport on a chosen folder, in a chosen sort order, and opens the resulting text in
 * a separate viewer. The window works on its own copy of the program settings: UpdateDialog moves
 * values between the controls and that copy, and the destructor hands the observer settings back
 * to the global configuration. The flag mProcessInProgress ties the rest together:
 * ButtonAnalyseClick sets it and starts the runner, AnalysisEnded clears it, and in between the
 * inputs are locked and closing is refused.
 */
#include "admin/ui/observer_list_window.h"

#include "admin/ui/admin_window_helpers.h"
#include "admin/ui/run_window_support.h"
#include "admin/ui/wizard_pages.h"

#include "base/menu_images.h"
#include "base/paths.h"
#include "base/ui/child_window_host.h"
#include "base/ui/file_dialog.h"
#include "base/ui/key_preview.h"
#include "base/ui/progress_runner.h"
#include "base/ui/text_view.h"
#include "settings/config.h"
#include "settings/config_list_of_observers.h"

#include <QPointer>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Unscaled minimum size; PaintControls multiplies it by the scale factor, so a factor of 1.5 gives
// 645 by 450.
constexpr int kMinWidth96 = 430, kMinHeight96 = 300;
}

// The body is fixed here, so a later change of the current planet does not redirect what this
// window loads or stores.
TDialogListOfObservers::TDialogListOfObservers(TClassConfig& globalConfig, TRecordWizardKind kind)
    : QWidget(nullptr), mGlobalConfig(globalConfig), mBody(globalConfig.mGlobalData.mApplicationPlanet), mKind(kind) {
  mConfig = CopyOfProgramSettings(globalConfig);
  setWindowIcon(PlanetIcon(mBody));

  mLabelDirectory = new QLabel(this);
  mEditDirectory = new QLineEdit(this);
  mLabelDirectory->setBuddy(mEditDirectory);
  mButtonChooseDirectory = new QPushButton(QStringLiteral("..."), this);
  mRadioGroupSortingSettings = new QGroupBox(this);
  mSortButtons = new QButtonGroup(this);
  auto* sortLayout = new QVBoxLayout(mRadioGroupSortingSettings);
  // Button ids equal the values of the sort option enum, which lets SortButton, PaintControls and
  // UpdateDialog cast between the two. Measurements get ids 0 to 5, other kinds 0 to 4.
  const int options = mKind == TRecordWizardKind::kMeasurements ? 6 : 5;
  for (int i = 0; i < options; ++i) {
    auto* b = new QRadioButton(mRadioGroupSortingSettings);
    mSortButtons->addButton(b, i);
    sortLayout->addWidget(b);
  }
  mButtonAnalyse = new QPushButton(this);
  mButtonAnalyse->setDefault(true);
  mButtonClose = new QPushButton(this);
  mButtonHelp = new QPushButton(this);
  mProgressBar = new QProgressBar(this);
  mProgressBar->setTextVisible(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(mLabelDirectory, 0, 0, 1, 2);
  grid->addWidget(mEditDirectory, 1, 0);
  grid->addWidget(mButtonChooseDirectory, 1, 1);
  grid->addWidget(mRadioGroupSortingSettings, 2, 0, 3, 1);
  auto* buttons = new QVBoxLayout();
  buttons->addWidget(mButtonAnalyse);
  buttons->addWidget(mButtonClose);
  buttons->addWidget(mButtonHelp);
  buttons->addStretch(1);
  grid->addLayout(buttons, 2, 1, 3, 1);
  grid->addWidget(mProgressBar, 5, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(4, 1);

  connect(mButtonChooseDirectory, &QPushButton::clicked, this, [this] { ButtonChooseDirectoryClick(); });
  connect(mButtonAnalyse, &QPushButton::clicked, this, [this] { ButtonAnalyseClick(); });
  connect(mButtonClose, &QPushButton::clicked, this, [this] {
    if (mProcessInProgress) return;
    // Inside an MDI area the frame has to be closed, not just its content; Qt then closes this
    // widget too and lets its closeEvent object.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
      sub->close();
    else
      close();
  });
  connect(mButtonHelp, &QPushButton::clicked, this,
          [this] { mGlobalConfig.CallHelpTopic(QStringLiteral("ListsListOfObservers")); });
  connect(mEditDirectory, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
  mRunner = new TWindowProgressRunner(this, mProgress, mProgressBar);
  mKeys = new TKeyPreview(this, [this](QWidget*, QKeyEvent* key) { return HandleKey(key); });

  PaintControls();
  // Has to come before any save: UpdateDialog(false) at this point would overwrite the remembered
  // folder with the still empty edit field.
  UpdateDialog(true);
  UpdateControls();
  resize(minimumSize());
}

TDialogListOfObservers::~TDialogListOfObservers() {
  // The runner works with mProgress, and its callables use mReport and mConfig, so it must go
  // first. Qt deletes child objects in the QWidget destructor, when these members no longer exist.
  delete mRunner;
  mRunner = nullptr;
  // The controls are still alive here, so the last edits reach the private copy before it is
  // copied out.
  UpdateDialog(false);
  mGlobalConfig.Data(mBody).mListOfObserversConfig->CopyData(*mConfig->Data(mBody).mListOfObserversConfig);
}

TDialogListOfObservers* TDialogListOfObservers::ShowForCurrentBody(TClassConfig& globalConfig, TRecordWizardKind kind) {
  if (!IsRealPlanet(globalConfig.mGlobalData.mApplicationPlanet)) return nullptr;
  auto* window = new TDialogListOfObservers(globalConfig, kind);
  ShowInChildArea(window);
  return window;
}

QString TDialogListOfObservers::GetDialogCaption() const {
  const TStringID kindText = mKind == TRecordWizardKind::kMeasurements ? _DlgFileInfo01a : _DlgFileInfo01b;
  return mConfig->GetIDStringWithoutUnderline(_PDMainMenu57) + QStringLiteral(" - ") +
         mConfig->GetIDStringWithoutUnderline(kindText);
}

// Returns a reference into the private settings, so UpdateDialog can both read and assign through
// it.
QString& TDialogListOfObservers::StoredFolder() const {
  TClassConfigListOfObservers& s = *mConfig->Data(mBody).mListOfObserversConfig;
  return mKind == TRecordWizardKind::kMeasurements ? s.mDirectoryToBeAnalysedMEARelativ_WIDE
                                                   : s.mDirectoryToBeAnalysedCMTRelativ_WIDE;
}

TListOfObserversSortionOptions& TDialogListOfObservers::StoredOption() const {
  TClassConfigListOfObservers& s = *mConfig->Data(mBody).mListOfObserversConfig;
  return mKind == TRecordWizardKind::kMeasurements ? s.mData.mSoringOptionMEA : s.mData.mSoringOptionCMT;
}

// Null when this kind has no such button, for example option value 5 in a window for timings.
QRadioButton* TDialogListOfObservers::SortButton(TListOfObserversSortionOptions option) const {
  return qobject_cast<QRadioButton*>(mSortButtons->button(int(option)));
}

void TDialogListOfObservers::PaintControls() {
  const double scale = mConfig->GetScaleFactor();
  mConfig->ScaleDialog(this);
  setMinimumSize(int(std::lround(kMinWidth96 * scale)), int(std::lround(kMinHeight96 * scale)));
  QFont dialogFont = font();
  mConfig->ApplyDialogFont(dialogFont);
  setFont(dialogFont);
  setWindowTitle(GetDialogCaption());
  const TClassConfig& c = *mConfig;
  mLabelDirectory->setText(c.GetIDString(_DlgListOfObservers01));
  mRadioGroupSortingSettings->setTitle(c.GetIDString(_DlgListOfObservers02));
  for (QAbstractButton* b : mSortButtons->buttons())
    b->setText(c.GetIDString(ObserverSortText(TListOfObserversSortionOptions(mSortButtons->id(b)))));
  mButtonChooseDirectory->setToolTip(c.GetIDString(_DlgListOfObservers01));
  mButtonClose->setText(c.GetIDString(_DlgListOfObservers07));
  mButtonHelp->setText(c.GetIDString(_DlgListOfObservers08));
  UpdateControls();
}

void TDialogListOfObservers::Repaint() {
  // Saved first, because the reload at the end would otherwise put the stored values over unsaved
  // edits.
  UpdateDialog(false);
  // A running analysis reads mConfig, at least through its date callback, so a repaint during a
  // run keeps the old language and fonts.
  if (!mProcessInProgress) {
    mConfig->mGlobalData.mSprache = mGlobalConfig.mGlobalData.mSprache;
    mConfig->CopyFonts(mGlobalConfig);
  }
  update();
  PaintControls();
  UpdateDialog(true);
}

// True loads the controls from the settings, false saves them. The folder is stored relative and
// shown absolute; an empty one stays empty both ways.
void TDialogListOfObservers::UpdateDialog(bool configUebernehmen) {
  if (configUebernehmen) {
    const QString stored = StoredFolder();
    mEditDirectory->setText(stored.isEmpty() ? QString() : PlanetRelativeToAbsolutePath(stored, mBody));
    // A stored value beyond the last button is clamped: 5 with five buttons gives min(5, 4) = 4.
    const int option = std::min(int(StoredOption()), int(mSortButtons->buttons().size()) - 1);
    if (QAbstractButton* b = mSortButtons->button(option)) b->setChecked(true);
  } else {
    const QString text = mEditDirectory->text();
    StoredFolder() = text.isEmpty() ? QString() : AbsoluteToPlanetRelativePath(text, mBody);
    // With nothing checked the id is -1, and the stored option is kept.
    if (mSortButtons->checkedId() >= 0) StoredOption() = TListOfObserversSortionOptions(mSortButtons->checkedId());
  }
}

void TDialogListOfObservers::UpdateControls() {
  const TClassConfig& c = *mConfig;
  mButtonAnalyse->setText(c.GetIDString(mProcessInProgress ? _DlgListOfObservers09 : _DlgListOfObservers06));
  mButtonAnalyse->setIcon(
      style()->standardIcon(mProcessInProgress ? QStyle::SP_DialogCancelButton : QStyle::SP_MediaPlay));
  const bool idle = !mProcessInProgress;
  for (QWidget* w : {static_cast<QWidget*>(mLabelDirectory), static_cast<QWidget*>(mEditDirectory),
                     static_cast<QWidget*>(mButtonChooseDirectory), static_cast<QWidget*>(mRadioGroupSortingSettings),
                     static_cast<QWidget*>(mButtonClose)})
    w->setEnabled(idle);
  mProgressBar->setVisible(mProcessInProgress);
  // Stays enabled during a run, because the button then serves to stop it.
  mButtonAnalyse->setEnabled(!mEditDirectory->text().trimmed().isEmpty());
}

void TDialogListOfObservers::ButtonChooseDirectoryClick() {
  if (mProcessInProgress) return;
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::SelectFolder;
  const TStringID kindText = mKind == TRecordWizardKind::kMeasurements ? _DlgFileInfo01a : _DlgFileInfo01b;
  request.mTitle = mConfig->GetIDString(_DlgListOfObservers01) + QStringLiteral(" - ") +
                   mConfig->GetIDStringWithoutUnderline(kindText);
  const QString start = mEditDirectory->text();
  request.mInitialFolder = start.trimmed().isEmpty() ? mConfig->GetDataPath(mBody) : start;
  // Cancelling leaves the field as it was, so the save below stores the same folder again.
  if (RunFileDialog(this, request) && !request.mFiles.isEmpty()) mEditDirectory->setText(request.mFiles.first());
  UpdateDialog(false);
  UpdateControls();
}

void TDialogListOfObservers::ButtonAnalyseClick() {
  // Stopping is only a request: the flag stays set until AnalysisEnded, so another click before
  // that repeats the request and cannot start a second run.
  if (mProcessInProgress) {
    mRunner->RequestStop();
    return;
  }
  UpdateDialog(false);
  const QString folder = mEditDirectory->text().trimmed();
  // F12 arrives here even when the button is disabled, so a blank folder is caught again.
  if (folder.isEmpty()) return;
  mProcessInProgress = true;
  UpdateControls();
  mReport.clear();
  const TRecordWizardContext ctx = MakeRecordWizardContext(*mConfig, mKind, true);
  TObserverReportRequest request;
  request.mFolder = folder;
  request.mOption = TListOfObserversSortionOptions(mSortButtons->checkedId() < 0 ? 0 : mSortButtons->checkedId());
  request.mCaption = GetDialogCaption();
  // The plain pointer stays valid for the run: mConfig is not replaced after construction, and the
  // destructor deletes the runner before it.
  const TClassConfig* config = mConfig.get();
  request.mFullDate = [config](double jd) { return config->GetFullDatumStr(jd); };
  // The context and request are captured by value, so the work does not depend on the locals of
  // this method.
  mRunner->Start([this, ctx, request] { mReport = ObserverReport(ctx, request, mProgress); }, {},
                 [this] { AnalysisEnded(); });
}

void TDialogListOfObservers::AnalysisEnded() {
  // Asked before the progress is reset below. A failed run counts as stopped, so its partial
  // report is dropped.
  const bool stopped = mProgress.Stopped() || mRunner->Failure() != nullptr;
  mLastReport = stopped ? QStringList() : mReport;
  mReport.clear();
  mProcessInProgress = false;
  mProgress.Reset();
  UpdateControls();
  if (!mLastReport.isEmpty()) {
    mViewer = TDialogTextView::CreateWithText(nullptr, GetDialogCaption(), mLastReport.join(QStringLiteral("\r\n")),
                                              &mGlobalConfig, false, true, true, QString(), true);
    // The viewer has no parent here and can outlive this window. While the window exists the title
    // is built afresh; after that the QPointer is null and the last caption is used.
    mViewer->SetTitleSource([window = QPointer<TDialogListOfObservers>(this), last = GetDialogCaption()]() mutable {
      if (window) last = window->GetDialogCaption();
      return last;
    });
    mViewer->ShowAsChild(FindChildWindowArea());
  }
  // Sent after stopped and failed runs too, and last, so receivers already see IsRunning() false
  // and the new LastReport().
  emit AnalysisFinished();
}

bool TDialogListOfObservers::HandleKey(QKeyEvent* key) {
  // Combinations are left alone: Ctrl+F12 starts nothing.
  if (key->modifiers() != Qt::NoModifier) return false;
  if (key->key() == Qt::Key_F12) {
    ButtonAnalyseClick();
    return true;
  }
  if (key->key() == Qt::Key_F1) {
    mGlobalConfig.CallHelpTopic(QStringLiteral("ListsListOfObservers"));
    return true;
  }
  if (key->key() == Qt::Key_Escape) {
    // Escape stops a run first; it closes the window only when idle and when the setting allows
    // it.
    if (mProcessInProgress) {
      ButtonAnalyseClick();
      return true;
    }
    if (mConfig->EscapeClosesWindows()) {
      mButtonClose->click();
      return true;
    }
  }
  return false;
}

void TDialogListOfObservers::closeEvent(QCloseEvent* event) {
  // Catches ways of closing that bypass the Close button, such as the close box of the frame.
  if (RefuseCloseDuringRun(event, mProcessInProgress)) return;
  QWidget::closeEvent(event);
}
