/*
 * Holds one linear drift of a feature in longitude, latitude or both, and reads, writes, converts,
 * compares, sorts and checks it. The set methods and ReadParts fill four data parts, and two
 * validity flags in the first part decide which half the getters, sort keys and checks use.
 * Longitude drifts stay in one rotation system and are converted on request. Getters returning
 * bool leave their outputs untouched on false. The planet is fixed at construction, and data of
 * another planet is refused when read or copied. Setting and reading do not run isValid, so
 * callers must do that themselves.
 */
#include "records/single_drift.h"

#include "astro/disc_coordinates.h"
#include "astro/drift_conversions.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "base/binary_io.h"
#include "base/system_helpers.h"
#include "numerics/angles.h"
#include "records/record_shared.h"
#include "records/selection_record.h"

#include <cmath>

namespace {

// One absolute tolerance serves all numbers: 4e-05 degrees for angles, but about 3.5 seconds for
// Julian dates.
constexpr double kDriftTolerance = 4e-05;

// The limit is inclusive, and a NaN on either side makes the result false.
bool Near(double a, double b) { return std::fabs(a - b) <= kDriftTolerance; }

}  // namespace

// Gives all four parts their defaults, with both validity flags off. The mark and planet are set
// again because ReadParts refuses a record without them. The constructor relies on this too.
void TClassClipboardDriftData::ResetData() {
  mData = TClipboardDriftData{};
  mData.mKennung.SetBytes("**CDD**");
  mData.mPlanet = uint8_t(mPlanetPrivate);
  // Blank codes fill the same nine and two characters to which SetCodes cuts its texts.
  mData.mObject.SetBytes("         ");
  mData.mRegion.SetBytes("  ");
  mData2 = TClipboardDriftData2{};
  mData3 = TClipboardDriftData3{};
  mData4 = TClipboardDriftData4{};
}

// Refuses a drift of another planet before touching anything, so a false result leaves this object
// as it was.
bool TClassClipboardDriftData::CopyData(const TClassClipboardDriftData& from) {
  if (from.mPlanetPrivate != mPlanetPrivate) return false;
  mData = from.mData;
  mData2 = from.mData2;
  mData3 = from.mData3;
  mData4 = from.mData4;
  return true;
}

// Reads the parts into a temporary; the object changes only when all that
// the version asks for was read and accepted.
bool TClassClipboardDriftData::ReadParts(TBinaryReader& file, bool fileForm) {
  // The temporary starts with the defaults of ResetData, so parts that an older version lacks keep
  // these defaults. It has the same planet, so the final CopyData accepts it.
  TClassClipboardDriftData t(mPlanetPrivate);
  int clamped = 0;
  if (!ReadPackedRecord<116>(file, t.mData, kClipboardDriftDataList, clamped)) return false;
  // The mark is tested before the version is used, since the version decides how many more bytes
  // are read.
  if (t.mData.mKennung.mLength != 7 || t.mData.mKennung.Bytes() != "**CDD**") return false;
  if (t.mData.mPlanet != uint8_t(mPlanetPrivate)) return false;
  const int32_t version = t.mData.mVersion;
  // This is a lower limit: files need at least version 7, the clipboard stream at least 4. A
  // higher number passes and is read as the same four parts.
  if (version < (fileForm ? kVersion : 4)) return false;
  // The system indexes the rate tables: refused outside 1..3.
  if (t.mData.mSystem < 1 || t.mData.mSystem > 3) return false;
  // Each version added one part at the end: version 4 has 116 bytes, version 5 has 148, version 6
  // has 278 and version 7 has 286. The order of these reads is the layout of the stream.
  if (version >= 5 && !ReadPackedRecord<32>(file, t.mData2, kClipboardDriftData2List, clamped)) return false;
  if (version >= 6 && !ReadPackedRecord<130>(file, t.mData3, kClipboardDriftData3List, clamped)) return false;
  if (version >= 7 && !ReadPackedRecord<8>(file, t.mData4, kClipboardDriftData4List, clamped)) return false;
  // The object now holds all four parts and WriteData writes them all, so an old number must not
  // survive. A record read as version 4 and written again as 4 would leave 170 bytes unread.
  t.mData.mVersion = kVersion;
  return CopyData(t);
}

