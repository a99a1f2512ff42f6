/*
 * Tests the making of picture sequences: the plan that turns range, step and rate into frames, the
 * writing of SER, AVI and GIF files, and the GIF writer on its own. WriteImageSequence gets a job
 * whose plan is worked out beforehand and whose mRender is called for the pictures; the tests
 * replace that callback to number frames, make some fail or ask for a stop. Results are checked in
 * the returned TImageSequenceResult and in the file on disk.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "astro/ephemeris_engine.h"
#include "base/progress.h"
#include "ephemwin/image_sequence.h"
#include "imaging/gif_image.h"
#include "imaging/gif_sequence_writer.h"
#include "imaging/ser_file.h"

namespace {

// Copies the bytes, since the offset need not be aligned for an int32_t. The value is read in the
// host's byte order and no bound is checked, so at + 4 must lie within the data.
int32_t I32(const QByteArray& b, int at) {
  int32_t v;
  std::memcpy(&v, b.constData() + at, 4);
  return v;
}
int64_t I64(const QByteArray& b, int at) {
  int64_t v;
  std::memcpy(&v, b.constData() + at, 8);
  return v;
}
// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray ReadAll(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A job whose frames are plain colours (frame i red = 10 i), so the file's
// frames can be told apart without the planet renderer.
TImageSequenceJob FakeJob(const QString& file, double rangeMinutes, double stepMinutes) {
  TImageSequenceJob job;
  job.mFileName = file;
  job.mPlanet = _Jupiter;
  job.mLongitudeDeg = 15;
  job.mLatitudeDeg = 50;
  job.mStartJD = 2453737.021180556;  // 2006-01-01 12:30.5 UT
  job.mPlan = PlanImageSequence(rangeMinutes, stepMinutes, 20);
  job.mWidth = 16;
  job.mHeight = 8;
  // Shared, because copies of the callback must go on with the same count. It counts calls, not
  // times, and the red stays at 255 from the 27th call on.
  auto count = std::make_shared<int>(0);
  job.mRender = [count](const TClassEphem& e, QImage& b, TProgress&, TPlanetImageFrame* frame) {
    b.fill(QColor(std::min(255, 10 * (*count)++), 100, 50));
    // The 7 is a marker that is looked for again in mFrame0 of the result.
    if (frame) frame->mX0 = 7, frame->mJD = e.mParameter->mJd;
    return true;
  };
  return job;
}

TEST(ImageSequencePlan, StepsAreStretchedSoTheLastFrameEndsTheRange) {
  // Steps are range / step rounded, and the step is then stretched to range / steps: 10 / 3 gives
  // 3 steps of 3.33 minutes and so 4 frames. With no steps there are no frames and the step falls
  // back to one day; a rate of 0 falls back to 50 ms.
  struct Row {
    double range, step, rate;
    int64_t steps, frames;
    double stepMinutes;
    int64_t delayMs;
  } rows[] = {
      {60, 1, 20, 60, 61, 1.0, 50},   {10, 3, 0.5, 3, 4, 10.0 / 3.0, 2000},
      {5, 2, 20, 2, 3, 2.5, 50},       // Round(2.5) = 2: half to even
      {7, 2, 20, 4, 5, 1.75, 50},      // Round(3.5) = 4
      {1, 2.5, 20, 0, 0, 1440.0, 50},  // step of at least twice the range: no frame
      {0, 1, 0, 0, 0, 1440.0, 50},     // the Moon's rotation: range 0
  };
  for (const Row& r : rows) {
    const TImageSequencePlan p = PlanImageSequence(r.range, r.step, r.rate);
    EXPECT_EQ(p.mSteps, r.steps) << r.range << "/" << r.step;
    EXPECT_EQ(p.FrameCount(), r.frames) << r.range << "/" << r.step;
    EXPECT_NEAR(p.mStepJD * 1440.0, r.stepMinutes, 1e-9) << r.range << "/" << r.step;
    EXPECT_EQ(p.mDelayMs, r.delayMs) << r.rate;
  }
  // Counts beyond 2^31 are kept.
  EXPECT_EQ(PlanImageSequence(5.256e7, 0.0001, 20).mSteps, int64_t(525600000000));
}

TEST(ImageSequencePlan, FormatsAndGifRateLimit) {
  EXPECT_EQ(SequenceFormatOf("a/b.Ser"), TSequenceFormat::SER);
  EXPECT_EQ(SequenceFormatOf("b.AVI"), TSequenceFormat::AVI);
  EXPECT_EQ(SequenceFormatOf("b.gif"), TSequenceFormat::GIF);
  EXPECT_EQ(SequenceFormatOf("b.png"), TSequenceFormat::None);
  // A GIF delay is a 16-bit count of hundredths of a second, at most 655.35 s. A rate of 0.0015
  // would need 667 s per frame.
  EXPECT_TRUE(GifFrameRateExpressible(1.0 / 655.35));
  EXPECT_TRUE(GifFrameRateExpressible(200));
  EXPECT_FALSE(GifFrameRateExpressible(0.0015));
  EXPECT_FALSE(GifFrameRateExpressible(0.0001));
}

TEST(ImageSequenceRun, SerHeaderFramesAndTimeStamps) {
  for (bool version2 : {false, true}) {
    QTemporaryDir dir;
    const QString file = dir.filePath("j.ser");
    TImageSequenceJob job = FakeJob(file, 10, 1);
    job.mSERVersion2 = version2;
    TProgress progress;
    const TImageSequenceResult r = WriteImageSequence(job, progress);
    ASSERT_TRUE(r.mWritten);
    EXPECT_EQ(r.mFramesWritten, 11);
    EXPECT_EQ(r.mFramesLeftOut, 0);
    ASSERT_TRUE(r.mHaveFrame0);
    EXPECT_EQ(r.mFrame0.mX0, 7);
    const QByteArray b = ReadAll(file);
    const int frameBytes = 16 * 8 * (version2 ? 1 : 3);  // a Bayer mosaic keeps one sample per pixel
    // Header, frames, then one 8-byte time per frame: 178 + 11 x 384 + 88 = 4490 bytes in colour,
    // 1674 as a mosaic.
    ASSERT_EQ(b.size(), 178 + 11 * frameBytes + 11 * 8);
    EXPECT_EQ(b.left(14), QByteArray("LUCAM-RECORDER"));
    EXPECT_EQ(I32(b, 18), version2 ? 8 : 100);
    EXPECT_EQ(I32(b, 22), 1);
    EXPECT_EQ(I32(b, 26), 16);
    EXPECT_EQ(I32(b, 30), 8);
    EXPECT_EQ(I32(b, 34), 8);
    EXPECT_EQ(I32(b, 38), 11);
    // SER counts time in units of 100 ns from 0001-01-01, which is Julian day 1721425.5; a day has
    // 8.64e11 of them.
    const int64_t start = std::llround((job.mStartJD - 1721425.5) * 8.64e11);
    EXPECT_NEAR(double(I64(b, 162)), double(start), 2.0);
    EXPECT_NEAR(double(I64(b, 170)), double(start), 2.0);
    // Trailer: one time per frame, a minute apart, the last at the range's end.
    const int trailer = 178 + 11 * frameBytes;
    EXPECT_NEAR(double(I64(b, trailer)), double(start), 2.0);
    // The eleventh stamp lies 10 x 8 bytes on. The tolerance is 2 microseconds, while neighbouring
    // doubles at this Julian day are some 40 microseconds apart, so stamps taken from a rounded
    // sum of days could miss it.
    EXPECT_NEAR(double(I64(b, trailer + 80) - I64(b, trailer)), 10 * 60 * 1e7, 20.0);
  }
}

TEST(ImageSequenceRun, NoFrameMeansNoFileAndTheOldOneStays) {
  for (const char* name : {"a.ser", "a.avi", "a.gif"}) {
    QTemporaryDir dir;
    const QString file = dir.filePath(name);
    {
      // The block closes the file, so the old content is on disk before the sequence writer runs.
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("old");
    }
    TProgress progress;
    // 1 / 2.5 = 0.4 rounds to no steps.
    const TImageSequenceResult r = WriteImageSequence(FakeJob(file, 1, 2.5), progress);
    EXPECT_FALSE(r.mWritten) << name;
    EXPECT_FALSE(r.mOpened) << name;
    EXPECT_EQ(ReadAll(file), QByteArray("old")) << name;
    // Just the old file is there, so no temporary one was left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << name;
  }
}

TEST(ImageSequenceRun, FailedFramesAreLeftOutAndCounted) {
  QTemporaryDir dir;
  const QString file = dir.filePath("j.ser");
  TImageSequenceJob job = FakeJob(file, 10, 1);
  int calls = 0;
  job.mRender = [&](const TClassEphem&, QImage& b, TProgress&, TPlanetImageFrame*) {
    b.fill(Qt::white);
    // The && reads calls after the increment, so both comparisons see the same number.
    return ++calls != 1 && calls != 4;  // frame 0 and frame 3 fail
  };
  TProgress progress;
  const TImageSequenceResult r = WriteImageSequence(job, progress);
  EXPECT_TRUE(r.mWritten);
  EXPECT_EQ(r.mFramesWritten, 9);
  EXPECT_EQ(r.mFramesLeftOut, 2);
  // Frame 0 failed, and no later frame stands in for it.
  EXPECT_FALSE(r.mHaveFrame0);
  EXPECT_EQ(I32(ReadAll(file), 38), 9);
}

TEST(ImageSequenceRun, StoppedRunKeepsSerFramesButDropsTheGif) {
  for (const char* name : {"s.ser", "s.gif"}) {
    QTemporaryDir dir;
    const QString file = dir.filePath(name);
    TImageSequenceJob job = FakeJob(file, 10, 1);
    TProgress progress;
    int calls = 0;
    job.mRender = [&](const TClassEphem&, QImage& b, TProgress& p, TPlanetImageFrame*) {
      b.fill(Qt::gray);
      // The third picture still counts: the stop is honoured after the frame being rendered, which
      // leaves 3 in the SER header.
      if (++calls == 3) p.RequestStop();
      return true;
    };
    const TImageSequenceResult r = WriteImageSequence(job, progress);
    EXPECT_TRUE(r.mStopped) << name;
    const bool ser = QString(name).endsWith("ser");
    EXPECT_EQ(r.mWritten, ser) << name;
    EXPECT_EQ(QFileInfo::exists(file), ser) << name;
    if (ser) {
      EXPECT_EQ(I32(ReadAll(file), 38), 3);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), ser ? 1 : 0) << name;
  }
}

TEST(ImageSequenceRun, UnwritableTargetIsAFailureWithNoFrameRendered) {
  for (const char* name : {"x.ser", "x.avi", "x.gif"}) {
    TImageSequenceJob job = FakeJob(QStringLiteral("/nonexistent-folder-51/") + name, 10, 1);
    int calls = 0;
    job.mRender = [&](const TClassEphem&, QImage&, TProgress&, TPlanetImageFrame*) { return ++calls > 0; };
    TProgress progress;
    const TImageSequenceResult r = WriteImageSequence(job, progress);
    EXPECT_TRUE(r.mWriteFailed) << name;
    EXPECT_FALSE(r.mWritten) << name;
    // The target is opened before the first frame is rendered, so a bad path costs no rendering
    // time.
    EXPECT_EQ(calls, 0) << name;
  }
}

TEST(ImageSequenceRun, AviIsUncompressed24BitAtTheFrameRate) {
  QTemporaryDir dir;
  const QString file = dir.filePath("j.avi");
  TProgress progress;
  const TImageSequenceResult r = WriteImageSequence(FakeJob(file, 10, 1), progress);
  ASSERT_TRUE(r.mWritten);
  const QByteArray b = ReadAll(file);
  ASSERT_GT(b.size(), 200);
  EXPECT_EQ(b.mid(0, 4), QByteArray("RIFF"));
  EXPECT_EQ(b.mid(8, 4), QByteArray("AVI "));
  const int avih = b.indexOf("avih");
  ASSERT_GT(avih, 0);
  // The 8 skips the chunk's name and size; 1000000 / 20 = 50000.
  EXPECT_EQ(I32(b, avih + 8), 50000);    // microseconds per frame at 20 fps
  EXPECT_EQ(I32(b, avih + 8 + 16), 11);  // total frames
  const int strf = b.indexOf("strf");
  ASSERT_GT(strf, 0);
  EXPECT_EQ(I32(b, strf + 8 + 4), 16);    // width
  EXPECT_EQ(b[strf + 8 + 14], char(24));  // bits per pixel
  EXPECT_EQ(I32(b, strf + 8 + 16), 0);    // BI_RGB: uncompressed
}

TEST(ImageSequenceRun, GifLoopsWithItsDelaysAndReadsBack) {
  QTemporaryDir dir;
  const QString file = dir.filePath("j.gif");
  TImageSequenceJob job = FakeJob(file, 2, 1);
  TProgress progress;
  ASSERT_TRUE(WriteImageSequence(job, progress).mWritten);
  const QByteArray b = ReadAll(file);
  EXPECT_EQ(b.left(6), QByteArray("GIF89a"));
  const int loop = b.indexOf("NETSCAPE2.0");
  ASSERT_GT(loop, 0);
  // The length 5 is given because the zero bytes would otherwise end the string early.
  EXPECT_EQ(b.mid(loop + 11, 5), QByteArray("\x03\x01\x00\x00\x00", 5));  // loop for ever
  const int gce = b.indexOf("\x21\xF9\x04");
  ASSERT_GT(gce, 0);
  EXPECT_EQ(uint8_t(b[gce + 4]) | (uint8_t(b[gce + 5]) << 8), 5);  // 50 ms
  TGIFImage gif;
  ASSERT_TRUE(gif.LoadFromFile(file));
  ASSERT_EQ(gif.FrameCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const QColor c = gif.Frame(i).pixelColor(3, 3);
    EXPECT_NEAR(c.red(), 10 * i, 2) << i;
    EXPECT_NEAR(c.green(), 100, 2) << i;
  }
}

TEST(GifSequenceWriter, BlackIsExactAndTransparentAndLongDataDecodes) {
  QTemporaryDir dir;
  const QString file = dir.filePath("t.gif");
  // Sixteen colours in random order give the string table many resets.
  std::mt19937 rng(51);
  QColor colours[16];
  for (QColor& c : colours) c = QColor(8 * (rng() % 32), 8 * (rng() % 32), 8 * (rng() % 32));
  colours[0] = Qt::black;
  QImage img(300, 200, QImage::Format_BGR888);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) img.setPixelColor(x, y, colours[rng() % 16]);
  TGIFSequenceWriter w;
  ASSERT_TRUE(w.Open(file, 300, 200, true));
  ASSERT_TRUE(w.AddFrame(img, 2000));
  // Both refusals must leave the writer usable: Finish succeeds with the one frame added before.
  EXPECT_FALSE(w.AddFrame(img, TGIFSequenceWriter::kMaxDelayMs + 10));
  EXPECT_FALSE(w.AddFrame(img.copy(0, 0, 10, 10), 50));
  ASSERT_TRUE(w.Finish());
  const QByteArray b = ReadAll(file);
  const int gce = b.indexOf("\x21\xF9\x04");
  ASSERT_GT(gce, 0);
  EXPECT_EQ(uint8_t(b[gce + 3]) & 1, 1);                             // transparent
  EXPECT_EQ(uint8_t(b[gce + 4]) | (uint8_t(b[gce + 5]) << 8), 200);  // 2 s
  EXPECT_EQ(uint8_t(b[gce + 6]), 255);                               // black's index
  // The control block takes 8 bytes and the image descriptor 10, after which the frame's own
  // colour table starts, 3 bytes per entry.
  const int table = gce + 8 + 10;
  EXPECT_EQ(b.mid(table + 3 * 255, 3), QByteArray(3, '\0'));
  TGIFImage gif;
  ASSERT_TRUE(gif.LoadFromFile(file));
  const QImage back = gif.Frame(0);
  int wrong = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor a = img.pixelColor(x, y), c = back.pixelColor(x, y);
      if (a == Qt::black) continue;  // transparent: shown as the reader composes it
      if (std::abs(a.red() - c.red()) > 4 || std::abs(a.green() - c.green()) > 4 || std::abs(a.blue() - c.blue()) > 4)
        ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

TEST(GifSequenceWriter, FinishWithoutFramesLeavesTheTargetAlone) {
  QTemporaryDir dir;
  const QString file = dir.filePath("e.gif");
  TGIFSequenceWriter w;
  ASSERT_TRUE(w.Open(file, 4, 4, false));
  EXPECT_FALSE(w.Finish());
  EXPECT_FALSE(QFileInfo::exists(file));
  // The folder must be empty too, as an unfinished file under another name would also be a
  // leftover.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
