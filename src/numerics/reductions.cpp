/*
 * Evaluates truncated series in time for the Earth's orientation and motion, and applies some of
 * them to directions. The nutation and lunar arguments come from tables of polynomial
 * coefficients, turned from degrees into radians; most other series are summed in arcseconds and
 * scaled at the end. Aberration builds on the Sun's longitude, while the two precession functions
 * rotate a direction as a Cartesian vector and convert it back to angles. Results go out through
 * reference parameters, several of which are also inputs. The one state kept between calls is a
 * small per-thread cache of equatorial precession angles.
 */
#include "numerics/reductions.h"

#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/vector_trig.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kArcsecToRad = 4.84813681109536e-6;  // pi / 648000
constexpr double kAberration = 9.936508497454117e-5;  // 20.49552 arcseconds

// Laskar's mean obliquity, arcseconds, powers 0..10 of T / 100.
constexpr double kObliquity[11] = {84381.448, -4680.93, -1.55, 1999.25, -51.38, -249.67,
                                   -39.05,    7.12,     27.87, 5.79,    2.45};

// Fundamental arguments of the nutation in the order M', M, F, D, Omega:
// degrees as a cubic in T.
struct NutationArgument {
  double c0, c1, c2, c3;
};
constexpr NutationArgument kNutationArguments[5] = {
    {134.9629814, 477198.8673981, 0.0086972, 1.778e-05},  // M'
    {357.5277233, 35999.05034, -0.0001603, -3.33e-06},    // M
    {93.2719103, 483202.0175381, -0.0036825, 3.056e-06},  // F
    {297.8503631, 445267.11148, -0.0019142, 5.278e-06},   // D
    {125.0445222, -1934.1362608, 0.00207083, 2.22e-06},   // Omega
};

