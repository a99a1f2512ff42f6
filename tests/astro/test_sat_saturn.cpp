// The moons of Saturn (TASS 1.7): long-period sums, elements, Kepler's
// equation and positions relative to Saturn.

#include "astro/sat_saturn.h"
#include "sat_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using namespace sattest;

TSatVector Position(int moon, double t) {
  TSatVector p{};
  EXPECT_TRUE(TClassEphemMoonSat::SaturnMoonPosition(moon, t, p)) << moon;
  return p;
}

TEST(SatSaturn, LongPeriodSumsAtTheEpoch) {
  // At JD 2444240.0 (T = 0) each sum is the sum of A sin(phi) of its moon's terms.
  double sums[8];
  TClassEphemMoonSat::TassLongPeriodSums(2444240.0, sums);
  for (int k = 0; k < 8; ++k) {
    double expected = 0.0;
    for (int i = 0; i < kTassLongPeriodCount[k]; ++i) {
      const TTassLongPeriodTerm& term = kTassLongPeriod[kTassLongPeriodFirst[k] + i];
      expected += term.A * std::sin(term.phi);
    }
    EXPECT_DOUBLE_EQ(sums[k], expected) << k + 1;
  }
  // Mimas' first term dominates its sum: 0.7574 sin(0.6863).
  EXPECT_NEAR(sums[0], 0.7574073228630605 * std::sin(0.6863463000141887), 0.02);
  EXPECT_EQ(sums[6], 0.0);  // Hyperion has no long-period terms
}

TEST(SatSaturn, MoonsAtTheirDistancesInSaturnsEquator) {
  // a (1 +- e) in Saturn radii (60268 km) and the largest tilt of each orbit
  // to Saturn's equator (Iapetus follows its Laplace plane, about 15 degrees off).
  struct Case {
    int moon;
    double minR, maxR, maxTilt;
  } cases[] = {{1, 3.01, 3.15, 2.0}, {2, 3.93, 3.97, 0.5},   {3, 4.87, 4.90, 1.5}, {4, 6.24, 6.28, 0.5},
               {5, 8.73, 8.77, 0.6}, {6, 19.68, 20.88, 1.2}, {7, 21.4, 27.8, 1.5}, {8, 57.3, 60.9, 19.0}};
  for (double t : {2305448.5, 2444240.0, 2451545.0, 2470000.5}) {
    const double cent = (t - 2451545.0) / 36525.0;
    const TSatVector pole = EquatorialToEclipticJ2000(UnitVector(40.589 - 0.036 * cent, 83.537 - 0.004 * cent));
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "moon " << c.moon << " t " << t);
      const TSatVector p = Position(c.moon, t);
      EXPECT_GT(Length(p), c.minR);
      EXPECT_LT(Length(p), c.maxR);
      EXPECT_LT(std::fabs(AngleToPlaneDeg(p, pole)), c.maxTilt);
      EXPECT_LT(OrbitPoleAngleDeg([&](double x) { return Position(c.moon, x); }, t, 0.01, pole), c.maxTilt);
    }
  }
}

TEST(SatSaturn, HyperionCountsItsTimeFromJ2000) {
  // Its mean longitude at JD 2451545.0 is the constant plus the periodic sum at t' = 0.
  TTassElements e;
  TTassConstants c;
  TClassEphemMoonSat::HyperionElements(2451545.0, e, c);
  double sum = 0.0;
  for (int i = 0; i < kHyperionSeries[1].count; ++i)
    sum += kHyperionSeries[1].terms[i].A * std::sin(kHyperionSeries[1].terms[i].phi);
  EXPECT_NEAR(e.lambda, std::fmod(4.348683610500939 + sum, 2 * std::numbers::pi), 1e-12);
  EXPECT_DOUBLE_EQ(c.n0, 0.2953088138695 * 365.25);
  EXPECT_DOUBLE_EQ(c.mass, 1.0 / 33333333.33333);
  EXPECT_DOUBLE_EQ(c.gm, (0.01720209895 * 365.25) * (0.01720209895 * 365.25) / 3498.79);
  EXPECT_DOUBLE_EQ(c.inclination, 28.0512 * kDeg);
  EXPECT_DOUBLE_EQ(c.node, 169.5291 * kDeg);
}

TEST(SatSaturn, KeplerEquationThatDoesNotSettleGivesNoPosition) {
  TTassConstants c;
  TTassElements e;
  ASSERT_TRUE(TClassEphemMoonSat::TassSatelliteElements(2451545.0, 6, e, c));
  TSatVector p{};
  ASSERT_TRUE(TClassEphemMoonSat::TassElementsToPosition(e, c, p));
  TTassElements wild = e;
  wild.k = 3.0;  // no ellipse: the iteration wanders for its 1001 corrections
  wild.h = 2.0;
  EXPECT_FALSE(TClassEphemMoonSat::TassElementsToPosition(wild, c, p));
  wild = e;
  wild.lambda = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(TClassEphemMoonSat::TassElementsToPosition(wild, c, p));
  EXPECT_FALSE(TClassEphemMoonSat::SaturnMoonPosition(0, 2451545.0, p));
  EXPECT_FALSE(TClassEphemMoonSat::SaturnMoonPosition(9, 2451545.0, p));
  EXPECT_FALSE(TClassEphemMoonSat::TassSatelliteElements(2451545.0, 7, e, c));
}

}  // namespace
