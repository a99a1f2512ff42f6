#include <gtest/gtest.h>

#include "imaging/image_matrix48.h"
#include "imaging/image_t.h"

#include <FreeImage.h>

#include <algorithm>
#include <string>

namespace {

TRGBTriple48 Cell(uint16_t r, uint16_t g, uint16_t b, uint16_t a = 65535) { return TRGBTriple48{b, g, r, a}; }

std::string Show(const TRGBTriple48& c) {
  return "(r " + std::to_string(c.rgbtRed) + ", g " + std::to_string(c.rgbtGreen) + ", b " +
         std::to_string(c.rgbtBlue) + ", a " + std::to_string(c.rgbtAlpha) + ")";
}

}  // namespace

TEST(ImageMatrix48, BoundsAndInterpolation) {
  TImageMatrix48 m(4, 8, TRGBTriple48{});
  EXPECT_EQ(m.GetPoint(-1, 0), TRGBTriple48{});
  EXPECT_EQ(m.GetPoint(4, 0), TRGBTriple48{});
  m.SetPoint(4, 0, Cell(1, 1, 1));  // ignored
  m.SetPoint(0, 5, Cell(1000, 2000, 3000, 65535));
  m.SetPoint(1, 5, Cell(2000, 4000, 6000, 0));
  EXPECT_EQ(m.GetInterpolPixel(-0.1, 5, _Bilinear), TRGBTriple48{});
  // 0.6 of column 0 and 0.4 of column 1, all four words.
  EXPECT_EQ(m.GetInterpolPixel(0.4, 5, _Bilinear), Cell(1400, 2800, 4200, 39321));
  EXPECT_EQ(m.GetInterpolPixel(0.5, 5.4, _NoInterpolation), Cell(1000, 2000, 3000, 65535));
  EXPECT_EQ(m.GetInterpolPixel(1.0, 5.0, _Bikubisch), Cell(2000, 4000, 6000, 0));
  m.SetPointRed(3, 7, 9);
  m.SetPointGreen(3, 7, 8);
  m.SetPointBlue(3, 7, 7);
  EXPECT_EQ(m.GetPoint(3, 7), Cell(9, 8, 7, 0));
  EXPECT_EQ(m.GetMaxPixelValue(), 6000);
}

TEST(ImageMatrix48, BitmapImageAndFreeImageConversions) {
  QImage bmp(2, 1, QImage::Format_BGR888);
  uchar* line = bmp.scanLine(0);
  line[0] = 1, line[1] = 2, line[2] = 255;  // blue, green, red
  line[3] = 0, line[4] = 128, line[5] = 7;
  TImageMatrix48 m(bmp);
  ASSERT_EQ(m.mWidth, 2);
  EXPECT_EQ(m.GetPoint(0, 0), (TRGBTriple48{256, 512, 65280, 65535}));
  const QImage back = m.GetBitmap();
  ASSERT_EQ(back.format(), QImage::Format_BGR888);
  EXPECT_EQ(back.constScanLine(0)[0], 1);
  EXPECT_EQ(back.constScanLine(0)[1], 2);
  EXPECT_EQ(back.constScanLine(0)[2], 255);
  EXPECT_EQ(back.constScanLine(0)[4], 128);

  TImageMatrix48 w(1, 1, Cell(100, 200, 300, 77));
  auto img = w.GetImageT();
  ASSERT_TRUE(img);
  uint16_t weight;
  int64_t p;
  img->GetRGBPointWithWeight(0, 0, p, weight);
  EXPECT_EQ(p & 0xFFFF, 100);
  EXPECT_EQ((p >> 32) & 0xFFFF, 300);
  EXPECT_EQ(weight, 0);

  // FreeImage scan line 0 is the bottom row.
  FIBITMAP* fib = FreeImage_AllocateT(FIT_RGBA16, 1, 2, 64);
  auto* bottom = reinterpret_cast<FIRGBA16*>(FreeImage_GetScanLine(fib, 0));
  bottom[0] = FIRGBA16{10, 20, 30, 40};
  TImageMatrix48 f(fib);
  ASSERT_EQ(f.mHeight, 2);
  EXPECT_EQ(f.GetPoint(0, 1), Cell(10, 20, 30, 40));
  EXPECT_EQ(f.GetPoint(0, 0), TRGBTriple48{});
  FreeImage_Unload(fib);
  FIBITMAP* other = FreeImage_AllocateT(FIT_RGB16, 1, 2, 48);
  EXPECT_EQ(TImageMatrix48(other).mWidth, 0);
  FreeImage_Unload(other);
  EXPECT_EQ(TImageMatrix48(static_cast<FIBITMAP*>(nullptr)).mWidth, 0);
  EXPECT_EQ(TImageMatrix48(static_cast<const TImageMatrix48*>(nullptr)).mWidth, 0);
}

