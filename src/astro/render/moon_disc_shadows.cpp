// The part of a moon's disc that lies in a shadow (of the planet, of Saturn's
// rings or of another moon): the overlap of disc and shadow in the Sun's view,
// projected onto the moon's sphere, turned into the Earth's view and filled.
//
// Arcs are worked in drawing pixels (y downwards) with angles counted
// counter-clockwise as seen on the image; the planet frame (planet radii, y
// upwards) goes there as (x0 + mdx X scale, y0 - mdy Y scale).

#include <QPainter>
#include <cmath>

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_parameter.h"
#include "astro/render/graphic_eph_base.h"
#include "imaging/bitmap_helpers.h"
#include "numerics/angle_constants.h"
#include "numerics/coordinates.h"
#include "numerics/intersections.h"

namespace {

// Works out which part of a moon's disc a shadow covers and paints it. DrawShadowOnDisc compares
// disc and shadow in the Sun's view and gathers 120 outline points: CrossingOutline joins one arc
// of each ellipse, while a shadow wholly on the disc gives its full outline.
// ProjectArcOntoSpheroid then carries the points over the sphere into the Earth's view, and
// RotateArcPointsToImage turns them about the planet's centre and rounds them, in that order,
// since the projection works before the axis is turned. A wholly covered disc and a shadow
// flattened to a line bypass these steps.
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

// The minus sign undoes the downward y, and negative results get 360 added: a point straight above
// the centre gives 90, one straight below gives -90 + 360 = 270.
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

// Disc and shadow in drawing pixels: centres, semi-axes, and the way of a
// shadow-frame point (planet radii) to the drawing.
struct TDiscAndShadow {
  double x0, y0, scale, dX, dY;
  int mdx, mdy;
  double discX, discY, discA, discB, shX, shY, shA, shB;
  // dX and dY shift the whole shadow frame so that the disc lands on its place in the Earth's
  // view: with the disc at X 1.2 here and 1.5 there, dX is 0.3 and a shadow at X 1.0 goes to x0 +
  // mdx * 1.3 * scale.
  double Px(double X) const { return x0 + mdx * (X + dX) * scale; }
  double Py(double Y) const { return y0 - mdy * (Y + dY) * scale; }
};

// The outline of the shadowed part for two crossing points: the shadow's arc
// inside the disc (points 0..59) and the disc's arc inside the shadow (60..119).
void CrossingOutline(const TDiscAndShadow& f, const TIntersectionPoints& ip, std::vector<TDoublePoint>& pts) {
  // J and N belong to the first crossing point, L and P to the second: J and L are angles about
  // the shadow's centre, N and P about the disc's.
  const double J = ImageAngle(f.Px(ip[0].x), f.Py(ip[0].y), f.shX, f.shY);
  const double L = ImageAngle(f.Px(ip[1].x), f.Py(ip[1].y), f.shX, f.shY);
  const double N = ImageAngle(f.Px(ip[0].x), f.Py(ip[0].y), f.discX, f.discY);
  double P = ImageAngle(f.Px(ip[1].x), f.Py(ip[1].y), f.discX, f.discY);
  // Makes the arc from N to P run forwards so that its middle is right: 350 and 20 become 350 and
  // 380 with the middle at 365, where the plain mean of 185 would lie on the opposite side.
  if (N > P) P += 360;
  bool ok;
  const double mid = (N + P) / 2, rho = PolarRadius(f.discA, f.discB, mid, ok);
  const double mx = f.discX + std::cos(mid * kDeg) * rho - f.shX, my = f.discY - std::sin(mid * kDeg) * rho - f.shY;
  // The crossings cut the disc's border into two arcs; the middle of the arc N to P tells which of
  // them lies in the shadow.
  const bool midInShadow = (mx * mx) / (f.shA * f.shA) + (my * my) / (f.shB * f.shB) <= 1;
  if (midInShadow) {
    // The shadow's arc goes from the second crossing to the first and the disc's arc back again;
    // the other branch swaps both. Either way point 59 meets point 60, so the 120 points form one
    // closed outline.
    TClassGraphicEphBase::ComputeEllipseArcPoints(f.shX, f.shY, L, J, f.shA, f.shB, 0, 59, pts);
    TClassGraphicEphBase::ComputeEllipseArcPoints(f.discX, f.discY, N, P, f.discA, f.discB, 60, 119, pts);
  } else {
    TClassGraphicEphBase::ComputeEllipseArcPoints(f.shX, f.shY, J, L, f.shA, f.shB, 0, 59, pts);
    TClassGraphicEphBase::ComputeEllipseArcPoints(f.discX, f.discY, P, N, f.discA, f.discB, 60, 119, pts);
  }
  for (TDoublePoint& p : pts) ClampToEllipse(p, f.discX, f.discY, f.discA, f.discB);
}

}  // namespace

