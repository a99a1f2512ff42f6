// The row loops of stacking, resampling and demosaicing against plain
// cell-by-cell references (bounds-checked reads, library rounding): the
// results must be the same to the last bit, borders and odd sizes included.
#include <gtest/gtest.h>

#include "imaging/image_matrix48.h"
#include "imaging/image_stack.h"
#include "imaging/image_t.h"
#include "imaging/ser_file.h"
#include "numerics/parallel_for.h"

#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

uint32_t gSeed = 1;
uint16_t Random16() {
  gSeed = gSeed * 1664525u + 1013904223u;
  return static_cast<uint16_t>(gSeed >> 16);
}

TImageMatrix48 RandomMatrix(int32_t w, int32_t h, bool randomAlpha) {
  TImageMatrix48 m(w, h, TRGBTriple48{});
  for (TRGBTriple48& c : m.mMatrix) {
    c = TRGBTriple48{Random16(), Random16(), Random16(), randomAlpha ? Random16() : uint16_t{65535}};
  }
  return m;
}

// ---- Demosaicing reference: one cell at a time, 0 outside the frame ----

using Word = uint16_t TRGBTriple48::*;

uint32_t Get(const TImageMatrix48& m, int32_t x, int32_t y, Word w) { return m.isInside(x, y) ? m.Cell(x, y).*w : 0u; }
void Put(TImageMatrix48& m, int32_t x, int32_t y, Word w, uint32_t v) {
  if (m.isInside(x, y)) m.Cell(x, y).*w = static_cast<uint16_t>(v);
}
void Spread(TImageMatrix48& m, Word w, int32_t x0, int32_t y0) {
  for (int32_t y = y0; y < m.mHeight; y += 2) {
    for (int32_t x = x0; x < m.mWidth; x += 2) {
      const uint32_t v = Get(m, x, y, w), r = Get(m, x + 2, y, w), d = Get(m, x, y + 2, w), e = Get(m, x + 2, y + 2, w);
      Put(m, x + 1, y, w, (v + r) >> 1);
      Put(m, x, y + 1, w, (v + d) >> 1);
      Put(m, x + 1, y + 1, w, (v + r + d + e) >> 2);
    }
  }
}
void Cross(TImageMatrix48& m, Word w, int32_t x0, int32_t y0) {
  for (int32_t y = y0; y < m.mHeight; y += 2) {
    for (int32_t x = x0; x < m.mWidth; x += 2) {
      Put(m, x + 1, y, w,
          (Get(m, x, y, w) + Get(m, x + 2, y, w) + Get(m, x + 1, y + 1, w) + Get(m, x + 1, y - 1, w)) >> 2);
    }
  }
}

void ReferenceBilinear(TImageMatrix48& m, int pattern) {
  constexpr Word R = &TRGBTriple48::rgbtRed, G = &TRGBTriple48::rgbtGreen, B = &TRGBTriple48::rgbtBlue;
  // Per pattern: spread word, its site, cross word, its two sites, second spread word, its site.
  struct Steps {
    Word s1;
    int sx1, sy1;
    Word c;
    int cx1, cy1, cx2, cy2;
    Word s2;
    int sx2, sy2;
  };
  const Steps table[8] = {{R, 0, 0, G, 1, 0, 0, 1, B, 1, 1}, {R, 1, 0, G, 0, 0, 1, 1, B, 0, 1},
                          {B, 1, 0, G, 0, 0, 1, 1, R, 0, 1}, {B, 0, 0, G, 1, 0, 0, 1, R, 1, 1},
                          {R, 0, 0, B, 1, 0, 0, 1, G, 1, 1}, {R, 1, 0, B, 0, 0, 1, 1, G, 0, 1},
                          {G, 1, 0, B, 0, 0, 1, 1, R, 0, 1}, {G, 0, 0, B, 1, 0, 0, 1, R, 1, 1}};
  const Steps& s = table[pattern];
  Spread(m, s.s1, s.sx1, s.sy1);
  Cross(m, s.c, s.cx1, s.cy1);
  Cross(m, s.c, s.cx2, s.cy2);
  Spread(m, s.s2, s.sx2, s.sy2);
  if (pattern >= rtCYYM) {
    for (TRGBTriple48& c : m.mMatrix) {
      c.rgbtRed = static_cast<uint16_t>(65535 - c.rgbtRed);
      c.rgbtGreen = static_cast<uint16_t>(65535 - c.rgbtGreen);
      c.rgbtBlue = static_cast<uint16_t>(65535 - c.rgbtBlue);
    }
  }
}

