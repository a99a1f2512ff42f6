/*
 * Checks the conversion between drift, rotation period and wind speed, and the reading and writing
 * of periods as text. ComputeConversion works on the settings in place: its last argument names
 * the value that was entered, and the related values are worked out from it. Results for the
 * output system come back separately in the returned struct.
 */
#include "driftcomp/drift_converter.h"

#include "astro/drift_conversions.h"
#include "platform/format_settings.h"

#include <gtest/gtest.h>

TEST(DriftConverter, JupiterSystemTwoDriftZero) {
  TDriftComputationSettings s;
  s.mSystemInput = 2;
  s.mSystemOutput = 1;
  TConversionResult r = ComputeConversion(s, _Jupiter, kConvDrift);
  // With no drift the period is that of system II itself: 360 degrees * 24 hours = 8640, divided
  // by 870.27 degrees a day.
  EXPECT_NEAR(s.mRotationTimeHour, 8640.0 / 870.27, 1e-12);
  EXPECT_NEAR(s.mRotationTimeHour, 9.927953, 1e-6);
  EXPECT_NEAR(s.mRotationTimeHour / 24, 0.41366472, 1e-8);
  EXPECT_EQ(RotationTimeToMaskText(s.mRotationTimeHour), QStringLiteral("000095540632"));
  EXPECT_NEAR(r.outputDrift, 7.63, 1e-9);
  EXPECT_NEAR(r.outputVelocity, DriftToWindSpeed(_Jupiter, 7.63, 0), 1e-9);
  s.mSystemOutput = 3;
  r = ComputeConversion(s, _Jupiter, kConvOutputSystem);
  EXPECT_NEAR(r.outputDrift, 0.266, 1e-9);
}

TEST(DriftConverter, EveryDirectionComesBack) {
  TDriftComputationSettings s;
  s.mSystemInput = 2;
  s.mDriftDegPerDay = -1.5;
  s.mDriftDegPerDayError = 0.1;
  s.mLatDeg = 20;
  ComputeConversion(s, _Jupiter, kConvDrift);
  const double period = s.mRotationTimeHour, velocity = s.mMetricalVelocityMeterPerSec;
  // The drift is wiped before each way back, so a call that leaves it untouched fails. The period
  // is saved beforehand because the calls write into the same settings.
  s.mDriftDegPerDay = 0;
  ComputeConversion(s, _Jupiter, kConvVelocity);
  EXPECT_NEAR(s.mDriftDegPerDay, -1.5, 1e-9);
  s.mDriftDegPerDay = 0;
  s.mRotationTimeHour = period;
  ComputeConversion(s, _Jupiter, kConvRotationTime);
  EXPECT_NEAR(s.mDriftDegPerDay, -1.5, 1e-9);
  EXPECT_NEAR(s.mMetricalVelocityMeterPerSec, velocity, 1e-9);
}

// At latitude 40 an uncertainty of 5 degrees alone gives a speed error above 0.001, so the smaller
// entry is refused and the drift error ends as 0.
TEST(DriftConverter, VelocityErrorBelowWhatTheLatitudeErrorGives) {
  TDriftComputationSettings s;
  s.mSystemInput = 2;
  s.mMetricalVelocityMeterPerSec = 100;
  s.mMetricalVelocityMeterPerSecError = 0.001;
  s.mLatDeg = 40;
  s.mLatDegError = 5;
  const TConversionResult r = ComputeConversion(s, _Jupiter, kConvVelocityError);
  EXPECT_TRUE(r.speedErrorRefused);
  EXPECT_GT(r.latitudeSpeedError, 0.001);
  EXPECT_EQ(s.mDriftDegPerDayError, 0.0);
}

TEST(DriftConverter, MaskTexts) {
  // The twelve digits are three for days, two each for hours, minutes and seconds, and three for
  // thousandths.
  struct Case {
    const char* digits;
    bool ok;
    double hours;
  } cases[] = {
      {"000095540632", true, 9 + 55 / 60.0 + 40.632 / 3600},
      {"001000000000", true, 24},
      {"999235959999", true, 999 * 24 + 23 + 59 / 60.0 + 59.999 / 3600},
      {"000240000000", false, 0},  // hours 0..23
      {"000006000000", false, 0},  // minutes 0..59
      {"000000060000", false, 0},  // seconds 0..59
      {"00a000000000", false, 0},
      {"0000000", false, 0},
      {"  0095540632", true, 9 + 55 / 60.0 + 40.632 / 3600},
      {"   095540632", false, 0},  // blank days are no number
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that a refused text sets the hours to 0 and does not leave the old
    // value.
    double hours = -1;
    EXPECT_EQ(MaskTextToRotationTime(QString::fromLatin1(c.digits), _Jupiter, false, hours), c.ok) << c.digits;
    EXPECT_NEAR(hours, c.hours, 1e-9) << c.digits;
  }
  double hours = 0;
  ASSERT_TRUE(MaskTextToRotationTime(QStringLiteral("001000000000"), _Venus, false, hours));
  EXPECT_EQ(hours, -24.0);  // a body that rotates backwards
  ASSERT_TRUE(MaskTextToRotationTime(QStringLiteral("001000000000"), _Venus, true, hours));
  EXPECT_EQ(hours, 24.0);  // an error is never negative
  // A thousand days do not fit into three digits, so the whole mask becomes zeros.
  EXPECT_EQ(RotationTimeToMaskText(1000 * 24.0), QStringLiteral("000000000000"));
  // The sign is dropped, and 0.9996 seconds round up to 1000 thousandths, which must carry into
  // the seconds.
  EXPECT_EQ(RotationTimeToMaskText(-24.0 - 1.0 / 3600 * 0.9996), QStringLiteral("001000001000"));
  EXPECT_EQ(RotationTimeToMaskText(10.0 / 3600 + 0.99960 / 3600), QStringLiteral("000000011000"));
}

TEST(DriftConverter, DaysTextsAreNumbersOfAtLeastZero) {
  platform::SetDecimalSeparator(QLatin1Char(','));
  struct Case {
    const char* text;
    bool ok;
    double hours;
  } cases[] = {{" 0,5 ", true, 12}, {"0", true, 0}, {"abc", false, 0}, {"-1", false, 0}, {"", false, 0}};
  for (const Case& c : cases) {
    double hours = -7;
    EXPECT_EQ(DaysTextToRotationTime(QString::fromLatin1(c.text), _Jupiter, false, hours), c.ok) << c.text;
    EXPECT_EQ(hours, c.hours) << c.text;
  }
  double hours = 0;
  EXPECT_TRUE(DaysTextToRotationTime(QStringLiteral("1"), _Uranus, false, hours));
  EXPECT_EQ(hours, -24.0);
  // Keep the checks above as EXPECT: a failing ASSERT would leave the test before this reset, and
  // later tests would inherit the comma.
  platform::SetDecimalSeparator(QChar());
}
