// The outline frame of the measurement settings: image pixels against disc
// coordinates, the frame ellipse, the position cross, the frame fits from two
// marked points, and lengths on the body.

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/image_coordinates.h"
#include "astro/planet_constants.h"
#include "numerics/angle_constants.h"
#include "numerics/ellipse.h"
#include "numerics/least_squares.h"
#include "records/config_image_measurement.h"

#include <cmath>

namespace {

// x0 and y0 are the centre and r the equatorial radius in image pixels, phi is the rotation in
// radians. s is -1 for a mirrored image, and a is the stretch of the image in y against x.
struct FrameParams {
  double x0, y0, r, phi, s, a;
};

// The aspect falls back to 1 when it is zero, negative or NaN, because OrgToKarth divides by it.
FrameParams Params(const TImageMeasurementSettings& d) {
  return {d.mUmrandung_xOrg,
          d.mUmrandung_yOrg,
          d.mUmrandung_rOrg,
          d.mUmrandung_RotWinkelInRad,
          d.mBildIstSeitenverkehrt ? -1.0 : 1.0,
          d.mUmrandung_Aspekt > 0 ? d.mUmrandung_Aspekt : 1.0};
}

double Distance3(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}
}  // namespace

void TClassConfigImageMeasurement::OrgToKarth(double xOrg, double yOrg, double& xKarth, double& yKarth) const {
  const FrameParams f = Params(mData);
  // Image y grows downwards, hence y0 minus yOrg. With centre (100, 100), radius 50, aspect 1 and
  // neither rotation nor mirroring, pixel (125, 75) becomes (0.5, 0.5). The radius must not be
  // zero.
  const double u = (xOrg - f.x0) * f.s / f.r;
  const double v = (f.y0 - yOrg) / f.a / f.r;
  xKarth = u * std::cos(f.phi) + v * std::sin(f.phi);
  yKarth = -u * std::sin(f.phi) + v * std::cos(f.phi);
}

void TClassConfigImageMeasurement::KarthToOrg(double xKarth, double yKarth, double& xOrg, double& yOrg) const {
  const FrameParams f = Params(mData);
  // The exact inverse of OrgToKarth: rotate, scale, mirror, shift. A sign changed in one of the
  // two must change in the other.
  xOrg = (xKarth * std::cos(f.phi) - yKarth * std::sin(f.phi)) * f.r * f.s + f.x0;
  yOrg = f.y0 - (xKarth * std::sin(f.phi) + yKarth * std::cos(f.phi)) * f.r * f.a;
}

void TClassConfigImageMeasurement::RefreshEllipse(EllipseT& umrandung) const {
  TClassEphem ephem(mPlanetPrivate, mData.mJD, mData.mGLongDeg, mData.mGLatDeg, mData3.mObservingPlace, false);
  umrandung.mX0 = mData.mUmrandung_xOrg;
  umrandung.mY0 = mData.mUmrandung_yOrg;
  umrandung.mA = mData.mUmrandung_rOrg;
  umrandung.mB = mData.mUmrandung_rOrg / AxisRatioOf(mPlanetPrivate);
  umrandung.mAspekt = mData.mUmrandung_Aspekt;
  umrandung.mDejRad = ephem.mParameter->mDejDeg * kDegToRad;
  // The ellipse takes the frame angle with its sign reversed unless the image is mirrored, so
  // mPhiRad and mOrie must be set from the same flag.
  umrandung.mPhiRad = mData.mBildIstSeitenverkehrt ? mData.mUmrandung_RotWinkelInRad : -mData.mUmrandung_RotWinkelInRad;
  umrandung.mOrie = mData.mBildIstSeitenverkehrt ? _NV : _NR;
}

std::unique_ptr<EllipseT> TClassConfigImageMeasurement::GetEllipse() const {
  // A snapshot owned by the caller; later changes of the frame reach it only through
  // RefreshEllipse.
  auto e = std::make_unique<EllipseT>();
  RefreshEllipse(*e);
  return e;
}

bool TClassConfigImageMeasurement::SetKreuzPositionFromPlanetographicCoordinates(double longSy1Deg, double latB2Deg) {
  TClassEphem ephem(mPlanetPrivate, mData.mJD, mData.mGLongDeg, mData.mGLatDeg, mData3.mObservingPlace, false);
  const TClassEphemeridenParameter& e = *ephem.mParameter;
  // Without valid ephemerides there is no usable central meridian for the longitude, so the cross
  // stays where it was.
  if (!e.mPlanetenEphemeridenGueltig) return false;
  double x = 0, y = 0, z = 0;
  LonLatToDiskVector(longSy1Deg, e.mL01Deg, latB2Deg, PolarRadiusFactor(mPlanetPrivate), x, y, z,
                     IsLongitudeReversed(mPlanetPrivate), e.mDejDeg * kDegToRad);
  KarthToOrg(x, y, mData.mKreuz_xOrg, mData.mKreuz_yOrg);
  return true;
}

