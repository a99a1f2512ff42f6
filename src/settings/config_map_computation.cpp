#include "settings/config_map_computation.h"

#include "base/repair_references.h"

#include "base/paths.h"
#include "astro/planet_constants.h"

#include <QFileInfo>

#include <cmath>

namespace {
constexpr int kMinTaggedStringSize = 8;  // tag and count
}

int DefaultMapLongitudeSystem(int planet) { return NumberOfLongitudeSystems(planet) >= 2 ? 2 : 1; }

// ---------------------------------------------------------------- image entry

TConfigMapComputationImageMeasurementSettings::TConfigMapComputationImageMeasurementSettings(TPlanet forPlanet)
    : mImageMeasurementConfig(forPlanet), mPlanet(forPlanet) {
  ResetData();
}

void TConfigMapComputationImageMeasurementSettings::ResetData() {
  mData = TMapComputationImageMeasurementSettigs();
  if (mPlanet == _Moon) {
    mData.mVonLaenge = -180.0;
    mData.mBisLaenge = 180.0;
  }
  mData.mSystem = DefaultMapLongitudeSystem(mPlanet);
  mData2 = TMapComputationImageMeasurementSettigs2();
  mData3 = TMapComputationImageMeasurementSettigs3();
  mImageMeasurementSettingsFileNameRelativ_WIDE.clear();
  mImageMeasurementConfig.ResetData();
  ResetTempData();
}

void TConfigMapComputationImageMeasurementSettings::ResetTempData() {
  mSumRed = mPixelNumberRed = mSumGreen = mPixelNumberGreen = mSumBlue = mPixelNumberBlue = 0;
  mOfsRed = mOfsGreen = mOfsBlue = 0;
}

bool TConfigMapComputationImageMeasurementSettings::CopyData(
    const TConfigMapComputationImageMeasurementSettings& fromConfig) {
  if (fromConfig.GetPlanet() != mPlanet) return false;
  mData = fromConfig.mData;
  mData2 = fromConfig.mData2;
  mData3 = fromConfig.mData3;
  mImageMeasurementSettingsFileNameRelativ_WIDE = fromConfig.mImageMeasurementSettingsFileNameRelativ_WIDE;
  mImageMeasurementConfig.CopyData(fromConfig.mImageMeasurementConfig, false);
  ResetTempData();
  return true;
}

void TConfigMapComputationImageMeasurementSettings::TakeImageMeasurementValues() {
  const TClassConfigImageMeasurement& ims = mImageMeasurementConfig;
  mData.mColorChannel = ims.mData.mColorChannel;
  mData.mHelligkeit = int32_t(std::lround(ims.mData.mHelligkeit));
  mData.mKontrast = ims.mData.mKontrast;
  mData.mGamma = ims.mData.mGamma;
  mData.mRandabschattungskorrektur = ims.mData2.mWithShadingCorrection;
  mData.mRandabschattungsMasz = ims.mData2.mShadingMasz;
  mData2.mSCBrightnessCorrAngleDeg = ims.mData4.mSCBrightnessCorrAngleDeg;
}

void TConfigMapComputationImageMeasurementSettings::PutImageMeasurementValues(TClassConfigImageMeasurement& ims) const {
  ims.mData.mColorChannel = mData.mColorChannel;
  ims.mData.mHelligkeit = mData.mHelligkeit;
  ims.mData.mKontrast = mData.mKontrast;
  ims.mData.mGamma = mData.mGamma;
  ims.mData2.mWithShadingCorrection = mData.mRandabschattungskorrektur;
  ims.mData2.mShadingMasz = mData.mRandabschattungsMasz;
  ims.mData4.mSCBrightnessCorrAngleDeg = mData2.mSCBrightnessCorrAngleDeg;
}

bool TConfigMapComputationImageMeasurementSettings::IsModifiedRotationalSystem() const {
  return std::fabs(mData3.mModLongNull) > 0.001 || std::fabs(mData3.mModDriftDegPerDay) > 1e-8;
}

