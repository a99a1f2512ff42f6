#include <gtest/gtest.h>

#include "astro/ephemeris_parameter.h"
#include "imgproc/planet_centre.h"
#include "imgproc/disc_geometry.h"
#include "imgproc/thresholds.h"
#include "numerics/parallel_for.h"
#include "imgproc_test_util.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace imgtest;

namespace {

// A limb-darkened disc with noise on a dark sky, optionally lit only where
// the Sun at phase angle pwDeg (in the image's x direction) shines.
TImageMatrix48 Disc(int32_t w, int32_t h, double cx, double cy, double r, uint64_t seed) {
  TImageMatrix48 frame(w, h, TRGBTriple48{});
  Lcg rng(seed);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const double r2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (r * r);
      double v = 1500 + 400 * rng.Gauss();
      if (r2 <= 1) v += 45000 * GetLimbDarkeningFactor(r2, 1);
      const auto c = uint16_t(std::clamp(v, 0.0, 65535.0));
      frame.SetPoint(x, y, TRGBTriple48{c, c, c, 65535});
    }
  }
  return frame;
}

}  // namespace

TEST(PlanetCentre, CentreOfANoisyLimbDarkenedDisc) {
  const auto frame = Disc(160, 140, 81.3, 66.8, 45, 11);
  for (bool byRegions : {true, false}) {
    TBitmapData data;
    ASSERT_TRUE(GetPlanetaryCenterInFrame(&frame, _Jupiter, 0, byRegions, nullptr, data)) << byRegions;
    EXPECT_NEAR(data.mPlanetaryCenterX, 81.3, 0.2) << byRegions;
    EXPECT_NEAR(data.mPlanetaryCenterY, 66.8, 0.2) << byRegions;
    EXPECT_GT(data.mThresholdValueGreen, 1500);
    EXPECT_EQ(data.mThresholdValueRed, data.mThresholdValueBlue);
    EXPECT_EQ(GetMeanThresholdValue(data), data.mThresholdValueGreen);
  }
  // A bright-pixel count picks the level above which that many pixels lie.
  TBitmapData data;
  ASSERT_TRUE(GetThresholdAndBackground(&frame, _Jupiter, 3000, data));
  EXPECT_GT(data.mThresholdValueGreen, 20000);
}

TEST(PlanetCentre, SaturnIgnoresRegionsAndAveragesAllBrightPixels) {
  // Two blobs: the larger region alone, or the mean of all bright pixels.
  TImageMatrix48 frame(100, 60, TRGBTriple48{});
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x = 0; x < 100; ++x) {
      const bool big = std::hypot(x - 30, y - 30) <= 15, small = std::hypot(x - 80, y - 30) <= 5;
      const uint16_t v = (big || small) ? 50000 : 1000;
      frame.SetPoint(x, y, TRGBTriple48{v, v, v, 65535});
    }
  TBitmapData jupiter, saturn;
  ASSERT_TRUE(GetPlanetaryCenterInFrame(&frame, _Jupiter, 0, true, nullptr, jupiter));
  ASSERT_TRUE(GetPlanetaryCenterInFrame(&frame, _Saturn, 0, true, nullptr, saturn));
  EXPECT_NEAR(jupiter.mPlanetaryCenterX, 30, 0.01);
  EXPECT_GT(saturn.mPlanetaryCenterX, 33);
}

TEST(PlanetCentre, NothingBrightOrStoppedGivesFalse) {
  const auto frame = Disc(60, 60, 30, 30, 10, 3);
  double x = -5, y = -6;
  EXPECT_FALSE(GetPlanetaryCenterByRegions(&frame, 70000, false, nullptr, x, y));
  EXPECT_FALSE(GetPlanetaryCenterByRegions(&frame, 70000, true, nullptr, x, y));
  EXPECT_EQ(x, -5);
  EXPECT_EQ(y, -6);
  TProgress stop;
  stop.RequestStop();
  EXPECT_FALSE(GetPlanetaryCenterByRegions(&frame, 10000, false, &stop, x, y));
  TBitmapData data;
  EXPECT_FALSE(GetPlanetaryCenterInFrame(&frame, _Mars, 0, false, &stop, data));
  TImageMatrix48 empty(0, 0, TRGBTriple48{});
  EXPECT_FALSE(GetPlanetaryCenterByRegions(&empty, 10, false, nullptr, x, y));
  EXPECT_FALSE(GetThresholdAndBackground(nullptr, _Mars, 0, data));
}

