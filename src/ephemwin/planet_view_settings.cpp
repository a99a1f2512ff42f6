/*
 * Copies the renderer's view settings body by body from a configuration.
 */
#include "ephemwin/planet_view_settings.h"

#include "settings/config.h"
#include "astro/config_ephem.h"
#include "astro/render/planet_view_config.h"

void FillPlanetViewConfig(const TClassConfig& config, TPlanetViewConfig& view) {
  for (int p = _Sun; p <= _Pluto; ++p) {
    view.SetBody(*config.Data(p).mEphemConfig);
    view.mPlanetName[p] = config.PlanetName(p);
    // Moons count from 1, the array from 0: moon 8 goes to element 7.
    for (int m = 1; m <= 8; ++m) view.mMoonName[p][m - 1] = config.MondName(p, m);
  }
  config.mDialogFont.CopyToFont(view.mDialogFont);
}
