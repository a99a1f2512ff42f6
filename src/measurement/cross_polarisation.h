#pragma once
// The polarisation value shown at the position cross of a polarisation image:
// the degree (or its standard deviation) in percent, or the angle folded
// into -90..90 degrees.

#include "imaging/polarisation_pixels.h"

#include <QString>

class ImageT;

// The field text for a pixel of an image of that kind; maximumValue is the
// degree coded as full white (1 = 100 %). Empty for an ordinary image.
QString PolarisationCrossText(TPolarisationFileNameType type, int64_t pixel, double maximumValue);

// The pixel at a cross position (image pixels), interpolated bicubically.
int64_t PolarisationPixelAt(const ImageT& image, double xOrg, double yOrg);
