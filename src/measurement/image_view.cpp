/*
 * Keeps the chain of pictures behind a measurement view and converts between view and image
 * coordinates. The loaded bitmap is shading-corrected, then turned and zoomed, then tone-mapped,
 * and ComposeView paints the last result; each stage reads the one before it, so a change has to
 * redo the chain from its own stage on. Zoom and rotation live in the settings, and mUmrandung
 * does the geometry. Normally the scroll position selects the part of the turned picture to paint,
 * but in memory-saving mode it is worked into the turned bitmap itself, so there the scroll must
 * be set before the rebuild.
 */
#include "measurement/image_view.h"

#include "numerics/parallel_for.h"
#include "records/config_image_measurement.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

TImageMeasurementView::TImageMeasurementView() : mTable(std::make_unique<TToneMapTable>()) {}

void TImageMeasurementView::SetSettings(TClassConfigImageMeasurement* settings, const bool* minimizeMemUsage,
                                        const bool* highQuality, TClassEphem* ephem) {
  mSettings = settings;
  mMinimizeMemUsage = minimizeMemUsage;
  mHighQuality = highQuality;
  mEphem = ephem;
  // The bitmap pointer and the size callback are both tied to this object's address; the callback
  // gives the client size at the time it is called.
  mUmrandung.SetData(
      &mBitmap, [this] { return mClientSize; }, settings, minimizeMemUsage, ephem);
}

// ------------------------------------------------------------ the chain

void TImageMeasurementView::ComputeShadingCorrectedBitmap() {
  if (mBitmap.Empty() || mNoBitmapPaint || !mSettings) return;
  if (mSettings->mData2.mWithShadingCorrection && mShadingCorrector) {
    ImageT corrected;
    if (mShadingCorrector(mBitmap, *mSettings, mEphem, corrected) && !corrected.Empty() &&
        mBitmapShadingCorrected.CopyFrom(corrected)) {
      return;
    }
  }
  // When the correction is off or any step of it fails, the plain picture takes its place, so the
  // later stages still have a source.
  mBitmapShadingCorrected.CopyFrom(mBitmap);
}

bool TImageMeasurementView::ComputeRotatedBitmap() {
  if (mBitmap.Empty() || mBitmapShadingCorrected.Empty() || !mSettings) return false;
  if (mNoBitmapPaint) return true;
  int32_t w = 0, h = 0;
  if (!mUmrandung.GetTransformedBitmapSize(mSettings->mData.mZoomFaktor, MemorySaving(), w, h)) return false;
  // The same size again (a rotation, a new tone) reuses the pixels: a fresh
  // block of this size costs more than clearing it.
  if (mBitmapRotated.Width() == w && mBitmapRotated.Height() == h) {
    // Cleared on all processors: on one, this pass costs as much as the turned copy that follows.
    auto* pixels = reinterpret_cast<uint64_t*>(mBitmapRotated._getImageMatrixPointer());
    // Clearing goes in blocks of 32 rows: a height of 100 gives blocks 0 to 3, the last with 4
    // rows. The offsets count on rows of w pixels at 8 bytes each, without padding.
    constexpr int32_t kRows = 32;
    ParallelForPieces(0, (h - 1) / kRows, 1, [&](int32_t piece) {
      const int32_t rows = std::min(kRows, h - piece * kRows);
      std::memset(pixels + size_t(piece) * kRows * size_t(w), 0, size_t(rows) * size_t(w) * sizeof(uint64_t));
    });
  } else if (!mBitmapRotated.CreateImage(w, h)) {
    // Emptying the bitmap lets RebuildDisplayBitmaps see that nothing is left to show, and it then
    // drops the tone-mapped picture too.
    mBitmapRotated.CreateImage(0, 0);
    if (!MemorySaving() && mDisplayError) mDisplayError();
    return false;
  }
  const double wS = mBitmapShadingCorrected.Width(), hS = mBitmapShadingCorrected.Height();
  std::array<QPointF, 4> corners;
  // Pixel centres lie at whole coordinates, so a picture 100 pixels wide reaches from -0.5 to
  // 99.5.
  const std::array<QPointF, 4> edges = {QPointF(-0.5, -0.5), QPointF(wS - 0.5, -0.5), QPointF(-0.5, hS - 0.5),
                                        QPointF(wS - 0.5, hS - 0.5)};
  for (size_t i = 0; i < 4; ++i) {
    double x, y;
    if (!mUmrandung.OrgToTrans(edges[i].x(), edges[i].y(), x, y)) return false;
    corners[i] = QPointF(x, y);
  }
  // The scroll bars must be brought up to date first, because GetViewShift reads their positions
  // for the shift that is taken off the corners.
  UpdateScrollBars();
  int32_t dx, dy;
  GetViewShift(dx, dy);
  for (QPointF& c : corners) c -= QPointF(dx, dy);
  double x0c, y0c, x0z, y0z;
  mUmrandung.GetRotationszentrum(x0c, y0c);
  mUmrandung.GetZielzentrum(x0z, y0z);
  _MyPlgBlt_ImageT(mBitmapShadingCorrected, mBitmapRotated, corners, dx, dy, mSettings->mData.mZoomFaktor,
                   mUmrandung.GetRotationswinkel(), x0c, y0c, x0z, y0z, mHighQuality && *mHighQuality, _Bilinear);
  return true;
}

