/*
 * Converts the position cross from image to disc coordinates and from there to longitudes and
 * latitude, which fill a measurement record or the Mars data line. CrossPosition is the common
 * source for both, and its mOnDisc flag decides whether a record is possible and which fields the
 * line gets. The distances for the Mars line are worked out in equatorial radii on the flattened
 * disc and turned into km last. The save handler is the one piece of shared state: it is empty
 * until installed, so a caller must test it before use.
 */
#include "measurement/position_saving.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/system_helpers.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/lines2d.h"
#include "records/config_image_measurement.h"
#include "records/measurement_record.h"

#include <QStringList>

#include <cmath>
#include <vector>

namespace {

TSavePositionHandler& Handler() {
  // Created on first use, so a handler can be installed even during static initialisation.
  static TSavePositionHandler handler;
  return handler;
}

// Polar over equatorial radius of the visible disc.
double VisibleDiscRatio(const TClassEphemeridenParameter& e) {
  // Seen from the equator this gives the true polar ratio, seen from a pole 1.
  const double k = PolarRadiusFactor(e.mPlanet), c = std::cos(e.mDejDeg * kDeg);
  return std::sqrt(std::max(0.0, 1 - (1 - k * k) * c * c));
}

}  // namespace

TCrossPosition CrossPosition(const TClassConfigImageMeasurement& settings, const TClassEphemeridenParameter& e) {
  TCrossPosition c;
  settings.OrgToKarth(settings.mData.mKreuz_xOrg, settings.mData.mKreuz_yOrg, c.mX, c.mY);
  // The disc coordinates are already filled in here, so they are valid even when the result says
  // off the disc.
  if (!e.mPlanetenEphemeridenGueltig) return c;
  const int planet = e.mPlanet;
  const double k = PolarRadiusFactor(planet);
  double lat = 0;
  c.mOnDisc = DiskToLonLat(c.mX, c.mY, e.mDejDeg * kDeg, c.mL1, c.mL2, c.mL3, lat, e.mL01Deg, e.mL02Deg, e.mL03Deg, k,
                           IsLongitudeReversed(planet));
  if (!c.mOnDisc) return c;
  c.mL1 = Mod360(c.mL1);
  c.mL2 = Mod360(c.mL2);
  c.mL3 = Mod360(c.mL3);
  // The index test comes first because it guards the table access.
  const bool graphic = IsPlanetIndex(planet) && PlanetLatitudesPlanetographic[planet];
  c.mLatitudeDeg = graphic ? lat : GraphicToCentricLatitude(lat, k);
  return c;
}

bool PrepareMeasurementRecord(const TClassConfigImageMeasurement& settings, const TClassEphemeridenParameter& e,
                              const QString& measurerCode, TClassObjectPositionMeasurement& record) {
  const TCrossPosition c = CrossPosition(settings, e);
  // Both tests precede ResetData, which keeps a refused record unchanged. The caller must hand
  // over a record already set to the ephemeris' planet.
  if (!c.mOnDisc || record.GetPlanet() != e.mPlanet) return false;
  record.ResetData();
  record.SetObservingPlace(settings.mData3.mObservingPlace);
  record.SetJulianDate(e.mJd);
  TObjectPositionMeasurementRecord& d = record.mData;
  d.mObjectCode.SetText(settings.mObjectCode_WIDE);
  d.mRegionCode.SetText(settings.mRegionCode_WIDE);
  d.mObjectId_ANSI.SetText(settings.mObjectID_WIDE);
  d.mChannel_ANSI.SetText(settings.mColorChannelStr_WIDE);
  d.mObjectDscr_ANSI.SetText(settings.mObjectDscrStr_WIDE);
  d.mMeasurerCode_ANSI.SetText(measurerCode.left(3));
  d.mLat = float(c.mLatitudeDeg);
  const int system = record.GetSystemFromLatitude(c.mLatitudeDeg);
  // A latitude without a system from 1 to 3 is stored under system 1.
  d.mSystem = uint8_t(system >= 1 && system <= 3 ? system : 1);
  const double l[3] = {c.mL1, c.mL2, c.mL3};
  for (int s = 1; s <= 3; ++s) record.SetLongitudeInSystem(s, l[s - 1], true);
  d.mPhase = float(e.mPwDeg);
  return true;
}

void SetSavePositionHandler(TSavePositionHandler handler) { Handler() = std::move(handler); }

const TSavePositionHandler& SavePositionHandler() { return Handler(); }

// ------------------------------------------------------------ Mars line

bool IsPointLit(const TClassEphemeridenParameter& e, double x, double y) {
  if (e.mPlanet == _Sun) return true;
  const double k = PolarRadiusFactor(e.mPlanet);
  const double de = e.mDejDeg * kDeg, sD = std::sin(de), cD = std::cos(de);
  const double z = DiskDepth(x, y, sD, cD, k);
  // No surface point lies under these coordinates, so they count as unlit.
  if (z < 0 || z >= 1000) return false;
  const double ds = e.mDsjDeg * kDeg, pw = e.mPwDeg * kDeg;
  // Direction to the Sun in the viewer's frame, z towards the viewer. With both declinations 0, pw
  // = 0 gives (0, 0, 1) and pw = 90 gives (-1, 0, 0).
  double sx = -std::cos(ds) * std::sin(pw);
  double sy = std::sin(ds) * cD - std::cos(ds) * std::cos(pw) * sD;
  double sz = std::sin(ds) * sD + std::cos(ds) * std::cos(pw) * cD;
  const double len = std::sqrt(sx * sx + sy * sy + sz * sz);
  if (len > 0) sx /= len, sy /= len, sz /= len;
  double nx, ny, nz;
  SurfaceNormal(x, y, z, sD, cD, k, nx, ny, nz);
  // The point is lit when the surface normal is at most 90 degrees from the Sun; the terminator
  // itself counts as lit.
  return sx * nx + sy * ny + sz * nz >= 0;
}

