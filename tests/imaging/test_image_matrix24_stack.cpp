#include <gtest/gtest.h>

#include "imaging/image_matrix24.h"
#include "imaging/image_matrix48.h"
#include "imaging/image_stack.h"
#include "imaging/image_t.h"
#include "numerics/parallel_for.h"

#include <memory>
#include <random>
#include <vector>

namespace {

TRGBTriple Rgb(uint8_t r, uint8_t g, uint8_t b) { return TRGBTriple{b, g, r}; }

int64_t Word(const ImageT& img, int32_t x, int32_t y) {
  int64_t p;
  img.GetPoint(x, y, p);
  return p;
}

// A 24-bit bitmap whose pixel (x, y) has red x, green y and blue fill.
QImage Gradient(int w, int h, uint8_t blue) {
  QImage bmp(w, h, QImage::Format_BGR888);
  for (int y = 0; y < h; ++y) {
    uchar* line = bmp.scanLine(y);
    for (int x = 0; x < w; ++x) {
      line[3 * x] = blue;
      line[3 * x + 1] = static_cast<uchar>(y);
      line[3 * x + 2] = static_cast<uchar>(x);
    }
  }
  return bmp;
}

}  // namespace

TEST(ImageMatrix24, MapReadsWrapXAndClampY) {
  TImageMatrix24 m(Gradient(6, 9, 0));
  ASSERT_EQ(m.mWidth, 6);
  struct Case {
    int32_t x, y;
    uint8_t col, row;
  };
  for (const Case& k :
       {Case{-1, 5, 5, 5}, Case{6, 5, 0, 5}, Case{3, -7, 3, 0}, Case{3, 11, 3, 8}, Case{-13, 2, 5, 2}}) {
    EXPECT_EQ(m.GetPointMap(k.x, k.y), Rgb(k.col, k.row, 0)) << k.x << "," << k.y;
  }
  EXPECT_EQ(m.GetPoint(-1, 5), TRGBTriple{});
  for (TInterpolationTyp kind : {_Bilinear, _Bikubisch}) {
    EXPECT_EQ(m.GetInterpolPixelMap(-0.5, 4.25, kind), m.GetInterpolPixelMap(5.5, 4.25, kind));
  }
  EXPECT_EQ(m.GetInterpolPixel(-0.5, 4.0, _Bilinear), TRGBTriple{});
  EXPECT_EQ(m.GetInterpolPixel(2.5, 4.0, _Bilinear), Rgb(2, 4, 0));  // 2.5 to even
  EXPECT_EQ(m.GetInterpolPixel(3.5, 4.0, _Bilinear), Rgb(4, 4, 0));  // 3.5 to even
  EXPECT_EQ(m.GetInterpolPixel(2.0, 4.0, _Bikubisch), Rgb(2, 4, 0));
  EXPECT_EQ(m.GetInterpolPixelMap(5.5, 4.0, _Bilinear), Rgb(2, 4, 0));  // (5 + 0) / 2 across the wrap

  // An empty texture reads black instead of wrapping forever.
  TImageMatrix24 none(0, 0);
  EXPECT_EQ(none.GetPointMap(-3, 1), TRGBTriple{});
  EXPECT_EQ(none.GetInterpolPixelMap(-3.5, 1, _Bilinear), TRGBTriple{});
  EXPECT_EQ(none.GetSampledPixelMap(-3.5, 1, 5, 5, _Bilinear), TRGBTriple{});
}

