/*
 * Lets the user pick an AVI file and converts it to SER on a worker thread, so the window stays
 * usable. The worker and the window share one progress object: the worker reports frames through
 * it, a timer polls it for the bar, and the stop button sets its break flag. When the run ends,
 * the worker queues a call to ConversionEnded, which joins the thread, frees the progress object
 * and reports the result. Until then the window refuses to close.
 */
#include "imaging/ui/avi_to_ser_dialog.h"

#include "settings/config.h"
#include "base/menu_images.h"
#include "base/system_helpers.h"
#include "base/ui/message_box.h"
#include "numerics/clock_time.h"
#include "imaging/ui/avi_player.h"
#include "imaging/ui/file_dialogs_with_preview.h"
#include "imaging/ui/imaging_ui_services.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The form's own captions.
const QString kCaption = QStringLiteral("AVI to SER conversion");
const QString kLabelAVIFile = QStringLiteral("AVI file");
const QString kStartConversion = QStringLiteral("Start conversion");
const QString kStopConversion = QStringLiteral("Stop conversion");
const QString kClose = QStringLiteral("Close");
const QString kConversion = QStringLiteral("Conversion");
const QString kErrorReadingFrame = QStringLiteral("Error reading frame");
const QString kErrorWritingFrame = QStringLiteral("Error writing frame");
const QString kTimeNote = QStringLiteral(
    "The time stamps of the SER file are made up: the moment of the conversion for the first frame, then one "
    "frame interval after another. They are not the time of the observation.");

// Rounds to the nearest pixel, in the default rounding mode with halves to the even number: 130 at
// a factor of 1.25 is 162.5 and gives 162, while 521 at 1.5 is 781.5 and gives 782.
int Scaled(int value96) { return static_cast<int>(std::nearbyint(value96 * imaging_ui::Config().mGuiScaleFactor)); }

}  // namespace

TDialogAviToSerConversion* TDialogAviToSerConversion::Show() {
  auto* w = new TDialogAviToSerConversion;
  imaging_ui::ShowAsChildWindow(w);
  // The position can only be set on the surrounding sub-window; without one the window stays where
  // it was shown.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
    sub->move(0, 0);
  }
  return w;
}

TDialogAviToSerConversion::TDialogAviToSerConversion(QWidget* parent) : QWidget(parent) {
  setWindowTitle(kCaption);
  setWindowIcon(PlanetIcon(imaging_ui::Config().mGlobalData.mApplicationPlanet));
  setMinimumSize(Scaled(521), Scaled(130));

  mLabelAVIFile = new QLabel(kLabelAVIFile, this);
  mEditAVIFileName = new QLineEdit(this);
  mEditAVIFileName->setReadOnly(true);
  // Tab skips the read-only field, but a click still lets the user select and copy the name.
  mEditAVIFileName->setFocusPolicy(Qt::ClickFocus);
  mButtonSelectAVIFileName = new QPushButton(QStringLiteral("..."), this);
  QFont bold = mButtonSelectAVIFileName->font();
  bold.setBold(true);
  mButtonSelectAVIFileName->setFont(bold);
  mButtonSelectAVIFileName->setFixedWidth(Scaled(30));
  mButtonViewSourceVideo = new QPushButton(this);
  mButtonViewSourceVideo->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  mButtonViewSourceVideo->setFixedWidth(Scaled(30));
  mProgressBar = new QProgressBar(this);
  mProgressBar->setTextVisible(false);
  mProgressBar->hide();
  mTimeNote = new QLabel(kTimeNote, this);
  mTimeNote->setWordWrap(true);
  mButtonExecute = new QPushButton(kStartConversion, this);
  mButtonExecute->setDefault(true);
  mButtonClose = new QPushButton(kClose, this);

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(mLabelAVIFile);
  fileRow->addWidget(mEditAVIFileName, 1);
  fileRow->addWidget(mButtonSelectAVIFileName);
  fileRow->addWidget(mButtonViewSourceVideo);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch(1);
  buttonRow->addWidget(mButtonExecute);
  buttonRow->addWidget(mButtonClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fileRow);
  layout->addWidget(mProgressBar);
  layout->addWidget(mTimeNote);
  layout->addStretch(1);
  layout->addLayout(buttonRow);

  // The bar is refreshed about 20 times a second by polling, so the worker never has to touch a
  // widget.
  mProgressTimer = new QTimer(this);
  mProgressTimer->setInterval(50);

  connect(mButtonSelectAVIFileName, &QPushButton::clicked, this,
          &TDialogAviToSerConversion::ButtonSelectAVIFileNameClick);
  connect(mButtonViewSourceVideo, &QPushButton::clicked, this, &TDialogAviToSerConversion::ButtonViewSourceVideoClick);
  connect(mButtonExecute, &QPushButton::clicked, this, &TDialogAviToSerConversion::ButtonExecuteClick);
  connect(mButtonClose, &QPushButton::clicked, this, &TDialogAviToSerConversion::ButtonCloseClick);
  connect(mProgressTimer, &QTimer::timeout, this, &TDialogAviToSerConversion::UpdateProgress);
}

