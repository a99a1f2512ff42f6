// The ephemeris engine against published worked values, its failure paths,
// visibility and the hourly central-meridian lists.

#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "astro/spacecraft_place.h"
#include "numerics/coordinates.h"
#include "numerics/reductions.h"
#include "numerics/angles.h"
#include "numerics/julian_date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kDeg = M_PI / 180.0;

double TdToUt(double jde) { return jde - DeltaTSeconds(jde) / 86400.0; }
double AngleDiff(double a, double b) { return std::remainder(a - b, 360.0); }

// Worked values of Meeus' Astronomical Algorithms (geocentric; the observer
// sits at 0/0, which moves these bodies by far less than the tolerances).
// The rotation constants of this program are not those of the book: the
// central meridians of Jupiter's System II and of Mars differ by their
// constants, hence the wider tolerances there.
TEST(EphemerisEngine, WorkedValues) {
  struct Row {
    const char* what;
    TPlanet planet;
    double jd;
    double TClassEphemeridenParameter::*field;
    double expected, tolerance;
  };
  const double jupiter = 2448972.5;         // 1992 December 16, 0h UT
  const double saturn = TdToUt(2448972.5);  // 1992 December 16, 0h TD
  const double mars = TdToUt(2448935.5);    // 1992 November 9, 0h TD
  const double sun = 2448908.5;             // 1992 October 13, 0h UT
  using P = TClassEphemeridenParameter;
  const Row rows[] = {
      {"Jupiter CM I", _Jupiter, jupiter, &P::mL1Deg, 268.06, 0.02},
      {"Jupiter CM II", _Jupiter, jupiter, &P::mL2Deg, 72.74, 0.1},
      {"Jupiter DE", _Jupiter, jupiter, &P::mDejDeg, -2.48, 0.01},
      {"Jupiter DS", _Jupiter, jupiter, &P::mDsjDeg, -2.20, 0.01},
      {"Jupiter P", _Jupiter, jupiter, &P::mPoswDeg, 24.80, 0.01},
      {"Saturn B", _Saturn, saturn, &P::mDejDeg, 16.442, 0.01},
      {"Saturn B'", _Saturn, saturn, &P::mDsjDeg, 14.679, 0.01},
      {"Saturn P", _Saturn, saturn, &P::mPoswDeg, 6.741, 0.03},
      {"Mars DE", _Mars, mars, &P::mDejDeg, 12.44, 0.01},
      {"Mars DS", _Mars, mars, &P::mDsjDeg, -2.76, 0.01},
      {"Mars P", _Mars, mars, &P::mPoswDeg, 347.64, 0.01},
      {"Mars CM", _Mars, mars, &P::mL01Deg, 111.55, 0.3},
      {"Sun P", _Sun, sun, &P::mPoswDeg, 26.27, 0.01},
      {"Sun B0", _Sun, sun, &P::mDejDeg, 5.99, 0.01},
      {"Sun L0", _Sun, sun, &P::mL01Deg, 238.63, 0.01},
  };
  for (const Row& row : rows) {
    const TClassEphem e(row.planet, row.jd, 0, 0, _PlanetEarth, false);
    ASSERT_TRUE(e.mParameter->mPlanetenEphemeridenGueltig) << row.what;
    EXPECT_NEAR(AngleDiff((*e.mParameter).*row.field, row.expected), 0.0, row.tolerance) << row.what;
  }
  EXPECT_EQ(TClassEphem(_Sun, sun, 0, 0, _PlanetEarth, false).mParameter->mCarringtonRotation, 1861);
  EXPECT_EQ(TClassEphem::CarringtonRotationNumber(2398167.5 + 1.0), 1);
}

