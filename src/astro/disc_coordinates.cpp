/*
 * Converts between longitude and latitude on a spheroid and points on its visible disc. The
 * equatorial radius is 1 and the polar radius k; x and y lie in the disc, z points to the
 * observer, and the axis is tilted by the angle D. From a disc point the way back first finds the
 * depth z, then turns the point into the body's own axes to get latitude and longitude offset.
 * Values of 1000 mark points off the body.
 */
#include "astro/disc_coordinates.h"

#include "numerics/angle_constants.h"
#include "numerics/angles.h"

#include <cmath>

void LonLatToDiskVector(double lonDeg, double cmDeg, double latDeg, double k, double& x, double& y, double& z,
                        bool reversed, double dejRad) {
  double d = cmDeg - lonDeg;
  if (reversed) d = -d;
  d *= kDegToRad;
  const double t = TanSafe(latDeg * kDegToRad);
  // latDeg is the planetographic latitude, and 1 / n the radius of its circle. With k = 0.9,
  // latitude 45 on the central meridian and no tilt, n is 1.345, y 0.602 and z 0.743.
  const double k2 = k * k;
  const double n = std::sqrt(k2 * t * t + 1.0);
  const double sinD = std::sin(dejRad), cosD = std::cos(dejRad);
  const double sd = std::sin(d), cd = std::cos(d);
  x = sd / n;
  y = (k2 * t * cosD - sinD * cd) / n;
  z = (k2 * t * sinD + cosD * cd) / n;
}

double DiskDepth(double x, double y, double sinD, double cosD, double k) {
  if (k == 0.0 || !std::isfinite(k)) return 1000.0;
  const double f = 1.0 - 1.0 / (k * k);
  const double g = 2.0 * y * cosD * sinD * f;
  const double c = f * sinD * sinD - 1.0;
  if (c == 0.0) return 1000.0;
  // Discriminant of the quadratic in z that the tilted spheroid gives for this x and y; negative
  // when the line of sight misses. For k = 1, x = 0.6, y = 0 it is 0.64, and the larger root, 0.8,
  // is the near side.
  const double q = g * g / (c * c) / 4.0 - (1.0 - (x * x - y * y * (f * cosD * cosD - 1.0))) / c;
  if (!std::isfinite(q) || q < 0.0) return 1000.0;
  const double z = -g / c / 2.0 + std::sqrt(q);
  return std::isfinite(z) ? z : 1000.0;
}

namespace {
// The latitude of a surface point whose rotated height is zp: l the tangent of
// its size (1e15 at a pole), lat in degrees with its sign; false off the spheroid.
bool LatitudeOfHeight(double zp, double k, double& l, double& lat) {
  l = 0.0, lat = 0.0;
  if (zp == 0.0) return true;
  const double m = k * k / (zp * zp) - 1.0;
  // At the pole itself rounding can leave m a few ulps below 0: still the pole.
  if (m < -1e-12) return false;
  if (m < 1e-30) {
    lat = 90.0;
    l = 1e15;
  } else {
    // Inverts the height formula of LonLatToDiskVector: k = 0.9 and zp = 0.602 lead back to a
    // tangent of 1, or 45 degrees.
    l = 1.0 / (k * std::sqrt(m));
    lat = std::atan(l) * kRadToDeg;
  }
  if (zp < 0.0) lat = -lat;
  return true;
}
}  // namespace

void DiskPointToLonLatOffset(double& dLonDeg, double& latDeg, double x, double y, double z, double sinD, double cosD,
                             double k) {
  const double zp = sinD * z + cosD * y;
  double l, lat;
  if (!LatitudeOfHeight(zp, k, l, lat)) {
    dLonDeg = 1000.0;
    latDeg = 1000.0;
    return;
  }
  const double s = x * std::sqrt(k * k * l * l + 1.0);
  if (std::fabs(s) > 1.0) {
    dLonDeg = 1000.0;
    latDeg = 1000.0;
    return;
  }
  double dLon = ArcSinSafe(s) * kRadToDeg;
  const double xc = cosD * z - sinD * y;
  // The arcsine covers only -90 to 90. A negative xc means the point lies beyond that, so 30
  // becomes 150 and -30 becomes -150.
  if (xc < 0.0) dLon = dLon >= 0.0 ? 180.0 - dLon : -180.0 - dLon;
  dLonDeg = dLon;
  latDeg = lat;
}