int32_t Clamp16(int32_t v) { return v < 0 ? 0 : (v > 65535 ? 65535 : v); }
int32_t T(int32_t v) { return (-3 * v) / 2; }
int32_t H(int32_t v) { return v / 2; }

// The gradient-corrected 5 x 5 kernels on a copy of the raw frame.
void ReferenceHQ(TImageMatrix48& m, int pattern) {
  const TImageMatrix48 raw(&m);
  const int redX = pattern == rtGRBG || pattern == rtBGGR ? 1 : 0;
  const int redY = pattern == rtGBRG || pattern == rtBGGR ? 1 : 0;
  auto R = [&](int32_t x, int32_t y) { return static_cast<int32_t>(Get(raw, x, y, &TRGBTriple48::rgbtRed)); };
  auto G = [&](int32_t x, int32_t y) { return static_cast<int32_t>(Get(raw, x, y, &TRGBTriple48::rgbtGreen)); };
  auto B = [&](int32_t x, int32_t y) { return static_cast<int32_t>(Get(raw, x, y, &TRGBTriple48::rgbtBlue)); };
  for (int32_t y = 0; y < m.mHeight; ++y) {
    for (int32_t x = 0; x < m.mWidth; ++x) {
      TRGBTriple48& c = m.Cell(x, y);
      const bool redRow = (y & 1) == redY, redColumn = (x & 1) == redX;
      if (redRow && redColumn) {
        const int32_t r = R(x, y);
        c.rgbtGreen = Clamp16((4 * r + 2 * (G(x - 1, y) + G(x + 1, y) + G(x, y - 1) + G(x, y + 1)) - R(x - 2, y) -
                               R(x, y - 2) - R(x + 2, y) - R(x, y + 2)) /
                              8);
        c.rgbtBlue = Clamp16((2 * (B(x + 1, y - 1) + B(x + 1, y + 1) + B(x - 1, y - 1) + B(x - 1, y + 1)) +
                              T(R(x - 2, y)) + T(R(x, y - 2)) + T(R(x + 2, y)) + T(R(x, y + 2)) + 6 * r) /
                             8);
      } else if (!redRow && !redColumn) {
        const int32_t b = B(x, y);
        c.rgbtRed = Clamp16((2 * (R(x + 1, y - 1) + R(x + 1, y + 1) + R(x - 1, y - 1) + R(x - 1, y + 1)) +
                             T(B(x - 2, y)) + T(B(x, y - 2)) + T(B(x + 2, y)) + T(B(x, y + 2)) + 6 * b) /
                            8);
        c.rgbtGreen = Clamp16((4 * b + 2 * (G(x - 1, y) + G(x + 1, y) + G(x, y - 1) + G(x, y + 1)) - B(x - 2, y) -
                               B(x, y - 2) - B(x + 2, y) - B(x, y + 2)) /
                              8);
      } else {
        const int32_t g = G(x, y);
        const int32_t diag = G(x - 1, y - 1) + G(x + 1, y - 1) + G(x - 1, y + 1) + G(x + 1, y + 1);
        // In a red row red lies left and right, blue above and below; in a blue row the other way round.
        auto along = [&](auto&& P) {
          return (4 * (P(x - 1, y) + P(x + 1, y)) + H(G(x, y - 2)) + H(G(x, y + 2)) + 5 * g - G(x - 2, y) -
                  G(x + 2, y) - diag) /
                 8;
        };
        auto across = [&](auto&& P) {
          return (4 * (P(x, y - 1) + P(x, y + 1)) + H(G(x - 2, y)) + H(G(x + 2, y)) + 5 * g - G(x, y - 2) -
                  G(x, y + 2) - diag) /
                 8;
        };
        c.rgbtRed = Clamp16(redRow ? along(R) : across(R));
        c.rgbtBlue = Clamp16(redRow ? across(B) : along(B));
      }
      c.rgbtAlpha = 65535;
    }
  }
}

