/*
 * Holds the settings that shift and select object positions, stores them in a binary file and
 * tells whether they change a record. ReadData fills a temporary object and takes it over through
 * CopyData, so a failed read changes nothing. The free functions at the end judge settings,
 * selection offsets and chart shifts by record type, and count a shift only above a small
 * tolerance.
 */
#include "records/position_modification.h"

#include "astro/planet_constants.h"
#include "base/aligned_fields.h"

#include <cmath>

namespace {
// Everything after the version.
template <class IO, class D>
void ModificationFields(IO& io, D& d) {
  // The order is the file format: reader and writer both run this list, so a field moved or added
  // here changes how existing files are read.
  io.Field(d.mModSystem), io.Field(d.mModLongNull), io.Field(d.mModDriftDegPerDay), io.Field(d.mModJDNull);
  io.Field(d.mModUsePhaseCorrCMT), io.Field(d.mModUsePhaseCorrMEA);
  io.Field(d.mModPhaseCorrectionCMT), io.Field(d.mModPhaseCorrectionMEA);
  io.Field(d.mSelLongFrom), io.Field(d.mSelLongTo), io.Field(d.mSelLatFrom), io.Field(d.mSelLatTo);
  io.Field(d.mSelJDFrom), io.Field(d.mSelJDTo), io.Field(d.mSelJDFromMin), io.Field(d.mSelJDToMax);
}
}  // namespace

TClassObjectPositionModification::TClassObjectPositionModification(TPlanet planet) : mPlanetPrivate(planet) {
  ResetData();
}

void TClassObjectPositionModification::ResetData() {
  mData = TObjectPositionModificationData{};
  mData2.mLatitudeType = DefaultLatitudeType(mPlanetPrivate);
}

bool TClassObjectPositionModification::ReadData(TBinaryReader& file) {
  TClassObjectPositionModification tmp(mPlanetPrivate);
  TObjectPositionModificationData& d = tmp.mData;
  file.BeginRecord();
  if (!file.ReadField(d.mModVersion)) return false;
  if (!IsVersionValid(d.mModVersion)) {
    file.SetFailed();
    return false;
  }
  TAlignedFieldReader in(file);
  ModificationFields(in, d);
  if (!file.EndRecord() || !file.Ok()) return false;
  // Data before version 3 has no latitude type and keeps the planet's default, which the
  // constructor of tmp has set.
  if (d.mModVersion >= 3 && !file.ReadEnum(tmp.mData2.mLatitudeType, _ML_Planetographisch)) return false;
  // WriteData always adds the latitude type, so data from an old file must carry the current
  // version, or the next read would leave that field unread.
  d.mModVersion = kVersion;
  return CopyData(tmp);
}

bool TClassObjectPositionModification::WriteData(TBinaryWriter& file) const {
  const TObjectPositionModificationData& d = mData;
  file.BeginRecord();
  file.WriteField(d.mModVersion);
  TAlignedFieldWriter out(file);
  ModificationFields(out, d);
  file.EndRecord();
  file.WriteEnum(mData2.mLatitudeType);
  return true;
}

bool TClassObjectPositionModification::CopyData(const TClassObjectPositionModification& other) {
  // Settings of another planet are refused before anything is copied.
  if (other.mPlanetPrivate != mPlanetPrivate) return false;
  mData = other.mData;
  mData2 = other.mData2;
  return true;
}

bool TClassObjectPositionModification::CopyDataModRotSystem(const TClassObjectPositionModification& other) {
  // Takes over the rotation system only; phase correction and selection ranges stay. Unlike
  // CopyData, it does not compare the planets.
  mData.mModSystem = other.mData.mModSystem;
  mData.mModLongNull = other.mData.mModLongNull;
  mData.mModDriftDegPerDay = other.mData.mModDriftDegPerDay;
  mData.mModJDNull = other.mData.mModJDNull;
  return true;
}

void TClassObjectPositionModification::ResetPhaseCorrection() {
  // Only the switches go off; the stored correction values stay.
  mData.mModUsePhaseCorrCMT = false;
  mData.mModUsePhaseCorrMEA = false;
}

// Longitudes are angles: a reference of 360 or 720 shifts nothing, and one of
// 359.995 shifts by as little as one of 0.005.
bool ShiftsLongitudes(double referenceLongitude) {
  // The remainder lies between -180 and 180, so 359.995 becomes -0.005. An infinite or NaN
  // reference gives NaN, which counts as no shift.
  const double l = std::fabs(std::remainder(referenceLongitude, 360.0));
  return std::isfinite(l) && l > 0.01;
}

bool TClassObjectPositionModification::IsModifiedLongitude() const {
  return ShiftsLongitudes(mData.mModLongNull) || std::fabs(mData.mModDriftDegPerDay) > 1e-7;
}

namespace {
constexpr bool TakesChartShift(TObjectDataType t) {
  // Measurements and timings are left out, so a chart shift never marks them as modified.
  return t == _odAdditionalPosition || t == _odSelection || t == _odMeanPosition;
}
bool UsedOffset(bool use, double deg) { return use && std::fabs(deg) > 0.01; }
}  // namespace

bool HasLongitudeModification(TObjectDataType dataType, const TClassObjectPositionModification* modData,
                              const TRecordOrientationOffsets* offsetData, const TRecordChartShift* graData) {
  if (modData) {
    // Each phase switch counts only for its own record type, while a changed reference longitude
    // or drift counts for every type.
    const TObjectPositionModificationData& m = modData->mData;
    if ((m.mModUsePhaseCorrCMT && dataType == _odCentralMeridianTiming) ||
        (m.mModUsePhaseCorrMEA && dataType == _odMeasurement) || modData->IsModifiedLongitude())
      return true;
  }
  if (offsetData) {
    const TRecordOrientationOffsets& o = *offsetData;
    // A measurement looks at the IR offset alone, a timing at all five: an SR offset of 0.5
    // degrees in use marks a timing but not a measurement.
    if (dataType == _odMeasurement && UsedOffset(o.mUseOfsIR, o.mOfsIR_Deg)) return true;
    if (dataType == _odCentralMeridianTiming &&
        (UsedOffset(o.mUseOfsSR, o.mOfsSR_Deg) || UsedOffset(o.mUseOfsSV, o.mOfsSV_Deg) ||
         UsedOffset(o.mUseOfsNR, o.mOfsNR_Deg) || UsedOffset(o.mUseOfsNV, o.mOfsNV_Deg) ||
         UsedOffset(o.mUseOfsIR, o.mOfsIR_Deg)))
      return true;
  }
  return graData && TakesChartShift(dataType) && std::fabs(graData->mLongitudeShiftInDeg) > 0.01;
}

bool HasLatitudeModification(TObjectDataType dataType, const TRecordChartShift* graData) {
  return graData && TakesChartShift(dataType) && std::fabs(graData->mLatitudeShiftInDeg) > 0.01;
}
