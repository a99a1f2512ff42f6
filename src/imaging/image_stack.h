#pragma once
// Sums many frames pixel by pixel in signed 64-bit integers and turns the
// sums into an averaged picture. A pixel's count is a weight, so partially
// covered pixels (alpha below 65535) and uncovered ones (alpha 0) count less
// or not at all.

#include "imaging/pixel_types.h"
#include "imaging/zeroed_cells.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class ImageT;
class TImageMatrix24;
class TImageMatrix48;

// Weighted sums of one pixel and the sum of its weights.
struct TInt64RGBA {
  int64_t red = 0;
  int64_t green = 0;
  int64_t blue = 0;
  int64_t number = 0;
};

// Cells of a stack start as untouched zero pages (see zeroed_cells.h).
class TImageStack {
 public:
  // width x height zero cells; negative sizes give 0 x 0.
  TImageStack(int32_t width, int32_t height);

  bool AddImageMatrix48(const TImageMatrix48& imageMatrix48, double xOfs, double yOfs,
                        TInterpolationTyp interpolationType);
  bool AddImage48(const ImageT& image, double xOfs, double yOfs, TInterpolationTyp interpolationType);
  bool AddImage48WithWeight(const ImageT& image);
  // Row y of such a picture, its words as ImageT keeps them (RGB, the weight
  // in the top 16 bits), mWidth of them. The sums are integers, so rows of
  // different frames may arrive in any order (never the same row from two
  // threads at once). The caller marks the stack 16-bit (m8BitFrames).
  void AddRow48WithWeight(int32_t y, const uint64_t* words);
  // The same sums added to a row of `width` cells of the caller's own.
  static void AddWordsWithWeight(TInt64RGBA* cells, int32_t width, const uint64_t* words);
  bool AddImageMatrix24(const TImageMatrix24& imageMatrix24, double xOfs, double yOfs,
                        TInterpolationTyp interpolationType);
  // A 24-bit bitmap (QImage::Format_BGR888) of the stack's size; false and
  // nothing added otherwise.
  bool AddBitmap24(const QImage& bitmap24, double xOfs, double yOfs, TInterpolationTyp interpolationType);
  bool AddImageStack(const TImageStack* imageStack);

  // Per-pixel average, rounded; 0 where no weight arrived.
  std::unique_ptr<ImageT> GetStackedImage48() const;
  // Sums divided by one common weight (the number of cell (0, 0) when
  // sumOfWeights <= 0). An all-zero picture when no positive divisor exists.
  std::unique_ptr<ImageT> GetWeightedStackedImage48(double sumOfWeights) const;
  // Per-pixel average in integers, truncating.
  std::unique_ptr<ImageT> GetWeightedStackedImage48WithWeight() const;
  // That average of one row of `width` cells (sums of 8-bit frames scaled by
  // 255) into row y of image; pixels without weight are left as they are.
  static void WeightedAverageRow48(const TInt64RGBA* cells, int32_t width, bool eightBitFrames, ImageT& image,
                                   int32_t y);

  TInt64RGBA GetCell(int32_t x, int32_t y) const { return isInside(x, y) ? mMatrix[Index(x, y)] : TInt64RGBA{}; }
  bool isInside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < mWidth && y < mHeight; }

  int32_t mWidth = 0;
  int32_t mHeight = 0;
  // Row-major: cell (x, y) at y * mWidth + x.
  std::vector<TInt64RGBA, TZeroedCellAllocator<TInt64RGBA>> mMatrix;
  // The sums hold 8-bit values that getters scale by 255.
  bool m8BitFrames = true;

 private:
  size_t Index(int32_t x, int32_t y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x);
  }
  void Add48(TInt64RGBA& cell, const TRGBTriple48& c) {
    cell.red += static_cast<int64_t>(c.rgbtRed) * c.rgbtAlpha;
    cell.green += static_cast<int64_t>(c.rgbtGreen) * c.rgbtAlpha;
    cell.blue += static_cast<int64_t>(c.rgbtBlue) * c.rgbtAlpha;
    cell.number += c.rgbtAlpha;
  }
  void Add8(TInt64RGBA& cell, const TRGBTriple& t) {
    cell.red += t.rgbtRed;
    cell.green += t.rgbtGreen;
    cell.blue += t.rgbtBlue;
    cell.number += 1;
  }
  double Scale() const { return m8BitFrames ? 255.0 : 1.0; }
};
