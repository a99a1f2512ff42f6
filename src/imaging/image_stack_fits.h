#pragma once
// The 32-bit floating-point FITS output of the stacking accumulator: the
// per-pixel averages as they are (8-bit frames are not scaled up), three
// planes, FITS rows from the bottom, DATAMIN 0 and DATAMAX 65535.

#include <cstdint>
#include <memory>

class TFITSImage;
class TImageStack;
struct TInt64RGBA;

// red / number, green / number, blue / number per pixel; 0 where no weight arrived.
std::unique_ptr<TFITSImage> GetStackedFITSImageFloat32(const TImageStack& stack);
// The same result (three colour planes); the caller decides how to write it.
std::unique_ptr<TFITSImage> GetStackedFITSImageFloat32Grayscale(const TImageStack& stack);
// Sums divided by one common weight (the number of cell (0, 0) when
// sumOfWeights <= 0) where a pixel has weight; 0 elsewhere, and everywhere
// when no positive divisor exists.
std::unique_ptr<TFITSImage> GetWeightedStackedFITSImageFloat32(const TImageStack& stack, double sumOfWeights);

// An empty result of that kind, width x height, its header complete: for
// callers that fill it row by row with StackedRowToFITSFloat32 as their
// sums come in. Check HasPixels.
std::unique_ptr<TFITSImage> NewStackedFITSImageFloat32(int32_t width, int32_t height);
// The averages of one row of `width` cells (as GetStackedFITSImageFloat32)
// into picture row y (counted from the top) of such an image.
void StackedRowToFITSFloat32(const TInt64RGBA* cells, int32_t width, TFITSImage& fits, int32_t y);
