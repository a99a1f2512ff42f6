/*
 * Computes the Moon's position, orientation and phase times from truncated trigonometric series.
 * For the table-driven sums, sines and cosines of whole multiples of each argument are prepared
 * once, and ComposeArgument combines them row by row, for the position as well as for the phases.
 * MoonPhysicalEphemeris starts from positions its caller supplies, takes the librations from
 * MoonPhysicalLibrations and applies the observer's parallax last. LunarPhasesAround brackets a
 * date between two new moons, reading each instant through a small per-thread memo in front of
 * LunarPhaseJD. That memo is the only state kept between calls.
 */
#include "astro/lunar_theory.h"

#include "astro/generated/moon_tables.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/coordinates.h"
#include "numerics/julian_date.h"
#include "numerics/reductions.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// Sine and cosine of the sum of multiples of up to four arguments, from the
// precomputed multiples (angle addition, no further sine evaluation). A
// negative multiplier takes the sine of the positive multiple negated.
struct TMultiples {
  const double* s;
  const double* c;
  double scale;  // applied to both the sine and the cosine of the multiple, per unit of |multiplier|
};

// Adds one argument at a time, starting from angle 0 (sine 0, cosine 1). Multipliers {2, 0, -1, 0}
// add twice the first argument, skip the second and subtract the third. Each |multiplier| serves
// as an index without a check, so it must not exceed the number of multiples prepared for its
// argument.
inline void ComposeArgument(const int32_t* multipliers, int count, const TMultiples* args, double& sa, double& ca) {
  sa = 0.0;
  ca = 1.0;
  for (int i = 0; i < count; ++i) {
    const int m = multipliers[i];
    // Zero has no prepared multiple: the index n - 1 would be -1.
    if (m == 0) continue;
    const int n = std::abs(m);
    double sm = args[i].s[n - 1];
    double cm = args[i].c[n - 1];
    if (m < 0) sm = -sm;
    // The composed pair is linear in sm and cm, so scaling both scales the whole result: a
    // multiplier of -2 with scale e yields a factor of e * e.
    if (args[i].scale != 1.0) {
      double f = 1.0;
      for (int j = 0; j < n; ++j) f *= args[i].scale;
      sm *= f;
      cm *= f;
    }
    // s2 holds the new sine back because the cosine still needs the old sa.
    const double s2 = sa * cm + ca * sm;
    ca = ca * cm - sa * sm;
    sa = s2;
  }
}

}  // namespace

// Sums the table rows around a mean longitude, then adds a few terms that have no row. The sums
// stay in millionths of a degree and thousandths of a kilometre until the last three assignments
// convert them.
void MoonGeocentricPosition(double t, double& lambda, double& beta, double& distanceAU) {
  const double lMean =
      EvalPolynomial4(218.3164591, 481267.88134236, -0.0013268, 0.000001855835, -0.0000000153388, t) * kDegToRad;
  double omega, d, m, mMoon, f, e;
  MoonFundamentalArguments(t, omega, d, m, mMoon, f, e);

  // The array lengths are the largest multiples of d, m, mMoon and f that a table row may use; a
  // row with a larger multiplier needs a longer array here.
  double sD[4], cD[4], sM[2], cM[2], sMm[4], cMm[4], sF[3], cF[3];
  SinCosMultiples(d, 4, sD, cD);
  SinCosMultiples(m, 2, sM, cM);
  SinCosMultiples(mMoon, 4, sMm, cMm);
  SinCosMultiples(f, 3, sF, cF);
  // The order must match the first four columns of both tables. Only the m entry is scaled, so a
  // row containing 2m is weighted by e squared.
  const TMultiples args[4] = {{sD, cD, 1.0}, {sM, cM, e}, {sMm, cMm, 1.0}, {sF, cF, 1.0}};

  double sumL = 0.0, sumR = 0.0, sumB = 0.0;
  for (int row = 0; row < kMoonTermCount; ++row) {
    const int32_t* term = kMoonLongitudeDistanceTerms[row];
    double sa, ca;
    ComposeArgument(term, 4, args, sa, ca);
    // Both tables' column 4 goes with the sine; column 5, for the distance, goes with the cosine
    // of the same argument.
    sumL += term[4] * sa;
    sumR += term[5] * ca;
  }
  for (int row = 0; row < kMoonTermCount; ++row) {
    const int32_t* term = kMoonLatitudeTerms[row];
    double sa, ca;
    ComposeArgument(term, 4, args, sa, ca);
    sumB += term[4] * sa;
  }

  const double a1 = (119.75 + 131.849 * t) * kDegToRad;
  const double a2 = (53.09 + 479264.29 * t) * kDegToRad;
  const double a3 = (313.45 + 481266.484 * t) * kDegToRad;
  sumL += 3958.0 * std::sin(a1) + 1962.0 * std::sin(lMean - f) + 318.0 * std::sin(a2);
  sumB += -2235.0 * std::sin(lMean) + 382.0 * std::sin(a3) + 350.0 * std::sin(a1) * std::cos(f) +
          127.0 * std::sin(lMean - mMoon) - 115.0 * std::sin(lMean + mMoon);

  // The mean longitude runs through more than 1300 turns per century, so it is reduced to one turn
  // here, after all terms are added.
  lambda = Mod2Pi(lMean + sumL * 1e-6 * kDegToRad);
  beta = ModPlusMinusPi(sumB * 1e-6 * kDegToRad);
  // With sumR = -20000000 the distance is 385000.56 - 20000 = 365000.56 km, about 0.00244 AU.
  distanceAU = (385000.56 + sumR / 1000.0) / 149597870.0;
}

