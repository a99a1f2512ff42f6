// Phobos and Deimos: the element series, the equinoctial conversion and the
// positions relative to Mars.

#include "astro/sat_mars.h"
#include "sat_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using namespace sattest;

constexpr double kMarsRadiiPerAU = 149597870.691 / 3397.0;

TSatVector MoonPosition(int moon, double x) {
  TSatVector p, v;
  EXPECT_TRUE(TClassEphemMoonMars2::MarsSatelliteState(x, moon, p, v));
  return {p[0] * kMarsRadiiPerAU, p[1] * kMarsRadiiPerAU, p[2] * kMarsRadiiPerAU};
}

TEST(SatMars, MoonsCircleInMarsEquatorAtTheirDistances) {
  // Mars' pole (IAU) in J2000 equatorial coordinates; the moons' orbits lie
  // within about 1.1 (Phobos) and 1.8 (Deimos, to its Laplace plane) degrees of
  // the equator. Distances from a (1 +- e): 9376 km, e 0.0151; 23463 km, e 0.0003.
  struct Case {
    int moon;
    double minRadii, maxRadii, maxTiltDeg;
  } cases[] = {{1, 2.71, 2.81, 1.5}, {2, 6.88, 6.93, 2.8}};
  for (double x : {-36525.0, -4000.0, 0.0, 3652.5, 18262.5}) {
    const TSatVector pole = UnitVector(317.68143 - 0.1061 * x / 36525.0, 52.8865 - 0.0609 * x / 36525.0);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "moon " << c.moon << " x " << x);
      const TSatVector p = MoonPosition(c.moon, x);
      EXPECT_GT(Length(p), c.minRadii);
      EXPECT_LT(Length(p), c.maxRadii);
      EXPECT_LT(std::fabs(AngleToPlaneDeg(p, pole)), c.maxTiltDeg);
      // Both run in the sense of Mars' rotation.
      EXPECT_LT(OrbitPoleAngleDeg([&](double t) { return MoonPosition(c.moon, t); }, x, 0.01, pole), 3.0);
    }
  }
}

TEST(SatMars, OrbitalPeriods) {
  // Sidereal periods 0.31891 and 1.26244 days: after one period the moon is
  // back within a small fraction of its orbit.
  const double period[2] = {0.31891023, 1.2624407};
  for (int moon = 1; moon <= 2; ++moon) {
    const TSatVector a = MoonPosition(moon, 1000.0);
    const TSatVector b = MoonPosition(moon, 1000.0 + period[moon - 1]);
    const TSatVector d = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    EXPECT_LT(Length(d) / Length(a), 0.01) << moon;
  }
}

TEST(SatMars, MeanLongitudeStaysInOneTurn) {
  for (int moon = 1; moon <= 2; ++moon) {
    for (double x = -40000.0; x < 40000.0; x += 1234.567) {
      TSatElements e;
      ASSERT_TRUE(TClassEphemMoonMars2::MarsSatelliteElements(x, moon, e));
      EXPECT_GE(e.lambda, 0.0);
      EXPECT_LT(e.lambda, 2.0 * std::numbers::pi);
    }
  }
}

TEST(SatMars, ConstantTermIsIndependentOfTime) {
  const TSatelliteTerm terms[] = {{0.5, 0.0, 1.2}};
  const TSatelliteSeries series{terms, 1};
  for (double t : {-1e5, 0.0, 3.7, 1e6}) {
    const TComplexNumber s = SumSatelliteSeries(series, t);
    EXPECT_DOUBLE_EQ(s.R, 0.5 * std::cos(1.2));
    EXPECT_DOUBLE_EQ(s.I, 0.5 * std::sin(1.2));
  }
  // A periodic term turns once per period.
  const TSatelliteTerm periodic[] = {{2.0, 10.0, 0.0}};
  const TComplexNumber quarter = SumSatelliteSeries({periodic, 1}, 2.5);
  EXPECT_NEAR(quarter.R, 0.0, 1e-12);
  EXPECT_NEAR(quarter.I, 2.0, 1e-12);
}

TEST(SatMars, EquinoctialConversionOfACircularOrbit) {
  // e = 0, i = 0: the moon stands at its mean longitude on the reference
  // plane and moves at the circular speed n a.
  const double gm = 1e-6, a = 2e-4, lambda = 0.7;
  TSatVector p, v;
  ASSERT_TRUE(TClassEphemMoonMars2::EquinoctialToPositionVelocity(gm, {a, lambda, 0, 0, 0, 0}, p, v));
  EXPECT_NEAR(p[0], a * std::cos(lambda), 1e-18);
  EXPECT_NEAR(p[1], a * std::sin(lambda), 1e-18);
  EXPECT_EQ(p[2], 0.0);
  const double n = std::sqrt(gm / (a * a * a));
  EXPECT_NEAR(v[0], -n * a * std::sin(lambda), 1e-15);
  EXPECT_NEAR(v[1], n * a * std::cos(lambda), 1e-15);

  // An eccentric, inclined orbit keeps r = a (1 - e cos E) and the plane's tilt.
  const double k = 0.1, h = 0.05, q = std::sin(0.2 / 2), pp = 0.0;
  ASSERT_TRUE(TClassEphemMoonMars2::EquinoctialToPositionVelocity(gm, {a, 2.0, k, h, q, pp}, p, v));
  const double e = std::hypot(k, h);
  EXPECT_GT(Length(p), a * (1 - e) - 1e-15);
  EXPECT_LT(Length(p), a * (1 + e) + 1e-15);
  EXPECT_NEAR(Dot(Cross(p, v), {0, 0, 1}) / Length(Cross(p, v)), std::cos(0.2), 1e-12);
}

TEST(SatMars, UnsolvableOrbitsAreReportedNotReturned) {
  TSatVector p{7, 7, 7}, v{7, 7, 7};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(TClassEphemMoonMars2::EquinoctialToPositionVelocity(1e-6, {2e-4, nan, 0, 0, 0, 0}, p, v));
  // An eccentricity above 1 has no ellipse.
  EXPECT_FALSE(TClassEphemMoonMars2::EquinoctialToPositionVelocity(1e-6, {2e-4, 1.0, 1.5, 0.3, 0, 0}, p, v));
  EXPECT_FALSE(TClassEphemMoonMars2::MarsSatelliteState(nan, 1, p, v));
  for (int moon : {0, 3}) {
    EXPECT_FALSE(TClassEphemMoonMars2::MarsSatelliteState(0.0, moon, p, v));
    TSatElements e;
    EXPECT_FALSE(TClassEphemMoonMars2::MarsSatelliteElements(0.0, moon, e));
  }
}

}  // namespace