void TImageMeasurementView::AdjustBitmap(int channel) {
  if (mBitmapRotated.Empty() || !mSettings) return;
  const TImageMeasurementSettings& d = mSettings->mData;
  BuildToneMapTable(d.mGamma, d.mHelligkeit, d.mKontrast, *mTable);
  // A value outside _Farbbild to _Graubild selects the channel stored in the settings.
  const TBildKanal m = channel >= _Farbbild && channel <= _Graubild ? TBildKanal(channel) : d.mColorChannel;
  ToneMapImageInto(mBitmapRotated, *mTable, m, mBitmapColorAdjusted);
}

bool TImageMeasurementView::RebuildDisplayBitmaps() {
  // If the turning fails but an older turned bitmap remains, the last display stays as it is.
  if (ComputeRotatedBitmap()) {
    AdjustBitmap();
  } else if (mBitmapRotated.Empty()) {
    mBitmapColorAdjusted = QImage();
  }
  return true;
}

// ------------------------------------------------------------ scrolling

bool TImageMeasurementView::GetMaxSize(int32_t& w, int32_t& h) const {
  return mSettings && mUmrandung.GetMaxTransformedBitmapSize(mSettings->mData.mZoomFaktor, MemorySaving(), w, h);
}

void TImageMeasurementView::UpdateScrollBars() {
  int32_t w, h;
  if (mBitmap.Empty() || mBitmapShadingCorrected.Empty() || !GetMaxSize(w, h)) return;
  // The point at the view centre keeps its place relative to the picture.
  auto newPosition = [](const TScrollAxis& a, int32_t size, int32_t client) {
    // The range is set up as twice the picture size, so half of it is the size the axis had
    // before. An axis not in use so far starts at the middle of the picture.
    const int32_t old = (a.mMax - a.mMin) / 2;
    if (!a.mEnabled || old <= 0) return size / 2;
    const int32_t c = a.mPosition + client / 2;
    const int32_t n = int32_t(std::nearbyint(double(size) / old * (c - old / 2))) + size / 2;
    return n - client / 2;
  };
  const int32_t nx = newPosition(mHorizontal, w, mClientSize.width());
  const int32_t ny = newPosition(mVertical, h, mClientSize.height());
  auto apply = [](TScrollAxis& a, int32_t size, int32_t n) {
    if (size < 1) {
      a.mEnabled = false;
      return;
    }
    a.mMin = 0;
    a.mPageSize = size;
    a.mMax = 2 * size;
    a.mPosition = std::clamp(n, a.mMin, a.Highest());
    a.mLargeChange = size;
    a.mSmallChange = std::max(size / 10, 1);
    a.mEnabled = true;
  };
  apply(mHorizontal, w, nx);
  apply(mVertical, h, ny);
}

