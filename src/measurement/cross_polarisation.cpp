/*
 * Interpolates the pixel under a position cross and turns a polarisation pixel into display text.
 */
#include "measurement/cross_polarisation.h"

#include "imaging/image_t.h"
#include "numerics/angle_constants.h"

QString PolarisationCrossText(TPolarisationFileNameType type, int64_t pixel, double maximumValue) {
  switch (type) {
    case _pfntPolarisation:
    case _pfntPolarisationStandardDeviation:
      return QString::asprintf("%.1f%% ", PolarisationValueFromPixel(pixel) * 100.0 * maximumValue);
    case _pfntPolarisationAngle: {
      double deg = PolarisationAngleFromPixel(pixel) * kRad;
      // Directions 180 degrees apart are the same polarisation axis: 170 becomes -10, while 90
      // stays 90.
      if (deg > 90) deg -= 180;
      return QString::asprintf("%.1f° ", deg);
    }
    default: return QString();
  }
}

int64_t PolarisationPixelAt(const ImageT& image, double xOrg, double yOrg) {
  int64_t pixel = 0;
  if (!image.Empty()) image.GetInterpolPoint(xOrg, yOrg, pixel, _Bikubisch);
  return pixel;
}
