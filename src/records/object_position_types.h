#pragma once
// Vocabulary shared by every object-position record: record kinds, the record
// flag byte, the error set of the plausibility tests, the tolerances of the
// record family, the sort criteria and export kinds, and the plain inputs by
// which the selection and chart tools pass their offsets and shifts down to
// the records.

#include "astro/ephemeris_parameter.h"  // MinValidJulianDate, MaxValidJulianDate
#include "astro/observing_place.h"
#include "base/planet.h"
#include "base/string_id.h"

#include <cstdint>

enum TObjectDataType : uint8_t {
  _odMeasurement = 0,
  _odCentralMeridianTiming = 1,
  _odAdditionalPosition = 2,
  _odSelection = 3,
  _odMeanPosition = 4,
};
constexpr int kLastObjectDataType = _odMeanPosition;

// --- Record flag byte (byte 1 of every current-format record) ---
constexpr uint8_t kRecordVersionMask = 0x07;
constexpr uint8_t kPFDistanceFlag = 0x08;
constexpr uint8_t kObservingPlaceMask = 0x70;
constexpr uint8_t kNSDistanceFlag = 0x80;

// Clears the place bits and sets those of the place; unknown places stay clear.
constexpr uint8_t WithObservingPlace(uint8_t flags, TObservingPlace place) {
  flags &= uint8_t(~kObservingPlaceMask);
  if (place == _SpaceCraftNewHorizons) flags |= 0x10;
  return flags;
}
constexpr TObservingPlace ObservingPlaceOf(uint8_t flags) {
  return (flags & kObservingPlaceMask) == 0x10 ? _SpaceCraftNewHorizons : _PlanetEarth;
}

// --- Error set: member n is bit n of a 64-bit word ---
enum TObjectErrorCode : uint8_t {
  _ecJDError = 0,
  _ecJDDateTimeInconsistentError,
  _ecLongitude1Error,
  _ecLongitude2Error,
  _ecLongitude3Error,
  _ecLongitudesInconsistentCMTWarning,
  _ecLongitudesInconsistentCMTError,
  _ecLongitudesInconsistentMEAWarning,
  _ecLongitudesInconsistentMEAError,
  _ecObjectNotVisible,
  _ecLongErrorError,
  _ecLatitudeError,
  _ecLatErrorError,
  _ecSystemError,
  _ecObjectCodeError,
  _ecRegionCodeError,
  _ecObjectRegionError,
  _ecRegionSystemError,
  _ecRegionLatitude,
  _ecFileError,
  _ecInstrumentError,
  _ecMagnificationError,
  _ecImageOrientationError,
  _ecPhaseError,
  _ecASCIIError,
  _ecInvalidRecord,
  _ecL0Error,
  _ecLongDriftError,
  _ecLongDriftErrorError,
  _ecLongRefJDError,
  _ecLongMinJDError,
  _ecLongMaxJDError,
  _ecLongMaxIsLessThanMinJDError,
  _ecB0Error,
  _ecLatDriftError,
  _ecLatDriftErrorError,
  _ecLatRefJDError,
  _ecLatMinJDError,
  _ecLatMaxJDError,
  _ecLatMaxIsLessThanMinJDError,
  _ecNoValidDriftData,
  _ecNoValidLongDriftData,
  _ecNoValidLatDriftData,
  _ecLongDriftRecordsError,
  _ecLatDriftRecordsError,
};
constexpr int kObjectErrorCodeCount = 45;

struct TObjectErrorCodes {
  uint64_t bits = 0;
  void Include(TObjectErrorCode c) { bits |= uint64_t(1) << c; }
  bool Contains(TObjectErrorCode c) const { return (bits >> c) & 1u; }
  bool Empty() const { return bits == 0; }
  void Clear() { bits = 0; }
};

// The message by which the record tests report a member (members 0..25; the
// single-drift members have messages of their own). _ObjectcodeError_NoError
// for members without a message here.
TStringID ObjectErrorCodeTextID(TObjectErrorCode code);

// --- Tolerances of the record family (degrees unless stated) ---
constexpr double MaxOldDateDifference = 1.1574e-05;  // days
constexpr double CMTLongitudeWarningLimit = 0.01;
constexpr double CMTLongitudeErrorLimit = 0.3;
constexpr double MEASystemWarningLimit = 0.02;
constexpr double MEASystemErrorLimit = 2.0;
constexpr double PhaseTolerance = 0.01;
constexpr double MoonPhaseTolerance = 2.06;

// A stored latitude that rounds to this means "no latitude" (current records);
// old header-less records store 100 instead.
constexpr double kNoLatitude = 10000.0;
constexpr double kOldNoLatitude = 100.0;
// The region latitude of a body or code without one.
constexpr double kNoRegionLatitude = 100.0;

// --- Capacities of the records' short strings and wide arrays ---
constexpr int kObjectCodeCapacity = 9;
constexpr int kRegionCodeCapacity = 2;
constexpr int kObjectIdCapacity = 16;
constexpr int kObjectDscrCapacity = 32;
constexpr int kChannelCapacity = 4;
constexpr int kMeasurerCodeCapacity = 3;
constexpr int kInstrumentCapacity = 5;
constexpr int kNoteUnits = 33;
constexpr int kObserverCodeUnits = 17;

enum TSortingCriterion : uint8_t {
  _scNoCriterion = 0,
  _scJD,
  _scLatitude,
  _scRegionCode,
  _scObjectCode,
  _scLongitude,
  _scSystem,
  _scMeasurer,
  _scColourChannel,
  _scObserverCode,
};

enum TExportType : uint8_t { _ExportPRT = 0, _ExportTXT = 1, _ExportCSV = 2, _ExportDBF = 3 };

// The per-orientation longitude offsets of one input file of a selection, as
// the selection tool hands them to the records (IR is the orientation of
// measurements).
struct TRecordOrientationOffsets {
  bool mUseOfsSR = false, mUseOfsSV = false, mUseOfsNR = false, mUseOfsNV = false, mUseOfsIR = false;
  double mOfsSR_Deg = 0, mOfsSV_Deg = 0, mOfsNR_Deg = 0, mOfsNV_Deg = 0, mOfsIR_Deg = 0;
};

// The shifts of one data file of a position chart.
struct TRecordChartShift {
  double mLongitudeShiftInDeg = 0;
  double mLatitudeShiftInDeg = 0;
};
