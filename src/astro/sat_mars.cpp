/*
 * Turns a record's time into disc coordinates, shadows and transits for two moons. Four series
 * sums become equinoctial elements, a Newton iteration finds the eccentric longitude, and the
 * resulting vector is rotated from the Martian equator to the Earth's equator J2000.0. The vectors
 * are then scaled from AU to planet radii and projected once as seen from the Sun and once from
 * the Earth. Those projections must be in the record before the shared shadow step reads them, and
 * the validity flag is set last.
 */
#include "astro/sat_mars.h"

#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "astro/sat_projection.h"
#include "numerics/angle_constants.h"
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
// Moves the zero of the series time: x counts from JD 2451545.0, so t is 0 at JD 2445053.5.
constexpr double kTimeOffset = 6491.5;            // days
// The orbit theory works with pi / 180 cut after 15 decimals; its node and
// inclination keep that factor so the published positions come out as printed.
constexpr double kDegToRadOfOrbitTheory = 0.017453292519943;
// More than enough for the small eccentricities of these orbits; the bound
// only keeps a damaged input from looping.
constexpr int kMaxKeplerSteps = 100;

}  // namespace

bool TClassEphemMoonMars2::MarsSatelliteElements(double x, int moon, TSatElements& elements) {
  if (moon < 1 || moon > 2) return false;
  const TMarsMoonConstants& c = kMarsMoons[moon - 1];
  const double t = x + kTimeOffset;
  TComplexNumber sums[4];
  SumSatelliteSeriesSet(c.series, 4, t, sums);
  const double a = sums[0].R, lambda = sums[1].R;
  const TComplexNumber z = sums[2], zeta = sums[3];
  // The steady motion is added to the series sum here; at 19.702 radians per day moon 1 goes round
  // in 2 pi / 19.702 = 0.319 day. Sine and cosine then fold the large angle into 0..2 pi.
  const double l = lambda + c.meanMotion * t + c.quadratic * t * t;
  elements.a = a;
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
  // One substitution step of f = lambda + k sin f - h cos f starts the Newton iteration; with k =
  // h = 0 it is already the solution.
  double f = lambda + k * std::sin(lambda) - h * std::cos(lambda);
  double df = 0.0;
  int steps = 0;
  do {
    df = (lambda - f + k * std::sin(f) - h * std::cos(f)) / (1.0 - k * std::cos(f) - h * std::sin(f));
    f += df;
    ++steps;
  } while (!(std::fabs(df) < keplerTolerance) && steps < kMaxKeplerSteps);
  // The negated comparisons make a NaN correction fail: it uses up the steps and is rejected here.
  // A loop that ran out of steps still passes if its last correction is below kKeplerAcceptance.
  if (!(std::fabs(df) < keplerTolerance) && !(std::fabs(df) < kKeplerAcceptance)) return false;

  const double cf = std::cos(f), sf = std::sin(f);
  const double psi = 1.0 / (1.0 + std::sqrt(1.0 - k * k - h * h));
  const double m = std::sqrt(1.0 - q * q - p * p);
  const double x1 = a * (cf - k - psi * h * (h * cf - k * sf));
  const double y1 = a * (sf - h + psi * k * (h * cf - k * sf));
  // 1 + w is the distance divided by a, so g is a times the rate of f, and the next two lines are
  // the time derivatives of x1 and y1.
  const double w = -k * cf - h * sf;
  const double g = n * a / (1.0 + w);
  const double vx1 = g * (-sf - psi * h * w);
  const double vy1 = g * (cf + psi * k * w);

  // Tilts the orbital plane by q and p; with both 0 the vector keeps u and v and gets z = 0. If q
  // * q + p * p exceeds 1, m is NaN and the finite check below returns false.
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
  // Must run first, as it rejects other moon numbers before kMarsMoons is indexed. The caller's
  // vectors are written only after both steps succeed.
  if (!MarsSatelliteElements(x, moon, e)) return false;
  TSatVector pos, vel;
  if (!EquinoctialToPositionVelocity(kMarsMoons[moon - 1].massFactor * kSunGM, e, pos, vel)) return false;

  // From Mars' equator to the Earth's equator J2000.0.
  const double node = (47.68143 - 0.1061 * x / 36525.0) * kDegToRadOfOrbitTheory;
  const double incl = (37.1135 + 0.0609 * x / 36525.0) * kDegToRadOfOrbitTheory;
  const double cn = std::cos(node), sn = std::sin(node), ci = std::cos(incl), si = std::sin(incl);
  auto rotate = [&](const TSatVector& v) {
    return TSatVector{v[0] * cn - v[1] * sn * ci + v[2] * sn * si, v[0] * sn + v[1] * cn * ci - v[2] * cn * si,
                      v[1] * si + v[2] * ci};
  };
  position = rotate(pos);
  velocity = rotate(vel);
  return true;
}