TEST(ImageMatrix48, DarkAndFlatCorrection) {
  TImageMatrix48 m(2, 1, Cell(1000, 60000, 500));
  TImageMatrix48 dark(2, 1, Cell(1500, 100, 0));
  ASSERT_TRUE(m.Subtract(&dark));
  EXPECT_EQ(m.GetPoint(0, 0), Cell(0, 59900, 500));  // brighter dark: 0

  TImageMatrix48 shorter(2, 0, TRGBTriple48{});
  TImageMatrix48 narrow(1, 1, TRGBTriple48{});
  EXPECT_FALSE(m.Subtract(&narrow));
  EXPECT_FALSE(m.Subtract(nullptr));
  EXPECT_FALSE(m.DoFlatFrameCorrection(&narrow, Cell(1, 1, 1)));
  EXPECT_EQ(m.GetPoint(0, 0), Cell(0, 59900, 500));
  TImageMatrix48 none(0, 0, TRGBTriple48{});
  EXPECT_FALSE(none.Subtract(&shorter));

  // red: flat 0 keeps the value; green: 59900 / 30000 * 40000 clamps;
  // blue: 500 / 1000 * 3001 = 1500.5 rounds to even.
  TImageMatrix48 flat(2, 1, Cell(0, 30000, 1000));
  m.SetPoint(1, 0, Cell(7, 30000, 250));
  ASSERT_TRUE(m.DoFlatFrameCorrection(&flat, Cell(5, 40000, 3001)));
  EXPECT_EQ(m.GetPoint(0, 0), Cell(0, 65535, 1500));
  EXPECT_EQ(m.GetPoint(1, 0), Cell(7, 40000, 750));  // 750.25

  TImageMatrix48 avg(3, 1, Cell(10, 20, 30, 1));
  avg.SetPoint(2, 0, Cell(11, 21, 31, 99));
  EXPECT_EQ(avg.GetAverageValue(), Cell(10, 20, 30, 99));  // div truncates; alpha of the last cell
  EXPECT_EQ(none.GetAverageValue(), TRGBTriple48{});
}

TEST(ImageMatrix48, RotateAndAdd) {
  const int n = 5;
  TImageMatrix48 m(n, n, TRGBTriple48{});
  for (int x = 0; x < n; ++x) m.SetPoint(x, 0, Cell(static_cast<uint16_t>(100 + x), 0, 0));
  TImageMatrix48 before(&m);
  m.Rotate(0.000001, 2, 2, _Bilinear, Cell(9, 9, 9));
  EXPECT_EQ(m.mMatrix, before.mMatrix);
  for (TInterpolationTyp kind : {_NoInterpolation, _Bilinear}) {
    TImageMatrix48 r(&before);
    r.Rotate(90, (n - 1) / 2.0, (n - 1) / 2.0, kind, Cell(9, 9, 9));
    for (int i = 0; i < n; ++i) EXPECT_EQ(r.GetPoint(n - 1, i), before.GetPoint(i, 0)) << i;
    EXPECT_EQ(r.GetPoint(0, 0), TRGBTriple48{});
  }
  // A turn that uncovers corners: they read the all-zero cell, not the background.
  TImageMatrix48 r(&before);
  r.Rotate(45, 2, 2, _NoInterpolation, Cell(9, 9, 9));
  EXPECT_EQ(r.GetPoint(0, 0), TRGBTriple48{});

  TImageMatrix48 a(2, 2, Cell(40000, 1, 2, 5));
  TImageMatrix48 b(1, 1, Cell(40000, 1, 2, 7));
  EXPECT_TRUE(a.AddImage(&b));
  EXPECT_EQ(a.GetPoint(0, 0), Cell(65535, 2, 4, 5));
  EXPECT_EQ(a.GetPoint(1, 1), Cell(40000, 1, 2, 5));
}

