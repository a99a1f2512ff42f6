#include <gtest/gtest.h>

#include "numerics/angles.h"
#include "numerics/coordinates.h"
#include "numerics/julian_date.h"

#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;

double Dms(double d, double m, double s) { return d + m / 60.0 + s / 3600.0; }
double Hms(double h, double m, double s) { return 15.0 * (h + m / 60.0 + s / 3600.0); }

TEST(Coordinates, SphericalRectangularRoundTrip) {
  const TTriple points[] = {{0.3, 0.2, 1.0},     {-0.5, -1.2, 2.5}, {3.5, 1.5707, 0.01},
                            {6.2, -1.5707, 4e8}, {0.0, 0.0, 1.0},   {12.0, 0.5, 3.0}};
  for (const auto& p : points) {
    const TTriple q = RectangularToSpherical(SphericalToRectangular(p));
    EXPECT_NEAR(q[0], Mod2Pi(p[0]), 1e-9) << p[0];
    EXPECT_GE(q[0], 0.0);
    EXPECT_LT(q[0], 2 * kPi);
    EXPECT_NEAR(q[1], p[1], 1e-9) << p[1];
    EXPECT_NEAR(q[2], p[2], 1e-15 * p[2]) << p[2];
  }
  const TTriple x = SphericalToRectangular({kPi / 2, 0.0, 2.0});
  EXPECT_NEAR(x[0], 0.0, 1e-15);
  EXPECT_NEAR(x[1], 2.0, 1e-15);
  EXPECT_EQ(x[2], 0.0);
}

TEST(Coordinates, ZeroVectorHasNoDirectionButNoNaN) {
  const TTriple s = RectangularToSpherical({0.0, 0.0, 0.0});
  EXPECT_EQ(s[0], kPi / 2);
  EXPECT_EQ(s[1], 0.0);
  EXPECT_EQ(s[2], 0.0);
}

TEST(Coordinates, SphericalDifference) {
  const TTriple d = SphericalDifference({kPi / 2, 0.0, 1.0}, {0.0, 0.0, 1.0});
  EXPECT_NEAR(d[0], 0.75 * kPi, 1e-15);
  EXPECT_NEAR(d[1], 0.0, 1e-15);
  EXPECT_NEAR(d[2], std::sqrt(2.0), 1e-15);
  const TTriple up = SphericalDifference({1.0, 0.5, 3.0}, {1.0, 0.5, 1.0});
  EXPECT_NEAR(up[0], 1.0, 1e-14);
  EXPECT_NEAR(up[1], 0.5, 1e-14);
  EXPECT_NEAR(up[2], 2.0, 1e-14);
}

TEST(Coordinates, EclipticAndEquatorial) {
  const double eps = 23.4392911 * kDeg;
  double alpha = 0, delta = 0, lambda = 0, beta = 0;
  EclipticToEquatorial(90 * kDeg, 0.0, eps, alpha, delta);
  EXPECT_NEAR(alpha, 90 * kDeg, 1e-15);
  EXPECT_NEAR(delta, eps, 1e-15);
  // Pollux.
  EquatorialToEcliptic(116.328942 * kDeg, 28.026183 * kDeg, eps, lambda, beta);
  EXPECT_NEAR(lambda / kDeg, 113.215630, 1e-6);
  EXPECT_NEAR(beta / kDeg, 6.684170, 1e-6);
  EclipticToEquatorial(lambda, beta, eps, alpha, delta);
  EXPECT_NEAR(alpha / kDeg, 116.328942, 1e-9);
  EXPECT_NEAR(delta / kDeg, 28.026183, 1e-9);
  // Round trip in every quadrant, longitudes in 0..2 pi.
  for (double l = 5; l < 360; l += 50) {
    for (double b : {-80.0, -10.0, 0.0, 45.0, 85.0}) {
      EclipticToEquatorial(l * kDeg, b * kDeg, eps, alpha, delta);
      EquatorialToEcliptic(alpha, delta, eps, lambda, beta);
      EXPECT_NEAR(lambda, l * kDeg, 1e-12) << l << " " << b;
      EXPECT_NEAR(beta, b * kDeg, 1e-12) << l << " " << b;
    }
  }
}

