/*
 * Reads, writes, copies and repairs the selection settings of one body. Reading fills a temporary
 * object and hands it to CopyData only after the stream has been accepted to its end, so a failed
 * read leaves the settings as they were. The field templates below serve both reader and writer,
 * which keeps the two directions in the same order. Writing first prunes the list of input files
 * and then takes the stored count from what is left. The body is fixed when the object is built,
 * and CopyData refuses settings that belong to another one.
 */
#include "settings/config_selection.h"

#include "base/repair_references.h"
#include "records/file_types.h"
#include "base/aligned_fields.h"

namespace {
constexpr char kMark[] = "**SES**";
constexpr qsizetype kHeadSize = 52;
// The least an input-file entry takes: kind, an empty tagged name, switches.
constexpr qsizetype kMinEntrySize = 1 + 8 + 48;

// An input file's switches and shifts, a record of their own.
template <class IO, class D>
void FileDataFields(IO& io, D& d) {
  // The order of the calls is the stored layout, so a field moved or inserted here makes existing
  // files unreadable. Six one-byte switches padded to 8 bytes and five doubles of 8 bytes give the
  // 48 in kMinEntrySize.
  io.Field(d.mUse), io.Field(d.mUseOfsSR), io.Field(d.mUseOfsSV), io.Field(d.mUseOfsNR), io.Field(d.mUseOfsNV);
  io.Field(d.mUseOfsIR), io.Field(d.mOfsSR_Deg), io.Field(d.mOfsSV_Deg), io.Field(d.mOfsNR_Deg);
  io.Field(d.mOfsNV_Deg), io.Field(d.mOfsIR_Deg);
}

// The head record after mark, version and body.
template <class IO, class D>
void HeadFields(IO& io, D& d) {
  io.Field(d.mNumberOfDataFiles), io.Field(d.mWithZeroErrorCorrection), io.Field(d.mZeroErrorValue);
  // _ExtendedSorting, _N_S_Difference_as_LatitudeValue and _all are the last enumerators of their
  // types and serve as bounds, so an enumerator appended to one of these types must be named here
  // too.
  io.Enum(d.mSortingType, _ExtendedSorting), io.Enum(d.mExtSortingCriterion1, _scObserverCode);
  io.Enum(d.mExtSortingCriterion2, _scObserverCode), io.Enum(d.mExtSortingCriterion3, _scObserverCode);
  io.Enum(d.mPCF_Type, _N_S_Difference_as_LatitudeValue), io.Enum(d.mPCF_C_Type, _all);
  io.Field(d.mPCF_WithWeighting), io.Field(d.mPCF_MaxDistance), io.Field(d.mUseCentralMeridianTimingsFiles);
  io.Field(d.mUseMeasurementsFiles);
}

// Kept out of HeadFields as a record of its own, because files before version 11 do not have it
// and their head must keep its layout.
template <class IO, class D>
void LatitudeCorrectionFields(IO& io, D& d) {
  io.Field(d.mWithZeroErrorCorrectionLat), io.Field(d.mZeroErrorValueLat);
}

// A function template cannot be passed as an argument without fixing its types. These generic
// lambdas can, so the same object goes to ReadAlignedRecord and to WriteAlignedRecord.
constexpr auto kFileData = [](auto& io, auto& d) { FileDataFields(io, d); };
constexpr auto kLatitudeCorrection = [](auto& io, auto& d) { LatitudeCorrectionFields(io, d); };
}  // namespace

// ---------------------------------------------------------------- list element

void TClassSelFilesListElement::CopyData(const TClassSelFilesListElement& other) {
  mData = other.mData;
  mFileType = other.mFileType;
  mFileName_WIDE = other.mFileName_WIDE;
}

void TClassSelFilesListElement::CopyOnlyParameterData(const TClassSelFilesListElement& other) {
  // The assignment of the whole struct overwrites mUse, so it is saved first and put back. File
  // type and name are not touched.
  const bool use = mData.mUse;
  mData = other.mData;
  mData.mUse = use;
}