TEST(EphemerisEngine, InvalidInputLeavesTheRecordReset) {
  struct Row {
    TPlanet planet;
    double jd, lon, lat;
    TObservingPlace place;
  };
  const Row rows[] = {
      {_Jupiter, 2488069.5, 0, 0, _PlanetEarth},
      {_Jupiter, 2299238.4, 0, 0, _PlanetEarth},
      {_Jupiter, 2451545.0, 190, 0, _PlanetEarth},
      {_Unknown, 2451545.0, 0, 0, _PlanetEarth},
      {static_cast<TPlanet>(42), 2451545.0, 0, 0, _PlanetEarth},
      {_Saturn, 2454150.0, 0, 0, _SpaceCraftNewHorizons},
      // Jupiter from the spacecraft: valid input, but the spacecraft's table is not available.
      {_Jupiter, 2454150.0, 0, 0, _SpaceCraftNewHorizons},
  };
  for (const Row& row : rows) {
    TClassEphem e(row.planet, row.jd, row.lon, row.lat, row.place, true);
    const TClassEphemeridenParameter& r = *e.mParameter;
    EXPECT_FALSE(r.mPlanetenEphemeridenGueltig) << int(row.planet) << " " << row.jd;
    EXPECT_FALSE(r.mPlanetenMondEphemeridenGueltig);
    EXPECT_EQ(r.mL1Deg, 0);
    EXPECT_EQ(r.mZm[0], 0);
    EXPECT_FALSE(e.IsVisible());
    EXPECT_FALSE(e.BerechneAlleAnderenPlanetenEphemeriden());
    EXPECT_FALSE(e.SetParameter(row.planet, row.jd, row.lon, row.lat, row.place));
    double l1 = 1, l2 = 2, l3 = 3, pw = 4;
    EXPECT_FALSE(e.plae_pha(row.planet, row.jd, l1, l2, l3, pw, row.place));
    EXPECT_EQ(l1 + l2 + l3 + pw, 0.0);
  }
}

TEST(EphemerisEngine, SetParameterReportsTheSatellites) {
  auto e = TClassEphem::CreateNew(_Mercury, _PlanetEarth);
  EXPECT_FALSE(e->mParameter->mPlanetenEphemeridenGueltig);
  EXPECT_EQ(e->mParameter->mJd, 0);
  EXPECT_FALSE(e->SetParameter(_Mercury, 2451545.0, 10, 50, _PlanetEarth));
  EXPECT_TRUE(e->mParameter->mPlanetenEphemeridenGueltig);
  const bool withMoons = e->SetParameter(_Jupiter, 2451545.0, 10, 50, _PlanetEarth);
  EXPECT_TRUE(e->mParameter->mPlanetenEphemeridenGueltig);
  EXPECT_EQ(withMoons, e->mParameter->mPlanetenMondEphemeridenGueltig);
}

TEST(EphemerisEngine, TheSunAsBody) {
  const TClassEphem e(_Sun, 2460390.5, 10, 50, _PlanetEarth, false);  // 2024 March 16
  const TClassEphemeridenParameter& r = *e.mParameter;
  EXPECT_EQ(r.mL2Deg, 0);
  EXPECT_EQ(r.mL3Deg, 0);
  EXPECT_EQ(r.mPwDeg, 0);
  EXPECT_EQ(r.mElDeg, 0);
  EXPECT_EQ(r.mMagn, -26.78);
  EXPECT_GT(r.mCarringtonRotation, 2280);
  EXPECT_LT(r.mPoswDeg, -20);  // the axis leans west of north in March
  EXPECT_NEAR(r.mAequDurchmDegSec, 1930, 15);
  for (TPlanet p : {_Moon, _Mars, _Pluto}) {
    EXPECT_EQ(TClassEphem(p, 2460390.5, 10, 50, _PlanetEarth, false).mParameter->mCarringtonRotation, 0);
  }
}

TEST(EphemerisEngine, TheMoonAsBody) {
  const TClassEphem e(_Moon, 2460390.5, 10, 50, _PlanetEarth, false);
  const TClassEphemeridenParameter& r = *e.mParameter;
  EXPECT_GE(r.mL1Deg, -180);
  EXPECT_LE(r.mL1Deg, 180);
  EXPECT_LT(std::fabs(r.mL1Deg), 9);  // libration in longitude
  EXPECT_LT(std::fabs(r.mDejDeg), 8);
  EXPECT_EQ(r.mL2Deg, 0);
  EXPECT_EQ(r.mL02Deg, 0);
  EXPECT_DOUBLE_EQ(r.mPwDeg, Mod180(r.mL1Deg - r.mL01hDeg));
  EXPECT_DOUBLE_EQ(r.mCsDeg, Mod360(90 - r.mL01hDeg));
  EXPECT_GE(r.mLgrDeg, -180);
  EXPECT_LE(r.mLgrDeg, 180);
  EXPECT_EQ(r.mMagn, -12.55);
  EXPECT_NEAR(r.mMaD, r.mJd - r.mJd_nm, 1e-9);
}

