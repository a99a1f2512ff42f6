/*
 * Checks the colour conversions and the bitmap drawing helpers against values worked out by hand.
 * The colour tests need no image; they compare single numbers or convert there and back. The
 * bitmap tests paint into small images, mostly white ones made by White, and read single pixels
 * through At, which hides differences in the alpha byte. Painters are ended or destroyed before
 * the pixels are read.
 */
#include <gtest/gtest.h>

#include "imaging/bitmap_helpers.h"

#include <QImage>
#include <QPainter>

#include <vector>

namespace {

QImage White(int w, int h) {
  QImage img(w, h, QImage::Format_BGR888);
  img.fill(Qt::white);
  return img;
}

// Sets the alpha byte to opaque, so that a pixel of any of the formats used here can be compared
// with a qRgb value.
QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) | 0xFF000000u; }

}  // namespace

TEST(ColourHelpers, GammaCorrection) {
  struct Case {
    double v, g, expected;
  };
  // The value is scaled to 0..1 and raised to 1 / gamma: a quarter of the range with gamma 2 gives
  // one half, 32767.5, and with gamma 0.5 one sixteenth. A gamma of 0 or a negative value gives 0.
  for (const Case& k : {Case{65535, 0.5, 65535}, Case{65535, 2.2, 65535}, Case{0, 2, 0}, Case{1000, 0, 0},
                        Case{-5, 1, 0}, Case{65535.0 / 4, 2, 32767.5}, Case{65535.0 / 4, 0.5, 65535.0 / 16}}) {
    EXPECT_NEAR(GammaCorrect16(k.v, k.g), k.expected, 1e-7) << k.v << " gamma " << k.g;
  }
}

TEST(ColourHelpers, HslAndHsvWorkedValues) {
  double h, s, l;
  RGBToHSL16(65535, 0, 0, h, s, l);
  EXPECT_DOUBLE_EQ(h, 0.0);
  EXPECT_DOUBLE_EQ(s, 1.0);
  // Hue and saturation lie on 0..1, but lightness keeps the 16-bit scale: (65535 + 0) / 2.
  EXPECT_DOUBLE_EQ(l, 32767.5);
  double r, g, b;
  HSLToRGB16(h, s, l, r, g, b);
  EXPECT_NEAR(r, 65535, 1e-9);
  EXPECT_NEAR(g, 0, 1e-9);
  EXPECT_NEAR(b, 0, 1e-9);

  RGBToHSL16(32768, 32768, 32768, h, s, l);
  // Grey has no hue of its own, so hue and saturation are both fixed at 0.
  EXPECT_EQ(h, 0.0);
  EXPECT_EQ(s, 0.0);
  EXPECT_NEAR(l, 32768, 1e-9);

  double v;
  RGBToHSV16(0, 65535, 0, h, s, v);
  EXPECT_NEAR(h, 1.0 / 3.0, 1e-12);
  EXPECT_DOUBLE_EQ(s, 1.0);
  EXPECT_DOUBLE_EQ(v, 65535.0);
  RGBToHSV16(0, 0, 0, h, s, v);
  // For black the saturation would be 0 divided by 0; it is defined as 0.
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(v, 0.0);

  // A hue of exactly 1 falls in the last branch: (v, p, v).
  HSVToRGB16(1, 1, 1, r, g, b);
  EXPECT_DOUBLE_EQ(r, 65535);
  EXPECT_DOUBLE_EQ(g, 0);
  EXPECT_DOUBLE_EQ(b, 65535);
  HSVToRGB16(0.5, 0, 0.5, r, g, b);  // grey: value is on 0..1 here
  EXPECT_DOUBLE_EQ(r, 32767.5);
  EXPECT_DOUBLE_EQ(b, 32767.5);
}

