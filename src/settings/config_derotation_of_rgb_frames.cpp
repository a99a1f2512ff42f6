/*
 * Holds the de-rotation settings for the red, green, blue and luminance frames of one body and
 * moves them to and from a versioned binary record. Strings() lists the text members once; reset,
 * copy, read and write walk that list, so its order is also the order in the file. ReadData
 * combines defaults and stored values in a temporary object, adjusts what old versions meant
 * differently and passes it to CopyData, which refuses another body.
 */
#include "settings/config_derotation_of_rgb_frames.h"

#include "base/repair_references.h"
#include "base/aligned_fields.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace {
// The head record after mark, version and body.
template <class IO, class D>
void HeadFields(IO& io, D& d) {
  // Fields run in file order, left to right. The LDCor values go red, blue, green, luminance,
  // while Strings() and the offsets put green before blue. The three unused bytes are read and
  // written back so that the fields behind them keep their places.
  io.Field(d.mNorthAtTop), io.Field(d.mImageSizeInPixel), io.Enum(d.mImageFileType, _itFITS);
  io.Field(d.mSaveOptimizedImageMeasurements), io.Field(d.mOptimizeOutlineFrames), io.Field(d.mUnusedByte1);
  io.Field(d.mUnusedByte2), io.Field(d.mUnusedByte3), io.Field(d.mLDCorValRed), io.Field(d.mLDCorValBlue);
  io.Field(d.mLDCorValGreen), io.Field(d.mLDCorValLumin), io.Field(d.mResultImageMeasurementIsValid);
}

template <class IO, class D>
void GammaFields(IO& io, D& d) {
  // Same channel order as the LDCor values, with blue before green.
  io.Field(d.mGammaValRed), io.Field(d.mGammaValBlue), io.Field(d.mGammaValGreen), io.Field(d.mWeightingValLumin);
}

template <class IO, class D>
void MoonsFields(IO& io, D& d) {
  io.Field(d.mCorrectMoonsAndShadows), io.Field(d.mPixelRadiusPSF);
}

constexpr auto kGamma = [](auto& io, auto& d) { GammaFields(io, d); };
constexpr auto kMoons = [](auto& io, auto& d) { MoonsFields(io, d); };
}  // namespace

template <class Self>
auto TClassConfigDeRotationOfRGBFrames::Strings(Self& s) {
  // Self is deduced as const or non-const, so a single list gives pointers of either kind. The
  // return type is deduced as well, so this body has to stand before its first use. Adding or
  // reordering entries changes the file format.
  return std::array{&s.mRedChannelImageMeasurementSettingsFileRelativ_WIDE,
                    &s.mGreenChannelImageMeasurementSettingsFileRelativ_WIDE,
                    &s.mBlueChannelImageMeasurementSettingsFileRelativ_WIDE,
                    &s.mLuminChannelImageMeasurementSettingsFileRelativ_WIDE,
                    &s.mDestinationDirRelativ_WIDE,
                    &s.mImageFileName_WIDE,
                    &s.mObserver_WIDE,
                    &s.mImageInfo_WIDE};
}

TClassConfigDeRotationOfRGBFrames::TClassConfigDeRotationOfRGBFrames(TPlanet forPlanet)
    : mResultImageMeasurementConfig(forPlanet), mPlanetPrivate(forPlanet) {
  ResetData();
}

// The body decides two values: mNorthAtTop is off for Jupiter only, and mReferenceSystem is 2 for
// Venus and 1 otherwise. Files that predate a field get the value set here.
void TClassConfigDeRotationOfRGBFrames::ResetData() {
  mData = TDeRotationOfRGBFramesSettings();
  mData.mPlanet = mPlanetPrivate;
  mData.mNorthAtTop = mPlanetPrivate != _Jupiter;
  mData2 = TDeRotationOfRGBFramesSettings2();
  mLuminChannel = _Rank_Value;
  mStretchLuminToMaximumDynamic = false;
  mTimeReference = _trAutomatic;
  mOutputNamingConvention = _ncTaliskor;
  mOptimizeOutlineFramesType = _TransRotScaleOpt;
  mData8 = TDeRotationOfRGBFramesSettings8();
  mData9 = TDeRotationOfRGBFramesSettings9();
  mReferenceSystem = mPlanetPrivate == _Venus ? 2 : 1;
  mDeRotatePlanetaryRings = true;
  mResultImageMeasurementConfig.ResetData();
  for (QString* s : Strings(*this)) s->clear();
}