TEST(PlanetCentre, LitDiscCentroidOfAGibbousDisc) {
  // The lit part is a half disc plus half an ellipse of semi-axis R cos(i):
  // its centroid lies 4 R (1 - cos i) / (3 pi) from the centre, towards the Sun.
  TClassEphemeridenParameter ephem;
  TLitDiscOutline outline;
  outline.planet = _Moon;  // a sphere
  outline.xOrg = 200.4;
  outline.yOrg = 150.7;
  outline.rOrg = 120;
  outline.shadingMasz = 0;
  struct Case {
    double phaseDeg;
  } cases[] = {{0}, {25}, {40}};
  for (const auto& c : cases) {
    ephem.mPwDeg = c.phaseDeg;
    double dx, dy;
    int64_t count;
    ASSERT_TRUE(GetLitDiscCentroidOffset(outline, ephem, 0, dx, dy, count));
    const double expected = 4 * 120 * (1 - std::cos(c.phaseDeg * std::numbers::pi / 180)) / (3 * std::numbers::pi);
    EXPECT_NEAR(std::hypot(dx, dy), expected, 0.2) << c.phaseDeg;
    EXPECT_NEAR(dy, 0, 0.2);
    EXPECT_GT(count, 0);
  }
}

// The disc's rows are counted on all processors: the sums are of whole
// pixel positions, so one thread and all give the same offset to the bit,
// for a gibbous sphere and for Saturn with its lit rings.
TEST(PlanetCentre, LitDiscCentroidIsTheSameToTheBitOnOneThreadAndOnAll) {
  struct Case {
    TPlanet planet;
    double phaseDeg, rotDeg;
  } cases[] = {{_Moon, 40, 0}, {_Saturn, 5, 17}, {_Jupiter, 11, -30}};
  for (const Case& c : cases) {
    TClassEphemeridenParameter ephem;
    ephem.mPwDeg = c.phaseDeg;
    ephem.mDejDeg = 12, ephem.mDsjDeg = 14;
    ephem.mRri = 1.2363, ephem.mRra = 2.3294;
    TLitDiscOutline outline;
    outline.planet = c.planet;
    outline.xOrg = 300.3, outline.yOrg = 240.6, outline.rOrg = 90;
    outline.rotRad = 0.2, outline.shadingMasz = 0;
    auto offset = [&](int threads, double& dx, double& dy, int64_t& count) {
      TParallelForLimit limit(threads);
      return GetLitDiscCentroidOffset(outline, ephem, c.rotDeg, dx, dy, count);
    };
    double dx1, dy1, dxAll, dyAll;
    int64_t n1, nAll;
    ASSERT_TRUE(offset(1, dx1, dy1, n1)) << c.planet;
    ASSERT_TRUE(offset(64, dxAll, dyAll, nAll)) << c.planet;
    EXPECT_GT(n1, 10000) << c.planet;
    EXPECT_EQ(n1, nAll) << c.planet;
    EXPECT_EQ(std::bit_cast<uint64_t>(dx1), std::bit_cast<uint64_t>(dxAll)) << c.planet;
    EXPECT_EQ(std::bit_cast<uint64_t>(dy1), std::bit_cast<uint64_t>(dyAll)) << c.planet;
  }
}

namespace {

struct TRect {
  int32_t x0, y0, x1, y1;  // inclusive
};

TImageMatrix48 Shapes(std::initializer_list<TRect> rects, std::initializer_list<std::pair<int, int>> dots = {}) {
  TImageMatrix48 frame(40, 30, TRGBTriple48{});
  const TRGBTriple48 lit{60000, 60000, 60000, 65535};
  for (const TRect& r : rects)
    for (int32_t y = r.y0; y <= r.y1; ++y)
      for (int32_t x = r.x0; x <= r.x1; ++x) frame.SetPoint(x, y, lit);
  for (auto [x, y] : dots) frame.SetPoint(x, y, lit);
  return frame;
}

}  // namespace

