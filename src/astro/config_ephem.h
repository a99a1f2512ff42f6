#pragma once
// What the ephemeris window remembers per body between runs: date and site,
// the planet view, the texture map and how it is projected, the saved planet
// image and image sequence with their captions, and the image-stamp text.
// Kept only inside the global configuration.

#include "base/serializeable.h"
#include "base/text_info.h"
#include "astro/map_types.h"

struct TEphemData {
  int32_t mPESVersion = 8;
  TPlanet mPlanet = _Unknown;
  double mJD = 2447087.0;
  double mGLongDeg = 15.0;
  double mGLatDeg = 50.0;
  TBildOrientierung mOrientierung = _NR;
  double mSavegr = 1.0;
  double mSavexab = 0.0;
  double mSaveyab = 0.0;
  bool mMondnamen_anzeigen = false;
  bool mPlanetentextur_anzeigen = false;
  bool mShading_bei_Textur = false;
  bool mTexturingOfUnilluminatedSurface = false;
  bool mGradnetz_anzeigen = false;
  bool mPolkappen_anzeigen = false;
  bool mZM_anzeigen = false;
  int32_t mActivePage = 0;
  double mZMfuerUTBerechnung = 0.0;
  TMapProjection mTexturProjektion = _MP_QuadratischePlattkarte;
  TMapLatitudes mTexturBreitenwerte = _ML_Planetozentrisch;
  TMapOrientation mTexturOrientierung = _MO_NordOben;
  double mTexturLaengeLinks = 0.0;
  int32_t mTexturLaengeLinksSystem = 1;
  int32_t mAusrichtung = 1;  // 0 planetary, 1 equatorial, 2 horizontal
};

struct TEphemData2 {  // saved planet image
  int32_t mImageWidth = 300;
  int32_t mImageHeight = 300;
  bool mWithImageInfo = false;
};

struct TEphemData3 {  // saved image sequence
  int32_t mImageWidth = 300;
  int32_t mImageHeight = 300;
  bool mWithImageInfo = false;
  bool mFullRotation = true;
  double mFromJD = 2299238.5;
  double mToJD = 2488069.5;
  double mStepJD = 1.0 / 1440.0;
  bool mBackgroundTransparent = false;
  double mImageFrequency = 20.0;
};

struct TEphemData4 {
  bool mShowMoonsAndShadows = true;
};

struct TEphemData5 {
  bool mAutoTexturLaengeLinks = true;
};

class TClassConfigEphem : public TClassSerializeableAbstract {
 public:
  static constexpr int32_t kVersion = 8;

  explicit TClassConfigEphem(TPlanet planet);

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  // Every stored version is read: below 1 like 1, above 8 like 8.
  bool IsVersionValid(int32_t) const override { return true; }

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassConfigEphem& source);
  bool CopyWithoutImageSequenceData(const TClassConfigEphem& source);
  bool CopyImageSequenceData(const TClassConfigEphem& source);
  // The body's default texture image and texture display options.
  void ResetTexture();
  // Program folder + "_textures/" + the body's texture file; empty for Pluto.
  static QString GetDefaultPlanetTexture(TPlanet planet);

  TEphemData mData;
  QString mTexturBild_WIDE;
  TEphemData2 mData2;
  TClassTextInfo mImageInfoText;
  QString mImageFilenameRelativ_WIDE;
  TEphemData3 mData3;
  TClassTextInfo mImageSequenceInfoText;
  QString mImageSequenceFilenameRelativ_WIDE;
  TEphemData4 mData4;
  TEphemData5 mData5;
  QString mImageStampRTFString;

 private:
  TPlanet mPlanetPrivate;
};
