/*
 * Keeps on/off flags in one plain struct per record kind and wraps each in a class that ties the
 * set to one planet. A wrapper's constructor fills the flags through ResetData; later they are
 * changed directly, copied from a set of the same planet, or passed through ReadFlags and
 * WriteFlags. The kFields tables hold the flags as member pointers, so that code can walk a struct
 * without naming its members.
 */
#pragma once
// Which columns a list, printout, export or comparison shows for one kind of
// record file, per body. Each set's flags are one byte each; owners store the
// flag records byte for byte in their settings files.

#include "base/binary_io.h"
#include "base/planet.h"

#include <array>

// Common parameter type of the column sets.
class TClassVisibilityColumnsAbstract {
 public:
  // Virtual, so that a set owned through a pointer to this type is destroyed as its real type.
  virtual ~TClassVisibilityColumnsAbstract() = default;
};

struct TVisibilityMeasurementsColumns {
  // The 19 flags include mDummy; taking it out would break the count kFields is declared with and
  // move the flags behind it.
  bool mViewObjectCode, mViewRegionCode, mViewObjectId_ANSI, mViewObjectDscr_ANSI, mViewDateUT, mDummy, mViewJulianDate,
      mViewLongSy1, mViewLongSy2, mViewLongSy3, mViewCurrentLong, mViewErrLong, mViewSystem, mViewPhase, mViewLatitude,
      mViewLatError, mViewImageInfo, mViewMeasurer, mViewChannel_ANSI;
  // Sized for one entry per bool above. A new flag needs the number raised and an entry in the
  // definition: entries left out there are null member pointers, which must not be followed.
  static const std::array<bool TVisibilityMeasurementsColumns::*, 19> kFields;
};

struct TVisibilityCentralMeridianTimingColumns {
  bool mViewObjectCode, mViewRegionCode, mViewObjectId_ANSI, mViewObjectDscr_ANSI, mViewDateUT, mViewErrUT,
      mViewJulianDate, mViewLongSy1, mViewLongSy2, mViewLongSy3, mViewCurrentLong, mViewErrLong, mViewSystem,
      mViewPhase, mViewChannel_ANSI, mViewInstrument, mViewEnlargement, mViewOrientation;
  static const std::array<bool TVisibilityCentralMeridianTimingColumns::*, 18> kFields;
};

struct TVisibilitySelectionsColumns {
  bool mViewObjectCode, mViewRegionCode, mViewObjectId_ANSI, mViewObjectDscr_ANSI, mViewDateUT, mViewErrUT,
      mViewJulianDate, mViewLongSy1, mViewLongSy2, mViewLongSy3, mViewCurrentLong, mViewErrLong, mViewSystem,
      mViewPhase, mViewLatitude, mViewLatError, mViewImageInfo, mViewMeasurer, mViewChannel_ANSI, mViewInstrument,
      mViewEnlargement, mViewOrientation, mViewObserverCode;
  static const std::array<bool TVisibilitySelectionsColumns::*, 23> kFields;
};

struct TVisibilityPositionalAveragesColumns {
  bool mViewDateUT, mViewJulianDate, mViewLongSy1, mViewLongSy2, mViewLongSy3, mViewCurrentLong, mViewErrLong,
      mViewSystem, mViewPhase, mViewLatitude, mViewLatError, mViewNumberOfObjPosLong;
  static const std::array<bool TVisibilityPositionalAveragesColumns::*, 12> kFields;
};

struct TVisibilityPositionalAveragesColumns2 {
  // There is no kFields here, and a walk over the table of the first set does not reach these four
  // flags, so they need handling by name.
  bool mViewObjectCode, mViewRegionCode, mViewObjectId_ANSI, mViewNumberOfObjPosLat;
};

enum TOutputValueForSingularValueComputation : uint8_t {
  _ovLongDriftInCurrentSystem = 0,
  _ovLongDriftInDefaultSystem,
  _ovMetricVelocityInCurrentSystem,
};

struct TVisibilityDriftDataColumns {
  bool mViewPlanetocenticLatitudeInDeg, mViewPlanetographicLatitudeInDeg, mViewDriftInCurrentSystemInDegPerDay,
      mViewDriftInGlobalSystemInDegPerDay, mViewMinDriftErrorInDegPerDay,
      mViewMetricVelocityInGlobalSystemInMeterPerSecond, mViewMinMetricVelocityErrorInMeterPerSecond, mViewQualityValue,
      mViewMinDriftInCurrentSystemInDegPerDay, mViewMaxDriftInCurrentSystemInDegPerDay,
      mViewMinDriftInGlobalSystemInDegPerDay, mViewMaxDriftInGlobalSystemInDegPerDay,
      mViewMinMetricVelocityInGlobalSystemInMeterPerSecond, mViewMaxMetricVelocityInGlobalSystemInMeterPerSecond;
  // Not a bool, so it cannot stand in kFields, whose entries point to bool members; the drift data
  // set therefore has its own ReadFlags and WriteFlags.
  TOutputValueForSingularValueComputation mViewDataTypeForLongitudeRanges;
  static const std::array<bool TVisibilityDriftDataColumns::*, 14> kFields;
};

struct TVisibilitySingleDriftsColumns {
  bool mViewObject, mViewRegion, mViewL0, mViewDriftL_DegPerDay, mViewSystem, mViewJD0L, mViewJDminL, mViewJDmaxL,
      mViewB0, mViewDriftB_DegPerDay, mViewJD0B, mViewJDminB, mViewJDmaxB, mViewErrorL0, mViewErrorDriftL_DegPerDay,
      mViewErrorB0, mViewErrorDriftB_DegPerDay, mViewDescription_WIDE, mViewNumberOfLongDriftRecords,
      mViewNumberOfLatDriftRecords;
  static const std::array<bool TVisibilitySingleDriftsColumns::*, 20> kFields;
};

