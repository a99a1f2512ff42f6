/*
 * Computes the five major moons of Uranus from the GUST86 theory and fills the moon fields of a
 * Uranus record. Gust86SatelliteOffsets finds the planet and its light time, evaluates the shared
 * arguments once, then takes each moon from elements through Kepler's equation to a position, and
 * from there to sky offsets in Uranus radii. BerechneEphemeriden turns these offsets to the
 * planet's axis, derives the view from the Sun and calls the shared shadow, transit and
 * physical-ephemeris routines. If one orbit cannot be solved, no moon is reported.
 */
#include "astro/sat_uranus.h"

#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "astro/planet_positions.h"
#include "astro/sat_projection.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/coordinates.h"

#include <cmath>

namespace {

constexpr double kArcsec = kDegToRad / 3600.0;

// GM of the moons and of the whole system, km^3 / s^2.
constexpr double kMoonGM[5] = {4.4, 86.1, 84.0, 230.0, 200.0};
constexpr double kSystemGM = 5794554.5;
// The system value less the five moons, 604.5 in total, leaves 5793950. The summands repeat
// kMoonGM and must be kept equal to it.
constexpr double kUranusGM = kSystemGM - (4.4 + 86.1 + 84.0 + 230.0 + 200.0);
// Frequencies and phases of the arguments: mean longitudes (rad/day), apsides
// and nodes (degrees per Julian year).
constexpr double kN[5] = {4.44519055, 2.492952519, 1.516148111, 0.721718509, 0.46669212};
constexpr double kPhiN[5] = {-0.238051, 3.098046, 2.285402, 0.856359, -0.915592};
constexpr double kE[5] = {20.082, 6.217, 2.865, 2.078, 0.386};
constexpr double kPhiE[5] = {0.611392, 2.408974, 2.067774, 0.735131, 0.426767};
constexpr double kI[5] = {-20.309, -6.288, -2.836, -1.843, -0.259};
constexpr double kPhiI[5] = {5.702313, 0.395757, 0.589326, 1.746237, 4.206896};
// Pole of the theory's equatorial frame on the B1950 equator.
constexpr double kPoleRa = 1.3370385623111227;
constexpr double kPoleDec = 0.26236177166923647;

// Day zero of the theory: rates and phases count days from here. kB1950 serves only as the
// starting epoch of the precession.
constexpr double kElementsEpoch = 2444239.5;
constexpr double kB1950 = 2433282.423;
constexpr double kEquinoxOffset = 2.545271825825064e-6;  // 0.525 arc seconds
constexpr double kUranusRadiusKm = 25559.0;
constexpr double kKmPerAU = 149597870.0;
constexpr double kLightDaysPerAU = 0.00577551831;
constexpr int kKeplerIterations = 20;
// Halvings of a Newton step that overshoots; far beyond what a finite step needs.
constexpr int kMaxHalvings = 1100;
constexpr int kFallbackIterations = 100;
// A solution is taken when it satisfies Kepler's equation to this (radians).
constexpr double kKeplerResidual = 1e-12;

// Adds a constant, a secular part and a periodic series. Each term's argument is a combination of
// the 15 shared angles, weighted by term.m in the order set by Gust86Arguments. The flag picks the
// sine for the imaginary partner of a pair (h, p) and for lambda, the cosine for n, k and q.
double ElementSum(const TGust86Element& element, double days, const TGust86Arguments& args, bool sine) {
  double sum = element.constant + element.rate * days;
  for (int32_t i = 0; i < element.count; ++i) {
    const TGust86Term& term = element.terms[i];
    double argument = 0.0;
    for (int j = 0; j < 15; ++j) argument += term.m[j] * args[j];
    sum += term.coefficient * (sine ? std::sin(argument) : std::cos(argument));
  }
  return sum;
}

// Uranus as seen from the Earth at the same instant: ecliptic longitude,
// latitude (radians) and distance (AU), mean equinox of the date.
TTriple GeocentricUranus(double jde) {
  const double t = (jde - 2451545.0) / 36525.0;
  TTriple earth, uranus;
  EarthHeliocentricLBR(t, earth[0], earth[1], earth[2]);
  UranusHeliocentricLBR(t, uranus[0], uranus[1], uranus[2]);
  return SphericalDifference(uranus, earth);
}

TSatVector ScaledToRadii(const TSatVector& v) {
  return {v[0] / kUranusRadiusKm, v[1] / kUranusRadiusKm, v[2] / kUranusRadiusKm};
}

}  // namespace

