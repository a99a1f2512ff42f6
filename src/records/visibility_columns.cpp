/*
 * Holds the flags that say which columns a list shows, and reads, writes and resets them for each
 * kind of list. Each flag structure has a table of member pointers, and ReadBools and WriteBools
 * walk that table, so its order is the order in the stream. The position classes set their
 * defaults from the body and the format through Make, while the drift classes set every flag to
 * one value. Explicit instantiations at the end provide the template members to other source
 * files.
 */
#include "records/visibility_columns.h"

#include "astro/planet_constants.h"

using M = TVisibilityMeasurementsColumns;
// Moving, adding or removing an entry changes what stored settings mean. mDummy is read and
// written like the rest and holds the sixth place, where the next two tables have mViewErrUT.
const std::array<bool M::*, 19> M::kFields = {
    &M::mViewObjectCode,  &M::mViewRegionCode, &M::mViewObjectId_ANSI, &M::mViewObjectDscr_ANSI, &M::mViewDateUT,
    &M::mDummy,           &M::mViewJulianDate, &M::mViewLongSy1,       &M::mViewLongSy2,         &M::mViewLongSy3,
    &M::mViewCurrentLong, &M::mViewErrLong,    &M::mViewSystem,        &M::mViewPhase,           &M::mViewLatitude,
    &M::mViewLatError,    &M::mViewImageInfo,  &M::mViewMeasurer,      &M::mViewChannel_ANSI};

using C = TVisibilityCentralMeridianTimingColumns;
const std::array<bool C::*, 18> C::kFields = {
    &C::mViewObjectCode,  &C::mViewRegionCode,  &C::mViewObjectId_ANSI, &C::mViewObjectDscr_ANSI, &C::mViewDateUT,
    &C::mViewErrUT,       &C::mViewJulianDate,  &C::mViewLongSy1,       &C::mViewLongSy2,         &C::mViewLongSy3,
    &C::mViewCurrentLong, &C::mViewErrLong,     &C::mViewSystem,        &C::mViewPhase,           &C::mViewChannel_ANSI,
    &C::mViewInstrument,  &C::mViewEnlargement, &C::mViewOrientation};

using S = TVisibilitySelectionsColumns;
// Joins the flags of the two tables above, without mDummy, and adds mViewObserverCode.
const std::array<bool S::*, 23> S::kFields = {
    &S::mViewObjectCode,  &S::mViewRegionCode,  &S::mViewObjectId_ANSI, &S::mViewObjectDscr_ANSI, &S::mViewDateUT,
    &S::mViewErrUT,       &S::mViewJulianDate,  &S::mViewLongSy1,       &S::mViewLongSy2,         &S::mViewLongSy3,
    &S::mViewCurrentLong, &S::mViewErrLong,     &S::mViewSystem,        &S::mViewPhase,           &S::mViewLatitude,
    &S::mViewLatError,    &S::mViewImageInfo,   &S::mViewMeasurer,      &S::mViewChannel_ANSI,    &S::mViewInstrument,
    &S::mViewEnlargement, &S::mViewOrientation, &S::mViewObserverCode};

using P = TVisibilityPositionalAveragesColumns;
// The flags in mData2 of the averages class are not in this table, so the template's ReadFlags and
// WriteFlags do not carry them.
const std::array<bool P::*, 12> P::kFields = {&P::mViewDateUT,   &P::mViewJulianDate, &P::mViewLongSy1,
                                              &P::mViewLongSy2,  &P::mViewLongSy3,    &P::mViewCurrentLong,
                                              &P::mViewErrLong,  &P::mViewSystem,     &P::mViewPhase,
                                              &P::mViewLatitude, &P::mViewLatError,   &P::mViewNumberOfObjPosLong};