bool TConfigMapComputationImageMeasurementSettings::ReadData(TBinaryReader& file) {
  ResetTempData();
  TConfigMapComputationImageMeasurementSettings tmp(mPlanet);
  TMapComputationImageMeasurementSettigs& d = tmp.mData;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mMCIVersion)) return false;
  file.ReadField(d.mActive);
  file.ReadEnum(d.mColorChannel, _Graubild);
  file.ReadField(d.mHelligkeit);
  file.ReadField(d.mKontrast);
  file.ReadField(d.mGamma);
  file.ReadField(d.mRandabschattungskorrektur);
  for (double* v : {&d.mRandabschattungsMasz, &d.mVonLaenge, &d.mBisLaenge}) file.ReadField(*v);
  file.ReadField(d.mSystem);
  file.ReadField(d.mVonBreite);
  file.ReadField(d.mBisBreite);
  if (!file.EndRecord() || !LoadWideString(file, tmp.mImageMeasurementSettingsFileNameRelativ_WIDE) ||
      !tmp.mImageMeasurementConfig.ReadData(file))
    return false;
  if (d.mMCIVersion >= 3 && !file.Read(tmp.mData2.mSCBrightnessCorrAngleDeg)) return false;
  if (d.mMCIVersion >= 4) {
    TMapComputationImageMeasurementSettigs3& d3 = tmp.mData3;
    file.BeginRecord();
    for (double* v : {&d3.mModLongNull, &d3.mModDriftDegPerDay, &d3.mModJDNull}) file.ReadField(*v);
    if (!file.EndRecord()) return false;
  }
  d.mMCIVersion = kVersion;
  return CopyData(tmp);
}

bool TConfigMapComputationImageMeasurementSettings::WriteData(TBinaryWriter& file) const {
  const TMapComputationImageMeasurementSettigs& d = mData;
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteField(d.mActive);
  file.WriteEnum(d.mColorChannel);
  file.WriteField(d.mHelligkeit);
  file.WriteField(d.mKontrast);
  file.WriteField(d.mGamma);
  file.WriteField(d.mRandabschattungskorrektur);
  for (double v : {d.mRandabschattungsMasz, d.mVonLaenge, d.mBisLaenge}) file.WriteField(v);
  file.WriteField(d.mSystem);
  file.WriteField(d.mVonBreite);
  file.WriteField(d.mBisBreite);
  file.EndRecord();
  SaveWideString(file, mImageMeasurementSettingsFileNameRelativ_WIDE);
  const bool ok = mImageMeasurementConfig.WriteData(file);
  file.Write(mData2.mSCBrightnessCorrAngleDeg);
  file.BeginRecord();
  for (double v : {mData3.mModLongNull, mData3.mModDriftDegPerDay, mData3.mModJDNull}) file.WriteField(v);
  file.EndRecord();
  return ok;
}

// ---------------------------------------------------------------- map settings

TClassConfigMapComputation::TClassConfigMapComputation(TPlanet forPlanet) : mPlanetPrivate(forPlanet) {
  ResetData();
}

void TClassConfigMapComputation::ResetData() {
  const bool jupiter = mPlanetPrivate == _Jupiter;
  mData = TMapComputationSettings();
  mData.mPlanet = mPlanetPrivate;
  mData.mMapProjectionType = jupiter ? _MP_Zylinderprojektion : _MP_QuadratischePlattkarte;
  mData.mMapLatitudes = jupiter ? _ML_Planetographisch : _ML_Planetozentrisch;
  mData.mMapOrientation = jupiter ? _MO_SuedOben : _MO_NordOben;
  mData.mMapLongitudeLeft = mPlanetPrivate == _Moon ? -180.0 : 0.0;
  mData.mMapLongitudeSystem = DefaultMapLongitudeSystem(mPlanetPrivate);
  mImageMeasurementList.clear();
  mMapFileNameRelativ_WIDE.clear();
  mMapShiftDataFileNameRelativ_WIDE.clear();
  mWithAutomaticBrightnessCorrection = true;
  mData2 = TMapComputationSettings2();
  mData3 = TMapComputationSettings3();
  mData4 = TMapComputationSettings4();
  mData5 = TMapComputationSettings5();
  mData6 = TMapComputationSettings6();
  mData7 = TMapComputationSettings7();
  ResetPageLayout();
}

void TClassConfigMapComputation::ResetPageLayout() {
  mData.mMapWithGrid = false;
  mData.mMapGridWidthForLongitudes = 30.0;
  mData.mMapGridWidthForLatitudes = 30.0;
  mData.mMapGridColor = 0x808080;
  mData.mMapWithScales = true;
  mData.mMapScaleSize = 10;
  mData.mMapScalesColor = 0;
  mData.mMapWithText = true;
  mData.mMapTextSize = 10;
  mData.mMapBkColor = 0xFFFFFF;
  mData.mMapSiteBkColor = 0xFFFFFF;
  mMapTextFontName_WIDE = QStringLiteral("Courier New");
  mData2.mWithTitelText = false;
  mData2.mWithLegend = false;
  mData2.mWithCopyrightText = false;
  mTitelText.ResetData();
  mTitelText.mData.mSize = 14;
  mLegendText.ResetData();
  mLegendText.mFont_WIDE = QStringLiteral("Courier New");
  mLegendText.mData.mSize = 9;
  mCopyrightText.ResetData();
  mCopyrightText.mData.mSize = 8;
  mData8 = TMapComputationSettings8();
}

