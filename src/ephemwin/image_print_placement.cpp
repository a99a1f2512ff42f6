/*
 * Works out where a picture lies on the page in whole millimetres and turns that placement into
 * printer pixels. Missing sides are derived from the given one through the aspect, and the fitting
 * functions leave a position as passed in when its centring is not asked for.
 */
#include "ephemwin/image_print_placement.h"

#include <cmath>
#include <cstdint>

int HeightFromWidth(int width, double aspect) { return aspect > 0 ? RoundHalfEven(width * aspect) : width; }

int WidthFromHeight(int height, double aspect) { return aspect > 0 ? RoundHalfEven(height / aspect) : height; }

int CentredLeft(const TPageGeometryMM& g, int width) { return RoundHalfEven(g.offX + g.W / 2.0 - width / 2.0); }

int CentredTop(const TPageGeometryMM& g, int height) { return RoundHalfEven(g.offY + g.H / 2.0 - height / 2.0); }

TImagePlacementMM DefaultPlacement(const TPageGeometryMM& g, double aspect, bool portrait) {
  TImagePlacementMM p{g.offX, g.offY, g.W, g.H};
  if (aspect <= 0) return p;
  if (portrait)
    p.height = HeightFromWidth(g.W, aspect);
  else
    p.width = WidthFromHeight(g.H, aspect);
  // The rounded height may no longer match the full width: 180 wide at aspect 0.1234 gives a
  // height of 22, and 22 / 0.1234 then sets the width to 178.
  p.width = WidthFromHeight(p.height, aspect);
  return p;
}

TImagePlacementMM FitToHeight(const TPageGeometryMM& g, TImagePlacementMM p, double aspect, bool centreH,
                              bool centreV) {
  p.height = g.H;
  p.width = WidthFromHeight(g.H, aspect);
  if (centreV) p.top = g.offY;
  if (centreH) p.left = CentredLeft(g, p.width);
  return p;
}

TImagePlacementMM FitToWidth(const TPageGeometryMM& g, TImagePlacementMM p, double aspect, bool centreH, bool centreV) {
  p.width = g.W;
  p.height = HeightFromWidth(g.W, aspect);
  if (centreH) p.left = g.offX;
  if (centreV) p.top = CentredTop(g, p.height);
  return p;
}

// The integer division cuts the decimals: 300 dpi gives 118110, so 11.811. The product needs 64
// bits, as 300 * 100000000 overflows a 32-bit int.
double PixelsPerMM(int dpi) { return double((int64_t(dpi) * 100000000) / 254000) / 10000.0; }

QRect PrintTargetRect(const TPageGeometryMM& g, const TImagePlacementMM& p, int dpiX, int dpiY) {
  const double kx = PixelsPerMM(dpiX), ky = PixelsPerMM(dpiY);
  const int left = RoundHalfEven((p.left - g.offX) * kx), right = RoundHalfEven((p.left + p.width - g.offX) * kx);
  const int top = RoundHalfEven((p.top - g.offY) * ky), bottom = RoundHalfEven((p.top + p.height - g.offY) * ky);
  // QRect's two-point constructor counts the bottom right pixel as inside, hence the - 1.
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}