TBildOrientierung TClassConfigImageMeasurement::GetCurrentBildorientierung() const {
  // The rotations of image and frame add up: 170 and 30 degrees make 200, whose cosine is about
  // -0.94, so the result is _SR, or _SV if mirrored.
  const double c = std::cos(mData.mRotationswinkelInRad + mData.mUmrandung_RotWinkelInRad);
  if (c > 0) return mData.mBildIstSeitenverkehrt ? _NV : _NR;
  return mData.mBildIstSeitenverkehrt ? _SV : _SR;
}

bool TClassConfigImageMeasurement::AdjustOutlineFrameAccordingTo2Points() {
  const TImageJustifyData2& p = mImageJustifyData.mData2;
  if (!p.mPoint1_valid || !p.mPoint2_valid) return false;
  const std::unique_ptr<EllipseT> ellipse = GetEllipse();
  const FrameParams f = Params(mData);
  // Two points give four equations, just enough for centre x, centre y, radius and rotation.
  // Mirroring and aspect are therefore handed in as known values.
  TClassLeastSquareFitOutlineFrame fit(_TransRotScaleOpt, ellipse.get(), int(f.s), f.a);
  fit.AddPoint(p.mPoint1Karth_x, p.mPoint1Karth_y, p.mPoint1Org_x, p.mPoint1Org_y);
  fit.AddPoint(p.mPoint2Karth_x, p.mPoint2Karth_y, p.mPoint2Org_x, p.mPoint2Org_y);
  double x = 0, y = 0, r = 0, rot = 0;
  if (!fit.GetOutlineFrameParameter(x, y, r, rot)) return false;
  mData.mUmrandung_xOrg = x;
  mData.mUmrandung_yOrg = y;
  mData.mUmrandung_rOrg = r;
  mData.mUmrandung_RotWinkelInRad = rot;
  return true;
}

// Fits only scale and shift along the disc's y axis, and keeps the rotation except for a possible
// half turn. Each latitude tells the height its point should have on the disc; the straight line
// through the two pairs of measured and wanted height gives both unknowns.
bool TClassConfigImageMeasurement::AdjustOutlineFrameAccordingTo2PointsLatitude(double dejRad) {
  TImageJustifyData2& p = mImageJustifyData.mData2;
  if (!p.mPoint1_valid || !p.mPoint2_valid) return false;
  if (std::fabs(p.mPoint1Org_x - p.mPoint2Org_x) < 1e-6 && std::fabs(p.mPoint1Org_y - p.mPoint2Org_y) < 1e-6)
    return false;
  double xk[2], yk[2];
  OrgToKarth(p.mPoint1Org_x, p.mPoint1Org_y, xk[0], yk[0]);
  OrgToKarth(p.mPoint2Org_x, p.mPoint2Org_y, xk[1], yk[1]);
  if (std::fabs(xk[0] - xk[1]) < 1e-6 && std::fabs(yk[0] - yk[1]) < 1e-6) return false;
  // Equal heights give no scale: refused before anything changes.
  if (std::fabs(yk[0] - yk[1]) < 1e-12) return false;
  const double k = PolarRadiusFactor(mPlanetPrivate);
  const double lats[2] = {mImageJustifyData.mData3.mPoint1Latitude, mImageJustifyData.mData3.mPoint2Latitude};
  double ym[2];
  for (int i = 0; i < 2; ++i) {
    // The formulas below need planetographic latitudes, so planetocentric input is converted
    // first.
    const double betaDeg = HasPlanetographicLatitudes(mPlanetPrivate) ? lats[i] : CentricToGraphicLatitude(lats[i], k);
    const double tb = std::tan(betaDeg * kDegToRad);
    // Radius of the latitude circle in equatorial radii. For a sphere with dejRad 0, latitude 30
    // gives tb 0.577, rho 0.866 and a wanted height ym of 0.5.
    const double rho = 1.0 / std::sqrt(k * k * tb * tb + 1.0);
    // A point farther from the axis than its latitude circle lies off the body.
    if (!std::isfinite(rho) || std::fabs(xk[i]) > rho) return false;
    // The longitude from the central meridian; the test above keeps the quotient within the range
    // of asin.
    const double lambda = std::asin(xk[i] / rho);
    ym[i] = rho * (k * k * std::cos(dejRad) * tb - std::sin(dejRad) * std::cos(lambda));
  }
  // Wanted height per measured height, by which the radius is later divided. Measured 0.4 and -0.4
  // against wanted 0.5 and -0.5 give 1.25, so a radius of 50 pixels becomes 40.
  double B = (ym[0] - ym[1]) / (yk[0] - yk[1]);
  // B is zero when both latitudes ask for the same height; no finite radius would fit that.
  if (!std::isfinite(B) || B == 0.0) return false;
  const double o = ym[0] - yk[0] * B;
  p.mPoint1Karth_x = xk[0];
  p.mPoint1Karth_y = yk[0];
  p.mPoint2Karth_x = xk[1];
  p.mPoint2Karth_y = yk[1];
  if (B < 0) {
    // A negative B means the points stand upside down against their latitudes. Half a turn negates
    // the measured heights, so B changes sign and o stays valid. It must come before
    // RefreshEllipse, which copies the angle.
    mData.mUmrandung_RotWinkelInRad += M_PI;
    B = -B;
  }
  const double r = mData.mUmrandung_rOrg / B;
  EllipseT ellipse;
  RefreshEllipse(ellipse);
  ellipse.mA = r;
  ellipse.mB = r * k;
  // RefreshEllipse copies the stored aspect as it is, while OrgToKarth used the corrected one;
  // both directions have to agree.
  ellipse.mAspekt = Params(mData).a;
  ellipse.mDejRad = dejRad;
  double x = 0, y = 0;
  // The ellipse still has the old centre, whose height in the new frame is o, so the new centre
  // lies at -o from it. With o 0.1, radius 40 and aspect 1 it moves by 4 pixels.
  DiskToImage(0.0, -o, x, y, ellipse);
  mData.mUmrandung_rOrg = r;
  mData.mUmrandung_xOrg = x;
  mData.mUmrandung_yOrg = y;
  return true;
}