// Evaluates three series in degrees and converts them to radians at the end. The parameters come
// as d, mMoon, m, whereas MoonFundamentalArguments fills d, m, mMoon; all are doubles, so a
// swapped call would compile without complaint.
void MoonPhysicalLibrations(double t, double omega, double d, double mMoon, double m, double f, double e, double& rho,
                            double& sigma, double& tau) {
  const double k1 = (119.75 + 131.849 * t) * kDegToRad;
  const double k2 = (72.56 + 20.186 * t) * kDegToRad;
  using std::cos;
  using std::sin;
  const double r = -0.02752 * cos(mMoon) - 0.02245 * sin(f) + 0.00684 * cos(mMoon - 2 * f) - 0.00293 * cos(2 * f) -
                   0.00085 * cos(2 * f - 2 * d) - 0.00054 * cos(mMoon - 2 * d) - 0.00020 * sin(mMoon + f) -
                   0.00020 * cos(mMoon + 2 * f) - 0.00020 * cos(mMoon - f) + 0.00014 * cos(mMoon + 2 * f - 2 * d);
  const double s = -0.02816 * sin(mMoon) + 0.02244 * cos(f) - 0.00682 * sin(mMoon - 2 * f) - 0.00279 * sin(2 * f) -
                   0.00083 * sin(2 * f - 2 * d) + 0.00069 * sin(mMoon - 2 * d) + 0.00040 * cos(mMoon + f) -
                   0.00025 * sin(2 * mMoon) - 0.00023 * sin(mMoon + 2 * f) + 0.00020 * cos(mMoon - f) +
                   0.00019 * sin(mMoon - f) + 0.00013 * sin(mMoon + 2 * f - 2 * d) - 0.00010 * cos(mMoon - 3 * f);
  // e weights the sin(m) term only; the smaller terms that contain m go without it.
  const double u = 0.02520 * e * sin(m) + 0.00473 * sin(2 * mMoon - 2 * f) - 0.00467 * sin(mMoon) + 0.00396 * sin(k1) +
                   0.00276 * sin(2 * mMoon - 2 * d) + 0.00196 * sin(omega) - 0.00183 * cos(mMoon - f) +
                   0.00115 * sin(mMoon - 2 * d) - 0.00096 * sin(mMoon - d) + 0.00046 * sin(2 * f - 2 * d) -
                   0.00039 * sin(mMoon - f) - 0.00032 * sin(mMoon - m - 2 * d) + 0.00027 * sin(2 * mMoon - m - 2 * d) +
                   0.00023 * sin(k2) - 0.00014 * sin(2 * d) + 0.00014 * cos(2 * mMoon - 2 * f) -
                   0.00012 * sin(mMoon - 2 * f) - 0.00012 * sin(2 * mMoon) + 0.00011 * sin(2 * mMoon - 2 * m - 2 * d);
  rho = r * kDegToRad;
  sigma = s * kDegToRad;
  tau = u * kDegToRad;
}

