/*
 * Feeds a handful of positions to the drift fit and compares the resulting record with values that
 * can be worked out by hand. Positions are added one at a time, and GetDriftDataRecord then fits a
 * line through longitude, and through latitude where there is one, for the requested system and
 * expected drift. The start longitude belongs to a reference day, the mean date rounded to a whole
 * day, so the tests check that day along with the value. No record comes back when the data cannot
 * carry a drift.
 */
#include "records/drift_computation.h"

#include "astro/disc_coordinates.h"
#include "astro/planet_constants.h"
#include "astro/reference_drift.h"
#include "records/measurement_record.h"

#include <gtest/gtest.h>

namespace {

TClassObjectPositionMeasurement Position(TPlanet planet, double jd, double longitude, double lat = kNoLatitude,
                                         const char* code = "RS1WOS   ", const char* region = "S3", int system = 2) {
  TClassObjectPositionMeasurement m(planet, _PlanetEarth);
  m.SetJulianDate(jd);
  // All three systems get the same longitude, so the choice of system changes the system stored in
  // the record but not the fitted line.
  for (int s = 1; s <= 3; ++s) m.SetLongitudeInSystem(s, longitude, true);
  m.mData.mLat = float(lat);
  m.mData.mObjectCode.SetBytes(code);
  m.mData.mRegionCode.SetBytes(region);
  m.mData.mSystem = uint8_t(system);
  return m;
}

}  // namespace

TEST(DriftComputation, TwoPositionsAcrossZeroAndTooShortASpan) {
  TClassDriftComputation fit;
  fit.AddObjectPosition(Position(_Mars, 2455000.0, 350));
  // One position has no time span, so there is no drift yet.
  EXPECT_EQ(fit.GetDriftDataRecord(1, 0), nullptr);
  fit.AddObjectPosition(Position(_Mars, 2455001.0, 10));
  auto r = fit.GetDriftDataRecord(1, 0);
  ASSERT_NE(r, nullptr);
  // From 350 to 10 the short way is +20 degrees through zero, not -340. The mean date 2455000.5
  // rounds to 2455000, where the longitude is 350. Two points fix a line exactly, so both errors
  // are 0.
  EXPECT_NEAR(r->getLongDriftPerDay(), 20.0, 1e-9);
  EXPECT_NEAR(r->mData.mJD0L, 2455000.0, 1e-9);  // the mean date rounded to a whole day (halves to even)
  EXPECT_NEAR(r->mData.mL0, 350.0, 1e-6);
  EXPECT_EQ(r->mData2.mErrorL0, 0.0);
  EXPECT_EQ(r->mData2.mErrorDriftL_DegPerDay, 0.0);
  EXPECT_EQ(r->mData4.mNumberOfLongDriftRecords, 2);
  EXPECT_FALSE(r->isLatDriftValid());

  TClassDriftComputation shortSpan;
  shortSpan.AddObjectPosition(Position(_Mars, 2455000.0, 10));
  shortSpan.AddObjectPosition(Position(_Mars, 2455000.4, 12));
  // The span here is 0.4 days, against the full day that was enough above.
  EXPECT_EQ(shortSpan.GetDriftDataRecord(1, 0), nullptr);
}

TEST(DriftComputation, ExactLineWithUnwrapAndLatitude) {
  TClassDriftComputation fit;
  // 10 - 2 t, unwrapped around an expected drift of -2 degrees per day.
  const double t0 = 2455000.0;
  for (int k = 0; k < 4; ++k) {
    const double l = 10.0 - 2.0 * k;
    fit.AddObjectPosition(Position(_Jupiter, t0 + k, l < 0 ? l + 360 : l, -20.0 + 0.5 * k));
  }
  auto r = fit.GetDriftDataRecord(2, -2.0);
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR(r->getLongDriftPerDay(), -2.0, 1e-6);
  EXPECT_NEAR(r->mData.mJD0L, t0 + 2, 1e-9);  // mean 1.5 rounds to the even day
  EXPECT_NEAR(r->mData.mL0, 6.0, 1e-5);
  EXPECT_NEAR(r->mData2.mErrorDriftL_DegPerDay, 0.0, 1e-6);
  EXPECT_NEAR(r->mData2.mErrorL0, 0.0, 1e-5);
  EXPECT_EQ(r->getSystem(), 2);
  ASSERT_TRUE(r->isLatDriftValid());
  // The latitude refers to the same day as the longitude: -20 + 0.5 * 2 = -19.
  EXPECT_NEAR(r->mData.mB0, -19.0, 1e-5);
  EXPECT_NEAR(r->mData.mDriftB_DegPerDay, 0.5, 1e-6);
  EXPECT_EQ(r->mData.mJDminL, t0);
  EXPECT_EQ(r->mData.mJDmaxL, t0 + 3);
}

