// The part of a moon's disc that lies in a shadow (of the planet, of Saturn's
// rings or of another moon): the overlap of disc and shadow in the Sun's view,
// projected onto the moon's sphere, turned into the Earth's view and filled.
//
// Arcs are worked in drawing pixels (y downwards) with angles counted
// counter-clockwise as seen on the image; the planet frame (planet radii, y
// upwards) goes there as (x0 + mdx X scale, y0 - mdy Y scale).

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_parameter.h"
#include "astro/render/graphic_eph_base.h"
#include "astro/render/translucent_fill.h"
#include "numerics/coordinates.h"
#include "numerics/intersections.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kDeg = M_PI / 180.0;

double PolarRadius(double a, double b, double thetaDeg, bool& ok) {
  ok = true;
  if (a >= b) {
    const double e2 = (a * a - b * b) / (a * a);
    const double c = std::cos(thetaDeg * kDeg), den = 1 - e2 * c * c;
    if (den <= 0) return ok = false, 0.0;
    return std::sqrt(b * b / den);
  }
  const double e2 = (b * b - a * a) / (b * b);
  const double c = std::cos((thetaDeg + 90) * kDeg), den = 1 - e2 * c * c;
  if (den <= 0) return ok = false, 0.0;
  return std::sqrt(a * a / den);
}

double ImageAngle(double x, double y, double cx, double cy) {
  double a = std::atan2(-(y - cy), x - cx) / kDeg;
  return a < 0 ? a + 360 : a;
}

// Moves a point outside the axes-parallel ellipse onto its border at the point's polar angle.
void ClampToEllipse(TDoublePoint& p, double cx, double cy, double a, double b) {
  const double dx = p.x - cx, dy = p.y - cy;
  if (a <= 0 || b <= 0 || (dx * dx) / (a * a) + (dy * dy) / (b * b) <= 1) return;
  bool ok;
  const double t = ImageAngle(p.x, p.y, cx, cy);
  const double rho = PolarRadius(a, b, t, ok);
  p = DoublePoint(cx + std::cos(t * kDeg) * rho, cy - std::sin(t * kDeg) * rho);
}

}  // namespace

bool TClassGraphicEphBase::ComputeEllipseArcPoints(double x0, double y0, double fromDeg, double toDeg, double a,
                                                   double b, int first, int last, std::vector<TDoublePoint>& points) {
  if (first >= last || last >= int(points.size()) || first < 0) return false;
  for (int i = first; i <= last; ++i) points[i] = DoublePoint(x0, y0);
  if (std::max(a, b) == 0) return false;
  const double to = fromDeg > toDeg ? toDeg + 360 : toDeg;
  for (int i = first; i <= last; ++i) {
    const double theta = fromDeg + double(i - first) / (last - first) * (to - fromDeg);
    bool ok;
    const double rho = PolarRadius(a, b, theta, ok);
    if (ok) points[i] = DoublePoint(x0 + std::cos(theta * kDeg) * rho, y0 - std::sin(theta * kDeg) * rho);
  }
  return true;
}

bool TClassGraphicEphBase::ProjectArcOntoSpheroid(double x0, double y0, double R, double dx, double dy, int first,
                                                  int last, std::vector<TDoublePoint>& points, double dsDeg,
                                                  double deDeg, double pwDeg) {
  const double sDs = std::sin(dsDeg * kDeg), cDs = std::cos(dsDeg * kDeg);
  const double sPw = std::sin(pwDeg * kDeg), cPw = std::cos(pwDeg * kDeg);
  const double sDe = std::sin(deDeg * kDeg), cDe = std::cos(deDeg * kDeg);
  if (!(R > 0)) return true;
  for (int i = std::max(0, first); i <= last && i < int(points.size()); ++i) {
    double u = (points[i].x - x0) * dx / R, v = (points[i].y - y0) * dy / R;
    double z = DiskDepth(u, v, sDs, cDs, 1.0);
    if (z > 999) {
      const double t = std::atan2(v, u);
      u = std::cos(t), v = std::sin(t), z = 0;
    }
    double X, Y, Z;
    RotateXYX(u, v, z, sDs, cDs, sPw, cPw, sDe, cDe, X, Y, Z);
    if (Z < 0) {
      const double t = std::atan2(Y, X);
      X = std::cos(t), Y = std::sin(t);
    }
    points[i] = DoublePoint(X * R * dx + x0, Y * R * dy + y0);
  }
  return true;
}

void TClassGraphicEphBase::RotateArcPointsToImage(const std::vector<TDoublePoint>& points,
                                                  std::vector<QPoint>& intPoints, double cx, double cy,
                                                  double angleDeg) const {
  if (intPoints.size() < points.size() || points.empty()) return;
  const double c = std::cos(angleDeg * kDeg), s = std::sin(angleDeg * kDeg);
  for (size_t i = 0; i < points.size(); ++i) {
    const double dx = points[i].x - cx, dy = points[i].y - cy;
    double x = cx + dx * c + dy * s, y = cy - dx * s + dy * c;
    rotatePoint(x, y);
    intPoints[i] = QPoint(RoundPx(x), RoundPx(y));
  }
}

