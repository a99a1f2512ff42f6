/*
 * Projects planet-centred moon vectors onto the planet's disc and derives from them the shadow,
 * transit and physical fields of the record. A view holds the direction and pole angle for one
 * observer, and the same projection runs with the Sun's view and the Earth's. The shadow step then
 * reads the stored disc coordinates back from the record, so they have to be written first. The
 * physical ephemeris needs no disc coordinates; it works from the planet's directions, distances
 * and phase plus the family's rotation and magnitude functions.
 */
#include "astro/sat_projection.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_parameter.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/coordinates.h"
#include "numerics/julian_date.h"
#include "numerics/reductions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMetresPerAU = 1.4959787e11;
constexpr double kKmPerAU = 149597870.0;
constexpr double kJ2000 = 2451545.0;

// Twice the angular radius in arc seconds per radian of tan.
constexpr double kDiameterArcsecPerRadian = 412529.6124941927;

void SetMoon(TMondKoordinaten& field, int moon, double value) { field[moon - 1] = value; }

}  // namespace

double RecordJDE(const TClassEphemeridenParameter& record) { return record.mJd + DeltaTSeconds(record.mJd) / 86400.0; }

// Needs the planet's distance from the Earth to be in the record already; at 5 AU the moons are
// taken 0.0289 day earlier.
double RecordLightTimeCorrectedJDE(const TClassEphemeridenParameter& record) {
  return RecordJDE(record) - record.mDerdplaAE * kSatLightDaysPerAU;
}

void ClearMoonDiscFields(TClassEphemeridenParameter& r, int moonCount) {
  // A field missing from this list would keep the value of an earlier calculation, so a new disc
  // field has to be added here too.
  TMondKoordinaten* fields[] = {&r.mLsat, &r.mBsat, &r.mRsat, &r.mXsat, &r.mYsat, &r.mZsat, &r.mXmon, &r.mYmon,
                                &r.mZmon, &r.mLmon, &r.mBmon, &r.mRmon, &r.mXsh,  &r.mYsh,  &r.mZsh,  &r.mXsg,
                                &r.mYsg,  &r.mZsg,  &r.mXsgl, &r.mYsgl, &r.mZsgl, &r.mXsgr, &r.mYsgr, &r.mZsgr,
                                &r.mLsg,  &r.mBsg,  &r.mLsgl, &r.mBsgl, &r.mLsgr, &r.mBsgr};
  for (TMondKoordinaten* field : fields) {
    for (int moon = 1; moon <= moonCount; ++moon) SetMoon(*field, moon, 0.0);
  }
}

void ClearMoonFields(TClassEphemeridenParameter& r, int moonCount) {
  ClearMoonDiscFields(r, moonCount);
  TMondKoordinaten* fields[] = {&r.mPwMoonDeg,   &r.mDsMoonDeg,    &r.mDeMoonDeg,         &r.mL0MoonDeg,
                                &r.mPosWMoonDeg, &r.mPosWhMoonDeg, &r.mMoonMagnification, &r.mMoodDiameterInArcSec};
  for (TMondKoordinaten* field : fields) {
    for (int moon = 1; moon <= moonCount; ++moon) SetMoon(*field, moon, 0.0);
  }
}

TSatDiscView::TSatDiscView(double lonRad, double latRad, double pRad)
    : lon(lonRad),
      lat(latRad),
      p(pRad),
      sinLon(std::sin(lonRad)),
      cosLon(std::cos(lonRad)),
      sinLat(std::sin(latRad)),
      cosLat(std::cos(latRad)),
      sinP(std::sin(pRad)),
      cosP(std::cos(pRad)) {}

