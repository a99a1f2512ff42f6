// Moving measurements to a corrected time: the allowed shift, the point kept
// on the disc, records that cannot be moved, and the one rewrite of the file.

#include "views/measurement_time_correction.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "records/image_references.h"
#include "records/measurement_files.h"
#include "test_util.h"
#include "views_fixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <numbers>

namespace {

using viewsfixtures::kJd;

// DiscPoint passes the tilt mDejDeg in radians, while the central meridian stays in degrees.
constexpr double kDegToRad = std::numbers::pi / 180.0;

// The offset is counted from the central meridian at jd: 0 lies on it, and 120 is beyond the limb.
// The longitude itself therefore depends on the date.
TClassObjectPositionMeasurement Record(TPlanet body, double jd, double offsetDeg, double latDeg) {
  return viewsfixtures::RecordAt(body, jd, offsetDeg, latDeg);
}

// Writes a new file and reports the first step that fails. The records must come in time order,
// because the sorted flag is set without any check.
bool WriteFile(const QString& name, TPlanet body, const std::vector<TClassObjectPositionMeasurement>& records) {
  // The result is ignored since the file usually does not exist yet. An existing one must go, or
  // the records would be added to its old content.
  QFile::remove(name);
  TClassObjectFileMEA file(body, name, false, true, false);
  if (!file.OpenObjectFile()) return false;
  for (const auto& r : records)
    if (!file.AppendObject(r)) return false;
  file.SetSorted(true);  // the records are written in time order
  file.SetChangedFlag(true);
  return file.CloseObjectFile();
}

using viewsfixtures::FileBytes;

// Both bounds of a pair are included, so {0, 1} selects two records.
TClassSelectionList Ranges(std::initializer_list<std::pair<int, int>> ranges) {
  TClassSelectionList list;
  for (const auto& [a, b] : ranges) list.AddRange(a, b);
  return list;
}

// The disc position (x, y) of a record's point seen at its own time.
void DiscPoint(const TClassObjectPositionMeasurement& r, double& x, double& y) {
  const TPlanet body = r.GetPlanet();
  // The ephemeris is taken for the record's own date and for site 0, 0, the same site the moves
  // compared with it use.
  const TClassEphem e(body, r.GetJulianDate(), 0, 0, _PlanetEarth, false);
  const double k = PolarRadiusFactor(body);
  // The disc calculation needs a planetographic latitude. Bodies whose records hold planetocentric
  // values, such as Mars, are converted first.
  const double lat = HasPlanetographicLatitudes(body) ? r.mData.mLat : CentricToGraphicLatitude(r.mData.mLat, k);
  // Required by the call but not handed on; the tests compare only x and y.
  double z = 0;
  LonLatToDiskVector(r.GetLongitudeInSystem(1, true), e.mParameter->mL01Deg, lat, k, x, y, z, IsLongitudeReversed(body),
                     e.mParameter->mDejDeg * kDegToRad);
}

struct TShiftCase {
  double newJD;
  int expected;  // the first record beyond the limit, -1 for none
};

TEST(MeasurementTimeCorrection, TheShiftLimitOfFiveDaysIsInclusive) {
  testutil::TempFolder dir;
  const QString name = dir.file("shift.mea");
  ASSERT_TRUE(WriteFile(name, _Jupiter, {Record(_Jupiter, kJd, 0, 10), Record(_Jupiter, kJd + 1, 0, 10)}));
  TClassObjectFileMEA file(_Jupiter, name, false, false, false);
  // The records lie at kJd and kJd + 1, so each end of the limit is set by a different one. A
  // target of kJd + 5 moves them by 5 and 4 days and passes; 0.0001 more puts record 0 over. A
  // target of kJd - 4 moves them by -4 and -5 days and passes; 0.0001 less puts record 1 over.
  const TShiftCase cases[] = {{kJd + 5.0, -1}, {kJd + 5.0001, 0}, {kJd + 1 - 5.0, -1}, {kJd + 1 - 5.0001, 1}};
  for (const TShiftCase& c : cases) {
    EXPECT_EQ(FindRecordBeyondTimeShift(file, Ranges({{0, 1}}), c.newJD), c.expected) << c.newJD - kJd;
  }
  // Ranges with a negative bound take no part.
  EXPECT_EQ(FindRecordBeyondTimeShift(file, Ranges({{-1, 1}}), kJd + 9), -1);
}

TEST(MeasurementTimeCorrection, TheMovedPointKeepsItsPlaceOnTheDisc) {
  struct TCase {
    TPlanet body;
    double offsetDeg, latDeg, shiftDays;
  };
  // Jupiter keeps planetographic latitudes, Mars planetocentric ones.
  const TCase cases[] = {
      {_Jupiter, 30, 20, 0.3}, {_Jupiter, -50, -35, -2.0}, {_Mars, 40, 25, 1.5}, {_Saturn, 10, 60, 5.0}};
  for (const TCase& c : cases) {
    const TClassObjectPositionMeasurement before = Record(c.body, kJd, c.offsetDeg, c.latDeg);
    // The move changes its argument in place, so a copy is moved and the original stays for the
    // comparison.
    TClassObjectPositionMeasurement after = before;
    ASSERT_TRUE(MoveMeasurementToTime(after, kJd + c.shiftDays, 0, 0)) << c.body;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    DiscPoint(before, x0, y0);
    DiscPoint(after, x1, y1);
    EXPECT_NEAR(x1, x0, 2e-6) << c.body;
    EXPECT_NEAR(y1, y0, 2e-6) << c.body;
    // The phase depends on the date, so it has to be the value for the new time and not the one
    // the record had.
    const TClassEphem e(c.body, kJd + c.shiftDays, 0, 0, _PlanetEarth, false);
    EXPECT_DOUBLE_EQ(after.GetJulianDate(), kJd + c.shiftDays);
    EXPECT_FLOAT_EQ(after.mData.mPhase, float(e.mParameter->mPwDeg));
  }
}

TEST(MeasurementTimeCorrection, APointOnTheCentralMeridianStaysOnIt) {
  TClassObjectPositionMeasurement r = Record(_Jupiter, kJd, 0, 0);
  ASSERT_TRUE(MoveMeasurementToTime(r, kJd + 0.37, 0, 0));
  const TClassEphem e(_Jupiter, kJd + 0.37, 0, 0, _PlanetEarth, false);
  // The array counts from 0 and the systems from 1, hence the s - 1 below.
  const double cm[3] = {e.mParameter->mL01Deg, e.mParameter->mL02Deg, e.mParameter->mL03Deg};
  for (int s = 1; s <= 3; ++s) {
    // The remainder brings the difference into -180 to 180 degrees. A longitude of 359.9999
    // against a meridian of 0.0001 gives -0.0002 and not 359.9998.
    const double d = std::remainder(r.GetLongitudeInSystem(s, true) - cm[s - 1], 360.0);
    EXPECT_NEAR(d, 0.0, 1e-3) << s;
  }
}

TEST(MeasurementTimeCorrection, RecordsThatCannotBeMovedAreNamedAndNothingIsWritten) {
  testutil::TempFolder dir;
  const QString name = dir.file("hidden.mea");
  ASSERT_TRUE(WriteFile(name, _Jupiter,
                        {Record(_Jupiter, kJd, 0, 10), Record(_Jupiter, kJd, 120, 10),  // behind the limb
                         Record(_Jupiter, kJd, 0, kNoLatitude), Record(_Jupiter, kJd, 5, 5)}));
  const QByteArray before = FileBytes(name);
  TClassObjectFileMEA file(_Jupiter, name, false, false, false);
  // The shift of 0.2 days is well inside the limit, so only the points themselves can stop the
  // move.
  const TTimeCorrectionResult result = CorrectMeasurementTimes(file, Ranges({{0, 3}}), kJd + 0.2);
  EXPECT_EQ(result.mKind, TTimeCorrectionResult::kNotMovable);
  // Every record that fails is listed, not just the first. Records 0 and 3 could be moved, but
  // they are left as they are too: it is all or nothing.
  EXPECT_EQ(result.mNotMovable, (std::vector<int>{1, 2}));
  EXPECT_EQ(FileBytes(name), before);
}

TEST(MeasurementTimeCorrection, TheFileIsRewrittenOnceUnsortedWithNewImageReferences) {
  testutil::TempFolder dir;
  const QString name = dir.file("move.mea");
  std::vector<TClassObjectPositionMeasurement> records = {
      Record(_Jupiter, kJd, 0, 10), Record(_Jupiter, kJd + 1, 20, 10), Record(_Jupiter, kJd + 2, -20, -10)};
  // The reference is added first because its ID has to be in the record when the file is written.
  // WriteFile then removes only the measurement file, so the side file survives.
  const uint32_t oldId = viewsfixtures::AppendImageReference(name, kJd + 1, 8.5, 47.5, QStringLiteral("img.png"));
  ASSERT_NE(oldId, 0u);
  records[1].mData.mImageRefID = oldId;
  ASSERT_TRUE(WriteFile(name, _Jupiter, records));
  const QByteArray before = FileBytes(name);
  const auto stored = viewsfixtures::ReadRecords(name);  // as written: the longitudes in single precision
  constexpr int kSortedFlag = 36;                        // offset of the sorted flag in the header
  ASSERT_EQ(before[kSortedFlag], char(1));
  TClassObjectFileMEA file(_Jupiter, name, false, false, false);
  // Record 1 moves forward by 0.25 days and record 2 back by 0.75, both within the limit, and they
  // end up at the same time.
  const double newJD = kJd + 1.25;
  const TTimeCorrectionResult result = CorrectMeasurementTimes(file, Ranges({{1, 2}}), newJD);
  ASSERT_EQ(result.mKind, TTimeCorrectionResult::kChanged);
  EXPECT_EQ(result.mChanged, 2);

  const QByteArray after = FileBytes(name);
  // Records are changed where they stand; none is added, removed or reordered.
  ASSERT_EQ(after.size(), before.size());
  // The flag is cleared although the new times, kJd and twice kJd + 1.25, would still be in order.
  EXPECT_EQ(after[kSortedFlag], char(0));
  const int size = kMeasurementRecordSize;
  // Record 0 follows the header directly and must be unchanged to the last byte.
  EXPECT_EQ(after.mid(kObjectFileHeaderSize, size), before.mid(kObjectFileHeaderSize, size));  // not selected
  // Each moved record as MoveMeasurementToTime makes it, with the site of its image.
  TClassObjectPositionMeasurement expected1 = stored[1], expected2 = stored[2];
  ASSERT_TRUE(MoveMeasurementToTime(expected1, newJD, 8.5, 47.5));
  // This record has no image reference to supply a site, so 0, 0 is used.
  ASSERT_TRUE(MoveMeasurementToTime(expected2, newJD, 0, 0));
  TClassObjectFileMEA check(_Jupiter, name, true, false, false);
  ASSERT_TRUE(check.OpenObjectFileForRead());
  const auto r1 = check.GetObjectPosition(1);
  const auto r2 = check.GetObjectPosition(2);
  check.CloseObjectFile();
  // A cast to a reference throws if the object has another type, so the test fails here instead of
  // reading wrong fields.
  const auto& m1 = dynamic_cast<const TClassObjectPositionMeasurement&>(*r1);
  const auto& m2 = dynamic_cast<const TClassObjectPositionMeasurement&>(*r2);
  for (int s = 1; s <= 3; ++s) {
    // Both sides are reduced to single precision, the precision in which the file keeps
    // longitudes.
    EXPECT_FLOAT_EQ(float(m1.GetLongitudeInSystem(s, true)), float(expected1.GetLongitudeInSystem(s, true))) << s;
    EXPECT_FLOAT_EQ(float(m2.GetLongitudeInSystem(s, true)), float(expected2.GetLongitudeInSystem(s, true))) << s;
  }
  EXPECT_FLOAT_EQ(m1.mData.mLat, expected1.mData.mLat);
  EXPECT_DOUBLE_EQ(m1.GetJulianDate(), newJD);
  EXPECT_DOUBLE_EQ(m2.GetJulianDate(), newJD);
  EXPECT_EQ(m2.mData.mImageRefID, 0u);
  // The moved record names a new entry holding the new time; the old entry stays.
  ASSERT_NE(m1.mData.mImageRefID, oldId);
  TClassImageMeasurementReferences refs(_Jupiter, name);
  TClassConfigImageMeasurement found(_Jupiter);
  ASSERT_TRUE(refs.GetReferenceInfo(m1.mData.mImageRefID, found));
  EXPECT_DOUBLE_EQ(found.mData.mJD, newJD);
  ASSERT_TRUE(refs.GetReferenceInfo(oldId, found));
  EXPECT_DOUBLE_EQ(found.mData.mJD, kJd + 1);
  // The previous content stays as the backup.
  QString backup;
  ASSERT_TRUE(file.GetBakFileName(name, backup));
  // The backup equals the file before the call, with neither record moved. If each record caused a
  // rewrite with its own backup, record 1 would already be changed in it.
  EXPECT_EQ(FileBytes(backup), before);
}

}  // namespace