void ExpectSame(const TImageMatrix48& a, const TImageMatrix48& b, const std::string& what) {
  ASSERT_EQ(a.mWidth, b.mWidth) << what;
  ASSERT_EQ(a.mHeight, b.mHeight) << what;
  for (int32_t y = 0; y < a.mHeight; ++y) {
    for (int32_t x = 0; x < a.mWidth; ++x) {
      ASSERT_EQ(a.Cell(x, y), b.Cell(x, y)) << what << " at " << x << ", " << y;
    }
  }
}

}  // namespace

TEST(FastLoops, DemosaicingMatchesTheCellByCellReference) {
  const int sizes[][2] = {{1, 1}, {2, 3}, {5, 4}, {7, 9}, {64, 33}};
  for (const auto& size : sizes) {
    const TImageMatrix48 raw = RandomMatrix(size[0], size[1], true);
    for (int pattern = rtRGGB; pattern <= rtMYYC; ++pattern) {
      const std::string what =
          std::to_string(size[0]) + "x" + std::to_string(size[1]) + " pattern " + std::to_string(pattern);
      TImageMatrix48 fast(&raw), reference(&raw);
      ASSERT_TRUE(fast.ConvertBayerRasterToRGB_Bilinear(static_cast<TBayerRasterType>(pattern)));
      ReferenceBilinear(reference, pattern);
      ExpectSame(fast, reference, "bilinear " + what);
      if (pattern > rtBGGR) continue;
      TImageMatrix48 fastHQ(&raw), referenceHQ(&raw);
      ASSERT_TRUE(fastHQ.ConvertBayerRasterToRGB_HQLinear(static_cast<TBayerRasterType>(pattern)));
      ReferenceHQ(referenceHQ, pattern);
      ExpectSame(fastHQ, referenceHQ, "HQ " + what);
    }
  }
}

// Both demosaicings cut the rows into one band per processor: the rows at
// every band border must read their neighbours' raw samples, also where a
// band is thinner than the kernel's reach (frames of 1 to 4 rows or columns).
TEST(FastLoops, DemosaicingIsTheSameForEveryBandCount) {
  const int sizes[][2] = {{2, 1}, {1, 6},  {3, 5},  {4, 4},    {1, 1},  {3, 2},
                          {4, 3}, {2, 17}, {19, 4}, {130, 67}, {131, 9}};
  for (const auto& size : sizes) {
    const TImageMatrix48 raw = RandomMatrix(size[0], size[1], true);
    for (int pattern = rtRGGB; pattern <= rtMYYC; ++pattern) {
      const bool withHQ = pattern <= rtBGGR;
      TImageMatrix48 reference(&raw), referenceHQ(&raw);
      ReferenceBilinear(reference, pattern);
      if (withHQ) ReferenceHQ(referenceHQ, pattern);
      for (int processors = 1; processors <= 8; ++processors) {
        const std::string what = std::to_string(size[0]) + "x" + std::to_string(size[1]) + " pattern " +
                                 std::to_string(pattern) + " on " + std::to_string(processors);
        TParallelForLimit limit(processors);
        TImageMatrix48 fast(&raw);
        ASSERT_TRUE(fast.ConvertBayerRasterToRGB_Bilinear(static_cast<TBayerRasterType>(pattern)));
        ExpectSame(fast, reference, "bilinear " + what);
        if (!withHQ) continue;
        TImageMatrix48 fastHQ(&raw);
        ASSERT_TRUE(fastHQ.ConvertBayerRasterToRGB_HQLinear(static_cast<TBayerRasterType>(pattern)));
        ExpectSame(fastHQ, referenceHQ, "HQ " + what);
      }
    }
  }
}

