#pragma once
// Where a printed picture lies on the paper, in whole millimetres: the
// printable area of the page, the default placement that keeps the picture's
// shape, centring and fitting inside the printable area, and the target
// rectangle in printer pixels measured from the printable area's corner.
// Rounding is half to even throughout.

#include <QRect>

#include "lists/list_print_layout.h"  // RoundHalfEven

struct TPageGeometryMM {
  // Without a printer: a 180 x 280 mm printable area 10 mm from the edges.
  int offX = 10, offY = 10, W = 180, H = 280;
};

struct TImagePlacementMM {
  int left = 0, top = 0, width = 1, height = 1;
};

// aspect = picture height / width; 0 when there is no picture.
int HeightFromWidth(int width, double aspect);
int WidthFromHeight(int height, double aspect);
int CentredLeft(const TPageGeometryMM& g, int width);
int CentredTop(const TPageGeometryMM& g, int height);
// The placement for a printer without stored settings: the full printable
// width in portrait (height from the shape) or the full printable height in
// landscape, at the printable area's corner; the width then follows the
// height again, as the edits do when the height is put in last.
TImagePlacementMM DefaultPlacement(const TPageGeometryMM& g, double aspect, bool portrait);
// Fitting to the printable height or width (the other size from the shape).
TImagePlacementMM FitToHeight(const TPageGeometryMM& g, TImagePlacementMM p, double aspect, bool centreH, bool centreV);
TImagePlacementMM FitToWidth(const TPageGeometryMM& g, TImagePlacementMM p, double aspect, bool centreH, bool centreV);
// Printer pixels per millimetre as the printer driver's integer arithmetic
// gives them: dots per inch / 25.4, cut to four decimals.
double PixelsPerMM(int dpi);
// The picture's rectangle on a canvas whose origin is the printable area's corner.
QRect PrintTargetRect(const TPageGeometryMM& g, const TImagePlacementMM& p, int dpiX, int dpiY);
