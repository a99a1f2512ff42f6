// Line and belt-edge Hough transforms and the dominant angle of an accumulator.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "astro/image_coordinates.h"
#include "astro/planet_constants.h"
#include "imgproc/fit_models.h"
#include "imgproc/hough.h"
#include "imgproc/image_analysis_state.h"
#include "imgproc/model_data.h"
#include "imgproc_test_util.h"
#include "synthetic_disc.h"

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

// A thinned edge picture of a belted disc whose frame is known: the edges of
// the five belts drawn along their latitudes (each waving by `wave` degrees
// with a long wave of its own phase), as the outline fit's skeleton shows
// them inside 0.927 of the radius.
struct BeltEdgePicture {
  std::unique_ptr<ImageT> image;
  std::unique_ptr<EllipseT> truth = std::make_unique<EllipseT>();
};

BeltEdgePicture DrawBeltEdges(double rotDeg, double wave) {
  BeltEdgePicture b;
  const int32_t size = 560;
  b.truth->mX0 = 280.3, b.truth->mY0 = 279.6, b.truth->mA = 240, b.truth->mB = 240 / PlanetAxisRatio[_Jupiter];
  b.truth->mPhiRad = rotDeg * std::numbers::pi / 180, b.truth->mAspekt = 1, b.truth->mOrie = _SR;
  b.image = MakeImage(size, size, [](int32_t, int32_t) { return int64_t{0}; });
  const double q = b.truth->mB / b.truth->mA;
  const double edges[] = {7, 18, -20, -8, 22, 28, -32, -26, 35, 42};
  for (int k = 0; k < 10; ++k)
    for (double dl = -80; dl <= 80; dl += 0.05) {
      const double lat = edges[k] + wave * std::sin((40 - dl) * std::numbers::pi / 180 * (1 + k % 3) + 1.7 * k);
      double px, py;
      if (!LonLatToImage(40 - dl, 40, lat, q, px, py, false, *b.truth)) continue;
      const double xd = px - b.truth->mX0, yd = py - b.truth->mY0;
      if (std::hypot(xd, yd * PlanetAxisRatio[_Jupiter]) > 0.927 * b.truth->mA) continue;
      b.image->SetPoint(int32_t(std::nearbyint(px)), int32_t(std::nearbyint(py)), Grey(65535));
    }
  return b;
}

// The belt transform reads whole degrees; the refinement turns its angle
// onto the belts to a few hundredths of a degree, and says how firmly the
// belts hold it: firmly when they run straight, loosely when each waves by
// a degree along the longitude.
TEST(Hough, RefineBeltAngleTurnsTheTransformsAngleOntoTheBelts) {
  struct Case {
    double rotDeg, startOffDeg, wave, within;
  } const cases[] = {{12.34, 0.6, 0, 0.0005}, {-47.81, -0.9, 0, 0.0005}, {12.34, 0.6, 1.0, 0.35}};
  for (const Case& c : cases) {
    BeltEdgePicture b = DrawBeltEdges(c.rotDeg, c.wave);
    BilddatenT bd(nullptr, *b.image, _PlanetEarth);
    bd.Ephem->mParameter->mJd = 2460000;
    bd.Umrandung = std::make_unique<EllipseT>();
    bd.Umrandung->Copy(b.truth.get());
    ModelldatenT md(nullptr, nullptr);
    KantenModellT km(nullptr, nullptr);
    const double start = (c.rotDeg + c.startOffDeg) * std::numbers::pi / 180;
    double sigma = -1;
    const double fine =
        RefineBeltAngle(*b.image, 0, b.image->Spalten - 1, 0, b.image->Zeilen - 1, start, bd, md, km, &sigma) * 180 /
        std::numbers::pi;
    std::printf("rot %.2f wave %.1f: off %+.5f deg, sigma %.4f deg\n", c.rotDeg, c.wave, fine - c.rotDeg,
                sigma * 180 / std::numbers::pi);
    EXPECT_NEAR(fine, c.rotDeg, c.within) << c.rotDeg << " wave " << c.wave;
    if (c.wave == 0) {
      EXPECT_GE(sigma, 0) << c.rotDeg;
      EXPECT_LT(sigma * 180 / std::numbers::pi, 0.005) << c.rotDeg;
    } else {
      EXPECT_GT(sigma * 180 / std::numbers::pi, 0.1);
    }
  }
}

}  // namespace

