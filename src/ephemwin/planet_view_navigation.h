#pragma once
// The view of the ephemeris window's planet picture: zoom steps within the
// body's limits, moves by mouse, keys and scroll bars (turned with the view in
// the equatorial and horizontal orientations), and the picture of the image
// orientation. Zoom and offsets are those of the body's ephemeris settings;
// offsets in planet radii.

#include <cstdint>

// Each returns true when it changed the zoom. In: x1.5 while below the body's
// largest factor; Out: /1.5 while above the smallest; Max/Min: the limit
// itself when beyond it.
bool ZoomInStep(int body, double& zoom);
bool ZoomOutStep(int body, double& zoom);
bool ZoomToMax(int body, double& zoom);
bool ZoomToMin(int body, double& zoom);

// A move (g, h) in planet radii turned by the view angle (degrees) of the
// equatorial (1) or horizontal (2) view; the planetary view (0) leaves it.
// The sine changes sign for a mirrored image (dx != dy).
void TurnViewMove(int viewOrientation, double poswDeg, double hposwDeg, int dx, int dy, double& g, double& h);

struct TViewGeometry {
  double x0 = 0, y0 = 0, pr = 0;  // disc centre and radius in picture pixels
  int dx = 1, dy = 1;             // axis signs of the image orientation
};

// New offsets after a drag with the middle button from the anchor to (x, y).
void DragView(const TViewGeometry& g, int viewOrientation, double poswDeg, double hposwDeg, double anchorX,
              double anchorY, double x, double y, double& xab, double& yab);
// The zoom after a drag with the right button: up by the full height multiplies by e.
double DragZoom(double zoom, double anchorY, double y, double height);
// Arrow keys: step 1 radius with Ctrl, 0.2 with Alt; not turned by the view.
// key: 0 left, 1 right, 2 up, 3 down.
void ArrowKeyMove(int key, bool ctrl, const TViewGeometry& g, double& xab, double& yab);

struct TScrollRange {
  int maximum = 0, position = 0, page = 0, largeStep = 1, smallStep = 1;
};
// The two scroll bars for a drawing of width w and height h.
void ScrollRanges(int body, int viewOrientation, const TViewGeometry& g, int w, int h, TScrollRange& horizontal,
                  TScrollRange& vertical);
// The offsets the two scroll positions stand for (positions first pulled back
// to at most maximum - page).
void OffsetsFromScrollBars(const TScrollRange& horizontal, const TScrollRange& vertical, int w, int h,
                           const TViewGeometry& g, int viewOrientation, double poswDeg, double hposwDeg, double& xab,
                           double& yab);

// Index of the orientation picture (SR, SV, NR, NV = 0..3); the mirror pairs
// swap for bodies that rotate backwards. Also tells the rotation arrow.
int OrientationImageIndex(int orientation, int body);
