/*
 * Maintains the ephemeris record around the computation: it resets and loads the input, checks
 * whether that input can be computed, tests how moons and their shadows stand against the planet's
 * outline, and turns values into fixed-width text. SetParameter comes first, because it clears
 * earlier results and loads the moon radii; the moon tests then need the satellite positions
 * filled in. The formatters are free functions that need no record, and Sun and Moon get the finer
 * layout.
 */
#include "astro/ephemeris_parameter.h"

#include "base/system_helpers.h"
#include "astro/planet_constants.h"
#include "astro/spacecraft_place.h"
#include "numerics/angles.h"
#include "numerics/angle_constants.h"

#include <algorithm>
#include <cmath>

// Half-open range: the upper limit itself is refused, and so is NaN, since it fails both
// comparisons.
bool IsJDInEphemerisRange(double jd) { return jd >= MinValidJulianDate && jd < MaxValidJulianDate; }

TClassEphemeridenParameter::TClassEphemeridenParameter() { ResetParameter(); }

// Assigning from the NoReset constructor takes the in-class defaults; the default constructor
// would call this method again without end.
void TClassEphemeridenParameter::ResetParameter() {
  *this = TClassEphemeridenParameter(NoReset{});
  // The default for this array is zero, but a moon without a preset must count as a sphere, ratio
  // 1.
  mMoonQ.fill(1.0);
}

namespace {

struct TMoonPreset {
  TPlanet planet;
  std::array<double, 8> radius;
  std::array<double, 8> axisRatio;
};

// Radii are in planet equatorial radii. Omitted trailing radii become 0, so the axis ratios are
// written out to all eight places to avoid zero ratios.
constexpr TMoonPreset kMoonPresets[] = {
    {_Mars, {0.00359, 0.00202}, {1.312, 1.269, 1, 1, 1, 1, 1, 1}},
    {_Jupiter, {0.02541, 0.02197, 0.03684, 0.0336}, {1.008, 1, 1, 1, 1, 1, 1, 1}},
    {_Saturn,
     {0.0033, 0.00414, 0.0087, 0.00928, 0.01268, 0.04259, 0.00233, 0.01193},
     {1.092, 1.048, 1.019, 1, 1, 1, 1, 1}},
    {_Uranus, {0.00923, 0.02265, 0.02289, 0.03087, 0.02977}, {1.032, 1.006, 1, 1, 1, 1, 1, 1}},
    {_Neptune, {0.05462}, {1, 1, 1, 1, 1, 1, 1, 1}},
};

// Distance from the centre to the outline of the centred ellipse with
// semi-axes a (along x) and b (along y), in the direction of (x, y); 0 when
// either semi-axis is not positive (no ellipse).
double LocalEllipseRadius(double a, double b, double x, double y) {
  // An ellipse of no width, such as a ring seen edge-on, ends here and also never reaches the
  // division by major.
  if (a <= 0 || b <= 0) return 0.0;
  const double major = std::max(a, b);
  const double minor = std::min(a, b);
  const double e2 = 1.0 - (minor * minor) / (major * major);
  // Angle from the major axis.
  const double theta = a >= b ? std::atan2(y, x) : std::atan2(x, y);
  const double c = std::cos(theta);
  // Polar equation about the centre: for semi-axes 1 and 0.5, e2 is 0.75, giving 0.5 / sqrt(0.25)
  // = 1 along the major axis and 0.5 across it.
  return minor / std::sqrt(1.0 - e2 * c * c);
}

}  // namespace

void TClassEphemeridenParameter::SetParameter(TPlanet forPlanet, double forJD, double forLGeoDeg, double forBGeoDeg,
                                              TObservingPlace observingPlace) {
  // Must precede the assignments, since it would wipe them; it also clears the validity flags of
  // an earlier computation.
  ResetParameter();
  mPlanet = forPlanet;
  mJd = forJD;
  mLgeoDeg = forLGeoDeg;
  mBgeoDeg = forBGeoDeg;
  mObservingPlace = observingPlace;
  for (const TMoonPreset& preset : kMoonPresets) {
    if (preset.planet != forPlanet) continue;
    mPm = preset.radius;
    mMoonQ = preset.axisRatio;
  }
  // Starts the perspective radii at the plain ones, so they are usable before anything refines
  // them.
  mPmPersp = mPm;
}

bool TClassEphemeridenParameter::EingabewerteGueltig() const {
  switch (mObservingPlace) {
    case _PlanetEarth:
      return IsJDInEphemerisRange(mJd) && mLgeoDeg >= -180.0 && mLgeoDeg <= 180.0 && mBgeoDeg >= -90.0 &&
             mBgeoDeg <= 90.0;
    case _SpaceCraftNewHorizons: return IsJDInEphemerisRange(mJd) && IsNewHorizonsDate(mJd) && mPlanet == _Jupiter;
  }
  return false;
}

