/*
 * Renders a time range of the planet view frame by frame and passes the bitmaps to a SER, AVI or
 * GIF writer. PlanImageSequence fixes the frame count and step beforehand; WriteImageSequence then
 * picks a sink by the file's extension, opens it, steps one ephemeris through the range and adds
 * the rendered frames. An opened sink ends with Close, which keeps the file, or Drop, which gives
 * it up. With any other extension the frames are still rendered and reported, but nothing is
 * written.
 */
#include "ephemwin/image_sequence.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>
#include <memory>

#include "astro/ephemeris_engine.h"
#include "base/progress.h"
#include "base/safe_file.h"
#include "imaging/avi_writer.h"
#include "imaging/gif_sequence_writer.h"
#include "imaging/ser_file.h"

namespace {

// One interface over the three writers.
class TSequenceSink {
 public:
  virtual ~TSequenceSink() = default;
  virtual bool Open(const TImageSequenceJob& job) = 0;
  virtual bool Add(const QImage& frame, double jd) = 0;
  // Puts the file in place; false when that fails.
  virtual bool Close() = 0;
  virtual void Drop() = 0;
};

class TSerSink : public TSequenceSink {
 public:
  // A sink destroyed before Close removes its temporary file here; after Close, mFile is null and
  // Drop does nothing.
  ~TSerSink() override { Drop(); }
  bool Open(const TImageSequenceJob& job) override {
    // A name of our own, so that a sequence given up never replaces the target.
    mTarget = job.mFileName;
    mTemp = UniqueSiblingName(job.mFileName, QStringLiteral("~seq"));
    mFile = std::make_unique<TClassSERFile>(mTemp);
    TSER_Header h;
    const char id[] = "LUCAM-RECORDER";
    // Copies the 14 characters without the terminating zero.
    std::copy(id, id + 14, h.mFileID.begin());
    h.mLuID = 0;
    // 8 is the Bayer RGGB identifier the newer readers expect, 100 plain RGB.
    h.mColorID = job.mSERVersion2 ? 8 : 100;
    h.mLittleEndian = 1;
    h.mImageWidth = job.mWidth;
    h.mImageHeight = job.mHeight;
    h.mPixelDepth = 8;
    // The writer stores the real count when it closes.
    h.mFrameCount = int32_t(std::min<int64_t>(job.mPlan.FrameCount(), std::numeric_limits<int32_t>::max()));
    h.mStartTime = h.mStartTime_UTC = TClassSERFile::GetFrameTimeFromJD(job.mStartJD);
    return mFile->OpenForWrite(h);
  }
  bool Add(const QImage& frame, double jd) override {
    return mFile->WriteFrame(frame, TClassSERFile::GetFrameTimeFromJD(jd));
  }
  bool Close() override {
    // The rename runs only after a successful close, so a target that already exists is not
    // replaced by an unfinished file.
    const bool ok = mFile->Close() && RenameFileOver(mTemp, mTarget);
    mFile.reset();
    if (!ok) QFile::remove(mTemp);
    return ok;
  }
  void Drop() override {
    if (!mFile) return;
    // The file object goes first, so that the file is no longer held when it is removed.
    mFile.reset();
    QFile::remove(mTemp);
  }

 private:
  std::unique_ptr<TClassSERFile> mFile;
  QString mTarget, mTemp;
};

class TAviSink : public TSequenceSink {
 public:
  TAviSink() : mAvi(false) {}
  bool Open(const TImageSequenceJob& job) override {
    mAvi.SetResRestriction(rrAny);
    mAvi.SetWidth(job.mWidth);
    mAvi.SetHeight(job.mHeight);
    mAvi.SetFilename(job.mFileName);
    mAvi.SetFPS(job.mFrameRate);
    TAVICompressOptions options;
    return mAvi.CreateAVIFile(options, false);
  }
  bool Add(const QImage& frame, double) override { return mAvi.AddAVIFrame(frame); }
  // An older file of the name stays when this one cannot be finished: only
  // the close itself tells.
  bool Close() override { return mAvi.CloseAVIFile(false); }
  void Drop() override { mAvi.CloseAVIFile(true); }

 private:
  TAVICreator mAvi;
};

class TGifSink : public TSequenceSink {
 public:
  bool Open(const TImageSequenceJob& job) override {
    // Add has no access to the job, so the delay is kept here and handed over with each frame.
    mDelay = job.mPlan.mDelayMs;
    return mGif.Open(job.mFileName, job.mWidth, job.mHeight, job.mBackgroundTransparent);
  }
  bool Add(const QImage& frame, double) override { return mGif.AddFrame(frame, mDelay); }
  bool Close() override { return mGif.Finish(); }
  void Drop() override { mGif.Discard(); }

 private:
  TGIFSequenceWriter mGif;
  int64_t mDelay = 50;
};

std::unique_ptr<TSequenceSink> MakeSink(TSequenceFormat format) {
  switch (format) {
    case TSequenceFormat::SER: return std::make_unique<TSerSink>();
    case TSequenceFormat::AVI: return std::make_unique<TAviSink>();
    case TSequenceFormat::GIF: return std::make_unique<TGifSink>();
    default: return nullptr;
  }
}

}  // namespace

