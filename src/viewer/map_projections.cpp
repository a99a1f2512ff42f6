/*
 * Converts map pixels to longitude and latitude and back by one chain of steps. For a pixel, the
 * left or reference longitude is negated for inverse bodies, the strip or polar helper yields a
 * raw longitude, and FinishLongitude turns the count back and normalises it for the body.
 * GetMapCoordinates runs the same geometry the other way, so a changed sign or orientation in one
 * direction needs its counterpart in the other. GetRingCoordinates reuses the polar helper and
 * returns its radius directly. Nothing is kept between calls.
 */
#include "viewer/map_projections.h"

#include <algorithm>
#include <cmath>

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_parameter.h"
#include "base/planet.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"

namespace {

// A NaN coordinate fails these comparisons and so counts as outside.
bool InsideStrip(double x, double y, const TMapParameters& p) {
  return x >= 0.0 && x <= p.width && y >= 0.0 && y <= p.height;
}

// Longitude of a strip-map column; LL already negated for inverse bodies.
double StripLongitude(double x, double ll, const TMapParameters& p) {
  // With north up, longitudes fall to the right: LL 100, width 360 and x 30 give c = 260 and
  // Mod360(-290) = 70.
  const double c = p.orientation == _MO_NordOben ? 360.0 - ll : ll;
  return Mod360(-360.0 * x / p.width - c);
}

// Angle of a polar-map pixel around the centre (degrees) and its radius in
// units of the half width.
void PolarAngleRadius(double x, double y, const TMapParameters& p, double& a, double& rho) {
  const double cx = p.width / 2.0;
  const double cy = p.height / 2.0;
  // u grows to the left, so angle 0 points from the centre to the left edge, where
  // GetMapCoordinates also puts the reference longitude.
  const double u = -(x - cx);
  const double w = y - cy;
  a = ArcTan2Pos(w, u) * kRadToDeg;
  if (p.orientation == _MO_NordOben) a = 360.0 - a;
  rho = std::sqrt(u * u + w * w) / cx;
}

double FinishLongitude(double l, const TMapParameters& p) {
  // Undoes the count from a negated LL, so callers must have negated it first.
  if (p.inverseLongitudes) l = 360.0 - l;
  return NormalizeLongitudeForPlanet(l, p.planet);
}
}  // namespace

bool GetPlanetographicCoordinates(double x, double y, const TMapParameters& p, double& l, double& b) {
  if (p.width <= 0.0 || p.height <= 0.0) return false;
  const double ll = p.inverseLongitudes ? -p.longitudeLeft : p.longitudeLeft;
  const bool south = p.orientation == _MO_SuedOben;
  double lon = 0.0, lat = 0.0;
  bool ok = true;
  switch (p.projection) {
    case _MP_Zylinderprojektion:
    case _MP_QuadratischePlattkarte:
      if (!InsideStrip(x, y, p)) return false;
      lon = StripLongitude(x, ll, p);
      if (p.projection == _MP_Zylinderprojektion) {
        ok = LimbYToLatitude(1.0 - 2.0 * y / p.height, 1.0, lat);
      } else {
        lat = 90.0 - 180.0 * y / p.height;
      }
      // South up turns the map by half a circle, so longitudes now rise to the right: for LL 100,
      // width 360 and x 30 StripLongitude gives 230, which becomes 130 here.
      if (south) {
        lat = -lat;
        lon = Mod360(-lon);
      }
      if (p.projection == _MP_QuadratischePlattkarte && p.latitudeType == _ML_Planetozentrisch)
        lat = CentricToGraphicLatitude(lat, p.k);
      break;
    case _MP_Polarprojektion:
    case _MP_StereographischePolarprojektion: {
      double a = 0.0, rho = 0.0;
      PolarAngleRadius(x, y, p, a, rho);
      lon = Mod360(a + ll);
      double v = 0.0;
      if (p.projection == _MP_Polarprojektion) {
        // CircleHeightScaled runs first, so a radius it rejects does not reach the square root,
        // which is real only for rho up to 1.
        ok = CircleHeightScaled(rho, p.k, v) && LimbYToLatitude(p.k * std::sqrt(1.0 - rho * rho), p.k, lat);
      } else {
        ok = rho <= 1.0;
        // Latitude is linear in the radius: rho 0.5 gives 45 degrees.
        if (ok) lat = 90.0 - 90.0 * rho;
      }
      if (!ok) lat = 0.0;
      if (ok && south) lat = -lat;
      if (ok && p.projection == _MP_StereographischePolarprojektion && p.latitudeType == _ML_Planetozentrisch)
        lat = CentricToGraphicLatitude(lat, p.k);
      break;
    }
    default: return false;
  }
  l = FinishLongitude(lon, p);
  b = lat;
  return ok;
}