// Turns the directions of Sun and Earth into lunar coordinates, adds the physical librations and
// derives the axis angle. l, b and p are geocentric until the observer's correction at the end; l0
// and b0 receive no such correction.
void MoonPhysicalEphemeris(double t, double latitude, double siderealTime, double lambdaH, double betaH, double lambda,
                           double beta, double distanceAU, double eps0, double dpsi, double deps, double alphaSun,
                           double deltaSun, double alpha, double delta, TMoonPhysicalEphemeris& result) {
  using std::cos;
  using std::sin;
  const double inc = 1.54242 * kDegToRad;  // mean lunar equator against the ecliptic
  const double sinI = sin(inc), cosI = cos(inc);

  double omega, d, m, mMoon, f, e;
  MoonFundamentalArguments(t, omega, d, m, mMoon, f, e);

  // The Sun seen from the Moon.
  double w = lambdaH - omega;
  // w counts the longitude from the node, and the formula rotates the direction by inc about the
  // line of nodes. a0 is then the longitude along the lunar equator from the node, and subtracting
  // f moves its zero point. For betaH = 0 and w = 90 degrees, b0Optical is -1.54242 degrees.
  const double a0 = ArcTan2Pos(sin(w) * cos(betaH) * cosI - sin(betaH) * sinI, cos(w) * cos(betaH));
  const double l0Optical = a0 - f;
  const double b0Optical = ArcSinSafe(-sin(w) * cos(betaH) * sinI - sin(betaH) * cosI);

  // The Earth seen from the Moon.
  w = lambda - omega;
  // Nutation in longitude would cancel in lambda - omega, so dpsi enters only further down, where
  // each of the two is used by itself.
  const double a = ArcTan2Pos(sin(w) * cos(beta) * cosI - sin(beta) * sinI, cos(w) * cos(beta));
  const double lOptical = a - f;
  const double bOptical = ArcSinSafe(-sin(w) * cos(beta) * sinI - sin(beta) * cosI);

  double rho, sigma, tau;
  MoonPhysicalLibrations(t, omega, d, mMoon, m, f, e, rho, sigma, tau);

  // tau shifts the longitude directly, while rho and sigma tilt the axis, which moves the
  // longitude in proportion to the tangent of the latitude.
  double l = lOptical - tau + (rho * cos(a) + sigma * sin(a)) * TanSafe(bOptical);
  double b = bOptical + sigma * cos(a) - rho * sin(a);
  double l0 = l0Optical - tau + (rho * cos(a0) + sigma * sin(a0)) * TanSafe(b0Optical);
  double b0 = b0Optical + sigma * cos(a0) - rho * sin(a0);
  if (l0 > M_PI) l0 -= 2.0 * M_PI;
  if (b0 > M_PI) b0 -= 2.0 * M_PI;

  // Apparent place of the Moon on the true equator.
  const double eps = eps0 + deps;
  double alphaApp, deltaApp;
  EclipticToEquatorial(lambda + dpsi, beta, eps, alphaApp, deltaApp);

  // Position angle of the axis for the geocentric apparent place and the
  // geocentric libration in latitude (Meeus, Astronomical Algorithms, ch. 53);
  // the observer's correction below is added once, to this geocentric value.
  const double v = omega + dpsi + sigma / sinI;
  // inc + rho is the tilt including libration. x and y refer the lunar axis to the true equator,
  // the same one alphaApp is measured on, so om and alphaApp can be subtracted.
  const double x = sin(inc + rho) * sin(v);
  const double y = sin(inc + rho) * cos(v) * cos(eps) - cos(inc + rho) * sin(eps);
  const double om = ArcTan2Pos(x, y);
  double p = ArcSinSafe(std::sqrt(x * x + y * y) * cos(alphaApp - om) / cos(b));

  // Bright limb.
  const double chi = ArcTan2Pos(cos(deltaSun) * sin(alphaSun - alpha),
                                sin(deltaSun) * cos(delta) - cos(deltaSun) * sin(deltaApp) * cos(alphaSun - alpha));

  // Topocentric corrections for the observer.
  const double h = siderealTime - alphaApp;
  // The parallactic angle, between the directions to the pole and to the zenith as seen at the
  // Moon. It divides the parallax between longitude and latitude below.
  const double q =
      ArcTan2Pos(cos(latitude) * sin(h), cos(deltaApp) * sin(latitude) - sin(deltaApp) * cos(latitude) * cos(h));
  const double z = ArcCosSafe(sin(deltaApp) * sin(latitude) + cos(deltaApp) * cos(latitude) * cos(h));
  // At 0.00257 AU this is about 0.95 degrees. The shift pp derived from it vanishes with the Moon
  // in the zenith and nearly reaches the full parallax at the horizon.
  const double parallax = ArcSinSafe(4.263523270752451e-5 / distanceAU);
  const double pp = parallax * (sin(z) + 0.0084 * sin(2.0 * z));
  const double dl = -pp * sin(q - p) / cos(b);
  const double db = pp * cos(q - p);
  // Works with the corrected latitude b + db, so b may be updated only after this line, or db
  // would count twice.
  const double dp = dl * sin(b + db) - pp * sin(q) * TanSafe(deltaApp);
  l += dl;
  if (l > M_PI) l -= 2.0 * M_PI;
  b += db;
  if (b > M_PI) b -= 2.0 * M_PI;
  p += dp;

  result.LibrationLongitude = l;
  result.LibrationLatitude = b;
  result.SunSelenographicLongitude = l0;
  result.SunSelenographicLatitude = b0;
  result.AxisPositionAngle = p;
  result.BrightLimbPositionAngle = chi;
}

