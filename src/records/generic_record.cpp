/*
 * Works on a single record, mData, whose tail is decoded afresh at each access: mRecordType
 * selects selection or average, and within a selection mSelectionRecordType selects timing or
 * measurement. The text and latitude getters test these bytes first and fall back to an empty
 * text, 0 or -100 where the kind has no such field. Current records enter through
 * ReadGenericRecord; old ones through ConvertOldHead and leave through OldHeadForWriting, with
 * mOld carrying the date details between the two. Repair corrects the date first, because the
 * central meridians used for the longitudes depend on it.
 */
#include "records/generic_record.h"

#include "astro/central_meridian_times.h"
#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "base/binary_io.h"
#include "numerics/angles.h"
#include "numerics/julian_date.h"
#include "records/record_shared.h"
#include "records/position_modification.h"

#include <cmath>

void TClassObjectPositionGeneric::SetObservingPlace(TObservingPlace observingPlace) {
  mData.mDataVersion = WithObservingPlace(mData.mDataVersion, observingPlace);
}

// Both the kind and the class are checked before anything is written, so a refused copy leaves
// this record unchanged.
bool TClassObjectPositionGeneric::CopyData(const TClassObjectPositionAbstract& fromObjectPosition) {
  if (fromObjectPosition.GetObjectDataType() != GetObjectDataType()) return false;
  const auto* from = dynamic_cast<const TClassObjectPositionGeneric*>(&fromObjectPosition);
  if (!from) return false;
  TClassObjectPositionAbstract::CopyData(fromObjectPosition);
  mData = from->mData;
  return true;
}

bool TClassObjectPositionGeneric::IsFromTiming() const {
  return IsSelection() && Selection().mSelectionRecordType == _CentralMeridianTimingRecord;
}

bool TClassObjectPositionGeneric::IsFromMeasurement() const {
  return IsSelection() && Selection().mSelectionRecordType == _MeasurementRecord;
}

// Decodes the 82 source bytes as a timing whatever mSelectionRecordType says. Callers need
// IsFromTiming() first, or they get the bytes of a measurement in the wrong layout.
TSelectionTimingSource TClassObjectPositionGeneric::TimingSource() const {
  return DecodePacked<TSelectionTimingSource>(Selection().mSource, kSelectionTimingSourceList);
}

// Selection() returns a decoded copy, so the changed source has to be packed into that copy and
// the whole tail stored again. The record type byte is not touched; setting it is up to the
// caller.
void TClassObjectPositionGeneric::SetTimingSource(const TSelectionTimingSource& s) {
  TSelectionTail t = Selection();
  EncodePacked(t.mSource, s, kSelectionTimingSourceList);
  SetSelection(t);
}

TSelectionMeasurementSource TClassObjectPositionGeneric::MeasurementSource() const {
  return DecodePacked<TSelectionMeasurementSource>(Selection().mSource, kSelectionMeasurementSourceList);
}

void TClassObjectPositionGeneric::SetMeasurementSource(const TSelectionMeasurementSource& s) {
  TSelectionTail t = Selection();
  EncodePacked(t.mSource, s, kSelectionMeasurementSourceList);
  SetSelection(t);
}

QString TClassObjectPositionGeneric::GetObjectCode() const {
  if (IsSelection()) return Selection().mObjectCode.Text();
  if (IsAverage()) return Average().mAvObjectCode.Text();
  return QString();
}

// An average with a blank code gives an empty text, whereas a selection with a blank code still
// goes through FormattedObjectCode.
QString TClassObjectPositionGeneric::GetFormatedObjectCode() const {
  const QString code = GetObjectCode();
  if (IsAverage() && code.trimmed().isEmpty()) return QString();
  if (!IsSelection() && !IsAverage()) return QString();
  return FormattedObjectCode(code);
}

QString TClassObjectPositionGeneric::GetRegionCode() const {
  if (IsSelection()) return Selection().mRegionCode.Text();
  if (IsAverage()) return Average().mAvRegionCode.Text();
  return QString();
}

double TClassObjectPositionGeneric::GetLongitudeInSystem(int system, bool useCorrections) const {
  return StoredLongitude(mPlanet, mData.mJulianDate, mData.mLongSy1_, mData.mLongSy2_, mData.mLongSy3_, system,
                         useCorrections);
}

