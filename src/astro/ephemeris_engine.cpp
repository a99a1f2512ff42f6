/*
 * Computes the ephemeris of the Sun, the Moon or a planet for an instant and a place: positions,
 * diameter, axis, central meridians, phase, rising and setting, brightness and the hours of
 * visibility. ComputeBodyEphemeris passes one record and one TEphemerisWork through a fixed chain
 * of steps, in which later steps read, and for the Sun and the Moon partly overwrite, what earlier
 * ones stored. Its last act is to set the validity flag that the satellite computation demands.
 * Besides its main record the class holds one slot per body in mEPlanParam, and IsVisible
 * refreshes the Sun's slot when it needs it.
 */
#include "astro/ephemeris_engine.h"

#include "astro/lunar_theory.h"
#include "astro/planet_constants.h"
#include "astro/planet_positions.h"
#include "astro/satellite_ephemerides.h"
#include "astro/spacecraft_place.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/coordinates.h"
#include "numerics/julian_date.h"
#include "numerics/reductions.h"

#include <cmath>

namespace {

constexpr double kKmPerAU = 149597870.0;
// Earth's equatorial radius in AU: the sine of the horizontal parallax at 1 AU.
constexpr double kParallaxAtOneAU = 4.263451511677259e-5;

// Pole of rotation at J2000 (degrees) for T Julian centuries (TT); not for the Moon.
void PoleAtJ2000(int planet, double t, double& alpha0, double& delta0) {
  // The angles refer to the equator of J2000; t only adds their slow change. PoleOfRotation
  // converts them to radians and precesses them to the date.
  switch (planet) {
    case _Sun:
      alpha0 = 286.13;
      delta0 = 63.87;
      break;
    case _Mercury:
      alpha0 = 281.01 - 0.033 * t;
      delta0 = 61.45 - 0.005 * t;
      break;
    case _Venus:
      alpha0 = 272.76;
      delta0 = 67.16;
      break;
    case _Mars:
      alpha0 = 317.68143 - 0.1061 * t;
      delta0 = 52.8865 - 0.0609 * t;
      break;
    case _Jupiter:
      alpha0 = 268.05 - 0.009 * t;
      delta0 = 64.49 + 0.003 * t;
      break;
    case _Saturn:
      alpha0 = 40.589 - 0.036 * t;
      delta0 = 83.537 - 0.004 * t;
      break;
    case _Uranus:
      alpha0 = 257.311;
      delta0 = -15.175;
      break;
    case _Neptune: {
      // CentralMeridians uses the same angle for its longitude term, so both must change together.
      // At t = 0 it is 357.85 degrees, which gives a pole at 299.334 and 42.950.
      const double n = (357.85 + 52.316 * t) * kDeg;
      alpha0 = 299.36 + 0.70 * std::sin(n);
      delta0 = 43.46 - 0.51 * std::cos(n);
      break;
    }
    case _Pluto:
      alpha0 = 313.02;
      delta0 = 9.09;
      break;
    default:
      alpha0 = 0;
      delta0 = 90;
      break;
  }
}

// Position angle (radians, 0..2 pi) of direction 0 seen at direction 1.
double PositionAngle(double alpha0, double delta0, double alpha, double delta) {
  // Counted from north towards increasing right ascension: on the equator, a direction 0 that lies
  // 10 degrees further in right ascension gives 90 degrees.
  return ArcTan2Pos(std::cos(delta0) * std::sin(alpha0 - alpha),
                    std::sin(delta0) * std::cos(delta) - std::cos(delta0) * std::sin(delta) * std::cos(alpha0 - alpha));
}

// The K angle of the central meridians (degrees).
double MeridianAngle(double alpha0, double delta0, double alpha, double delta) {
  // Measured in the body's equatorial plane. CentralMeridians calls it once for the observer's
  // direction and once for the Sun's, so that the difference of the two results is a difference in
  // longitude on the body.
  return ArcTan2Pos(std::sin(delta0) * std::cos(delta) * std::cos(alpha0 - alpha) - std::cos(delta0) * std::sin(delta),
                    std::cos(delta) * std::sin(alpha0 - alpha)) *
         kRad;
}

// Start, end and state of a visibility window from a rising/setting result.
void VisibilityWindow(int flags, double rise, double setting, double declRad, double phiDeg, double thresholdDeg,
                      double e, double& start, double& end, double& state) {
  // Flags of 0 mean that rise and setting are both usable. Otherwise the declination decides
  // between always up (state 100, a full day centred on the instant) and never up (state -100,
  // hours of 100). At latitude 60 and threshold 89.4333 a declination above 29.4333 degrees is
  // always up.
  if (flags == 0) {
    start = rise;
    end = setting;
    state = 0;
  } else if ((phiDeg >= 0 && declRad > (thresholdDeg - phiDeg) * kDeg) ||
             (phiDeg < 0 && declRad < (-thresholdDeg - phiDeg) * kDeg)) {
    start = e - 12;
    end = e + 12;
    state = 100;
  } else {
    start = 100;
    end = 100;
    state = -100;
  }
  // A full day around an early hour starts before midnight: e = 5 gives -7 to 17, which becomes 17
  // to 41.
  if (start < 0) {
    start += 24;
    end += 24;
  }
  // A body that rises at 20 and sets at 6 gets the window 20 to 30, so that callers can test with
  // a plain comparison. End hours above 24 are therefore normal.
  if (start > end) end += 24;
}

// Walks the whole hours of the visibility window and calls take(h, g) for
// every hour in which the body can be observed: the Sun while it is up, any
// other body while it is up and the Sun is down. g is the hour's offset from
// the instant, -12 < g <= 12.
template <class Take>
void WalkVisibleHours(const TClassEphemeridenParameter& r, Take&& take) {
  // A Julian day begins at noon, so half a day is added to count hours from midnight: a fraction
  // of 0.25 gives 18 hours. The window fields read below must already be filled by
  // VisibilityWindows.
  const double e = Frac(r.mJd + 0.5) * 24.0;
  const int first = static_cast<int>(std::trunc(r.mJa1));
  const int last = static_cast<int>(std::trunc(r.mJa1 + 24.0));
  for (int h = first; h <= last; ++h) {
    const bool bodyUp = r.mSju != -100 && ((r.mJa1 <= h && h <= r.mJu1) || r.mSju == 100);
    // The body's and the Sun's windows are normalised separately and may lie a day apart, hence
    // the shifts. For a body up from 20 to 30 and a Sun up from 6 to 18, hour 30 is in daylight
    // only through the shift of +24.
    const auto inSunWindow = [&](double shift) { return r.mSaso + shift <= h && h <= r.mSuso + shift; };
    const bool sunUp = r.mSso != -100 && (inSunWindow(0) || inSunWindow(24) || inSunWindow(-24) || r.mSso == 100);
    const bool taken = r.mPlanet == _Sun ? sunUp : (bodyUp && !sunUp);
    if (!taken) continue;
    // Brings the offset to the nearest occurrence of the hour: with e = 22, hour 20 first gives 22
    // and then -2, and hour 25 gives 3.
    double g = Mod24(h - e);
    if (g > 12) g -= 24;
    take(h, g);
  }
}

void ClearHourlyList(TClassEphemeridenParameter& r) {
  // A first column of 1000 marks an unused entry; the other columns keep their old contents.
  for (int i = 0; i < kZmEntries; ++i) r.Zm(i, 0) = 1000.0;
  r.mStunden_sichtbar = 0;
}

}  // namespace

