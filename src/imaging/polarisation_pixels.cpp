#include "imaging/polarisation_pixels.h"

#include "base/image_tag_list.h"
#include "imaging/bitmap_helpers.h"
#include "imaging/image_t.h"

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
  double h = hue - 0.5;
  if (h < 0) h += 1.0;
  return h * std::numbers::pi;
}
