/*
 * Stores, loads, copies and repairs the settings of a positional-averages run with its list of
 * input files. A read goes into a temporary object, CopyData takes over the finished result, and
 * double entries are then dropped. Fields added by later versions lie behind the file list, so an
 * older block ends sooner and leaves them at their defaults. Writing first prunes the list against
 * the selections folder and then stores the newest layout. Searching, sorting and pruning the list
 * are left to shared helpers.
 */
#include "settings/config_positional_averages.h"

#include "base/repair_references.h"
#include "records/file_types.h"
#include "base/aligned_fields.h"

namespace {
constexpr char kMark[] = "**PAS**";
constexpr qsizetype kHeadSize = 40;
// One byte each for the type and the use flag, around a name of at least 8 bytes. ReadData divides
// by this sum: 95 bytes left allow 9 entries, and a count of 10 is refused.
constexpr qsizetype kMinEntrySize = 1 + 8 + 1;

// The head record after mark, version and body.
template <class IO, class D>
void HeadFields(IO& io, D& d) {
  io.Field(d.mNumberOfDataFiles), io.Field(d.mDistanceInDays), io.Field(d.mIntervalInDays);
  io.Field(d.mWithWeightiness), io.Field(d.mWithEquidistance);
}

template <class IO, class D>
void RecordCountFields(IO& io, D& d) {
  io.Field(d.mMinNumberOfRecordsForAveraging), io.Field(d.mNilErrorValue);
}

// A function template cannot be passed as an argument without fixing its types; this generic
// lambda can, so reading and writing share one field order.
constexpr auto kRecordCount = [](auto& io, auto& d) { RecordCountFields(io, d); };
}  // namespace

int ComparePAVFilesListElementsByName(const TClassPAVFilesListElement& a, const TClassPAVFilesListElement& b) {
  return CompareDataFileNames(a.mFileName_WIDE, b.mFileName_WIDE);
}

TClassConfigPositionalAverages::TClassConfigPositionalAverages(TPlanet planet)
    : mModData(planet), mPlanetPrivate(planet) {
  ResetData();
}

void TClassConfigPositionalAverages::ResetData() {
  mData = TPositionalAveragesSettings{};
  mData.mPlanet = mPlanetPrivate;
  mData2 = TPositionalAveragesSettings2{};
  mData3 = TPositionalAveragesSettings3{};
  mData4 = TPositionalAveragesSettings4{};
  mModData.ResetData();
  mComment_WIDE.clear();
  mSelectionsFilesDirRelativ_WIDE.clear();
  mPositionalAveragesFileRelativ_WIDE.clear();
  mDataFilesList.clear();
}

bool TClassConfigPositionalAverages::ReadData(TBinaryReader& file) {
  TClassConfigPositionalAverages tmp(mPlanetPrivate);
  TPositionalAveragesSettings& d = tmp.mData;
  TPlanet planet = _Unknown;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mAVSVersion) || !file.ReadPlanet(planet, true)) return false;
  if (planet != mPlanetPrivate) {
    file.SetFailed();
    return false;
  }
  TAlignedFieldReader in(file);
  HeadFields(in, d);
  if (!file.EndRecord()) return false;
  const int32_t version = d.mAVSVersion;
  if (!tmp.mModData.ReadData(file) || !LoadWideString(file, tmp.mComment_WIDE) ||
      !LoadWideString(file, tmp.mSelectionsFilesDirRelativ_WIDE) ||
      !LoadWideString(file, tmp.mPositionalAveragesFileRelativ_WIDE))
    return false;
  const int32_t n = d.mNumberOfDataFiles;
  if (n < 0 || qsizetype(n) > file.Remaining() / kMinEntrySize) {
    file.SetFailed();
    return false;
  }
  for (int32_t i = 0; i < n; ++i) {
    auto e = std::make_unique<TClassPAVFilesListElement>();
    if (!file.ReadEnum(e->mFileType, 255) || !LoadWideString(file, e->mFileName_WIDE) || !file.Read(e->mUse))
      return false;
    tmp.mDataFilesList.push_back(std::move(e));
  }
  // Each test adds what its version introduced. A version 2 block supplies the averaging type and
  // keeps a minimum of 3 records, an error value of 1.2 and no single-drift file. The order must
  // match the end of WriteData.
  if (version >= 2 && !file.ReadEnum(tmp.mData2.mAveragingType, _atOpposition)) return false;
  if (version >= 3 && !ReadAlignedRecord(file, kRecordCount, tmp.mData3)) return false;
  if (version >= 4 && !file.Read(tmp.mData4.mGenerateSingleDriftDataFile)) return false;
  d.mAVSVersion = kVersion;
  if (!CopyData(tmp)) return false;
  DeleteDoubleEntriesInDataFilesList();
  return true;
}

