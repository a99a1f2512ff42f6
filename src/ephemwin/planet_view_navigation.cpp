/*
 * Does the arithmetic for zooming and moving a planet view and changes nothing but the values
 * passed by reference. Drags and scroll positions are converted from pixels to planet radii,
 * turned by TurnViewMove and then applied to the offsets. ScrollRanges derives the bars from the
 * geometry, and OffsetsFromScrollBars turns their positions back into offsets.
 */
#include "ephemwin/planet_view_navigation.h"

#include <algorithm>
#include <cmath>

#include "astro/planet_constants.h"
#include "astro/render/planet_view_config.h"
#include "numerics/image_orientation.h"
#include "numerics/angle_constants.h"

namespace {
// An index that is no planet reads entry 0 of the limit tables.
int B(int body) { return IsPlanetIndex(body) ? body : 0; }
}  // namespace

bool ZoomInStep(int body, double& zoom) {
  // The limit is tested before the step, so a step may end above it: with a limit of 10, 8 becomes
  // 12 and the next step is refused.
  if (!(zoom < PlanetViewZoomMax[B(body)])) return false;
  zoom *= 1.5;
  return true;
}

bool ZoomOutStep(int body, double& zoom) {
  if (!(zoom > PlanetViewZoomMin[B(body)])) return false;
  zoom /= 1.5;
  return true;
}

bool ZoomToMax(int body, double& zoom) {
  if (!(zoom < PlanetViewZoomMax[B(body)])) return false;
  zoom = PlanetViewZoomMax[B(body)];
  return true;
}

bool ZoomToMin(int body, double& zoom) {
  if (!(zoom > PlanetViewZoomMin[B(body)])) return false;
  zoom = PlanetViewZoomMin[B(body)];
  return true;
}

void TurnViewMove(int viewOrientation, double poswDeg, double hposwDeg, int dx, int dy, double& g, double& h) {
  if (viewOrientation != 1 && viewOrientation != 2) return;
  const double a = (viewOrientation == 1 ? poswDeg : hposwDeg) * kDeg;
  const double c = std::cos(a);
  double s = std::sin(a);
  // At 90 degrees the move (1, 0) becomes (0, -1), in a mirrored image (0, 1).
  if (dx != dy) s = -s;
  const double g2 = g * c + h * s;
  const double h2 = -g * s + h * c;
  g = g2;
  h = h2;
}

void DragView(const TViewGeometry& geo, int viewOrientation, double poswDeg, double hposwDeg, double anchorX,
              double anchorY, double x, double y, double& xab, double& yab) {
  if (geo.pr == 0) return;
  // With a radius of 100 and dx = 1, dragging 50 pixels to the right gives g = -0.5 and, unturned,
  // raises xab by 0.5.
  double g = (anchorX - x) / geo.pr;
  double h = (y - anchorY) / geo.pr;
  TurnViewMove(viewOrientation, poswDeg, hposwDeg, geo.dx, geo.dy, g, h);
  xab -= g * geo.dx;
  yab -= h * geo.dy;
}

double DragZoom(double zoom, double anchorY, double y, double height) {
  // Half the height upwards multiplies by about 1.65. The body's limits are not applied here.
  return height > 0 ? zoom * std::exp((anchorY - y) / height) : zoom;
}

void ArrowKeyMove(int key, bool ctrl, const TViewGeometry& g, double& xab, double& yab) {
  const double s = ctrl ? 1.0 : 0.2;
  if (key == 0) xab += s * g.dx;
  if (key == 1) xab -= s * g.dx;
  if (key == 2) yab -= s * g.dy;
  if (key == 3) yab += s * g.dy;
}

void ScrollRanges(int body, int viewOrientation, const TViewGeometry& g, int w, int h, TScrollRange& horizontal,
                  TScrollRange& vertical) {
  double ex = PlanetViewOffsetMaxX[B(body)];
  double ey = PlanetViewOffsetMaxY[B(body)];
  // A turned view can bring the diagonal onto either axis, so both bars get its length: 3 and 4
  // give 5.
  if (viewOrientation == 1 || viewOrientation == 2) ex = ey = std::sqrt(ex * ex + ey * ey);
  auto set = [](TScrollRange& r, double e, double pr, int size, double centre) {
    // With e = 2, pr = 100, size 400 and centre 200 the maximum is 800 and the position 200.
    r.maximum = int(std::nearbyint(2 * e * pr + size));
    r.position = int(std::nearbyint(r.maximum / 2.0 - centre));
    r.page = size;
    r.largeStep = size;
    r.smallStep = size / 10;
  };
  set(horizontal, ex, g.pr, w, g.x0);
  set(vertical, ey, g.pr, h, g.y0);
}

void OffsetsFromScrollBars(const TScrollRange& horizontal, const TScrollRange& vertical, int w, int h,
                           const TViewGeometry& geo, int viewOrientation, double poswDeg, double hposwDeg, double& xab,
                           double& yab) {
  if (geo.pr == 0 || geo.dx == 0 || geo.dy == 0) return;
  const int hPos = std::min(horizontal.position, horizontal.maximum - horizontal.page);
  const int vPos = std::min(vertical.position, vertical.maximum - vertical.page);
  double hh = double(h / 2 - (vertical.maximum / 2 - vPos)) / geo.dy / geo.pr;
  // Continuing that example, position 200 gives 0 and position 300 gives (400 - 300 - 200) / 100 =
  // -1 radius. The vertical formula has the opposite sign.
  double g = double((horizontal.maximum / 2 - hPos) - w / 2) / geo.dx / geo.pr;
  TurnViewMove(viewOrientation, poswDeg, hposwDeg, geo.dx, geo.dy, g, hh);
  xab = g;
  yab = hh;
}

int OrientationImageIndex(int orientation, int body) {
  int index = 0;
  switch (orientation) {
    case _SR: index = 0; break;
    case _SV: index = 1; break;
    case _NR: index = 2; break;
    case _NV: index = 3; break;
    // Returns before the swap below, so an unknown orientation gives 0 for reversed bodies too.
    default: return 0;
  }
  if (IsRotationReversed(body)) index ^= 1;
  return index;
}
