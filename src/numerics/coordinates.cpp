/*
 * Converts positions between spherical, rectangular, ecliptic, equatorial and horizontal form,
 * corrects them for the observer's place and derives event times, rotations, shadow radii and sky
 * offsets. The functions keep no state between calls and return by value or through reference
 * arguments. RiseTransitSet has the longest path: it brings the right ascensions onto one branch,
 * estimates the times as day fractions and passes the events to refine to RefineEventInDay. That
 * runs the Newton steps of RefineEvent on a common RiseSetInput and folds the time back into the
 * day.
 */
#include "numerics/coordinates.h"

#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/julian_date.h"

#include <cmath>

namespace {

constexpr double kEarthAxisRatio = 0.9966471868221031;  // 1 - 1/298.257
constexpr double kEarthRadiusMetres = 6378140.0;
constexpr double kSunRadiusAU = 0.00465247266;
// Twice kSunRadiusAU. The two must change together, since PenumbraRadius builds on an umbra radius
// computed with the other.
constexpr double kSunDiameterAU = 0.00930494532;
// Sidereal rotation of the Earth per mean solar day (360.985647 degrees).
constexpr double kSiderealPerDay = 6.300388092591991;
constexpr double kThirtyDegrees = 30.0 * kDegToRad;

// Refinement of one event: a well-posed case needs two to four steps.
constexpr int kMaxRefinementSteps = 50;
// About 17 seconds. The last step is still added before the test, so the remaining error is
// normally much smaller than this.
constexpr double kConvergedDays = 0.0002;

// Day fraction reduced to 0 <= m < 1 (a tiny negative would round to 1).
double ReduceToDay(double m) {
  double r = m - std::floor(m);
  if (r >= 1.0) r = 0.0;
  return r;
}

// Everything that stays fixed while one day's events are refined. The right ascensions must
// already lie next to alpha2, because the interpolation takes plain differences.
struct RiseSetInput {
  double theta0, longitude, sinPhi, cosPhi, h0;
  double alpha1, alpha2, alpha3, delta1, delta2, delta3;
  bool linear;
};

double Interpolated(const RiseSetInput& in, double y1, double y2, double y3, double m) {
  // The linear form runs from the day itself to the day after and ignores y1.
  return in.linear ? Interpolate2Point(y2, y3, m) : Interpolate3Point(y1, y2, y3, m);
}

// Newton steps for one event until the step is below kConvergedDays. False
// (m unchanged) when the step limit is reached or a step is degenerate
// (zero denominator, non-finite step).
bool RefineEvent(const RiseSetInput& in, bool isTransit, double& m) {
  double x = m;
  for (int step = 0; step < kMaxRefinementSteps; ++step) {
    const double theta = in.theta0 + kSiderealPerDay * x;
    const double alpha = Interpolated(in, in.alpha1, in.alpha2, in.alpha3, x);
    // Longitude counts west, so it is subtracted. Wrapping to half a turn either side makes a
    // transit step take the short way.
    const double hourAngle = ModPlusMinusPi(theta - in.longitude - alpha);
    double dm;
    if (isTransit) {
      // At transit the hour angle is 0. An angle of +0.1 rad means the transit has passed, and the
      // step is -0.0159 day, about 23 minutes back.
      dm = -hourAngle / kTwoPi;
    } else {
      const double delta = Interpolated(in, in.delta1, in.delta2, in.delta3, x);
      const double h = ArcSinSafe(in.sinPhi * std::sin(delta) + in.cosPhi * std::cos(delta) * std::cos(hourAngle));
      // With the division by cos(h) below, this is the rate of altitude for a fixed body and one
      // turn per day. The approximation affects only the step size, as altitude is recomputed from
      // the interpolated position each time. It vanishes at a pole or on the meridian.
      const double denominator = kTwoPi * std::cos(delta) * in.cosPhi * std::sin(hourAngle);
      if (denominator == 0.0) return false;
      dm = std::cos(h) * (h - in.h0) / denominator;
    }
    if (!std::isfinite(dm)) return false;
    x += dm;
    if (std::fabs(dm) < kConvergedDays) {
      m = x;
      return true;
    }
  }
  return false;
}

// Refines one event and reduces it to the day. A refinement that leaves the
// day means that the day has no such event of its own (the neighbouring day's
// event slipped over midnight); its time is then reduced like any other.
bool RefineEventInDay(const RiseSetInput& in, bool isTransit, double& m) {
  // On failure m still holds the estimate, so reducing it is harmless and the caller gets a usable
  // day fraction.
  const bool converged = RefineEvent(in, isTransit, m);
  m = ReduceToDay(m);
  return converged;
}

}  // namespace