bool TClassConfigPositionalAverages::WriteData(TBinaryWriter& file) const {
  // Has to come first: it can shorten the list, and a count taken earlier would announce more
  // entries than follow, so that a reader would take the averaging type for part of an entry.
  SynchronizeDataFilesList();
  // The stored count is that of the entries written behind the head.
  TPositionalAveragesSettings d = mData;
  d.mNumberOfDataFiles = int32_t(mDataFilesList.size());
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteEnum(mPlanetPrivate);
  TAlignedFieldWriter out(file);
  HeadFields(out, d);
  file.EndRecord();
  bool ok = mModData.WriteData(file);
  for (const QString* s : {&mComment_WIDE, &mSelectionsFilesDirRelativ_WIDE, &mPositionalAveragesFileRelativ_WIDE})
    ok = SaveWideString(file, *s) && ok;
  for (const auto& e : mDataFilesList) {
    file.WriteEnum(e->mFileType);
    ok = SaveWideString(file, e->mFileName_WIDE) && ok;
    file.Write(e->mUse);
  }
  file.WriteEnum(mData2.mAveragingType);
  WriteAlignedRecord(file, kRecordCount, mData3);
  file.Write(mData4.mGenerateSingleDriftDataFile);
  return ok;
}

bool TClassConfigPositionalAverages::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  const TTaliskorFileType type = GetFileTypeFromFileName(fileName);
  // For these two types the file type alone gives the body and no head is read.
  if (type == _ftPcKIRVAMpd || type == _ftPcDOLTAMps) {
    planet = type == _ftPcKIRVAMpd ? _Jupiter : _Saturn;
    return true;
  }
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet, false, kHeadSize);
}

bool TClassConfigPositionalAverages::CopyData(const TClassConfigPositionalAverages& source) {
  if (source.mPlanetPrivate != mPlanetPrivate) return false;
  mData = source.mData;
  mData.mPlanet = mPlanetPrivate;
  mData2 = source.mData2;
  mData3 = source.mData3;
  mData4 = source.mData4;
  mModData.CopyData(source.mModData);
  mComment_WIDE = source.mComment_WIDE;
  mSelectionsFilesDirRelativ_WIDE = source.mSelectionsFilesDirRelativ_WIDE;
  mPositionalAveragesFileRelativ_WIDE = source.mPositionalAveragesFileRelativ_WIDE;
  CopyFilesList(mDataFilesList, source.mDataFilesList);
  mData.mNumberOfDataFiles = int32_t(mDataFilesList.size());
  return true;
}

QStringList TClassConfigPositionalAverages::getUsedSelectionsFileNames() const {
  return UsedSelectionFileNames(mDataFilesList);
}

// breakProcess is examined after each repair, so a break returns before SaveData and the file
// stays as it was, though references already repaired remain changed in memory.
bool TClassConfigPositionalAverages::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  RepairFileReference(fileName, mPositionalAveragesFileRelativ_WIDE, breakProcess);
  if (breakProcess) return false;
  RepairFolderReference(fileName, mSelectionsFilesDirRelativ_WIDE, getUsedSelectionsFileNames(), breakProcess);
  if (breakProcess) return false;
  return loadFile ? SaveData(fileName) : true;
}

// Takes ownership and appends whatever the name, so the list need not be in name order afterwards;
// null is ignored.
void TClassConfigPositionalAverages::addSelDataFile(std::unique_ptr<TClassPAVFilesListElement> element) {
  if (element) mDataFilesList.push_back(std::move(element));
}

void TClassConfigPositionalAverages::addSelDataFileSorted(std::unique_ptr<TClassPAVFilesListElement> element) {
  if (element) AddDataFileSorted(mDataFilesList, std::move(element));
}

// Overwrites the type, name and use flag of the entry found; a name not in the list changes
// nothing and adds nothing.
void TClassConfigPositionalAverages::setSelDataFile(const TClassPAVFilesListElement& element) {
  if (TClassPAVFilesListElement* e = getSelDataFile(element.mFileName_WIDE)) e->CopyData(element);
}

void TClassConfigPositionalAverages::setSelDataFileSorted(const TClassPAVFilesListElement& element) {
  if (TClassPAVFilesListElement* e = getSelDataFileSorted(element.mFileName_WIDE)) e->CopyData(element);
}

// Const because WriteData calls it, yet it can remove entries, as mDataFilesList is mutable. The
// list owns its entries, so a pointer got from getSelDataFile must not be kept across a write.
void TClassConfigPositionalAverages::SynchronizeDataFilesList() const {
  KeepSelectionFilesInFolder(mDataFilesList, mSelectionsFilesDirRelativ_WIDE);
}
