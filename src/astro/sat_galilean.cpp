/*
 * Computes the positions of Jupiter's four large moons from series of orbital elements and fills
 * the moon fields of an ephemeris record. For each moon a long-period and a short-period part are
 * summed, the mean motion is added, and the elements become a position and velocity that are
 * turned from Jupiter's equator to the Earth's equator. BerechneEphemeriden drives this and hands
 * the positions, in Jupiter radii, to the projection shared through TSatFamily. It needs a record
 * whose planet ephemeris is already valid. Moons and elements count from 1 in the interface and
 * from 0 in the tables.
 */
#include "astro/sat_galilean.h"

#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "astro/sat_mars.h"
#include "astro/sat_projection.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"

#include <cmath>

namespace {

// Radians per day: 3.55155 for the first moon is one revolution in 2 pi / 3.55155 = 1.769 days.
constexpr double kMeanMotion[4] = {3.5515522861824, 1.76932271112347, 0.878207923589328, 0.376486233433828};
constexpr double kGM[4] = {2.82489428433814e-07, 2.82483274392893e-07, 2.82498184184723e-07, 2.82492144889909e-07};
constexpr double kTimeOrigin = 2433282.5;
constexpr double kFirstSeriesOffset = 310910.16;     // days
constexpr double kChebyshevMin = -819.727638594856;  // Julian years from the time origin
constexpr double kChebyshevMax = 812.72180699036;
constexpr double kNode = 6.24950183065715;  // Jupiter's equator on the Earth's equator J2000.0
constexpr double kInclination = 0.445094736497665;
// Jupiter radii per astronomical unit, about 2092.5; both lengths are in metres.
constexpr double kAUOverRadius = 1.4959787e11 / 7.1492e7;

bool ValidIndex(int moon, int element) { return moon >= 1 && moon <= 4 && element >= 1 && element <= 4; }

// Sum of the series of one moon: a and lambda real parts, z and zeta both.
void SumElements(const TSatelliteSeries (&series)[4][4], int moon, double t, TSatElements& e) {
  // Series order is a, lambda, z, zeta; the complex sums hold z = k + ih and zeta = q + ip.
  TComplexNumber sums[4];
  SumSatelliteSeriesSet(series[moon - 1], 4, t, sums);
  e.a = sums[0].R;
  e.lambda = sums[1].R;
  e.k = sums[2].R;
  e.h = sums[2].I;
  e.q = sums[3].R;
  e.p = sums[3].I;
}

}  // namespace

const TSatelliteSeries* TClassEphemMoonJup2::GalileanTermTable(int moon, int element) {
  // An index outside 1..4 gives a null pointer here and a count of 0 in the matching count method,
  // so a loop over the count never touches the pointer.
  return ValidIndex(moon, element) ? &kGalileanFirstSeries[moon - 1][element - 1] : nullptr;
}

const TSatelliteSeries* TClassEphemMoonJup2::GalileanShortTermTable(int moon, int element) {
  return ValidIndex(moon, element) ? &kGalileanSecondSeries[moon - 1][element - 1] : nullptr;
}

int32_t TClassEphemMoonJup2::GalileanTermCount(int moon, int element) {
  return ValidIndex(moon, element) ? kGalileanFirstSeries[moon - 1][element - 1].count : 0;
}

int32_t TClassEphemMoonJup2::GalileanShortTermCount(int moon, int element) {
  return ValidIndex(moon, element) ? kGalileanSecondSeries[moon - 1][element - 1].count : 0;
}

bool TClassEphemMoonJup2::GalileanLongPeriodElements(double x, int moon, bool chebyshev, TSatElements& e) {
  if (moon < 1 || moon > 4) return false;
  // x is in days from the time origin, but this series counts from 310910.16 days earlier. The
  // short-period series takes x as it is.
  SumElements(kGalileanFirstSeries, moon, x + kFirstSeriesOffset, e);
  if (chebyshev) {
    // Maps the years onto -1..1: x = 0 gives 3.503 / 816.225 = 0.0043. Dates outside the interval
    // are not refused, and the polynomials then grow quickly.
    const double tau = (x / 365.25 - (kChebyshevMin + kChebyshevMax) / 2.0) / ((kChebyshevMax - kChebyshevMin) / 2.0);
    double poly[9];
    poly[0] = 1.0;
    poly[1] = tau;
    // Chebyshev recurrence, which needs the first two values set beforehand.
    for (int j = 2; j < 9; ++j) poly[j] = 2.0 * tau * poly[j - 1] - poly[j - 2];
    double correction[5];
    for (int element = 0; element < 5; ++element) {
      const double* c = kGalileanChebyshev[moon - 1][element];
      double sum = 0.0;
      for (int j = 0; j < 9; ++j) sum += c[j] * poly[j];
      // The constant term counts half in this form of the expansion, but the loop added it in
      // full.
      correction[element] = sum - c[0] / 2.0;
    }
    // Five corrections for lambda, k, h, q and p; the semi-major axis a has none.
    e.lambda += correction[0];
    e.k += correction[1];
    e.h += correction[2];
    e.q += correction[3];
    e.p += correction[4];
  }
  return true;
}

