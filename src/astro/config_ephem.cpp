/*
 * Resets, loads, saves and copies the ephemeris settings of one body. A file entry is a head with
 * mark, version and body, followed by the main fields, then strings, captions and blocks that
 * later versions appended. The same field lists serve reading and writing, which keeps both in
 * step. Loading fills a temporary object and copies it over only when everything succeeded, and
 * every copy demands that both objects belong to the same body.
 */
#include "astro/config_ephem.h"

#include "base/aligned_fields.h"
#include "base/paths.h"

namespace {
constexpr char kMark[] = "**PES**";

void ResetCaption(TClassTextInfo& t) {
  t.ResetData();
  t.mData.mColor = RGBColor(255, 255, 255);
  t.mData.mSize = 8;
}

// The block after mark, version and body, in the head's record.
template <class IO, class D>
void EphemFields(IO& io, D& d) {
  // The order of these calls is the order in the file, so moving or inserting a field makes
  // existing files unreadable; a new setting belongs behind a version test in ReadData. Version
  // and body are absent because the head carries them.
  io.Field(d.mJD), io.Field(d.mGLongDeg), io.Field(d.mGLatDeg), io.Enum(d.mOrientierung, _DIF);
  io.Field(d.mSavegr), io.Field(d.mSavexab), io.Field(d.mSaveyab), io.Field(d.mMondnamen_anzeigen);
  io.Field(d.mPlanetentextur_anzeigen), io.Field(d.mShading_bei_Textur), io.Field(d.mTexturingOfUnilluminatedSurface);
  io.Field(d.mGradnetz_anzeigen), io.Field(d.mPolkappen_anzeigen), io.Field(d.mZM_anzeigen);
  io.Field(d.mActivePage), io.Field(d.mZMfuerUTBerechnung);
  io.Enum(d.mTexturProjektion, _MP_StereographischePolarprojektion);
  io.Enum(d.mTexturBreitenwerte, _ML_Planetographisch), io.Enum(d.mTexturOrientierung, _MO_SuedOben);
  io.Field(d.mTexturLaengeLinks), io.Field(d.mTexturLaengeLinksSystem), io.Field(d.mAusrichtung);
}

// The picture's block (version 2 on).
template <class IO, class D>
void ImageFields(IO& io, D& d) {
  io.Field(d.mImageWidth), io.Field(d.mImageHeight), io.Field(d.mWithImageInfo);
}

// The picture sequence's block (version 3 on).
template <class IO, class D>
void SequenceFields(IO& io, D& d) {
  io.Field(d.mImageWidth), io.Field(d.mImageHeight), io.Field(d.mWithImageInfo), io.Field(d.mFullRotation);
  io.Field(d.mFromJD), io.Field(d.mToJD), io.Field(d.mStepJD), io.Field(d.mBackgroundTransparent);
  io.Field(d.mImageFrequency);
}

// A function template cannot be passed as an argument, so these objects wrap the lists for the
// aligned-record calls of both directions.
constexpr auto kImage = [](auto& io, auto& d) { ImageFields(io, d); };
constexpr auto kSequence = [](auto& io, auto& d) { SequenceFields(io, d); };

bool SameTexture(const QString& stored, TPlanet planet) {
  const QString def = TClassConfigEphem::GetDefaultPlanetTexture(planet);
  // Stored paths may be relative, so they are made absolute before the comparison. A body without
  // a default texture never matches.
  return !def.isEmpty() && RelativeToAbsolutePath(stored).compare(def, Qt::CaseInsensitive) == 0;
}
}  // namespace

// The body must be set before the reset, which picks the texture defaults by it.
TClassConfigEphem::TClassConfigEphem(TPlanet planet) : mPlanetPrivate(planet) { ResetData(); }

