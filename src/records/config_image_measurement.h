#pragma once
// Everything the measurement of one image needs besides its pixels: body,
// time and site, how the image is shown, the outline frame, the position
// cross, observer and object texts, the equatorial-vector and distance marks
// and telescope data. Saved as ".ims" beside the image; one per body also
// lives in the global configuration.

#include "base/serializeable.h"
#include "astro/observing_place.h"
#include "imaging/pixel_types.h"
#include "numerics/image_orientation.h"
#include "records/image_justify_data.h"

#include <memory>

class EllipseT;
class TImageMatrixMono16;
enum TTelescopeMount : uint8_t { _Parallactic = 0, _AltAzimuth };
enum TPositionsKreuz : uint8_t {
  _GrossesKreuz = 0,
  _KleinesKreuz,
  _GrossesKreuzMitUmrandung,
  _KleinesKreuzMitUmrandung,
};

struct TImageMeasurementSettings {
  int32_t mIMSVersion = 14;
  TPlanet mPlanet = _Unknown;
  double mJD = 2447087.0;
  double mGLongDeg = 15.0;
  double mGLatDeg = 50.0;
  TBildKanal mColorChannel = _Farbbild;
  double mZoomFaktor = 1.0;
  double mRotationswinkelInRad = 0.0;
  double mGamma = 1.0;
  double mHelligkeit = 0.0;
  double mKontrast = 1.0;
  double mHorizPos = 0.5;
  double mVertPos = 0.5;
  double mUmrandung_xOrg = 0.0;  // the file holds these two 0.5 greater
  double mUmrandung_yOrg = 0.0;
  double mUmrandung_rOrg = 1.0;
  double mUmrandung_RotWinkelInRad = 0.0;
  double mUmrandung_Aspekt = 1.0;
  bool mUmrandung_Sichtbar = true;
  int32_t mUmrandung_Grauwert = -1;
  double mKreuz_xOrg = 0.0;
  double mKreuz_yOrg = 0.0;
  bool mKreuz_Sichtbar = true;
  int32_t mKreuz_Grauwert = 255;
  bool mBildIstSeitenverkehrt = false;
};

struct TImageMeasurementSettings2 {
  bool mWithShadingCorrection = false;
  double mShadingMasz = 1.0;
};

struct TImageMeasurementSettings3 {
  TObservingPlace mObservingPlace = _PlanetEarth;
};

struct TImageMeasurementSettings4 {
  int32_t mSCBrightnessCorrAngleDeg = 65;
};

struct TImageMeasurementSettings5 {
  bool mGemessenePositionen_Sichtbar = false;
  bool mObjektbeschreibungen_Sichtbar = true;
  int32_t mGemessenePositionenGroesse = 1;
  int32_t mTypeOfAdditionalGraphicsForImageAdjustment = 0;
  int32_t mGemessenePositionen_Grauwert = 0;
  double mZeitIntervallInMinutenPositionenAndere = 1.0;
};

struct TImageMeasurementSettings6 {
  bool mShowNoFutureMeasurements = false;
};

struct TImageMeasurementSettings7 {
  double mFocalLengthMM = -1.0;
  double mSensorElementSizeMM = -1.0;
  double mScopeApertureMM = -1.0;
  TTelescopeMount mTelescopeMount = _Parallactic;
};

class TClassConfigImageMeasurement : public TClassSerializeableAbstract {
 public:
  static constexpr int32_t kVersion = 14;

  explicit TClassConfigImageMeasurement(TPlanet forPlanet);

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override;
  bool IsVersionValid(int32_t version) const override { return version > 0; }
  // The image, the measurement file, and the file and video of the equatorial vector.
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  // A full copy needs the same body. As a template, settings of another body
  // may be copied: an object that names an image keeps its own date, zoom and
  // frame centre, and the marks, file names and object texts stay its own.
  bool CopyData(const TClassConfigImageMeasurement& fromConfig, bool asTemplate);

