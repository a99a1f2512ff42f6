/*
 * Works out, for single pixels, where a point lies on a planet's disc and how brightly it is lit,
 * plus the weights and limits used around that. TDeRotationTerms is built first from one
 * ephemeris; the ring, shadow and Lambert functions read its stored sines, squares and Sun vector,
 * so point and terms must belong to the same instant. meanCorrectedBrightness joins the pieces:
 * TDiscFrame takes a pixel to the disc, the terms give its shading, and the pixel is averaged with
 * that shading divided out. TDriftTable stands apart and answers latitude lookups from rows filled
 * in its constructor.
 */
#include "derotation/derotation_pixels.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/image_coordinates.h"
#include "astro/planet_constants.h"
#include "astro/reference_drift.h"
#include "imgproc/disc_geometry.h"
#include "numerics/angle_constants.h"
#include "numerics/coordinates.h"
#include "numerics/ellipse.h"
#include "settings/config.h"

#include <algorithm>

namespace {

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// With the rings edge-on (sinDej 0) the divisions by rriS2 and s2 give infinity or NaN, and no
// point passes both comparisons.
bool InRing(const TDeRotationTerms& t, double x, double y) {
  return x * x / t.rri2 + y * y / t.rriS2 >= 1 && x * x / t.rra2 + y * y / t.s2 <= 1;
}

bool OnGlobe(const TDeRotationTerms& t, double x, double y) { return x * x + y * y / t.m2 <= 1; }

// Whether DiskPointToLonLatOffset gives a position for the disc point
// (x, y, z): the same tests without its arc tangent and arc sine, for loops
// that need only the answer.
bool HasLonLat(double x, double y, double z, double sinD, double cosD, double k) {
  // zp is the height along the polar axis. The rest reduces to |x| <= sqrt(1 - zp^2 / k^2): for k
  // = 1 and zp = 0.6, m is 1.778, l is 0.75 and the root 1.25, so x may reach 0.8.
  const double zp = sinD * z + cosD * y;
  double l = 0.0;
  if (zp != 0.0) {
    const double m = k * k / (zp * zp) - 1.0;
    if (m < -1e-12) return false;
    // At the pole m is about 0; the huge l replaces a division by zero and leaves only x near 0
    // acceptable.
    l = m < 1e-30 ? 1e15 : 1.0 / (k * std::sqrt(m));
  }
  return !(std::fabs(x * std::sqrt(k * k * l * l + 1.0)) > 1.0);
}
}  // namespace

TDeRotationTerms::TDeRotationTerms(const TClassEphemeridenParameter& p, int body) {
  sinDej = std::sin(p.mDejDeg * kDeg), cosDej = std::cos(p.mDejDeg * kDeg);
  sinDsj = std::sin(p.mDsjDeg * kDeg), cosDsj = std::cos(p.mDsjDeg * kDeg);
  sinPw = std::sin(p.mPwDeg * kDeg), cosPw = std::cos(p.mPwDeg * kDeg);
  rri2 = p.mRri * p.mRri;
  rriS2 = (sinDej * p.mRri) * (sinDej * p.mRri);
  rra2 = p.mRra * p.mRra;
  s = sinDej * p.mRra;
  s2 = s * s;
  q = PolarRadiusFactor(body);
  // Squared apparent axis ratio: q = 0.9 gives 0.81 with the equator seen edge-on (cosDej 1) and 1
  // when looking onto a pole.
  m2 = 1 - (1 - q * q) * cosDej * cosDej;
  m = std::sqrt(m2);
  ms = std::sqrt(1 - (1 - q * q) * cosDsj * cosDsj);
  SunDirectionVector(p.mDsjDeg, p.mDejDeg, p.mPwDeg, q, L);
}

// The cosine makes the blend level out at both ends; r0 must be below 1. With r0 = 0.8 and r =
// 0.9, f is 0.5 and the result the mean of a and b.
double limbBlend(double r, double a, double b, double r0) {
  r = std::clamp(r, r0, 1.0);
  const double f = std::cos((1 - r) / (1 - r0) * M_PI) / 2 + 0.5;
  return (1 - f) * a + f * b;
}

bool isRingVisible(const TDeRotationTerms& t, double x, double y) {
  // Where ring and globe overlap, the ring's near half is the one whose y has the opposite sign to
  // s; the other half is hidden.
  return InRing(t, x, y) && (!OnGlobe(t, x, y) || Sign(t.s) != Sign(y));
}

bool isRingInFrontOfGlobe(const TDeRotationTerms& t, double x, double y) {
  return InRing(t, x, y) && OnGlobe(t, x, y) && Sign(t.s) != Sign(y);
}