int TClassEphemeridenParameter::AnzahlMonde() const {
  switch (mPlanet) {
    case _Mars: return 2;
    case _Jupiter: return 4;
    case _Saturn: return 8;
    case _Uranus: return 5;
    case _Neptune: return 1;
    default: return 0;
  }
}

double TClassEphemeridenParameter::GetOutputAzimutDeg(bool fromNorth) const {
  // Turns the zero point by half a circle: 270 from the south becomes 450, wrapped to 90 from the
  // north. The south-based value is returned unwrapped.
  return fromNorth ? Mod360(mJuazDeg + 180.0) : mJuazDeg;
}

namespace {
bool ValidMoon(int mond) { return mond >= 1 && mond <= 8; }
}  // namespace

// Both shadow edges must fall on the planet: a y below 999 is a hit, larger values mark a miss. A
// negative mZsh puts the moon on the sunward side, where it can cast a shadow.
bool TClassEphemeridenParameter::Mondschatten_voll_auf_Planet(int mond) const {
  if (!ValidMoon(mond)) return false;
  const int i = mond - 1;
  return mYsgr[i] < 999 && mYsgl[i] < 999 && mZsh[i] < 0;
}

bool TClassEphemeridenParameter::Mondschattenmitte_voll_auf_Planet(int mond) const {
  if (!ValidMoon(mond)) return false;
  const int i = mond - 1;
  return mYsg[i] < 999 && mZsh[i] < 0;
}

// Exactly one edge hits and the other misses, so this never holds together with the full-shadow
// test.
bool TClassEphemeridenParameter::Mondschatten_halb_auf_Planet(int mond) const {
  if (!ValidMoon(mond)) return false;
  const int i = mond - 1;
  const bool rightOn = mYsgr[i] < 999, leftOn = mYsgl[i] < 999;
  const bool rightOff = mYsgr[i] > 999, leftOff = mYsgl[i] > 999;
  return ((rightOn && leftOff) || (rightOff && leftOn)) && mZsh[i] < 0;
}

// Compares the moon's offset in the shadow frame with the outline in the same direction, less the
// moon's radius. Zeroed coordinates would pass as eclipsed, so the satellites must be computed
// first.
bool TClassEphemeridenParameter::Mond_durch_Planet_voll_verfinstert(int mond, double rkj) const {
  if (!ValidMoon(mond)) return false;
  const int i = mond - 1;
  const double r = LocalEllipseRadius(rkj, rkj / AxisRatioOf(mPlanet), mXsh[i], mYsh[i]);
  const double d = std::hypot(mXsh[i], mYsh[i]);
  return d <= r - mPm[i] && mZsh[i] >= 0;
}

bool TClassEphemeridenParameter::Mond_durch_Planet_halb_verfinstert(int mond, double rkj) const {
  if (!ValidMoon(mond)) return false;
  const int i = mond - 1;
  const double r = LocalEllipseRadius(rkj, rkj / AxisRatioOf(mPlanet), mXsh[i], mYsh[i]);
  const double d = std::hypot(mXsh[i], mYsh[i]);
  // Strict limits keep this apart from the full eclipse: with r = 1 and a moon radius of 0.02541,
  // full ends at 0.97459 and partial runs from there to 1.02541.
  return r - mPm[i] < d && d < r + mPm[i] && mZsh[i] >= 0;
}

// Same geometry as the full eclipse, but in the observer's view: mXmon, mYmon and mZmon with the
// perspective radius.
bool TClassEphemeridenParameter::Mond_durch_Planet_voll_verdeckt(int mond, double rkj) const {
  if (!ValidMoon(mond)) return false;
  const int i = mond - 1;
  const double r = LocalEllipseRadius(rkj, rkj / AxisRatioOf(mPlanet), mXmon[i], mYmon[i]);
  const double d = std::hypot(mXmon[i], mYmon[i]);
  return d <= r - mPmPersp[i] && mZmon[i] >= 0;
}

// Depth is ignored, so a moon in front of the disc also counts as not outside. The blur radius
// widens the required gap, and the planet's equatorial radius is 1 here.
bool TClassEphemeridenParameter::Mond_vollstaendig_ausserhalb_Planet_und_Ring(int mond,
                                                                              double pixelRadiusOfPSFInPR) const {
  if (!ValidMoon(mond)) return false;
  const int i = mond - 1;
  const double x = mXmon[i], y = mYmon[i];
  const double d = std::hypot(x, y);
  const double r = LocalEllipseRadius(1.0, 1.0 / AxisRatioOf(mPlanet), x, y);
  if (d < r + mPmPersp[i] + pixelRadiusOfPSFInPR) return false;
  if (mPlanet == _Saturn) {
    // The ring ellipse is as open for a southern as for a northern tilt.
    const double ringMinor = mRra * std::fabs(std::sin(mDejDeg * kDeg));
    // At a tilt of 30 degrees the minor axis is half of mRra; at 0 the result is 0 and the planet
    // test above alone decides.
    const double rRing = LocalEllipseRadius(mRra, ringMinor, x, y);
    if (d < rRing + mPmPersp[i] + pixelRadiusOfPSFInPR) return false;
  }
  return true;
}