// Adds periodic terms to a slow linear drift. The angles run on days and the drift on t, so both
// must describe the same instant. At days = 0, e1 is 125.045 degrees and its term alone lowers the
// right ascension by 3.8787 * 0.8187 = 3.18 degrees.
void MoonPoleDirection(double days, double t, double& alpha0Deg, double& delta0Deg) {
  const double e1 = (125.045 - 0.0529921 * days) * kDegToRad;
  const double e2 = (250.089 - 0.1059842 * days) * kDegToRad;
  const double e3 = (260.008 + 13.0120009 * days) * kDegToRad;
  const double e4 = (176.625 + 13.3407154 * days) * kDegToRad;
  const double e6 = (311.589 + 26.4057084 * days) * kDegToRad;
  const double e7 = (134.963 + 13.064993 * days) * kDegToRad;
  const double e10 = (15.134 - 0.1589763 * days) * kDegToRad;
  const double e13 = (25.053 + 12.9590088 * days) * kDegToRad;
  using std::cos;
  using std::sin;
  alpha0Deg = 269.9949 + 0.0031 * t - 3.8787 * sin(e1) - 0.1204 * sin(e2) + 0.0700 * sin(e3) - 0.0172 * sin(e4) +
              0.0072 * sin(e6) - 0.0052 * sin(e10) + 0.0043 * sin(e13);
  delta0Deg = 66.5392 + 0.0130 * t + 1.5419 * cos(e1) + 0.0239 * cos(e2) - 0.0278 * cos(e3) + 0.0068 * cos(e4) -
              0.0029 * cos(e6) + 0.0009 * cos(e7) + 0.0008 * cos(e10) - 0.0009 * cos(e13);
}

