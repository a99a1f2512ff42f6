/*
 * Converts between latitude or longitude and the rows or columns of a map, and between points on
 * Saturn's disc and in its ring plane. The conversions come in pairs that have to be changed
 * together. For _Mollweide and _Mercator the longitude scale depends on the latitude, so a caller
 * going from map to globe needs the latitude from MapRowToLatitude before it asks for the
 * longitude. No state is kept between calls.
 */
#include "astro/map_projection.h"

#include "base/planet.h"
#include "astro/disc_coordinates.h"
#include "astro/planet_constants.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"

#include <cmath>

namespace {
constexpr double kMollweideHeight = 0.8102;  // share of the map height the Mollweide ellipse fills
constexpr double kOffMap = 1e10;
}  // namespace

// Uses Newton's method below 30 degrees and plain substitution above. Substitution multiplies the
// error by about -cos(2 theta) per step, which is close to -1 near the equator and would hardly
// settle there. The loop ends once a step is no larger than 5e-4 radians.
double MollweideTheta(double latDeg) {
  const double a = latDeg * kDegToRad;
  if (std::fabs(a) < 5e-4) return a;
  const double p = M_PI * std::sin(a);
  double theta = a;
  const bool newton = std::fabs(latDeg) < 30.0;
  // Converges in a few steps for every latitude; the bound only guards the loop.
  for (int step = 0; step < 1000; ++step) {
    double next;
    if (newton) {
      // The denominator vanishes at theta = 90 degrees, hence the test before the division.
      const double denominator = 1.0 + std::cos(2.0 * theta);
      next =
          denominator == 0.0 ? 0.0 : ((p - std::sin(2.0 * theta)) / 2.0 + theta * std::cos(2.0 * theta)) / denominator;
    } else {
      next = (p - std::sin(2.0 * theta)) / 2.0;
    }
    const double change = next - theta;
    theta = next;
    if (std::fabs(change) <= 5e-4) break;
  }
  return theta;
}

// Row 1 is the south edge. The poles fall on the first and last row except for _Mollweide, whose
// ellipse leaves a margin: with 101 rows the north pole lies at 100 * 1.8102 / 2 + 1 = 91.51.
double LatitudeToMapRow(ProjectionT projection, double latDeg, double k, double rows) {
  switch (projection) {
    case _Plattkarte:
    case _Mercator: return (latDeg + 90.0) / 180.0 * (rows - 1.0) + 1.0;
    case _Zylinderprojektion: {
      double c;
      if (std::fabs(latDeg) >= 90.0) {
        c = latDeg > 0 ? 1.0 : -1.0;
      } else {
        const double t = TanSafe(latDeg * kDegToRad);
        // With k = 1 this equals sin(lat): 30 degrees gives 0.5, which is row 76 of 101.
        c = k * t / std::sqrt(k * k * t * t + 1.0);
      }
      return (c + 1.0) * (rows - 1.0) / 2.0 + 1.0;
    }
    case _Mollweide: return (rows - 1.0) * (kMollweideHeight * std::sin(MollweideTheta(latDeg)) + 1.0) / 2.0 + 1.0;
    case _KeineProjektion: break;
  }
  return 0.0;
}

// rows must be greater than 1, because rows - 1 is a divisor.
double MapRowToLatitude(ProjectionT projection, double row, double k, double rows) {
  switch (projection) {
    case _Plattkarte:
    case _Mercator: return (row - 1.0) / (rows - 1.0) * 180.0 - 90.0;
    case _Zylinderprojektion: {
      const double s = 2.0 * (row - 1.0) / (rows - 1.0) - 1.0;
      const double v = s * k;
      // On the edge rows and beyond them the root below would be zero or imaginary, so they give
      // the pole.
      if (k * k - v * v <= 0.0) return v >= 0 ? 90.0 : -90.0;
      return std::atan(v / k / std::sqrt(k * k - v * v)) * kRadToDeg;
    }
    case _Mollweide: {
      if (row < 1.0) row = 1.0;
      if (row > rows) row = rows;
      const double s = 2.0 * (row - 1.0) / (rows - 1.0) - 1.0;
      // In the margin the quotient leaves the domain of the arcsine: the last row gives 1 / 0.8102
      // = 1.234, for which std::asin would return NaN.
      const double theta = ArcSinSafe(s / kMollweideHeight);
      return ArcSinSafe((2.0 * theta + std::sin(2.0 * theta)) / M_PI) * kRadToDeg;
    }
    case _KeineProjektion: break;
  }
  return 0.0;
}

namespace {
// Scale of the longitude at a latitude for the projections centred on the map's middle.
double CentredScale(ProjectionT projection, double latDeg) {
  return projection == _Mollweide ? std::cos(MollweideTheta(latDeg)) : std::cos(latDeg * kDegToRad);
}
}  // namespace

