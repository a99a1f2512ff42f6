/*
 * Tests reading, writing, time handling and colour splitting of SER video files. Fixture files are
 * compared with formulas repeated here, while files written by the tests are checked byte by byte
 * or read back through TClassSERFile. A file is a 178-byte header, the frames one after another
 * and, if the header has a valid start time, a trailer of one 8-byte stamp per frame. Decoded
 * samples are 16 bits wide, with 8-bit values in the high byte. A writer's target appears only
 * once Close or the destructor completes it, so tests close the writer before they read.
 */
#include <gtest/gtest.h>

#include "imaging/image_matrix48.h"
#include "imaging/ser_file.h"
#include "test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>
#include <functional>
#include <random>

namespace {

QString Fixture(const char* name) { return testutil::TestDataDir() + QStringLiteral("video/") + QLatin1String(name); }

// The values the fixture writer (tests/data/video/make_ser_fixtures.py) puts
// into its files.
constexpr int kW = 16, kH = 8;
// One tick is 100 ns, the unit of both header start times and of the frame stamps.
constexpr int64_t kTicksPerSecond = 10000000;
// 2024-03-05 21:30:00 UTC: 738949 days from 0001-01-01, plus 77400 s.
constexpr int64_t kStartUTC = (738949LL * 86400 + 77400) * kTicksPerSecond;
// The local clock of the fixture runs one hour ahead of UTC.
constexpr int64_t kStartLocal = kStartUTC + 3600 * kTicksPerSecond;
// 200,000 ticks or 0.02 s, which makes 50 frames per second.
constexpr int64_t kStep = kTicksPerSecond / 50;

// The fixture files contain the results of this formula, so it cannot be changed without writing
// them again. Example: frame 2 at (7, 5) is 80 + 49 + 95 = 224.
int Mono8(int f, int x, int y) { return (f * 40 + x * 7 + y * 19) % 256; }
// Two points are fixed on purpose. The 4095 at (0, 0) makes the first frame use its full 12 bits,
// and the 0x1FFF in frame 2 goes beyond them to test saturation.
int Mono12(int f, int x, int y) {
  if (x == 0 && y == 0) return 4095;
  if (f == 2 && x == 5 && y == 3) return 0x1FFF;
  return (f * 300 + x * 97 + y * 401) % 4096;
}
struct RGB {
  int r, g, b;
};
// One flat colour per frame for the Bayer files: inside a flat area, rebuilding the missing
// colours from the neighbours must return exactly this colour.
const RGB kFlat8[] = {{200, 120, 40}, {30, 180, 220}, {90, 90, 250}};
RGB Rgb8(int f, int x, int y) {
  // The second modulo keeps blue from going negative, as % takes the sign of its left operand in
  // C++. For the fixture's size blue stays positive anyway: x = 15, f = 2 gives 255 - 195 - 2 =
  // 58.
  return {(f * 50 + x * 11) % 256, (y * 29 + f) % 256, ((255 - x * 13 - f) % 256 + 256) % 256};
}
RGB Rgb16(int f, int x, int y) {
  // Blue is 65535 at x = 0 of frame 0, so the first frame already uses 16 bits and its samples are
  // read unshifted.
  return {(f * 5000 + x * 1100) % 65536, (y * 2900 + f * 7) % 65536, ((65535 - x * 1300 - f) % 65536 + 65536) % 65536};
}

TRGBTriple48 Grey(uint32_t v) {
  // Clamps rather than wraps, as the decoder must: 0x1FFF << 4 is 0x1FFF0 and becomes 65535.
  const auto w = static_cast<uint16_t>(std::min<uint32_t>(v, 65535));
  return TRGBTriple48{w, w, w, 65535};
}
TRGBTriple48 Colour(uint32_t r, uint32_t g, uint32_t b) {
  // The struct is filled in the order blue, green, red, the reverse of the arguments. Unlike in
  // Grey, a value above 65535 would wrap here.
  return TRGBTriple48{uint16_t(b), uint16_t(g), uint16_t(r), 65535};
}

// ------------------------------------------------------------ header layout

TEST(SerHeader, FieldsLieAtTheirOffsetsLittleEndian) {
  TSER_Header h = MakeSERHeader();
  // The bytes of this value differ from each other, so a swapped byte order cannot go unnoticed;
  // the same holds for the frame count and the local start time.
  h.mLuID = 0x01020304;
  h.mColorID = 101;
  h.mLittleEndian = 1;
  h.mImageWidth = 640;
  h.mImageHeight = 480;
  h.mPixelDepth = 12;
  h.mFrameCount = 0x11223344;
  std::memcpy(h.mObserver.data(), "Obs", 3);
  std::memcpy(h.mInstrument.data(), "Ins", 3);
  std::memcpy(h.mTelescope.data(), "Tel", 3);
  h.mStartTime = 0x0102030405060708LL;
  h.mStartTime_UTC = -2;
  const QByteArray b = SERHeaderToBytes(h);
  // 14 bytes of signature, seven 4-byte numbers, three 40-byte text fields and two 8-byte times:
  // 14 + 28 + 120 + 16 = 178.
  ASSERT_EQ(b.size(), 178);
  auto i32 = [&](int off) { return qFromLittleEndian<int32_t>(b.constData() + off); };
  auto i64 = [&](int off) { return qFromLittleEndian<int64_t>(b.constData() + off); };
  EXPECT_EQ(b.left(14), QByteArray("LUCAM-RECORDER"));
  EXPECT_EQ(i32(14), 0x01020304);
  EXPECT_EQ(i32(18), 101);
  EXPECT_EQ(i32(22), 1);
  EXPECT_EQ(i32(26), 640);
  EXPECT_EQ(i32(30), 480);
  EXPECT_EQ(i32(34), 12);
  EXPECT_EQ(i32(38), 0x11223344);
  // The length is given because the literal contains a zero byte, at which the constructor would
  // otherwise stop. It checks that the text is followed by zero.
  EXPECT_EQ(b.mid(42, 4), QByteArray("Obs\0", 4));
  EXPECT_EQ(b.mid(82, 3), QByteArray("Ins"));
  EXPECT_EQ(b.mid(122, 3), QByteArray("Tel"));
  // The rest of the 40-byte telescope field, 40 - 3 = 37 bytes, must be zero and not leftover
  // memory.
  EXPECT_EQ(b.mid(125, 37), QByteArray(37, '\0'));
  EXPECT_EQ(i64(162), 0x0102030405060708LL);
  EXPECT_EQ(i64(170), -2);

  TSER_Header back;
  ASSERT_TRUE(SERHeaderFromBytes(b, back));
  EXPECT_EQ(back, h);
  // One byte less than a full header is refused.
  EXPECT_FALSE(SERHeaderFromBytes(b.left(177), back));
}

// ------------------------------------------------------------ reading files of another writer

struct FixtureCase {
  const char* file;
  int32_t colorID;
  int32_t frames;
  int32_t bitDepth;
  // Expected cell of frame f at (x, y); Bayer files are checked away from the border.
  std::function<TRGBTriple48(int, int, int)> cell;
  // True for Bayer files, whose outer two rows and columns are left out of the comparison.
  bool colourFilter;
};

TEST(SerRead, FilesOfAnotherWriterDecodeToTheirValues) {
  const FixtureCase cases[] = {
      {"mono8_local_stamps.ser", 0, 5, 8, [](int f, int x, int y) { return Grey(Mono8(f, x, y) * 256); }, false},
      // 12 bits in 16-bit samples: frame 0's largest value 0x0FFF gives a
      // shift of 4 (0x0FFF -> 0xFFF0); frame 2's 0x1FFF saturates.
      {"mono12_low_first.ser", 0, 4, 12, [](int f, int x, int y) { return Grey(uint32_t(Mono12(f, x, y)) << 4); },
       false},
      {"mono12_high_first.ser", 0, 4, 12, [](int f, int x, int y) { return Grey(uint32_t(Mono12(f, x, y)) << 4); },
       false},
      {"rgb8.ser", 100, 3, 8,
       [](int f, int x, int y) {
         const RGB c = Rgb8(f, x, y);
         return Colour(c.r * 256, c.g * 256, c.b * 256);
       },
       false},
      {"bgr16_low_first.ser", 101, 3, 16,
       [](int f, int x, int y) {
         const RGB c = Rgb16(f, x, y);
         return Colour(c.r, c.g, c.b);
       },
       false},
      {"bayer_rggb8.ser", 8, 3, 8,
       [](int f, int, int) { return Colour(kFlat8[f].r * 256, kFlat8[f].g * 256, kFlat8[f].b * 256); }, true},
      {"bayer_bggr12_high_first.ser", 11, 3, 12,
       [](int f, int, int) { return Colour(kFlat8[f].r * 256, kFlat8[f].g * 256, kFlat8[f].b * 256); }, true},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.file);
    TClassSERFile ser(Fixture(c.file));
    ASSERT_TRUE(ser.OpenForRead());
    EXPECT_EQ(ser.GetHeaderInfo().mColorID, c.colorID);
    ASSERT_EQ(ser.GetHeaderInfo().mFrameCount, c.frames);
    // The depth is known right after opening, before the test has read a frame.
    EXPECT_EQ(ser.GetBitDepth(), c.bitDepth);
    // Read in an order that is not the file's, by index.
    for (int f = c.frames - 1; f >= 0; --f) {
      auto frame = ser.ReadFrame(f);
      ASSERT_TRUE(frame) << "frame " << f;
      ASSERT_EQ(frame->mWidth, kW);
      ASSERT_EQ(frame->mHeight, kH);
      // Near the border a colour filter pixel lacks neighbours on some sides. With a margin of 2,
      // the 16 x 8 picture leaves 12 x 4 cells to compare.
      const int m = c.colourFilter ? 2 : 0;
      for (int y = m; y < kH - m; ++y) {
        for (int x = m; x < kW - m; ++x) {
          ASSERT_EQ(frame->GetPoint(x, y), c.cell(f, x, y)) << "frame " << f << " at " << x << "," << y;
        }
      }
    }
    EXPECT_TRUE(ser.Close());
  }
}