bool DiskPointToLatAndLonOffset(double& sinDLon, double& cosDLon, double& latDeg, double& tanLat, double x, double y,
                                double z, double sinD, double cosD, double k) {
  const double zp = sinD * z + cosD * y;
  double l, lat;
  if (!LatitudeOfHeight(zp, k, l, lat)) return false;
  // 1 / root is the radius of the latitude's circle.
  const double root = std::sqrt(k * k * l * l + 1.0);
  const double s = x * root;
  if (std::fabs(s) > 1.0) return false;
  sinDLon = s;
  // The cosine carries its own sign, so points on the far side need no separate case here.
  cosDLon = (cosD * z - sinD * y) * root;
  latDeg = lat;
  tanLat = zp < 0.0 ? -l : l;
  return true;
}

bool DiskToLonLat(double x, double y, double dejRad, double& l1, double& l2, double& l3, double& latDeg, double cm1,
                  double cm2, double cm3, double k, bool reversed) {
  const double sinD = std::sin(dejRad), cosD = std::cos(dejRad);
  const double z = DiskDepth(x, y, sinD, cosD, k);
  if (z > 999.0) return false;
  double dLon, lat;
  DiskPointToLonLatOffset(dLon, lat, x, y, z, sinD, cosD, k);
  latDeg = lat;
  if (lat > 999.0) return false;
  if (reversed) dLon = -dLon;
  // The offset is central meridian minus longitude, hence the subtraction: cm1 = 10 and an offset
  // of 30 give 340.
  l1 = Mod360(cm1 - dLon);
  l2 = Mod360(cm2 - dLon);
  l3 = Mod360(cm3 - dLon);
  return true;
}

void SurfaceNormal(double x, double y, double z, double sinD, double cosD, double k, double& nx, double& ny,
                   double& nz) {
  // Normal of the spheroid in the body's own axes: the component along the axis is divided by k
  // squared, then the vector is scaled to length 1 and tilted back. The point must not be the
  // centre, where h would be 0.
  const double g = (y * cosD + z * sinD) / (k * k);
  const double b = -y * sinD + z * cosD;
  const double h = std::sqrt(x * x + g * g + b * b);
  nx = x / h;
  ny = (g * cosD - b * sinD) / h;
  nz = (g * sinD + b * cosD) / h;
}

double CentricToGraphicLatitude(double latDeg, double k) {
  if (std::fabs(latDeg) == 90.0) return latDeg;
  // With k = 0.9 a centric 45 becomes about 51.0 graphic. The poles are returned earlier because
  // the tangent has no finite value there.
  return std::atan(TanSafe(latDeg * kDegToRad) / (k * k)) * kRadToDeg;
}

double GraphicToCentricLatitude(double latDeg, double k) {
  if (std::fabs(latDeg) == 90.0) return latDeg;
  return std::atan(TanSafe(latDeg * kDegToRad) * k * k) * kRadToDeg;
}

bool LatitudeToLimbY(double latDeg, double k, double& y) {
  y = -100.0;
  if (std::fabs(latDeg) >= 180.0) return false;
  if (std::fabs(latDeg) == 90.0) {
    y = k * SignOf(latDeg);
    return true;
  }
  const double t = TanSafe(latDeg * kDegToRad);
  y = k * k * t / std::sqrt(k * k * t * t + 1.0);
  return true;
}

bool LimbYToLatitude(double y, double k, double& latDeg) {
  latDeg = -1000.0;
  if (y == 0.0) {
    latDeg = 0.0;
    return true;
  }
  // The inverse square of the latitude's tangent; negative when y lies beyond the pole at k, zero
  // exactly at it.
  const double b = k * k * (k * k / (y * y) - 1.0);
  if (b < 0.0) return false;
  if (b == 0.0) {
    latDeg = 90.0 * SignOf(y);
    return true;
  }
  latDeg = std::atan(1.0 / std::sqrt(b)) * SignOf(y) * kRadToDeg;
  return true;
}

bool CircleHeightNormalized(double a, double b, double& h) {
  const double r = 1.0 - a * a / (b * b);
  // Written as a negation so that a NaN, as from a = b = 0, is refused too. CircleHeightScaled
  // reverses this for non-negative a and positive b: 0.72 with b = 0.9 gives 0.6 here, and 0.6
  // gives 0.72 there.
  if (!(r >= 0.0)) return false;
  h = std::sqrt(r);
  return true;
}

bool CircleHeightScaled(double a, double b, double& h) {
  const double r = (1.0 - a * a) * b * b;
  if (!(r >= 0.0)) return false;
  h = std::sqrt(r);
  return true;
}