// Multipliers of M', M, F, D, Omega; dpsi in 0.0001" and its rate in
// 0.00001" per century; the same for deps.
struct NutationTerm {
  // Integer factors in the order of kNutationArguments: {0, 0, 2, -2, 2} stands for the angle 2F -
  // 2D + 2 Omega. Reordering either table alone would pair factors with the wrong arguments.
  int arg[5];
  int psi, psiT, eps, epsT;
};
constexpr NutationTerm kNutationTerms[] = {
    {{0, 0, 2, -2, 2}, -13187, -16, 5736, -31},
    {{0, 0, 2, 0, 2}, -2274, -2, 977, -5},
    {{0, 0, 0, 0, 2}, 2062, 2, -895, 5},
    {{0, 1, 0, 0, 0}, 1426, -34, 54, -1},
    {{1, 0, 0, 0, 0}, 712, 1, -7, 0},
    {{0, 1, 2, -2, 2}, -517, 12, 224, -6},
    {{0, 0, 2, 0, 1}, -386, -4, 200, 0},
    {{1, 0, 2, 0, 2}, -301, 0, 129, -1},
    {{0, -1, 2, -2, 2}, 217, -5, -95, 3},
    {{1, 0, 0, -2, 0}, -158, 0, 0, 0},
    {{0, 0, 2, -2, 1}, 129, 1, -70, 0},
    {{-1, 0, 2, 0, 2}, 123, 0, -53, 0},
    {{0, 0, 0, 2, 0}, 63, 0, 0, 0},
    {{1, 0, 0, 0, 1}, 63, 1, -33, 0},
    {{-1, 0, 2, 2, 2}, -59, 0, 26, 0},
    {{-1, 0, 0, 0, 1}, -58, -1, 32, 0},
    {{1, 0, 2, 0, 1}, -51, 0, 27, 0},
    {{2, 0, 0, -2, 0}, 48, 0, 0, 0},
    {{-2, 0, 2, 0, 1}, 46, 0, -24, 0},
    {{0, 0, 2, 2, 2}, -38, 0, 16, 0},
    {{2, 0, 2, 0, 2}, -31, 0, 13, 0},
    {{2, 0, 0, 0, 0}, 29, 0, 0, 0},
    {{1, 0, 2, -2, 2}, 29, 0, -12, 0},
    {{0, 0, 2, 0, 0}, 26, 0, 0, 0},
    {{0, 0, 2, -2, 0}, -22, 0, 0, 0},
    {{-1, 0, 2, 0, 1}, 21, 0, -10, 0},
    {{0, 2, 0, 0, 0}, 17, -1, 0, 0},
    {{-1, 0, 0, 2, 1}, 16, 0, -8, 0},
    {{0, 2, 2, -2, 2}, -16, 1, 7, 0},
    {{0, 1, 0, 0, 1}, -15, 0, 9, 0},
    {{1, 0, 0, -2, 1}, -13, 0, 7, 0},
    {{0, -1, 0, 0, 1}, -12, 0, 6, 0},
    {{2, 0, -2, 0, 0}, 11, 0, 0, 0},
    {{-1, 0, 2, 2, 1}, -10, 0, 5, 0},
    {{1, 0, 2, 2, 2}, -8, 0, 3, 0},
    {{0, 1, 2, 0, 2}, 7, 0, -3, 0},
    {{1, 1, 0, -2, 0}, -7, 0, 0, 0},
    {{0, -1, 2, 0, 2}, -7, 0, 3, 0},
    {{0, 0, 2, 2, 1}, -7, 0, 3, 0},
    {{1, 0, 0, 2, 0}, 6, 0, 0, 0},
    {{2, 0, 2, -2, 2}, 6, 0, -3, 0},
    {{1, 0, 2, -2, 1}, 6, 0, -3, 0},
    {{-2, 0, 0, 2, 1}, -6, 0, 3, 0},
    {{0, 0, 0, 2, 1}, -6, 0, 3, 0},
    {{1, -1, 0, 0, 0}, 5, 0, 0, 0},
    {{0, -1, 2, -2, 1}, -5, 0, 3, 0},
    {{0, 0, 0, -2, 1}, -5, 0, 3, 0},
    {{2, 0, 2, 0, 1}, -5, 0, 3, 0},
    {{-2, 0, 2, 0, 2}, -3, 0, 0, 0},
    {{2, 0, 0, -2, 1}, 4, 0, 0, 0},
    {{0, 1, 2, -2, 1}, 4, 0, 0, 0},
    {{1, -1, 2, 0, 2}, -3, 0, 0, 0},
    {{-1, -1, 2, 2, 2}, -3, 0, 0, 0},
    {{3, 0, 2, 0, 2}, -3, 0, 0, 0},
    {{0, -1, 2, 2, 2}, -3, 0, 0, 0},
    {{1, -1, 0, -1, 0}, -3, 0, 0, 0},
    {{1, 0, 0, -1, 0}, -4, 0, 0, 0},
    {{0, 1, 0, -2, 0}, -4, 0, 0, 0},
    {{1, 0, -2, 0, 0}, 4, 0, 0, 0},
    {{0, 0, 0, 1, 0}, -4, 0, 0, 0},
    {{1, 1, 0, 0, 0}, -3, 0, 0, 0},
    {{1, 0, 2, 0, 0}, 3, 0, 0, 0},
};
static_assert(sizeof(kNutationTerms) / sizeof(kNutationTerms[0]) == 62, "62 terms beside the leading one");

// The Moon's mean arguments, degrees as quartics in T.
constexpr double kMoonArguments[5][5] = {
    {125.044555, -1934.1361849, 0.0020762, 2.139449e-06, -1.649729e-08},   // Omega
    {297.8502042, 445267.1115168, -0.00163, 1.831945e-06, -8.844470e-09},  // D
    {357.5291092, 35999.0502909, -0.0001536, 4.083299e-08, 0.0},           // M
    {134.9634114, 477198.8676313, 0.008997, 1.434741e-05, -6.797172e-08},  // M'
    {93.2720993, 483202.0175273, -0.0034029, -2.836075e-07, 1.15833e-09},  // F
};

}  // namespace

