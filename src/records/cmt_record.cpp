/*
 * Reads, writes, tests and repairs central-meridian timings. Current records are read straight
 * into mData; old ones pass through ConvertOldRecord, which moves them field by field and leaves
 * their original date in mOld. The date test, the rounding in the repair and the writing of old
 * records go back to mOld, so it has to be reset or filled together with mData. The repair settles
 * the time first, because longitudes and phase are computed from it.
 */
#include "records/cmt_record.h"

#include "astro/central_meridian_times.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "base/binary_io.h"
#include "numerics/angles.h"
#include "numerics/julian_date.h"
#include "records/record_shared.h"

#include <cmath>

namespace {

// Orientation texts of old records; any other text is "not given".
constexpr const char* kOldOrientationTexts[] = {"SR", "SV", "NR", "NV", "IR"};

}  // namespace

TClassObjectPositionCentralMeridianTiming::TClassObjectPositionCentralMeridianTiming(TPlanet planet)
    : TClassObjectPositionAbstract(planet) {
  ResetData();
}

// Brings back the defaults but keeps mPlanet, which is copied into the new record. The base
// constructor must therefore have set it before the constructor calls this.
void TClassObjectPositionCentralMeridianTiming::ResetData() {
  mOld = TOldRecordDate{};
  mUseOldSystem3OfJupiter = false;
  mHadClampedText = false;
  mData = TObjectPositionCentralMeridianTimingRecord{};
  mData.mPlanet = mPlanet;
  mData.mObjectCode.SetBytes("         ");
  mData.mRegionCode.SetBytes("  ");
}

// The data type is a byte of the record and doesn't prove the class, hence the cast as well. Both
// checks come before the first change, so a refused source leaves this record as it was.
bool TClassObjectPositionCentralMeridianTiming::CopyData(const TClassObjectPositionAbstract& fromObjectPosition) {
  if (fromObjectPosition.GetObjectDataType() != GetObjectDataType()) return false;
  const auto* from = dynamic_cast<const TClassObjectPositionCentralMeridianTiming*>(&fromObjectPosition);
  if (!from) return false;
  TClassObjectPositionAbstract::CopyData(fromObjectPosition);
  mData = from->mData;
  return true;
}

std::unique_ptr<TClassObjectPositionAbstract> TClassObjectPositionCentralMeridianTiming::GetClone() const {
  auto clone = std::make_unique<TClassObjectPositionCentralMeridianTiming>(mPlanet);
  clone->CopyData(*this);
  return clone;
}

QString TClassObjectPositionCentralMeridianTiming::GetFormatedObjectCode() const {
  return FormattedObjectCode(GetObjectCode());
}

double TClassObjectPositionCentralMeridianTiming::GetLongitudeInSystem(int system, bool useCorrections) const {
  return StoredLongitude(mPlanet, mData.mJulianDate, mData.mLongSy1_, mData.mLongSy2_, mData.mLongSy3_, system,
                         useCorrections);
}

bool TClassObjectPositionCentralMeridianTiming::SetLongitudeInSystem(int system, double longSy, bool useCorrections) {
  return StoreLongitude(mPlanet, mData.mJulianDate, mData.mLongSy1_, mData.mLongSy2_, mData.mLongSy3_, system, longSy,
                        useCorrections);
}

// A timing has no measured latitude; the one returned is derived from the region code. -100 means
// the code gives none and can't be mistaken for a real latitude.
double TClassObjectPositionCentralMeridianTiming::GetLatitude() const {
  double lat = 0;
  if (GetLatitudeFromRegion(GetRegionCode(), lat)) return lat;
  return -100.0;
}

double TClassObjectPositionCentralMeridianTiming::RotationRate() const {
  return SystemRotationRate(mPlanet, mData.mSystem);
}

// The rate is in degrees per day and a day has 1440 minutes: at 720 degrees per day, an error of 3
// degrees is 3 / 720 * 1440 = 6 minutes. A rate of 0 is caught before the division.
double TClassObjectPositionCentralMeridianTiming::GetErrorMinuteUT() const {
  const double rate = RotationRate();
  return rate == 0.0 ? 0.0 : mData.mErrLong / rate * 1440.0;
}

// The reverse of GetErrorMinuteUT: 6 minutes at 720 degrees per day give 3 degrees. A rate of 0
// yields 0 without a test.
double TClassObjectPositionCentralMeridianTiming::GetErrorLong(double errorMinuteUT) const {
  return errorMinuteUT * RotationRate() / 1440.0;
}

// ------------------------------------------------------------------ tests