TEST(Coordinates, EquatorialToHorizontal) {
  // Venus from Washington, hour angle 64.352133 deg: azimuth 68.0337, altitude 15.1249.
  const double alpha = 347.3193375 * kDeg;
  const double phi = Dms(38, 55, 17) * kDeg;
  double az = 0, alt = 0;
  EquatorialToHorizontal(alpha, -6.719892 * kDeg, alpha + 64.352133 * kDeg, phi, az, alt);
  EXPECT_NEAR(az / kDeg, 68.0337, 1e-4);
  EXPECT_NEAR(alt / kDeg, 15.1249, 1e-4);
  // On the meridian: south of the zenith azimuth 0, north of it pi.
  EquatorialToHorizontal(1.0, 10 * kDeg, 1.0, 50 * kDeg, az, alt);
  EXPECT_EQ(az, 0.0);
  EXPECT_NEAR(alt, 50 * kDeg, 1e-15);
  EquatorialToHorizontal(1.0, 70 * kDeg, 1.0, 50 * kDeg, az, alt);
  EXPECT_NEAR(az, kPi, 1e-15);
  EXPECT_NEAR(alt, 70 * kDeg, 1e-14);
}

TEST(Coordinates, ObserverTermsAtPalomar) {
  double rc = 0, rs = 0;
  ObserverGeocentricTerms(Dms(33, 21, 22) * kDeg, 1706, rc, rs);
  EXPECT_NEAR(rs, 0.546861, 1e-6);
  EXPECT_NEAR(rc, 0.836339, 1e-6);
  ObserverGeocentricTerms(0.0, 0.0, rc, rs);
  EXPECT_EQ(rc, 1.0);
  EXPECT_EQ(rs, 0.0);
}

// The topocentric place as the difference of two vectors in Earth radii.
void TopocentricByVectors(double dist, double lst, double rc, double rs, double& alpha, double& delta, double& ratio) {
  const TTriple body = SphericalToRectangular({alpha, delta, dist});
  const TTriple site{rc * std::cos(lst), rc * std::sin(lst), rs};
  const TTriple t = RectangularToSpherical({body[0] - site[0], body[1] - site[1], body[2] - site[2]});
  alpha = t[0];
  delta = t[1];
  ratio = dist / t[2];
}

TEST(Coordinates, TopocentricPlaceOfMars) {
  // Mars from Palomar, 2003 August 28, 3:17 UT.
  double rc = 0, rs = 0;
  ObserverGeocentricTerms(Dms(33, 21, 22) * kDeg, 1706, rc, rs);
  const double distance = 0.37276;
  const double lst = Hms(1, 40, 45) - Hms(7, 47, 27);
  double alpha = Hms(22, 38, 7.25) * kDeg;
  double delta = -Dms(15, 46, 15.9) * kDeg;
  double a2 = alpha, d2 = delta, r2 = 0, ratio = 0;
  TopocentricPosition(4.263451511677259e-5 / distance, lst * kDeg, rc, rs, alpha, delta, ratio);
  EXPECT_NEAR(alpha / kDeg, Hms(22, 38, 8.54), 2e-5);
  EXPECT_NEAR(delta / kDeg, -Dms(15, 46, 30.0), 2e-5);
  TopocentricByVectors(distance / 4.263451511677259e-5, lst * kDeg, rc, rs, a2, d2, r2);
  EXPECT_NEAR(alpha, a2, 1e-12);
  EXPECT_NEAR(delta, d2, 1e-12);
  EXPECT_NEAR(ratio, r2, 1e-12);
  EXPECT_GT(ratio, 1.0);  // Mars is above the horizon: closer to the observer than to the centre
}

TEST(Coordinates, Interpolation) {
  // Exact for a quadratic: f(n) = 3 n^2 - 2 n + 5 at -1, 0, 1.
  EXPECT_DOUBLE_EQ(Interpolate3Point(10, 5, 6, 0.5), 4.75);
  EXPECT_DOUBLE_EQ(Interpolate3Point(10, 5, 6, -0.25), 5.6875);
  EXPECT_EQ(Interpolate3Point(10, 5, 6, 0.0), 5.0);
  EXPECT_EQ(Interpolate2Point(2, 6, 0.25), 3.0);
}

