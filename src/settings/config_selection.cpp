#include "settings/config_selection.h"

#include "base/repair_references.h"
#include "records/file_types.h"

namespace {
constexpr char kMark[] = "**SES**";
constexpr qsizetype kHeadSize = 52;
// The least an input-file entry takes: kind, an empty tagged name, switches.
constexpr qsizetype kMinEntrySize = 1 + 8 + 48;

bool ReadFileData(TBinaryReader& f, TSelFileData& d) {
  f.BeginRecord();
  return f.ReadField(d.mUse) && f.ReadField(d.mUseOfsSR) && f.ReadField(d.mUseOfsSV) && f.ReadField(d.mUseOfsNR) &&
         f.ReadField(d.mUseOfsNV) && f.ReadField(d.mUseOfsIR) && f.ReadField(d.mOfsSR_Deg) &&
         f.ReadField(d.mOfsSV_Deg) && f.ReadField(d.mOfsNR_Deg) && f.ReadField(d.mOfsNV_Deg) &&
         f.ReadField(d.mOfsIR_Deg) && f.EndRecord();
}

void WriteFileData(TBinaryWriter& f, const TSelFileData& d) {
  f.BeginRecord();
  f.WriteField(d.mUse);
  f.WriteField(d.mUseOfsSR);
  f.WriteField(d.mUseOfsSV);
  f.WriteField(d.mUseOfsNR);
  f.WriteField(d.mUseOfsNV);
  f.WriteField(d.mUseOfsIR);
  f.WriteField(d.mOfsSR_Deg);
  f.WriteField(d.mOfsSV_Deg);
  f.WriteField(d.mOfsNR_Deg);
  f.WriteField(d.mOfsNV_Deg);
  f.WriteField(d.mOfsIR_Deg);
  f.EndRecord();
}

}  // namespace

// ---------------------------------------------------------------- list element

void TClassSelFilesListElement::CopyData(const TClassSelFilesListElement& other) {
  mData = other.mData;
  mFileType = other.mFileType;
  mFileName_WIDE = other.mFileName_WIDE;
}

void TClassSelFilesListElement::CopyOnlyParameterData(const TClassSelFilesListElement& other) {
  const bool use = mData.mUse;
  mData = other.mData;
  mData.mUse = use;
}

void TClassSelFilesListElement::ResetLongitudinalShifts() {
  const bool use = mData.mUse;
  mData = TSelFileData{};
  mData.mUse = use;
}

int CompareSelFilesListElementsByName(const TClassSelFilesListElement& a, const TClassSelFilesListElement& b) {
  return CompareDataFileNames(a.mFileName_WIDE, b.mFileName_WIDE);
}

// ---------------------------------------------------------------- settings

TClassConfigSelection::TClassConfigSelection(TPlanet planet) : mModData(planet), mPlanetPrivate(planet) {
  ResetData();
}

void TClassConfigSelection::ResetPCF() {
  mData.mPCF_Type = _NoPCF;
  mData.mPCF_C_Type = _NoPCF_C;
  mData.mPCF_WithWeighting = false;
  mData.mPCF_MaxDistance = 30.0;
}

void TClassConfigSelection::ResetData() {
  mData = TSelectionSettings{};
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
    file.SetFailed();
    return false;
  }
  if (!file.ReadField(d.mNumberOfDataFiles) || !file.ReadField(d.mWithZeroErrorCorrection) ||
      !file.ReadField(d.mZeroErrorValue) || !file.ReadEnum(d.mSortingType, _ExtendedSorting) ||
      !file.ReadEnum(d.mExtSortingCriterion1, _scObserverCode) ||
      !file.ReadEnum(d.mExtSortingCriterion2, _scObserverCode) ||
      !file.ReadEnum(d.mExtSortingCriterion3, _scObserverCode) ||
      !file.ReadEnum(d.mPCF_Type, _N_S_Difference_as_LatitudeValue) ||
      !file.ReadEnum(d.mPCF_C_Type, _all) || !file.ReadField(d.mPCF_WithWeighting) ||
      !file.ReadField(d.mPCF_MaxDistance) || !file.ReadField(d.mUseCentralMeridianTimingsFiles) ||
      !file.ReadField(d.mUseMeasurementsFiles) || !file.EndRecord())
    return false;
  const int32_t version = d.mSESVersion;
  if (version >= 11) {
    file.BeginRecord();
    if (!file.ReadField(tmp.mData2.mWithZeroErrorCorrectionLat) || !file.ReadField(tmp.mData2.mZeroErrorValueLat) ||
        !file.EndRecord())
      return false;
  }
  if (!tmp.mModData.ReadData(file)) return false;
  for (QString* s : {&tmp.mComment_WIDE, &tmp.mCentralMeridianTimingsFilesDirRelativ_WIDE,
                     &tmp.mMeasurementsFilesDirRelativ_WIDE, &tmp.mSelectionsFileRelativ_WIDE,
                     &tmp.mErrorDataFileRelativ_WIDE}) {
    if (!LoadWideString(file, *s)) return false;
  }
  const int32_t n = d.mNumberOfDataFiles;
  if (n < 0 || qsizetype(n) > file.Remaining() / kMinEntrySize) {
    file.SetFailed();
    return false;
  }
  for (int32_t i = 0; i < n; ++i) {
    auto e = std::make_unique<TClassSelFilesListElement>();
    if (!file.ReadEnum(e->mFileType, 255) || !LoadWideString(file, e->mFileName_WIDE) || !ReadFileData(file, e->mData))
      return false;
    tmp.mDataFilesList.push_back(std::move(e));
  }
  if (!tmp.mObjects.ReadData(file)) return false;
  if (version >= 10 && !tmp.mChannels.ReadData(file)) return false;
  d.mSESVersion = kVersion;
  if (!CopyData(tmp)) return false;
  DeleteDoubleEntriesInDataFilesList();
  return true;
}

