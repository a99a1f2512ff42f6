/*
 * Loads, saves, copies and repairs the settings of one error computation, all tied to the planet
 * given at construction. Reading fills a temporary object and reaches the live one through
 * CopyData only once the whole stream has been accepted, so a failed read changes nothing. Writing
 * first prunes the mutable file list, then stores head, position modification, two paths, list
 * entries and one late flag, in the order in which reading expects them.
 */
#include "settings/config_error_computation.h"

#include "base/repair_references.h"
#include "records/file_types.h"
#include "base/aligned_fields.h"

namespace {
constexpr char kMark[] = "**ECS**";
constexpr qsizetype kHeadSize = 92;
// An entry takes at least a type byte, the tag and count of an empty name, and the use flag. With
// 95 bytes left, ReadData therefore accepts at most 9 entries.
constexpr qsizetype kMinEntrySize = 1 + 8 + 1;
constexpr int kCodeUnits = 17;

// The head record behind the standard class (a fixed wide array that the
// reader and writer handle themselves).
template <class IO, class D>
void HeadFields(IO& io, D& d) {
  // Reader and writer share this list, so its order is the stored layout; moving a field here
  // would make existing files read wrongly.
  io.Enum(d.mStandardClassOrie, _DIF), io.Field(d.mAllMeasurementsAreStandardClass), io.Field(d.mDistanceInDays);
  io.Field(d.mIntervalInDays), io.Field(d.mStepInDeg), io.Field(d.mMaxShiftInDeg), io.Field(d.mWithWeightiness);
  io.Field(d.mWithCulmination), io.Field(d.mWithThreePhasesMeans), io.Field(d.mAllMeasurementsAsOneClass);
}
}  // namespace

int CompareWEDFilesListElementsByName(const TClassWEDFilesListElement& a, const TClassWEDFilesListElement& b) {
  return CompareDataFileNames(a.mFileName_WIDE, b.mFileName_WIDE);
}

// mModData is declared before mPlanetPrivate and so is built first; it has to take the parameter,
// not the member.
TClassConfigErrorComputation::TClassConfigErrorComputation(TPlanet planet) : mModData(planet), mPlanetPrivate(planet) {
  ResetData();
}

void TClassConfigErrorComputation::ResetData() {
  mData = TErrorComputationSettings{};
  // The fresh defaults hold _Unknown, so the planet has to be put back.
  mData.mPlanet = mPlanetPrivate;
  mData2 = TErrorComputationSettings2{};
  mModData.ResetData();
  mSelectionsFilesDirRelativ_WIDE.clear();
  mErrorComputationFileRelativ_WIDE.clear();
  mDataFilesList.clear();
}

bool TClassConfigErrorComputation::ReadData(TBinaryReader& file) {
  TClassConfigErrorComputation tmp(mPlanetPrivate);
  TErrorComputationSettings& d = tmp.mData;
  TPlanet planet = _Unknown;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mECSVersion) || !file.ReadPlanet(planet, true)) return false;
  if (planet != mPlanetPrivate) {
    file.SetFailed();
    return false;
  }
  TAlignedFieldReader in(file);
  in.Field(d.mNumberOfDataFiles);
  file.ReadWideArray(d.mStandardClass, kCodeUnits);
  HeadFields(in, d);
  if (!file.EndRecord()) return false;
  const int32_t version = d.mECSVersion;
  if (!tmp.mModData.ReadData(file) || !LoadWideString(file, tmp.mSelectionsFilesDirRelativ_WIDE) ||
      !LoadWideString(file, tmp.mErrorComputationFileRelativ_WIDE))
    return false;
  const int32_t n = d.mNumberOfDataFiles;
  // Tested before any entry is allocated, so a damaged count cannot start a huge loop. Dividing
  // the remaining bytes, not multiplying n, avoids an overflow.
  if (n < 0 || qsizetype(n) > file.Remaining() / kMinEntrySize) {
    file.SetFailed();
    return false;
  }
  for (int32_t i = 0; i < n; ++i) {
    auto e = std::make_unique<TClassWEDFilesListElement>();
    if (!file.ReadEnum(e->mFileType, 255) || !LoadWideString(file, e->mFileName_WIDE) || !file.Read(e->mUse))
      return false;
    tmp.mDataFilesList.push_back(std::move(e));
  }
  // Version 3 files end before this flag, which then keeps its default of false.
  if (version >= 4 && !file.Read(tmp.mData2.mIgnoreCmtWithoutOrie)) return false;
  d.mECSVersion = kVersion;
  if (!CopyData(tmp)) return false;
  DeleteDoubleEntriesInDataFilesList();
  return true;
}