// The largest 4-connected region of lit pixels, single pixels left out; of
// equal regions the first in reading order.
TEST(PlanetCentre, LargestRegionByConnectedRuns) {
  struct Case {
    const char* name;
    TImageMatrix48 frame;
    double x, y;
  };
  const Case cases[] = {
      // Two arms joined only by the bottom bar form one region of 3 x 3 + 3 x 3 + 7 x 2 = 32 pixels,
      // larger than the 5 x 5 square.
      {"arms joined below", Shapes({{2, 2, 4, 4}, {6, 2, 8, 4}, {2, 5, 8, 6}, {20, 10, 24, 14}}),
       (9 * 3 + 9 * 7 + 14 * 5) / 32.0, (9 * 3 + 9 * 3 + 14 * 5.5) / 32.0},
      // Corners touching diagonally do not join: each 4 x 4 square is one region, the first one wins.
      {"diagonal touch", Shapes({{5, 5, 8, 8}, {9, 9, 12, 12}}), 6.5, 6.5},
      {"equal squares, first in reading order", Shapes({{30, 2, 32, 4}, {2, 20, 4, 22}}), 31, 3},
      // Scattered single pixels count for nothing, however many.
      {"single pixels dropped", Shapes({{10, 10, 11, 10}}, {{1, 1}, {3, 1}, {5, 1}, {7, 1}, {1, 3}, {3, 3}}), 10.5, 10},
      // A line one pixel wide is kept: each of its pixels has a lit neighbour.
      {"thin line", Shapes({{3, 25, 30, 25}}), 16.5, 25},
  };
  for (const Case& c : cases) {
    double x = -1, y = -1;
    ASSERT_TRUE(GetPlanetaryCenterByRegions(&c.frame, 30000, true, nullptr, x, y)) << c.name;
    EXPECT_NEAR(x, c.x, 1e-4) << c.name;
    EXPECT_NEAR(y, c.y, 1e-4) << c.name;
  }
  const TImageMatrix48 onlyDots = Shapes({}, {{4, 4}, {10, 10}});
  double x = 0, y = 0;
  EXPECT_FALSE(GetPlanetaryCenterByRegions(&onlyDots, 30000, true, nullptr, x, y));
}

namespace {

// A disc whose three channels differ (so that the rank is not any one
// channel), on a sky of the given level.
TImageMatrix48 ColourDisc(int32_t w, int32_t h, int sky, uint64_t seed) {
  TImageMatrix48 frame(w, h, TRGBTriple48{});
  Lcg rng(seed);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const bool in = std::hypot(x - w * 0.4, y - h * 0.55) <= h * 0.3;
      const auto level = [&](double scale) {
        return uint16_t(std::clamp((in ? 40000 * scale : sky) + 500 * rng.Gauss(), 0.0, 65535.0));
      };
      frame.SetPoint(x, y, TRGBTriple48{level(1.2), level(1.0), level(0.6), 65535});
    }
  return frame;
}

}  // namespace

// The threshold read straight from the frame is the one of the frame's word
// picture, for either rule and with or without the dark statistics.
TEST(PlanetCentre, ThresholdOfTheFrameIsThatOfItsPicture) {
  struct Case {
    const char* name;
    TImageMatrix48 frame;
    TPlanet planet;
    int64_t count;
  };
  const Case cases[] = {
      {"grey disc", Disc(160, 140, 81.3, 66.8, 45, 11), _Jupiter, 0},
      {"grey disc, Sun without statistics", Disc(97, 61, 40, 30, 25, 5), _Sun, 0},
      {"colour disc", ColourDisc(131, 77, 3000, 2), _Mars, 0},
      {"colour disc, bright count", ColourDisc(131, 77, 3000, 2), _Mars, 900},
      {"one level only", TImageMatrix48(20, 10, TRGBTriple48{7000, 7000, 7000, 65535}), _Jupiter, 0},
  };
  for (const Case& c : cases) {
    TBitmapData data;
    ASSERT_TRUE(GetThresholdAndBackground(&c.frame, c.planet, c.count, data)) << c.name;
    const auto picture = c.frame.GetImageT();
    const RoIT all{0, c.frame.mWidth - 1, 0, c.frame.mHeight - 1};
    double background = -1;
    const int32_t expected =
        c.count <= 0 ? GetThresholdFromHistogram(picture.get(), all, 3, _Rank_Value, c.planet != _Sun, background)
                     : GetThresholdForBrightPixelCount(picture.get(), all, c.count, _Rank_Value, background);
    EXPECT_EQ(data.mThresholdValueGreen, expected) << c.name;
    EXPECT_EQ(data.mThresholdValueRed, expected) << c.name;
    EXPECT_DOUBLE_EQ(data.mBackgroundBrigtnessGreen, background) << c.name;
  }
}