TSatVector ProjectOnDisc(const TSatVector& v, const TSatDiscView& view, double distanceAU, double radiusMetres,
                         double q) {
  // The vector is split into east, north and depth as seen along the viewing direction. That
  // direction runs from the viewer to the planet, so depth grows away from the viewer: for lon =
  // lat = 0 it is simply v[0].
  const double east = v[1] * view.cosLon - v[0] * view.sinLon;
  const double w = v[1] * view.sinLon + v[0] * view.cosLon;
  const double north = v[2] * view.cosLat - w * view.sinLat;
  const double depth = v[2] * view.sinLat + w * view.cosLat;

  // Turns the axes so that y follows the projected pole; the minus sign makes x grow to the west,
  // so with p = 0 it is -east.
  const double x = -(east * view.cosP - north * view.sinP);
  const double y = east * view.sinP + north * view.cosP;

  // A moon in front is nearer and appears farther from the centre. With radius 6.0268e7 m,
  // distance 9 AU and depth -20, f = 9 / (9 - 0.00806) = 1.0009.
  const double f = distanceAU / (distanceAU + depth * radiusMetres / kMetresPerAU);
  const double r = std::sqrt(x * x + y * y + depth * depth);
  // The moon is seen where it was a light time earlier: a shift along its
  // orbit of |z| / q, largest where the orbit runs across the line of sight.
  const double shift = r > 0.0 ? std::fabs(depth) / q * std::sqrt(std::max(0.0, 1.0 - (x / r) * (x / r))) : 0.0;
  // For a direct orbit the shift has the same sign on both sides: a moon in front is seen later on
  // its westward path, one behind earlier on its eastward path. With depth -20, q = 53800 and x =
  // 0 it is 0.00037 radius.
  return {(x + shift) * f, y * f, depth};
}

TSatVector ProjectWithPositionAngle(const TSatVector& v, double lon, double lat, double p, double distanceAU,
                                    double radiusMetres, double q) {
  return ProjectOnDisc(v, TSatDiscView(lon, lat, p), distanceAU, radiusMetres, q);
}

TSatDiscView EquatorialDiscView(double jde, double alpha, double delta, double alpha0, double delta0) {
  PrecessEquatorial(jde, kJ2000, alpha, delta);
  PrecessEquatorial(jde, kJ2000, alpha0, delta0);
  // Angle of the pole from north, counted through east; a pole on the planet's own meridian and
  // north of it gives 0. It is formed after both precessions, so that it belongs to the same frame
  // as the direction.
  const double p =
      ArcTan2Pos(std::cos(delta0) * std::sin(alpha0 - alpha),
                 std::sin(delta0) * std::cos(delta) - std::cos(delta0) * std::sin(delta) * std::cos(alpha0 - alpha));
  return TSatDiscView(alpha, delta, p);
}

TSatVector ProjectMoonOnDisc(const TSatVector& v, double jde, double alpha, double delta, double alpha0, double delta0,
                             double distanceAU, double radiusMetres, double q) {
  return ProjectOnDisc(v, EquatorialDiscView(jde, alpha, delta, alpha0, delta0), distanceAU, radiusMetres, q);
}

// The vector has to be ecliptic J2000.0 here, and p is measured from the ecliptic north, not the
// equatorial one.
TSatVector ProjectMoonOnDiscEcliptic(const TSatVector& v, double jde, double lambda, double beta, double lambda0,
                                     double beta0, double distanceAU, double radiusMetres, double q) {
  PrecessEcliptic(jde, kJ2000, lambda, beta);
  PrecessEcliptic(jde, kJ2000, lambda0, beta0);
  const double p =
      ArcTan2Pos(std::cos(beta0) * std::sin(lambda0 - lambda),
                 std::sin(beta0) * std::cos(beta) - std::cos(beta0) * std::sin(beta) * std::cos(lambda0 - lambda));
  return ProjectWithPositionAngle(v, lambda, beta, p, distanceAU, radiusMetres, q);
}

void DiscPointToPlanetographic(const TClassEphemeridenParameter& record, double k, double x, double y, double deRad,
                               double pwRad, double& lon, double& lat) {
  const double sinDe = std::sin(deRad), cosDe = std::cos(deRad);
  const double z = DiskDepth(x, y, sinDe, cosDe, k);
  // DiskDepth marks a point off the planet with a value above 999; it has to be caught before z is
  // used as a coordinate.
  if (z > 999.0) {
    lon = lat = kSatNoValue;
    return;
  }
  DiskPointToLonLatOffset(lon, lat, x, y, z, sinDe, cosDe, k);
  if (lat > 999.0) {
    lon = lat = kSatNoValue;
    return;
  }
  // Phase correction of the longitude: for a pw of 10 degrees it is 57.2958 * sin(5 deg)^2 = 0.435
  // degree. The square loses the sign, which is taken from mPwDeg instead.
  const double s = std::sin(pwRad / 2.0);
  const double correction = kRadToDeg * s * s;
  lon += record.mPwDeg < 0.0 ? -correction : correction;
}

