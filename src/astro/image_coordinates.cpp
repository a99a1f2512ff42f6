/*
 * Converts between image pixels and positions on a planet's disc, and through the disc to
 * longitude and latitude. Each direction runs in two stages, with the disc point as the link: the
 * ellipse supplies scale, mirroring, rotation and centre, while the spherical part is left to the
 * disc functions.
 */
#include "astro/image_coordinates.h"

#include "astro/disc_coordinates.h"
#include "numerics/ellipse.h"

#include <cmath>

namespace {

bool MirrorsX(TBildOrientierung o) { return o == _SR || o == _NV; }
bool MirrorsY(TBildOrientierung o) { return o == _NR || o == _NV; }

}  // namespace

void DiskToImage(double x, double y, double& px, double& py, const EllipseT& ellipse) {
  double xs = x * ellipse.mA;
  // The equatorial semi-axis scales y as well, because both disc coordinates are in equatorial
  // radii.
  double ys = y * ellipse.mA;
  if (MirrorsX(ellipse.mOrie)) xs = -xs;
  if (MirrorsY(ellipse.mOrie)) ys = -ys;
  const double c = std::cos(ellipse.mPhiRad), s = std::sin(ellipse.mPhiRad);
  px = xs * c - ys * s + ellipse.mX0;
  // The aspect comes after the rotation since it belongs to the image's vertical axis: x = 1, mA =
  // 100, a quarter turn and aspect 2 put the point 200 pixels from mY0.
  py = (xs * s + ys * c) * ellipse.mAspekt + ellipse.mY0;
}

void ImageToDisk(double px, double py, double& x, double& y, const EllipseT& ellipse) {
  // Undoes the steps in reverse order; mAspekt and mA must not be zero.
  const double yScaled = (py - ellipse.mY0) / ellipse.mAspekt;
  const double c = std::cos(-ellipse.mPhiRad), s = std::sin(-ellipse.mPhiRad);
  double xs = (px - ellipse.mX0) * c - yScaled * s;
  double ys = (px - ellipse.mX0) * s + yScaled * c;
  if (MirrorsX(ellipse.mOrie)) xs = -xs;
  if (MirrorsY(ellipse.mOrie)) ys = -ys;
  x = xs / ellipse.mA;
  y = ys / ellipse.mA;
}

bool LonLatToImage(double lonDeg, double cmDeg, double latDeg, double k, double& px, double& py, bool reversed,
                   const EllipseT& ellipse) {
  double x, y, z;
  LonLatToDiskVector(lonDeg, cmDeg, latDeg, k, x, y, z, reversed, ellipse.mDejRad);
  // The small tolerance keeps limb points whose z rounding pushed just below zero.
  if (z < -1e-6) return false;
  DiskToImage(x, y, px, py, ellipse);
  return true;
}

bool ImageToLonLat(double px, double py, double& l1, double& l2, double& l3, double& latDeg, double cm1, double cm2,
                   double cm3, double k, bool reversed, const EllipseT& ellipse) {
  double x, y;
  ImageToDisk(px, py, x, y, ellipse);
  return DiskToLonLat(x, y, ellipse.mDejRad, l1, l2, l3, latDeg, cm1, cm2, cm3, k, reversed);
}
