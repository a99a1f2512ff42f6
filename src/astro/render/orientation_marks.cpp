// The equator, central meridian, pole cross, sub-solar point and north marks
// of the planet view, and the planet's name label.

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "astro/render/graphic_eph_base.h"
#include "numerics/angle_constants.h"

// Draws the orientation marks over the planet's disc and writes its name above it. DrawOrientation
// works in offsets from the centre with y downwards and the axis upright, and passes them through
// the helper at, which applies the turn, so the marks share one axis angle. The painter's state is
// saved at the start and restored at the end, because pen, brush and font change on the way.
// DrawPlanetName opens its own painter and places the text upright in the image, whatever the axis
// angle.
void TClassGraphicEphBase::DrawOrientation(const TClassEphemeridenParameter& e, QPainter& canvas, double x0, double y0,
                                           double r, double axisAngleDeg) const {
  const int planet = e.mPlanet;
  const double k = PolarRadiusFactor(planet);
  const double cDe = std::cos(e.mDejDeg * kDeg), sDe = std::sin(e.mDejDeg * kDeg);
  // The apparent polar semi-axis in units of r: it equals k when the equator is seen edge-on and
  // grows to 1 when the view is straight onto a pole.
  const double c = std::sqrt(1 - (1 - k * k) * cDe * cDe);
  const double cA = std::cos(axisAngleDeg * kDeg), sA = std::sin(axisAngleDeg * kDeg);
  auto at = [&](double dx, double dy) { return TurnedPoint(x0, y0, dx, dy, cA, sA); };
  canvas.save();
  canvas.setPen(Qt::black);
  canvas.setBrush(Qt::NoBrush);
  // Dashed equator and central meridian: every other 2-degree step is drawn.
  QPoint prevE = at(r, 0), prevM = at(0, r * c);
  double w = 0;
  if (PlanetMeridianPhaseCorrected[planet] && e.mObservingPlace == _PlanetEarth) {
    // The meridian bows sideways by this much at its middle; since the cosine loses the sign of
    // mPwDeg, the next line restores it. For r = 200 and -10 degrees the bend is 100 * (1 -
    // 0.985), about 1.5 pixels to positive x.
    const double bend = r / 2 * (1 - std::cos(e.mPwDeg * kDeg));
    w = e.mPwDeg < 0 ? bend : -bend;
  }
  for (int i = 1; i <= 89; ++i) {
    const double t = (2 * i + 1) * kDeg;
    // An angle from 0 to 180 covers just the near half of the equator: with the north pole tipped
    // towards the Earth sDe is positive and the curve passes below the centre.
    const QPoint pe = at(r * std::cos(t), r * sDe * std::sin(t));
    const QPoint pm = at(w * std::sin(t), r * c * std::cos(t));
    if (i % 2 == 1) {
      canvas.drawLine(prevE, pe);
      canvas.drawLine(prevM, pm);
    }
    // The ends move on in undrawn steps too, otherwise the next dash would start at the old place
    // and close the gap.
    prevE = pe;
    prevM = pm;
  }
  // Cross at the visible pole.
  const double p = e.mDejDeg >= 0 ? -r * k * cDe : r * k * cDe;
  canvas.drawLine(at(-r / 40, p), at(r / 40, p));
  canvas.drawLine(at(0, p - r / 40), at(0, p + r / 40));
  if (planet != _Sun) {
    double x, y, z;
    LonLatToDiskVector(e.mL01hDeg, e.mL01Deg, CentricToGraphicLatitude(e.mDsjDeg, k), k, x, y, z,
                       IsLongitudeReversed(planet), e.mDejDeg * kDeg);
    // A sub-solar point on the far side gets no mark.
    if (z >= 0) {
      const QPoint s = at(r * x, -r * y);
      canvas.setPen(Qt::red);
      canvas.drawEllipse(QRect(s.x() - 2, s.y() - 2, 5, 5));
    }
  }
  // The north direction lies mPoswDeg clockwise from the upright axis before the common turn; at 0
  // the two coincide. The strokes run from 1 to 1.15 radii, outside the disc.
  const double sP = std::sin(e.mPoswDeg * kDeg), cP = std::cos(e.mPoswDeg * kDeg);
  canvas.setPen(Qt::white);
  canvas.drawLine(at(-r * sP * 1.15, r * cP * 1.15), at(-r * sP, r * cP));
  canvas.drawLine(at(r * sP, -r * cP), at(r * sP * 1.15, -r * cP * 1.15));
  QFont f = canvas.font();
  f.setBold(true);
  canvas.setFont(f);
  const QFontMetrics fm(f);
  const QPoint n = at(r * sP * 1.25, -r * cP * 1.25 - fm.height() / 2.0);
  canvas.drawText(QPointF(n.x() - fm.horizontalAdvance(QStringLiteral("N")) / 2.0, n.y() - fm.descent()),
                  QStringLiteral("N"));
  canvas.restore();
}

void TClassGraphicEphBase::DrawPlanetName(const TClassEphemeridenParameter& e, const TPlanetViewConfig& config,
                                          QImage& bitmap, double x0, double y0, double r) const {
  const QString name = config.PlanetName(e.mPlanet);
  if (name.isEmpty() || bitmap.isNull()) return;
  QFont f(config.mDialogFont);
  f.setBold(true);
  const QFontMetrics fm(f);
  double ax = x0, ay = y0;
  rotatePoint(ax, ay);
  // The lift follows rotatePoint, so it stays vertical in the image: a radius of 100 and a text
  // height of 20 give 130 pixels.
  ay -= r + 1.5 * fm.height();
  // Half the name's width + 1 from every edge, the top and bottom included.
  const int w = fm.horizontalAdvance(name);
  if (ax < w / 2.0 + 1 || ax > bitmap.width() - w / 2.0 - 1 || ay < w / 2.0 + 1 || ay > bitmap.height() - w / 2.0 - 1)
    return;
  QPainter canvas(&bitmap);
  canvas.setFont(f);
  canvas.setPen(Qt::red);
  canvas.drawText(QPointF(ax - w / 2.0, ay - fm.descent()), name);
}
