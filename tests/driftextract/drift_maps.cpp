/*
 * Paints test maps with a known surface. For every pixel the map transformation gives longitude
 * and latitude, the caller's brightness function is evaluated there, and picture and
 * transformation are saved side by side. The pixels are painted with the parameters of the
 * transformation that is saved, so surface and geometry agree. Clouds supplies a repeatable
 * texture without any stored state, so maps of different times can show the same pattern.
 */
#include "drift_maps.h"

#include <QImage>
#include <algorithm>
#include <cmath>

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "base/paths.h"
#include "settings/config_map_computation.h"
#include "viewer/graphic_transformation.h"
#include "viewer/map_projections.h"

namespace drifttest {

namespace {

// A value of -8000..8000 per cell of one degree of longitude and five of latitude.
double Cell(long lon, long lat) {
  // % keeps the sign of a negative number; adding 360 turns -1 into 359, so the texture closes at
  // the 0/360 seam.
  lon = ((lon % 360) + 360) % 360;
  unsigned v = unsigned(lon * 131 + (lat + 100) * 7919) * 2654435761u;
  v ^= v >> 13;
  v *= 2246822519u;
  v ^= v >> 16;
  return double(v % 16001) - 8000;
}

}  // namespace

double Clouds(double lon, double lat) {
  // Bilinear between the cells: features of a degree that no other shift matches.
  const double x = std::floor(lon), fx = lon - x, y = std::floor(lat / 5), fy = lat / 5 - y;
  const long lx = long(x), ly = long(y);
  const double texture = (Cell(lx, ly) * (1 - fx) + Cell(lx + 1, ly) * fx) * (1 - fy) +
                         (Cell(lx, ly + 1) * (1 - fx) + Cell(lx + 1, ly + 1) * fx) * fy;
  // Lies between 19000 and 41000 (30000 +/- 3000 +/- 8000), well inside 16 bits. Three waves per
  // circle meet at 360 degrees.
  return 30000 + 3000 * std::sin(3 * lon * M_PI / 180) + texture;
}

bool WriteCylindricalMap(const QString& file, TPlanet planet, double jd, int system, int width, const TSurface& surface,
                         double discRadius, bool limbCorrected) {
  const int height = width / 2;
  TMapComputationSettings s;
  s.mPlanet = planet;
  s.mMapProjectionType = _MP_QuadratischePlattkarte;
  s.mMapLatitudes = _ML_Planetographisch;
  s.mMapWidth = width;
  s.mMapLongitudeLeft = 0;
  s.mMapLongitudeSystem = system;
  // Four entries of one time whose discs, turned by their modified systems,
  // each see a quarter of the circle: together they show every longitude.
  TClassEphem ephem(planet, jd, 15, 50, _PlanetEarth, false);
  const double cm = system == 1   ? ephem.mParameter->mL01Deg
                    : system == 2 ? ephem.mParameter->mL02Deg
                                  : ephem.mParameter->mL03Deg;
  TMapImageMeasurementList images;
  for (int k = 0; k < 4; ++k) {
    auto entry = std::make_unique<TConfigMapComputationImageMeasurementSettings>(planet);
    entry->mImageMeasurementConfig.mData.mPlanet = planet;
    entry->mImageMeasurementConfig.mData.mJD = jd;
    entry->mImageMeasurementConfig.mData.mGLongDeg = 15;
    entry->mImageMeasurementConfig.mData.mGLatDeg = 50;
    if (discRadius > 0) {
      entry->mImageMeasurementConfig.mData.mUmrandung_xOrg = discRadius + 10;
      entry->mImageMeasurementConfig.mData.mUmrandung_yOrg = discRadius + 10;
      entry->mImageMeasurementConfig.mData.mUmrandung_rOrg = discRadius;
      entry->mImageMeasurementConfig.mData.mUmrandung_Aspekt = 1.0;
    }
    entry->mData.mSystem = system;
    entry->mData.mRandabschattungskorrektur = limbCorrected;
    entry->mData3.mModLongNull = 90.0 * k;
    // With cm = 10, k = 0 covers 325 to 55 degrees, k = 1 235 to 325, k = 2 145 to 235 and k = 3
    // 55 to 145. The 720 keeps the argument positive, as fmod would return a negative rest.
    entry->mData.mVonLaenge = std::fmod(cm - 90.0 * k - 45.0 + 720.0, 360.0);
    entry->mData.mBisLaenge = std::fmod(cm - 90.0 * k + 45.0 + 720.0, 360.0);
    images.push_back(std::move(entry));
  }
  TClassGraphicTransformation t(planet, nullptr);
  if (!t.SetMap(s, TMapComputationSettings7(), TGraRect{0, 0, width - 1, height - 1}, width, height, images))
    return false;
  QImage picture(width, height, QImage::Format_RGBX64);
  const TMapParameters p = t.MapParameters();
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgba64*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) {
      double l = 0, b = 0;
      double v = 0;
      if (GetPlanetographicCoordinates(x, y, p, l, b)) v = surface(l, b);
      // Clamped before the cast, since quint16 would wrap 65536 round to 0. Pixels without
      // coordinates on the map keep v = 0 and turn black.
      const auto w = quint16(std::clamp(std::lround(v), 0L, 65535L));
      row[x] = QRgba64::fromRgba64(w, w, w, 65535);
    }
  }
  return picture.save(file) && t.SaveData(TClassGraphicTransformation::GetTransRefFilename(file));
}

}  // namespace drifttest