// A fraction is the scroll position divided by the picture size, so it survives a change of size:
// 300 of 600 is 0.5, which SetScrollFractions turns into 600 of 1200. A disabled axis reports the
// middle.
void TImageMeasurementView::GetScrollFractions(double& fx, double& fy) const {
  fx = fy = 0.5;
  int32_t w, h;
  if (!GetMaxSize(w, h)) return;
  if (w > 0 && mHorizontal.mEnabled) fx = double(mHorizontal.mPosition) / w;
  if (h > 0 && mVertical.mEnabled) fy = double(mVertical.mPosition) / h;
}

void TImageMeasurementView::SetScrollFractions(double fx, double fy) {
  int32_t w, h;
  if (!GetMaxSize(w, h)) return;
  auto apply = [](TScrollAxis& a, int32_t size, double f) {
    a.mPosition = 0;
    a.mPageSize = 0;
    if (size <= 0) {
      a.mEnabled = false;
      return;
    }
    a.mMin = 0;
    a.mMax = 2 * size;
    a.mPosition = std::clamp(int32_t(std::nearbyint(size * f)), 0, a.Highest());
    a.mPageSize = size;
    a.mLargeChange = size;
    a.mSmallChange = std::max(size / 10, 1);
    a.mEnabled = true;
  };
  apply(mHorizontal, w, fx);
  apply(mVertical, h, fy);
}

void TImageMeasurementView::SetScrollPosition(TScrollAxis& axis, int32_t position) {
  // The upper bound is raised to mMin if Highest falls below it, since std::clamp requires its
  // bounds in order.
  axis.mPosition = std::clamp(position, axis.mMin, std::max(axis.mMin, axis.Highest()));
}

void TImageMeasurementView::ScrollViewBy(int32_t dx, int32_t dy) {
  if (mHorizontal.mEnabled) SetScrollPosition(mHorizontal, mHorizontal.mPosition + dx);
  if (mVertical.mEnabled) SetScrollPosition(mVertical, mVertical.mPosition + dy);
}

// ------------------------------------------------------------ placement

void TImageMeasurementView::PlaceAxis(const TScrollAxis& axis, int32_t client, int32_t bitmap, int32_t& out,
                                      int32_t& trans) const {
  // For an enabled axis the position is the picture coordinate at the view centre. A picture of
  // 300 in a client of 500 at position 150 is drawn at 100. One of 1000 at position 600 gets out 0
  // and trans 350, so the view's middle, 250, shows 600. Near position 0 trans turns negative, and
  // the picture's edge comes into the view.
  if (!axis.mEnabled) {
    trans = 0;
    out = client / 2 - bitmap / 2;
  } else if (bitmap < client) {
    out = client / 2 - axis.mPosition;
    trans = 0;
  } else {
    out = 0;
    trans = axis.mPosition - client / 2;
  }
}

bool TImageMeasurementView::GetViewPlacement(int32_t& x0Out, int32_t& y0Out, int32_t& x0Trans, int32_t& y0Trans) const {
  x0Out = y0Out = x0Trans = y0Trans = 0;
  if (mBitmapColorAdjusted.isNull()) return false;
  // The turned bitmap already contains the scroll shift in this mode, so it is painted at the
  // origin with all four offsets 0.
  if (MemorySaving()) return true;
  PlaceAxis(mHorizontal, mClientSize.width(), mBitmapColorAdjusted.width(), x0Out, x0Trans);
  PlaceAxis(mVertical, mClientSize.height(), mBitmapColorAdjusted.height(), y0Out, y0Trans);
  return true;
}

