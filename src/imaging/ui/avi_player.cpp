/*
 * Shows an AVI video in the shared player window. The constructor opens the reader and passes
 * size, frame count and rate to the base class; the overrides then supply frames, the time label
 * and the info text from the same reader. When the open fails the frame stays invalid and playback
 * never starts.
 */
#include "imaging/ui/avi_player.h"

#include "imaging/ui/imaging_ui_services.h"

#include <QLabel>
#include <QSlider>

#include <cmath>

TDialogAviPlayerFrame* TDialogAviPlayer::Show(const QString& fileName, bool useVfW) {
  return imaging_ui::ShowPlayerOrReport(new TDialogAviPlayerFrame(fileName, useVfW), fileName);
}

TDialogAviPlayerFrame::TDialogAviPlayerFrame(const QString& fileName, bool useVfW, QWidget* parent)
    : TVideoPlayerFrame(fileName, imaging_ui::IDString(_DlgSaveMovie11), parent),
      mAVIFile(std::make_unique<TAVIReader>(!IsMediaDetectorAvailable() || useVfW)) {
  // The destructor closes the reader only when this mark is true, and InfoText returns an empty
  // text without it.
  MarkValid(mAVIFile->Open(fileName));
  if (!IsValid()) {
    return;
  }
  int32_t width = 0;
  int32_t height = 0;
  bool monochrome = false;
  mAVIFile->GetFrameInfo(width, height, monochrome);
  StartPlayback(width, height, mAVIFile->GetNumberOfFrames(), mAVIFile->GetFrameRateInFramesPerSecond());
}

TDialogAviPlayerFrame::~TDialogAviPlayerFrame() {
  if (IsValid()) {
    mAVIFile->Close();
  }
}

QString TDialogAviPlayerFrame::TimeText(int32_t position, int32_t maximum, double framesPerSecond) {
  // Written as a negated comparison so that a NaN rate is caught along with zero and negative
  // ones.
  if (!(framesPerSecond > 0.0)) {
    return QString();
  }
  // At 25 frames per second, position 50 of maximum 299 gives 2 of 12 seconds (11.96 rounded).
  const auto elapsed = static_cast<int64_t>(std::nearbyint(position / framesPerSecond));
  const auto total = static_cast<int64_t>(std::nearbyint(maximum / framesPerSecond));
  return ElapsedTotalText(elapsed, total);
}

QImage TDialogAviPlayerFrame::ReadFrameBitmap(int32_t position) {
  QImage frame;
  // After a failed read a fresh null image is returned, so nothing the reader may have left in
  // frame is shown.
  if (!mAVIFile->GetFrame(position, frame)) {
    return QImage();
  }
  return frame;
}

void TDialogAviPlayerFrame::UpdateTimeLabels(int32_t position, bool /*frameRead*/) {
  // The time moves on even when a frame cannot be read.
  PosText()->setText(TimeText(position, TrackBar()->maximum(), mFramesPerSecond));
}

QString TDialogAviPlayerFrame::InfoText() const {
  int32_t width = 0;
  int32_t height = 0;
  bool monochrome = false;
  if (!IsValid() || !mAVIFile->GetFrameInfo(width, height, monochrome)) {
    return QString();
  }
  using imaging_ui::FormatText;
  using imaging_ui::IDString;
  const int32_t frames = mAVIFile->GetNumberOfFrames();
  const double fps = mAVIFile->GetFrameRateInFramesPerSecond();
  const int32_t bits = mAVIFile->GetBitPerPixel();
  // The duration counts all frames: 250 at 25 per second make 10 seconds.
  const QStringList lines = {
      FormatText(IDString(_DlgViewVideo_04), {frames}),
      FormatText(IDString(_DlgViewVideo_05), {fps}),
      // Without a frame rate there is no duration to tell.
      FormatText(IDString(_DlgViewVideo_06), {fps > 0.0 ? frames / fps : 0.0}),
      FormatText(IDString(_DlgViewVideo_07), {width, height}),
      FormatText(IDString(_DlgViewVideo_08), {bits, bits, IDString(monochrome ? _DlgViewVideo_03 : _DlgViewVideo_02)}),
      QString(),
      IDString(_DlgViewVideo_09),
      FolderText(),
  };
  return lines.join(u'\n');
}