TEST(SerRead, TwelveBitSamplesInSixteenBitWordsAreShiftedToTheTop) {
  // Frame 0's value 0x0FFF: shift 4, 12 bits, decoded 0xFFF0, in both byte orders.
  for (const char* file : {"mono12_low_first.ser", "mono12_high_first.ser"}) {
    TClassSERFile ser(Fixture(file));
    ASSERT_TRUE(ser.OpenForRead());
    auto frame = ser.ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetPoint(0, 0).rgbtGreen, 0xFFF0) << file;
    EXPECT_EQ(ser.GetBitDepth(), 12);
    // A later, brighter frame saturates instead of wrapping to 0xFFF0.
    auto bright = ser.ReadFrame(2);
    ASSERT_TRUE(bright);
    // The shift found from frame 0 applies to later frames too, so brightness stays comparable
    // from frame to frame.
    EXPECT_EQ(bright->GetPoint(5, 3).rgbtGreen, 65535) << file;
  }
}

TEST(SerRead, LocalStampsAreShiftedToUtc) {
  TClassSERFile ser(Fixture("mono8_local_stamps.ser"));
  ASSERT_TRUE(ser.OpenForRead());
  // The offset is what has to be added to a stamp to get UTC, here minus one hour or
  // -36,000,000,000 ticks.
  EXPECT_EQ(ser.GetTimeStampsOffsetToUTC(), kStartUTC - kStartLocal);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ser.GetFrameTimeInUTCFromIndex(i), kStartUTC + i * kStep);
  // An index outside 0 to 4 gives 0, the value that stands for no time.
  EXPECT_EQ(ser.GetFrameTimeInUTCFromIndex(5), 0);
  EXPECT_EQ(ser.GetFrameTimeInUTCFromIndex(-1), 0);
  int64_t mn = 0, mx = 0;
  ASSERT_TRUE(ser.GetMinMaxFrameTimeInUTC(mn, mx));
  EXPECT_EQ(mn, kStartUTC);
  EXPECT_EQ(mx, kStartUTC + 4 * kStep);
  // Five stamps span four steps: 4 * 0.02 s.
  EXPECT_DOUBLE_EQ(ser.GetDurationInSeconds(), 0.08);
  EXPECT_NEAR(ser.GetFramesPerSecond(), 50.0, 1e-9);
  EXPECT_FALSE(ser.IsPreProcessedSERFile());
  // The answers stay after closing.
  ser.Close();
  EXPECT_EQ(ser.GetFrameTimeInUTCFromIndex(4), kStartUTC + 4 * kStep);

  TClassSERFile utc(Fixture("mono12_low_first.ser"));
  ASSERT_TRUE(utc.OpenForRead());
  // This file's stamps are already in UTC and must pass through unchanged.
  EXPECT_EQ(utc.GetTimeStampsOffsetToUTC(), 0);
  EXPECT_EQ(utc.GetFrameTimeInUTCFromIndex(3), kStartUTC + 3 * kStep);

  // Without a start time nothing is read behind the frames.
  TClassSERFile none(Fixture("mono12_high_first.ser"));
  ASSERT_TRUE(none.OpenForRead());
  EXPECT_TRUE(none.GetTimeStamps().empty());
  EXPECT_EQ(none.GetFrameTimeInUTCFromIndex(0), 0);
  // The return value tells that there are no stamps; mn and mx still hold the first file's results
  // before this call and are not looked at again.
  EXPECT_FALSE(none.GetMinMaxFrameTimeInUTC(mn, mx));
  EXPECT_EQ(none.GetFramesPerSecond(), 0.0);
}

TEST(SerRead, CaptureCutShortReadsTheFramesItHas) {
  // Header: 6 frames with stamps; the file holds 3 frames and half a fourth.
  TClassSERFile ser(Fixture("mono8_truncated.ser"));
  ASSERT_TRUE(ser.OpenForRead());
  // The count is lowered to the whole frames present, so the later index checks work with 3 and
  // not with the header's 6.
  EXPECT_EQ(ser.GetHeaderInfo().mFrameCount, 3);
  // The stamps would start behind the sixth frame, where this file has no data. Picture bytes must
  // not be taken for times.
  EXPECT_TRUE(ser.GetTimeStamps().empty());
  for (int f = 0; f < 3; ++f) {
    auto frame = ser.ReadFrame();
    ASSERT_TRUE(frame);
    // The bottom right cell is the last byte of its frame, so this also shows that the frame was
    // read to its end.
    EXPECT_EQ(frame->GetPoint(kW - 1, kH - 1), Grey(Mono8(f, kW - 1, kH - 1) * 256));
  }
  // Reading without an index moves on by one. After the last frame the position equals the count,
  // and the next read fails.
  EXPECT_EQ(ser.GetCurrentFrameIndex(), 3);
  EXPECT_FALSE(ser.ReadFrame());
  EXPECT_FALSE(ser.SetToIndex(3));
  EXPECT_FALSE(ser.ReadFrame(3));
  EXPECT_TRUE(ser.ReadBitmap(3).isNull());
  EXPECT_EQ(ser.GetFrameTimeInUTCFromIndex(0), 0);
  EXPECT_FALSE(ser.IsPreProcessedSERFile());
}