double EvalCubic(double c0, double c1, double c2, double c3, double x) { return c0 + x * (c1 + x * (c2 + x * c3)); }

double EvalPolynomial4(double c0, double c1, double c2, double c3, double c4, double x) {
  const double x2 = x * x;
  const double x3 = x2 * x;
  const double x4 = x3 * x;
  return c0 + c1 * x + c2 * x2 + c3 * x3 + c4 * x4;
}

// Calls the library once for sine and cosine, then steps from k x to (k + 1) x with the angle
// addition formulas. Rounding errors build up slowly with k, so this suits small n.
void SinCosMultiples(double x, int n, double* s, double* c) {
  const double sx = std::sin(x);
  const double cx = std::cos(x);
  s[0] = sx;
  c[0] = cx;
  for (int k = 1; k < n; ++k) {
    // Both lines read only the elements at k - 1, so storing s[k] first does not disturb c[k].
    s[k] = s[k - 1] * cx + c[k - 1] * sx;
    c[k] = c[k - 1] * cx - s[k - 1] * sx;
  }
}

// Horner's scheme from the tenth power down, in units of 10000 years because u = T / 100. At t = 0
// only the constant remains: 84381.448 arcseconds, or about 0.409093 radians.
double MeanObliquity(double t) {
  const double u = t / 100.0;
  double arcsec = kObliquity[10];
  for (int i = 9; i >= 0; --i) arcsec = arcsec * u + kObliquity[i];
  return arcsec * kArcsecToRad;
}

// Sums sines for the longitude and cosines for the obliquity over the same arguments. Both sums
// stay in arcseconds until the final conversion.
void NutationIAU1980(double t, double& dpsi, double& deps) {
  // The arguments of all terms, then their sines and cosines in one vector pass.
  constexpr int kTerms = sizeof(kNutationTerms) / sizeof(kNutationTerms[0]);
  double x[5];
  for (int a = 0; a < 5; ++a) {
    const NutationArgument& g = kNutationArguments[a];
    x[a] = EvalCubic(g.c0, g.c1, g.c2, g.c3, t) * kDegToRad;
  }
  double arguments[kTerms], sines[kTerms], cosines[kTerms];
  for (int i = 0; i < kTerms; ++i) {
    const int* k = kNutationTerms[i].arg;
    arguments[i] = k[0] * x[0] + k[1] * x[1] + k[2] * x[2] + k[3] * x[3] + k[4] * x[4];
  }
  VectorSinCos(arguments, sines, cosines, kTerms);
  // The largest term, in Omega alone, is added here with its own coefficients in whole arcseconds;
  // it is not in the table, so a row for it there would count it twice.
  double psi = (-17.1996 - 0.01742 * t) * std::sin(x[4]);
  double eps = (9.2025 + 0.00089 * t) * std::cos(x[4]);
  for (int i = 0; i < kTerms; ++i) {
    const NutationTerm& term = kNutationTerms[i];
    // Scales the integers to arcseconds: the first row at t = 1 gives -1.3187 - 0.00016 =
    // -1.31886.
    const double cPsi = term.psi * 0.0001 + t * 0.00001 * term.psiT;
    // A zero eps drops the rate as well. That loses nothing now, since each row with eps 0 also
    // has epsT 0, but a new row with only a rate would be ignored.
    const double cEps = term.eps == 0 ? 0.0 : term.eps * 0.0001 + t * 0.00001 * term.epsT;
    psi += cPsi * sines[i];
    eps += cEps * cosines[i];
  }
  dpsi = psi * kArcsecToRad;
  deps = eps * kArcsecToRad;
}