TImageSequencePlan PlanImageSequence(double rangeMinutes, double stepMinutes, double frameRate) {
  TImageSequencePlan plan;
  // A NaN step or range fails these comparisons and leaves the plan without frames.
  if (stepMinutes > 0 && std::isfinite(rangeMinutes) && rangeMinutes > 0) {
    // Round half to even, as the default rounding mode does.
    const double n = std::nearbyint(rangeMinutes / stepMinutes);
    // Capped because converting a double beyond the int64_t range is undefined; a tiny step can
    // even make n infinite.
    plan.mSteps = n >= 9.0e18 ? int64_t(9.0e18) : int64_t(n);
  }
  // A range of 10 minutes at a step of 3 gives 3.33, so 3 steps of 3.333 minutes, and frames 0 to
  // 3 cover the range exactly.
  if (plan.mSteps >= 1) plan.mStepJD = rangeMinutes / double(plan.mSteps) / 1440.0;
  if (frameRate > 0) plan.mDelayMs = int64_t(std::nearbyint(1000.0 / frameRate));
  return plan;
}

TSequenceFormat SequenceFormatOf(const QString& fileName) {
  const QString ext = QFileInfo(fileName).suffix().toUpper();
  if (ext == QLatin1String("SER")) return TSequenceFormat::SER;
  if (ext == QLatin1String("AVI")) return TSequenceFormat::AVI;
  if (ext == QLatin1String("GIF")) return TSequenceFormat::GIF;
  return TSequenceFormat::None;
}

bool GifFrameRateExpressible(double frameRate) {
  // Rounds as the plan does, so this tests the very delay the writer would be given.
  return frameRate > 0 && std::nearbyint(1000.0 / frameRate) <= double(TGIFSequenceWriter::kMaxDelayMs);
}

double EstimatedSequenceBytes(TSequenceFormat format, int width, int height, int64_t frames) {
  const double pixels = double(width) * double(height) * double(frames);
  switch (format) {
    // A 178-byte header, three bytes a pixel and an 8-byte time stamp for each frame. The sizes
    // are multiplied as doubles, so long runs cannot overflow an integer.
    case TSequenceFormat::SER: return 178.0 + pixels * 3.0 + 8.0 * double(frames);
    case TSequenceFormat::AVI: return pixels * 3.0 + 24.0 * double(frames);
    case TSequenceFormat::GIF: return pixels * 0.5 + 800.0 * double(frames);  // LZW on rendered discs
    default: return 0;
  }
}

TImageSequenceResult WriteImageSequence(const TImageSequenceJob& job, TProgress& progress) {
  TImageSequenceResult r;
  const TSequenceFormat format = SequenceFormatOf(job.mFileName);
  const int64_t n = job.mPlan.mSteps;
  if (n < 1) return r;  // no frame: no file at all
  std::unique_ptr<TSequenceSink> sink = MakeSink(format);
  // A null sink is no failure: the loop below then serves only the render and frame callbacks.
  if (sink && !sink->Open(job)) {
    r.mWriteFailed = true;
    return r;
  }
  r.mOpened = true;
  progress.SetMaximum(n);
  TClassEphem ephem(job.mPlanet, job.mStartJD, job.mLongitudeDeg, job.mLatitudeDeg, job.mObservingPlace, true);
  QImage bitmap(job.mWidth, job.mHeight, QImage::Format_BGR888);
  for (int64_t i = 0; i <= n; ++i) {
    if (progress.Stopped()) {
      r.mStopped = true;
      break;
    }
    progress.SetPosition(i);
    // Computed from the start each time, so rounding errors do not add up over a long run.
    const double jd = job.mStartJD + double(i) * job.mPlan.mStepJD;
    bool ok = ephem.SetParameter(job.mPlanet, jd, job.mLongitudeDeg, job.mLatitudeDeg, job.mObservingPlace);
    // Bodies without moons report false although their own record is complete.
    if (!ok) ok = ephem.mParameter->mPlanetenEphemeridenGueltig;
    if (ok && job.mWithMoonsAndShadows) ephem.BerechneAlleAnderenPlanetenEphemeriden();
    TPlanetImageFrame frame;
    if (ok) {
      // The bitmap still holds the previous frame. If a callback kept a copy, QImage's implicit
      // sharing detaches here and the copy keeps its picture.
      bitmap.fill(Qt::black);
      ok = job.mRender && job.mRender(ephem, bitmap, progress, i == 0 ? &frame : nullptr);
    }
    if (!ok) {
      // A render cut short by the stop request ends the run and is not counted as a frame left
      // out.
      if (progress.Stopped()) {
        r.mStopped = true;
        break;
      }
      ++r.mFramesLeftOut;
      continue;
    }
    // If frame 0 is left out, no later frame takes its place and mHaveFrame0 stays false.
    if (i == 0) {
      r.mHaveFrame0 = true;
      r.mFrame0 = frame;
    }
    if (job.mFrameDone) job.mFrameDone(bitmap, i, jd);
    if (sink && !sink->Add(bitmap, jd)) {
      r.mWriteFailed = true;
      sink->Drop();
      return r;
    }
    // Without a sink this counts the rendered frames, while mWritten stays false.
    ++r.mFramesWritten;
  }
  if (!sink) return r;
  if (r.mStopped && format == TSequenceFormat::GIF) {
    sink->Drop();
    return r;
  }
  if (r.mFramesWritten == 0) {
    sink->Drop();  // never an empty sequence
    return r;
  }
  // A stopped SER or AVI with at least one frame also gets here, so mStopped and mWritten can both
  // be true.
  if (!sink->Close()) {
    r.mWriteFailed = true;
    return r;
  }
  r.mWritten = true;
  return r;
}
