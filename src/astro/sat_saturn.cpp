/*
 * Computes eight moons' positions from trigonometric series and fills the moon fields of a Saturn
 * record. Seven moons share one theory, in which long-period sums of all eight longitudes are
 * formed first and then enter the argument of each term; moon 7 has its own series and time
 * origin. Both routes end in the same element structure, which is turned into an ecliptic J2000.0
 * vector in planet radii. The record is written only after all eight orbits are solved; then
 * follow projection, shadows and transits, physical ephemeris and the validity flag.
 */
#include "astro/sat_saturn.h"

#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "astro/sat_projection.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"

#include <cmath>

namespace {

constexpr double kGauss = 0.01720209895;
constexpr double kSunOverSaturnMass = 3498.79;
constexpr double kInclinationDeg = 28.0512;
constexpr double kNodeDeg = 169.5291;
constexpr double kInverseMass[8] = {15772870.66246, 6666666.666667, 943396.2264151, 509424.350484,
                                    231481.4814815, 4225.86397789,  33333333.33333, 322580.6451613};
// Moon 7 has an entry here and in the masses too, because both routes take their constants from
// SetConstants.
constexpr double kMeanMotionPerDay[8] = {6.667061728782, 4.585536751534, 3.328306445055,  2.295717646433,
                                         1.390853715957, 0.394042567691, 0.2953088138695, 0.07920197763193};
constexpr double kEpoch = 2444240.0;
constexpr double kHyperionEpoch = 2451545.0;
constexpr int kMaxKeplerCorrections = 1001;
constexpr double kKeplerTolerance = 1e-14;
// About 2482.2 radii per AU; the radius is the one the family uses for perspective, so that both
// scales match.
constexpr double kAUOverRadius = 1.4959787e11 / 6.0268e7;

void SetConstants(int moon, TTassConstants& c) {
  c.n0 = kMeanMotionPerDay[moon - 1] * 365.25;
  c.mass = 1.0 / kInverseMass[moon - 1];
  // Time is in years of 365.25 days for both gm (AU^3 per year^2) and n0, so the axis formula in
  // TassElementsToPosition comes out in AU. Changing the unit of one alone would break it.
  c.gm = (kGauss * 365.25) * (kGauss * 365.25) / kSunOverSaturnMass;
  c.inclination = kInclinationDeg * kDeg;
  c.node = kNodeDeg * kDeg;
}

double TermArgument(const TTassTerm& term, const double (&sums)[8], double years) {
  double argument = term.phi + term.nu * years;
  // Couples the moons: every long-period longitude sum shifts the phase of the term by its own
  // multiplier.
  for (int k = 0; k < 8; ++k) argument += term.m[k] * sums[k];
  return argument;
}

}  // namespace

void TClassEphemMoonSat::TassLongPeriodSums(double t, double (&sums)[8]) {
  const double years = (t - kEpoch) / 365.25;
  for (int k = 0; k < 8; ++k) {
    double sum = 0.0;
    for (int32_t i = 0; i < kTassLongPeriodCount[k]; ++i) {
      // The terms of all moons lie in one flat table; First and Count cut out the part of moon k +
      // 1.
      const TTassLongPeriodTerm& term = kTassLongPeriod[kTassLongPeriodFirst[k] + i];
      sum += term.A * std::sin(term.phi + term.nu * years);
    }
    sums[k] = sum;
  }
}

bool TClassEphemMoonSat::TassSatelliteElements(double t, int moon, TTassElements& e, TTassConstants& c) {
  // Moon 7 is refused because HyperionElements handles it.
  if (moon < 1 || moon > 8 || moon == 7) return false;
  const double years = (t - kEpoch) / 365.25;
  double sums[8];
  // Has to precede the term loop, since each argument needs all eight sums, not only that of the
  // moon asked for.
  TassLongPeriodSums(t, sums);
  const TTassMoonSeries& table = kTassMoonSeries[moon - 1];

  // Both sums are formed for every series, but the first uses only the cosine and the second only
  // the sine. The last two are complex numbers and need both parts.
  double cosSum[4] = {0, 0, 0, 0}, sinSum[4] = {0, 0, 0, 0};
  for (int s = 0; s < 4; ++s) {
    for (int32_t i = 0; i < table.series[s].count; ++i) {
      const TTassTerm& term = table.series[s].terms[i];
      const double argument = TermArgument(term, sums, years);
      cosSum[s] += term.A * std::cos(argument);
      sinSum[s] += term.A * std::sin(argument);
    }
  }
  e.p = cosSum[0];
  // The moon's own long-period sum is added directly here, besides its effect inside the
  // arguments.
  e.lambda = Mod2Pi(sums[moon - 1] + table.lambda0 + sinSum[1] + table.nLambda * years);
  e.k = cosSum[2];
  e.h = sinSum[2];
  e.q = cosSum[3];
  // pp is the second inclination component; e.p is something else, the relative correction of the
  // mean motion.
  e.pp = sinSum[3];
  SetConstants(moon, c);
  return true;
}

