// The moons of Uranus (GUST86): arguments, Kepler's equation, the geocentric
// place of Uranus, the frame chain and the sky-plane offsets.

#include "astro/ephemeris_engine.h"
#include "astro/sat_uranus.h"
#include "numerics/angles.h"
#include "sat_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using namespace sattest;
using U = TClassEphemMoonUra;

TEST(SatUranus, ArgumentsStartAtTheirPhases) {
  // At t = 2444239.5 + tau (T = 0) every argument equals its phase.
  const double phases[15] = {-0.238051, 3.098046, 2.285402, 0.856359, -0.915592, 0.611392, 2.408974, 2.067774,
                             0.735131,  0.426767, 5.702313, 0.395757, 0.589326,  1.746237, 4.206896};
  const TGust86Arguments args = U::Gust86Arguments(0.0);
  for (int k = 0; k < 15; ++k) EXPECT_DOUBLE_EQ(args[k], Mod2Pi(phases[k])) << k;
  // One Julian year later the apsides have turned by their yearly rates.
  const TGust86Arguments year = U::Gust86Arguments(365.25);
  EXPECT_NEAR(Mod2Pi(year[5] - args[5]), 20.082 * kDeg, 1e-12);
  EXPECT_NEAR(Mod2Pi(args[10] - year[10]), 20.309 * kDeg, 1e-12);
  // and Miranda's mean longitude by 365.25 n.
  EXPECT_NEAR(year[0], Mod2Pi(4.44519055 * 365.25 - 0.238051), 1e-9);
}

TEST(SatUranus, KeplerSolutions) {
  EXPECT_EQ(U::SolveKeplerKH(0.0, 0.3, -0.2), 0.0);
  struct Case {
    double lambda, k, h;
  } cases[] = {{1.3, 0.01, -0.02},
               {6.1, 0.0013, 0.0009},
               {3.0, 0.2, 0.1},
               // A mean longitude just past 0: the damped steps alone would
               // stop far from the root.
               {0.001, 0.05, 0.05},
               {1e-5, 0.0013, 0.0013}};
  for (const Case& c : cases) {
    bool converged = false;
    const double f = U::SolveKeplerKH(c.lambda, c.k, c.h, &converged);
    EXPECT_TRUE(converged);
    EXPECT_NEAR(f - c.k * std::sin(f) + c.h * std::cos(f), c.lambda, 1e-14);
  }
  bool converged = true;
  U::SolveKeplerKH(std::numeric_limits<double>::quiet_NaN(), 0.01, 0.01, &converged);
  EXPECT_FALSE(converged);
}

TEST(SatUranus, SkyOffsetsAlongTheLineOfSight) {
  // A moon exactly behind the centre: x = y = 0, depth = distance in radii.
  const TSatVector planet = {1e9, 2e9, -0.5e9};
  const double d = Length(planet);
  const TSatVector behind = {planet[0] / d * 51118.0, planet[1] / d * 51118.0, planet[2] / d * 51118.0};
  const TSatVector o = U::MoonSkyOffsets(planet, behind);
  EXPECT_NEAR(o[0], 0.0, 1e-12);
  EXPECT_NEAR(o[1], 0.0, 1e-12);
  EXPECT_NEAR(o[2], 2.0, 1e-12);
  // North of the planet on the sky and west of it.
  const TSatVector north = U::MoonSkyOffsets({1e9, 0, 0}, {0, 0, 25559.0});
  EXPECT_NEAR(north[1], 1.0, 1e-12);
  EXPECT_NEAR(north[0], 0.0, 1e-12);
  const TSatVector west = U::MoonSkyOffsets({1e9, 0, 0}, {0, -25559.0, 0});
  EXPECT_NEAR(west[0], 1.0, 1e-12);
  // The Sun view equals the Earth view when both look from the same direction.
  const TSatVector same = U::EarthViewToSunView({0.3, -2.0, 5.0}, 1.2, -0.3, 1.2, -0.3);
  EXPECT_NEAR(same[0], 0.3, 1e-15);
  EXPECT_NEAR(same[1], -2.0, 1e-15);
  EXPECT_NEAR(same[2], 5.0, 1e-15);
}