// A fresh TSelFileData sets the five shifts to 0.0 and also turns their five switches on again.
// Only the choice whether the file is used survives.
void TClassSelFilesListElement::ResetLongitudinalShifts() {
  const bool use = mData.mUse;
  mData = TSelFileData{};
  mData.mUse = use;
}

int CompareSelFilesListElementsByName(const TClassSelFilesListElement& a, const TClassSelFilesListElement& b) {
  return CompareDataFileNames(a.mFileName_WIDE, b.mFileName_WIDE);
}

// ---------------------------------------------------------------- settings

TClassConfigSelection::TClassConfigSelection(TPlanet planet) : mModData(planet), mPlanetPrivate(planet) { ResetData(); }

// Repeats the member defaults of TSelectionSettings so that this group can be reset alone. A
// changed default belongs in both places.
void TClassConfigSelection::ResetPCF() {
  mData.mPCF_Type = _NoPCF;
  mData.mPCF_C_Type = _NoPCF_C;
  mData.mPCF_WithWeighting = false;
  mData.mPCF_MaxDistance = 30.0;
}

void TClassConfigSelection::ResetData() {
  mData = TSelectionSettings{};
  // The fresh struct has _Unknown as its body, so the object's own body must be put back after the
  // assignment.
  mData.mPlanet = mPlanetPrivate;
  ResetPCF();
  mData2 = TSelectionSettings2{};
  mModData.ResetData();
  for (QString* s : {&mComment_WIDE, &mCentralMeridianTimingsFilesDirRelativ_WIDE, &mMeasurementsFilesDirRelativ_WIDE,
                     &mSelectionsFileRelativ_WIDE, &mErrorDataFileRelativ_WIDE})
    s->clear();
  mDataFilesList.clear();
  mObjects.ResetData();
  mChannels.ResetData();
}

bool TClassConfigSelection::ReadData(TBinaryReader& file) {
  TClassConfigSelection tmp(mPlanetPrivate);
  TSelectionSettings& d = tmp.mData;
  TPlanet planet = _Unknown;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mSESVersion) || !file.ReadPlanet(planet, true)) return false;
  if (planet != mPlanetPrivate) {
    // The records behind the head have not been consumed at this point, so the stream position is
    // of no use for reading on. Marking the stream as failed tells the caller so.
    file.SetFailed();
    return false;
  }
  TAlignedFieldReader in(file);
  HeadFields(in, d);
  if (!file.EndRecord()) return false;
  const int32_t version = d.mSESVersion;
  // For a file of version 9 or 10 this record is skipped, and the latitude correction keeps the
  // defaults set when tmp was built: off, with 0.0.
  if (version >= 11 && !ReadAlignedRecord(file, kLatitudeCorrection, tmp.mData2)) return false;
  if (!tmp.mModData.ReadData(file)) return false;
  for (QString* s :
       {&tmp.mComment_WIDE, &tmp.mCentralMeridianTimingsFilesDirRelativ_WIDE, &tmp.mMeasurementsFilesDirRelativ_WIDE,
        &tmp.mSelectionsFileRelativ_WIDE, &tmp.mErrorDataFileRelativ_WIDE}) {
    if (!LoadWideString(file, *s)) return false;
  }
  const int32_t n = d.mNumberOfDataFiles;
  // Bounds the count by what the remaining bytes could hold before any entry is created. An entry
  // takes at least 1 + 8 + 48 = 57 bytes, so with 570 bytes left a count of 11 is refused.
  if (n < 0 || qsizetype(n) > file.Remaining() / kMinEntrySize) {
    file.SetFailed();
    return false;
  }
  for (int32_t i = 0; i < n; ++i) {
    auto e = std::make_unique<TClassSelFilesListElement>();
    // The limit of 255 admits each value a byte can hold. An entry that is neither a timing nor a
    // measurement file is therefore loaded, and dropped later by SynchronizeDataFilesList.
    if (!file.ReadEnum(e->mFileType, 255) || !LoadWideString(file, e->mFileName_WIDE) ||
        !ReadAlignedRecord(file, kFileData, e->mData))
      return false;
    tmp.mDataFilesList.push_back(std::move(e));
  }
  if (!tmp.mObjects.ReadData(file)) return false;
  if (version >= 10 && !tmp.mChannels.ReadData(file)) return false;
  // Parts that an older file lacks have their defaults by now, so the settings count as current
  // from here on.
  d.mSESVersion = kVersion;
  if (!CopyData(tmp)) return false;
  DeleteDoubleEntriesInDataFilesList();
  return true;
}

