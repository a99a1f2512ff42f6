// The drawing order of one body's view: other bodies behind, moons behind,
// rings behind, the disc, marks, grid, moon shadows, rings in front, name,
// moons in front, other bodies in front.

#include <QFileInfo>
#include <QPainter>
#include <cmath>

#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "astro/render/planet_image.h"
#include "imaging/bitmap_helpers.h"
#include "base/progress.h"
#include "imaging/image_io.h"
#include "imaging/image_matrix24.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/coordinates.h"

namespace {

// The folder must end with a slash because the name is appended directly. A null result tells
// DrawMoonAt to use the plain drawing.
QImage LoadMoonTexture(const QString& folder, int planet, int moon) {
  const QString name = TClassGraphicEphPlanet::GetMoonTextureName(planet, moon);
  if (name.isEmpty()) return QImage();
  const QString file = folder + name;
  if (!QFileInfo::exists(file)) return QImage();
  bool grey = false;
  return LoadImageFileAs24BitBitmap(file, nullptr, grey);
}

}  // namespace

// Depth comes purely from drawing order: each step paints over the earlier ones. Moons with mZmon
// >= 0 go before the disc, those below 0 after it, so a moon is drawn in one pass only. With
// zeigeAndereKoerper false no neighbours are drawn, which is what ends the recursion through
// DrawOtherBodies.
void TClassGraphicEphPlanet::DrawPlanetView(const TClassEphemeridenParameter& e, const TClassEphem& ephem,
                                            QImage& bitmap, const TPlanetViewConfig& config, bool texturieren,
                                            bool zeigeAndereKoerper, double x0, double y0, double R, double w,
                                            QImage& texture, const TProgress& stop, bool withMoonsAndShadows) const {
  if (bitmap.width() <= 0 || bitmap.height() <= 0) return;
  const TEphemData& d = config.Body(e.mPlanet).mData;
  bool grey = false;
  // The map is stored in the caller's image, so a repeated call with the same image does not load
  // it again.
  if (texturieren && texture.isNull()) texture = LoadPlanetTexture(config.Body(e.mPlanet), grey);
  const bool moons = e.mPlanetenMondEphemeridenGueltig && withMoonsAndShadows;
  // Without a disc map the rings fall back to the plain polygons too, so disc and rings keep the
  // same style.
  const bool texturedRings = texturieren && !texture.isNull();
  if (zeigeAndereKoerper) DrawOtherBodies(ephem, bitmap, config, true, texturieren, x0, y0, R, w);
  if (moons) {
    // The order follows the moon number, not the depth: high numbers are drawn first here and last
    // in the front pass, so lower numbers cover them behind the globe and are covered by them in
    // front.
    for (int i = e.AnzahlMonde(); i >= 1; --i)
      if (e.mZmon[i - 1] >= 0) DrawMoonAt(e, ephem, bitmap, config, texturieren, i, x0, y0, R, w, stop);
  }
  if (texturedRings)
    PlanetenringTexturiert(e, bitmap, config, true, d.mShading_bei_Textur, x0, y0, R, w, stop);
  else
    DrawRings(e, bitmap, true, x0, y0, R, w);
  DrawDisc(e, ephem, bitmap, config, texturieren, x0, y0, R, w, texture, stop);
  // After a stop the marks, moon shadows, front rings, names and front bodies are all left out.
  if (stop.Stopped()) return;
  {
    // The block closes this painter before the next steps open their own on the same bitmap; an
    // image takes only one active painter at a time.
    QPainter canvas(&bitmap);
    canvas.setFont(config.mDialogFont);
    if (d.mZM_anzeigen) DrawOrientation(e, canvas, x0, y0, R, w);
    if (d.mGradnetz_anzeigen) {
      // Systems 2 and 3 pick their own central meridian; any other value uses the first.
      const int s = d.mTexturLaengeLinksSystem;
      DrawGrid(canvas, x0, y0, R, s == 2 ? e.mL02Deg : s == 3 ? e.mL03Deg : e.mL01Deg, e.mDejDeg, w, e.mPlanet);
    }
  }
  // Shadows come after the grid and before the front half of the rings, which therefore covers
  // them.
  if (moons) DrawMoonShadowsOnGlobe(e, bitmap, texturieren, x0, y0, R, w);
  if (texturedRings)
    PlanetenringTexturiert(e, bitmap, config, false, d.mShading_bei_Textur, x0, y0, R, w, stop);
  else
    DrawRings(e, bitmap, false, x0, y0, R, w);
  if (d.mMondnamen_anzeigen) DrawPlanetName(e, config, bitmap, x0, y0, R);
  if (moons) {
    for (int i = 1; i <= e.AnzahlMonde() && !stop.Stopped(); ++i)
      if (e.mZmon[i - 1] < 0) DrawMoonAt(e, ephem, bitmap, config, texturieren, i, x0, y0, R, w, stop);
  }
  if (zeigeAndereKoerper) DrawOtherBodies(ephem, bitmap, config, false, texturieren, x0, y0, R, w);
}

