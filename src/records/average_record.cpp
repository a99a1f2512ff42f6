/*
 * Holds, converts, checks and prints positional averages. Whichever format a record is read from,
 * it ends up in mData as a generic record, and the values special to an average sit in a tail that
 * is fetched with Average(), changed as a copy and stored again with SetAverage(). Old records are
 * converted in two parts, the common head and the rest described by TOldAveragePart. Tests,
 * comparisons, sort keys and limits then work on the converted data alone, so they need not know
 * the source format.
 */
#include "records/average_record.h"

#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/binary_io.h"
#include "numerics/angles.h"
#include "numerics/julian_date.h"
#include "records/position_modification.h"
#include "records/record_shared.h"
#include "records/visibility_columns.h"

#include <cmath>
#include <cstdlib>

namespace {

// Bytes 41..80 of an old average record.
struct TOldAveragePart {
  // Signed here but unsigned in the tail, so both directions convert it. With the 36 filler bytes
  // it makes up 4 + 36 = 40 bytes.
  int32_t mNumberOfObs = 0;
  std::array<char, 36> mZero{};
};
// The order of the fields here is their order in the file. The size check below notices a changed
// width but not two swapped fields.
inline constexpr auto kOldAveragePartList = [](auto& io, auto& r) { io.Field(r.mNumberOfObs), io.Field(r.mZero); };
static_assert(PackedRecordSize<TOldAveragePart>(kOldAveragePartList) == 40);

}  // namespace

// ResetData replaces mData as a whole, so the observing place is set after it; the other way
// round, anything stored in the record would be lost.
TClassObjectPositionPositionalAverages::TClassObjectPositionPositionalAverages(TPlanet planet,
                                                                               TObservingPlace observingPlace)
    : TClassObjectPositionGeneric(planet) {
  ResetData();
  SetObservingPlace(observingPlace);
}

// Makes an empty average for the same planet: mPlanet survives and is copied into the new record,
// and the type and kind bytes are set before the tail is stored. What was remembered of an old
// record's date is dropped too.
void TClassObjectPositionPositionalAverages::ResetData() {
  mOld = TOldRecordDate{};
  mUseOldSystem3OfJupiter = false;
  mHadClampedText = false;
  mData = TObjectPositionGenericRecord{};
  mData.mDataType = _odMeanPosition;
  mData.mPlanet = mPlanet;
  mData.mRecordType = _PositionalAveragesRecord;
  TAverageTail t;
  t.mAvObjectCode.SetBytes("         ");
  t.mAvRegionCode.SetBytes("  ");
  SetAverage(t);
}

std::unique_ptr<TClassObjectPositionAbstract> TClassObjectPositionPositionalAverages::GetClone() const {
  auto clone = std::make_unique<TClassObjectPositionPositionalAverages>(mPlanet, GetObservingPlace());
  clone->CopyData(*this);
  return clone;
}

bool TClassObjectPositionPositionalAverages::ReadFromPAVFile(TBinaryReader& file, bool checkError) {
  return ReadGenericRecord(file, checkError, _odMeanPosition);
}

// The record goes out as it stands in memory, without tests, so the result is always true; only
// the old format can refuse a record.
bool TClassObjectPositionPositionalAverages::WriteToPAVFile(TBinaryWriter& file) const {
  WritePackedRecord<kGenericRecordSize>(file, mData, kGenericRecordList);
  return true;
}

// Fails when the record can't be read in full or its head is refused. Of the old record's rest
// only the count is used; the other tail values stay as they are after the head's conversion.
bool TClassObjectPositionPositionalAverages::ReadFromMITFile(TBinaryReader& file, bool checkError) {
  TOldGenericRecord old;
  int clamped = 0;
  if (!ReadPackedRecord<kOldGenericRecordSize>(file, old, kOldGenericRecordList, clamped)) return false;
  if (!ConvertOldHead(old.mHead, checkError, _PositionalAveragesRecord)) return false;
  const auto part = DecodePacked<TOldAveragePart>(old.mRest, kOldAveragePartList);
  // The count is widened to 64 bits before its sign is dropped: -2147483648 has no positive
  // int32_t counterpart, but 2147483648 fits the unsigned field.
  TAverageTail t = Average();
  // Old files may hold the count negative; a count is its magnitude.
  t.mNumberOfObsLong = uint32_t(std::llabs(int64_t(part.mNumberOfObs)));
  SetAverage(t);
  return true;
}