TDialogAviToSerConversion::~TDialogAviToSerConversion() {
  // The worker uses this object and mProgress, so it must end before the members go; destroying a
  // joinable std::thread would also end the program. mProgress is set whenever the thread is
  // joinable, because ConversionEnded joins before it resets it. The flag only asks for a stop;
  // join waits until Run has returned.
  if (mWorker.joinable()) {
    mProgress->mBreakProcess = true;
    mWorker.join();
  }
}

void TDialogAviToSerConversion::SetAVIFileName(const QString& fileName) { mEditAVIFileName->setText(fileName); }

void TDialogAviToSerConversion::ButtonSelectAVIFileNameClick() {
  TOpenPictureDialogEx dialog(this);
  dialog.SetFilter(imaging_ui::IDString(_DlgSaveMovie11) + QStringLiteral(" (*.avi)|*.avi"));
  dialog.SetFileName(QStringLiteral("*.avi"));
  dialog.SetDefaultExt(QString());
  dialog.SetTitle(imaging_ui::IDString(_DlgVideoDeRotating_06));
  const QString current = mEditAVIFileName->text();
  dialog.SetInitialDir(current.isEmpty() ? imaging_ui::DataPath() : QFileInfo(current).absolutePath());
  if (dialog.Execute()) {
    mEditAVIFileName->setText(dialog.FileName());
  }
}

void TDialogAviToSerConversion::ButtonViewSourceVideoClick() {
  const QString name = mEditAVIFileName->text();
  // With no name, or a name that is not an existing file, the click does nothing.
  if (!name.isEmpty() && QFileInfo(name).isFile()) {
    TDialogAviPlayer::Show(name, imaging_ui::Config().mGlobalData3.mUseOldVideoForWindows);
  }
}

void TDialogAviToSerConversion::ButtonExecuteClick() {
  // The same button starts and stops. A stop only sets the flag; the window goes back to idle
  // later, in ConversionEnded.
  if (mProcessInProgress) {
    const int answer = imaging_ui::AskYesNo(this, QString(), imaging_ui::IDString(_DlgSelection90), false);
    // The conversion may have ended while the question was open.
    if (answer == imaging_ui::kResultYes && mProcessInProgress && mProgress) {
      mProgress->mBreakProcess = true;
    }
    return;
  }
  const QString avi = mEditAVIFileName->text();
  // Trimming serves this test alone; the name is passed on as it stands.
  if (avi.trimmed().isEmpty()) {
    imaging_ui::ShowInformationBox(this, kConversion, imaging_ui::IDString(_AviToSerNoFile));
    return;
  }
  const QString ser = TClassAviToSerConversion::SerFileNameOf(avi);
  // The question comes before the thread is started, so a refusal leaves both the window state and
  // the existing file untouched.
  if (QFileInfo::exists(ser) && !imaging_ui::Config().mGlobalData.mSkipOverwriteQuestions) {
    const QString question = OverwriteQuestion(&imaging_ui::Config(), ser);
    if (imaging_ui::AskYesNo(this, QString(), question, false) != imaging_ui::kResultYes) {
      return;
    }
  }
  StartConversion(avi, ser);
}