TEST(Coordinates, Rotations) {
  double x = 0, y = 0, z = 0;
  // A quarter turn about x only: (x, y, z) -> (x, z, -y).
  RotateXYX(1, 2, 3, 1, 0, 0, 1, 0, 1, x, y, z);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 3.0);
  EXPECT_EQ(z, -2.0);
  // A quarter turn about y only: (x, y, z) -> (x cos - z sin, y, x sin + z cos) = (-3, 2, 1).
  RotateXYX(1, 2, 3, 0, 1, 1, 0, 0, 1, x, y, z);
  EXPECT_EQ(x, -3.0);
  EXPECT_EQ(y, 2.0);
  EXPECT_EQ(z, 1.0);
  const double a[3] = {0.3, -1.1, 2.5};
  RotateXYX(0.2, -0.7, 0.9, std::sin(a[0]), std::cos(a[0]), std::sin(a[1]), std::cos(a[1]), std::sin(a[2]),
            std::cos(a[2]), x, y, z);
  EXPECT_NEAR(std::hypot(x, y, z), std::hypot(0.2, -0.7, 0.9), 1e-15);
  RotateXYXInverse(x, y, z, std::sin(a[0]), std::cos(a[0]), std::sin(a[1]), std::cos(a[1]), std::sin(a[2]),
                   std::cos(a[2]), x, y, z);
  EXPECT_NEAR(x, 0.2, 1e-15);
  EXPECT_NEAR(y, -0.7, 1e-15);
  EXPECT_NEAR(z, 0.9, 1e-15);
}

TEST(Coordinates, ShadowRadii) {
  // The Earth's shadow at 1 AU: the umbra ends about 1.38 million km behind it.
  const double radius = 6378.14;
  const double radiusAU = 4.263451511677259e-5;
  const double length = radius / (0.00465247266 - radiusAU);
  EXPECT_EQ(UmbraRadius(0.0, radius, 1.0, radiusAU), radius);
  EXPECT_NEAR(UmbraRadius(length / 2, radius, 1.0, radiusAU), radius / 2, 1e-9);
  EXPECT_EQ(UmbraRadius(length * 1.01, radius, 1.0, radiusAU), 0.0);
  // A small moon (radius in AU passed as 0) at 5.2 AU.
  EXPECT_NEAR(UmbraRadius(1000.0, 1821.0, 5.2, 0.0), 1821.0 - 1000.0 * 0.00465247266 / 5.2, 1e-9);
  EXPECT_NEAR(PenumbraRadius(384400.0, 4600.0, 1.0), 0.00930494532 * 384400.0 + 4600.0, 1e-9);
  EXPECT_EQ(PenumbraRadius(100.0, -1e9, 1.0), 0.0);
}

TEST(Coordinates, AngularOffset) {
  double p = 1, q = 1, sep = 1;
  AngularOffset(0.3, 1.0, 0.3, 1.0, p, q, sep);
  EXPECT_EQ(p, 0.0);
  EXPECT_EQ(q, 0.0);
  EXPECT_EQ(sep, 0.0);
  AngularOffset(0.0, 0.0, 31 * kDeg, 0.0, p, q, sep);
  EXPECT_NEAR(sep, 31 * kDeg, 1e-12);
  EXPECT_EQ(p, 0.0);
  EXPECT_EQ(q, kPi);
  // Small offsets: p towards the north, q towards decreasing right ascension.
  const double d1 = 40 * kDeg;
  AngularOffset(d1, 2.0, d1 + 1e-4, 2.0 + 2e-4, p, q, sep);
  EXPECT_NEAR(p, 1e-4, 2e-8);
  EXPECT_NEAR(q, -2e-4 * std::cos(d1), 2e-8);
  EXPECT_NEAR(sep, std::hypot(1e-4, 2e-4 * std::cos(d1)), 2e-8);
  // Right ascension differences that would zero the offset terms' denominator
  // lie far beyond 30 degrees: no division, just the far answer.
  AngularOffset(std::asin(std::sqrt(1.0 / 3.0)), 0.0, 0.0, 120 * kDeg, p, q, sep);
  EXPECT_EQ(p, 0.0);
  EXPECT_EQ(q, kPi);
}

using Deg3 = std::array<double, 3>;

struct RiseSet {
  double rise, transit, set;
  int status;
  bool converged;
};

// Positions in degrees for the days before, of and after; angles in degrees.
RiseSet Compute(double jd0h, const Deg3& a, const Deg3& d, double h0, double longitude, double latitude,
                bool linear = false) {
  RiseSet r{};
  r.converged = RiseTransitSet(JulianCenturiesJ2000(jd0h), a[0] * kDeg, d[0] * kDeg, a[1] * kDeg, d[1] * kDeg,
                               a[2] * kDeg, d[2] * kDeg, h0 * kDeg, longitude * kDeg, latitude * kDeg, r.rise,
                               r.transit, r.set, r.status, linear);
  return r;
}

