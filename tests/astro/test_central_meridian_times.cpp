// Central-meridian times, rotations, conjunctions, oppositions and apparitions.

#include "astro/central_meridian_times.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "numerics/angles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace {

constexpr double kRad = 180.0 / M_PI;
double AngleDiff(double a, double b) { return std::remainder(a - b, 360.0); }

const double kStart = 2460300.5 + 2.2 / 24.0;

TEST(CentralMeridianTimes, ForwardAndBackwardSearch) {
  const TClassEphem start(_Jupiter, kStart, 10, 50, _PlanetEarth, false);
  const double l0 = start.mParameter->mL02Deg;
  for (bool forward : {true, false}) {
    const double target = Mod360(l0 + 100.0);
    bool ok = false;
    const double jd = JDOfCentralMeridian(_Jupiter, 10, 50, kStart, target, 2, forward, _PlanetEarth, &ok);
    ASSERT_TRUE(ok);
    const TClassEphem at(_Jupiter, jd, 10, 50, _PlanetEarth, false);
    EXPECT_NEAR(AngleDiff(at.mParameter->mL2Deg, target), 0.0, 0.002) << forward;
    // 100 degrees ahead take 100/870.27 of a day forward, the rest of a rotation backward.
    const double expected = forward ? 100.0 / 870.27 : -(260.0 / 870.27);
    EXPECT_NEAR(jd - kStart, expected, 0.01) << forward;
  }
}

TEST(CentralMeridianTimes, TargetAtTheCurrentMeridianGivesTheNextRotation) {
  const TClassEphem start(_Jupiter, kStart, 10, 50, _PlanetEarth, false);
  const double jd =
      JDOfCentralMeridian(_Jupiter, 10, 50, kStart, start.mParameter->mL02Deg + 0.03, 2, true, _PlanetEarth);
  EXPECT_NEAR((jd - kStart) * 24.0, 9.93, 0.03);
  const double after = JDAfterOneRotation(_Jupiter, 10, 50, kStart, 2, true, _PlanetEarth);
  EXPECT_NEAR((after - kStart) * 24.0, 9.93, 0.03);
  // The walk follows the observed meridian (with Jupiter's phase correction) to
  // the geometric longitude of the start.
  const TClassEphem at(_Jupiter, after, 10, 50, _PlanetEarth, false);
  EXPECT_NEAR(AngleDiff(at.mParameter->mL2Deg, start.mParameter->mL02Deg), 0.0, 0.002);
  const double before = JDAfterOneRotation(_Jupiter, 10, 50, kStart, 2, false, _PlanetEarth);
  EXPECT_NEAR((kStart - before) * 24.0, 9.93, 0.03);
}

TEST(CentralMeridianTimes, TheSunsLongitudesDecrease) {
  const TClassEphem start(_Sun, kStart, 10, 50, _PlanetEarth, false);
  const double l0 = start.mParameter->mL01Deg;
  const double jd = JDOfCentralMeridian(_Sun, 10, 50, kStart, Mod360(l0 - 10.0), 1, true, _PlanetEarth);
  EXPECT_GT(jd, kStart);
  EXPECT_NEAR(jd - kStart, 10.0 / 13.2, 0.05);  // the synodic motion seen from Earth
  const double rotation = JDAfterOneRotation(_Sun, 10, 50, kStart, 1, true, _PlanetEarth);
  EXPECT_NEAR(rotation - kStart, 27.3, 0.3);
}

TEST(CentralMeridianTimes, BodiesAndSystemsWithoutRate) {
  EXPECT_EQ(JDOfCentralMeridian(_Moon, 10, 50, kStart, 100, 1, true, _PlanetEarth), kStart);
  EXPECT_EQ(JDOfCentralMeridian(_Mercury, 10, 50, kStart, 100, 2, true, _PlanetEarth), kStart);
  EXPECT_EQ(JDAfterOneRotation(_Moon, 10, 50, kStart, 1, true, _PlanetEarth), kStart);
  // Venus' second system turns once in 4.2 days.
  const double venus = JDAfterOneRotation(_Venus, 10, 50, kStart, 2, true, _PlanetEarth);
  EXPECT_NEAR(venus - kStart, 4.2, 0.15);
}

