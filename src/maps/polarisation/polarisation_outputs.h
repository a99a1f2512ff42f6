#pragma once
// Writing one polarisation result: the image with the tags of its kind (and
// the maximum value for the degree and its deviation) under a temporary name,
// its measurement settings (".ims") beside the target, then the image renamed
// over the target and the settings' XML description written.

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
// XML. False when the image or its ".ims" could not be written: then neither
// the new image nor a ".ims" that could pass for it is left under its name.
bool WritePolarisationResult(const TImageFileServices* services, const ImageT& image, TPolarisationFileNameType kind,
                             const QString& fileName, double maximumValue, double refJD,
                             TClassConfigImageMeasurement& result, const QString& imageInfo, int body);