TEST(EphemerisEngine, FieldsOfThePlanets) {
  const double jd = 2460390.5;
  const TClassEphem mars(_Mars, jd, 10, 50, _PlanetEarth, false);
  const TClassEphemeridenParameter& m = *mars.mParameter;
  EXPECT_DOUBLE_EQ(m.mBspcDeg, -70 - 15 * std::sin((m.mLsDeg - 223) * kDeg));
  EXPECT_DOUBLE_EQ(m.mBnpcDeg, 72 + 12 * std::sin((m.mLsDeg - 60) * kDeg));
  EXPECT_DOUBLE_EQ(m.mLsDeg, Mod360(m.mLplahRad / kDeg - 85.14));
  EXPECT_EQ(m.mRri, 1);
  EXPECT_EQ(m.mL1Deg, m.mL01Deg);  // no phase correction for Mars

  const TClassEphem saturn(_Saturn, jd, 10, 50, _PlanetEarth, false);
  EXPECT_EQ(saturn.mParameter->mRri, 1.524);
  EXPECT_EQ(saturn.mParameter->mRra, 2.265);
  EXPECT_NE(saturn.mParameter->mEl0Rad, 0);

  // Jupiter's observed meridians carry the phase correction, the same in every system.
  const TClassEphem jupiter(_Jupiter, jd, 10, 50, _PlanetEarth, false);
  const TClassEphemeridenParameter& j = *jupiter.mParameter;
  const double c = AngleDiff(j.mL1Deg, j.mL01Deg);
  EXPECT_GT(std::fabs(c), 0.05);
  EXPECT_LT(std::fabs(c), 1.0);
  EXPECT_NEAR(AngleDiff(j.mL3Deg, j.mL03Deg), c, 1e-8);
  EXPECT_GT(j.mAequDurchmDegSec, 30);
  EXPECT_LT(j.mAequDurchmDegSec, 50);
  EXPECT_NEAR(j.mMagn, -2.2, 0.3);

  // Neptune's first system carries the term -0.48 sin N of its pole.
  const TClassEphem neptune(_Neptune, jd, 10, 50, _PlanetEarth, false);
  const TClassEphemeridenParameter& n = *neptune.mParameter;
  const double jde = jd + DeltaTSeconds(jd) / 86400.0;
  const double d = jde - n.mDerdplaAE * kLightTimeDaysPerAU - 2451545.0;
  const double bigN = (357.85 + 52.316 * (jde - 2451545.0) / 36525.0) * kDeg;
  EXPECT_NEAR(AngleDiff(n.mL01Deg - n.mL02Deg, 253.18 + 536.3128492 * d - 0.48 * std::sin(bigN)), 0.0, 1e-6);

  // Bodies counted the other way advance their meridians although their rates are negative.
  for (TPlanet p : {_Venus, _Uranus, _Pluto}) {
    const TClassEphem a(p, jd, 10, 50, _PlanetEarth, false);
    const TClassEphem b(p, jd + 1.0 / 24.0, 10, 50, _PlanetEarth, false);
    EXPECT_GT(AngleDiff(b.mParameter->mL01Deg, a.mParameter->mL01Deg), 0) << p;
  }
  const TClassEphem v1(_Venus, jd, 10, 50, _PlanetEarth, false);
  const TClassEphem v2(_Venus, jd + 0.1, 10, 50, _PlanetEarth, false);
  EXPECT_NEAR(AngleDiff(v2.mParameter->mL02Deg, v1.mParameter->mL02Deg), 8.571, 0.2);  // the 4.2-day rate
}

