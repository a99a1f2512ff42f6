/*
 * Keeps the drift converter's values of one body and moves them to and from a fixed-size binary
 * record. One field list serves reading and writing, so both directions share one layout. Reading
 * fills a temporary object and hands it over through CopyData, so a damaged record or one of
 * another body leaves the current values as they were.
 */
#include "settings/config_drift_computation.h"

#include "base/aligned_fields.h"

namespace {
// The record after mark, version and body.
template <class IO, class D>
void DriftFields(IO& io, D& d) {
  // The order here is the file layout. Two 4-byte and twelve 8-byte values make 104 of the
  // record's 120 bytes, leaving 16 for mark, version, body and padding.
  io.Field(d.mSystemInput), io.Field(d.mSystemOutput), io.Field(d.mDriftDegPerDay), io.Field(d.mDriftDegPerDayError);
  io.Field(d.mLatDeg), io.Field(d.mLatDegError), io.Field(d.mDriftLatDegPerDay), io.Field(d.mDriftLatDegPerDayError);
  io.Field(d.mRotationTimeHour), io.Field(d.mRotationTimeHourError), io.Field(d.mMetricalVelocityMeterPerSec);
  io.Field(d.mMetricalVelocityMeterPerSecError), io.Field(d.mMetricalVelocityLatMeterPerSec);
  io.Field(d.mMetricalVelocityLatMeterPerSecError);
}
}  // namespace

TClassConfigDriftComputation::TClassConfigDriftComputation(TPlanet forPlanet) : mPlanetPrivate(forPlanet) {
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
  if (!ReadHead(file, kMark, kMarkCapacity, d.mDCSVersion) || !file.ReadPlanet(d.mPlanet, false)) return false;
  TAlignedFieldReader in(file);
  DriftFields(in, d);
  // The body is compared only after EndRecord, once the whole record has been taken in.
  if (!file.EndRecord() || d.mPlanet != mPlanetPrivate) return false;
  d.mDCSVersion = kVersion;
  return CopyData(tmp);
}

bool TClassConfigDriftComputation::WriteData(TBinaryWriter& file) const {
  const TDriftComputationSettings& d = mData;
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, d.mDCSVersion);
  file.WriteEnum(d.mPlanet);
  TAlignedFieldWriter out(file);
  DriftFields(out, d);
  file.EndRecord();
  return true;
}
