// The satellites through the ephemeris engine: disc positions against worked
// examples and independent predictions, transits and shadows of known dates,
// and what each family writes into the record.

#include "astro/ephemeris_engine.h"
#include "astro/sat_galilean.h"
#include "astro/sat_mars.h"
#include "astro/sat_saturn.h"
#include "astro/sat_triton.h"
#include "astro/sat_uranus.h"
#include "astro/spacecraft_place.h"
#include "numerics/coordinates.h"
#include "numerics/julian_date.h"
#include "numerics/reductions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

std::unique_ptr<TClassEphem> Compute(TPlanet planet, double jd) {
  return std::make_unique<TClassEphem>(planet, jd, 0.0, 0.0, _PlanetEarth, true);
}

struct DiscPosition {
  const char* moon;
  double x, y;
};

TEST(SatEngine, GalileanMoonsMatchTheWorkedExample) {
  // 1992 December 16, 0 h UT; X towards the west along Jupiter's equator, Y
  // towards its north pole, in Jupiter radii, from a full theory of the moons
  // (J. Meeus, Astronomical Algorithms, 2nd ed., example 44.b). The example's
  // unit radius is slightly smaller, which accounts for most of the difference.
  const DiscPosition expected[] = {
      {"Io", -3.4503, 0.2137}, {"Europa", 7.4418, 0.2752}, {"Ganymede", 1.2010, 0.5900}, {"Callisto", 7.0720, 1.0290}};
  auto ephem = Compute(_Jupiter, 2448972.5);
  const TClassEphemeridenParameter& r = *ephem->mParameter;
  ASSERT_TRUE(r.mPlanetenMondEphemeridenGueltig);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].moon);
    EXPECT_NEAR(r.mXmon[i], expected[i].x, 0.01);
    EXPECT_NEAR(r.mYmon[i], expected[i].y, 0.005);
  }
  // None of them was in front of the disc: no transit positions.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.mLmon[i], 1000.0);
    EXPECT_EQ(r.mBmon[i], 1000.0);
  }
}

TEST(SatEngine, SaturnMoonsMatchTheWorkedExample) {
  // JDE 2451439.50074 (J. Meeus, Astronomical Algorithms, 2nd ed., example
  // 46.a, from an older and shorter theory with a smaller unit radius: the
  // tolerance grows with the distance; Hyperion's older theory is the weakest).
  const DiscPosition expected[] = {{"Mimas", 3.102, -0.204},      {"Enceladus", 3.823, 0.318},
                                   {"Tethys", 4.027, -1.061},     {"Dione", -5.365, -1.148},
                                   {"Rhea", -0.972, -3.136},      {"Titan", 14.568, 4.738},
                                   {"Hyperion", -18.001, -5.328}, {"Iapetus", -48.760, 4.137}};
  auto ephem = Compute(_Saturn, 2451439.5);
  const TClassEphemeridenParameter& r = *ephem->mParameter;
  ASSERT_TRUE(r.mPlanetenMondEphemeridenGueltig);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(expected[i].moon);
    const double tolerance = (i == 6 ? 0.3 : 0.02) + 0.004 * std::fabs(expected[i].x);
    EXPECT_NEAR(r.mXmon[i], expected[i].x, tolerance);
    EXPECT_NEAR(r.mYmon[i], expected[i].y, i == 6 ? 0.1 : 0.04);
  }
}

