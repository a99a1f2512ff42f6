/*
 * Computes the grey values of simulated Jupiter and Saturn pictures and measures where a painted
 * spot lies. A painted pixel goes through the settings' outline to disc coordinates, then with the
 * ephemeris terms of the settings' time to longitude and latitude or a place in the ring plane,
 * and that place decides its value. Measuring takes a centroid to a pixel and the pixel to a
 * longitude. Painting takes its ephemeris terms from a cache that each thread holds for itself.
 */
#include "spotted_jupiter.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/image_coordinates.h"
#include "astro/map_projection.h"
#include "astro/planet_constants.h"
#include "derotation/derotation_pixels.h"
#include "numerics/angles.h"
#include "numerics/ellipse.h"
#include "numerics/julian_date.h"

#include <QRgba64>

#include <algorithm>
#include <cmath>

namespace spotted {

const double kJD2000 = DateTimeToJD(2023, 1, 5, 20, 0, false);

// The static is computed on the first call, since FrameValue needs it at pixel after pixel. It
// stays fixed for the process, so frames of different times show one spot moved by the rotation.
double SpotLongitudeII() {
  static const double lon = [] {
    TClassEphem ephem(_Jupiter, kJD2000 + 5 / 1440.0, 15, 50, _PlanetEarth, false);
    return Mod360(ephem.mParameter->mL02Deg + 20);
  }();
  return lon;
}

void DescribeFrame(TClassConfigImageMeasurement& ims, double jd, double x0, double y0, double r,
                   const QString& imageFile) {
  ims.mData.mPlanet = _Jupiter, ims.mData.mJD = jd, ims.mData.mGLongDeg = 15, ims.mData.mGLatDeg = 50;
  ims.mData.mUmrandung_xOrg = x0, ims.mData.mUmrandung_yOrg = y0;
  ims.mData.mUmrandung_rOrg = r, ims.mData.mUmrandung_Aspekt = 1, ims.mData.mUmrandung_RotWinkelInRad = 0;
  ims.mImageFileNameRelative_WIDE = imageFile;
}

namespace {

// The body's tilt, central meridians and de-rotation terms at one time, seen
// from the test site; one ephemeris per body and time, as painting asks for
// every pixel.
struct TBodyAt {
  TPlanet body = _Jupiter;
  double jd = -1, dej = 0, cm[3] = {0, 0, 0};
  TDeRotationTerms terms;
};

// Keeps one entry per thread and recomputes it when body or time changes, so alternating between
// two times costs an ephemeris at each switch. The reference holds until the thread's next call
// with another body or time, which overwrites the entry in place.
const TBodyAt& BodyAt(TPlanet body, double jd) {
  thread_local TBodyAt cached;
  if (cached.jd != jd || cached.body != body) {
    TClassEphem ephem(body, jd, 15, 50, _PlanetEarth, false);
    const TClassEphemeridenParameter& p = *ephem.mParameter;
    cached.body = body, cached.jd = jd;
    cached.dej = p.mDejDeg * M_PI / 180, cached.cm[0] = p.mL01Deg, cached.cm[1] = p.mL02Deg, cached.cm[2] = p.mL03Deg;
    cached.terms = TDeRotationTerms(p, body);
  }
  return cached;
}

}  // namespace

double FrameValue(const TClassConfigImageMeasurement& ims, double x, double y, double disc, double uniform,
                  bool textured) {
  const TBodyAt& b = BodyAt(_Jupiter, ims.mData.mJD);
  const double dej = b.dej;
  const double* cm = b.cm;
  const TDeRotationTerms& terms = b.terms;
  double X, Y, l1, l2, l3, lat;
  ims.OrgToKarth(x, y, X, Y);
  if (!DiskToLonLat(X, Y, dej, l1, l2, l3, lat, cm[0], cm[1], cm[2], PolarRadiusFactor(_Jupiter), false)) return 1000;
  // The thin crescent on the night side stays dark, as the Sun lights Jupiter.
  if (LambertFactor(terms, X, Y, 0.0) <= 0) return 1000;
  // Comes after the sky and night cases, so a uniform disc keeps its dark crescent.
  if (uniform >= 0) return uniform;
  // Mod180 takes the longitude difference the short way round, so a spot near 0 degrees is not cut
  // at 360. With disc 30000 and no texture the middle is 8000, 2 degrees away it is 19000, and
  // from 4 degrees on 30000.
  const double d = std::hypot(Mod180(l2 - SpotLongitudeII()), lat);
  const double texture =
      textured ? 9000 * std::sin(l2 * M_PI / 12) * std::cos(lat * M_PI / 9) + 4000 * std::sin(lat * M_PI / 5) : 0.0;
  return disc - 22000 * std::max(0.0, 1 - d / 4) + texture;
}

QImage PaintFrame(const TClassConfigImageMeasurement& ims, int size, double disc, double uniform, bool textured) {
  QImage picture(size, size, QImage::Format_RGBX64);
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<QRgba64*>(picture.scanLine(y));
    for (int x = 0; x < size; ++x) {
      const auto w = quint16(std::lround(FrameValue(ims, x, y, disc, uniform, textured)));
      row[x] = QRgba64::fromRgba64(w, w, w, 65535);
    }
  }
  return picture;
}

