#include "astro/sat_galilean.h"

#include "astro/sat_mars.h"
#include "numerics/angles.h"

#include <cmath>

namespace {

constexpr double kMeanMotion[4] = {3.5515522861824, 1.76932271112347, 0.878207923589328, 0.376486233433828};
constexpr double kGM[4] = {2.82489428433814e-07, 2.82483274392893e-07, 2.82498184184723e-07,
                           2.82492144889909e-07};
constexpr double kTimeOrigin = 2433282.5;
constexpr double kFirstSeriesOffset = 310910.16;  // days
constexpr double kChebyshevMin = -819.727638594856;  // Julian years from the time origin
constexpr double kChebyshevMax = 812.72180699036;
constexpr double kNode = 6.24950183065715;  // Jupiter's equator on the Earth's equator J2000.0
constexpr double kInclination = 0.445094736497665;
constexpr double kAUOverRadius = 1.4959787e11 / 7.1492e7;

bool ValidIndex(int moon, int element) { return moon >= 1 && moon <= 4 && element >= 1 && element <= 4; }

// Sum of the series of one moon: a and lambda real parts, z and zeta both.
void SumElements(const TSatelliteSeries (&series)[4][4], int moon, double t, TSatElements& e) {
  const TSatelliteSeries* s = series[moon - 1];
  const TComplexNumber z = SumSatelliteSeries(s[2], t);
  const TComplexNumber zeta = SumSatelliteSeries(s[3], t);
  e.a = SumSatelliteSeries(s[0], t).R;
  e.lambda = SumSatelliteSeries(s[1], t).R;
  e.k = z.R;
  e.h = z.I;
  e.q = zeta.R;
  e.p = zeta.I;
}

}  // namespace

const TSatelliteSeries* TClassEphemMoonJup2::GalileanTermTable(int moon, int element) {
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
  SumElements(kGalileanFirstSeries, moon, x + kFirstSeriesOffset, e);
  if (chebyshev) {
    const double tau = (x / 365.25 - (kChebyshevMin + kChebyshevMax) / 2.0) / ((kChebyshevMax - kChebyshevMin) / 2.0);
    double poly[9];
    poly[0] = 1.0;
    poly[1] = tau;
    for (int j = 2; j < 9; ++j) poly[j] = 2.0 * tau * poly[j - 1] - poly[j - 2];
    double correction[5];
    for (int element = 0; element < 5; ++element) {
      const double* c = kGalileanChebyshev[moon - 1][element];
      double sum = 0.0;
      for (int j = 0; j < 9; ++j) sum += c[j] * poly[j];
      correction[element] = sum - c[0] / 2.0;
    }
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
  e.lambda = longPeriod.lambda + shortPeriod.lambda + kMeanMotion[moon - 1] * x;
  e.k = longPeriod.k + shortPeriod.k;
  e.h = longPeriod.h + shortPeriod.h;
  e.q = longPeriod.q + shortPeriod.q;
  e.p = longPeriod.p + shortPeriod.p;
  e.lambda = std::atan2(std::sin(e.lambda), std::cos(e.lambda));
  if (e.lambda < 0.0) e.lambda += 2.0 * 3.14159265358979323846;
  if (!withPosition) return std::isfinite(e.lambda);

  TSatVector pos, vel;
  if (!TClassEphemMoonMars2::EquinoctialToPositionVelocity(kGM[moon - 1], e, pos, vel, 1e-12)) return false;
  const double cn = std::cos(kNode), sn = std::sin(kNode), ci = std::cos(kInclination), si = std::sin(kInclination);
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
  position = {pos[0] * kAUOverRadius, pos[1] * kAUOverRadius, pos[2] * kAUOverRadius};
  return true;
}
