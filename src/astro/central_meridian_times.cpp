/*
 * Finds when a central meridian reaches a given longitude, and when conjunctions and oppositions
 * of Mars, Jupiter and Saturn fall. The meridian search walks the engine in tenths of a rotation
 * until the target is enclosed, then samples ever more finely; the one-rotation search hands it
 * the start longitude plus or minus 360. The event search needs no engine: it counts synodic
 * periods from a reference date and adds a periodic correction, and the apparition search combines
 * an opposition with the conjunctions around it.
 */
#include "astro/central_meridian_times.h"

#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"

#include <cmath>

namespace {

// The coarse walk crosses one rotation in about ten steps; far more means the
// longitudes do not behave and the search must stop.
constexpr int kMaxCoarseSteps = 200;

double GeometricMeridian(const TClassEphemeridenParameter& r, int system) {
  return system == 1 ? r.mL01Deg : system == 2 ? r.mL02Deg : r.mL03Deg;
}

// The system's central meridian at jd from plae_pha; false when it cannot be computed.
bool MeridianAt(TClassEphem& engine, TPlanet planet, double jd, int system, TObservingPlace place, double& w) {
  double l[3], pw;
  if (!engine.plae_pha(planet, jd, l[0], l[1], l[2], pw, place)) return false;
  w = l[system - 1];
  return true;
}

void Report(bool* succeeded, bool value) {
  if (succeeded) *succeeded = value;
}

}  // namespace

double JDOfCentralMeridian(TPlanet planet, double lGeoDeg, double bGeoDeg, double startJD, double targetLongitudeDeg,
                           int system, bool forward, TObservingPlace observingPlace, bool* succeeded) {
  Report(succeeded, IsPlanetIndex(planet));
  const double rate = SystemRotationRate(planet, system);
  if (planet == _Moon || rate == 0.0) return startJD;
  TClassEphem engine(planet, startJD, lGeoDeg, bGeoDeg, observingPlace, true);
  if (!engine.mParameter->mPlanetenEphemeridenGueltig) {
    Report(succeeded, false);
    return startJD;
  }
  double period = std::fabs(360.0 / rate);
  const double l0 = GeometricMeridian(*engine.mParameter, system);

  // The sign in which the longitude runs along the walk: falling for the Sun, rising otherwise,
  // and reversed below for a backward search once the target has been placed.
  double m = planet == _Sun ? -1.0 : 1.0;
  double t = targetLongitudeDeg;
  if (forward) {
    // Puts the target ahead of l0 on an unwrapped scale. With l0 = 100, a target of 50 becomes
    // 410; 100.03 becomes 460.03, because a target within 0.05 degrees of the start counts as
    // already reached.
    if (m > 0 && t <= l0 + 0.05) t += 360;
    if (m < 0 && t >= l0 - 0.05) t -= 360;
  } else {
    if (m > 0 && t >= l0 - 0.05) t -= 360;
    if (m < 0 && t <= l0 + 0.05) t += 360;
    period = -period;
    m = -m;
  }

  // Coarse walk until the target is passed or the longitude wraps.
  const double step = period / 10.0;
  double a = startJD, previous = l0, b = startJD;
  bool bracketed = false;
  for (int i = 0; i < kMaxCoarseSteps; ++i) {
    b = a + step;
    double w;
    if (!MeridianAt(engine, planet, b, system, observingPlace, w)) break;
    if (m > 0 && w < l0) w += 360;
    if (m < 0 && w > l0) w -= 360;
    const bool notPassed = m > 0 ? w < t : w > t;
    // A target a full turn away can vanish in the unwrapping: with l0 = 100 and t = 460 the walk
    // may read 424 and then 101. The drop shows that the turn closed between a and b, so it ends
    // the walk just as passing the target does.
    const bool movedOn = m > 0 ? w >= previous : w <= previous;
    if (!(notPassed && movedOn)) {
      bracketed = true;
      break;
    }
    a = b;
    previous = w;
  }
  if (!bracketed) {
    Report(succeeded, false);
    return startJD;
  }

  // Refinement: the best of 11 samples across the bracket, then three rounds
  // of 21 samples around the best, each ten times finer.
  double spacing = (b - a) / 10.0;
  double best = a, bestError = 1e300;
  const auto consider = [&](double jd) {
    double w;
    if (!MeridianAt(engine, planet, jd, system, observingPlace, w)) return;
    // t may lie outside a single turn while w comes straight from the engine, so only the folded
    // difference is meaningful.
    const double error = std::fabs(Mod180(w - t));
    if (error < bestError) {
      bestError = error;
      best = jd;
    }
  };
  for (int i = 0; i <= 10; ++i) consider(a + i * spacing);
  for (int round = 0; round < 3; ++round) {
    const double centre = best;
    // Covers one old spacing on each side of the best sample. The first spacing is a hundredth of
    // the period, so the last round steps by period / 100000, about 0.0036 degrees of rotation.
    for (int i = 0; i <= 20; ++i) consider(centre - spacing + i * spacing / 10.0);
    spacing /= 10.0;
  }
  // Still at its start value only if no sample could be computed; single failures are skipped.
  if (bestError > 1e299) {
    Report(succeeded, false);
    return startJD;
  }
  return best;
}

