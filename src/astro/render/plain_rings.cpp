// Saturn's rings in the untextured view: flat polygons for the half behind
// the globe (with the globe's shadow on it) and the half in front (after the
// rings' shadow on the globe).

#include <QPainter>
#include <cmath>
#include <functional>

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "astro/render/graphic_eph_base.h"
#include "numerics/angle_constants.h"
#include "numerics/coordinates.h"

namespace {

double Sign(double v) { return v < 0 ? -1.0 : 1.0; }
double SqrtPos(double v) { return v > 0 ? std::sqrt(v) : 0.0; }

// The rings and the globe as seen from the Sun and the Earth, in planet radii,
// with the way of a point to the image.
struct TRingView {
  double sDs = 0, cDs = 1, sPw = 0, cPw = 1, sDe = 0, cDe = 1, k = 1, GE = 1, GS = 1;
  double dsDeg = 0, ri = 1, ro = 1, oi = 0, oo = 0, sgnDs = 1;
  std::function<QPoint(double X, double Y)> toImage;

  // A point of the Sun's view (z towards the Sun) in the image; with clamp a
  // point behind the globe goes to the limb x^2 + H^2 y^2 = 1.
  QPoint Sun(double x, double y, double z, double H = 0, bool clamp = false) const {
    double X, Y, Z;
    RotateXYX(x, y, z, sDs, cDs, sPw, cPw, sDe, cDe, X, Y, Z);
    if (clamp && Z < 0) X = Sign(X) * SqrtPos(1 - H * H * Y * Y);
    return toImage(X, Y);
  }
};

// Inner edge from (R, 0) over (0, b) to (-R, 0): 30 steps near each end with
// y even-spaced, 60 in the middle with x even-spaced (121 points).
void HalfEllipse(double R, double b, std::vector<TDoublePoint>& out) {
  const double s0 = std::sqrt(0.75);
  for (int i = 0; i < 30; ++i) out.push_back({R * std::sqrt(1 - 0.25 * (i / 30.0) * (i / 30.0)), b * 0.5 * i / 30.0});
  for (int i = 0; i < 60; ++i) {
    const double s = s0 - 2 * s0 * i / 60.0;
    out.push_back({R * s, b * std::sqrt(1 - s * s)});
  }
  for (int i = 30; i >= 0; --i) out.push_back({-R * std::sqrt(1 - 0.25 * (i / 30.0) * (i / 30.0)), b * 0.5 * i / 30.0});
}

// The globe's shadow on the far half of the rings: where the limb's shadow
// crosses the inner (xi) and outer (xo) edge, the edges inside the shadow and
// the shadow's boundary between them. Empty when it misses the inner edge.
std::vector<QPoint> GlobeShadowOnRings(const TRingView& v) {
  const double GS2 = v.GS * v.GS;
  const double xi = SqrtPos((GS2 - v.oi * v.oi) / (GS2 - v.oi * v.oi / (v.ri * v.ri)));
  const double xo = SqrtPos((GS2 - v.oo * v.oo) / (GS2 - v.oo * v.oo / (v.ro * v.ro)));
  if (!(xi > 0) || v.sDs == 0) return {};
  const double tanTerm = 1 / (v.sDs * v.sDs) - 1;
  std::vector<QPoint> poly(124);
  auto edge = [&](double x, double R, double o) {
    const double y = SqrtPos(o * o - o * o * x * x / (R * R)) * v.sgnDs;
    return v.Sun(x, y, -SqrtPos(R * R - x * x - y * y));
  };
  auto boundary = [&](double x) {
    const double y = SqrtPos(GS2 - GS2 * x * x) * v.sgnDs;
    return v.Sun(x, y, -SqrtPos(y * y * tanTerm));
  };
  for (int i = 0; i <= 20; ++i) {
    const double x = xi * (1 - i / 20.0);
    poly[i] = edge(x, v.ri, v.oi);
    poly[40 - i] = edge(-x, v.ri, v.oi);
    const double xb = xi + (xo - xi) * i / 20.0;
    poly[41 + i] = boundary(-xb);
    poly[123 - i] = boundary(xb);
    const double xe = xo * (1 - i / 20.0);
    if (xo > 0) {
      poly[62 + i] = edge(-xe, v.ro, v.oo);
      poly[102 - i] = edge(xe, v.ro, v.oo);
    } else {
      poly[62 + i] = poly[102 - i] = v.Sun(0, v.GS * v.sgnDs, -SqrtPos(GS2 * tanTerm));
    }
  }
  return poly;
}

// y where an edge's shadow meets the globe's terminator; 1000 when it misses.
double TerminatorCrossing(const TRingView& v, double R, double H) {
  if (v.sDs == 0) return 1000.0;
  const double m2 = (R * R - 1) / (1 / (v.sDs * v.sDs) - H * H);
  if (m2 < 0 || H * H * m2 > 1) return 1000.0;
  return v.dsDeg > 0 ? -std::sqrt(m2) : std::sqrt(m2);
}

// The rings' shadow on the globe: the shadow lines of the inner and outer
// edges joined along the terminator. Empty when the inner edge's shadow misses.
std::vector<QPoint> RingShadowOnGlobe(const TRingView& v) {
  const double H = 1 / v.GE;
  const double m = TerminatorCrossing(v, v.ri, H), yo = TerminatorCrossing(v, v.ro, H);
  if (m > 999) return {};
  std::vector<QPoint> poly(304);
  const double ySign = v.dsDeg >= 0 ? -1.0 : 1.0;
  auto shadowLine = [&](double R, double o, double mm, int first, bool forward) {
    const double xm = SqrtPos(R * R - R * R * mm * mm / (o * o));
    for (int i = 0; i <= 100; ++i) {
      double x = forward ? -xm + xm * i / 50.0 : xm - xm * i / 50.0;
      double y = SqrtPos(o * o - x * x * o * o / (R * R)) * ySign;
      double z = DiskDepth(x, y, v.sDs, v.cDs, v.k);
      if (mm > 999) x = 0, y = ySign / H, z = 0;
      if (z >= 999) z = 0;
      poly[first + i] = v.Sun(x, y, z, H, true);
    }
  };
  shadowLine(v.ri, v.oi, m, 0, true);
  shadowLine(v.ro, v.oo, yo, 152, false);
  const double xt = SqrtPos(1 - H * H * m * m);
  const bool outerCrosses = yo < 999;
  for (int i = 0; i <= 50; ++i) {
    double x, y;
    if (outerCrosses && std::fabs(yo) < 0.7) {
      y = m + (yo - m) * i / 50.0;
      x = SqrtPos(1 - H * H * y * y);
    } else {
      const double step = outerCrosses ? std::fabs(SqrtPos(1 - H * H * yo * yo) - xt) / 50 : xt / 50;
      x = xt - step * i;
      y = SqrtPos(1 / (H * H) - x * x / (H * H)) * ySign;
    }
    poly[101 + i] = v.Sun(x, y, 0, H, true);
    poly[303 - i] = v.Sun(-x, y, 0, H, true);
  }
  return poly;
}

}  // namespace

