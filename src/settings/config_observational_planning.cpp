/*
 * Keeps the observation planning settings of one body: the observer's place, a position
 * modification and the name of the last planning file, and stores them as a marked binary block.
 * Reading fills a temporary object and passes it to CopyData at the end, so a failure changes
 * nothing here. The body is fixed at construction, and blocks of another body are refused.
 */
#include "settings/config_observational_planning.h"

#include "base/repair_references.h"
#include "base/aligned_fields.h"

#include <cstring>

namespace {
constexpr char kMark[] = "**OPS**";

// The head record after mark, version and body.
template <class IO, class D>
void PlaceFields(IO& io, D& d) {
  // Shared by ReadData and WriteData, so the order given here is the order in the file.
  io.Field(d.mOnlyIfPlanetVisible), io.Field(d.mGLongDeg), io.Field(d.mGLatDeg);
}
}  // namespace

TClassConfigObservationalPlanning::TClassConfigObservationalPlanning(TPlanet forPlanet)
    : mModData(forPlanet), mPlanetPrivate(forPlanet) {
  ResetData();
}

void TClassConfigObservationalPlanning::ResetData() {
  mData = TObservationalPlanningSettings{};
  mData.mPlanet = mPlanetPrivate;
  mModData.ResetData();
  mObservationalPlanningFileNameRelativ_WIDE.clear();
}

bool TClassConfigObservationalPlanning::ReadData(TBinaryReader& file) {
  TClassConfigObservationalPlanning tmp(mPlanetPrivate);
  TObservationalPlanningSettings& d = tmp.mData;
  uint8_t length = 0;
  QByteArray mark;
  TPlanet planet = _Unknown;
  file.BeginRecord();
  // The version is taken as it stands.
  if (!file.ReadShortStringRaw(length, mark, kMarkCapacity) || !file.ReadField(d.mOPSVersion)) return false;
  // Both tests are needed: the length rules out a longer text that merely begins with the mark,
  // and the comparison covers its 7 characters without the closing zero.
  if (length != 7 || std::memcmp(mark.constData(), kMark, 7) != 0) {
    file.SetFailed();
    return false;
  }
  if (!file.ReadPlanet(planet, true)) return false;
  // The body goes into a local variable, as tmp already carries the right one. A mismatch also
  // marks the reader as failed, as a wrong mark does.
  if (planet != mPlanetPrivate) {
    file.SetFailed();
    return false;
  }
  TAlignedFieldReader in(file);
  PlaceFields(in, d);
  if (!file.EndRecord()) return false;
  if (!tmp.mModData.ReadData(file) || !LoadWideString(file, tmp.mObservationalPlanningFileNameRelativ_WIDE))
    return false;
  d.mOPSVersion = kVersion;
  return CopyData(tmp);
}

bool TClassConfigObservationalPlanning::WriteData(TBinaryWriter& file) const {
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteEnum(mPlanetPrivate);
  TAlignedFieldWriter out(file);
  PlaceFields(out, mData);
  file.EndRecord();
  // The file name is written only if the modification was written successfully.
  return mModData.WriteData(file) && SaveWideString(file, mObservationalPlanningFileNameRelativ_WIDE);
}

bool TClassConfigObservationalPlanning::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet, false, 32);
}

// A break returns before saving, so the file on disk keeps its old reference.
bool TClassConfigObservationalPlanning::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  RepairFileReference(fileName, mObservationalPlanningFileNameRelativ_WIDE, breakProcess);
  if (breakProcess) return false;
  return loadFile ? SaveData(fileName) : true;
}

bool TClassConfigObservationalPlanning::CopyData(const TClassConfigObservationalPlanning& fromConfig) {
  if (fromConfig.mPlanetPrivate != mPlanetPrivate) return false;
  mData = fromConfig.mData;
  // mData is public and its body could differ from the fixed one, so it is set again.
  mData.mPlanet = mPlanetPrivate;
  mModData.CopyData(fromConfig.mModData);
  mObservationalPlanningFileNameRelativ_WIDE = fromConfig.mObservationalPlanningFileNameRelativ_WIDE;
  return true;
}
