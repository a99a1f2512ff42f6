// Saturn's rings painted pixel by pixel from the radial ring profile, with the
// shadows of the globe and of the moons on them; one half (behind or in front
// of the globe) per call.

#include <algorithm>
#include <cmath>

#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "astro/render/graphic_eph_base.h"
#include "astro/render/ring_profile.h"
#include "base/progress.h"
#include "numerics/angle_constants.h"
#include "numerics/coordinates.h"

namespace {

constexpr double kKmPerAU = 149597870.0;

// Values fixed before the rows start. Lengths handed to the shadow test are in planet radii, while
// x0, y0 and pr are in pixels; yKleinerNull selects the half with negative g.
struct TRingContext {
  const TClassGraphicEphBase* self = nullptr;
  const TClassEphemeridenParameter* e = nullptr;
  QImage* outDC = nullptr;
  double shadingFaktor = 1, rPolK = 1, cdsj = 1, sdsj = 0, spw = 0, cpw = 1, pr = 1, sdej = 0;
  double sdw = 0, cdw = 1, x0 = 0, y0 = 0, umbraSun = 0;
  bool unlitTextured = false, litSideSeen = true, yKleinerNull = false;
  int minX = 0, maxX = -1;
};

// The ring's own light B after the globe's and the moons' shadows.
double Shadowed(const TRingContext& c, double l, double g, double B) {
  const double lx = l / c.pr, ly = -g / c.sdej / c.pr;
  const double H = lx * c.cpw - ly * c.spw;
  const double I0 = lx * c.spw + ly * c.cpw;
  const double J = -I0 * c.sdsj, I = I0 * c.cdsj;
  // On the sunward side of the globe's centre nothing can be shadowed by the globe, and the moons
  // are not tested either.
  if (I <= 0) return B;
  const double d = std::sqrt(I * I + J * J + H * H);
  // The umbra narrows with distance. It is worked out once for the equatorial and once for the
  // polar radius, and the two are the half axes of the shadow's ellipse.
  const double ra = UmbraRadius(d, 1.0, c.e->mDsonplaAE, c.umbraSun);
  const double rb = UmbraRadius(d, c.rPolK, c.e->mDsonplaAE, c.umbraSun);
  if (ra > 0 && rb > 0 && (H * H) / (ra * ra) + (J * J) / (rb * rb) <= 1) return c.unlitTextured ? 0.2 * B : 0.0;
  for (int k = 0; k < c.e->AnzahlMonde() && B > 0; ++k) {
    // A moon shades only points farther from the Sun than itself, within a cylinder of the moon's
    // own radius.
    if (I > c.e->mZsat[k] && std::hypot(H - c.e->mXsat[k], J - c.e->mYsat[k]) <= SaturnMoonRadius[k]) return 0.0;
  }
  return B;
}

void PaintRingRow(const TRingContext& c, int y) {
  const TClassGraphicEphBase& s = *c.self;
  uint8_t* line = c.outDC->scanLine(y);
  for (int x = c.minX; x <= c.maxX; ++x) {
    double px = x, py = y;
    s.reRotatePoint(px, py);
    const double e = (px - c.x0) * s.mdx, f = (py - c.y0) * s.mdy;
    const double g = e * c.sdw + f * c.cdw;
    // g = 0 belongs to the non-negative half alone, so the calls for back and front never paint
    // the same pixel twice.
    if (c.yKleinerNull ? !(g < 0) : !(g >= 0)) continue;
    const double l = e * c.cdw - f * c.sdw;
    // Radius in the ring plane: with pr = 100, sdej = 0.5, l = 0 and g = 80 it is 160 / 100 = 1.6
    // Saturn radii.
    const double rho = std::hypot(l, g / c.sdej) / c.pr;
    if (rho < kRingProfileRMin || rho > kRingProfileRMax) continue;
    double delta = 0;
    // The largest change of radius at the four corners of the pixel is the half width for the
    // profile means. It grows along g as the rings close, because of the division by sdej.
    for (const double dl : {-0.5, 0.5})
      for (const double dg : {-0.5, 0.5})
        delta = std::max(delta, std::fabs(std::hypot(l + dl, (g + dg) / c.sdej) / c.pr - rho));
    double B = RingBrightness(rho, delta);
    const TRGBTriple C = RingColour(rho, delta, !c.litSideSeen);
    const double T = RingTransparency(rho, delta, !c.litSideSeen);
    if (T >= 1) continue;
    B = Shadowed(c, l, g, B);
    const double b2 = B * c.shadingFaktor, t2 = T * c.shadingFaktor;
    uint8_t* p = line + 3 * x;
    const double col[3] = {double(C.rgbtBlue), double(C.rgbtGreen), double(C.rgbtRed)};
    // The ring's own light is added to the background that shines through; the sum can pass 255,
    // so it is capped before the cast.
    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::min(255.0, std::nearbyint(col[k] * b2 + t2 * p[k])));
  }
}

}  // namespace

