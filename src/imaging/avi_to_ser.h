#pragma once
// Conversion of an AVI video into a SER video beside it ("video.avi" gives
// "video.ser"). The frames are copied one by one; the SER file gets time
// stamps made up at conversion: the moment of conversion for the first frame,
// then one frame interval after another. They are not observation times.
//
// The conversion may run on a worker thread: progress and the stop request
// pass through atomics that another thread reads and sets.

#include "imaging/ser_file.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

enum class TAviToSerResult : uint8_t {
  Completed,          // every frame written
  Stopped,            // stopped on request: the frames so far are in the SER file
  CannotOpenAvi,      // nothing written
  CannotCreateSer,    // nothing written
  ReadError,          // a frame could not be read: the frames before it are kept
  WriteError,         // a frame could not be written: the frames before it are kept
  CannotCompleteSer,  // the SER file could not be finished: the target is unchanged
};

// Shared between the converting thread and the window that watches it.
struct TAviToSerProgress {
  std::atomic<int32_t> mFrameIndex{0};  // the frame being converted
  std::atomic<int32_t> mFrameCount{0};  // known once the AVI is open
  std::atomic<bool> mBreakProcess{false};
  // Called on the converting thread after each written frame with the
  // number of frames written so far; may be empty.
  std::function<void(int32_t framesWritten)> mOnFrameWritten;
};

class TClassAviToSerConversion {
 public:
  // The AVI file name with its extension replaced by "ser"; empty for a blank name.
  static QString SerFileNameOf(const QString& aviFileName);

  // The header of the SER file for an AVI of this kind. jd0 is the moment of
  // conversion; the start times are its ticks when the frame rate is above
  // 0, else 0 (and then the SER file gets no time stamps).
  static TSER_Header MakeHeader(int32_t width, int32_t height, bool monochrome, int32_t frameCount,
                                double framesPerSecond, double jd0);
  // The stamp of frame index: jd0 + index / fps seconds, or 0 without a
  // frame rate. The interval is added in ticks, so 25 frames at 25 per
  // second are exactly 10^7 ticks after the first.
  static int64_t FrameTime(double jd0, int32_t index, double framesPerSecond);

  // Converts aviFileName into serFileName (replacing a file of that name);
  // jd0 is the moment of conversion as a UT Julian date. A run that ends
  // before any frame was written leaves no SER file.
  TAviToSerResult Run(const QString& aviFileName, const QString& serFileName, double jd0, TAviToSerProgress& progress);

  int32_t FramesWritten() const { return mFramesWritten; }

 private:
  int32_t mFramesWritten = 0;
};
