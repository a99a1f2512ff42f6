/*
 * Manages the settings for averaging several drift files: an output name and an owned list of
 * source files, each with its own drift correction. The stream holds a head record, the output
 * name, a block of plain names used by version 1, and from version 2 on a counted list of
 * elements. Counts from a file are checked against the bytes left before any loop trusts them.
 * Reads go through temporary objects, so a failure leaves the settings untouched. Loading from a
 * file also refuses unusable corrections, which ReadData alone does not test.
 */
#include "settings/config_drift_extraction_averages.h"

#include "base/owning_lists.h"

#include "base/repair_references.h"

#include "base/paths.h"
#include "base/aligned_fields.h"

#include <QFileInfo>

namespace {
constexpr int kMinTaggedStringSize = 8;  // tag and count

// The head record after mark, version and body.
template <class IO, class D>
void HeadFields(IO& io, D& d) {
  // The order of the fields is the file layout for both reading and writing.
  io.Field(d.mNumberOfSourceFiles), io.Field(d.mDeltaLatDeg);
}

template <class IO, class D>
void SourceListFields(IO& io, D& d) {
  io.Field(d.mNumberOfSourceFilesListElements), io.Enum(d.mDriftType, _odtMetricVelocity);
}

constexpr auto kSourceList = [](auto& io, auto& d) { SourceListFields(io, d); };
}  // namespace

// --- one source file ---

TClassDriftExtractionAveragesFilesListElement::TClassDriftExtractionAveragesFilesListElement() { ResetData(); }

void TClassDriftExtractionAveragesFilesListElement::ResetData() {
  mData = TDriftExtractionAveragesFileData();
  mFilePathAndNameRelative_WIDE.clear();
}

void TClassDriftExtractionAveragesFilesListElement::CopyData(
    const TClassDriftExtractionAveragesFilesListElement& fromElement) {
  mData = fromElement.mData;
  mFilePathAndNameRelative_WIDE = fromElement.mFilePathAndNameRelative_WIDE;
}

bool TClassDriftExtractionAveragesFilesListElement::ReadData(TBinaryReader& file) {
  // Name and correction are taken over together or not at all: a string that fails to load after a
  // good record must not leave a half-changed element.
  TClassDriftExtractionAveragesFilesListElement tmp;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, tmp.mData.mVersion)) return false;
  TAlignedFieldReader in(file);
  in.Field(tmp.mData.mDeltaDriftInDegPerDay);
  if (!file.EndRecord() || !LoadWideString(file, tmp.mFilePathAndNameRelative_WIDE)) return false;
  CopyData(tmp);
  return true;
}

bool TClassDriftExtractionAveragesFilesListElement::WriteData(TBinaryWriter& file) const {
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, mData.mVersion);
  TAlignedFieldWriter out(file);
  out.Field(mData.mDeltaDriftInDegPerDay);
  file.EndRecord();
  SaveWideString(file, mFilePathAndNameRelative_WIDE);
  return true;
}

// --- the settings ---

TClassConfigDriftExtractionAverages::TClassConfigDriftExtractionAverages(TPlanet forPlanet)
    : mPlanetPrivate(forPlanet) {
  ResetData();
}

void TClassConfigDriftExtractionAverages::ResetData() {
  mData = TDriftExtractionAveragesSettings();
  mData.mPlanet = mPlanetPrivate;
  mData2 = TDriftExtractionAveragesSettings2();
  mOutputFileNameRelativ_WIDE.clear();
  mSourceFilesList.clear();
}

bool TClassConfigDriftExtractionAverages::CopyData(const TClassConfigDriftExtractionAverages& fromConfig) {
  if (fromConfig.GetPlanet() != mPlanetPrivate) return false;
  // Copying onto itself ends here, before the owned list would be rebuilt from itself.
  if (&fromConfig == this) return true;
  mData = fromConfig.mData;
  mData2 = fromConfig.mData2;
  mOutputFileNameRelativ_WIDE = fromConfig.mOutputFileNameRelativ_WIDE;
  CopyOwnedItems(mSourceFilesList, fromConfig.mSourceFilesList);
  // The count follows the list actually held, whatever number the source carried.
  mData2.mNumberOfSourceFilesListElements = int32_t(mSourceFilesList.size());
  return true;
}