TEST(SerRead, FrameThatCannotBeReadIsAFailureNotTheLastPicture) {
  testutil::TempFolder tmp;
  const QString name = tmp.file(QStringLiteral("cut.ser"));
  ASSERT_TRUE(QFile::copy(Fixture("mono8_local_stamps.ser"), name));
  TClassSERFile ser(name);
  ASSERT_TRUE(ser.OpenForRead());
  // Leaves a decoded picture behind in the reader, the one a failed read could wrongly hand out
  // again.
  ASSERT_TRUE(ser.ReadFrame(1));
  // The file shrinks while it is open (a capture program rewriting it).
  ASSERT_TRUE(QFile::resize(name, 178 + 2 * kW * kH + 10));
  // The file now ends 10 bytes into frame 2: frame 3 lies wholly behind the end and frame 2 has 10
  // of its 128 bytes. Both must fail although the count from opening still includes them.
  EXPECT_FALSE(ser.ReadFrame(3));
  EXPECT_TRUE(ser.ReadBitmap(2).isNull());
  // The file is still open and the frames that are there still read.
  auto again = ser.ReadFrame(0);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetPoint(3, 2), Grey(Mono8(0, 3, 2) * 256));
}

TEST(SerRead, FramesBeyondFourGibibytesAreReached) {
  // 1 MiB frames; frame 4500 starts past 4 GiB. The file is sparse.
  testutil::TempFolder tmp;
  const QString name = tmp.file(QStringLiteral("big.ser"));
  TSER_Header h = MakeSERHeader();
  h.mImageWidth = 1024;
  h.mImageHeight = 1024;
  h.mPixelDepth = 8;
  h.mFrameCount = 5000;
  h.mStartTime = h.mStartTime_UTC = kStartUTC;
  // 64 bits wide so that the products below are too: 4500 * 1,048,576 is 4,718,592,000, more than
  // 32 bits can hold.
  const int64_t fs = 1024 * 1024;
  const int64_t framePos = 178 + 4500 * fs;
  const int64_t trailerPos = 178 + 5000 * fs;
  {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(SERHeaderToBytes(h));
    // Seeking past the end and writing there leaves a gap that reads as zeros, so little of the 5
    // GB need be stored.
    ASSERT_TRUE(f.seek(framePos));
    QByteArray frame(fs, '\0');
    // Only the first and last byte are marked, so a start that is off by a single byte shows in
    // one of the two corners.
    frame[qsizetype(0)] = char(7);
    frame[qsizetype(fs - 1)] = char(9);
    f.write(frame);
    // The trailer has one 8-byte stamp per frame, so the stamp of frame 4500 lies 36,000 bytes
    // into it.
    ASSERT_TRUE(f.seek(trailerPos + 4500 * 8));
    int64_t stamp = qToLittleEndian<int64_t>(kStartUTC + 4500 * kStep);
    f.write(reinterpret_cast<const char*>(&stamp), 8);
    // Gives the file the full length its header calls for, 5000 frames and 5000 stamps.
    ASSERT_TRUE(f.resize(trailerPos + 5000 * 8));
  }
  TClassSERFile ser(name);
  ASSERT_TRUE(ser.OpenForRead());
  EXPECT_EQ(ser.GetHeaderInfo().mFrameCount, 5000);
  ASSERT_TRUE(ser.SetToIndex(4500));
  EXPECT_EQ(ser.GetCurrentFrameIndex(), 4500);
  auto frame = ser.ReadFrame();
  ASSERT_TRUE(frame);
  // An 8-bit sample is decoded into the high byte: 7 becomes 7 * 256 = 1792.
  EXPECT_EQ(frame->GetPoint(0, 0).rgbtRed, 7 * 256);
  EXPECT_EQ(frame->GetPoint(1023, 1023).rgbtRed, 9 * 256);
  EXPECT_EQ(ser.GetCurrentFrameIndex(), 4501);
  EXPECT_EQ(ser.GetFrameTimeInUTCFromIndex(4500), kStartUTC + 4500 * kStep);
}

// Frames large enough to be read in pieces (the last one short): every sample
// lands where it was, and a frame the file no longer holds whole is a failure
// that leaves the frames before it readable.
TEST(SerRead, LargeFramesReadInPiecesWholeOrNotAtAll) {
  testutil::TempFolder tmp;
  const QString name = tmp.file(QStringLiteral("large.ser"));
  constexpr int32_t kWide = 1000, kTall = 700, kFrames = 3;
  constexpr int64_t kFrameBytes = int64_t{kWide} * kTall;
  // Neighbours along x, y and frame number differ, so a piece stored in the wrong place or taken
  // from the wrong frame is noticed.
  const auto sample = [](int32_t x, int32_t y, int32_t f) { return uint8_t((x * 7 + y * 13 + f * 31) & 0xFF); };
  TSER_Header h = MakeSERHeader();
  h.mImageWidth = kWide;
  h.mImageHeight = kTall;
  h.mPixelDepth = 8;
  h.mFrameCount = kFrames;
  {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(SERHeaderToBytes(h));
    QByteArray frame(kFrameBytes, '\0');
    for (int32_t i = 0; i < kFrames; ++i) {
      for (int32_t y = 0; y < kTall; ++y)
        for (int32_t x = 0; x < kWide; ++x) frame[qsizetype(y) * kWide + x] = char(sample(x, y, i));
      ASSERT_EQ(f.write(frame), kFrameBytes);
    }
  }
  TClassSERFile ser(name);
  ASSERT_TRUE(ser.OpenForRead());
  // Starts without any cells and takes the frame's size from the first read; later reads use the
  // same matrix again.
  TImageMatrix48 frame(0, 0, TRGBTriple48{});
  // An ASSERT returns from the function it stands in, so here it ends the lambda at the first
  // wrong cell and the test itself goes on.
  const auto expectFrame = [&](int32_t i) {
    for (int32_t y = 0; y < kTall; ++y)
      for (int32_t x = 0; x < kWide; ++x)
        ASSERT_EQ(frame.GetPoint(x, y), Grey(uint32_t(sample(x, y, i)) << 8)) << i << " at " << x << "," << y;
  };
  for (int32_t i = 0; i < kFrames; ++i) {
    ASSERT_TRUE(ser.SetToIndex(i));
    ASSERT_TRUE(ser.ReadFrame(frame));
    expectFrame(i);
  }
  // The last frame loses its final bytes while the file is open.
  ASSERT_TRUE(QFile::resize(name, 178 + kFrames * kFrameBytes - 100));
  // Moving to the frame still succeeds, because the count was fixed on opening. Only the read
  // finds the 100 missing bytes.
  ASSERT_TRUE(ser.SetToIndex(kFrames - 1));
  EXPECT_FALSE(ser.ReadFrame(frame));
  ASSERT_TRUE(ser.SetToIndex(1));
  // The failed read must spoil neither the reader nor the reused matrix.
  ASSERT_TRUE(ser.ReadFrame(frame));
  expectFrame(1);
}