double JDAfterOneRotation(TPlanet planet, double lGeoDeg, double bGeoDeg, double jd, int system, bool forward,
                          TObservingPlace observingPlace, bool* succeeded) {
  Report(succeeded, IsPlanetIndex(planet));
  if (planet == _Moon || !IsPlanetIndex(planet)) return jd;
  const TClassEphem engine(planet, jd, lGeoDeg, bGeoDeg, observingPlace, true);
  if (!engine.mParameter->mPlanetenEphemeridenGueltig) {
    Report(succeeded, false);
    return jd;
  }
  const double l = GeometricMeridian(*engine.mParameter, system);
  double s = planet == _Sun ? -1.0 : 1.0;
  if (!forward) s = -s;
  // The target already lies a full turn ahead (460 for l = 100, forward on a planet), so the
  // search does not shift it. The search also sets the final outcome flag.
  return JDOfCentralMeridian(planet, lGeoDeg, bGeoDeg, jd, l + s * 360.0, system, forward, observingPlace, succeeded);
}

// Both systems agree at JD 2451545.0 (J2000) and drift by 0.000642 degrees a day: 1000 days later
// the older longitude is 0.642 degrees larger. The second function undoes the first up to whole
// turns.
double System3ToOldSystem3(double jd, double lonDeg) { return Mod360(lonDeg + (jd - 2451545.0) * 0.000642); }
double OldSystem3ToSystem3(double jd, double lonDeg) { return Mod360(lonDeg - (jd - 2451545.0) * 0.000642); }

namespace {

enum TEventKind { kConjunction, kOpposition };

bool NearestEvent(int planet, TEventKind kind, double jd, double& eventJD) {
  double a, m0, m1;
  switch (planet) {
    case _Mars:
      a = kind == kConjunction ? 2451707.414 : 2452097.382;
      m0 = kind == kConjunction ? 157.6047 : 181.9573;
      m1 = 48.705244;
      break;
    case _Jupiter:
      a = kind == kConjunction ? 2451671.186 : 2451870.628;
      m0 = kind == kConjunction ? 121.898 : 318.4681;
      m1 = 33.140229;
      break;
    case _Saturn:
      a = kind == kConjunction ? 2451681.124 : 2451870.17;
      m0 = kind == kConjunction ? 131.6934 : 318.0172;
      m1 = 12.647487;
      break;
    default: return false;
  }
  const double b = PlanetSynodicPeriod[planet];
  // The event's number, counted on mean dates. For a Mars opposition with jd near 2452097, k is 0,
  // jde0 is 2452097.382 and sum is about -23.3 days, which gives about 2452074.1.
  const double k = std::nearbyint((jd - a) / b);
  const double jde0 = a + b * k;
  const double m = (m0 + m1 * k) * kDeg;
  // Julian centuries since J2000; the four angles that follow enter only the Jupiter and Saturn
  // series.
  const double t = (jde0 - 2451545.0) / 36525.0;
  const double aa = (82.74 + 40.76 * t) * kDeg;
  const double bb = (29.86 + 1181.36 * t) * kDeg;
  const double cc = (14.13 + 590.68 * t) * kDeg;
  const double ee = (220.02 + 1262.87 * t) * kDeg;
  using std::cos;
  using std::sin;
  double sum = 0.0;
  if (planet == _Mars && kind == kConjunction) {
    sum = 0.3102 + (9.7273 - 0.0156 * t) * sin(m) + (-18.3195 - 0.0467 * t) * cos(m) +
          (-1.6488 - 0.0133 * t) * sin(2 * m) - 2.6117 * cos(2 * m) - 0.6827 * sin(3 * m) + 0.0281 * cos(3 * m) -
          0.0823 * sin(4 * m) + 0.1584 * cos(4 * m) + 0.027 * sin(5 * m) + 0.0433 * cos(5 * m);
  } else if (planet == _Mars) {
    sum = -0.3088 + (-17.6965 + 0.0363 * t) * sin(m) + (18.3131 + 0.0467 * t) * cos(m) +
          (-0.2162 - 0.0198 * t) * sin(2 * m) - 4.5028 * cos(2 * m) + 0.8987 * sin(3 * m) + 0.7666 * cos(3 * m) -
          0.3636 * sin(4 * m) + 0.0402 * cos(4 * m) + 0.0737 * sin(5 * m) - 0.098 * cos(5 * m);
  } else if (planet == _Jupiter && kind == kConjunction) {
    sum = 0.1027 + (-2.2637 + 0.0163 * t) * sin(m) + (-6.154 - 0.021 * t) * cos(m) - 0.2021 * sin(2 * m) +
          0.131 * cos(2 * m) + 0.0144 * t * sin(aa) + 0.3642 * cos(aa);
  } else if (planet == _Jupiter) {
    sum = -0.1029 - 1.9658 * sin(m) + (6.1537 + 0.021 * t) * cos(m) - 0.2081 * sin(2 * m) - 0.1116 * cos(2 * m) +
          0.0144 * t * sin(aa) + 0.3642 * cos(aa);
  } else if (kind == kConjunction) {
    sum = 0.0172 + (-8.5885 + 0.0411 * t) * sin(m) + (-1.147 + 0.0352 * t) * cos(m) + 0.3331 * sin(2 * m) +
          0.1145 * cos(2 * m) - 0.0169 * sin(3 * m) - 0.0109 * cos(3 * m) - 0.0337 * t * sin(aa) - 0.851 * cos(aa) +
          0.2397 * cos(bb) + 0.1245 * cos(cc);
  } else {
    sum = -0.0209 + (4.5795 - 0.0312 * t) * sin(m) + (1.1462 - 0.0351 * t) * cos(m) + 0.0985 * sin(2 * m) +
          0.0733 * cos(2 * m) - 0.0337 * t * sin(aa) - 0.851 * cos(aa) + 0.2397 * cos(bb) + 0.1245 * cos(cc) +
          0.0477 * cos(ee);
  }
  eventJD = jde0 + sum;
  return true;
}

}  // namespace