void TClassEphemMoonSat::HyperionElements(double t, TTassElements& e, TTassConstants& c) {
  // This series runs in days from J2000.0, unlike the years from kEpoch used for the other moons.
  const double days = t - kHyperionEpoch;
  double cosSum[4] = {0, 0, 0, 0}, sinSum[4] = {0, 0, 0, 0};
  for (int s = 0; s < 4; ++s) {
    for (int32_t i = 0; i < kHyperionSeries[s].count; ++i) {
      const THyperionTerm& term = kHyperionSeries[s].terms[i];
      const double argument = term.phi + term.nu * days;
      cosSum[s] += term.A * std::cos(argument);
      sinSum[s] += term.A * std::sin(argument);
    }
  }
  e.p = kHyperionPConstant + cosSum[0];
  e.lambda = Mod2Pi(kHyperionLambdaRate * days + kHyperionLambdaConstant + sinSum[1]);
  e.k = cosSum[2];
  e.h = sinSum[2];
  e.q = cosSum[3];
  e.pp = sinSum[3];
  SetConstants(7, c);
}

bool TClassEphemMoonSat::TassElementsToPosition(const TTassElements& e, const TTassConstants& c, TSatVector& position) {
  const double n = c.n0 * (1.0 + e.p);
  // Kepler's third law gives the axis from the corrected motion. For moon 6 with p = 0, n = 143.92
  // radians per year and a = 0.00817 AU, about 20.3 planet radii.
  const double a = std::cbrt(c.gm * (1.0 + c.mass) / (n * n));
  const double lambda = e.lambda, k = e.k, h = e.h;

  double f = lambda - k * std::sin(lambda) + h * std::cos(lambda);
  double correction = 0.0;
  for (int i = 0; i < kMaxKeplerCorrections; ++i) {
    correction = (lambda - f + k * std::sin(f) - h * std::cos(f)) / (1.0 - k * std::cos(f) - h * std::sin(f));
    f += correction;
    if (std::fabs(correction) < kKeplerTolerance) break;
  }
  // The loop's own limit of 1e-14 lies close to the rounding of an angle near 2 pi, so a run that
  // never gets below it is judged by kKeplerAcceptance. Written as a negation, the test also
  // rejects NaN.
  if (!(std::fabs(correction) < kKeplerAcceptance)) return false;

  const double cf = std::cos(f), sf = std::sin(f);
  const double d = -k * sf + h * cf;
  // Depends only on the eccentricity: 0.5 for a circle, approaching 1 as k * k + h * h nears 1.
  // Beyond that the root is NaN, and the finite check at the end returns false.
  const double psi = 1.0 / (1.0 + std::sqrt(1.0 - k * k - h * h));
  const double x1 = a * (cf - k - psi * h * d);
  const double y1 = a * (sf - h + psi * k * d);

  const double q = e.q, pp = e.pp;
  // Twice the cosine of half the inclination, since pp and q carry the sine of that half angle.
  const double w = 2.0 * std::sqrt(1.0 - pp * pp - q * q);
  const double x2 = x1 * (1.0 - 2.0 * pp * pp) + y1 * (2.0 * pp * q);
  const double y2 = x1 * (2.0 * pp * q) + y1 * (1.0 - 2.0 * q * q);
  const double z2 = (-x1 * pp + y1 * q) * w;

  const double co = std::cos(c.node), so = std::sin(c.node), ci = std::cos(c.inclination), si = std::sin(c.inclination);
  // Turns the vector from the reference plane of the elements into the ecliptic, first by the
  // inclination about x, then by the node about z.
  position = {co * x2 - so * ci * y2 + so * si * z2, so * x2 + co * ci * y2 - co * si * z2, si * y2 + ci * z2};
  return IsFiniteVector(position);
}

bool TClassEphemMoonSat::SaturnMoonPosition(int moon, double t, TSatVector& position) {
  TTassElements e;
  TTassConstants c;
  if (moon == 7) {
    HyperionElements(t, e, c);
  } else if (!TassSatelliteElements(t, moon, e, c)) {
    return false;
  }
  TSatVector p;
  if (!TassElementsToPosition(e, c, p)) return false;
  position = {p[0] * kAUOverRadius, p[1] * kAUOverRadius, p[2] * kAUOverRadius};
  return true;
}

