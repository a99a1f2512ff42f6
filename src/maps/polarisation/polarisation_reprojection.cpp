#include "maps/polarisation/polarisation_reprojection.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_parameter.h"
#include "astro/map_projection.h"
#include "astro/planet_constants.h"
#include "astro/reference_drift.h"
#include "base/progress.h"
#include "imaging/image_t.h"
#include "imgproc/disc_geometry.h"
#include "numerics/angles.h"
#include "numerics/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
constexpr double kDeg = M_PI / 180.0;
constexpr double kLimbFadeRadius = 0.95;
constexpr double kRingMinRadius = 1.524, kRingMaxRadius = 2.265;

int64_t GreyPixel(double v) {
  const int64_t g = int64_t(std::clamp(std::nearbyint(v), 0.0, 65535.0));
  return ImageT::RGBPoint(g, g, g);
}

// Rows per piece of the parallel loops: about 4k pixels.
int32_t RowsPerPiece(int32_t width) { return std::max<int32_t>(1, 4096 / std::max<int32_t>(width, 1)); }

const EllipseT& FillViewEllipse(EllipseT& u, const TClassEphemeridenParameter& ref, int32_t size, double radius,
                                double q, bool northAtTop) {
  u.mX0 = u.mY0 = size / 2.0 - 0.5;
  u.mA = radius;
  u.mB = radius * q;
  u.mPhiRad = 0;
  u.mAspekt = 1;
  u.mOrie = northAtTop ? _NR : _SR;
  u.mDejRad = ref.mDejDeg * kDeg;
  return u;
}
}  // namespace

TPolarisationView::TPolarisationView(const TClassEphemeridenParameter& ref, int body, int32_t size, double radius,
                                     bool northAtTop)
    : mRef(&ref),
      mFrame(FillViewEllipse(mEllipse, ref, size, radius, TDeRotationTerms(ref, body).q, northAtTop)),
      mTerms(ref, body),
      mBody(body),
      mReversed(IsLongitudeReversed(body)),
      mSaturn(body == _Saturn),
      mSize(std::max<int32_t>(size, 0)) {
  const size_t count = size_t(mSize) * size_t(mSize);
  mKinds.assign(count, kRaw);
  mPixels.reset(new TPixel[count]);
  if (mSaturn) mRings.reset(new TRingPoint[count]);
  if (mSize > 0) ParallelForPieces(0, mSize - 1, RowsPerPiece(mSize), [this](int32_t y) { FillRow(y); });
}

void TPolarisationView::FillRow(int32_t y) {
  const TDeRotationTerms& t = mTerms;
  const double q = t.q, k2 = q * q;
  for (int32_t x = 0; x < mSize; ++x) {
    const size_t i = size_t(y) * size_t(mSize) + size_t(x);
    TPixel& p = mPixels[i];
    double u, v;
    mFrame.ToDisk(x, y, u, v);
    uint8_t ring = 0;
    if (mSaturn && isRingVisible(t, u, v) && !isRingInGlobeShadow(t, u, v)) {
      if (isRingInFrontOfGlobe(t, u, v)) continue;  // the ring before the globe is taken raw
      double l1, l2, l3, radius;
      if (DiskToRingPlane(u, v, mEllipse.mDejRad, l1, l2, l3, radius, mRef->mL01Deg, mRef->mL02Deg, mRef->mL03Deg,
                          _Saturn, false)) {
        mRings[i] = {l3, radius};
        mKinds[i] = ring = kRingFirst;
      }
    }
    if (mBody == _Moon) continue;  // never shaded: always resampled raw
    if (mBody == _Sun) {
      p.shade = u * u + v * v / t.m2;
    } else {
      p.shade = LambertCosine(t, u, v);
      if (!(p.shade > 0)) continue;
    }
    double l1, l2, l3, lat;
    if (!DiskToLonLat(u, v, mEllipse.mDejRad, l1, l2, l3, lat, mRef->mL01Deg, mRef->mL02Deg, mRef->mL03Deg, q,
                      mReversed))
      continue;
    p.lon = l1;
    const double tanLat = TanSafe(lat * kDeg);
    p.k2t = k2 * tanLat;
    p.n = std::sqrt(k2 * tanLat * tanLat + 1.0);
    double drift[3];
    const bool drifting = GetReferenceDrift(mBody, GraphicToCentricLatitude(lat, q), drift[0], drift[1], drift[2]);
    p.drift = drifting ? drift[0] : 0.0;
    mKinds[i] = uint8_t(ring | (drifting ? kDiscDrifting : kDisc));
  }
}

TPolarisationReprojection::TPolarisationReprojection(const TPolarisationView& view, const ImageT& image,
                                                     const TClassEphemeridenParameter& src, const EllipseT& ellipse,
                                                     double k, bool near)
    : mView(view),
      mImage(image),
      mSrc(src),
      mFrame(ellipse),
      mTerms(src, view.Body()),
      mTilt(ellipse.mDejRad),
      mDt(src.mJd - view.Reference().mJd),
      mK(k),
      mNear(near) {}