using D = TVisibilityDriftDataColumns;
// mViewDataTypeForLongitudeRanges is an enum and cannot stand in a table of bool members. The
// specialised ReadFlags and WriteFlags handle it after these flags.
const std::array<bool D::*, 14> D::kFields = {&D::mViewPlanetocenticLatitudeInDeg,
                                              &D::mViewPlanetographicLatitudeInDeg,
                                              &D::mViewDriftInCurrentSystemInDegPerDay,
                                              &D::mViewDriftInGlobalSystemInDegPerDay,
                                              &D::mViewMinDriftErrorInDegPerDay,
                                              &D::mViewMetricVelocityInGlobalSystemInMeterPerSecond,
                                              &D::mViewMinMetricVelocityErrorInMeterPerSecond,
                                              &D::mViewQualityValue,
                                              &D::mViewMinDriftInCurrentSystemInDegPerDay,
                                              &D::mViewMaxDriftInCurrentSystemInDegPerDay,
                                              &D::mViewMinDriftInGlobalSystemInDegPerDay,
                                              &D::mViewMaxDriftInGlobalSystemInDegPerDay,
                                              &D::mViewMinMetricVelocityInGlobalSystemInMeterPerSecond,
                                              &D::mViewMaxMetricVelocityInGlobalSystemInMeterPerSecond};

using SD = TVisibilitySingleDriftsColumns;
// This is the stream order, not the order on screen: GetRecordStringList places each error next to
// its value, while here the errors come after the dates.
const std::array<bool SD::*, 20> SD::kFields = {&SD::mViewObject,
                                                &SD::mViewRegion,
                                                &SD::mViewL0,
                                                &SD::mViewDriftL_DegPerDay,
                                                &SD::mViewSystem,
                                                &SD::mViewJD0L,
                                                &SD::mViewJDminL,
                                                &SD::mViewJDmaxL,
                                                &SD::mViewB0,
                                                &SD::mViewDriftB_DegPerDay,
                                                &SD::mViewJD0B,
                                                &SD::mViewJDminB,
                                                &SD::mViewJDmaxB,
                                                &SD::mViewErrorL0,
                                                &SD::mViewErrorDriftL_DegPerDay,
                                                &SD::mViewErrorB0,
                                                &SD::mViewErrorDriftB_DegPerDay,
                                                &SD::mViewDescription_WIDE,
                                                &SD::mViewNumberOfLongDriftRecords,
                                                &SD::mViewNumberOfLatDriftRecords};

namespace {
template <class T, size_t N>
bool ReadBools(TBinaryReader& f, T& d, const std::array<bool T::*, N>& fields) {
  // Reading into a copy means that a stream ending half way leaves d as it was. Starting from d
  // also keeps members that are not in the table.
  T tmp = d;
  for (bool T::*m : fields) {
    if (!f.Read(tmp.*m)) return false;
  }
  d = tmp;
  return true;
}

template <class T, size_t N>
void WriteBools(TBinaryWriter& f, const T& d, const std::array<bool T::*, N>& fields) {
  for (bool T::*m : fields) f.Write(d.*m);
}

struct Conditions {
  bool all, js, isNew, sys2, sys3, notSun;
};

// Each condition includes all, so with all false every flag built from them is off. For a body
// with two longitude systems, sys2 follows all and sys3 is false.
Conditions Make(TPlanet p, bool oldFormat, bool all) {
  return {all,
          all && (p == _Jupiter || p == _Saturn),
          all && !oldFormat,
          all && NumberOfLongitudeSystems(p) >= 2,
          all && NumberOfLongitudeSystems(p) >= 3,
          all && p != _Sun};
}
}  // namespace

template <class TData>
bool TClassVisibilityPositionColumns<TData>::ReadFlags(TBinaryReader& file) {
  return ReadBools(file, mData, TData::kFields);
}

template <class TData>
void TClassVisibilityPositionColumns<TData>::WriteFlags(TBinaryWriter& file) const {
  WriteBools(file, mData, TData::kFields);
}

template <>
void TClassVisibilityPositionColumns<M>::ResetData(bool oldFormat, bool allesSichtbar) {
  mOldFormat = oldFormat;
  const Conditions c = Make(mPlanet, oldFormat, allesSichtbar);
  // The values go by position to the members as declared in the structure, not through kFields. A
  // member added in the middle shifts the values after it, and the compiler may accept that since
  // they are all bool. The second false, for the current longitude, keeps that column off even
  // when everything else is to be visible.
  mData = {c.all, c.js,  c.isNew, c.isNew,  c.all, false, c.all, c.all, c.sys2, c.sys3,
           false, c.all, c.sys2,  c.notSun, c.all, c.all, c.all, c.all, c.all};
}

