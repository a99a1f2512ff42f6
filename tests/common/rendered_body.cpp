/*
 * Sets up a new view configuration for one body, loads its texture and passes both to the planet
 * renderer, whose result is returned.
 */
#include "rendered_body.h"

#include "base/progress.h"

namespace testutil {

bool RenderTexturedBody(const TClassEphem& ephem, TPlanet planet, const QString& textureName,
                        TGraphicsOrientation orientation, QImage& picture, TPlanetImageFrame& frame,
                        const std::function<void(TEphemData&)>& tweak) {
  TPlanetViewConfig config;
  config.Body(planet).mTexturBild_WIDE =
      QStringLiteral(TALISKOR_TEST_DATA_DIR "/../../resources/_textures/%1.jpg").arg(textureName);
  TEphemData& d = config.Body(planet).mData;
  d.mOrientierung = _NR, d.mSavegr = 1.0, d.mSavexab = d.mSaveyab = 0;
  // Runs after the defaults so that it can override them, and before the texture load, which reads
  // the same body settings.
  if (tweak) tweak(d);
  bool grey = false;
  const QImage texture = TClassGraphicEphPlanet::LoadPlanetTexture(config.Body(planet), grey);
  // Without a texture it returns before drawing, so picture and frame keep their contents.
  if (texture.isNull()) return false;
  TProgress go;
  TClassGraphicEphPlanet renderer;
  return renderer.BerechneDruckbild(ephem, picture, config, texture, orientation, true, go, false, 1, &frame);
}

}  // namespace testutil
