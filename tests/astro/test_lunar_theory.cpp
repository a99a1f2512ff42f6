// The lunar position, the physical ephemeris and the lunar phases.

#include "astro/lunar_theory.h"
#include "astro/planet_positions.h"
#include "numerics/angles.h"
#include "numerics/coordinates.h"
#include "numerics/julian_date.h"
#include "numerics/reductions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kRad = 180.0 / M_PI;

// 1992 April 12 0h TD (Meeus, Astronomical Algorithms): lambda 133.162655,
// beta -3.229126, distance 368409.7 km (the mean longitude polynomial used
// here is the older one, 5e-6 degree apart).
TEST(LunarTheory, PositionWorkedExample) {
  double lambda, beta, distance;
  MoonGeocentricPosition((2448724.5 - 2451545.0) / 36525.0, lambda, beta, distance);
  EXPECT_NEAR(lambda * kRad, 133.162655, 1e-5);
  EXPECT_NEAR(beta * kRad, -3.229126, 2e-6);
  EXPECT_NEAR(distance * 149597870.0, 368409.7, 0.1);
}

TEST(LunarTheory, PositionRangesAtJ2000) {
  double lambda, beta, distance;
  MoonGeocentricPosition(0.0, lambda, beta, distance);
  EXPECT_GE(lambda, 0.0);
  EXPECT_LT(lambda, 2 * M_PI);
  EXPECT_GT(beta, -M_PI);
  EXPECT_LE(beta, M_PI);
  EXPECT_GT(distance * 149597870.0, 356000.0);
  EXPECT_LT(distance * 149597870.0, 407000.0);
}

// The same instant: geocentric librations l = -1.206 - 0.025 (optical plus
// physical), b = 4.194 + 0.006, the Sun's selenographic position l0 67.90,
// b0 1.46, axis P 15.08 and bright limb 285.0 degrees. A huge distance makes
// the topocentric corrections vanish. P comes from the geocentric apparent
// right ascension and the libration in latitude, whatever place the caller
// passes for the bright limb.
TEST(LunarTheory, PhysicalEphemerisWorkedExample) {
  const double jde = 2448724.5;
  const double t = (jde - 2451545.0) / 36525.0;
  double lambda, beta, distance;
  MoonGeocentricPosition(t, lambda, beta, distance);
  double le, be, re;
  EarthHeliocentricLBR(t, le, be, re);
  const TTriple sun = {Mod2Pi(le - M_PI), -be, re};
  const TTriple moonHelio = SphericalDifference({lambda, beta, distance}, sun);
  const double eps0 = MeanObliquity(t);
  double dpsi, deps;
  NutationIAU1980(t, dpsi, deps);
  double alpha, delta, alphaSun, deltaSun;
  EclipticToEquatorial(lambda + dpsi, beta, eps0 + deps, alpha, delta);
  EclipticToEquatorial(sun[0] + dpsi, sun[1], eps0 + deps, alphaSun, deltaSun);

  TMoonPhysicalEphemeris e;
  MoonPhysicalEphemeris(t, 0.5, 1.0, moonHelio[0], moonHelio[1], lambda, beta, 1e6, eps0, dpsi, deps, alphaSun,
                        deltaSun, alpha, delta, e);
  EXPECT_NEAR(e.LibrationLongitude * kRad, -1.231, 0.001);
  EXPECT_NEAR(e.LibrationLatitude * kRad, 4.200, 0.001);
  EXPECT_NEAR(e.SunSelenographicLongitude * kRad, 67.90, 0.01);
  EXPECT_NEAR(e.SunSelenographicLatitude * kRad, 1.46, 0.01);
  EXPECT_NEAR(e.AxisPositionAngle * kRad, 15.08, 0.005);
  EXPECT_NEAR(e.BrightLimbPositionAngle * kRad, 285.0, 0.1);

  // A topocentric right ascension 0.9 degree off (as an observer sees it)
  // must not move the geocentric axis angle.
  TMoonPhysicalEphemeris shifted;
  MoonPhysicalEphemeris(t, 0.5, 1.0, moonHelio[0], moonHelio[1], lambda, beta, 1e6, eps0, dpsi, deps, alphaSun,
                        deltaSun, alpha + 0.9 / kRad, delta, shifted);
  EXPECT_NEAR(shifted.AxisPositionAngle * kRad, 15.08, 0.005);

  // An observer on Earth sees the Moon shifted by up to about a degree in libration.
  TMoonPhysicalEphemeris topo;
  MoonPhysicalEphemeris(t, 0.8, 2.0, moonHelio[0], moonHelio[1], lambda, beta, distance, eps0, dpsi, deps, alphaSun,
                        deltaSun, alpha, delta, topo);
  const double shift =
      std::hypot(topo.LibrationLongitude - e.LibrationLongitude, topo.LibrationLatitude - e.LibrationLatitude) * kRad;
  EXPECT_GT(shift, 0.05);
  EXPECT_LT(shift, 1.1);
  EXPECT_EQ(topo.BrightLimbPositionAngle, e.BrightLimbPositionAngle);
  // The observer's correction of P is at most the horizontal parallax (0.99 degree here).
  EXPECT_LT(std::fabs(topo.AxisPositionAngle - e.AxisPositionAngle) * kRad, 0.99);
}