bool TClassObjectPositionGeneric::SetLongitudeInSystem(int system, double longSy, bool useCorrections) {
  return StoreLongitude(mPlanet, mData.mJulianDate, mData.mLongSy1_, mData.mLongSy2_, mData.mLongSy3_, system, longSy,
                        useCorrections);
}

// A stored value beyond 90 degrees either way stands for "no latitude": -100 fails the test, -90
// passes. Timings have no latitude field, so they always give false.
bool TClassObjectPositionGeneric::HasOriginalLatitude() const {
  if (IsFromMeasurement()) return std::fabs(MeasurementSource().mLat) <= 90.0;
  if (IsAverage()) return std::fabs(Average().mAvLat) <= 90.0;
  return false;
}

// A selection without a measured latitude takes that of its region; an average does not fall back
// this way. The result -100 means that no latitude is known, so callers must test the range before
// calculating with it.
double TClassObjectPositionGeneric::GetLatitude() const {
  if (IsAverage()) return HasOriginalLatitude() ? Average().mAvLat : -100.0;
  if (!IsSelection()) return -100.0;
  if (HasOriginalLatitude()) return MeasurementSource().mLat;
  double lat = 0;
  if (GetLatitudeFromRegion(GetRegionCode(), lat)) return lat;
  return -100.0;
}

double TClassObjectPositionGeneric::GetLatitudeError() const {
  if (IsFromMeasurement()) return MeasurementSource().mErrLat;
  if (IsAverage()) return Average().mAvErrLat;
  return 0.0;
}

QString TClassObjectPositionGeneric::GetObjectID() const {
  return IsSelection() || IsAverage() ? mData.mObjectId_ANSI.Text() : QString();
}

QString TClassObjectPositionGeneric::GetMeasurerCode() const {
  return IsFromMeasurement() ? MeasurementSource().mMeasurerCode_ANSI.Text() : QString();
}

QString TClassObjectPositionGeneric::GetColorChannel() const {
  return IsSelection() ? mData.mChannel_ANSI.Text() : QString();
}

QString TClassObjectPositionGeneric::GetObserverCode() const {
  return IsSelection() ? Selection().mObserverCode_WIDE.Text() : QString();
}

bool TClassObjectPositionGeneric::Test_JD_DateTime_Old(TObjectErrorCodes& fcs) const { return mOld.Test(fcs); }

// Repairs selections only. A failed date test is reported and skips the rounding and the
// longitudes, yet the system is still set and the result is still true, so callers have to look at
// fcs as well.
bool TClassObjectPositionGeneric::RepairData(TObjectErrorCodes& fcs) {
  if (!IsSelection()) return false;
  TObjectErrorCodes jdErrors;
  if (Test_JD(jdErrors)) {
    SetJulianDate(mOld.RoundToTenthMinute(mData.mJulianDate));
    RepairSelectionLongitudes(fcs);
  } else {
    fcs.Include(_ecJDError);
  }
  // Set after the longitudes because that step may replace the region code of a Saturn
  // measurement, and the system must follow the final region.
  mData.mSystem = uint8_t(GetSystemFromRegion(GetRegionCode()));
  return true;
}

