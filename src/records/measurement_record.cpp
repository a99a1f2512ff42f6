/*
 * Fills, checks, repairs and stores one measurement record held in mData. Records of the current
 * format are decoded straight into that layout, while those of the old format pass through
 * ConvertOldRecord, which builds the current layout from them; writing goes the same two ways.
 * Both readers decode into a local first and refuse a record before changing the object. The tests
 * collect error codes in a set that the caller passes in, and the repair brings the date,
 * longitudes, system and region back into agreement, in that order.
 */
#include "records/measurement_record.h"

#include "astro/central_meridian_times.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "base/binary_io.h"
#include "numerics/angles.h"
#include "numerics/julian_date.h"
#include "records/record_shared.h"

#include <cmath>

TClassObjectPositionMeasurement::TClassObjectPositionMeasurement(TPlanet planet, TObservingPlace observingPlace)
    : TClassObjectPositionAbstract(planet) {
  // ResetData replaces mData as a whole, including the byte that holds the observing place, so the
  // place has to be set afterwards.
  ResetData();
  SetObservingPlace(observingPlace);
}

void TClassObjectPositionMeasurement::ResetData() {
  mOld = TOldRecordDate{};
  mUseOldSystem3OfJupiter = false;
  mHadClampedText = false;
  mData = TObjectPositionMeasurementRecord{};
  mData.mPlanet = mPlanet;
  mData.mObjectCode.SetBytes("         ");
  mData.mRegionCode.SetBytes("  ");
}

void TClassObjectPositionMeasurement::SetObservingPlace(TObservingPlace observingPlace) {
  // The observing place shares a byte with the record version, so it is merged in and the version
  // bits stay as they are.
  mData.mDataVersion = WithObservingPlace(mData.mDataVersion, observingPlace);
}

bool TClassObjectPositionMeasurement::CopyData(const TClassObjectPositionAbstract& fromObjectPosition) {
  if (fromObjectPosition.GetObjectDataType() != GetObjectDataType()) return false;
  const auto* from = dynamic_cast<const TClassObjectPositionMeasurement*>(&fromObjectPosition);
  if (!from) return false;
  TClassObjectPositionAbstract::CopyData(fromObjectPosition);
  // Only the stored record is taken over. mOld, mUseOldSystem3OfJupiter and mHadClampedText
  // describe how a record was read, and the target keeps its own values of them.
  mData = from->mData;
  return true;
}

std::unique_ptr<TClassObjectPositionAbstract> TClassObjectPositionMeasurement::GetClone() const {
  auto clone = std::make_unique<TClassObjectPositionMeasurement>(mPlanet, GetObservingPlace());
  clone->CopyData(*this);
  return clone;
}

QString TClassObjectPositionMeasurement::GetFormatedObjectCode() const { return FormattedObjectCode(GetObjectCode()); }

double TClassObjectPositionMeasurement::GetLongitudeInSystem(int system, bool useCorrections) const {
  return StoredLongitude(mPlanet, mData.mJulianDate, mData.mLongSy1_, mData.mLongSy2_, mData.mLongSy3_, system,
                         useCorrections);
}

bool TClassObjectPositionMeasurement::SetLongitudeInSystem(int system, double longSy, bool useCorrections) {
  // The conversion gets the Julian date the record holds at the time of the call, so a changed
  // date has to be set before the longitudes, as RepairData does.
  return StoreLongitude(mPlanet, mData.mJulianDate, mData.mLongSy1_, mData.mLongSy2_, mData.mLongSy3_, system, longSy,
                        useCorrections);
}

// Any stored value outside -90 to 90 counts as not measured; a NaN fails the comparison and counts
// as missing too.
bool TClassObjectPositionMeasurement::HasOriginalLatitude() const { return std::fabs(mData.mLat) <= 90.0; }