// Samples the arc at evenly spaced polar angles, both ends included. The vector must already be
// large enough: a range that does not fit leaves it untouched and returns false.
bool TClassGraphicEphBase::ComputeEllipseArcPoints(double x0, double y0, double fromDeg, double toDeg, double a,
                                                   double b, int first, int last, std::vector<TDoublePoint>& points) {
  if (first >= last || last >= int(points.size()) || first < 0) return false;
  // The centre stays as the value wherever PolarRadius finds no radius, and for an ellipse whose
  // axes are both 0.
  for (int i = first; i <= last; ++i) points[i] = DoublePoint(x0, y0);
  if (std::max(a, b) == 0) return false;
  // An arc with a smaller end angle runs on through 0: 350 to 10 becomes 350 to 370, a sweep of 20
  // degrees. Equal angles give no sweep, so a full outline needs 0 to 360.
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
    // Pixels become units of R here and are turned back at the end with the same dx and dy, which
    // therefore must be 1 or -1.
    double u = (points[i].x - x0) * dx / R, v = (points[i].y - y0) * dy / R;
    double z = DiskDepth(u, v, sDs, cDs, 1.0);
    // A depth above 999 marks a point off the disc; it moves to the limb in its own direction, at
    // depth 0.
    if (z > 999) {
      const double t = std::atan2(v, u);
      u = std::cos(t), v = std::sin(t), z = 0;
    }
    double X, Y, Z;
    RotateXYX(u, v, z, sDs, cDs, sPw, cPw, sDe, cDe, X, Y, Z);
    // A point turned to the far side goes to the limb, so that the outline follows the disc's edge
    // instead of folding back over the near side.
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
    // With y downwards a positive angle turns counter-clockwise on the image: at 90 degrees the
    // offset (1, 0) becomes (0, -1), one pixel up.
    double x = cx + dx * c + dy * s, y = cy - dx * s + dy * c;
    rotatePoint(x, y);
    intPoints[i] = QPoint(RoundPx(x), RoundPx(y));
  }
}

