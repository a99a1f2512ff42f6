// The projection of moons onto the disc, their shadows and transit points, on
// small hand-made records.

#include "astro/ephemeris_parameter.h"
#include "astro/sat_projection.h"
#include "numerics/coordinates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

TEST(SatProjection, PerspectiveAndLightTimeShift) {
  // Looking along +x (direction lon 0, lat 0), pole angle 0: y is east on the
  // sky, z north, x the depth.
  const double distance = 5.0, radius = 7.1492e7, q = 17295.0;
  const double f = distance / (distance + 5.0 * radius / 1.4959787e11);
  const TSatVector behind = ProjectWithPositionAngle({5.0, 0.0, 0.0}, 0.0, 0.0, 0.0, distance, radius, q);
  EXPECT_NEAR(behind[0], 5.0 / q * f, 1e-15);
  EXPECT_EQ(behind[1], 0.0);
  EXPECT_EQ(behind[2], 5.0);
  // In front: the same shift (it uses |z|), no perspective reduction but an enlargement.
  const TSatVector front = ProjectWithPositionAngle({-5.0, 0.0, 0.0}, 0.0, 0.0, 0.0, distance, radius, q);
  EXPECT_NEAR(front[0], 5.0 / q * distance / (distance - 5.0 * radius / 1.4959787e11), 1e-15);
  EXPECT_EQ(front[2], -5.0);
  // On the sky plane the shift vanishes along x and the scale is 1.
  struct Case {
    TSatVector v;
    double p, x, y;
  } cases[] = {
      {{0, 0, 2}, 0.0, 0.0, 2.0},        // north with the pole up
      {{0, 2, 0}, 0.0, -2.0, 0.0},       // east lies at negative x
      {{0, 0, 2}, 90 * kDeg, 2.0, 0.0},  // pole towards the east: north turns to +x
      {{0, 2, 0}, 90 * kDeg, 0.0, 2.0},
  };
  for (const Case& c : cases) {
    const TSatVector r = ProjectWithPositionAngle(c.v, 0.0, 0.0, c.p, distance, radius, q);
    EXPECT_NEAR(r[0], c.x, 1e-12);
    EXPECT_NEAR(r[1], c.y, 1e-12);
    EXPECT_NEAR(r[2], 0.0, 1e-15);
  }
}

TEST(SatProjection, EquatorialAndEclipticFormsAgree) {
  // The same view expressed in both frames at J2000 gives the same disc point.
  const double eps = 23.4392911 * kDeg;
  const TSatVector eq = {3.0, -4.0, 1.5};
  const TSatVector ecl = {eq[0], eq[1] * std::cos(eps) + eq[2] * std::sin(eps),
                          -eq[1] * std::sin(eps) + eq[2] * std::cos(eps)};
  double lambda = 0, beta = 0, lambda0 = 0, beta0 = 0;
  EquatorialToEcliptic(1.1, 0.3, eps, lambda, beta);
  EquatorialToEcliptic(0.7, 1.45, eps, lambda0, beta0);
  const TSatVector a = ProjectMoonOnDisc(eq, 2451545.0, 1.1, 0.3, 0.7, 1.45, 9.0, 6.0268e7, 1e9);
  const TSatVector b = ProjectMoonOnDiscEcliptic(ecl, 2451545.0, lambda, beta, lambda0, beta0, 9.0, 6.0268e7, 1e9);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-9);
}

TClassEphemeridenParameter SphereRecord(double pwDeg) {
  TClassEphemeridenParameter r;
  r.SetParameter(_Jupiter, 2451545.0, 0, 0, _PlanetEarth);
  r.mDejDeg = 0.0;
  r.mDsjDeg = 0.0;
  r.mPwDeg = pwDeg;
  r.mDsonplaAE = 5.2;
  return r;
}

TEST(SatProjection, PlanetographicPointUnderAMoon) {
  const TClassEphemeridenParameter r = SphereRecord(0.0);
  double lon = 0, lat = 0;
  DiscPointToPlanetographic(r, 1.0, 0.3, 0.2, 0.0, 0.0, lon, lat);
  EXPECT_NEAR(lat, std::asin(0.2) / kDeg, 1e-12);
  EXPECT_NEAR(lon, std::asin(0.3 / std::sqrt(1 - 0.04)) / kDeg, 1e-12);
  // The phase term 57.29578 sin^2(pw / 2), with the sign of pw.
  for (double pw : {10.0, -10.0}) {
    const TClassEphemeridenParameter p = SphereRecord(pw);
    DiscPointToPlanetographic(p, 1.0, 0.3, 0.2, 0.0, pw * kDeg, lon, lat);
    const double s = std::sin(pw * kDeg / 2);
    EXPECT_NEAR(lon, std::asin(0.3 / std::sqrt(1 - 0.04)) / kDeg + (pw > 0 ? 1 : -1) * 57.29577951308232 * s * s,
                1e-12);
  }
  DiscPointToPlanetographic(r, 1.0, 0.9, 0.5, 0.0, 0.0, lon, lat);  // off the disc
  EXPECT_EQ(lon, 1000.0);
  EXPECT_EQ(lat, 1000.0);
}

