/*
 * Moves measurements to a new observing time in three stages: read and move in memory, append
 * image references, then rewrite the record file. MoveSelected collects the moved records together
 * with copies of their reference settings, so nothing is written until every point that was tried
 * has proved movable. AppendNewReferences then puts the new reference ids into the records in
 * memory, and RewriteWithMovedRecords encodes those records, which is why the references must come
 * first. The geometry lies in MoveMeasurementToTime, which touches no file.
 * FindRecordBeyondTimeShift is a separate check that only reads.
 */
#include "views/measurement_time_correction.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "base/binary_io.h"
#include "numerics/angle_constants.h"
#include "records/measurement_files.h"
#include "records/record_file_rewrite.h"
#include "views/measurement_store.h"

#include <cmath>

namespace {

// A point this far behind the limb (in equatorial radii) was not on the
// visible disc at its own time: its disc position would name another point.
constexpr double kHiddenDepth = -1e-3;

// Ranges with a negative bound are not part of the change.
template <class F>
void ForEachChangedIndex(const TClassSelectionList& selection, F visit) {
  for (int i = 0; i < selection.Count(); ++i) {
    const TClassSelectionRange& r = selection.Items(i);
    if (r.mStartIndex < 0 || r.mEndIndex < 0) continue;
    // Both bounds belong to the range: 3 to 5 visits 3, 4 and 5, and an end below the start visits
    // nothing.
    for (int32_t index = r.mStartIndex; index <= r.mEndIndex; ++index) {
      if (!visit(index)) break;
    }
  }
}

struct TMovedRecord {
  // Position in the file, from which RewriteWithMovedRecords computes the byte offset, so no
  // record may be added or removed between reading and rewriting.
  int mIndex;
  std::unique_ptr<TClassObjectPositionMeasurement> mRecord;
  std::unique_ptr<TClassConfigImageMeasurement> mReference;  // none without an image reference
};

// Reads and moves every selected record; the indices of those that cannot be moved go to notMovable.
bool MoveSelected(TClassObjectFileMEA& file, const TClassSelectionList& selection, double newJD,
                  std::vector<TMovedRecord>& moved, std::vector<int>& notMovable) {
  // A false return leaves the caller's result at its initial kReadFailed.
  if (!file.OpenObjectFileForRead()) return false;
  TClassImageMeasurementReferences* references = file.GetImageReferences();
  ForEachChangedIndex(selection, [&](int32_t index) {
    auto record = index < file.GetLength() ? ReadRecordAs<TClassObjectPositionMeasurement>(file, index) : nullptr;
    if (!record) return true;
    auto reference = std::make_unique<TClassConfigImageMeasurement>(file.GetPlanet());
    // The tests run in this order so that the id is looked up only when there is a reference store
    // and the record holds a valid id.
    const bool hasReference = references && record->IsImageRefIDValid() &&
                              references->GetReferenceInfo(record->mData.mImageRefID, *reference);
    // Without a reference the site is unknown, and longitude and latitude 0 stand for it.
    const double siteLongitude = hasReference ? reference->mData.mGLongDeg : 0.0;
    const double siteLatitude = hasReference ? reference->mData.mGLatDeg : 0.0;
    if (!MoveMeasurementToTime(*record, newJD, siteLongitude, siteLatitude)) {
      // The loop goes on after a failure, so that the user can be told of all such records at
      // once.
      notMovable.push_back(index);
    } else {
      moved.push_back({index, std::move(record), hasReference ? std::move(reference) : nullptr});
    }
    return true;
  });
  file.CloseObjectFile();
  return true;
}

// Each moved record with an image reference gets an entry holding the new time.
bool AppendNewReferences(TClassObjectFileMEA& file, std::vector<TMovedRecord>& moved, double newJD) {
  TClassImageMeasurementReferences* references = file.GetImageReferences();
  for (TMovedRecord& m : moved) {
    // Records without a reference need no store, so a missing one is a failure only when some
    // record has a reference to renew.
    if (!m.mReference) continue;
    m.mReference->mData.mJD = newJD;
    uint32_t id = 0;
    // An id of 0 counts as a failure even when the append reports success. Returning here keeps
    // the record file untouched.
    if (!references || !references->AppendReferenceInfo(*m.mReference, &id) || id == 0) return false;
    m.mRecord->mData.mImageRefID = id;
  }
  return true;
}

// The whole file with the moved records in place: no longer sorted, the
// date range taken from the records.
bool RewriteWithMovedRecords(TClassObjectFileMEA& file, const std::vector<TMovedRecord>& moved) {
  QByteArray records;
  QString backupName;
  if (!ReadRecordBytes(file, records) || !file.GetBakFileName(file.GetFileName(), backupName)) return false;
  const int size = file.GetRecordSize();
  for (const TMovedRecord& m : moved) {
    TBinaryWriter bytes;
    // The encoded record must have exactly the file's record size, otherwise the replacement would
    // shift every record behind it.
    if (!file.EncodeObjectPosition(*m.mRecord, bytes) || bytes.Data().size() != size) return false;
    // With a record size of 200, index 3 replaces bytes 600 to 799. The cast comes before the
    // multiplication, so the offset is computed in the wide type.
    records.replace(qsizetype(m.mIndex) * size, size, bytes.Data());
  }
  TRecordFileLayout layout{file.GetHeader(), file.IsHeaderLess(), size};
  // Changed times may break the date order, so the mark cannot be kept.
  layout.header.mIsSorted = 0;
  // The range starts empty because widening can only extend it: keeping the old limits would
  // preserve a date that no record has any more.
  layout.header.mMinJulianDate = kNoMinJulianDate;
  layout.header.mMaxJulianDate = kNoMaxJulianDate;
  // All records count here, not just the moved ones. Bytes at the end that do not fill a whole
  // record are not decoded.
  for (qsizetype offset = 0; offset + size <= records.size(); offset += size) {
    TBinaryReader reader(records.mid(offset, size));
    if (const auto record = file.DecodeObjectPosition(reader, true))
      WidenDateRange(layout.header, record->GetJulianDate());
  }
  const auto write = [&](TRecordWriteBuffer& out) { return out.Add(records); };
  const bool ok = ReplaceRecordFile(file.GetFileName(), backupName, layout, write) == TReplaceFailure::kNone;
  // Read again after success and failure alike, so that the file object follows what is now on
  // disk.
  file.ReadFileData(false);
  return ok;
}

}  // namespace

