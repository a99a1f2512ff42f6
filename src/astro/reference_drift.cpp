/*
 * Finds the drift of a body at a latitude and expresses it in that body's rotation systems.
 * GetReferenceDrift selects the profile, passes the latitude in the kind the profile expects, and
 * for Jupiter and Saturn carries the result to the other systems through the rotation period. The
 * Sun uses a closed formula, Jupiter and Saturn interpolate in tables with steps of a tenth of a
 * degree, and Uranus and Neptune interpolate between wind points. Saturn, Uranus and Neptune yield
 * wind speeds, which still have to be converted to drifts.
 */
#include "astro/reference_drift.h"

#include "astro/disc_coordinates.h"
#include "astro/drift_conversions.h"
#include "astro/planet_constants.h"
#include "astro/reference_wind_points.h"
#include "numerics/angle_constants.h"

#include <cmath>
#include <iterator>

namespace {

#include "astro/generated/reference_drift_tables.inc"

constexpr int kJupiterCount = int(std::size(kJupiterReferenceDrift));
constexpr int kSaturnCount = int(std::size(kSaturnReferenceWind));
// 1801 entries in tenths of a degree span 180 degrees with both ends. A regenerated table of
// another length stops the build.
static_assert(kJupiterCount == 1486 && kSaturnCount == 1801);

// Values at or below this mark a latitude without value.
constexpr float kNoValueLimit = -1000.0f;

// The points must ascend in planetocentric latitude. The planetographic input is converted for the
// search, and outside the points the result is false with a zero drift, not an extrapolation.
template <size_t N>
bool WindFromPoints(const TWindPoint (&points)[N], int planet, double latitude, double& drift) {
  drift = 0;
  const double lc = GraphicToCentricLatitude(latitude, PolarRadiusFactor(planet));
  if (lc < points[0].latitude || lc > points[N - 1].latitude) return false;
  for (size_t i = 0; i + 1 < N; ++i) {
    const TWindPoint &a = points[i], &b = points[i + 1];
    if (a.latitude <= lc && lc <= b.latitude) {
      const double span = double(b.latitude) - a.latitude;
      // Two points at the same latitude would divide by zero, so the first one's speed is taken.
      // Otherwise speeds 100 at 10 degrees and 200 at 20 give 125 at 12.5.
      const double v = span > 0 ? a.speed + (double(b.speed) - a.speed) * (lc - a.latitude) / span : a.speed;
      drift = WindSpeedToDrift(planet, v, latitude);
      return true;
    }
  }
  return false;
}

}  // namespace

bool GetReferenceDriftSun(double latitude, double& drift) {
  drift = 0;
  if (latitude < -90 || latitude > 90) return false;
  const double s = std::pow(std::sin(latitude * kDeg), 2);
  // At 30 degrees s is 0.25, so the latitude terms give 14.713 - 0.599 - 0.112 = 14.002, to which
  // the table's rate is added.
  drift = PlanetSystemRotationRate[_Sun][0] + 14.713 - 2.396 * s - 1.787 * s * s;
  return true;
}

bool GetReferenceDriftJupiter(double latitude, double& drift) {
  // floor, unlike a cast, keeps the fraction in 0..1 south of the equator: -12.34 gives i = -124
  // and a fraction of 0.6.
  const int i = int(std::floor(10.0 * latitude));
  const int first = kJupiterReferenceDriftFirst, last = first + kJupiterCount - 1;
  if (i < first || i > last) return false;
  const double c = kJupiterReferenceDrift[i - first];
  // The last entry has no successor, so it is paired with itself and the read stays inside the
  // table.
  const double d = i == last ? c : kJupiterReferenceDrift[i + 1 - first];
  drift = c + (d - c) * (10.0 * latitude - i);
  return true;
}

bool GetReferenceDriftSaturn(double latitude, double& drift) {
  // Needed before the index: 90.05 would floor to 900, the same entry as 90 itself.
  if (std::fabs(latitude) > 90) return false;
  const int i = int(std::floor(10.0 * latitude));
  const int first = kSaturnReferenceWindFirst, last = first + kSaturnCount - 1;
  if (i < first || i > last) return false;
  const double a = kSaturnReferenceWind[i - first];
  const double b = i == last ? a : kSaturnReferenceWind[i + 1 - first];
  // One marked neighbour is enough to refuse, since blending the mark with a real speed would give
  // a meaningless wind.
  if (a <= kNoValueLimit || b <= kNoValueLimit) return false;
  drift = WindSpeedToDrift(_Saturn, a + (b - a) * (10.0 * latitude - i), latitude);
  return true;
}

bool GetReferenceDriftUranus(double latitude, double& drift) {
  return WindFromPoints(kUranusWindPoints, _Uranus, latitude, drift);
}

bool GetReferenceDriftNeptune(double latitude, double& drift) {
  return WindFromPoints(kNeptuneWindPoints, _Neptune, latitude, drift);
}

bool GetReferenceDrift(int planet, double latitude, double& driftSystem1, double& driftSystem2, double& driftSystem3) {
  driftSystem1 = driftSystem2 = driftSystem3 = 0;
  const double k = PolarRadiusFactor(planet);
  double d = 0;
  switch (planet) {
    case _Sun:
      if (!GetReferenceDriftSun(latitude, d)) return false;
      driftSystem1 = d;
      return true;
    case _Jupiter: {
      if (!GetReferenceDriftJupiter(latitude, d)) return false;
      const double period = DriftToPeriod(_Jupiter, d, 2);
      driftSystem1 = PeriodToDrift(_Jupiter, period, 1);
      driftSystem2 = d;
      driftSystem3 = PeriodToDrift(_Jupiter, period, 3);
      return true;
    }
    case _Saturn: {
      if (!GetReferenceDriftSaturn(CentricToGraphicLatitude(latitude, k), d)) return false;
      const double period = DriftToPeriod(_Saturn, d, 3);
      driftSystem1 = PeriodToDrift(_Saturn, period, 1);
      driftSystem2 = PeriodToDrift(_Saturn, period, 2);
      driftSystem3 = d;
      return true;
    }
    case _Uranus:
      if (!GetReferenceDriftUranus(CentricToGraphicLatitude(latitude, k), d)) return false;
      driftSystem1 = d;
      return true;
    case _Neptune:
      if (!GetReferenceDriftNeptune(CentricToGraphicLatitude(latitude, k), d)) return false;
      driftSystem1 = d;
      return true;
    default: return false;
  }
}