namespace {

// A belted Jupiter of radius a whose outline is known but for its angle,
// turned by offDeg: the belts' brightness turns it back. Belt edges that run
// straight hold the angle to a few hundredths of a degree even on a small,
// noisy 8-bit disc and say so; edges waving by a degree along the longitude
// (with the Red Spot, ovals and festoons) hold it loosely and say that too.
TEST(Hough, BeltBrightnessTurnsTheOutlineOntoTheBelts) {
  struct Case {
    double a, rotDeg, offDeg, phaseDeg, blur;
    bool eight;
    double waveDeg, within, sigmaLow, sigmaHigh;
  } const cases[] = {
      {250, 33.37, 0.45, 4.2, 1.6, false, 0, 0.008, 0, 0.01},
      {100, -61.72, -0.38, -8.5, 2.4, true, 0, 0.015, 0, 0.2},
      {560, 12.9, -0.6, 2.0, 2.0, false, 0, 0.003, 0, 0.005},
      // Waves may leave the belts' angle 0.1-0.2 degrees off; these two
      // draws of the weather read 0.002 and 0.021.
      {400, 71.3, 0.35, -3.1, 1.8, false, 1.0, 0.006, 0.08, 0.25},
      {160, -20.4, 0.3, 6.0, 1.3, true, 1.0, 0.05, 0.08, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.a << " wave " << c.waveDeg);
    imgtest::DiscSpec s;
    s.a = c.a, s.axisRatio = PlanetAxisRatio[_Jupiter], s.rotDeg = c.rotDeg;
    s.width = s.height = int32_t(2 * c.a + 60);
    s.x0 = s.width / 2.0 + 0.31, s.y0 = s.height / 2.0 - 0.17;
    s.phaseDeg = c.phaseDeg, s.dejDeg = 2.2, s.dsjDeg = 1.1, s.minnaert = 0.9;
    s.belts = true, s.blurSigma = c.blur, s.noise = 0.005, s.photons = 8000, s.eightBit = c.eight;
    s.fastInterior = c.a > 200, s.seed = uint64_t(c.a);
    if (c.waveDeg > 0) s.weather = imgtest::DrawWeather(uint64_t(c.a) + 3, c.waveDeg, 35);
    const auto image = imgtest::MakeDisc(s);
    EllipseT outline;
    imgtest::MakeTruthEllipse(s, outline);
    outline.mPhiRad += c.offDeg * std::numbers::pi / 180;
    const double full = c.eight ? 255 : 65535;
    double turn = 0, sigma = -1;
    ASSERT_TRUE(BeltTurnFromBrightness(*image, _Green_Channel, s.background * full, outline, turn, sigma));
    const double error = c.offDeg + turn * 180 / std::numbers::pi;
    std::printf("radius %.0f wave %.1f: off %+.4f deg, sigma %.4f deg\n", c.a, c.waveDeg, error,
                sigma * 180 / std::numbers::pi);
    EXPECT_NEAR(error, 0, c.within);
    EXPECT_GE(sigma * 180 / std::numbers::pi, c.sigmaLow);
    EXPECT_LE(sigma * 180 / std::numbers::pi, c.sigmaHigh);
  }
}

// A disc without belts has peaks of the lighting's slope and of noise but no
// edges: it gives no turn (it gave -0.15 degrees claiming 0.04 before edges
// had to stand out of the lighting), and the angle stays the skeleton's.
TEST(Hough, BeltBrightnessOfADiscWithoutBeltsGivesNoTurn) {
  for (const double a : {100.0, 250.0, 560.0})
    for (const double phase : {5.0, -9.0, 0.5}) {
      SCOPED_TRACE(testing::Message() << "radius " << a << " phase " << phase);
      imgtest::DiscSpec s;
      s.a = a, s.axisRatio = PlanetAxisRatio[_Jupiter], s.rotDeg = 21.3, s.width = s.height = int32_t(2 * a + 60);
      s.x0 = s.width / 2.0 + 0.3, s.y0 = s.height / 2.0 - 0.2, s.phaseDeg = phase, s.dejDeg = 1.5, s.minnaert = 0.9;
      s.blurSigma = 1.5, s.noise = 0.005, s.photons = 8000, s.fastInterior = a > 200;
      const auto image = imgtest::MakeDisc(s);
      EllipseT outline;
      imgtest::MakeTruthEllipse(s, outline);
      outline.mPhiRad += 0.3 * std::numbers::pi / 180;
      double turn = 0, sigma = 0;
      EXPECT_FALSE(BeltTurnFromBrightness(*image, _Green_Channel, s.background * 65535, outline, turn, sigma));
      EXPECT_EQ(sigma, -1);
    }
}

// Where the Earth stands a few degrees above the equator the belts bow
// towards the pole in view: the disc's brightness gathers by latitude more
// sharply under the outline of the sense the disc was drawn in than under
// the other, north up or south up, mirrored or not.
TEST(Hough, BeltBrightnessGathersMoreSharplyInThePicturesSense) {
  struct Case {
    double a, rotDeg, dejDeg;
    TBildOrientierung drawn, other;
    bool eight;
  } const cases[] = {
      {120, 35.2, 2.6, _SR, _NR, true},
      {360, -81.4, 2.6, _NR, _SR, false},
      {250, 12.7, -3.3, _SV, _NV, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.a << " declination " << c.dejDeg);
    imgtest::DiscSpec s;
    s.a = c.a, s.axisRatio = PlanetAxisRatio[_Jupiter], s.rotDeg = c.rotDeg, s.orie = c.drawn;
    s.width = s.height = int32_t(2 * c.a + 60);
    s.x0 = s.width / 2.0 + 0.31, s.y0 = s.height / 2.0 - 0.17;
    s.phaseDeg = 0.5, s.dejDeg = c.dejDeg, s.dsjDeg = c.dejDeg, s.minnaert = 0.9;
    s.belts = true, s.blurSigma = 1.5, s.noise = 0.005, s.photons = 8000, s.eightBit = c.eight;
    s.fastInterior = c.a > 200, s.seed = uint64_t(c.a);
    const auto image = imgtest::MakeDisc(s);
    EllipseT outline;
    imgtest::MakeTruthEllipse(s, outline);
    const double background = s.background * (c.eight ? 255 : 65535);
    const double own = BrightnessLatitudeShare(*image, _Green_Channel, background, outline);
    outline.mOrie = c.other;
    const double other = BrightnessLatitudeShare(*image, _Green_Channel, background, outline);
    std::printf("radius %.0f: drawn sense %.4f, other %.4f\n", c.a, own, other);
    EXPECT_GT(own, 1.5 * other);
  }
}

// An outline that is not finite, or not an outline, gives no turn, and the
// angle stays the skeleton's.
TEST(Hough, BeltBrightnessNeedsAFiniteOutline) {
  imgtest::DiscSpec s;
  s.a = 250, s.axisRatio = PlanetAxisRatio[_Jupiter], s.rotDeg = 21.3, s.width = s.height = 560;
  s.x0 = 280.3, s.y0 = 279.8, s.belts = true, s.fastInterior = true;
  const auto image = imgtest::MakeDisc(s);
  EllipseT outline;
  imgtest::MakeTruthEllipse(s, outline);
  double turn = 0, sigma = 0;
  ASSERT_TRUE(BeltTurnFromBrightness(*image, _Green_Channel, s.background * 65535, outline, turn, sigma));
  // A negative radius would size the profiles' bins negative.
  for (const double a : {-outline.mA, std::nan("")}) {
    EllipseT broken;
    broken.Copy(&outline);
    broken.mA = a;
    EXPECT_FALSE(BeltTurnFromBrightness(*image, _Green_Channel, s.background * 65535, broken, turn, sigma)) << a;
    EXPECT_EQ(sigma, -1) << a;
  }
}

}  // namespace
