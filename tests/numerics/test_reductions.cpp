/*
 * Holds the astronomical reductions to worked examples, to an independent rotation and to
 * properties such as round trips. Angles are passed in radians and divided by kDeg or kArcsec for
 * comparison. Precession takes its epochs as Julian dates, while the other time-dependent
 * functions take Julian centuries from J2000. Precession and aberration overwrite the position
 * they are given, so a test that needs the starting value keeps it apart.
 */
#include <gtest/gtest.h>

#include "numerics/angles.h"
#include "numerics/julian_date.h"
#include "numerics/reductions.h"

#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;
constexpr double kArcsec = kPi / 648000.0;

// The parts are simply added, so a negative angle would need the sign on each of them. 23, 26,
// 27.407 gives 23 + 0.433333 + 0.007613 = 23.440946 degrees.
double Dms(double d, double m, double s) { return d + m / 60.0 + s / 3600.0; }

TEST(Reductions, MeanObliquity) {
  EXPECT_NEAR(MeanObliquity(0.0), 84381.448 * kArcsec, 1e-15);
  EXPECT_NEAR(MeanObliquity(0.0) / kDeg, 23.4392911, 1e-7);
  // 1987 April 10: 23 deg 26' 27.407".
  EXPECT_NEAR(MeanObliquity(JulianCenturiesJ2000(2446895.5)) / kArcsec, Dms(23, 26, 27.407) * 3600.0, 0.002);
}

TEST(Reductions, NutationAtWorkedDates) {
  double dpsi = 0;
  double deps = 0;
  NutationIAU1980(0.0, dpsi, deps);
  EXPECT_NEAR(dpsi / kArcsec, -13.9, 0.05);
  EXPECT_NEAR(deps / kArcsec, -5.8, 0.05);
  // 1987 April 10, 0 h TD: -3.788" and +9.443".
  NutationIAU1980(JulianCenturiesJ2000(2446895.5), dpsi, deps);
  EXPECT_NEAR(dpsi / kArcsec, -3.788, 0.002);
  EXPECT_NEAR(deps / kArcsec, 9.443, 0.002);
}

TEST(Reductions, SinCosMultiples) {
  std::array<double, 4> s{};
  std::array<double, 4> c{};
  SinCosMultiples(0.7, 4, s.data(), c.data());
  for (int k = 1; k <= 4; ++k) {
    EXPECT_NEAR(s[k - 1], std::sin(k * 0.7), 1e-15) << k;
    EXPECT_NEAR(c[k - 1], std::cos(k * 0.7), 1e-15) << k;
  }
  // The filler reveals a write past the requested count: with one multiple, slot 1 must still hold
  // 99.
  s.fill(99);
  c.fill(99);
  SinCosMultiples(0.7, 1, s.data(), c.data());
  EXPECT_EQ(s[0], std::sin(0.7));
  EXPECT_EQ(c[0], std::cos(0.7));
  EXPECT_EQ(s[1], 99);
  EXPECT_EQ(c[1], 99);
}

TEST(Reductions, Polynomials) {
  // Coefficients run from the constant upwards: 1 + 2*2 + 3*4 + 4*8 = 49, and the fourth-degree
  // term adds 5*16 to make 129.
  EXPECT_EQ(EvalCubic(1, 2, 3, 4, 2), 49.0);
  EXPECT_EQ(EvalPolynomial4(1, 2, 3, 4, 5, 2), 129.0);
  EXPECT_EQ(EvalPolynomial4(1, 2, 3, 4, 5, 0), 1.0);
}

TEST(Reductions, PrecessEquatorialWorkedExample) {
  // theta Persei (J2000 place with its proper motion applied) to 2028 Nov 13.19 TD.
  double alpha = 41.054063 * kDeg;
  double delta = 49.227750 * kDeg;
  PrecessEquatorial(2451545.0, 2462088.69, alpha, delta);
  EXPECT_NEAR(alpha / kDeg, 41.547214, 2e-6);
  EXPECT_NEAR(delta / kDeg, 49.348483, 2e-6);
}