// Checks the stored longitudes against the central meridians computed for the record's date, then
// rewrites them so that the systems agree. Expects mJulianDate to have passed its test and been
// rounded.
void TClassObjectPositionGeneric::RepairSelectionLongitudes(TObjectErrorCodes& fcs) {
  TClassEphem ephem(mPlanet, mData.mJulianDate, 0.0, 0.0, GetObservingPlace(), true);
  const TClassEphemeridenParameter& e = *ephem.mParameter;
  const double cm[3] = {e.mL1Deg, e.mL2Deg, e.mL3Deg};
  double o[3];
  // Offsets from the central meridian are compared as signed angles, so that the step over 0 does
  // not count: longitude 10 at a central meridian of 350 is 20 degrees away, not -340.
  for (int s = 0; s < 3; ++s) o[s] = Mod180(GetLongitudeInSystem(s + 1, true) - cm[s]);
  const int n = std::min(NumberOfSystems(), 3);
  const bool fromTiming = IsFromTiming();
  bool inconsistent = false;
  for (int i = 0; i < n; ++i) {
    // A timing places the object on the central meridian, so each offset itself must be near zero.
    // A measured object may lie anywhere on the disc; there the offsets must only agree with each
    // other, which the pairwise test below checks.
    if (fromTiming) inconsistent = inconsistent || std::fabs(o[i]) > CMTLongitudeErrorLimit;
    for (int j = i + 1; j < n && !fromTiming; ++j)
      inconsistent = inconsistent || std::fabs(o[i] - o[j]) > MEASystemErrorLimit;
  }
  // A measurement without a system to follow is only reduced: nothing says
  // which of its longitudes is the measured one.
  const int s = mData.mSystem;
  // In this branch the longitudes keep their values apart from the reduction to one turn. An error
  // is included only for a real contradiction, not for a missing system.
  if (inconsistent || (!fromTiming && (s < 1 || s > 3))) {
    if (inconsistent) fcs.Include(fromTiming ? _ecLongitudesInconsistentCMTError : _ecLongitudesInconsistentMEAError);
    for (int k = 1; k <= 3; ++k) SetLongitudeInSystem(k, Mod360(GetLongitudeInSystem(k, true)), true);
  } else {
    // The offset in the record's own system is carried to the others. With central meridians 100,
    // 200 and 300, system 2 and a stored 215, the offset is 15 and the results are 115, 215 and
    // 315. A timing gets the central meridians themselves. For a measurement the branch above has
    // already ensured that s is 1 to 3, so the index is valid.
    for (int k = 1; k <= 3; ++k) SetLongitudeInSystem(k, Mod360(cm[k - 1] + (fromTiming ? 0.0 : o[s - 1])), true);
  }
  if (mPlanet == _Saturn && IsFromMeasurement()) {
    const double b = GetLatitude();
    TObjectErrorCodes regionErrors;
    QString region;
    // The region is replaced only if the test fails because of the latitude and a region exists
    // for that latitude; other region errors leave the code as it is.
    if (!Test_Region_Breitenlage_Ok(GetRegionCode(), b, regionErrors) && regionErrors.Contains(_ecRegionLatitude) &&
        GetRegionFromLatitude(b, region)) {
      TSelectionTail t = Selection();
      t.mRegionCode.SetText(region);
      SetSelection(t);
    }
  }
  mData.mPhase = float(e.mPwDeg);
}

// Adds the optional orientation offset, the chart shift and the phase correction, then moves the
// longitude back along the drift to the reference date. With x = 120, a zero point of 20, a drift
// of 0.5 per day and a record 10 days after the reference, the result is 120 - 20 - 5 = 95. An
// object that follows the drift exactly thus keeps one longitude on all dates.
double TClassObjectPositionGeneric::GetModifiedLongitude(const TClassObjectPositionModification& modData,
                                                         const TRecordOrientationOffsets* offsetData,
                                                         const TRecordChartShift& graData) const {
  const TObjectPositionModificationData& m = modData.mData;
  double x = GetLongitudeInSystem(m.mModSystem, true);
  if (offsetData && offsetData->mUseOfsIR) x += offsetData->mOfsIR_Deg;
  x += graData.mLongitudeShiftInDeg;
  if (m.mModUsePhaseCorrMEA) x += m.mModPhaseCorrectionMEA * mData.mPhase;
  return Mod360(x - m.mModLongNull + m.mModDriftDegPerDay * (m.mModJDNull - mData.mJulianDate));
}

// Starts from 100, not the -100 of GetLatitude(), and passes that on when there is neither an
// original nor a region latitude. An original latitude is shifted by plain addition, one derived
// from the region through ShiftedLatitude.
double TClassObjectPositionGeneric::GetModifiedLatitude(const TRecordChartShift& graData,
                                                        const TClassObjectPositionModification& modData) const {
  double b = 100.0;
  double regionLat = 0;
  if (HasOriginalLatitude())
    b = GetLatitude() + graData.mLatitudeShiftInDeg;
  else if (IsSelection() && GetLatitudeFromRegion(GetRegionCode(), regionLat))
    b = ShiftedLatitude(regionLat, graData.mLatitudeShiftInDeg);
  return LatitudeOfKind(mPlanet, b, modData.mData2.mLatitudeType);
}

