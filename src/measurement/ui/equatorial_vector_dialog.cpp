/*
 * Searches a video for the drift line on a worker thread while the window's thread keeps all the
 * widgets. StartRun clears the shared state and launches the worker, which hands a first frame
 * over under a lock, stores its result and sets a done flag last. A timer polls progress, frame
 * and flag, and FinishRun then joins the thread. A good result goes into the justify data and
 * accepts the dialog, while a failed one shows an error and leaves it open. mProcessInProgress
 * decides what the button, the keys and closing do meanwhile.
 */
#include "measurement/ui/equatorial_vector_dialog.h"

#include "settings/config.h"
#include "base/paths.h"
#include "base/ui/message_box.h"
#include "base/ui/sound_player.h"
#include "imaging/ui/file_dialogs_with_preview.h"
#include "records/config_image_measurement.h"
#include "records/image_justify_data.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

// The first frame of the video at the top left, as high as the panel (or as
// wide, when that is too wide), the uncovered strips black.
class TVideoPreview : public QWidget {
 public:
  // Holds a reference to the dialog's own image, so after assigning a new one there the dialog
  // need only call update().
  TVideoPreview(QWidget* parent, const QImage& image) : QWidget(parent), mImage(image) {
    setObjectName(QStringLiteral("mPanel1"));
    setMinimumSize(240, 180);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Filled before the null test, so the panel is black, not blank, while there is no frame.
    painter.fillRect(rect(), Qt::black);
    if (mImage.isNull()) return;
    // The tighter side decides the scale: a 640x480 frame in a 400x240 panel becomes 320x240 and
    // leaves 80 black pixels on the right.
    QSize size = mImage.size().scaled(width(), height(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), mImage);
  }

 private:
  const QImage& mImage;
};

}  // namespace

// The stored path is set before textChanged is connected, so the button states are worked out by
// the call at the end. The click handlers look up mShowHelp and the other hooks when they run, so
// hooks replaced after construction take effect.
TDialogEquatorialVectorFromVideo::TDialogEquatorialVectorFromVideo(QWidget* owner, TClassConfig* globalConfig,
                                                                   const QString& initialPath)
    : QDialog(owner), mGlobalConfig(globalConfig), mInitialPath(initialPath) {
  setObjectName(QStringLiteral("DialogEquatorialVectorFromVideo"));
  mPlanet = mGlobalConfig->mGlobalData.mApplicationPlanet;
  mImageJustifyData = std::make_unique<TClassConfigImageJustifyData>(mPlanet);
  BuildControls();
  const QString& stored = mGlobalConfig->Data(mPlanet).mImageMeasurementConfig->mImageJustifyVideoFileRelative_WIDE;
  if (!stored.isEmpty()) EditAVIFileName->setText(RelativeToAbsolutePath(stored));
  connect(ButtonSelectAVIFileName, &QPushButton::clicked, this, [this] { ChooseFile(); });
  connect(ButtonExecute, &QPushButton::clicked, this, [this] { ButtonExecuteClick(); });
  connect(ButtonHelp, &QPushButton::clicked, this, [this] { mShowHelp(QStringLiteral("ImageMeasurementJustify")); });
  connect(EditAVIFileName, &QLineEdit::textChanged, this, [this] { UpdateControlStates(); });
  mShowError = [this](const QString& text) { ShowErrorBox(mGlobalConfig, QString(), text); };
  // Anything but an explicit Yes counts as No, so the run goes on.
  mAskYesNo = [this](const QString& text) { return AskYesNo(mGlobalConfig, QString(), text, tkbNo) == mrYes; };
  mShowHelp = [this](const QString& topic) { mGlobalConfig->CallHelpTopic(topic); };
  // Read here and captured by value, like the planet, so the worker never touches the
  // configuration.
  const bool useOldVfw = mGlobalConfig->mGlobalData3.mUseOldVideoForWindows;
  mCompute = [planet = mPlanet, useOldVfw](const QString& file, TProgress& progress,
                                           const std::function<void(const QImage&)>& firstFrame) {
    return ComputeEquatorialVectorFromVideo(file, planet, useOldVfw, progress, firstFrame);
  };
  mPollTimer = new QTimer(this);
  mPollTimer->setInterval(100);
  connect(mPollTimer, &QTimer::timeout, this, [this] { PollRun(); });
  UpdateControlStates();
}

TDialogEquatorialVectorFromVideo::~TDialogEquatorialVectorFromVideo() {
  // A run still going (the owner went first) is stopped and awaited.
  mProgress.RequestStop();
  // Not joinable when no run was started or FinishRun has joined it already. A thread destroyed
  // while still joinable would end the program, and a live worker would write into members that
  // are gone.
  if (mWorker.joinable()) mWorker.join();
  // The chosen video is remembered for the next time.
  const QString name = EditAVIFileName->text();
  mGlobalConfig->Data(mPlanet).mImageMeasurementConfig->mImageJustifyVideoFileRelative_WIDE =
      name.isEmpty() ? QString() : AbsoluteToRelativePath(name);
}

