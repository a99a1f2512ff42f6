#pragma once
// The de-rotation of a captured video: every frame of an AVI or SER file,
// calibrated with optional dark, flat and flat-offset frames, has its disc
// turned from the frame's time to the middle of the capture (and, on an
// altazimuth mount, its field turned to the reference orientation); the
// frames go into a de-rotated video whose every frame carries the reference
// time, into a stack saved as one image with its ".ims" and XML, or both.
//
// Headless: the window's runner calls doIt on its worker with the run's
// TProgress (Stop tested per frame and per row). Up to the thread count of
// workers take the next frame as soon as they are free, each worker with its
// own copies and stack; a finished frame waits in its buffer until every
// frame before it is written, so the video keeps the input's order whatever
// the thread count. Nothing is shown: what stops or limits a run comes back
// as a text.

#include "base/planet.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>

class TClassConfig;
class TClassConfigDeRotationOfVideoStreams;
class TImageMatrix48;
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

  // One run. numberOfThreadsToBeUsed is read as the run goes (a new count
  // takes effect once the frames being worked are done) and limited to
  // 1..SlotCount(). An existing output is replaced only with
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

  // The workers of a run at most: the processors, at most 128.
  static int SlotCount();
  // With a hook set the run goes in groups of the thread count: each group's
  // frames are written and the hook called (group number from 0, the
  // group's first frame index and its frame count) before the next group
  // starts and reads the thread count (tests that act between groups).
  void SetGroupDoneHook(std::function<void(int, int32_t, int)> hook) { mGroupDoneHook = std::move(hook); }

 private:
  struct TRun;
  bool Prepare(TRun& run, bool overwriteOutputFiles, QString& retStr);
  bool ReadChoices(TRun& run, QString& retStr) const;
  bool LoadMeasurement(TRun& run, QString& retStr) const;
  void LoadCalibration(TRun& run) const;
  bool OpenInput(TRun& run, QString& retStr) const;
  bool CheckCalibrationSizes(TRun& run, QString& retStr) const;
  void SetReference(TRun& run) const;
  void NameOutputs(TRun& run) const;
  static void MakeWorkerBuffers(TRun& run);
  bool MakeWorkerStacks(TRun& run, QString& retStr) const;
  bool CheckOutputs(TRun& run, bool overwriteOutputFiles, QString& retStr) const;
  bool FindReference(TRun& run, QString& retStr);
  bool OpenOutput(TRun& run, QString& retStr);
  void RunFrames(TRun& run, const std::atomic<int>& numberOfThreadsToBeUsed);
  struct TWindow;
  void RunRound(TRun& run, TWindow& window, int workers, int32_t end, const std::atomic<int>* numberOfThreadsToBeUsed);
  bool Finish(TRun& run, QString& retStr);
  bool SaveStack(TRun& run);
  double FrameJD(const TRun& run, int32_t i) const;
  bool ReadFrame(TRun& run, int32_t i, int worker, TImageMatrix48& frame);
  bool WorkFrame(TRun& run, int32_t i, int worker, int buffer, TDeRotatateBitmapThread& t);
  void AppendFrame(TRun& run, const TDeRotatateBitmapThread& t, int buffer);

  TClassConfig& mConfig;
  TClassConfig* mGlobalConfig;
  TProgress& mProgress;
  QStringList mNotes;
  int32_t mFramesDone = 0;
  std::function<void(int, int32_t, int)> mGroupDoneHook;
};
