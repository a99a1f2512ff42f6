#pragma once
// One source of the automatic drift extraction: a measured image (its ".ims"
// settings) or a computed map (its ".GTS" beside it), loaded and prepared once
// and then asked, for a planetocentric position, for the intensity of a
// colour channel, the time of observation, the longitude error of a pixel
// offset, whether a moon or a moon's shadow covers it and whether it lies in
// the exclusion area of Jupiter's Red Spot or white oval BC.
//
// Opened and queried by one thread; nothing changes after opening. Longitude
// systems are 1, 2 or 3; latitudes planetocentric, in degrees.

#include "imaging/pixel_types.h"
#include "numerics/conic.h"

#include <QString>

#include <memory>
#include <vector>

class ImageT;
class TClassConfig;
class TClassConfigImageMeasurement;
class TClassEphem;
class TClassGraphicTransformation;

class TClassMeasurementImage {
 public:
  // Opens the source; IsValid tells whether that worked.
  TClassMeasurementImage(TClassConfig& Config, const QString& fileName, TBildKanal channel, double longDifInDeg);
  ~TClassMeasurementImage();
  TClassMeasurementImage(const TClassMeasurementImage&) = delete;
  TClassMeasurementImage& operator=(const TClassMeasurementImage&) = delete;

  bool IsValid() const { return mValid; }
  bool IsImageMeasurement() const;
  bool IsDriftCorrectedMap() const;
  // Whether the picture was corrected for its limb darkening after Lambert's
  // law, which clips the limb of a disc darkened less than the law: an image
  // whose settings switch the shading correction on, a map of which an image
  // was taken with its limb-darkening correction (on a map's side file that
  // correction cannot be told from the photometric planarisation).
  bool IsLimbCorrectedAfterLambert() const;
  const ImageT* GetImage() const { return mImage.get(); }
  double GetJD() const;
  // jd less the light time of the Earth-body distance; jd itself when invalid.
  double GetJDMinusLightTime(double jd) const;
  double GetJDRange() const;
  void GetLongSyst(int& longSyst) const;
  bool GetCMLongitude(int longSyst, double& cmLongitude) const;
  // The mean light-time-corrected time of image2 minus this one over 73
  // longitudes (image2's taken deltaLongDeg further on).
  bool GetMeanTimeIntervalTo(const TClassMeasurementImage* image2, double deltaLongDeg, double& deltaJD) const;
  // The channel value 0..65535 at the position, or -1 where there is none
  // (kClippedSample where the picture is clipped there).
  int32_t GetIntensityValue(double l, double bCentric, int longSyst, double latIntervalDeg,
                            bool supersamplingForLatInterval, bool hideMagentaPixels) const;
  // Degrees of longitude that pixelDif pixels span at the latitude; -1 when unknown.
  double GetLongErrForPixelDif(double bCentric, double pixelDif) const;
  bool BlendOut(double lon, int longSyst, double latCentric) const;
  bool isPlanetaryMoonOrShadow(double lon, int longSyst, double latCentric) const;

  // What GetIntensityValue gives where a tap of the sample is clipped.
  static constexpr int32_t kClippedSample = -2;

  // Days of light travel per astronomical unit.
  static constexpr double kLightTimePerAU = 0.0057755183;

 private:
  bool OpenImageMeasurement();
  bool OpenMap();
  void CorrectDisc();
  void ApplyToneCurve();
  void ReadExclusionAreas();
  bool LoadPicture(QString fileName);
  int Planet() const;
  // Pixel of a position on a measured image; false on the far side.
  bool ImagePixel(double l, double bGraphic, int longSyst, double& px, double& py) const;
  // Pixel (map area coordinates) of a position on the map; false when it cannot be placed.
  bool MapPixel(double l, double lat, double& x, double& y) const;
  int32_t ChannelOf(int64_t pixel) const;
  // Bicubic sampling of a strip map (picture coordinates), its taps wrapping
  // across the map's left and right edges.
  int32_t StripColumn(int32_t px) const;
  int64_t StripBicubic(double x, double y) const;
  // Whether test holds for a tap of the bicubic sample at (x, y) (strip: its
  // columns wrapping as StripBicubic's do).
  template <typename Test>
  bool AnyTap(double x, double y, bool strip, Test&& test) const;
  bool StripHasMagenta(double x, double y) const;
  // A value at the top of the range is a bound, not a brightness: the picture
  // was clipped there (a limb correction that overshoots full scale towards
  // the limb, an overexposed disc), and what it shows does not move with the
  // planet. A sample whose taps read one gives none. The grey channel is
  // clipped where any channel it mixes is: a colour picture overexposed in
  // red alone mixes a plateau below full scale.
  bool IsClipped(int64_t pixel) const;
  // Whether a tap of the bicubic sample at (x, y) is clipped.
  bool TapsClipped(double x, double y, bool strip) const;
  // The same for the two columns that the sampling over a latitude range reads.
  bool ColumnsClipped(double x, double y, double dY) const;
  bool MoonOrShadowWith(const TClassEphem& E, double lon, int longSyst, double latCentric) const;

  TClassConfig& mConfig;
  QString mFileName;
  std::unique_ptr<TClassConfigImageMeasurement> mImageMeasurementConfig;
  std::unique_ptr<TClassGraphicTransformation> mImageInfo;
  std::unique_ptr<ImageT> mImage;
  int32_t mClippedValue = 0xFFFF;  // the top of the loaded picture's range
  bool mValid = false;
  TBildKanal mChannel;
  double mLongDifInDeg;
  std::unique_ptr<TClassEphem> mEphem;
  std::vector<std::unique_ptr<TClassEphem>> mEphemList;
  QuadPoly2 mGRS_Sy1, mGRS_Sy2, mGRS_Sy3;
  bool mGRSDataValid = false;
  QuadPoly2 mWOSBC_Sy1, mWOSBC_Sy2, mWOSBC_Sy3;
  bool mWOSBCDataValid = false;
};