bool TClassConfigMapComputation::CopyData(const TClassConfigMapComputation& fromConfig) {
  if (fromConfig.GetPlanet() != mPlanetPrivate) return false;
  if (&fromConfig == this) return true;
  mData = fromConfig.mData;
  mMapFileNameRelativ_WIDE = fromConfig.mMapFileNameRelativ_WIDE;
  mMapTextFontName_WIDE = fromConfig.mMapTextFontName_WIDE;
  mWithAutomaticBrightnessCorrection = fromConfig.mWithAutomaticBrightnessCorrection;
  mData2 = fromConfig.mData2;
  mTitelText.CopyData(fromConfig.mTitelText);
  mLegendText.CopyData(fromConfig.mLegendText);
  mCopyrightText.CopyData(fromConfig.mCopyrightText);
  mMapShiftDataFileNameRelativ_WIDE = fromConfig.mMapShiftDataFileNameRelativ_WIDE;
  mData3 = fromConfig.mData3;
  mData4 = fromConfig.mData4;
  mData5 = fromConfig.mData5;
  mData6 = fromConfig.mData6;
  mData7 = fromConfig.mData7;
  mData8 = fromConfig.mData8;
  mImageMeasurementList.clear();
  for (const auto& e : fromConfig.mImageMeasurementList) {
    auto copy = std::make_unique<TConfigMapComputationImageMeasurementSettings>(mPlanetPrivate);
    if (!copy->CopyData(*e)) continue;  // an entry of another body has no place here
    mImageMeasurementList.push_back(std::move(copy));
  }
  mData.mNumberOfImageMeasurements = int32_t(mImageMeasurementList.size());
  return true;
}

bool TClassConfigMapComputation::IsModifiedRotationalSystem() const {
  return std::fabs(mData7.mModLongNull) > 0.001 || std::fabs(mData7.mModDriftDegPerDay) > 1e-8;
}

bool TClassConfigMapComputation::ReadData(TBinaryReader& file) {
  TClassConfigMapComputation tmp(mPlanetPrivate);
  TMapComputationSettings& d = tmp.mData;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mMCSVersion) || !file.ReadPlanet(d.mPlanet, false)) return false;
  file.ReadEnum(d.mMapProjectionType, _MP_StereographischePolarprojektion);
  file.ReadEnum(d.mMapLatitudes, _ML_Planetographisch);
  file.ReadEnum(d.mMapOrientation, _MO_SuedOben);
  file.ReadField(d.mMapWithGrid);
  file.ReadField(d.mMapGridWidthForLongitudes);
  file.ReadField(d.mMapGridWidthForLatitudes);
  file.ReadField(d.mMapGridColor);
  file.ReadField(d.mMapWithScales);
  file.ReadField(d.mMapScaleSize);
  file.ReadField(d.mMapScalesColor);
  file.ReadField(d.mMapWithText);
  file.ReadField(d.mMapTextSize);
  file.ReadField(d.mMapBkColor);
  file.ReadField(d.mMapSiteBkColor);
  file.ReadField(d.mMapWidth);
  file.ReadField(d.mMapLongitudeLeft);
  file.ReadField(d.mMapLongitudeSystem);
  file.ReadField(d.mNumberOfImageMeasurements);
  if (!file.EndRecord() || d.mPlanet != mPlanetPrivate) return false;
  const int32_t version = d.mMCSVersion;

  if (!LoadWideString(file, tmp.mMapFileNameRelativ_WIDE) || !LoadWideString(file, tmp.mMapTextFontName_WIDE))
    return false;
  constexpr int kMinEntrySize = TConfigMapComputationImageMeasurementSettings::kRecordSize + kMinTaggedStringSize;
  if (d.mNumberOfImageMeasurements < 0 || d.mNumberOfImageMeasurements > file.Remaining() / kMinEntrySize) {
    file.SetFailed();
    return false;
  }
  for (int32_t i = 0; i < d.mNumberOfImageMeasurements; ++i) {
    auto entry = std::make_unique<TConfigMapComputationImageMeasurementSettings>(mPlanetPrivate);
    if (!entry->ReadData(file)) return false;
    tmp.mImageMeasurementList.push_back(std::move(entry));
  }
  if (version >= 3 && !file.Read(tmp.mWithAutomaticBrightnessCorrection)) return false;
  if (version >= 4) {
    TMapComputationSettings2& d2 = tmp.mData2;
    file.BeginRecord();
    file.ReadField(d2.mWithTitelText);
    file.ReadField(d2.mWithLegend);
    file.ReadField(d2.mWithCopyrightText);
    file.ReadField(d2.mImageSharpness);
    if (!file.EndRecord() || !tmp.mTitelText.ReadData(file) || !tmp.mLegendText.ReadData(file) ||
        !tmp.mCopyrightText.ReadData(file))
      return false;
  }
  if (version >= 5 && !file.Read(tmp.mData3.mUsePhotometricPlanarisationForLimbDarkeningCorrection)) return false;
  if (version >= 6 && !file.Read(tmp.mData4.mPolarProjectionWithRing)) return false;
  if (version >= 7 && !file.Read(tmp.mData5.mApplyDriftCorrection)) return false;
  if (version >= 8) {
    file.BeginRecord();
    file.ReadField(tmp.mData6.mApplyMapShifting);
    file.ReadField(tmp.mData6.mMapShiftingReferenceJD);
    if (!file.EndRecord() || !LoadWideString(file, tmp.mMapShiftDataFileNameRelativ_WIDE)) return false;
  }
  if (version >= 9) {
    TMapComputationSettings7& d7 = tmp.mData7;
    file.BeginRecord();
    for (double* v : {&d7.mModLongNull, &d7.mModDriftDegPerDay, &d7.mModJDNull}) file.ReadField(*v);
    if (!file.EndRecord()) return false;
  }
  if (version >= 10 && !file.Read(tmp.mData8.mTileOverlappingDeg)) return false;
  d.mMCSVersion = kVersion;
  return CopyData(tmp);
}