double LongitudeToMapColumn(ProjectionT projection, double lonDeg, double leftDeg, double rightDeg, double cols,
                            double latDeg) {
  switch (projection) {
    case _Plattkarte:
    case _Zylinderprojektion: {
      double w = rightDeg - leftDeg;
      if (w < 0) w += 360.0;
      // A map from 350 to 10 is 20 degrees wide; longitude 5 becomes 365, 15 degrees from the left
      // edge, and falls on column 76 of 101.
      if (leftDeg > lonDeg) lonDeg += 360.0;
      return (lonDeg - leftDeg) / w * (cols - 1.0) + 1.0;
    }
    case _Mollweide:
    case _Mercator: {
      if (rightDeg < leftDeg) rightDeg += 360.0;
      const double centre = (leftDeg + rightDeg) / 2.0;
      const double g = CentredScale(projection, latDeg);
      double d = lonDeg - centre;
      if (d < -180.0) d += 360.0;
      if (d > 180.0) d -= 360.0;
      // The edges only fix the centre; the full width stands for 90 degrees to either side of it
      // where g is 1. Longitudes farther away give columns outside 1..cols.
      return (cols - 1.0) / 2.0 * (d / 90.0 * g + 1.0) + 1.0;
    }
    case _KeineProjektion: break;
  }
  return 0.0;
}

double MapColumnToLongitude(ProjectionT projection, double column, double leftDeg, double rightDeg, double cols,
                            double latDeg) {
  switch (projection) {
    case _Plattkarte:
    case _Zylinderprojektion: {
      double w = rightDeg - leftDeg;
      if (w < 0) w += 360.0;
      double lon = (column - 1.0) / (cols - 1.0) * w + leftDeg;
      if (lon > 360.0) lon -= 360.0;
      return lon;
    }
    case _Mollweide:
    case _Mercator: {
      if (rightDeg < leftDeg) rightDeg += 360.0;
      const double centre = (leftDeg + rightDeg) / 2.0;
      const double g = CentredScale(projection, latDeg);
      if (g == 0.0) return kOffMap;
      const double d = (2.0 * (column - 1.0) / (cols - 1.0) - 1.0) * 90.0 / g;
      // The outline narrows with g: at g = 0.5 and 101 columns, column 75 gives 86.4 degrees from
      // the centre, but column 76 gives 90 and is already off the map.
      if (std::fabs(d) >= 90.0) return kOffMap;
      double lon = d + centre;
      // Maps whose left edge is negative keep their negative longitudes.
      if (lon < 0.0 && leftDeg >= 0.0) lon += 360.0;
      if (lon > 360.0) lon -= 360.0;
      return lon;
    }
    case _KeineProjektion: break;
  }
  return 0.0;
}

// The outputs are written only when the result is true.
bool DiskToRingPlane(double x, double y, double dejRad, double& l1, double& l2, double& l3, double& radius, double cm1,
                     double cm2, double cm3, int planet, bool brightOnly) {
  if (planet != _Saturn) return false;
  const double s = std::sin(dejRad), c = std::cos(dejRad);
  double r, h;
  if (std::fabs(s) <= 1e-10) {  // rings edge-on
    r = SaturnRingsOuterRadius;
    h = ArcSinSafe(x / SaturnRingsOuterRadius) * kRadToDeg;
  } else {
    r = std::sqrt(x * x + (y / s) * (y / s));
    // Undoes the foreshortening by s, matching RingPlaneToDisk: radius 2, h = 0 and s = 0.4 give x
    // = 0, y = -0.8 there, and here r = 2 and h = 90 - 90 = 0.
    h = ArcTan2Pos(-y / s, x) * kRadToDeg - 90.0;
  }
  const double lo = brightOnly ? SaturnBrightRingsInnerRadius : SaturnRingsInnerRadius;
  const double hi = brightOnly ? SaturnBrightRingsOuterRadius : SaturnRingsOuterRadius;
  if (r < lo || r > hi) return false;
  const double k = 1.0 / PlanetAxisRatio[_Saturn];
  // A depth below 999 counts as lying on the globe's disc; the sign of y * s then tells the far
  // half of the rings, which is hidden, from the near half.
  if (DiskDepth(x, y, s, c, k) < 999.0 && SignOf(y * s) >= 0) return false;
  if (IsLongitudeReversed(planet)) h = -h;
  radius = r;
  l1 = Mod360(cm1 + h);
  l2 = Mod360(cm2 + h);
  l3 = Mod360(cm3 + h);
  return true;
}

// x and y are set before the globe is tested, so they can change even when the result is false.
bool RingPlaneToDisk(double lonDeg, double cmDeg, double radius, double& x, double& y, double dejRad, int planet,
                     bool brightOnly, double minRadius, double maxRadius, bool hideFaintInFront) {
  if (planet != _Saturn) return false;
  if (brightOnly && (radius < SaturnBrightRingsInnerRadius || radius > SaturnBrightRingsOuterRadius)) return false;
  if (radius < minRadius || radius > maxRadius) return false;
  double h = Mod180(lonDeg - cmDeg);
  if (IsLongitudeReversed(planet)) h = -h;
  h *= kDegToRad;
  const double s = std::sin(dejRad), c = std::cos(dejRad);
  x = -radius * std::sin(h);
  y = -radius * std::cos(h) * s;
  const double k = 1.0 / PlanetAxisRatio[_Saturn];
  if (DiskDepth(x, y, s, c, k) < 999.0) {
    // y * s equals -radius * cos(h) * s * s, so it is negative exactly on the half nearer the
    // viewer when s is not 0.
    if (SignOf(y * s) >= 0) return false;
    if (hideFaintInFront && (radius < SaturnBrightRingsInnerRadius || radius > SaturnBrightRingsOuterRadius))
      return false;
  }
  return true;
}