TEST(SatEngine, PhobosAndDeimosAgreeWithAnIndependentTheory) {
  // 2010 June 15, 3 h UT: offsets east and south of Mars' centre in Mars radii
  // from the Bureau des Longitudes' ephemeris of the Martian moons.
  const double east[2] = {1.8775, 3.1483}, south[2] = {-0.472, 3.2396};
  auto ephem = Compute(_Mars, 2455362.625);
  const TClassEphemeridenParameter& r = *ephem->mParameter;
  ASSERT_TRUE(r.mPlanetenMondEphemeridenGueltig);
  const double p = r.mPoswDeg * kDeg;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i + 1);
    const double e = -r.mXmon[i] * std::cos(p) + r.mYmon[i] * std::sin(p);
    const double n = r.mXmon[i] * std::sin(p) + r.mYmon[i] * std::cos(p);
    EXPECT_NEAR(e, east[i], 0.06);
    EXPECT_NEAR(-n, south[i], 0.06);
  }
  // Phobos stood behind Mars' centre, Deimos in front of it (the same
  // prediction puts them 1.99 and 5.23 radii from the plane of the sky).
  EXPECT_NEAR(r.mZmon[0], 1.99, 0.06);
  EXPECT_NEAR(r.mZmon[1], -5.23, 0.06);
}

// Is the moon (or its shadow) on the Earth-view disc at the instant?
bool MoonOnDisc(double jd, int moon) { return Compute(_Jupiter, jd)->mParameter->mLmon[moon - 1] < 999.0; }
bool ShadowOnDisc(double jd, int moon) { return Compute(_Jupiter, jd)->mParameter->mLsg[moon - 1] < 999.0; }

TEST(SatEngine, GalileanTransitsAndShadowsOfJanuary2016) {
  // Predicted phenomena (UT) of the Paris Observatory for 2016 January, two
  // months before opposition: each shadow comes onto the disc before its moon.
  struct Event {
    int day, hour, minute, moon;
    bool shadow, ingress;
  } events[] = {
      {2, 13, 1, 1, true, true},    {2, 14, 10, 1, false, true}, {2, 15, 16, 1, true, false},
      {2, 16, 24, 1, false, false}, {3, 23, 48, 2, true, true},  {4, 2, 10, 2, false, true},
      {4, 2, 37, 2, true, false},   {4, 4, 54, 2, false, false}, {5, 4, 13, 3, true, true},
      {5, 7, 36, 3, true, false},   {5, 8, 56, 3, false, true},  {5, 12, 6, 3, false, false},
  };
  const double margin = 3.0 / 1440.0;  // the predictions are rounded to the minute
  for (const Event& e : events) {
    SCOPED_TRACE(testing::Message() << "Jan " << e.day << " " << e.hour << ":" << e.minute << " moon " << e.moon
                                    << (e.shadow ? " shadow" : " transit"));
    const double jd = DateTimeToJD(2016, 1, e.day, e.hour, e.minute, false);
    auto onDisc = e.shadow ? ShadowOnDisc : MoonOnDisc;
    EXPECT_EQ(onDisc(jd - margin, e.moon), !e.ingress);
    EXPECT_EQ(onDisc(jd + margin, e.moon), e.ingress);
  }

  // While Io and its shadow are both on the disc, the shadow precedes the moon
  // on Io's east-to-west track.
  auto both = Compute(_Jupiter, DateTimeToJD(2016, 1, 2, 14, 40, false));
  const TClassEphemeridenParameter& r = *both->mParameter;
  ASSERT_LT(r.mLmon[0], 999.0);
  ASSERT_LT(r.mLsg[0], 999.0);
  EXPECT_GT(r.mXsg[0], r.mXmon[0]);
  // The shadow's edges straddle its centre on the disc.
  EXPECT_LT(r.mXsgl[0], r.mXsg[0]);
  EXPECT_GT(r.mXsgr[0], r.mXsg[0]);
}

// Angle (degrees) of a disc vector out of the planet's equator plane, whose
// pole in disc coordinates is (0, cos De, -sin De).
double TiltToEquatorDeg(const TClassEphemeridenParameter& r, int i) {
  const double de = r.mDejDeg * kDeg;
  const double x = r.mXmon[i], y = r.mYmon[i], z = r.mZmon[i];
  return std::asin((y * std::cos(de) - z * std::sin(de)) / std::sqrt(x * x + y * y + z * z)) / kDeg;
}

