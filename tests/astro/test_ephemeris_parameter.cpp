// The ephemeris record: reset values, input, validity, moon tests and the
// shared value formatters; the spacecraft place.

#include "astro/ephemeris_parameter.h"
#include "astro/spacecraft_place.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The record is dirtied in a scalar, two array elements and a flag first, so a reset that skipped
// one of them would fail here.
TEST(EphemerisRecord, ResetValues) {
  TClassEphemeridenParameter r;
  r.mL1Deg = 5;
  r.mZm[7] = 3;
  r.mXmon[2] = 1;
  r.mPlanetenEphemeridenGueltig = true;
  r.ResetParameter();
  EXPECT_EQ(r.mObservingPlace, _PlanetEarth);
  EXPECT_EQ(r.mPlanet, _Unknown);
  EXPECT_EQ(r.mL1Deg, 0);
  EXPECT_EQ(r.mZm[7], 0);
  EXPECT_EQ(r.mXmon[2], 0);
  // Not everything resets to zero: the moon factors and the ring radii go to 1 and the latitude
  // limits to -90 and 90.
  for (double q : r.mMoonQ) EXPECT_EQ(q, 1.0);
  for (double pm : r.mPm) EXPECT_EQ(pm, 0.0);
  EXPECT_EQ(r.mRri, 1);
  EXPECT_EQ(r.mRra, 1);
  EXPECT_EQ(r.mBspcDeg, -90);
  EXPECT_EQ(r.mBnpcDeg, 90);
  EXPECT_FALSE(r.mPlanetenEphemeridenGueltig);
  EXPECT_FALSE(r.mPlanetenMondEphemeridenGueltig);
  EXPECT_FALSE(r.mPlanetenUebersicht);
}

// One record is reused for each planet, so every call must also clear what the call before it left
// behind.
TEST(EphemerisRecord, SetParameterPresetsTheMoons) {
  TClassEphemeridenParameter r;
  r.mL2Deg = 99;
  r.SetParameter(_Saturn, 2451545.0, 10, 50, _PlanetEarth);
  EXPECT_EQ(r.mL2Deg, 0);  // reset first
  EXPECT_EQ(r.mPlanet, _Saturn);
  EXPECT_EQ(r.mJd, 2451545.0);
  // Moon arrays count from 0 while moon numbers count from 1, so index 5 belongs to moon 6.
  EXPECT_EQ(r.mPm[5], 0.04259);
  EXPECT_EQ(r.mMoonQ[0], 1.092);
  EXPECT_EQ(r.mMoonQ[3], 1.0);
  EXPECT_EQ(r.mPmPersp, r.mPm);
  EXPECT_EQ(r.AnzahlMonde(), 8);
  r.SetParameter(_Mars, 2451545.0, 10, 50, _PlanetEarth);
  EXPECT_EQ(r.mPm[1], 0.00202);
  // Mars has two moons, at indexes 0 and 1, so index 2 must stay empty.
  EXPECT_EQ(r.mPm[2], 0);
  EXPECT_EQ(r.mMoonQ[1], 1.269);
  EXPECT_EQ(r.AnzahlMonde(), 2);
  // The first pass follows the Mars call, so the 0.00202 left in mPm[1] must be gone although the
  // Sun presets no moons.
  for (TPlanet p : {_Sun, _Mercury, _Venus, _Moon, _Pluto}) {
    r.SetParameter(p, 2451545.0, 10, 50, _PlanetEarth);
    EXPECT_EQ(r.AnzahlMonde(), 0);
    for (double pm : r.mPm) EXPECT_EQ(pm, 0.0);
  }
  const std::pair<TPlanet, int> counts[] = {{_Jupiter, 4}, {_Uranus, 5}, {_Neptune, 1}};
  for (auto [p, n] : counts) {
    r.SetParameter(p, 2451545.0, 10, 50, _PlanetEarth);
    EXPECT_EQ(r.AnzahlMonde(), n);
  }
}