// Against a plain flood fill: random lit patterns in frames whose widths are
// and are not multiples of 8, with runs reaching the right edge.
TEST(PlanetCentre, RegionCentreMatchesAFloodFill) {
  struct Case {
    int32_t w, h;
    uint32_t litPercent;
  };
  const Case cases[] = {{37, 23, 55}, {64, 9, 70}, {8, 8, 60}, {1, 40, 80}, {45, 1, 80}, {101, 67, 50}, {29, 31, 95}};
  Lcg rng(17);
  for (const Case& c : cases) {
    TImageMatrix48 frame(c.w, c.h, TRGBTriple48{});
    std::vector<uint8_t> lit(size_t(c.w) * size_t(c.h));
    for (int32_t y = 0; y < c.h; ++y)
      for (int32_t x = 0; x < c.w; ++x) {
        // Channels differ; the rank (their mean) decides.
        const bool on = rng.Next() % 100 < c.litPercent;
        lit[size_t(y) * size_t(c.w) + size_t(x)] = on;
        frame.SetPoint(x, y, on ? TRGBTriple48{36000, 30000, 24000, 65535} : TRGBTriple48{40000, 20000, 29000, 65535});
      }
    const auto on = [&](int32_t x, int32_t y) {
      return x >= 0 && y >= 0 && x < c.w && y < c.h && lit[size_t(y) * size_t(c.w) + size_t(x)];
    };
    const auto kept = [&](int32_t x, int32_t y) {
      return on(x, y) && (on(x - 1, y) || on(x + 1, y) || on(x, y - 1) || on(x, y + 1));
    };
    // The largest region of kept pixels; the first met in reading order wins ties.
    std::vector<int> seen(lit.size(), 0);
    int64_t bestArea = 0, allLit = 0;
    double bestX = 0, bestY = 0, allX = 0, allY = 0;
    for (int32_t y = 0; y < c.h; ++y)
      for (int32_t x = 0; x < c.w; ++x) {
        if (on(x, y)) allLit++, allX += x, allY += y;
        if (!kept(x, y) || seen[size_t(y) * size_t(c.w) + size_t(x)]) continue;
        std::vector<std::pair<int32_t, int32_t>> stack{{x, y}};
        seen[size_t(y) * size_t(c.w) + size_t(x)] = 1;
        int64_t area = 0;
        double sx = 0, sy = 0;
        while (!stack.empty()) {
          auto [px, py] = stack.back();
          stack.pop_back();
          ++area, sx += px, sy += py;
          for (auto [nx, ny] : {std::pair{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}}) {
            if (!kept(nx, ny) || seen[size_t(ny) * size_t(c.w) + size_t(nx)]) continue;
            seen[size_t(ny) * size_t(c.w) + size_t(nx)] = 1;
            stack.push_back({nx, ny});
          }
        }
        if (area > bestArea) bestArea = area, bestX = sx / double(area), bestY = sy / double(area);
      }
    const std::string name = std::to_string(c.w) + " x " + std::to_string(c.h);
    ASSERT_GT(bestArea, 0) << name;
    double x = -1, y = -1;
    ASSERT_TRUE(GetPlanetaryCenterByRegions(&frame, 30000, true, nullptr, x, y)) << name;
    EXPECT_NEAR(x, bestX, 1e-9) << name;
    EXPECT_NEAR(y, bestY, 1e-9) << name;
    ASSERT_TRUE(GetPlanetaryCenterByRegions(&frame, 30000, false, nullptr, x, y)) << name;
    EXPECT_NEAR(x, allX / double(allLit), 1e-9) << name;
    EXPECT_NEAR(y, allY / double(allLit), 1e-9) << name;
  }
}
