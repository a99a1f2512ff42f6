#pragma once
// The map engine: the measured images of the current body's map settings
// projected into one cylindrical, equirectangular, polar or simple polar map,
// with limb corrections, automatic brightness offsets, tone curves, feathered
// stacking, drift correction to a reference epoch, map shifting and Saturn's
// ring, drawn with grid, scales and texts on one 48-bit page.
//
// Methods by file: map_engine.cpp (the run), disc_corrections.cpp (brightness
// over the disc), map_page.cpp (page layout, grid, scales, texts),
// outline_optimisation.cpp (outline fit and moon masking for de-rotation).
// Headless: the caller runs it on a worker and reads progress and stop
// through the TProgress it hands in (none: never stopped).

#include "imaging/pixel_types.h"
#include "numerics/least_squares.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class EllipseT;
class ImageT;
class MapShiftDataT;
class TClassConfig;
class TClassConfigImageMeasurement;
class TClassConfigMapComputation;
class TClassEphem;
class TClassGraphicTransformation;
class TClassMonoImageAndConfigImageMeasurement;
class TConfigMapComputationImageMeasurementSettings;
class TImageMatrixMono16;
class TProgress;
struct TMapParameters;

// One image's outline and tone parameters for the disc corrections.
struct ParamT {
  double mX0 = 0, mY0 = 0, mR0 = 1;  // outline centre and equatorial radius, pixels
  double mDeDeg = 0;                 // planetocentric declination of the Earth
  double mDsDeg = 0;                 // planetocentric declination of the Sun
  double mPwDeg = 0;                 // phase-angle value of the Sun direction
  double mDwDeg = 0;                 // outline rotation
  double mQ = 1;                     // polar over equatorial radius
  bool mBildIstSeitenverkehrt = false;
  float mAspekt = 1.0f;
  bool mShadCorr = false;
  double mShadMasz = 1.0;
  double mShadBCADeg = 65.0;
  int32_t mHell = 0;
  double mGamma = 1.0, mKontrast = 1.0;
};

// The page of a map: its size and the map area's size and top-left pixel.
struct TMapPageGeometry {
  int32_t mPageWidth = 0, mPageHeight = 0;
  int32_t mMapAreaWidth = 0, mMapAreaHeight = 0;
  int32_t mMapLeft = 0, mMapTop = 0;
};

// The outer radius of Saturn's ring on polar maps, in equatorial radii.
constexpr double kMapRingRadius = 2.3294;

class TClassMapComputation {
 public:
  // progress may be null (callers that only use the disc corrections).
  TClassMapComputation(TClassConfig& Config, TProgress* progressBar);
  virtual ~TClassMapComputation();
  TClassMapComputation(const TClassMapComputation&) = delete;
  TClassMapComputation& operator=(const TClassMapComputation&) = delete;

  // Engines built on this one report whether their own input is set.
  virtual bool isValid() const { return true; }

  // The width at which no active image loses resolution; false (width 0, or
  // 1 for the polar types) without an active image.
  bool getOptimalMapWidth(int32_t& width) const;
  int32_t getMapHeight(int32_t width) const;
  // The mean date of the active images; 0 without one.
  double GetReferenceJD() const;

  // Computes the page into map. False on cancel (retStr names it) or when
  // isValid is false. Images that cannot be loaded are left out and named in
  // Notes(); a path found beside the entry's ".ims" file is written back into
  // the entry's settings.
  bool getImage(ImageT& map, bool macroMode, bool overwriteOutputFiles, QString& retStr);
  // What the last run left out or changed, one line each.
  const QStringList& Notes() const { return mNotes; }

  // ---- Disc corrections (disc_corrections.cpp) ----
  // Lambert's law over the disc, the brightest usable pixel to full scale.
  // A new image, or none for no source, a failed copy or a cancel.
  std::unique_ptr<ImageT> GetShadingkorrekturNachLambert(const ImageT* Quelle, const ParamT& Param, int Planet,
                                                         TBildKanal ColorChannel, const TClassEphem& ephem);
  // The large-scale brightness removed by a box mean of relBoxGroesse x mR0
  // pixels, the detail amplified towards the limb (not for the Moon).
  std::unique_ptr<ImageT> Helligkeitsanpassung(const ImageT* Quelle, const ParamT& Param, int Planet,
                                               TBildKanal ColorChannel, double relBoxGroesse, double relHellKorr);

  // ---- Outline optimisation and moon masking (outline_optimisation.cpp) ----
  // Fits the outline of imageToOptimized to the reference from block shifts
  // on the lit disc every `step` pixels; false when no fit can be solved.
  bool computeOptimum(const TImageMatrixMono16& referenceImage, const TImageMatrixMono16& imageToOptimized,
                      int32_t step, TFitOutlineFrameType fitType, const EllipseT& umrandung, const TClassEphem& ephem,
                      int32_t mirrorSign, double aspect, double& x0, double& y0, double& r0, double& rotRad);
  // Masks every pixel near a moon or a moon's shadow; masks are only set.
  void MaskMoonsAndShadowsOnImage(TClassMonoImageAndConfigImageMeasurement& image,
                                  const TClassConfigImageMeasurement& settings);

  // ---- Page layout and texts (map_page.cpp) ----
  TMapPageGeometry getPageGeometry() const;
  void getCurrentXAxisDescription(QString& text) const;
  void GetLongitudeModificationsString(QString& text) const;

  TClassConfig& mConfig;
  TProgress* mProgressBar;
  std::unique_ptr<MapShiftDataT> mMapShiftData;
  std::unique_ptr<TClassGraphicTransformation> mTransformation;

 protected:
  int Planet() const;
  TClassConfigMapComputation& Settings() const;
  bool Cancelled() const;
  void Step(int by = 1) const;
  // ParamT of an image entry at its ephemeris.
  static ParamT MakeParam(const TConfigMapComputationImageMeasurementSettings& entry, const TClassEphem& ephem);

 private:
  struct TRun;
  bool LoadEntryImage(TConfigMapComputationImageMeasurementSettings& entry, std::unique_ptr<ImageT>& image,
                      QString& retStr);
  std::unique_ptr<ImageT> CorrectDisc(TConfigMapComputationImageMeasurementSettings& entry, const ImageT& image,
                                      const TClassEphem& ephem);
  bool FirstPass(TRun& run, QString& retStr);
  // The brightness statistics of the loaded entries over the part of the
  // disc all their windows share; false when cancelled.
  bool GatherSharedStatistics(TRun& run);
  void AutomaticOffsets(TRun& run) const;
  bool SecondPass(TRun& run);
  void AddRing(TRun& run, size_t index, const struct TEntryProjection& e);
  void ApplyMapShifting(TRun& run);
  void PaintMapBackground(TRun& run) const;
  // Grid, scales, title, legend, copyright and axis description on the page
  // and mask bitmaps (map_page.cpp).
  void DrawPage(TRun& run) const;
  void DrawGrid(TRun& run) const;
  void DrawScales(TRun& run) const;
  void DrawTitle(TRun& run) const;
  void DrawLegend(TRun& run) const;
  void DrawCopyright(TRun& run) const;
  void DrawXAxisDescription(TRun& run) const;
  void MergePageIntoMap(TRun& run) const;
  QSize getTitleSize() const;
  QSize getLegendSize(bool withBlanks) const;
  QSize getScaleLabelSize() const;
  QSize getXAxisDescriptionSize() const;
  QString LegendLine(const TConfigMapComputationImageMeasurementSettings& entry) const;

  QStringList mNotes;
};
