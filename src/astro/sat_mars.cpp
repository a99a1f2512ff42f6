#include "astro/sat_mars.h"

#include "numerics/angles.h"

#include <cmath>

namespace {

struct TMarsMoonConstants {
  const TSatelliteSeries* series;  // a, lambda, z, zeta
  double meanMotion;               // radians per day
  double quadratic;                // radians per day^2
  double massFactor;               // times the Gaussian GM of the Sun
};

const TMarsMoonConstants kMarsMoons[2] = {
    {kPhobosSeries, 19.7020556283139, 1.657852042683113e-10, 3.2271557149889e-07},
    {kDeimosSeries, 4.9770138896523, -2.331793571572226e-14, 3.2271556750209e-07},
};

constexpr double kSunGM = 0.0002959122082855911;  // AU^3 / day^2
constexpr double kTimeOffset = 6491.5;           // days
constexpr double kDegToRad = 0.017453292519943;
// More than enough for the small eccentricities of these orbits; the bound
// only keeps a damaged input from looping.
constexpr int kMaxKeplerSteps = 100;

}  // namespace

bool TClassEphemMoonMars2::MarsSatelliteElements(double x, int moon, TSatElements& elements) {
  if (moon < 1 || moon > 2) return false;
  const TMarsMoonConstants& c = kMarsMoons[moon - 1];
  const double t = x + kTimeOffset;
  const TComplexNumber a = SumSatelliteSeries(c.series[0], t);
  const TComplexNumber lambda = SumSatelliteSeries(c.series[1], t);
  const TComplexNumber z = SumSatelliteSeries(c.series[2], t);
  const TComplexNumber zeta = SumSatelliteSeries(c.series[3], t);
  const double l = lambda.R + c.meanMotion * t + c.quadratic * t * t;
  elements.a = a.R;
  elements.lambda = ArcTan2Pos(std::sin(l), std::cos(l));
  elements.k = z.R;
  elements.h = z.I;
  elements.q = zeta.R;
  elements.p = zeta.I;
  return true;
}

bool TClassEphemMoonMars2::EquinoctialToPositionVelocity(double gm, const TSatElements& e, TSatVector& position,
                                                         TSatVector& velocity, double keplerTolerance) {
  const double a = e.a, lambda = e.lambda, k = e.k, h = e.h, q = e.q, p = e.p;
  const double n = std::sqrt(gm / (a * a * a));
  double f = lambda + k * std::sin(lambda) - h * std::cos(lambda);
  double df = 0.0;
  int steps = 0;
  do {
    df = (lambda - f + k * std::sin(f) - h * std::cos(f)) / (1.0 - k * std::cos(f) - h * std::sin(f));
    f += df;
    ++steps;
  } while (!(std::fabs(df) < keplerTolerance) && steps < kMaxKeplerSteps);
  if (!(std::fabs(df) < keplerTolerance) && !(std::fabs(df) < kKeplerAcceptance)) return false;

  const double cf = std::cos(f), sf = std::sin(f);
  const double psi = 1.0 / (1.0 + std::sqrt(1.0 - k * k - h * h));
  const double m = std::sqrt(1.0 - q * q - p * p);
  const double x1 = a * (cf - k - psi * h * (h * cf - k * sf));
  const double y1 = a * (sf - h + psi * k * (h * cf - k * sf));
  const double w = -k * cf - h * sf;
  const double g = n * a / (1.0 + w);
  const double vx1 = g * (-sf - psi * h * w);
  const double vy1 = g * (cf + psi * k * w);

  auto lift = [&](double u, double v) {
    return TSatVector{u * (1.0 - 2.0 * p * p) + v * 2.0 * p * q, u * 2.0 * p * q + v * (1.0 - 2.0 * q * q),
                      2.0 * m * (q * v - p * u)};
  };
  position = lift(x1, y1);
  velocity = lift(vx1, vy1);
  return IsFiniteVector(position) && IsFiniteVector(velocity);
}

bool TClassEphemMoonMars2::MarsSatelliteState(double x, int moon, TSatVector& position, TSatVector& velocity) {
  TSatElements e;
  if (!MarsSatelliteElements(x, moon, e)) return false;
  TSatVector pos, vel;
  if (!EquinoctialToPositionVelocity(kMarsMoons[moon - 1].massFactor * kSunGM, e, pos, vel)) return false;

  // From Mars' equator to the Earth's equator J2000.0.
  const double node = (47.68143 - 0.1061 * x / 36525.0) * kDegToRad;
  const double incl = (37.1135 + 0.0609 * x / 36525.0) * kDegToRad;
  const double cn = std::cos(node), sn = std::sin(node), ci = std::cos(incl), si = std::sin(incl);
  auto rotate = [&](const TSatVector& v) {
    return TSatVector{v[0] * cn - v[1] * sn * ci + v[2] * sn * si, v[0] * sn + v[1] * cn * ci - v[2] * cn * si,
                      v[1] * si + v[2] * ci};
  };
  position = rotate(pos);
  velocity = rotate(vel);
  return true;
}