bool TClassObjectPositionCentralMeridianTiming::IsValidWithoutVisibility(TObjectErrorCodes& fehlerCodes) const {
  // Codes and system are tested together because they depend on each other; RepairData takes the
  // system from the region code.
  Test_Objekt_Region_System_Ok(GetObjectCode(), GetRegionCode(), mData.mSystem, fehlerCodes);
  Test_JD(fehlerCodes);
  Test_JD_DateTime_Old(fehlerCodes);
  for (int s = 1; s <= NumberOfSystems(); ++s) Test_Laenge(GetLongitudeInSystem(s, true), s, fehlerCodes);
  Test_LaengenFehler(mData.mErrLong, fehlerCodes);
  Test_Instr_gut(mData.mInstrument.Text(), fehlerCodes);
  Test_ASCII(GetObjectID(), fehlerCodes);
  Test_ASCII(GetColorChannel(), fehlerCodes);
  Test_ASCII(mData.mObjectDscr_ANSI.Text(), fehlerCodes);
  // A length byte beyond its field could not be taken as stored.
  if (mHadClampedText) fehlerCodes.Include(_ecInvalidRecord);
  return fehlerCodes.Empty();
}

// The first result can be ignored, as its errors stay in fehlerCodes and count in the final check.
// This way the combined test of time, longitudes and phase runs even after another error.
bool TClassObjectPositionCentralMeridianTiming::IsValid(TObjectErrorCodes& fehlerCodes) const {
  IsValidWithoutVisibility(fehlerCodes);
  Test_JD_Laenge_Phase(GetLongitudeInSystem(1, true), GetLongitudeInSystem(2, true), GetLongitudeInSystem(3, true),
                       mData.mPhase, fehlerCodes);
  return fehlerCodes.Empty();
}

bool TClassObjectPositionCentralMeridianTiming::Test_JD_DateTime_Old(TObjectErrorCodes& fcs) const {
  return mOld.Test(fcs);
}

// Always returns true; what could not be repaired is reported in fcs. The date is tested with a
// separate set, so that only _ecJDError is passed on. With a bad date the longitudes are left
// alone, but the system is still set from the region code.
bool TClassObjectPositionCentralMeridianTiming::RepairData(TObjectErrorCodes& fcs) {
  TObjectErrorCodes jdErrors;
  if (Test_JD(jdErrors)) {
    // Rounding has to come before the longitudes, which are computed from the stored time: at 720
    // degrees per day a tenth of a minute moves them by 0.05 degrees.
    SetJulianDate(mOld.RoundToTenthMinute(mData.mJulianDate));
    RepairLongitudes(fcs);
  } else {
    fcs.Include(_ecJDError);
  }
  mData.mSystem = uint8_t(GetSystemFromRegion(GetRegionCode()));
  return true;
}

// A timing's longitudes are the central meridians at its time: set them to the
// ephemeris' values unless one lies too far off to be the same transit.
void TClassObjectPositionCentralMeridianTiming::RepairLongitudes(TObjectErrorCodes& fcs) {
  TClassEphem ephem(mPlanet, mData.mJulianDate, 0.0, 0.0, _PlanetEarth, true);
  const TClassEphemeridenParameter& e = *ephem.mParameter;
  const double cm[3] = {e.mL1Deg, e.mL2Deg, e.mL3Deg};
  bool inconsistent = false;
  // Differences are wrapped, so a stored 359 and a computed 1 are 2 degrees apart. One system
  // beyond the limit is enough to keep all of them from being replaced. The bound of 3 is the size
  // of cm.
  for (int s = 1; s <= NumberOfSystems() && s <= 3; ++s)
    inconsistent =
        inconsistent || std::fabs(Mod180(GetLongitudeInSystem(s, true) - cm[s - 1])) > CMTLongitudeErrorLimit;
  // Inconsistent longitudes are kept for the user to judge and only brought into the range of a
  // full circle, for example 365 to 5.
  if (inconsistent) {
    fcs.Include(_ecLongitudesInconsistentCMTError);
    for (int s = 1; s <= 3; ++s) SetLongitudeInSystem(s, Mod360(GetLongitudeInSystem(s, true)), true);
  } else {
    for (int s = 1; s <= 3; ++s) SetLongitudeInSystem(s, cm[s - 1], true);
  }
  // Set in both cases, since it follows from the time and not from the stored longitudes.
  mData.mPhase = float(e.mPwDeg);
}

// ---------------------------------------------------------- input/output

bool TClassObjectPositionCentralMeridianTiming::ReadFromCMTFile(TBinaryReader& file, bool checkError) {
  if (file.AtEnd()) return false;
  // Read into a local record, so that a refused one leaves mData untouched.
  TObjectPositionCentralMeridianTimingRecord r;
  int clamped = 0;
  if (!ReadPackedRecord<kCentralMeridianTimingRecordSize>(file, r, kCentralMeridianTimingRecordList, clamped))
    return false;
  // Never trusted, checked or not: these bytes index tables.
  if (!IsRecordBodyByte(r.mPlanet) || !IsRecordKindByte(r.mDataType)) return false;
  // With checkError the record must fit this object's planet; without it, the object takes over
  // the planet of the record below.
  if (checkError && (r.mDataType != _odCentralMeridianTiming || r.mDataVersion != 0 || r.mPlanet != mPlanet))
    return false;
  mData = r;
  if (!checkError) mPlanet = TPlanet(r.mPlanet);
  // A current record has no old date. Without this, one left from an earlier read into the same
  // object would be used in tests and repairs.
  mOld = TOldRecordDate{};
  mUseOldSystem3OfJupiter = false;
  mHadClampedText = clamped > 0;
  return true;
}

