/*
 * Draws the outline frame over a measured picture in two stages: pure functions build polylines in
 * disc coordinates, then a TOverlayMapper carries them to output pixels. DrawBorderAt drives it:
 * it checks the ephemeris, gathers position, radius, angles and disc ratio in a TFrame, sets the
 * pen and calls the drawing helpers in turn. The helpers draw with the pen and composition mode
 * they find on the painter, so SetFramePen has to run first, and a helper that changes them must
 * put them back. Moons and other bodies bypass the polylines and are drawn as ellipses straight in
 * pixels from the TFrame.
 */
#include "measurement/outline_drawing.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "astro/render/graphic_eph_base.h"
#include "measurement/measurement_image_border.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/conic.h"
#include "numerics/coordinates.h"
#include "records/config_image_measurement.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Below this |sin| the Earth or the Sun counts as lying in the ring plane.
constexpr double kEdgeOn = 1e-9;

// 2d points of a half ellipse from (a, 0) over the apex (0, b) to (-a, 0);
// the apex occurs twice.
void AddHalfEllipseArc(TDiscPolyline& out, double a, double b, int d, bool reversed) {
  // Each quadrant gets d points. The array is filled from both ends towards the middle, so with d
  // = 12 entries 11 and 12 both hold the apex.
  TDiscPolyline half(2 * d);
  for (int j = 0; j < d; ++j) {
    // With d = 1 the step would divide by zero; the angle then stays 0.
    const double t = d > 1 ? j * 90.0 / (d - 1) * kDeg : 0.0;
    half[j] = QPointF(a * std::cos(t), b * std::sin(t));
    half[2 * d - 1 - j] = QPointF(-a * std::cos(t), b * std::sin(t));
  }
  // Reversing lets an arc start at (-a, 0), so that it can join a preceding arc that ended there.
  if (reversed) std::reverse(half.begin(), half.end());
  out.insert(out.end(), half.begin(), half.end());
}

QPoint Rounded(const QPointF& p) { return QPoint(RoundPx(p.x()), RoundPx(p.y())); }

void DrawDiscPolyline(QPainter& painter, const TOverlayMapper& map, const TDiscPolyline& line) {
  if (line.size() < 2) return;
  std::vector<QPoint> points;
  points.reserve(line.size());
  // Mapped without the drag offset, because the frame position in TFrame is also taken from the
  // origins alone; otherwise polylines and ellipses would drift apart during a drag.
  for (const QPointF& p : line) points.push_back(Rounded(map.DiscToOut(p.x(), p.y(), false)));
  painter.drawPolyline(points.data(), int(points.size()));
}

void DrawDiscLine(QPainter& painter, const TOverlayMapper& map, QPointF a, QPointF b) {
  DrawDiscPolyline(painter, map, TDiscPolyline{a, b});
}

// Values shared by the drawing helpers during one DrawBorderAt call. It holds references to the
// ephemeris and the settings, so it must not outlive that call.
struct TFrame {
  const TClassEphemeridenParameter& e;
  const TClassConfigImageMeasurement& s;
  double x0, y0, r, wBDeg, wIDeg;
  double q;  // equatorial over polar radius
  double k;  // apparent disc ratio
  // -1 for a mirrored picture, else 1.
  int m;
  double aspect;
};

void DrawPoleMark(QPainter& painter, const TOverlayMapper& map, const TFrame& f) {
  // The sign of the declination picks the pole turned towards the viewer; at exactly 0 the north
  // pole is taken.
  const double lat = f.e.mDejDeg >= 0 ? 90 : -90;
  double x, y, z;
  LonLatToDiskVector(0, 0, lat, 1 / f.q, x, y, z, IsLongitudeReversed(f.e.mPlanet), f.e.mDejDeg * kDeg);
  // The mark is a short bar 0.1 equatorial radii long, parallel to the disc's x axis.
  DrawDiscLine(painter, map, QPointF(x - 0.05, y), QPointF(x + 0.05, y));
}