TEST(EphemerisEngine, VisibilityWindowsAndTheHourlyList) {
  // Polar night at 80 N: the Sun never rises, Jupiter (declination +20) never sets.
  const double jd = 2456293.5;  // 2013 January 1
  const TClassEphem sun(_Sun, jd, 15, 80, _PlanetEarth, false);
  const TClassEphemeridenParameter& s = *sun.mParameter;
  EXPECT_EQ(s.mSju, -100);
  EXPECT_EQ(s.mJa1, 100);
  EXPECT_EQ(s.mJu1, 100);
  EXPECT_EQ(s.mStunden_sichtbar, 0);
  for (int i = 0; i < kZmEntries; ++i) EXPECT_EQ(s.Zm(i, 0), 1000);

  const TClassEphem jupiter(_Jupiter, jd, 15, 80, _PlanetEarth, false);
  const TClassEphemeridenParameter& j = *jupiter.mParameter;
  EXPECT_EQ(j.mSju, 100);
  EXPECT_EQ(j.mSso, -100);
  ASSERT_EQ(j.mStunden_sichtbar, 25);
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(j.Zm(i, 3), Mod24(12 + i));
    // The instant is 0h UT: hours up to 12 h later are marked as future.
    const double hour = Mod24(12 + i);
    EXPECT_EQ(j.Zm(i, 4), hour > 0 && hour <= 12 ? 1.0 : 0.0) << i;
  }

  // An ordinary night at 50 N: the list holds the night hours only.
  const TClassEphem night(_Jupiter, 2460300.5, 10, 50, _PlanetEarth, false);  // 2023 December 20
  const TClassEphemeridenParameter& n = *night.mParameter;
  EXPECT_EQ(n.mSju, 0);
  EXPECT_GT(n.mStunden_sichtbar, 8);
  EXPECT_LT(n.mStunden_sichtbar, 16);
  for (int i = n.mStunden_sichtbar; i < kZmEntries; ++i) EXPECT_EQ(n.Zm(i, 0), 1000);
  EXPECT_LT(n.mJa1, n.mJu1);
  EXPECT_EQ(n.mJa2, n.mJa1 < 0.06553 ? n.mJa1 + 23.93447 : 100);
}

TEST(EphemerisEngine, ExactHourlyListMatchesEnginesAtTheHours) {
  const double jd = 2460300.5 + 3.3 / 24.0;
  TClassEphem e(_Jupiter, jd, 10, 50, _PlanetEarth, false);
  const TClassEphemeridenParameter approx = *e.mParameter;
  ASSERT_TRUE(e.Berechne_ZM_Liste_Genau());
  const TClassEphemeridenParameter& r = *e.mParameter;
  ASSERT_EQ(r.mStunden_sichtbar, approx.mStunden_sichtbar);
  const double ut = Frac(jd + 0.5) * 24.0;
  for (int i = 0; i < r.mStunden_sichtbar; ++i) {
    double g = Mod24(r.Zm(i, 3) - ut);
    if (g > 12) g -= 24;
    const TClassEphem at(_Jupiter, jd + g / 24.0, 10, 50, _PlanetEarth, false);
    EXPECT_NEAR(AngleDiff(r.Zm(i, 0), at.mParameter->mL1Deg), 0, 1e-9) << i;
    EXPECT_NEAR(AngleDiff(r.Zm(i, 1), at.mParameter->mL2Deg), 0, 1e-9) << i;
    // The hourly rates of the quick list stay within a few hundredths of a degree.
    EXPECT_NEAR(AngleDiff(r.Zm(i, 1), approx.Zm(i, 1)), 0, 0.05) << i;
    EXPECT_EQ(r.Zm(i, 4), approx.Zm(i, 4));
  }
  // Not for other bodies, the spacecraft place, or an uncomputed record.
  TClassEphem venus(_Venus, jd, 10, 50, _PlanetEarth, false);
  EXPECT_FALSE(venus.Berechne_ZM_Liste_Genau());
  TClassEphem invalid(_Mars, 1.0, 10, 50, _PlanetEarth, false);
  EXPECT_FALSE(invalid.Berechne_ZM_Liste_Genau());
}