TEST(Reductions, PrecessEquatorialSameEpochAndRoundTrip) {
  double alpha = -0.3;
  double delta = 0.4;
  PrecessEquatorial(2455000.5, 2455000.5, alpha, delta);
  EXPECT_NEAR(alpha, 2 * kPi - 0.3, 1e-14);  // reduced to 0..2 pi, else unchanged
  EXPECT_NEAR(delta, 0.4, 1e-15);
  for (double dec : {-89.5, -80.5, -45.0, 0.0, 30.0, 80.5, 89.5}) {
    for (double ra : {0.0, 100.0, 359.0}) {
      double a = ra * kDeg;
      double d = dec * kDeg;
      PrecessEquatorial(2451545.0, 2488070.0, a, d);
      PrecessEquatorial(2488070.0, 2451545.0, a, d);
      EXPECT_NEAR(d, dec * kDeg, 5e-8) << ra << " " << dec;
      // Near a pole a tiny shift on the sky is a large change of right ascension, so the
      // difference is scaled by the cosine of the declination. It is wrapped first, because a
      // start at 0 may come back just under 2 pi.
      EXPECT_NEAR(std::cos(dec * kDeg) * ModPlusMinusPi(a - ra * kDeg), 0.0, 5e-8) << ra << " " << dec;
    }
  }
}

// Independent rectangular form: P = R3(-z) R2(theta) R3(-zeta) from J2000.
std::array<double, 2> PrecessByMatrix(double alpha, double delta, double t) {
  const double zeta = (2306.2181 * t + 0.30188 * t * t + 0.017998 * t * t * t) * kArcsec;
  const double z = (2306.2181 * t + 1.09468 * t * t + 0.018203 * t * t * t) * kArcsec;
  const double th = (2004.3109 * t - 0.42665 * t * t - 0.041833 * t * t * t) * kArcsec;
  double v[3] = {std::cos(delta) * std::cos(alpha), std::cos(delta) * std::sin(alpha), std::sin(delta)};
  auto rz = [](double a, double* p) {
    // Both new coordinates need the old pair, so neither is stored until both are known; the
    // rotation by th below does the same.
    const double x = std::cos(a) * p[0] + std::sin(a) * p[1];
    const double y = -std::sin(a) * p[0] + std::cos(a) * p[1];
    p[0] = x;
    p[1] = y;
  };
  rz(-zeta, v);
  const double x = std::cos(th) * v[0] - std::sin(th) * v[2];
  const double zz = std::sin(th) * v[0] + std::cos(th) * v[2];
  v[0] = x;
  v[2] = zz;
  rz(-z, v);
  return {std::atan2(v[1], v[0]), std::asin(v[2])};
}

TEST(Reductions, PrecessEquatorialNearThePolesTakesTheRightHemisphere) {
  // Declinations on both sides of the switch to the arccosine (|C| > 0.985).
  for (double dec : {79.9, 80.2, 85.0, 89.9, -79.9, -80.2, -85.0, -89.9}) {
    for (double ra : {10.0, 200.0}) {
      double a = ra * kDeg;
      double d = dec * kDeg;
      // 18262.5 days after J2000 is half a Julian century, the 0.5 given to the matrix form. An
      // arccosine yields the same size for north and south, so the negative declinations check
      // that the sign is restored.
      PrecessEquatorial(2451545.0, 2469807.5, a, d);
      const auto ref = PrecessByMatrix(ra * kDeg, dec * kDeg, 0.5);
      EXPECT_NEAR(d, ref[1], 1e-9) << ra << " " << dec;
      EXPECT_NEAR(std::cos(d) * ModPlusMinusPi(a - ref[0]), 0.0, 1e-9) << ra << " " << dec;
    }
  }
}

TEST(Reductions, PrecessEclipticWorkedExample) {
  // Venus, J2000 to -214 June 30, 0 h TD.
  double lambda = 149.48194 * kDeg;
  double beta = 1.76549 * kDeg;
  PrecessEcliptic(2451545.0, 1643074.5, lambda, beta);
  EXPECT_NEAR(Mod2Pi(lambda) / kDeg, 118.704, 0.001);
  EXPECT_NEAR(beta / kDeg, 1.615, 0.001);
}

TEST(Reductions, PrecessEclipticLeavesLongitudeUnreduced) {
  // Longitudes beyond the node longitude Pi (about 175 deg) come out negative.
  double lambda = 200.0 * kDeg;
  double beta = 0.0;
  PrecessEcliptic(2451545.0, 2451545.0 + 36525.0, lambda, beta);
  EXPECT_LT(lambda, 0.0);
  // One century moves the longitude by 5029.0966 arcseconds, about 1.397 degrees, so about 201.397
  // is expected once the negative result is brought into 0..2 pi.
  EXPECT_NEAR(Mod2Pi(lambda) / kDeg, 200.0 + 5029.0966 / 3600.0, 0.01);
}

TEST(Reductions, AnnualAberrationWorkedExample) {
  // theta Persei, 2028 Nov 13.19 TD: +30.045" in right ascension, +6.697" in declination.
  const double t = JulianCenturiesJ2000(2462088.69);
  double alpha = 41.5472 * kDeg;
  double delta = 49.3485 * kDeg;
  AnnualAberration(t, 23.436 * kDeg, 2, alpha, delta);
  // The call adds the aberration to the position, so subtracting the start leaves the shift alone.
  EXPECT_NEAR((alpha - 41.5472 * kDeg) / kArcsec, 30.045, 0.005);
  EXPECT_NEAR((delta - 49.3485 * kDeg) / kArcsec, 6.697, 0.005);
}