bool TClassConfigErrorComputation::WriteData(TBinaryWriter& file) const {
  SynchronizeDataFilesList();
  const TErrorComputationSettings& d = mData;
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteEnum(mPlanetPrivate);
  TAlignedFieldWriter out(file);
  // The count comes from the list itself, since adding, pruning and removing doubles do not update
  // mNumberOfDataFiles.
  out.Field(int32_t(mDataFilesList.size()));
  file.WriteWideArray(d.mStandardClass.left(16), kCodeUnits);
  HeadFields(out, d);
  file.EndRecord();
  bool ok = mModData.WriteData(file);
  // The call stands left of && so that it runs even after an earlier failure.
  ok = SaveWideString(file, mSelectionsFilesDirRelativ_WIDE) && ok;
  ok = SaveWideString(file, mErrorComputationFileRelativ_WIDE) && ok;
  for (const auto& e : mDataFilesList) {
    file.WriteEnum(e->mFileType);
    ok = SaveWideString(file, e->mFileName_WIDE) && ok;
    file.Write(e->mUse);
  }
  file.Write(mData2.mIgnoreCmtWithoutOrie);
  return ok;
}

bool TClassConfigErrorComputation::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  if (GetFileTypeFromFileName(fileName) == _ftPcKIRVAFpd) {
    planet = _Jupiter;
    return true;
  }
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet, false, kHeadSize);
}

bool TClassConfigErrorComputation::CopyData(const TClassConfigErrorComputation& source) {
  if (source.mPlanetPrivate != mPlanetPrivate) return false;
  mData = source.mData;
  // mData is public, so the planet copied with it is overwritten by the fixed one.
  mData.mPlanet = mPlanetPrivate;
  mData2 = source.mData2;
  mModData.CopyData(source.mModData);
  mSelectionsFilesDirRelativ_WIDE = source.mSelectionsFilesDirRelativ_WIDE;
  mErrorComputationFileRelativ_WIDE = source.mErrorComputationFileRelativ_WIDE;
  CopyFilesList(mDataFilesList, source.mDataFilesList);
  mData.mNumberOfDataFiles = int32_t(mDataFilesList.size());
  return true;
}

QStringList TClassConfigErrorComputation::getUsedSelectionsFileNames() const {
  return UsedSelectionFileNames(mDataFilesList);
}

// With loadFile the settings are loaded, repaired and saved again; without it only the object in
// memory changes and saving is left to the caller. A break at either step returns false before
// anything is saved.
bool TClassConfigErrorComputation::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  RepairFileReference(fileName, mErrorComputationFileRelativ_WIDE, breakProcess);
  if (breakProcess) return false;
  RepairFolderReference(fileName, mSelectionsFilesDirRelativ_WIDE, getUsedSelectionsFileNames(), breakProcess);
  if (breakProcess) return false;
  return loadFile ? SaveData(fileName) : true;
}

void TClassConfigErrorComputation::addSelDataFile(std::unique_ptr<TClassWEDFilesListElement> element) {
  if (element) mDataFilesList.push_back(std::move(element));
}

void TClassConfigErrorComputation::addSelDataFileSorted(std::unique_ptr<TClassWEDFilesListElement> element) {
  if (element) AddDataFileSorted(mDataFilesList, std::move(element));
}

// Updates an existing entry only; a name not in the list is ignored. The whole element is
// assigned, its name included.
void TClassConfigErrorComputation::setSelDataFile(const TClassWEDFilesListElement& element) {
  if (TClassWEDFilesListElement* e = getSelDataFile(element.mFileName_WIDE)) e->CopyData(element);
}

void TClassConfigErrorComputation::setSelDataFileSorted(const TClassWEDFilesListElement& element) {
  if (TClassWEDFilesListElement* e = getSelDataFileSorted(element.mFileName_WIDE)) e->CopyData(element);
}

void TClassConfigErrorComputation::SynchronizeDataFilesList() const {
  KeepSelectionFilesInFolder(mDataFilesList, mSelectionsFilesDirRelativ_WIDE);
}