namespace {

constexpr double kLightRatio[8] = {20942, 23732, 26411, 29896, 35335, 53800, 59221, 91830};
constexpr double kRadiusFraction[8] = {0.0033, 0.00414, 0.0087, 0.00928, 0.01268, 0.04259, 0.00233, 0.01193};
constexpr double kAbsoluteMagnitude[8] = {3.3, 2.1, 0.6, 0.8, 0.1, -1.28, 4.63, 1.5};

bool SaturnMoonRotation(int moon, double t, double d, double& alpha, double& delta, double& w) {
  // Slow periodic angles shared by several moons; t is in centuries, while the spin terms below
  // use d in days. w is left unreduced, as the caller takes it modulo 360.
  const double s3 = (177.40 - 36505.5 * t) * kDeg, s4 = (300.00 - 7225.9 * t) * kDeg;
  const double s5 = (316.45 + 506.2 * t) * kDeg, s6 = (345.20 - 1016.3 * t) * kDeg;
  const double s7 = (29.80 - 52.1 * t) * kDeg;
  switch (moon) {
    case 1:  // Mimas
      alpha = 40.66 - 0.036 * t + 13.56 * std::sin(s3);
      delta = 83.52 - 0.004 * t - 1.53 * std::cos(s3);
      w = 337.46 + 381.9945550 * d - 13.48 * std::sin(s3) - 44.85 * std::sin(s5);
      return true;
    case 2:  // Enceladus
      alpha = 40.66 - 0.036 * t;
      delta = 83.52 - 0.004 * t;
      w = 2.82 + 262.7318996 * d;
      return true;
    case 3:  // Tethys
      alpha = 40.66 - 0.036 * t + 9.66 * std::sin(s4);
      delta = 83.52 - 0.004 * t - 1.09 * std::cos(s4);
      w = 10.45 + 190.6979085 * d - 9.60 * std::sin(s4) + 2.23 * std::sin(s5);
      return true;
    case 4:  // Dione
      alpha = 40.66 - 0.036 * t;
      delta = 83.52 - 0.004 * t;
      w = 357.00 + 131.5349316 * d;
      return true;
    case 5:  // Rhea
      alpha = 40.38 - 0.036 * t + 3.10 * std::sin(s6);
      delta = 83.55 - 0.004 * t - 0.35 * std::cos(s6);
      w = 235.16 + 79.6900478 * d - 3.08 * std::sin(s6);
      return true;
    case 6:  // Titan
      alpha = 36.41 - 0.036 * t + 2.66 * std::sin(s7);
      delta = 83.94 - 0.004 * t - 0.30 * std::cos(s7);
      w = 189.64 + 22.5769768 * d - 2.64 * std::sin(s7);
      return true;
    case 8:  // Iapetus
      alpha = 318.16 - 3.949 * t;
      delta = 75.03 - 1.143 * t;
      w = 350.20 + 4.5379572 * d;
      return true;
    default:  // Hyperion tumbles: no rotation elements
      return false;
  }
}

// For moon 6 at i = 6 degrees this gives -1.28 + 0.264 = -1.016, to which the caller adds the
// distance term.
double SaturnMoonPhaseLaw(int moon, double i) { return kAbsoluteMagnitude[moon - 1] + 0.044 * i; }

const TSatFamily kSaturnFamily = {8,
                                  6.0268e7,
                                  PlanetEquatorialRadiusKm[_Saturn],
                                  PlanetAxisRatio[_Saturn],
                                  kLightRatio,
                                  kRadiusFraction,
                                  SaturnMoonRotation,
                                  SaturnMoonPhaseLaw};

}  // namespace

bool TClassEphemMoonSat::BerechneEphemeriden(TClassEphemeridenParameter& r) const {
  // A rejected record is left entirely as it was, including the moon validity flag.
  if (!r.EingabewerteGueltig() || !r.mPlanetenEphemeridenGueltig || r.mPlanet != _Saturn) return false;
  const double t = RecordLightTimeCorrectedJDE(r);
  TSatVector positions[8];
  for (int moon = 1; moon <= 8; ++moon) {
    // All orbits are solved before any disc field is written, so one failure cannot leave a
    // mixture of new and old moons.
    if (!SaturnMoonPosition(moon, t, positions[moon - 1])) {
      ClearMoonFields(r, kSaturnFamily.moonCount);
      r.mPlanetenMondEphemeridenGueltig = false;
      return false;
    }
  }

  ClearMoonDiscFields(r, kSaturnFamily.moonCount);
  const double jde = RecordJDE(r);
  for (int moon = 1; moon <= 8; ++moon) {
    const int i = moon - 1;
    // The vectors are ecliptic, so the ecliptic form with the planet's longitude and latitude is
    // needed. jde is the date those angles refer to and therefore carries no light-time
    // correction.
    const TSatVector sun = ProjectMoonOnDiscEcliptic(positions[i], jde, r.mLplahRad, r.mBplahRad, r.mEl0Rad, r.mEb0Rad,
                                                     r.mDsonplaAE, kSaturnFamily.radiusMetres, kLightRatio[i]);
    const TSatVector earth =
        ProjectMoonOnDiscEcliptic(positions[i], jde, r.mLplagRad, r.mBplagRad, r.mEl0Rad, r.mEb0Rad, r.mDerdplaAE,
                                  kSaturnFamily.radiusMetres, kLightRatio[i]);
    r.mXsh[i] = r.mXsat[i] = sun[0];
    r.mYsh[i] = r.mYsat[i] = sun[1];
    r.mZsh[i] = r.mZsat[i] = sun[2];
    r.mXmon[i] = earth[0];
    r.mYmon[i] = earth[1];
    r.mZmon[i] = earth[2];
  }
  // Reads the coordinates stored by the loop above and must follow it.
  for (int moon = 1; moon <= 8; ++moon) ComputeShadowAndTransit(r, moon, kSaturnFamily.axisRatio);
  ComputeMoonPhysicalEphemeris(r, kSaturnFamily);
  r.mPlanetenMondEphemeridenGueltig = true;
  return true;
}