TEST(FastLoops, StackedBilinearFramesMatchPixelByPixelSums) {
  // Shifts with fractions, whole ones, negative ones and far-out ones; the
  // frame both larger and smaller than the stack.
  const double shifts[][2] = {{0.37, -0.61}, {1.0, 2.0}, {-3.25, 0.5}, {0.999999999, 0.0},
                              {40.5, 1.5},   {-1e10, 0}, {NAN, 0}};
  const int frameSizes[][2] = {{23, 17}, {9, 6}};
  for (const auto& fs : frameSizes) {
    const TImageMatrix48 frame = RandomMatrix(fs[0], fs[1], true);
    for (const auto& s : shifts) {
      TImageStack stack(19, 13);
      ASSERT_TRUE(stack.AddImageMatrix48(frame, s[0], s[1], _Bilinear));
      ASSERT_TRUE(stack.AddImageMatrix48(frame, s[1], s[0], _Bilinear));
      for (int32_t y = 0; y < 13; ++y) {
        for (int32_t x = 0; x < 19; ++x) {
          TInt64RGBA expected;
          for (const auto& [dx, dy] : {std::pair{s[0], s[1]}, std::pair{s[1], s[0]}}) {
            const TRGBTriple48 c = frame.GetInterpolPixel(x + dx, y + dy, _Bilinear);
            expected.red += int64_t{c.rgbtRed} * c.rgbtAlpha;
            expected.green += int64_t{c.rgbtGreen} * c.rgbtAlpha;
            expected.blue += int64_t{c.rgbtBlue} * c.rgbtAlpha;
            expected.number += c.rgbtAlpha;
          }
          const TInt64RGBA got = stack.GetCell(x, y);
          ASSERT_EQ(got.red, expected.red) << s[0] << ", " << s[1] << " at " << x << ", " << y;
          ASSERT_EQ(got.green, expected.green);
          ASSERT_EQ(got.blue, expected.blue);
          ASSERT_EQ(got.number, expected.number);
        }
      }
    }
  }
}

// Far from column 0 the fraction of x + xOfs varies in its last bits from
// column to column: the sums must still be those of the per-pixel reader.
TEST(FastLoops, StackedWideFramesMatchPixelByPixelSums) {
  const TImageMatrix48 frame = RandomMatrix(3005, 3, true);
  for (double xOfs : {0.37, 1.0 / 3.0, 2.7, -0.1}) {
    TImageStack stack(3000, 2);
    ASSERT_TRUE(stack.AddImageMatrix48(frame, xOfs, 0.29, _Bilinear));
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < 3000; ++x) {
        const TRGBTriple48 c = frame.GetInterpolPixel(x + xOfs, y + 0.29, _Bilinear);
        const TInt64RGBA got = stack.GetCell(x, y);
        ASSERT_EQ(got.red, int64_t{c.rgbtRed} * c.rgbtAlpha) << xOfs << " at " << x << ", " << y;
        ASSERT_EQ(got.green, int64_t{c.rgbtGreen} * c.rgbtAlpha);
        ASSERT_EQ(got.blue, int64_t{c.rgbtBlue} * c.rgbtAlpha);
        ASSERT_EQ(got.number, c.rgbtAlpha);
      }
    }
  }
}

namespace {

// The reader as a plain formula with library rounding and checked reads.
int64_t ReferenceBilinear(const ImageT& img, double x, double y) {
  auto fx = static_cast<int64_t>(std::trunc((x - std::trunc(x)) * 65535.0));
  if (fx < 0) fx += 65535;
  auto fy = static_cast<int64_t>(std::trunc((y - std::trunc(y)) * 65535.0));
  if (fy < 0) fy += 65535;
  const auto x0 = static_cast<int32_t>(std::floor(x)), x1 = static_cast<int32_t>(std::ceil(x));
  const auto y0 = static_cast<int32_t>(std::floor(y)), y1 = static_cast<int32_t>(std::ceil(y));
  int64_t A, B, C, D;
  img.GetPoint(x1, y0, A), img.GetPoint(x0, y0, B), img.GetPoint(x1, y1, C), img.GetPoint(x0, y1, D);
  int64_t v[3];
  for (int c = 0; c < 3; ++c) {
    auto ch = [&](int64_t p) { return static_cast<uint32_t>((p >> (16 * c)) & 0xFFFF); };
    const auto ufx = static_cast<uint32_t>(fx), ufy = static_cast<uint32_t>(fy);
    const uint32_t top = (ufx * ch(A) + (65535 - ufx) * ch(B)) >> 16;
    const uint32_t bottom = (ufx * ch(C) + (65535 - ufx) * ch(D)) >> 16;
    v[c] = ((65535 - ufy) * top >> 16) + (ufy * bottom >> 16);
  }
  return ImageT::RGBPoint(v[0], v[1], v[2]);
}

// The plain bicubic sum, each tap from read(px, py).
template <class Read>
int64_t PlainBicubic(double x, double y, Read&& read) {
  double sr = 0, sg = 0, sb = 0;
  pixmath::ForEachBicubicTap(x, y, [&](int32_t px, int32_t py, double w) {
    const int64_t p = read(px, py);
    sr += w * static_cast<double>(ImageT::RedValue(p));
    sg += w * static_cast<double>(ImageT::GreenValue(p));
    sb += w * static_cast<double>(ImageT::BlueValue(p));
  });
  return ImageT::RGBPoint(pixmath::ClampRound(sr, 65535), pixmath::ClampRound(sg, 65535),
                          pixmath::ClampRound(sb, 65535));
}

int64_t ReferenceBicubic(const ImageT& img, double x, double y) {
  return PlainBicubic(x, y, [&](int32_t px, int32_t py) {
    int64_t p;
    img.GetPoint(px, py, p);
    return p;
  });
}

void RandomImage(ImageT& img, int32_t w, int32_t h) {
  ASSERT_TRUE(img.CreateImage(w, h));
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // Top fields too: readers must ignore weights and info bits.
      img.SetPointInfo(x, y, ImageT::RGBAPoint(Random16(), Random16(), Random16(), Random16() & 0x7FFF),
                       (x + y) % 3 == 0);
    }
  }
}

