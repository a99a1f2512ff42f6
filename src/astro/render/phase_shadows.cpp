// What light and shadow do to a disc: the unlit part of a plain disc, the
// outline of a shadow on a globe seen from the Earth, and the Earth's umbra
// on the Moon during a lunar eclipse.

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "astro/render/graphic_eph_base.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/coordinates.h"

namespace {

// Computes the dark areas that phase and shadows leave on a disc. DrawPhase stands alone and fills
// the unlit part between limb and terminator. ComputeShadowOutline takes a shadow's border in the
// Sun's view, carries it over the globe into the Earth's view and leaves the drawing to its
// caller. ComputeEarthShadowOnMoon builds the umbra as such a border, sizes the point list and
// passes both to ComputeShadowOutline.
constexpr double kKmPerAU = 149597870.0;
constexpr double kMoonRadiusKm = 1737.103;
constexpr double kEarthShadowRadiusKm = 6473.8121;  // the Earth's radius enlarged by its atmosphere
// The enlarged radius above in astronomical units, 6473.8121 / 149597870; the two must change
// together.
constexpr double kEarthRadiusAU = 0.00004327476119813738;
constexpr double kEarthPolarRatio = 0.9966510612811885;

// The point of the apparent limb (semi-axes 1 and g) in the direction of (x, y).
void ToLimb(double& x, double& y, double g) {
  // Dividing y by g first makes the result keep the direction of (x, y), since g * tan(t) is then
  // y / x again.
  const double t = std::atan2(y / g, x);
  x = std::cos(t);
  y = g * std::sin(t);
}

}  // namespace

void TClassGraphicEphBase::DrawPhase(QPainter& canvas, double x0, double y0, double r, double phaseDeg,
                                     double limbAngleDeg, double axisAngleDeg, double q, double deDeg) const {
  const double f = Mod360(phaseDeg);
  // Picks the limb that closes the dark area. At phase 60 the limb at -r and the terminator at
  // -0.5 r enclose a quarter of the disc; at 120 the limb at +r and the same terminator enclose
  // three quarters.
  const double sL = (f >= 90 && f < 270) ? 1.0 : -1.0;
  const double cd = std::cos(deDeg * kDeg);
  const double g = std::sqrt(std::max(0.0, 1 - (1 - q * q) * cd * cd));
  const double cL = std::cos(limbAngleDeg * kDeg), sLa = std::sin(limbAngleDeg * kDeg);
  const double cA = std::cos(axisAngleDeg * kDeg), sA = std::sin(axisAngleDeg * kDeg);
  std::vector<QPoint> points(181);
  // Writes 90 points of a half ellipse from (ra, 0) over (0, rb) to (-ra, 0), filling the indexes
  // from both ends at once. The second call starts at -r, where the first one stopped, so limb and
  // terminator join.
  auto half = [&](int base, double ra, double rb) {
    for (int i = 0; i <= 44; ++i) {
      const double h = i / 44.0 * 90.0 * kDeg;
      const double X = ra * std::cos(h), Y = rb * std::sin(h);
      for (int m = 0; m < 2; ++m) {
        const double xx = m == 0 ? X : -X;
        // The flattening by g acts along the disc's own axis, so it comes after the turn by the
        // limb angle and before the turn by the axis angle.
        const double l = xx * cL + Y * sLa, mm = (-xx * sLa + Y * cL) * g;
        double x = (l * cA + mm * sA) * mdx + x0, y = (-l * sA + mm * cA) * mdy + y0;
        rotatePoint(x, y);
        points[base + (m == 0 ? i : 89 - i)] = QPoint(RoundPx(x), RoundPx(y));
      }
    }
  };
  half(0, r, sL * r);
  half(90, -r, -r * std::fabs(std::cos(phaseDeg * kDeg)));
  points[180] = points[0];
  canvas.save();
  canvas.setPen(QColor(128, 128, 128));
  canvas.setBrush(Qt::black);
  canvas.drawPolygon(points.data(), int(points.size()));
  canvas.restore();
}