TEST(ColourHelpers, HslAndHsvRoundTrips) {
  // Both ends of the range with their nearest neighbours, and a half value, combined into 8 * 8 *
  // 8 = 512 colours. These include the greys, where no hue can be computed.
  const double levels[] = {0, 1, 1000, 20000, 32767.5, 50000, 65534, 65535};
  for (double r0 : levels) {
    for (double g0 : levels) {
      for (double b0 : levels) {
        double h, s, l, r, g, b;
        RGBToHSL16(r0, g0, b0, h, s, l);
        ASSERT_GE(h, 0.0);
        ASSERT_LE(h, 1.0);
        ASSERT_GE(s, 0.0);
        // Leaves room for a rounding error just above 1.
        ASSERT_LE(s, 1.0 + 1e-12);
        HSLToRGB16(h, s, l, r, g, b);
        EXPECT_NEAR(r, r0, 1e-6) << r0 << "," << g0 << "," << b0 << " via HSL";
        EXPECT_NEAR(g, g0, 1e-6);
        EXPECT_NEAR(b, b0, 1e-6);

        double v;
        RGBToHSV16(r0, g0, b0, h, s, v);
        // RGBToHSV16 returns the value on 0..65535, while HSVToRGB16 expects it on 0..1, hence the
        // division.
        HSVToRGB16(h, s, v / 65535.0, r, g, b);
        EXPECT_NEAR(r, r0, 1e-6) << r0 << "," << g0 << "," << b0 << " via HSV";
        EXPECT_NEAR(g, g0, 1e-6);
        EXPECT_NEAR(b, b0, 1e-6);
      }
    }
  }
}

TEST(ColourHelpers, PackingAndLuminance) {
  // Red is in the lowest byte: 1 + 512 + 196608 = 197121.
  EXPECT_EQ(MakeRGBColor(1, 2, 3), 1u + 2u * 256 + 3u * 65536);
  const TColor c = MakeRGBColor(10, 20, 30);
  EXPECT_EQ(GetColorRed(c), 10);
  EXPECT_EQ(GetColorGreen(c), 20);
  EXPECT_EQ(GetColorBlue(c), 30);
  EXPECT_EQ(GetTripleLuminance(TRGBTriple{255, 255, 255}), 255);
  EXPECT_EQ(GetTripleLuminance(TRGBTriple{0, 1, 1}), 0);  // (30 + 59) div 100
  // Unlike the byte version, this one keeps fractions and does not cut them off; here it gives 30
  // + 118 + 33 = 181.
  EXPECT_DOUBLE_EQ(GetLuminance(100, 200, 300), 0.3 * 100 + 0.59 * 200 + 0.11 * 300);
}

TEST(BitmapHelpers, MapPixelsWrapClampAndKeep255) {
  // Width 5: the rows are padded to 16 bytes, so only the real stride finds row 1.
  QImage bmp(5, 3, QImage::Format_BGR888);
  ASSERT_GT(bmp.bytesPerLine(), 15);
  for (int y = 0; y < 3; ++y) {
    // Red tells the column (0, 17, 34, 51, 255) and green the row (0, 10, 20), so a result shows
    // which pixel was read.
    for (int x = 0; x < 5; ++x) bmp.setPixel(x, y, qRgb(x == 4 ? 255 : 17 * x, 10 * y, 3));
  }
  // Columns wrap round and rows are clamped: column -1 is column 4, and column 7 is column 2. Row
  // -5 becomes 0 and row 9 becomes 2.
  EXPECT_EQ(GetBitmapMapPixel(bmp, -1, 1), (TRGBTriple{3, 10, 255}));
  EXPECT_EQ(GetBitmapMapPixel(bmp, 2, -5), (TRGBTriple{3, 0, 34}));
  EXPECT_EQ(GetBitmapMapPixel(bmp, 7, 9), (TRGBTriple{3, 20, 34}));
  EXPECT_EQ(GetBitmapMapPixel(QImage(), 1, 1), TRGBTriple{});

  for (TInterpolationTyp kind : {_Bilinear, _Bikubisch}) {
    int32_t r, g, b;
    GetInterpolatedMapPixel16(bmp, 4, 1, kind, r, g, b);
    // The 16-bit form scales by 255, not 256: 255 * 255 = 65025 and 10 * 255 = 2550.
    EXPECT_EQ(r, 65025);
    EXPECT_EQ(g, 2550);
    // An unchanged value comes back unchanged: 255 stays 255, 0 stays 0.
    EXPECT_EQ(GetInterpolatedMapPixel(bmp, 4, 1, kind), (TRGBTriple{3, 10, 255})) << int(kind);
    EXPECT_EQ(GetInterpolatedMapPixel(bmp, 0, 0, kind), (TRGBTriple{3, 0, 0})) << int(kind);
    EXPECT_EQ(GetInterpolatedMapPixel(bmp, -1, -5, kind), (TRGBTriple{3, 0, 255})) << int(kind);
  }
  // Half-way between 255 (column 4) and 0 (column 0, across the wrap):
  // Round(255 * 127.5) = 32512 (to even), which is just below 127.5 * 255.
  int32_t r, g, b;
  GetInterpolatedMapPixel16(bmp, 4.5, 0, _Bilinear, r, g, b);
  EXPECT_EQ(r, 32512);
  EXPECT_EQ(GetInterpolatedMapPixel(bmp, 4.5, 0, _Bilinear).rgbtRed, 127);
}