bool TClassConfigSelection::WriteData(TBinaryWriter& file) const {
  // Must run before the count is taken. If five entries were counted and two then dropped, a
  // reader would take the bytes of the object filter for the missing entries.
  SynchronizeDataFilesList();
  // The stored count is that of the entries written behind the head.
  TSelectionSettings d = mData;
  d.mNumberOfDataFiles = int32_t(mDataFilesList.size());
  file.BeginRecord();
  // kVersion is written and not the version held in mData, because the latitude record and the
  // channel filter are written unconditionally and a reader expects them only from versions 11 and
  // 10 on.
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteEnum(mPlanetPrivate);
  TAlignedFieldWriter out(file);
  HeadFields(out, d);
  file.EndRecord();
  WriteAlignedRecord(file, kLatitudeCorrection, mData2);
  // In the statements that follow, the call stands to the left of "&& ok", so each part is still
  // written after an earlier one has failed, while the result remembers the failure.
  bool ok = mModData.WriteData(file);
  for (const QString* s :
       {&mComment_WIDE, &mCentralMeridianTimingsFilesDirRelativ_WIDE, &mMeasurementsFilesDirRelativ_WIDE,
        &mSelectionsFileRelativ_WIDE, &mErrorDataFileRelativ_WIDE})
    ok = SaveWideString(file, *s) && ok;
  for (const auto& e : mDataFilesList) {
    file.WriteEnum(e->mFileType);
    ok = SaveWideString(file, e->mFileName_WIDE) && ok;
    WriteAlignedRecord(file, kFileData, e->mData);
  }
  ok = mObjects.WriteData(file) && ok;
  ok = mChannels.WriteData(file) && ok;
  return ok;
}

bool TClassConfigSelection::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  const TTaliskorFileType type = GetFileTypeFromFileName(fileName);
  // For the two old formats the file type alone decides the body; only other files have their head
  // read.
  if (type == _ftPcKIRVASpd || type == _ftPcDOLTASps) {
    planet = type == _ftPcKIRVASpd ? _Jupiter : _Saturn;
    return true;
  }
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet, false, kHeadSize);
}

bool TClassConfigSelection::CopyData(const TClassConfigSelection& source) {
  // Checked before anything is assigned, so a refused copy changes nothing. ReadData and the
  // import of old files both end in this method and rely on that.
  if (source.mPlanetPrivate != mPlanetPrivate) return false;
  mData = source.mData;
  mData.mPlanet = mPlanetPrivate;
  mData2 = source.mData2;
  mModData.CopyData(source.mModData);
  mComment_WIDE = source.mComment_WIDE;
  mCentralMeridianTimingsFilesDirRelativ_WIDE = source.mCentralMeridianTimingsFilesDirRelativ_WIDE;
  mMeasurementsFilesDirRelativ_WIDE = source.mMeasurementsFilesDirRelativ_WIDE;
  mSelectionsFileRelativ_WIDE = source.mSelectionsFileRelativ_WIDE;
  mErrorDataFileRelativ_WIDE = source.mErrorDataFileRelativ_WIDE;
  mObjects.CopyData(source.mObjects);
  mChannels.CopyData(source.mChannels);
  // The list owns its elements through unique_ptr and so cannot simply be assigned. The count is
  // then taken from the copied list, since the one in source.mData may be out of date.
  CopyFilesList(mDataFilesList, source.mDataFilesList);
  mData.mNumberOfDataFiles = int32_t(mDataFilesList.size());
  return true;
}

