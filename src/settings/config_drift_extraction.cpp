/*
 * Holds the parameters, the two input names and the result name of a drift extraction, and reads,
 * writes and repairs them. The stream has a head record, then three strings, then two further
 * records that came with versions 3 and 4. Shared field lists keep reader and writer in step. A
 * read builds a temporary object and copies it over only when everything succeeded, so a failure
 * changes nothing.
 */
#include "settings/config_drift_extraction.h"

#include "base/repair_references.h"

#include "base/paths.h"
#include "base/aligned_fields.h"

#include <QFileInfo>

namespace {
// The head record after mark, version and body.
template <class IO, class D>
void HeadFields(IO& io, D& d) {
  // Reader and writer both run through this list, so moving, adding or removing a field changes
  // the layout of existing files. The second argument of Enum is the enum's last value, the limit
  // for what is read.
  io.Field(d.mMinContrast), io.Field(d.mMinSignifikanz), io.Field(d.mMinMappingLongitudesDeg);
  io.Field(d.mLatFromDeg), io.Field(d.mLatToDeg), io.Field(d.mLatStepDeg), io.Enum(d.mLatType, _ML_Planetographisch);
  io.Field(d.mImage1DeltaLongToCM), io.Field(d.mImage2DeltaLongToCM), io.Enum(d.mChannel, _Graubild);
  io.Field(d.mSystem), io.Field(d.mDeltaLongDeg);
}

template <class IO, class D>
void LongitudeRangeFields(IO& io, D& d) {
  io.Field(d.mLongFromDeg), io.Field(d.mLongToDeg), io.Field(d.mHideLargeObjects);
}

template <class IO, class D>
void RunningIntervalFields(IO& io, D& d) {
  io.Field(d.mComputeRunningLongIntervals), io.Field(d.mLongIntervalPMDeg), io.Field(d.mLongIncrementDeg);
  io.Field(d.mHideMagentaAreas), io.Field(d.mUseSupersamplingForLatitudeRange);
  io.Enum(d.mOutputTypeForLongIntervalResults, _otAllValues);
  io.Enum(d.mOutputValueForSingularValueComputation, _ovMetricVelocityInCurrentSystem);
}

// Function templates cannot be passed as arguments; these generic lambdas can, and they take the
// reader as well as the writer.
constexpr auto kLongitudeRange = [](auto& io, auto& d) { LongitudeRangeFields(io, d); };
constexpr auto kRunningIntervals = [](auto& io, auto& d) { RunningIntervalFields(io, d); };
}  // namespace

TClassConfigDriftExtraction::TClassConfigDriftExtraction(TPlanet forPlanet) : mPlanetPrivate(forPlanet) { ResetData(); }

// Version and body are set first because ResetFurtherSettingsOnly carries over whatever it finds
// in them.
void TClassConfigDriftExtraction::ResetData() {
  mData.mDESVersion = kVersion;
  mData.mPlanet = mPlanetPrivate;
  ResetFurtherSettingsOnly();
  mImage1FileNameRelativ_WIDE.clear();
  mImage2FileNameRelativ_WIDE.clear();
  mResultFileNameRelativ_WIDE.clear();
}

void TClassConfigDriftExtraction::ResetFurtherSettingsOnly() {
  // The assignment of a fresh structure below would also wipe version and body, so both are kept
  // aside and put back.
  const int32_t version = mData.mDESVersion;
  const TPlanet planet = mData.mPlanet;
  mData = TDriftExtractionSettings();
  mData.mDESVersion = version;
  mData.mPlanet = planet;
  mData.mLatType = DefaultLatitudeType(mPlanetPrivate);
  // System 2 is the default for bodies with two or more longitude systems; a body with only one
  // gets system 1.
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
  // The constructor has already put the defaults into tmp, which is where the values missing from
  // older files come from.
  TClassConfigDriftExtraction tmp(mPlanetPrivate);
  TDriftExtractionSettings& d = tmp.mData;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mDESVersion) || !file.ReadPlanet(d.mPlanet, false)) return false;
  TAlignedFieldReader in(file);
  HeadFields(in, d);
  if (!file.EndRecord() || d.mPlanet != mPlanetPrivate) return false;

  if (!LoadWideString(file, tmp.mImage1FileNameRelativ_WIDE) ||
      !LoadWideString(file, tmp.mImage2FileNameRelativ_WIDE) || !LoadWideString(file, tmp.mResultFileNameRelativ_WIDE))
    return false;

  // A version 2 file ends after the names, so reading on would run into foreign data. Version 3
  // adds the longitude range and version 4 the running intervals: for a version 3 file mData2 is
  // read and mData3 keeps its defaults.
  if (d.mDESVersion >= 3 && !ReadAlignedRecord(file, kLongitudeRange, tmp.mData2)) return false;
  if (d.mDESVersion >= 4 && !ReadAlignedRecord(file, kRunningIntervals, tmp.mData3)) return false;
  SetFileExt(tmp.mResultFileNameRelativ_WIDE, QStringLiteral("ddf"));
  // Raised to the current version because WriteData stores this number and always appends both
  // further records.
  d.mDESVersion = kVersion;
  return CopyData(tmp);
}

bool TClassConfigDriftExtraction::WriteData(TBinaryWriter& file) const {
  const TDriftExtractionSettings& d = mData;
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, d.mDESVersion);
  file.WriteEnum(d.mPlanet);
  TAlignedFieldWriter out(file);
  HeadFields(out, d);
  file.EndRecord();

  SaveWideString(file, mImage1FileNameRelativ_WIDE);
  SaveWideString(file, mImage2FileNameRelativ_WIDE);
  SaveWideString(file, mResultFileNameRelativ_WIDE);

  // Written whatever mDESVersion says, so that number must be at least 4 for ReadData to fetch
  // both records again.
  WriteAlignedRecord(file, kLongitudeRange, mData2);
  WriteAlignedRecord(file, kRunningIntervals, mData3);
  return true;
}

bool TClassConfigDriftExtraction::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  planet = _Unknown;
  if (QFileInfo(fileName).size() < kHeadSize) return false;
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet);
}

bool TClassConfigDriftExtraction::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  // Stops at the first break request. The file is then not saved, though names repaired before
  // that stay changed in this object.
  for (QString* name : {&mImage1FileNameRelativ_WIDE, &mImage2FileNameRelativ_WIDE, &mResultFileNameRelativ_WIDE}) {
    RepairFileReference(fileName, *name, breakProcess);
    if (breakProcess) return false;
  }
  // With loadFile false only the names in memory are repaired, and saving is left to the caller.
  return loadFile ? SaveData(fileName) : true;
}