TEST(EphemerisEngine, IsVisible) {
  // Jupiter near opposition, 2023 November 3, from 50 N 10 E.
  TClassEphem midnight(_Jupiter, 2460251.5 - 10.0 / 15.0 / 24.0, 10, 50, _PlanetEarth, false);
  EXPECT_TRUE(midnight.IsVisible());
  ASSERT_TRUE(midnight.mEPlanParam[_Sun]);
  EXPECT_LT(midnight.mEPlanParam[_Sun]->mJuhoDeg, 0);
  TClassEphem noon(_Jupiter, 2460251.0, 10, 50, _PlanetEarth, false);
  EXPECT_FALSE(noon.IsVisible());
  TClassEphem sunAtNoon(_Sun, 2460251.0, 10, 50, _PlanetEarth, false);
  EXPECT_TRUE(sunAtNoon.IsVisible());
  TClassEphem sunAtNight(_Sun, 2460251.5, 10, 50, _PlanetEarth, false);
  EXPECT_FALSE(sunAtNight.IsVisible());

  // The Sun record of the midnight test must not answer for noon, nor for a
  // site on the other side of the Earth.
  midnight.SetParameter(_Jupiter, 2460251.0, 10, 50, _PlanetEarth);
  EXPECT_FALSE(midnight.IsVisible());
  EXPECT_NEAR(midnight.mEPlanParam[_Sun]->mJd, 2460251.0, 1e-4);
  TClassEphem moved(_Jupiter, 2460251.0, 10, 50, _PlanetEarth, false);
  EXPECT_FALSE(moved.IsVisible());
  moved.SetParameter(_Jupiter, 2460251.0, -170, 50, _PlanetEarth);
  EXPECT_TRUE(moved.IsVisible());
}

// The J2000 place of the Moon as an observer sees it: the geocentric place of
// date shifted by the parallax with the sidereal time of date (rectangular
// vectors, Meeus ch. 40), then precessed. The lunar theory's own accuracy is
// some arcseconds; the order of the steps alone made 36 arcseconds in 1950.
TEST(EphemerisEngine, MoonJ2000PlaceIsTopocentricOfDatePrecessed) {
  for (const double jd : {2433282.5 + 0.3, 2469807.5 + 0.7}) {
    const double lonDeg = 10, latDeg = 50;
    const TClassEphem e(_Moon, jd, lonDeg, latDeg, _PlanetEarth, false);
    const TClassEphemeridenParameter& r = *e.mParameter;
    ASSERT_TRUE(r.mPlanetenEphemeridenGueltig);
    const double tUT = JulianCenturiesJ2000(jd);
    const double eps0 = MeanObliquity(tUT);
    double dpsi, deps;
    NutationIAU1980(tUT, dpsi, deps);
    const double theta = GreenwichSiderealTimeRad(tUT) + dpsi * std::cos(eps0) + lonDeg * kDeg;
    double alpha, delta;
    EclipticToEquatorial(r.mLplagRad, r.mBplagRad, eps0, alpha, delta);
    const double dist = r.mDerdplaAE / 4.263451511677259e-5;  // Earth radii
    double rhoCos, rhoSin;
    ObserverGeocentricTerms(latDeg * kDeg, 0.0, rhoCos, rhoSin);
    const double x = dist * std::cos(delta) * std::cos(alpha) - rhoCos * std::cos(theta);
    const double y = dist * std::cos(delta) * std::sin(alpha) - rhoCos * std::sin(theta);
    const double z = dist * std::sin(delta) - rhoSin;
    double a = std::atan2(y, x), d = std::atan2(z, std::hypot(x, y));
    PrecessEquatorial(jd, 2451545.0, a, d);
    const double arcsec = 180.0 / M_PI * 3600.0;
    EXPECT_NEAR(std::remainder(r.mRa2000Rad - a, 2 * M_PI) * std::cos(d) * arcsec, 0.0, 1.0) << jd;
    EXPECT_NEAR((r.mDecl2000Rad - d) * arcsec, 0.0, 1.0) << jd;
  }
}

TEST(EphemerisEngine, AllOtherBodies) {
  const double jd = 2460300.5;
  TClassEphem e(_Saturn, jd, 10, 50, _PlanetEarth, false);
  ASSERT_TRUE(e.BerechneAlleAnderenPlanetenEphemeriden());
  for (int p = _Sun; p <= _Pluto; ++p) {
    ASSERT_TRUE(e.mEPlanParam[p]) << p;
    EXPECT_EQ(e.mEPlanParam[p]->mPlanet, p);
    EXPECT_TRUE(e.mEPlanParam[p]->mPlanetenEphemeridenGueltig);
  }
  EXPECT_FALSE(e.mEPlanParam[_Unknown]);
  EXPECT_EQ(e.mEPlanParam[_Mars]->mJd, jd);
  EXPECT_DOUBLE_EQ(e.mEPlanParam[_Sun]->mJd, jd - e.mEPlanParam[_Moon]->mDerdplaAE * kSunSlotLightTimeDaysPerAU);
  EXPECT_DOUBLE_EQ(e.mEPlanParam[_Saturn]->mL3Deg, e.mParameter->mL3Deg);

  const auto copy = TClassEphem::CreateCopy(e);
  EXPECT_EQ(copy->mParameter->mL3Deg, e.mParameter->mL3Deg);
  for (int p = _Sun; p <= _Pluto; ++p) EXPECT_TRUE(copy->mEPlanParam[p]);
}