bool NearestConjunction(int planet, double jd, double& eventJD) {
  return NearestEvent(planet, kConjunction, jd, eventJD);
}

bool NearestOpposition(int planet, double jd, double& eventJD) {
  return NearestEvent(planet, kOpposition, jd, eventJD);
}

bool GetApparition(int planet, int mode, double& startJD, double& oppositionJD, double& endJD) {
  constexpr double kMin = 2299238.5, kMax = 2488069.5;
  if (!IsPlanetIndex(planet)) return false;
  const double s = PlanetSynodicPeriod[planet];
  double start = startJD, opposition = oppositionJD, end = endJD;
  // A start or end at the limit of the range counts as not given: it takes the other's value, or
  // both become J2000 when neither is given.
  if (start <= kMin && end < kMax) {
    start = end;
  } else if (end >= kMax && start > kMin) {
    end = start;
  } else if (end >= kMax && start <= kMin) {
    start = end = 2451545.0;
  }
  // Start and end matter only when the opposition is not given either; then their middle is the
  // starting point.
  double d = opposition <= kMin ? (start + end) / 2.0 : opposition;
  switch (mode) {
    case 0: d += s; break;
    case 1: d -= s; break;
    case 2: d += 10 * s; break;
    case 3: d -= 10 * s; break;
    default: break;
  }
  if (d < kMin || d > kMax) return false;
  double conjunction;
  if (!NearestOpposition(planet, d, opposition) || !NearestConjunction(planet, opposition, conjunction)) return false;
  // The conjunction nearest the opposition may lie on either side of it. The other one is looked
  // up half a synodic period beyond the opposition; that call cannot fail, since the same body has
  // just succeeded.
  if (conjunction > opposition) {
    end = conjunction;
    NearestConjunction(planet, opposition - s / 2.0, start);
  } else {
    start = conjunction;
    NearestConjunction(planet, opposition + s / 2.0, end);
  }
  // Julian days begin at noon, so start and end go to the nearest midnight and the opposition to
  // the nearest noon: 2452074.1 becomes 2452074.5 or 2452074. The caller's dates are written only
  // here, after the last possible failure.
  startJD = std::nearbyint(start - 0.5) + 0.5;
  oppositionJD = std::nearbyint(opposition);
  endJD = std::nearbyint(end + 0.5) - 0.5;
  return true;
}