// A turned and scaled copy's geometry as the copy takes it, and the source
// position it gives a destination pixel.
struct TurnGeometry {
  double xOrigin, yOrigin, zoom, angle, x0c, y0c, x0z, y0z;
  void Copy(const ImageT& src, ImageT& dst, const std::array<QPointF, 4>& corners, TInterpolationTyp kind) const {
    _MyPlgBlt_ImageT(src, dst, corners, xOrigin, yOrigin, zoom, angle, x0c, y0c, x0z, y0z, true, kind);
  }
  QPointF SourceOf(int32_t x, int32_t y) const {
    const double xx = (x + xOrigin - x0z) / zoom, yy = (y0z - yOrigin - y) / zoom;
    return {xx * std::cos(angle) + yy * std::sin(angle) + x0c, y0c - (yy * std::cos(angle) - xx * std::sin(angle))};
  }
};

// A turned copy onto a random w x h picture against the per-pixel reader:
// every info bit kept; inside(x, y, source) pixels read from the source, the
// others left as they were.
template <class Inside>
void ExpectTurnedCopy(const ImageT& src, int32_t w, int32_t h, const std::array<QPointF, 4>& corners,
                      const TurnGeometry& g, TInterpolationTyp kind, Inside inside) {
  ImageT dst;
  RandomImage(dst, w, h);
  ImageT before;
  before.CopyFrom(dst);
  g.Copy(src, dst, corners, kind);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const QPointF source = g.SourceOf(x, y);
      int64_t word, expected;
      bool info, oldInfo;
      dst.GetPointInfo(x, y, word, info);
      before.GetPointInfo(x, y, expected, oldInfo);
      ASSERT_EQ(info, oldInfo) << x << ", " << y;
      if (inside(x, y, source)) src.GetInterpolPoint(source.x(), source.y(), expected, kind);
      ASSERT_EQ(word, expected) << "kind " << int(kind) << " at " << x << ", " << y << " zoom " << g.zoom;
    }
  }
}

}  // namespace

TEST(FastLoops, InterpolatedPointsMatchTheFormulaEverywhere) {
  ImageT img;
  RandomImage(img, 13, 8);
  for (double y = -1.5; y <= 9.0; y += 0.3125) {
    for (double x = -1.5; x <= 14.0; x += 0.1875) {
      int64_t p;
      img.GetInterpolPoint(x, y, p, _Bilinear);
      ASSERT_EQ(p, ReferenceBilinear(img, x, y)) << x << ", " << y;
      img.GetInterpolPoint(x, y, p, _Bikubisch);
      ASSERT_EQ(p, ReferenceBicubic(img, x, y)) << x << ", " << y;
      img.GetInterpolPoint(x, y, p, _NoInterpolation);
      int64_t q;
      img.GetPoint(static_cast<int32_t>(std::nearbyint(x)), static_cast<int32_t>(std::nearbyint(y)), q);
      ASSERT_EQ(p, q) << x << ", " << y;
    }
  }
}

