#pragma once
// An image sequence of the planet view over a time range: the plan (how many
// frames, at which step, with which GIF delay) and the run that steps a frame
// ephemeris through the range, renders each frame into one reused bitmap and
// hands it to the writer the file's extension chooses: SER, AVI (uncompressed
// 24-bit) or a looping GIF. Frames that cannot be computed are left out and
// counted. Runs on a worker; the shared progress carries the frame index and
// the stop request.

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>

#include "astro/observing_place.h"
#include "astro/render/planet_image.h"
#include "base/planet.h"

class TClassEphem;
class TProgress;

// A sequence of more frames than this is computed only after the user agreed.
inline constexpr int64_t kImageSequenceFramesAsked = 100000;

struct TImageSequencePlan {
  int64_t mSteps = 0;     // n: frames 0..n are rendered when n >= 1
  double mStepJD = 1.0;   // the step actually used, stretched so frame n ends the range
  int64_t mDelayMs = 50;  // GIF frame delay
  int64_t FrameCount() const { return mSteps >= 1 ? mSteps + 1 : 0; }
};

// rangeMinutes D, stepMinutes s, frame rate f: n = Round(D / s) (half to even),
// step = D / n, delay = Round(1000 / f) ms (50 when f is not positive).
TImageSequencePlan PlanImageSequence(double rangeMinutes, double stepMinutes, double frameRate);

enum class TSequenceFormat { None, SER, AVI, GIF };
// By the extension, in any case; None for every other one.
TSequenceFormat SequenceFormatOf(const QString& fileName);
// The lowest frame rate a GIF can show (a delay of 655.35 s).
bool GifFrameRateExpressible(double frameRate);
// Bytes the finished file will take, roughly (for the question before a long run).
double EstimatedSequenceBytes(TSequenceFormat format, int width, int height, int64_t frames);

struct TImageSequenceJob {
  QString mFileName;
  TPlanet mPlanet = _Jupiter;
  double mLongitudeDeg = 0, mLatitudeDeg = 0;
  TObservingPlace mObservingPlace = _PlanetEarth;
  double mStartJD = 0;
  TImageSequencePlan mPlan;
  int mWidth = 300, mHeight = 300;
  double mFrameRate = 20;
  bool mBackgroundTransparent = false;
  bool mSERVersion2 = false;
  bool mWithMoonsAndShadows = true;
  // Renders one frame of the computed ephemeris into the bitmap (of the job's
  // size); frame, when not null, receives the disc frame. False: the frame is
  // left out. Runs on the worker.
  std::function<bool(const TClassEphem& ephem, QImage& bitmap, TProgress& progress, TPlanetImageFrame* frame)> mRender;
  // Called with each finished frame (a copy), e.g. for a preview; may be empty.
  std::function<void(const QImage& frame, int64_t index, double jd)> mFrameDone;
};

struct TImageSequenceResult {
  bool mOpened = false;   // the writer started (always true without a writer)
  bool mWritten = false;  // a file with at least one frame is in place
  bool mStopped = false;  // the user stopped the run (a kept file is not offered)
  bool mWriteFailed = false;
  int64_t mFramesWritten = 0;
  int64_t mFramesLeftOut = 0;
  bool mHaveFrame0 = false;  // frame 0 rendered: mFrame0 describes it
  TPlanetImageFrame mFrame0;
};

// Runs the job. Without frames (n = 0) nothing is created. An AVI, SER or GIF
// that fails while being written is dropped; a stopped SER or AVI keeps the
// frames written so far; a stopped GIF is dropped.
TImageSequenceResult WriteImageSequence(const TImageSequenceJob& job, TProgress& progress);
