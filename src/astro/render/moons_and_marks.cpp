// The moons with their phases, eclipses and shadows; the planetographic grid;
// Mars' polar caps in the plain view; the equator, central meridian, pole,
// sub-solar and north marks; and the name labels.

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_parameter.h"
#include "astro/image_coordinates.h"
#include "astro/planet_constants.h"
#include "astro/render/graphic_eph_base.h"
#include "numerics/angle_constants.h"
#include "numerics/coordinates.h"
#include "numerics/ellipse.h"

namespace {

// Paints the moons and the surface lines of the plain view. DrawMoon starts with a white disc and
// its dark phase part unless the moon is textured, lays the shadows of rings, planet and other
// moons over it in that order through DrawShadowOnDisc, and writes the name last. DrawGrid and
// DrawPolarCaps set up a globe outline centred on 0 with OutlineModel, map longitudes and
// latitudes through it, and then add the mirror factors, the planet's centre and rotatePoint
// themselves.
constexpr double kKmPerAU = 149597870.0;
const QColor kSilver(192, 192, 192);
const QColor kDarkGrey(60, 60, 60);

// Writes text bottom-centred at the anchor when half its size + 1 keeps it off every edge.
void DrawLabel(QPainter& canvas, const QImage& bitmap, const QFont& font, const QColor& colour, double ax, double ay,
               const QString& text) {
  if (text.isEmpty()) return;
  QFont f(font);
  f.setBold(true);
  const QFontMetrics fm(f);
  const int w = fm.horizontalAdvance(text), h = fm.height();
  if (ax < w / 2.0 + 1 || ax > bitmap.width() - w / 2.0 - 1 || ay < h / 2.0 + 1 || ay > bitmap.height() - h / 2.0 - 1)
    return;
  canvas.save();
  canvas.setFont(f);
  canvas.setPen(colour);
  canvas.setBrush(Qt::NoBrush);
  // drawText takes the baseline, so lifting it by the descent puts the bottom of the text on ay.
  canvas.drawText(QPointF(ax - w / 2.0, ay - fm.descent()), text);
  canvas.restore();
}

// The centre stays at 0 so that mapped points come out as offsets, which the callers mirror with
// mdx and mdy before adding the planet's centre.
void OutlineModel(EllipseT& model, double r, double b, double deDeg, double axisAngleDeg) {
  model.mX0 = model.mY0 = 0;
  model.mA = r;
  model.mB = b;
  model.mDejRad = deDeg * kDeg;
  model.mPhiRad = -axisAngleDeg * kDeg;
  model.mOrie = _NR;
  model.mAspekt = 1;
}

}  // namespace

