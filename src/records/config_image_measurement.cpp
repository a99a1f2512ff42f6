/*
 * Loads, saves, copies and repairs the settings that belong to one measured image. Reader and
 * writer share the same field templates, so the two directions cannot drift apart in the order of
 * the block fields. Reading fills a temporary object and hands it over through CopyData only after
 * the whole file was accepted, so a failed read leaves the present settings untouched. The writer
 * puts out the current version, while the reader takes each later part only if the stored version
 * is high enough. Copying as a template also refits the outline frame, using the ephemeris for
 * both images.
 */
#include "records/config_image_measurement.h"

#include "astro/ephemeris_engine.h"
#include "base/repair_references.h"
#include "numerics/angles.h"
#include "base/aligned_fields.h"
#include "numerics/angle_constants.h"

#include <cmath>

namespace {
constexpr char kMark[] = "**IMS**";
constexpr qsizetype kHeadSize = 176;

// The settings block after its head (mark, version, body).
template <class IO, class D>
void BlockFields(IO& io, D& d) {
  // The order of these calls is the layout of the file: moving, inserting or dropping one makes
  // existing files unreadable. A new setting needs its own block behind a higher version number,
  // as the blocks below have.
  io.Field(d.mJD), io.Field(d.mGLongDeg), io.Field(d.mGLatDeg), io.Enum(d.mColorChannel, _Graubild);
  io.Field(d.mZoomFaktor), io.Field(d.mRotationswinkelInRad), io.Field(d.mGamma), io.Field(d.mHelligkeit);
  io.Field(d.mKontrast), io.Field(d.mHorizPos), io.Field(d.mVertPos);
  io.Field(d.mUmrandung_xOrg), io.Field(d.mUmrandung_yOrg), io.Field(d.mUmrandung_rOrg);
  io.Field(d.mUmrandung_RotWinkelInRad), io.Field(d.mUmrandung_Aspekt), io.Field(d.mUmrandung_Sichtbar);
  io.Field(d.mUmrandung_Grauwert), io.Field(d.mKreuz_xOrg), io.Field(d.mKreuz_yOrg), io.Field(d.mKreuz_Sichtbar);
  io.Field(d.mKreuz_Grauwert), io.Field(d.mBildIstSeitenverkehrt);
}

template <class IO, class D>
void Settings2Fields(IO& io, D& d) {
  io.Field(d.mWithShadingCorrection), io.Field(d.mShadingMasz);
}

template <class IO, class D>
void Settings5Fields(IO& io, D& d) {
  io.Field(d.mGemessenePositionen_Sichtbar), io.Field(d.mObjektbeschreibungen_Sichtbar);
  io.Field(d.mGemessenePositionenGroesse), io.Field(d.mTypeOfAdditionalGraphicsForImageAdjustment);
  io.Field(d.mGemessenePositionen_Grauwert), io.Field(d.mZeitIntervallInMinutenPositionenAndere);
}

template <class IO, class D>
void Settings7Fields(IO& io, D& d) {
  io.Field(d.mFocalLengthMM), io.Field(d.mSensorElementSizeMM), io.Field(d.mScopeApertureMM);
  io.Enum(d.mTelescopeMount, _AltAzimuth);
}

// A function template cannot be passed as an argument by itself. These generic lambdas can, and
// they let ReadAlignedRecord and WriteAlignedRecord use the same field list.
constexpr auto kSettings2 = [](auto& io, auto& d) { Settings2Fields(io, d); };
constexpr auto kSettings5 = [](auto& io, auto& d) { Settings5Fields(io, d); };
constexpr auto kSettings7 = [](auto& io, auto& d) { Settings7Fields(io, d); };

// A tagged wide string whose byte count is negative, odd or beyond the bytes
// left marks a damaged file: it is refused, never cut to fit.
bool LoadImsWideString(TBinaryReader& file, QString& text) {
  // Tag and byte count are only looked at in advance. The reader then goes back to this offset,
  // because LoadWideString takes the string from its tag onwards.
  const qsizetype start = file.Offset();
  char tag[4];
  int32_t count = 0;
  if (!file.ReadRaw(tag, 4) || !file.Read(count)) return false;
  // A character unit takes two bytes, so a count of 10 stands for five units and 7 is refused.
  // Zero passes as an empty string.
  if (count < 0 || count % 2 != 0 || count > file.Remaining()) {
    file.SetFailed();
    return false;
  }
  file.Seek(start);
  return TClassSerializeableAbstract::LoadWideString(file, text);
}

struct TemplateScale {
  bool valid = false;
  double ratio = 0;    // frame radius per second of arc of the disc
  double poswDeg = 0;  // position angle of the axis
};

// Measures how large the outline frame is for the apparent size of the disc at the template's date
// and site. A radius of 200 pixels at a diameter of 40 seconds of arc gives a ratio of 5. Without
// a real planet or usable ephemeris data the result stays invalid.
TemplateScale ScaleOf(const TImageMeasurementSettings& d, TPlanet planet, TObservingPlace place) {
  TemplateScale t;
  if (!IsRealPlanet(planet)) return t;
  TClassEphem e(planet, d.mJD, d.mGLongDeg, d.mGLatDeg, place, false);
  const TClassEphemeridenParameter& p = *e.mParameter;
  // Written as a negated comparison so that a NaN diameter is turned away along with zero and
  // negative ones, before the division.
  if (!p.mPlanetenEphemeridenGueltig || !(p.mAequDurchmDegSec > 0)) return t;
  t.valid = true;
  t.ratio = d.mUmrandung_rOrg / p.mAequDurchmDegSec;
  t.poswDeg = p.mPoswDeg;
  return t;
}
}  // namespace