void SunTrueLongitude(double t, double& trueLongitude, double& eccentricity) {
  const double l0 = (280.46646 + 36000.76983 * t + 0.0003032 * t * t) * kDegToRad;
  const double m = (357.5291 + 35999.05028 * t - 0.0001561 * t * t) * kDegToRad;
  const double e = 0.016708617 - 0.00004204 * t - 0.0000001236 * t * t;
  const double center = (2.0 * e - e * e * e / 4.0) * std::sin(m) + 1.25 * e * e * std::sin(2.0 * m) +
                        1.0833333333 * e * e * e * std::sin(3.0 * m);
  trueLongitude = l0 + center;
  eccentricity = e;
}

void AnnualAberration(double t, double obliquity, int mode, double& alpha, double& delta) {
  double sun = 0.0;
  double e = 0.0;
  SunTrueLongitude(t, sun, e);
  double cs = std::cos(sun);
  double ss = std::sin(sun);
  // The eccentricity terms have the same form as the main ones, with the perihelion longitude w in
  // place of the Sun's. Subtracting them from cs and ss lets the two formulas below serve both
  // modes.
  if (mode == 2) {
    const double w = (102.93735 + 1.71954 * t + 0.00046 * t * t) * kDegToRad;
    cs -= e * std::cos(w);
    ss -= e * std::sin(w);
  }
  const double ca = std::cos(alpha);
  const double sa = std::sin(alpha);
  const double cd = std::cos(delta);
  const double sd = std::sin(delta);
  const double ce = std::cos(obliquity);
  const double se = std::sin(obliquity);
  // Both corrections use the sines and cosines of the incoming direction, taken before alpha and
  // delta are overwritten. The new alpha is not reduced to a full circle.
  const double newAlpha = alpha - kAberration * (ca * cs * ce + sa * ss) / cd;
  const double newDelta = delta - kAberration * (cs * (se * cd - ce * sa * sd) + ca * sd * ss);
  alpha = newAlpha;
  delta = newDelta;
}

namespace {

// The precession angles zeta, z and theta (as its sine and cosine) between two
// epochs; one computation serves the many directions of one ephemeris record,
// kept per thread for the last two pairs of epochs (to and from J2000.0).
struct PrecessionAngles {
  double jd0 = 0, jd = 0;
  double zeta = 0, z = 0, sinTheta = 0, cosTheta = 1;
  // Keeps an unused slot, whose epochs are both 0, from matching a call with those values.
  bool valid = false;
};

// Looks for an exact match of both epochs, and on a miss refills the two slots in turn. A hit does
// not change which slot goes next. The returned reference points into the cache, so it must be
// used before later misses on the same thread overwrite that slot.
const PrecessionAngles& PrecessionBetween(double jd0, double jd) {
  thread_local PrecessionAngles kept[2];
  thread_local int older = 0;
  for (const PrecessionAngles& k : kept)
    if (k.valid && k.jd0 == jd0 && k.jd == jd) return k;
  PrecessionAngles& last = kept[older];
  older = 1 - older;
  // T places the starting epoch relative to J2000.0 and t is the span to cover, both in centuries.
  // From 2451545.0 to 2488070.0, T = 0 and t = 1, so zeta is 2306.2181 + 0.30188 + 0.017998 =
  // 2306.537978 arcseconds.
  const double T = (jd0 - 2451545.0) / 36525.0;
  const double t = (jd - jd0) / 36525.0;
  const double base = 2306.2181 + 1.39656 * T - 0.000139 * T * T;
  last.zeta = (base * t + (0.30188 - 0.000344 * T) * t * t + 0.017998 * t * t * t) * kArcsecToRad;
  last.z = (base * t + (1.09468 + 0.000066 * T) * t * t + 0.018203 * t * t * t) * kArcsecToRad;
  const double theta =
      ((2004.3109 - 0.8533 * T - 0.000217 * T * T) * t - (0.42665 + 0.000217 * T) * t * t - 0.041833 * t * t * t) *
      kArcsecToRad;
  last.sinTheta = std::sin(theta);
  last.cosTheta = std::cos(theta);
  last.jd0 = jd0;
  last.jd = jd;
  last.valid = true;
  return last;
}

}  // namespace