QString TClassConfigEphem::GetDefaultPlanetTexture(TPlanet planet) {
  // Indexed by TPlanet, so the order of the names must follow the enumeration.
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
  // The fresh structure holds an unknown body and general texture values, so the body is put back
  // and the texture defaults are applied after it.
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
  // Starts out with the body's defaults, which remain for whatever an older file lacks: a version
  // 3 entry keeps moons and shadows switched on and the stamp text empty. This object stays
  // unchanged on each failure.
  TClassConfigEphem tmp(mPlanetPrivate);
  int32_t version = 0;
  TPlanet planet = _Unknown;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, version) || !file.ReadPlanet(planet, true)) return false;
  if (planet != mPlanetPrivate) {
    file.SetFailed();
    return false;
  }
  TAlignedFieldReader in(file);
  EphemFields(in, tmp.mData);
  if (!file.EndRecord() || !file.Ok()) return false;
  tmp.mData.mPlanet = mPlanetPrivate;
  bool ok = LoadWideString(file, tmp.mTexturBild_WIDE);
  if (version >= 2) {
    // The read stands to the left of ok so that it runs even after an earlier one failed; the
    // other way round, && would skip it.
    ok = ReadAlignedRecord(file, kImage, tmp.mData2) && ok;
    ok = tmp.mImageInfoText.ReadData(file) && ok;
    ok = LoadWideString(file, tmp.mImageFilenameRelativ_WIDE) && ok;
  }
  if (version >= 3) {
    ok = ReadAlignedRecord(file, kSequence, tmp.mData3) && ok;
    ok = tmp.mImageSequenceInfoText.ReadData(file) && ok;
    ok = LoadWideString(file, tmp.mImageSequenceFilenameRelativ_WIDE) && ok;
  }
  if (version >= 4) ok = file.Read(tmp.mData4.mShowMoonsAndShadows) && ok;
  // Older entries that use the body's default texture get the map settings matching that image.
  // Entries with a texture of the user's own keep what was stored.
  if (version <= 4 && mPlanetPrivate == _Jupiter && SameTexture(tmp.mTexturBild_WIDE, _Jupiter))
    tmp.mData.mTexturBreitenwerte = _ML_Planetozentrisch;
  if (version <= 5 && mPlanetPrivate == _Venus && SameTexture(tmp.mTexturBild_WIDE, _Venus)) {
    tmp.mData.mTexturProjektion = _MP_Zylinderprojektion;
    tmp.mData.mTexturLaengeLinksSystem = 2;
  }
  // Versions 5 and 6 added no data, so the next block after version 4 belongs to version 7.
  if (version >= 7) ok = file.Read(tmp.mData5.mAutoTexturLaengeLinks) && ok;
  if (version >= 8) ok = LoadWideString(file, tmp.mImageStampRTFString) && ok;
  if (!ok || !file.Ok()) return false;
  tmp.mData.mPESVersion = kVersion;
  return CopyData(tmp);
}

bool TClassConfigEphem::WriteData(TBinaryWriter& file) const {
  file.BeginRecord();
  // Writes the current version with all its blocks, in exactly the order in which ReadData expects
  // them.
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteEnum(mPlanetPrivate);
  TAlignedFieldWriter out(file);
  EphemFields(out, mData);
  file.EndRecord();
  bool ok = SaveWideString(file, mTexturBild_WIDE);
  WriteAlignedRecord(file, kImage, mData2);
  ok = mImageInfoText.WriteData(file) && ok;
  ok = SaveWideString(file, mImageFilenameRelativ_WIDE) && ok;
  WriteAlignedRecord(file, kSequence, mData3);
  ok = mImageSequenceInfoText.WriteData(file) && ok;
  ok = SaveWideString(file, mImageSequenceFilenameRelativ_WIDE) && ok;
  file.Write(mData4.mShowMoonsAndShadows);
  file.Write(mData5.mAutoTexturLaengeLinks);
  ok = SaveWideString(file, mImageStampRTFString) && ok;
  return ok;
}

bool TClassConfigEphem::CopyData(const TClassConfigEphem& source) {
  // Tested before anything is copied, so neither partial copy below can refuse and leave a
  // mixture; their results need no check.
  if (source.mPlanetPrivate != mPlanetPrivate) return false;
  CopyWithoutImageSequenceData(source);
  CopyImageSequenceData(source);
  return true;
}

bool TClassConfigEphem::CopyWithoutImageSequenceData(const TClassConfigEphem& source) {
  if (source.mPlanetPrivate != mPlanetPrivate) return false;
  mData = source.mData;
  // mData is public and its body field could differ from the fixed body, so it is set again after
  // the copy.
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
  // The moons-and-shadows switch travels with the image sequence, while mData5 and the stamp text
  // belong to the other half; together the two halves cover all stored settings.
  mData4 = source.mData4;
  return true;
}
