/*
 * Checks the PCX output from the inside out: the run-length coder for one line, the 128-byte
 * header, then whole files written to a temporary folder. Small pictures are compared byte by
 * byte, and a larger one is read back through FreeImage, so a mistake shared by writer and
 * expectations would still show. The last test covers the widths and targets that must be refused.
 */
#include "imaging/pcx_writer.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <FreeImage.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <vector>

namespace {

QByteArray Encode(const QByteArray& bytes) {
  QByteArray out;
  PCXEncodeLine(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()), out);
  return out;
}

// A new QImage of a given size has uninitialised pixels, so the fill makes the written bytes
// predictable.
QImage Bitmap(int w, int h) {
  QImage image(w, h, QImage::Format_BGR888);
  image.fill(Qt::black);
  return image;
}

}  // namespace

TEST(PcxWriter, RunLengthEncoding) {
  // A count byte is 0xc0 plus the run length, at most 63. 200 equal bytes therefore split into 63
  // + 63 + 63 + 11, and the last count is 0xc0 + 11 = 0xcb. A single byte from 0xc0 up would read
  // as a count, so c5 becomes c1 c5, while 3f stays bare.
  const std::vector<std::pair<QByteArray, QByteArray>> cases = {
      {QByteArray(200, 0x10), QByteArray::fromHex("ff10ff10ff10cb10")},
      {QByteArray::fromHex("01c502"), QByteArray::fromHex("01c1c502")},
      {QByteArray::fromHex("3f"), QByteArray::fromHex("3f")},
      {QByteArray(63, 0x7), QByteArray::fromHex("ff07")},
      {QByteArray(64, 0x7), QByteArray::fromHex("ff0707")},
      {QByteArray::fromHex("c0c0"), QByteArray::fromHex("c2c0")},
      {QByteArray(), QByteArray()},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Encode(in).toHex(), out.toHex()) << in.toHex().toStdString();
}

TEST(PcxWriter, HeaderLayout) {
  const QByteArray h = PCXHeader(640, 480);
  ASSERT_EQ(h.size(), 128);
  QByteArray expected(128, '\0');
  // Numbers are little-endian: 640 is 0x0280, written 80 02. The corner fields run from 1 to the
  // full width and height, not from 0 to size minus 1.
  const QByteArray head = QByteArray::fromHex(
      "0a050108"
      "0100"
      "0100"
      "8002"
      "e001"
      "4800"
      "4800");
  expected.replace(0, head.size(), head);
  // Three colour planes, followed by the bytes per plane line, which equal the width here because
  // 640 is even.
  expected[65] = 3;
  expected.replace(66, 8,
                   QByteArray::fromHex("8002"
                                       "0100"
                                       "8002"
                                       "e001"));
  EXPECT_EQ(h.toHex(), expected.toHex());
  EXPECT_EQ(PCXHeader(5, 1).mid(66, 2).toHex(), "0600");  // odd widths get a padding byte
}

TEST(PcxWriter, OneWhitePixelAndPaddedPlanes) {
  testutil::TempFolder dir;
  QImage white = Bitmap(1, 1);
  white.fill(Qt::white);
  ASSERT_TRUE(WritePCXFile(dir.file("w.pcx"), white));
  const QByteArray file = dir.read("w.pcx");
  // White is ff in each plane and needs the count c1. The 00 after it pads the one-pixel line to
  // two bytes.
  EXPECT_EQ(file.mid(128).toHex(), "c1ff00c1ff00c1ff00");

  // Five pixels: six bytes per plane, red, green, blue, each ending in 0.
  QImage row = Bitmap(5, 1);
  for (int x = 0; x < 5; ++x) row.setPixelColor(x, 0, QColor(x + 1, 10 + x, 20 + x));
  ASSERT_TRUE(WritePCXFile(dir.file("r.pcx"), row));
  EXPECT_EQ(dir.read("r.pcx").mid(128).toHex(),
            "010203040500"
            "0a0b0c0d0e00"
            "141516171800");
}

// An independent reader (the image library) gets the picture back, rows top-down.
TEST(PcxWriter, ImageLibraryReadsTheFileBack) {
  testutil::TempFolder dir;
  QImage image(7, 4, QImage::Format_RGB32);  // converted to 24 bits on the way
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 7; ++x) image.setPixelColor(x, y, QColor(x * 30, y * 60, (x * y * 37) % 256));
  }
  // 200 is 0xc8, so this pixel needs a count byte in all three planes.
  image.setPixelColor(3, 2, QColor(200, 200, 200));
  ASSERT_TRUE(WritePCXFile(dir.file("p.pcx"), image));
  // The writer converts the caller's own image, so the pixels compared below come from the
  // converted picture.
  EXPECT_EQ(image.format(), QImage::Format_BGR888);
  FIBITMAP* dib = FreeImage_Load(FIF_PCX, QFile::encodeName(dir.file("p.pcx")).constData(), 0);
  ASSERT_NE(dib, nullptr);
  ASSERT_EQ(FreeImage_GetWidth(dib), 7u);
  ASSERT_EQ(FreeImage_GetHeight(dib), 4u);
  ASSERT_EQ(FreeImage_GetBPP(dib), 24u);
  for (int y = 0; y < 4; ++y) {
    const BYTE* line = FreeImage_GetScanLine(dib, 3 - y);
    for (int x = 0; x < 7; ++x) {
      const QColor c = image.pixelColor(x, y);
      EXPECT_EQ(line[3 * x + FI_RGBA_RED], c.red());
      EXPECT_EQ(line[3 * x + FI_RGBA_GREEN], c.green());
      EXPECT_EQ(line[3 * x + FI_RGBA_BLUE], c.blue());
    }
  }
  FreeImage_Unload(dib);
}

TEST(PcxWriter, SizeLimits) {
  testutil::TempFolder dir;
  // The widest picture accepted is odd, so its padded line has 65526 bytes. One pixel more is
  // refused before a file appears, and so is a null image.
  QImage widest = Bitmap(65525, 1);
  EXPECT_TRUE(WritePCXFile(dir.file("a.pcx"), widest));
  QImage tooWide = Bitmap(65526, 1);
  EXPECT_FALSE(WritePCXFile(dir.file("b.pcx"), tooWide));
  EXPECT_FALSE(QFileInfo::exists(dir.file("b.pcx")));
  QImage none;
  EXPECT_FALSE(WritePCXFile(dir.file("c.pcx"), none));
  EXPECT_FALSE(QFileInfo::exists(dir.file("c.pcx")));
  // A target in a folder that does not exist: false.
  QImage one = Bitmap(1, 1);
  EXPECT_FALSE(WritePCXFile(dir.file("no/such/d.pcx"), one));
}