TEST(ImageMatrix24, SampledWindowAndImageConversion) {
  TImageMatrix24 m(32, 32);
  for (int x = 0; x < 32; ++x) m.SetPoint(x, 20, Rgb(static_cast<uint8_t>(10 * (x % 20)), 0, 0));
  m.SetPoint(11, 19, Rgb(255, 255, 255));  // row 19 must stay outside the window
  // dX = 3, dY = 1 at (10, 20): columns Round(8.5) = 8 .. Round(11.5) = 12 of row 20.
  EXPECT_EQ(m.GetSampledPixelMap(10, 20, 3, 1, _Bilinear), Rgb(100, 0, 0));
  // Up to 1.5 the map is interpolated.
  EXPECT_EQ(m.GetSampledPixelMap(10.5, 20, 1.5, 1.5, _Bilinear), Rgb(105, 0, 0));
  m.SetPoint(11, 19, Rgb(0, 0, 0));
  // Half-widths of 0.5 (dX = 1) with rows 19 .. 21 (dY = 1.6): Round takes
  // halves to even, so x = 10 covers one column and x = 11 three.
  EXPECT_EQ(m.GetSampledPixelMap(10, 20, 1, 1.6, _Bilinear), Rgb(33, 0, 0));  // 100 / 3
  EXPECT_EQ(m.GetSampledPixelMap(11, 20, 1, 1.6, _Bilinear), Rgb(36, 0, 0));  // (100 + 110 + 120) / 9

  QImage bmp(1, 1, QImage::Format_BGR888);
  bmp.scanLine(0)[0] = 10, bmp.scanLine(0)[1] = 20, bmp.scanLine(0)[2] = 30;
  auto img = TImageMatrix24(bmp).GetImageT();
  EXPECT_EQ(Word(*img, 0, 0), ImageT::RGBPoint(7680, 5120, 2560));
  TImageMatrix24 copy(&m);
  EXPECT_EQ(copy.GetPoint(12, 20), m.GetPoint(12, 20));
  EXPECT_EQ(TImageMatrix24(static_cast<const TImageMatrix24*>(nullptr)).mWidth, 0);
}

TEST(ImageStack, AlphaWeightedAverageOf48BitCells) {
  TImageStack s(2, 1);
  TImageMatrix48 a(2, 1, TRGBTriple48{0, 0, 1000, 32768});
  TImageMatrix48 b(2, 1, TRGBTriple48{0, 0, 3000, 65535});
  b.SetPoint(1, 0, TRGBTriple48{});  // uncovered
  a.SetPoint(1, 0, TRGBTriple48{});
  ASSERT_TRUE(s.AddImageMatrix48(a, 0, 0, _NoInterpolation));
  ASSERT_TRUE(s.AddImageMatrix48(b, 0, 0, _NoInterpolation));
  EXPECT_FALSE(s.m8BitFrames);
  const TInt64RGBA c = s.GetCell(0, 0);
  EXPECT_EQ(c.red, 1000LL * 32768 + 3000LL * 65535);
  EXPECT_EQ(c.number, 98303);
  auto img = s.GetStackedImage48();
  EXPECT_EQ(ImageT::RedValue(Word(*img, 0, 0)), 2333);  // Round(229373000 / 98303)
  EXPECT_EQ(Word(*img, 1, 0), 0);                       // no weight arrived

  // Shifted frame: positions beyond the frame add the zero cell, i.e. nothing.
  TImageStack shifted(2, 1);
  shifted.AddImageMatrix48(b, 1.0, 0, _Bilinear);
  EXPECT_EQ(shifted.GetCell(0, 0).number, 0);
  EXPECT_EQ(shifted.GetCell(1, 0).number, 0);
}

TEST(ImageStack, EightBitFramesScaleBy255) {
  TImageStack s(1, 1);
  TImageMatrix24 f1(1, 1), f2(1, 1);
  f1.SetPoint(0, 0, Rgb(100, 255, 0));
  f2.SetPoint(0, 0, Rgb(101, 255, 0));
  s.AddImageMatrix24(f1, 0, 0, _NoInterpolation);
  s.AddImageMatrix24(f2, 0, 0, _NoInterpolation);
  EXPECT_TRUE(s.m8BitFrames);
  EXPECT_EQ(Word(*s.GetStackedImage48(), 0, 0), ImageT::RGBPoint(25628, 65025, 0));  // Round(100.5 * 255)
  EXPECT_EQ(Word(*s.GetWeightedStackedImage48WithWeight(), 0, 0),
            ImageT::RGBPoint(25627, 65025, 0));  // 255 * 201 div 2
  EXPECT_EQ(Word(*s.GetWeightedStackedImage48(4.0), 0, 0),
            ImageT::RGBPoint(12814, 32512, 0));  // 201 / 4 * 255; 32512.5 to even
}

