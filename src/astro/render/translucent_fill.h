#pragma once
// The renderer's way to the imaging code's translucent polygon fill, kept in
// a unit of its own: the imaging canvas helpers and the settings headers name
// their colour type differently and cannot meet in one translation unit.

#include <QPoint>
#include <span>

class QPainter;

// Fills with the canvas brush colour; transparency is the weight of the old pixels.
void FillTranslucentPolygon(QPainter& canvas, std::span<const QPoint> points, double transparency, bool smooth);