bool TClassClipboardDriftData::ReadData(TBinaryReader& file) { return ReadParts(file, false); }

bool TClassClipboardDriftData::ReadDataFromFile(TBinaryReader& file) { return ReadParts(file, true); }

// Writes the four parts in the order ReadParts expects, 286 bytes together, with mVersion as it
// stands. The result is true in every case and does not report the state of the stream.
bool TClassClipboardDriftData::WriteData(TBinaryWriter& file) const {
  WritePackedRecord<116>(file, mData, kClipboardDriftDataList);
  WritePackedRecord<32>(file, mData2, kClipboardDriftData2List);
  WritePackedRecord<130>(file, mData3, kClipboardDriftData3List);
  WritePackedRecord<8>(file, mData4, kClipboardDriftData4List);
  return true;
}

bool TClassClipboardDriftData::WriteDataFromFile(TBinaryWriter& file) {
  // Files below the current version are refused on reading, so the number is stamped before
  // writing. This is why the method is not const.
  mData.mVersion = kVersion;
  return WriteData(file);
}

// Compares both halves even when their flags are off. This works because the set methods start
// from ResetData, which gives an unused half the same defaults in both records. Mark and version
// are left out.
bool TClassClipboardDriftData::IsEqually(const TClassClipboardDriftData& o) const {
  const TClipboardDriftData &a = mData, &b = o.mData;
  return a.mPlanet == b.mPlanet && a.mObject.Bytes() == b.mObject.Bytes() && a.mRegion.Bytes() == b.mRegion.Bytes() &&
         a.mLongValid == b.mLongValid && a.mLatValid == b.mLatValid && a.mSystem == b.mSystem && Near(a.mL0, b.mL0) &&
         Near(a.mDriftL_DegPerDay, b.mDriftL_DegPerDay) && Near(a.mJD0L, b.mJD0L) && Near(a.mJDminL, b.mJDminL) &&
         Near(a.mJDmaxL, b.mJDmaxL) && Near(a.mB0, b.mB0) && Near(a.mDriftB_DegPerDay, b.mDriftB_DegPerDay) &&
         Near(a.mJD0B, b.mJD0B) && Near(a.mJDminB, b.mJDminB) && Near(a.mJDmaxB, b.mJDmaxB) &&
         Near(mData2.mErrorL0, o.mData2.mErrorL0) &&
         Near(mData2.mErrorDriftL_DegPerDay, o.mData2.mErrorDriftL_DegPerDay) &&
         Near(mData2.mErrorB0, o.mData2.mErrorB0) &&
         Near(mData2.mErrorDriftB_DegPerDay, o.mData2.mErrorDriftB_DegPerDay) &&
         getDescription() == o.getDescription() &&
         mData4.mNumberOfLongDriftRecords == o.mData4.mNumberOfLongDriftRecords &&
         mData4.mNumberOfLatDriftRecords == o.mData4.mNumberOfLatDriftRecords;
}

// Cuts the texts to the space in the record. The description field has 65 units, so 64 characters
// leave one free.
void TClassClipboardDriftData::SetCodes(const QString& objectCode, const QString& regionCode,
                                        const QString& description) {
  mData.mObject.SetText(objectCode.left(9));
  mData.mRegion.SetText(regionCode.left(2));
  mData3.mDescription_WIDE.SetText(description.left(64));
}

