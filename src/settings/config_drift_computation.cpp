#include "settings/config_drift_computation.h"

TClassConfigDriftComputation::TClassConfigDriftComputation(TPlanet forPlanet)
    : mPlanetPrivate(forPlanet) {
  ResetData();
}

void TClassConfigDriftComputation::ResetData() {
  mData = TDriftComputationSettings();
  mData.mDCSVersion = kVersion;
  mData.mPlanet = mPlanetPrivate;
}

bool TClassConfigDriftComputation::CopyData(const TClassConfigDriftComputation& fromConfig) {
  if (fromConfig.GetPlanet() != mPlanetPrivate) return false;
  mData = fromConfig.mData;
  return true;
}

bool TClassConfigDriftComputation::ReadData(TBinaryReader& file) {
  TClassConfigDriftComputation tmp(mPlanetPrivate);
  TDriftComputationSettings& d = tmp.mData;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mDCSVersion) || !file.ReadPlanet(d.mPlanet, false))
    return false;
  file.ReadField(d.mSystemInput);
  file.ReadField(d.mSystemOutput);
  for (double* v : {&d.mDriftDegPerDay, &d.mDriftDegPerDayError, &d.mLatDeg, &d.mLatDegError,
                    &d.mDriftLatDegPerDay, &d.mDriftLatDegPerDayError, &d.mRotationTimeHour,
                    &d.mRotationTimeHourError, &d.mMetricalVelocityMeterPerSec,
                    &d.mMetricalVelocityMeterPerSecError, &d.mMetricalVelocityLatMeterPerSec,
                    &d.mMetricalVelocityLatMeterPerSecError})
    file.ReadField(*v);
  if (!file.EndRecord() || d.mPlanet != mPlanetPrivate) return false;
  d.mDCSVersion = kVersion;
  return CopyData(tmp);
}

bool TClassConfigDriftComputation::WriteData(TBinaryWriter& file) const {
  const TDriftComputationSettings& d = mData;
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, d.mDCSVersion);
  file.WriteEnum(d.mPlanet);
  file.WriteField(d.mSystemInput);
  file.WriteField(d.mSystemOutput);
  for (double v : {d.mDriftDegPerDay, d.mDriftDegPerDayError, d.mLatDeg, d.mLatDegError,
                   d.mDriftLatDegPerDay, d.mDriftLatDegPerDayError, d.mRotationTimeHour,
                   d.mRotationTimeHourError, d.mMetricalVelocityMeterPerSec,
                   d.mMetricalVelocityMeterPerSecError, d.mMetricalVelocityLatMeterPerSec,
                   d.mMetricalVelocityLatMeterPerSecError})
    file.WriteField(v);
  file.EndRecord();
  return true;
}