void ShadowPointToEarthView(const TClassEphemeridenParameter& record, double k, double x, double y, double& xOut,
                            double& yOut, double& zOut, double& lon, double& lat) {
  const double de = record.mDejDeg * kDegToRad;
  const double ds = record.mDsjDeg * kDegToRad;
  const double pw = record.mPwDeg * kDegToRad;
  // The no-value marks are set first, so that both early returns below leave the outputs defined.
  xOut = 10.0;
  yOut = kSatNoValue;
  zOut = 0.0;
  lon = lat = kSatNoValue;

  const double z = DiskDepth(x, y, std::sin(ds), std::cos(ds), k);
  if (z > 999.0) {
    // The shadow has missed the planet, but x is kept on this side, foreshortened to the Earth's
    // view: x = 1.2 and pw = 10 degrees give 1.18. Zero counts as positive in the sign comparison.
    if ((x >= 0.0) == (pw >= 0.0)) xOut = x * std::cos(pw);
    return;
  }
  double xr = 0.0, yr = 0.0, zr = 0.0;
  RotateXYX(x, y, z, std::sin(ds), std::cos(ds), std::sin(pw), std::cos(pw), std::sin(de), std::cos(de), xr, yr, zr);
  // For these surface points positive z faces the viewer, the opposite of the moons' own depth,
  // which is negative in front.
  if (zr < 0.0) return;  // on the hemisphere turned away from the Earth
  xOut = xr;
  yOut = yr;
  zOut = zr;
  DiscPointToPlanetographic(record, k, xr, yr, de, pw, lon, lat);
}

void ComputeShadowAndTransit(TClassEphemeridenParameter& r, int moon, double axisRatio) {
  const int i = moon - 1;
  // The record functions take polar over equatorial radius, the inverse of the family's axisRatio.
  const double k = 1.0 / axisRatio;

  r.mXsg[i] = r.mYsg[i] = r.mZsg[i] = r.mLsg[i] = r.mBsg[i] = kSatNoValue;
  r.mXsgl[i] = r.mYsgl[i] = r.mLsgl[i] = r.mBsgl[i] = kSatNoValue;
  r.mXsgr[i] = r.mYsgr[i] = r.mLsgr[i] = r.mBsgr[i] = kSatNoValue;
  r.mZsgl[i] = r.mZsgr[i] = 0.0;
  if (r.mZsh[i] < 0.0) {
    // The umbra is measured half a radius sunward of the planet's centre: a moon at z = -5.9 is
    // 5.4 radii from that plane. u then gives the left and right edge points on either side of the
    // shadow's centre, at the same y. mPm is a preset and must be filled beforehand.
    const double u = UmbraRadius(std::fabs(-0.5 - r.mZsh[i]), r.mPm[i], r.mDsonplaAE, 0.0);
    ShadowPointToEarthView(r, k, r.mXsh[i] - u, r.mYsh[i], r.mXsgl[i], r.mYsgl[i], r.mZsgl[i], r.mLsgl[i], r.mBsgl[i]);
    ShadowPointToEarthView(r, k, r.mXsh[i], r.mYsh[i], r.mXsg[i], r.mYsg[i], r.mZsg[i], r.mLsg[i], r.mBsg[i]);
    ShadowPointToEarthView(r, k, r.mXsh[i] + u, r.mYsh[i], r.mXsgr[i], r.mYsgr[i], r.mZsgr[i], r.mLsgr[i], r.mBsgr[i]);
  }

  r.mLmon[i] = r.mBmon[i] = kSatNoValue;
  // A negative z only says that the moon is on the near side; if it stands beside the disc, the
  // call marks both fields with 1000.
  if (r.mZmon[i] < 0.0) {
    DiscPointToPlanetographic(r, k, r.mXmon[i], r.mYmon[i], r.mDejDeg * kDegToRad, r.mPwDeg * kDegToRad, r.mLmon[i],
                              r.mBmon[i]);
  }
}

void ComputeMoonDiscPositions(TClassEphemeridenParameter& r, const TSatFamily& family, const TSatVector* positions) {
  // Also zeroes the fields that no step below fills, such as mLsat and mRmon.
  ClearMoonDiscFields(r, family.moonCount);
  const double jde = RecordJDE(r);
  const TSatDiscView fromSun = EquatorialDiscView(jde, r.mAlphplahRad, r.mDeclplahRad, r.mAlph0Rad, r.mDecl0Rad);
  const TSatDiscView fromEarth = EquatorialDiscView(jde, r.mAlphplaRad, r.mDeclplaRad, r.mAlph0Rad, r.mDecl0Rad);
  for (int moon = 1; moon <= family.moonCount; ++moon) {
    const int i = moon - 1;
    const double q = family.lightRatio[i];
    const TSatVector sun = ProjectOnDisc(positions[i], fromSun, r.mDsonplaAE, family.radiusMetres, q);
    const TSatVector earth = ProjectOnDisc(positions[i], fromEarth, r.mDerdplaAE, family.radiusMetres, q);
    r.mXsh[i] = r.mXsat[i] = sun[0];
    r.mYsh[i] = r.mYsat[i] = sun[1];
    r.mZsh[i] = r.mZsat[i] = sun[2];
    r.mXmon[i] = earth[0];
    r.mYmon[i] = earth[1];
    r.mZmon[i] = earth[2];
    ComputeShadowAndTransit(r, moon, family.axisRatio);
  }
}

