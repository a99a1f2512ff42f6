/*
 * Keeps the settings of an image de-rotation with its list of input images and moves them to and
 * from a versioned binary record. One field list per aligned record serves both reader and writer,
 * so the two directions agree on the layout. Reading fills a temporary object and hands it to
 * CopyData at the very end, so a failed read leaves the target as it was. An object is bound to
 * one body at construction and refuses settings of another.
 */
#include "settings/config_derotation_of_images.h"

#include "base/owning_lists.h"

#include "base/repair_references.h"
#include "base/aligned_fields.h"

#include <QFileInfo>

#include <algorithm>

namespace {
constexpr int kMinTaggedStringSize = 8;  // tag and count
// Smallest stored entry: two doubles, 16 bytes together, and a tagged string without characters.
// The version 1 layout has no flags, so the bound holds for every version.
constexpr int kMinElementSize = 16 + kMinTaggedStringSize;

// The head record after mark, version and body.
template <class IO, class D>
void HeadFields(IO& io, D& d) {
  // The comma operator runs the calls from left to right, so their order here is the file layout;
  // moving or inserting a field breaks existing files.
  io.Field(d.mNorthAtTop), io.Field(d.mImageSizeInPixel), io.Enum(d.mImageFileType, _itFITS);
  io.Field(d.mStretchLuminToMaximumDynamic), io.Field(d.mResultImageMeasurementIsValid);
  io.Field(d.mNumberOfImageMeasurements);
}

template <class IO, class D>
void MoonsFields(IO& io, D& d) {
  io.Field(d.mCorrectMoonsAndShadows), io.Field(d.mPixelRadiusPSF);
}

// A function template can't be handed over as an argument without fixing its types, so a generic
// lambda carries MoonsFields to both ReadAlignedRecord and WriteAlignedRecord.
constexpr auto kMoons = [](auto& io, auto& d) { MoonsFields(io, d); };
}  // namespace

// ---------------------------------------------------------------- input image

TClassDeRotationOfImagesListElement::TClassDeRotationOfImagesListElement() { ResetData(); }

void TClassDeRotationOfImagesListElement::ResetData() {
  mData = TDeRotationOfImagesListElementSettings();
  mIsTimeReferenceImage = false;
  mIsOptReferenceImage = false;
  mImageMeasurementSettingsFileRelativ_WIDE.clear();
}

bool TClassDeRotationOfImagesListElement::CopyData(const TClassDeRotationOfImagesListElement& other) {
  mData = other.mData;
  mIsTimeReferenceImage = other.mIsTimeReferenceImage;
  mIsOptReferenceImage = other.mIsOptReferenceImage;
  mImageMeasurementSettingsFileRelativ_WIDE = other.mImageMeasurementSettingsFileRelativ_WIDE;
  return true;
}

// The flags sit ahead of the string, so icmVersion decides where the string begins: right behind
// the doubles in version 1, after one flag in versions 2 to 6, after two from version 7 on. Flags
// absent from the stream stay false, and a failed read leaves this element unchanged.
bool TClassDeRotationOfImagesListElement::ReadData(TBinaryReader& file, int32_t icmVersion) {
  TClassDeRotationOfImagesListElement tmp;
  if (!file.Read(tmp.mData.mWeightingVal) || !file.Read(tmp.mData.mLDCorVal)) return false;
  if (icmVersion >= 2 && !file.Read(tmp.mIsTimeReferenceImage)) return false;
  if (icmVersion >= 7 && !file.Read(tmp.mIsOptReferenceImage)) return false;
  if (!LoadWideString(file, tmp.mImageMeasurementSettingsFileRelativ_WIDE)) return false;
  return CopyData(tmp);
}

// Writes both flags unconditionally, which is the layout from version 7 on, so the head in front
// of the elements must carry at least that version.
bool TClassDeRotationOfImagesListElement::WriteData(TBinaryWriter& file) const {
  file.Write(mData.mWeightingVal);
  file.Write(mData.mLDCorVal);
  file.Write(mIsTimeReferenceImage);
  file.Write(mIsOptReferenceImage);
  return SaveWideString(file, mImageMeasurementSettingsFileRelativ_WIDE);
}

// ---------------------------------------------------------------- settings

TClassConfigDeRotationOfImages::TClassConfigDeRotationOfImages(TPlanet forPlanet)
    : mResultImageMeasurementConfig(forPlanet), mPlanetPrivate(forPlanet) {
  ResetData();
}