void TClassGraphicEphBase::DrawShadowOnDisc(const TClassEphemeridenParameter& e, QPainter& canvas, double x0,
                                            double y0, double scale, double axisAngleDeg, double ax, double ay,
                                            double cx, double cy, double ea, double eb, double gx, double gy,
                                            double sa, double sb, const TShadowStyle& style) const {
  std::vector<TDoublePoint> pts(120);
  std::vector<QPoint> ipts(120);
  const QColor brush = style.textured ? QColor(Qt::black) : style.brush;
  const double transparency = style.brush.rgb() != QColor(Qt::black).rgb() ? 0.5 : 0.0;
  int32_t count = 0;
  TIntersectionPoints ip;
  uint8_t relation = kRelationApart;
  if (ea == eb && sa == sb)
    IntersectCircles(cx, cy, ea, gx, gy, sa, count, ip, relation);
  else if (ea != eb || gx != 0 || gy != 0)
    IntersectEllipses(cx, cy, ea, eb, gx, gy, sa, sb, count, ip, relation);
  else
    IntersectCircleEllipse(cx, cy, ea, sa, sb, count, ip, relation);
  if (relation == kRelationApart) return;
  auto px = [&](double X) { return x0 + mdx * X * scale; };
  auto py = [&](double Y) { return y0 - mdy * Y * scale; };
  const double dX = ax - cx, dY = ay - cy;
  const double discX = px(ax), discY = py(ay), discA = ea * scale, discB = eb * scale;
  canvas.save();
  canvas.setPen(style.pen);
  canvas.setBrush(brush);
  auto fillOrLine = [&]() {
    ProjectArcOntoSpheroid(discX, discY, discA, mdx, -mdy, 0, 119, pts, e.mDsjDeg, e.mDejDeg, e.mPwDeg);
    RotateArcPointsToImage(pts, ipts, x0, y0, axisAngleDeg);
    if (style.fill)
      FillTranslucentPolygon(canvas, ipts, transparency, style.textured);
    else
      canvas.drawPolyline(ipts.data(), int(ipts.size()));
  };
  if (relation == kRelationFirstInsideSecond) {
    canvas.setPen(style.outline);
    if (style.fill) FillRotEllipseExt(canvas, discX, discY, mdx, mdy, discA, discB, 0, axisAngleDeg, 1.0, true,
                                      transparency, style.textured);
  } else if (relation == kRelationSecondInsideFirst) {
    ComputeEllipseArcPoints(px(gx + dX), py(gy + dY), 0, 360, sa * scale, sb * scale, 0, 119, pts);
    fillOrLine();
  } else if (relation == kRelationFlatEllipse) {
    if (RoundPx(ea * scale) >= 2) {
      const double s = scale * ip[2].y;
      canvas.setPen(QPen(brush, (s < 0.5 || style.thinLine) ? 1 : RoundPx(s)));
      const double c = std::cos(axisAngleDeg * kDeg), sn = std::sin(axisAngleDeg * kDeg);
      QPoint line[2];
      for (int i = 0; i < 2; ++i) {
        const double ddx = px(ip[i].x + dX) - x0, ddy = py(ip[i].y + dY) - y0;
        double x = x0 + ddx * c + ddy * sn, y = y0 - ddx * sn + ddy * c;
        rotatePoint(x, y);
        line[i] = QPoint(RoundPx(x), RoundPx(y));
      }
      canvas.drawLine(line[0], line[1]);
    }
  } else if (relation == kRelationCrossing && count == 2) {
    const double shX = px(gx + dX), shY = py(gy + dY);
    double J = ImageAngle(px(ip[0].x + dX), py(ip[0].y + dY), shX, shY);
    double L = ImageAngle(px(ip[1].x + dX), py(ip[1].y + dY), shX, shY);
    double N = ImageAngle(px(ip[0].x + dX), py(ip[0].y + dY), discX, discY);
    double P = ImageAngle(px(ip[1].x + dX), py(ip[1].y + dY), discX, discY);
    if (N > P) P += 360;
    bool ok;
    const double mid = (N + P) / 2, rho = PolarRadius(discA, discB, mid, ok);
    const double mx = discX + std::cos(mid * kDeg) * rho - shX, my = discY - std::sin(mid * kDeg) * rho - shY;
    const bool midInShadow = (mx * mx) / (sa * sa * scale * scale) + (my * my) / (sb * sb * scale * scale) <= 1;
    if (midInShadow) {
      ComputeEllipseArcPoints(shX, shY, L, J, sa * scale, sb * scale, 0, 59, pts);
      ComputeEllipseArcPoints(discX, discY, N, P, discA, discB, 60, 119, pts);
    } else {
      ComputeEllipseArcPoints(shX, shY, J, L, sa * scale, sb * scale, 0, 59, pts);
      ComputeEllipseArcPoints(discX, discY, P, N, discA, discB, 60, 119, pts);
    }
    for (TDoublePoint& p : pts) ClampToEllipse(p, discX, discY, discA, discB);
    fillOrLine();
    if (!style.textured && style.withOutline) {
      canvas.setPen(style.outline);
      FillRotEllipseExt(canvas, discX, discY, mdx, mdy, RoundPx(discA), RoundPx(discB), 0, axisAngleDeg, 1.0, false,
                        0, false);
    }
  }
  canvas.restore();
}
