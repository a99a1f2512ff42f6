// Image files as users meet them: run-length BMP files the image library
// refuses, and cut files that its decoders load only in part.
#include "imaging/image_io.h"

#include "image_io_test_util.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <vector>

using namespace imgtest;

namespace {

void Put16(QByteArray& b, uint16_t v) {
  char raw[2];
  qToLittleEndian(v, raw);
  b.append(raw, 2);
}

void Put32(QByteArray& b, uint32_t v) {
  char raw[4];
  qToLittleEndian(v, raw);
  b.append(raw, 4);
}

// A run-length BMP (8 bits: compression 1, 4 bits: compression 2) of the
// given palette and coded rows, bottom row first.
QByteArray RleBmp(int bits, int w, int h, const std::vector<QRgb>& palette, const QByteArray& rle) {
  const uint32_t offBits = 14 + 40 + 4 * uint32_t(palette.size());
  QByteArray b("BM");
  Put32(b, offBits + uint32_t(rle.size()));
  Put32(b, 0);
  Put32(b, offBits);
  Put32(b, 40);
  Put32(b, uint32_t(w));
  Put32(b, uint32_t(h));
  Put16(b, 1);
  Put16(b, uint16_t(bits));
  Put32(b, bits == 8 ? 1 : 2);
  Put32(b, uint32_t(rle.size()));
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, uint32_t(palette.size()));
  Put32(b, 0);
  for (QRgb c : palette) {
    b.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
  }
  return b + rle;
}

// A 24-bit picture of any size with distinct, busy pixels.
QImage Picture(int w, int h) {
  QImage image(w, h, QImage::Format_BGR888);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      image.setPixelColor(x, y, QColor((10 * x + 1) % 256, (20 * y + 2) % 256, (x * y + 3) % 256));
  }
  return image;
}

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(char(v));
  return b;
}

}  // namespace

// Run-length rows where the last row ends with an end-of-line code just before
// the end-of-bitmap code, as common tools write them; with runs, absolute
// stretches and their padding.
TEST(ImageIODamaged, RunLengthBmpEndingItsLastRowIsRead) {
  testutil::TempFolder dir;
  const std::vector<QRgb> colours = {qRgb(0, 0, 0), qRgb(10, 20, 30), qRgb(200, 100, 50), qRgb(128, 128, 128)};
  const std::vector<QRgb> greys = {qRgb(0, 0, 0), qRgb(85, 85, 85), qRgb(170, 170, 170), qRgb(255, 255, 255)};
  struct Case {
    const char* name;
    int bits;
    int h;
    std::vector<QRgb> palette;
    QByteArray rle;
    std::vector<std::vector<int>> topDown;  // palette indices, top row first
    bool grey;
  };
  const Case cases[] = {
      {"rle8.bmp",
       8,
       3,
       colours,
       Bytes({2, 1, 2, 2, 0, 0,              // bottom row: runs 1 1 2 2
              4, 3, 0, 0,                    // 3 3 3 3
              0, 3, 1, 2, 3, 0, 1, 0, 0, 0,  // absolute 1 2 3 (padded), then one 0
              0, 1}),
       {{1, 2, 3, 0}, {3, 3, 3, 3}, {1, 1, 2, 2}},
       false},
      {"rle4.bmp",
       4,
       2,
       greys,
       Bytes({4, 0x12, 0, 0,  // bottom row: alternating 1 2 1 2
              4, 0x33, 0, 0,  // 3 3 3 3
              0, 1}),
       {{3, 3, 3, 3}, {1, 2, 1, 2}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(dir.write(c.name, RleBmp(c.bits, 4, c.h, c.palette, c.rle)));
    bool grey = !c.grey, eight = false;
    QString damage = QStringLiteral("x");
    FreeImagePtr dib = LoadImageFileAsRGBA16(dir.file(c.name), nullptr, grey, eight, &damage);
    ASSERT_TRUE(dib);
    EXPECT_TRUE(damage.isEmpty()) << damage.toStdString();
    EXPECT_EQ(grey, c.grey);
    EXPECT_TRUE(eight);
    ASSERT_EQ(int(FreeImage_GetWidth(dib.get())), 4);
    ASSERT_EQ(int(FreeImage_GetHeight(dib.get())), c.h);
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < 4; ++x) {
        const QRgb want = c.palette[size_t(c.topDown[size_t(y)][size_t(x)])];
        const FIRGBA16 p = PixelRGBA16(dib.get(), x, c.h - 1 - y);
        EXPECT_EQ(p.red, qRed(want) * 256) << x << "," << y;
        EXPECT_EQ(p.green, qGreen(want) * 256) << x << "," << y;
        EXPECT_EQ(p.blue, qBlue(want) * 256) << x << "," << y;
        EXPECT_EQ(p.alpha, 0xFF00);
      }
    }
    // The preview loader and the user-facing loader read it too, without a word.
    RecordingServices s;
    QString name = dir.file(c.name);
    QImage bitmap;
    bool cancel = false;
    ASSERT_TRUE(LoadImageFileToBitmap(&s, name, QString(), false, bitmap, nullptr, grey, cancel));
    EXPECT_EQ(bitmap.pixelColor(0, 0), QColor(c.palette[size_t(c.topDown[0][0])]));
    EXPECT_TRUE(s.errors.isEmpty());
    EXPECT_TRUE(s.warnings.isEmpty());

    // Cut before its end-of-bitmap code, the same file loads with a warning.
    const QByteArray whole = dir.read(c.name);
    ASSERT_TRUE(dir.write(QStringLiteral("cut.bmp"), whole.left(whole.size() - 6)));
    RecordingServices cut;
    QString cutName = dir.file(QStringLiteral("cut.bmp"));
    if (LoadImageFileToBitmap(&cut, cutName, QString(), false, bitmap, nullptr, grey, cancel)) {
      EXPECT_EQ(cut.warnings.size(), 1);
    } else {
      EXPECT_EQ(cut.errors.size(), 1);
    }
  }
}