// Two defaults depend on the body: north at top is off for Jupiter only, and the reference system
// is 2 for Venus and 1 otherwise. ReadData relies on the values set here for fields an older file
// lacks.
void TClassConfigDeRotationOfImages::ResetData() {
  mData = TDeRotationOfImagesSettings();
  mData.mPlanet = mPlanetPrivate;
  mData.mNorthAtTop = mPlanetPrivate != _Jupiter;
  mOutputNamingConvention = _ncTaliskor;
  mSaveAllDerotatedImages = false;
  mJDRef = -1.0;
  mOptimizeOutlineFrames = false;
  mOptimizeOutlineFramesType = _TransOpt;
  mSaveOptimizedImageMeasurements = false;
  mReferenceSystem = mPlanetPrivate == _Venus ? 2 : 1;
  mData9 = TDeRotationOfImagesSettings9();
  mDeRotatePlanetaryRings = true;
  mImageMeasurementList.clear();
  mResultImageMeasurementConfig.ResetData();
  mDestinationDirRelativ_WIDE.clear();
  mImageFileName_WIDE.clear();
  mObserver_WIDE.clear();
  mImageInfo_WIDE.clear();
}

bool TClassConfigDeRotationOfImages::CopyData(const TClassConfigDeRotationOfImages& fromConfig) {
  if (fromConfig.GetPlanet() != mPlanetPrivate) return false;
  if (&fromConfig == this) return true;
  mData = fromConfig.mData;
  mOutputNamingConvention = fromConfig.mOutputNamingConvention;
  mSaveAllDerotatedImages = fromConfig.mSaveAllDerotatedImages;
  mJDRef = fromConfig.mJDRef;
  mOptimizeOutlineFrames = fromConfig.mOptimizeOutlineFrames;
  mOptimizeOutlineFramesType = fromConfig.mOptimizeOutlineFramesType;
  mSaveOptimizedImageMeasurements = fromConfig.mSaveOptimizedImageMeasurements;
  mReferenceSystem = fromConfig.mReferenceSystem;
  mData9 = fromConfig.mData9;
  mDeRotatePlanetaryRings = fromConfig.mDeRotatePlanetaryRings;
  mResultImageMeasurementConfig.CopyData(fromConfig.mResultImageMeasurementConfig, false);
  mDestinationDirRelativ_WIDE = fromConfig.mDestinationDirRelativ_WIDE;
  mImageFileName_WIDE = fromConfig.mImageFileName_WIDE;
  mObserver_WIDE = fromConfig.mObserver_WIDE;
  mImageInfo_WIDE = fromConfig.mImageInfo_WIDE;
  CopyOwnedItems(mImageMeasurementList, fromConfig.mImageMeasurementList);
  // Counted from the copied list, because the source's own field can lag behind when entries were
  // added to its list directly.
  mData.mNumberOfImageMeasurements = int32_t(mImageMeasurementList.size());
  return true;
}

bool TClassConfigDeRotationOfImages::ReadData(TBinaryReader& file) {
  // tmp starts with the defaults for this body, so skipped fields need no further handling: a
  // version 9 file for Venus ends up with reference system 2.
  TClassConfigDeRotationOfImages tmp(mPlanetPrivate);
  TDeRotationOfImagesSettings& d = tmp.mData;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mICMVersion) || !file.ReadPlanet(d.mPlanet, false)) return false;
  TAlignedFieldReader in(file);
  HeadFields(in, d);
  if (!file.EndRecord() || d.mPlanet != mPlanetPrivate) return false;
  const int32_t version = d.mICMVersion;

  if (version >= 3 && !file.ReadEnum(tmp.mOutputNamingConvention, _ncPVOL)) return false;
  if (!tmp.mResultImageMeasurementConfig.ReadData(file)) return false;
  // Checks the count against the bytes left before looping over it. With 240 bytes left, 240 / 24
  // allows 10 entries, so a count of 11 marks the reader as failed, as does a negative one.
  if (d.mNumberOfImageMeasurements < 0 || d.mNumberOfImageMeasurements > file.Remaining() / kMinElementSize) {
    file.SetFailed();
    return false;
  }
  for (int32_t i = 0; i < d.mNumberOfImageMeasurements; ++i) {
    auto element = std::make_unique<TClassDeRotationOfImagesListElement>();
    if (!element->ReadData(file, version)) return false;
    element->mData.mWeightingVal = std::min(element->mData.mWeightingVal, 1.0);
    tmp.mImageMeasurementList.push_back(std::move(element));
  }
  if (!LoadWideString(file, tmp.mDestinationDirRelativ_WIDE) || !LoadWideString(file, tmp.mImageFileName_WIDE) ||
      !LoadWideString(file, tmp.mObserver_WIDE) || !LoadWideString(file, tmp.mImageInfo_WIDE))
    return false;
  if (version >= 4 && !file.Read(tmp.mSaveAllDerotatedImages)) return false;
  if (version >= 5 && !file.Read(tmp.mJDRef)) return false;
  if (version >= 6 && !file.Read(tmp.mOptimizeOutlineFrames)) return false;
  if (version >= 8 && !file.ReadEnum(tmp.mOptimizeOutlineFramesType, _TransRotScaleOpt)) return false;
  if (version >= 9 && !file.Read(tmp.mSaveOptimizedImageMeasurements)) return false;
  if (version >= 10 && !file.Read(tmp.mReferenceSystem)) return false;
  if (version >= 11 && !ReadAlignedRecord(file, kMoons, tmp.mData9)) return false;
  if (version >= 12 && !file.Read(tmp.mDeRotatePlanetaryRings)) return false;
  d.mICMVersion = kVersion;
  return CopyData(tmp);
}

