#pragma once
// Pixel operations on whole images: binarising, removing single points, an
// RGB edge operator, thinning of edge bands, a Sobel gradient of a mono
// matrix, box and median filters, a grey-value spread and a linear contrast
// stretch. Each returns a new image owned by the caller (none for a missing
// or empty source, or when the result cannot be allocated) and never changes
// its source. RoIs are 0-based inclusive pixel bounds; the part of a RoI
// outside the image is ignored (it would read black and write nothing).
// Levels are 8-bit; thresholds on the 16-bit scale are levels times 255.

#include "imaging/image_mono16.h"
#include "imaging/image_t.h"
#include "imaging/region_types.h"

#include <cstdint>
#include <memory>

// Set (white) where low <= value <= high of the channel, clear (black) elsewhere.
std::unique_ptr<ImageT> Binaerbild(const ImageT* Quelle, int64_t low, int64_t high, ChannelT Channel);
// Non-black pixels without a non-black edge neighbour become black.
std::unique_ptr<ImageT> RemoveIsolatedPoints(const ImageT* Quelle);
// 3x3 kernel (1 2 1 / 2 -12 2 / 1 2 1) per channel plus offset o*255; kept
// where r + g + b > t*765. Only flagged pixels unless allPixels.
std::unique_ptr<ImageT> DetectEdgesRGB(const ImageT* Quelle, const RoIT& RoI, int32_t t, int32_t o, bool allPixels);
// Thins bands of non-black pixels to their centre points (a column pass,
// then a row pass that wins only where the band is wider than long).
std::unique_ptr<ImageT> SkeletonizeEdges(const ImageT* Quelle, const RoIT& RoI);
// Sobel gradient magnitude plus offset o*255; magnitudes below t*255 give 0.
std::unique_ptr<TImageMatrixMono16> SobelXYMono(const TImageMatrixMono16* Quelle, const RoIT& RoI, int32_t t,
                                                int32_t o);
// Box filter of window w (even w acts as w + 1); channels rounded down to
// multiples of 256; outside the RoI the source is kept.
std::unique_ptr<ImageT> MeanFilter(const ImageT* Quelle, int32_t w, const RoIT& RoI);
// Median filter of window w (even w acts as w + 1, at most 21; 0 and 1 copy).
std::unique_ptr<ImageT> Medianbildung(const ImageT* Quelle, int32_t w, const RoIT& RoI);
// Spreads the grey levels of the flagged pixels over lo..hi by their
// cumulative histogram; unflagged pixels become black and unflagged.
std::unique_ptr<ImageT> SpreadGreyValues(const ImageT* Quelle, int32_t lo, int32_t hi);
// The level range r..s that clips a fraction (1 - q) / 2 of the pixels
// between L and U at each end.
void GetContrastRange(const ImageT* Quelle, int32_t& L, int32_t& U, int32_t& r, int32_t& s, float q);
// Maps the range c..d onto a..b linearly, every pixel and channel.
std::unique_ptr<ImageT> StretchContrast(const ImageT* Quelle, int32_t a, int32_t b, int32_t c, int32_t d);

// A new image of the source's size with a copy of its words; none when it
// cannot be made.
std::unique_ptr<ImageT> CopyOfImage(const ImageT& source);