TEST(ImageStack, CommonWeightAndEmptyStacks) {
  TImageStack s(2, 1);
  TImageMatrix48 f(2, 1, TRGBTriple48{0, 0, 1000, 65535});
  s.AddImageMatrix48(f, 0, 0, _NoInterpolation);
  // sumOfWeights 0: the number of the top-left cell is the divisor.
  EXPECT_EQ(ImageT::RedValue(Word(*s.GetWeightedStackedImage48(0), 1, 0)), 1000);
  EXPECT_EQ(ImageT::RedValue(Word(*s.GetWeightedStackedImage48(2 * 65535.0), 1, 0)), 500);

  // Nothing added at all: every getter gives a black picture, no division by zero.
  TImageStack empty(3, 2);
  for (const auto& img : {empty.GetStackedImage48(), empty.GetWeightedStackedImage48(0),
                          empty.GetWeightedStackedImage48(-1), empty.GetWeightedStackedImage48WithWeight()}) {
    ASSERT_EQ(img->Width(), 3);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) EXPECT_EQ(Word(*img, x, y), 0);
    }
  }
  // A stack of no pixels gives an empty picture.
  TImageStack none(0, 5);
  EXPECT_TRUE(none.GetWeightedStackedImage48(0)->Empty());
}

TEST(ImageStack, PerPixelWeightsFromImages) {
  ImageT a, b;
  ASSERT_TRUE(a.CreateImage(2, 1));
  ASSERT_TRUE(b.CreateImage(2, 1));
  a.SetRGBPointWithWeight(0, 0, ImageT::RGBPoint(1000, 10, 0), 100);
  b.SetRGBPointWithWeight(0, 0, ImageT::RGBPoint(2000, 20, 0), 300);
  b.SetRGBPointWithWeight(1, 0, ImageT::RGBPoint(4000, 0, 0), 0);  // weight 0 adds nothing
  TImageStack s(2, 1);
  s.AddImage48WithWeight(a);
  s.AddImage48WithWeight(b);
  EXPECT_EQ(s.GetCell(0, 0).number, 65535LL * 400);
  // (1000 * 100 + 2000 * 300) / 400 = 1750; (10 * 100 + 20 * 300) / 400 = 17.5 truncates.
  auto img = s.GetWeightedStackedImage48WithWeight();
  EXPECT_EQ(Word(*img, 0, 0), ImageT::RGBPoint(1750, 17, 0));
  EXPECT_EQ(Word(*img, 1, 0), 0);

  TImageStack i48(2, 1);
  i48.AddImage48(a, 0.5, 0, _Bilinear);  // reads the 16-bit fixed-point bilinear value
  int64_t p;
  a.GetInterpolPoint(0.5, 0, p, _Bilinear);
  EXPECT_EQ(i48.GetCell(0, 0).red, ImageT::RedValue(p) * 65535);
  EXPECT_EQ(i48.GetCell(0, 0).number, 65535);
}

