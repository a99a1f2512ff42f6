// Drift, rotation period and wind speed.

#include "astro/drift_conversions.h"
#include "astro/planet_constants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PlanetConstants, Tables) {
  // The table's columns count from 0 while SystemRotationRate counts systems from 1, so column 1
  // is System 2. Rates are degrees per day, and 0 means that the system is not defined.
  EXPECT_EQ(PlanetSystemRotationRate[_Jupiter][0], 877.9);
  EXPECT_EQ(PlanetSystemRotationRate[_Jupiter][1], 870.27);
  EXPECT_EQ(PlanetSystemRotationRate[_Jupiter][2], 870.536);
  EXPECT_EQ(PlanetEquatorialRadiusKm[_Jupiter], 71492);
  EXPECT_EQ(PlanetAxisRatio[_Jupiter], 1.069375);
  EXPECT_EQ(PlanetLatitudesPlanetographic[_Jupiter], 1);
  for (int s = 1; s <= 3; ++s) EXPECT_EQ(SystemRotationRate(_Moon, s), 0);
  EXPECT_NE(SystemRotationRate(_Sun, 1), 0);
  EXPECT_EQ(SystemRotationRate(_Mercury, 2), 0);
  // No row for _Unknown or anything else outside the bodies.
  EXPECT_EQ(SystemRotationRate(_Unknown, 1), 0);
  EXPECT_EQ(SystemRotationRate(_Jupiter, 4), 0);
  EXPECT_EQ(AxisRatioOf(-1), 1.0);
}

TEST(DriftConversions, PeriodsOfTheWorkedExamples) {
  struct Row {
    int planet, system;
    double drift, period;
  };
  const Row rows[] = {
      {_Jupiter, 2, 0.0, 9.92795},  {_Jupiter, 2, 1.0, 9.93937}, {_Uranus, 1, 0.0, -17.24},
      {_Uranus, 1, 1.0, -17.27447}, {_Sun, 1, 0.0, -609.12},     {_Venus, 2, 0.0, -100.8},
  };
  for (const Row& row : rows) {
    // The period in hours is 360 * 24 / (rate - drift): 8640 / (870.27 - 1) = 9.93937 for System 2
    // of Jupiter. Bodies with reversed longitudes turn the drift's sign, so for Uranus it is 8640
    // / (-501.16 + 1) = -17.2745.
    const double period = DriftToPeriod(row.planet, row.drift, row.system);
    EXPECT_NEAR(period, row.period, 0.005) << row.planet;
    EXPECT_NEAR(PeriodToDrift(row.planet, period, row.system), row.drift, 1e-9) << row.planet;
  }
  EXPECT_NEAR(DriftToPeriod(_Jupiter, 0, 2), 9.92795, 5e-6);
}

TEST(DriftConversions, UndefinedPeriods) {
  for (int s = 1; s <= 3; ++s) {
    EXPECT_EQ(DriftToPeriod(_Moon, 1.0, s), 0);
    EXPECT_EQ(PeriodToDrift(_Moon, 10.0, s), 0);
  }
  EXPECT_EQ(DriftToPeriod(_Jupiter, 870.27, 2), 0);  // zero denominator
  EXPECT_EQ(PeriodToDrift(_Jupiter, 0, 2), 0);
  EXPECT_EQ(DriftToPeriodError(_Mars, 1, 0.1, 24.6, 2), 0);
  EXPECT_EQ(DriftToPeriod(_Unknown, 1, 1), 0);
}

TEST(DriftConversions, RoundTripForEveryDefinedSystem) {
  for (int planet = _Sun; planet <= _Pluto; ++planet) {
    for (int s = 1; s <= 3; ++s) {
      // Both conversions return 0 for an undefined system, so the drift could not come back.
      if (SystemRotationRate(planet, s) == 0) continue;
      for (double drift : {-3.5, 0.0, 0.25, 7.0}) {
        EXPECT_NEAR(PeriodToDrift(planet, DriftToPeriod(planet, drift, s), s), drift, 1e-9) << planet << " " << s;
      }
    }
  }
}