void DrawMoonsAndShadows(QPainter& painter, const TOverlayMapper& map, const TFrame& f) {
  const TClassEphemeridenParameter& e = f.e;
  if (!e.mPlanetenMondEphemeridenGueltig) return;
  TClassGraphicEphBase drawer;
  // Moon numbers start at 1 for the methods of the ephemeris, while its arrays start at 0, hence i
  // = moon - 1.
  for (int moon = e.AnzahlMonde(); moon >= 1; --moon) {
    const int i = moon - 1;
    const double c = std::cos(e.mDeMoonDeg[i] * kDeg);
    const double fq = e.mMoonQ[i] > 0 ? 1 / e.mMoonQ[i] : 1;
    // Apparent flattening of a spheroid: seen from its equator (c = 1) it is the true ratio fq,
    // seen from its pole (c = 0) it is 1. A missing axis ratio was turned into a sphere above.
    const double flat = std::sqrt(std::max(0.0, 1 - (1 - fq * fq) * c * c));
    // A moon wholly hidden or wholly eclipsed gets no outline, but its shadow is still handled
    // below.
    if (!e.Mond_durch_Planet_voll_verdeckt(moon, 1) && !e.Mond_durch_Planet_voll_verfinstert(moon, 1)) {
      const QPointF centre = map.DiscToOut(e.mXmon[i], e.mYmon[i], false);
      const double rho = e.mPmPersp[i] * f.r;
      drawer.FillRotEllipseExt(painter, centre.x(), centre.y(), f.m, 1, rho, rho * flat, f.wBDeg, f.wIDeg, f.aspect,
                               false, 0, false);
    }
    if (!(e.mZsh[i] < 0)) continue;
    const double rot = e.mPosWhMoonDeg[i] - e.mPoswhDeg;
    const double sx = e.mXsh[i] * f.r, sy = e.mYsh[i] * f.r;
    const double umbra = UmbraRadius(std::fabs(-0.5 - e.mZsh[i]), e.mPm[i], e.mDsonplaAE, 0);
    // Two outlines for each shadow: the one with the moon's own radius is dashed, the umbra is
    // solid.
    for (const double radius : {e.mPm[i], umbra}) {
      const QuadPoly2 ellipse = QuadPoly2::CreateEllipseRotated(sx, sy, radius * f.r, radius * f.r * flat, rot);
      std::vector<QPoint> points(120);
      if (!drawer.ComputeShadowOutline(e.mPlanet, f.m, 1, f.x0, f.y0, f.r, e.mDsjDeg, e.mDejDeg, e.mPwDeg, ellipse,
                                       f.wBDeg, f.wIDeg, f.aspect, points)) {
        // Without an outline for this radius the other one is still tried.
        continue;
      }
      QPen pen = painter.pen();
      // The exact comparison works because radius is a copy of the very same number.
      pen.setStyle(radius == e.mPm[i] ? Qt::DashLine : Qt::SolidLine);
      painter.setPen(pen);
      painter.drawPolyline(points.data(), int(points.size()));
      // Back to a solid line, since later shapes reuse the painter's pen.
      pen.setStyle(Qt::SolidLine);
      painter.setPen(pen);
    }
  }
}

void DrawOtherBodies(QPainter& painter, const TOverlayMapper& map, const TFrame& f, const TClassEphem& ephem) {
  const TClassEphemeridenParameter& e = f.e;
  TClassGraphicEphBase drawer;
  // Apparent radius in degrees from a diameter in arc seconds: halved and divided by 3600. A
  // diameter of 45 gives 0.00625.
  const double D = e.mAequDurchmDegSec / 7200;
  for (int body = 1; body < kPlanetCount; ++body) {
    const TClassEphemeridenParameter* o = ephem.mEPlanParam[body].get();
    // The test of D also protects the divisions by the planet's diameter and by D below.
    if (body == e.mPlanet || o == nullptr || !(D > 0)) continue;
    const double l = o->mAequDurchmDegSec / e.mAequDurchmDegSec;
    double p, q, sep;
    AngularOffset(o->mDeclplaRad, o->mAlphplaRad, e.mDeclplaRad, e.mAlphplaRad, p, q, sep);
    // Offsets in units of the planet's radius: 0.0125 degrees with D = 0.00625 is 2 radii. Mod180
    // keeps a difference across the 0/360 degree seam small.
    const double u = -Mod180(q / kDeg) / D, v = -Mod180(p / kDeg) / D;
    // Bodies 1000 radii or more away are dropped before their coordinates reach the pixel mapping;
    // written this way the test also rejects NaN.
    if (!(std::fabs(u) < 1000 && std::fabs(v) < 1000)) continue;
    const double P = e.mPoswDeg * kDeg;
    // Turns the sky offsets by the planet's position angle into the disc's axes, which the mapper
    // expects.
    const QPointF c = map.DiscToOut(u * std::cos(P) + v * std::sin(P), -u * std::sin(P) + v * std::cos(P), false);
    const double rot = o->mPoswDeg - e.mPoswDeg + f.wBDeg;
    const auto ellipse = [&](double a, double b) {
      drawer.FillRotEllipseExt(painter, c.x(), c.y(), f.m, 1, a, b, rot, f.wIDeg, f.aspect, false, 0, false);
    };
    if (body == _Saturn) {
      const double s = std::fabs(std::sin(o->mDejDeg * kDeg));
      // Here the rings are two complete ellipses, flattened by the sine of their tilt; the part
      // behind the globe is not cut out as it is for Saturn as the main planet.
      for (const double R : {o->mRra, o->mRri}) ellipse(RoundPx(f.r * l * R), RoundPx(f.r * l * R * s));
    }
    const double ki = ApparentDiscRatio(AxisRatioOf(body), o->mDejDeg);
    ellipse(RoundPx(l * f.r), RoundPx(l * f.r * ki));
  }
  if (e.mPlanet != _Moon) return;
  // The number of points grows with the disc, two per pixel of radius, and is at least 1.
  std::vector<QPoint> points(std::max(1, RoundPx(2 * f.r)));
  double xc, yc, rc;
  if (drawer.ComputeEarthShadowOnMoon(e, &ephem, f.x0, f.y0, f.r, f.m, 1.0, f.wBDeg, f.wIDeg, f.aspect, points, xc, yc,
                                      rc)) {
    painter.drawPolyline(points.data(), int(points.size()));
  }
}