// A measured latitude wins, then the one that belongs to the region code. If neither exists the
// result is -100, which lies outside the range of real latitudes, so callers can tell it apart.
double TClassObjectPositionMeasurement::GetLatitude() const {
  if (HasOriginalLatitude()) return mData.mLat;
  double lat = 0;
  if (GetLatitudeFromRegion(GetRegionCode(), lat)) return lat;
  return -100.0;
}

// ------------------------------------------------------------------ tests

bool TClassObjectPositionMeasurement::IsValidWithoutVisibility(TObjectErrorCodes& fehlerCodes) const {
  // No test ends the sequence, so the caller gets every error found. The result depends on the
  // whole set: codes already in it on entry also make it false.
  Test_Objekt_Region_System_Ok(GetObjectCode(), GetRegionCode(), mData.mSystem, fehlerCodes);
  Test_Region_Breitenlage_Ok(GetRegionCode(), mData.mLat, fehlerCodes);
  Test_JD(fehlerCodes);
  Test_JD_DateTime_Old(fehlerCodes);
  // Bodies with fewer than three rotation systems have no meaningful value in the remaining
  // fields, so these are not tested.
  for (int s = 1; s <= NumberOfSystems(); ++s) Test_Laenge(GetLongitudeInSystem(s, true), s, fehlerCodes);
  Test_LaengenFehler(mData.mErrLong, fehlerCodes);
  Test_Breite(mData.mLat, fehlerCodes);
  Test_BreitenFehler(mData.mErrLat, fehlerCodes);
  Test_ASCII(GetObjectID(), fehlerCodes);
  Test_ASCII(GetColorChannel(), fehlerCodes);
  Test_ASCII(mData.mObjectDscr_ANSI.Text(), fehlerCodes);
  Test_ASCII(GetMeasurerCode(), fehlerCodes);
  // A length byte beyond its field could not be taken as stored.
  if (mHadClampedText) fehlerCodes.Include(_ecInvalidRecord);
  return fehlerCodes.Empty();
}

bool TClassObjectPositionMeasurement::IsValid(TObjectErrorCodes& fehlerCodes) const {
  IsValidWithoutVisibility(fehlerCodes);
  Test_Visible(GetLongitudeInSystem(1, true), GetLongitudeInSystem(2, true), GetLongitudeInSystem(3, true), mData.mLat,
               mData.mPhase, fehlerCodes);
  return fehlerCodes.Empty();
}

bool TClassObjectPositionMeasurement::Test_JD_DateTime_Old(TObjectErrorCodes& fcs) const { return mOld.Test(fcs); }

bool TClassObjectPositionMeasurement::RepairData(TObjectErrorCodes& fcs) {
  TObjectErrorCodes jdErrors;
  if (Test_JD(jdErrors)) {
    // The date is rounded first because the central meridians in RepairLongitudes are computed
    // from it. That step also follows the system stored so far, which is replaced from the region
    // only afterwards.
    SetJulianDate(mOld.RoundToTenthMinute(mData.mJulianDate));
    RepairLongitudes(fcs);
  } else {
    // Without a usable date there is no ephemeris to compare with, so date, longitudes and phase
    // stay as they are.
    fcs.Include(_ecJDError);
  }
  mData.mSystem = uint8_t(GetSystemFromRegion(GetRegionCode()));
  if (mPlanet == _Saturn) {
    const double b = GetLatitude();
    TObjectErrorCodes regionErrors;
    QString region;
    // The region is rewritten only if the test blames the latitude and a region exists for that
    // latitude; otherwise the stored code is kept.
    if (!Test_Region_Breitenlage_Ok(GetRegionCode(), b, regionErrors) && regionErrors.Contains(_ecRegionLatitude) &&
        GetRegionFromLatitude(b, region))
      mData.mRegionCode.SetText(region);
  }
  return true;
}