// The members take forPlanet and not mPlanetPrivate, which is declared last and therefore
// initialised after them. By the time ResetData runs in the body it is set.
TClassConfigImageMeasurement::TClassConfigImageMeasurement(TPlanet forPlanet)
    : mImageJustifyData(forPlanet), mDistanceMeasureData(forPlanet), mPlanetPrivate(forPlanet) {
  ResetData();
}

void TClassConfigImageMeasurement::ResetData() {
  mData = TImageMeasurementSettings{};
  // The fresh block says _Unknown, so the body has to be entered again. The body of an object
  // stays the same for its whole life.
  mData.mPlanet = mPlanetPrivate;
  mData2 = TImageMeasurementSettings2{};
  mData3 = TImageMeasurementSettings3{};
  mData4 = TImageMeasurementSettings4{};
  mData5 = TImageMeasurementSettings5{};
  mData6 = TImageMeasurementSettings6{};
  mData7 = TImageMeasurementSettings7{};
  mPositionsKreuzType = _GrossesKreuz;
  mPositionsKreuzGroesse = 6;
  for (QString* s :
       {&mImageFileNameRelative_WIDE, &mBeobachter_WIDE, &mAuswerter_WIDE, &mBildInfo_WIDE, &mColorChannelStr_WIDE,
        &mObjectDscrStr_WIDE, &mMeaFileNameRelative_WIDE, &mObjectID_WIDE, &mObjectCode_WIDE, &mRegionCode_WIDE,
        &mImageJustifyDataFileRelative_WIDE, &mImageJustifyVideoFileRelative_WIDE})
    s->clear();
  mImageJustifyData.ResetData();
  mDistanceMeasureData.ResetData();
}

