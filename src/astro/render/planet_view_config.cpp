// Default view settings of every body for the planet renderer.

#include "astro/render/planet_view_config.h"

#include "base/paths.h"

TPlanetViewConfig::TPlanetViewConfig() : mTextureFolder(GetProgramPath() + kTexturesFolderName + QLatin1Char('/')) {
  for (int p = _Sun; p <= _Pluto; ++p) SetBody(TClassConfigEphem(static_cast<TPlanet>(p)));
}

void TPlanetViewConfig::SetBody(const TClassConfigEphem& settings) {
  TBodyViewSettings& b = Body(settings.GetPlanet());
  b.mData = settings.mData;
  b.mTexturBild_WIDE = settings.mTexturBild_WIDE;
}