// A large fresh stack is zero in every cell, and weighted sums and their
// averages come out the same whether one thread or all of them do the rows.
TEST(ImageStack, LargeWeightedStacksAgreeForAnyThreadCount) {
  const int32_t w = 613, h = 419;
  std::mt19937 random(71);
  std::uniform_int_distribution<int> word(0, 65535), weight(0, 65535);
  std::vector<ImageT> frames(3);
  for (ImageT& f : frames) {
    ASSERT_TRUE(f.CreateImage(w, h));
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        f.SetRGBPointWithWeight(x, y, ImageT::RGBPoint(word(random), word(random), word(random)),
                                uint16_t(weight(random)));
  }
  auto build = [&](int threads) {
    TParallelForLimit limit(threads);
    auto s = std::make_unique<TImageStack>(w, h);
    for (int32_t y = 0; y < h; y += 37)
      for (int32_t x = 0; x < w; x += 41) EXPECT_EQ(s->GetCell(x, y).number, 0);
    for (const ImageT& f : frames) s->AddImage48WithWeight(f);
    return s;
  };
  const auto one = build(1), all = build(64);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const TInt64RGBA a = one->GetCell(x, y), b = all->GetCell(x, y);
      ASSERT_TRUE(a.red == b.red && a.green == b.green && a.blue == b.blue && a.number == b.number) << x << "," << y;
    }
  std::unique_ptr<ImageT> imageOne, imageAll;
  {
    TParallelForLimit limit(1);
    imageOne = one->GetWeightedStackedImage48WithWeight();
  }
  imageAll = all->GetWeightedStackedImage48WithWeight();
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) ASSERT_EQ(Word(*imageOne, x, y), Word(*imageAll, x, y)) << x << "," << y;
}

TEST(ImageStack, AddBitmap24AndAddStack) {
  const QImage bmp = Gradient(4, 3, 50);
  TImageStack s(4, 3);
  TImageMatrix48 one(4, 3, TRGBTriple48{});
  s.AddImageMatrix48(one, 0, 0, _NoInterpolation);
  ASSERT_FALSE(s.m8BitFrames);
  EXPECT_FALSE(s.AddBitmap24(bmp.convertToFormat(QImage::Format_RGB32), 0, 0, _NoInterpolation));
  EXPECT_FALSE(s.AddBitmap24(Gradient(4, 2, 0), 0, 0, _NoInterpolation));
  EXPECT_FALSE(s.m8BitFrames);  // unchanged by the refusals

  TImageStack nearest(4, 3);
  ASSERT_TRUE(nearest.AddBitmap24(bmp, 1.0, 0, _NoInterpolation));
  EXPECT_EQ(nearest.GetCell(0, 1).red, 1);
  EXPECT_EQ(nearest.GetCell(3, 1).number, 0);  // column 4 lies outside

  TImageStack bilinear(4, 3);
  ASSERT_TRUE(bilinear.AddBitmap24(bmp, 0.5, 0.5, _Bilinear));
  EXPECT_EQ(bilinear.GetCell(1, 0).red, 2);    // Round(1.5): even
  EXPECT_EQ(bilinear.GetCell(1, 0).green, 0);  // Round(0.5): even
  EXPECT_EQ(bilinear.GetCell(1, 0).blue, 50);
  // Column 3.5 reaches past the edge: the map pixel at (Round 3.5 = 4 -> 0, 0).
  EXPECT_EQ(bilinear.GetCell(3, 0).red, 0);
  EXPECT_EQ(bilinear.GetCell(3, 0).number, 1);

  TImageStack bicubic(4, 3);
  ASSERT_TRUE(bicubic.AddBitmap24(bmp, 0, 0, _Bikubisch));
  EXPECT_EQ(bicubic.GetCell(2, 1).red, 2);  // an unchanged value stays unchanged
  EXPECT_EQ(bicubic.GetCell(2, 1).blue, 50);

  TImageStack sum(4, 3);
  ASSERT_TRUE(sum.AddImageStack(&bilinear));
  ASSERT_TRUE(sum.AddImageStack(&bilinear));
  EXPECT_EQ(sum.GetCell(1, 0).red, 4);
  EXPECT_EQ(sum.GetCell(1, 0).number, 2);
  TImageStack other(4, 2);
  EXPECT_FALSE(sum.AddImageStack(&other));
  EXPECT_FALSE(sum.AddImageStack(nullptr));
}
