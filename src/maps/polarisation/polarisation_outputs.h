#pragma once
// Writing one polarisation result: the image with the tags of its kind (and
// the maximum value for the degree and its deviation), its measurement
// settings (".ims") and their XML description under temporary names, then all
// three put in place together.

#include "base/safe_file.h"
#include "imaging/polarisation_pixels.h"

#include <QString>

#include <vector>

class ImageT;
class TClassConfigImageMeasurement;
class TImageFileServices;

// The ".ims" that travels with a result image: the same name with "ims" as
// extension.
QString PolarisationResultImsName(const QString& imageFile);

// Writes image as fileName (no question: the caller asked before replacing an
// existing file). On success the result settings get the image (relative to
// the body's data folder) and imageInfo, and are saved beside it with their
// XML. False when the image or its ".ims" could not be written or put in
// place: then the earlier image, ".ims" and XML are left as they were, save
// those that could not be put back either: earlierAside (when given) says
// where each of them is kept.
bool WritePolarisationResult(const TImageFileServices* services, const ImageT& image, TPolarisationFileNameType kind,
                             const QString& fileName, double maximumValue, double refJD,
                             TClassConfigImageMeasurement& result, const QString& imageInfo, int body,
                             std::vector<TEarlierFileAside>* earlierAside = nullptr);