// --- Demosaicing ---

namespace {

const char* const kPatternLetters[8] = {"RGGB", "GRBG", "GBRG", "BGGR", "CYYM", "YCMY", "YMCY", "MYYC"};

char FilterAt(TBayerRasterType t, int x, int y) { return kPatternLetters[t][(y & 1) * 2 + (x & 1)]; }

// A raw frame: the sample in all three words, alpha 65535.
TImageMatrix48 RawFrame(int w, int h, TBayerRasterType t, char lit, uint16_t litValue, uint16_t otherValue) {
  TImageMatrix48 m(w, h, TRGBTriple48{});
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint16_t v = (lit == '*' || FilterAt(t, x, y) == lit) ? litValue : otherValue;
      m.SetPoint(x, y, Cell(v, v, v));
    }
  }
  return m;
}

// Cells at least two away from every border, where the kernels see no outside.
template <typename F>
void ForInterior(const TImageMatrix48& m, F f) {
  for (int y = 2; y < m.mHeight - 2; ++y) {
    for (int x = 2; x < m.mWidth - 2; ++x) f(x, y, m.GetPoint(x, y));
  }
}

bool IsCmy(TBayerRasterType t) { return t >= rtCYYM; }

}  // namespace

TEST(Bayer, UniformFramesAllPatternsBothMethods) {
  for (int t = rtRGGB; t <= rtMYYC; ++t) {
    const auto type = static_cast<TBayerRasterType>(t);
    for (uint16_t v : {uint16_t{40000}, uint16_t{65535}, uint16_t{0}, uint16_t{1001}}) {
      TImageMatrix48 m = RawFrame(8, 8, type, '*', v, v);
      ASSERT_TRUE(m.ConvertBayerRasterToRGB_Bilinear(type));
      const uint16_t e = IsCmy(type) ? static_cast<uint16_t>(65535 - v) : v;
      ForInterior(m, [&](int x, int y, const TRGBTriple48& c) {
        EXPECT_EQ(c, Cell(e, e, e)) << kPatternLetters[t] << " bilinear v " << v << " at " << x << "," << y;
      });

      TImageMatrix48 h = RawFrame(8, 8, type, '*', v, v);
      const TImageMatrix48 untouched(&h);
      if (IsCmy(type)) {
        EXPECT_FALSE(h.ConvertBayerRasterToRGB_HQLinear(type));
        EXPECT_EQ(h.mMatrix, untouched.mMatrix);
        continue;
      }
      ASSERT_TRUE(h.ConvertBayerRasterToRGB_HQLinear(type));
      // The half-weight terms truncate one by one: with odd v, red and blue at
      // green sites come out v - 1.
      ForInterior(h, [&](int x, int y, const TRGBTriple48& c) {
        const bool low = (v & 1) != 0 && FilterAt(type, x, y) == 'G';
        const auto d = static_cast<uint16_t>(low ? v - 1 : v);
        EXPECT_EQ(c, Cell(d, v, d)) << kPatternLetters[t] << " HQ v " << v << " at " << x << "," << y << " " << Show(c);
      });
    }
  }
  EXPECT_FALSE(TImageMatrix48(2, 2, TRGBTriple48{}).ConvertBayerRasterToRGB_Bilinear(static_cast<TBayerRasterType>(8)));
}