void TClassGraphicEphBase::DrawMoon(const TClassEphemeridenParameter& e, QImage& bitmap,
                                    const TPlanetViewConfig& config, int k, bool textured, double x0, double y0,
                                    double scale, double axisAngleDeg) const {
  if (k < 1 || k > e.AnzahlMonde() || bitmap.isNull()) return;
  const int m = k - 1;
  const double q = e.mMoonQ[m] > 0 ? 1 / e.mMoonQ[m] : 1.0;
  const double v = render::ApparentAxisRatio(q, e.mDeMoonDeg[m]);
  const double cA = std::cos(axisAngleDeg * kDeg), sA = std::sin(axisAngleDeg * kDeg);
  const double X = e.mXmon[m] * scale, Y = e.mYmon[m] * scale;
  const double D = X * cA - Y * sA, E = X * sA + Y * cA;
  const double cx = x0 + mdx * D, cy = y0 - mdy * E;
  QPainter canvas(&bitmap);
  if (!textured) {
    canvas.setPen(Qt::black);
    canvas.setBrush(Qt::white);
    // The disc is one pixel larger than the moon's true radius, and the phase half a pixel larger.
    FillRotEllipseExt(canvas, cx, cy, mdx, mdy, e.mPm[m] * scale + 1, e.mPm[m] * v * scale + 1,
                      e.mPosWMoonDeg[m] - e.mPoswDeg, 0, 1.0, true, 0, false);
    DrawPhase(canvas, cx, cy, e.mPm[m] * scale + 0.5, e.mPhaseDeg, e.mHfDeg, 0, q, e.mDeMoonDeg[m]);
  }
  // The same one-pixel margin in planet radii: at scale 100 it is 0.01. The shadows thus reach the
  // edge of the enlarged white disc.
  const double ea = 1 / scale + e.mPm[m], eb = 1 / scale + e.mPm[m] * v;
  const double ax = e.mXmon[m], ay = e.mYmon[m], sx = e.mXsh[m], sy = e.mYsh[m];
  auto shadow = [&](double gx, double gy, double sa, double sb, QColor brush, bool outline) {
    TShadowStyle st{brush, brush, kSilver, false, outline, textured, true};
    // The disc goes in twice, at its place in the Earth's view (ax, ay) and in the Sun's view (sx,
    // sy): the overlap is found in the second and drawn at the first.
    DrawShadowOnDisc(e, canvas, x0, y0, scale, axisAngleDeg, ax, ay, sx, sy, ea, eb, gx, gy, sa, sb, st);
  };
  const double sDs = std::sin(e.mDsjDeg * kDeg);
  // Rings and planet can shade the moon only when it lies farther from the Sun than the planet's
  // centre, which is a positive mZsh.
  if (e.mZsh[m] > 0 && scale > 0) {
    const double dist = std::fabs(e.mZsh[m]);
    if (e.mPlanet == _Saturn)
      shadow(0, 0, UmbraRadius(dist, e.mRra, e.mDsonplaAE, 0),
             UmbraRadius(dist, std::fabs(sDs * e.mRra), e.mDsonplaAE, 0), Qt::black, false);
    const double kP = PolarRadiusFactor(e.mPlanet);
    const double Ks = render::ApparentAxisRatio(kP, e.mDsjDeg);
    // The planet's shadow takes two passes: its own outline in dark grey, which DrawShadowOnDisc
    // paints with transparency 0.5, then the black umbra on top. Swapped, the grey would lie over
    // the umbra.
    if (e.Mond_durch_Planet_voll_verfinstert(k, 1) || e.Mond_durch_Planet_halb_verfinstert(k, 1))
      shadow(0, 0, 1, Ks, kDarkGrey, true);
    const double rAU = EquatorialRadiusKmOf(e.mPlanet) / kKmPerAU;
    const double rho1 = UmbraRadius(e.mZsh[m], 1, e.mDsonplaAE, rAU),
                 rho2 = UmbraRadius(e.mZsh[m], Ks, e.mDsonplaAE, rAU);
    if (e.Mond_durch_Planet_voll_verfinstert(k, rho1) || e.Mond_durch_Planet_halb_verfinstert(k, rho1))
      shadow(0, 0, rho1, rho2, Qt::black, true);
  }
  for (int i = 0; i < e.AnzahlMonde() && mPR > 0; ++i) {
    // Only a moon nearer the Sun can cast a shadow on this one; the strict comparison also skips
    // the moon itself.
    if (!(e.mZsh[m] > e.mZsh[i])) continue;
    const double qi = e.mMoonQ[i] > 0 ? 1 / e.mMoonQ[i] : 1.0;
    const double vi = render::ApparentAxisRatio(qi, e.mDeMoonDeg[i]);
    const double d2 = (sx - e.mXsh[i]) * (sx - e.mXsh[i]) + (sy - e.mYsh[i]) * (sy - e.mYsh[i]);
    if (e.mPm[i] > 0 && d2 < 1 / scale + e.mPm[m] + e.mPm[i])
      shadow(e.mXsh[i], e.mYsh[i], e.mPm[i], e.mPm[i] * vi, kDarkGrey, true);
    const double rhoI = UmbraRadius(std::fabs(e.mZsh[m] - e.mZsh[i]), e.mPm[i], e.mDsonplaAE, 0);
    if (rhoI > 0 && d2 < 1 / scale + e.mPm[m] + rhoI) shadow(e.mXsh[i], e.mYsh[i], rhoI, rhoI * vi, Qt::black, true);
  }
  if (config.Body(e.mPlanet).mData.mMondnamen_anzeigen) {
    // The centre has already been turned by the axis angle, so only rotatePoint is still to be
    // applied.
    double rx = cx, ry = cy;
    rotatePoint(rx, ry);
    QFont f(config.mDialogFont);
    f.setBold(true);
    const double h = QFontMetrics(f).height();
    // Puts the name on the side away from the planet: above a moon in the upper half, below one in
    // the lower half, with mdy flipping both. With a radius of 10 pixels and a text height of 16
    // the distance is 10 + 24 = 34.
    const double s = e.mYmon[m] >= 0 ? -1.0 : 1.0;
    DrawLabel(canvas, bitmap, config.mDialogFont, Qt::red, RoundPx(rx),
              RoundPx(ry + s * mdy * (e.mPm[m] * scale + 1.5 * h)), config.MoonName(e.mPlanet, k));
  }
}