bool TClassEphemMoonJup2::GalileanShortPeriodElements(double x, int moon, TSatElements& e) {
  if (moon < 1 || moon > 4) return false;
  SumElements(kGalileanSecondSeries, moon, x, e);
  return true;
}

bool TClassEphemMoonJup2::GalileanSatelliteState(double jde, int moon, bool chebyshev, bool withPosition,
                                                 TSatElements& e, TSatVector& position, TSatVector& velocity) {
  if (moon < 1 || moon > 4) return false;
  const double x = jde - kTimeOrigin;
  TSatElements longPeriod, shortPeriod;
  GalileanLongPeriodElements(x, moon, chebyshev, longPeriod);
  GalileanShortPeriodElements(x, moon, shortPeriod);
  e.a = longPeriod.a + shortPeriod.a;
  // The steady motion is in neither series result and is added once here, so the long- and
  // short-period parts alone do not give the moon's longitude.
  e.lambda = longPeriod.lambda + shortPeriod.lambda + kMeanMotion[moon - 1] * x;
  e.k = longPeriod.k + shortPeriod.k;
  e.h = longPeriod.h + shortPeriod.h;
  e.q = longPeriod.q + shortPeriod.q;
  e.p = longPeriod.p + shortPeriod.p;
  // Brings the longitude into one turn from 0, since the mean motion piles up many revolutions.
  e.lambda = std::atan2(std::sin(e.lambda), std::cos(e.lambda));
  if (e.lambda < 0.0) e.lambda += 2.0 * 3.14159265358979323846;
  // Without a position only the elements are filled, and position and velocity keep their old
  // contents.
  if (!withPosition) return std::isfinite(e.lambda);

  TSatVector pos, vel;
  if (!TClassEphemMoonMars2::EquinoctialToPositionVelocity(kGM[moon - 1], e, pos, vel, 1e-12)) return false;
  // The angles are constant, so their sines and cosines are worked out once, on first use.
  static const double cn = std::cos(kNode), sn = std::sin(kNode), ci = std::cos(kInclination),
                      si = std::sin(kInclination);
  // Turns by the inclination about the x axis, then by the node about the z axis: from Jupiter's
  // equator to the Earth's equator of J2000.0.
  auto rotate = [&](const TSatVector& v) {
    return TSatVector{v[0] * cn - v[1] * sn * ci + v[2] * si * sn, v[0] * sn + v[1] * cn * ci - v[2] * si * cn,
                      v[1] * si + v[2] * ci};
  };
  position = rotate(pos);
  velocity = rotate(vel);
  return true;
}

bool TClassEphemMoonJup2::GalileanSatellitePosition(int moon, double jde, TSatVector& position) {
  TSatElements e;
  TSatVector pos, vel;
  if (!GalileanSatelliteState(jde, moon, true, true, e, pos, vel)) return false;
  // Written only after success, so a failed call leaves the caller's vector unchanged.
  position = {pos[0] * kAUOverRadius, pos[1] * kAUOverRadius, pos[2] * kAUOverRadius};
  return true;
}