void TImageMeasurementView::GetViewShift(int32_t& moveHoriz, int32_t& moveVert) const {
  moveHoriz = moveVert = 0;
  // The shift is nonzero only in memory-saving mode, where the placement offsets are 0. Callers
  // can therefore apply both without counting the scroll twice.
  if (!MemorySaving()) return;
  // Measured from the middle of the scroll range, so a centred axis gives no shift.
  if (mHorizontal.mEnabled) moveHoriz = mHorizontal.mPosition - (mHorizontal.Highest() - mHorizontal.mMin) / 2;
  if (mVertical.mEnabled) moveVert = mVertical.mPosition - (mVertical.Highest() - mVertical.mMin) / 2;
}

bool TImageMeasurementView::ViewToOrg(double x, double y, double& xOrg, double& yOrg) const {
  int32_t xo, yo, xt, yt, mh, mv;
  if (!GetViewPlacement(xo, yo, xt, yt)) return false;
  GetViewShift(mh, mv);
  return mUmrandung.TransToOrg(x - xo + xt + mh, y - yo + yt + mv, xOrg, yOrg);
}

bool TImageMeasurementView::OrgToView(double xOrg, double yOrg, double& x, double& y) const {
  int32_t xo, yo, xt, yt, mh, mv;
  if (!GetViewPlacement(xo, yo, xt, yt)) return false;
  GetViewShift(mh, mv);
  double xT, yT;
  if (!mUmrandung.OrgToTrans(xOrg, yOrg, xT, yT)) return false;
  x = xT - xt - mh + xo;
  y = yT - yt - mv + yo;
  return true;
}

bool TImageMeasurementView::ViewCentreToOrg(double& xOrg, double& yOrg) const {
  return ViewToOrg(mClientSize.width() / 2.0, mClientSize.height() / 2.0, xOrg, yOrg);
}

// ------------------------------------------------------------ zoom and rotation

int64_t TImageMeasurementView::MemoryNeed(double zoom, bool withShadingCorrection) const {
  int32_t tw, th;
  // The -1 means that no size is known, and CheckMemoryForZoom then allows the zoom.
  if (mBitmap.Empty() || !mUmrandung.GetTransformedBitmapSize(zoom, false, tw, th)) return -1;
  // Bytes of the pictures as held here: 8 per pixel of the loaded, corrected
  // and transformed images, 4 per pixel of the tone-mapped and composed bitmaps.
  const int64_t image = int64_t(mBitmap.Width()) * mBitmap.Height();
  const int64_t client = int64_t(mClientSize.width()) * mClientSize.height();
  // An image of 1000 x 1000, turned to 2000 x 2000 in a client of 1000 x 500, needs 8 + 48 + 2 =
  // 58 million bytes, and 8 million more with shading correction.
  int64_t need = image * 8 + int64_t(tw) * th * 12 + client * 4;
  if (withShadingCorrection) need += image * 8;
  return need;
}

TZoomMemory TImageMeasurementView::CheckMemoryForZoom(double zoom, bool withShadingCorrection,
                                                      int64_t availablePhysicalMemory) const {
  if (mBitmap.Empty() || !mSettings || MemorySaving()) return TZoomMemory::Allowed;
  const int64_t need = MemoryNeed(zoom, withShadingCorrection);
  if (need < 0) return TZoomMemory::Allowed;
  const int64_t current = MemoryNeed(mSettings->mData.mZoomFaktor, withShadingCorrection);
  if (current < 0) return TZoomMemory::Allowed;
  // The total need is limited first, whatever memory is free. The next test looks only at the
  // growth over the present zoom and keeps 30 million bytes in reserve: with 1000 million
  // available, growth beyond 970 million leads to a question.
  if (need > 2000000000LL) return TZoomMemory::Refused;
  if (need - current > availablePhysicalMemory - 30000000LL) return TZoomMemory::Ask;
  return TZoomMemory::Allowed;
}