TTriple SphericalToRectangular(const TTriple& s) {
  const double cl = std::cos(s[1]);
  return {s[2] * cl * std::cos(s[0]), s[2] * cl * std::sin(s[0]), s[2] * std::sin(s[1])};
}

TTriple RectangularToSpherical(const TTriple& v) {
  const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  const double lat = r == 0.0 ? 0.0 : ArcSinSafe(v[2] / r);
  return {ArcTan2Pos(v[1], v[0]), lat, r};
}

TTriple SphericalDifference(const TTriple& p1, const TTriple& p2) {
  const TTriple a = SphericalToRectangular(p1);
  const TTriple b = SphericalToRectangular(p2);
  return RectangularToSpherical({a[0] - b[0], a[1] - b[1], a[2] - b[2]});
}

void EclipticToEquatorial(double lambda, double beta, double eps, double& alpha, double& delta) {
  const double cb = std::cos(beta);
  const double sb = std::sin(beta);
  const double ce = std::cos(eps);
  const double se = std::sin(eps);
  // Both arguments carry the factor cos(beta), so no tangent of beta is needed and the ecliptic
  // pole stays finite: beta = 90° gives alpha = 270° and delta = 90° - eps.
  alpha = ArcTan2Pos(cb * std::sin(lambda) * ce - sb * se, cb * std::cos(lambda));
  delta = ArcSinSafe(sb * ce + cb * se * std::sin(lambda));
}

void EquatorialToEcliptic(double alpha, double delta, double eps, double& lambda, double& beta) {
  const double ce = std::cos(eps);
  const double se = std::sin(eps);
  lambda = ArcTan2Pos(std::sin(alpha) * ce + TanSafe(delta) * se, std::cos(alpha));
  beta = ArcSinSafe(std::sin(delta) * ce - std::cos(delta) * se * std::sin(alpha));
}

void EquatorialToHorizontal(double alpha, double delta, double localSiderealTime, double latitude, double& azimuth,
                            double& altitude) {
  const double h = localSiderealTime - alpha;
  const double sp = std::sin(latitude);
  const double cp = std::cos(latitude);
  // On the meridian at latitude 50° with delta = 0 the arguments are 0 and sin 50°, which gives
  // azimuth 0, the south.
  azimuth = ArcTan2Pos(std::sin(h), std::cos(h) * sp - TanSafe(delta) * cp);
  altitude = ArcSinSafe(sp * std::sin(delta) + cp * std::cos(delta) * std::cos(h));
}

void ObserverGeocentricTerms(double latitude, double heightMetres, double& rhoCosPhi, double& rhoSinPhi) {
  // u is the reduced latitude on the flattened Earth. At sea level the results are (1, 0) on the
  // equator, and at the pole rhoSinPhi equals the axis ratio.
  const double u = std::atan(kEarthAxisRatio * TanSafe(latitude));
  const double k = heightMetres / kEarthRadiusMetres;
  rhoSinPhi = kEarthAxisRatio * std::sin(u) + k * std::sin(latitude);
  rhoCosPhi = std::cos(u) + k * std::cos(latitude);
}