bool TClassConfigImageMeasurement::ReadData(TBinaryReader& file) {
  // Parts that an older file lacks keep the defaults this object was built with, rather than
  // values left from the settings loaded before.
  TClassConfigImageMeasurement tmp(mPlanetPrivate);
  int32_t version = 0;
  TPlanet planet = _Unknown;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, version) || !file.ReadPlanet(planet, true)) return false;
  // Settings of another body count as a failed read, not as something to convert.
  if (planet != mPlanetPrivate) {
    file.SetFailed();
    return false;
  }
  TAlignedFieldReader in(file);
  BlockFields(in, tmp.mData);
  if (!file.EndRecord() || !file.Ok()) return false;
  if (version >= 2) ReadAlignedRecord(file, kSettings2, tmp.mData2);
  // Each chain stops at its first damaged string. The result is dropped on purpose, since the
  // failure stays marked in the reader and is tested once by Ok() after the last part.
  LoadImsWideString(file, tmp.mImageFileNameRelative_WIDE) && LoadImsWideString(file, tmp.mBeobachter_WIDE) &&
      LoadImsWideString(file, tmp.mAuswerter_WIDE) && LoadImsWideString(file, tmp.mBildInfo_WIDE);
  if (version >= 3)
    LoadImsWideString(file, tmp.mColorChannelStr_WIDE) && LoadImsWideString(file, tmp.mObjectDscrStr_WIDE);
  if (version >= 4)
    LoadImsWideString(file, tmp.mMeaFileNameRelative_WIDE) && LoadImsWideString(file, tmp.mObjectID_WIDE) &&
        LoadImsWideString(file, tmp.mObjectCode_WIDE) && LoadImsWideString(file, tmp.mRegionCode_WIDE);
  if (version >= 5) file.Read(tmp.mPositionsKreuzGroesse);
  if (version >= 6) file.ReadEnum(tmp.mPositionsKreuzType, _KleinesKreuzMitUmrandung);
  if (version >= 7) file.ReadEnum(tmp.mData3.mObservingPlace, _SpaceCraftNewHorizons);
  if (version >= 8) file.Read(tmp.mData4.mSCBrightnessCorrAngleDeg);
  if (version >= 9) {
    tmp.mImageJustifyData.ReadData(file);
    LoadImsWideString(file, tmp.mImageJustifyDataFileRelative_WIDE);
  }
  if (version >= 10) tmp.mDistanceMeasureData.ReadData(file);
  if (version >= 11) ReadAlignedRecord(file, kSettings5, tmp.mData5);
  if (version >= 12) LoadImsWideString(file, tmp.mImageJustifyVideoFileRelative_WIDE);
  if (version >= 13) file.Read(tmp.mData6.mShowNoFutureMeasurements);
  if (version >= 14) ReadAlignedRecord(file, kSettings7, tmp.mData7);
  if (!file.Ok()) return false;

  // Display values out of range do not spoil the file; they fall back to a usable setting. A cross
  // size of 11, for example, becomes 6, the default from ResetData.
  if (tmp.mPositionsKreuzGroesse < 0 || tmp.mPositionsKreuzGroesse > 10) tmp.mPositionsKreuzGroesse = 6;
  if (tmp.mData5.mGemessenePositionen_Grauwert < 0 || tmp.mData5.mGemessenePositionen_Grauwert > 255)
    tmp.mData5.mGemessenePositionen_Grauwert = 0;
  if (tmp.mData5.mTypeOfAdditionalGraphicsForImageAdjustment < 0)
    tmp.mData5.mTypeOfAdditionalGraphicsForImageAdjustment = 0;
  // Takes back the half pixel that WriteData adds: 320.5 in the file is 320.0 in memory. The two
  // places must change together.
  tmp.mData.mUmrandung_xOrg -= 0.5;
  tmp.mData.mUmrandung_yOrg -= 0.5;
  tmp.mData.mIMSVersion = kVersion;
  // tmp was built for the same body, so this full copy is not refused.
  return CopyData(tmp, false);
}

bool TClassConfigImageMeasurement::WriteData(TBinaryWriter& file) const {
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteEnum(mPlanetPrivate);
  // The file keeps the frame centre half a pixel greater.
  TImageMeasurementSettings block = mData;
  // The shift is made on a copy, so saving leaves the frame in memory where it is, however often
  // it is repeated.
  block.mUmrandung_xOrg += 0.5;
  block.mUmrandung_yOrg += 0.5;
  TAlignedFieldWriter out(file);
  BlockFields(out, block);
  file.EndRecord();
  WriteAlignedRecord(file, kSettings2, mData2);
  // These ten strings came in with versions 1, 3 and 4, and ReadData fetches them in just this
  // order.
  for (const QString* s :
       {&mImageFileNameRelative_WIDE, &mBeobachter_WIDE, &mAuswerter_WIDE, &mBildInfo_WIDE, &mColorChannelStr_WIDE,
        &mObjectDscrStr_WIDE, &mMeaFileNameRelative_WIDE, &mObjectID_WIDE, &mObjectCode_WIDE, &mRegionCode_WIDE})
    SaveWideString(file, *s);
  file.Write(mPositionsKreuzGroesse);
  file.WriteEnum(mPositionsKreuzType);
  file.WriteEnum(mData3.mObservingPlace);
  file.Write(mData4.mSCBrightnessCorrAngleDeg);
  bool ok = mImageJustifyData.WriteData(file);
  SaveWideString(file, mImageJustifyDataFileRelative_WIDE);
  // The call stands before "&& ok" so that the distance block is written even if the block before
  // it failed.
  ok = mDistanceMeasureData.WriteData(file) && ok;
  WriteAlignedRecord(file, kSettings5, mData5);
  SaveWideString(file, mImageJustifyVideoFileRelative_WIDE);
  file.Write(mData6.mShowNoFutureMeasurements);
  WriteAlignedRecord(file, kSettings7, mData7);
  return ok;
}

bool TClassConfigImageMeasurement::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet, false, kHeadSize);
}

// With loadFile the settings are loaded, repaired and saved back. Without it only the object in
// memory changes and saving is left to the caller.
bool TClassConfigImageMeasurement::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  for (QString* s : {&mImageFileNameRelative_WIDE, &mMeaFileNameRelative_WIDE, &mImageJustifyDataFileRelative_WIDE,
                     &mImageJustifyVideoFileRelative_WIDE}) {
    RepairFileReference(fileName, *s, breakProcess);
    // A break returns before SaveData, so the file on disk keeps its old references, although
    // those already repaired stay changed in memory.
    if (breakProcess) return false;
  }
  return loadFile ? SaveData(fileName) : true;
}