bool DistanceToTerminator(const TClassEphemeridenParameter& e, double x, double y, double& distanceKm) {
  distanceKm = -1;
  // The terminator is a half ellipse of height c, turned by the illumination angle and then
  // flattened by b like the disc.
  const double b = VisibleDiscRatio(e), c = std::fabs(std::cos(e.mPhaseDeg * kDeg));
  const double ch = std::cos(e.mHfDeg * kDeg), sh = std::sin(e.mHfDeg * kDeg);
  std::vector<TPoint2d> p(501);
  for (int i = 0; i <= 250; ++i) {
    const double t = i / 250.0 * 90 * kDeg, u = std::cos(t), v = c * std::sin(t);
    // Both quadrants are filled at once in steps of 0.36 degrees and meet in p[250].
    p[i] = TPoint2d{u * ch - v * sh, (u * sh + v * ch) * b};
    p[500 - i] = TPoint2d{-u * ch - v * sh, (-u * sh + v * ch) * b};
  }
  // The curve turns through half a circle counter-clockwise from P[0] to
  // P[500]; that range may wrap past 0 degrees.
  const double a0 = ArcTan2Pos(p[0].mY, p[0].mX), a500 = ArcTan2Pos(p[500].mY, p[500].mX);
  const double ap = ArcTan2Pos(y, x);
  // Brings an angle into 0 to 360 degrees. With a start at 350, an end at 170 and a point at 10
  // degrees, the turns are 20 and 180, so the point is inside although the range wraps.
  const auto turn = [](double a) { return std::fmod(std::fmod(a, kTwoPi) + kTwoPi, kTwoPi); };
  if (turn(ap - a0) > turn(a500 - a0)) return false;
  const TPoint2d q{x, y};
  double best = 1e300;
  for (int i = 0; i < 500; ++i) {
    const double d = TMathLine2d(p[i], p[i + 1]).getDistanceTo(q);
    if (d < best) best = d;
  }
  distanceKm = best * EquatorialRadiusKmOf(e.mPlanet);
  return true;
}

double HeightAboveLimbKm(const TClassEphemeridenParameter& e, double x, double y) {
  const double b = VisibleDiscRatio(e), rho = std::hypot(x, y);
  // The centre has no direction; it lies one equatorial radius below the limb.
  if (!(rho > 0)) return -EquatorialRadiusKmOf(e.mPlanet);
  const double ct = x / rho, st = y / rho;
  // Radius of the disc's ellipse in the point's direction, so the height is measured along the
  // line through the centre. With b = 0.9 the point (0, 1) is 0.1 radii above the limb, while (1,
  // 0) lies on it.
  const double r = b / std::sqrt(b * b * ct * ct + st * st);
  return EquatorialRadiusKmOf(e.mPlanet) * (rho - r);
}

QString MarsPositionLine(const TClassConfigImageMeasurement& settings, const TClassEphemeridenParameter& e) {
  double x, y;
  settings.OrgToKarth(settings.mData.mKreuz_xOrg, settings.mData.mKreuz_yOrg, x, y);
  QString line = QString::asprintf("%.5f\t%.2f\t%.2f\t%.2f\t%.2f\t%.4f\t%.4f", e.mJd, e.mL01Deg, e.mDejDeg, e.mL01hDeg,
                                   e.mDsjDeg, x, y);
  const TCrossPosition c = CrossPosition(settings, e);
  double km;
  // Both branches keep the columns aligned: on the disc the height stays empty, off the disc
  // longitude and latitude do. The distance follows only for unlit points or those off the disc.
  if (c.mOnDisc) {
    line += QString::asprintf("\t%.2f\t%.2f\t", c.mL1, c.mLatitudeDeg);
    if (!IsPointLit(e, x, y)) {
      line += '\t';
      if (DistanceToTerminator(e, x, y, km)) line += QString::asprintf("%.1f", km);
    }
  } else {
    line += QString::asprintf("\t\t\t%.1f\t", HeightAboveLimbKm(e, x, y));
    if (DistanceToTerminator(e, x, y, km)) line += QString::asprintf("%.1f", km);
  }
  return line + QStringLiteral("\r\n");
}

bool ParseClipboardDiscPoint(const QString& text, double& x, double& y) {
  QString t = text;
  const int crlf = t.indexOf(QStringLiteral("\r\n"));
  // Only the first line end is taken out.
  if (crlf >= 0) t.remove(crlf, 2);
  const int tab = t.indexOf('\t');
  if (tab < 0) return false;
  bool okX = false, okY = false;
  const double vx = TrimToPointDecimal(t.left(tab)).toDouble(&okX);
  const double vy = TrimToPointDecimal(t.mid(tab + 1)).toDouble(&okY);
  // Written as negated comparisons so that NaN, which converts without error, is refused too. x
  // and y are assigned only after every test has passed.
  if (!okX || !okY || !(std::fabs(vx) <= 100) || !(std::fabs(vy) <= 100)) return false;
  x = vx;
  y = vy;
  return true;
}