void ExpectInDay(const RiseSet& r) {
  for (double h : {r.rise, r.transit, r.set}) {
    EXPECT_GE(h, 0.0);
    EXPECT_LT(h, 24.0);
  }
}

// Hour angle (degrees, -180..180) of the interpolated right ascension at m.
double HourAngleAt(double jd0h, const Deg3& a, double longitude, double m) {
  const double theta = GreenwichSiderealTimeRad(JulianCenturiesJ2000(jd0h)) / kDeg + 360.985647 * m;
  return Mod180(theta - longitude - Interpolate3Point(a[0], a[1], a[2], m));
}

TEST(RiseTransitSet, VenusFromBoston) {
  // 1988 March 20: rising 12h25m, transit 19h41m, setting 2h55m UT.
  const Deg3 a{40.68021, 41.73129, 42.78204};
  const Deg3 d{18.04761, 18.44092, 18.82742};
  const RiseSet r = Compute(2447240.5, a, d, -0.5667, 71.0833, 42.3333);
  EXPECT_TRUE(r.converged);
  EXPECT_EQ(r.status, _RisesAndSets);
  EXPECT_NEAR(r.rise, 0.51766 * 24, 0.005);
  EXPECT_NEAR(r.transit, 0.81980 * 24, 0.005);
  EXPECT_NEAR(r.set, 0.12130 * 24, 0.005);
  // Only the day and the day after when linear: close to the three-point result.
  const RiseSet l = Compute(2447240.5, a, d, -0.5667, 71.0833, 42.3333, true);
  EXPECT_TRUE(l.converged);
  EXPECT_NEAR(l.transit, r.transit, 0.01);
  EXPECT_NEAR(l.rise, r.rise, 0.01);
  EXPECT_NEAR(l.set, r.set, 0.01);
}

TEST(RiseTransitSet, CircumpolarAndNeverRising) {
  const double jd = 2451544.5;
  const Deg3 a{100, 100, 100};
  // Unrefined transit: (alpha + L - theta0) / 360 reduced to the day.
  const double theta0 = GreenwichSiderealTimeRad(JulianCenturiesJ2000(jd)) / kDeg;
  const double m0 = Mod360(100.0 - theta0) / 360.0;
  const double refined = 24.0 * Mod360(100.0 - theta0) / 360.985647;  // a fixed star
  const Deg3 up{70, 70, 70};
  const RiseSet c = Compute(jd, a, up, -0.5667, 0.0, 60.0);
  EXPECT_EQ(c.status, _AlwaysAbove);
  EXPECT_TRUE(c.converged);
  EXPECT_NEAR(c.transit, refined, 0.002);
  EXPECT_NEAR(c.rise, Mod24(24.0 * m0 - 12.0), 1e-9);
  EXPECT_NEAR(c.set, Mod24(24.0 * m0 + 12.0), 1e-9);
  ExpectInDay(c);
  const Deg3 down{-40, -40, -40};
  const RiseSet n = Compute(jd, a, down, -0.5667, 0.0, 60.0);
  EXPECT_EQ(n.status, _AlwaysBelow);
  EXPECT_NEAR(n.transit, refined, 0.002);
  EXPECT_NEAR(n.rise, 24.0 * m0, 1e-9);
  EXPECT_NEAR(n.set, 24.0 * m0, 1e-9);
  // In the southern hemisphere the roles swap.
  EXPECT_EQ(Compute(jd, a, down, -0.5667, 0.0, -60.0).status, _AlwaysAbove);
  EXPECT_EQ(Compute(jd, a, up, -0.5667, 0.0, -60.0).status, _AlwaysBelow);
}

TEST(RiseTransitSet, RightAscensionInterpolatedThroughZero) {
  const double jd = 2451544.5;
  const Deg3 wrapped{358, 359, 1};
  const Deg3 unwrapped{358, 359, 361};
  const RiseSet w = Compute(jd, wrapped, Deg3{5, 5, 5}, -0.5667, 0.0, 45.0);
  const RiseSet u = Compute(jd, unwrapped, Deg3{5, 5, 5}, -0.5667, 0.0, 45.0);
  EXPECT_TRUE(w.converged);
  EXPECT_EQ(w.transit, u.transit);
  EXPECT_EQ(w.rise, u.rise);
  EXPECT_EQ(w.set, u.set);
  // The hour angle vanishes at the transit with the right ascension near 0 h,
  // not half-way round through 180 degrees.
  EXPECT_NEAR(HourAngleAt(jd, unwrapped, 0.0, w.transit / 24.0), 0.0, 0.01);
  // The same holds when the day before wraps instead.
  const Deg3 before{359, 1, 3};
  const Deg3 beforeUnwrapped{-1, 1, 3};
  EXPECT_EQ(Compute(jd, before, Deg3{5, 5, 5}, -0.5667, 0.0, 45.0).transit,
            Compute(jd, beforeUnwrapped, Deg3{5, 5, 5}, -0.5667, 0.0, 45.0).transit);
}