// A letter placed just outside the limb point q, seen from the centre c.
void DrawLimbLabel(QPainter& painter, QPointF c, QPointF q, const QString& text, bool inverted) {
  const QFontMetrics fm(painter.font());
  const int h = fm.height(), w = fm.horizontalAdvance(text);
  const double delta = std::hypot(q.x() - c.x(), q.y() - c.y());
  // Stretches the vector from the centre by one text height: with delta = 100 and h = 15 the
  // factor is 1.15. If q coincides with c the letter goes to the centre.
  const double f = delta > 0 ? (delta + h) / delta : 0;
  // Adding h / 2 makes the box, which reaches up from y by h, centre on the stretched point.
  const int x = RoundPx(c.x() + f * (q.x() - c.x())), y = RoundPx(c.y() + f * (q.y() - c.y())) + h / 2;
  const QRect box(x - w / 2, y - h, w, h);
  if (!inverted) {
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, text);
    return;
  }
  // White on black, combined by XOR: the letter inverts what lies under it.
  QImage stamp(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
  // Under XOR black leaves the picture as it is and white flips every colour bit, so only the
  // letter shows.
  stamp.fill(Qt::black);
  QPainter sp(&stamp);
  sp.setFont(painter.font());
  sp.setPen(Qt::white);
  sp.drawText(stamp.rect(), Qt::AlignHCenter | Qt::AlignBottom, text);
  sp.end();
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.drawImage(box.topLeft(), stamp);
  painter.restore();
}

void DrawLimbLabels(QPainter& painter, const TOverlayMapper& map, const TFrame& f, int32_t grey) {
  painter.save();
  QFont font(QStringLiteral("Sans Serif"), 10, QFont::Bold);
  // Without smoothing the stamp holds pure black and white; grey edge pixels would flip only some
  // of the bits.
  font.setStyleStrategy(QFont::NoAntialias);
  painter.setFont(font);
  // The frame may have left a raster operation set, which would distort letters in plain grey.
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setPen(QColor(grey < 0 ? 127 : grey, grey < 0 ? 127 : grey, grey < 0 ? 127 : grey));
  const QPointF c(f.x0, f.y0);
  const QPointF pole = Rounded(map.DiscToOut(0, f.k, false));
  const QPointF east = Rounded(map.DiscToOut(1, 0, false)), west = Rounded(map.DiscToOut(-1, 0, false));
  const bool inverted = grey == -1;
  DrawLimbLabel(painter, c, pole, QStringLiteral("N"), inverted);
  const TPlanet planet = f.e.mPlanet;
  if (planet == _Moon) {
    DrawLimbLabel(painter, c, east, QStringLiteral("W"), inverted);
    DrawLimbLabel(painter, c, west, QStringLiteral("O"), inverted);
  } else {
    // These three planets rotate backwards, so their letter goes to the opposite limb.
    const bool atWest = planet == _Venus || planet == _Uranus || planet == _Pluto;
    DrawLimbLabel(painter, c, atWest ? west : east, QStringLiteral("P"), inverted);
  }
  painter.restore();
}

}  // namespace