// --- Construction ---

TClassEphem::TClassEphem(TPlanet forPlanet, double forJD, double forLGeoDeg, double forBGeoDeg,
                         TObservingPlace observingPlace, bool withMoonsEphemerides)
    : mParameter(std::make_unique<TClassEphemeridenParameter>()) {
  // The conditions run from left to right: the satellites need a valid body record, so they are
  // tried only after the body succeeded. Invalid input does not throw; it leaves an object whose
  // validity flag was not set here.
  mParameter->SetParameter(forPlanet, forJD, forLGeoDeg, forBGeoDeg, observingPlace);
  if (mParameter->EingabewerteGueltig() && ComputeBodyEphemeris(*mParameter) && withMoonsEphemerides)
    ComputeMoonEphemerides(*mParameter);
}

TClassEphem::~TClassEphem() = default;

std::unique_ptr<TClassEphem> TClassEphem::CreateNew(TPlanet forPlanet, TObservingPlace observingPlace) {
  std::unique_ptr<TClassEphem> ephem(new TClassEphem());
  ephem->mParameter = std::make_unique<TClassEphemeridenParameter>();
  // Only stores placeholder inputs and computes nothing. The record must exist all the same,
  // because the other methods dereference mParameter without a test.
  ephem->mParameter->SetParameter(forPlanet, 0.0, 0.0, 0.0, observingPlace);
  return ephem;
}

std::unique_ptr<TClassEphem> TClassEphem::CreateCopy(const TClassEphem& ephem) {
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  // The copy is computed afresh from the inputs instead of taking over results. Satellites are
  // included only if the source has valid ones, but the slots of the other bodies are filled
  // whether or not the source had them.
  auto copy = std::make_unique<TClassEphem>(p.mPlanet, p.mJd, p.mLgeoDeg, p.mBgeoDeg, p.mObservingPlace,
                                            p.mPlanetenMondEphemeridenGueltig);
  copy->BerechneAlleAnderenPlanetenEphemeriden();
  return copy;
}

// --- Operations ---

bool TClassEphem::SetParameter(TPlanet forPlanet, double forJD, double forLGeoDeg, double forBGeoDeg,
                               TObservingPlace observingPlace) {
  // The slots in mEPlanParam are left as they are and may then belong to an earlier instant or
  // site; IsVisible checks the Sun's slot for this reason. False can also mean that only the
  // satellites failed while the body's record is valid.
  mParameter->SetParameter(forPlanet, forJD, forLGeoDeg, forBGeoDeg, observingPlace);
  if (!ComputeBodyEphemeris(*mParameter)) return false;
  return ComputeMoonEphemerides(*mParameter);
}

bool TClassEphem::plae_pha(TPlanet planet, double jd, double& l1, double& l2, double& l3, double& phaseDeg,
                           TObservingPlace observingPlace) {
  // The call moves this object's own record to the new planet, instant and place and keeps only
  // the site. Satellites are not recomputed. phaseDeg receives mPwDeg, the longitude difference
  // between observer and Sun on the body, not the phase angle mPhaseDeg.
  const double lon = mParameter->mLgeoDeg, lat = mParameter->mBgeoDeg;
  mParameter->SetParameter(planet, jd, lon, lat, observingPlace);
  if (!ComputeBodyEphemeris(*mParameter)) {
    l1 = l2 = l3 = phaseDeg = 0.0;
    return false;
  }
  l1 = mParameter->mL1Deg;
  l2 = mParameter->mL2Deg;
  l3 = mParameter->mL3Deg;
  phaseDeg = mParameter->mPwDeg;
  return true;
}

bool TClassEphem::BerechneAlleAnderenPlanetenEphemeriden() {
  if (!mParameter->mPlanetenEphemeridenGueltig) return false;
  const TClassEphemeridenParameter& main = *mParameter;
  // The Sun comes last because its instant depends on the distance in the Moon's slot. Each slot
  // is emptied first, so a body that fails leaves a null pointer and the method still returns
  // true; users of a slot must test it.
  for (int p = _Pluto; p >= _Sun; --p) {
    mEPlanParam[p].reset();
    double jd = main.mJd;
    if (p == _Sun && mEPlanParam[_Moon]) jd -= mEPlanParam[_Moon]->mDerdplaAE * kSunSlotLightTimeDaysPerAU;
    auto record = std::make_unique<TClassEphemeridenParameter>();
    record->SetParameter(static_cast<TPlanet>(p), jd, main.mLgeoDeg, main.mBgeoDeg, main.mObservingPlace);
    if (!ComputeBodyEphemeris(*record)) continue;
    ComputeMoonEphemerides(*record);
    mEPlanParam[p] = std::move(record);
  }
  return true;
}

bool TClassEphem::IsVisible() {
  const TClassEphemeridenParameter& r = *mParameter;
  if (!r.EingabewerteGueltig() || !r.mPlanetenEphemeridenGueltig) return false;
  // A spacecraft has no horizon, and its record carries an altitude of 0, so this test has to come
  // before those on altitude.
  if (r.mObservingPlace == _SpaceCraftNewHorizons) return true;
  if (r.mPlanet == _Sun) return r.mJuhoDeg > 0;
  // A Sun record from before the last SetParameter (another instant or site)
  // is recomputed; within the Moon's light time (1.3 s) it is the same instant.
  const TClassEphemeridenParameter* held = mEPlanParam[_Sun].get();
  // The tolerance of 1e-4 days is 8.64 seconds. The site must match exactly, since it is stored
  // and not computed.
  const bool current = held && std::fabs(held->mJd - r.mJd) < 1e-4 && held->mLgeoDeg == r.mLgeoDeg &&
                       held->mBgeoDeg == r.mBgeoDeg && held->mObservingPlace == r.mObservingPlace;
  if (!current) {
    // Emptied before the computation so that a failure leaves no outdated Sun behind. Past this
    // block the slot is filled on either path, which the return statement relies on.
    mEPlanParam[_Sun].reset();
    double jd = r.mJd;
    if (r.mPlanet == _Moon) jd -= r.mDerdplaAE * kSunSlotLightTimeDaysPerAU;
    auto sun = std::make_unique<TClassEphemeridenParameter>();
    sun->SetParameter(_Sun, jd, r.mLgeoDeg, r.mBgeoDeg, r.mObservingPlace);
    if (!ComputeBodyEphemeris(*sun)) return false;
    mEPlanParam[_Sun] = std::move(sun);
  }
  return r.mJuhoDeg > 0 && mEPlanParam[_Sun]->mJuhoDeg < 0;
}

