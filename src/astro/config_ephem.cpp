#include "astro/config_ephem.h"

#include "base/paths.h"

namespace {
constexpr char kMark[] = "**PES**";

void ResetCaption(TClassTextInfo& t) {
  t.ResetData();
  t.mData.mColor = RGBColor(255, 255, 255);
  t.mData.mSize = 8;
}

bool ReadEphemData(TBinaryReader& f, TEphemData& d) {
  return f.ReadField(d.mJD) && f.ReadField(d.mGLongDeg) && f.ReadField(d.mGLatDeg) &&
         f.ReadEnum(d.mOrientierung, _DIF) && f.ReadField(d.mSavegr) && f.ReadField(d.mSavexab) &&
         f.ReadField(d.mSaveyab) && f.ReadField(d.mMondnamen_anzeigen) && f.ReadField(d.mPlanetentextur_anzeigen) &&
         f.ReadField(d.mShading_bei_Textur) && f.ReadField(d.mTexturingOfUnilluminatedSurface) &&
         f.ReadField(d.mGradnetz_anzeigen) && f.ReadField(d.mPolkappen_anzeigen) && f.ReadField(d.mZM_anzeigen) &&
         f.ReadField(d.mActivePage) && f.ReadField(d.mZMfuerUTBerechnung) &&
         f.ReadEnum(d.mTexturProjektion, _MP_StereographischePolarprojektion) &&
         f.ReadEnum(d.mTexturBreitenwerte, _ML_Planetographisch) && f.ReadEnum(d.mTexturOrientierung, _MO_SuedOben) &&
         f.ReadField(d.mTexturLaengeLinks) && f.ReadField(d.mTexturLaengeLinksSystem) && f.ReadField(d.mAusrichtung) &&
         f.EndRecord();
}

void WriteEphemData(TBinaryWriter& f, const TEphemData& d) {
  f.WriteField(d.mJD);
  f.WriteField(d.mGLongDeg);
  f.WriteField(d.mGLatDeg);
  f.WriteEnum(d.mOrientierung);
  f.WriteField(d.mSavegr);
  f.WriteField(d.mSavexab);
  f.WriteField(d.mSaveyab);
  f.WriteField(d.mMondnamen_anzeigen);
  f.WriteField(d.mPlanetentextur_anzeigen);
  f.WriteField(d.mShading_bei_Textur);
  f.WriteField(d.mTexturingOfUnilluminatedSurface);
  f.WriteField(d.mGradnetz_anzeigen);
  f.WriteField(d.mPolkappen_anzeigen);
  f.WriteField(d.mZM_anzeigen);
  f.WriteField(d.mActivePage);
  f.WriteField(d.mZMfuerUTBerechnung);
  f.WriteEnum(d.mTexturProjektion);
  f.WriteEnum(d.mTexturBreitenwerte);
  f.WriteEnum(d.mTexturOrientierung);
  f.WriteField(d.mTexturLaengeLinks);
  f.WriteField(d.mTexturLaengeLinksSystem);
  f.WriteField(d.mAusrichtung);
  f.EndRecord();
}

bool ReadData2(TBinaryReader& f, TEphemData2& d) {
  f.BeginRecord();
  return f.ReadField(d.mImageWidth) && f.ReadField(d.mImageHeight) && f.ReadField(d.mWithImageInfo) && f.EndRecord();
}

void WriteData2(TBinaryWriter& f, const TEphemData2& d) {
  f.BeginRecord();
  f.WriteField(d.mImageWidth);
  f.WriteField(d.mImageHeight);
  f.WriteField(d.mWithImageInfo);
  f.EndRecord();
}

bool ReadData3(TBinaryReader& f, TEphemData3& d) {
  f.BeginRecord();
  return f.ReadField(d.mImageWidth) && f.ReadField(d.mImageHeight) && f.ReadField(d.mWithImageInfo) &&
         f.ReadField(d.mFullRotation) && f.ReadField(d.mFromJD) && f.ReadField(d.mToJD) && f.ReadField(d.mStepJD) &&
         f.ReadField(d.mBackgroundTransparent) && f.ReadField(d.mImageFrequency) && f.EndRecord();
}

void WriteData3(TBinaryWriter& f, const TEphemData3& d) {
  f.BeginRecord();
  f.WriteField(d.mImageWidth);
  f.WriteField(d.mImageHeight);
  f.WriteField(d.mWithImageInfo);
  f.WriteField(d.mFullRotation);
  f.WriteField(d.mFromJD);
  f.WriteField(d.mToJD);
  f.WriteField(d.mStepJD);
  f.WriteField(d.mBackgroundTransparent);
  f.WriteField(d.mImageFrequency);
  f.EndRecord();
}

bool SameTexture(const QString& stored, TPlanet planet) {
  const QString def = TClassConfigEphem::GetDefaultPlanetTexture(planet);
  return !def.isEmpty() && RelativeToAbsolutePath(stored).compare(def, Qt::CaseInsensitive) == 0;
}
}  // namespace

TClassConfigEphem::TClassConfigEphem(TPlanet planet) : mPlanetPrivate(planet) { ResetData(); }

QString TClassConfigEphem::GetDefaultPlanetTexture(TPlanet planet) {
  static const char* const kNames[] = {"Sun.jpg",     "Mercury.jpg", "Venus.jpg",  "Moon.jpg",   "Mars.jpg",
                                       "Jupiter.jpg", "Saturn.jpg",  "Uranus.jpg", "Neptune.jpg"};
  if (planet > _Neptune) return QString();
  return GetProgramPath() + kTexturesFolderName + QLatin1Char('/') + QLatin1String(kNames[planet]);
}