TEST(SerRead, UnsupportedColourIdOrShortHeaderFails) {
  testutil::TempFolder tmp;
  // 7, 12 and 102 lie right beside accepted ids (8, 11 and 101), which catches a range check that
  // is off by one; -1 covers negative numbers.
  for (int32_t id : {12, 102, -1, 7}) {
    TSER_Header h = MakeSERHeader();
    h.mColorID = id;
    h.mImageWidth = h.mImageHeight = 2;
    h.mPixelDepth = 8;
    h.mFrameCount = 1;
    // Four bytes are just the one 2 x 2 frame of 8 bits that the header announces, so the colour
    // id is the only reason left to refuse the file.
    ASSERT_TRUE(tmp.write(QStringLiteral("bad.ser"), SERHeaderToBytes(h) + QByteArray(4, '\1')));
    TClassSERFile ser(tmp.file(QStringLiteral("bad.ser")));
    EXPECT_FALSE(ser.OpenForRead()) << id;
    // A failed open leaves an empty header, not the one just refused.
    EXPECT_EQ(ser.GetHeaderInfo(), TSER_Header{}) << id;
    EXPECT_EQ(ser.GetFileStatus(), TSER_FileStatus::_fsClosed);
    EXPECT_FALSE(ser.ReadFrame(0));

    TClassSERFile out(tmp.file(QStringLiteral("out.ser")));
    // Writing applies the same rule as reading and refuses before any file is created.
    EXPECT_FALSE(out.OpenForWrite(h)) << id;
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("out.ser"))));
  }
  ASSERT_TRUE(tmp.write(QStringLiteral("short.ser"), SERHeaderToBytes(MakeSERHeader()).left(177)));
  TClassSERFile shortFile(tmp.file(QStringLiteral("short.ser")));
  EXPECT_FALSE(shortFile.OpenForRead());
  TClassSERFile missing(tmp.file(QStringLiteral("missing.ser")));
  EXPECT_FALSE(missing.OpenForRead());
}

TEST(SerRead, BitmapOfMonoAndColourFrames) {
  QImage bitmap;
  ASSERT_TRUE(GetSERFrameAsBitmap(Fixture("mono8_local_stamps.ser"), 2, bitmap));
  ASSERT_EQ(bitmap.format(), QImage::Format_BGR888);
  ASSERT_EQ(bitmap.size(), QSize(kW, kH));
  // Format_BGR888 has three bytes per pixel with blue first: pixel 7 starts at byte 21, and its
  // red is at byte 23. Grey must be the same in both, here 224.
  const uchar* line = bitmap.constScanLine(5);
  EXPECT_EQ(line[3 * 7], Mono8(2, 7, 5));
  EXPECT_EQ(line[3 * 7 + 2], Mono8(2, 7, 5));

  TClassSERFile rgb(Fixture("rgb8.ser"));
  ASSERT_TRUE(rgb.OpenForRead());
  const QImage c = rgb.ReadBitmap(1);
  ASSERT_FALSE(c.isNull());
  // Works out to red 94, green 175 and blue 202, three different values, so swapped channels would
  // show.
  const RGB v = Rgb8(1, 4, 6);
  const uchar* l = c.constScanLine(6);
  EXPECT_EQ(l[3 * 4], v.b);
  EXPECT_EQ(l[3 * 4 + 1], v.g);
  EXPECT_EQ(l[3 * 4 + 2], v.r);

  // Opened, but no such frame: true with a null bitmap.
  ASSERT_TRUE(GetSERFrameAsBitmap(Fixture("mono8_local_stamps.ser"), 99, bitmap));
  EXPECT_TRUE(bitmap.isNull());
  // False is kept for a file that cannot be opened, so a caller can tell that from a frame index
  // that does not exist.
  EXPECT_FALSE(GetSERFrameAsBitmap(Fixture("nothing.ser"), 0, bitmap));
}

// ------------------------------------------------------------ writing

std::unique_ptr<TImageMatrix48> RandomFrame(int w, int h, std::mt19937& rng) {
  auto m = std::make_unique<TImageMatrix48>(w, h, TRGBTriple48{});
  // The generator comes in by reference and moves on, so successive frames differ while a fixed
  // seed keeps each run the same.
  std::uniform_int_distribution<int> d(0, 65535);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      m->SetPoint(x, y, TRGBTriple48{uint16_t(d(rng)), uint16_t(d(rng)), uint16_t(d(rng)), 65535});
    }
  }
  // A full-scale value in every frame keeps 16-bit samples unshifted on reading.
  m->SetPoint(0, 0, TRGBTriple48{65535, 65535, 65535, 65535});
  return m;
}

TEST(SerWrite, WrittenFilesReadBackBitIdentically) {
  struct Case {
    int32_t colorID, depth, byteOrder;
    bool stamps;
  };
  // Covers mono, RGB and BGR with both depths, both byte orders and with or without stamps, though
  // not in every combination.
  const Case cases[] = {{0, 8, 0, true},    {0, 16, 0, false},  {0, 16, 1, true},  {100, 8, 1, false},
                        {100, 16, 0, true}, {101, 16, 1, true}, {101, 8, 0, false}};
  testutil::TempFolder tmp;
  std::mt19937 rng(42);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.colorID << " depth " << c.depth << " order " << c.byteOrder);
    TSER_Header h = MakeSERHeader();
    h.mColorID = c.colorID;
    h.mLittleEndian = c.byteOrder;
    h.mImageWidth = 7;
    h.mImageHeight = 5;
    h.mPixelDepth = c.depth;
    h.mFrameCount = 99;  // the writer counts for itself
    // Without a start time the writer adds no trailer, even though stamps are still passed to
    // WriteFrame.
    if (c.stamps) h.mStartTime = h.mStartTime_UTC = kStartUTC;
    const QString first = tmp.file(QStringLiteral("first.ser"));
    const QString second = tmp.file(QStringLiteral("second.ser"));
    {
      TClassSERFile out(first);
      ASSERT_TRUE(out.OpenForWrite(h));
      for (int i = 0; i < 4; ++i) {
        auto frame = RandomFrame(7, 5, rng);
        // The channel decides which colour goes into a mono file.
        ASSERT_TRUE(out.WriteFrame(frame.get(), kStartUTC + i * kStep, ctGREEN));
      }
      EXPECT_EQ(out.GetCurrentFrameIndex(), 4);
      ASSERT_TRUE(out.Close());
    }
    TClassSERFile in(first);
    ASSERT_TRUE(in.OpenForRead());
    ASSERT_EQ(in.GetHeaderInfo().mFrameCount, 4);
    {
      // The header goes back exactly as it was read, so a field changed on the way would make the
      // two files differ.
      TClassSERFile out(second);
      ASSERT_TRUE(out.OpenForWrite(in.GetHeaderInfo()));
      for (int i = 0; i < 4; ++i) {
        auto frame = in.ReadFrame();
        ASSERT_TRUE(frame);
        // Local and UTC start are equal, so the offset is 0 and the UTC times are the stamps as
        // first written. Without a trailer this passes 0.
        ASSERT_TRUE(out.WriteFrame(frame.get(), in.GetFrameTimeInUTCFromIndex(i), ctGREEN));
      }
      ASSERT_TRUE(out.Close());
    }
    const QByteArray a = tmp.read(QStringLiteral("first.ser"));
    const QByteArray b = tmp.read(QStringLiteral("second.ser"));
    const int samples = c.colorID == 0 ? 1 : 3;
    const int bytes = c.depth > 8 ? 2 : 1;
    // Each frame has 7 * 5 = 35 pixels, and four stamps take 32 bytes. For id 100 with 16 bits and
    // stamps: 178 + 4 * 35 * 3 * 2 + 32 = 1050.
    EXPECT_EQ(a.size(), 178 + 4 * 35 * samples * bytes + (c.stamps ? 32 : 0));
    // Low bytes dropped at 8 bits are lost in the first writing only. From then on, reading and
    // writing must keep every bit.
    EXPECT_EQ(a, b);
  }
}