// ---------------------------------------------------------- input/output

bool TClassObjectPositionGeneric::ReadGenericRecord(TBinaryReader& file, bool checkError, TObjectDataType kind) {
  if (file.AtEnd()) return false;
  TObjectPositionGenericRecord r;
  int clamped = 0;
  if (!ReadPackedRecord<kGenericRecordSize>(file, r, kGenericRecordList, clamped)) return false;
  // Never trusted, checked or not: these bytes index tables.
  if (!IsRecordBodyByte(r.mPlanet) || !IsRecordKindByte(r.mDataType)) return false;
  // Only the bits under kRecordVersionMask are compared with zero, because the same byte also
  // carries the observing place and the distance flags.
  if (checkError && (r.mDataType != kind || (r.mDataVersion & kRecordVersionMask) != 0 || r.mPlanet != mPlanet))
    return false;
  // Assigned after the last check, so a rejected record leaves the previous contents in place.
  mData = r;
  // An unchecked read may deliver another body than the object was made for; mPlanet must follow,
  // since longitudes and ephemerides are computed with it.
  if (!checkError) mPlanet = TPlanet(r.mPlanet);
  // Date details remembered from an earlier old record would otherwise be applied to this one.
  mOld = TOldRecordDate{};
  mUseOldSystem3OfJupiter = false;
  mHadClampedText = clamped > 0;
  return true;
}

bool TClassObjectPositionGeneric::ConvertOldHead(const TOldGenericHead& h, bool checkError, uint8_t recordType) {
  const QByteArray tag(h.mTag.data(), 2);
  const bool v5 = tag == "v5";
  // The system digit becomes an index: refused outside 1..3, checked or not.
  if (!IsOldSystemDigit(h.mSystem[0]) || h.mRecordType != recordType) return false;
  // Jupiter's "v5" records hold System III in a definition no longer known.
  if (checkError && ((!v5 && tag != "v6") || (mPlanet == _Jupiter && v5))) return false;
  // Comes after the refusals, so that a rejected head changes nothing, and before the assignments
  // below, which it would otherwise wipe out.
  ResetData();
  SetObservingPlace(_PlanetEarth);
  SetJulianDate(mOld.Remember(h.mYear, h.mMonth, h.mDay, h.mHour, h.mMinute, h.mJulianDate));
  mData.mLongSy1_ = h.mLongSy1;
  mData.mLongSy2_ = h.mLongSy2;
  mData.mLongSy3_ = h.mLongSy3;
  mData.mErrLong = h.mErrLong;
  mData.mSystem = uint8_t(h.mSystem[0] - '0');
  mData.mPhase = h.mPhase;
  mData.mRecordType = h.mRecordType;
  return true;
}

// The old head has no field for the observing place, so only records made from Earth can be
// written.
bool TClassObjectPositionGeneric::OldHeadForWriting(TOldGenericHead& h) const {
  if (GetObservingPlace() != _PlanetEarth) return false;
  mOld.ForWriting(mData.mJulianDate, h.mYear, h.mMonth, h.mDay, h.mHour, h.mMinute, h.mJulianDate);
  h.mLongSy1 = mData.mLongSy1_;
  h.mLongSy2 = mData.mLongSy2_;
  h.mLongSy3 = mData.mLongSy3_;
  const char* tag = mPlanet == _Jupiter ? "v6" : "v5";
  if (mUseOldSystem3OfJupiter) {
    // Needs h.mJulianDate, which ForWriting has filled above. The "v5" tag goes with the converted
    // value, while other Jupiter records are written as "v6".
    h.mLongSy3 = float(OldSystem3ToSystem3(h.mJulianDate, mData.mLongSy3_));
    tag = "v5";
  }
  h.mTag = {tag[0], tag[1]};
  h.mErrLong = mData.mErrLong;
  // Stored as a character: 2 becomes '2', which ConvertOldHead turns back into a number by
  // subtracting '0'.
  h.mSystem[0] = QByteArray::number(mData.mSystem)[0];
  h.mPhase = mData.mPhase;
  h.mRecordType = mData.mRecordType;
  return true;
}