TEST(Reductions, AberrationEccentricityTermsAreSmall) {
  double maxDiff = 0;
  for (double t : {-0.5, 0.0, 0.24, 0.5}) {
    for (double ra = 0; ra < 360; ra += 45) {
      for (double dec : {-60.0, 0.0, 60.0}) {
        double a1 = ra * kDeg, d1 = dec * kDeg, a2 = a1, d2 = d1;
        AnnualAberration(t, 23.44 * kDeg, 1, a1, d1);
        AnnualAberration(t, 23.44 * kDeg, 2, a2, d2);
        const double sep = std::hypot((a2 - a1) * std::cos(dec * kDeg), d2 - d1) / kArcsec;
        maxDiff = std::max(maxDiff, sep);
      }
    }
  }
  // The lower bound shows that the two settings really differ. The upper one sits just above the
  // aberration constant of 20.5 arcseconds times an eccentricity of 0.0167, which is 0.34.
  EXPECT_GT(maxDiff, 0.2);
  EXPECT_LT(maxDiff, 0.35);
}

TEST(Reductions, SunTrueLongitude) {
  // 1992 October 13, 0 h TD: true longitude 199.90988 deg; e = 0.016711668 with a
  // constant term 1.7e-8 larger than the one used here.
  double lon = 0;
  double e = 0;
  SunTrueLongitude(-0.072183436, lon, e);
  EXPECT_NEAR(Mod2Pi(lon) / kDeg, 199.90988, 2e-5);
  // The offset is 17 times the tolerance, so it has to be taken off the reference first.
  EXPECT_NEAR(e, 0.016711668 - 1.7e-8, 1e-9);
}

TEST(Reductions, MoonFundamentalArguments) {
  double om, d, m, mm, f, e;
  MoonFundamentalArguments(0.0, om, d, m, mm, f, e);
  EXPECT_NEAR(om / kDeg, 125.044555, 1e-9);
  EXPECT_NEAR(d / kDeg, 297.8502042, 1e-9);
  EXPECT_NEAR(m / kDeg, 357.5291092, 1e-9);
  EXPECT_NEAR(mm / kDeg, 134.9634114, 1e-9);
  EXPECT_NEAR(f / kDeg, 93.2720993, 1e-9);
  EXPECT_EQ(e, 1.0);
  // 1992 April 12, 0 h TD; every argument reduced to 0..2 pi.
  MoonFundamentalArguments(-0.077221081451, om, d, m, mm, f, e);
  EXPECT_NEAR(d / kDeg, 113.842304, 1e-4);
  EXPECT_NEAR(m / kDeg, 97.643514, 1e-4);
  EXPECT_NEAR(mm / kDeg, 5.150833, 1e-4);
  EXPECT_NEAR(f / kDeg, 219.889721, 1e-4);
  EXPECT_NEAR(e, 1.000194, 1e-6);
  for (double v : {om, d, m, mm, f}) {
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 2 * kPi);
  }
}

}  // namespace

namespace {

// The precession angles kept between calls belong to their pair of epochs:
// calls alternating among three pairs give what each pair gives alone.
TEST(Reductions, PrecessionBetweenAlternatingEpochsMatchesSingleCalls) {
  // The first two pairs are the same epochs swapped, so angles kept under one epoch alone, or
  // without regard to direction, would give a wrong answer.
  const double pairs[3][2] = {{2451545.0, 2460300.5}, {2460300.5, 2451545.0}, {2433282.5, 2470000.25}};
  double expected[3][2];
  for (int p = 0; p < 3; ++p) {
    double a = 1.2, d = -0.4;
    PrecessEquatorial(pairs[p][0], pairs[p][1], a, d);
    expected[p][0] = a;
    expected[p][1] = d;
  }
  // The order mixes repeats with changes: pair 1 follows itself inside a round and pair 2 across
  // rounds, while the other steps switch pairs.
  for (int round = 0; round < 4; ++round)
    for (const int p : {2, 0, 1, 1, 0, 2}) {
      double a = 1.2, d = -0.4;
      PrecessEquatorial(pairs[p][0], pairs[p][1], a, d);
      // Equality is exact, since kept angles must be the very ones a new computation gives.
      EXPECT_EQ(a, expected[p][0]) << p;
      EXPECT_EQ(d, expected[p][1]) << p;
    }
}

}  // namespace