// The whole record is built in memory first, so a head that the old format can't take returns
// false with nothing written.
bool TClassObjectPositionPositionalAverages::WriteToMITFile(TBinaryWriter& file) const {
  TOldGenericRecord old;
  if (!OldHeadForWriting(old.mHead)) return false;
  TOldAveragePart part;
  part.mNumberOfObs = int32_t(Average().mNumberOfObsLong);
  EncodePacked(old.mRest, part, kOldAveragePartList);
  WritePackedRecord<kOldGenericRecordSize>(file, old, kOldGenericRecordList);
  return true;
}

// The results of the single tests are ignored on purpose: each adds its codes, and the set then
// holds all errors at once. Codes already in the set on entry also make the result false.
bool TClassObjectPositionPositionalAverages::IsValidWithoutVisibility(TObjectErrorCodes& fehlerCodes) const {
  Test_JD(fehlerCodes);
  Test_JD_DateTime_Old(fehlerCodes);
  for (int s = 1; s <= NumberOfSystems(); ++s) Test_Laenge(GetLongitudeInSystem(s, true), s, fehlerCodes);
  Test_LaengenFehler(mData.mErrLong, fehlerCodes);
  if (HasOriginalLatitude()) {
    Test_Breite(Average().mAvLat, fehlerCodes);
    Test_BreitenFehler(Average().mAvErrLat, fehlerCodes);
  }
  Test_ASCII(GetObjectID(), fehlerCodes);
  if (mHadClampedText) fehlerCodes.Include(_ecInvalidRecord);
  return fehlerCodes.Empty();
}

// The limits are inclusive and their sign is ignored. The longitude difference is wrapped, so
// 359.5 and 0.5 count as 1 degree apart, not 359. Only System 1 is compared.
bool TClassObjectPositionPositionalAverages::IsEquallyOrSimilarly(const TClassObjectPositionAbstract& to, double dMinJd,
                                                                  double dMinLong, double dMinLat) const {
  if (to.GetObjectDataType() != GetObjectDataType()) return false;
  if (std::fabs(GetJulianDate() - to.GetJulianDate()) > std::fabs(dMinJd)) return false;
  const double dLong = Mod180(GetLongitudeInSystem(1, true) - to.GetLongitudeInSystem(1, true));
  if (std::fabs(dLong) > std::fabs(dMinLong)) return false;
  // A record with a latitude never matches one without; if both lack it, time and longitude
  // decide.
  if (HasOriginalLatitude() != to.HasOriginalLatitude()) return false;
  return !HasOriginalLatitude() || std::fabs(GetLatitude() - to.GetLatitude()) <= std::fabs(dMinLat);
}

// Only the columns switched on are compared, so a difference in a hidden column does not count;
// data type and planet must agree in any case. A column set or record of another class gives
// false.
bool TClassObjectPositionPositionalAverages::IsEqually(const TClassObjectPositionAbstract& to, bool withDifTaliskor,
                                                       const TClassVisibilityColumnsAbstract* columsToCompare) const {
  const auto* set = dynamic_cast<const TClassVisibilityPositionalAveragesColumns*>(columsToCompare);
  const auto* other = dynamic_cast<const TClassObjectPositionPositionalAverages*>(&to);
  if (!set || !other) return false;
  const TVisibilityPositionalAveragesColumns& v = set->mData;
  // In days: 5e-05 is 4.32 seconds, 1.1574e-05 is one second.
  const double jdTol = withDifTaliskor ? 5e-05 : 1.1574e-05;
  const double longTol = withDifTaliskor ? 0.1 : 0.01;
  const bool view[3] = {v.mViewLongSy1, v.mViewLongSy2, v.mViewLongSy3};
  bool ok = true;
  for (int s = 0; s < std::min(NumberOfSystems(), 3); ++s)
    ok = ok &&
         (!view[s] ||
          std::fabs(Mod180(GetLongitudeInSystem(s + 1, true) - other->GetLongitudeInSystem(s + 1, true))) < longTol);
  const TAverageTail a = Average(), b = other->Average();
  auto near = [](double x, double y) { return std::fabs(x - y) < 0.01; };
  // A latitude beyond 90 degrees stands for none. Two such values are equal whatever they are,
  // while -100 against 45 differs.
  const bool latOk = (std::fabs(a.mAvLat) > 90 && std::fabs(b.mAvLat) > 90) || near(a.mAvLat, b.mAvLat);
  return ok && (!v.mViewJulianDate || std::fabs(mData.mJulianDate - other->mData.mJulianDate) < jdTol) &&
         (!v.mViewErrLong || near(mData.mErrLong, other->mData.mErrLong)) &&
         (!v.mViewSystem || mData.mSystem == other->mData.mSystem) &&
         (!v.mViewPhase || near(mData.mPhase, other->mData.mPhase)) && (!v.mViewLatitude || latOk) &&
         (!v.mViewLatError || near(a.mAvErrLat, b.mAvErrLat)) &&
         (!v.mViewNumberOfObjPosLong || a.mNumberOfObsLong == b.mNumberOfObsLong) &&
         mData.mDataType == other->mData.mDataType && mData.mPlanet == other->mData.mPlanet;
}

