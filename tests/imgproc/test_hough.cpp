// Line and belt-edge Hough transforms and the dominant angle of an accumulator.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>

#include "astro/image_coordinates.h"
#include "astro/planet_constants.h"
#include "imgproc/fit_models.h"
#include "imgproc/hough.h"
#include "imgproc/image_analysis_state.h"
#include "imgproc/model_data.h"
#include "imgproc_test_util.h"

namespace {

using imgtest::Grey;
using imgtest::MakeImage;

TEST(Hough, EdgeFreeImageGivesEmptyAccumulatorsWithoutMeanLine) {
  auto img = MakeImage(40, 30, [](int32_t, int32_t) { return Grey(255); });  // rank value below 256
  HoughT lines;
  ASSERT_TRUE(lines.CreateLineHough(*img, 0, 39, 0, 29));
  EXPECT_EQ(lines.Spalten(), int32_t(std::nearbyint(std::hypot(40.0, 30.0))) + 1);
  EXPECT_EQ(lines.Zeilen(), 271);
  float angle = 0, spread = 0;
  EXPECT_FALSE(lines.MeanLine(angle, spread));
  // A transform is built once per object.
  auto edges = MakeImage(40, 30, [](int32_t x, int32_t) { return x == 5 ? Grey(65535) : int64_t{0}; });
  EXPECT_FALSE(lines.CreateLineHough(*edges, 0, 39, 0, 29));
  float cell = 1;
  lines.GetPoint(4, 0, cell);
  EXPECT_EQ(cell, 0.0f);
}

TEST(Hough, CellsOutsideTheAccumulatorReadZeroAndIgnoreWrites) {
  HoughT h;
  auto img = MakeImage(10, 10, [](int32_t, int32_t) { return int64_t{0}; });
  ASSERT_TRUE(h.CreateLineHough(*img, 0, 9, 0, 9));
  h.SetPoint(3, -90, 7.5f);
  h.SetPoint(3, 181, 9.0f);
  h.SetPoint(-1, 0, 9.0f);
  float v = 0;
  h.GetPoint(3, -90, v);
  EXPECT_EQ(v, 7.5f);
  h.GetPoint(3, 181, v);
  EXPECT_EQ(v, 0.0f);
  h.GetPoint(3, -91, v);
  EXPECT_EQ(v, 0.0f);
}

TEST(Hough, ParallelLinesGiveTheirNormalAngle) {
  struct Case {
    double normalDeg;
  } cases[] = {{30}, {90}, {135}};
  for (const Case& c : cases) {
    const double n = c.normalDeg * std::numbers::pi / 180;
    // Lines x cos n + y sin n = rho for rho = 40, 60, 80 (one pixel wide).
    auto img = MakeImage(120, 120, [&](int32_t x, int32_t y) {
      const double rho = (x - 1) * std::cos(n) + (y - 1) * std::sin(n);
      for (double r : {40.0, 60.0, 80.0})
        if (std::fabs(rho - r) < 0.5) return Grey(65535);
      return int64_t{0};
    });
    HoughT h;
    ASSERT_TRUE(h.CreateLineHough(*img, 0, 119, 0, 119));
    float angle = 0, spread = 0;
    ASSERT_TRUE(h.MeanLine(angle, spread));
    EXPECT_NEAR(angle, c.normalDeg, 1.0) << c.normalDeg;
  }
}

// An accumulator of one row per angle with chosen strong cells.
float MeanOf(const std::vector<std::pair<int32_t, int32_t>>& cells) {
  HoughT h;
  auto img = MakeImage(30, 30, [](int32_t, int32_t) { return int64_t{0}; });
  h.CreateLineHough(*img, 0, 29, 0, 29);
  for (const auto& [column, angle] : cells) h.SetPoint(column, angle, 100);
  float angle = 0, spread = 0;
  return h.MeanLine(angle, spread) ? angle : -1000;
}

TEST(Hough, MeanLineFoldsAcrossTheHalfTurnAndPrefersTheStrongestCell) {
  EXPECT_EQ(MeanOf({{5, 10}}), -1000);  // one strong cell is not a family
  // -90 and 90 are one direction: they fold together and count as neighbours.
  EXPECT_NEAR(MeanOf({{5, -90}, {6, 90}}), -90, 1e-6);
  // -90 and 89 stay apart: each family has one member, the first maximum (-90) wins the tie.
  EXPECT_NEAR(MeanOf({{5, -90}, {6, 89}}), -90, 1e-6);
  // The larger family wins; its angles are averaged.
  EXPECT_NEAR(MeanOf({{5, 20}, {6, 21}, {7, 22}, {8, 60}}), 21, 1e-6);
}

TEST(Hough, LongitudeSystemsConvertByTheirCentralMeridians) {
  EXPECT_NEAR(ConvertLongitudeSystem(100, 2, 1, 10, 20, 30), 90, 1e-9);
  EXPECT_NEAR(ConvertLongitudeSystem(100, 1, 3, 10, 20, 30), 120, 1e-9);
  EXPECT_NEAR(ConvertLongitudeSystem(5, 3, 2, 10, 20, 30), 355, 1e-9);
  EXPECT_NEAR(ConvertLongitudeSystem(42, 2, 2, 10, 20, 30), 42, 1e-9);
}

TEST(Hough, BeltEdgeZoneAcrossZeroExcludesBothSides) {
  QTemporaryDir dir;
  const QString file = dir.filePath("orbel.vmk");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("MIN MAX -20.0 20.0 350.0 10.0 2\n");
  f.close();
  KantenModellT km(nullptr, nullptr);
  ASSERT_TRUE(km.Einlesen(file));
  ModelldatenT md(nullptr, nullptr);
  auto img = MakeImage(10, 10, [](int32_t, int32_t) { return int64_t{0}; });
  BilddatenT bd(nullptr, *img, _PlanetEarth);
  bd.Ephem->mParameter->mJd = 2460000;
  EllipseT e;
  e.mX0 = 100, e.mY0 = 100, e.mA = 80, e.mB = 80 / PlanetAxisRatio[_Jupiter];
  const double q = e.mB / e.mA;
  struct Case {
    double cm2, lonAtPoint;
    bool usable;
  } cases[] = {{355, 355, false}, {5, 5, false}, {20, 20, true}, {340, 340, true}};
  for (const Case& c : cases) {
    bd.Ephem->mParameter->mL02Deg = c.cm2;
    double px, py;
    ASSERT_TRUE(LonLatToImage(c.lonAtPoint, c.cm2, 0, q, px, py, false, e));
    double lat = 0;
    EXPECT_EQ(IsBeltEdgePointUsable(e, px, py, bd, md, km, lat), c.usable) << c.cm2;
    EXPECT_NEAR(lat, 0, 0.5);
  }
}

}  // namespace