// A scene that lights only one filter colour must demosaic to that pure
// colour: this pins every site of every pattern to the right channel.
TEST(Bayer, SingleFilterScenesGiveThePureColour) {
  const uint16_t a = 40000;
  for (int t = rtRGGB; t <= rtMYYC; ++t) {
    const auto type = static_cast<TBayerRasterType>(t);
    const std::string letters = kPatternLetters[t];
    std::string distinct = letters;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (char lit : distinct) {
      // RGB patterns: the lit channel a, the others 0. CMY patterns: cyan is
      // gathered in red, magenta in green, yellow in blue, then complemented.
      auto expected = [&]() {
        if (!IsCmy(type)) {
          return Cell(lit == 'R' ? a : 0, lit == 'G' ? a : 0, lit == 'B' ? a : 0);
        }
        const auto c = static_cast<uint16_t>(65535 - a);
        return Cell(lit == 'C' ? c : 65535, lit == 'M' ? c : 65535, lit == 'Y' ? c : 65535);
      }();
      TImageMatrix48 m = RawFrame(10, 10, type, lit, a, 0);
      ASSERT_TRUE(m.ConvertBayerRasterToRGB_Bilinear(type));
      ForInterior(m, [&](int x, int y, const TRGBTriple48& c) {
        EXPECT_EQ(c, expected) << letters << " lit " << lit << " bilinear at " << x << "," << y << " " << Show(c);
      });
      if (IsCmy(type)) continue;
      TImageMatrix48 h = RawFrame(10, 10, type, lit, a, 0);
      ASSERT_TRUE(h.ConvertBayerRasterToRGB_HQLinear(type));
      ForInterior(h, [&](int x, int y, const TRGBTriple48& c) {
        EXPECT_EQ(c, expected) << letters << " lit " << lit << " HQ at " << x << "," << y << " " << Show(c);
      });
    }
  }
}

TEST(Bayer, BorderBehaviour) {
  // Bilinear: the last column of red in RGGB averages with the zero outside.
  TImageMatrix48 m = RawFrame(8, 8, rtRGGB, '*', 40000, 40000);
  ASSERT_TRUE(m.ConvertBayerRasterToRGB_Bilinear(rtRGGB));
  EXPECT_EQ(m.GetPoint(7, 2).rgbtRed, 20000);
  EXPECT_EQ(m.GetPoint(7, 3).rgbtRed, 20000);
  // A Cross pass from x0 = 1 never writes column 0: green at the red site
  // (0, 0) keeps the raw sample.
  TImageMatrix48 k = RawFrame(8, 8, rtRGGB, 'R', 30000, 0);
  ASSERT_TRUE(k.ConvertBayerRasterToRGB_Bilinear(rtRGGB));
  EXPECT_EQ(k.GetPoint(0, 0).rgbtGreen, 30000);

  // HQ at the corner: zeros outside pull the values down; results stay in range.
  TImageMatrix48 h = RawFrame(6, 6, rtRGGB, '*', 65535, 65535);
  ASSERT_TRUE(h.ConvertBayerRasterToRGB_HQLinear(rtRGGB));
  const TRGBTriple48 corner = h.GetPoint(0, 0);
  EXPECT_EQ(corner.rgbtRed, 65535);
  EXPECT_LT(corner.rgbtGreen, 65535);
  EXPECT_EQ(corner.rgbtAlpha, 65535);
}

TEST(Bayer, HQThreeHalvesTermTruncatesPerNeighbour) {
  // Red sites 1 except the centre red site 2; green and blue 0. Blue at the
  // centre: (4 * t(1) + 6 * 2) / 8 with t(1) = -1 per neighbour gives 1
  // (with an exact -1.5 it would be 0).
  TImageMatrix48 m = RawFrame(10, 10, rtRGGB, 'R', 1, 0);
  m.SetPoint(4, 4, Cell(2, 2, 2));
  ASSERT_TRUE(m.ConvertBayerRasterToRGB_HQLinear(rtRGGB));
  EXPECT_EQ(m.GetPoint(4, 4), Cell(2, 0, 1));
}
