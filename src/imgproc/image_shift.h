#pragma once
// The displacement, to a fraction of a pixel, of a 16-bit mono image against
// a reference image inside a window, by least squared differences.

#include "imaging/image_mono16.h"
#include "imaging/image_t.h"

// (dx, dy): image(x + dx, y + dy) best matches reference(x, y) over the RoI
// (0-based, pixels outside the reference ignored), searched within +-r
// (r <= 30) and refined by a paraboloid through the neighbouring means. Only
// unmasked pixels above 0 take part. False for r > 30 (dx, dy untouched), a
// missing image, a window without usable pixels, a singular fit, or a minimum
// within a pixel of the search border.
bool GetBestImageShift(const TImageMatrixMono16* reference, const TImageMatrixMono16* image, const RoIT& RoI, int32_t r,
                       double& dx, double& dy);