bool DarkCentroid(const std::function<double(int, int)>& value, int from, int to, double threshold, double& cx,
                  double& cy) {
  constexpr double kSky = 4000;
  double sw = 0, sx = 0, sy = 0;
  for (int y = from; y < to; ++y)
    for (int x = from; x < to; ++x) {
      const double v = value(x, y);
      // Darker pixels pull harder: at threshold 26000 a value of 8000 weighs 18000, one of 25000
      // weighs 1000. Values under kSky weigh nothing, or the sky would outweigh the spot.
      const double w = v < kSky ? 0 : std::max(0.0, threshold - v);
      sw += w, sx += w * x, sy += w * y;
    }
  if (sw <= 0) return false;
  cx = sx / sw, cy = sy / sw;
  return true;
}

double LongitudeII(const TClassConfigImageMeasurement& r, double x, double y) {
  // Time, site and outline all come from r, so a result is measured at its own reference time.
  TClassEphem ephem(_Jupiter, r.mData.mJD, r.mData.mGLongDeg, r.mData.mGLatDeg, _PlanetEarth, false);
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  const auto ellipse = r.GetEllipse();
  double l1 = 0, l2 = 0, l3 = 0, lat = 0;
  ImageToLonLat(x, y, l1, l2, l3, lat, p.mL01Deg, p.mL02Deg, p.mL03Deg, PolarRadiusFactor(_Jupiter),
                IsLongitudeReversed(_Jupiter), *ellipse);
  return l2;
}

std::vector<TMoonAt> MoonsBeside(const TClassConfigImageMeasurement& ims, double psf) {
  const TClassEphem ephem(_Jupiter, ims.mData.mJD, 15, 50, _PlanetEarth, true);
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  std::vector<TMoonAt> moons;
  for (int i = 1; i <= p.AnzahlMonde(); ++i) {
    // Moon numbers start at 1, the position arrays at 0. The blur radius is passed in outline
    // radii: 3 pixels on a radius of 60 become 0.05.
    if (!p.Mond_vollstaendig_ausserhalb_Planet_und_Ring(i, psf / ims.mData.mUmrandung_rOrg)) continue;
    TMoonAt m{i, 0, 0};
    ims.KarthToOrg(p.mXmon[size_t(i - 1)], p.mYmon[size_t(i - 1)], m.x, m.y);
    moons.push_back(m);
  }
  return moons;
}

bool OnMoon(const std::vector<TMoonAt>& moons, double x, double y) {
  for (const TMoonAt& m : moons)
    if (std::hypot(x - m.x, y - m.y) <= 3) return true;
  return false;
}

double SaturnCM3(double jd) { return TClassEphem(_Saturn, jd, 15, 50, _PlanetEarth, false).mParameter->mL03Deg; }

double SaturnValue(const TClassConfigImageMeasurement& ims, double x, double y, double spotLon) {
  const TBodyAt& b = BodyAt(_Saturn, ims.mData.mJD);
  const double dej = b.dej;
  const double* cm = b.cm;
  const TDeRotationTerms& terms = b.terms;
  double X, Y;
  ims.OrgToKarth(x, y, X, Y);
  double l1, l2, l3, radius;
  // The ring is tried first; a point without a visible ring falls through to the globe.
  if (isRingVisible(terms, X, Y) &&
      DiskToRingPlane(X, Y, dej, l1, l2, l3, radius, cm[0], cm[1], cm[2], _Saturn, false)) {
    const bool spot = radius >= 1.7 && radius <= 2.0 && std::fabs(Mod180(l3 - spotLon)) <= 5;
    return spot ? 5000 : 20000;
  }
  double lat;
  if (!DiskToLonLat(X, Y, dej, l1, l2, l3, lat, cm[0], cm[1], cm[2], PolarRadiusFactor(_Saturn),
                    IsLongitudeReversed(_Saturn)))
    return 1000;
  return LambertFactor(terms, X, Y, 0.0) > 0 ? 30000 : 1000;
}

bool SaturnSpotAt(const TClassConfigImageMeasurement& ims, double spotLon, double& x, double& y) {
  TClassEphem ephem(_Saturn, ims.mData.mJD, 15, 50, _PlanetEarth, false);
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  double X, Y;
  // The reverse of the ring branch in SaturnValue; 1.85 is the middle of 1.7 to 2.0.
  if (!RingPlaneToDisk(spotLon, p.mL03Deg, 1.85, X, Y, p.mDejDeg * M_PI / 180, _Saturn, false, 1.0, 2.5, false))
    return false;
  ims.KarthToOrg(X, Y, x, y);
  return true;
}

}  // namespace spotted