void TClassGraphicEphBase::DrawGrid(QPainter& canvas, double x0, double y0, double r, double cmDeg, double deDeg,
                                    double axisAngleDeg, int planet) const {
  const double k = PolarRadiusFactor(planet);
  EllipseT model;
  OutlineModel(model, r, r * k, deDeg, axisAngleDeg);
  const bool reversed = IsLongitudeReversed(planet);
  const bool graphic = HasPlanetographicLatitudes(planet);
  canvas.save();
  // Walks along one grid line and joins neighbouring points. Index 0, the equator or the zero
  // meridian, gets a pen of 3 pixels.
  auto line = [&](int index, int steps, auto point) {
    canvas.setPen(QPen(Qt::black, index == 0 ? 3 : 1));
    bool prevOk = false;
    QPoint prev;
    for (int j = 0; j < steps; ++j) {
      double lon, lat;
      point(j, lon, lat);
      // LonLatToImage is given planetographic latitudes, so for planets counted in planetocentric
      // ones the grid value is converted first.
      if (!graphic) lat = CentricToGraphicLatitude(lat, k);
      double px, py;
      const bool ok = LonLatToImage(lon, cmDeg, lat, k, px, py, reversed, model);
      double x = x0 + mdx * px, y = y0 + mdy * py;
      rotatePoint(x, y);
      const QPoint p(RoundPx(x), RoundPx(y));
      // Both ends must be visible, which stops a line at the limb. Lines are 5 degrees apart but
      // only even indexes are drawn, so the visible grid has a spacing of 10 degrees.
      if (ok && prevOk && index % 2 == 0) canvas.drawLine(prev, p);
      prevOk = ok;
      prev = p;
    }
  };
  // The 63 steps of 2.5 degrees run from -77.5 to 77.5, so the meridians end short of the poles.
  for (int i = 0; i <= 71; ++i)
    line(i, 63, [&](int j, double& lon, double& lat) { lon = 5.0 * i, lat = (j - 31) * 2.5; });
  // The 73 points run from 0 to 360 degrees, which closes each parallel.
  for (int j = -16; j <= 16; ++j) line(j, 73, [&](int i, double& lon, double& lat) { lon = 5.0 * i, lat = 5.0 * j; });
  canvas.restore();
}

void TClassGraphicEphBase::DrawPolarCaps(const TClassEphemeridenParameter& e, QPainter& canvas, double x0, double y0,
                                         double r, double axisAngleDeg) const {
  if (e.mPlanet != _Mars) return;
  const double k = PolarRadiusFactor(_Mars);
  EllipseT model;
  OutlineModel(model, r, r / PlanetAxisRatio[_Mars], e.mDejDeg, axisAngleDeg);
  const double c = render::ApparentAxisRatio(k, e.mDejDeg);
  auto cap = [&](double latDeg) {
    std::vector<QPoint> poly(50);
    for (int i = 0; i < 50; ++i) {
      double x, y, z;
      LonLatToDiskVector(i * 360.0 / 49, 0, latDeg, k, x, y, z, IsLongitudeReversed(_Mars), e.mDejDeg * kDeg);
      // A border point on the far side is moved to the limb in its own direction, so that the
      // polygon covers just the visible part of the cap.
      if (z < 0) {
        // Avoids the division by y; the limb point in that direction is (-1, 0) or (1, 0).
        if (y == 0) {
          x = x < 0 ? -1 : 1;
        } else {
          const double ratio = x / y;  // keep x / y, put the point on x^2 + (y / c)^2 = 1
          // With c = 1 the point (0.3, 0.4) has the ratio 0.75 and gives y = 1 / sqrt(1.5625) =
          // 0.8 and x = 0.6.
          y = (y < 0 ? -1 : 1) / std::sqrt(ratio * ratio + 1 / (c * c));
          x = ratio * y;
        }
      }
      double px, py;
      DiskToImage(x, y, px, py, model);
      double ix = x0 + mdx * px, iy = y0 + mdy * py;
      rotatePoint(ix, iy);
      poly[i] = QPoint(RoundPx(ix), RoundPx(iy));
    }
    canvas.drawPolygon(poly.data(), int(poly.size()));
  };
  canvas.save();
  canvas.setPen(Qt::white);
  canvas.setBrush(Qt::white);
  // A cap is drawn once some of its border can face the Earth: with the border at -60 this holds
  // while the Earth's latitude is below 30. The next line mirrors this for the north.
  if (e.mDejDeg < e.mBspcDeg + 90) cap(e.mBspcDeg);
  if (e.mDejDeg > e.mBnpcDeg - 90) cap(e.mBnpcDeg);
  canvas.restore();
}
