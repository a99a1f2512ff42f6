#pragma once
// The SER player window: plays a SER video at its frame rate and shows the
// date and UT of each frame. The file is only read.

#include "imaging/ser_file.h"
#include "imaging/ui/video_player_frame.h"

#include <memory>

class QLabel;

class TDialogSerPlayer : public TVideoPlayerFrame {
  Q_OBJECT

 public:
  // Opens the file in a new child window of the main window and starts
  // playback. When the file cannot be read as SER, an error box says so and
  // no window stays open (the result is then none).
  static TDialogSerPlayer* Show(const QString& fileName);

  explicit TDialogSerPlayer(const QString& fileName, QWidget* parent = nullptr);
  ~TDialogSerPlayer() override;

  QLabel* CurUTText() const { return mCurUTText; }
  double FramesPerSecond() const { return mFramesPerSecond; }
  double DurationInSeconds() const { return mDurationInSeconds; }
  QString InfoText() const override;

  // The colour layout named in the information box ("" for an unknown id).
  static QString ColourName(int32_t colorID);
  // How the file's 16-bit samples are read: "(Big Endian)" when the header
  // says high byte first (1), "(Little Endian)" otherwise; "" up to 8 bits.
  static QString ByteOrderText(int32_t pixelDepth, int32_t littleEndianFlag);

 protected:
  QImage ReadFrameBitmap(int32_t position) override;
  void UpdateTimeLabels(int32_t position, bool frameRead) override;

 private:
  std::unique_ptr<TClassSERFile> mSERFile;
  QLabel* mCurUTText = nullptr;
  double mDurationInSeconds = 0.0;
  int64_t mMinFrameTime = 0;
  int64_t mMaxFrameTime = 0;
};