// Rows wider than the decoder's vector steps, with a remainder, in both byte
// orders and reused matrices: every grey sample comes back where it was.
TEST(SerRead, WideRowsDecodeEverySampleIntoAReusedMatrix) {
  struct Case {
    int32_t depth, byteOrder;
  };
  const Case cases[] = {{8, 0}, {16, 0}, {16, 1}};
  testutil::TempFolder tmp;
  std::mt19937 rng(7);
  // 37 leaves a remainder of 5 after steps of 8, 16 or 32 samples, so both the wide steps and the
  // rest of the row are used.
  constexpr int kWide = 37, kRows = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth << " order " << c.byteOrder);
    TSER_Header h = MakeSERHeader();
    h.mLittleEndian = c.byteOrder;
    h.mImageWidth = kWide;
    h.mImageHeight = kRows;
    h.mPixelDepth = c.depth;
    const QString name = tmp.file(QStringLiteral("wide.ser"));
    std::vector<std::unique_ptr<TImageMatrix48>> written;
    {
      TClassSERFile out(name);
      ASSERT_TRUE(out.OpenForWrite(h));
      for (int i = 0; i < 2; ++i) {
        // Kept until the file is read back, since the random contents cannot be worked out again.
        written.push_back(RandomFrame(kWide, kRows, rng));
        ASSERT_TRUE(out.WriteFrame(written.back().get(), kStartUTC + i * kStep, ctGREEN));
      }
      ASSERT_TRUE(out.Close());
    }
    TClassSERFile in(name);
    ASSERT_TRUE(in.OpenForRead());
    TImageMatrix48 frame(0, 0, TRGBTriple48{});
    for (int i = 0; i < 2; ++i) {
      // Goes on to the next frame by itself. The second pass finds the matrix filled with the
      // first frame, so a cell left unwritten would show the old value.
      ASSERT_TRUE(in.ReadFrame(frame));
      for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kWide; ++x) {
          const uint32_t g = written[i]->GetPoint(x, y).rgbtGreen;
          // An 8-bit file keeps only the high byte, so 0xABCD comes back as 0xAB00; 16 bits come
          // back whole.
          ASSERT_EQ(frame.GetPoint(x, y), Grey(c.depth == 8 ? g >> 8 << 8 : g)) << i << " at " << x << "," << y;
        }
    }
  }
}

TEST(SerWrite, FileLayoutSamplesAndTrailer) {
  testutil::TempFolder tmp;
  TSER_Header h = MakeSERHeader();
  h.mColorID = 100;
  h.mLittleEndian = 1;  // high byte first
  h.mImageWidth = 2;
  h.mImageHeight = 1;
  h.mPixelDepth = 16;
  h.mStartTime = h.mStartTime_UTC = 12345;
  const QString name = tmp.file(QStringLiteral("layout.ser"));
  TClassSERFile out(name);
  ASSERT_TRUE(out.OpenForWrite(h));
  TImageMatrix48 m(2, 1, TRGBTriple48{});
  // The twelve bytes of the two pixels differ from each other, so the byte string below fixes both
  // channel and byte order.
  m.SetPoint(0, 0, Colour(0x1122, 0x3344, 0x5566));
  m.SetPoint(1, 0, Colour(0xA1A2, 0xB1B2, 0xC1C2));
  ASSERT_TRUE(out.WriteFrame(&m, 777, ctALL));
  // A stamp is stored as it is given, even a negative one.
  ASSERT_TRUE(out.WriteFrame(&m, -5, ctALL));
  // Nothing reaches the target before the file is complete.
  EXPECT_FALSE(QFileInfo::exists(name));
  ASSERT_TRUE(out.Close());
  const QByteArray b = tmp.read(QStringLiteral("layout.ser"));
  ASSERT_EQ(b.size(), 178 + 2 * 12 + 16);
  // The frame count is in the header at offset 38 by the time the file is closed; the test never
  // set it.
  EXPECT_EQ(qFromLittleEndian<int32_t>(b.constData() + 38), 2);
  EXPECT_EQ(b.mid(178, 12), QByteArray::fromHex("112233445566A1A2B1B2C1C2"));
  // The trailer starts behind two frames of 12 bytes. Like the header, it stays low byte first
  // although the samples are high byte first.
  EXPECT_EQ(qFromLittleEndian<int64_t>(b.constData() + 178 + 24), 777);
  EXPECT_EQ(qFromLittleEndian<int64_t>(b.constData() + 178 + 32), -5);

  // 8 bits take the high byte; no start time, no trailer.
  h.mPixelDepth = 8;
  h.mColorID = 101;
  h.mStartTime = h.mStartTime_UTC = 0;
  TClassSERFile out8(name);
  ASSERT_TRUE(out8.OpenForWrite(h));
  ASSERT_TRUE(out8.WriteFrame(&m, 777, ctALL));
  ASSERT_TRUE(out8.Close());
  // Id 101 stores blue first: 0x5566, 0x3344 and 0x1122 leave the bytes 55, 33 and 11.
  EXPECT_EQ(tmp.read(QStringLiteral("layout.ser")).mid(178), QByteArray::fromHex("553311C1B1A1"));
}