void TClassGraphicEphPlanet::DrawDisc(const TClassEphemeridenParameter& e, const TClassEphem& ephem, QImage& bitmap,
                                      const TPlanetViewConfig& config, bool texturieren, double x0, double y0, double R,
                                      double w, const QImage& texture, const TProgress& stop) const {
  // The textured path returns here, so the separate steps for caps, phase and the Earth's shadow
  // below belong to the plain disc only.
  if (texturieren && !texture.isNull()) {
    const TImageMatrix24 map(texture);
    PlanetTexturiert(e, &ephem, config, bitmap, map, x0, y0, R, 0, w, stop);
    return;
  }
  const double k = PolarRadiusFactor(e.mPlanet);
  const double g = render::ApparentAxisRatio(k, e.mDejDeg);
  QPainter canvas(&bitmap);
  canvas.setPen(QColor(192, 192, 192));
  canvas.setBrush(QColor(192, 192, 192));
  FillRotEllipseExt(canvas, x0, y0, mdx, mdy, R, R * g, 0, w, 1.0, true, 0, false);
  if (config.Body(e.mPlanet).mData.mPolkappen_anzeigen) DrawPolarCaps(e, canvas, x0, y0, R, w);
  // The phase is drawn over the caps, with a radius half a pixel larger than the disc's.
  DrawPhase(canvas, x0, y0, R + 0.5, e.mPhaseDeg, e.mHfDeg, w, k, e.mDejDeg);
  std::vector<QPoint> umbra;
  double xc, yc, rc;
  if (ComputeEarthShadowOnMoon(e, &ephem, x0, y0, R, mdx, mdy, w, 0, 1.0, umbra, xc, yc, rc)) {
    canvas.setPen(Qt::black);
    canvas.setBrush(Qt::black);
    canvas.drawPolygon(umbra.data(), int(umbra.size()));
  }
}

// Each shadow is an ellipse in pixels relative to the disc centre, which ComputeShadowOutline
// turns into an outline in points. The penumbra is painted first and the umbra over it; the other
// order would cover the dark core.
void TClassGraphicEphPlanet::DrawMoonShadowsOnGlobe(const TClassEphemeridenParameter& e, QImage& bitmap,
                                                    bool texturieren, double x0, double y0, double R, double w) const {
  QPainter canvas(&bitmap);
  canvas.setPen(Qt::NoPen);
  std::vector<QPoint> points(120);
  for (int i = 0; i < e.AnzahlMonde(); ++i) {
    // Written as a negation so that a NaN depth is skipped as well.
    if (!(e.mZsh[i] < 0)) continue;
    // The stored ratio is inverted, so 1.25 becomes 0.8; a value of 0 or less stands for a round
    // moon.
    const double q = e.mMoonQ[i] > 0 ? 1 / e.mMoonQ[i] : 1.0;
    const double v = render::ApparentAxisRatio(q, e.mDeMoonDeg[i]);
    const double turn = e.mPosWhMoonDeg[i] - e.mPoswhDeg;
    const double rho = e.mPm[i] * R;
    const QuadPoly2 penumbra = QuadPoly2::CreateEllipseRotated(e.mXsh[i] * R, e.mYsh[i] * R, rho, rho * v, turn);
    if (ComputeShadowOutline(e.mPlanet, mdx, mdy, x0, y0, R, e.mDsjDeg, e.mDejDeg, e.mPwDeg, penumbra, w, 0, 1.0,
                             points)) {
      canvas.setBrush(texturieren ? QColor(Qt::black) : QColor(60, 60, 60));
      DrawTranslucentPolygon(canvas, points, 0.5, texturieren);
    }
    // The distance is taken from depth -0.5, not from the centre: mZsh = -6 gives 5.5. The result
    // is scaled from planet radii to pixels.
    const double ru = UmbraRadius(std::fabs(-0.5 - e.mZsh[i]), e.mPm[i], e.mDsonplaAE, 0) * R;
    const QuadPoly2 umbra = QuadPoly2::CreateEllipseRotated(e.mXsh[i] * R, e.mYsh[i] * R, ru, ru * v, turn);
    // With no positive umbra radius only the penumbra remains. The points buffer is reused, which
    // works because the penumbra has already been drawn.
    if (ru > 0 && ComputeShadowOutline(e.mPlanet, mdx, mdy, x0, y0, R, e.mDsjDeg, e.mDejDeg, e.mPwDeg, umbra, w, 0, 1.0,
                                       points)) {
      canvas.setBrush(Qt::black);
      DrawTranslucentPolygon(canvas, points, 0, texturieren);
    }
  }
}