TEST(FastLoops, TurnedCopyMatchesPerPixelReadsAndKeepsInfoBits) {
  ImageT src;
  RandomImage(src, 31, 22);
  const std::array<QPointF, 4> corners{QPointF(-10, -10), QPointF(50, -10), QPointF(50, 40), QPointF(-10, 40)};
  // A turned and scaled copy; an unturned one whose source positions are
  // whole numbers up to the last row and column (the four-pixel groups must
  // give a whole position no weight on its right and lower neighbours).
  for (const TurnGeometry& g :
       {TurnGeometry{2, 3, 1.3, 0.4, 15.5, 11.0, 13.0, 12.5}, TurnGeometry{0, 0, 1.0, 0.0, 4, 3, 0, 21},
        TurnGeometry{0, 0, 1.0, 0.0, 0.25, 0, 0, 21}}) {
    for (TInterpolationTyp kind : {_NoInterpolation, _Bilinear, _Bikubisch}) {
      ExpectTurnedCopy(src, 27, 25, corners, g, kind, [](int32_t, int32_t, QPointF p) {
        return p.x() >= -0.5 && p.x() <= 30.5 && p.y() >= -0.5 && p.y() <= 21.5;
      });
    }
  }
}

TEST(FastLoops, SerFramesReuseTheMatrixAndReadAsBefore) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("reuse.ser"));
  TSER_Header h = MakeSERHeader();
  h.mImageWidth = 11;
  h.mImageHeight = 7;
  h.mPixelDepth = 16;
  h.mLittleEndian = 1;
  {
    TClassSERFile out(name);
    ASSERT_TRUE(out.OpenForWrite(h));
    for (int i = 0; i < 3; ++i) {
      const TImageMatrix48 m = RandomMatrix(11, 7, false);
      ASSERT_TRUE(out.WriteFrame(&m, 0, ctALL));
    }
    ASSERT_TRUE(out.Close());
  }
  TClassSERFile in(name);
  ASSERT_TRUE(in.OpenForRead());
  TImageMatrix48 frame(3, 2, TRGBTriple48{1, 2, 3, 4});  // another size: resized by the first read
  for (int32_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(in.SetToIndex(i));
    ASSERT_TRUE(in.ReadFrame(frame));
    const TRGBTriple48* cells = frame.mMatrix.data();
    const auto fresh = in.ReadFrame(i);
    ASSERT_TRUE(fresh);
    ExpectSame(frame, *fresh, "frame " + std::to_string(i));
    if (i > 0) {
      ASSERT_TRUE(in.SetToIndex(i));
      ASSERT_TRUE(in.ReadFrame(frame));
      EXPECT_EQ(frame.mMatrix.data(), cells) << "the matrix was allocated again";
    }
  }
  EXPECT_FALSE(in.ReadFrame(frame));  // past the last frame
}

// Bicubic weights of the turned copy's loop are taken without the kernel's
// branches: far from the origin too they must be those of the kernel.
TEST(FastLoops, BicubicTurnedCopyOfAWidePictureMatchesPerPixelReads) {
  ImageT src;
  RandomImage(src, 2500, 7);
  const std::array<QPointF, 4> corners{QPointF(0, 0), QPointF(3000, 0), QPointF(3000, 9), QPointF(0, 9)};
  const TurnGeometry g{0, 0, 1.19, 0.0007, 1250.3, 3.1, 1500.0, 4.0};
  ExpectTurnedCopy(src, 3000, 9, corners, g, _Bikubisch, [](int32_t, int32_t, QPointF p) {
    return p.x() >= -0.5 && p.x() <= 2499.5 && p.y() >= -0.5 && p.y() <= 6.5;
  });
}