TEST(SerWrite, ChannelChoiceAndColourFilterMosaics) {
  // A 4 x 2 image whose red, green and blue words differ everywhere.
  TImageMatrix48 m(4, 2, TRGBTriple48{});
  for (int y = 0; y < 2; ++y) {
    // The words depend on x but not on y, so a sample tells its channel and column; the row shows
    // only in the filter pattern.
    for (int x = 0; x < 4; ++x) m.SetPoint(x, y, Colour(0x1000 + x, 0x2000 + x, 0x3000 + x));
  }
  struct Case {
    int32_t colorID;
    TSER_Color channel;
    const char* expected;  // per position: R, G, B or c, m, y for 65535 - R, G, B
  };
  // The eight letters are two rows of four samples. For id 8 the rows are RGRG and GBGB; ids 16 to
  // 19 store complements. A mono file given ctALL takes green.
  const Case cases[] = {
      {0, ctRED, "RRRRRRRR"},  {0, ctGREEN, "GGGGGGGG"}, {0, ctBLUE, "BBBBBBBB"}, {0, ctALL, "GGGGGGGG"},
      {8, ctALL, "RGRGGBGB"},  {9, ctALL, "GRGRBGBG"},   {10, ctALL, "GBGBRGRG"}, {11, ctALL, "BGBGGRGR"},
      {16, ctALL, "cycyymym"}, {17, ctALL, "ycycmymy"},  {18, ctALL, "ymymcycy"}, {19, ctALL, "mymyycyc"},
  };
  testutil::TempFolder tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.colorID << " channel " << int(c.channel));
    TSER_Header h = MakeSERHeader();
    h.mColorID = c.colorID;
    h.mImageWidth = 4;
    h.mImageHeight = 2;
    h.mPixelDepth = 16;
    TClassSERFile out(tmp.file(QStringLiteral("m.ser")));
    ASSERT_TRUE(out.OpenForWrite(h));
    ASSERT_TRUE(out.WriteFrame(&m, 0, c.channel));
    ASSERT_TRUE(out.Close());
    const QByteArray b = tmp.read(QStringLiteral("m.ser"));
    // Eight samples of two bytes and no trailer, as no start time was set.
    ASSERT_EQ(b.size(), 178 + 16);
    for (int i = 0; i < 8; ++i) {
      const int x = i % 4;
      const TRGBTriple48 p = m.GetPoint(x, i / 4);
      uint16_t want = 0;
      switch (c.expected[i]) {
        case 'R': want = p.rgbtRed; break;
        case 'G': want = p.rgbtGreen; break;
        case 'B': want = p.rgbtBlue; break;
        // The complementary colour is what is missing from full scale: red 0x1001 gives 65535 -
        // 4097 = 61438.
        case 'c': want = 65535 - p.rgbtRed; break;
        case 'm': want = 65535 - p.rgbtGreen; break;
        case 'y': want = 65535 - p.rgbtBlue; break;
      }
      EXPECT_EQ(qFromLittleEndian<uint16_t>(b.constData() + 178 + 2 * i), want) << "sample " << i;
    }
  }
}

TEST(SerWrite, PureRedBayerMosaicEightBit) {
  testutil::TempFolder tmp;
  TSER_Header h = MakeSERHeader();
  h.mColorID = 8;
  h.mImageWidth = 4;
  h.mImageHeight = 4;
  h.mPixelDepth = 8;
  TClassSERFile out(tmp.file(QStringLiteral("red.ser")));
  ASSERT_TRUE(out.OpenForWrite(h));
  const TImageMatrix48 red(4, 4, Colour(65535, 0, 0));
  ASSERT_TRUE(out.WriteFrame(&red, 0, ctALL));
  ASSERT_TRUE(out.Close());
  // Red passes only at even columns of even rows. The other samples belong to green or blue and
  // must be 0.
  EXPECT_EQ(tmp.read(QStringLiteral("red.ser")).mid(178), QByteArray::fromHex("FF00FF0000000000FF00FF0000000000"));
}

TEST(SerWrite, RefusedFramesLeaveTheCountUnchanged) {
  testutil::TempFolder tmp;
  TSER_Header h = MakeSERHeader();
  h.mImageWidth = 4;
  h.mImageHeight = 3;
  h.mPixelDepth = 8;
  TClassSERFile out(tmp.file(QStringLiteral("w.ser")));
  const TImageMatrix48 right(4, 3, TRGBTriple48{});
  const TImageMatrix48 narrow(3, 3, TRGBTriple48{});
  EXPECT_FALSE(out.WriteFrame(&right, 0, ctALL));  // not open
  ASSERT_TRUE(out.OpenForWrite(h));
  // Opening again in the same mode is answered with true, while a change to reading is refused as
  // long as the file is open for writing.
  EXPECT_TRUE(out.OpenForWrite(h));
  EXPECT_FALSE(out.OpenForRead());
  ASSERT_TRUE(out.WriteFrame(&right, 0, ctALL));
  // Wrong width, no matrix and wrong bitmap height are each refused before anything is stored. A
  // partial frame would shift the frames behind it.
  EXPECT_FALSE(out.WriteFrame(&narrow, 0, ctALL));
  EXPECT_FALSE(out.WriteFrame(nullptr, 0, ctALL));
  EXPECT_FALSE(out.WriteFrame(QImage(4, 2, QImage::Format_BGR888), 0));
  EXPECT_EQ(out.GetCurrentFrameIndex(), 1);
  QImage bitmap(4, 3, QImage::Format_BGR888);
  bitmap.fill(QColor(10, 20, 30));
  ASSERT_TRUE(out.WriteFrame(bitmap, 0));
  // The header's count follows the accepted frames while the file is still open.
  EXPECT_EQ(out.GetHeaderInfo().mFrameCount, 2);
  ASSERT_TRUE(out.Close());
  // Closing sets the position back to the start.
  EXPECT_EQ(out.GetCurrentFrameIndex(), 0);
  // A bitmap goes in as ctALL: the green byte for a mono file.
  EXPECT_EQ(tmp.read(QStringLiteral("w.ser")).mid(178 + 12), QByteArray(12, char(20)));

  TClassSERFile in(tmp.file(QStringLiteral("w.ser")));
  ASSERT_TRUE(in.OpenForRead());
  // The refusal also holds the other way round, for a file open for reading.
  EXPECT_FALSE(in.OpenForWrite(h));
}

TEST(SerWrite, ExistingFileIsReplacedOnlyByACompleteFile) {
  testutil::TempFolder tmp;
  const QString name = tmp.file(QStringLiteral("keep.ser"));
  ASSERT_TRUE(tmp.write(QStringLiteral("keep.ser"), "old"));
  TSER_Header h = MakeSERHeader();
  h.mImageWidth = h.mImageHeight = 2;
  h.mPixelDepth = 8;
  const TImageMatrix48 m(2, 2, TRGBTriple48{});
  {
    TClassSERFile out(name);
    ASSERT_TRUE(out.OpenForWrite(h));
    ASSERT_TRUE(out.WriteFrame(&m, 0, ctALL));
    // Even after a frame has been written, the old file is still what others see.
    EXPECT_EQ(tmp.read(QStringLiteral("keep.ser")), QByteArray("old"));
  }  // destroying the object completes the file
  // The new file is the header and one 2 x 2 frame of 8 bits.
  EXPECT_EQ(tmp.read(QStringLiteral("keep.ser")).size(), 178 + 4);

  // The file cannot take its name at the end: Close fails and leaves no
  // temporary file behind.
  const QString blocked = tmp.file(QStringLiteral("blocked.ser"));
  TClassSERFile out(blocked);
  ASSERT_TRUE(out.OpenForWrite(h));
  ASSERT_TRUE(out.WriteFrame(&m, 0, ctALL));
  // A folder that is not empty takes the target's name after opening, so the step that gives the
  // finished file its name has to fail.
  QDir(tmp.path()).mkpath(QStringLiteral("blocked.ser/inside"));
  EXPECT_FALSE(out.Close());
  // The object is closed even when Close reports a failure, so nothing is left to try again.
  EXPECT_EQ(out.GetFileStatus(), TSER_FileStatus::_fsClosed);
  // Hidden files are listed too, so a leftover temporary file with a leading dot would be seen.
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.ser")});
}

// ------------------------------------------------------------ time