TEST(CentralMeridianTimes, InvalidInputEndsAtOnce) {
  const auto begin = std::chrono::steady_clock::now();
  struct Row {
    TPlanet planet;
    double jd, lat;
    TObservingPlace place;
  };
  const Row rows[] = {
      {_Jupiter, 2299000.5, 50, _PlanetEarth},           // before the ephemeris range
      {_Jupiter, kStart, 95, _PlanetEarth},              // no such latitude
      {_Unknown, kStart, 50, _PlanetEarth},              // no such body
      {_Jupiter, 2454150.0, 0, _SpaceCraftNewHorizons},  // spacecraft data not available
  };
  for (const Row& row : rows) {
    bool ok = true;
    EXPECT_EQ(JDOfCentralMeridian(row.planet, 10, row.lat, row.jd, 123, 1, true, row.place, &ok), row.jd);
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(JDAfterOneRotation(row.planet, 10, row.lat, row.jd, 1, true, row.place, &ok), row.jd);
    EXPECT_FALSE(ok);
  }
  // A walk that runs out of the ephemeris range stops there.
  bool ok = true;
  const double last = 2488069.5 - 0.01;
  EXPECT_EQ(JDOfCentralMeridian(_Jupiter, 10, 50, last, 0, 2, true, _PlanetEarth, &ok), last);
  EXPECT_FALSE(ok);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
}

TEST(CentralMeridianTimes, OldSystemThree) {
  EXPECT_DOUBLE_EQ(System3ToOldSystem3(2451545.0, 123.4), 123.4);
  EXPECT_DOUBLE_EQ(OldSystem3ToSystem3(2451545.0, 123.4), 123.4);
  const double jd = 2460000.5;
  EXPECT_NEAR(System3ToOldSystem3(jd, 359.9), Mod360(359.9 + (jd - 2451545.0) * 0.000642), 1e-12);
  EXPECT_NEAR(OldSystem3ToSystem3(jd, System3ToOldSystem3(jd, 17.25)), 17.25, 1e-9);
}

// At an opposition the planet stands 180 degrees from the Sun in geocentric
// longitude, at a conjunction 0 degrees.
TEST(CentralMeridianTimes, ConjunctionsAndOppositions) {
  for (TPlanet p : {_Mars, _Jupiter, _Saturn}) {
    for (double jd : {2451545.0, 2460000.5, 2470000.5}) {
      for (bool opposition : {true, false}) {
        double event = 0;
        ASSERT_TRUE(opposition ? NearestOpposition(p, jd, event) : NearestConjunction(p, jd, event));
        EXPECT_LE(std::fabs(event - jd), 0.5 * PlanetSynodicPeriod[p] + 30) << p;
        const TClassEphem planet(p, event, 0, 0, _PlanetEarth, false);
        const TClassEphem sun(_Sun, event, 0, 0, _PlanetEarth, false);
        const double elongation = AngleDiff(planet.mParameter->mLplagRad * kRad, sun.mParameter->mLplagRad * kRad);
        EXPECT_NEAR(AngleDiff(elongation, opposition ? 180.0 : 0.0), 0.0, 0.25) << p << " " << jd << " " << opposition;
      }
    }
  }
  double untouched = 7;
  EXPECT_FALSE(NearestOpposition(_Venus, 2451545.0, untouched));
  EXPECT_FALSE(NearestConjunction(_Uranus, 2451545.0, untouched));
  EXPECT_EQ(untouched, 7);
}

TEST(CentralMeridianTimes, Apparitions) {
  // From the opposition of Mars in August 2003 to the next apparition: opposition
  // 2005 November 7, between the conjunctions of 2004 September and 2006 October.
  double start = 0, opposition = 2452880.0, end = 0;
  ASSERT_TRUE(GetApparition(_Mars, 0, start, opposition, end));
  EXPECT_NEAR(opposition, 2453682.0, 1.0);
  EXPECT_EQ(opposition, std::nearbyint(opposition));
  EXPECT_NEAR(start, 2453264.0, 2.0);
  EXPECT_NEAR(end, 2454032.0, 2.0);
  EXPECT_EQ(start - std::floor(start), 0.5);
  EXPECT_EQ(end - std::floor(end), 0.5);
  // Back again with mode 1.
  double s2 = start, o2 = opposition, e2 = end;
  ASSERT_TRUE(GetApparition(_Mars, 1, s2, o2, e2));
  EXPECT_NEAR(o2, 2452880.0, 1.0);
  // Mode 4 stays in the apparition of the given dates; a start before 1583 is
  // replaced by the end date first.
  double s3 = 2299000.0, o3 = 0, e3 = 2460000.5;
  ASSERT_TRUE(GetApparition(_Jupiter, 4, s3, o3, e3));
  EXPECT_LE(std::fabs(o3 - 2460000.5), 200);
  EXPECT_LT(s3, o3);
  EXPECT_LT(o3, e3);
  // No events for Mercury or Venus; no search outside the range.
  double a = 1, b = 2, c = 3;
  EXPECT_FALSE(GetApparition(_Venus, 0, a, b, c));
  EXPECT_FALSE(GetApparition(_Sun, 0, a, b, c));
  EXPECT_EQ(a + b + c, 6);
  // Ten apparitions before one of 1593 lie before 1583.
  double s4 = 2302800.0, o4 = 2303000.0, e4 = 2303200.0;
  EXPECT_FALSE(GetApparition(_Saturn, 3, s4, o4, e4));
  EXPECT_EQ(o4, 2303000.0);
}

}  // namespace