bool TClassConfigDriftExtractionAverages::ReadData(TBinaryReader& file) {
  TClassConfigDriftExtractionAverages tmp(mPlanetPrivate);
  TDriftExtractionAveragesSettings& d = tmp.mData;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mDASVersion) || !file.ReadPlanet(d.mPlanet, false)) return false;
  TAlignedFieldReader in(file);
  HeadFields(in, d);
  if (!file.EndRecord() || d.mPlanet != mPlanetPrivate) return false;
  if (!LoadWideString(file, tmp.mOutputFileNameRelativ_WIDE)) return false;

  // Plain source names of version 1: read and dropped.
  const int32_t names = d.mNumberOfSourceFiles;
  // Each name takes at least 8 bytes, so with 80 bytes left a count above 10 cannot be true.
  // Dividing the remainder instead of multiplying the count avoids an overflow with huge values.
  if (names < 0 || names > file.Remaining() / kMinTaggedStringSize) {
    file.SetFailed();
    return false;
  }
  // The names are dropped, but they must be read to bring the stream to the data behind them.
  for (int32_t i = 0; i < names; ++i) {
    QString dropped;
    if (!LoadWideString(file, dropped)) return false;
  }
  d.mNumberOfSourceFiles = 0;

  // Version 1 has no element list, so its source list ends up empty.
  if (d.mDASVersion >= 2) {
    TDriftExtractionAveragesSettings2& d2 = tmp.mData2;
    if (!ReadAlignedRecord(file, kSourceList, d2)) return false;
    const int32_t n = d2.mNumberOfSourceFilesListElements;
    // The smallest possible element is its fixed record followed by an empty file name.
    constexpr int kMinElementSize = TClassDriftExtractionAveragesFilesListElement::kRecordSize + kMinTaggedStringSize;
    if (n < 0 || n > file.Remaining() / kMinElementSize) {
      file.SetFailed();
      return false;
    }
    for (int32_t i = 0; i < n; ++i) {
      auto element = std::make_unique<TClassDriftExtractionAveragesFilesListElement>();
      // One bad element rejects the whole settings, and the elements read so far go away with tmp.
      if (!element->ReadData(file)) return false;
      tmp.mSourceFilesList.push_back(std::move(element));
    }
  }
  SetFileExt(tmp.mOutputFileNameRelativ_WIDE, QStringLiteral("daf"));
  d.mDASVersion = kVersion;
  return CopyData(tmp);
}

bool TClassConfigDriftExtractionAverages::WriteData(TBinaryWriter& file) const {
  // Works on a copy because the method is const and the count of plain names has to be zero:
  // ReadData would otherwise look for names that are not written.
  TDriftExtractionAveragesSettings d = mData;
  d.mNumberOfSourceFiles = 0;  // no plain source names
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, d.mDASVersion);
  file.WriteEnum(d.mPlanet);
  TAlignedFieldWriter out(file);
  HeadFields(out, d);
  file.EndRecord();
  SaveWideString(file, mOutputFileNameRelativ_WIDE);
  // The stored count is that of the elements written behind the record.
  TDriftExtractionAveragesSettings2 d2 = mData2;
  d2.mNumberOfSourceFilesListElements = int32_t(mSourceFilesList.size());
  WriteAlignedRecord(file, kSourceList, d2);
  for (const auto& e : mSourceFilesList) e->WriteData(file);
  return true;
}

bool TClassConfigDriftExtractionAverages::LoadData(const QString& fileName) {
  // Cleared first, so that after a file that cannot be read no source from an earlier refusal is
  // still reported.
  mRefusedSource.clear();
  TClassConfigDriftExtractionAverages tmp(mPlanetPrivate);
  // The qualified name calls the base class's loading directly. A plain tmp.LoadData would enter
  // this method again without end.
  if (!tmp.TClassSerializeableAbstract::LoadData(fileName)) return false;
  // Index 0 is a valid hit, hence the test for >= 0. Only the first refused element is reported,
  // with its name and value.
  if (const int bad = tmp.FirstUnusableCorrection(); bad >= 0) {
    mRefusedSource = tmp.mSourceFilesList[size_t(bad)]->mFilePathAndNameRelative_WIDE;
    mRefusedValue = tmp.mSourceFilesList[size_t(bad)]->mData.mDeltaDriftInDegPerDay;
    return false;
  }
  return CopyData(tmp);
}

int TClassConfigDriftExtractionAverages::FirstUnusableCorrection() const {
  for (size_t i = 0; i < mSourceFilesList.size(); ++i)
    if (!IsUsableDeltaDrift(mSourceFilesList[i]->mData.mDeltaDriftInDegPerDay)) return int(i);
  // No index can be -1, so it stands for a list without unusable corrections, the empty list
  // included.
  return -1;
}

bool TClassConfigDriftExtractionAverages::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  planet = _Unknown;
  if (QFileInfo(fileName).size() < kHeadSize) return false;
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet);
}

QString TClassConfigDriftExtractionAverages::GetDeltaDriftString(double deltaDriftInDegPerDay) const {
  // The correction is stored in degrees per day whatever the drift type; body and drift type only
  // decide how it is shown and, in the counterpart below, how typed text is turned back.
  return DeltaDriftString(mPlanetPrivate, mData2.mDriftType, deltaDriftInDegPerDay);
}

bool TClassConfigDriftExtractionAverages::GetDeltaDriftInDegPerDayFromString(const QString& deltaDriftString,
                                                                             double& deltaDriftInDegPerDay) const {
  return DeltaDriftInDegPerDayFromString(mPlanetPrivate, mData2.mDriftType, deltaDriftString, deltaDriftInDegPerDay);
}

bool TClassConfigDriftExtractionAverages::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  // This is the class's own LoadData, so a file with an unusable correction is neither repaired
  // nor saved.
  if (loadFile && !LoadData(fileName)) return false;
  RepairFileReference(fileName, mOutputFileNameRelativ_WIDE, breakProcess);
  if (breakProcess) return false;
  // The output name comes first, then the sources in list order; a break request ends the run
  // before anything is saved.
  for (auto& e : mSourceFilesList) {
    RepairFileReference(fileName, e->mFilePathAndNameRelative_WIDE, breakProcess);
    if (breakProcess) return false;
  }
  return loadFile ? SaveData(fileName) : true;
}