TEST(SerTime, JulianDateConversions) {
  // This Julian date is midnight of 0001-01-01, where the tick count starts.
  EXPECT_EQ(TClassSERFile::GetFrameTimeFromJD(1721425.5), 0);
  // 2000-01-01 12:00 UT: 730119.5 days after 0001-01-01.
  EXPECT_EQ(TClassSERFile::GetFrameTimeFromJD(2451545.0), 630823248000000000LL);
  // The way back: 730119.5 days of 864,000,000,000 ticks each give the number used here.
  EXPECT_DOUBLE_EQ(TClassSERFile::GetJDFromFrameTime(630823248000000000LL), 2451545.0);
  // 2024-03-05 21:30 UT; a Julian date this large resolves about 400 ticks.
  EXPECT_NEAR(double(TClassSERFile::GetFrameTimeFromJD(2460374.5 + 21.5 / 24.0)), double(kStartUTC), 500.0);
  // A date that is not a number gives 0, the value for no time, because converting NaN to an
  // integer is undefined.
  EXPECT_EQ(TClassSERFile::GetFrameTimeFromJD(std::nan("")), 0);
}

TEST(SerTime, ValidStartTimes) {
  testutil::TempFolder tmp;
  const struct {
    int64_t start;
    bool valid;
  } cases[] = {{0, false}, {1, true}, {kSERMaxValidTime, true}, {kSERMaxValidTime + 1, false}, {-1, false}};
  // Valid start times run from 1 up to and including kSERMaxValidTime; 0 means that there is none.
  for (const auto& c : cases) {
    TSER_Header h = MakeSERHeader();
    h.mStartTime = c.start;
    TClassSERFile out(tmp.file(QStringLiteral("t.ser")));
    // An invalid start time does not prevent writing; it only means that the file has no valid
    // stamps.
    ASSERT_TRUE(out.OpenForWrite(h));
    EXPECT_EQ(out.HasValidTimeStamps(), c.valid) << c.start;
    out.Close();
  }
}

// A written-and-read-again video of 2 x 2 mono frames with these stamps.
std::unique_ptr<TClassSERFile> VideoWithStamps(testutil::TempFolder& tmp, const std::vector<int64_t>& stamps,
                                               int64_t startLocal, int64_t startUtc) {
  TSER_Header h = MakeSERHeader();
  h.mImageWidth = h.mImageHeight = 2;
  h.mPixelDepth = 8;
  h.mStartTime = startLocal;
  h.mStartTime_UTC = startUtc;
  const QString name = tmp.file(QStringLiteral("stamps.ser"));
  {
    TClassSERFile out(name);
    // An ASSERT cannot be used in a function that returns a value, so a failure is handed on as a
    // null pointer, which the callers check.
    if (!out.OpenForWrite(h)) return nullptr;
    const TImageMatrix48 m(2, 2, TRGBTriple48{});
    for (int64_t s : stamps) out.WriteFrame(&m, s, ctALL);
  }
  // The writer went out of scope above and so completed the file; only then can it be opened under
  // its name.
  auto in = std::make_unique<TClassSERFile>(name);
  if (!in->OpenForRead()) return nullptr;
  return in;
}

TEST(SerTime, FramesPerSecondAndRemovedFrames) {
  testutil::TempFolder tmp;
  auto steps = [](double other) {
    std::vector<int64_t> s;
    int64_t t = kStartUTC;
    for (int i = 0; i < 100; ++i) {
      s.push_back(t);
      // Only the step from stamp 50 to stamp 51 can differ. Passing 0 keeps all 99 steps at
      // 200,000 ticks.
      t += (i == 50 && other > 0) ? int64_t(other * 1e7) : int64_t(0.02 * 1e7);
    }
    return s;
  };
  auto even = VideoWithStamps(tmp, steps(0), kStartUTC, kStartUTC);
  ASSERT_TRUE(even);
  // 100 stamps 0.02 s apart span 99 intervals: 50 per second.
  EXPECT_NEAR(even->GetFramesPerSecond(), 50.0, 1e-9);
  EXPECT_NEAR(even->GetDurationInSeconds(), 1.98, 1e-12);
  EXPECT_FALSE(even->IsPreProcessedSERFile());

  auto gap = VideoWithStamps(tmp, steps(0.031), kStartUTC, kStartUTC);
  ASSERT_TRUE(gap);
  // With a usual step of 0.02 s, a gap of 0.031 s or 1.55 steps counts as removed frames. The next
  // case, 0.029 s or 1.45 steps, does not, so the limit lies between them.
  EXPECT_TRUE(gap->IsPreProcessedSERFile());
  auto smallGap = VideoWithStamps(tmp, steps(0.029), kStartUTC, kStartUTC);
  ASSERT_TRUE(smallGap);
  EXPECT_FALSE(smallGap->IsPreProcessedSERFile());

  std::vector<int64_t> back = steps(0);
  // Makes time run backwards once, which a plain recording does not do; the first and last stamps
  // stay the same.
  std::swap(back[10], back[11]);
  auto reordered = VideoWithStamps(tmp, back, kStartUTC, kStartUTC);
  ASSERT_TRUE(reordered);
  EXPECT_TRUE(reordered->IsPreProcessedSERFile());

  // All stamps equal: no frame rate, and an answer without a division by zero.
  auto still = VideoWithStamps(tmp, std::vector<int64_t>(5, kStartUTC), kStartUTC, kStartUTC);
  ASSERT_TRUE(still);
  EXPECT_EQ(still->GetFramesPerSecond(), 0.0);
  EXPECT_EQ(still->GetDurationInSeconds(), 0.0);
  EXPECT_FALSE(still->IsPreProcessedSERFile());

  // Two frames are too few to tell.
  auto two = VideoWithStamps(tmp, {kStartUTC, kStartUTC + 10 * kTicksPerSecond}, kStartUTC, kStartUTC);
  ASSERT_TRUE(two);
  // Two stamps 10 s apart are one interval, so 0.1 frames per second. Even such a gap says nothing
  // about removed frames, as there is no other step to compare it with.
  EXPECT_NEAR(two->GetFramesPerSecond(), 0.1, 1e-12);
  EXPECT_FALSE(two->IsPreProcessedSERFile());
}

TEST(SerTime, LocalOrUtcStamps) {
  testutil::TempFolder tmp;
  const int64_t hour = 3600 * kTicksPerSecond;
  // Stamps at the local start, one hour after the UTC start: local stamps.
  auto local = VideoWithStamps(tmp, {kStartUTC + hour, kStartUTC + hour + kStep}, kStartUTC + hour, kStartUTC);
  ASSERT_TRUE(local);
  // UTC start minus local start. Added to a stamp it removes the hour, as the next check shows for
  // the second frame.
  EXPECT_EQ(local->GetTimeStampsOffsetToUTC(), -hour);
  EXPECT_EQ(local->GetFrameTimeInUTCFromIndex(1), kStartUTC + kStep);

  // No UTC start: the local start stands in for it, and the offset is 0.
  auto noUtc = VideoWithStamps(tmp, {kStartUTC, kStartUTC + kStep}, kStartUTC, 0);
  ASSERT_TRUE(noUtc);
  EXPECT_EQ(noUtc->GetHeaderInfo().mStartTime_UTC, kStartUTC);
  EXPECT_EQ(noUtc->GetTimeStampsOffsetToUTC(), 0);

  // Stamps nearer the UTC start: UTC stamps.
  auto utc = VideoWithStamps(tmp, {kStartUTC + 5, kStartUTC + kStep}, kStartUTC + hour, kStartUTC);
  ASSERT_TRUE(utc);
  // The first stamp is 5 ticks from the UTC start but almost an hour from the local one, so no
  // shift may be applied.
  EXPECT_EQ(utc->GetTimeStampsOffsetToUTC(), 0);
}