bool TClassClipboardDriftData::setDrift(const QString& objectCode, const QString& regionCode, double jd0L,
                                        double jdMinL, double jdMaxL, double l0, double driftLDegPerDay, int forSystem,
                                        bool latDriftValid, double jd0B, double jdMinB, double jdMaxB, double b0,
                                        double driftBDegPerDay, double errorL0, double errorDriftL_DegPerDay,
                                        double errorB0, double errorDriftB_DegPerDay, const QString& description,
                                        int numberOfLongDriftRecords, int numberOfLatDriftRecords) {
  // The longitude half must come first, because setLongDrift resets the whole record and would
  // wipe a latitude half set before it.
  setLongDrift(objectCode, regionCode, jd0L, jdMinL, jdMaxL, l0, driftLDegPerDay, forSystem, errorL0,
               errorDriftL_DegPerDay, description, numberOfLongDriftRecords);
  // The count is stored whatever latDriftValid says. The other latitude values keep their defaults
  // when it is false.
  mData4.mNumberOfLatDriftRecords = numberOfLatDriftRecords;
  if (latDriftValid) {
    mData.mLatValid = 1;
    mData.mJD0B = jd0B;
    mData.mJDminB = jdMinB;
    mData.mJDmaxB = jdMaxB;
    mData.mB0 = b0;
    mData.mDriftB_DegPerDay = driftBDegPerDay;
    mData2.mErrorB0 = errorB0;
    mData2.mErrorDriftB_DegPerDay = errorDriftB_DegPerDay;
  }
  return true;
}

// Replaces the whole record, so an earlier latitude drift is lost. Values are stored unchecked; a
// forSystem outside 1 to 3 is refused later by getLongDrift and ReadParts.
bool TClassClipboardDriftData::setLongDrift(const QString& objectCode, const QString& regionCode, double jd0,
                                            double jdMin, double jdMax, double l0, double driftDegPerDay, int forSystem,
                                            double errorL0, double errorDriftL_DegPerDay, const QString& description,
                                            int numberOfLongDriftRecords) {
  ResetData();
  SetCodes(objectCode, regionCode, description);
  mData.mLongValid = 1;
  mData.mJD0L = jd0;
  mData.mJDminL = jdMin;
  mData.mJDmaxL = jdMax;
  mData.mL0 = l0;
  mData.mDriftL_DegPerDay = driftDegPerDay;
  mData.mSystem = forSystem;
  mData2.mErrorL0 = errorL0;
  mData2.mErrorDriftL_DegPerDay = errorDriftL_DegPerDay;
  mData4.mNumberOfLongDriftRecords = numberOfLongDriftRecords;
  return true;
}

// Replaces the whole record, so an earlier longitude drift is lost. mSystem keeps its default of
// 1, which lets a record with latitude alone pass the system test in ReadParts.
bool TClassClipboardDriftData::setLatDrift(const QString& objectCode, const QString& regionCode, double jd0,
                                           double jdMin, double jdMax, double b0, double driftDegPerDay, double errorB0,
                                           double errorDriftB_DegPerDay, const QString& description,
                                           int numberOfLatDriftRecords) {
  ResetData();
  SetCodes(objectCode, regionCode, description);
  mData.mLatValid = 1;
  mData.mJD0B = jd0;
  mData.mJDminB = jdMin;
  mData.mJDmaxB = jdMax;
  mData.mB0 = b0;
  mData.mDriftB_DegPerDay = driftDegPerDay;
  mData2.mErrorB0 = errorB0;
  mData2.mErrorDriftB_DegPerDay = errorDriftB_DegPerDay;
  mData4.mNumberOfLatDriftRecords = numberOfLatDriftRecords;
  return true;
}

// The upper bound of 3 holds besides the planet's own number, since getLongDrift has three central
// meridians to index.
bool TClassClipboardDriftData::HasSystem(int system) const {
  return system >= 1 && system <= 3 && system <= NumberOfLongitudeSystems(mPlanetPrivate);
}

