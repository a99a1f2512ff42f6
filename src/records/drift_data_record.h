#pragma once
// One drift-data record: the longitude drift of the cloud features at one
// latitude, found by the drift extraction from a pair of maps or averaged over
// several extractions, as a global value, a min/max band or one value per
// longitude range; its 92-byte stored form with the 56-byte range blocks, its
// conversions between longitude systems, units and velocities, averaging,
// tolerance equality and the cells of lists and exports.

#include "base/binary_io.h"
#include "base/planet.h"
#include "records/object_position.h"
#include "records/record_io.h"
#include "records/visibility_columns.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

enum TDriftDataType : uint8_t {
  _GlobalDrift = 0,
  _GlobalDriftAverages,
  _MinMaxDrift,
  _MinMaxDriftAverages,
  _DriftsInLongitudeRanges,
  _DriftsInLongitudeRangesAverages,
};
constexpr int kLastDriftDataType = _DriftsInLongitudeRangesAverages;

// The three families: 0 global, 1 min/max, 2 ranges; -1 for a byte outside the kinds.
constexpr int DriftDataFamily(int kind) { return kind >= 0 && kind <= kLastDriftDataType ? kind / 2 : -1; }

// Two drift values agree when they differ by no more than this.
constexpr double kDriftDataTolerance = 4e-05;

struct TDriftInLongutudeRangeData {
  TShortString<7> mLRDKennung;
  uint8_t mIsValid = 0;
  std::array<char, 3> mPad1{};
  double mMinLongitudeInDeg = 0.0;
  double mMaxLongitudeInDeg = 360.0;
  double mDriftInCurrentSystemInDegPerDay = 0;
  double mDriftInGlobalSystemInDegPerDay = 0;
  double mMetricVelocityInGlobalSystemInMeterPerSecond = 0;
  uint8_t mDefaultDataType = 0;
  std::array<char, 3> mPad2{};
};
inline constexpr auto kDriftInLongitudeRangeList = [](auto& io, auto& r) {
  io.Field(r.mLRDKennung), io.Field(r.mIsValid), io.Field(r.mPad1), io.Field(r.mMinLongitudeInDeg);
  io.Field(r.mMaxLongitudeInDeg), io.Field(r.mDriftInCurrentSystemInDegPerDay);
  io.Field(r.mDriftInGlobalSystemInDegPerDay), io.Field(r.mMetricVelocityInGlobalSystemInMeterPerSecond);
  io.Field(r.mDefaultDataType), io.Field(r.mPad2);
};
static_assert(PackedRecordSize<TDriftInLongutudeRangeData>(kDriftInLongitudeRangeList) == 56);

// The stored record. The 48 bytes from offset 44 depend on the kind: six
// doubles (global or min/max values) or, for the range kinds, the range count
// followed by zeros; they are kept as bytes so every record is written back
// exactly as it was read.
struct TDriftData {
  TShortString<7> mDDRKennung;
  int32_t mDDRVersion = 1;
  uint8_t mPlanet = 0;
  std::array<char, 3> mPad1{};
  int32_t mGlobalDriftSystem = 1;
  int32_t mCurrentDriftSystem = 1;
  double mPlanetocenticLatitudeInDeg = 0;
  double mPlanetographicLatitudeInDeg = 0;
  uint8_t mDriftDataType = 0;
  std::array<char, 3> mPad2{};
  std::array<char, 48> mVariant{};

  // Global kinds: 0 drift in the current system, 1 drift in the global system,
  // 2 drift error, 3 velocity (global system), 4 velocity error, 5 quality.
  // Min/max kinds: 0/1 min/max drift (current system), 2/3 min/max drift
  // (global system), 4/5 min/max velocity (global system).
  double Value(int i) const;
  void SetValue(int i, double v);
  int32_t RangeCount() const;  // range kinds
  void SetRangeCount(int32_t n);
};
inline constexpr auto kDriftDataList = [](auto& io, auto& r) {
  io.Field(r.mDDRKennung), io.Field(r.mDDRVersion), io.Field(r.mPlanet), io.Field(r.mPad1);
  io.Field(r.mGlobalDriftSystem), io.Field(r.mCurrentDriftSystem), io.Field(r.mPlanetocenticLatitudeInDeg);
  io.Field(r.mPlanetographicLatitudeInDeg), io.Field(r.mDriftDataType), io.Field(r.mPad2), io.Field(r.mVariant);
};
static_assert(PackedRecordSize<TDriftData>(kDriftDataList) == 92);

