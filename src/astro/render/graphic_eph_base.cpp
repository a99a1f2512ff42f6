// The drawer's geometry (rotation about the disc centre) and its ellipse primitives.

#include "astro/render/graphic_eph_base.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "imaging/bitmap_helpers.h"
#include "numerics/angle_constants.h"
#include "numerics/parallel_for.h"

namespace {
// The platform's drawing coordinates end here; beyond it nothing is drawn.
constexpr double kCoordinateLimit = 32760.0;
}  // namespace

// A tilt of 0 gives q itself and a tilt of 90 degrees gives 1, a full circle: q = 0.9 at 0 is
// sqrt(1 - 0.19) = 0.9. The max keeps rounding from putting a negative number under the root.
double render::ApparentAxisRatio(double q, double deDeg) {
  const double c = std::cos(deDeg * kDeg);
  return std::sqrt(std::max(0.0, 1 - (1 - q * q) * c * c));
}

int32_t RoundPx(double v) {
  // The negated comparisons also catch NaN, which ends at the lower bound; casting NaN or an
  // out-of-range value to an integer would be undefined.
  if (!(v > -1e9)) return -1000000000;
  if (!(v < 1e9)) return 1000000000;
  return static_cast<int32_t>(std::nearbyint(v));
}

void TClassGraphicEphBase::getGraphikParameter(double& x0, double& y0, double& pr, double& dx, double& dy) const {
  x0 = mx0;
  y0 = my0;
  pr = mPR;
  dx = mdx;
  dy = mdy;
}

void TClassGraphicEphBase::setRotationParameter(double dwdeg) {
  double w = dwdeg * kDeg;
  // A mirror in one axis reverses the sense of rotation, so the angle changes sign. mdx and mdy
  // must therefore be set before this call.
  if (mdx != mdy) w = -w;
  mcdw = std::cos(w);
  msdw = std::sin(w);
  mSkipRotation = std::fabs(dwdeg) < 1e-6;
}

void TClassGraphicEphBase::rotatePoint(double& x, double& y) const {
  if (mSkipRotation) return;
  const double dx = x - mx0, dy = y - my0;
  // As y runs downwards, a stored angle of 90 degrees takes a point 10 pixels right of the centre
  // to 10 pixels above it.
  x = mx0 + dx * mcdw + dy * msdw;
  y = my0 - dx * msdw + dy * mcdw;
}

// The inverse of rotatePoint, with the signs of the sine swapped; it holds only while centre and
// angle are unchanged.
void TClassGraphicEphBase::reRotatePoint(double& x, double& y) const {
  if (mSkipRotation) return;
  const double dx = x - mx0, dy = y - my0;
  x = mx0 + dx * mcdw - dy * msdw;
  y = my0 + dx * msdw + dy * mcdw;
}

void TClassGraphicEphBase::ForRows(int from, int to, const std::function<void(int32_t)>& row) const {
  if (mThreads > 0)
    ParallelFor(from, to, row, mThreads);
  else
    ParallelFor(from, to, row);
}

QPoint TClassGraphicEphBase::TurnedPoint(double x0, double y0, double dx, double dy, double cosA, double sinA) const {
  double x = x0 + mdx * (dx * cosA + dy * sinA);
  double y = y0 + mdy * (-dx * sinA + dy * cosA);
  rotatePoint(x, y);
  return QPoint(RoundPx(x), RoundPx(y));
}

void TClassGraphicEphBase::EllipseExt(QPainter& gd, double x0, double y0, double startWinkel, double endWinkel,
                                      double a, double b) const {
  if (a < 0 || b < 0) return;
  const int left = RoundPx(x0 - a), top = RoundPx(y0 - b), right = RoundPx(x0 + a), bottom = RoundPx(y0 + b);
  // Summing as double matters: RoundPx can return values up to a billion, and four of them would
  // overflow an int.
  if (std::abs(double(left) + right) > kCoordinateLimit || std::abs(double(top) + bottom) > kCoordinateLimit ||
      std::abs(double(left) + right + top + bottom) > kCoordinateLimit)
    return;
  if (std::max(a, b) == 0) return;
  // The arc runs counter-clockwise from the start to the end angle.
  double span = endWinkel - startWinkel;
  while (span <= 0) span += 360.0;
  while (span > 360.0) span -= 360.0;
  // QRect includes both corner points, hence the -1, and drawArc counts in sixteenths of a degree.
  // From 300 to 30 the span of -270 becomes 90, or 1440 units; equal angles give the whole
  // ellipse.
  gd.drawArc(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), RoundPx(startWinkel * 16), RoundPx(span * 16));
}

