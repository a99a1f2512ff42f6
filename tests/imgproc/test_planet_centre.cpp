#include <gtest/gtest.h>

#include "astro/ephemeris_parameter.h"
#include "imgproc/planet_centre.h"
#include "imgproc/disc_geometry.h"
#include "imgproc_test_util.h"

#include <cmath>
#include <numbers>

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
      {"single pixels dropped", Shapes({{10, 10, 11, 10}}, {{1, 1}, {3, 1}, {5, 1}, {7, 1}, {1, 3}, {3, 3}}), 10.5,
       10},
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
