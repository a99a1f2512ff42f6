#pragma once
// The in-memory video frame: a matrix of 64-bit cells of four 16-bit words
// (blue lowest, then green, red and an alpha coverage weight). Readers hand
// out frames in it, raw colour-filter frames are demosaiced in it, and the
// video de-rotation corrects, rotates and stacks it.

#include "imaging/bayer.h"
#include "imaging/pixel_types.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct FIBITMAP;
class ImageT;

class TImageMatrix48 {
 public:
  // width x height cells of backgroundColour; negative sizes give 0 x 0.
  TImageMatrix48(int32_t width, int32_t height, const TRGBTriple48& backgroundColour);
  // A copy; 0 x 0 when the source is none.
  explicit TImageMatrix48(const TImageMatrix48* imageMatrix48);
  // From a valid FIT_RGBA16 bitmap (words copied, rows turned top-down);
  // 0 x 0 for a missing, invalid or other bitmap.
  explicit TImageMatrix48(FIBITMAP* freeWinBitmap);
  // From a 24-bit bitmap (bytes blue, green, red): each byte times 256, alpha
  // 65535. Another format is first converted to that form.
  explicit TImageMatrix48(const QImage& bitmap24);

  void Assign(const TImageMatrix48* imageMatrix48);

  TRGBTriple48 GetPoint(int32_t x, int32_t y) const { return isInside(x, y) ? mMatrix[Index(x, y)] : TRGBTriple48{}; }
  void SetPoint(int32_t x, int32_t y, const TRGBTriple48& Point) {
    if (isInside(x, y)) mMatrix[Index(x, y)] = Point;
  }
  void SetPointRed(int32_t x, int32_t y, uint16_t value) {
    if (isInside(x, y)) mMatrix[Index(x, y)].rgbtRed = value;
  }
  void SetPointGreen(int32_t x, int32_t y, uint16_t value) {
    if (isInside(x, y)) mMatrix[Index(x, y)].rgbtGreen = value;
  }
  void SetPointBlue(int32_t x, int32_t y, uint16_t value) {
    if (isInside(x, y)) mMatrix[Index(x, y)].rgbtBlue = value;
  }
  bool isInside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < mWidth && y < mHeight; }

  // The all-zero cell for x < 0 or y < 0; otherwise the three kinds.
  TRGBTriple48 GetInterpolPixel(double x, double y, TInterpolationTyp interpolationTyp) const;

  // A new image of the cells' colours (alpha dropped, top field 0).
  std::unique_ptr<ImageT> GetImageT() const;
  // A new 24-bit bitmap (QImage::Format_BGR888), each byte the word's high byte.
  QImage GetBitmap() const;
  // Adds the other matrix channel by channel (saturating); rows in parallel.
  // The cell keeps its own alpha.
  bool AddImage(const TImageMatrix48* imageMatrix48);

  // In-place demosaicing of a raw colour-filter frame.
  bool ConvertBayerRasterToRGB_Bilinear(TBayerRasterType bayerRasterType);
  bool ConvertBayerRasterToRGB_HQLinear(TBayerRasterType bayerRasterType);

  void Rotate(double rotationAngleDeg, double rotationCenterX, double rotationCenterY,
              TInterpolationTyp interpolationTyp, const TRGBTriple48& backgroundColour);
  int32_t GetMaxPixelValue() const;
  bool Subtract(const TImageMatrix48* darkFrame);
  // Mean red, green and blue; alpha of the last cell. All zero when empty.
  TRGBTriple48 GetAverageValue() const;
  bool DoFlatFrameCorrection(const TImageMatrix48* flatFrame, const TRGBTriple48& averageFlatFrameValue);

  int32_t mWidth = 0;
  int32_t mHeight = 0;
  // Row-major: cell (x, y) at y * mWidth + x.
  std::vector<TRGBTriple48> mMatrix;

  TRGBTriple48& Cell(int32_t x, int32_t y) { return mMatrix[Index(x, y)]; }
  const TRGBTriple48& Cell(int32_t x, int32_t y) const { return mMatrix[Index(x, y)]; }

 private:
  size_t Index(int32_t x, int32_t y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x);
  }
  void Resize(int32_t width, int32_t height, const TRGBTriple48& fill);
  bool SameSize(const TImageMatrix48* other) const;
};
