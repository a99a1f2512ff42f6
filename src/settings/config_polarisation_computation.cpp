/*
 * Holds, stores, copies and repairs the settings of a polarisation computation together with its
 * list of input images. A read builds a complete temporary object, the file's version deciding
 * which later fields are present, and CopyData then takes it over, so a failed read changes
 * nothing here. Writing uses the newest layout, whatever version was read. The list entries and
 * the result measurement settings are parts of the same block, so the outer object passes them its
 * reader or writer in turn and alone loads and saves the file when references are repaired.
 */
#include "settings/config_polarisation_computation.h"

#include "base/owning_lists.h"

#include "base/repair_references.h"
#include "base/aligned_fields.h"

#include <QFileInfo>

namespace {
constexpr int kMinTaggedStringSize = 8;  // tag and count
// Smallest stored entry: an 8-byte limb-darkening value and an empty name of 8 bytes. Version 1
// entries have no angle, so counting its 8 bytes as well could refuse valid old files.
constexpr int kMinElementSize = 8 + kMinTaggedStringSize;

// The head record after mark, version and body.
template <class IO, class D>
void HeadFields(IO& io, D& d) {
  io.Field(d.mNorthAtTop), io.Field(d.mImageSizeInPixel), io.Enum(d.mImageFileType, _itFITS);
  io.Field(d.mResultImageMeasurementIsValid), io.Field(d.mNumberOfImageMeasurements);
  io.Enum(d.mOutputNamingConvention, _ncPVOL);
}
}  // namespace

// ---------------------------------------------------------------- input image

TClassPolarisationComputationListElement::TClassPolarisationComputationListElement() { ResetData(); }

void TClassPolarisationComputationListElement::ResetData() {
  mData = TPolarisationComputationListElementSettings();
  mData2 = TPolarisationComputationListElementSettings2();
  mImageMeasurementSettingsFileRelativ_WIDE.clear();
}

void TClassPolarisationComputationListElement::CopyData(const TClassPolarisationComputationListElement& other) {
  mData = other.mData;
  mData2 = other.mData2;
  mImageMeasurementSettingsFileRelativ_WIDE = other.mImageMeasurementSettingsFileRelativ_WIDE;
}

// The angle is stored from version 2 on; for version 1 it keeps the 0.0 set by the constructor of
// tmp. The caller must pass the block's own version, as the one-argument overload assumes 3 and
// would look for an angle in version 1 entries.
bool TClassPolarisationComputationListElement::ReadData(TBinaryReader& file, int32_t pcsVersion) {
  TClassPolarisationComputationListElement tmp;
  if (!file.Read(tmp.mData.mLDCorVal)) return false;
  if (pcsVersion >= 2 && !file.Read(tmp.mData2.mAngleSensorYAxisToPolarisationAxisInDeg)) return false;
  if (!LoadWideString(file, tmp.mImageMeasurementSettingsFileRelativ_WIDE)) return false;
  CopyData(tmp);
  return true;
}

bool TClassPolarisationComputationListElement::WriteData(TBinaryWriter& file) const {
  file.Write(mData.mLDCorVal);
  file.Write(mData2.mAngleSensorYAxisToPolarisationAxisInDeg);
  return SaveWideString(file, mImageMeasurementSettingsFileRelativ_WIDE);
}

// ---------------------------------------------------------------- settings

TClassConfigPolarisationComputation::TClassConfigPolarisationComputation(TPlanet forPlanet)
    : mResultImageMeasurementConfig(forPlanet), mPlanetPrivate(forPlanet) {
  ResetData();
}

void TClassConfigPolarisationComputation::ResetData() {
  mData = TPolarisationComputationSettings();
  mData.mPlanet = mPlanetPrivate;
  // Only Jupiter starts with north not at the top. This replaces the general default of true, so
  // it must follow the reset of mData.
  mData.mNorthAtTop = mPlanetPrivate != _Jupiter;
  mData2 = TPolarisationComputationSettings2();
  mImageMeasurementList.clear();
  mResultImageMeasurementConfig.ResetData();
  mDestinationDirRelativ_WIDE.clear();
  mImageFileName_WIDE.clear();
  mObserver_WIDE.clear();
  mImageInfo_WIDE.clear();
}

bool TClassConfigPolarisationComputation::CopyData(const TClassConfigPolarisationComputation& fromConfig) {
  if (fromConfig.GetPlanet() != mPlanetPrivate) return false;
  if (&fromConfig == this) return true;
  mData = fromConfig.mData;
  mData2 = fromConfig.mData2;
  mResultImageMeasurementConfig.CopyData(fromConfig.mResultImageMeasurementConfig, false);
  mDestinationDirRelativ_WIDE = fromConfig.mDestinationDirRelativ_WIDE;
  mImageFileName_WIDE = fromConfig.mImageFileName_WIDE;
  mObserver_WIDE = fromConfig.mObserver_WIDE;
  mImageInfo_WIDE = fromConfig.mImageInfo_WIDE;
  CopyOwnedItems(mImageMeasurementList, fromConfig.mImageMeasurementList);
  mData.mNumberOfImageMeasurements = int32_t(mImageMeasurementList.size());
  return true;
}

