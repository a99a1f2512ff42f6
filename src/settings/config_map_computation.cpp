/*
 * Holds the settings of one map of one body together with its ordered image entries, and turns
 * both into a binary stream and back. Both classes read into a temporary object and hand it over
 * through CopyData as the last step, so a failed read leaves the stored settings as they were. The
 * field templates at the top serve reading and writing alike, which makes their order the file
 * layout. Values that came with later versions stand in blocks behind the older ones; reading
 * stops at the version found, writing puts out the newest layout in full.
 */
#include "settings/config_map_computation.h"

#include "base/repair_references.h"

#include "base/paths.h"
#include "astro/planet_constants.h"
#include "base/aligned_fields.h"

#include <QFileInfo>

#include <cmath>

namespace {
constexpr int kMinTaggedStringSize = 8;  // tag and count

// An image entry's record after its mark and version.
template <class IO, class D>
void EntryFields(IO& io, D& d) {
  // Moving, inserting or dropping a field here would misread existing files. A new value belongs
  // in a version block behind the record, as was done with mSCBrightnessCorrAngleDeg.
  io.Field(d.mActive), io.Enum(d.mColorChannel, _Graubild), io.Field(d.mHelligkeit), io.Field(d.mKontrast);
  io.Field(d.mGamma), io.Field(d.mRandabschattungskorrektur), io.Field(d.mRandabschattungsMasz);
  io.Field(d.mVonLaenge), io.Field(d.mBisLaenge), io.Field(d.mSystem), io.Field(d.mVonBreite), io.Field(d.mBisBreite);
}

// The modified rotational system, of an entry and of the map alike.
template <class IO, class D>
void RotationFields(IO& io, D& d) {
  io.Field(d.mModLongNull), io.Field(d.mModDriftDegPerDay), io.Field(d.mModJDNull);
}

// The map's head record after mark, version and body.
template <class IO, class D>
void HeadFields(IO& io, D& d) {
  // The image count stands last in the head; ReadData needs it to know how many entries follow the
  // two strings.
  io.Enum(d.mMapProjectionType, _MP_StereographischePolarprojektion), io.Enum(d.mMapLatitudes, _ML_Planetographisch);
  io.Enum(d.mMapOrientation, _MO_SuedOben), io.Field(d.mMapWithGrid), io.Field(d.mMapGridWidthForLongitudes);
  io.Field(d.mMapGridWidthForLatitudes), io.Field(d.mMapGridColor), io.Field(d.mMapWithScales);
  io.Field(d.mMapScaleSize), io.Field(d.mMapScalesColor), io.Field(d.mMapWithText), io.Field(d.mMapTextSize);
  io.Field(d.mMapBkColor), io.Field(d.mMapSiteBkColor), io.Field(d.mMapWidth), io.Field(d.mMapLongitudeLeft);
  io.Field(d.mMapLongitudeSystem), io.Field(d.mNumberOfImageMeasurements);
}

template <class IO, class D>
void TextSwitchesFields(IO& io, D& d) {
  io.Field(d.mWithTitelText), io.Field(d.mWithLegend), io.Field(d.mWithCopyrightText), io.Field(d.mImageSharpness);
}

template <class IO, class D>
void MapShiftingFields(IO& io, D& d) {
  io.Field(d.mApplyMapShifting), io.Field(d.mMapShiftingReferenceJD);
}

// A function template cannot be passed as an argument without fixing its types, a generic lambda
// can. These three wrap the templates so that one object serves ReadAlignedRecord and
// WriteAlignedRecord.
constexpr auto kRotation = [](auto& io, auto& d) { RotationFields(io, d); };
constexpr auto kTextSwitches = [](auto& io, auto& d) { TextSwitchesFields(io, d); };
constexpr auto kMapShifting = [](auto& io, auto& d) { MapShiftingFields(io, d); };
}  // namespace

int DefaultMapLongitudeSystem(int planet) { return NumberOfLongitudeSystems(planet) >= 2 ? 2 : 1; }

// ---------------------------------------------------------------- image entry