// Turns the direction by zeta, tilts it by theta and turns it again by z. Here a, b and c are the
// Cartesian components after the tilt, so c is the sine of the new declination and a, b give the
// right ascension before z is added.
void PrecessEquatorial(double jd0, double jd, double& alpha, double& delta) {
  const PrecessionAngles& angles = PrecessionBetween(jd0, jd);
  const double z = angles.z;
  const double cd = std::cos(delta);
  const double sd = std::sin(delta);
  const double az = alpha + angles.zeta;
  const double a = cd * std::sin(az);
  const double b = angles.cosTheta * cd * std::cos(az) - angles.sinTheta * sd;
  const double c = angles.sinTheta * cd * std::cos(az) + angles.cosTheta * sd;
  alpha = Mod2Pi(ArcTan2Pos(a, b) + z);
  // The switch comes at a declination of about 80 degrees. The square root has lost the sign, so
  // it is taken back from c.
  if (std::fabs(c) > 0.985) {
    // Near the poles the arcsine loses precision; the arccosine of the
    // equatorial component does not.
    const double d = ArcCosSafe(std::sqrt(a * a + b * b));
    delta = c < 0 ? -d : d;
  } else {
    delta = ArcSinSafe(c);
  }
}

// Rotates about the line where the two ecliptics meet: eta is the angle between them, bigPi the
// longitude of that line and p the precession in longitude. These angles are computed anew on each
// call.
void PrecessEcliptic(double jd0, double jd, double& lambda, double& beta) {
  const double T = (jd0 - 2451545.0) / 36525.0;
  const double t = (jd - jd0) / 36525.0;
  const double eta =
      ((47.0029 - 0.06603 * T + 0.000598 * T * T) * t + (-0.03302 + 0.000598 * T) * t * t + 0.00006 * t * t * t) *
      kArcsecToRad;
  const double p =
      ((5029.0966 + 2.22226 * T - 0.000042 * T * T) * t + (1.11113 - 0.000042 * T) * t * t - 0.000006 * t * t * t) *
      kArcsecToRad;
  // The bracketed corrections are in arcseconds; dividing by 3600 brings them to the degrees of
  // the leading constant.
  const double bigPi =
      (174.876384 + (3289.4789 * T + 0.60622 * T * T - (869.8089 + 0.50491 * T) * t + 0.03536 * t * t) / 3600.0) *
      kDegToRad;
  const double ce = std::cos(eta);
  const double se = std::sin(eta);
  const double cb = std::cos(beta);
  const double sb = std::sin(beta);
  const double d = bigPi - lambda;
  const double a = ce * cb * std::sin(d) - se * sb;
  const double b = cb * std::cos(d);
  const double c = ce * sb + se * cb * std::sin(d);
  // The angle d was measured backwards from the node, as bigPi - lambda, so the rotated angle is
  // subtracted. With equal epochs eta and p are 0 and lambda returns unchanged, apart from whole
  // turns and rounding.
  lambda = p + bigPi - ArcTan2Pos(a, b);
  beta = ArcSinSafe(c);
}

void MoonFundamentalArguments(double t, double& omega, double& d, double& m, double& mMoon, double& f, double& e) {
  double out[5];
  for (int i = 0; i < 5; ++i) {
    const double* k = kMoonArguments[i];
    // Reduces large angles to one turn: at t = 1 the D row comes to about 445564.96 degrees, which
    // is 1237 turns and 244.96 degrees.
    out[i] = Mod2Pi(EvalPolynomial4(k[0], k[1], k[2], k[3], k[4], t) * kDegToRad);
  }
  // These indices follow the rows of kMoonArguments, whose order differs from that of
  // kNutationArguments.
  omega = out[0];
  d = out[1];
  m = out[2];
  mMoon = out[3];
  f = out[4];
  e = 1.0 - 0.002516 * t - 0.0000074 * t * t;
}
