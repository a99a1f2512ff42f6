#pragma once
// The settings by which the analysis tools show positions modified: the
// longitude in a chosen system relative to a drifting reference longitude,
// phase corrections, and the limits of longitude, latitude and date. It has no
// mark of its own; it lives inside its owner's settings file.

#include "base/serializeable.h"
#include "astro/map_types.h"
#include "records/object_position_types.h"

#include <cstdint>

struct TObjectPositionModificationData {
  int32_t mModVersion = 3;
  uint8_t mModSystem = 1;
  double mModLongNull = 0.0;
  double mModDriftDegPerDay = 0.0;
  double mModJDNull = 2451545.0;
  bool mModUsePhaseCorrCMT = false;
  bool mModUsePhaseCorrMEA = false;
  double mModPhaseCorrectionCMT = 0.12;
  double mModPhaseCorrectionMEA = 0.06;
  double mSelLongFrom = 0.0;
  double mSelLongTo = 360.0;
  double mSelLatFrom = -90.0;
  double mSelLatTo = 90.0;
  double mSelJDFrom = 2299238.5;
  double mSelJDTo = 2488068.5;
  bool mSelJDFromMin = true;
  bool mSelJDToMax = true;
};

struct TObjectPositionModificationData2 {
  TMapLatitudes mLatitudeType = _ML_Planetozentrisch;
};

class TClassObjectPositionModification : public TClassSerializeableAbstract {
 public:
  static constexpr int32_t kVersion = 3;

  explicit TClassObjectPositionModification(TPlanet planet);

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version >= 2; }

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassObjectPositionModification& other);
  // System, reference longitude, drift and reference date only.
  bool CopyDataModRotSystem(const TClassObjectPositionModification& other);
  void ResetPhaseCorrection();
  // A reference longitude that shifts longitudes (ShiftsLongitudes), or a drift.
  bool IsModifiedLongitude() const;

  TObjectPositionModificationData mData;
  TObjectPositionModificationData2 mData2;

 private:
  TPlanet mPlanetPrivate;
};

// Whether a reference longitude moves longitudes by more than 0.01 degrees,
// taken as an angle: 0, 360 and 720 do not, 359.95 does.
bool ShiftsLongitudes(double referenceLongitude);

// Whether a record kind's longitudes are shown modified: by the modification
// (phase correction of the kind, reference longitude or drift), by the
// orientation offsets of a selection's input file, or by a chart's shift.
// Any of the three may be absent.
bool HasLongitudeModification(TObjectDataType dataType, const TClassObjectPositionModification* modData,
                              const TRecordOrientationOffsets* offsetData, const TRecordChartShift* graData);
// Only selections, averages and additional positions take a chart's latitude shift.
bool HasLatitudeModification(TObjectDataType dataType, const TRecordChartShift* graData);