bool IsWholeLimbBody(TPlanet planet) { return planet == _Venus || planet == _Moon; }

int PhaseOutlinePointCount(double r, bool wholeLimb) {
  // Linear from 48 points at r = 100 to 288 at r = 1450.
  const int n0 = RoundPx(30.222222222222222 + r * 0.17777777777777778);
  // Rounded down so that the three or two arcs, each of two quadrants, get equal shares. For r =
  // 500, 119 becomes 114 or 116. The limits 48 and 288 divide by both 6 and 4, so clamping keeps
  // this true.
  const int n = wholeLimb ? (n0 / 6) * 6 : (n0 / 4) * 4;
  return std::clamp(n, 48, 288);
}

// For r = 500 this gives 112 steps.
int RingEllipseSteps(double r) { return std::clamp((RoundPx(32 + 0.16 * r) / 4) * 4, 48, 192); }

double ApparentDiscRatio(double axisRatio, double bDeg) {
  // The render function wants polar over equatorial, hence the reciprocal; a ratio of 0 or less
  // counts as a sphere.
  return render::ApparentAxisRatio(axisRatio > 0 ? 1 / axisRatio : 1, bDeg);
}

TDiscPolyline PhaseOutlineDisc(double phaseDeg, double hfDeg, double k, int pointCount, bool wholeLimb) {
  const int d = pointCount / (wholeLimb ? 6 : 4);
  const double phi = Mod360(phaseDeg);
  // The sign chooses the limb half and the cosine the bulge of the second arc. At 60 degrees the
  // arcs pass (0, 1) and (0, -0.5), at 120 degrees (0, -1) and (0, -0.5).
  const double s = (phi >= 90 && phi < 270) ? -1 : 1;
  TDiscPolyline illum;
  illum.reserve(pointCount + 1);
  AddHalfEllipseArc(illum, 1, s, d, false);
  AddHalfEllipseArc(illum, -1, -std::fabs(std::cos(phi * kDeg)), d, false);
  // The second arc ended at (1, 0). Either the other limb half continues from there, or the first
  // point is repeated to close the outline.
  if (wholeLimb)
    AddHalfEllipseArc(illum, -1, -s, d, true);
  else
    illum.push_back(illum.front());
  const double ch = std::cos(hfDeg * kDeg), sh = std::sin(hfDeg * kDeg);
  // Turned as a unit circle first and flattened by k afterwards; in the other order the limb would
  // leave the disc's ellipse, whose short axis is always y.
  for (QPointF& p : illum) p = QPointF(-p.x() * ch + p.y() * sh, (-p.x() * sh - p.y() * ch) * k);
  return illum;
}

TDiscPolyline EquatorDisc(double pwDeg, double dejDeg, bool unrestricted) {
  const double w = Mod180(pwDeg) * kDeg;
  const double span = unrestricted ? std::numbers::pi : std::numbers::pi - std::fabs(w);
  // The unlit part is cut off at one end. For pwDeg = 30 the angle runs from 30 to 180 degrees,
  // for -30 from 0 to 150.
  const double start = unrestricted || std::sin(w) < 0 ? 0 : std::fabs(w);
  const double sb = std::sin(dejDeg * kDeg);
  TDiscPolyline line(25);
  for (int i = 0; i <= 24; ++i) {
    const double eps = start + span * i / 24;
    // A northern declination puts the front half below the centre.
    line[i] = QPointF(std::cos(eps), -std::sin(eps) * sb);
  }
  return line;
}