TEST(EphemerisRecord, InputValidity) {
  // The first valid day, 2299238.5, belongs to the range; 2488069.5 already lies outside it.
  EXPECT_TRUE(IsJDInEphemerisRange(2299238.5));
  EXPECT_FALSE(IsJDInEphemerisRange(2488069.5));
  EXPECT_FALSE(IsJDInEphemerisRange(2299238.4));
  struct Row {
    TPlanet planet;
    double jd, lon, lat;
    TObservingPlace place;
    bool valid;
  };
  // Each refused row breaks one condition: longitude beyond 180, latitude beyond 90, date at the
  // upper limit, a spacecraft view of a planet other than Jupiter, a date past the spacecraft's
  // range, or an unaccepted observing place. The accepted rows include latitude -90 and longitude
  // 180, so those limits are inclusive.
  const Row rows[] = {
      {_Mars, 2451545.0, 180.0, -90.0, _PlanetEarth, true},
      {_Mars, 2451545.0, 180.1, 0.0, _PlanetEarth, false},
      {_Mars, 2451545.0, -180.0, 90.1, _PlanetEarth, false},
      {_Mars, 2488069.5, 0, 0, _PlanetEarth, false},
      {_Jupiter, 2454150.0, 0, 0, _SpaceCraftNewHorizons, true},
      {_Saturn, 2454150.0, 0, 0, _SpaceCraftNewHorizons, false},
      {_Jupiter, 2454221.5001, 0, 0, _SpaceCraftNewHorizons, false},
      {_Jupiter, 2454150.0, 0, 0, static_cast<TObservingPlace>(2), false},
  };
  for (const Row& row : rows) {
    TClassEphemeridenParameter r;
    r.SetParameter(row.planet, row.jd, row.lon, row.lat, row.place);
    EXPECT_EQ(r.EingabewerteGueltig(), row.valid) << row.planet << " " << row.jd << " " << row.lon;
  }
}

TEST(EphemerisRecord, AzimuthFromNorth) {
  TClassEphemeridenParameter r;
  r.mJuazDeg = 270;
  // The stored angle comes back unchanged with false. With true the same direction reads 90, which
  // is 270 + 180 = 450 less a full turn.
  EXPECT_EQ(r.GetOutputAzimutDeg(false), 270);
  EXPECT_EQ(r.GetOutputAzimutDeg(true), 90);
}

TEST(EphemerisRecord, MoonShadowTests) {
  TClassEphemeridenParameter r;
  r.SetParameter(_Jupiter, 2451545.0, 0, 0, _PlanetEarth);
  const int m = 2, i = m - 1;
  r.mZsh[i] = -5;
  r.mYsg[i] = 0.2;
  r.mYsgl[i] = 0.1;
  r.mYsgr[i] = 0.3;
  // A shadow counts as full while its centre and both outer values lie on the disk; full and half
  // exclude each other here.
  EXPECT_TRUE(r.Mondschatten_voll_auf_Planet(m));
  EXPECT_TRUE(r.Mondschattenmitte_voll_auf_Planet(m));
  EXPECT_FALSE(r.Mondschatten_halb_auf_Planet(m));
  // Pushing one outer value far off the disk leaves the shadow only partly on it, which turns full
  // into half.
  r.mYsgr[i] = 1000;
  EXPECT_FALSE(r.Mondschatten_voll_auf_Planet(m));
  EXPECT_TRUE(r.Mondschatten_halb_auf_Planet(m));
  r.mZsh[i] = 5;  // behind the planet: no shadow on it
  EXPECT_FALSE(r.Mondschatten_halb_auf_Planet(m));
  EXPECT_FALSE(r.Mondschattenmitte_voll_auf_Planet(m));
  // Moon numbers outside the valid range must give false; number 0 would otherwise lead to index
  // -1.
  EXPECT_FALSE(r.Mondschatten_voll_auf_Planet(0));
  EXPECT_FALSE(r.Mondschatten_voll_auf_Planet(9));
}