TConfigMapComputationImageMeasurementSettings::TConfigMapComputationImageMeasurementSettings(TPlanet forPlanet)
    : mImageMeasurementConfig(forPlanet), mPlanet(forPlanet) {
  ResetData();
}

// The structures bring the general defaults, here a longitude range of 0 to 360; the Moon is
// counted from -180 to 180 instead. The body itself is fixed by the constructor and survives a
// reset.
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

// The sums belong to one run over one image, so ResetData, CopyData and ReadData clear them
// whenever the entry's settings are replaced.
void TConfigMapComputationImageMeasurementSettings::ResetTempData() {
  mSumRed = mPixelNumberRed = mSumGreen = mPixelNumberGreen = mSumBlue = mPixelNumberBlue = 0;
  mOfsRed = mOfsGreen = mOfsBlue = 0;
}

// Settings of another body are refused before anything is changed. The working sums are cleared,
// not taken over from the source.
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
  // std::lround rounds halves away from zero: 12.5 becomes 13 and -12.5 becomes -13. Putting the
  // values back afterwards therefore gives 13, not 12.5.
  mData.mHelligkeit = int32_t(std::lround(ims.mData.mHelligkeit));
  mData.mKontrast = ims.mData.mKontrast;
  mData.mGamma = ims.mData.mGamma;
  mData.mRandabschattungskorrektur = ims.mData2.mWithShadingCorrection;
  mData.mRandabschattungsMasz = ims.mData2.mShadingMasz;
  mData2.mSCBrightnessCorrAngleDeg = ims.mData4.mSCBrightnessCorrAngleDeg;
}

// Writes just the seven values that TakeImageMeasurementValues reads and leaves the rest of the
// target alone. A value added to one of the two methods has to be added to the other.
void TConfigMapComputationImageMeasurementSettings::PutImageMeasurementValues(TClassConfigImageMeasurement& ims) const {
  ims.mData.mColorChannel = mData.mColorChannel;
  ims.mData.mHelligkeit = mData.mHelligkeit;
  ims.mData.mKontrast = mData.mKontrast;
  ims.mData.mGamma = mData.mGamma;
  ims.mData2.mWithShadingCorrection = mData.mRandabschattungskorrektur;
  ims.mData2.mShadingMasz = mData.mRandabschattungsMasz;
  ims.mData4.mSCBrightnessCorrAngleDeg = mData2.mSCBrightnessCorrAngleDeg;
}

// Values up to the limits count as zero, so tiny remainders do not switch the modification on. A
// drift of 1e-8 degrees per day adds up to only 0.0037 degrees in 365250 days. The reference date
// mModJDNull is not looked at, because without a drift it has no effect.
bool TConfigMapComputationImageMeasurementSettings::IsModifiedRotationalSystem() const {
  return std::fabs(mData3.mModLongNull) > 0.001 || std::fabs(mData3.mModDriftDegPerDay) > 1e-8;
}

bool TConfigMapComputationImageMeasurementSettings::ReadData(TBinaryReader& file) {
  ResetTempData();
  TConfigMapComputationImageMeasurementSettings tmp(mPlanet);
  TMapComputationImageMeasurementSettigs& d = tmp.mData;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mMCIVersion)) return false;
  TAlignedFieldReader in(file);
  EntryFields(in, d);
  if (!file.EndRecord() || !LoadWideString(file, tmp.mImageMeasurementSettingsFileNameRelativ_WIDE) ||
      !tmp.mImageMeasurementConfig.ReadData(file))
    return false;
  // An entry of version 2 ends with the embedded settings. Reading on regardless would eat the
  // start of the next entry, so the angle keeps its default of 65 and the rotation stays
  // unmodified.
  if (d.mMCIVersion >= 3 && !file.Read(tmp.mData2.mSCBrightnessCorrAngleDeg)) return false;
  if (d.mMCIVersion >= 4 && !ReadAlignedRecord(file, kRotation, tmp.mData3)) return false;
  // The older blocks are now filled up with defaults, so the entry counts as one of the current
  // version.
  d.mMCIVersion = kVersion;
  return CopyData(tmp);
}