bool TClassConfigSelection::WriteData(TBinaryWriter& file) const {
  SynchronizeDataFilesList();
  const TSelectionSettings& d = mData;
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteEnum(mPlanetPrivate);
  file.WriteField(int32_t(mDataFilesList.size()));
  file.WriteField(d.mWithZeroErrorCorrection);
  file.WriteField(d.mZeroErrorValue);
  file.WriteEnum(d.mSortingType);
  file.WriteEnum(d.mExtSortingCriterion1);
  file.WriteEnum(d.mExtSortingCriterion2);
  file.WriteEnum(d.mExtSortingCriterion3);
  file.WriteEnum(d.mPCF_Type);
  file.WriteEnum(d.mPCF_C_Type);
  file.WriteField(d.mPCF_WithWeighting);
  file.WriteField(d.mPCF_MaxDistance);
  file.WriteField(d.mUseCentralMeridianTimingsFiles);
  file.WriteField(d.mUseMeasurementsFiles);
  file.EndRecord();
  file.BeginRecord();
  file.WriteField(mData2.mWithZeroErrorCorrectionLat);
  file.WriteField(mData2.mZeroErrorValueLat);
  file.EndRecord();
  bool ok = mModData.WriteData(file);
  for (const QString* s : {&mComment_WIDE, &mCentralMeridianTimingsFilesDirRelativ_WIDE,
                           &mMeasurementsFilesDirRelativ_WIDE, &mSelectionsFileRelativ_WIDE,
                           &mErrorDataFileRelativ_WIDE})
    ok = SaveWideString(file, *s) && ok;
  for (const auto& e : mDataFilesList) {
    file.WriteEnum(e->mFileType);
    ok = SaveWideString(file, e->mFileName_WIDE) && ok;
    WriteFileData(file, e->mData);
  }
  ok = mObjects.WriteData(file) && ok;
  ok = mChannels.WriteData(file) && ok;
  return ok;
}

bool TClassConfigSelection::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  const TTaliskorFileType type = GetFileTypeFromFileName(fileName);
  if (type == _ftPcKIRVASpd || type == _ftPcDOLTASps) {
    planet = type == _ftPcKIRVASpd ? _Jupiter : _Saturn;
    return true;
  }
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet, false, kHeadSize);
}

bool TClassConfigSelection::CopyData(const TClassConfigSelection& source) {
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

bool TClassConfigSelection::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  for (QString* s : {&mSelectionsFileRelativ_WIDE, &mErrorDataFileRelativ_WIDE}) {
    RepairFileReference(fileName, *s, breakProcess);
    if (breakProcess) return false;
  }
  RepairFolderReference(fileName, mCentralMeridianTimingsFilesDirRelativ_WIDE,
                        getUsedCentralMeridianTimingsFileNames(), breakProcess);
  if (breakProcess) return false;
  RepairFolderReference(fileName, mMeasurementsFilesDirRelativ_WIDE, getUsedMeasurementFileNames(), breakProcess);
  if (breakProcess) return false;
  return loadFile ? SaveData(fileName) : true;
}

void TClassConfigSelection::addSelDataFile(std::unique_ptr<TClassSelFilesListElement> element) {
  if (element) mDataFilesList.push_back(std::move(element));
}

void TClassConfigSelection::addSelDataFileSorted(std::unique_ptr<TClassSelFilesListElement> element) {
  if (element) AddDataFileSorted(mDataFilesList, std::move(element));
}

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
    const bool measurement = IsMeasurementFileType(e->mFileType) &&
                             DataFileEntryKept(mMeasurementsFilesDirRelativ_WIDE, e->mFileName_WIDE);
    if (timing || measurement) kept.push_back(std::move(e));
  }
  mDataFilesList = std::move(kept);
}