bool TClassConfigImageMeasurement::CopyData(const TClassConfigImageMeasurement& fromConfig, bool asTemplate) {
  if (fromConfig.mPlanetPrivate != mPlanetPrivate && !asTemplate) return false;
  // Stays invalid for a full copy, which therefore takes over the frame unchanged.
  const TemplateScale from =
      asTemplate ? ScaleOf(fromConfig.mData, fromConfig.mPlanetPrivate, fromConfig.mData3.mObservingPlace)
                 : TemplateScale{};
  // These must be put aside before the block assignment below overwrites them.
  const double ownJD = mData.mJD;
  const double ownZoom = mData.mZoomFaktor;
  const double ownX = mData.mUmrandung_xOrg;
  const double ownY = mData.mUmrandung_yOrg;

  mData = fromConfig.mData;
  // The assignment brought in the template's body, which may be another one.
  mData.mPlanet = mPlanetPrivate;
  mData2 = fromConfig.mData2;
  mData3 = fromConfig.mData3;
  mData4 = fromConfig.mData4;
  mData5 = fromConfig.mData5;
  mData6 = fromConfig.mData6;
  mData7 = fromConfig.mData7;
  mPositionsKreuzGroesse = fromConfig.mPositionsKreuzGroesse;
  mPositionsKreuzType = fromConfig.mPositionsKreuzType;

  if (!asTemplate) {
    mImageFileNameRelative_WIDE = fromConfig.mImageFileNameRelative_WIDE;
  } else if (!mImageFileNameRelative_WIDE.isEmpty()) {
    mData.mJD = ownJD;
    mData.mZoomFaktor = ownZoom;
    mData.mUmrandung_xOrg = ownX;
    mData.mUmrandung_yOrg = ownY;
  }
  // Has to follow the restoring of the date above, as the new frame size is computed from
  // mData.mJD and the observing place just copied.
  if (from.valid) KeepFrameOnTheSky(from.ratio, from.poswDeg);

  mBeobachter_WIDE = fromConfig.mBeobachter_WIDE;
  mAuswerter_WIDE = fromConfig.mAuswerter_WIDE;
  mBildInfo_WIDE = fromConfig.mBildInfo_WIDE;
  mColorChannelStr_WIDE = fromConfig.mColorChannelStr_WIDE;

  if (!asTemplate) {
    mMeaFileNameRelative_WIDE = fromConfig.mMeaFileNameRelative_WIDE;
    mObjectDscrStr_WIDE = fromConfig.mObjectDscrStr_WIDE;
    mObjectID_WIDE = fromConfig.mObjectID_WIDE;
    mObjectCode_WIDE = fromConfig.mObjectCode_WIDE;
    mRegionCode_WIDE = fromConfig.mRegionCode_WIDE;
    mImageJustifyData.CopyData(fromConfig.mImageJustifyData);
    mImageJustifyDataFileRelative_WIDE = fromConfig.mImageJustifyDataFileRelative_WIDE;
    mImageJustifyVideoFileRelative_WIDE = fromConfig.mImageJustifyVideoFileRelative_WIDE;
    mDistanceMeasureData.CopyData(fromConfig.mDistanceMeasureData);
  }
  return true;
}

// Expects the template's radius and rotation to be in mData already. With a ratio of 5 and a
// diameter of 44 seconds of arc at the object's own date, the radius becomes 220 pixels.
void TClassConfigImageMeasurement::KeepFrameOnTheSky(double radiusPerArcSec, double templatePoswDeg) {
  TClassEphem e(mPlanetPrivate, mData.mJD, mData.mGLongDeg, mData.mGLatDeg, mData3.mObservingPlace, false);
  const TClassEphemeridenParameter& p = *e.mParameter;
  // Without valid ephemeris data the frame stays as copied from the template.
  if (!p.mPlanetenEphemeridenGueltig) return;
  mData.mUmrandung_rOrg = p.mAequDurchmDegSec * radiusPerArcSec;
  // Inline conversions: the stored angle keeps the bits it always had.
  const double rotDeg = mData.mUmrandung_RotWinkelInRad * 180.0 / kPi;
  // Swaps the template's axis angle for the one at this date. A rotation of 10 degrees with axis
  // angles 350 and 5 gives 10 - 350 + 5 = -335, which wraps to 25.
  mData.mUmrandung_RotWinkelInRad = Mod360(rotDeg - templatePoswDeg + p.mPoswDeg) * kPi / 180.0;
}
