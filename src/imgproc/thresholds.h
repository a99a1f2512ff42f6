#pragma once
// Brightness thresholds chosen from the histogram of a region of an image:
// by the count of bright pixels to keep, or by the valley between the dark
// background and the lit disc. Thresholds are 8-bit levels times 255; the RoI
// is 0-based (positions outside the image read as black).

#include "imaging/image_t.h"
#include "imaging/region_types.h"

#include <array>
#include <cstdint>

// The level above which more than n pixels lie, times 255; the mean of the
// darker pixels times 255 as the background. -1 (background 0) without source.
int32_t GetThresholdForBrightPixelCount(const ImageT* Quelle, const RoIT& RoI, int64_t n, ChannelT Channel,
                                        double& background);

// The threshold at the valley after the dark peak of the smoothed histogram,
// optionally moved to k standard deviations above the dark pixels' mean
// (statistics). 12750 when the histogram has no usable valley, -1 when none
// can be bracketed or there is no source; background = dark mean times 255.
int32_t GetThresholdFromHistogram(const ImageT* Quelle, const RoIT& RoI, double k, ChannelT Channel, bool statistics,
                                  double& background);

// The same two from level counts (of CountLevels or of a caller's own pass over
// its pixels), so that the levels need not be copied into a picture first.
int32_t ThresholdForBrightPixelCountOf(const std::array<int64_t, 256>& counts, int64_t n, double& background);
int32_t ThresholdFromHistogramOf(const std::array<int64_t, 256>& counts, double k, bool statistics, double& background);