// ------------------------------------------------------------ split into three files

TEST(SerSplit, FileNamesReplaceOnlyTheFilesOwnExtension) {
  // The ending is found in any mix of upper and lower case and is replaced only at the end of the
  // name, not in a folder such as x.ser.d. A different extension such as .avi stays, and the
  // suffix is added behind it.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"/data/video.ser", "/data/video-red.ser"},
      {"/data/Video.SER", "/data/Video-red.ser"},
      {"/data/x.ser.d/video.Ser", "/data/x.ser.d/video-red.ser"},
      {"/data/x.ser.d/video", "/data/x.ser.d/video-red.ser"},
      {"/data/video.avi", "/data/video.avi-red.ser"},
      {"C:\\x.ser\\video.ser", "C:\\x.ser\\video-red.ser"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TClassSERFileWithRGBSplit::SplitFileName(QString::fromUtf8(c.in), QStringLiteral("-red.ser")),
              QString::fromUtf8(c.out));
  }
}

TEST(SerSplit, ThreeMonoFilesOrOneFile) {
  testutil::TempFolder tmp;
  // The folder's name ends in .ser as well, so a replacement in the wrong place would send the
  // files to a folder that does not exist.
  QDir(tmp.path()).mkpath(QStringLiteral("run.ser"));
  const QString name = tmp.file(QStringLiteral("run.ser/Jupiter.SER"));
  TImageMatrix48 m(2, 2, TRGBTriple48{});
  // Red rises from 0x1100 to 0x4400, green stays at 0x2200 and blue rises from 0x3300 to 0x3600,
  // so each of the three files has contents of its own.
  for (int i = 0; i < 4; ++i) m.SetPoint(i % 2, i / 2, Colour(0x1100 * (i + 1), 0x2200, 0x3300 + i * 0x100));
  TSER_Header h = MakeSERHeader();
  h.mImageWidth = h.mImageHeight = 2;
  h.mPixelDepth = 8;
  h.mStartTime = h.mStartTime_UTC = kStartUTC;
  {
    TClassSERFileWithRGBSplit split(name, true, false);
    ASSERT_TRUE(split.OpenForWrite(h));
    ASSERT_TRUE(split.WriteFrame(&m, kStartUTC));
    ASSERT_TRUE(split.WriteFrame(&m, kStartUTC + kStep));
    // The three files are mono, so the header reported for them has colour id 0.
    EXPECT_EQ(split.GetHeaderInfo().mColorID, 0);
    ASSERT_TRUE(split.Close());
  }
  const struct {
    const char* file;
    std::function<uint16_t(const TRGBTriple48&)> channel;
  } files[] = {{"run.ser/Jupiter-red.ser", [](const TRGBTriple48& c) { return c.rgbtRed; }},
               {"run.ser/Jupiter-green.ser", [](const TRGBTriple48& c) { return c.rgbtGreen; }},
               {"run.ser/Jupiter-blue.ser", [](const TRGBTriple48& c) { return c.rgbtBlue; }}};
  for (const auto& f : files) {
    TClassSERFile in(tmp.file(QString::fromUtf8(f.file)));
    ASSERT_TRUE(in.OpenForRead()) << f.file;
    EXPECT_EQ(in.GetHeaderInfo().mColorID, 0);
    EXPECT_EQ(in.GetHeaderInfo().mFrameCount, 2);
    EXPECT_EQ(in.GetFrameTimeInUTCFromIndex(1), kStartUTC + kStep);
    auto frame = in.ReadFrame(1);
    ASSERT_TRUE(frame);
    for (int i = 0; i < 4; ++i) {
      // A mono frame decodes to equal channels, so green can stand for any of them. The mask
      // stands for the low byte that an 8-bit file drops.
      EXPECT_EQ(frame->GetPoint(i % 2, i / 2).rgbtGreen, f.channel(m.GetPoint(i % 2, i / 2)) & 0xFF00) << f.file;
    }
  }
  // When splitting, nothing is written under the plain name.
  EXPECT_FALSE(QFileInfo::exists(name));

  const struct {
    bool v2, bayer;
    int32_t id;
  } single[] = {{false, false, 100}, {false, true, 8}, {true, true, 8}};
  // Of the four flag combinations, only the first flag without the second splits. The other three
  // write one file: RGB with id 100 if both are off, otherwise a Bayer mosaic with id 8.
  for (const auto& s : single) {
    TClassSERFileWithRGBSplit one(name, s.v2, s.bayer);
    EXPECT_FALSE(one.SplitsIntoThreeFiles());
    ASSERT_TRUE(one.OpenForWrite(h));
    ASSERT_TRUE(one.WriteFrame(&m, kStartUTC));
    EXPECT_EQ(one.GetHeaderInfo().mColorID, s.id);
    ASSERT_TRUE(one.Close());
    TClassSERFile in(name);
    ASSERT_TRUE(in.OpenForRead());
    EXPECT_EQ(in.GetHeaderInfo().mColorID, s.id);
  }
}

TEST(SerSplit, FailedSplitDestroysNoExistingFile) {
  testutil::TempFolder tmp;
  const QString name = tmp.file(QStringLiteral("Saturn.ser"));
  ASSERT_TRUE(tmp.write(QStringLiteral("Saturn-red.ser"), "old red"));
  ASSERT_TRUE(tmp.write(QStringLiteral("Saturn-blue.ser"), "old blue"));
  // The green target cannot be created: a folder has its name.
  QDir(tmp.path()).mkpath(QStringLiteral("Saturn-green.ser"));
  TSER_Header h = MakeSERHeader();
  h.mImageWidth = h.mImageHeight = 2;
  h.mPixelDepth = 8;
  {
    TClassSERFileWithRGBSplit split(name, true, false);
    EXPECT_FALSE(split.OpenForWrite(h));
    // Nothing is open after the failed attempt, so closing has nothing to complete and succeeds.
    EXPECT_TRUE(split.Close());
  }
  EXPECT_EQ(tmp.read(QStringLiteral("Saturn-red.ser")), QByteArray("old red"));
  EXPECT_EQ(tmp.read(QStringLiteral("Saturn-blue.ser")), QByteArray("old blue"));
  // Only files are listed, not the folder that blocks the green name. Two entries are the two old
  // files, so no temporary file is left.
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

  // A split that succeeds replaces the old files only when it closes.
  QDir(tmp.path()).rmdir(QStringLiteral("Saturn-green.ser"));
  TClassSERFileWithRGBSplit split(name, true, false);
  ASSERT_TRUE(split.OpenForWrite(h));
  const TImageMatrix48 m(2, 2, TRGBTriple48{});
  ASSERT_TRUE(split.WriteFrame(&m, 0));
  // The frame has been accepted, yet the old red file stays in place until Close.
  EXPECT_EQ(tmp.read(QStringLiteral("Saturn-red.ser")), QByteArray("old red"));
  ASSERT_TRUE(split.Close());
  EXPECT_EQ(tmp.read(QStringLiteral("Saturn-red.ser")).size(), 178 + 4);
  EXPECT_EQ(tmp.read(QStringLiteral("Saturn-green.ser")).size(), 178 + 4);
}

}  // namespace