bool TClassConfigImageMeasurement::GetCurrentDistanceInKm(double& distKM) const {
  distKM = 0;
  const TImageJustifyData& line = mDistanceMeasureData.mData;
  if (!line.mLineP1_valid) return false;
  TClassEphem ephem(mPlanetPrivate, mData.mJD, mData.mGLongDeg, mData.mGLatDeg, mData3.mObservingPlace, false);
  const TClassEphemeridenParameter& e = *ephem.mParameter;
  if (!e.mPlanetenEphemeridenGueltig) return false;
  const double dx = line.mLineP2Org_x - line.mLineP1Org_x, dy = line.mLineP2Org_y - line.mLineP1Org_y;
  // About one step per pixel: dx 30 and dy 40 give 50 steps and 51 samples. A line shorter than
  // half a pixel rounds to zero and is refused, which also keeps the loop from dividing by zero.
  const int n = int(std::nearbyint(std::hypot(dx, dy)));
  if (n <= 0) return false;
  const double k = PolarRadiusFactor(mPlanetPrivate);
  const bool reversed = IsLongitudeReversed(mPlanetPrivate);
  const double dej = e.mDejDeg * kDegToRad;
  double sum = 0, last[3] = {0, 0, 0};
  bool haveLast = false;
  for (int i = 0; i <= n; ++i) {
    double xk = 0, yk = 0, l1 = 0, l2 = 0, l3 = 0, lat = 0;
    OrgToKarth(line.mLineP1Org_x + dx * i / n, line.mLineP1Org_y + dy * i / n, xk, yk);
    // Samples off the disc are skipped while last keeps the previous hit, so a gap is bridged by
    // one straight chord.
    if (!DiskToLonLat(xk, yk, dej, l1, l2, l3, lat, e.mL01Deg, e.mL02Deg, e.mL03Deg, k, reversed)) continue;
    double p[3];
    // Tilt 0 gives the point in the body's own axes, as a common rotation changes no distance.
    // Longitude and central meridian must belong to the same system.
    LonLatToDiskVector(l3, e.mL03Deg, lat, k, p[0], p[1], p[2], reversed, 0.0);
    if (haveLast) sum += Distance3(p, last);
    std::copy(p, p + 3, last);
    haveLast = true;
  }
  distKM = sum * EquatorialRadiusKmOf(mPlanetPrivate);
  return true;
}

bool TClassConfigImageMeasurement::GetPixelSizeInKm(double xOrg, double yOrg, double& distKM) const {
  distKM = 0;
  TClassEphem ephem(mPlanetPrivate, mData.mJD, mData.mGLongDeg, mData.mGLatDeg, mData3.mObservingPlace, false);
  const TClassEphemeridenParameter& e = *ephem.mParameter;
  if (!e.mPlanetenEphemeridenGueltig) return false;
  const double k = PolarRadiusFactor(mPlanetPrivate);
  const bool reversed = IsLongitudeReversed(mPlanetPrivate);
  // Listed round the pixel so that neighbours share an edge and the sum below follows the outline.
  // Edges of 100, 100, 120 and 120 km give a size of 110.
  const double corners[4][2] = {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
  double p[4][3];
  for (int c = 0; c < 4; ++c) {
    double xk = 0, yk = 0, l1 = 0, l2 = 0, l3 = 0, lat = 0;
    OrgToKarth(xOrg + corners[c][0], yOrg + corners[c][1], xk, yk);
    // One corner off the disc is enough to refuse, with distKM left at 0.
    if (!DiskToLonLat(xk, yk, e.mDejDeg * kDegToRad, l1, l2, l3, lat, e.mL01Deg, e.mL02Deg, e.mL03Deg, k, reversed))
      return false;
    LonLatToDiskVector(l1, e.mL01Deg, lat, k, p[c][0], p[c][1], p[c][2], reversed, 0.0);
  }
  double sum = 0;
  for (int c = 0; c < 4; ++c) sum += Distance3(p[c], p[(c + 1) % 4]);
  distKM = sum / 4.0 * EquatorialRadiusKmOf(mPlanetPrivate);
  return true;
}