TEST(BitmapHelpers, ChannelGreyUsesRealStrideAndPixelSize) {
  struct Case {
    TBildKanal channel;
    int expected;  // the grey level of the pixel (r 200, g 100, b 50)
  };
  // Three different channel values, so a mixed-up byte order is noticed. The weighted grey is
  // (6000 + 5900 + 550) / 100 = 124 after integer division.
  const Case cases[] = {
      {_Rotkanal, 200}, {_Gruenkanal, 100}, {_Blaukanal, 50}, {_Graubild, (30 * 200 + 59 * 100 + 11 * 50) / 100}};
  for (QImage::Format format :
       {QImage::Format_BGR888, QImage::Format_RGB888, QImage::Format_RGB32, QImage::Format_ARGB32}) {
    for (const Case& k : cases) {
      QImage img(5, 2, format);
      img.fill(QColor(200, 100, 50));
      ConvertBitmapToChannelGrey(img, k.channel);
      for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 5; ++x) {
          EXPECT_EQ(At(img, x, y), qRgb(k.expected, k.expected, k.expected))
              << "format " << format << " channel " << k.channel << " at " << x << "," << y;
        }
      }
    }
  }
  // Asking for the colour picture leaves the pixels as they are.
  QImage colour(3, 1, QImage::Format_BGR888);
  colour.fill(QColor(200, 100, 50));
  ConvertBitmapToChannelGrey(colour, _Farbbild);
  EXPECT_EQ(At(colour, 2, 0), qRgb(200, 100, 50));
  QImage indexed = colour.convertToFormat(QImage::Format_Indexed8);
  // QImage shares its data until one copy is written to, so this keeps the old pixels. Images with
  // a palette must come back unchanged.
  const QImage before = indexed;
  ConvertBitmapToChannelGrey(indexed, _Graubild);
  EXPECT_EQ(indexed, before);
}

TEST(BitmapHelpers, RotatedCopyTurnsAndClips) {
  QImage src(3, 2, QImage::Format_BGR888);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) src.setPixel(x, y, qRgb(10 * x, 10 * y, 1));
  }
  QImage target = White(4, 4);
  // A quarter turn anticlockwise: source (x, y) goes to (1 + y, 3 - x), so (2, 1) lands on (2, 1)
  // and the first source row runs upwards.
  CopyBitmapRotated90(src, target, 1, 3);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At(target, 1 + y, 3 - x), qRgb(10 * x, 10 * y, 1)) << x << "," << y;
  }
  EXPECT_EQ(At(target, 0, 0), qRgb(255, 255, 255));

  // Partly outside: what fits is written, the rest dropped.
  QImage small = White(4, 4);
  // Source (x, y) now goes to (3 + y, 1 - x). Only (0, 0) and (1, 0) fit; (2, 0) would land in row
  // -1 and the second source row in column 4.
  CopyBitmapRotated90(src, small, 3, 1);
  EXPECT_EQ(At(small, 3, 1), qRgb(0, 0, 1));   // source (0, 0)
  EXPECT_EQ(At(small, 3, 0), qRgb(10, 0, 1));  // source (1, 0)
  EXPECT_EQ(At(small, 2, 1), qRgb(255, 255, 255));
  CopyBitmapRotated90(src, small, -10, 100);  // wholly outside
}