bool TClassEphem::Berechne_ZM_Liste_Genau() {
  TClassEphemeridenParameter& r = *mParameter;
  if (r.mObservingPlace != _PlanetEarth) return false;
  if (r.mPlanet != _Sun && r.mPlanet != _Mars && r.mPlanet != _Jupiter && r.mPlanet != _Saturn) return false;
  if (!r.mPlanetenEphemeridenGueltig) return false;
  // A second object takes the changes of instant made by plae_pha, because WalkVisibleHours reads
  // the windows of r during the whole walk. Each hour gets a full ephemeris here, where
  // HourlyMeridianList only advances at mean rates.
  TClassEphem second(r.mPlanet, r.mJd, r.mLgeoDeg, r.mBgeoDeg, _PlanetEarth, true);
  ClearHourlyList(r);
  WalkVisibleHours(r, [&](int h, double g) {
    if (r.mStunden_sichtbar >= kZmEntries) return;
    // The entry is claimed before the computation, so a failed hour keeps its place in the count
    // with 1000 in its first column.
    const int entry = r.mStunden_sichtbar++;
    double l1, l2, l3, pw;
    if (!second.plae_pha(r.mPlanet, r.mJd + g / 24.0, l1, l2, l3, pw, _PlanetEarth)) return;
    r.Zm(entry, 0) = l1;
    r.Zm(entry, 1) = l2;
    r.Zm(entry, 2) = l3;
    r.Zm(entry, 3) = Mod24(h);
    // Tells hours after the instant (1) from the instant itself and earlier ones (0); column 3 is
    // the hour of the day, so h = 30 is stored as 6.
    r.Zm(entry, 4) = g > 0 ? 1.0 : 0.0;
  });
  return true;
}

bool TClassEphem::GetTimeAndHeightOfSun(double l1Deg, double b1Deg,
                                        double& timeOfSunInPlanetaryHoursRelToSunCulmination,
                                        double& altitudeOfSunInDeg) const {
  const TClassEphemeridenParameter& r = *mParameter;
  if (r.mPlanet == _Sun) return false;
  // The body's equator takes the place of the sky's: with a sidereal time of 0 and a right
  // ascension of -h, the hour angle becomes h. A sub-solar longitude of 120 and a place at 30 give
  // h = 90, which is 6 planetary hours at 24 per turn.
  const double h = r.mL01hDeg - l1Deg;
  double azimuth, altitude;
  EquatorialToHorizontal(-h * kDeg, r.mDsjDeg * kDeg, 0.0, b1Deg * kDeg, azimuth, altitude);
  altitudeOfSunInDeg = altitude * kRad;
  timeOfSunInPlanetaryHoursRelToSunCulmination = Mod180(h) / 360.0 * 24.0;
  return true;
}

int32_t TClassEphem::CarringtonRotationNumber(double jd) {
  // A first count with the mean rotation length supplies the angle for the periodic terms; these
  // move the instant by a fraction of a day before the count is repeated. At J2000 the quotient
  // goes from 1957.995 to 1957.998, so the number is 1957. Near a whole number the correction can
  // change the result.
  const double c0 = std::floor((jd - 2398140.227) / 27.2752316);
  const double m = (281.96 + 26.882476 * c0) * kDeg;
  const double x = std::floor(
      (jd - 0.1454 * std::sin(m) + 0.0085 * std::sin(2 * m) + 0.0141 * std::cos(2 * m) - 2398140.227) / 27.2752316);
  return static_cast<int32_t>(std::nearbyint(x));
}

bool TClassEphem::ComputeMoonEphemerides(TClassEphemeridenParameter& record) const {
  if (!IsPlanetIndex(record.mPlanet) || !record.EingabewerteGueltig() || !record.mPlanetenEphemeridenGueltig)
    return false;
  return ComputeSatelliteEphemerides(record);
}

// --- The main computation ---

