#pragma once
// The last values of the drift converter of one body. Kept only inside the
// global configuration file; there is no file of this kind of its own.

#include "base/serializeable.h"

struct TDriftComputationSettings {
  int32_t mDCSVersion = 2;
  TPlanet mPlanet = _Unknown;
  int32_t mSystemInput = 1;
  int32_t mSystemOutput = 1;
  double mDriftDegPerDay = 0;
  double mDriftDegPerDayError = 0;
  double mLatDeg = 0;
  double mLatDegError = 0;
  double mDriftLatDegPerDay = 0;
  double mDriftLatDegPerDayError = 0;
  double mRotationTimeHour = 0;
  double mRotationTimeHourError = 0;
  double mMetricalVelocityMeterPerSec = 0;
  double mMetricalVelocityMeterPerSecError = 0;
  double mMetricalVelocityLatMeterPerSec = 0;
  double mMetricalVelocityLatMeterPerSecError = 0;
};

class TClassConfigDriftComputation : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**DCS**";
  static constexpr int32_t kVersion = 2;
  static constexpr int kRecordSize = 120;

  explicit TClassConfigDriftComputation(TPlanet forPlanet);

  void ResetData() override;
  // Accepts exactly version 2 of the own body.
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version == kVersion; }

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  // False, copying nothing, for settings of another body.
  bool CopyData(const TClassConfigDriftComputation& fromConfig);

  TDriftComputationSettings mData;

 private:
  TPlanet mPlanetPrivate;
};
