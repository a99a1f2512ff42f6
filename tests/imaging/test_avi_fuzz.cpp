// Damaged AVI files: cut short anywhere in the headers and beyond, bytes of
// the headers and of the index overwritten. Every one must open or fail
// cleanly, and frames must be read or refused without a crash.

#include <gtest/gtest.h>

#include "imaging/avi_reader.h"
#include "imaging/avi_writer.h"
#include "imaging/image_matrix48.h"
#include "test_util.h"

#include <QFile>

#include <random>

namespace {

QByteArray FixtureBytes(const char* name) {
  QFile f(testutil::TestDataDir() + QStringLiteral("video/") + QLatin1String(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A grey file of our own that continues in OpenDML chunks.
QByteArray OwnOpenDmlFile(const testutil::TempFolder& tmp) {
  TAVICreator w(true);
  w.SetRiffSizeLimit(6000);
  w.SetWidth(10);
  w.SetHeight(6);
  w.SetFPS(5);
  w.SetFilename(tmp.file(QStringLiteral("own.avi")));
  TAVICompressOptions options;
  if (!w.CreateAVIFile(options, false)) return {};
  for (int i = 0; i < 30; ++i) {
    const TImageMatrix48 m(10, 6, TRGBTriple48{0, uint16_t(i * 2000), 0, 0xFFFF});
    w.AddAVIFrame(&m);
  }
  w.CloseAVIFile(false);
  return tmp.read(QStringLiteral("own.avi"));
}

void Exercise(const testutil::TempFolder& tmp, const QByteArray& bytes, std::mt19937& rng) {
  ASSERT_TRUE(tmp.write(QStringLiteral("fuzz.avi"), bytes));
  TAVIReader reader(false);
  if (!reader.Open(tmp.file(QStringLiteral("fuzz.avi")))) return;
  int32_t w = 0, h = 0;
  bool mono = false;
  EXPECT_TRUE(reader.GetFrameInfo(w, h, mono));
  const int32_t n = reader.GetNumberOfFrames();
  std::unique_ptr<TImageMatrix48> m;
  QImage bitmap;
  for (int32_t i : {0, n / 2, n - 1, n, -1, int32_t(rng() % uint32_t(n > 0 ? n : 1))}) {
    if (reader.GetFrame(i, m)) {
      ASSERT_TRUE(m);
      EXPECT_EQ(m->mWidth, w);
      EXPECT_EQ(m->mHeight, h);
    } else {
      EXPECT_FALSE(m);
    }
    if (reader.GetFrame(i, bitmap)) {
      EXPECT_EQ(bitmap.width(), w);
    } else {
      EXPECT_TRUE(bitmap.isNull());
    }
  }
  EXPECT_TRUE(reader.Close());
}

TEST(AviFuzz, CutShortAndOverwritten) {
  testutil::TempFolder tmp;
  std::mt19937 rng(99);
  const QByteArray own = OwnOpenDmlFile(tmp);
  ASSERT_FALSE(own.isEmpty());
  const struct {
    const char* name;
    QByteArray bytes;
  } files[] = {{"frames_raw_bgr24.avi", FixtureBytes("frames_raw_bgr24.avi")},
               {"frames_raw_grey.avi", FixtureBytes("frames_raw_grey.avi")},
               {"frames_mjpeg.avi", FixtureBytes("frames_mjpeg.avi")},
               {"own OpenDML file", own}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    ASSERT_FALSE(f.bytes.isEmpty());
    // Cut short: byte by byte through the headers, then in steps.
    for (qsizetype len = 0; len < f.bytes.size(); len += (len < 700 ? 3 : 1999)) {
      Exercise(tmp, f.bytes.left(len), rng);
      if (HasFatalFailure()) return;
    }
    // Overwritten bytes in the headers, or in the index at the end.
    for (int round = 0; round < 120; ++round) {
      QByteArray b = f.bytes;
      const int changes = 1 + int(rng() % 6);
      for (int c = 0; c < changes; ++c) {
        const bool head = rng() % 3 != 0;
        const qsizetype pos = head ? qsizetype(rng() % std::min<qsizetype>(1200, b.size()))
                                   : b.size() - 1 - qsizetype(rng() % std::min<qsizetype>(800, b.size()));
        b[pos] = char(rng());
      }
      Exercise(tmp, b, rng);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