void TClassConfigEphem::ResetTexture() {
  mData.mTexturProjektion = mPlanetPrivate == _Venus ? _MP_Zylinderprojektion : _MP_QuadratischePlattkarte;
  mData.mTexturBreitenwerte = _ML_Planetozentrisch;
  mData.mTexturOrientierung = _MO_NordOben;
  mData.mTexturLaengeLinks = mPlanetPrivate == _Moon ? -180.0 : 0.0;
  mData.mTexturLaengeLinksSystem = mPlanetPrivate == _Venus ? 2 : 1;
  mTexturBild_WIDE = GetDefaultPlanetTexture(mPlanetPrivate);
}

void TClassConfigEphem::ResetData() {
  mData = TEphemData{};
  mData.mPlanet = mPlanetPrivate;
  ResetTexture();
  mData2 = TEphemData2{};
  ResetCaption(mImageInfoText);
  mImageFilenameRelativ_WIDE.clear();
  mData3 = TEphemData3{};
  ResetCaption(mImageSequenceInfoText);
  mImageSequenceFilenameRelativ_WIDE.clear();
  mData4 = TEphemData4{};
  mData5 = TEphemData5{};
  mImageStampRTFString.clear();
}

bool TClassConfigEphem::ReadData(TBinaryReader& file) {
  TClassConfigEphem tmp(mPlanetPrivate);
  int32_t version = 0;
  TPlanet planet = _Unknown;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, version) || !file.ReadPlanet(planet, true)) return false;
  if (planet != mPlanetPrivate) {
    file.SetFailed();
    return false;
  }
  if (!ReadEphemData(file, tmp.mData)) return false;
  tmp.mData.mPlanet = mPlanetPrivate;
  bool ok = LoadWideString(file, tmp.mTexturBild_WIDE);
  if (version >= 2) {
    ok = ReadData2(file, tmp.mData2) && ok;
    ok = tmp.mImageInfoText.ReadData(file) && ok;
    ok = LoadWideString(file, tmp.mImageFilenameRelativ_WIDE) && ok;
  }
  if (version >= 3) {
    ok = ReadData3(file, tmp.mData3) && ok;
    ok = tmp.mImageSequenceInfoText.ReadData(file) && ok;
    ok = LoadWideString(file, tmp.mImageSequenceFilenameRelativ_WIDE) && ok;
  }
  if (version >= 4) ok = file.Read(tmp.mData4.mShowMoonsAndShadows) && ok;
  if (version <= 4 && mPlanetPrivate == _Jupiter && SameTexture(tmp.mTexturBild_WIDE, _Jupiter))
    tmp.mData.mTexturBreitenwerte = _ML_Planetozentrisch;
  if (version <= 5 && mPlanetPrivate == _Venus && SameTexture(tmp.mTexturBild_WIDE, _Venus)) {
    tmp.mData.mTexturProjektion = _MP_Zylinderprojektion;
    tmp.mData.mTexturLaengeLinksSystem = 2;
  }
  if (version >= 7) ok = file.Read(tmp.mData5.mAutoTexturLaengeLinks) && ok;
  if (version >= 8) ok = LoadWideString(file, tmp.mImageStampRTFString) && ok;
  if (!ok || !file.Ok()) return false;
  tmp.mData.mPESVersion = kVersion;
  return CopyData(tmp);
}

bool TClassConfigEphem::WriteData(TBinaryWriter& file) const {
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteEnum(mPlanetPrivate);
  WriteEphemData(file, mData);
  bool ok = SaveWideString(file, mTexturBild_WIDE);
  WriteData2(file, mData2);
  ok = mImageInfoText.WriteData(file) && ok;
  ok = SaveWideString(file, mImageFilenameRelativ_WIDE) && ok;
  WriteData3(file, mData3);
  ok = mImageSequenceInfoText.WriteData(file) && ok;
  ok = SaveWideString(file, mImageSequenceFilenameRelativ_WIDE) && ok;
  file.Write(mData4.mShowMoonsAndShadows);
  file.Write(mData5.mAutoTexturLaengeLinks);
  ok = SaveWideString(file, mImageStampRTFString) && ok;
  return ok;
}

bool TClassConfigEphem::CopyData(const TClassConfigEphem& source) {
  if (source.mPlanetPrivate != mPlanetPrivate) return false;
  CopyWithoutImageSequenceData(source);
  CopyImageSequenceData(source);
  return true;
}

bool TClassConfigEphem::CopyWithoutImageSequenceData(const TClassConfigEphem& source) {
  if (source.mPlanetPrivate != mPlanetPrivate) return false;
  mData = source.mData;
  mData.mPlanet = mPlanetPrivate;
  mTexturBild_WIDE = source.mTexturBild_WIDE;
  mData2 = source.mData2;
  mImageInfoText.CopyData(source.mImageInfoText);
  mImageFilenameRelativ_WIDE = source.mImageFilenameRelativ_WIDE;
  mData5 = source.mData5;
  mImageStampRTFString = source.mImageStampRTFString;
  return true;
}

bool TClassConfigEphem::CopyImageSequenceData(const TClassConfigEphem& source) {
  if (source.mPlanetPrivate != mPlanetPrivate) return false;
  mData3 = source.mData3;
  mImageSequenceInfoText.CopyData(source.mImageSequenceInfoText);
  mImageSequenceFilenameRelativ_WIDE = source.mImageSequenceFilenameRelativ_WIDE;
  mData4 = source.mData4;
  return true;
}