bool TClassGraphicEphBase::ComputeShadowOutline(int planet, int dx, int dy, double x0, double y0, double r,
                                                double dsDeg, double deDeg, double pwDeg, const QuadPoly2& shadow,
                                                double angle1Deg, double angle2Deg, double aspect,
                                                std::vector<QPoint>& points) const {
  // The number of points sets the fineness of the outline; at least two are needed because the
  // step is 360 / (n - 1).
  if (r <= 0 || points.size() < 2) return false;
  const double k = PolarRadiusFactor(planet);
  const double cde = std::cos(deDeg * kDeg);
  const double g = std::sqrt(1 - (1 - k * k) * cde * cde);
  const double sDs = std::sin(dsDeg * kDeg), cDs = std::cos(dsDeg * kDeg);
  const double sPw = std::sin(pwDeg * kDeg), cPw = std::cos(pwDeg * kDeg);
  const double sDe = std::sin(deDeg * kDeg);
  const double c1 = std::cos(angle1Deg * kDeg), s1 = std::sin(angle1Deg * kDeg);
  const double c2 = std::cos(angle2Deg * kDeg), s2 = std::sin(angle2Deg * kDeg);
  const size_t n = points.size();
  bool onGlobe = false, visible = false;
  for (size_t i = 0; i < n; ++i) {
    TDoublePoint b;
    shadow.GetBorderPoint(360.0 / (n - 1) * i, b);
    double u = b.x / r, v = b.y / r;
    double z = DiskDepth(u, v, sDs, cDs, k);
    // A shadow point that misses the globe goes to the limb as seen from the Sun, whose flattening
    // depends on the Sun's latitude and not on the Earth's.
    if (z >= 999) {
      ToLimb(u, v, std::sqrt(1 - (1 - k * k) * cDs * cDs));
      z = 0;
    } else {
      onGlobe = true;
    }
    double X, Y, Z;
    RotateXYX(u, v, z, sDs, cDs, sPw, cPw, sDe, cde, X, Y, Z);
    // After the turn to the Earth's view a far-side point goes to the limb as the Earth sees it,
    // with the flattening g.
    if (Z < 0) {
      ToLimb(X, Y, g);
    } else {
      visible = true;
    }
    const double E = r * X, F = r * Y;
    // The aspect stretches between the two turns, so they cannot be merged into one unless it is
    // 1.
    const double G = E * c1 - F * s1, H = E * s1 + F * c1;
    double x = x0 + (G * c2 - H * s2 * aspect) * dx, y = y0 - (G * s2 + H * c2 * aspect) * dy;
    rotatePoint(x, y);
    points[i] = QPoint(RoundPx(x), RoundPx(y));
  }
  // True needs one point that hit the globe and one on the near side, not necessarily the same
  // point. The list is filled either way.
  return onGlobe && visible;
}

bool TClassGraphicEphBase::ComputeEarthShadowOnMoon(const TClassEphemeridenParameter& e, const TClassEphem* ephem,
                                                    double x0, double y0, double r, double dx, double dy,
                                                    double angle1Deg, double angle2Deg, double aspect,
                                                    std::vector<QPoint>& points, double& xc, double& yc,
                                                    double& rc) const {
  // Set first, so that an early return leaves a centre and radius of 0.
  xc = yc = rc = 0;
  if (e.mPlanet != _Moon || !ephem || !ephem->mEPlanParam[_Sun]) return false;
  const TClassEphemeridenParameter& sun = *ephem->mEPlanParam[_Sun];
  // The Moon's distance behind the Earth as seen from the Sun, in Moon radii: 0.00257 astronomical
  // units give about 221. Zero or less means that the Moon is not behind the Earth.
  const double D = (e.mDsonplaAE - sun.mDsonerdAE) * kKmPerAU / kMoonRadiusKm;
  if (!(D > 0)) return false;
  const double rho = UmbraRadius(D, kEarthShadowRadiusKm / kMoonRadiusKm, sun.mDsonerdAE, kEarthRadiusAU);
  // The Moon's angular radius seen from the Sun; dividing the offsets by it expresses them in Moon
  // radii, the unit of rho.
  const double l = std::atan(kMoonRadiusKm / (e.mDsonplaAE * kKmPerAU)) / kDeg;
  double first, second, separation;
  AngularOffset(sun.mDeclplahRad, sun.mAlphplahRad, e.mDeclplahRad, e.mAlphplahRad, first, second, separation);
  const double ox = -Mod180(second / kDeg) / l, oy = -Mod180(first / kDeg) / l;
  // The Moon's radius is 1 in this unit, so beyond rho + 1 the two discs do not meet.
  if (std::hypot(ox, oy) > rho + 1) return false;
  const double P = e.mPoswhDeg * kDeg;
  // Turns the offset from the celestial directions into the frame of the Moon's axis, in pixels.
  const double cx = r * (ox * std::cos(P) + oy * std::sin(P)), cy = r * (-ox * std::sin(P) + oy * std::cos(P));
  const double rpx = r * rho;
  const double t = Mod180(Mod180(sun.mPoswhDeg) - Mod180(e.mPoswhDeg));
  const QuadPoly2 umbra = QuadPoly2::CreateEllipseRotated(cx, cy, rpx, kEarthPolarRatio * rpx, t);
  // The lower limit of 2 meets the smallest size that ComputeShadowOutline accepts.
  points.assign(std::clamp(RoundPx(2 * r), 2, 100000), QPoint());  // a huge zoom needs no more
  // The result is not used: true from this method means that umbra and Moon overlap in the Sun's
  // view, even if no point of the outline faces the Earth.
  ComputeShadowOutline(_Moon, RoundPx(dx), RoundPx(dy), x0, y0, r, e.mDsjDeg, e.mDejDeg, e.mPwDeg, umbra, angle1Deg,
                       angle2Deg, aspect, points);
  double px = x0 + cx * dx, py = y0 - cy * dy;
  rotatePoint(px, py);
  double rx = x0, ry = y0;
  rotatePoint(rx, ry);
  const double a1 = angle1Deg * kDeg;
  const double ddx = px - rx, ddy = py - ry;
  xc = rx + ddx * std::cos(a1) - ddy * std::sin(a1);
  yc = ry + ddx * std::sin(a1) + ddy * std::cos(a1);
  // The umbra's equatorial radius: with r = 100 and rho = 2.7 it is 270 pixels, while the
  // outline's polar radius is about 269.1.
  rc = rpx;
  return true;
}
