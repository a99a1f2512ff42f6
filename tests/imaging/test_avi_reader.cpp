#include <gtest/gtest.h>

#include "imaging/avi_reader.h"
#include "imaging/avi_writer.h"
#include "imaging/image_matrix24.h"
#include "imaging/image_matrix48.h"
#include "test_util.h"

#include <QFile>
#include <QtEndian>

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

// The reused matrix takes each frame whatever it held before (another size,
// another frame): the same cells as a fresh matrix, for every fixture.
TEST(AviRead, AReusedMatrixGetsTheCellsOfAFreshOne) {
  for (const AviCase& c : kCases) {
    SCOPED_TRACE(c.file);
    TAVIReaderDS reader;
    ASSERT_TRUE(reader.Open(Fixture(c.file)));
    TImageMatrix48 reused(3, 200, TRGBTriple48{1, 2, 3, 4});
    for (int n : {5, 0, 23, 5}) {
      std::unique_ptr<TImageMatrix48> fresh;
      ASSERT_TRUE(reader.GetFrame(n, fresh) && fresh);
      ASSERT_TRUE(reader.GetFrame(n, reused)) << n;
      EXPECT_EQ(reused.mWidth, 64);
      EXPECT_EQ(reused.mHeight, 16);
      EXPECT_EQ(reused.mMatrix, fresh->mMatrix) << n;
      ExpectFrame(reused, n, c);
    }
    EXPECT_FALSE(reader.GetFrame(kFrames, reused));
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
  for (const QString& name :
       {Fixture("audio_only.avi"), Fixture("missing.avi"), tmp.file(QStringLiteral("text.avi"))}) {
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

// Positions of the frame chunks ("00db"/"00dc") in the file's movi list.
std::vector<int> FrameChunkPositions(const QByteArray& avi) {
  std::vector<int> out;
  const int movi = int(avi.indexOf("movi"));
  if (movi < 8) return out;
  const int end = std::min<int>(int(avi.size()), movi + qFromLittleEndian<quint32>(avi.constData() + movi - 4));
  for (int p = movi + 4; p + 8 <= end;) {
    const quint32 size = qFromLittleEndian<quint32>(avi.constData() + p + 4);
    if (avi.mid(p + 2, 2) == "db" || avi.mid(p + 2, 2) == "dc") out.push_back(p);
    p += 8 + int((size + 1) & ~1u);
  }
  return out;
}

void PutLittleEndian32(QByteArray& bytes, int at, quint32 value) { qToLittleEndian(value, bytes.data() + at); }

// An 8-bit AVI with a grey colour table: 20 frames of 64 x 16, pixel (x, y)
// of frame n has the grey level (n * 10 + x + y) mod 256.
constexpr int kPaletteFrames = 20;
uint8_t PaletteGrey(int n, int x, int y) { return uint8_t((n * 10 + x + y) % 256); }

QByteArray PaletteAvi(const testutil::TempFolder& tmp) {
  TAVICreator writer(true);
  writer.SetWidth(64);
  writer.SetHeight(16);
  writer.SetFPS(25.0);
  writer.SetFilename(tmp.file(QStringLiteral("palette.avi")));
  TAVICompressOptions options;
  if (!writer.CreateAVIFile(options, false)) return {};
  for (int n = 0; n < kPaletteFrames; ++n) {
    QImage frame(64, 16, QImage::Format_BGR888);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 64; ++x)
        frame.setPixelColor(x, y, QColor(PaletteGrey(n, x, y), PaletteGrey(n, x, y), PaletteGrey(n, x, y)));
    }
    if (!writer.AddAVIFrame(frame)) return {};
  }
  writer.CloseAVIFile(false);
  return tmp.read(QStringLiteral("palette.avi"));
}

void ExpectPaletteFrame(TAVIReaderDS& reader, int n) {
  QImage bitmap;
  ASSERT_TRUE(reader.GetFrame(n, bitmap)) << "frame " << n;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(bitmap.pixelColor(x, y), QColor(PaletteGrey(n, x, y), PaletteGrey(n, x, y), PaletteGrey(n, x, y)))
          << "frame " << n << " at " << x << "," << y;
    }
  }
}