bool TClassConfigPolarisationComputation::ReadData(TBinaryReader& file) {
  TClassConfigPolarisationComputation tmp(mPlanetPrivate);
  TPolarisationComputationSettings& d = tmp.mData;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mPCSVersion) || !file.ReadPlanet(d.mPlanet, false)) return false;
  TAlignedFieldReader in(file);
  HeadFields(in, d);
  if (!file.EndRecord() || d.mPlanet != mPlanetPrivate) return false;
  const int32_t version = d.mPCSVersion;

  // Older blocks lack this value, which then stays at 1.0. It sits between the head and the result
  // measurement settings, so reading it from a version 2 block would swallow 8 bytes of those
  // settings.
  if (version >= 3 && !file.Read(tmp.mData2.mMaximumPolarisationValueInDestImage)) return false;
  if (!tmp.mResultImageMeasurementConfig.ReadData(file)) return false;
  // The count is checked before entries are created: with 100 bytes left, 100 / 16 gives 6, so 7
  // entries are refused, as is a negative count.
  if (d.mNumberOfImageMeasurements < 0 || d.mNumberOfImageMeasurements > file.Remaining() / kMinElementSize) {
    file.SetFailed();
    return false;
  }
  for (int32_t i = 0; i < d.mNumberOfImageMeasurements; ++i) {
    auto element = std::make_unique<TClassPolarisationComputationListElement>();
    if (!element->ReadData(file, version)) return false;
    tmp.mImageMeasurementList.push_back(std::move(element));
  }
  if (!LoadWideString(file, tmp.mDestinationDirRelativ_WIDE) || !LoadWideString(file, tmp.mImageFileName_WIDE) ||
      !LoadWideString(file, tmp.mObserver_WIDE) || !LoadWideString(file, tmp.mImageInfo_WIDE))
    return false;
  d.mPCSVersion = kVersion;
  return CopyData(tmp);
}

bool TClassConfigPolarisationComputation::WriteData(TBinaryWriter& file) const {
  // The stored count is that of the entries written behind the head.
  TPolarisationComputationSettings d = mData;
  d.mNumberOfImageMeasurements = int32_t(mImageMeasurementList.size());
  file.BeginRecord();
  // kVersion rather than d.mPCSVersion, as the maximum value and the angles are written in every
  // case.
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteEnum(d.mPlanet);
  TAlignedFieldWriter out(file);
  HeadFields(out, d);
  file.EndRecord();
  file.Write(mData2.mMaximumPolarisationValueInDestImage);
  bool ok = mResultImageMeasurementConfig.WriteData(file);
  // The call stands before "&& ok" so that it still runs after an earlier entry has failed; the
  // other way round, the remaining entries would be skipped and the stored count would not match.
  for (const auto& e : mImageMeasurementList) ok = e->WriteData(file) && ok;
  for (const QString* s : {&mDestinationDirRelativ_WIDE, &mImageFileName_WIDE, &mObserver_WIDE, &mImageInfo_WIDE})
    SaveWideString(file, *s);
  return ok;
}

bool TClassConfigPolarisationComputation::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  planet = _Unknown;
  if (QFileInfo(fileName).size() < kHeadSize) return false;
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet);
}

QString TClassConfigPolarisationComputation::getFullImageFilePath() const {
  const QString full = getFullImageFileName();
  // Cuts the bare name off the end: "/data/pol/x.png" has 15 characters and its name 5, so
  // left(10) gives "/data/pol/". If only the full name is empty the length is negative, for which
  // QString::left returns the whole, here empty, string.
  return full.left(full.size() - mImageFileName_WIDE.size());
}

QString TClassConfigPolarisationComputation::getFullImageFileName() const {
  return FullResultFileName(mDestinationDirRelativ_WIDE, mImageFileName_WIDE, mPlanetPrivate);
}

bool TClassPolarisationComputationListElement::RepairReferences(const QString& fileName, bool, bool& breakProcess) {
  RepairFileReference(fileName, mImageMeasurementSettingsFileRelativ_WIDE, breakProcess);
  return !breakProcess;
}

bool TClassConfigPolarisationComputation::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  if (!RepairResultImageFolder(fileName, mDestinationDirRelativ_WIDE, mImageFileName_WIDE, mPlanetPrivate,
                               breakProcess))
    return false;
  // Passed false because these settings lie inside the outer block; only the outer object loads
  // and saves fileName. Whether to stop is read from breakProcess.
  mResultImageMeasurementConfig.RepairReferences(fileName, false, breakProcess);
  if (breakProcess) return false;
  for (auto& e : mImageMeasurementList)
    if (!e->RepairReferences(fileName, false, breakProcess)) return false;
  return loadFile ? SaveData(fileName) : true;
}