namespace {

// What the steps of one body's ephemeris share besides the record: the input
// in the units the formulas use, the Earth's orientation at the instant and
// the positions of step 2. Each step reads and fills the record in the order
// the formulas need; none is meant to run alone.
struct TEphemerisWork {
  int p = 0;
  bool earthPlace = false;
  // jd is Universal Time. lambdaG counts east as positive, since it is added to the Greenwich
  // sidereal time; RisingAndSetting passes it on with the opposite sign.
  double jd = 0, phiDeg = 0, phi = 0, lambdaG = 0;
  // Time scales and the Earth's orientation.
  double dT = 0, jde = 0, tUT = 0, t = 0, eps0 = 0, dpsi = 0, deps = 0, nutationRA = 0, theta = 0;
  double rhoCos = 0, rhoSin = 0;
  // The Sun's pole, precessed to the date: the reference of the Sun's heliocentric position angle.
  double alphaAux = 0, deltaAux = 0;
  // Heliocentric positions of the Earth and the body, geocentric of the body.
  TTriple earth{}, helio{}, geo{};
  // Direction of the Sun from the observer in ecliptic coordinates, opposite to the earth vector;
  // delta is the distance to the body in AU.
  double lambdaS = 0, betaS = 0, delta = 0;
  // The topocentric distance ratio that scales the diameter (1 off Earth).
  double f = 1.0;
  // Pole of rotation, radians, equator of date.
  double alpha0 = 0, delta0 = 0;
};

void TimeScalesAndEarthOrientation(const TClassEphemeridenParameter& r, TEphemerisWork& w) {
  w.p = r.mPlanet;
  w.earthPlace = r.mObservingPlace == _PlanetEarth;
  w.jd = r.mJd;
  w.phiDeg = r.mBgeoDeg;
  w.phi = w.phiDeg * kDeg;
  w.lambdaG = r.mLgeoDeg * kDeg;

  // Kept in days. Positions of the bodies use t in Terrestrial Time, whereas obliquity, nutation
  // and sidereal time use tUT; the two must not be swapped.
  w.dT = DeltaTSeconds(w.jd) / 86400.0;
  w.jde = w.jd + w.dT;
  w.tUT = JulianCenturiesJ2000(w.jd);
  w.t = JulianCenturiesJ2000(w.jde);
  w.eps0 = MeanObliquity(w.tUT);
  NutationIAU1980(w.tUT, w.dpsi, w.deps);
  w.nutationRA = w.dpsi * std::cos(w.eps0);
  w.theta = GreenwichSiderealTimeRad(w.tUT) + w.nutationRA + w.lambdaG;
  ObserverGeocentricTerms(w.phi, 0.0, w.rhoCos, w.rhoSin);
  // At t = 0 this pair is 0 and 90 degrees, the celestial pole, and not the 286.13 and 63.87 of
  // PoleAtJ2000. Orientation needs it only for the Sun's mPoswhDeg.
  w.alphaAux = (0.0 - 0.641 * w.t) * kDeg;
  w.deltaAux = (90.0 - 0.557 * w.t) * kDeg;
  PrecessEquatorial(2451545.0, w.jd, w.alphaAux, w.deltaAux);
}

// False when the spacecraft place has no position for the instant.
bool HeliocentricAndGeocentricPositions(TClassEphemeridenParameter& r, TEphemerisWork& w,
                                        TTheoryPositionSeries& bodySeries) {
  const int p = w.p;
  const double t = w.t;
  TTriple& earth = w.earth;
  TTriple& helio = w.helio;
  TTriple& geo = w.geo;
  if (!w.earthPlace) {
    double dx, dy, dz, ts;
    if (!SpacecraftOffsetFromJupiter(w.jd, dx, dy, dz, ts)) return false;
    // From here on earth holds the place of the spacecraft, Jupiter's position plus the offset.
    // The distance mDsonerdAE and the Sun's direction derived from it below therefore refer to the
    // spacecraft too.
    TheoryPosition(_Jupiter, t - ts, helio[0], helio[1], helio[2]);
    TTriple rect = SphericalToRectangular(helio);
    rect[0] += dx;
    rect[1] += dy;
    rect[2] += dz;
    earth = RectangularToSpherical(rect);
    geo = SphericalDifference(helio, earth);
  } else if (p == _Sun) {
    // The Sun has no heliocentric place of its own, so the Earth's stands in for it, and the
    // direction seen from Earth is the opposite one: longitude 100 becomes 280.
    helio = earth;
    geo = {Mod2Pi(earth[0] - M_PI), -earth[1], earth[2]};
  } else if (p == _Moon) {
    // The theory gives the Moon as seen from Earth; subtracting the Sun's geocentric vector yields
    // its heliocentric place.
    const TTriple sun = {Mod2Pi(earth[0] - M_PI), -earth[1], earth[2]};
    TheoryPosition(_Moon, t, geo[0], geo[1], geo[2]);
    helio = SphericalDifference(geo, sun);
  } else {
    // The first position only serves to find the distance. The second is taken earlier by the
    // light time, about 42 minutes at 5 AU, while the Earth stays at the instant.
    bodySeries.At(t, helio[0], helio[1], helio[2]);
    geo = SphericalDifference(helio, earth);
    bodySeries.At(t - geo[2] * kLightTimeCenturiesPerAU, helio[0], helio[1], helio[2]);
    geo = SphericalDifference(helio, earth);
  }
  r.mLplahRad = helio[0];
  r.mBplahRad = helio[1];
  r.mDsonplaAE = helio[2];
  r.mLplagRad = geo[0];
  r.mBplagRad = geo[1];
  r.mDerdplaAE = geo[2];
  r.mDsonerdAE = earth[2];
  w.lambdaS = Mod2Pi(earth[0] - M_PI);
  w.betaS = -earth[1];
  w.delta = geo[2];
  return true;
}

// Sun and body seen from a site on Earth: apparent, topocentric, with the
// body's horizon coordinates.
void EquatorialDirectionsFromEarth(TClassEphemeridenParameter& r, TEphemerisWork& w) {
  const double eps0 = w.eps0, deps = w.deps, dpsi = w.dpsi, tUT = w.tUT, theta = w.theta;
  const double rhoCos = w.rhoCos, rhoSin = w.rhoSin, jd = w.jd;
  const TTriple& geo = w.geo;
  double a, d;
  double ratio;
  // Nutation enters as dpsi in longitude and deps in obliquity, followed by aberration and the
  // shift from the Earth's centre to the site.
  EclipticToEquatorial(w.lambdaS + dpsi, w.betaS, eps0 + deps, a, d);
  AnnualAberration(tUT, eps0, 2, a, d);
  TopocentricPosition(kParallaxAtOneAU / w.earth[2], theta, rhoCos, rhoSin, a, d, ratio);
  r.mAlphsonRad = a;
  r.mDeclsonRad = d;

  // For the Moon at 0.00257 AU this is about 0.95 degrees, so the site matters there far more than
  // for a planet.
  const double parallax = ArcSinSafe(kParallaxAtOneAU / w.delta);
  // The parallax belongs to the equator of date (the sidereal time is of
  // date): shift to the observer first, then precess the topocentric place.
  EclipticToEquatorial(geo[0], geo[1], eps0, a, d);
  TopocentricPosition(parallax, theta, rhoCos, rhoSin, a, d, ratio);
  PrecessEquatorial(jd, 2451545.0, a, d);
  r.mRa2000Rad = Mod2Pi(a);
  r.mDecl2000Rad = d;

  EclipticToEquatorial(geo[0] + dpsi, geo[1], eps0 + deps, a, d);
  // The Moon travels around the Sun with the Earth, so the annual aberration is left out for it.
  if (w.p != _Moon) AnnualAberration(tUT, eps0, 2, a, d);
  // Only this call keeps the distance ratio: ApparentDiameter multiplies by w.f, and
  // ElongationAndPhase divides the distance by it.
  TopocentricPosition(parallax, theta, rhoCos, rhoSin, a, d, w.f);
  r.mAlphplaRad = Mod2Pi(a);
  r.mDeclplaRad = d;
  double azimuth, altitude;
  EquatorialToHorizontal(r.mAlphplaRad, r.mDeclplaRad, theta, w.phi, azimuth, altitude);
  r.mJuazDeg = azimuth * kRad;
  r.mJuhoDeg = altitude * kRad;
}

// Sun and body seen from the spacecraft place: geometric, no horizon.
void EquatorialDirectionsFromSpace(TClassEphemeridenParameter& r, const TEphemerisWork& w) {
  double a, d;
  EclipticToEquatorial(w.lambdaS, w.betaS, w.eps0, a, d);
  r.mAlphsonRad = a;
  r.mDeclsonRad = d;
  EclipticToEquatorial(w.geo[0], w.geo[1], w.eps0, a, d);
  r.mAlphplaRad = a;
  r.mDeclplaRad = d;
  PrecessEquatorial(w.jd, 2451545.0, a, d);
  r.mRa2000Rad = Mod2Pi(a);
  r.mDecl2000Rad = d;
  // Fill values, not measured ones; IsVisible answers for _SpaceCraftNewHorizons before it looks
  // at the altitude.
  r.mJuhoDeg = 0;
  r.mJuazDeg = 0;
}

void EquatorialDirections(TClassEphemeridenParameter& r, TEphemerisWork& w) {
  w.f = 1.0;
  double a, d;
  // The direction from the Sun to the body uses the mean obliquity without nutation. It later
  // yields the sub-solar meridian and the Sun's declination on the body.
  EclipticToEquatorial(w.helio[0], w.helio[1], w.eps0, a, d);
  r.mAlphplahRad = a;
  r.mDeclplahRad = d;
  PrecessEquatorial(w.jd, 2451545.0, a, d);
  r.mRAh2000Rad = Mod2Pi(a);
  r.mDeclh2000Rad = d;
  if (w.earthPlace)
    EquatorialDirectionsFromEarth(r, w);
  else
    EquatorialDirectionsFromSpace(r, w);
}

// Apparent equatorial diameter, arc seconds.
void ApparentDiameter(TClassEphemeridenParameter& r, const TEphemerisWork& w) {
  // A radius of 71492 km at 5 AU with f = 1 gives 39.4 arc seconds.
  r.mAequDurchmDegSec = w.f * 2.0 * std::atan(PlanetEquatorialRadiusKm[w.p] / (w.delta * kKmPerAU)) * kRad * 3600.0;
}

void PoleOfRotation(TClassEphemeridenParameter& r, TEphemerisWork& w) {
  double alpha0, delta0;
  if (w.p == _Moon) {
    // The Moon's pole is used as it comes, without the precession from J2000 that the other bodies
    // need.
    MoonPoleDirection(w.jde - 2451545.0, w.t, alpha0, delta0);
    alpha0 *= kDeg;
    delta0 *= kDeg;
  } else {
    PoleAtJ2000(w.p, w.t, alpha0, delta0);
    alpha0 *= kDeg;
    delta0 *= kDeg;
    PrecessEquatorial(2451545.0, w.jd, alpha0, delta0);
  }
  r.mAlph0Rad = alpha0;
  r.mDecl0Rad = delta0;
  if (w.p == _Saturn) EquatorialToEcliptic(alpha0, delta0, w.eps0, r.mEl0Rad, r.mEb0Rad);
  w.alpha0 = alpha0;
  w.delta0 = delta0;
}

// Central meridians of the systems, the sub-solar meridian and the phase.
void CentralMeridians(TClassEphemeridenParameter& r, const TEphemerisWork& w) {
  const int p = w.p;
  const double t = w.t, delta = w.delta;
  const double alpha = r.mAlphplaRad, decl = r.mDeclplaRad;
  const double alphaH = r.mAlphplahRad, declH = r.mDeclplahRad;
  const double k = MeridianAngle(w.alpha0, w.delta0, alpha, decl);
  const double kH = MeridianAngle(w.alpha0, w.delta0, alphaH, declH);
  const double rSun = r.mDsonplaAE, rEarth = r.mDsonerdAE;
  // Angle at the body in the triangle of Sun, body and observer. For the Sun all three distances
  // are equal and the formula would give 60 degrees, so 0 is set instead.
  r.mPhaseDeg =
      p == _Sun ? 0.0 : ArcCosSafe((rSun * rSun + delta * delta - rEarth * rEarth) / (2.0 * rSun * delta)) * kRad;
  double c = 0.0;
  // The fraction equals the squared sine of half the phase angle, turned into degrees. A phase
  // angle of 10 degrees shifts the meridian by 0.44 degrees.
  if (PlanetMeridianPhaseCorrected[p] && w.earthPlace)
    c = (2.0 * rSun * delta + rEarth * rEarth - rSun * rSun - delta * delta) / (4.0 * rSun * delta) * 57.2958;
  // Phase and correction turn negative when the Sun's longitude is behind the body's: Sun at 10
  // and body at 40 degrees give the sine of -30. ElongationAndPhase later reads this sign.
  if (std::sin(w.lambdaS - r.mLplagRad) < 0) {
    r.mPhaseDeg = -r.mPhaseDeg;
    c = -c;
  }
  // The rotation is evaluated for the moment at which the light left the body, not for that of
  // observation.
  const double days = w.jde - delta * kLightTimeDaysPerAU - 2451545.0;
  const bool reversed = PlanetLongitudeReversed[p] != 0;
  double l0[3];
  for (int s = 0; s < 3; ++s)
    l0[s] = PlanetPrimeMeridianAtJ2000[p][s] + PlanetSystemRotationRate[p][s] * days +
            PlanetPrimeMeridianCenturyTerm[p] * t - k;
  const double subSolar = PlanetPrimeMeridianAtJ2000[p][0] + PlanetSystemRotationRate[p][0] * days +
                          PlanetPrimeMeridianCenturyTerm[p] * t - kH;
  r.mL01hDeg = reversed ? Mod360(360.0 - subSolar) : Mod360(subSolar);
  // Has to precede the mirroring for reversed longitudes, which would otherwise leave this term
  // with the wrong sign.
  if (p == _Neptune) l0[0] -= 0.48 * std::sin((357.85 + 52.316 * t) * kDeg);
  if (reversed)
    for (double& v : l0) v = Mod360(360.0 - v);
  // The fields with a 0 in their names hold the geometric meridians; mL1Deg to mL3Deg add the
  // phase correction c.
  r.mL01Deg = Mod360(l0[0]);
  r.mL02Deg = Mod360(l0[1]);
  r.mL03Deg = Mod360(l0[2]);
  r.mL1Deg = Mod360(l0[0] + c);
  r.mL2Deg = Mod360(l0[1] + c);
  r.mL3Deg = Mod360(l0[2] + c);
  r.mPwDeg = Mod180(k - kH);
}

// Elongation and the phase angle seen from the observer (not for the Sun).
void ElongationAndPhase(TClassEphemeridenParameter& r, const TEphemerisWork& w) {
  const double alpha = r.mAlphplaRad, decl = r.mDeclplaRad;
  const double alphaS = r.mAlphsonRad, declS = r.mDeclsonRad;
  const double rEarth = r.mDsonerdAE;
  const double sign = SignOf(r.mPhaseDeg);
  // Angular distance between the topocentric places, with the sign of the phase, which must
  // therefore have been set by CentralMeridians.
  r.mElDeg =
      ArcCosSafe(std::sin(declS) * std::sin(decl) + std::cos(declS) * std::cos(decl) * std::cos(alphaS - alpha)) *
      kRad * sign;
  const double el = r.mElDeg * kDeg;
  // Replaces the earlier phase by the one seen from the site, w.delta / w.f being the topocentric
  // distance. With both distances 1 and an elongation of 90 degrees the result is 45.
  r.mPhaseDeg =
      std::fabs(Mod180(ArcTan2Pos(rEarth * std::sin(el), w.delta / w.f - rEarth * std::cos(el)) * kRad)) * sign;
}

// The axis' position angle measured from the vertical instead of north.
void HorizonPositionAngle(TClassEphemeridenParameter& r, const TEphemerisWork& w) {
  const double decl = r.mDeclplaRad, phi = w.phi;
  const double hourAngle = r.mStwRad;
  const double cosZ = std::sin(decl) * std::sin(phi) + std::cos(decl) * std::cos(hourAngle) * std::cos(phi);
  // At the zenith the angle to the vertical is undefined; a sine of 0 then selects q = 0 and
  // avoids the division.
  const double sinZ = cosZ * cosZ >= 1.0 ? 0.0 : std::sqrt(1.0 - cosZ * cosZ);
  const double q =
      sinZ > 0
          ? ArcCosSafe((std::cos(decl) * std::sin(phi) - std::sin(decl) * std::cos(hourAngle) * std::cos(phi)) / sinZ) *
                kRad
          : 0.0;
  // An hour angle above pi means east of the meridian, where the tilt has the opposite sense.
  // mStwRad must already lie in 0..2 pi.
  r.mHposwDeg = hourAngle > M_PI ? Mod360(r.mPoswDeg + q) : Mod360(r.mPoswDeg - q);
}

// Bright limb, declinations of Sun and Earth on the body, elongation, sidereal
// time, hour angle and the axis' position angles.
void Orientation(TClassEphemeridenParameter& r, const TEphemerisWork& w) {
  const double alpha0 = w.alpha0, delta0 = w.delta0;
  const double alpha = r.mAlphplaRad, decl = r.mDeclplaRad;
  const double alphaH = r.mAlphplahRad, declH = r.mDeclplahRad;
  const double alphaS = r.mAlphsonRad, declS = r.mDeclsonRad;
  // The arctangent points towards the Sun; the added half turn makes it the opposite, dark side.
  // DefectOfIllumination builds on this.
  r.mQDeg = Mod360(
      (ArcTan2Pos(std::cos(declS) * std::sin(alphaS - alpha),
                  std::sin(declS) * std::cos(decl) - std::cos(declS) * std::sin(decl) * std::cos(alphaS - alpha)) +
       M_PI) *
      kRad);
  // The minus sign reverses the direction from Sun to body into the one from body to Sun. mDejDeg
  // does the same for the observer.
  r.mDsjDeg =
      -ArcSinSafe(std::sin(delta0) * std::sin(declH) + std::cos(delta0) * std::cos(declH) * std::cos(alpha0 - alphaH)) *
      kRad;
  r.mDejDeg =
      -ArcSinSafe(std::sin(delta0) * std::sin(decl) + std::cos(delta0) * std::cos(decl) * std::cos(alpha0 - alpha)) *
      kRad;
  if (w.p != _Sun)
    ElongationAndPhase(r, w);
  else
    r.mElDeg = 0;
  // The floor finds the preceding midnight: a Julian date of 2451545.0 gives 2451544.5. The
  // nutation term is converted from radians to hours.
  r.mThetaH = GetGMSTHours(std::floor(w.jd - 0.5) + 0.5) + w.nutationRA * 12.0 / M_PI;
  r.mLocalSiderialTimeInHour = Mod24(GetGMSTHours(w.jd) + w.nutationRA * 12.0 / M_PI + r.mLgeoDeg / 15.0);
  r.mStwRad = r.mLocalSiderialTimeInHour * M_PI / 12.0 - alpha;
  if (r.mStwRad < 0) r.mStwRad += 2.0 * M_PI;
  r.mPoswDeg = PositionAngle(alpha0, delta0, alpha, decl) * kRad;
  r.mPoswhDeg = w.p == _Sun ? PositionAngle(w.alphaAux, w.deltaAux, alphaH, declH) * kRad
                            : PositionAngle(alpha0, delta0, alphaH, declH) * kRad;
  HorizonPositionAngle(r, w);
}

// Rising, transit and setting of the Sun and the body (Earth place only).
void RisingAndSetting(TClassEphemeridenParameter& r, const TEphemerisWork& w, TTheoryPositionSeries& bodySeries) {
  const int p = w.p;
  const double eps0 = w.eps0, lambdaS = w.lambdaS, betaS = w.betaS, lambdaG = w.lambdaG, phi = w.phi;
  // Midnight at the start of the day, in Julian centuries; frac is the part of the day gone by
  // since then.
  const double d0 = JulianCenturiesJ2000(std::floor(w.jd - 0.5) + 0.5);
  const double frac = (w.tUT - d0) * 36525.0;
  const double dayStep = 0.99 * kDeg;  // the Sun's mean motion per day, also used to shift the Earth
  double a2, d2, a3, d3;
  // The Sun is moved back to that midnight and on to the next one. With frac = 0.75 the shifts are
  // -0.7425 and +0.2475 degrees.
  EclipticToEquatorial(lambdaS - frac * dayStep, betaS, eps0, a2, d2);
  EclipticToEquatorial(lambdaS + (1.0 - frac) * dayStep, betaS, eps0, a3, d3);
  RiseTransitSet(d0, 0, 0, a2, d2, a3, d3, -0.8333 * kDeg, -lambdaG, phi, r.mSunRise, r.mSunTransit, r.mSunSetting,
                 r.mSunRiseSetFlags, true);
  if (p == _Sun) {
    r.mPlanetRise = r.mSunRise;
    r.mPlanetTransit = r.mSunTransit;
    r.mPlanetSetting = r.mSunSetting;
    r.mPlanetRiseSetFlags = r.mSunRiseSetFlags;
  } else if (p == _Moon) {
    double ab[3], db[3];
    // The Moon moves too fast for two positions, so three are taken: the midnights before, at and
    // after the start of the day. w.dT brings each to Terrestrial Time.
    for (int i = 0; i < 3; ++i) {
      double lm, bm, dm;
      MoonGeocentricPosition(d0 + (w.dT + i - 1.0) / 36525.0, lm, bm, dm);
      EclipticToEquatorial(lm, bm, eps0, ab[i], db[i]);
    }
    RiseTransitSet(d0, ab[0], db[0], ab[1], db[1], ab[2], db[2], 0.125 * kDeg, -lambdaG, phi, r.mPlanetRise,
                   r.mPlanetTransit, r.mPlanetSetting, r.mPlanetRiseSetFlags, false);
  } else {
    double ab[2], db[2];
    for (int i = 0; i < 2; ++i) {
      TTriple body;
      bodySeries.At(d0 + (w.dT + i) / 36525.0, body[0], body[1], body[2]);
      // The Earth is shifted by the Sun's mean motion instead of being computed again, first to
      // the day's midnight and then one day on.
      const TTriple earthShifted = {w.earth[0] - frac * dayStep + i * dayStep, w.earth[1], w.earth[2]};
      const TTriple g = SphericalDifference(body, earthShifted);
      EclipticToEquatorial(g[0], g[1], eps0, ab[i], db[i]);
    }
    RiseTransitSet(d0, 0, 0, ab[0], db[0], ab[1], db[1], -0.5667 * kDeg, -lambdaG, phi, r.mPlanetRise, r.mPlanetTransit,
                   r.mPlanetSetting, r.mPlanetRiseSetFlags, true);
  }
}

// The Sun's own axis, heliographic latitude of the centre and Carrington longitude.
void SunAsBody(TClassEphemeridenParameter& r, const TEphemerisWork& w) {
  const double jde = w.jde;
  const double kn = (73.6667 + 1.3958333 * (jde - 2396758.0) / 36525.0) * kDeg;
  // Removes the aberration of sunlight, about 20.5 arc seconds at 1 AU. This step replaces the
  // axis angle, the latitude and the meridian that the general steps stored for the Sun.
  const double lambda = w.lambdaS - 9.93374e-5 / w.earth[2];
  const double thetaR = (jde - 2398220.0) * 360.0 / 25.38;
  const double inc = 7.25 * kDeg;
  // x is the tilt between equator and ecliptic, y that between ecliptic and solar equator; their
  // sum is the position angle of the axis.
  const double x = std::atan(-std::cos(lambda + w.dpsi) * std::tan(w.eps0 + w.deps));
  const double y = std::atan(-std::cos(lambda - kn) * std::tan(inc));
  r.mPoswDeg = (x + y) * kRad;
  r.mDejDeg = ArcSinSafe(std::sin(lambda - kn) * std::sin(inc)) * kRad;
  // Both arguments are negated to select the quadrant facing the Earth. Subtracting the rotation
  // angle thetaR then gives the Carrington longitude.
  r.mL1Deg = r.mL01Deg =
      Mod360(ArcTan2Pos(-std::sin(lambda - kn) * std::cos(inc), -std::cos(lambda - kn)) * kRad - thetaR);
  r.mL2Deg = r.mL3Deg = r.mL02Deg = r.mL03Deg = r.mPwDeg = 0;
}

// The Moon's librations, sub-solar point, axis and bright limb.
void MoonAsBody(TClassEphemeridenParameter& r, const TEphemerisWork& w) {
  TMoonPhysicalEphemeris m;
  MoonPhysicalEphemeris(w.t, w.phi, w.theta, r.mLplahRad, r.mBplahRad, r.mLplagRad, r.mBplagRad, r.mDerdplaAE, w.eps0,
                        w.dpsi, w.deps, r.mAlphsonRad, r.mDeclsonRad, r.mAlphplaRad, r.mDeclplaRad, m);
  r.mL01Deg = Mod360(m.LibrationLongitude * kRad);
  // The libration is given with a sign here, while mL01Deg stays in 0..360: 355 becomes -5.
  r.mL1Deg = r.mL01Deg > 180 ? r.mL01Deg - 360 : r.mL01Deg;
  r.mDejDeg = m.LibrationLatitude * kRad;
  r.mL01hDeg = m.SunSelenographicLongitude * kRad;
  r.mDsjDeg = m.SunSelenographicLatitude * kRad;
  r.mPoswDeg = m.AxisPositionAngle * kRad;
  r.mQDeg = m.BrightLimbPositionAngle * kRad;
  r.mL2Deg = r.mL3Deg = r.mL02Deg = r.mL03Deg = 0;
  r.mPwDeg = Mod180(r.mL1Deg - r.mL01hDeg);
}

// Turns the bright limb's angle to the side of the defect of illumination.
void DefectOfIllumination(TClassEphemeridenParameter& r, const TEphemerisWork& w) {
  // A planet's angle arrives already turned to the dark side by Orientation, the Moon's still at
  // the bright limb from MoonAsBody; hence the opposite tests. With the limb at 80 and a phase of
  // 30 degrees, both end at 260.
  if (w.p == _Moon ? (r.mPhaseDeg > -90 && r.mPhaseDeg < 90) : (r.mPhaseDeg < -90 || r.mPhaseDeg > 90)) r.mQDeg += 180;
  r.mQDeg = Mod360(r.mQDeg);
}

void VisualMagnitude(TClassEphemeridenParameter& r, const TEphemerisWork& w) {
  const double rSun = r.mDsonplaAE, delta = w.delta;
  // The phase angle carries a sign, but brightness depends on its size only.
  const double i = std::fabs(r.mPhaseDeg);
  const auto m5 = [&] { return 5.0 * Log10Of(rSun * delta); };
  switch (w.p) {
    case _Sun: r.mMagn = -26.78; break;
    case _Moon: r.mMagn = -12.55; break;
    case _Mercury: r.mMagn = m5() + 0.038 * i - 0.000273 * i * i + 0.000002 * i * i * i - 0.42; break;
    case _Venus: r.mMagn = m5() + 0.0009 * i + 0.000239 * i * i - 0.00000065 * i * i * i - 4.4; break;
    case _Mars: r.mMagn = m5() + 0.016 * i - 1.52; break;
    case _Jupiter: r.mMagn = m5() + 0.005 * i - 9.4; break;
    case _Saturn: {
      // The opening of the rings follows from the observer's declination on Saturn; either side of
      // the ring plane counts alike.
      const double s = std::sin(std::fabs(r.mDejDeg) * kDeg);
      r.mMagn = m5() + 0.044 * i - 2.6 * s + 1.25 * s * s - 8.88;
      break;
    }
    case _Uranus: r.mMagn = m5() - 7.19; break;
    case _Neptune: r.mMagn = m5() - 6.87; break;
    case _Pluto: r.mMagn = m5() - 1.0; break;
  }
}

void VisibilityWindows(TClassEphemeridenParameter& r, const TEphemerisWork& w) {
  const double e = Frac(w.jd + 0.5) * 24.0;
  // 89.4333 and 89.1667 are 90 minus the 0.5667 and 0.8333 degrees that RisingAndSetting uses as
  // horizon depressions for planets and the Sun; they must change together.
  VisibilityWindow(r.mPlanetRiseSetFlags, r.mPlanetRise, r.mPlanetSetting, r.mDeclplaRad, w.phiDeg, 89.4333, e, r.mJa1,
                   r.mJu1, r.mSju);
  VisibilityWindow(r.mSunRiseSetFlags, r.mSunRise, r.mSunSetting, r.mDeclsonRad, w.phiDeg, 89.1667, e, r.mSaso, r.mSuso,
                   r.mSso);
  // Events recur after 23.93447 hours, so only one in the first 0.06553 hours has a second within
  // the same day: 0.05 gives 23.98447. 100 means that there is none.
  r.mJa2 = r.mJa1 < 0.06553 ? r.mJa1 + 23.93447 : 100;
  r.mJu2 = r.mJu1 < 0.06553 ? r.mJu1 + 23.93447 : 100;
}

// The central meridians of the visible hours, advanced from the instant's at
// each system's mean hourly rate.
void HourlyMeridianList(TClassEphemeridenParameter& r, const TEphemerisWork& w) {
  const int p = w.p;
  ClearHourlyList(r);
  WalkVisibleHours(r, [&](int h, double g) {
    if (r.mStunden_sichtbar >= kZmEntries) return;
    const int entry = r.mStunden_sichtbar++;
    // A rate of 36.5 degrees per hour, an offset of -2 hours and a meridian of 50 give -23, stored
    // as 337.
    r.Zm(entry, 0) = Mod360(PlanetHourlyMeridianRate[p][0] * g + r.mL1Deg);
    r.Zm(entry, 1) = Mod360(PlanetHourlyMeridianRate[p][1] * g + r.mL2Deg);
    r.Zm(entry, 2) = Mod360(PlanetHourlyMeridianRate[p][2] * g + r.mL3Deg);
    r.Zm(entry, 3) = Mod24(h);
    r.Zm(entry, 4) = g > 0 ? 1.0 : 0.0;
  });
}

// Solar longitude, the Moon's terminator and colongitude, the Moon's phases,
// Saturn's rings and Mars' polar caps.
void RemainingFields(TClassEphemeridenParameter& r, const TEphemerisWork& w) {
  const int p = w.p;
  r.mLsDeg = Mod360(r.mLplahRad * kRad + PlanetSolarLongitudeOffset[p]);
  // Angle of the limb measured from the axis instead of north, so both angles must be final,
  // including the turn in DefectOfIllumination.
  r.mHfDeg = Mod360(r.mQDeg - r.mPoswDeg);
  if (p == _Moon) {
    // The terminator lies 90 degrees from the sub-solar meridian, on the side chosen by the sign
    // of the elongation. A sub-solar longitude of 120 with a positive elongation gives 210, stored
    // as -150.
    r.mLgrDeg = Mod360(r.mElDeg < 0 ? r.mL01hDeg - 90 : r.mL01hDeg + 90);
    if (r.mLgrDeg > 180) r.mLgrDeg -= 360;
    r.mCsDeg = Mod360(90 - r.mL01hDeg);
  } else {
    r.mLgrDeg = 0;
    r.mCsDeg = 0;
  }
  LunarPhasesAround(w.jd, r.mMaD, r.mJd_nm, r.mJd_ev, r.mJd_vm, r.mJd_lv);
  r.mRri = p == _Saturn ? SaturnBrightRingsInnerRadius : 1.0;
  r.mRra = p == _Saturn ? SaturnBrightRingsOuterRadius : 1.0;
  if (p == _Mars) {
    // The southern cap edge swings between -85 and -55 degrees and the northern between 60 and 84.
    // For other bodies these two fields are not written.
    r.mBspcDeg = -70.0 - 15.0 * std::sin((r.mLsDeg - 223.0) * kDeg);
    r.mBnpcDeg = 72.0 + 12.0 * std::sin((r.mLsDeg - 60.0) * kDeg);
  }
}

}  // namespace

