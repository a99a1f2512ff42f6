// Damaged SER files: cut short anywhere, bytes overwritten, header fields set
// to extreme values. Every one must open or fail cleanly, and whatever opens
// must answer every query without reading outside the file or overflowing.

#include <gtest/gtest.h>

#include "imaging/image_matrix48.h"
#include "imaging/ser_file.h"
#include "test_util.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <limits>
#include <random>

namespace {

// Damages SER fixtures in memory and runs each result through TClassSERFile. The three tests
// differ only in how they make the bytes: cutting them short, overwriting a few at random, or
// planting extreme numbers at fixed header and trailer offsets. Exercise then writes the bytes to
// a temporary file, opens it and either checks the refused state or goes through the reads and
// queries. Many results there are dropped on purpose, since a damaged file has no known right
// answer and the calls just have to return.
QByteArray FixtureBytes(const char* name) {
  QFile f(testutil::TestDataDir() + QStringLiteral("video/") + QLatin1String(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const char* const kFixtures[] = {"mono8_local_stamps.ser", "mono12_low_first.ser",        "mono12_high_first.ser",
                                 "bayer_rggb8.ser",        "bayer_bggr12_high_first.ser", "rgb8.ser",
                                 "bgr16_low_first.ser",    "mono8_truncated.ser"};

// Opens the bytes as a SER file and uses every read and query.
void Exercise(const testutil::TempFolder& tmp, const QByteArray& bytes) {
  ASSERT_TRUE(tmp.write(QStringLiteral("fuzz.ser"), bytes));
  TClassSERFile ser(tmp.file(QStringLiteral("fuzz.ser")));
  if (!ser.OpenForRead()) {
    // A refused file must leave no half-parsed header behind, so the fields have to equal a
    // default-constructed one.
    EXPECT_EQ(ser.GetHeaderInfo(), TSER_Header{});
    EXPECT_FALSE(ser.ReadFrame());
    return;
  }
  const TSER_Header h = ser.GetHeaderInfo();
  ASSERT_GE(h.mFrameCount, 0);
  (void)ser.GetBitDepth();
  // The cap keeps a header that promises millions of frames from stalling the run: a count of 3
  // reads 3, a count of 5000 reads 8.
  const int32_t n = std::min(h.mFrameCount, 8);
  for (int32_t i = 0; i < n; ++i) {
    auto frame = ser.ReadFrame();
    ASSERT_TRUE(frame) << "frame " << i << " of " << h.mFrameCount;
    EXPECT_EQ(frame->mWidth, h.mImageWidth);
  }
  // With no frames this becomes -1, -1, 0 and the maximum, so an empty recording is asked only for
  // frames it lacks.
  for (int32_t i : {-1, h.mFrameCount - 1, h.mFrameCount, std::numeric_limits<int32_t>::max()}) {
    ser.ReadFrame(i);
    ser.ReadBitmap(i);
    ser.GetFrameTimeInUTCFromIndex(i);
  }
  int64_t mn = 0, mx = 0;
  ser.GetMinMaxFrameTimeInUTC(mn, mx);
  ser.GetDurationInSeconds();
  ser.GetFramesPerSecond();
  ser.IsPreProcessedSERFile();
  ser.HasValidTimeStamps();
  EXPECT_TRUE(ser.Close());
}

TEST(SerFuzz, CutShortAnywhere) {
  testutil::TempFolder tmp;
  for (const char* name : kFixtures) {
    SCOPED_TRACE(name);
    const QByteArray full = FixtureBytes(name);
    ASSERT_FALSE(full.isEmpty());
    // Each length up to 200 is tried, which covers every cut inside the 178-byte header; after
    // that 200 is followed by 213, 226 and so on.
    for (qsizetype len = 0; len <= full.size(); len += (len < 200 ? 1 : 13)) {
      Exercise(tmp, full.left(len));
      // A failed ASSERT leaves only Exercise, so the loop has to stop itself.
      if (HasFatalFailure()) return;
    }
  }
}

TEST(SerFuzz, OverwrittenBytes) {
  testutil::TempFolder tmp;
  std::mt19937 rng(2024);
  for (const char* name : kFixtures) {
    SCOPED_TRACE(name);
    const QByteArray full = FixtureBytes(name);
    for (int round = 0; round < 150; ++round) {
      // A fresh copy each round keeps damage from piling up.
      QByteArray b = full;
      const int changes = 1 + int(rng() % 8);
      for (int c = 0; c < changes; ++c) {
        // Mostly the header, sometimes anywhere.
        const qsizetype pos = rng() % 4 ? qsizetype(rng() % 178) : qsizetype(rng() % b.size());
        b[pos] = char(rng());
      }
      Exercise(tmp, b);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(SerFuzz, ExtremeHeaderValues) {
  testutil::TempFolder tmp;
  const QByteArray base = FixtureBytes("mono8_local_stamps.ser");
  const int32_t ints[] = {0,
                          1,
                          -1,
                          2,
                          7,
                          8,
                          9,
                          16,
                          17,
                          100,
                          101,
                          65535,
                          std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max()};
  for (int offset : {18, 22, 26, 30, 34, 38}) {
    for (int32_t v : ints) {
      SCOPED_TRACE(testing::Message() << "offset " << offset << " value " << v);
      QByteArray b = base;
      // data() detaches the copy, so base stays intact for the next value.
      qToLittleEndian(v, b.data() + offset);
      Exercise(tmp, b);
    }
  }
  const int64_t times[] = {
      0, 1, -1, kSERMaxValidTime + 1, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
  for (int offset : {162, 170}) {
    for (int64_t v : times) {
      SCOPED_TRACE(testing::Message() << "offset " << offset << " value " << v);
      QByteArray b = base;
      qToLittleEndian(v, b.data() + offset);
      Exercise(tmp, b);
      // Extreme stamps in the trailer too.
      qToLittleEndian(~v, b.data() + b.size() - 8);
      // For the int64 minimum, this stamp is the minimum and the last one, ~v, the maximum; their
      // difference overflows 64 bits.
      qToLittleEndian(v, b.data() + b.size() - 16);
      Exercise(tmp, b);
    }
  }
  // A huge picture size with one frame promised: nothing that large is read.
  QByteArray big = base;
  // 100000 x 100000 is 10^10 pixels, already too many for a 32-bit product.
  qToLittleEndian<int32_t>(100000, big.data() + 26);
  qToLittleEndian<int32_t>(100000, big.data() + 30);
  qToLittleEndian<int32_t>(16, big.data() + 34);
  qToLittleEndian<int32_t>(101, big.data() + 18);
  Exercise(tmp, big);
}

}  // namespace
