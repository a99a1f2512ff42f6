#include "settings/config_drift_extraction.h"

#include "base/repair_references.h"

#include "base/paths.h"

#include <QFileInfo>

TClassConfigDriftExtraction::TClassConfigDriftExtraction(TPlanet forPlanet)
    : mPlanetPrivate(forPlanet) {
  ResetData();
}

void TClassConfigDriftExtraction::ResetData() {
  mData.mDESVersion = kVersion;
  mData.mPlanet = mPlanetPrivate;
  ResetFurtherSettingsOnly();
  mImage1FileNameRelativ_WIDE.clear();
  mImage2FileNameRelativ_WIDE.clear();
  mResultFileNameRelativ_WIDE.clear();
}

void TClassConfigDriftExtraction::ResetFurtherSettingsOnly() {
  const int32_t version = mData.mDESVersion;
  const TPlanet planet = mData.mPlanet;
  mData = TDriftExtractionSettings();
  mData.mDESVersion = version;
  mData.mPlanet = planet;
  mData.mLatType = DefaultLatitudeType(mPlanetPrivate);
  mData.mSystem = NumberOfLongitudeSystems(mPlanetPrivate) >= 2 ? 2 : 1;
  mData2 = TDriftExtractionSettings2();
  mData3 = TDriftExtractionSettings3();
}

bool TClassConfigDriftExtraction::CopyData(const TClassConfigDriftExtraction& fromConfig) {
  if (fromConfig.GetPlanet() != mPlanetPrivate) return false;
  mData = fromConfig.mData;
  mData2 = fromConfig.mData2;
  mData3 = fromConfig.mData3;
  mImage1FileNameRelativ_WIDE = fromConfig.mImage1FileNameRelativ_WIDE;
  mImage2FileNameRelativ_WIDE = fromConfig.mImage2FileNameRelativ_WIDE;
  mResultFileNameRelativ_WIDE = fromConfig.mResultFileNameRelativ_WIDE;
  return true;
}

bool TClassConfigDriftExtraction::ReadData(TBinaryReader& file) {
  TClassConfigDriftExtraction tmp(mPlanetPrivate);
  TDriftExtractionSettings& d = tmp.mData;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mDESVersion) || !file.ReadPlanet(d.mPlanet, false))
    return false;
  file.ReadField(d.mMinContrast);
  for (double* v : {&d.mMinSignifikanz, &d.mMinMappingLongitudesDeg, &d.mLatFromDeg, &d.mLatToDeg,
                    &d.mLatStepDeg})
    file.ReadField(*v);
  file.ReadEnum(d.mLatType, _ML_Planetographisch);
  file.ReadField(d.mImage1DeltaLongToCM);
  file.ReadField(d.mImage2DeltaLongToCM);
  file.ReadEnum(d.mChannel, _Graubild);
  file.ReadField(d.mSystem);
  file.ReadField(d.mDeltaLongDeg);
  if (!file.EndRecord() || d.mPlanet != mPlanetPrivate) return false;

  if (!LoadWideString(file, tmp.mImage1FileNameRelativ_WIDE) ||
      !LoadWideString(file, tmp.mImage2FileNameRelativ_WIDE) ||
      !LoadWideString(file, tmp.mResultFileNameRelativ_WIDE))
    return false;

  if (d.mDESVersion >= 3) {
    TDriftExtractionSettings2& d2 = tmp.mData2;
    file.BeginRecord();
    file.ReadField(d2.mLongFromDeg);
    file.ReadField(d2.mLongToDeg);
    file.ReadField(d2.mHideLargeObjects);
    if (!file.EndRecord()) return false;
  }
  if (d.mDESVersion >= 4) {
    TDriftExtractionSettings3& d3 = tmp.mData3;
    file.BeginRecord();
    file.ReadField(d3.mComputeRunningLongIntervals);
    file.ReadField(d3.mLongIntervalPMDeg);
    file.ReadField(d3.mLongIncrementDeg);
    file.ReadField(d3.mHideMagentaAreas);
    file.ReadField(d3.mUseSupersamplingForLatitudeRange);
    file.ReadEnum(d3.mOutputTypeForLongIntervalResults, _otAllValues);
    file.ReadEnum(d3.mOutputValueForSingularValueComputation, _ovMetricVelocityInCurrentSystem);
    if (!file.EndRecord()) return false;
  }
  SetFileExt(tmp.mResultFileNameRelativ_WIDE, QStringLiteral("ddf"));
  d.mDESVersion = kVersion;
  return CopyData(tmp);
}

bool TClassConfigDriftExtraction::WriteData(TBinaryWriter& file) const {
  const TDriftExtractionSettings& d = mData;
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, d.mDESVersion);
  file.WriteEnum(d.mPlanet);
  file.WriteField(d.mMinContrast);
  for (double v : {d.mMinSignifikanz, d.mMinMappingLongitudesDeg, d.mLatFromDeg, d.mLatToDeg,
                   d.mLatStepDeg})
    file.WriteField(v);
  file.WriteEnum(d.mLatType);
  file.WriteField(d.mImage1DeltaLongToCM);
  file.WriteField(d.mImage2DeltaLongToCM);
  file.WriteEnum(d.mChannel);
  file.WriteField(d.mSystem);
  file.WriteField(d.mDeltaLongDeg);
  file.EndRecord();

  SaveWideString(file, mImage1FileNameRelativ_WIDE);
  SaveWideString(file, mImage2FileNameRelativ_WIDE);
  SaveWideString(file, mResultFileNameRelativ_WIDE);

  file.BeginRecord();
  file.WriteField(mData2.mLongFromDeg);
  file.WriteField(mData2.mLongToDeg);
  file.WriteField(mData2.mHideLargeObjects);
  file.EndRecord();

  const TDriftExtractionSettings3& d3 = mData3;
  file.BeginRecord();
  file.WriteField(d3.mComputeRunningLongIntervals);
  file.WriteField(d3.mLongIntervalPMDeg);
  file.WriteField(d3.mLongIncrementDeg);
  file.WriteField(d3.mHideMagentaAreas);
  file.WriteField(d3.mUseSupersamplingForLatitudeRange);
  file.WriteEnum(d3.mOutputTypeForLongIntervalResults);
  file.WriteEnum(d3.mOutputValueForSingularValueComputation);
  file.EndRecord();
  return true;
}

bool TClassConfigDriftExtraction::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  planet = _Unknown;
  if (QFileInfo(fileName).size() < kHeadSize) return false;
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet);
}

bool TClassConfigDriftExtraction::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  for (QString* name : {&mImage1FileNameRelativ_WIDE, &mImage2FileNameRelativ_WIDE, &mResultFileNameRelativ_WIDE}) {
    RepairFileReference(fileName, *name, breakProcess);
    if (breakProcess) return false;
  }
  return loadFile ? SaveData(fileName) : true;
}
