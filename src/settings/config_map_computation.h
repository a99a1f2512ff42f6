#pragma once
// Everything that defines one map of one body: projection, latitude type,
// orientation, size, longitudes, page layout, brightness and drift
// corrections, map shifting, a modified rotation system and the ordered list
// of image entries, each naming a measured image by its measurement settings
// and carrying a copy of them. Stored in the global configuration and as
// ".mcs" files.

#include "base/color.h"
#include "base/serializeable.h"
#include "base/text_info.h"
#include "astro/map_types.h"
#include "records/config_image_measurement.h"

#include <memory>
#include <vector>

struct TMapComputationImageMeasurementSettigs {
  int32_t mMCIVersion = 4;
  bool mActive = true;
  TBildKanal mColorChannel = _Farbbild;
  int32_t mHelligkeit = 0;
  double mKontrast = 1.0;
  double mGamma = 1.0;
  bool mRandabschattungskorrektur = false;
  double mRandabschattungsMasz = 1.0;
  double mVonLaenge = 0.0;
  double mBisLaenge = 360.0;
  int32_t mSystem = 1;
  double mVonBreite = -90.0;
  double mBisBreite = 90.0;
};

struct TMapComputationImageMeasurementSettigs2 {
  int32_t mSCBrightnessCorrAngleDeg = 65;
};

struct TMapComputationImageMeasurementSettigs3 {
  double mModLongNull = 0.0;
  double mModDriftDegPerDay = 0.0;
  double mModJDNull = 2451545.0;
};

// One image of a map: its measurement settings file, a copy of those
// settings and the per-image processing values.
class TConfigMapComputationImageMeasurementSettings : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**MCI**";
  static constexpr int32_t kVersion = 4;
  static constexpr int kRecordSize = 84;

  explicit TConfigMapComputationImageMeasurementSettings(TPlanet forPlanet);
  TConfigMapComputationImageMeasurementSettings(const TConfigMapComputationImageMeasurementSettings&) = delete;
  TConfigMapComputationImageMeasurementSettings& operator=(const TConfigMapComputationImageMeasurementSettings&) =
      delete;

  void ResetData() override;
  // Clears the map engine's working sums of the entry.
  void ResetTempData();
  // Entry versions from 2 on.
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version >= 2; }

  TPlanet GetPlanet() const { return mPlanet; }
  bool CopyData(const TConfigMapComputationImageMeasurementSettings& fromConfig);
  bool IsModifiedRotationalSystem() const;
  // The entry's channel, brightness, contrast, gamma and limb-darkening
  // values from its measurement settings (brightness rounded to a whole
  // number), and back into a measurement's settings.
  void TakeImageMeasurementValues();
  void PutImageMeasurementValues(TClassConfigImageMeasurement& ims) const;

  TMapComputationImageMeasurementSettigs mData;
  TMapComputationImageMeasurementSettigs2 mData2;
  TMapComputationImageMeasurementSettigs3 mData3;
  QString mImageMeasurementSettingsFileNameRelativ_WIDE;
  TClassConfigImageMeasurement mImageMeasurementConfig;

  // Working data of the map engine (automatic brightness correction); not stored.
  int64_t mSumRed = 0, mPixelNumberRed = 0;
  int32_t mOfsRed = 0;
  int64_t mSumGreen = 0, mPixelNumberGreen = 0;
  int32_t mOfsGreen = 0;
  int64_t mSumBlue = 0, mPixelNumberBlue = 0;
  int32_t mOfsBlue = 0;

 private:
  TPlanet mPlanet;
};

struct TMapComputationSettings {
  int32_t mMCSVersion = 10;
  TPlanet mPlanet = _Unknown;
  TMapProjection mMapProjectionType = _MP_QuadratischePlattkarte;
  TMapLatitudes mMapLatitudes = _ML_Planetozentrisch;
  TMapOrientation mMapOrientation = _MO_NordOben;
  bool mMapWithGrid = false;
  double mMapGridWidthForLongitudes = 30.0;
  double mMapGridWidthForLatitudes = 30.0;
  TColor mMapGridColor = 0x808080;
  bool mMapWithScales = true;
  int32_t mMapScaleSize = 10;
  TColor mMapScalesColor = 0;
  bool mMapWithText = true;
  int32_t mMapTextSize = 10;
  TColor mMapBkColor = 0xFFFFFF;
  TColor mMapSiteBkColor = 0xFFFFFF;
  int32_t mMapWidth = 640;
  double mMapLongitudeLeft = 0.0;
  int32_t mMapLongitudeSystem = 1;
  int32_t mNumberOfImageMeasurements = 0;
};

struct TMapComputationSettings2 {
  bool mWithTitelText = false;
  bool mWithLegend = false;
  bool mWithCopyrightText = false;
  int32_t mImageSharpness = 0;
};

struct TMapComputationSettings3 {
  bool mUsePhotometricPlanarisationForLimbDarkeningCorrection = false;
};
struct TMapComputationSettings4 {
  bool mPolarProjectionWithRing = false;
};
struct TMapComputationSettings5 {
  bool mApplyDriftCorrection = false;
};
struct TMapComputationSettings6 {
  bool mApplyMapShifting = false;
  double mMapShiftingReferenceJD = 0.0;
};
struct TMapComputationSettings7 {
  double mModLongNull = 0.0;
  double mModDriftDegPerDay = 0.0;
  double mModJDNull = 2451545.0;
};
struct TMapComputationSettings8 {
  double mTileOverlappingDeg = 0.0;
};

using TMapImageMeasurementList = std::vector<std::unique_ptr<TConfigMapComputationImageMeasurementSettings>>;

class TClassConfigMapComputation : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**MCS**";
  static constexpr int32_t kVersion = 10;
  static constexpr int kHeadSize = 88;

  explicit TClassConfigMapComputation(TPlanet forPlanet);
  TClassConfigMapComputation(const TClassConfigMapComputation&) = delete;
  TClassConfigMapComputation& operator=(const TClassConfigMapComputation&) = delete;

  void ResetData() override;
  // The page layout only (grid, scales, colours, texts, tile overlap).
  void ResetPageLayout();
  // Versions from 2 on, of the own body; later versions are read like 10.
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override;
  bool IsVersionValid(int32_t version) const override { return version > 1; }
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassConfigMapComputation& fromConfig);
  bool IsModifiedRotationalSystem() const;

  TMapComputationSettings mData;
  QString mMapFileNameRelativ_WIDE;
  QString mMapTextFontName_WIDE;
  TMapImageMeasurementList mImageMeasurementList;
  bool mWithAutomaticBrightnessCorrection = true;
  TMapComputationSettings2 mData2;
  TClassTextInfo mTitelText;
  TClassTextInfo mLegendText;
  TClassTextInfo mCopyrightText;
  TMapComputationSettings3 mData3;
  TMapComputationSettings4 mData4;
  TMapComputationSettings5 mData5;
  QString mMapShiftDataFileNameRelativ_WIDE;
  TMapComputationSettings6 mData6;
  TMapComputationSettings7 mData7;
  TMapComputationSettings8 mData8;

 private:
  TPlanet mPlanetPrivate;
};

// The default longitude system of maps and map entries: 1 for a body with one
// system, 2 for a body with two or three.
int DefaultMapLongitudeSystem(int planet);