TEST(SatEngine, MoonsSeenInTheirPlanetsEquator) {
  // The engine's pole and tilt and each theory's frames must agree: the
  // regular moons stay close to their planet's equator plane on the disc.
  struct Case {
    TPlanet planet;
    int moon;
    double maxTilt;
  } cases[] = {{_Mars, 1, 1.5},   {_Mars, 2, 2.8},   {_Jupiter, 1, 0.6}, {_Jupiter, 3, 0.6},
               {_Saturn, 3, 1.5}, {_Saturn, 6, 1.0}, {_Uranus, 1, 4.6},  {_Uranus, 2, 0.5},
               {_Uranus, 3, 0.5}, {_Uranus, 4, 0.5}, {_Uranus, 5, 0.5}};
  for (double jd : {2433282.5, 2451545.0, 2460676.5}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "planet " << int(c.planet) << " moon " << c.moon << " JD " << jd);
      auto ephem = Compute(c.planet, jd);
      ASSERT_TRUE(ephem->mParameter->mPlanetenMondEphemeridenGueltig);
      EXPECT_LT(std::fabs(TiltToEquatorDeg(*ephem->mParameter, c.moon - 1)), c.maxTilt);
    }
  }
}

TEST(SatEngine, EveryFamilyFillsItsMoonsAndNoMore) {
  const double jd = 2459000.5;
  for (TPlanet planet : {_Mars, _Jupiter, _Saturn, _Uranus, _Neptune}) {
    SCOPED_TRACE(int(planet));
    TClassEphem ephem(planet, jd, 10.0, 50.0, _PlanetEarth, false);
    EXPECT_FALSE(ephem.mParameter->mPlanetenMondEphemeridenGueltig);
    ASSERT_TRUE(ephem.SetParameter(planet, jd, 10.0, 50.0, _PlanetEarth));
    const TClassEphemeridenParameter& r = *ephem.mParameter;
    EXPECT_TRUE(r.mPlanetenMondEphemeridenGueltig);
    const int count = r.AnzahlMonde();
    for (int i = 0; i < 8; ++i) {
      if (i < count) {
        EXPECT_NE(r.mXmon[i], 0.0);
        EXPECT_TRUE(std::isfinite(r.mXmon[i]) && std::isfinite(r.mYsh[i]) && std::isfinite(r.mL0MoonDeg[i]));
        EXPECT_GT(r.mMoodDiameterInArcSec[i], 0.0);
      } else {
        EXPECT_EQ(r.mXmon[i], 0.0);
        EXPECT_EQ(r.mXsh[i], 0.0);
        EXPECT_EQ(r.mMoodDiameterInArcSec[i], 0.0);
      }
    }
  }
  TClassEphem mercury(_Mercury, jd, 10.0, 50.0, _PlanetEarth, true);
  EXPECT_TRUE(mercury.mParameter->mPlanetenEphemeridenGueltig);
  EXPECT_FALSE(mercury.mParameter->mPlanetenMondEphemeridenGueltig);
  EXPECT_FALSE(mercury.SetParameter(_Mercury, jd, 10.0, 50.0, _PlanetEarth));
}