// forSystem is both input and output: it names the wanted system and returns the one actually
// used, so callers must read it back.
bool TClassClipboardDriftData::getLongDrift(QString& objectCode, QString& regionCode, double& jd0, double& jdMin,
                                            double& jdMax, double& l0, double& driftDegPerDay, int& forSystem) const {
  const int s = mData.mSystem;
  // s indexes the array of central meridians below, hence the range test first.
  if (!isLongDriftValid() || s < 1 || s > 3) return false;
  // If the body lacks the wanted system, t equals s, the differences below cancel and the stored
  // drift is returned.
  const int t = HasSystem(forSystem) ? forSystem : s;
  // The central meridians must be those of the reference date, because mL0 holds for that date and
  // the offset between two systems changes with time.
  TClassEphem ephem(mPlanetPrivate, mData.mJD0L, 0.0, 0.0, _PlanetEarth, true);
  const double cm[3] = {ephem.mParameter->mL1Deg, ephem.mParameter->mL2Deg, ephem.mParameter->mL3Deg};
  objectCode = mData.mObject.Text();
  regionCode = mData.mRegion.Text();
  jd0 = mData.mJD0L;
  jdMin = mData.mJDminL;
  jdMax = mData.mJDmaxL;
  // The distance from the central meridian is the same in both systems. With mL0 100 and central
  // meridians of 350 in s and 20 in t, the result is 20 + (100 - 350) = -230, wrapped to 130.
  l0 = Mod360(cm[t - 1] + (mData.mL0 - cm[s - 1]));
  // With rates of 877.9 degrees per day in t and 870.3 in s, a feature at rest in s drifts by 7.6
  // degrees per day in t.
  driftDegPerDay =
      mData.mDriftL_DegPerDay + SystemRotationRate(mPlanetPrivate, t) - SystemRotationRate(mPlanetPrivate, s);
  forSystem = t;
  return true;
}

// The latitude is returned as stored, in the planet's own convention. It does not depend on a
// rotation system, so nothing is converted.
bool TClassClipboardDriftData::getLatDrift(QString& objectCode, QString& regionCode, double& jd0, double& jdMin,
                                           double& jdMax, double& b0, double& driftDegPerDay) const {
  if (!isLatDriftValid()) return false;
  objectCode = mData.mObject.Text();
  regionCode = mData.mRegion.Text();
  jd0 = mData.mJD0B;
  jdMin = mData.mJDminB;
  jdMax = mData.mJDmaxB;
  b0 = mData.mB0;
  driftDegPerDay = mData.mDriftB_DegPerDay;
  return true;
}

// The errors need no system: changing it adds a constant rate to the drift, which leaves the
// uncertainty the same.
bool TClassClipboardDriftData::getLongDriftErrors(double& errorL0, double& errorDriftL_DegPerDay) const {
  if (!isLongDriftValid()) return false;
  errorL0 = mData2.mErrorL0;
  errorDriftL_DegPerDay = mData2.mErrorDriftL_DegPerDay;
  return true;
}

bool TClassClipboardDriftData::getLatDriftErrors(double& errorB0, double& errorDriftB_DegPerDay) const {
  if (!isLatDriftValid()) return false;
  errorB0 = mData2.mErrorB0;
  errorDriftB_DegPerDay = mData2.mErrorDriftB_DegPerDay;
  return true;
}

QString TClassClipboardDriftData::GetFormatedObjectCode() const { return FormattedObjectCode(mData.mObject.Text()); }

// One rule for every body, the one of getLongDrift: a longitude in system t
// is the one in s plus the difference of their central meridians, so the
// drift changes by the difference of their rates.
bool TClassClipboardDriftData::GetLongitudeDriftInDegPerDayInSystem(int system, double& drift) const {
  // Unlike getLongDrift, a system the body lacks is refused here and not replaced by the stored
  // one.
  if (!isLongDriftValid() || !HasSystem(system) || !HasSystem(mData.mSystem)) return false;
  drift = mData.mDriftL_DegPerDay + SystemRotationRate(mPlanetPrivate, system) -
          SystemRotationRate(mPlanetPrivate, mData.mSystem);
  return true;
}

bool TClassClipboardDriftData::GetLongitudeDriftInDegPerMonthInSystem(int system, double& drift) const {
  double perDay = 0;
  if (!GetLongitudeDriftInDegPerDayInSystem(system, perDay)) return false;
  // A month counts as 30 days throughout, so 0.5 degrees per day gives 15 per month.
  drift = perDay * 30.0;
  return true;
}