QPointF TImageMeasurementView::ViewCentreOrg(bool withShift, bool& ok) const {
  int32_t xo, yo, xt, yt, mh = 0, mv = 0;
  ok = false;
  if (!GetViewPlacement(xo, yo, xt, yt)) return {};
  if (withShift) GetViewShift(mh, mv);
  double xT, yT, xOrg, yOrg;
  TClassMeasurementImageBorder::OutToTrans(xo, yo, xt, yt, mClientSize.width() / 2.0 + mh,
                                           mClientSize.height() / 2.0 + mv, xT, yT);
  ok = mUmrandung.TransToOrg(xT, yT, xOrg, yOrg);
  return {xOrg, yOrg};
}

bool TImageMeasurementView::SetZoomFactor(double zoom) {
  // Written as a negation so that a NaN zoom is refused along with zero and negative ones.
  if (!mSettings || !(zoom > 0)) return false;
  bool ok;
  // The centre point, and below it the scroll fractions, must be read before the new zoom is
  // stored, as both depend on the old one.
  const QPointF p = ViewCentreOrg(false, ok);
  if (!ok) return false;
  double fx = 0.5, fy = 0.5;
  if (MemorySaving()) GetScrollFractions(fx, fy);
  mSettings->mData.mZoomFaktor = zoom;
  // OrgToOut needs the placement of the new bitmap, so the rebuild comes before it here.
  if (!MemorySaving()) RebuildDisplayBitmaps();
  double ox, oy;
  if (!OrgToOut(p, ox, oy)) return false;
  if (MemorySaving()) {
    SetScrollFractions(fx, fy);
    RebuildDisplayBitmaps();
  } else {
    // The kept point is scrolled back to the middle: if it now lies at 460 in a client 800 wide,
    // the position moves on by 60.
    ScrollViewBy(int32_t(std::nearbyint(ox - mClientSize.width() / 2.0)),
                 int32_t(std::nearbyint(oy - mClientSize.height() / 2.0)));
  }
  return true;
}

bool TImageMeasurementView::OrgToOut(const QPointF& p, double& ox, double& oy) {
  double xT, yT;
  int32_t xo, yo, xt, yt;
  if (!mUmrandung.OrgToTrans(p.x(), p.y(), xT, yT) || !GetViewPlacement(xo, yo, xt, yt)) return false;
  TClassMeasurementImageBorder::TransToOut(xo, yo, xt, yt, xT, yT, ox, oy);
  return true;
}

bool TImageMeasurementView::SetImageRotation(double angle) {
  if (!mSettings) return false;
  bool ok;
  const QPointF p = ViewCentreOrg(true, ok);
  if (!ok) return false;
  int32_t mh, mv;
  GetViewShift(mh, mv);
  // OrgToOut does not take the view shift off, so the old centre has to include it; otherwise the
  // shift would enter the scroll distance below.
  const double cx = mClientSize.width() / 2.0 + mh, cy = mClientSize.height() / 2.0 + mv;
  mSettings->mData.mRotationswinkelInRad = angle;
  if (!MemorySaving()) RebuildDisplayBitmaps();
  double ox, oy;
  if (!OrgToOut(p, ox, oy)) return false;
  ScrollViewBy(int32_t(std::nearbyint(ox - cx)), int32_t(std::nearbyint(oy - cy)));
  // This rebuild has to follow the scroll, because the turned bitmap is drawn for the current
  // scroll position.
  if (MemorySaving()) RebuildDisplayBitmaps();
  return true;
}

QImage TImageMeasurementView::ComposeView() const {
  // A QImage of size 0 is null and cannot be painted on, hence at least 1 x 1.
  QImage out(mClientSize.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  out.fill(Qt::black);
  int32_t xo, yo, xt, yt;
  if (!GetViewPlacement(xo, yo, xt, yt)) return out;
  QPainter painter(&out);
  painter.drawImage(QPoint(xo, yo), mBitmapColorAdjusted, QRect(xt, yt, out.width(), out.height()));
  return out;
}