// k counts from 1, while the record's arrays start at 0. DrawMoon does the whole job without a
// map; with one it runs after the textured sphere, with its flag set to true.
void TClassGraphicEphPlanet::DrawMoonAt(const TClassEphemeridenParameter& e, const TClassEphem& ephem, QImage& bitmap,
                                        const TPlanetViewConfig& config, bool texturieren, int k, double x0, double y0,
                                        double R, double w, const TProgress& stop) const {
  const QImage moonMap = texturieren ? LoadMoonTexture(config.mTextureFolder, e.mPlanet, k) : QImage();
  if (moonMap.isNull()) {
    DrawMoon(e, bitmap, config, k, false, x0, y0, R, w);
    return;
  }
  const double X = e.mXmon[k - 1] * R, Y = e.mYmon[k - 1] * R;
  const double cw = std::cos(w * kDeg), sw = std::sin(w * kDeg);
  const TImageMatrix24 map(moonMap);
  // The position is turned by w, then mirrored, and y is subtracted because image rows grow
  // downwards. With w = 90, X = 10, Y = 0 and both signs 1, the moon lies 10 pixels above the
  // centre. The extra pixel of radius keeps a tiny moon visible.
  PlanetTexturiert(e, &ephem, config, bitmap, map, x0 + mdx * (X * cw - Y * sw), y0 - mdy * (X * sw + Y * cw),
                   e.mPm[k - 1] * R + 1, k, w, stop);
  DrawMoon(e, bitmap, config, k, true, x0, y0, R, w);
}

void TClassGraphicEphPlanet::DrawOtherBodies(const TClassEphem& ephem, QImage& bitmap, const TPlanetViewConfig& config,
                                             bool behind, bool texturieren, double x0, double y0, double R,
                                             double w) const {
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  // The diameter is a divisor below, so without a positive value no neighbour can be placed.
  if (!(p.mAequDurchmDegSec > 0)) return;
  // Arcseconds of diameter to degrees of radius: 3600 times 2, so 36 arcseconds give 0.005
  // degrees.
  const double rDeg = p.mAequDurchmDegSec / 7200.0;
  const double cP = std::cos(p.mPoswDeg * kDeg), sP = std::sin(p.mPoswDeg * kDeg);
  const double cw = std::cos(w * kDeg), sw = std::sin(w * kDeg);
  for (int j = _Sun; j <= _Pluto; ++j) {
    if (j == p.mPlanet || !ephem.mEPlanParam[j]) continue;
    const TClassEphemeridenParameter& b = *ephem.mEPlanParam[j];
    // The two passes use strict comparisons, so a body at exactly the same distance, or with a NaN
    // distance, is drawn in neither.
    if (behind ? !(b.mDerdplaAE > p.mDerdplaAE) : !(b.mDerdplaAE < p.mDerdplaAE)) continue;
    double dDelta, dAlpha, separation;
    AngularOffset(b.mDeclplaRad, b.mAlphplaRad, p.mDeclplaRad, p.mAlphplaRad, dDelta, dAlpha, separation);
    // Offsets are in radii of the main body; the wrap keeps two bodies on either side of the 0/360
    // degree line close together.
    const double x = -Mod180(dAlpha / kDeg) / rDeg, y = -Mod180(dDelta / kDeg) / rDeg;
    if (!(std::fabs(x) < 1000 && std::fabs(y) < 1000)) continue;
    // Turns the sky offset into the frame of the main body's axis; the next line applies w and the
    // mirror signs as for the moons.
    const double xx = x * cP + y * sP, yy = -x * sP + y * cP;
    const double bx = x0 + mdx * (xx * R * cw - yy * R * sw), by = y0 - mdy * (xx * R * sw + yy * R * cw);
    QImage texture;
    TProgress ownStop;
    try {
      // The size follows the ratio of the apparent diameters: 20 against 40 arcseconds at R = 200
      // gives 100 pixels. The axis angle is the difference of the two position angles plus w.
      DrawPlanetView(b, ephem, bitmap, config, texturieren, false, bx, by,
                     b.mAequDurchmDegSec / p.mAequDurchmDegSec * R, b.mPoswDeg - p.mPoswDeg + w, texture, ownStop,
                     true);
    } catch (...) {
      // A neighbour that cannot be drawn leaves the main picture as it is.
    }
  }
}