class TClassDriftInLongutudeRange {
 public:
  static constexpr int kRecordSize = 56;

  TClassDriftInLongutudeRange() { ResetData(); }  // CreateEmpty
  static TClassDriftInLongutudeRange CreateNotValid(double minLongitudeInDeg, double maxLongitudeInDeg,
                                                    TOutputValueForSingularValueComputation defaultDataType);
  static TClassDriftInLongutudeRange Create(double minLongitudeInDeg, double maxLongitudeInDeg,
                                            double driftInCurrentSystemInDegPerDay,
                                            double driftInGlobalSystemInDegPerDay,
                                            double metricVelocityInGlobalSystemInMeterPerSecond,
                                            TOutputValueForSingularValueComputation defaultDataType);
  void ResetData();
  void CopyData(const TClassDriftInLongutudeRange& from) { *this = from; }
  bool ReadData(TBinaryReader& file);
  void WriteData(TBinaryWriter& file) const;

  bool IsValid() const { return mData.mIsValid != 0; }
  double GetMinLongitudeInDeg() const { return mData.mMinLongitudeInDeg; }
  double GetMaxLongitudeInDeg() const { return mData.mMaxLongitudeInDeg; }
  // The middle of the range, across 0/360 when the lower edge lies above the upper; 0 <= result < 360.
  double GetMeanLongitudeInDeg() const;
  double GetDriftInCurrentSystemInDegPerDay() const { return mData.mDriftInCurrentSystemInDegPerDay; }
  double GetDriftInGlobalSystemInDegPerDay() const { return mData.mDriftInGlobalSystemInDegPerDay; }
  double GetMetricVelocityInGlobalSystemInMeterPerSecond() const {
    return mData.mMetricVelocityInGlobalSystemInMeterPerSecond;
  }
  TOutputValueForSingularValueComputation GetDefaultDataType() const {
    return TOutputValueForSingularValueComputation(mData.mDefaultDataType);
  }
  int GetNumberOfAdditions() const { return mNumerOfAdditions; }

  // Sums valid ranges (a range that is not valid is refused); DivBy makes the sum their mean.
  bool Add(const TClassDriftInLongutudeRange& rec);
  void DivBy();
  bool IsEqually(const TClassDriftInLongutudeRange& rec) const;
  void CorrectDriftValues(double deltaDriftInDegPerDay, TPlanet planet, double latitude);

  TDriftInLongutudeRangeData mData;
  int32_t mNumerOfAdditions = 0;
};

class TClassDriftDataRecord {
 public:
  static constexpr int kRecordSize = 92;

  TClassDriftDataRecord(TPlanet planet, TDriftDataType driftDataType, int32_t globalDriftSystemPrivate,
                        int32_t currentDriftSystemPrivate, double planetocenticLatitudeInDeg,
                        double planetographicLatitudeInDeg);
  void ResetData();
  bool SetGlobalDriftData(double driftInCurrentSystemInDegPerDay, double driftInGlobalSystemInDegPerDay,
                          double minDriftErrorInDegPerDay, double metricVelocityInGlobalSystemInMeterPerSecond,
                          double minMetricVelocityErrorInMeterPerSecond, double qualityValue);
  bool SetMinMaxData(double minDriftInCurrentSystemInDegPerDay, double maxDriftInCurrentSystemInDegPerDay,
                     double minDriftInGlobalSystemInDegPerDay, double maxDriftInGlobalSystemInDegPerDay,
                     double minMetricVelocityInGlobalSystemInMeterPerSecond,
                     double maxMetricVelocityInGlobalSystemInMeterPerSecond);

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  TDriftDataType GetDriftDataType() const { return mDriftDataTypePrivate; }
  int32_t GetGlobalDriftSystem() const { return mGlobalDriftSystemPrivate; }
  int32_t GetCurrentDriftSystem() const { return mCurrentDriftSystemPrivate; }
  double GetPlanetocentricLatitudeInDeg() const { return mData.mPlanetocenticLatitudeInDeg; }
  double GetPlanetographicLatitudeInDeg() const { return mData.mPlanetographicLatitudeInDeg; }
  bool IsRangeKind() const { return DriftDataFamily(mDriftDataTypePrivate) == 2; }