// Slots 0-4 hold the mean longitudes, 5-9 the apsides and 10-14 the nodes. The last two groups are
// tabulated in degrees per year, so perYear turns 20.082 into about 9.596e-4 radians per day.
// Reducing an angle to one turn leaves the series unchanged as long as its multipliers are whole
// numbers.
TGust86Arguments TClassEphemMoonUra::Gust86Arguments(double days) {
  TGust86Arguments args;
  const double perYear = kDegToRad / 365.25;
  for (int k = 0; k < 5; ++k) {
    args[k] = Mod2Pi(kN[k] * days + kPhiN[k]);
    args[5 + k] = Mod2Pi(kE[k] * perYear * days + kPhiE[k]);
    args[10 + k] = Mod2Pi(kI[k] * perYear * days + kPhiI[k]);
  }
  return args;
}

// The table rows must stand in the order n, lambda, k, h, q, p. A moon number outside 1..5 leaves
// e untouched. The mean longitude comes back unreduced; Gust86SatelliteOffsets brings it into one
// turn.
bool TClassEphemMoonUra::Gust86Elements(int moon, double days, const TGust86Arguments& args, TGust86Elements& e) {
  if (moon < 1 || moon > 5) return false;
  const TGust86Element* table = kGust86Elements[moon - 1];
  e.n = ElementSum(table[0], days, args, false);
  e.lambda = ElementSum(table[1], days, args, true);
  e.k = ElementSum(table[2], days, args, false);
  e.h = ElementSum(table[3], days, args, true);
  e.q = ElementSum(table[4], days, args, false);
  e.p = ElementSum(table[5], days, args, true);
  return true;
}

// This and the next four are shorthands with a fixed moon number, so the range check in
// Gust86Elements cannot fail and its result is dropped.
TGust86Elements TClassEphemMoonUra::MirandaElements(double days, const TGust86Arguments& args) {
  TGust86Elements e;
  Gust86Elements(1, days, args, e);
  return e;
}

TGust86Elements TClassEphemMoonUra::ArielElements(double days, const TGust86Arguments& args) {
  TGust86Elements e;
  Gust86Elements(2, days, args, e);
  return e;
}

TGust86Elements TClassEphemMoonUra::UmbrielElements(double days, const TGust86Arguments& args) {
  TGust86Elements e;
  Gust86Elements(3, days, args, e);
  return e;
}

TGust86Elements TClassEphemMoonUra::TitaniaElements(double days, const TGust86Arguments& args) {
  TGust86Elements e;
  Gust86Elements(4, days, args, e);
  return e;
}

TGust86Elements TClassEphemMoonUra::OberonElements(double days, const TGust86Arguments& args) {
  TGust86Elements e;
  Gust86Elements(5, days, args, e);
  return e;
}