bool TConfigMapComputationImageMeasurementSettings::WriteData(TBinaryWriter& file) const {
  const TMapComputationImageMeasurementSettigs& d = mData;
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  TAlignedFieldWriter out(file);
  EntryFields(out, d);
  file.EndRecord();
  SaveWideString(file, mImageMeasurementSettingsFileNameRelativ_WIDE);
  // The result is only kept here and returned at the end, so that the two last blocks are written
  // in any case and the entry keeps its full length.
  const bool ok = mImageMeasurementConfig.WriteData(file);
  file.Write(mData2.mSCBrightnessCorrAngleDeg);
  WriteAlignedRecord(file, kRotation, mData3);
  return ok;
}

// ---------------------------------------------------------------- map settings

TClassConfigMapComputation::TClassConfigMapComputation(TPlanet forPlanet) : mPlanetPrivate(forPlanet) { ResetData(); }

// Jupiter starts with a cylindrical projection, planetographic latitudes and south up, the other
// bodies with a square plate map, planetocentric latitudes and north up. mData2 is reset as a
// whole here because ResetPageLayout leaves its sharpness value alone.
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

// Can be called on its own: projection, map size, longitudes, image entries and corrections stay
// as they are.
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
  // The switches are set one by one because mImageSharpness lies in the same structure and is not
  // part of the layout; assigning a fresh structure would lose it.
  mData2.mWithTitelText = false;
  mData2.mWithLegend = false;
  mData2.mWithCopyrightText = false;
  mTitelText.ResetData();
  // The sizes and the legend font must follow the ResetData call of their text, which would
  // otherwise overwrite them.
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
  // Without this test a copy onto itself would clear the list below before the loop reads it, and
  // all image entries would be lost.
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
    // The list owns its entries through unique_ptr, so each one is built anew and filled; the two
    // maps share no entry afterwards.
    auto copy = std::make_unique<TConfigMapComputationImageMeasurementSettings>(mPlanetPrivate);
    if (!copy->CopyData(*e)) continue;  // an entry of another body has no place here
    mImageMeasurementList.push_back(std::move(copy));
  }
  // The count copied with mData can be too high when entries were skipped: three in the source
  // with one of another body make two here.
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
  TAlignedFieldReader in(file);
  HeadFields(in, d);
  if (!file.EndRecord() || d.mPlanet != mPlanetPrivate) return false;
  const int32_t version = d.mMCSVersion;

  if (!LoadWideString(file, tmp.mMapFileNameRelativ_WIDE) || !LoadWideString(file, tmp.mMapTextFontName_WIDE))
    return false;
  constexpr int kMinEntrySize = TConfigMapComputationImageMeasurementSettings::kRecordSize + kMinTaggedStringSize;
  // A damaged count must not drive the loop. An entry takes at least 84 + 8 = 92 bytes, even
  // without its embedded settings, so with 920 bytes left at most 10 entries are accepted.
  // Dividing the rest avoids the overflow that multiplying a huge count could cause.
  if (d.mNumberOfImageMeasurements < 0 || d.mNumberOfImageMeasurements > file.Remaining() / kMinEntrySize) {
    file.SetFailed();
    return false;
  }
  for (int32_t i = 0; i < d.mNumberOfImageMeasurements; ++i) {
    auto entry = std::make_unique<TConfigMapComputationImageMeasurementSettings>(mPlanetPrivate);
    if (!entry->ReadData(file)) return false;
    tmp.mImageMeasurementList.push_back(std::move(entry));
  }
  // The steps must stay in ascending order, since each block lies directly behind that of the
  // version before. A file of version 7 is read up to mApplyDriftCorrection; map shifting,
  // rotation and tile overlap then keep the defaults that the constructor of tmp has set.
  if (version >= 3 && !file.Read(tmp.mWithAutomaticBrightnessCorrection)) return false;
  if (version >= 4 && (!ReadAlignedRecord(file, kTextSwitches, tmp.mData2) || !tmp.mTitelText.ReadData(file) ||
                       !tmp.mLegendText.ReadData(file) || !tmp.mCopyrightText.ReadData(file)))
    return false;
  if (version >= 5 && !file.Read(tmp.mData3.mUsePhotometricPlanarisationForLimbDarkeningCorrection)) return false;
  if (version >= 6 && !file.Read(tmp.mData4.mPolarProjectionWithRing)) return false;
  if (version >= 7 && !file.Read(tmp.mData5.mApplyDriftCorrection)) return false;
  if (version >= 8 && (!ReadAlignedRecord(file, kMapShifting, tmp.mData6) ||
                       !LoadWideString(file, tmp.mMapShiftDataFileNameRelativ_WIDE)))
    return false;
  if (version >= 9 && !ReadAlignedRecord(file, kRotation, tmp.mData7)) return false;
  if (version >= 10 && !file.Read(tmp.mData8.mTileOverlappingDeg)) return false;
  // Older and newer files alike become version 10 in memory. What a newer version may have
  // appended is left unread.
  d.mMCSVersion = kVersion;
  return CopyData(tmp);
}

