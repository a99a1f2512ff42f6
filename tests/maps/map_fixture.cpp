/*
 * Paints planet discs pixel by pixel and registers each as a measured image of the fixture's map.
 * A pixel goes through the outline frame to disc coordinates, then to longitude and latitude,
 * where the surface function gives its brightness. PaintDisc and PaintMono both rest on
 * PaintLitDisc, and the Add functions meet in AddPaintedImage. The outline, date and site must be
 * in the settings before painting, since the painter takes its geometry from them. The temporary
 * folder and the map's image list are shared by all images of one fixture.
 */
#include "map_fixture.h"

#include "astro/disc_coordinates.h"
#include "astro/planet_constants.h"
#include "base/paths.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace maptest {

int64_t RedAt(const ImageT& image, int x, int y) {
  int64_t p = 0;
  image.GetPoint(x, y, p);
  return ImageT::RedValue(p);
}

// Rotation 0 and aspect 1 leave the outline frame unturned and unstretched. The site given here
// must stay the one CM2 uses, or the central meridian it returns would belong to another observer
// than the images.
void FillImageSettings(TClassConfigImageMeasurement& ims, double jd, double cx, double cy, double r) {
  ims.mData.mPlanet = ims.GetPlanet();
  ims.mData.mJD = jd;
  ims.mData.mGLongDeg = 15.0;
  ims.mData.mGLatDeg = 50.0;
  ims.mData.mUmrandung_xOrg = cx;
  ims.mData.mUmrandung_yOrg = cy;
  ims.mData.mUmrandung_rOrg = r;
  ims.mData.mUmrandung_RotWinkelInRad = 0.0;
  ims.mData.mUmrandung_Aspekt = 1.0;
  ims.mData.mBildIstSeitenverkehrt = false;
}

// Drops both cosines, so the disc keeps the full surface brightness up to its limb, with no
// shading and no night side.
QImage PaintDisc(TPlanet planet, const TClassConfigImageMeasurement& ims, const TSurface& surface, int size,
                 double sky) {
  return PaintLitDisc(
      planet, ims, [&](double lon, double lat, double, double) { return surface(lon, lat); }, size, sky);
}

QImage PaintLitDisc(TPlanet planet, const TClassConfigImageMeasurement& ims, const TLitSurface& surface, int size,
                    double sky) {
  TClassEphem ephem(planet, ims.mData.mJD, ims.mData.mGLongDeg, ims.mData.mGLatDeg, _PlanetEarth, false);
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  const double k = PolarRadiusFactor(planet);
  const double dej = p.mDejDeg * M_PI / 180.0;
  const bool reversed = IsLongitudeReversed(planet);
  // Towards the Sun: the disc vector of the sub-solar point on a sphere.
  double sun[3] = {0, 0, 1};
  LonLatToDiskVector(p.mL01hDeg, p.mL01Deg, p.mDsjDeg, 1.0, sun[0], sun[1], sun[2], reversed, dej);
  QImage picture(size, size, QImage::Format_RGBX64);
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<QRgba64*>(picture.scanLine(y));
    for (int x = 0; x < size; ++x) {
      double X = 0, Y = 0, l1 = 0, l2 = 0, l3 = 0, lat = 0;
      ims.OrgToKarth(x, y, X, Y);
      double v = sky;
      // A pixel whose centre misses the disc keeps the sky value. There is one sample per pixel,
      // so the limb is a hard step.
      if (DiskToLonLat(X, Y, dej, l1, l2, l3, lat, p.mL01Deg, p.mL02Deg, p.mL03Deg, k, reversed)) {
        const double Z = DiskDepth(X, Y, std::sin(dej), std::cos(dej), k);
        double n[3] = {0, 0, 1};
        SurfaceNormal(X, Y, Z, std::sin(dej), std::cos(dej), k, n[0], n[1], n[2]);
        // The surface gets the cosine of incidence unclamped, so it can tell the night side by a
        // value of 0 or less. The normal's third component serves as the cosine of emission, as
        // the disc's depth axis points at the observer.
        v = surface(l2, lat, n[0] * sun[0] + n[1] * sun[1] + n[2] * sun[2], n[2]);
      }
      // Clamping comes before the narrowing cast: 70000 becomes 65535, where the cast alone would
      // wrap it to 4464.
      const auto w = quint16(std::clamp(std::lround(v), 0L, 65535L));
      row[x] = QRgba64::fromRgba64(w, w, w, 65535);
    }
  }
  return picture;
}