bool TClassConfigMapComputation::WriteData(TBinaryWriter& file) const {
  const TMapComputationSettings& d = mData;
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteEnum(d.mPlanet);
  file.WriteEnum(d.mMapProjectionType);
  file.WriteEnum(d.mMapLatitudes);
  file.WriteEnum(d.mMapOrientation);
  file.WriteField(d.mMapWithGrid);
  file.WriteField(d.mMapGridWidthForLongitudes);
  file.WriteField(d.mMapGridWidthForLatitudes);
  file.WriteField(d.mMapGridColor);
  file.WriteField(d.mMapWithScales);
  file.WriteField(d.mMapScaleSize);
  file.WriteField(d.mMapScalesColor);
  file.WriteField(d.mMapWithText);
  file.WriteField(d.mMapTextSize);
  file.WriteField(d.mMapBkColor);
  file.WriteField(d.mMapSiteBkColor);
  file.WriteField(d.mMapWidth);
  file.WriteField(d.mMapLongitudeLeft);
  file.WriteField(d.mMapLongitudeSystem);
  file.WriteField(int32_t(mImageMeasurementList.size()));
  file.EndRecord();

  SaveWideString(file, mMapFileNameRelativ_WIDE);
  SaveWideString(file, mMapTextFontName_WIDE);
  bool ok = true;
  for (const auto& e : mImageMeasurementList) ok = e->WriteData(file) && ok;
  file.Write(mWithAutomaticBrightnessCorrection);
  file.BeginRecord();
  file.WriteField(mData2.mWithTitelText);
  file.WriteField(mData2.mWithLegend);
  file.WriteField(mData2.mWithCopyrightText);
  file.WriteField(mData2.mImageSharpness);
  file.EndRecord();
  ok = mTitelText.WriteData(file) && ok;
  ok = mLegendText.WriteData(file) && ok;
  ok = mCopyrightText.WriteData(file) && ok;
  file.Write(mData3.mUsePhotometricPlanarisationForLimbDarkeningCorrection);
  file.Write(mData4.mPolarProjectionWithRing);
  file.Write(mData5.mApplyDriftCorrection);
  file.BeginRecord();
  file.WriteField(mData6.mApplyMapShifting);
  file.WriteField(mData6.mMapShiftingReferenceJD);
  file.EndRecord();
  SaveWideString(file, mMapShiftDataFileNameRelativ_WIDE);
  file.BeginRecord();
  for (double v : {mData7.mModLongNull, mData7.mModDriftDegPerDay, mData7.mModJDNull}) file.WriteField(v);
  file.EndRecord();
  file.Write(mData8.mTileOverlappingDeg);
  return ok;
}

bool TClassConfigMapComputation::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  planet = _Unknown;
  if (QFileInfo(fileName).size() < kHeadSize) return false;
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet);
}

bool TClassConfigMapComputation::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  RepairFileReference(fileName, mMapFileNameRelativ_WIDE, breakProcess);
  if (breakProcess) return false;
  for (auto& entry : mImageMeasurementList) {
    RepairFileReference(fileName, entry->mImageMeasurementSettingsFileNameRelativ_WIDE, breakProcess);
    if (breakProcess) return false;
    // The embedded settings belong to the entry's own measurement settings file.
    const QString ims = PlanetRelativeToAbsolutePath(entry->mImageMeasurementSettingsFileNameRelativ_WIDE, mPlanetPrivate);
    entry->mImageMeasurementConfig.RepairReferences(ims, false, breakProcess);
    if (breakProcess) return false;
  }
  RepairFileReference(fileName, mMapShiftDataFileNameRelativ_WIDE, breakProcess);
  if (breakProcess) return false;
  return loadFile ? SaveData(fileName) : true;
}