TEST(DriftComputation, ScatterGivesErrors) {
  TClassDriftComputation fit;
  // The residuals from the fitted line are -0.04, 0.17, -0.22 and 0.09, with a square sum of
  // 0.087. Divided by 4 - 2 this is 0.0435. The drift error is sqrt(0.0435 / 5), and the error at
  // x = 0 is sqrt(0.0435 * (1/4 + 0.25/5)).
  const double l[] = {100.0, 101.2, 101.8, 103.1};
  for (int k = 0; k < 4; ++k) fit.AddObjectPosition(Position(_Mars, 2455000.0 + k, l[k]));
  auto r = fit.GetDriftDataRecord(1, 0);
  ASSERT_NE(r, nullptr);
  // Least squares over x = -2..1 (JD0 the even day 2455002), worked by hand.
  EXPECT_NEAR(r->getLongDriftPerDay(), 0.99, 1e-5);
  EXPECT_NEAR(r->mData.mL0, 102.02, 1e-4);
  EXPECT_NEAR(r->mData2.mErrorDriftL_DegPerDay, 0.0932738, 1e-4);
  EXPECT_NEAR(r->mData2.mErrorL0, 0.1142366, 1e-4);
}

TEST(DriftComputation, InvalidSystemUsesMajorityAndReferenceDrift) {
  TClassDriftComputation fit;
  fit.AddObjectPosition(Position(_Jupiter, 2455000.0, 100, 20.0, "RS1WOS   ", "S3", 1));
  fit.AddObjectPosition(Position(_Jupiter, 2455001.0, 100, 20.0, "RS1WOS   ", "S3", 3));
  fit.AddObjectPosition(Position(_Jupiter, 2455002.0, 100, 20.0, "RS1WOS   ", "S3", 3));
  EXPECT_EQ(fit.MajoritySystem(), 3);
  EXPECT_DOUBLE_EQ(fit.MeanLatitude(), 20.0);
  // 0 and 4 lie just outside the systems 1 to 3, so the system used by two of the three positions
  // is taken.
  for (int system : {0, 4}) {
    auto r = fit.GetDriftDataRecord(system, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getSystem(), 3);
  }
  TClassDriftComputation single;
  single.AddObjectPosition(Position(_Mars, 2455000.0, 100, kNoLatitude, "RS1WOS   ", "S3", 1));
  single.AddObjectPosition(Position(_Mars, 2455001.0, 100, kNoLatitude, "RS1WOS   ", "S3", 1));
  auto r = single.GetDriftDataRecord(3, 0);  // Mars has one system
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->getSystem(), 1);
}

TEST(DriftComputation, CommonCodes) {
  TClassDriftComputation fit;
  // The codes differ only in their ninth character. It comes back as a blank and the codes still
  // count as common.
  fit.AddObjectPosition(Position(_Jupiter, 2455000.0, 100, kNoLatitude, "RS1WOS  A", "S3"));
  fit.AddObjectPosition(Position(_Jupiter, 2455001.0, 101, kNoLatitude, "RS1WOS  B", "S3"));
  QString code, region;
  EXPECT_TRUE(fit.CommonCodes(code, region));
  EXPECT_EQ(code, QStringLiteral("RS1WOS   "));
  EXPECT_EQ(region, QStringLiteral("S3"));
  // S3 and N4 share nothing, so the region turns blank, the call returns false and the record
  // carries the blank region.
  fit.AddObjectPosition(Position(_Jupiter, 2455002.0, 102, kNoLatitude, "RS1WOS  A", "N4"));
  EXPECT_FALSE(fit.CommonCodes(code, region));
  EXPECT_EQ(region, QStringLiteral("  "));
  auto r = fit.GetDriftDataRecord(2, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetRegionCode(), QStringLiteral("  "));
}