void TClassGraphicEphBase::PlanetenringTexturiert(const TClassEphemeridenParameter& e, QImage& outDC,
                                                  const TPlanetViewConfig& config, bool back, bool withShading,
                                                  double x0, double y0, double pr, double axisAngleDeg,
                                                  const TProgress& cancel) const {
  if (e.mPlanet != _Saturn) return;
  TRingContext c;
  c.self = this, c.e = &e, c.outDC = &outDC, c.pr = pr, c.x0 = x0, c.y0 = y0;
  c.sdej = std::sin(e.mDejDeg * kDeg);
  // Edge-on rings have no area to paint, and sdej is a divisor further on.
  if (c.sdej == 0 || !(pr > 0)) return;
  c.sdsj = std::sin(e.mDsjDeg * kDeg), c.cdsj = std::cos(e.mDsjDeg * kDeg);
  c.spw = std::sin(e.mPwDeg * kDeg), c.cpw = std::cos(e.mPwDeg * kDeg);
  c.sdw = std::sin(axisAngleDeg * kDeg), c.cdw = std::cos(axisAngleDeg * kDeg);
  const double kSat = PolarRadiusFactor(_Saturn);
  // The globe's polar radius as seen from the Sun, for the height of its shadow.
  c.rPolK = std::sqrt(1 - (1 - kSat * kSat) * c.cdsj * c.cdsj);
  c.umbraSun = PlanetEquatorialRadiusKm[_Saturn] / kKmPerAU;
  // The Sun's elevation over the ring plane from its angle (the tangent of the
  // angle, as for the rings' shadow on the globe), and the Earth's likewise.
  const double tpw = std::tan(e.mPwDeg * kDeg);
  double Sy = std::sqrt(1 + tpw * tpw) * std::tan(e.mDsjDeg * kDeg);
  // After this division Sy is the sine of the Sun's elevation over the ring plane.
  Sy /= std::sqrt(tpw * tpw + Sy * Sy + 1);
  const double Vy = std::tan(e.mDejDeg * kDeg);
  // The observer sees the lit face when the Sun and the Earth stand on the same side of the ring
  // plane.
  c.litSideSeen = (Sy > 0) == (Vy > 0);
  c.shadingFaktor = withShading ? Sy * (c.sdsj < 0 ? -1 : 1) : 1.0;
  // The small power keeps low sunlight visible: a sine of 0.1 still gives a factor of 0.79.
  c.shadingFaktor = std::pow(std::max(0.0, c.shadingFaktor), 0.1);
  c.unlitTextured = config.Body(_Saturn).mData.mTexturingOfUnilluminatedSurface;
  const double R = pr * kRingProfileRMax;
  const int xa = RoundPx(-0.5 - R), xb = RoundPx(R + 0.5);
  // Which sign of g lies behind the globe depends on the side of the ring plane that is seen, so
  // the choice flips with sdej.
  c.yKleinerNull = back ? c.sdej > 0 : c.sdej <= 0;
  const int ya = c.yKleinerNull ? RoundPx(-0.5 - R * std::fabs(c.sdej)) : 0;
  const int yb = c.yKleinerNull ? -1 : RoundPx(R * std::fabs(c.sdej) + 0.5);
  double minX = 1e18, maxX = -1e18, minY = 1e18, maxY = -1e18;
  for (const int bx : {xa, xb}) {
    for (const int by : {ya, yb}) {
      // The inverse of the turn in PaintRingRow: the corners of the half ring's box go from ring
      // axes to image pixels, and their extremes bound the loop.
      double px = (bx * c.cdw + by * c.sdw) * mdx + x0, py = (-bx * c.sdw + by * c.cdw) * mdy + y0;
      rotatePoint(px, py);
      minX = std::min(minX, px), maxX = std::max(maxX, px), minY = std::min(minY, py), maxY = std::max(maxY, py);
    }
  }
  // The lower limit of -1 lets a box wholly left of or above the image end at -1, so that the
  // range comes out empty instead of touching column or row 0.
  auto clampTo = [](double v, int hi) { return static_cast<int>(std::clamp(std::trunc(v), -1.0, double(hi))); };
  c.minX = std::max(0, clampTo(minX, outDC.width() - 1));
  c.maxX = clampTo(maxX + 1, outDC.width() - 1);
  const int rowMin = std::max(0, clampTo(minY, outDC.height() - 1));
  const int rowMax = clampTo(maxY + 1, outDC.height() - 1);
  if (rowMin > rowMax || c.minX > c.maxX) return;
  if (outDC.format() != QImage::Format_BGR888) outDC = outDC.convertToFormat(QImage::Format_BGR888);
  // Detaches the image before the rows run, so that scanLine does not have to do it in several
  // workers at once.
  outDC.bits();
  ForRows(rowMin, rowMax, [&](int32_t y) {
    if (!cancel.Stopped()) PaintRingRow(c, y);
  });
}