bool TClassObjectPositionCentralMeridianTiming::WriteToCMTFile(TBinaryWriter& file) const {
  WritePackedRecord<kCentralMeridianTimingRecordSize>(file, mData, kCentralMeridianTimingRecordList);
  return true;
}

bool TClassObjectPositionCentralMeridianTiming::ReadFromZMPFile(TBinaryReader& file, bool checkError) {
  TOldCentralMeridianTimingRecord old;
  int clamped = 0;
  if (!ReadPackedRecord<kOldCentralMeridianTimingRecordSize>(file, old, kOldCentralMeridianTimingRecordList, clamped))
    return false;
  if (!ConvertOldRecord(old, checkError)) return false;
  // Must follow ConvertOldRecord, whose ResetData clears the flag.
  mHadClampedText = clamped > 0;
  return true;
}

// All refusals come before ResetData, so a record that is turned down leaves the object as it was.
bool TClassObjectPositionCentralMeridianTiming::ConvertOldRecord(const TOldCentralMeridianTimingRecord& old,
                                                                 bool checkError) {
  const QByteArray tag(old.mTag.data(), 2);
  const bool v4 = tag == "v4";
  // The system digit becomes an index: refused outside 1..3, checked or not.
  if (!IsOldSystemDigit(old.mSystem[0])) return false;
  // Jupiter's "v4" records hold System III in a definition no longer known.
  if (checkError && ((!v4 && tag != "v6") || (mPlanet == _Jupiter && v4))) return false;
  ResetData();
  mData.mObjectCode.SetBytes(old.mObjectCode.Bytes());
  mData.mRegionCode.SetBytes(old.mRegionCode.Bytes());
  // Remember stores the old date in mOld, so it has to come after ResetData, which empties mOld.
  // The longitudes below are copied directly, without the corrections of SetLongitudeInSystem.
  SetJulianDate(mOld.Remember(old.mYear, old.mMonth, old.mDay, old.mHour, old.mMinute, old.mJulianDate));
  mData.mLongSy1_ = old.mLongSy1;
  mData.mLongSy2_ = old.mLongSy2;
  mData.mLongSy3_ = old.mLongSy3;
  mData.mErrLong = old.mErrLong;
  // The digit was checked above, so '2' becomes 2 and the result is within 1..3.
  mData.mSystem = uint8_t(old.mSystem[0] - '0');
  mData.mPhase = old.mPhase;
  mData.mInstrument.SetBytes(old.mInstrument.Bytes());
  mData.mEnlargement = old.mEnlargement;
  // Stays in force when no text matches. The loop value is both the enum value and the table
  // index, so the table must keep the order of the enum.
  mData.mOrientation = _NAV;
  const QByteArray orientation = old.mOrientation.Bytes();
  for (int o = _SR; o <= _IR; ++o)
    if (orientation == kOldOrientationTexts[o]) mData.mOrientation = uint8_t(o);
  return true;
}

// Object ID, colour channel and description have no field in the old record and are not written.
bool TClassObjectPositionCentralMeridianTiming::WriteToZMPFile(TBinaryWriter& file) const {
  TOldCentralMeridianTimingRecord old;
  old.mObjectCode.SetBytes(mData.mObjectCode.Bytes());
  old.mRegionCode.SetBytes(mData.mRegionCode.Bytes());
  mOld.ForWriting(mData.mJulianDate, old.mYear, old.mMonth, old.mDay, old.mHour, old.mMinute, old.mJulianDate);
  old.mLongSy1 = mData.mLongSy1_;
  old.mLongSy2 = mData.mLongSy2_;
  old.mLongSy3 = mData.mLongSy3_;
  // Chosen by planet, not by the tag the record was read with: reading with checks refuses "v4"
  // for Jupiter, and a "v6" record of another planet goes back as "v4".
  const char* tag = mPlanet == _Jupiter ? "v6" : "v4";
  old.mTag = {tag[0], tag[1]};
  old.mErrLong = mData.mErrLong;
  old.mSystem[0] = QByteArray::number(mData.mSystem)[0];
  old.mPhase = mData.mPhase;
  // The old field holds four characters, so a longer instrument text is cut.
  old.mInstrument.SetBytes(mData.mInstrument.Bytes().left(4));
  old.mEnlargement = mData.mEnlargement;
  // Values beyond _IR become two blanks, which match no table text, so reading them back gives
  // _NAV.
  old.mOrientation.SetBytes(mData.mOrientation <= _IR ? QByteArray(kOldOrientationTexts[mData.mOrientation])
                                                      : QByteArray("  "));
  WritePackedRecord<kOldCentralMeridianTimingRecordSize>(file, old, kOldCentralMeridianTimingRecordList);
  return true;
}