bool GetMapCoordinates(double lon, double b, const TMapParameters& p, double& x, double& y) {
  x = 0.0;
  y = 0.0;
  double ll = p.longitudeLeft;
  if (p.inverseLongitudes) {
    lon = 360.0 - lon;
    ll = -ll;
  }
  const bool south = p.orientation == _MO_SuedOben;
  bool ok = false;
  if (p.projection == _MP_QuadratischePlattkarte || p.projection == _MP_Zylinderprojektion) {
    const double c = south ? ll : 360.0 - ll;
    if (south) {
      b = -b;
      lon = Mod360(-lon);
    }
    // Solves StripLongitude for x: longitude 70 with LL 100 and north up gives Mod360(330), so x =
    // 30 at width 360. A remainder of 0 lands on the right edge.
    x = (360.0 - Mod360(lon + c)) / 360.0 * p.width;
    if (p.projection == _MP_QuadratischePlattkarte) {
      y = (90.0 - b) / 180.0 * p.height;
      ok = true;
    } else {
      if (p.latitudeType == _ML_Planetozentrisch) b = CentricToGraphicLatitude(b, p.k);
      double v = 0.0;
      ok = LatitudeToLimbY(b, 1.0, v);
      if (ok) y = (1.0 - v) / 2.0 * p.height;
    }
  } else if (p.projection == _MP_Polarprojektion || p.projection == _MP_StereographischePolarprojektion) {
    double a = lon - ll;
    if (south) a = 360.0 - a;
    const double cx = p.width / 2.0, cy = p.height / 2.0;
    double r = 0.0;
    if (p.projection == _MP_Polarprojektion) {
      if (p.latitudeType == _ML_Planetozentrisch) b = CentricToGraphicLatitude(b, p.k);
      double v = 0.0, h = 0.0;
      ok = LatitudeToLimbY(b, p.k, v) && CircleHeightNormalized(v, p.k, h);
      r = cx * h;
    } else {
      // The sign of b is dropped, so 45 and -45 degrees both land half way out.
      r = cx * (90.0 - std::fabs(b)) / 90.0;
      ok = true;
    }
    if (ok) {
      x = cx - r * std::cos(a * kDegToRad);
      y = cy - r * std::sin(a * kDegToRad);
    }
  }
  // The inner max keeps the upper bound from falling below 0 for a negative size, which std::clamp
  // does not allow.
  x = std::clamp(x, 0.0, std::max(0.0, p.width));
  y = std::clamp(y, 0.0, std::max(0.0, p.height));
  return ok;
}

bool GetRingCoordinates(double x, double y, const TMapParameters& p, double rMin, double rMax, double& l, double& r) {
  if (p.planet != _Saturn || p.projection != _MP_Polarprojektion || p.width <= 0.0) return false;
  const double ll = p.inverseLongitudes ? -p.longitudeLeft : p.longitudeLeft;
  double a = 0.0, rho = 0.0;
  PolarAngleRadius(x, y, p, a, rho);
  l = FinishLongitude(Mod360(a + ll), p);
  // Both results are set before the radius test, so they are filled in even when it returns false.
  r = rho;
  return rMin <= r && r <= rMax;
}

bool IsLongitudeInWindow(double lon, double von, double bis, int planet) {
  const bool moon = planet == _Moon;
  auto reduce = [moon](double v) { return moon ? Mod180(v) : Mod360(v); };
  lon = reduce(lon);
  von = reduce(von);
  bis = reduce(bis);
  if (von == bis) return true;
  // A window from 350 to 10 takes 355 by the first test and 5 by the second, but not 180.
  if (von > bis) return lon >= von || lon <= bis;
  return von <= lon && lon <= bis;
}