// A feature has the same distance from the central meridian in every system. With meridians 100,
// 200 and 300 and longitudes 110, 210 and 312 the distances are 10, 10 and 12; if 2 is within the
// limit and the system is 1, the longitudes become 110, 210 and 310.
void TClassObjectPositionMeasurement::RepairLongitudes(TObjectErrorCodes& fcs) {
  TClassEphem ephem(mPlanet, mData.mJulianDate, 0.0, 0.0, GetObservingPlace(), true);
  const TClassEphemeridenParameter& e = *ephem.mParameter;
  const double cm[3] = {e.mL1Deg, e.mL2Deg, e.mL3Deg};
  double d[3];
  // Reducing the difference keeps it small across the zero meridian: longitude 5 with the meridian
  // at 355 gives 10, not -350.
  for (int s = 0; s < 3; ++s) d[s] = Mod180(GetLongitudeInSystem(s + 1, true) - cm[s]);
  const int n = NumberOfSystems();
  bool inconsistent = false;
  for (int i = 0; i < n && i < 3; ++i)
    for (int j = i + 1; j < n && j < 3; ++j)
      inconsistent = inconsistent || std::fabs(d[i] - d[j]) > MEASystemErrorLimit;
  // With no system to follow, the longitudes are only reduced (nothing defines
  // which of them is the measured one).
  const int s = mData.mSystem;
  if (inconsistent || s < 1 || s > 3) {
    // A system outside 1 to 3 leads to the same plain reduction but adds no code here.
    if (inconsistent) fcs.Include(_ecLongitudesInconsistentMEAError);
    for (int k = 1; k <= 3; ++k) SetLongitudeInSystem(k, Mod360(GetLongitudeInSystem(k, true)), true);
  } else {
    for (int k = 1; k <= 3; ++k) SetLongitudeInSystem(k, Mod360(cm[k - 1] + d[s - 1]), true);
  }
  // The phase is renewed in both cases, as it depends on the date and not on the longitudes.
  mData.mPhase = float(e.mPwDeg);
}

// ---------------------------------------------------------- input/output

bool TClassObjectPositionMeasurement::ReadFromMEAFile(TBinaryReader& file, bool checkError) {
  if (file.AtEnd()) return false;
  TObjectPositionMeasurementRecord r;
  int clamped = 0;
  if (!ReadPackedRecord<kMeasurementRecordSize>(file, r, kMeasurementRecordList, clamped)) return false;
  // Never trusted, checked or not: these bytes index tables.
  if (!IsRecordBodyByte(r.mPlanet) || !IsRecordKindByte(r.mDataType)) return false;
  // The version is compared under its mask because the observing place sits in the same byte.
  if (checkError &&
      (r.mDataType != _odMeasurement || (r.mDataVersion & kRecordVersionMask) != 3 || r.mPlanet != mPlanet))
    return false;
  mData = r;
  // An unchecked read adopts the body of the record; a checked one has already found both equal.
  if (!checkError) mPlanet = TPlanet(r.mPlanet);
  // The object may be reused for many records, so traces of an earlier old-format record must go.
  mOld = TOldRecordDate{};
  mUseOldSystem3OfJupiter = false;
  mHadClampedText = clamped > 0;
  return true;
}

bool TClassObjectPositionMeasurement::WriteToMEAFile(TBinaryWriter& file) const {
  WritePackedRecord<kMeasurementRecordSize>(file, mData, kMeasurementRecordList);
  return true;
}

bool TClassObjectPositionMeasurement::ReadFromMESFile(TBinaryReader& file, bool checkError) {
  TOldMeasurementRecord old;
  int clamped = 0;
  if (!ReadPackedRecord<kOldMeasurementRecordSize>(file, old, kOldMeasurementRecordList, clamped)) return false;
  if (!ConvertOldRecord(old, checkError)) return false;
  // Set only after the conversion, whose ResetData clears the flag.
  mHadClampedText = clamped > 0;
  return true;
}