bool TClassConfigDeRotationOfRGBFrames::CopyData(const TClassConfigDeRotationOfRGBFrames& fromConfig) {
  if (fromConfig.GetPlanet() != mPlanetPrivate) return false;
  mData = fromConfig.mData;
  mData2 = fromConfig.mData2;
  mLuminChannel = fromConfig.mLuminChannel;
  mStretchLuminToMaximumDynamic = fromConfig.mStretchLuminToMaximumDynamic;
  mTimeReference = fromConfig.mTimeReference;
  mOutputNamingConvention = fromConfig.mOutputNamingConvention;
  mOptimizeOutlineFramesType = fromConfig.mOptimizeOutlineFramesType;
  mData8 = fromConfig.mData8;
  mData9 = fromConfig.mData9;
  mReferenceSystem = fromConfig.mReferenceSystem;
  mDeRotatePlanetaryRings = fromConfig.mDeRotatePlanetaryRings;
  mResultImageMeasurementConfig.CopyData(fromConfig.mResultImageMeasurementConfig, false);
  // Both arrays come from the same list, so index i names the same member in source and target.
  const auto from = Strings(fromConfig);
  const auto to = Strings(*this);
  for (size_t i = 0; i < to.size(); ++i) *to[i] = *from[i];
  return true;
}

bool TClassConfigDeRotationOfRGBFrames::ReadData(TBinaryReader& file) {
  TClassConfigDeRotationOfRGBFrames tmp(mPlanetPrivate);
  TDeRotationOfRGBFramesSettings& d = tmp.mData;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mICSVersion) || !file.ReadPlanet(d.mPlanet, false)) return false;
  TAlignedFieldReader in(file);
  HeadFields(in, d);
  if (!file.EndRecord() || d.mPlanet != mPlanetPrivate) return false;
  const int32_t version = d.mICSVersion;

  // Read even for versions whose result settings are dropped further down, because the strings
  // begin right behind them.
  if (!tmp.mResultImageMeasurementConfig.ReadData(file)) return false;
  for (QString* s : Strings(tmp))
    if (!LoadWideString(file, *s)) return false;
  // From here on the file ends earlier the older it is. A version 10 file stops after the naming
  // convention: the outline type stays _TransRotScaleOpt, the channel offsets stay 0 and ring
  // de-rotation stays on. Version 8 has no read of its own because it added no field.
  if (version >= 5 && !ReadAlignedRecord(file, kGamma, tmp.mData2)) return false;
  if (version >= 6 && !file.ReadEnum(tmp.mLuminChannel, _RGB_Channels)) return false;
  if (version >= 7 && !file.Read(tmp.mStretchLuminToMaximumDynamic)) return false;
  if (version >= 9 && !file.ReadEnum(tmp.mTimeReference, _trLuminImage)) return false;
  if (version >= 10 && !file.ReadEnum(tmp.mOutputNamingConvention, _ncPVOL)) return false;
  if (version >= 11 && !file.ReadEnum(tmp.mOptimizeOutlineFramesType, _TransRotScaleOpt)) return false;
  if (version >= 12) {
    TDeRotationOfRGBFramesSettings8& d8 = tmp.mData8;
    // Eight single floats, X before Y for each channel, in the same order as the list in
    // WriteData.
    for (float* v : {&d8.mXOffsetRed, &d8.mYOffsetRed, &d8.mXOffsetGreen, &d8.mYOffsetGreen, &d8.mXOffsetBlue,
                     &d8.mYOffsetBlue, &d8.mXOffsetLumin, &d8.mYOffsetLumin})
      if (!file.Read(*v)) return false;
  }
  if (version >= 13 && !ReadAlignedRecord(file, kMoons, tmp.mData9)) return false;
  if (version >= 14 && !file.Read(tmp.mReferenceSystem)) return false;
  if (version >= 15 && !file.Read(tmp.mDeRotatePlanetaryRings)) return false;

  // Before version 8 the stored result settings did not describe a result.
  if (version <= 7) {
    tmp.mResultImageMeasurementConfig.ResetData();
    d.mResultImageMeasurementIsValid = false;
  }
  // Runs for every version: a stored 1.5 becomes 1.0, and files before version 5 have the default
  // 1.0 here anyway.
  tmp.mData2.mWeightingValLumin = std::min(tmp.mData2.mWeightingValLumin, 1.0);
  d.mICSVersion = kVersion;
  return CopyData(tmp);
}