// --- Formatters ---

namespace {
bool IsSunOrMoon(int planet) { return planet == _Sun || planet == _Moon; }
const QString kPlus = QStringLiteral("+");
}  // namespace

double NormalizeLongitudeForPlanet(double lon, int planet) { return planet == _Moon ? Mod180Upper(lon) : Mod360(lon); }

// Unlike NormalizeLongitudeForPlanet, the Moon gets no signed range here: -10 becomes 350 for
// every body.
double NormalizeLongitude(double lon, int /*planet*/) { return Mod360(lon); }

QString FormatLongitude(double lon, int planet, bool fullPrecision, bool normalize) {
  if (normalize) {
    lon = NormalizeLongitudeForPlanet(lon, planet);
    if (planet == _Moon) {
      // Would round to +180.00, so that meridian is always written as -180.00.
      if (lon >= 179.995) lon = -180.0;
    } else if (planet == _Sun || fullPrecision) {
      if (lon >= 359.995) lon = 0.0;
    } else if (lon >= 359.95) {
      // With one decimal, 359.96 would print as 360.0, hence the lower threshold than for two
      // decimals.
      lon = 0.0;
    }
  }
  if (planet == _Sun) return FormatFixed(lon, 6, 2);
  if (planet == _Moon) return SignedFloatStrPadded(lon, 7, 2, kPlus);
  return fullPrecision ? FormatFixed(lon, 6, 2) : FormatFixed(lon, 5, 1);
}

QString FormatLatitude(double lat, int planet, bool fullPrecision) {
  const bool wide = fullPrecision || IsSunOrMoon(planet);
  // A latitude beyond the poles is no position; blanks of the normal width keep columns aligned.
  if (std::fabs(lat) > 90.0) return QString(wide ? 6 : 5, QLatin1Char(' '));
  return wide ? SignedFloatStrPadded(lat, 6, 2, kPlus) : SignedFloatStrPadded(lat, 5, 1, kPlus);
}

QString FormatPositionError(double err, int planet, bool fullPrecision, bool allowZero) {
  const bool wide = fullPrecision || IsSunOrMoon(planet);
  // Negative errors are left blank, and zero too unless the caller accepts it as a real value.
  if (err < 0 || (err == 0 && !allowZero)) return QString(wide ? 4 : 3, QLatin1Char(' '));
  return wide ? FormatFixed(err, 4, 2) : FormatFixed(err, 3, 1);
}

QString FormatDiskCoordinate(double x, int planet) {
  return IsSunOrMoon(planet) ? SignedFloatStrPadded(x, 8, 4, kPlus) : SignedFloatStrPadded(x, 7, 3, kPlus);
}

QString FormatSignedAngle(double angle, int planet, bool fullPrecision) {
  const int w = (!IsSunOrMoon(planet) && !fullPrecision) ? 6 : 7;
  // The decimals follow from the width: 7 gives two, 6 gives one.
  return SignedFloatStrPadded(Mod180Upper(angle), w, w - 5, kPlus);
}

// Must match the widths FormatLongitude uses, or headings and values drift apart.
int LongitudeFieldWidth(int planet, bool fullPrecision) {
  if (planet == _Sun) return 6;
  if (planet == _Moon) return 7;
  return fullPrecision ? 6 : 5;
}

namespace {
int TwoOrOne(int planet, bool fullPrecision) { return fullPrecision || IsSunOrMoon(planet) ? 2 : 1; }
}  // namespace

int LongitudeDecimals(int planet, bool fullPrecision) { return TwoOrOne(planet, fullPrecision); }
int LatitudeDecimals(int planet, bool fullPrecision) { return TwoOrOne(planet, fullPrecision); }
int ErrorDecimals(int planet, bool fullPrecision) { return TwoOrOne(planet, fullPrecision); }
int PhaseDecimals(int planet, bool fullPrecision) { return TwoOrOne(planet, fullPrecision); }
int LatitudeFieldWidth(int planet, bool fullPrecision) { return fullPrecision || IsSunOrMoon(planet) ? 6 : 5; }
int ErrorFieldWidth(int planet, bool fullPrecision) { return fullPrecision || IsSunOrMoon(planet) ? 4 : 3; }
int PhaseFieldWidth(int planet, bool fullPrecision) { return fullPrecision || IsSunOrMoon(planet) ? 7 : 6; }
