/*
 * Draws the planet view at the size of a given bitmap and supplies the print dialog with that
 * picture, its title and its info line. The constructor gathers drawer, ephemeris, view settings
 * and texture as members, and RenderPrintImage later passes them to RenderPlanetPicture. That
 * function checks the ephemeris before the drawer starts.
 */
#include "ephemwin/ui/dialog_printing_planet_image.h"

#include <QThread>

#include "astro/ephemeris_engine.h"
#include "base/menu_images.h"
#include "ephemwin/planet_image_output.h"
#include "ephemwin/planet_view_settings.h"
#include "settings/config.h"
#include "astro/config_ephem.h"

bool RenderPlanetPicture(TClassGraphicEphPlanet& drawer, const TClassEphem& ephem, QImage& bitmap,
                         const TPlanetViewConfig& config, const QImage& texture, TGraphicsOrientation orientation,
                         bool texturieren, bool withMoonsAndShadows, TProgress& progress, TPlanetImageFrame* frame,
                         int bands) {
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  if (!p.mPlanetenEphemeridenGueltig) return false;
  // Jupiter and Saturn need valid moon data even when withMoonsAndShadows is false.
  if ((p.mPlanet == _Jupiter || p.mPlanet == _Saturn) && !p.mPlanetenMondEphemeridenGueltig) return false;
  // At least one band remains, whatever thread count the system reports.
  if (bands <= 0) bands = std::max(1, QThread::idealThreadCount());
  return drawer.BerechneDruckbild(ephem, bitmap, config, texture, orientation, texturieren, progress,
                                  withMoonsAndShadows, bands, frame);
}

// The ephemeris is copied, so the print shows the moment for which the dialog was opened.
TDialogPrintingPlanetImage::TDialogPrintingPlanetImage(QWidget* parent, const QImage& previewImage,
                                                       const TClassGraphicEphPlanet& planetenGrafik,
                                                       const TClassEphem& ephem, TClassConfig& config,
                                                       const QImage& planetenkarte, bool planetenkarteIstGrau,
                                                       TGraphicsOrientation orientation, bool texturieren,
                                                       bool withMoonsAndShadows)
    : TDialogPrinting(parent, previewImage, config),
      mPlanetenGrafik(planetenGrafik),
      mEphem(TClassEphem::CreateCopy(ephem)),
      mPlanetenkarte(planetenkarte),
      mOrientation(orientation),
      mTexturieren(texturieren),
      mWithMoonsAndShadows(withMoonsAndShadows) {
  // Must come before the texture is loaded, which takes the body's entry from mViewConfig.
  FillPlanetViewConfig(config, mViewConfig);
  bool grey = planetenkarteIstGrau;
  // The renderer of any-size pictures takes the texture loaded.
  if (mTexturieren && mPlanetenkarte.isNull())
    mPlanetenkarte = TClassGraphicEphPlanet::LoadPlanetTexture(mViewConfig.Body(mEphem->mParameter->mPlanet), grey);
  setWindowIcon(PlanetIcon(mEphem->mParameter->mPlanet));
  // The info line in the page preview needs the subclass.
  UpdatePreviewNow();
}

TDialogPrintingPlanetImage::~TDialogPrintingPlanetImage() = default;

// Runs on a worker thread and so works on the members prepared by the constructor. The null frame
// means that no frame data is requested.
bool TDialogPrintingPlanetImage::RenderPrintImage(QImage& bitmap, TProgress& progress) {
  return RenderPlanetPicture(mPlanetenGrafik, *mEphem, bitmap, mViewConfig, mPlanetenkarte, mOrientation, mTexturieren,
                             mWithMoonsAndShadows, progress, nullptr);
}

// Serves as job title, proposed PDF name and, through GetImageInfoText, the line under the
// picture. The orientation comes from the body's settings in the configuration.
QString TDialogPrintingPlanetImage::GetPrintTitle() const {
  const TPlanet planet = mEphem->mParameter->mPlanet;
  return GetImageInfoLine(mConfig, *mEphem, mConfig.Data(planet).mEphemConfig->mData.mOrientierung);
}