bool TClassEphem::ComputeBodyEphemeris(TClassEphemeridenParameter& r) const {
  // The record's own input decides; a body without a table row is refused.
  if (!IsPlanetIndex(r.mPlanet) || !r.EingabewerteGueltig()) return false;
  TEphemerisWork w;
  TimeScalesAndEarthOrientation(r, w);
  // Asked for _Sun, the theory gives the Earth's heliocentric position; the later steps take the
  // Sun's direction as its opposite.
  TheoryPosition(_Sun, w.t, w.earth[0], w.earth[1], w.earth[2]);
  // The light-time and the rising and setting positions lie within days of t.
  TTheoryPositionSeries bodySeries(w.p);
  if (!HeliocentricAndGeocentricPositions(r, w, bodySeries)) return false;
  EquatorialDirections(r, w);
  ApparentDiameter(r, w);
  PoleOfRotation(r, w);
  CentralMeridians(r, w);
  Orientation(r, w);
  if (w.earthPlace) RisingAndSetting(r, w, bodySeries);
  // Both replace values stored by CentralMeridians and Orientation, so they must follow those and
  // precede the steps below, which read the final limb angle, latitude and meridians.
  if (w.p == _Sun) SunAsBody(r, w);
  if (w.p == _Moon) MoonAsBody(r, w);
  DefectOfIllumination(r, w);
  VisualMagnitude(r, w);
  r.mCarringtonRotation = w.p == _Sun ? CarringtonRotationNumber(w.jd) : 0;
  // The windows have to exist before the hourly list, whose walk runs through them.
  VisibilityWindows(r, w);
  HourlyMeridianList(r, w);
  RemainingFields(r, w);
  // Set last, so that an early return never marks a partly filled record as valid.
  r.mPlanetenEphemeridenGueltig = true;
  return true;
}