bool TClassClipboardDriftData::GetLongitudeVelocityInMeterPerSecondInSystem(int system,
                                                                            double& velocityInMeterPerSecond) const {
  double drift = 0, lat = 0;
  // A speed needs both halves, since the length of a degree of longitude depends on the latitude.
  // The flag tested here also lets the latitude getters below go without a check of their results.
  if (!isLatDriftValid() || !GetLongitudeDriftInDegPerDayInSystem(system, drift)) return false;
  // The latitude is passed in the convention the planet uses, so in both branches the getter
  // returns mB0 unconverted.
  if (HasPlanetographicLatitudes(mPlanetPrivate))
    GetPlanetographicLatitudeInDeg(lat);
  else
    GetPlanetocentricLatitudeInDeg(lat);
  velocityInMeterPerSecond = DriftToWindSpeed(mPlanetPrivate, drift, lat);
  return true;
}

bool TClassClipboardDriftData::GetLongitudeDriftErrorInDegPerDay(double& driftError) const {
  if (!isLongDriftValid()) return false;
  driftError = mData2.mErrorDriftL_DegPerDay;
  return true;
}

bool TClassClipboardDriftData::GetLongitudeDriftErrorInDegPerMonth(double& driftError) const {
  if (!isLongDriftValid()) return false;
  // The factor must stay the one used for the drift itself, or value and error would refer to
  // different months.
  driftError = mData2.mErrorDriftL_DegPerDay * 30.0;
  return true;
}

bool TClassClipboardDriftData::GetLongitudeVelocityErrorInMeterPerSecond(double& velocityError) const {
  if (!isLongDriftValid()) return false;
  // The error is converted at the equator, so it needs no latitude and is available for a drift in
  // longitude alone.
  velocityError = DriftToEquatorSpeedAbs(mPlanetPrivate, mData2.mErrorDriftL_DegPerDay);
  return true;
}

// mB0 is planetographic for planets that use such latitudes and planetocentric for the others.
// This getter and the next convert in opposite cases, so one of the two returns the stored value.
bool TClassClipboardDriftData::GetPlanetocentricLatitudeInDeg(double& latitude) const {
  if (!isLatDriftValid()) return false;
  latitude = HasPlanetographicLatitudes(mPlanetPrivate)
                 ? GraphicToCentricLatitude(mData.mB0, PolarRadiusFactor(mPlanetPrivate))
                 : mData.mB0;
  return true;
}

bool TClassClipboardDriftData::GetPlanetographicLatitudeInDeg(double& latitude) const {
  if (!isLatDriftValid()) return false;
  latitude = HasPlanetographicLatitudes(mPlanetPrivate)
                 ? mData.mB0
                 : CentricToGraphicLatitude(mData.mB0, PolarRadiusFactor(mPlanetPrivate));
  return true;
}

bool TClassClipboardDriftData::GetLongitudeAtReferenceTime(double& longitude) const {
  if (!isLongDriftValid()) return false;
  // This is the longitude in the stored system, without the conversion that getLongDrift offers.
  longitude = mData.mL0;
  return true;
}

// A missing half gives 0, so such records sort together with real zeros. The codes and the
// description do not depend on the flags.
double TClassClipboardDriftData::GetSortingValue(TSortingCriterionSingleDrift criterion) const {
  const bool l = isLongDriftValid(), b = isLatDriftValid();
  switch (criterion) {
    case _scsdLatitude: return b ? mData.mB0 : 0.0;
    case _scsdRegionCode: return TextToSortValue(GetRegionCode(), 3);
    // Rounded to a tenth: 123.46 becomes 1234.6, then 1235, then 123.5.
    case _scsdLongitude: return l ? std::nearbyint(mData.mL0 * 10.0) / 10.0 : 0.0;
    case _scsdSystem: return l ? mData.mSystem : 0.0;
    // The longitude's reference date has priority; the latitude's is used when there is no
    // longitude drift.
    case _scsdReferenceDate: return l ? mData.mJD0L : b ? mData.mJD0B : 0.0;
    case _scsdObjectCode: return TClassObjectPositionAbstract::ObjectCodeSortValue(mData.mObject.Text());
    case _scsdLongitudeDrift: return l ? mData.mDriftL_DegPerDay : 0.0;
    case _scsdLatitudeDrift: return b ? mData.mDriftB_DegPerDay : 0.0;
    case _scsdDescription: return TextToSortValue(getDescription(), 64);
    default: return 0.0;
  }
}

