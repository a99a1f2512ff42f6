/*
 * Turns a feature's drift into a rotation period or a wind speed and back, with an error for each
 * direction. The period routines work with the rotation rate of the chosen system and use Sense so
 * that one formula serves both directions of longitude. The speed routines get the geometry of the
 * latitude from WindSpeedFactors, and both speed error routines share LatitudeErrorTerm. No state
 * is kept, so the calls may come in any order.
 */
#include "astro/drift_conversions.h"

#include "astro/disc_coordinates.h"
#include "astro/planet_constants.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"

#include <cmath>

namespace {

// km x degrees per day -> m/s; the stored factor, not the exact 2.0200570e-4.
constexpr double kSpeedFactor = 2.02e-4;

// Being +1 or -1, the sign is its own inverse, so the same factor serves both directions of the
// conversion.
double Sense(int planet) { return IsRotationReversed(planet) ? -1.0 : 1.0; }

// The latitude as the wind-speed formulas use it: planetographic.
double GraphicLatitude(int planet, double latitude) {
  if (HasPlanetographicLatitudes(planet)) return latitude;
  // CentricToGraphicLatitude expects the polar over the equatorial radius, hence the reciprocal of
  // the axis ratio.
  return CentricToGraphicLatitude(latitude, 1.0 / AxisRatioOf(planet));
}

}  // namespace

// 8640 is 360 degrees times 24 hours. With a rate of 870 and a drift of 6, an unreversed body
// gives 8640 / 864 = 10 hours.
double DriftToPeriod(int planet, double drift, int system) {
  const double rate = SystemRotationRate(planet, system);
  if (rate == 0.0) return 0.0;
  const double d = rate - Sense(planet) * drift;
  return d == 0.0 ? 0.0 : 8640.0 / d;
}

double DriftToPeriodError(int planet, double drift, double driftError, double period, int system) {
  const double rate = SystemRotationRate(planet, system);
  if (rate == 0.0) return 0.0;
  const double d = rate - (Sense(planet) * drift - driftError);
  return d == 0.0 ? 0.0 : std::fabs(period - 8640.0 / d);
}

double PeriodToDrift(int planet, double period, int system) {
  const double rate = SystemRotationRate(planet, system);
  if (rate == 0.0 || period == 0.0) return 0.0;
  return Sense(planet) * (rate - 8640.0 / period);
}

// For a period that matches the drift, this is the change of 8640 / period when the period shrinks
// by its error: 10 hours with an error of 0.1 give 872.73 - 864 = 8.73 degrees per day.
double PeriodToDriftError(int planet, double drift, double period, double periodError, int system) {
  const double rate = SystemRotationRate(planet, system);
  if (rate == 0.0) return 0.0;
  const double d = period - periodError;
  return d == 0.0 ? 0.0 : std::fabs(Sense(planet) * drift + 8640.0 / d - rate);
}

void WindSpeedFactors(int planet, double latitude, double& f, double& p, double& q) {
  f = EquatorialRadiusKmOf(planet) * -kSpeedFactor;
  const double ratio = AxisRatioOf(planet);
  p = 1.0 / (ratio * ratio);
  const double t = TanSafe(GraphicLatitude(planet, latitude) * kDegToRad);
  q = std::sqrt(p * t * t + 1.0);
}

double DriftToWindSpeed(int planet, double drift, double latitude) {
  double f, p, q;
  WindSpeedFactors(planet, latitude, f, p, q);
  return f * drift / q;
}

double WindSpeedToDrift(int planet, double speed, double latitude) {
  double f, p, q;
  WindSpeedFactors(planet, latitude, f, p, q);
  return speed * q / f;
}

double DriftToEquatorSpeed(int planet, double drift) { return EquatorialRadiusKmOf(planet) * -kSpeedFactor * drift; }
double DriftToEquatorSpeedAbs(int planet, double drift) { return std::fabs(DriftToEquatorSpeed(planet, drift)); }
double EquatorSpeedToDrift(int planet, double speed) { return speed / (EquatorialRadiusKmOf(planet) * -kSpeedFactor); }
double EquatorSpeedToDriftAbs(int planet, double speed) { return std::fabs(EquatorSpeedToDrift(planet, speed)); }

namespace {
// Latitude-error term G of the error formulas, and q^2.
void LatitudeErrorTerm(int planet, double drift, double latitude, double latitudeError, double& f, double& q2,
                       double& g) {
  double p, q;
  WindSpeedFactors(planet, latitude, f, p, q);
  q2 = q * q;
  const double t = TanSafe(GraphicLatitude(planet, latitude) * kDegToRad);
  // Derivative of 1 / q by latitude; the 180 of the degree conversion is still missing and enters
  // squared as 32400 in the callers.
  g = latitudeError * M_PI * drift * p * t * (t * t + 1.0);
}
}  // namespace

double WindSpeedError(int planet, double drift, double driftError, double latitude, double latitudeError) {
  double f, q2, a;
  LatitudeErrorTerm(planet, drift, latitude, latitudeError, f, q2, a);
  // f is negative, so the minus sign makes the error positive.
  return -f * std::sqrt(driftError * driftError / q2 + a * a / 32400.0 / (q2 * q2 * q2));
}

bool DriftErrorFromSpeedError(int planet, double speedError, double drift, double latitude, double latitudeError,
                              double& driftError, double& latitudeSpeedError) {
  latitudeSpeedError = 0.0;
  double f, q2, g;
  LatitudeErrorTerm(planet, drift, latitude, latitudeError, f, q2, g);
  const double latitudePart = g * g / 32400.0 / (q2 * q2 * q2);
  // Solves the sum of squares in WindSpeedError for the drift error; a negative x means the
  // latitude part alone exceeds speedError.
  const double x = ((speedError / f) * (speedError / f) - latitudePart) * q2;
  if (x < 0.0) {
    driftError = 0.0;
    latitudeSpeedError = -f * std::sqrt(latitudePart);
    return false;
  }
  driftError = std::sqrt(x);
  return true;
}
