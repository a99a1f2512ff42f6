#pragma once
// The camera and telescope values of a measurement: reading them from what
// the user typed, and the disc's radius in image pixels that they give.
// Pixel size, focal length and aperture of 0 or less mean unknown.

#include <QString>

// A number typed with the locale's decimal separator or a point; false for
// anything else and for negative numbers.
bool ParseTelescopeValue(const QString& text, double& value);

// The pixel aspect (x over y) typed into the aspect edit: the number as it
// stands (0 and negative included), or -1 (unknown) when it does not convert.
double ParseAspect(const QString& text);

// The disc's equatorial radius in image pixels from its apparent diameter,
// the focal length and the pixel size (both millimetres); at least 1. False,
// radius untouched, when a value is unknown (0 or less) or the diameter is
// not positive: a zero pixel size must not give an infinite frame.
bool DiscRadiusFromTelescope(double diameterArcSec, double focalLengthMM, double pixelSizeMM, double& radius);