void TopocentricPosition(double sinParallax, double localSiderealTime, double rhoCosPhi, double rhoSinPhi,
                         double& alpha, double& delta, double& distanceRatio) {
  const double h = localSiderealTime - alpha;
  const double cd = std::cos(delta);
  const double x = cd * std::sin(h);
  // Subtracts the observer's place from the unit vector to the body, in units of the geocentric
  // distance. A body overhead on the equator with sinParallax 0.0166 leaves y = 0.9834 and a
  // distance ratio of 1.0169.
  const double y = cd * std::cos(h) - rhoCosPhi * sinParallax;
  const double z = std::sin(delta) - rhoSinPhi * sinParallax;
  const double r = std::sqrt(x * x + y * y + z * z);
  alpha = Mod2Pi(localSiderealTime - ArcTan2Pos(x, y));
  delta = ArcSinSafe(z / r);
  distanceRatio = 1.0 / r;
}

bool RiseTransitSet(double t, double alpha1, double delta1, double alpha2, double delta2, double alpha3, double delta3,
                    double h0, double longitude, double latitude, double& rise, double& transit, double& set,
                    int& status, bool linear) {
  // Right ascensions next to alpha2, so that interpolation never runs the
  // long way round through 0.
  if (!linear) alpha1 = alpha2 + ModPlusMinusPi(alpha1 - alpha2);
  // In degrees, 359 followed by 1 becomes 359 followed by 361. In linear mode alpha1 stays as
  // given because it is not read.
  alpha3 = alpha2 + ModPlusMinusPi(alpha3 - alpha2);

  RiseSetInput in{};
  in.theta0 = GreenwichSiderealTimeRad(t);
  in.longitude = longitude;
  in.sinPhi = std::sin(latitude);
  in.cosPhi = std::cos(latitude);
  in.h0 = h0;
  in.alpha1 = alpha1;
  in.alpha2 = alpha2;
  in.alpha3 = alpha3;
  in.delta1 = delta1;
  in.delta2 = delta2;
  in.delta3 = delta3;
  in.linear = linear;

  status = _RisesAndSets;
  // Solves hour angle = 0 for the day fraction with alpha2 held fixed; the refinement then
  // accounts for the body's motion.
  double m0 = ReduceToDay((alpha2 + longitude - in.theta0) / kTwoPi);
  double m1 = m0;
  double m2 = m0;

  // cos H0 without dividing by zero at a pole (or for a body at a pole).
  const double numerator = std::sin(h0) - in.sinPhi * std::sin(delta2);
  const double denominator = in.cosPhi * std::cos(delta2);
  // A cosine below -1 means the body never sinks to h0, above 1 that it never reaches it. Latitude
  // 60°, delta 40° and h0 = 0 give -1.45, always above. With a zero denominator the sign of the
  // numerator decides.
  const bool hasHourAngle = denominator != 0.0 && std::fabs(numerator / denominator) <= 1.0;
  if (hasHourAngle) {
    const double h0Angle = ArcCosSafe(numerator / denominator);
    m1 = ReduceToDay(m0 - h0Angle / kTwoPi);
    m2 = ReduceToDay(m0 + h0Angle / kTwoPi);
  } else if (denominator == 0.0 ? numerator < 0.0 : numerator / denominator < -1.0) {
    m1 = ReduceToDay(m0 - 0.5);
    m2 = ReduceToDay(m0 + 0.5);
    status = _AlwaysAbove;
  } else {
    status = _AlwaysBelow;
  }

  // The transit is refined whatever the status, while m1 and m2 keep their estimates unless the
  // body rises and sets.
  bool converged = RefineEventInDay(in, true, m0);
  if (status == _RisesAndSets) {
    // The call stands left of && so that this event is refined even when an earlier one failed.
    converged = RefineEventInDay(in, false, m1) && converged;
    converged = RefineEventInDay(in, false, m2) && converged;
  }
  rise = 24.0 * m1;
  transit = 24.0 * m0;
  set = 24.0 * m2;
  return converged;
}