// The four-pixel bicubic loop and the single-pixel reader against the plain
// sum at whole and half positions, at the first and last positions whose
// taps all lie inside (the loop's fast groups start and stop there), and in
// a picture of extremes whose sums overshoot 0 and 65535 (clamping). The
// map reader (x wraps, y clamps) against the same sum of its own taps.
TEST(FastLoops, BicubicReadersMatchThePlainSumAtHalvesBordersAndExtremes) {
  constexpr int32_t kW = 19, kH = 11, kDestW = 26, kDestH = 17;
  ImageT random, extremes;
  RandomImage(random, kW, kH);
  ASSERT_TRUE(extremes.CreateImage(kW, kH));
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = 0; x < kW; ++x) {
      const auto v = [&](int32_t phase) { return ((x + y + phase) % 2) * 65535; };
      extremes.SetPoint(x, y, ImageT::RGBPoint(v(0), v(1), (x / 2 + y) % 2 * 65535));
    }
  }
  const double kJustBelow = std::nextafter(1.0, 0.0);
  struct Case {
    double dx, dy, angle;  // source position (x + dx, y + dy) when not turned
  };
  const Case cases[] = {{0.5, 0.5, 0},     {-0.5, 1.5, 0}, {1.0, 1.0, 0},          {0.0, 0.0, 0},
                        {-3.0, -2.0, 0},   {2.5, -1.5, 0}, {0.25, -0.75, 0},       {kJustBelow, kJustBelow, 0},
                        {-0.05, -0.05, 0}, {4.75, 3.5, 0}, {kJustBelow, 2.0, 0.0}, {9.3, 5.2, 0.61}};
  for (const ImageT* src : {&random, &extremes}) {
    for (const Case& c : cases) {
      ImageT dst;
      RandomImage(dst, kDestW, kDestH);
      const std::array<QPointF, 4> corners{QPointF(0, 0), QPointF(kDestW, 0), QPointF(kDestW, kDestH),
                                           QPointF(0, kDestH)};
      const double pivot = c.angle == 0 ? 0.0 : 12.0;  // turned: about the destination's middle
      const TurnGeometry g{0, 0, 1.0, c.angle, c.dx, c.dy, pivot, pivot};
      g.Copy(*src, dst, corners, _Bikubisch);
      for (int32_t y = 0; y < kDestH; ++y) {
        for (int32_t x = 0; x < kDestW; ++x) {
          const QPointF source = g.SourceOf(x, y);
          const double sx = source.x(), sy = source.y();
          if (!(sx >= -0.5 && sx <= kW - 0.5 && sy >= -0.5 && sy <= kH - 0.5)) continue;
          const int64_t expected = ReferenceBicubic(*src, sx, sy);
          int64_t word, read;
          bool info;
          dst.GetPointInfo(x, y, word, info);
          ASSERT_EQ(word, expected) << "turned copy at " << sx << ", " << sy;
          src->GetInterpolPoint(sx, sy, read, _Bikubisch);
          ASSERT_EQ(read, expected) << "reader at " << sx << ", " << sy;
          if (sx < 0 || sy < 0) continue;  // the map reader moves these first
          const auto mapTap = [&](int32_t px, int32_t py) { return src->GetPixelEx(px, py); };
          const int64_t mapExpected = PlainBicubic(sx, sy, mapTap);
          ASSERT_EQ(src->GetInterpolPixelEx(sx, sy, _Bikubisch), mapExpected) << "map reader at " << sx << ", " << sy;
        }
      }
    }
  }
}

// Positions read in one call give what the per-position reader gives: runs
// of four with every tap inside (read together), runs broken by one position
// at the border, outside, far out or not a number, and a tail shorter than
// four, in a picture of random values and one of extremes (clamping).
TEST(FastLoops, BicubicPointsAreThePerPositionReadsInRunsAndAlone) {
  ImageT random, extremes;
  RandomImage(random, 17, 12);
  ASSERT_TRUE(extremes.CreateImage(17, 12));
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 17; ++x)
      extremes.SetPoint(x, y, ImageT::RGBPoint((x + y) % 2 * 65535, 0, (x / 2 + y) % 2 * 65535));
  const double nan = std::nan(""), justBelow = std::nextafter(1.0, 0.0);
  const std::vector<std::pair<double, double>> positions = {
      {2.5, 3.25},   {3.75, 3.5},      {5.0, 4.0},   {13.9, 8.1},  // all inside
      {1.0, 1.0},    {justBelow, 5.0}, {7.2, 2.0},   {14.0, 5.5},  // first and just outside the inner taps
      {-0.4, 6.0},   {16.4, 11.4},     {-3.0, -2.0}, {30.0, 5.0},  // border and outside
      {nan, 3.0},    {4.0, nan},       {2e9, 4.0},   {6.6, 7.7},   // no number, far out
      {8.25, 9.125}, {9.5, 2.5}};                                  // a tail of two
  std::vector<double> xs, ys;
  for (const auto& [x, y] : positions) xs.push_back(x), ys.push_back(y);
  for (const ImageT* src : {&random, &extremes}) {
    std::vector<int64_t> points(positions.size(), -1);
    src->GetBicubicPoints(xs.data(), ys.data(), int32_t(points.size()), points.data());
    for (size_t i = 0; i < positions.size(); ++i) {
      int64_t expected = -1;
      src->GetInterpolPoint(xs[i], ys[i], expected, _Bikubisch);
      EXPECT_EQ(points[i], expected) << xs[i] << ", " << ys[i];
      if (std::fabs(xs[i]) < 100 && std::fabs(ys[i]) < 100) EXPECT_EQ(points[i], ReferenceBicubic(*src, xs[i], ys[i]));
    }
    // One channel at a time: that channel of the same reads.
    for (int shift : {0, 16, 32}) {
      std::vector<int32_t> values(positions.size(), -1);
      src->GetBicubicChannelPoints(xs.data(), ys.data(), int32_t(values.size()), shift, values.data());
      for (size_t i = 0; i < positions.size(); ++i)
        EXPECT_EQ(values[i], int32_t((points[i] >> shift) & 0xFFFF))
            << "shift " << shift << " at " << xs[i] << ", " << ys[i];
    }
  }
}