// Dividing y by sinDej undoes the ring plane's foreshortening, and the turn by Pw lines u up with
// the Sun's direction. The point is then compared with the globe's outline seen from the Sun,
// enlarged 1.2 times. Whether the point is on a ring is not tested here.
bool isRingInGlobeShadow(const TDeRotationTerms& t, double x, double y) {
  const double p = x * t.cosPw - (y / t.sinDej) * t.sinPw;
  const double u = x * t.sinPw + (y / t.sinDej) * t.cosPw;
  // The ellipse test below squares v and cannot tell the two sides of the globe apart; without
  // this line the sunward half would count as shadowed too.
  if (!(u * t.cosDsj > 0)) return false;
  const double v = -u * t.sinDsj;
  const double a = 1.2, b = 1.2 * t.ms;
  return p * p / (a * a) + v * v / (b * b) <= 1;
}

bool isInPlanetUmbra(int i, const TClassEphemeridenParameter& p, int body, double dx, double dy) {
  if (i < 0 || i >= int(p.mZsat.size()) || !(p.mZsat[size_t(i)] > 0)) return false;
  const double r = UmbraRadius(p.mZsat[size_t(i)], 1, p.mDsonplaAE, EquatorialRadiusKmOf(body) / 149597870.0);
  const double x = p.mXsat[size_t(i)] + dx, y = p.mYsat[size_t(i)] + dy;
  const double b = r / AxisRatioOf(body);
  // The signs of r and b are tested because squaring would let a negative radius pass as a real
  // umbra.
  return r > 0 && b > 0 && x * x / (r * r) + y * y / (b * b) <= 1;
}

double LambertCosine(const TDeRotationTerms& t, double x, double y) {
  return LambertCosineAtDepth(t, x, y, DiskDepth(x, y, t.sinDej, t.cosDej, t.q));
}

double LambertCosineAtDepth(const TDeRotationTerms& t, double x, double y, double z) {
  // Written as a negation so that a NaN depth is refused as well. TLambertIncidence repeats this
  // arithmetic to the bit, so a change here must be made there too.
  if (!(z >= 0 && z <= 1)) return -1;
  const double len = std::sqrt(x * x + y * y + z * z);
  double nx, ny, nz;
  SurfaceNormal(x / len, y / len, z / len, t.sinDej, t.cosDej, t.q, nx, ny, nz);
  const double mu = t.L[0] * nx + t.L[1] * ny + t.L[2] * nz;
  return mu > 0 ? mu : -1;
}

double LambertFactor(const TDeRotationTerms& t, double x, double y, double k) {
  return LambertFactorOfCosine(LambertCosine(t, x, y), k);
}

TDriftTable::TDriftTable(int body, int system)
    : mBody(body), mSystem(std::clamp(system, 1, 3)), mQ(PolarRadiusFactor(body)) {
  // Both poles have a row: 18001 in all, row j standing for latitude j / 100 - 90.
  const int rows = 180 * kRowsPerDegree + 1;
  mDrift.assign(size_t(rows), 0.0);
  mValid.assign(size_t(rows), 0);
  for (int j = 0; j < rows; ++j) {
    double d = 0;
    mValid[size_t(j)] = Exact(double(j) / kRowsPerDegree - 90.0, d) ? 1 : 0;
    mDrift[size_t(j)] = d;
  }
}

bool TDriftTable::Exact(double latDeg, double& drift) const {
  double d[3];
  const bool ok = GetReferenceDrift(mBody, GraphicToCentricLatitude(latDeg, mQ), d[0], d[1], d[2]);
  drift = ok ? d[mSystem - 1] : 0.0;
  return ok;
}

// Latitude 10.255 gives pos 10025.5, halfway between rows 10025 and 10026. Latitudes outside the
// table, NaN and a default-built empty table go to Exact.
bool TDriftTable::At(double latDeg, double& drift) const {
  const double pos = (latDeg + 90.0) * kRowsPerDegree;
  const int rows = int(mDrift.size());
  if (!(pos >= 0) || pos > rows - 1) return Exact(latDeg, drift);
  // At latitude 90 pos is the last row; the limit keeps j + 1 inside the table and f becomes 1.
  const int j = std::min(int(pos), rows - 2);
  // A row without a value holds 0, which interpolation would mix in as if it were a real drift.
  if (!mValid[size_t(j)] || !mValid[size_t(j + 1)]) return Exact(latDeg, drift);
  const double f = pos - j;
  drift = mDrift[size_t(j)] + (mDrift[size_t(j + 1)] - mDrift[size_t(j)]) * f;
  return true;
}

