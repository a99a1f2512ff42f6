#pragma once
// What the planet renderer needs of the program's settings, as a plain value
// that every band worker can copy: the ephemeris-window view settings and the
// texture file of each body, the names of the bodies and their moons, and the
// label font. The frame fills it from the global configuration.

#include <QFont>
#include <QString>
#include <array>

#include "astro/config_ephem.h"
#include "base/planet.h"

struct TBodyViewSettings {
  TEphemData mData;
  QString mTexturBild_WIDE;
};

struct TPlanetViewConfig {
  std::array<TBodyViewSettings, kPlanetCount> mBody{};
  std::array<QString, kPlanetCount> mPlanetName{};
  std::array<std::array<QString, 8>, kPlanetCount> mMoonName{};  // moon 1 in element 0
  QFont mDialogFont;
  // Where the moon maps ("io_m.jpg" ...) are looked for, with a trailing slash:
  // the texture folder beside the program unless a caller says otherwise.
  QString mTextureFolder;

  // Every body with its default settings and texture, no names.
  TPlanetViewConfig();
  // Settings of a body; the Sun's for an index outside the bodies.
  TBodyViewSettings& Body(int planet) { return mBody[IsRealPlanet(planet) ? planet : 0]; }
  const TBodyViewSettings& Body(int planet) const { return mBody[IsRealPlanet(planet) ? planet : 0]; }
  void SetBody(const TClassConfigEphem& settings);
  QString PlanetName(int planet) const { return IsRealPlanet(planet) ? mPlanetName[planet] : QString(); }
  // moon counts from 1.
  QString MoonName(int planet, int moon) const {
    return IsRealPlanet(planet) && moon >= 1 && moon <= 8 ? mMoonName[planet][moon - 1] : QString();
  }
};

// Limits of the planet view's zoom factor and offsets (planet radii), per body.
inline constexpr double PlanetViewZoomMin[kPlanetCount] = {0.03, 0.003, 0.01,  0.03,   0.005,
                                                           0.01, 0.005, 0.001, 0.0006, 0.03};
inline constexpr double PlanetViewZoomMax[kPlanetCount] = {200, 55, 55, 200, 55, 55, 55, 55, 55, 55};
inline constexpr double PlanetViewOffsetMaxX[kPlanetCount] = {25, 750, 150, 25, 440, 150, 400, 2000, 3500, 25};
inline constexpr double PlanetViewOffsetMaxY[kPlanetCount] = {25, 750, 150, 25, 440, 150, 400, 2000, 3500, 25};

// Radii of Saturn's eight moons in Saturn radii.
inline constexpr double SaturnMoonRadius[8] = {0.0033, 0.00414, 0.0087, 0.00928, 0.01268, 0.04259, 0.00233, 0.01193};