void TDialogEquatorialVectorFromVideo::BuildControls() {
  const auto t = [this](TStringID id) { return mGlobalConfig->GetIDString(id); };
  // The text carries a mnemonic mark, which a window title would show as a plain ampersand.
  setWindowTitle(t(_DlgMeasurementCommandComputeVectorFromVideo).remove(QLatin1Char('&')));
  auto* grid = new QGridLayout(this);
  LabAVIFileName = new QLabel(t(_DlgMeasurementVideoWithFixedMount), this);
  EditAVIFileName = new QLineEdit(this);
  EditAVIFileName->setReadOnly(true);
  EditAVIFileName->setMinimumWidth(360);
  LabAVIFileName->setBuddy(EditAVIFileName);
  ButtonSelectAVIFileName = new QPushButton(QStringLiteral("..."), this);
  mPanel1 = new TVideoPreview(this, mTrackImage);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setVisible(false);
  ButtonHelp = new QPushButton(t(_DlgEphemHelpCaption), this);
  ButtonExecute = new QPushButton(t(_DlgMeasurementStartF12), this);
  ButtonExecute->setDefault(true);
  grid->addWidget(LabAVIFileName, 0, 0, 1, 3);
  grid->addWidget(EditAVIFileName, 1, 0, 1, 2);
  grid->addWidget(ButtonSelectAVIFileName, 1, 2);
  grid->addWidget(mPanel1, 2, 0, 1, 3);
  grid->addWidget(ProgressBar, 3, 0, 1, 3);
  grid->addWidget(ButtonHelp, 4, 0, Qt::AlignLeft);
  grid->addWidget(ButtonExecute, 4, 1, 1, 2, Qt::AlignRight);
  // Extra height goes to the preview row, extra width to the middle column.
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(1, 1);
  mGlobalConfig->ScaleDialog(this);
}

void TDialogEquatorialVectorFromVideo::UpdateControlStates() {
  const auto t = [this](TStringID id) { return mGlobalConfig->GetIDString(id); };
  // While a run goes the button is the way to cancel, so it stays enabled even if the file has
  // vanished. Otherwise an empty path or a folder disables it.
  ButtonExecute->setEnabled(mProcessInProgress || QFileInfo(EditAVIFileName->text()).isFile());
  ButtonExecute->setText(t(mProcessInProgress ? _DlgConverting_22 : _DlgMeasurementStartF12));
  ProgressBar->setVisible(mProcessInProgress);
  for (QWidget* w : {static_cast<QWidget*>(LabAVIFileName), static_cast<QWidget*>(EditAVIFileName),
                     static_cast<QWidget*>(ButtonSelectAVIFileName)}) {
    w->setEnabled(!mProcessInProgress);
  }
}

void TDialogEquatorialVectorFromVideo::ChooseFile() {
  TOpenPictureDialogEx dialog(this);
  const auto t = [this](TStringID id) { return mGlobalConfig->GetIDString(id); };
  // Descriptions and patterns alternate between the bars; the first pair covers both formats.
  dialog.SetFilter(t(_DlgSaveMovie10) + QStringLiteral("|*.avi;*.ser|") + t(_DlgSaveMovie11) +
                   QStringLiteral(" (*.avi)|*.avi|") + t(_DlgSaveMovie12) + QStringLiteral(" (*.ser)|*.ser"));
  dialog.SetTitle(t(_DlgVideoDeRotating_06));
  const QString current = EditAVIFileName->text();
  dialog.SetInitialDir(current.isEmpty() ? mInitialPath : QFileInfo(current).absolutePath());
  if (!dialog.Execute()) return;
  EditAVIFileName->setText(dialog.FileName());
  // Needed when the same file is picked again: the text does not change then, no signal comes, and
  // the file's existence would not be checked anew.
  UpdateControlStates();
}

void TDialogEquatorialVectorFromVideo::ButtonExecuteClick() {
  if (mProcessInProgress) {
    AskToCancel();
  } else if (QFileInfo(EditAVIFileName->text()).isFile()) {
    // The file is tested again at the click because it may have been deleted since the button was
    // enabled.
    StartRun();
  }
}

void TDialogEquatorialVectorFromVideo::AskToCancel() {
  // This only asks the worker to stop. The dialog stays in its running state until PollRun sees
  // the done flag and FinishRun has joined the thread.
  if (mProcessInProgress && mAskYesNo(mGlobalConfig->GetIDString(_DlgSelection90))) mProgress.RequestStop();
}