// Solves F - k sin F + h cos F = lambda for the eccentric longitude F. Damped Newton steps come
// first, plain ones from lambda if those miss the root. The flag starts out true for the early
// returns, and only the fallback can clear it; without the pointer a caller cannot tell an
// unsolved result.
double TClassEphemMoonUra::SolveKeplerKH(double lambda, double k, double h, bool* converged) {
  if (converged) *converged = true;
  if (lambda == 0.0) return 0.0;
  auto residual = [&](double f) { return f - k * std::sin(f) + h * std::cos(f) - lambda; };
  double f0 = lambda;
  // The first step may be no longer than |lambda|, and each later one no longer than the step
  // before it.
  double e0 = std::fabs(lambda);
  double f = f0;
  for (int iteration = 0; iteration < kKeplerIterations; ++iteration) {
    const double r = residual(f0);
    const double s = r / (1.0 - k * std::cos(f0) - h * std::sin(f0));
    // Halve the step until it is no longer than the previous one.
    int j = 0;
    double scale = 1.0;
    f = f0 - s;
    // With lambda 0.001, k 0 and h -0.003 the full step is about 0.003; two halvings bring it to
    // 0.00075, within the bound of 0.001. The negated comparison also holds for a NaN, which then
    // runs into the halving limit instead of being accepted.
    while (!(std::fabs(f - f0) <= e0)) {
      if (++j > kMaxHalvings) break;
      scale *= 0.5;
      f = f0 - s * scale;
    }
    if (j > kMaxHalvings) {
      f = f0;
      break;
    }
    const double step = std::fabs(f - f0);
    // Only an unhalved step counts as settled, since a step made small by halving says nothing
    // about the distance to the root. Iterations that end without meeting this are judged by their
    // residual below the loop.
    if (j == 0 && step <= 1e-16 && r <= 1e-16) return f;
    e0 = step;
    f0 = f;
  }
  if (std::fabs(residual(f)) < kKeplerResidual) return f;

  // The steps above never grow beyond |lambda|: for a mean longitude within
  // about e / 20 of zero they crawl and do not reach the root in time. Plain
  // Newton steps from lambda settle there.
  f = lambda;
  for (int iteration = 0; iteration < kFallbackIterations; ++iteration) {
    const double step = residual(f) / (1.0 - k * std::cos(f) - h * std::sin(f));
    f -= step;
    if (std::fabs(step) < 1e-15) break;
  }
  // The residual decides, not the last step, so a NaN or a run that never settled is reported as
  // unsolved.
  if (converged) *converged = std::fabs(residual(f)) < kKeplerResidual;
  return f;
}

// Lengths come out in the unit of a. The in-plane coordinates x1, y1 are tilted by q and p, where
// w is the cosine of half the inclination. An eccentricity above 1 or q*q + p*p above 1 makes a
// square root NaN, which ends in false by way of the solver or the final check.
bool TClassEphemMoonUra::EllipticToPosition(double a, const TGust86Elements& e, TSatVector& position) {
  const double phi = std::sqrt(1.0 - e.k * e.k - e.h * e.h);
  const double psi = 1.0 / (1.0 + phi);
  const double w = std::sqrt(1.0 - e.q * e.q - e.p * e.p);
  bool converged = false;
  const double f = SolveKeplerKH(e.lambda, e.k, e.h, &converged);
  if (!converged) return false;
  // By Kepler's equation this equals lambda - F; it vanishes for a circular orbit, where x1 and y1
  // reduce to a cos F and a sin F.
  const double d = -e.k * std::sin(f) + e.h * std::cos(f);
  const double x1 = a * (std::cos(f) - psi * e.h * d - e.k);
  const double y1 = a * (std::sin(f) + psi * e.k * d - e.h);
  position = {(1.0 - 2.0 * e.p * e.p) * x1 + 2.0 * e.p * e.q * y1, 2.0 * e.p * e.q * x1 + (1.0 - 2.0 * e.q * e.q) * y1,
              -2.0 * e.p * w * x1 + 2.0 * e.q * w * y1};
  return IsFiniteVector(position);
}

// A turn about the z axis; sign +1 raises right ascensions by 0.525 arc seconds, -1 lowers them.
TSatVector TClassEphemMoonUra::RotateEquinoxOffset(int sign, const TSatVector& v) {
  const double angle = sign * kEquinoxOffset;
  const double c = std::cos(angle), s = std::sin(angle);
  return {v[0] * c - v[1] * s, v[0] * s + v[1] * c, v[2]};
}

