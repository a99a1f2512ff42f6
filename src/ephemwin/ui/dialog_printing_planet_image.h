#pragma once
// The print dialog of the ephemeris window's planet view: the planet drawn at
// printer resolution, and the job title and info line from the body, the time
// of the view, its orientation and the observing place.

#include <memory>

#include "astro/render/planet_image.h"
#include "astro/render/planet_view_config.h"
#include "ephemwin/ui/dialog_printing.h"

class TClassEphem;

class TDialogPrintingPlanetImage : public TDialogPrinting {
 public:
  TDialogPrintingPlanetImage(QWidget* parent, const QImage& previewImage, const TClassGraphicEphPlanet& planetenGrafik,
                             const TClassEphem& ephem, TClassConfig& config, const QImage& planetenkarte,
                             bool planetenkarteIstGrau, TGraphicsOrientation orientation, bool texturieren,
                             bool withMoonsAndShadows);
  ~TDialogPrintingPlanetImage() override;

  bool RenderPrintImage(QImage& bitmap, TProgress& progress) override;
  QString GetPrintTitle() const override;
  QString GetImageInfoText() const override { return GetPrintTitle(); }

 private:
  TClassGraphicEphPlanet mPlanetenGrafik;
  std::unique_ptr<TClassEphem> mEphem;
  TPlanetViewConfig mViewConfig;
  QImage mPlanetenkarte;
  TGraphicsOrientation mOrientation;
  bool mTexturieren;
  bool mWithMoonsAndShadows;
};

// Draws the planet view into bitmap for printing and saving: nothing (false)
// without a valid ephemeris, or for Jupiter and Saturn without valid moons.
// bands 0 takes every core.
bool RenderPlanetPicture(TClassGraphicEphPlanet& drawer, const TClassEphem& ephem, QImage& bitmap,
                         const TPlanetViewConfig& config, const QImage& texture, TGraphicsOrientation orientation,
                         bool texturieren, bool withMoonsAndShadows, TProgress& progress, TPlanetImageFrame* frame,
                         int bands = 0);
