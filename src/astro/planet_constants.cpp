#include "astro/planet_constants.h"

#include <cmath>
#include <numbers>

namespace {
constexpr int kSun = 0, kVenus = 2, kMoon = 3, kJupiter = 5, kSaturn = 6, kUranus = 7,
              kNeptune = 8, kPluto = 9;

bool IsBody(int body) { return body >= 0 && body <= 9; }

constexpr double kRates[10][3] = {
    {-14.1844, 0, 0},                      // Sun
    {6.1385025, 0, 0},                     // Mercury
    {-1.4813688, -85.7142857, 0},          // Venus
    {0, 0, 0},                             // Moon
    {350.89198226, 0, 0},                  // Mars
    {877.9, 870.27, 870.536},              // Jupiter
    {844.3, 812.0, 810.7939024},           // Saturn
    {-501.1600928, 0, 0},                  // Uranus
    {536.3128492, 0, 0},                   // Neptune
    {-56.3623195, 0, 0},                   // Pluto
};

constexpr double kRadiusKm[10] = {696000, 2439.7, 6051.8, 1737.103, 3396.19,
                                  71492,  60268,  25559,  24764,    1195};

constexpr double kDegToRad = std::numbers::pi / 180.0;

// The common terms of the speed conversions: f and the denominator D at the
// (planetographic) latitude.
void SpeedTerms(int body, double latitudeDeg, double& f, double& d) {
  f = -2.02e-4 * EquatorialRadiusKm(body);
  const double ratio = AxisRatio(body);
  const double k2 = 1.0 / (ratio * ratio);
  double phi = latitudeDeg;
  if (!UsesPlanetographicLatitudes(body)) phi = CentricToGraphicLatitude(phi, 1.0 / ratio);
  const double t = std::tan(phi * kDegToRad);
  d = k2 * t * t + 1.0;
}
}  // namespace

int NumberOfLongitudeSystems(int body) {
  if (body == kVenus) return 2;
  if (body == kJupiter || body == kSaturn) return 3;
  return 1;
}

int GlobalDriftSystems(int body) {
  if (body == kVenus) return 2;
  if (body == kJupiter || body == kSaturn) return 3;
  return 1;
}

double RotationRateDegPerDay(int body, int system) {
  if (!IsBody(body) || system < 1 || system > 3) return 0.0;
  return kRates[body][system - 1];
}

bool RetrogradeRotation(int body) { return body == kVenus || body == kUranus || body == kPluto; }

bool UsesPlanetographicLatitudes(int body) {
  return body == kJupiter || body == kSaturn || body == kUranus || body == kNeptune;
}

double EquatorialRadiusKm(int body) { return IsBody(body) ? kRadiusKm[body] : kRadiusKm[kSun]; }

double AxisRatio(int body) {
  switch (body) {
    case 4: return 1.0059209;
    case kJupiter: return 1.069375;
    case kSaturn: return 1.1086013;
    case kUranus: return 1.0234653;
    case kNeptune: return 1.0173781;
    default: return 1.0;
  }
}

double MinDriftInDegPerDay(int body) {
  if (body == kJupiter) return -15.0;
  if (body == kSaturn) return -35.0;
  return -20.0;
}

double MaxDriftInDegPerDay(int body) {
  if (body == kJupiter) return 10.0;
  if (body == kSaturn) return 35.0;
  return 20.0;
}

double CentricToGraphicLatitude(double latitudeDeg, double k) {
  if (std::fabs(latitudeDeg) >= 90.0) return latitudeDeg;
  return std::atan(std::tan(latitudeDeg * kDegToRad) / (k * k)) / kDegToRad;
}

double GraphicToCentricLatitude(double latitudeDeg, double k) {
  if (std::fabs(latitudeDeg) >= 90.0) return latitudeDeg;
  return std::atan(std::tan(latitudeDeg * kDegToRad) * (k * k)) / kDegToRad;
}

double DriftToWindSpeed(int body, double driftDegPerDay, double latitudeDeg) {
  double f = 0, d = 1;
  SpeedTerms(body, latitudeDeg, f, d);
  return f * driftDegPerDay / std::sqrt(d);
}

double WindSpeedToDrift(int body, double speedMeterPerSec, double latitudeDeg) {
  double f = 0, d = 1;
  SpeedTerms(body, latitudeDeg, f, d);
  return speedMeterPerSec * std::sqrt(d) / f;
}