// Mirrors the order of ReadData with all version tests passed, which is why kVersion goes into the
// head whatever mICMVersion holds.
bool TClassConfigDeRotationOfImages::WriteData(TBinaryWriter& file) const {
  // The stored count is that of the entries written behind the head.
  TDeRotationOfImagesSettings d = mData;
  d.mNumberOfImageMeasurements = int32_t(mImageMeasurementList.size());
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteEnum(d.mPlanet);
  TAlignedFieldWriter out(file);
  HeadFields(out, d);
  file.EndRecord();
  file.WriteEnum(mOutputNamingConvention);
  bool ok = mResultImageMeasurementConfig.WriteData(file);
  // The element is written before ok is tested; with the operands swapped, one failure would skip
  // the remaining entries although the head announces them.
  for (const auto& e : mImageMeasurementList) ok = e->WriteData(file) && ok;
  for (const QString* s : {&mDestinationDirRelativ_WIDE, &mImageFileName_WIDE, &mObserver_WIDE, &mImageInfo_WIDE})
    SaveWideString(file, *s);
  file.Write(mSaveAllDerotatedImages);
  file.Write(mJDRef);
  file.Write(mOptimizeOutlineFrames);
  file.WriteEnum(mOptimizeOutlineFramesType);
  file.Write(mSaveOptimizedImageMeasurements);
  file.Write(mReferenceSystem);
  WriteAlignedRecord(file, kMoons, mData9);
  file.Write(mDeRotatePlanetaryRings);
  return ok;
}

bool TClassConfigDeRotationOfImages::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  // Set first so that the caller gets a defined value even when the file is too short. A file that
  // doesn't exist has size 0 and fails the same test.
  planet = _Unknown;
  if (QFileInfo(fileName).size() < kHeadSize) return false;
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet);
}

QString TClassConfigDeRotationOfImages::getFullImageFileName() const {
  return getFullImageFileNameFromImageFileName(mImageFileName_WIDE);
}

QString TClassConfigDeRotationOfImages::getFullImageFileNameFromImageFileName(const QString& imageFileName) const {
  return FullResultFileName(mDestinationDirRelativ_WIDE, imageFileName, mPlanetPrivate);
}

bool TClassDeRotationOfImagesListElement::RepairReferences(const QString& fileName, bool, bool& breakProcess) {
  RepairFileReference(fileName, mImageMeasurementSettingsFileRelativ_WIDE, breakProcess);
  return !breakProcess;
}

// With loadFile the settings are loaded, repaired and saved back; without it the repair stays in
// memory and saving is left to the caller. An abort returns before SaveData, so the settings file
// isn't rewritten half repaired.
bool TClassConfigDeRotationOfImages::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  if (!RepairResultImageFolder(fileName, mDestinationDirRelativ_WIDE, mImageFileName_WIDE, mPlanetPrivate,
                               breakProcess))
    return false;
  mResultImageMeasurementConfig.RepairReferences(fileName, false, breakProcess);
  if (breakProcess) return false;
  for (auto& e : mImageMeasurementList)
    if (!e->RepairReferences(fileName, false, breakProcess)) return false;
  return loadFile ? SaveData(fileName) : true;
}