TEST(EphemerisEngine, PlaePhaKeepsTheSite) {
  TClassEphem e(_Jupiter, 2460300.5, 12.5, 47.5, _PlanetEarth, false);
  double l1, l2, l3, pw;
  ASSERT_TRUE(e.plae_pha(_Mars, 2460301.5, l1, l2, l3, pw, _PlanetEarth));
  EXPECT_EQ(e.mParameter->mPlanet, _Mars);
  EXPECT_EQ(e.mParameter->mLgeoDeg, 12.5);
  EXPECT_EQ(e.mParameter->mBgeoDeg, 47.5);
  EXPECT_EQ(l1, e.mParameter->mL1Deg);
  EXPECT_EQ(pw, e.mParameter->mPwDeg);
}

TEST(EphemerisEngine, SunOnAPointOfTheBody) {
  const TClassEphem e(_Mars, 2460300.5, 10, 50, _PlanetEarth, false);
  const TClassEphemeridenParameter& r = *e.mParameter;
  double hours, altitude;
  ASSERT_TRUE(e.GetTimeAndHeightOfSun(r.mL01hDeg, r.mDsjDeg, hours, altitude));
  EXPECT_NEAR(hours, 0, 1e-12);
  EXPECT_NEAR(altitude, 90, 1e-6);
  ASSERT_TRUE(e.GetTimeAndHeightOfSun(r.mL01hDeg + 90, 0, hours, altitude));
  EXPECT_NEAR(hours, -6, 1e-12);
  EXPECT_NEAR(altitude, 0, 1e-9);
  const TClassEphem sun(_Sun, 2460300.5, 10, 50, _PlanetEarth, false);
  EXPECT_FALSE(sun.GetTimeAndHeightOfSun(0, 0, hours, altitude));
}

// A spacecraft table that puts the spacecraft at the centre of the Earth: the
// spacecraft's view of Jupiter must then reproduce the geocentric geometry
// (without nutation, aberration, parallax and phase correction).
TEST(EphemerisEngine, SpacecraftPlaceFromASuppliedTable) {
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
    double raHours = a * 12.0 / M_PI;
    while (i > 0 && raHours < previousRa - 12.0) raHours += 24.0;  // continuous across 24 h
    previousRa = raHours;
    rows.push_back({mjd, g.mDerdplaAE * 149597870.0, raHours, d / kDeg});
  }
  SetSpacecraftJupiterTable(rows);
  const double jd = 2454150.3;
  TClassEphem craft(_Jupiter, jd, 0, 0, _SpaceCraftNewHorizons, false);
  const TClassEphem earth(_Jupiter, jd, 0, 0, _PlanetEarth, false);
  SetSpacecraftJupiterTable({});
  const TClassEphemeridenParameter& c = *craft.mParameter;
  const TClassEphemeridenParameter& e = *earth.mParameter;
  ASSERT_TRUE(c.mPlanetenEphemeridenGueltig);
  EXPECT_NEAR(c.mDerdplaAE, e.mDerdplaAE, 1e-7);
  EXPECT_NEAR(c.mDsonerdAE, e.mDsonerdAE, 1e-7);
  EXPECT_NEAR(AngleDiff(c.mLplagRad / kDeg, e.mLplagRad / kDeg), 0, 1e-5);
  EXPECT_NEAR(c.mDejDeg, e.mDejDeg, 0.01);
  EXPECT_NEAR(AngleDiff(c.mL01Deg, e.mL01Deg), 0, 0.02);
  EXPECT_EQ(c.mL1Deg, c.mL01Deg);  // no phase correction from the spacecraft
  EXPECT_EQ(c.mJuhoDeg, 0);
  EXPECT_EQ(c.mJuazDeg, 0);
  EXPECT_TRUE(craft.IsVisible());
  // Without the table the place is unavailable again.
  TClassEphem again(_Jupiter, jd, 0, 0, _SpaceCraftNewHorizons, false);
  EXPECT_FALSE(again.mParameter->mPlanetenEphemeridenGueltig);
}

}  // namespace
