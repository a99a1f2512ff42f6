/*
 * Converts between packed 16-bit pixels and polarisation values or angles, and ranks an image's
 * tags into one kind; the paired functions undo each other apart from rounding and limiting.
 */
#include "imaging/polarisation_pixels.h"

#include "base/image_tag_list.h"
#include "imaging/bitmap_helpers.h"
#include "imaging/image_t.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TPolarisationFileNameType PolarisationImageType(const TClassImageTagList& tags) {
  TPolarisationFileNameType type = _pfntBase;
  if (tags.isPolarisationImage()) type = _pfntPolarisation;
  if (tags.isPolarisationStandardDeviationImage()) type = _pfntPolarisationStandardDeviation;
  if (tags.isPolarisationAngleImage()) type = _pfntPolarisationAngle;
  return type;
}

double PolarisationValueFromPixel(int64_t pixel) {
  const int64_t sum = ImageT::RedValue(pixel) + ImageT::GreenValue(pixel) + ImageT::BlueValue(pixel);
  return double(sum) / 3.0 / 65535.0;
}

double PolarisationAngleFromPixel(int64_t pixel) {
  double hue, saturation, value;
  RGBToHSV16(double(ImageT::RedValue(pixel)), double(ImageT::GreenValue(pixel)), double(ImageT::BlueValue(pixel)), hue,
             saturation, value);
  // Undoes the half-turn offset of the encoder. Hue 0.25 gives -0.25, wraps to 0.75 and returns
  // 3/4 pi.
  double h = hue - 0.5;
  if (h < 0) h += 1.0;
  return h * std::numbers::pi;
}

int64_t PixelFromPolarisationValue(double value) {
  // NaN and values outside 0..1 cannot be held by a 16-bit channel.
  const double v = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
  const int64_t g = int64_t(std::nearbyint(v * 65535.0));
  return ImageT::RGBPoint(g, g, g);
}

int64_t PixelFromPolarisationAngle(double angleInRad) {
  // A non-finite angle takes hue 0.5, the same colour as angle 0.
  double h = std::isfinite(angleInRad) ? angleInRad / std::numbers::pi + 0.5 : 0.5;
  // Subtracting the floor makes the coding periodic in pi: -pi/4 and 3/4 pi both end at hue 0.25.
  h -= std::floor(h);
  double r, g, b;
  HSVToRGB16(h, 1.0, 1.0, r, g, b);
  auto channel = [](double c) { return int64_t(std::clamp(std::nearbyint(c), 0.0, 65535.0)); };
  return ImageT::RGBPoint(channel(r), channel(g), channel(b));
}