// The chunk of frame told as half its size, the rest of its place a JUNK
// chunk, its index entry shortened the same way.
QByteArray WithShortChunk(QByteArray avi, int frame) {
  const int chunk = FrameChunkPositions(avi).at(size_t(frame));
  const quint32 size = qFromLittleEndian<quint32>(avi.constData() + chunk + 4);
  const quint32 half = size / 2;
  PutLittleEndian32(avi, chunk + 4, half);
  avi.replace(chunk + 8 + int(half), 4, "JUNK");
  PutLittleEndian32(avi, chunk + 8 + int(half) + 4, size - half - 8);
  const int idx1 = int(avi.lastIndexOf("idx1"));
  const int movi = int(avi.indexOf("movi"));
  for (int e = idx1 + 8; idx1 > 0 && e + 16 <= avi.size(); e += 16) {
    const quint32 offset = qFromLittleEndian<quint32>(avi.constData() + e + 8);
    // Offsets count from the movi tag or from the start of the file.
    if (int(offset) == chunk - movi || int(offset) == chunk) PutLittleEndian32(avi, e + 12, half);
  }
  return avi;
}

// A frame whose chunk is shorter than the frame, in the middle of the file
// or cut off at its end, cannot be read (not filled up with an earlier
// frame); its neighbours still can, in order and by a jump.
TEST(AviRead, CutFrameChunksAreUnreadable) {
  testutil::TempFolder tmp;
  const QByteArray whole = PaletteAvi(tmp);
  ASSERT_FALSE(whole.isEmpty());
  const int last = FrameChunkPositions(whole).back();
  struct Case {
    const char* name;
    QByteArray bytes;
    int cutFrame;
  };
  const Case cases[] = {
      {"short_chunk.avi", WithShortChunk(whole, 5), 5},
      {"cut_file.avi", whole.left(last + 8 + 300), kPaletteFrames - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(tmp.write(QLatin1String(c.name), c.bytes));
    for (bool inOrder : {true, false}) {
      TAVIReaderDS reader;
      ASSERT_TRUE(reader.Open(tmp.file(QLatin1String(c.name))));
      if (inOrder) ExpectPaletteFrame(reader, c.cutFrame - 1);
      QImage bitmap;
      EXPECT_FALSE(reader.GetFrame(c.cutFrame, bitmap)) << "in order " << inOrder;
      std::unique_ptr<TImageMatrix48> m;
      EXPECT_FALSE(reader.GetFrame(c.cutFrame, m));
      if (c.cutFrame + 1 < kPaletteFrames) ExpectPaletteFrame(reader, c.cutFrame + 1);
      ExpectPaletteFrame(reader, c.cutFrame - 2);
    }
  }
}

// Headers that claim far more frames than the file holds: the count is the
// index's.
TEST(AviRead, AbsurdFrameCountOfTheHeadersIsBoundedByTheFile) {
  testutil::TempFolder tmp;
  QByteArray avi = PaletteAvi(tmp);
  const int avih = int(avi.indexOf("avih"));
  const int strh = int(avi.indexOf("strh"));
  ASSERT_GT(avih, 0);
  ASSERT_GT(strh, 0);
  PutLittleEndian32(avi, avih + 8 + 16, 2147483632u);  // dwTotalFrames
  PutLittleEndian32(avi, strh + 8 + 32, 2147483632u);  // dwLength
  ASSERT_TRUE(tmp.write(QStringLiteral("huge.avi"), avi));
  TAVIReaderDS reader;
  ASSERT_TRUE(reader.Open(tmp.file(QStringLiteral("huge.avi"))));
  EXPECT_EQ(reader.GetNumberOfFrames(), kPaletteFrames);
  ExpectPaletteFrame(reader, kPaletteFrames - 1);
  QImage bitmap;
  EXPECT_FALSE(reader.GetFrame(kPaletteFrames, bitmap));
}

}  // namespace