void TDialogEquatorialVectorFromVideo::StartRun() {
  mProgress.Reset();
  mProgress.SetMaximum(0);
  // Cleared before the timer starts, or a flag left by the last run would make the first poll
  // finish the new one.
  mWorkerDone = false;
  mTrackImage = QImage();
  mFirstFrame = QImage();
  mProcessInProgress = true;
  UpdateControlStates();
  mPanel1->update();
  // Copied on the window's thread, as the worker may not read a widget.
  const QString file = EditAVIFileName->text();
  mWorker = std::thread([this, file] {
    mResult = mCompute(file, mProgress, [this](const QImage& frame) {
      const std::lock_guard<std::mutex> lock(mFirstFrameLock);
      mFirstFrame = frame;
    });
    // Set after mResult is complete: the atomic flag is what makes the result readable on the
    // window's thread.
    mWorkerDone = true;
  });
  mPollTimer->start();
}

void TDialogEquatorialVectorFromVideo::PollRun() {
  const int64_t maximum = mProgress.Maximum();
  // A maximum of 0 would turn the bar into a busy indicator, so the range is at least 0 to 1 and
  // the position is cut to it.
  ProgressBar->setRange(0, int(std::max<int64_t>(maximum, 1)));
  ProgressBar->setValue(int(std::min(mProgress.Position(), std::max<int64_t>(maximum, 1))));
  {
    const std::lock_guard<std::mutex> lock(mFirstFrameLock);
    if (!mFirstFrame.isNull()) {
      mTrackImage = mFirstFrame;
      // Emptied once taken, so a frame is repainted once and not at each tick.
      mFirstFrame = QImage();
      mPanel1->update();
    }
  }
  if (mWorkerDone) FinishRun();
}

void TDialogEquatorialVectorFromVideo::FinishRun() {
  // Stopped first: the error box below may let timer events through, and a second join on the same
  // thread would throw.
  mPollTimer->stop();
  mWorker.join();
  // Must be cleared before the states are refreshed and the user can close the dialog, since
  // reject() and closeEvent() refuse while it is set.
  mProcessInProgress = false;
  mProgress.Reset();
  // Without a result image the first frame handed over stays in the preview.
  if (!mResult.mTrackImage.isNull()) mTrackImage = mResult.mTrackImage;
  UpdateControlStates();
  mPanel1->update();
  if (mResult.mStatus != TEquatorialVectorStatus::kOk) {
    // Centres found but bunched together: say so, a vertical drift included.
    const bool bunched = mResult.mCentres.size() >= 3;
    // The drift text has a %d that takes the smallest spread in whole pixels. With fewer than
    // three centres the general message is shown.
    mShowError(bunched ? mGlobalConfig->GetIDString(_DlgMeasurementDriftTooSmall)
                             .replace(QLatin1String("%d"), QString::number(int(kMinDriftSpreadPx)))
                       : mGlobalConfig->GetIDString(_DlgMeasurementUnableToDetermineEquatorialVector));
    return;
  }
  // The frame size is stored with the line's end points, and everything is filled in before
  // accept() lets the caller read it.
  TImageJustifyData& d = mImageJustifyData->mData;
  d.mImageWidth = mResult.mFrameWidth;
  d.mImageHeight = mResult.mFrameHeight;
  d.mLineP1Org_x = mResult.mP1.x();
  d.mLineP1Org_y = mResult.mP1.y();
  d.mLineP2Org_x = mResult.mP2.x();
  d.mLineP2Org_y = mResult.mP2.y();
  d.mLineP1_valid = d.mLineP2_valid = true;
  PlayProgramSound(TProgramSound::kChimes);
  accept();
}

void TDialogEquatorialVectorFromVideo::reject() {
  if (mProcessInProgress) return;
  QDialog::reject();
}

void TDialogEquatorialVectorFromVideo::closeEvent(QCloseEvent* event) {
  if (mProcessInProgress) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Escape is handled here because QDialog would reject at once: during a run it asks about
// cancelling, otherwise it closes the dialog if the settings allow that. F12 starts a run but does
// not cancel one.
void TDialogEquatorialVectorFromVideo::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Control: return;
    case Qt::Key_F1: mShowHelp(QStringLiteral("ImageMeasurementJustify")); return;
    case Qt::Key_F12:
      if (!mProcessInProgress) ButtonExecuteClick();
      return;
    case Qt::Key_Escape:
      if (mProcessInProgress) {
        AskToCancel();
      } else if (mGlobalConfig->mGlobalData9.mCloseWindowWithESCKey) {
        reject();
      }
      return;
    default: QDialog::keyPressEvent(event);
  }
}
