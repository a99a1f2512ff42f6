// The cross turned into a measurement and the Mars data line, without a window.

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "measurement/position_saving.h"
#include "numerics/angles.h"
#include "numerics/julian_date.h"
#include "records/config_image_measurement.h"
#include "records/measurement_record.h"

#include <QStringList>

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// Mars with the Earth and the Sun in the equatorial plane, lit from the side
// the illumination angle points to.
TClassEphemeridenParameter MarsRecord(double phaseDeg, double hfDeg) {
  TClassEphemeridenParameter e;
  e.mPlanet = _Mars;
  e.mPlanetenEphemeridenGueltig = true;
  e.mPhaseDeg = phaseDeg;
  e.mHfDeg = hfDeg;
  return e;
}

TClassConfigImageMeasurement FrameAt(TPlanet planet, double xKarth, double yKarth) {
  TClassConfigImageMeasurement s(planet);
  s.mData.mUmrandung_xOrg = 500, s.mData.mUmrandung_yOrg = 400, s.mData.mUmrandung_rOrg = 100;
  s.KarthToOrg(xKarth, yKarth, s.mData.mKreuz_xOrg, s.mData.mKreuz_yOrg);
  return s;
}

}  // namespace

TEST(PositionSaving, DistanceToTerminatorWorksWhenTheCurveWrapsPastZeroDegrees) {
  // Illumination angle 270: the curve runs from 270 over 0 to 90 degrees;
  // its vertex lies at (|cos 60|, 0) = (0.5, 0).
  const TClassEphemeridenParameter e = MarsRecord(60, 270);
  double km;
  ASSERT_TRUE(DistanceToTerminator(e, 0.8, 0, km));
  EXPECT_NEAR(km, 0.3 * PlanetEquatorialRadiusKm[_Mars], 0.5);
  // A direction outside the half turn gives no distance.
  EXPECT_FALSE(DistanceToTerminator(e, -0.8, 0, km));
  EXPECT_EQ(km, -1);
  // The unwrapped case keeps working: angle 90 mirrors the curve.
  ASSERT_TRUE(DistanceToTerminator(MarsRecord(60, 90), -0.8, 0, km));
  EXPECT_NEAR(km, 0.3 * PlanetEquatorialRadiusKm[_Mars], 0.5);
}

TEST(PositionSaving, LitAndNightSidesFollowTheSun) {
  TClassEphemeridenParameter e = MarsRecord(40, 90);
  e.mPwDeg = 40;  // the Sun 40 degrees to one side of the sub-Earth point
  // Sun direction x = -sin 40: the side x < 0 faces it.
  EXPECT_TRUE(IsPointLit(e, -0.9, 0));
  EXPECT_FALSE(IsPointLit(e, 0.9, 0));
  e.mPlanet = _Sun;
  EXPECT_TRUE(IsPointLit(e, 0.9, 0));
}

TEST(PositionSaving, HeightAboveTheLimbIsMeasuredAlongTheRadius) {
  TClassEphemeridenParameter e = MarsRecord(0, 0);
  EXPECT_NEAR(HeightAboveLimbKm(e, 1.1, 0), 0.1 * PlanetEquatorialRadiusKm[_Mars], 1e-6);
  // Seen equator-on Mars is flattened: the polar limb is nearer.
  const double b = 1 / PlanetAxisRatio[_Mars];
  EXPECT_NEAR(HeightAboveLimbKm(e, 0, 1.1), (1.1 - b) * PlanetEquatorialRadiusKm[_Mars], 1e-6);
}

TEST(PositionSaving, MarsLineFieldsOnTheNightSideAndOffTheDisc) {
  // Near quadrature: a phase angle of about 40 degrees shows a night side.
  TClassEphem ephem(_Mars, DateTimeToJD(2021, 1, 15, 0, 0, false), 15, 50, _PlanetEarth, false);
  const TClassEphemeridenParameter& e = *ephem.mParameter;
  ASSERT_TRUE(e.mPlanetenEphemeridenGueltig);
  // Off the disc: fields 8 and 9 empty, field 10 the height (about 10 % of the radius).
  QString line = MarsPositionLine(FrameAt(_Mars, 1.1, 0), e);
  ASSERT_TRUE(line.endsWith(QStringLiteral("\r\n")));
  line.chop(2);
  QStringList f = line.split('\t');
  ASSERT_EQ(f.size(), 11);
  EXPECT_TRUE(f[7].isEmpty() && f[8].isEmpty());
  EXPECT_NEAR(f[9].toDouble(), 0.1 * PlanetEquatorialRadiusKm[_Mars], 1.0);
  // Find an unlit point on the disc along the equator: eleven fields.
  for (double x = -0.99; x <= 0.99; x += 0.01) {
    if (IsPointLit(e, x, 0)) continue;
    line = MarsPositionLine(FrameAt(_Mars, x, 0), e);
    line.chop(2);
    f = line.split('\t');
    ASSERT_EQ(f.size(), 11) << x;
    EXPECT_TRUE(f[9].isEmpty());
    return;
  }
  FAIL() << "no night side along the equator, phase " << e.mPhaseDeg;
}

TEST(PositionSaving, ClipboardDiscPointNeedsTwoNumbersWithinRange) {
  double x = 7, y = 7;
  EXPECT_TRUE(ParseClipboardDiscPoint(QStringLiteral(" 0.5\t-0.25 \r\n"), x, y));
  EXPECT_DOUBLE_EQ(x, 0.5);
  EXPECT_DOUBLE_EQ(y, -0.25);
  for (const char* bad : {"150\t0", "0.5 -0.25", "", "a\tb", "0.5\t0.1\t0.2"}) {
    EXPECT_FALSE(ParseClipboardDiscPoint(QString::fromLatin1(bad), x, y)) << bad;
  }
  EXPECT_DOUBLE_EQ(x, 0.5);
}

TEST(PositionSaving, MarsRecordKeepsAPlanetocentricLatitude) {
  TClassEphem ephem(_Mars, DateTimeToJD(2020, 10, 6, 0, 0, false), 15, 50, _PlanetEarth, false);
  const TClassEphemeridenParameter& e = *ephem.mParameter;
  const double k = PolarRadiusFactor(_Mars);
  double x, y, z;
  LonLatToDiskVector(Mod360(e.mL01Deg + 10), e.mL01Deg, 40, k, x, y, z, false, e.mDejDeg * kDeg);
  TClassObjectPositionMeasurement record(_Mars, _PlanetEarth);
  ASSERT_TRUE(PrepareMeasurementRecord(FrameAt(_Mars, x, y), e, QStringLiteral("ABCD"), record));
  EXPECT_NEAR(record.GetLatitude(), GraphicToCentricLatitude(40, k), 1e-4);
  EXPECT_NEAR(Mod180(record.GetLongitudeInSystem(1, true) - (e.mL01Deg + 10)), 0, 1e-3);
  EXPECT_EQ(record.GetMeasurerCode(), QStringLiteral("ABC"));
  EXPECT_FLOAT_EQ(record.mData.mPhase, float(e.mPwDeg));
  // Off the planet nothing is prepared.
  EXPECT_FALSE(PrepareMeasurementRecord(FrameAt(_Mars, 1.2, 0), e, QString(), record));
}