namespace {

constexpr double kLightRatio[2] = {140154.0, 221832.0};
constexpr double kRadiusFraction[2] = {0.00359, 0.00202};
// Serves both to express positions in radii and, in metres, as the family's perspective radius;
// the two must agree so that depth times radius gives back the true length.
constexpr double kMarsRadiusKmForPositions = 3397.0;
constexpr double kKmPerAUMars = 149597870.691;

bool MarsMoonRotation(int moon, double t, double d, double& alpha, double& delta, double& w) {
  const double m1 = (169.51 - 0.435764 * d) * kDegToRad;
  const double m2 = (192.93 + 1128.40967 * d + 8.864 * t * t) * kDegToRad;
  const double m3 = (53.47 - 0.018151 * d) * kDegToRad;
  if (moon == 1) {
    alpha = 317.68 - 0.108 * t + 1.79 * std::sin(m1);
    delta = 52.90 - 0.061 * t - 1.08 * std::cos(m1);
    w = 35.06 + 1128.844585 * d + 8.864 * t * t - 1.42 * std::sin(m1) - 0.78 * std::sin(m2);
  } else {
    alpha = 316.65 - 0.108 * t + 2.98 * std::sin(m3);
    delta = 53.52 - 0.061 * t - 1.78 * std::cos(m3);
    w = 79.41 + 285.161897 * d - 0.52 * t * t - 2.58 * std::sin(m3) + 0.19 * std::cos(m3);
  }
  return true;
}

double MarsMoonPhaseLaw(int moon, double i) { return 0.016 * i + (moon == 1 ? 11.8 : 12.89); }

const TSatFamily kMarsFamily = {2,
                                kMarsRadiusKmForPositions * 1000.0,
                                PlanetEquatorialRadiusKm[_Mars],
                                PlanetAxisRatio[_Mars],
                                kLightRatio,
                                kRadiusFraction,
                                MarsMoonRotation,
                                MarsMoonPhaseLaw};

}  // namespace

bool TClassEphemMoonMars2::BerechneEphemeriden(TClassEphemeridenParameter& r) const {
  ClearMoonFields(r, kMarsFamily.moonCount);
  r.mPlanetenMondEphemeridenGueltig = false;
  if (!r.mPlanetenEphemeridenGueltig) return false;

  const double x = RecordLightTimeCorrectedJDE(r) - 2451545.0;
  TSatVector positions[2];
  for (int moon = 1; moon <= 2; ++moon) {
    TSatVector velocity;
    if (!MarsSatelliteState(x, moon, positions[moon - 1], velocity)) {
      ClearMoonFields(r, kMarsFamily.moonCount);
      return false;
    }
    // One AU is 149597870.691 / 3397, about 44038 radii.
    for (double& c : positions[moon - 1]) c *= kKmPerAUMars / kMarsRadiusKmForPositions;
  }

  const TSatDiscView fromSun(r.mRAh2000Rad, r.mDeclh2000Rad, r.mPoswhDeg * kDegToRad);
  const TSatDiscView fromEarth(r.mRa2000Rad, r.mDecl2000Rad, r.mPoswDeg * kDegToRad);
  for (int moon = 1; moon <= 2; ++moon) {
    const int i = moon - 1;
    // Here the mXsat group holds the planet-centred equatorial vector, whereas
    // ComputeMoonDiscPositions and the Saturn code store the Sun-view disc coordinates in it.
    r.mXsat[i] = positions[i][0];
    r.mYsat[i] = positions[i][1];
    r.mZsat[i] = positions[i][2];
    const TSatVector sun = ProjectOnDisc(positions[i], fromSun, r.mDsonplaAE, kMarsFamily.radiusMetres, kLightRatio[i]);
    const TSatVector earth =
        ProjectOnDisc(positions[i], fromEarth, r.mDerdplaAE, kMarsFamily.radiusMetres, kLightRatio[i]);
    r.mXsh[i] = sun[0];
    r.mYsh[i] = sun[1];
    r.mZsh[i] = sun[2];
    r.mXmon[i] = earth[0];
    r.mYmon[i] = earth[1];
    r.mZmon[i] = earth[2];
    ComputeShadowAndTransit(r, moon, kMarsFamily.axisRatio);
  }
  ComputeMoonPhysicalEphemeris(r, kMarsFamily);
  r.mPlanetenMondEphemeridenGueltig = true;
  return true;
}