// Writes every field under kVersion, whatever mICSVersion holds, so a field added here needs a new
// version and a matching test at the same place in ReadData.
bool TClassConfigDeRotationOfRGBFrames::WriteData(TBinaryWriter& file) const {
  const TDeRotationOfRGBFramesSettings& d = mData;
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteEnum(d.mPlanet);
  TAlignedFieldWriter out(file);
  HeadFields(out, d);
  file.EndRecord();

  bool ok = mResultImageMeasurementConfig.WriteData(file);
  for (const QString* s : Strings(*this)) SaveWideString(file, *s);
  WriteAlignedRecord(file, kGamma, mData2);
  file.WriteEnum(mLuminChannel);
  file.Write(mStretchLuminToMaximumDynamic);
  file.WriteEnum(mTimeReference);
  file.WriteEnum(mOutputNamingConvention);
  file.WriteEnum(mOptimizeOutlineFramesType);
  const TDeRotationOfRGBFramesSettings8& d8 = mData8;
  for (float v : {d8.mXOffsetRed, d8.mYOffsetRed, d8.mXOffsetGreen, d8.mYOffsetGreen, d8.mXOffsetBlue, d8.mYOffsetBlue,
                  d8.mXOffsetLumin, d8.mYOffsetLumin})
    file.Write(v);
  WriteAlignedRecord(file, kMoons, mData9);
  file.Write(mReferenceSystem);
  file.Write(mDeRotatePlanetaryRings);
  return ok;
}

bool TClassConfigDeRotationOfRGBFrames::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  // Gives the caller a defined value when the length test fails, which also happens for a missing
  // file, as its size is 0.
  planet = _Unknown;
  if (QFileInfo(fileName).size() < kHeadSize) return false;
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet);
}

QString TClassConfigDeRotationOfRGBFrames::getFullImageFileName() const {
  return FullResultFileName(mDestinationDirRelativ_WIDE, mImageFileName_WIDE, mPlanetPrivate);
}

// Works through the output folder, the channel references and the result settings, with loading
// and saving around them only if loadFile is set. An abort returns before SaveData, so the
// settings file isn't rewritten half repaired.
bool TClassConfigDeRotationOfRGBFrames::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  if (!RepairResultImageFolder(fileName, mDestinationDirRelativ_WIDE, mImageFileName_WIDE, mPlanetPrivate,
                               breakProcess))
    return false;
  for (QString* ims :
       {&mRedChannelImageMeasurementSettingsFileRelativ_WIDE, &mGreenChannelImageMeasurementSettingsFileRelativ_WIDE,
        &mBlueChannelImageMeasurementSettingsFileRelativ_WIDE,
        &mLuminChannelImageMeasurementSettingsFileRelativ_WIDE}) {
    RepairFileReference(fileName, *ims, breakProcess);
    if (breakProcess) return false;
  }
  mResultImageMeasurementConfig.RepairReferences(fileName, false, breakProcess);
  if (breakProcess) return false;
  return loadFile ? SaveData(fileName) : true;
}