  // Refused (false, nothing changed) for another body, kind or system, or a
  // range record whose list and count disagree.
  bool CopyData(const TClassDriftDataRecord& from);
  // The record and its ranges at the reader's position; false (record
  // unchanged) for a wrong mark, version, body, kind or systems, or a cut record.
  bool ReadData(TBinaryReader& file);
  // False when the range count exceeds the ranges the record holds.
  bool WriteData(TBinaryWriter& file);
  int GetRecordSize(int numberOfLongitudeRanges) const {
    return IsRangeKind() ? kRecordSize + TClassDriftInLongutudeRange::kRecordSize * numberOfLongitudeRanges
                         : kRecordSize;
  }

  bool Add(const TClassDriftDataRecord& rec);
  void DivBy(int val);
  bool IsEqually(const TClassDriftDataRecord& rec) const;

  double GetCorrectedDriftValue(double sourceDrift, int sourceSystem, int destSystem,
                                double deltaDriftInDegPerDay) const;
  double GetCorrectedVelocityValue(double sourceDrift, int sourceSystem, int destSystem,
                                   double deltaDriftInDegPerDay) const;
  double GetGlobalDriftInDegPerDayInSystem(int system, double deltaDriftInDegPerDay) const;
  double GetGlobalDriftInDegPerMonthInSystem(int system, double deltaDriftInDegPerDay) const {
    return 30.0 * GetGlobalDriftInDegPerDayInSystem(system, deltaDriftInDegPerDay);
  }
  double GetGlobalVelocityInMeterPerSecondInSystem(int system, double deltaDriftInDegPerDay) const;
  double GetGlobalDriftErrorInDegPerDay() const;
  double GetGlobalDriftErrorInDegPerMonth() const { return 30.0 * GetGlobalDriftErrorInDegPerDay(); }
  double GetGlobalVelocityErrorInMeterPerSecond() const;
  bool GetMinMaxDriftInDegPerDayInSystem(int system, double deltaDriftInDegPerDay, double& minDrift,
                                         double& maxDrift) const;
  bool GetMinMaxDriftInDegPerMonthInSystem(int system, double deltaDriftInDegPerDay, double& minDrift,
                                           double& maxDrift) const;
  bool GetMinMaxVelocityInMeterPerSecondInSystem(int system, double deltaDriftInDegPerDay, double& minVelocity,
                                                 double& maxVelocity) const;
  void CorrectDriftValues(double deltaDriftInDegPerDay);

  // The cells of one list, printout or export row (drift_data_texts.cpp).
  std::vector<TRecordStringItem> GetRecordStringList(int recordNumber, TExportType exportType,
                                                     const TClassVisibilityDriftDataColumns& columns,
                                                     const TRecordTextContext& config) const;

  TDriftData mData;
  std::vector<TClassDriftInLongutudeRange> mListDriftsInLongitudeRanges;

 private:
  // The latitude the wind speed of this body is computed at.
  double VelocityLatitude() const;
  double WindSpeed(double drift) const;

  TPlanet mPlanetPrivate;
  TDriftDataType mDriftDataTypePrivate;
  int32_t mGlobalDriftSystemPrivate;
  int32_t mCurrentDriftSystemPrivate;
};