TEST(EphemerisRecord, EclipseAndOccultationTests) {
  TClassEphemeridenParameter r;
  r.SetParameter(_Jupiter, 2451545.0, 0, 0, _PlanetEarth);
  const int m = 3, i = m - 1;  // Ganymede, radius 0.03684
  const double rkj = 1.0;
  r.mZsh[i] = 10;
  // Along the polar axis the umbra ellipse reaches rkj / 1.069375 = 0.93513.
  r.mXsh[i] = 0;
  // The moon's far edge is at 0.89 + 0.03684 = 0.92684, inside 0.93513, so the eclipse is total.
  r.mYsh[i] = 0.89;
  EXPECT_TRUE(r.Mond_durch_Planet_voll_verfinstert(m, rkj));
  // The far edge is now at 0.95684, outside the umbra, but the near edge at 0.88316 is inside, so
  // the eclipse is partial.
  r.mYsh[i] = 0.92;
  EXPECT_FALSE(r.Mond_durch_Planet_voll_verfinstert(m, rkj));
  EXPECT_TRUE(r.Mond_durch_Planet_halb_verfinstert(m, rkj));
  // The near edge at 0.98 - 0.03684 = 0.94316 has cleared the polar limit of 0.93513, yet it is
  // still below the equatorial limit of 1.0 used next.
  r.mYsh[i] = 0.98;
  EXPECT_FALSE(r.Mond_durch_Planet_halb_verfinstert(m, rkj));
  r.mXsh[i] = 0.98;  // along the equator the same distance is still partly inside
  r.mYsh[i] = 0;
  EXPECT_TRUE(r.Mond_durch_Planet_halb_verfinstert(m, rkj));
  // A negative shadow z puts the moon on the sunward side, where the planet cannot shade it,
  // whatever x and y are.
  r.mZsh[i] = -1;
  EXPECT_FALSE(r.Mond_durch_Planet_halb_verfinstert(m, rkj));

  // Occultation reads the mXmon, mYmon and mZmon set, not the shadow coordinates used above. The
  // centre lies at sqrt(0.25 + 0.09) = 0.583 radii, well inside the disk, and positive z means
  // behind the planet.
  r.mXmon[i] = 0.5;
  r.mYmon[i] = 0.3;
  r.mZmon[i] = 3;
  EXPECT_TRUE(r.Mond_durch_Planet_voll_verdeckt(m, rkj));
  r.mZmon[i] = -3;  // in front
  EXPECT_FALSE(r.Mond_durch_Planet_voll_verdeckt(m, rkj));
  EXPECT_FALSE(r.Mond_vollstaendig_ausserhalb_Planet_und_Ring(m, 0.0));
  // The near edge is at 1.05 - 0.03684 = 1.01316, just clear of the limb; a blur of 0.02 brings it
  // to 0.99316.
  r.mXmon[i] = 1.05;
  r.mYmon[i] = 0;
  EXPECT_TRUE(r.Mond_vollstaendig_ausserhalb_Planet_und_Ring(m, 0.0));
  EXPECT_FALSE(r.Mond_vollstaendig_ausserhalb_Planet_und_Ring(m, 0.02));  // the blur reaches the limb
}

// At a tilt of 20 degrees the outer ring ellipse has half axes 2.265 and 2.265 * sin 20 = 0.775.
// The point (2.0, 0.1) gives 0.780 + 0.017 = 0.797, below 1 and so inside. A tilt of -20 makes the
// sine negative, and the answer must not change with that sign.
TEST(EphemerisRecord, SaturnMoonOutsideTheRingsForEitherTilt) {
  TClassEphemeridenParameter r;
  r.SetParameter(_Saturn, 2451545.0, 0, 0, _PlanetEarth);
  r.mRra = 2.265;
  const int m = 6, i = m - 1;
  r.mXmon[i] = 2.0;  // beside the globe, inside the ring ellipse
  r.mYmon[i] = 0.1;
  for (double tilt : {20.0, -20.0}) {
    r.mDejDeg = tilt;
    EXPECT_FALSE(r.Mond_vollstaendig_ausserhalb_Planet_und_Ring(m, 0.0)) << tilt;
  }
  // The tilt is still -20 from the loop. Even less the moon's radius of 0.04259, 2.4 stays beyond
  // the ring's 2.265.
  r.mXmon[i] = 2.4;
  EXPECT_TRUE(r.Mond_vollstaendig_ausserhalb_Planet_und_Ring(m, 0.0));
}

// The expected texts need a decimal point, so each test runs under the C locale. The default
// locale is global to the process and must be put back afterwards, or later tests would inherit
// it.
class Formatters : public ::testing::Test {
 protected:
  void SetUp() override {
    // A default-constructed QLocale is the current default, so it has to be read before setDefault
    // replaces it.
    mSaved = QLocale();
    QLocale::setDefault(QLocale::c());
  }
  void TearDown() override { QLocale::setDefault(mSaved); }
  QLocale mSaved;
};