  // The XML description other programs read. Numbers always take a decimal
  // point; the root carries the program's version (GetXML: programVersion
  // when it is not empty). A file that cannot be written completely is not
  // left behind.
  bool SaveAsXMLFile(const QString& Filename, bool saveAbsolutPathes, int numberOfUsedImages,
                     double timeSpanInMinutes) const;
  QByteArray GetXML(bool saveAbsolutPathes, int numberOfUsedImages, double timeSpanInMinutes,
                    const QString& programVersion) const;

  // --- Outline-frame geometry: image pixels against normalised disc
  // coordinates (origin at the frame centre, equatorial radius 1, y up) ---
  void OrgToKarth(double xOrg, double yOrg, double& xKarth, double& yKarth) const;
  void KarthToOrg(double xKarth, double yKarth, double& xOrg, double& yOrg) const;
  void RefreshEllipse(EllipseT& umrandung) const;
  std::unique_ptr<EllipseT> GetEllipse() const;
  bool SetKreuzPositionFromPlanetographicCoordinates(double longSy1Deg, double latB2Deg);
  TBildOrientierung GetCurrentBildorientierung() const;
  // Centre, radius and rotation from the two marked adjustment points.
  bool AdjustOutlineFrameAccordingTo2Points();
  // Radius and centre from two marked points of known latitude; dejRad is the
  // Earth's planetocentric declination. Nothing changes when it fails.
  bool AdjustOutlineFrameAccordingTo2PointsLatitude(double dejRad);
  bool GetCurrentDistanceInKm(double& distKM) const;
  bool GetPixelSizeInKm(double xOrg, double yOrg, double& distKM) const;

  TImageMeasurementSettings mData;
  TImageMeasurementSettings2 mData2;
  TImageMeasurementSettings3 mData3;
  TImageMeasurementSettings4 mData4;
  TImageMeasurementSettings5 mData5;
  TImageMeasurementSettings6 mData6;
  TImageMeasurementSettings7 mData7;
  TPositionsKreuz mPositionsKreuzType = _GrossesKreuz;
  int32_t mPositionsKreuzGroesse = 6;
  QString mImageFileNameRelative_WIDE;
  QString mBeobachter_WIDE;
  QString mAuswerter_WIDE;
  QString mBildInfo_WIDE;
  QString mColorChannelStr_WIDE;
  QString mObjectDscrStr_WIDE;
  QString mMeaFileNameRelative_WIDE;
  QString mObjectID_WIDE;
  QString mObjectCode_WIDE;
  QString mRegionCode_WIDE;
  TClassConfigImageJustifyData mImageJustifyData;
  QString mImageJustifyDataFileRelative_WIDE;
  QString mImageJustifyVideoFileRelative_WIDE;
  TClassConfigImageJustifyData mDistanceMeasureData;

 private:
  // As a template for an image of another time: the frame keeps its size and
  // orientation on the sky.
  void KeepFrameOnTheSky(double radiusPerArcSec, double templatePoswDeg);

  TPlanet mPlanetPrivate;
};

// A 16-bit mono image with its measurement settings and the settings file's
// relative name. The pair owns the image, not the settings.
class TClassMonoImageAndConfigImageMeasurement {
 public:
  TClassMonoImageAndConfigImageMeasurement(std::unique_ptr<TImageMatrixMono16> image,
                                           TClassConfigImageMeasurement* imageMeasurement,
                                           const QString& imageMeasurementSettingsFileRelativ_WIDE);
  ~TClassMonoImageAndConfigImageMeasurement();
  TImageMatrixMono16* GetImage() const { return mImage.get(); }
  TClassConfigImageMeasurement* GetImageMeasurement() const { return mImageMeasurement; }
  QString GetImageMeasurementSettingsFileRelativ() const { return mImageMeasurementSettingsFileRelativ_WIDE; }

 private:
  std::unique_ptr<TImageMatrixMono16> mImage;
  TClassConfigImageMeasurement* mImageMeasurement;
  QString mImageMeasurementSettingsFileRelativ_WIDE;
};