TDiscPolyline RingEllipseDisc(double R, double dejDeg, double k, int n) {
  const double sE = std::sin(dejDeg * kDeg);
  // Edge-on the ellipse has no height (the general formula divides by sin B).
  if (std::fabs(sE) < kEdgeOn) return {QPointF(-R, 0), QPointF(R, 0)};
  double start = R * sE, total = 2 * R * sE;
  // A is the squared y at which the ring's ellipse crosses the limb. For R = 2, k = 0.9 and sin B
  // = 0.4 it is 0.598, so y = 0.773.
  const double A = (1 / (R * R) - 1) / (1 / (k * k * R * R) - 1 / (R * R * sE * sE));
  // With a crossing, the line starts there on the far side and runs round the front, leaving a gap
  // behind the globe. Without one the whole ellipse is drawn and closes on itself.
  if (A > 0 && A < (R * sE) * (R * sE)) {
    start = std::copysign(std::sqrt(A), sE);
    total = start + R * sE;
  }
  const double step = total / n;
  TDiscPolyline line(2 * n + 1);
  for (int i = 0; i <= n; ++i) {
    const double y = start - i * step;
    // Rounding at the ends can make this slightly negative, hence the test before the root.
    const double rad = R * R - y * y / (sE * sE);
    const double x = rad > 0 ? std::sqrt(rad) : 0;
    line[i] = QPointF(x, y);
    // Right and left side are filled together and meet in entry n.
    line[2 * n - i] = QPointF(-x, y);
  }
  return line;
}

std::vector<TDiscPolyline> GlobeShadowOnRingsDisc(const TClassEphemeridenParameter& e, double axisRatio) {
  const double sS = std::sin(e.mDsjDeg * kDeg);
  if (std::fabs(sS) < kEdgeOn) return {};  // the shadow edge lies in the ring plane
  const double kS = ApparentDiscRatio(axisRatio, e.mDsjDeg);
  // Half width of the shadow at ring radius R: where the ring crosses the limb as seen from the
  // Sun. With kS = 0.9 and sS = 0.3, R = 2 gives 0.79; for R = 3.5 the quotient is negative and
  // the result 0, as the shadow does not reach that far.
  const auto halfWidth = [&](double R) {
    const double ee = std::fabs(sS * R);
    const double quot = (kS * kS - ee * ee) / ((kS - ee / R) * (kS + ee / R));
    return quot > 0 ? std::sqrt(quot) : 0.0;
  };
  const double o = halfWidth(e.mRri), t = halfWidth(e.mRra);
  if (!(o > 0)) return {};
  // Entries that are never written stay at the disc centre and are removed by the filter at the
  // end.
  std::vector<QPointF> A(124, QPointF(0, 0)), B(124, QPointF(0, 0));
  const double s1 = sS, c1 = std::cos(e.mDsjDeg * kDeg);
  const double s2 = std::sin(e.mPwDeg * kDeg), c2 = std::cos(e.mPwDeg * kDeg);
  const double s3 = std::sin(e.mDejDeg * kDeg), c3 = std::cos(e.mDejDeg * kDeg);
  const auto rotated = [&](double x, double y, double z) {
    double xr, yr, zr;
    RotateXYX(x, y, z, s1, c1, s2, c2, s3, c3, xr, yr, zr);
    return QPointF(xr, yr);
  };
  const double cot2 = 1 / (sS * sS) - 1;
  for (int j = 0; j <= 20; ++j) {
    const double x = o - j * (o - t) / 20;
    double y = kS * std::sqrt(std::max(0.0, 1 - x * x));
    if (sS < 0) y = -y;
    // Depth at which the limb point's line of sight from the Sun meets the ring plane, behind the
    // globe; the rotation then turns the point into the viewer's direction.
    const double z = -std::sqrt(y * y * cot2);
    B[123 - j] = rotated(x, y, z);
    A[41 + j] = rotated(-x, y, z);
  }
  // The shadow ends before the outer radius, so both sides are led to its tip at x = 0. The exact
  // test is sound because halfWidth returns a literal 0 there.
  if (t == 0) {
    for (int j = 0; j <= 20; ++j) {
      const double y = std::copysign(kS, sS), z = -std::sqrt(kS * kS * cot2);
      B[102 - j] = rotated(0, y, z);
      A[62 + j] = rotated(0, y, z);
    }
  }
  std::vector<TDiscPolyline> lines;
  for (const auto* arr : {&A, &B}) {
    TDiscPolyline kept;
    for (const QPointF& p : *arr) {
      if (std::hypot(p.x(), p.y() / kS) > 1) kept.push_back(p);
    }
    if (kept.size() >= 2) lines.push_back(std::move(kept));
  }
  return lines;
}

// ------------------------------------------------------------ mapper

TOverlayMapper::TOverlayMapper(const TClassMeasurementImageBorder& border, const TOverlayOrigins& origins)
    : mBorder(border), mOrigins(origins) {}