QString TClassObjectPositionPositionalAverages::GetProtocolLine(bool fullFormat) const {
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, tenth = 0;
  // The time is split into whole tenths of a minute here, so the %4.1f below has nothing left to
  // round and can't turn 59.97 into 60.0.
  JDToDateTimeTenths(mData.mJulianDate, false, day, month, year, hour, minute, tenth);
  QStringList longs;
  for (int s = 1; s <= NumberOfSystems(); ++s)
    longs << FormatLongitude(GetLongitudeInSystem(s, true), mPlanet, fullFormat, true);
  const TAverageTail t = Average();
  QString line = QString::asprintf(
      "  %10s %2s  %.4d%.2d%.2d %.2d%4.1f %s %s %1d %s %u", GetFormatedObjectCode().toUtf8().constData(),
      GetRegionCode().toUtf8().constData(), year, month, day, hour, minute + tenth / 10.0,
      longs.join(' ').toUtf8().constData(),
      FormatPositionError(mData.mErrLong, mPlanet, fullFormat, false).toUtf8().constData(), int(mData.mSystem),
      FormatLatitude(HasOriginalLatitude() ? t.mAvLat : -100.0, mPlanet, fullFormat).toUtf8().constData(),
      unsigned(t.mNumberOfObsLong));
  while (line.endsWith(QLatin1Char(' '))) line.chop(1);
  return line;
}

// Latitude and longitude are rounded to tenths, so 12.26 and 12.34 both give 12.3 and sort as
// equal. A missing latitude gives 100, beyond every real one. Criteria not handled here give 0,
// which leaves the records tied.
double TClassObjectPositionPositionalAverages::GetSortingValue(TSortingCriterion criterion) const {
  switch (criterion) {
    case _scJD: return mData.mJulianDate;
    case _scLatitude: return HasOriginalLatitude() ? std::nearbyint(Average().mAvLat * 10.0) / 10.0 : 100.0;
    case _scLongitude: {
      if (!IsRealPlanet(mPlanet)) return 0.0;
      const int system = SortLongitudeSystem(mPlanet);
      return std::nearbyint(GetLongitudeInSystem(system, true) * 10.0) / 10.0;
    }
    case _scSystem: return mData.mSystem;
    case _scObjectCode: return ObjectCodeSortValue(GetObjectCode());
    default: return 0.0;
  }
}

bool TClassObjectPositionPositionalAverages::IsInModSystemLimits(const TClassObjectPositionModification& modData,
                                                                 const TRecordOrientationOffsets* offsetData,
                                                                 const TRecordChartShift& graData) const {
  const TObjectPositionModificationData& m = modData.mData;
  if (!InJulianDateLimits(m, mData.mJulianDate)) return false;
  // A record without a latitude is not held back by the latitude range. Otherwise the modified
  // value is tested, limits included.
  if (HasOriginalLatitude()) {
    const double b = GetModifiedLatitude(graData, modData);
    if (b < m.mSelLatFrom || b > m.mSelLatTo) return false;
  }
  double e = GetModifiedLongitude(modData, offsetData, graData);
  return InLongitudeLimits(m, e);
}