TEST(SatEngine, MoonsOwnEphemerides) {
  auto saturn = Compute(_Saturn, 2459000.5);
  const TClassEphemeridenParameter& s = *saturn->mParameter;
  // The magnitudes differ only by the absolute magnitudes.
  EXPECT_NEAR(s.mMoonMagnification[0] - s.mMoonMagnification[5], 4.58, 1e-12);
  // Hyperion has no rotation elements: its orientation is marked as not
  // available, its size and brightness are given.
  for (const TMondKoordinaten* field :
       {&s.mPwMoonDeg, &s.mDsMoonDeg, &s.mDeMoonDeg, &s.mL0MoonDeg, &s.mPosWMoonDeg, &s.mPosWhMoonDeg}) {
    EXPECT_EQ((*field)[6], 1000.0);
    EXPECT_LT(std::fabs((*field)[5]), 360.0);
  }
  EXPECT_GT(s.mMoodDiameterInArcSec[6], 0.0);
  EXPECT_GT(s.mMoonMagnification[6], s.mMoonMagnification[5]);
  // Titan's pole is close to Saturn's: it sees the Earth at about Saturn's ring tilt.
  EXPECT_NEAR(s.mDeMoonDeg[5], s.mDejDeg, 1.0);

  auto jupiter = Compute(_Jupiter, 2459000.5);
  const TClassEphemeridenParameter& j = *jupiter->mParameter;
  // Io: 2 atan(1816.6 km / Delta) in arc seconds.
  const double io = 2.0 * std::atan(71492.0 * 0.02541 / (j.mDerdplaAE * 149597870.0)) / kDeg * 3600.0;
  EXPECT_NEAR(j.mMoodDiameterInArcSec[0], io, 1e-9);
  const double i = std::fabs(j.mPhaseDeg);
  EXPECT_NEAR(j.mMoonMagnification[0], 5.0 * std::log10(j.mDsonplaAE * j.mDerdplaAE) + 0.046 * i - 0.001 * i * i - 1.68,
              1e-9);
}

TEST(SatEngine, GalileanMoonsFromTheSpacecraftPlace) {
  // A spacecraft table that puts the spacecraft at the centre of the Earth:
  // the moons must then stand where the Earth sees them.
  std::vector<TSpacecraftRow> rows;
  double previousRa = 0;
  for (int i = 0; i < kSpacecraftTableRows; ++i) {
    const double mjd = kSpacecraftTableStartMJD + i * kSpacecraftTableStepDays;
    const double jd = mjd + 2400000.5;
    const TClassEphem geo(_Jupiter, jd, 0, 0, _PlanetEarth, false);
    const TClassEphemeridenParameter& g = *geo.mParameter;
    double a, d;
    EclipticToEquatorial(g.mLplagRad, g.mBplagRad, MeanObliquity(JulianCenturiesJ2000(jd)), a, d);
    PrecessEquatorial(jd, 2451545.0, a, d);
    double raHours = a * 12.0 / std::numbers::pi;
    while (i > 0 && raHours < previousRa - 12.0) raHours += 24.0;
    previousRa = raHours;
    rows.push_back({mjd, g.mDerdplaAE * 149597870.0, raHours, d / kDeg});
  }
  SetSpacecraftJupiterTable(rows);
  const double jd = 2454150.3;
  const TClassEphem craft(_Jupiter, jd, 0, 0, _SpaceCraftNewHorizons, true);
  SetSpacecraftJupiterTable({});
  const TClassEphem earth(_Jupiter, jd, 0, 0, _PlanetEarth, true);
  const TClassEphemeridenParameter& c = *craft.mParameter;
  const TClassEphemeridenParameter& e = *earth.mParameter;
  ASSERT_TRUE(c.mPlanetenMondEphemeridenGueltig);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_NEAR(c.mXmon[i], e.mXmon[i], 0.002);
    EXPECT_NEAR(c.mYmon[i], e.mYmon[i], 0.002);
    EXPECT_NEAR(c.mZmon[i], e.mZmon[i], 0.002);
    EXPECT_NEAR(c.mXsh[i], e.mXsh[i], 0.002);
  }
}