template <>
void TClassVisibilityPositionColumns<C>::ResetData(bool oldFormat, bool allesSichtbar) {
  mOldFormat = oldFormat;
  const Conditions c = Make(mPlanet, oldFormat, allesSichtbar);
  // Unlike in the measurements, the channel flag depends on the new format here.
  mData = {c.all,  c.js,  c.isNew, c.isNew, c.all,    c.all,   c.all, c.all, c.sys2,
           c.sys3, false, c.all,   c.sys2,  c.notSun, c.isNew, c.all, c.all, c.all};
}

template <>
void TClassVisibilityPositionColumns<S>::ResetData(bool oldFormat, bool allesSichtbar) {
  mOldFormat = oldFormat;
  const Conditions c = Make(mPlanet, oldFormat, allesSichtbar);
  // The flags known from the timings but not from the measurements, namely time error, instrument,
  // enlargement and orientation, are on for Jupiter and Saturn only.
  mData = {c.all,  c.js,     c.isNew, c.isNew, c.all, c.js,  c.all, c.all, c.sys2, c.sys3, false, c.all,
           c.sys2, c.notSun, c.all,   c.all,   c.all, c.all, c.all, c.js,  c.js,   c.js,   c.all};
}

template <>
void TClassVisibilityPositionColumns<P>::ResetData(bool oldFormat, bool allesSichtbar) {
  mOldFormat = oldFormat;
  const Conditions c = Make(mPlanet, oldFormat, allesSichtbar);
  // Phase, latitude and latitude error need the new format here, and phase is also off for the
  // Sun.
  mData = {c.all, c.all, c.all, c.sys2, c.sys3, false, c.all, c.sys2, c.isNew && c.notSun, c.isNew, c.isNew, c.all};
}

void TClassVisibilityPositionalAveragesColumns::ResetData(bool oldFormat, bool allesSichtbar) {
  // The base version fills mData and mOldFormat; this override adds mData2, whose second flag is
  // further limited to Jupiter and Saturn.
  TClassVisibilityPositionColumns::ResetData(oldFormat, allesSichtbar);
  const Conditions c = Make(mPlanet, oldFormat, allesSichtbar);
  mData2 = {c.isNew, c.isNew && c.js, c.isNew, c.isNew};
}

template <class TData>
bool TClassVisibilityDriftColumns<TData>::ReadFlags(TBinaryReader& file) {
  return ReadBools(file, mData, TData::kFields);
}

template <>
bool TClassVisibilityDriftColumns<D>::ReadFlags(TBinaryReader& file) {
  // Flags and enum are taken over together: if the enum cannot be read, the flags already read are
  // dropped as well. The last argument is the highest value ReadEnum is given to accept.
  D tmp = mData;
  if (!ReadBools(file, tmp, D::kFields) ||
      !file.ReadEnum(tmp.mViewDataTypeForLongitudeRanges, _ovMetricVelocityInCurrentSystem))
    return false;
  mData = tmp;
  return true;
}

template <class TData>
void TClassVisibilityDriftColumns<TData>::WriteFlags(TBinaryWriter& file) const {
  WriteBools(file, mData, TData::kFields);
}

template <>
void TClassVisibilityDriftColumns<D>::WriteFlags(TBinaryWriter& file) const {
  // The enum must follow the flags, because ReadFlags expects it there.
  WriteBools(file, mData, D::kFields);
  file.WriteEnum(mData.mViewDataTypeForLongitudeRanges);
}

template <>
void TClassVisibilityDriftColumns<D>::ResetData(bool allesSichtbar) {
  for (bool D::*m : D::kFields) mData.*m = allesSichtbar;
  // This is a choice of quantity and not a visibility flag, so it gets the same default whatever
  // allesSichtbar says.
  mData.mViewDataTypeForLongitudeRanges = _ovLongDriftInCurrentSystem;
}

template <>
void TClassVisibilityDriftColumns<SD>::ResetData(bool allesSichtbar) {
  for (bool SD::*m : SD::kFields) mData.*m = allesSichtbar;
}

// These lines must stay below the specialisations: C++ requires a member to be specialised before
// its first implicit or explicit instantiation. A new flag structure needs its own line here, as
// the template bodies are in this source file.
template class TClassVisibilityPositionColumns<M>;
template class TClassVisibilityPositionColumns<C>;
template class TClassVisibilityPositionColumns<S>;
template class TClassVisibilityPositionColumns<P>;
template class TClassVisibilityDriftColumns<D>;
template class TClassVisibilityDriftColumns<SD>;