// The epochs a and b are Julian dates, not years, and v must refer to the mean equator and equinox
// of a. Equal epochs make all three angles zero and return v unchanged.
TSatVector TClassEphemMoonUra::PrecessVectorIAU1976(double a, double b, const TSatVector& v) {
  const double bigT = (a - 2451545.0) / 36525.0;
  const double t = (b - a) / 36525.0;
  const double common = 2306.2181 + 1.39656 * bigT - 0.000139 * bigT * bigT;
  const double zeta = (common * t + (0.30188 - 0.000345 * bigT) * t * t + 0.017998 * t * t * t) * kArcsec;
  const double z = (common * t + (1.09468 + 0.000066 * bigT) * t * t + 0.018203 * t * t * t) * kArcsec;
  const double theta = ((2004.3109 - 0.8533 * bigT - 0.000217 * bigT * bigT) * t - (0.42665 + 0.000217 * bigT) * t * t -
                        0.041833 * t * t * t) *
                       kArcsec;
  const double cz = std::cos(zeta), sz = std::sin(zeta), cZ = std::cos(z), sZ = std::sin(z);
  const double ct = std::cos(theta), st = std::sin(theta);
  const double m[9] = {cz * ct * cZ - sz * sZ,
                       -sz * ct * cZ - cz * sZ,
                       -st * cZ,
                       cz * ct * sZ + sz * cZ,
                       -sz * ct * sZ + cz * cZ,
                       -st * sZ,
                       cz * st,
                       -sz * st,
                       ct};
  return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
          m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

// Projects the moon in parallel along the line of sight, so only the planet's direction matters,
// not its distance. Both vectors must share one equatorial frame, and moon must be in kilometres.
// The result is x to the west, y to the north and z away from the observer: for a planet on the x
// axis, a moon at (0, 25559, 0) gives x = -1.
TSatVector TClassEphemMoonUra::MoonSkyOffsets(const TSatVector& planet, const TSatVector& moon) {
  const double alpha = std::atan2(planet[1], planet[0]);
  const double distance = std::sqrt(planet[0] * planet[0] + planet[1] * planet[1] + planet[2] * planet[2]);
  const double delta = std::asin(planet[2] / distance);
  const double east = -moon[0] * std::sin(alpha) + moon[1] * std::cos(alpha);
  const double d = moon[0] * std::cos(alpha) + moon[1] * std::sin(alpha);
  const double north = moon[2] * std::cos(delta) - d * std::sin(delta);
  const double depth = d * std::cos(delta) + moon[2] * std::sin(delta);
  return ScaledToRadii({-east, north, depth});
}

TSatVector TClassEphemMoonUra::EarthViewToSunView(const TSatVector& v, double alpha, double delta, double alphaH,
                                                  double deltaH) {
  const double h = alpha - alphaH;
  const double e = deltaH - delta;
  const double x1 = v[0] * std::cos(h) - v[2] * std::sin(h);
  const double z1 = v[0] * std::sin(h) + v[2] * std::cos(h);
  return {x1, v[1] * std::cos(e) - z1 * std::sin(e), v[1] * std::sin(e) + z1 * std::cos(e)};
}

void TClassEphemMoonUra::UranusGeocentricPosition(double t, TSatVector& position, double& lightTimeDays) {
  TTriple g = GeocentricUranus(t);
  // The first estimate ignores light time; the two passes then evaluate the series at t less the
  // light time of the previous distance.
  for (int pass = 0; pass < 2; ++pass) g = GeocentricUranus(t - g[2] * kLightDaysPerAU);
  const double tau = g[2] * kLightDaysPerAU;
  const double l = Mod2Pi(g[0]), b = g[1], r = g[2];
  double x = r * std::cos(b) * std::cos(l);
  double y = r * std::cos(b) * std::sin(l);
  const double z = r * std::sin(b);

  // The series place the Earth at the light-time corrected instant too; move
  // it back to t along its orbit.
  const double years = (t - 2451545.0) / 365.25;
  // The shift is the Earth's velocity times tau with reversed sign. At 19 AU tau is about 0.11
  // days and the shift about 0.0019 AU. It lies in the ecliptic, so z stays as it is.
  const double tauYears = tau / 365.25;
  const double e = 1.388122 - 6.28332 * years;
  const double d = 0.365348 + 12.566395 * years;
  x += (0.99986 * std::sin(e) + 0.00374 * std::sin(d) + 0.01628 * std::cos(d)) * 6.28332 * tauYears;
  y += (0.99986 * std::cos(e) + 0.01628 * std::sin(d) - 0.00374 * std::cos(d)) * 6.28332 * tauYears;

  const double bigT = (t - 2451545.0) / 36525.0;
  const double eps = (84381.409 - 46.8093 * bigT - 0.00015 * bigT * bigT + 0.002001 * bigT * bigT * bigT) * kArcsec;
  // Turns ecliptic axes into the mean equator of date, the frame MoonSkyOffsets needs for both
  // vectors.
  position = {x, y * std::cos(eps) - z * std::sin(eps), z * std::cos(eps) + y * std::sin(eps)};
  lightTimeDays = tau;
}

bool TClassEphemMoonUra::Gust86SatelliteOffsets(double t, std::array<TSatVector, 5>& offsets) {
  TSatVector planet;
  double tau = 0.0;
  UranusGeocentricPosition(t, planet, tau);
  for (double& c : planet) c *= kKmPerAU;

  // The moons are seen where they stood when the light left them, so tau is taken off here. The
  // caller must therefore pass t uncorrected.
  const double days = t - kElementsEpoch - tau;
  const TGust86Arguments args = Gust86Arguments(days);
  const double sa = std::sin(kPoleRa), ca = std::cos(kPoleRa), sd = std::sin(kPoleDec), cd = std::cos(kPoleDec);
  for (int moon = 1; moon <= 5; ++moon) {
    TGust86Elements e;
    Gust86Elements(moon, days, args, e);
    // Kepler's third law with n in radians per day, hence the seconds per day squared. For
    // Miranda, n near 4.4452 gives about 129 800 km.
    const double a = CubeRoot((kUranusGM + kMoonGM[moon - 1]) * 86400.0 * 86400.0 / (e.n * e.n));
    // A large angle would cost the solver its accuracy: near 1e5 radians neighbouring doubles lie
    // 1.5e-11 apart, coarser than the accepted residual of 1e-12.
    e.lambda = Mod2Pi(e.lambda);
    TSatVector v;
    // Leaving here keeps the offsets of earlier moons but does not set the rest, so the array is
    // usable only after true.
    if (!EllipticToPosition(a, e, v)) return false;
    // Theory frame -> B1950 equator -> FK5 equinox -> mean equator of date.
    const TSatVector b1950 = {sa * v[0] + ca * sd * v[1] + ca * cd * v[2], -ca * v[0] + sa * sd * v[1] + sa * cd * v[2],
                              -cd * v[1] + sd * v[2]};
    // The equinox offset belongs to the B1950 frame and must be applied before precession. The
    // target epoch is t, not t - tau, to match the frame of the planet vector.
    const TSatVector ofDate = PrecessVectorIAU1976(kB1950, t, RotateEquinoxOffset(1, b1950));
    offsets[moon - 1] = MoonSkyOffsets(planet, ofDate);
    if (!IsFiniteVector(offsets[moon - 1])) return false;
  }
  return true;
}

namespace {

constexpr double kRadiusFraction[5] = {0.00923, 0.02265, 0.02289, 0.03087, 0.02977};
constexpr double kAbsoluteMagnitude[5] = {3.6, 1.45, 2.1, 1.02, 1.23};
// The projection of this family works on sky-plane offsets and needs no
// perspective or light-time data.
constexpr double kNoLightRatio[5] = {0, 0, 0, 0, 0};

// Angles are in degrees, t in Julian centuries and d in days; w is not reduced to one turn. The
// rates match the orbital motion: Miranda's 4.44519055 radians per day in kN is 254.69 degrees,
// here with a minus sign. Any number other than 1 to 4 is treated as Oberon.
bool UranusMoonRotation(int moon, double t, double d, double& alpha, double& delta, double& w) {
  const double u11 = (102.23 - 2024.22 * t) * kDeg, u12 = (316.41 + 2863.96 * t) * kDeg;
  const double u13 = (304.01 - 51.94 * t) * kDeg, u14 = (308.71 - 93.17 * t) * kDeg;
  const double u15 = (340.82 - 75.32 * t) * kDeg, u16 = (259.14 - 504.81 * t) * kDeg;
  switch (moon) {
    case 1:  // Miranda
      alpha = 257.43 + 4.41 * std::sin(u11) - 0.04 * std::sin(2.0 * u11);
      delta = -15.08 + 4.25 * std::cos(u11) - 0.02 * std::cos(2.0 * u11);
      w = 30.70 - 254.6906892 * d - 1.27 * std::sin(u12) + 0.15 * std::sin(2.0 * u12) + 1.15 * std::sin(u11) -
          0.09 * std::sin(2.0 * u11);
      return true;
    case 2:  // Ariel
      alpha = 257.43 + 0.29 * std::sin(u13);
      delta = -15.10 + 0.28 * std::cos(u13);
      w = 156.22 - 142.8356681 * d + 0.05 * std::sin(u12) + 0.08 * std::sin(u13);
      return true;
    case 3:  // Umbriel
      alpha = 257.43 + 0.21 * std::sin(u14);
      delta = -15.10 + 0.20 * std::cos(u14);
      w = 108.05 - 86.8688923 * d - 0.09 * std::sin(u12) + 0.06 * std::sin(u14);
      return true;
    case 4:  // Titania
      alpha = 257.43 + 0.29 * std::sin(u15);
      delta = -15.10 + 0.28 * std::cos(u15);
      w = 77.74 - 41.3514316 * d + 0.08 * std::sin(u15);
      return true;
    default:  // Oberon
      alpha = 257.43 + 0.16 * std::sin(u16);
      delta = -15.10 + 0.16 * std::cos(u16);
      w = 6.77 - 26.7394932 * d + 0.04 * std::sin(u16);
      return true;
  }
}

double UranusMoonPhaseLaw(int moon, double) { return kAbsoluteMagnitude[moon - 1]; }

const TSatFamily kUranusFamily = {5,
                                  kUranusRadiusKm * 1000.0,
                                  PlanetEquatorialRadiusKm[_Uranus],
                                  PlanetAxisRatio[_Uranus],
                                  kNoLightRatio,
                                  kRadiusFraction,
                                  UranusMoonRotation,
                                  UranusMoonPhaseLaw};

}  // namespace

bool TClassEphemMoonUra::BerechneEphemeriden(TClassEphemeridenParameter& r) const {
  // Clearing comes before the validity test, so even a refused record loses its old moon values
  // and its valid flag.
  ClearMoonFields(r, kUranusFamily.moonCount);
  r.mPlanetenMondEphemeridenGueltig = false;
  if (!r.mPlanetenEphemeridenGueltig) return false;

  std::array<TSatVector, 5> offsets;
  // Takes the plain date because the light time is subtracted inside; a corrected date would
  // subtract it twice.
  if (!Gust86SatelliteOffsets(RecordJDE(r), offsets)) {
    ClearMoonFields(r, kUranusFamily.moonCount);
    return false;
  }
  const double p = r.mPoswDeg * kDeg, ph = r.mPoswhDeg * kDeg;
  for (int moon = 1; moon <= 5; ++moon) {
    const int i = moon - 1;
    const TSatVector& o = offsets[i];
    // Turns the sky axes by p, so that a point at position angle p, counted from north through
    // east, lands on the positive y axis: x = -sin p, y = cos p gives (0, 1).
    r.mXmon[i] = o[0] * std::cos(p) + o[1] * std::sin(p);
    r.mYmon[i] = -o[0] * std::sin(p) + o[1] * std::cos(p);
    r.mZmon[i] = o[2];
    // Starts from the unturned offsets o, because the view from the Sun has its own position angle
    // ph.
    const TSatVector s = EarthViewToSunView(o, r.mAlphplaRad, r.mDeclplaRad, r.mAlphplahRad, r.mDeclplahRad);
    r.mXsh[i] = r.mXsat[i] = s[0] * std::cos(ph) + s[1] * std::sin(ph);
    r.mYsh[i] = r.mYsat[i] = -s[0] * std::sin(ph) + s[1] * std::cos(ph);
    r.mZsh[i] = r.mZsat[i] = s[2];
    // Only the record, the moon number and the axis ratio are passed, so this moon's coordinates
    // have to be stored first.
    ComputeShadowAndTransit(r, moon, kUranusFamily.axisRatio);
  }
  ComputeMoonPhysicalEphemeris(r, kUranusFamily);
  r.mPlanetenMondEphemeridenGueltig = true;
  return true;
}