QPointF TOverlayMapper::OrgToOut(double xOrg, double yOrg, bool withDrag) const {
  double xT, yT, xO, yO;
  mBorder.OrgToTrans(xOrg, yOrg, xT, yT);
  // A drag is applied by shifting the origin in the transformed image, after the image transform
  // itself.
  const int32_t dx = withDrag ? mOrigins.mMoveHoriz : 0, dy = withDrag ? mOrigins.mMoveVert : 0;
  TClassMeasurementImageBorder::TransToOut(mOrigins.mX0Out, mOrigins.mY0Out, mOrigins.mX0Trans + dx,
                                           mOrigins.mY0Trans + dy, xT, yT, xO, yO);
  return QPointF(xO, yO);
}

QPointF TOverlayMapper::DiscToOut(double x, double y, bool withDrag) const {
  // Without settings every disc point falls on the image origin.
  double xOrg = 0, yOrg = 0;
  if (mBorder.Settings()) mBorder.Settings()->KarthToOrg(x, y, xOrg, yOrg);
  return OrgToOut(xOrg, yOrg, withDrag);
}

void SetFramePen(QPainter& painter, int32_t grey) {
  if (grey == -1) {
    painter.setPen(QPen(QColor(127, 127, 127), 0));
    // With 127 this operation flips just the top bit of each channel: 255 becomes 127 and 0
    // becomes 128. Drawing the same line twice restores the picture.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  } else {
    const int g = std::clamp(grey, 0, 255);
    painter.setPen(QPen(QColor(g, g, g), 0));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  painter.setBrush(Qt::NoBrush);
}

void DrawBorderAt(QPainter& painter, const TClassMeasurementImageBorder& border, const TOverlayOrigins& origins) {
  const TClassEphem* ephem = border.Ephem();
  const TClassConfigImageMeasurement* s = border.Settings();
  if (!ephem || !s || !ephem->mParameter || !ephem->mParameter->mPlanetenEphemeridenGueltig) return;
  const TClassEphemeridenParameter& e = *ephem->mParameter;
  // Initialised by position, so the order must follow the fields of TFrame. The zeros and the disc
  // ratio 1 are placeholders until the border position is known.
  TFrame f{e,
           *s,
           0,
           0,
           0,
           0,
           0,
           AxisRatioOf(e.mPlanet),
           1,
           s->mData.mBildIstSeitenverkehrt ? -1 : 1,
           s->mData.mUmrandung_Aspekt < 0 ? 1.0 : s->mData.mUmrandung_Aspekt};
  double wB, wI;
  // Returns before the painter is touched when there is no border position.
  if (!border.GetCurrentBorderPos(origins.mX0Out, origins.mY0Out, origins.mX0Trans, origins.mY0Trans, f.x0, f.y0, f.r,
                                  wB, wI)) {
    return;
  }
  // The border gives its angles in radians, while the ellipse calls take degrees.
  f.wBDeg = wB / kDeg;
  f.wIDeg = wI / kDeg;
  f.k = ApparentDiscRatio(f.q, e.mDejDeg);
  const TOverlayMapper map(border, origins);
  painter.save();
  SetFramePen(painter, s->mData.mUmrandung_Grauwert);
  const TPlanet planet = e.mPlanet;
  const bool whole = IsWholeLimbBody(planet);
  DrawDiscPolyline(painter, map,
                   PhaseOutlineDisc(e.mPhaseDeg, e.mHfDeg, f.k, PhaseOutlinePointCount(f.r, whole), whole));
  DrawDiscPolyline(painter, map, EquatorDisc(e.mPwDeg, e.mDejDeg, whole));
  if (planet != _Mercury && planet != _Venus && planet != _Jupiter) DrawPoleMark(painter, map, f);
  if (planet == _Sun || planet == _Mars) DrawDiscLine(painter, map, QPointF(0, f.k), QPointF(0, -f.k));
  if (planet == _Saturn) {
    // Besides the two ring edges from the ephemeris, two fixed radii are drawn.
    for (const double R : {e.mRri, e.mRra, 1.95, 2.005}) {
      DrawDiscPolyline(painter, map, RingEllipseDisc(R, e.mDejDeg, f.k, RingEllipseSteps(f.r)));
    }
    for (const TDiscPolyline& line : GlobeShadowOnRingsDisc(e, f.q)) DrawDiscPolyline(painter, map, line);
  }
  DrawMoonsAndShadows(painter, map, f);
  DrawOtherBodies(painter, map, f, *ephem);
  DrawLimbLabels(painter, map, f, s->mData.mUmrandung_Grauwert);
  painter.restore();
}
