#include "maps/polarisation/polarisation_reprojection.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_parameter.h"
#include "astro/map_projection.h"
#include "astro/planet_constants.h"
#include "astro/reference_drift.h"
#include "base/progress.h"
#include "imaging/image_t.h"
#include "imgproc/disc_geometry.h"
#include "imgproc/pixel_rows.h"
#include "maps/polarisation/polarisation_rows.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/parallel_for.h"
#include "platform/huge_pages.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <new>

namespace {
constexpr double kLimbFadeRadius = 0.95;
// The least view-ward part of a surface normal for which the point is taken
// as the one the image shows there.
constexpr double kFacingObserver = 0.05;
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

// A row is worked in stages over its disc points, so that the long chains of
// roots, divisions and arc functions of neighbouring points overlap.
struct TPolarisationView::TRowWork {
  explicit TRowWork(int32_t n)
      : x(size_t(n)),
        u(size_t(n)),
        v(size_t(n)),
        z(size_t(n)),
        shade(size_t(n)),
        dLon(size_t(n)),
        lat(size_t(n)),
        ring(size_t(n)),
        slot(size_t(n)) {}
  // The points that may lie on the disc: column, disc point, depth, shading
  // cosine, then their longitude offset and latitude; ring the kind a ring
  // point has already given them.
  std::vector<int32_t> x;
  std::vector<double> u, v, z, shade, dLon, lat;
  std::vector<uint8_t> ring;
  // Per column: its place among the points, -1 for none.
  std::vector<int32_t> slot;
};

void TPolarisationView::TBlockDeleter::operator()(void* block) const noexcept { FreeZeroedBlock(block, bytes); }

template <class T>
TPolarisationView::TBlock<T> TPolarisationView::NewBlock(size_t count) {
  if (count == 0) return {};
  if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
  const size_t bytes = count * sizeof(T);
  T* block = static_cast<T*>(AllocateZeroedBlock(bytes));
  if (!block) throw std::bad_alloc();
  return TBlock<T>(block, TBlockDeleter(bytes));
}

TPolarisationView::TPolarisationView(const TClassEphemeridenParameter& ref, int body, int32_t size, double radius,
                                     bool northAtTop)
    : mRef(&ref),
      mFrame(FillViewEllipse(mEllipse, ref, size, radius, TDeRotationTerms(ref, body).q, northAtTop)),
      mTerms(ref, body),
      mBody(body),
      mReversed(IsLongitudeReversed(body)),
      mSaturn(body == _Saturn),
      mSize(std::max<int32_t>(size, 0)) {
  // Mirror images across the central meridian are columns x and size - 1 - x
  // only for an upright frame centred on the middle column.
  mMirrored = mFrame.c == 1.0 && mFrame.s == 0.0 && mFrame.aspect == 1.0 && mFrame.x0 * 2 == double(mSize - 1);
  const size_t count = size_t(mSize) * size_t(mSize);
  mKinds.assign(count, kRaw);
  mPixels = NewBlock<TPixel>(count);
  if (mSaturn) mRings = NewBlock<TRingPoint>(count);
  if (mSize <= 0) return;
  const int32_t rowsPerPiece = RowsPerPiece(mSize), pieces = (mSize + rowsPerPiece - 1) / rowsPerPiece;
  ParallelForPieces(0, pieces - 1, 1, [&](int32_t piece) {
    TRowWork work(mSize);
    const int32_t last = std::min(mSize, (piece + 1) * rowsPerPiece) - 1;
    for (int32_t y = piece * rowsPerPiece; y <= last; ++y) FillRow(y, work);
  });
}

void TPolarisationView::FillRow(int32_t y, TRowWork& work) {
  const TDeRotationTerms& t = mTerms;
  const double q = t.q, k2 = q * q;
  // The view's tilt is the terms' own: the depth of a point serves its
  // shading and its longitude and latitude alike.
  const double sinD = t.sinDej, cosD = t.cosDej;
  const TLambertIncidence incidence(t);
  const size_t rowStart = size_t(y) * size_t(mSize);
  int32_t count = 0;
  for (int32_t x = 0; x < mSize; ++x) {
    const size_t i = rowStart + size_t(x);
    work.slot[size_t(x)] = -1;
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
    const double z = DiskDepth(u, v, sinD, cosD, q);
    double shade;
    if (mBody == _Sun) {
      shade = u * u + v * v / t.m2;
    } else {
      shade = incidence.CosineAtDepth(u, v, z);
      if (!(shade > 0)) continue;
    }
    if (z > 999.0) continue;  // off the body
    const size_t j = size_t(count);
    work.slot[size_t(x)] = count++;
    work.x[j] = x, work.u[j] = u, work.v[j] = v, work.z[j] = z, work.shade[j] = shade, work.ring[j] = ring;
  }
  // A point's mirror image across the central meridian (the same row, the
  // column as far on the other side) has the same depth and latitude and
  // the opposite longitude offset, to the bit: u is negated exactly and
  // every step to them is odd or even in u. So of a pair only the first
  // takes the arc functions of its latitude.
  auto mirror = [&](size_t j) -> int32_t {
    if (!mMirrored) return -1;
    const int32_t other = mSize - 1 - work.x[j];
    return other < work.x[j] ? work.slot[size_t(other)] : -1;
  };
  for (size_t j = 0; j < size_t(count); ++j) {
    const int32_t m = mirror(j);
    if (m >= 0) {
      work.lat[j] = work.lat[size_t(m)];
      work.dLon[j] = -work.dLon[size_t(m)];
    } else {
      DiskPointToLonLatOffset(work.dLon[j], work.lat[j], work.u[j], work.v[j], work.z[j], sinD, cosD, q);
    }
  }
  for (size_t j = 0; j < size_t(count); ++j) {
    const double lat = work.lat[j];
    if (lat > 999.0) continue;  // missed the spheroid
    const size_t i = rowStart + size_t(work.x[j]);
    TPixel& p = mPixels[i];
    p.shade = work.shade[j];
    // System I longitude.
    p.lon = Mod360(mRef->mL01Deg - (mReversed ? -work.dLon[j] : work.dLon[j]));
    bool drifting;
    if (const int32_t m = mirror(j); m >= 0) {
      const size_t other = rowStart + size_t(work.x[size_t(m)]);
      const TPixel& o = mPixels[other];
      p.k2t = o.k2t, p.n = o.n, p.sinLat = o.sinLat, p.cosLat = o.cosLat, p.drift = o.drift;
      drifting = (mKinds[other] & kDiscDrifting) != 0;
    } else {
      // One sine and cosine of the latitude give its tangent (as TanSafe),
      // the normal's terms and the planetocentric latitude.
      const double sinLat = std::sin(lat * kDeg), cosLat = std::cos(lat * kDeg);
      const double tanLat = cosLat == 0.0 ? SignOf(sinLat) * 1e38 : sinLat / cosLat;
      p.k2t = k2 * tanLat;
      p.n = std::sqrt(k2 * tanLat * tanLat + 1.0);
      p.sinLat = sinLat;
      p.cosLat = cosLat;
      const double centric = std::fabs(lat) == 90.0 ? lat : std::atan(tanLat * q * q) * kRad;
      double drift[3];
      drifting = GetReferenceDrift(mBody, centric, drift[0], drift[1], drift[2]);
      p.drift = drifting ? drift[0] : 0.0;
    }
    mKinds[i] = uint8_t(work.ring[j] | (drifting ? kDiscDrifting : kDisc));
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
      mNear(near) {
  const double s = std::sin(mTilt), c = std::cos(mTilt);
  mSunAlongLat = mTerms.L[1] * c + mTerms.L[2] * s;
  mSunAcrossLat = mTerms.L[2] * c - mTerms.L[1] * s;
}

// A row is worked in passes: every pixel's image position and what its
// sample is then used for (itself in stages over the row's disc points, so
// that the long chains of neighbouring points overlap), the bicubic samples
// of the whole row in one call, then the values.
struct TPolarisationReprojection::TRow {
  // kAsItStands: the sample is the value; kShaded: the disc rule's shading
  // (factors L and I, limb fading by radius r).
  enum TUse : uint8_t { kAsItStands, kShaded };
  explicit TRow(int32_t n)
      : px(size_t(n)),
        py(size_t(n)),
        L(size_t(n)),
        I(size_t(n)),
        r(size_t(n)),
        xd(size_t(n)),
        yd(size_t(n)),
        sx(size_t(n)),
        sy(size_t(n)),
        d(size_t(n)),
        sd(size_t(n)),
        cd(size_t(n)),
        samples(size_t(n)),
        use(size_t(n)),
        disc(size_t(n)) {}
  std::vector<double> px, py, L, I, r;
  // Every pixel's disc point in the view and the point sampled in the image.
  std::vector<double> xd, yd, sx, sy;
  // Per disc point (by its place in `disc`): the longitude from the image's
  // central meridian (radians), its sine and cosine.
  std::vector<double> d, sd, cd;
  std::vector<int64_t> samples;
  std::vector<uint8_t> use;
  std::vector<int32_t> disc;  // the columns the disc rule is tried on
};

void TPolarisationReprojection::Plan(int32_t y, double sinTilt, double cosTilt, TRow& row) const {
  const TPolarisationView& view = mView;
  const TDeRotationTerms& rt = view.mTerms;
  const int32_t n = view.mSize;
  const size_t rowStart = size_t(y) * size_t(n);
  int32_t count = 0;
  for (int32_t x = 0; x < n; ++x) {
    const size_t i = rowStart + size_t(x), j = size_t(x);
    const uint8_t kind = view.mKinds[i];
    double xd, yd;
    view.mFrame.ToDisk(x, y, xd, yd);
    row.xd[j] = xd, row.yd[j] = yd;
    row.use[j] = TRow::kAsItStands;
    // By default the image resampled through its own outline frame.
    row.sx[j] = xd, row.sy[j] = yd;
    bool ringDone = false;
    if (kind & TPolarisationView::kRingFirst) {
      // The ring point followed into the image; where it is in the globe's
      // shadow there or the mapping fails, the disc rule decides. The ring
      // before the globe is taken raw.
      const TPolarisationView::TRingPoint& r = view.mRings[i];
      double xs, ys;
      if (RingPlaneToDisk(r.lon, mSrc.mL03Deg, r.radius, xs, ys, mTilt, _Saturn, false, kRingMinRadius, kRingMaxRadius,
                          false) &&
          !isRingInGlobeShadow(rt, xs, ys)) {
        ringDone = true;
        if (!isRingInFrontOfGlobe(rt, xs, ys)) row.sx[j] = xs, row.sy[j] = ys;
      }
    }
    if (ringDone || !(kind & (TPolarisationView::kDisc | TPolarisationView::kDiscDrifting))) continue;
    // The disc rule: the surface point's longitude from the image's central
    // meridian, where the point is lit at the reference.
    const TPolarisationView::TPixel& p = view.mPixels[i];
    const double I = view.mBody == _Sun ? GetLimbDarkeningFactor(p.shade, mK) : LambertFactorOfCosine(p.shade, mK);
    if (!(I > 0)) continue;
    row.I[j] = I;
    double cm = mSrc.mL01Deg;
    if (kind & TPolarisationView::kDiscDrifting) cm = Mod360(cm - mDt * p.drift);
    double d = cm - p.lon;
    if (view.mReversed) d = -d;
    row.d[size_t(count)] = d * kDeg;
    row.disc[size_t(count++)] = x;
  }
  for (size_t k = 0; k < size_t(count); ++k) {
    const double d = row.d[k];
    row.sd[k] = std::sin(d), row.cd[k] = std::cos(d);
  }
  for (size_t k = 0; k < size_t(count); ++k) {
    const int32_t x = row.disc[k];
    const size_t j = size_t(x);
    const TPolarisationView::TPixel& p = view.mPixels[rowStart + j];
    const double sd = row.sd[k], cd = row.cd[k];
    // The surface point's disc vector in the image: the spheroid's formula
    // with the latitude's terms taken from the view.
    const double zs = (p.k2t * sinTilt + cosTilt * cd) / p.n;
    if (zs < 0) continue;
    const double xs = sd / p.n, ys = (p.k2t * cosTilt - sinTilt * cd) / p.n;
    double L;
    if (view.mBody == _Sun) {
      L = GetLimbDarkeningFactor(xs * xs + ys * ys / rt.m2, mK);
    } else if (p.sinLat * sinTilt + p.cosLat * cosTilt * cd > kFacingObserver) {
      // The point faces the observer: its own normal, the planetographic
      // latitude's (cos b sin d, sin b, cos b cos d) turned by the tilt as the
      // point is, against the Sun's direction.
      L = LambertFactorOfCosine(p.cosLat * (mTerms.L[0] * sd + mSunAcrossLat * cd) + p.sinLat * mSunAlongLat, mK);
    } else {
      // At the limb, or turned away behind it: the surface point the image
      // shows there, in front along the line of sight.
      L = LambertFactor(mTerms, xs, ys, mK);
    }
    if (!(L > 0)) continue;
    row.use[j] = TRow::kShaded;
    row.L[j] = L;
    // Near the limb the value fades toward the image's own (near) or the mean
    // brightness shaded as here (far).
    row.r[j] =
        mNear ? std::sqrt(row.xd[j] * row.xd[j] + row.yd[j] * row.yd[j] / rt.m2) : std::sqrt(xs * xs + ys * ys / rt.m2);
    row.sx[j] = xs, row.sy[j] = ys;
  }
  for (int32_t x = 0; x < n; ++x)
    mFrame.ToImage(row.sx[size_t(x)], row.sy[size_t(x)], row.px[size_t(x)], row.py[size_t(x)]);
}

int64_t TPolarisationReprojection::Finish(const TRow& row, int32_t x) const {
  const size_t j = size_t(x);
  const int64_t s = row.samples[j];
  const double M = double(ImageT::RedValue(s) + ImageT::GreenValue(s) + ImageT::BlueValue(s)) / 3.0;
  if (row.use[j] == TRow::kAsItStands) return GreyPixel(M);
  const double I = row.I[j];
  double v = std::clamp((M - bg) / row.L[j] * I + bg, 0.0, 65535.0);
  if (row.r[j] > kLimbFadeRadius) v = limbBlend(row.r[j], v, mNear ? M : A * I + bg, kLimbFadeRadius);
  return GreyPixel(v);
}

bool TPolarisationReprojection::Run(ImageT& dest, const TProgress* progress) const {
  const int32_t n = mView.mSize;
  if (n <= 0) return !(progress && progress->Stopped());
  const double sinTilt = std::sin(mTilt), cosTilt = std::cos(mTilt);
  const int32_t rowsPerPiece = RowsPerPiece(n), pieces = (n + rowsPerPiece - 1) / rowsPerPiece;
  std::atomic<bool> stopped = false;
  ParallelForPieces(0, pieces - 1, 1, [&](int32_t piece) {
    TRow row(n);
    const int32_t last = std::min(n, (piece + 1) * rowsPerPiece) - 1;
    MapRowsForWriting(dest, piece * rowsPerPiece, last);
    for (int32_t y = piece * rowsPerPiece; y <= last; ++y) {
      if (stopped.load(std::memory_order_relaxed)) return;
      if (progress && progress->Stopped()) {
        stopped = true;
        return;
      }
      Plan(y, sinTilt, cosTilt, row);
      mImage.GetBicubicPoints(row.px.data(), row.py.data(), n, row.samples.data());
      if (y >= dest.Height()) continue;
      // SetPoint's write (the pixel's info bit kept) without its bounds test.
      uint64_t* const out = imgproc::RowOf(dest, y);
      const int32_t width = std::min(n, dest.Width());
      for (int32_t x = 0; x < width; ++x)
        out[x] = (uint64_t(Finish(row, x)) & uint64_t(ImageT::kNoInfoMask)) | (out[x] & ImageT::kInfoBit);
    }
  });
  return !stopped && !(progress && progress->Stopped());
}