void TDialogAviToSerConversion::StartConversion(const QString& aviFileName, const QString& serFileName) {
  mProcessInProgress = true;
  mSERFileName = serFileName;
  mProgress = std::make_unique<TAviToSerProgress>();
  mProgress->mOnFrameWritten = mFrameWrittenHook;
  // The range 0 to 1 shows an empty bar until the frame count is known; a range of 0 to 0 would
  // make Qt show a busy indicator.
  mProgressBar->setRange(0, 1);
  mProgressBar->setValue(0);
  mProgressBar->show();
  mButtonExecute->setText(kStopConversion);

  // Read once, before the thread starts, as the time the made-up stamps begin from.
  const double jd0 = JDNowUT();
  // The thread gets a plain pointer while the dialog keeps ownership. It stays valid for the whole
  // run because mProgress is reset only after the join.
  TAviToSerProgress* progress = mProgress.get();
  mWorker = std::thread([this, aviFileName, serFileName, jd0, progress] {
    TClassAviToSerConversion conversion;
    const TAviToSerResult result = conversion.Run(aviFileName, serFileName, jd0, *progress);
    const int32_t written = conversion.FramesWritten();
    // Queued, so that ConversionEnded runs on the window's thread: it changes widgets and joins
    // the worker, and a thread cannot join itself.
    QMetaObject::invokeMethod(
        this, [this, result, written] { ConversionEnded(result, written); }, Qt::QueuedConnection);
  });
  mProgressTimer->start();
}

void TDialogAviToSerConversion::UpdateProgress() {
  if (!mProgress) {
    return;
  }
  // Copied once, so the test and the maximum use the same value.
  const int32_t count = mProgress->mFrameCount;
  if (count > 0) {
    // The maximum is the last frame's index: 249 for 250 frames. For a single frame qMax keeps it
    // at 1, since 0 would turn the bar into a busy indicator.
    mProgressBar->setMaximum(qMax(1, count - 1));
    mProgressBar->setValue(mProgress->mFrameIndex);
  }
}

void TDialogAviToSerConversion::ConversionEnded(TAviToSerResult result, int32_t framesWritten) {
  // The worker may still be leaving its function when this call arrives. The join comes first, so
  // that mProgress can be freed and mWorker can take a new thread on the next start.
  if (mWorker.joinable()) {
    mWorker.join();
  }
  mProgressTimer->stop();
  mProgress.reset();
  mProcessInProgress = false;
  mProgressBar->hide();
  mButtonExecute->setText(kStartConversion);
  // Stored before the message and the signal, so that whoever handles ConversionFinished finds the
  // values of this run.
  mLastResult = result;
  mLastFramesWritten = framesWritten;

  using imaging_ui::IDString;
  switch (result) {
    case TAviToSerResult::Completed:
      imaging_ui::ShowInformationBox(
          this, kConversion, imaging_ui::FormatText(IDString(_AviToSerFinished), {framesWritten, mSERFileName}));
      break;
    case TAviToSerResult::Stopped:
      imaging_ui::ShowInformationBox(this, kConversion,
                                     imaging_ui::FormatText(IDString(_AviToSerStopped), {framesWritten, mSERFileName}));
      break;
    case TAviToSerResult::CannotOpenAvi:
      imaging_ui::ShowErrorBox(this, kConversion,
                               IDString(_OrbelStr19) + mEditAVIFileName->text() + IDString(_DlgMapComputation10));
      break;
    // Both failures concern the target and share one message with its name.
    case TAviToSerResult::CannotCreateSer:
    case TAviToSerResult::CannotCompleteSer:
      imaging_ui::ShowErrorBox(this, kConversion,
                               IDString(_DlgMeasurement09) + mSERFileName + IDString(_DlgMapComputation10));
      break;
    case TAviToSerResult::ReadError: imaging_ui::ShowErrorBox(this, kConversion, kErrorReadingFrame); break;
    case TAviToSerResult::WriteError: imaging_ui::ShowErrorBox(this, kConversion, kErrorWritingFrame); break;
  }
  // Sent for every result, failures and stops included, once the message call has returned.
  emit ConversionFinished();
}

void TDialogAviToSerConversion::ButtonCloseClick() {
  if (!mProcessInProgress) {
    CloseWindow();
  }
}

void TDialogAviToSerConversion::CloseWindow() {
  // Closing the sub-window makes Qt close the inner widget too, so closeEvent still has its say.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    sub->close();
  } else {
    close();
  }
}

void TDialogAviToSerConversion::closeEvent(QCloseEvent* event) {
  // Catches the ways of closing that bypass ButtonCloseClick, such as the title bar, because the
  // worker still needs this object.
  if (mProcessInProgress) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void TDialogAviToSerConversion::keyPressEvent(QKeyEvent* event) {
  // Escape is consumed even when the setting is off. With it on, the key takes the button's path
  // and so has no effect during a conversion.
  if (event->key() == Qt::Key_Escape) {
    if (imaging_ui::Config().mGlobalData9.mCloseWindowWithESCKey) {
      ButtonCloseClick();
    }
    return;
  }
  QWidget::keyPressEvent(event);
}