void TClassGraphicEphBase::DrawRings(const TClassEphemeridenParameter& e, QImage& outDC, bool back, double x0,
                                     double y0, double pr, double axisAngleDeg) const {
  if (e.mPlanet != _Saturn || outDC.isNull()) return;
  TRingView v;
  v.sDs = std::sin(e.mDsjDeg * kDeg), v.cDs = std::cos(e.mDsjDeg * kDeg);
  v.sPw = std::sin(e.mPwDeg * kDeg), v.cPw = std::cos(e.mPwDeg * kDeg);
  v.sDe = std::sin(e.mDejDeg * kDeg), v.cDe = std::cos(e.mDejDeg * kDeg);
  v.k = PolarRadiusFactor(_Saturn);
  v.GE = std::sqrt(1 - (1 - v.k * v.k) * v.cDe * v.cDe);
  v.GS = std::sqrt(1 - (1 - v.k * v.k) * v.cDs * v.cDs);
  v.dsDeg = e.mDsjDeg, v.ri = e.mRri, v.ro = e.mRra, v.sgnDs = Sign(e.mDsjDeg);
  v.oi = std::fabs(v.sDs) * v.ri, v.oo = std::fabs(v.sDs) * v.ro;
  const double cA = std::cos(axisAngleDeg * kDeg), sA = std::sin(axisAngleDeg * kDeg);
  v.toImage = [&](double X, double Y) { return TurnedPoint(x0, y0, pr * X, -pr * Y, cA, sA); };

  // The far half's outline; the near half is its mirror through the centre.
  std::vector<TDoublePoint> outline, outer;
  HalfEllipse(e.mRri, std::fabs(v.sDe) * e.mRri, outline);
  HalfEllipse(e.mRra, std::fabs(v.sDe) * e.mRra, outer);
  outline.insert(outline.end(), outer.rbegin(), outer.rend());
  const double side = back ? 1.0 : -1.0, sgnDe = Sign(e.mDejDeg);
  std::vector<QPoint> half;
  for (const TDoublePoint& p : outline) half.push_back(v.toImage(side * p.x, side * sgnDe * p.y));
  const bool litFace = (e.mDejDeg >= 0 && e.mDsjDeg > 0) || (e.mDejDeg < 0 && e.mDsjDeg < 0);
  const QColor fill = litFace ? QColor(192, 192, 192) : QColor(128, 128, 128);

  QPainter canvas(&outDC);
  canvas.setPen(Qt::black);
  canvas.setBrush(back ? fill : QColor(Qt::black));
  if (back) canvas.drawPolygon(half.data(), int(half.size()));
  canvas.setBrush(Qt::black);
  const std::vector<QPoint> shadow = back ? GlobeShadowOnRings(v) : RingShadowOnGlobe(v);
  if (!shadow.empty()) canvas.drawPolygon(shadow.data(), int(shadow.size()));
  if (back) return;
  canvas.setBrush(fill);
  canvas.drawPolygon(half.data(), int(half.size()));
  // The halves join without an outline at the ring ends.
  canvas.setPen(fill);
  canvas.drawLine(half[0], half[241]);
  canvas.drawLine(half[120], half[121]);
}