void meanCorrectedBrightness(const ImageT& image, const RoIT& box, const EllipseT& ellipse, double k,
                             const double background[3], const TClassEphem& ephem, double mean[3]) {
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  const int body = p.mPlanet;
  const TDeRotationTerms t(p, body);
  const TDiscFrame frame(ellipse);
  const double sinE = std::sin(ellipse.mDejRad), cosE = std::cos(ellipse.mDejRad);
  // Exact equality is intended: the depth is reused only if computing it again would give the
  // identical number.
  const bool sameTilt = sinE == t.sinDej && cosE == t.cosDej;
  double sum[3] = {0, 0, 0};
  int64_t count = 0;
  for (int32_t j = box.ymin; j <= box.ymax; ++j) {
    for (int32_t i = box.xmin; i <= box.xmax; ++i) {
      double dx, dy;
      frame.ToDisk(i, j, dx, dy);
      // Well outside the globe's outline no point is lit (saves the depth).
      if (body != _Sun && dx * dx + dy * dy / t.m2 > 1.01) continue;
      double factor, z = 0;
      bool depthKnown = false;
      if (body == _Sun) {
        factor = GetLimbDarkeningFactor(dx * dx + dy * dy / (t.q * t.q), k);
      } else if (body == _Moon || (body == _Saturn && isRingVisible(t, dx, dy))) {
        factor = -1;
      } else {
        z = DiskDepth(dx, dy, t.sinDej, t.cosDej, t.q);
        depthKnown = true;
        factor = LambertFactorOfCosine(LambertCosineAtDepth(t, dx, dy, z), k);
      }
      // Drops the -1 of unlit points, and NaN, before the factor is used as a divisor.
      if (!(factor > 0)) continue;
      // The point must have a longitude and latitude (as DiskToLonLat would
      // answer); the Lambert factor's depth serves when the tilts agree.
      if (!depthKnown || !sameTilt) z = DiskDepth(dx, dy, sinE, cosE, t.q);
      if (z > 999.0 || !HasLonLat(dx, dy, z, sinE, cosE, t.q)) continue;
      // At whole pixels the bicubic weights are 1 for the pixel itself and 0
      // for its neighbours: the pixel is the interpolated value.
      int64_t v = 0;
      // The box may reach beyond the image; only pixels inside it can be read directly.
      if (i >= 0 && j >= 0 && i < image.Width() && j < image.Height())
        image.GetPoint(i, j, v);
      else
        image.GetInterpolPoint(i, j, v, _Bikubisch);
      // The background comes off before the division, so it is not scaled up with the shading:
      // value 110, background 10 and factor 0.5 add 200.
      sum[0] += (double(ImageT::RedValue(v)) - background[0]) / factor;
      sum[1] += (double(ImageT::GreenValue(v)) - background[1]) / factor;
      sum[2] += (double(ImageT::BlueValue(v)) - background[2]) / factor;
      ++count;
    }
  }
  for (int c = 0; c < 3; ++c) mean[c] = count > 0 ? sum[c] / double(count) : 0.0;
}

TDiscFrame::TDiscFrame(const EllipseT& e)
    : x0(e.mX0), y0(e.mY0), a(e.mA), aspect(e.mAspekt), c(std::cos(e.mPhiRad)), s(std::sin(e.mPhiRad)) {
  // _NV flips both axes, which equals a half turn. A factor of 1 or -1 is its own inverse, so
  // ToDisk and ToImage can both multiply by it.
  mirrorX = (e.mOrie == _SR || e.mOrie == _NV) ? -1 : 1;
  mirrorY = (e.mOrie == _NR || e.mOrie == _NV) ? -1 : 1;
}

QString DeRotationSettingsProblem(const TClassConfig& config, int64_t imageSize, int64_t referenceSystem) {
  if (imageSize < 1 || imageSize > kMaxDeRotationImageSize) return config.GetIDString(_DlgImageComputation35);
  if (referenceSystem < 1 || referenceSystem > 3) return config.GetIDString(_DlgDeRotationReferenceSystem);
  return QString();
}

bool ImageSizeForOutlineRadius(double r, int body, int32_t& size) {
  constexpr double kOuterRingRadius = 2.265;  // Saturn's outer ring edge in planet radii
  // Checked before the conversion: NaN or a huge value has no integer size.
  const double side = std::nearbyint(body == _Saturn ? r * 2 * kOuterRingRadius * 1.2 : r * 2.4);
  if (!(std::abs(side) <= kMaxDeRotationImageSize)) return false;
  size = int32_t(side);
  return true;
}

uint16_t InputWeight(double weighting) { return uint16_t(std::clamp(std::nearbyint(weighting * 100), 0.0, 100.0)); }

// Example: w = 80 and delta = 45 turning forward give 40, while delta = -45 keeps 80. Beyond 90
// the early return prevents a negative value from being converted to unsigned.
uint16_t TaperedWeight(uint16_t w, double delta, bool turningForward) {
  const double into = turningForward ? delta : -delta;
  if (into > 90) return 0;
  if (into > 0) return uint16_t(std::nearbyint((90 - into) / 90 * w));
  return w;
}
