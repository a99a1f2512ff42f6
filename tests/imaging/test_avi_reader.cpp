#include <gtest/gtest.h>

#include "imaging/avi_reader.h"
#include "imaging/image_matrix24.h"
#include "imaging/image_matrix48.h"
#include "test_util.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>

namespace {

QString Fixture(const char* name) { return testutil::TestDataDir() + QStringLiteral("video/") + QLatin1String(name); }

// The fixtures of make_fixtures.sh: 64 x 16, 24 frames at 25 per second.
// Frame n: in rows 0-7 the 8-pixel block k is white when bit k of n is set;
// rows 8-15 are red n*10, green 100, blue 255-n*10 (grey file: grey n*10).
constexpr int kFrames = 24;

struct AviCase {
  const char* file;
  bool grey;
  int tolerance;  // 8-bit levels; the JPEG frames are lossy
  int32_t bitCount;
};
const AviCase kCases[] = {
    {"frames_raw_bgr24.avi", false, 0, 24},
    {"frames_raw_grey.avi", true, 0, 8},
    {"frames_mjpeg.avi", false, 12, 24},
};

// Checks a frame's block pattern and colour rows against frame number n.
void ExpectFrame(const TImageMatrix48& m, int n, const AviCase& c) {
  ASSERT_EQ(m.mWidth, 64);
  ASSERT_EQ(m.mHeight, 16);
  auto near = [&](uint16_t word, int level, const char* what, int x, int y) {
    EXPECT_EQ(word % 256, 0) << what;
    EXPECT_LE(std::abs(int(word / 256) - level), c.tolerance)
        << c.file << " frame " << n << " " << what << " at " << x << "," << y;
  };
  for (int k = 0; k < 8; ++k) {
    const int level = (n >> k) & 1 ? 255 : 0;
    for (int y : {1, 6}) {
      const int x = 8 * k + 3;
      const TRGBTriple48 p = m.GetPoint(x, y);
      near(p.rgbtRed, level, "red", x, y);
      near(p.rgbtGreen, level, "green", x, y);
      near(p.rgbtBlue, level, "blue", x, y);
      EXPECT_EQ(p.rgbtAlpha, 0xFFFF);
    }
  }
  for (int x : {2, 30, 61}) {
    const TRGBTriple48 p = m.GetPoint(x, 12);
    near(p.rgbtRed, n * 10, "red", x, 12);
    near(p.rgbtGreen, c.grey ? n * 10 : 100, "green", x, 12);
    near(p.rgbtBlue, c.grey ? n * 10 : 255 - n * 10, "blue", x, 12);
  }
}

TEST(AviRead, FramesOfAnotherWriterAreFrameExact) {
  for (const AviCase& c : kCases) {
    SCOPED_TRACE(c.file);
    TAVIReaderDS reader;
    ASSERT_TRUE(reader.Open(Fixture(c.file)));
    EXPECT_EQ(reader.GetNumberOfFrames(), kFrames);
    EXPECT_EQ(reader.GetStartFrame(), 0);
    EXPECT_DOUBLE_EQ(reader.GetFrameRateInFramesPerSecond(), 25.0);
    EXPECT_EQ(reader.GetBitPerPixel(), c.bitCount);
    int32_t w = 0, h = 0;
    bool mono = !c.grey;
    ASSERT_TRUE(reader.GetFrameInfo(w, h, mono));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(mono, c.grey);

    // In order, backwards, and in a shuffled order: every index gives its frame.
    std::vector<int> shuffled(kFrames);
    std::iota(shuffled.begin(), shuffled.end(), 0);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    std::vector<int> all;
    for (int n = 0; n < kFrames; ++n) all.push_back(n);
    for (int n = kFrames - 1; n >= 0; --n) all.push_back(n);
    for (int n : shuffled) all.push_back(n);
    for (int n : all) {
      std::unique_ptr<TImageMatrix48> m;
      ASSERT_TRUE(reader.GetFrame(n, m)) << "frame " << n;
      ASSERT_TRUE(m);
      ExpectFrame(*m, n, c);
      if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(reader.Close());
  }
}

TEST(AviRead, BitmapAndTwentyFourBitForms) {
  TAVIReaderDS reader;
  ASSERT_TRUE(reader.Open(Fixture("frames_raw_bgr24.avi")));
  QImage bitmap;
  ASSERT_TRUE(reader.GetFrame(13, bitmap));
  ASSERT_EQ(bitmap.format(), QImage::Format_BGR888);
  ASSERT_EQ(bitmap.size(), QSize(64, 16));
  // 13 = bits 0, 2, 3: block 2 white, block 1 black; bottom rows BGR bytes.
  EXPECT_EQ(bitmap.constScanLine(2)[3 * 20], 255);
  EXPECT_EQ(bitmap.constScanLine(2)[3 * 12], 0);
  const uchar* bottom = bitmap.constScanLine(15);
  EXPECT_EQ(bottom[3 * 40], 255 - 130);
  EXPECT_EQ(bottom[3 * 40 + 1], 100);
  EXPECT_EQ(bottom[3 * 40 + 2], 130);

  std::unique_ptr<TImageMatrix24> m24;
  ASSERT_TRUE(reader.GetFrame(7, m24));
  ASSERT_TRUE(m24);
  EXPECT_EQ(m24->GetPoint(5, 9), (TRGBTriple{255 - 70, 100, 70}));

  QImage viaHelper;
  ASSERT_TRUE(GetAVIFrameAsBitmap(Fixture("frames_raw_bgr24.avi"), 13, viaHelper, true));
  EXPECT_EQ(viaHelper, bitmap);
  EXPECT_FALSE(GetAVIFrameAsBitmap(Fixture("frames_raw_bgr24.avi"), kFrames, viaHelper, false));
  EXPECT_TRUE(viaHelper.isNull());
}

TEST(AviRead, FrameOutsideTheVideoFailsAndEmptiesTheVariable) {
  TAVIReaderDS reader;
  ASSERT_TRUE(reader.Open(Fixture("frames_raw_grey.avi")));
  for (int n : {-1, kFrames, kFrames + 100}) {
    QImage bitmap(2, 2, QImage::Format_BGR888);
    EXPECT_FALSE(reader.GetFrame(n, bitmap)) << n;
    EXPECT_TRUE(bitmap.isNull());
    auto m = std::make_unique<TImageMatrix48>(2, 2, TRGBTriple48{});
    EXPECT_FALSE(reader.GetFrame(n, m)) << n;
    EXPECT_FALSE(m);
    // The 24-bit matrix keeps what it held.
    auto m24 = std::make_unique<TImageMatrix24>(3, 3);
    TImageMatrix24* before = m24.get();
    EXPECT_FALSE(reader.GetFrame(n, m24));
    EXPECT_EQ(m24.get(), before);
  }
  // A good frame after the failures still reads.
  std::unique_ptr<TImageMatrix48> m;
  ASSERT_TRUE(reader.GetFrame(kFrames - 1, m));
  ExpectFrame(*m, kFrames - 1, kCases[1]);
}

TEST(AviRead, OpenCloseAndReopen) {
  TAVIReaderDS reader;
  EXPECT_FALSE(reader.Close());
  int32_t w = 5, h = 5;
  bool mono = true;
  EXPECT_FALSE(reader.GetFrameInfo(w, h, mono));
  EXPECT_EQ(w, 0);
  EXPECT_FALSE(mono);
  EXPECT_DOUBLE_EQ(reader.GetFrameRateInFramesPerSecond(), 1.0);

  ASSERT_TRUE(reader.Open(Fixture("frames_raw_grey.avi")));
  // Opening again closes the first file.
  ASSERT_TRUE(reader.Open(Fixture("frames_mjpeg.avi")));
  ASSERT_TRUE(reader.GetFrameInfo(w, h, mono));
  EXPECT_FALSE(mono);
  ASSERT_TRUE(reader.Close());
  EXPECT_FALSE(reader.Close());
  EXPECT_EQ(reader.GetNumberOfFrames(), 0);
  EXPECT_DOUBLE_EQ(reader.GetFrameRateInFramesPerSecond(), 1.0);
  std::unique_ptr<TImageMatrix48> m;
  EXPECT_FALSE(reader.GetFrame(0, m));
}

TEST(AviRead, FilesWithoutVideoAreRefused) {
  testutil::TempFolder tmp;
  ASSERT_TRUE(tmp.write(QStringLiteral("text.avi"), QByteArray(4000, 'x')));
  for (const QString& name : {Fixture("audio_only.avi"), Fixture("missing.avi"), tmp.file(QStringLiteral("text.avi"))}) {
    TAVIReaderDS reader;
    EXPECT_FALSE(reader.Open(name)) << name.toStdString();
    EXPECT_FALSE(reader.Close());
  }
  // A name that looks like an address is still only a file name.
  TAVIReaderDS reader;
  EXPECT_FALSE(reader.Open(QStringLiteral("http://127.0.0.1:9/video.avi")));
}

TEST(AviRead, BothPlatformChoicesReadAlike) {
  TAVIReader vfw(true);
  TAVIReader ds(false);
  EXPECT_TRUE(vfw.GetUseVfW());
  EXPECT_FALSE(ds.GetUseVfW());
  EXPECT_TRUE(IsMediaDetectorAvailable());
  ASSERT_TRUE(vfw.Open(Fixture("frames_mjpeg.avi")));
  ASSERT_TRUE(ds.Open(Fixture("frames_mjpeg.avi")));
  EXPECT_EQ(vfw.GetNumberOfFrames(), ds.GetNumberOfFrames());
  std::unique_ptr<TImageMatrix48> a, b;
  ASSERT_TRUE(vfw.GetFrame(9, a));
  ASSERT_TRUE(ds.GetFrame(9, b));
  EXPECT_EQ(a->mMatrix, b->mMatrix);
  EXPECT_TRUE(vfw.Close());
  EXPECT_TRUE(ds.Close());
}

}  // namespace
