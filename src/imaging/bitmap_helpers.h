#pragma once
// Stateless colour arithmetic and small jobs on 24-bit bitmaps and their
// canvases. A "24-bit bitmap" is a QImage in QImage::Format_BGR888 (bytes
// blue, green, red, rows top-down); a canvas is a QPainter, normally active
// on such a QImage.

#include "base/color.h"
#include "imaging/pixel_types.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <span>

class QImage;
class QPainter;

// --- Colour arithmetic: 16-bit values are doubles in 0..65535, hue and
// saturation doubles in 0..1. ---
double GammaCorrect16(double v, double g);
void RGBToHSL16(double red, double green, double blue, double& hue, double& saturation, double& lightness);
void HSLToRGB16(double hue, double saturation, double lightness, double& red, double& green, double& blue);
void RGBToHSV16(double red, double green, double blue, double& hue, double& saturation, double& value);
// The value argument is 0..1 here, not 0..65535.
void HSVToRGB16(double hue, double saturation, double value, double& red, double& green, double& blue);
// Bytes 0, 1, 2 of the colour (the system-colour flag byte is ignored).
uint8_t GetColorRed(TColor color);
uint8_t GetColorGreen(TColor color);
uint8_t GetColorBlue(TColor color);
TColor MakeRGBColor(int32_t red, int32_t green, int32_t blue);
int32_t GetTripleLuminance(const TRGBTriple& pixel);
double GetLuminance(double red, double green, double blue);

// --- Bitmaps ---
// The pixel at (x, y) with x wrapped around the width and y clamped; black
// for an empty bitmap.
TRGBTriple GetBitmapMapPixel(const QImage& bitmap, int32_t x, int32_t y);
// Interpolated map pixel on a 0..65025 scale (x wraps, y below 0 is 0).
// _NoInterpolation gives the nearest pixel on that scale.
void GetInterpolatedMapPixel16(const QImage& bitmap, double x, double y, TInterpolationTyp interpolationTyp,
                               int32_t& red, int32_t& green, int32_t& blue);
// The same reduced to 8 bits (divided by 255 and rounded, so 255 stays 255).
TRGBTriple GetInterpolatedMapPixel(const QImage& bitmap, double x, double y, TInterpolationTyp interpolationTyp);
// Leaves the bitmap unchanged.
void AdjustBitmapToDisplay(QImage& bitmap, bool mode);
// Greys the bitmap in place from one channel or the luminance; 24- and
// 32-bit formats only, other formats and _Farbbild are left alone.
void ConvertBitmapToChannelGrey(QImage& bitmap, TBildKanal channel);
// Copies source turned by 90 degrees so that its x axis runs upward from the
// target point (left, bottom): source (x, y) goes to target (left + y,
// bottom - x). Pixels that fall outside the target are dropped.
void CopyBitmapRotated90(const QImage& source, QImage& target, int32_t left, int32_t bottom);

// --- Canvas ---
// Draws text with its top-left at (x, y), turned counter-clockwise by angle
// tenths of a degree (900 writes upward), in the canvas font and pen colour.
// False when the canvas is not active.
bool TextOutRotated(QPainter& canvas, int32_t x, int32_t y, const QString& text, int32_t angle);
// Fills the polygon with the canvas brush colour mixed into the background:
// transparency 0 gives the brush colour, 1 leaves the background; the ends of
// every span get 70 % background. Without smooth, with more than 10000
// points or on a canvas that is not a QImage, a plain polygon is drawn.
void DrawTranslucentPolygon(QPainter& canvas, std::span<const QPoint> points, double transparency, bool smooth);