TEST_F(Formatters, Longitudes) {
  // Rounding can reach a full turn: 359.996 becomes 360.0 at one decimal and must print as 0.0,
  // while 359.94 stays at 359.9.
  EXPECT_EQ(FormatLongitude(359.996, _Jupiter, false, true), QStringLiteral("  0.0"));
  EXPECT_EQ(FormatLongitude(359.996, _Jupiter, true, true), QStringLiteral("  0.00"));
  EXPECT_EQ(FormatLongitude(359.94, _Jupiter, false, true), QStringLiteral("359.9"));
  // Moon longitudes are signed, and 179.996 rounds to 180.00, which is printed as -180.00.
  // NormalizeLongitudeForPlanet below does the opposite at the seam and turns -180 into 180.
  EXPECT_EQ(FormatLongitude(179.996, _Moon, false, true), QStringLiteral("-180.00"));
  EXPECT_EQ(FormatLongitude(10, _Moon, false, true), QStringLiteral(" +10.00"));
  EXPECT_EQ(FormatLongitude(359.996, _Sun, false, true), QStringLiteral("  0.00"));
  // With the last argument false the value is not reduced to one turn, so 370 stays 370.
  EXPECT_EQ(FormatLongitude(370.0, _Mars, false, false), QStringLiteral("370.0"));
  EXPECT_EQ(FormatLongitude(-20.0, _Mars, false, true), QStringLiteral("340.0"));
  EXPECT_EQ(NormalizeLongitudeForPlanet(190, _Moon), -170);
  EXPECT_EQ(NormalizeLongitudeForPlanet(-180, _Moon), 180);
  // NormalizeLongitude gives the 0 to 360 form even for the Moon.
  EXPECT_EQ(NormalizeLongitude(-10, _Moon), 350);
}

TEST_F(Formatters, LatitudesErrorsAndAngles) {
  // A latitude beyond 90 prints as blanks of the full field width, 5 for Jupiter and 6 for the
  // Sun, so columns stay aligned.
  EXPECT_EQ(FormatLatitude(91, _Jupiter, false), QStringLiteral("     "));
  EXPECT_EQ(FormatLatitude(91, _Sun, false), QStringLiteral("      "));
  // -5.25 is exact in binary and therefore a true tie; the expected result takes the even digit,
  // -5.2.
  EXPECT_EQ(FormatLatitude(-5.25, _Jupiter, false), QStringLiteral(" -5.2"));
  EXPECT_EQ(FormatLatitude(5.25, _Moon, false), QStringLiteral(" +5.25"));
  // The last argument decides whether a zero error prints as blanks or as 0.0; a negative error is
  // blank even when it is set.
  EXPECT_EQ(FormatPositionError(0, _Jupiter, false, false), QStringLiteral("   "));
  EXPECT_EQ(FormatPositionError(0, _Jupiter, false, true), QStringLiteral("0.0"));
  EXPECT_EQ(FormatPositionError(-0.1, _Sun, false, true), QStringLiteral("    "));
  EXPECT_EQ(FormatPositionError(1.234, _Sun, false, true), QStringLiteral("1.23"));
  EXPECT_EQ(FormatDiskCoordinate(0.5, _Mars), QStringLiteral(" +0.500"));
  EXPECT_EQ(FormatDiskCoordinate(-0.5, _Moon), QStringLiteral(" -0.5000"));
  EXPECT_EQ(FormatSignedAngle(190, _Jupiter, false), QStringLiteral("-170.0"));
  EXPECT_EQ(FormatSignedAngle(10, _Jupiter, true), QStringLiteral(" +10.00"));
}

TEST(FormatterWidths, WidthsAndDecimals) {
  struct Row {
    int planet;
    bool full;
    int lonWidth, decimals, latWidth, errWidth, phaseWidth;
  };
  // Widths follow the longest text: 359.9 takes 5 characters, 359.99 takes 6 and the Moon's
  // -180.00 takes 7. The full flag gives Jupiter the same layout as the Sun.
  const Row rows[] = {
      {_Sun, false, 6, 2, 6, 4, 7},
      {_Moon, false, 7, 2, 6, 4, 7},
      {_Jupiter, false, 5, 1, 5, 3, 6},
      {_Jupiter, true, 6, 2, 6, 4, 7},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(LongitudeFieldWidth(row.planet, row.full), row.lonWidth);
    EXPECT_EQ(LongitudeDecimals(row.planet, row.full), row.decimals);
    EXPECT_EQ(LatitudeDecimals(row.planet, row.full), row.decimals);
    EXPECT_EQ(ErrorDecimals(row.planet, row.full), row.decimals);
    EXPECT_EQ(PhaseDecimals(row.planet, row.full), row.decimals);
    EXPECT_EQ(LatitudeFieldWidth(row.planet, row.full), row.latWidth);
    EXPECT_EQ(ErrorFieldWidth(row.planet, row.full), row.errWidth);
    EXPECT_EQ(PhaseFieldWidth(row.planet, row.full), row.phaseWidth);
  }
}

