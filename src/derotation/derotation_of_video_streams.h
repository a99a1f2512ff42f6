#pragma once
// The de-rotation of a captured video: every frame of an AVI or SER file,
// calibrated with optional dark, flat and flat-offset frames, has its disc
// turned from the frame's time to the middle of the capture (and, on an
// altazimuth mount, its field turned to the reference orientation); the
// frames go into a de-rotated video whose every frame carries the reference
// time, into a stack saved as one image with its ".ims" and XML, or both.
//
// Headless: the window's runner calls doIt on its worker with the run's
// TProgress (Stop tested per frame and per row). Frames run in groups of at
// most the processor count, one frame per slot, each slot with its own
// copies and stack; the group's frames are written in slot order, so the
// video keeps the input's order whatever the thread count. Nothing is shown:
// what stops or limits a run comes back as a text.

#include "base/planet.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>

class TClassConfig;
class TClassConfigDeRotationOfVideoStreams;
class TProgress;
struct TDeRotatateBitmapThread;

// The measurement settings saved beside a stacked image (with their XML form
// under this name + ".xml"): the image's name with the extension ".ims".
QString StackMeasurementFileName(const QString& stackName);

class TClassDeRotationOfVideoStreams {
 public:
  // globalConfig: its recently used ".ims" files receive the stack's
  // settings (may be null).
  TClassDeRotationOfVideoStreams(TClassConfig& config, TClassConfig* globalConfig, TProgress& progress);
  ~TClassDeRotationOfVideoStreams();
  TClassDeRotationOfVideoStreams(const TClassDeRotationOfVideoStreams&) = delete;
  TClassDeRotationOfVideoStreams& operator=(const TClassDeRotationOfVideoStreams&) = delete;

  // One run. numberOfThreadsToBeUsed is read anew before every group and
  // limited to 1..SlotCount(). An existing output is replaced only with
  // overwriteOutputFiles. True when the outputs were written in full; false
  // with retStr saying why when nothing was written, when the run was
  // stopped (retStr names the frames written) or an output failed.
  bool doIt(bool macroMode, const std::atomic<int>& numberOfThreadsToBeUsed, bool overwriteOutputFiles,
            QString& retStr);
  // What the last run noted beside its result (the frame the alignment
  // started from, an output it could not complete), one line each.
  const QStringList& Notes() const { return mNotes; }
  // Frames written to the video (or stacked) by the last run.
  int32_t FramesDone() const { return mFramesDone; }

  // The slots of a run: the processors, at most 128.
  static int SlotCount();
  // Called after each group's frames are written: group number from 0, the
  // group's first frame index and its frame count (tests, progress).
  void SetGroupDoneHook(std::function<void(int, int32_t, int)> hook) { mGroupDoneHook = std::move(hook); }

 private:
  struct TRun;
  bool Prepare(TRun& run, bool overwriteOutputFiles, QString& retStr);
  bool CheckOutputs(TRun& run, bool overwriteOutputFiles, QString& retStr) const;
  bool FindReference(TRun& run, QString& retStr);
  bool OpenOutput(TRun& run, QString& retStr);
  void RunGroups(TRun& run, const std::atomic<int>& numberOfThreadsToBeUsed);
  bool Finish(TRun& run, QString& retStr);
  bool SaveStack(TRun& run);
  double FrameJD(const TRun& run, int32_t i) const;
  bool ReadFrame(TRun& run, int32_t i, int slot);
  bool WorkFrame(TRun& run, int32_t i, int slot, TDeRotatateBitmapThread& t);
  void AppendFrame(TRun& run, const TDeRotatateBitmapThread& t, int slot);

  TClassConfig& mConfig;
  TClassConfig* mGlobalConfig;
  TProgress& mProgress;
  QStringList mNotes;
  int32_t mFramesDone = 0;
  std::function<void(int, int32_t, int)> mGroupDoneHook;
};