// Frames and pictures tall enough to be cut into many pieces of rows (the
// last one shorter): on any thread count each row is added or copied once,
// bit for bit as the per-pixel reader gives it.
TEST(FastLoops, StackOfATallFrameIsTheSameOnEveryThreadCount) {
  const TImageMatrix48 frame = RandomMatrix(2050, 101, true);
  for (int processors : {1, 3, 64}) {
    TParallelForLimit limit(processors);
    TImageStack stack(2048, 100);
    const double shifts[][2] = {{0.37, -0.61}, {-1.5, 2.25}};
    for (const auto& s : shifts) ASSERT_TRUE(stack.AddImageMatrix48(frame, s[0], s[1], _Bilinear));
    for (int32_t y = 0; y < 100; ++y) {
      for (int32_t x = 0; x < 2048; ++x) {
        TInt64RGBA expected;
        for (const auto& s : shifts) {
          const TRGBTriple48 c = frame.GetInterpolPixel(x + s[0], y + s[1], _Bilinear);
          expected.red += int64_t{c.rgbtRed} * c.rgbtAlpha;
          expected.green += int64_t{c.rgbtGreen} * c.rgbtAlpha;
          expected.blue += int64_t{c.rgbtBlue} * c.rgbtAlpha;
          expected.number += c.rgbtAlpha;
        }
        const TInt64RGBA got = stack.GetCell(x, y);
        ASSERT_EQ(got.red, expected.red) << processors << " processors at " << x << ", " << y;
        ASSERT_EQ(got.green, expected.green);
        ASSERT_EQ(got.blue, expected.blue);
        ASSERT_EQ(got.number, expected.number);
      }
    }
  }
}

TEST(FastLoops, TurnedCopyOfATallPictureIsTheSameOnEveryThreadCountAndKeepsInfoBits) {
  ImageT src;
  RandomImage(src, 900, 120);
  // The corners clip the rows to 3..140 and the columns to 5..1090: blocks
  // and runs of columns, the last of each short; the turn leaves the top and
  // bottom rows mostly outside the source.
  const std::array<QPointF, 4> corners{QPointF(5, 3), QPointF(1090, 3), QPointF(1090, 140), QPointF(5, 140)};
  const TurnGeometry g{0, 0, 1.2, 0.15, 450.2, 59.9, 550.5, 75.0};
  for (TInterpolationTyp kind : {_Bilinear, _Bikubisch}) {
    for (int processors : {1, 3, 64}) {
      SCOPED_TRACE(testing::Message() << processors << " processors");
      TParallelForLimit limit(processors);
      ExpectTurnedCopy(src, 1100, 150, corners, g, kind, [](int32_t x, int32_t y, QPointF p) {
        return y >= 3 && y <= 140 && x >= 5 && x <= 1090 && p.x() >= -0.5 && p.x() <= 899.5 && p.y() >= -0.5 &&
               p.y() <= 119.5;
      });
    }
  }
}
