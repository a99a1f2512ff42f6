#pragma once
// How polarisation images code their values in 16-bit pixels: the degree of
// polarisation (and its standard deviation) as grey, the angle of
// polarisation as the hue of a fully saturated colour; and the kind of a
// loaded image, told by the tags it carries.

#include <cstdint>

class TClassImageTagList;

enum TPolarisationFileNameType : uint8_t {
  _pfntBase = 0,
  _pfntPolarisation = 1,
  _pfntPolarisationStandardDeviation = 2,
  _pfntPolarisationAngle = 3
};

// The kind of an image from its tags; the last matching tag kind wins.
TPolarisationFileNameType PolarisationImageType(const TClassImageTagList& tags);

// The value 0..1 coded in a pixel (packed as ImageT packs it): the mean of
// red, green and blue over 65535.
double PolarisationValueFromPixel(int64_t pixel);
// The angle 0..pi (radians) coded as hue: hue 0.5 is angle 0, hue 0 (red) is pi/2.
double PolarisationAngleFromPixel(int64_t pixel);

// The value v (limited to 0..1) as a grey pixel: every channel Round(v x 65535).
int64_t PixelFromPolarisationValue(double value);
// The angle psi (radians, 0 <= psi < pi) as the fully saturated colour of hue
// psi / pi + 0.5 (reduced by 1 when 1 or more): 0 cyan, pi/2 red.
int64_t PixelFromPolarisationAngle(double angleInRad);