// A file cut short: the load either fails with the load error message or
// gives the picture with a warning that it is damaged, never made-up pixels
// without a word. Whole files of every format load without a warning.
TEST(ImageIODamaged, CutFilesWarnOrFailAndWholeFilesLoadQuietly) {
  testutil::TempFolder dir;
  // JPEG 2000 needs 32 pixels a side for the encoder's resolution levels.
  const QImage picture = Picture(40, 32);
  for (const char* name : {"a.jpg", "a.bmp", "a.pcx", "a.png", "a.tif", "a.gif", "a.jp2"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(SaveBitmapToImageFile(nullptr, dir.file(name), picture, nullptr, false, true, 0));
    RecordingServices s;
    QString fileName = dir.file(name);
    FreeImagePtr dib;
    bool mono = false, eight = false, cancel = false;
    ASSERT_TRUE(LoadImageFileToFreeBitmap(&s, fileName, QString(), false, dib, nullptr, mono, eight, cancel));
    EXPECT_TRUE(s.warnings.isEmpty()) << s.warnings.join(u'|').toStdString();
  }
  for (const char* name : {"a.jpg", "a.bmp", "a.pcx"}) {
    SCOPED_TRACE(name);
    const QByteArray whole = dir.read(name);
    const QString cutName = QStringLiteral("cut_") + QLatin1String(name);
    ASSERT_TRUE(dir.write(cutName, whole.left(whole.size() * 6 / 10)));
    RecordingServices s;
    QString fileName = dir.file(cutName);
    FreeImagePtr dib;
    bool mono = false, eight = false, cancel = false;
    const bool loaded = LoadImageFileToFreeBitmap(&s, fileName, QString(), false, dib, nullptr, mono, eight, cancel);
    if (loaded) {
      ASSERT_EQ(s.warnings.size(), 1);
      EXPECT_TRUE(s.warnings[0].startsWith(QStringLiteral("damaged[") + dir.file(cutName) + u']'))
          << s.warnings[0].toStdString();
      EXPECT_TRUE(s.errors.isEmpty());
    } else {
      EXPECT_EQ(s.errors, QStringList{QStringLiteral("error[") + dir.file(cutName) + u']'});
      EXPECT_TRUE(s.warnings.isEmpty());
    }
  }
}

// Pictures saved as JPEG 2000 come back with the same pixels (lossless).
TEST(ImageIODamaged, JpegTwoThousandRoundTrip) {
  testutil::TempFolder dir;
  const QImage picture = Picture(40, 33);
  ASSERT_TRUE(SaveBitmapToImageFile(nullptr, dir.file("p.jp2"), picture, nullptr, false, true, 0));
  EXPECT_TRUE(dir.read("p.jp2").mid(4, 8) == QByteArray("jP  \r\n\x87\n", 8));
  bool grey = true;
  const QImage back = LoadImageFileAs24BitBitmap(dir.file("p.jp2"), nullptr, grey);
  ASSERT_FALSE(back.isNull());
  EXPECT_FALSE(grey);
  EXPECT_EQ(back.convertToFormat(QImage::Format_BGR888), picture.convertToFormat(QImage::Format_BGR888));

  // From the 16-bit working form: 24 bits, the high bytes.
  FreeImagePtr src = MakeRGBA16(32, 32);
  ASSERT_TRUE(SaveImage48ToImageFile(nullptr, dir.file("w.jp2"), src.get(), nullptr, false, true, 0));
  bool eight = false;
  FreeImagePtr dib = LoadImageFileAsRGBA16(dir.file("w.jp2"), nullptr, grey, eight);
  ASSERT_TRUE(dib);
  EXPECT_TRUE(eight);
  for (int line = 0; line < 32; ++line) {
    for (int x = 0; x < 32; ++x) {
      EXPECT_EQ(PixelRGBA16(dib.get(), x, line).red, PatternWord(x, line, 0) & 0xFF00) << x << "," << line;
      EXPECT_EQ(PixelRGBA16(dib.get(), x, line).blue, PatternWord(x, line, 2) & 0xFF00) << x << "," << line;
    }
  }
}