void TClassGraphicEphBase::FillEllipseExt(QPainter& gd, double x0, double y0, double a, double b, double transparency,
                                          bool smooth) const {
  if (a < 0 || b < 0) return;
  // The polygon path turns the points itself, so it receives the unrotated centre. Transparency
  // and smooth matter only there; below, the painter's own pen and brush decide.
  if (!mSkipRotation) {
    FillRotEllipseExt(gd, x0, y0, mdx, mdy, a, b, 0, 0, 1.0, true, transparency, smooth);
    return;
  }
  const bool aLarge = a >= 0.5, bLarge = b >= 0.5;
  const QPoint c(RoundPx(x0), RoundPx(y0));
  if (!aLarge && !bLarge) {
    const QPen old = gd.pen();
    gd.setPen(QPen(old.color(), 1));
    gd.drawPoint(c);
    gd.setPen(old);
  } else if (aLarge && bLarge) {
    gd.drawEllipse(QRect(QPoint(RoundPx(x0 - a), RoundPx(y0 - b)), QPoint(RoundPx(x0 + a), RoundPx(y0 + b))));
    // In so small an ellipse the outline can cover the filling, so the centre pixel is set in the
    // brush colour.
    if (a < 1.5 || b < 1.5) {
      const QPen old = gd.pen();
      gd.setPen(QPen(gd.brush().color(), 1));
      gd.drawPoint(c);
      gd.setPen(old);
    }
  } else if (aLarge) {
    gd.drawLine(RoundPx(x0 - a), c.y(), RoundPx(x0 + a), c.y());
  } else {
    gd.drawLine(c.x(), RoundPx(y0 - b), c.x(), RoundPx(y0 + b));
  }
}

int TClassGraphicEphBase::FillRotEllipseExt(QPainter& gd, double x0, double y0, int dx, int dy, double a, double b,
                                            double wBorderDeg, double wImageDeg, double aspekt, bool fill,
                                            double transparency, bool smooth) const {
  const double s = std::sin(wImageDeg * kDeg), c = std::cos(wImageDeg * kDeg);
  double cx = x0, cy = y0;
  // Only the centre mark uses this turned point. Each outline point starts from x0, y0 and is
  // rotated on its own, so a centre already rotated by the caller would be turned twice.
  rotatePoint(cx, cy);
  const QPoint centre(RoundPx(cx), RoundPx(cy));
  const QColor brushColour = gd.brush().color();
  const QPen oldPen = gd.pen();
  if (a > 0.5 && b > 0.5) {
    const QuadPoly2 e = QuadPoly2::CreateEllipseRotated(0, 0, a, b, wBorderDeg);
    // About three points per pixel of the half-axis a, at most 1000: a = 20 gives 60. With a above
    // 0.5, n is at least 2, so the division by n below is defined.
    const int n = std::min(1000, RoundPx(3 * a));
    // The extra point lies at 360 degrees and closes the outline when it is drawn as a polyline.
    std::vector<QPoint> points(n + 1);
    for (int i = 0; i <= n; ++i) {
      TDoublePoint p;
      e.GetBorderPoint(i * 360.0 / n, p);
      // The ellipse, already turned by wBorderDeg, is scaled in y by aspekt and turned by
      // wImageDeg in one step; the axis signs and the image rotation follow.
      const double X = p.x * c + p.y * s * aspekt, Y = -p.x * s + p.y * c * aspekt;
      double px = x0 + dx * X, py = y0 + dy * Y;
      rotatePoint(px, py);
      points[i] = QPoint(RoundPx(px), RoundPx(py));
    }
    if (fill)
      DrawTranslucentPolygon(gd, points, transparency, smooth);
    else
      gd.drawPolyline(points.data(), int(points.size()));
    if (a < 1.5 || (b < 1.5 && fill)) {
      gd.setPen(QPen(brushColour, 1));
      gd.drawPoint(centre);
      gd.setPen(oldPen);
    }
    return n;
  }
  if (a <= 0.5 && b <= 0.5) {
    gd.setPen(QPen(fill ? brushColour : oldPen.color(), 1));
    gd.drawPoint(centre);
    gd.setPen(oldPen);
    return 0;
  }
  double ax, ay, bx, by;
  if (b <= 0.5) {
    ax = x0 - dx * c * a, ay = y0 - dy * s * a * aspekt, bx = x0 + dx * c * a, by = y0 + dy * s * a * aspekt;
  } else {
    ax = x0 - dx * s * b, ay = y0 - dy * c * b * aspekt, bx = x0 + dx * s * b, by = y0 + dy * c * b * aspekt;
  }
  rotatePoint(ax, ay);
  rotatePoint(bx, by);
  // A filled ellipse reduced to a line takes the brush colour but keeps the pen's width; the
  // caller's pen is restored afterwards.
  if (fill) gd.setPen(QPen(brushColour, oldPen.widthF()));
  gd.drawLine(QPoint(RoundPx(ax), RoundPx(ay)), QPoint(RoundPx(bx), RoundPx(by)));
  gd.setPen(oldPen);
  return 0;
}