double Interpolate3Point(double y1, double y2, double y3, double n) {
  const double a = y2 - y1;
  const double b = y3 - y2;
  const double c = b - a;
  // c is the second difference and adds the curvature. Values 1, 4, 9 at n = 0.5 give 4 + 0.25 ·
  // (8 + 1) = 6.25, exact for a parabola.
  return y2 + (n / 2.0) * (a + b + n * c);
}

double Interpolate2Point(double y1, double y2, double n) { return y1 + n * (y2 - y1); }

void RotateXYX(double x, double y, double z, double s1, double c1, double s2, double c2, double s3, double c3,
               double& xOut, double& yOut, double& zOut) {
  const double y1 = y * c1 + z * s1;
  const double z1 = z * c1 - y * s1;
  xOut = x * c2 - z1 * s2;
  const double z2 = x * s2 + z1 * c2;
  // The third turn runs opposite to the first: with a zero second angle and equal first and third
  // angles the vector returns unchanged.
  yOut = y1 * c3 - z2 * s3;
  zOut = y1 * s3 + z2 * c3;
}

void RotateXYXInverse(double x, double y, double z, double s1, double c1, double s2, double c2, double s3, double c3,
                      double& xOut, double& yOut, double& zOut) {
  // Undoes the turns last first, each with the sign of its sine reversed; any sign change in
  // RotateXYX must be mirrored here.
  const double y1 = y * c3 + z * s3;
  const double z1 = z * c3 - y * s3;
  xOut = x * c2 + z1 * s2;
  const double z2 = z1 * c2 - x * s2;
  yOut = y1 * c1 - z2 * s1;
  zOut = y1 * s1 + z2 * c1;
}

double UmbraRadius(double distance, double radius, double sunDistanceAU, double radiusAU) {
  // The cone narrows linearly and is cut to 0 beyond its tip. With the Sun at 1 AU, radiusAU 0 and
  // radius 1000, distance 100000 leaves 534.75 and distance 300000 leaves 0.
  const double r = radius - distance / (sunDistanceAU / (kSunRadiusAU - radiusAU));
  return r > 0.0 ? r : 0.0;
}

double PenumbraRadius(double distance, double umbraRadius, double sunDistanceAU) {
  // The body's own radius is already in umbraRadius, so only the Sun's diameter is added: the same
  // case gives 930.49 + 534.75 = 1465.25.
  const double r = kSunDiameterAU / sunDistanceAU * distance + umbraRadius;
  return r > 0.0 ? r : 0.0;
}

void AngularOffset(double delta1, double alpha1, double delta2, double alpha2, double& p, double& q,
                   double& separation) {
  const double da = alpha2 - alpha1;
  const double dd = delta2 - delta1;
  // The haversine keeps its precision for small separations, where an arccosine near 1 loses
  // digits.
  separation = ArcHaversine(Haversine(dd) + std::cos(delta1) * std::cos(delta2) * Haversine(da));
  if (separation > kThirtyDegrees) {
    // Decided before the offset terms: their denominator can vanish only for
    // directions far apart.
    p = 0.0;
    q = kPi;
    return;
  }
  const double sd1 = std::sin(delta1);
  const double cd1 = std::cos(delta1);
  const double tda = TanSafe(da);
  const double tda2 = TanSafe(da / 2.0);
  // tan(da) · tan(da/2) equals 1/cos(da) - 1 without subtracting nearly equal numbers. For da = 0,
  // k is 1, q is 0 and p is sin(dd).
  const double k = 1.0 / (1.0 + sd1 * sd1 * tda * tda2);
  q = -k * (1.0 - TanSafe(delta1) * std::sin(dd)) * cd1 * tda;
  p = k * (std::sin(dd) + sd1 * cd1 * tda * tda2);
}