// Column sets of the four position kinds, which also know whether they
// describe a file of the old header-less format.
template <class TData>
class TClassVisibilityPositionColumns : public TClassVisibilityColumnsAbstract {
 public:
  TClassVisibilityPositionColumns(TPlanet planet, bool oldFormat, bool allesSichtbar) : mPlanet(planet) {
    ResetData(oldFormat, allesSichtbar);
  }
  void ResetData(bool oldFormat, bool allesSichtbar);
  // Refuses a set of another planet and then changes nothing. The format mark travels with the
  // flags, so a copy can turn a new-format set into an old-format one.
  bool CopyData(const TClassVisibilityPositionColumns& fromData) {
    if (fromData.mPlanet != mPlanet) return false;
    mOldFormat = fromData.mOldFormat;
    mData = fromData.mData;
    return true;
  }
  TPlanet GetPlanet() const { return mPlanet; }
  bool IsOldFormat() const { return mOldFormat; }
  // Changes the mark alone; the flags stay as they are, whereas ResetData takes the format as an
  // argument and sets them anew.
  void SetOldFormat(bool oldFormat) { mOldFormat = oldFormat; }

  // The flag record as stored.
  bool ReadFlags(TBinaryReader& file);
  void WriteFlags(TBinaryWriter& file) const;

  TPlanet mPlanet;
  bool mOldFormat = false;
  TData mData{};
};

using TClassVisibilityMeasurementsColumns = TClassVisibilityPositionColumns<TVisibilityMeasurementsColumns>;
using TClassVisibilityCentralMeridianTimingColumns =
    TClassVisibilityPositionColumns<TVisibilityCentralMeridianTimingColumns>;
using TClassVisibilitySelectionsColumns = TClassVisibilityPositionColumns<TVisibilitySelectionsColumns>;

// Adds a second flag group to the inherited one. ResetData and CopyData hide the base versions and
// are not virtual, so a call through the base type deals with mData and leaves mData2 as it was.
class TClassVisibilityPositionalAveragesColumns
    : public TClassVisibilityPositionColumns<TVisibilityPositionalAveragesColumns> {
 public:
  TClassVisibilityPositionalAveragesColumns(TPlanet planet, bool oldFormat, bool allesSichtbar)
      : TClassVisibilityPositionColumns(planet, oldFormat, allesSichtbar) {
    // The base constructor has already run its own ResetData; this call reaches the version that
    // belongs to both groups.
    ResetData(oldFormat, allesSichtbar);
  }
  void ResetData(bool oldFormat, bool allesSichtbar);
  bool CopyData(const TClassVisibilityPositionalAveragesColumns& fromData) {
    // The base copy comes first because it checks the planet: when it refuses, mData2 must stay
    // untouched too, or the two groups would come from different sets.
    if (!TClassVisibilityPositionColumns::CopyData(fromData)) return false;
    mData2 = fromData.mData2;
    return true;
  }
  TVisibilityPositionalAveragesColumns2 mData2{};
};

// Column sets of the two drift kinds.
template <class TData>
class TClassVisibilityDriftColumns : public TClassVisibilityColumnsAbstract {
 public:
  TClassVisibilityDriftColumns(TPlanet planet, bool allesSichtbar) : mPlanet(planet) { ResetData(allesSichtbar); }
  void ResetData(bool allesSichtbar);
  bool CopyData(const TClassVisibilityDriftColumns& fromData) {
    if (fromData.mPlanet != mPlanet) return false;
    mData = fromData.mData;
    return true;
  }
  TPlanet GetPlanet() const { return mPlanet; }
  bool ReadFlags(TBinaryReader& file);
  void WriteFlags(TBinaryWriter& file) const;

  TPlanet mPlanet;
  TData mData{};
};

using TClassVisibilityDriftDataColumns = TClassVisibilityDriftColumns<TVisibilityDriftDataColumns>;
using TClassVisibilitySingleDriftsColumns = TClassVisibilityDriftColumns<TVisibilitySingleDriftsColumns>;

// ResetData has a separate body for each struct. These declarations must be seen before a use, or
// the compiler would look for a general body instead.
template <>
void TClassVisibilityPositionColumns<TVisibilityMeasurementsColumns>::ResetData(bool, bool);
template <>
void TClassVisibilityPositionColumns<TVisibilityCentralMeridianTimingColumns>::ResetData(bool, bool);
template <>
void TClassVisibilityPositionColumns<TVisibilitySelectionsColumns>::ResetData(bool, bool);
template <>
void TClassVisibilityPositionColumns<TVisibilityPositionalAveragesColumns>::ResetData(bool, bool);
template <>
void TClassVisibilityDriftColumns<TVisibilityDriftDataColumns>::ResetData(bool);
template <>
void TClassVisibilityDriftColumns<TVisibilitySingleDriftsColumns>::ResetData(bool);
// Of the two drift structs only this one carries a member that is not a bool, so it alone replaces
// the general reading and writing.
template <>
bool TClassVisibilityDriftColumns<TVisibilityDriftDataColumns>::ReadFlags(TBinaryReader&);
template <>
void TClassVisibilityDriftColumns<TVisibilityDriftDataColumns>::WriteFlags(TBinaryWriter&) const;