TEST(RiseTransitSet, EventsStayInsideTheDay) {
  const double jd = 2451544.5;  // theta0 about 99.97 deg
  const Deg3 d{10, 10, 10};
  struct Case {
    double alpha, longitude;
  };
  // (alpha + L - theta0) / 360 above 1 and below -1: once 26 h and -2 h.
  const Case cases[] = {{350.0, 130.0}, {10.0, -300.0}, {99.9, 0.0}, {100.1, 0.0}, {0.0, -179.9}};
  for (const auto& c : cases) {
    const Deg3 a{c.alpha, c.alpha, c.alpha};
    const RiseSet r = Compute(jd, a, d, -0.5667, c.longitude, 50.0);
    SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " L " << c.longitude);
    EXPECT_TRUE(r.converged);
    ExpectInDay(r);
    EXPECT_NEAR(HourAngleAt(jd, a, c.longitude, r.transit / 24.0), 0.0, 0.01);
  }
}

TEST(RiseTransitSet, TransitCarriedPastMidnightIsReducedToTheDay) {
  // A fast-moving body (14 deg a day) with its unrefined transit just before
  // midnight: the refinement carries it to 1.0346 days (no transit falls on
  // this day), which comes back as 0.83 h, not 24.83 h.
  const double jd = 2451544.5;
  const double theta0 = GreenwichSiderealTimeRad(JulianCenturiesJ2000(jd)) / kDeg;
  const Deg3 fast{theta0 - 15.0, theta0 - 1.0, theta0 + 13.0};
  const RiseSet m = Compute(jd, fast, Deg3{0, 0, 0}, -0.5667, 0.0, 0.0);
  EXPECT_TRUE(m.converged);
  ExpectInDay(m);
  EXPECT_NEAR(m.transit, 24.0 * (359.0 / (360.985647 - 14.0) - 1.0), 0.005);
}

TEST(RiseTransitSet, RefinementWithoutARootStopsAndKeepsTheEstimate) {
  // The body just rises at the day's declination but turns circumpolar during
  // the day: the setting has no solution and the refinement would run forever.
  const double jd = 2451544.5;
  const Deg3 a{0, 0, 0};
  const Deg3 jump{29, 29, 60};
  const RiseSet r = Compute(jd, a, jump, -0.8333, 0.0, 60.0);
  EXPECT_FALSE(r.converged);
  EXPECT_EQ(r.status, _RisesAndSets);
  ExpectInDay(r);
  // The setting keeps its unrefined time m0 + H0 / 360.
  const double theta0 = GreenwichSiderealTimeRad(JulianCenturiesJ2000(jd)) / kDeg;
  const double m0 = Mod360(-theta0) / 360.0;
  const double cosH0 = (std::sin(-0.8333 * kDeg) - std::sin(60 * kDeg) * std::sin(29 * kDeg)) /
                       (std::cos(60 * kDeg) * std::cos(29 * kDeg));
  EXPECT_NEAR(r.set, Mod24(24.0 * (m0 + std::acos(cosH0) / (2 * kPi))), 1e-9);
  // Without the jump every event converges.
  EXPECT_TRUE(Compute(jd, a, Deg3{29, 29, 29}, -0.8333, 0.0, 60.0).converged);
}

TEST(RiseTransitSet, ObserverAtThePole) {
  const double jd = 2451544.5;
  const Deg3 a{10, 10, 10};
  const RiseSet up = Compute(jd, a, Deg3{20, 20, 20}, -0.5667, 0.0, 90.0);
  EXPECT_EQ(up.status, _AlwaysAbove);
  ExpectInDay(up);
  const RiseSet down = Compute(jd, a, Deg3{-20, -20, -20}, -0.5667, 0.0, 90.0);
  EXPECT_EQ(down.status, _AlwaysBelow);
  ExpectInDay(down);
}

}  // namespace