void ComputeMoonPhysicalEphemeris(TClassEphemeridenParameter& r, const TSatFamily& family) {
  const double jde = RecordJDE(r);
  const double t = (jde - kJ2000) / 36525.0;
  // The spin angle needs the instant the light left the moon, since the fast rotations turn
  // noticeably in that time; the slow terms in t use the uncorrected time.
  const double d = jde - r.mDerdplaAE * kSatLightDaysPerAU - kJ2000;
  const double alpha = r.mAlphplaRad, delta = r.mDeclplaRad;
  const double alphaH = r.mAlphplahRad, deltaH = r.mDeclplahRad;
  const double rDelta = r.mDsonplaAE * r.mDerdplaAE;
  const double phase = std::fabs(Mod180(r.mPhaseDeg));

  for (int moon = 1; moon <= family.moonCount; ++moon) {
    const int i = moon - 1;
    double poleRa = 0.0, poleDec = 0.0, w = 0.0;
    if (family.rotation(moon, t, d, poleRa, poleDec, w)) {
      double ap = poleRa * kDegToRad, dp = poleDec * kDegToRad;
      // The pole is given for J2000.0, but the planet's directions in the record are of date, so
      // it is brought to the date first.
      PrecessEquatorial(kJ2000, jde, ap, dp);
      const double sdp = std::sin(dp), cdp = std::cos(dp);
      auto k = [&](double a, double dd) {
        return ArcTan2Pos(sdp * std::cos(dd) * std::cos(ap - a) - cdp * std::sin(dd), std::cos(dd) * std::sin(ap - a));
      };
      // The direction runs from viewer to planet and the sub-viewer point lies opposite, hence the
      // minus: a direction pointing at the north pole gives -90 degrees, the south pole facing the
      // viewer.
      auto declination = [&](double a, double dd) {
        return -ArcSinSafe(sdp * std::sin(dd) + cdp * std::cos(dd) * std::cos(ap - a));
      };
      auto positionAngle = [&](double a, double dd) {
        return ArcTan2Pos(cdp * std::sin(ap - a), sdp * std::cos(dd) - cdp * std::sin(dd) * std::cos(ap - a));
      };
      const double ke = k(alpha, delta) * kRadToDeg;
      const double ks = k(alphaH, deltaH) * kRadToDeg;
      r.mPwMoonDeg[i] = Mod180(ke - ks);
      r.mDsMoonDeg[i] = declination(alphaH, deltaH) * kRadToDeg;
      r.mDeMoonDeg[i] = declination(alpha, delta) * kRadToDeg;
      r.mPosWMoonDeg[i] = positionAngle(alpha, delta) * kRadToDeg;
      r.mPosWhMoonDeg[i] = positionAngle(alphaH, deltaH) * kRadToDeg;
      // w and ke count from the same node on the moon's equator, so their difference is the
      // longitude of the central meridian.
      r.mL0MoonDeg[i] = Mod360(w - ke);
    } else {
      r.mPwMoonDeg[i] = r.mDsMoonDeg[i] = r.mDeMoonDeg[i] = kSatNoValue;
      r.mPosWMoonDeg[i] = r.mPosWhMoonDeg[i] = r.mL0MoonDeg[i] = kSatNoValue;
    }
    // A moon of 2575 km radius at 9 AU comes out at 0.79 arc second.
    r.mMoodDiameterInArcSec[i] =
        kDiameterArcsecPerRadian * std::atan(family.radiusKm * family.radiusFraction[i] / (r.mDerdplaAE * kKmPerAU));
    // The test keeps log10 away from a zero distance product; such a record gets magnitude 0.
    r.mMoonMagnification[i] = rDelta > 0.0 ? 5.0 * std::log10(rDelta) + family.phaseLaw(moon, phase) : 0.0;
  }
}