QStringList TClassConfigSelection::getUsedCentralMeridianTimingsFileNames() const {
  QStringList names;
  for (const auto& e : mDataFilesList) {
    if (IsCentralMeridianTimingFileType(e->mFileType) && e->mData.mUse) names << e->mFileName_WIDE;
  }
  return names;
}

QStringList TClassConfigSelection::getUsedMeasurementFileNames() const {
  QStringList names;
  for (const auto& e : mDataFilesList) {
    if (IsMeasurementFileType(e->mFileType) && e->mData.mUse) names << e->mFileName_WIDE;
  }
  return names;
}

// With loadFile the settings are loaded, repaired and saved again; without it only those in memory
// are repaired. Once breakProcess is set the method returns false at once: paths repaired so far
// stay changed in memory, but nothing is saved.
bool TClassConfigSelection::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  for (QString* s : {&mSelectionsFileRelativ_WIDE, &mErrorDataFileRelativ_WIDE}) {
    RepairFileReference(fileName, *s, breakProcess);
    if (breakProcess) return false;
  }
  RepairFolderReference(fileName, mCentralMeridianTimingsFilesDirRelativ_WIDE, getUsedCentralMeridianTimingsFileNames(),
                        breakProcess);
  if (breakProcess) return false;
  RepairFolderReference(fileName, mMeasurementsFilesDirRelativ_WIDE, getUsedMeasurementFileNames(), breakProcess);
  if (breakProcess) return false;
  return loadFile ? SaveData(fileName) : true;
}

// Takes ownership and ignores null. The element goes to the end whatever its name, so the sorted
// lookups fit such a list only if the names arrive in order.
void TClassConfigSelection::addSelDataFile(std::unique_ptr<TClassSelFilesListElement> element) {
  if (element) mDataFilesList.push_back(std::move(element));
}

void TClassConfigSelection::addSelDataFileSorted(std::unique_ptr<TClassSelFilesListElement> element) {
  if (element) AddDataFileSorted(mDataFilesList, std::move(element));
}

// Replaces the contents of an entry found by its name. A name that is not in the list is ignored,
// not added.
void TClassConfigSelection::setSelDataFile(const TClassSelFilesListElement& element) {
  if (TClassSelFilesListElement* e = getSelDataFile(element.mFileName_WIDE)) e->CopyData(element);
}

void TClassConfigSelection::setSelDataFileSorted(const TClassSelFilesListElement& element) {
  if (TClassSelFilesListElement* e = getSelDataFileSorted(element.mFileName_WIDE)) e->CopyData(element);
}

void TClassConfigSelection::SynchronizeDataFilesList() const {
  if (mDataFilesList.empty()) return;
  TFilesList<TClassSelFilesListElement> kept;
  for (auto& e : mDataFilesList) {
    const bool timing = IsCentralMeridianTimingFileType(e->mFileType) &&
                        DataFileEntryKept(mCentralMeridianTimingsFilesDirRelativ_WIDE, e->mFileName_WIDE);
    const bool measurement =
        IsMeasurementFileType(e->mFileType) && DataFileEntryKept(mMeasurementsFilesDirRelativ_WIDE, e->mFileName_WIDE);
    // Kept elements are moved, not copied, so pointers to them stay valid. Those to dropped
    // entries dangle once the old list is replaced below. An entry of neither file type is dropped
    // without a look at its folder.
    if (timing || measurement) kept.push_back(std::move(e));
  }
  mDataFilesList = std::move(kept);
}
