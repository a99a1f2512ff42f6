#pragma once
// The AVI player window: the SER player's window over an AVI video. AVI
// files carry no time stamps: the time label counts from the frame rate.

#include "imaging/avi_reader.h"
#include "imaging/ui/video_player_frame.h"

#include <memory>

class TDialogAviPlayerFrame : public TVideoPlayerFrame {
  Q_OBJECT

 public:
  // useVfW is the configuration's switch to the older video reader.
  TDialogAviPlayerFrame(const QString& fileName, bool useVfW, QWidget* parent = nullptr);
  ~TDialogAviPlayerFrame() override;

  QString InfoText() const override;
  bool UsesOldVideoReader() const { return mAVIFile->GetUseVfW(); }

  // "mm:ss / mm:ss" of a position: seconds rounded from position / fps, the
  // total from the last position; empty without a frame rate.
  static QString TimeText(int32_t position, int32_t maximum, double framesPerSecond);

 protected:
  QImage ReadFrameBitmap(int32_t position) override;
  void UpdateTimeLabels(int32_t position, bool frameRead) override;

 private:
  std::unique_ptr<TAVIReader> mAVIFile;
};

// What callers create: opens the file in a new child window of the main
// window (the window then lives until the user closes it). A file the reader
// cannot open gives an error box and no window (none is returned).
class TDialogAviPlayer {
 public:
  static TDialogAviPlayerFrame* Show(const QString& fileName, bool useVfW);
};