void TClassGraphicEphBase::DrawShadowOnDisc(const TClassEphemeridenParameter& e, QPainter& canvas, double x0, double y0,
                                            double scale, double axisAngleDeg, double ax, double ay, double cx,
                                            double cy, double ea, double eb, double gx, double gy, double sa, double sb,
                                            const TShadowStyle& style) const {
  int32_t count = 0;
  TIntersectionPoints ip;
  uint8_t relation = kRelationApart;
  // IntersectCircleEllipse takes no shadow centre, so it is left for a round disc against a
  // flattened shadow at the origin; two circles and all other pairs are sorted out before it.
  if (ea == eb && sa == sb)
    IntersectCircles(cx, cy, ea, gx, gy, sa, count, ip, relation);
  else if (ea != eb || gx != 0 || gy != 0)
    IntersectEllipses(cx, cy, ea, eb, gx, gy, sa, sb, count, ip, relation);
  else
    IntersectCircleEllipse(cx, cy, ea, sa, sb, count, ip, relation);
  // CrossingOutline reads exactly two crossing points, so any other count draws nothing. Returning
  // before canvas.save leaves no painter state to restore.
  if (relation == kRelationApart || (relation == kRelationCrossing && count != 2)) return;
  // The centres start as 0 because Px and Py, which compute them, need the origin, scale and shift
  // to be set first; the copy g then receives them.
  const TDiscAndShadow f{x0, y0,         scale,      ax - cx, ay - cy, mdx,        mdy,       0,
                         0,  ea * scale, eb * scale, 0,       0,       sa * scale, sb * scale};
  const double discX = f.Px(cx), discY = f.Py(cy), shX = f.Px(gx), shY = f.Py(gy);
  TDiscAndShadow g = f;
  g.discX = discX, g.discY = discY, g.shX = shX, g.shY = shY;
  const QColor brush = style.textured ? QColor(Qt::black) : style.brush;
  // Taken from style.brush because brush is already black for textured drawing: a colour other
  // than black gets 0.5, black gets 0.
  const double transparency = style.brush.rgb() != QColor(Qt::black).rgb() ? 0.5 : 0.0;
  std::vector<TDoublePoint> pts(120);
  std::vector<QPoint> ipts(120);
  canvas.save();
  canvas.setPen(style.pen);
  canvas.setBrush(brush);
  auto fillOrLine = [&]() {
    // mdy is negated because pixel y runs downwards and the sphere's y upwards.
    ProjectArcOntoSpheroid(discX, discY, g.discA, mdx, -mdy, 0, 119, pts, e.mDsjDeg, e.mDejDeg, e.mPwDeg);
    RotateArcPointsToImage(pts, ipts, x0, y0, axisAngleDeg);
    if (style.fill)
      DrawTranslucentPolygon(canvas, ipts, transparency, style.textured);
    else
      canvas.drawPolyline(ipts.data(), int(ipts.size()));
  };
  if (relation == kRelationFirstInsideSecond) {
    canvas.setPen(style.outline);
    if (style.fill)
      FillRotEllipseExt(canvas, discX, discY, mdx, mdy, g.discA, g.discB, 0, axisAngleDeg, 1.0, true, transparency,
                        style.textured);
  } else if (relation == kRelationSecondInsideFirst) {
    // The sweep from 0 to 360 puts point 119 on point 0, which also closes the outline when it is
    // drawn as a polyline.
    ComputeEllipseArcPoints(shX, shY, 0, 360, g.shA, g.shB, 0, 119, pts);
    fillOrLine();
  } else if (relation == kRelationFlatEllipse) {
    DrawFlatShadow(canvas, x0, y0, scale, axisAngleDeg, ea, ip, g.dX, g.dY, brush, style.thinLine);
  } else {
    CrossingOutline(g, ip, pts);
    fillOrLine();
    if (!style.textured && style.withOutline) {
      canvas.setPen(style.outline);
      FillRotEllipseExt(canvas, discX, discY, mdx, mdy, RoundPx(g.discA), RoundPx(g.discB), 0, axisAngleDeg, 1.0, false,
                        0, false);
    }
  }
  canvas.restore();
}

void TClassGraphicEphBase::DrawFlatShadow(QPainter& canvas, double x0, double y0, double scale, double axisAngleDeg,
                                          double ea, const TIntersectionPoints& ip, double dX, double dY,
                                          const QColor& colour, bool thinLine) const {
  if (RoundPx(ea * scale) < 2) return;
  // The third entry is no crossing point: its y holds the line's thickness in planet radii. At
  // scale 200, 0.015 gives 3 pixels, while 0.002 gives 0.4 and so the minimum of 1.
  const double s = scale * ip[2].y;
  canvas.setPen(QPen(colour, (s < 0.5 || thinLine) ? 1 : RoundPx(s)));
  const double c = std::cos(axisAngleDeg * kDeg), sn = std::sin(axisAngleDeg * kDeg);
  QPoint line[2];
  for (int i = 0; i < 2; ++i) {
    const double ddx = mdx * (ip[i].x + dX) * scale, ddy = -mdy * (ip[i].y + dY) * scale;
    double x = x0 + ddx * c + ddy * sn, y = y0 - ddx * sn + ddy * c;
    rotatePoint(x, y);
    line[i] = QPoint(RoundPx(x), RoundPx(y));
  }
  canvas.drawLine(line[0], line[1]);
}