namespace {

// Column 1 multiplies the lunation count; columns 2 to 4 multiply the second to fourth powers of
// t.
constexpr double kPhasePolynomials[5][5] = {
    {2451550.09765, 29.530588853, 0.0001337, -0.00000015, 0.00000000073},
    {2.5534, 29.10535669, -0.0000218, -0.00000011, 0},
    {201.5643, 385.81693528, 0.0107438, 0.00001239, -0.000000058},
    {160.7108, 390.67050274, -0.0016341, -0.00000227, 0.000000011},
    {124.7746, -1.5637558, 0.0020691, 0.00000215, 0},
};

struct TPhaseCorrection {
  int32_t multipliers[3];  // M, M', F
  // Power of e applied to the sine. It is stored because it does not always equal the |multiplier|
  // of M: {3, 0, 0} has power 0.
  int ePower;
  // Amplitudes in days.
  double newMoon, fullMoon, quarters;
};

// Row {-1, 1, 0} stands for sin(M' - M) times e, with 0.00739 day at new moon. The multipliers
// must stay within 3, 4 and 2, the lengths of the arrays in LunarPhaseJD.
constexpr TPhaseCorrection kPhaseCorrections[25] = {
    {{0, 1, 0}, 0, -0.40720, -0.40614, -0.62801},
    {{1, 0, 0}, 1, 0.17241, 0.17302, 0.17172},
    {{0, 2, 0}, 0, 0.01608, 0.01614, 0.00862},
    {{0, 0, 2}, 0, 0.01039, 0.01043, 0.00804},
    {{-1, 1, 0}, 1, 0.00739, 0.00734, 0.00454},
    {{1, 1, 0}, 1, -0.00514, -0.00515, -0.01183},
    {{2, 0, 0}, 2, 0.00208, 0.00209, 0.00204},
    {{0, 1, -2}, 0, -0.00111, -0.00111, -0.00180},
    {{0, 1, 2}, 0, -0.00057, -0.00057, -0.00070},
    {{1, 2, 0}, 1, 0.00056, 0.00056, 0.00027},
    {{0, 3, 0}, 0, -0.00042, -0.00042, -0.00040},
    {{1, 0, 2}, 1, 0.00042, 0.00042, 0.00032},
    {{1, 0, -2}, 1, 0.00038, 0.00038, 0.00032},
    {{-1, 2, 0}, 1, -0.00024, -0.00024, -0.00034},
    {{2, 1, 0}, 0, -0.00007, -0.00007, -0.00028},
    {{0, 2, -2}, 0, 0.00004, 0.00004, 0.00002},
    {{3, 0, 0}, 0, 0.00004, 0.00004, 0.00003},
    {{1, 1, -2}, 0, 0.00003, 0.00003, 0.00003},
    {{0, 2, 2}, 0, 0.00003, 0.00003, 0.00004},
    {{1, 1, 2}, 0, -0.00003, -0.00003, -0.00004},
    {{-1, 1, 2}, 1, 0.00003, 0.00003, 0.00002},
    {{-1, 1, -2}, 0, -0.00002, -0.00002, -0.00005},
    {{1, 3, 0}, 0, -0.00002, -0.00002, -0.00002},
    {{0, 4, 0}, 0, 0.00002, 0.00002, 0},
    {{-2, 1, 0}, 0, 0, 0, 0.00004},
};

// One sine in the lunation count: the angle starts at phaseDeg and grows by rateDeg per lunation,
// the coefficient is in days, and all four phases share it.
struct TAdditionalCorrection {
  double phaseDeg, rateDeg, coefficient;
};

constexpr TAdditionalCorrection kAdditionalCorrections[14] = {
    {299.77, 0.107408, 0.000325},  {251.88, 0.016321, 0.000165}, {251.83, 26.651886, 0.000164},
    {349.42, 36.412478, 0.000126}, {84.66, 18.206239, 0.000110}, {141.74, 53.303771, 0.000062},
    {207.14, 2.453732, 0.000060},  {154.84, 7.30686, 0.000056},  {34.52, 27.261239, 0.000047},
    {207.19, 0.121824, 0.000042},  {291.34, 1.844379, 0.000040}, {161.72, 24.198154, 0.000037},
    {239.56, 25.513099, 0.000035}, {331.55, 3.592518, 0.000023},
};

}  // namespace

// Row 0 with k = 1 gives 2451550.09765 + 29.530588853 = 2451579.62824; the terms in t are
// negligible that close to k = 0.
double LunarPhasePolynomial(int row, double k, double t) {
  if (row < 0 || row > 4) return 0.0;
  const double* c = kPhasePolynomials[row];
  return c[0] + c[1] * k + t * t * (c[2] + t * (c[3] + t * c[4]));
}