double TPolarisationReprojection::Grey(double x, double y) const {
  double px, py;
  mFrame.ToImage(x, y, px, py);
  int64_t v = 0;
  mImage.GetInterpolPoint(px, py, v, _Bikubisch);
  return double(ImageT::RedValue(v) + ImageT::GreenValue(v) + ImageT::BlueValue(v)) / 3.0;
}

bool TPolarisationReprojection::Disc(size_t i, uint8_t kind, double xd, double yd, double sinTilt, double cosTilt,
                                     double& value) const {
  const TPolarisationView& view = mView;
  const TDeRotationTerms& rt = view.mTerms;
  const TPolarisationView::TPixel& p = view.mPixels[i];
  const double I = view.mBody == _Sun ? GetLimbDarkeningFactor(p.shade, mK) : LambertFactorOfCosine(p.shade, mK);
  if (!(I > 0)) return false;
  double cm = mSrc.mL01Deg;
  if (kind & TPolarisationView::kDiscDrifting) cm = Mod360(cm - mDt * p.drift);
  // The surface point's disc vector in the image: the spheroid's formula with
  // the latitude's terms taken from the view.
  double d = cm - p.lon;
  if (view.mReversed) d = -d;
  d *= kDeg;
  const double sd = std::sin(d), cd = std::cos(d);
  const double zs = (p.k2t * sinTilt + cosTilt * cd) / p.n;
  if (zs < 0) return false;
  const double xs = sd / p.n, ys = (p.k2t * cosTilt - sinTilt * cd) / p.n;
  const double L = view.mBody == _Sun ? GetLimbDarkeningFactor(xs * xs + ys * ys / rt.m2, mK)
                                      : LambertFactor(mTerms, xs, ys, mK);
  if (!(L > 0)) return false;
  const double M = Grey(xs, ys);
  double v = std::clamp((M - bg) / L * I + bg, 0.0, 65535.0);
  if (mNear) {
    const double rd = std::sqrt(xd * xd + yd * yd / rt.m2);
    if (rd > kLimbFadeRadius) v = limbBlend(rd, v, M, kLimbFadeRadius);
  } else {
    const double rp = std::sqrt(xs * xs + ys * ys / rt.m2);
    if (rp > kLimbFadeRadius) v = limbBlend(rp, v, A * I + bg, kLimbFadeRadius);
  }
  value = v;
  return true;
}

int64_t TPolarisationReprojection::Pixel(int32_t x, int32_t y, double sinTilt, double cosTilt) const {
  const TPolarisationView& view = mView;
  const size_t i = size_t(y) * size_t(view.mSize) + size_t(x);
  const uint8_t kind = view.mKinds[i];
  double xd, yd;
  view.mFrame.ToDisk(x, y, xd, yd);
  if (kind & TPolarisationView::kRingFirst) {
    // The ring point followed into the image; where it is in the globe's
    // shadow there or the mapping fails, the disc rule decides.
    const TDeRotationTerms& rt = view.mTerms;
    const TPolarisationView::TRingPoint& r = view.mRings[i];
    double xs, ys;
    if (RingPlaneToDisk(r.lon, mSrc.mL03Deg, r.radius, xs, ys, mTilt, _Saturn, false, kRingMinRadius, kRingMaxRadius,
                        false) &&
        !isRingInGlobeShadow(rt, xs, ys)) {
      if (isRingInFrontOfGlobe(rt, xs, ys)) return GreyPixel(Grey(xd, yd));
      return GreyPixel(Grey(xs, ys));
    }
  }
  double value;
  if ((kind & (TPolarisationView::kDisc | TPolarisationView::kDiscDrifting)) &&
      Disc(i, kind, xd, yd, sinTilt, cosTilt, value))
    return GreyPixel(value);
  // The image resampled through its own outline frame.
  return GreyPixel(Grey(xd, yd));
}

bool TPolarisationReprojection::Run(ImageT& dest, const TProgress* progress) const {
  const int32_t n = mView.mSize;
  if (n <= 0) return !(progress && progress->Stopped());
  const double sinTilt = std::sin(mTilt), cosTilt = std::cos(mTilt);
  std::atomic<bool> stopped = false;
  ParallelForPieces(0, n - 1, RowsPerPiece(n), [&](int32_t y) {
    if (stopped.load(std::memory_order_relaxed)) return;
    if (progress && progress->Stopped()) {
      stopped = true;
      return;
    }
    for (int32_t x = 0; x < n; ++x) dest.SetPoint(x, y, Pixel(x, y, sinTilt, cosTilt));
  });
  return !stopped && !(progress && progress->Stopped());
}