TEST(SatEngine, TheoriesRefuseRecordsTheyDoNotServe) {
  auto saturn = Compute(_Saturn, 2459000.5);
  TClassEphemeridenParameter copy = *saturn->mParameter;
  // Another planet: false, nothing touched.
  EXPECT_FALSE(TClassEphemMoonJup2().BerechneEphemeriden(copy));
  EXPECT_FALSE(TClassEphemMoonNeptun().BerechneEphemeriden(copy));
  EXPECT_EQ(copy.mXmon, saturn->mParameter->mXmon);
  EXPECT_TRUE(copy.mPlanetenMondEphemeridenGueltig);

  // A planet ephemeris that is not valid: the families that check the body
  // leave the record alone; Mars and Uranus clear their moon fields.
  copy.mPlanetenEphemeridenGueltig = false;
  EXPECT_FALSE(TClassEphemMoonSat().BerechneEphemeriden(copy));
  EXPECT_EQ(copy.mXmon, saturn->mParameter->mXmon);
  EXPECT_TRUE(copy.mPlanetenMondEphemeridenGueltig);

  auto jupiter = Compute(_Jupiter, 2459000.5);
  TClassEphemeridenParameter j = *jupiter->mParameter;
  EXPECT_FALSE(TClassEphemMoonSat().BerechneEphemeriden(j));
  EXPECT_EQ(j.mXmon, jupiter->mParameter->mXmon);
  EXPECT_TRUE(j.mPlanetenMondEphemeridenGueltig);

  auto uranus = Compute(_Uranus, 2459000.5);
  TClassEphemeridenParameter u = *uranus->mParameter;
  u.mPlanetenEphemeridenGueltig = false;
  EXPECT_FALSE(TClassEphemMoonUra().BerechneEphemeriden(u));
  EXPECT_FALSE(u.mPlanetenMondEphemeridenGueltig);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(u.mXmon[i], 0.0);

  auto mars = Compute(_Mars, 2459000.5);
  TClassEphemeridenParameter m = *mars->mParameter;
  m.mPlanetenEphemeridenGueltig = false;
  EXPECT_FALSE(TClassEphemMoonMars2().BerechneEphemeriden(m));
  EXPECT_FALSE(m.mPlanetenMondEphemeridenGueltig);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(m.mXmon[i], 0.0);
    EXPECT_EQ(m.mXsat[i], 0.0);
    EXPECT_EQ(m.mMoonMagnification[i], 0.0);
  }
}

TEST(SatEngine, AnOrbitThatCannotBeSolvedGivesNoMoons) {
  // A damaged distance makes every moon's time undefined: the theory reports
  // no moons and leaves no half-computed fields behind.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    TPlanet planet;
    bool (*run)(TClassEphemeridenParameter&);
  } cases[] = {
      {_Mars, [](TClassEphemeridenParameter& r) { return TClassEphemMoonMars2().BerechneEphemeriden(r); }},
      {_Jupiter, [](TClassEphemeridenParameter& r) { return TClassEphemMoonJup2().BerechneEphemeriden(r); }},
      {_Saturn, [](TClassEphemeridenParameter& r) { return TClassEphemMoonSat().BerechneEphemeriden(r); }},
      {_Neptune, [](TClassEphemeridenParameter& r) { return TClassEphemMoonNeptun().BerechneEphemeriden(r); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.planet));
    auto ephem = Compute(c.planet, 2459000.5);
    TClassEphemeridenParameter r = *ephem->mParameter;
    ASSERT_TRUE(r.mPlanetenMondEphemeridenGueltig);
    r.mDerdplaAE = nan;
    EXPECT_FALSE(c.run(r));
    EXPECT_FALSE(r.mPlanetenMondEphemeridenGueltig);
    for (int i = 0; i < r.AnzahlMonde(); ++i) {
      EXPECT_EQ(r.mXmon[i], 0.0);
      EXPECT_EQ(r.mXsh[i], 0.0);
      EXPECT_EQ(r.mL0MoonDeg[i], 0.0);
    }
    EXPECT_EQ(r.mPm, ephem->mParameter->mPm);  // the moon radii stay
  }
  // Uranus takes its time from the record's date.
  auto uranus = Compute(_Uranus, 2459000.5);
  TClassEphemeridenParameter u = *uranus->mParameter;
  u.mJd = nan;
  EXPECT_FALSE(TClassEphemMoonUra().BerechneEphemeriden(u));
  EXPECT_FALSE(u.mPlanetenMondEphemeridenGueltig);
  EXPECT_EQ(u.mXmon[0], 0.0);
}

}  // namespace