int FindRecordBeyondTimeShift(TClassObjectFileMEA& file, const TClassSelectionList& selection, double newJD) {
  if (!file.OpenObjectFileForRead()) return -1;
  int found = -1;
  ForEachChangedIndex(selection, [&](int32_t index) {
    const auto record = index < file.GetLength() ? file.GetObjectPosition(index) : nullptr;
    // The shift counts in both directions: 5.01 days earlier is reported just like 5.01 days
    // later. Records that cannot be read are passed over.
    if (record && std::fabs(record->GetJulianDate() - newJD) > kMaxTimeShiftDays) found = index;
    return found < 0;
  });
  file.CloseObjectFile();
  return found;
}

// Keeps the disc position x, y fixed and exchanges only the ephemeris. With an unchanged axis tilt
// a point keeps its distance from the central meridian: longitude 110 at meridian 100 becomes 116
// at meridian 106. All tests work on local values, and the record is written only after the last
// of them.
bool MoveMeasurementToTime(TClassObjectPositionMeasurement& record, double newJD, double siteLongitudeDeg,
                           double siteLatitudeDeg) {
  const TPlanet body = record.GetPlanet();
  if (!record.HasOriginalLatitude()) return false;
  const TClassEphem before(body, record.GetJulianDate(), siteLongitudeDeg, siteLatitudeDeg, record.GetObservingPlace(),
                           false);
  const TClassEphem after(body, newJD, siteLongitudeDeg, siteLatitudeDeg, record.GetObservingPlace(), false);
  const TClassEphemeridenParameter& b = *before.mParameter;
  const TClassEphemeridenParameter& a = *after.mParameter;
  if (!b.mPlanetenEphemeridenGueltig || !a.mPlanetenEphemeridenGueltig) return false;
  const double k = PolarRadiusFactor(body);
  const bool reversed = IsLongitudeReversed(body);
  const bool graphic = HasPlanetographicLatitudes(body);
  // The disc functions work with planetographic latitudes, so a body whose latitudes are stored as
  // planetocentric is converted here and back again before storing.
  double lat = graphic ? double(record.mData.mLat) : CentricToGraphicLatitude(record.mData.mLat, k);
  double x = 0, y = 0, z = 0;
  // The longitude and the central meridian must belong to the same system. System 1 is enough,
  // because the way back yields all three longitudes.
  LonLatToDiskVector(record.GetLongitudeInSystem(1, true), b.mL01Deg, lat, k, x, y, z, reversed, b.mDejDeg * kDegToRad);
  if (z < kHiddenDepth) return false;
  double l1 = 0, l2 = 0, l3 = 0;
  // Takes x and y from the old time but tilt and meridians from the new one, and overwrites lat
  // with the new latitude.
  if (!DiskToLonLat(x, y, a.mDejDeg * kDegToRad, l1, l2, l3, lat, a.mL01Deg, a.mL02Deg, a.mL03Deg, k, reversed))
    return false;
  if (!graphic) lat = GraphicToCentricLatitude(lat, k);
  record.SetJulianDate(newJD);
  record.mData.mPhase = float(a.mPwDeg);
  record.SetLongitudeInSystem(1, l1, true);
  record.SetLongitudeInSystem(2, l2, true);
  record.SetLongitudeInSystem(3, l3, true);
  record.mData.mLat = float(lat);
  return true;
}

TTimeCorrectionResult CorrectMeasurementTimes(TClassObjectFileMEA& file, const TClassSelectionList& selection,
                                              double newJD) {
  TTimeCorrectionResult result;
  std::vector<TMovedRecord> moved;
  if (!MoveSelected(file, selection, newJD, moved, result.mNotMovable)) return result;
  if (!result.mNotMovable.empty()) {
    result.mKind = TTimeCorrectionResult::kNotMovable;
    return result;
  }
  // Assumed from here on, so that a failure in either write step can simply return.
  result.mKind = TTimeCorrectionResult::kWriteFailed;
  // With nothing to move the call succeeds with a count of 0, and neither the file nor its backup
  // is touched.
  if (moved.empty()) {
    result.mKind = TTimeCorrectionResult::kChanged;
    return result;
  }
  if (!AppendNewReferences(file, moved, newJD) || !RewriteWithMovedRecords(file, moved)) return result;
  result.mKind = TTimeCorrectionResult::kChanged;
  result.mChanged = int(moved.size());
  return result;
}