// New moon of 1977 February (k = -283): JDE 2443192.65118; last quarter of
// 2044 January (k = 544): JDE 2467636.49186. The routine gives UT.
TEST(LunarTheory, PhaseWorkedExamples) {
  struct Row {
    int k, phase;
    double jde;
  };
  for (const Row& row : {Row{-283, 0, 2443192.65118}, Row{544, 3, 2467636.49186}}) {
    const double ut = LunarPhaseJD(row.k, row.phase);
    EXPECT_NEAR(ut + DeltaTSeconds(row.jde) / 86400.0, row.jde, 2e-5) << row.k;
  }
}

TEST(LunarTheory, PhasePolynomialRows) {
  EXPECT_DOUBLE_EQ(LunarPhasePolynomial(0, 0.0, 0.0), 2451550.09765);
  EXPECT_DOUBLE_EQ(LunarPhasePolynomial(4, 1.0, 0.0), 124.7746 - 1.5637558);
  EXPECT_EQ(LunarPhasePolynomial(5, 1.0, 0.0), 0.0);
}

TEST(LunarTheory, PhasesAroundADate) {
  double age, nm, fq, fm, lq;
  const double jd = 2460000.5;  // 2023-02-24
  LunarPhasesAround(jd, age, nm, fq, fm, lq);
  EXPECT_LE(nm, jd);
  EXPECT_GE(age, 0.0);
  EXPECT_LT(age, 29.9);
  EXPECT_NEAR(age, jd - nm, 1e-12);
  EXPECT_LT(nm, fq);
  EXPECT_LT(fq, fm);
  EXPECT_LT(fm, lq);
  EXPECT_NEAR(lq - nm, 22.1, 1.0);
  // 2023 February 20 07:06 UT was new moon.
  EXPECT_NEAR(nm, 2459995.796, 0.002);
}

TEST(LunarTheory, PhasesAtExactNewMoons) {
  double age, nm, fq, fm, lq;
  const double newMoon = LunarPhaseJD(300, 0);
  const double next = LunarPhaseJD(301, 0);
  LunarPhasesAround(newMoon, age, nm, fq, fm, lq);
  EXPECT_EQ(nm, newMoon);
  EXPECT_EQ(age, 0.0);
  // At the very instant of the next new moon the earlier lunation stays selected.
  LunarPhasesAround(next, age, nm, fq, fm, lq);
  EXPECT_EQ(nm, newMoon);
  EXPECT_EQ(age, next - newMoon);
  // Before January 2000 the estimate is negative and still finds the right lunation.
  const double early = LunarPhaseJD(-10, 0);
  LunarPhasesAround(early + 3.0, age, nm, fq, fm, lq);
  EXPECT_EQ(nm, early);
  const double nearZero = LunarPhaseJD(-1, 0) + 1.0;
  LunarPhasesAround(nearZero, age, nm, fq, fm, lq);
  EXPECT_EQ(nm, LunarPhaseJD(-1, 0));
}

TEST(LunarTheory, PoleNearItsMeanDirection) {
  double a0, d0;
  MoonPoleDirection(0.0, 0.0, a0, d0);
  EXPECT_NEAR(a0,
              269.9949 - 3.8787 * std::sin(125.045 / kRad) - 0.1204 * std::sin(250.089 / kRad) +
                  0.0700 * std::sin(260.008 / kRad) - 0.0172 * std::sin(176.625 / kRad) +
                  0.0072 * std::sin(311.589 / kRad) - 0.0052 * std::sin(15.134 / kRad) +
                  0.0043 * std::sin(25.053 / kRad),
              1e-12);
  EXPECT_NEAR(d0, 66.54, 1.6);
}

}  // namespace
