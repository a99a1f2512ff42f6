#pragma once
// Writing one polarisation result: the image with the tags of its kind (and
// the maximum value for the degree and its deviation) under a temporary name
// renamed over the target once written, then its measurement settings
// (".ims") and their XML description beside it.

#include "imaging/polarisation_pixels.h"

#include <QString>

class ImageT;
class TClassConfigImageMeasurement;
class TImageFileServices;

// The ".ims" that travels with a result image: the same name with "ims" as
// extension.
QString PolarisationResultImsName(const QString& imageFile);

// Writes image as fileName (no question: the caller asked before replacing an
// existing file). On success the result settings get the image (relative to
// the body's data folder) and imageInfo, and are saved beside it with their
// XML. False (nothing of the image left behind, the message given through
// services) when the image could not be written.
bool WritePolarisationResult(const TImageFileServices* services, const ImageT& image, TPolarisationFileNameType kind,
                             const QString& fileName, double maximumValue, double refJD,
                             TClassConfigImageMeasurement& result, const QString& imageInfo, int body);