TEST(BitmapHelpers, TranslucentPolygon) {
  const std::vector<QPoint> square{{2, 2}, {12, 2}, {12, 12}, {2, 12}};
  {
    QImage img = White(20, 20);
    QPainter p(&img);
    p.setBrush(Qt::black);
    p.setPen(Qt::black);
    DrawTranslucentPolygon(p, square, 0.5, true);
    p.end();
    EXPECT_EQ(At(img, 7, 5), qRgb(128, 128, 128));  // 127.5 to even
    // 0.7 * 255 = 178.5, rounded to even. The first and last pixel of a fill line are mixed more
    // weakly than the inside, which softens the edge.
    EXPECT_EQ(At(img, 2, 5), qRgb(178, 178, 178));  // span ends: 70 % background
    EXPECT_EQ(At(img, 12, 5), qRgb(178, 178, 178));
    EXPECT_EQ(At(img, 1, 5), qRgb(255, 255, 255));
    EXPECT_EQ(At(img, 13, 5), qRgb(255, 255, 255));
  }
  {
    // Transparency 0 with a pen of another colour: the open outline is drawn
    // over the fill; the closing edge (left side) is not.
    QImage img = White(20, 20);
    QPainter p(&img);
    p.setBrush(Qt::black);
    p.setPen(Qt::red);
    DrawTranslucentPolygon(p, square, 0.0, true);
    p.end();
    EXPECT_EQ(At(img, 7, 7), qRgb(0, 0, 0));
    EXPECT_EQ(At(img, 7, 2), qRgb(255, 0, 0));
    EXPECT_EQ(At(img, 12, 7), qRgb(255, 0, 0));
    // With no outline over it, the left side still shows the soft end of the fill line, even at
    // transparency 0.
    EXPECT_EQ(At(img, 2, 7), qRgb(178, 178, 178));
  }
  {
    // More than 10000 points: a plain polygon in the brush colour.
    std::vector<QPoint> many(9998, QPoint(2, 2));
    // 9998 + 3 = 10001 points, the first count above the limit. The result below is solid black
    // although the transparency is 0.5.
    many.insert(many.end(), {{12, 2}, {12, 12}, {2, 12}});
    ASSERT_EQ(many.size(), 10001u);
    QImage img = White(20, 20);
    QPainter p(&img);
    p.setBrush(Qt::black);
    p.setPen(Qt::black);
    DrawTranslucentPolygon(p, many, 0.5, true);
    p.end();
    EXPECT_EQ(At(img, 7, 7), qRgb(0, 0, 0));
  }
  {
    // Reaching beyond the picture: only its own pixels are mixed.
    QImage img = White(20, 20);
    QPainter p(&img);
    p.setBrush(Qt::black);
    const std::vector<QPoint> big{{-5, -5}, {30, -5}, {30, 30}, {-5, 30}};
    DrawTranslucentPolygon(p, big, 0.5, true);
    // Bad arguments draw nothing.
    DrawTranslucentPolygon(p, std::span<const QPoint>(square.data(), 1), 0.5, true);
    DrawTranslucentPolygon(p, square, 1.5, true);
    p.end();
    // The ends of the fill lines lie outside the picture, so even the corner pixels get the full
    // mix of 128 and not the softer 178.
    EXPECT_EQ(At(img, 0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(At(img, 19, 19), qRgb(128, 128, 128));
  }
}

TEST(BitmapHelpers, RotatedText) {
  QImage img = White(80, 80);
  QPainter inactive;
  EXPECT_FALSE(TextOutRotated(inactive, 10, 70, "Label", 900));

  // Returns the smallest rectangle around all pixels that are not white. Without any ink the right
  // edge stays at -1 and the rectangle is invalid, which the isValid checks catch.
  auto inkBox = [](const QImage& im) {
    int x0 = im.width(), x1 = -1, y0 = im.height(), y1 = -1;
    for (int y = 0; y < im.height(); ++y) {
      for (int x = 0; x < im.width(); ++x) {
        if (At(im, x, y) != qRgb(255, 255, 255)) {
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
      }
    }
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
  };
  {
    QPainter p(&img);
    p.setPen(Qt::black);
    EXPECT_TRUE(TextOutRotated(p, 5, 5, "Label", 0));
  }
  const QRect flat = inkBox(img);
  ASSERT_TRUE(flat.isValid());
  EXPECT_GT(flat.width(), flat.height());
  EXPECT_GE(flat.top(), 5);  // the point is the text's top-left

  // Starts from a white picture again; otherwise the level text would still count as ink.
  img = White(80, 80);
  {
    QPainter p(&img);
    p.setPen(Qt::black);
    EXPECT_TRUE(TextOutRotated(p, 5, 75, "Label", 900));  // upward from (5, 75)
  }
  const QRect up = inkBox(img);
  ASSERT_TRUE(up.isValid());
  // After the quarter turn the box is taller than wide and lies above and to the right of the
  // given point.
  EXPECT_GT(up.height(), up.width());
  EXPECT_LE(up.bottom(), 75);
  EXPECT_GE(up.left(), 5);
}