// Corrects the mean phase by periodic terms. phase counts quarters of a lunation: k = 0 with phase
// 2 gives kk = 0.5 and a mean full moon at 2451564.86294.
double LunarPhaseJD(int k, int phase) {
  const double kk = k + phase / 4.0;
  const double t = kk / 1236.85;
  double jde = LunarPhasePolynomial(0, kk, t);
  const double m = ModPlusMinusPi(LunarPhasePolynomial(1, kk, t) * kDegToRad);
  const double mMoon = ModPlusMinusPi(LunarPhasePolynomial(2, kk, t) * kDegToRad);
  const double f = ModPlusMinusPi(LunarPhasePolynomial(3, kk, t) * kDegToRad);
  const double omega = ModPlusMinusPi(LunarPhasePolynomial(4, kk, t) * kDegToRad);

  double sM[3], cM[3], sMm[4], cMm[4], sF[2], cF[2];
  SinCosMultiples(m, 3, sM, cM);
  SinCosMultiples(mMoon, 4, sMm, cMm);
  SinCosMultiples(f, 2, sF, cF);
  const double e = 1.0 - 0.002516 * t - 0.0000074 * t * t;
  // All scales are 1 here because ePower applies e below; scaling m as well would apply it twice.
  const TMultiples args[3] = {{sM, cM, 1.0}, {sMm, cMm, 1.0}, {sF, cF, 1.0}};

  jde -= 0.00017 * std::sin(omega);
  for (const TPhaseCorrection& row : kPhaseCorrections) {
    double sa, ca;
    ComposeArgument(row.multipliers, 3, args, sa, ca);
    if (row.ePower == 1) sa *= e;
    if (row.ePower == 2) sa *= e * e;
    const double coefficient = phase == 0 ? row.newMoon : phase == 2 ? row.fullMoon : row.quarters;
    jde += coefficient * sa;
  }
  // w delays the first quarter and advances the last by the same expression, roughly 0.00306 day
  // or 4.4 minutes.
  if (phase == 1 || phase == 3) {
    const double w = 0.00306 - 0.00038 * e * cM[0] + 0.00026 * cMm[0] - 0.00002 * std::cos(mMoon - m) +
                     0.00002 * std::cos(mMoon + m) + 0.00002 * cF[1];
    jde += phase == 1 ? w : -w;
  }
  for (int j = 0; j < 14; ++j) {
    double argDeg = kAdditionalCorrections[j].phaseDeg + kAdditionalCorrections[j].rateDeg * kk;
    // The first entry alone has a term in t squared, which the table has no column for.
    if (j == 0) argDeg -= 0.009173 * t * t;
    jde += kAdditionalCorrections[j].coefficient * std::sin(argDeg * kDegToRad);
  }
  // Subtracting the difference between dynamical and universal time, turned from seconds into
  // days, makes the result comparable with the jd given to LunarPhasesAround.
  return jde - DeltaTSeconds(jde) / 86400.0;
}

namespace {

// The phases of a lunation depend on whole numbers only, and the records of one
// session lie in few lunations: the last instants found are kept per thread.
double MemoisedLunarPhaseJD(int k, int phase) {
  struct Entry {
    // Phase -1 marks an empty entry, so a request for k = 0 cannot match one that was never
    // filled.
    int k = 0, phase = -1;
    double jd = 0;
  };
  thread_local std::array<Entry, 8> memo;
  // Two consecutive lunations fill the eight slots without collision. Unsigned wrapping keeps this
  // true for negative k: k = -1 with phase 0 gives -4 and slot 4. Lunations two apart share slots,
  // hence the comparison of k and phase before an entry is used.
  Entry& entry = memo[static_cast<unsigned>(k * 4 + phase) % memo.size()];
  if (entry.k != k || entry.phase != phase) entry = {k, phase, LunarPhaseJD(k, phase)};
  return entry.jd;
}

}  // namespace

// Guesses the lunation from the mean rate, then moves it by one if the computed new moons show
// that jd lies outside. Only one of the two moves can happen: after a step down, next is the new
// moon already found to be later than jd.
void LunarPhasesAround(double jd, double& ageDays, double& newMoon, double& firstQuarter, double& fullMoon,
                       double& lastQuarter) {
  const double estimate = (jd - 2451550.25) / 365.2422 * 12.3685;
  int k = static_cast<int>(std::trunc(estimate));
  // trunc rounds toward zero, so negative estimates need a step down: -1.02 becomes -1 and then
  // -2.
  if (k < 0) k -= 1;
  newMoon = MemoisedLunarPhaseJD(k, 0);
  if (newMoon > jd) {
    --k;
    newMoon = MemoisedLunarPhaseJD(k, 0);
  }
  const double next = MemoisedLunarPhaseJD(k + 1, 0);
  if (jd > next) {
    ++k;
    newMoon = MemoisedLunarPhaseJD(k, 0);
  }
  firstQuarter = MemoisedLunarPhaseJD(k, 1);
  fullMoon = MemoisedLunarPhaseJD(k, 2);
  lastQuarter = MemoisedLunarPhaseJD(k, 3);
  ageDays = jd - newMoon;
}