namespace {

constexpr double kLightRatio[4] = {17295.0, 21819.0, 27558.0, 36548.0};
constexpr double kRadiusFraction[4] = {0.02541, 0.02197, 0.03684, 0.0336};

// Pole direction and prime meridian in degrees, with t in Julian centuries and d in days. The sine
// and cosine terms are slow periodic shifts. The meridian angle is not reduced to one turn: for
// the first moon it grows by about 203.5 degrees a day. Any number other than 1 to 3 is handled as
// moon 4.
bool GalileanRotation(int moon, double t, double d, double& alpha, double& delta, double& w) {
  const double j3 = (283.9 + 4850.7 * t) * kDeg, j4 = (355.8 + 1191.3 * t) * kDeg;
  const double j5 = (119.9 + 262.1 * t) * kDeg, j6 = (229.8 + 64.3 * t) * kDeg;
  const double j7 = (352.25 + 2382.6 * t) * kDeg, j8 = (113.35 + 6070.0 * t) * kDeg;
  switch (moon) {
    case 1:
      alpha = 268.05 - 0.009 * t + 0.094 * std::sin(j3) + 0.024 * std::sin(j4);
      delta = 64.50 + 0.003 * t + 0.040 * std::cos(j3) + 0.011 * std::cos(j4);
      w = 200.39 + 203.4889538 * d - 0.085 * std::sin(j3) - 0.022 * std::sin(j4);
      return true;
    case 2:
      alpha = 268.08 - 0.009 * t + 1.086 * std::sin(j4) + 0.060 * std::sin(j5) + 0.015 * std::sin(j6) +
              0.009 * std::sin(j7);
      delta =
          64.51 + 0.003 * t + 0.468 * std::cos(j4) + 0.026 * std::cos(j5) + 0.007 * std::cos(j6) + 0.002 * std::cos(j7);
      w = 36.022 + 101.3747235 * d - 0.980 * std::sin(j4) - 0.054 * std::sin(j5) - 0.014 * std::sin(j6) -
          0.008 * std::sin(j7);
      return true;
    case 3:
      alpha = 268.20 - 0.009 * t - 0.037 * std::sin(j4) + 0.431 * std::sin(j5) + 0.091 * std::sin(j6);
      delta = 64.57 + 0.003 * t - 0.016 * std::cos(j4) + 0.186 * std::cos(j5) + 0.039 * std::cos(j6);
      w = 44.064 + 50.3176081 * d + 0.033 * std::sin(j4) - 0.389 * std::sin(j5) - 0.082 * std::sin(j6);
      return true;
    default:
      alpha = 268.72 - 0.009 * t - 0.068 * std::sin(j5) + 0.590 * std::sin(j6) + 0.010 * std::sin(j8);
      delta = 64.83 + 0.003 * t - 0.029 * std::cos(j5) + 0.254 * std::cos(j6) - 0.004 * std::cos(j8);
      w = 259.51 + 21.5710715 * d + 0.061 * std::sin(j5) - 0.533 * std::sin(j6) - 0.009 * std::sin(j8);
      return true;
  }
}

// Magnitude term as a quadratic in the phase angle i in degrees: moon 1 at i = 10 gives 0.46 -
// 0.10 - 1.68 = -1.32.
double GalileanPhaseLaw(int moon, double i) {
  switch (moon) {
    case 1: return 0.046 * i - 0.001 * i * i - 1.68;
    case 2: return 0.0312 * i - 0.00125 * i * i - 1.41;
    case 3: return 0.0323 * i - 0.00066 * i * i - 2.09;
    default: return 0.078 * i - 0.00274 * i * i - 1.05;
  }
}

// Filled by position, so the values must keep the order of the fields in TSatFamily.
const TSatFamily kJupiterFamily = {4,
                                   7.1492e7,
                                   PlanetEquatorialRadiusKm[_Jupiter],
                                   PlanetAxisRatio[_Jupiter],
                                   kLightRatio,
                                   kRadiusFraction,
                                   GalileanRotation,
                                   GalileanPhaseLaw};

}  // namespace

bool TClassEphemMoonJup2::BerechneEphemeriden(TClassEphemeridenParameter& r) const {
  // The planet's own ephemeris must be computed first; a record for another planet is refused
  // without being changed here.
  if (!r.EingabewerteGueltig() || !r.mPlanetenEphemeridenGueltig || r.mPlanet != _Jupiter) return false;
  // The moons are computed for the moment the light left, not for the moment of observation.
  const double jde = RecordLightTimeCorrectedJDE(r);
  TSatVector positions[4];
  for (int moon = 1; moon <= 4; ++moon) {
    if (!GalileanSatellitePosition(moon, jde, positions[moon - 1])) {
      // One failing moon voids the whole set: the fields are cleared and the flag is reset, so no
      // mixture of old and new values remains.
      ClearMoonFields(r, kJupiterFamily.moonCount);
      r.mPlanetenMondEphemeridenGueltig = false;
      return false;
    }
  }
  ComputeMoonDiscPositions(r, kJupiterFamily, positions);
  ComputeMoonPhysicalEphemeris(r, kJupiterFamily);
  // Set last, once both steps have filled the record.
  r.mPlanetenMondEphemeridenGueltig = true;
  return true;
}
