// Saturn's rings in the untextured view: flat polygons for the half behind
// the globe (with the globe's shadow on it) and the half in front (after the
// rings' shadow on the globe).

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "astro/render/graphic_eph_base.h"
#include "numerics/coordinates.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kDeg = M_PI / 180.0;

struct TRingGeometry {
  double sDs, cDs, sPw, cPw, sDe, cDe, k, GE, GS;
};

double Sign(double v) { return v < 0 ? -1.0 : 1.0; }
double SqrtPos(double v) { return v > 0 ? std::sqrt(v) : 0.0; }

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

}  // namespace

void TClassGraphicEphBase::DrawRings(const TClassEphemeridenParameter& e, QImage& outDC, bool back, double x0,
                                     double y0, double pr, double axisAngleDeg) const {
  if (e.mPlanet != _Saturn || outDC.isNull()) return;
  TRingGeometry g;
  g.sDs = std::sin(e.mDsjDeg * kDeg), g.cDs = std::cos(e.mDsjDeg * kDeg);
  g.sPw = std::sin(e.mPwDeg * kDeg), g.cPw = std::cos(e.mPwDeg * kDeg);
  g.sDe = std::sin(e.mDejDeg * kDeg), g.cDe = std::cos(e.mDejDeg * kDeg);
  g.k = PolarRadiusFactor(_Saturn);
  g.GE = std::sqrt(1 - (1 - g.k * g.k) * g.cDe * g.cDe);
  g.GS = std::sqrt(1 - (1 - g.k * g.k) * g.cDs * g.cDs);
  const double cA = std::cos(axisAngleDeg * kDeg), sA = std::sin(axisAngleDeg * kDeg);
  auto toImage = [&](double X, double Y) { return TurnedPoint(x0, y0, pr * X, -pr * Y, cA, sA); };
  auto sunToImage = [&](double x, double y, double z, double H, bool clampToLimb) {
    double X, Y, Z;
    RotateXYX(x, y, z, g.sDs, g.cDs, g.sPw, g.cPw, g.sDe, g.cDe, X, Y, Z);
    if (clampToLimb && Z < 0) X = Sign(X) * SqrtPos(1 - H * H * Y * Y);
    return toImage(X, Y);
  };

  std::vector<TDoublePoint> outline;
  const double sgnDe = Sign(e.mDejDeg);
  HalfEllipse(e.mRri, std::fabs(g.sDe) * e.mRri, outline);
  std::vector<TDoublePoint> outer;
  HalfEllipse(e.mRra, std::fabs(g.sDe) * e.mRra, outer);
  outline.insert(outline.end(), outer.rbegin(), outer.rend());
  const bool litFace = (e.mDejDeg >= 0 && e.mDsjDeg > 0) || (e.mDejDeg < 0 && e.mDsjDeg < 0);
  const QColor fill = litFace ? QColor(192, 192, 192) : QColor(128, 128, 128);
  const double side = back ? 1.0 : -1.0;
  std::vector<QPoint> half;
  for (const TDoublePoint& p : outline) half.push_back(toImage(side * p.x, side * sgnDe * p.y));

  QPainter canvas(&outDC);
  canvas.setPen(Qt::black);
  canvas.setBrush(Qt::black);
  const double ri = e.mRri, ro = e.mRra, sgnDs = Sign(e.mDsjDeg);
  const double oi = std::fabs(g.sDs) * ri, oo = std::fabs(g.sDs) * ro;
  if (back) {
    canvas.setBrush(fill);
    canvas.drawPolygon(half.data(), int(half.size()));
    canvas.setBrush(Qt::black);
    const double GS2 = g.GS * g.GS;
    const double xi = SqrtPos((GS2 - oi * oi) / (GS2 - oi * oi / (ri * ri)));
    const double xo = SqrtPos((GS2 - oo * oo) / (GS2 - oo * oo / (ro * ro)));
    if (xi > 0 && g.sDs != 0) {
      const double tanTerm = 1 / (g.sDs * g.sDs) - 1;
      std::vector<QPoint> poly(124);
      auto edge = [&](double x, double R, double o) {
        const double y = SqrtPos(o * o - o * o * x * x / (R * R)) * sgnDs;
        return sunToImage(x, y, -SqrtPos(R * R - x * x - y * y), 0, false);
      };
      auto boundary = [&](double x) {
        const double y = SqrtPos(GS2 - GS2 * x * x) * sgnDs;
        return sunToImage(x, y, -SqrtPos(y * y * tanTerm), 0, false);
      };
      for (int i = 0; i <= 20; ++i) {
        const double x = xi * (1 - i / 20.0);
        poly[i] = edge(x, ri, oi);
        poly[40 - i] = edge(-x, ri, oi);
        const double xb = xi + (xo - xi) * i / 20.0;
        poly[41 + i] = boundary(-xb);
        poly[123 - i] = boundary(xb);
        const double xe = xo * (1 - i / 20.0);
        if (xo > 0) {
          poly[62 + i] = edge(-xe, ro, oo);
          poly[102 - i] = edge(xe, ro, oo);
        } else {
          poly[62 + i] = poly[102 - i] = sunToImage(0, g.GS * sgnDs, -SqrtPos(GS2 * tanTerm), 0, false);
        }
      }
      canvas.drawPolygon(poly.data(), int(poly.size()));
    }
    return;
  }
  // Front pass: the rings' shadow on the globe, then the near half over it.
  const double H = 1 / g.GE;
  auto crossing = [&](double R) {
    if (g.sDs == 0) return 1000.0;
    const double m2 = (R * R - 1) / (1 / (g.sDs * g.sDs) - H * H);
    if (m2 < 0 || H * H * m2 > 1) return 1000.0;
    return e.mDsjDeg > 0 ? -std::sqrt(m2) : std::sqrt(m2);
  };
  const double m = crossing(ri), yo = crossing(ro);
  if (m < 999) {
    std::vector<QPoint> poly(304);
    const double ySign = e.mDsjDeg >= 0 ? -1.0 : 1.0;
    auto shadowLine = [&](double R, double o, double mm, int first, bool forward) {
      const double xm = SqrtPos(R * R - R * R * mm * mm / (o * o));
      for (int i = 0; i <= 100; ++i) {
        double x = forward ? -xm + xm * i / 50.0 : xm - xm * i / 50.0;
        double y = SqrtPos(o * o - x * x * o * o / (R * R)) * ySign;
        double z = DiskDepth(x, y, g.sDs, g.cDs, g.k);
        if (mm > 999) x = 0, y = ySign / H, z = 0;
        if (z >= 999) z = 0;
        poly[first + i] = sunToImage(x, y, z, H, true);
      }
    };
    shadowLine(ri, oi, m, 0, true);
    shadowLine(ro, oo, yo, 152, false);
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
      poly[101 + i] = sunToImage(x, y, 0, H, true);
      poly[303 - i] = sunToImage(-x, y, 0, H, true);
    }
    canvas.drawPolygon(poly.data(), int(poly.size()));
  }
  canvas.setPen(Qt::black);
  canvas.setBrush(fill);
  canvas.drawPolygon(half.data(), int(half.size()));
  canvas.setPen(fill);
  canvas.drawLine(half[0], half[241]);
  canvas.drawLine(half[120], half[121]);
}