bool TClassConfigMapComputation::WriteData(TBinaryWriter& file) const {
  // The stored count is that of the entries written behind the head.
  TMapComputationSettings d = mData;
  // Set in a copy, as the method is const; the count in mData may lag behind the list after
  // entries were added or removed.
  d.mNumberOfImageMeasurements = int32_t(mImageMeasurementList.size());
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteEnum(d.mPlanet);
  TAlignedFieldWriter out(file);
  HeadFields(out, d);
  file.EndRecord();

  SaveWideString(file, mMapFileNameRelativ_WIDE);
  SaveWideString(file, mMapTextFontName_WIDE);
  bool ok = true;
  // The call stands left of ok so that it runs even after an earlier failure. The other way round
  // the remaining entries would be skipped, although the head already announces them.
  for (const auto& e : mImageMeasurementList) ok = e->WriteData(file) && ok;
  file.Write(mWithAutomaticBrightnessCorrection);
  WriteAlignedRecord(file, kTextSwitches, mData2);
  ok = mTitelText.WriteData(file) && ok;
  ok = mLegendText.WriteData(file) && ok;
  ok = mCopyrightText.WriteData(file) && ok;
  file.Write(mData3.mUsePhotometricPlanarisationForLimbDarkeningCorrection);
  file.Write(mData4.mPolarProjectionWithRing);
  file.Write(mData5.mApplyDriftCorrection);
  WriteAlignedRecord(file, kMapShifting, mData6);
  SaveWideString(file, mMapShiftDataFileNameRelativ_WIDE);
  WriteAlignedRecord(file, kRotation, mData7);
  file.Write(mData8.mTileOverlappingDeg);
  return ok;
}

bool TClassConfigMapComputation::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  planet = _Unknown;
  // A missing file has size 0 and is turned away here as well, with the planet left at _Unknown.
  if (QFileInfo(fileName).size() < kHeadSize) return false;
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet);
}

// With loadFile the file is loaded, repaired and saved; without it only the object in memory is
// repaired. A break returns before SaveData, so the file stays unchanged, while references already
// repaired remain so in memory.
bool TClassConfigMapComputation::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  RepairFileReference(fileName, mMapFileNameRelativ_WIDE, breakProcess);
  if (breakProcess) return false;
  for (auto& entry : mImageMeasurementList) {
    RepairFileReference(fileName, entry->mImageMeasurementSettingsFileNameRelativ_WIDE, breakProcess);
    if (breakProcess) return false;
    // The embedded settings belong to the entry's own measurement settings file.
    const QString ims =
        PlanetRelativeToAbsolutePath(entry->mImageMeasurementSettingsFileNameRelativ_WIDE, mPlanetPrivate);
    // The path was built after the entry's own reference was repaired, so the embedded references
    // are resolved against the new place. loadFile is false because the copy held in the entry is
    // to be repaired, not the measurement file.
    entry->mImageMeasurementConfig.RepairReferences(ims, false, breakProcess);
    if (breakProcess) return false;
  }
  RepairFileReference(fileName, mMapShiftDataFileNameRelativ_WIDE, breakProcess);
  if (breakProcess) return false;
  return loadFile ? SaveData(fileName) : true;
}
