// Forwards to the imaging code's translucent polygon fill.

#include "astro/render/translucent_fill.h"

#include "imaging/bitmap_helpers.h"

void FillTranslucentPolygon(QPainter& canvas, std::span<const QPoint> points, double transparency, bool smooth) {
  DrawTranslucentPolygon(canvas, points, transparency, smooth);
}