bool TClassObjectPositionMeasurement::ConvertOldRecord(const TOldMeasurementRecord& old, bool checkError) {
  const QByteArray tag(old.mTag.data(), 2);
  const bool v4 = tag == "v4";
  // The system digit becomes an index: refused outside 1..3, checked or not.
  if (!IsOldSystemDigit(old.mSystem[0])) return false;
  // A checked read accepts "v4" and "v6", but for Jupiter only "v6".
  if (checkError && ((!v4 && tag != "v6") || (mPlanet == _Jupiter && v4))) return false;
  // Nothing can be refused from here on, so the previous content may be dropped.
  ResetData();
  SetObservingPlace(_PlanetEarth);
  mData.mObjectCode.SetBytes(old.mObjectCode.Bytes());
  mData.mRegionCode.SetBytes(old.mRegionCode.Bytes());
  SetJulianDate(mOld.Remember(old.mYear, old.mMonth, old.mDay, old.mHour, old.mMinute, old.mJulianDate));
  mUseOldSystem3OfJupiter = mPlanet == _Jupiter && v4;
  mData.mLongSy1_ = old.mLongSy1;
  mData.mLongSy2_ = old.mLongSy2;
  mData.mLongSy3_ = old.mLongSy3;
  mData.mErrLong = old.mErrLong;
  mData.mSystem = uint8_t(old.mSystem[0] - '0');
  mData.mPhase = old.mPhase;
  mData.mErrLat = old.mErrLat;
  // The old mark for a missing latitude is compared as a float, the type it was stored in, and
  // exchanged for the current mark.
  mData.mLat = old.mLat == float(kOldNoLatitude) ? float(kNoLatitude) : old.mLat;
  const QByteArray last = old.mLastField.Bytes();
  // A slash as fifth character tells channel and measurer from a note: "R   /AB " gives channel "R
  // " and measurer "AB ".
  if (last.size() >= 5 && last[4] == '/') {
    mData.mMeasurerCode_ANSI.SetBytes(last.mid(5, 3));
    mData.mChannel_ANSI.SetBytes(last.left(4));
  } else {
    mData.mNote_WIDE.SetText(old.mLastField.Text());
  }
  return true;
}

bool TClassObjectPositionMeasurement::WriteToMESFile(TBinaryWriter& file) const {
  // The old layout has no field for the observing place, and reading assumes Earth, so a record
  // from elsewhere is refused before anything is written.
  if (GetObservingPlace() != _PlanetEarth) return false;
  TOldMeasurementRecord old;
  old.mObjectCode.SetBytes(mData.mObjectCode.Bytes());
  old.mRegionCode.SetBytes(mData.mRegionCode.Bytes());
  mOld.ForWriting(mData.mJulianDate, old.mYear, old.mMonth, old.mDay, old.mHour, old.mMinute, old.mJulianDate);
  old.mLongSy1 = mData.mLongSy1_;
  old.mLongSy2 = mData.mLongSy2_;
  old.mLongSy3 = mData.mLongSy3_;
  // The tag has to be one that a checked read accepts for this body.
  const char* tag = mPlanet == _Jupiter ? "v6" : "v4";
  old.mTag = {tag[0], tag[1]};
  old.mErrLong = mData.mErrLong;
  old.mSystem[0] = QByteArray::number(mData.mSystem)[0];
  old.mPhase = mData.mPhase;
  // Old files have their own mark for a missing latitude.
  old.mLat = IsNoLatitude(mData.mLat) ? float(kOldNoLatitude) : mData.mLat;
  old.mErrLat = mData.mErrLat;
  const QByteArray channel = mData.mChannel_ANSI.Bytes().trimmed();
  const QByteArray measurer = mData.mMeasurerCode_ANSI.Bytes().trimmed();
  // Channel "R" and measurer "AB" become "R   /AB ", which fills the eight characters exactly. If
  // either is present the note is not written; otherwise its first eight characters are.
  if (!channel.isEmpty() || !measurer.isEmpty())
    old.mLastField.SetBytes(channel.leftJustified(4, ' ') + '/' + measurer.leftJustified(3, ' '));
  else
    old.mLastField.SetText(mData.mNote_WIDE.Text().left(8));
  WritePackedRecord<kOldMeasurementRecordSize>(file, old, kOldMeasurementRecordList);
  return true;
}