// Collects all errors instead of stopping at the first, and tests a half only when its flag is
// set. The caller's earlier codes are cleared first.
bool TClassClipboardDriftData::isValid(TObjectErrorCodes& fcs) const {
  fcs.Clear();
  // The tests run with the rules of selection records.
  const TClassObjectPositionSelection carrier(mPlanetPrivate, _PlanetEarth);
  auto add = [&](bool failed, TObjectErrorCode code) {
    if (failed) fcs.Include(code);
  };
  // Clears the single bit of the region and system error. It has to run after each test that may
  // set it, or that code would make the drift invalid.
  auto dropRegionSystem = [&] { fcs.bits &= ~(uint64_t(1) << _ecRegionSystemError); };
  const TClipboardDriftData& d = mData;
  if (isLongDriftValid()) {
    carrier.Test_Objekt_Region_System_Ok(d.mObject.Text(), d.mRegion.Text(), d.mSystem, fcs);
    dropRegionSystem();
    carrier.Test_LaengenFehler(mData2.mErrorL0, fcs);
    // Written as a negated range so that a NaN is reported as well. Both 0 and 360 are accepted.
    add(!(d.mL0 >= 0 && d.mL0 <= 360), _ecL0Error);
    add(std::fabs(d.mDriftL_DegPerDay) > 9999.9999, _ecLongDriftError);
    add(mData2.mErrorDriftL_DegPerDay > 99.9999 || mData2.mErrorDriftL_DegPerDay < 0, _ecLongDriftErrorError);
    add(!isJulianDateValid(d.mJD0L), _ecLongRefJDError);
    add(!isJulianDateValid(d.mJDminL), _ecLongMinJDError);
    add(!isJulianDateValid(d.mJDmaxL), _ecLongMaxJDError);
    // The first date must lie before the last, so a drift covering a single instant is an error.
    add(d.mJDminL >= d.mJDmaxL, _ecLongMaxIsLessThanMinJDError);
    add(mData4.mNumberOfLongDriftRecords < 0 || mData4.mNumberOfLongDriftRecords > 999999, _ecLongDriftRecordsError);
  }
  if (isLatDriftValid()) {
    // A latitude drift has no rotation system, so system 1 is passed to satisfy the shared test.
    carrier.Test_Objekt_Region_System_Ok(d.mObject.Text(), d.mRegion.Text(), 1, fcs);
    dropRegionSystem();
    carrier.Test_Region_Breitenlage_Ok(d.mRegion.Text(), d.mB0, fcs);
    carrier.Test_BreitenFehler(mData2.mErrorB0, fcs);
    // The poles themselves are excluded: 89.9 passes, 90 does not.
    add(std::fabs(d.mB0) >= 90, _ecB0Error);
    add(std::fabs(d.mDriftB_DegPerDay) > 9999.9999, _ecLatDriftError);
    add(mData2.mErrorDriftB_DegPerDay > 99.9999 || mData2.mErrorDriftB_DegPerDay < 0, _ecLatDriftErrorError);
    add(!isJulianDateValid(d.mJD0B), _ecLatRefJDError);
    add(!isJulianDateValid(d.mJDminB), _ecLatMinJDError);
    add(!isJulianDateValid(d.mJDmaxB), _ecLatMaxJDError);
    add(d.mJDminB >= d.mJDmaxB, _ecLatMaxIsLessThanMinJDError);
    add(mData4.mNumberOfLatDriftRecords < 0 || mData4.mNumberOfLatDriftRecords > 999999, _ecLatDriftRecordsError);
  }
  // A record with neither half is an error of its own, so one fresh from ResetData is not valid.
  add(!isLongDriftValid() && !isLatDriftValid(), _ecNoValidDriftData);
  return fcs.Empty();
}