TEST(SatProjection, ShadowPointsCarriedToTheEarthView) {
  double x, y, z, lon, lat;
  // Sun and Earth in the same direction: the shadow point stays where it is.
  ShadowPointToEarthView(SphereRecord(0.0), 1.0, 0.3, 0.2, x, y, z, lon, lat);
  EXPECT_NEAR(x, 0.3, 1e-15);
  EXPECT_NEAR(y, 0.2, 1e-15);
  EXPECT_NEAR(z, std::sqrt(1 - 0.13), 1e-15);
  EXPECT_NEAR(lat, std::asin(0.2) / kDeg, 1e-12);

  // Missing the planet: y, lon, lat 1000, z 0, and x = x cos pw only when x
  // and pw have the same sign, else 10.
  struct Miss {
    double pw, x, expectedX;
  } misses[] = {{20.0, 1.5, 1.5 * std::cos(20 * kDeg)},
                {-20.0, -1.5, -1.5 * std::cos(20 * kDeg)},
                {20.0, -1.5, 10.0},
                {-20.0, 1.5, 10.0},
                {0.0, 1.5, 1.5}};
  for (const Miss& m : misses) {
    ShadowPointToEarthView(SphereRecord(m.pw), 1.0, m.x, 0.0, x, y, z, lon, lat);
    EXPECT_NEAR(x, m.expectedX, 1e-15) << m.pw << " " << m.x;
    EXPECT_EQ(y, 1000.0);
    EXPECT_EQ(z, 0.0);
    EXPECT_EQ(lon, 1000.0);
    EXPECT_EQ(lat, 1000.0);
  }
  // A large phase angle: a shadow near the Sun-view limb falls on the side
  // turned away from the Earth.
  ShadowPointToEarthView(SphereRecord(60.0), 1.0, -0.9, 0.0, x, y, z, lon, lat);
  EXPECT_EQ(x, 10.0);
  EXPECT_EQ(y, 1000.0);
  EXPECT_EQ(z, 0.0);
  EXPECT_EQ(lon, 1000.0);
  // ... while one on the other side is seen, turned by the phase angle.
  ShadowPointToEarthView(SphereRecord(60.0), 1.0, 0.5, 0.0, x, y, z, lon, lat);
  EXPECT_NEAR(x, 0.5 * std::cos(60 * kDeg) - std::sqrt(0.75) * std::sin(60 * kDeg), 1e-12);
  EXPECT_NEAR(z, 0.5 * std::sin(60 * kDeg) + std::sqrt(0.75) * std::cos(60 * kDeg), 1e-12);
  EXPECT_LT(lon, 999.0);
}

TEST(SatProjection, ShadowAndTransitFieldsOfOneMoon) {
  TClassEphemeridenParameter r = SphereRecord(0.0);
  ClearMoonDiscFields(r, 4);
  // Moon 1 between Sun and planet and in front of the disc.
  r.mXsh[0] = 0.3;
  r.mYsh[0] = 0.2;
  r.mZsh[0] = -6.0;
  r.mXmon[0] = 0.35;
  r.mYmon[0] = 0.2;
  r.mZmon[0] = -6.0;
  // Moon 2 exactly in the plane of the planet's centre: neither.
  r.mXsh[1] = r.mXmon[1] = 0.1;
  // Moon 3 behind the planet.
  r.mXsh[2] = r.mXmon[2] = 0.1;
  r.mZsh[2] = r.mZmon[2] = 4.0;
  for (int moon = 1; moon <= 3; ++moon) ComputeShadowAndTransit(r, moon, 1.0);

  const double u = UmbraRadius(5.5, r.mPm[0], r.mDsonplaAE, 0.0);
  EXPECT_GT(u, 0.0);
  EXPECT_LT(u, r.mPm[0]);
  EXPECT_NEAR(r.mXsg[0], 0.3, 1e-15);
  EXPECT_NEAR(r.mXsgl[0], 0.3 - u, 1e-15);
  EXPECT_NEAR(r.mXsgr[0], 0.3 + u, 1e-15);
  EXPECT_NEAR(r.mYsgl[0], 0.2, 1e-15);
  EXPECT_LT(r.mLsgl[0], r.mLsg[0]);
  EXPECT_LT(r.mLsg[0], r.mLsgr[0]);
  EXPECT_NEAR(r.mBmon[0], std::asin(0.2) / kDeg, 1e-12);
  EXPECT_NEAR(r.mLmon[0], std::asin(0.35 / std::sqrt(1 - 0.04)) / kDeg, 1e-12);

  for (int i : {1, 2}) {
    SCOPED_TRACE(i + 1);
    for (const TMondKoordinaten* f : {&r.mXsg, &r.mYsg, &r.mZsg, &r.mLsg, &r.mBsg, &r.mXsgl, &r.mYsgl, &r.mLsgl,
                                      &r.mBsgl, &r.mXsgr, &r.mLmon, &r.mBmon}) {
      EXPECT_EQ((*f)[i], 1000.0);
    }
    EXPECT_EQ(r.mZsgl[i], 0.0);
    EXPECT_EQ(r.mZsgr[i], 0.0);
  }
}

}  // namespace