std::unique_ptr<TImageMatrixMono16> PaintMono(TPlanet planet, const TClassConfigImageMeasurement& ims,
                                              const TSurface& surface, int size, double sky) {
  const QImage picture = PaintDisc(planet, ims, surface, size, sky);
  auto mono = std::make_unique<TImageMatrixMono16>(size, size);
  for (int y = 0; y < size; ++y) {
    const auto* row = reinterpret_cast<const QRgba64*>(picture.constScanLine(y));
    // Red stands for the grey value, as the painter writes the same number to all three colours.
    for (int x = 0; x < size; ++x) mono->SetPoint(x, y, row[x].red());
  }
  return mono;
}

TMapFixture::TMapFixture(TPlanet planet) : mPlanet(planet) {
  mConfig.mGlobalData.mApplicationPlanet = planet;
  mConfig.SetDataPath(mDir.path());
  TClassConfigMapComputation& m = Map();
  // The reset has to come before the settings below, or it would undo them. Grid, scales and texts
  // are off and the backgrounds 0, so nothing but image data puts brightness on the map.
  m.ResetData();
  m.mData.mPlanet = planet;
  m.mData.mMapWithGrid = false;
  m.mData.mMapWithScales = false;
  m.mData.mMapWithText = false;
  m.mData2.mWithTitelText = m.mData2.mWithLegend = m.mData2.mWithCopyrightText = false;
  m.mData.mMapBkColor = 0;
  m.mData.mMapSiteBkColor = 0;
  m.mData.mMapLongitudeSystem = 2;
  m.mData.mMapLatitudes = _ML_Planetographisch;
  m.mWithAutomaticBrightnessCorrection = false;
  m.mImageMeasurementList.clear();
}

double TMapFixture::CM2(double jd) const {
  TClassEphem ephem(mPlanet, jd, 15.0, 50.0, _PlanetEarth, false);
  return ephem.mParameter->mL02Deg;
}

TConfigMapComputationImageMeasurementSettings& TMapFixture::AddImage(const QString& name, double jd,
                                                                     const TSurface& surface, int size, double r,
                                                                     double sky, const TPainter& painter) {
  // Without a painter the surface takes the unlit road of PaintDisc; a given painter replaces it
  // entirely and gets the same settings, size and sky.
  if (!painter)
    return AddLitImage(
        name, jd, [&](double lon, double lat, double, double) { return surface(lon, lat); }, size, r, sky);
  return AddPaintedImage(name, jd, size, r,
                         [&](const TClassConfigImageMeasurement& ims) { return painter(ims, surface, size, sky); });
}

TConfigMapComputationImageMeasurementSettings& TMapFixture::AddLitImage(const QString& name, double jd,
                                                                        const TLitSurface& surface, int size, double r,
                                                                        double sky) {
  return AddPaintedImage(name, jd, size, r, [&](const TClassConfigImageMeasurement& ims) {
    return PaintLitDisc(mPlanet, ims, surface, size, sky);
  });
}

TConfigMapComputationImageMeasurementSettings& TMapFixture::AddPaintedImage(
    const QString& name, double jd, int size, double r,
    const std::function<QImage(const TClassConfigImageMeasurement&)>& paint) {
  auto entry = std::make_unique<TConfigMapComputationImageMeasurementSettings>(mPlanet);
  TClassConfigImageMeasurement& ims = entry->mImageMeasurementConfig;
  // Pixel centres lie at whole numbers, so the middle of 300 pixels is 149.5, and a radius of 120
  // reaches from 29.5 to 269.5.
  const double c = (size - 1) / 2.0;
  FillImageSettings(ims, jd, c, c, r);
  const QImage picture = paint(ims);
  const QString image = DataPath() + name + QStringLiteral(".png");
  picture.save(image);
  // The image path goes into the settings before SaveData, so that the ".ims" on disk names its
  // picture.
  ims.mImageFileNameRelative_WIDE = ToStoredPath(image);
  ims.SaveData(ImsPath(name));
  entry->mImageMeasurementSettingsFileNameRelativ_WIDE = ToStoredPath(ImsPath(name));
  entry->mData.mSystem = 2;
  // From 0 to 0 is the whole circle of longitude, not an empty window.
  entry->mData.mVonLaenge = 0;
  entry->mData.mBisLaenge = 0;
  entry->mData.mVonBreite = -90;
  entry->mData.mBisBreite = 90;
  Map().mImageMeasurementList.push_back(std::move(entry));
  // The list holds pointers, so the reference stays good while more images are added, until the
  // entry is removed from the list.
  return *Map().mImageMeasurementList.back();
}

}  // namespace maptest