TEST(SatUranus, GeocentricPlaceAgreesWithTheEngine) {
  // Uranus minus the Earth with light time, moved to the equator of date,
  // points where the engine sees Uranus (which adds nutation, aberration and
  // parallax, well under an arc minute).
  for (double jd : {2433282.5, 2451545.0, 2460676.5}) {
    SCOPED_TRACE(jd);
    TClassEphem ephem(_Uranus, jd, 0.0, 0.0, _PlanetEarth, false);
    const TClassEphemeridenParameter& r = *ephem.mParameter;
    TSatVector p;
    double tau = 0.0;
    U::UranusGeocentricPosition(jd + 64.0 / 86400.0, p, tau);
    const TSatVector engine = UnitVector(r.mAlphplaRad / kDeg, r.mDeclplaRad / kDeg);
    EXPECT_LT(std::acos(std::min(1.0, Dot(p, engine) / Length(p))) / kDeg * 60.0, 1.0);
    // The light time is the distance times 0.00577551831 days (about 2.5 to 3 hours).
    EXPECT_NEAR(tau, r.mDerdplaAE * 0.00577551831, 1e-5);
    EXPECT_GT(tau * 24.0, 2.4);
    EXPECT_LT(tau * 24.0, 3.1);
  }
}

TEST(SatUranus, MoonsAtTheirDistancesAndRetrogradeAboutTheIauPole) {
  // The offsets turned back into space lie in Uranus' equator (pole RA 257.311,
  // Dec -15.175) at their mean distances, and run clockwise about that pole.
  const double minR[5] = {5.04, 7.43, 10.36, 16.98, 22.75};
  const double maxR[5] = {5.09, 7.52, 10.46, 17.13, 22.92};
  const double maxTilt[5] = {4.6, 0.5, 0.5, 0.5, 0.5};
  for (double t : {2444239.5, 2451545.0, 2470000.5}) {
    TSatVector planet;
    double tau = 0.0;
    U::UranusGeocentricPosition(t, planet, tau);
    const double alpha = std::atan2(planet[1], planet[0]);
    const double delta = std::asin(planet[2] / Length(planet));
    const TSatVector west = {std::sin(alpha), -std::cos(alpha), 0.0};
    const TSatVector north = {-std::sin(delta) * std::cos(alpha), -std::sin(delta) * std::sin(alpha), std::cos(delta)};
    const TSatVector depth = {std::cos(delta) * std::cos(alpha), std::cos(delta) * std::sin(alpha), std::sin(delta)};
    auto inSpace = [&](const TSatVector& o) {
      TSatVector v;
      for (int i = 0; i < 3; ++i) v[i] = o[0] * west[i] + o[1] * north[i] + o[2] * depth[i];
      return v;
    };
    // The pole of date (the precession of 0.5 degrees per century matters here).
    const TSatVector j2000 = UnitVector(257.311, -15.175);
    const TSatVector pole = U::PrecessVectorIAU1976(2451545.0, t, j2000);
    std::array<TSatVector, 5> now, later;
    ASSERT_TRUE(U::Gust86SatelliteOffsets(t, now));
    ASSERT_TRUE(U::Gust86SatelliteOffsets(t + 0.01, later));
    for (int m = 0; m < 5; ++m) {
      SCOPED_TRACE(testing::Message() << "moon " << m + 1 << " t " << t);
      const TSatVector v = inSpace(now[m]);
      EXPECT_GT(Length(v), minR[m]);
      EXPECT_LT(Length(v), maxR[m]);
      EXPECT_LT(std::fabs(AngleToPlaneDeg(v, pole)), maxTilt[m]);
      const TSatVector h = Cross(v, inSpace(later[m]));
      EXPECT_GT(std::acos(Dot(h, pole) / Length(h)) / kDeg, 180.0 - maxTilt[m]);
    }
  }
}

TEST(SatUranus, UnsolvableTimeGivesNoOffsets) {
  std::array<TSatVector, 5> offsets;
  EXPECT_FALSE(U::Gust86SatelliteOffsets(std::numeric_limits<double>::quiet_NaN(), offsets));
  TGust86Elements e;
  EXPECT_FALSE(U::Gust86Elements(6, 0.0, U::Gust86Arguments(0.0), e));
  EXPECT_FALSE(U::Gust86Elements(0, 0.0, U::Gust86Arguments(0.0), e));
  const TGust86Elements oberon = U::OberonElements(100.0, U::Gust86Arguments(100.0));
  ASSERT_TRUE(U::Gust86Elements(5, 100.0, U::Gust86Arguments(100.0), e));
  EXPECT_EQ(oberon.lambda, e.lambda);
}

}  // namespace