TEST(DriftConversions, PeriodErrors) {
  const double period = DriftToPeriod(_Jupiter, 2.0, 2);
  const double err = DriftToPeriodError(_Jupiter, 2.0, 0.5, period, 2);
  // The error is the change of the period when the drift moves to one end, 2.0 - 0.5 = 1.5, and
  // not a derivative: 8640 / 868.27 - 8640 / 868.77 = 0.0057 hours.
  EXPECT_NEAR(err, std::fabs(period - 8640.0 / (870.27 - 1.5)), 1e-12);
  const double driftErr = PeriodToDriftError(_Jupiter, 2.0, period, 0.001, 2);
  EXPECT_NEAR(driftErr, std::fabs(2.0 + 8640.0 / (period - 0.001) - 870.27), 1e-9);
  // Reversed bodies apply the sign before the error.
  const double pu = DriftToPeriod(_Uranus, 1.0, 1);
  EXPECT_NEAR(DriftToPeriodError(_Uranus, 1.0, 0.5, pu, 1), std::fabs(pu - 8640.0 / (-501.1600928 - (-1.0 - 0.5))),
              1e-12);
}

TEST(DriftConversions, WindSpeeds) {
  // One degree at the equator is 2 pi * 71492 / 360 = 1247.8 km, which over 86400 s makes about
  // 14.44 m/s. A growing longitude gives a negative speed.
  EXPECT_NEAR(DriftToWindSpeed(_Jupiter, 1.0, 0.0), -14.441384, 1e-9);
  EXPECT_NEAR(DriftToWindSpeed(_Jupiter, 1.0, 90.0), 0.0, 1e-9);
  EXPECT_NEAR(DriftToEquatorSpeedAbs(_Jupiter, -2.0), 28.882768, 1e-9);
  EXPECT_NEAR(EquatorSpeedToDrift(_Jupiter, -14.441384), 1.0, 1e-12);
  EXPECT_NEAR(EquatorSpeedToDriftAbs(_Jupiter, -14.441384), 1.0, 1e-12);
  EXPECT_NEAR(WindSpeedToDrift(_Saturn, DriftToWindSpeed(_Saturn, 3.0, -40.0), -40.0), 3.0, 1e-12);
  // Mars latitudes are planetocentric: 45 becomes 45.3382 planetographic first.
  double f, p, q;
  WindSpeedFactors(_Mars, 45.0, f, p, q);
  const double tg = std::tan(45.3382 * M_PI / 180.0);
  // p is the squared ratio of the polar to the equatorial radius, and 1 / q the radius of the
  // parallel in units of the equatorial radius; at the equator q is 1.
  EXPECT_NEAR(q, std::sqrt(p * tg * tg + 1), 2e-5);
  EXPECT_NEAR(p, 1 / (1.0059209 * 1.0059209), 1e-15);
}

TEST(DriftConversions, WindSpeedErrors) {
  // Without a latitude error: |f| driftError / q.
  double f, p, q;
  WindSpeedFactors(_Jupiter, 20.0, f, p, q);
  // f can be negative but an error cannot, hence the absolute value.
  EXPECT_NEAR(WindSpeedError(_Jupiter, 3.0, 0.2, 20.0, 0.0), std::fabs(f) * 0.2 / q, 1e-12);
  // The inverse gives the drift error back.
  const double se = WindSpeedError(_Jupiter, 3.0, 0.2, 20.0, 0.5);
  double driftError = -1, latitudeSpeedError = -1;
  // A latitude error contributes its own share to the speed error, so the inverse has to take that
  // share out before it can recover the drift error of 0.2. On success latitudeSpeedError is set
  // to 0.
  ASSERT_TRUE(DriftErrorFromSpeedError(_Jupiter, se, 3.0, 20.0, 0.5, driftError, latitudeSpeedError));
  EXPECT_NEAR(driftError, 0.2, 1e-9);
  EXPECT_EQ(latitudeSpeedError, 0);
  // A speed error of 0 cannot hold a latitude error: false with the latter's share.
  ASSERT_FALSE(DriftErrorFromSpeedError(_Jupiter, 0.0, 3.0, 20.0, 0.5, driftError, latitudeSpeedError));
  EXPECT_EQ(driftError, 0);
  EXPECT_NEAR(latitudeSpeedError, WindSpeedError(_Jupiter, 3.0, 0.0, 20.0, 0.5), 1e-12);
  EXPECT_GT(latitudeSpeedError, 0);
}

}  // namespace