// --- Spacecraft place ---

TEST(SpacecraftPlace, DateRangeAndMissingTable) {
  // Both ends of the 120-day span are inclusive; 0.0001 day later is already refused.
  EXPECT_TRUE(IsNewHorizonsDate(2454101.5));
  EXPECT_TRUE(IsNewHorizonsDate(2454221.5));
  EXPECT_FALSE(IsNewHorizonsDate(2454221.5001));
  // The built-in table holds no rows: the place is not available.
  EXPECT_TRUE(SpacecraftJupiterTable().empty());
  // The 7 is a marker: a failed call must leave dx untouched.
  double dx = 7, dy, dz, lt;
  EXPECT_FALSE(SpacecraftOffsetFromJupiter(2454150.0, dx, dy, dz, lt));
  EXPECT_EQ(dx, 7);
}

// A synthetic table of the same form: distance, right ascension and
// declination are cubic in the row index, so the five-point formula is exact.
std::vector<TSpacecraftRow> SyntheticTable() {
  std::vector<TSpacecraftRow> rows;
  for (int i = 0; i < kSpacecraftTableRows; ++i) {
    const double u = i / 480.0;
    // Right ascension climbs from 15.4 to 28.6 hours at u = 1 without wrapping at 24, since a jump
    // there would break the polynomial the interpolation relies on.
    rows.push_back({kSpacecraftTableStartMJD + i * kSpacecraftTableStepDays, 9.4e7 - 9e7 * u + 1e6 * u * u * u,
                    15.4 + 12.9 * u + 0.3 * u * u, -17.3 + 35.8 * u - 0.5 * u * u * u});
  }
  return rows;
}

// The second argument is the first row of the window, so 100 centres it on row 102. The third
// picks the column: 2 distance, 3 right ascension, 4 declination. The last is the offset from the
// centre in rows, so -1.6 means row 100.4.
TEST(SpacecraftPlace, FivePointInterpolation) {
  const auto table = SyntheticTable();
  // At a row the value itself; between rows the cubic.
  EXPECT_DOUBLE_EQ(FivePointInterpolation(table, 100, 3, 0.0), table[102].raHours);
  const double u = (102 + 0.37) / 480.0;
  EXPECT_NEAR(FivePointInterpolation(table, 100, 2, 0.37), 9.4e7 - 9e7 * u + 1e6 * u * u * u, 1e-6);
  EXPECT_NEAR(FivePointInterpolation(table, 100, 4, -1.6),
              -17.3 + 35.8 * ((102 - 1.6) / 480.0) - 0.5 * std::pow((102 - 1.6) / 480.0, 3), 1e-12);
  // The window would need rows 478 to 482, past the end of the table; this and an unknown column
  // both give 0.
  EXPECT_EQ(FivePointInterpolation(table, 478, 2, 0.0), 0.0);  // rows missing
  EXPECT_EQ(FivePointInterpolation(table, 10, 5, 0.0), 0.0);
}

TEST(SpacecraftPlace, OffsetFromASuppliedTable) {
  const auto table = SyntheticTable();
  // These start unset, and the calls below are asserted so that a failure stops the test before
  // they are read.
  double dx, dy, dz, lt;
  // First and last rows: the window is clamped (n = -2 and +2), values exact.
  ASSERT_TRUE(SpacecraftOffsetFromJupiter(table, 2454101.5, dx, dy, dz, lt));
  // The offset is in astronomical units, so its length is scaled back to kilometres to compare
  // with the table row.
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz) * 149597870.0, table.front().distanceKm, 1e-3);
  EXPECT_NEAR(lt, table.front().distanceKm / 149597870.0 * 1.5812507323750856e-7, 1e-20);
  ASSERT_TRUE(SpacecraftOffsetFromJupiter(table, 2454221.5, dx, dy, dz, lt));
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz) * 149597870.0, table.back().distanceKm, 1e-3);
  // The date limit holds for a supplied table too; no value is extrapolated past the last row.
  EXPECT_FALSE(SpacecraftOffsetFromJupiter(table, 2454221.6, dx, dy, dz, lt));
  // The vector points from Jupiter to the spacecraft: against the direction of Jupiter.
  ASSERT_TRUE(SpacecraftOffsetFromJupiter(table, 2454101.5 + 40.0, dx, dy, dz, lt));
  EXPECT_GT(std::sqrt(dx * dx + dy * dy + dz * dz), 0.1);
}

}  // namespace
