#pragma once
// An 8-bit-per-channel colour picture taken from a 24-bit bitmap: AVI frames
// and the texture maps of the planet renderer. Map reads wrap x around the
// width (longitude) and clamp y (latitude).

#include "imaging/pixel_types.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ImageT;

class TImageMatrix24 {
 public:
  // width x height black cells; negative sizes give 0 x 0.
  TImageMatrix24(int32_t width, int32_t height);
  // A copy; 0 x 0 when the source is none.
  explicit TImageMatrix24(const TImageMatrix24* imageMatrx24);
  // From a 24-bit bitmap (bytes blue, green, red), unscaled; 0 x 0 for a null
  // image. Another format is first converted to that form.
  explicit TImageMatrix24(const QImage& bitmap24);

  void Assign(const TImageMatrix24* imageMatrx24);

  TRGBTriple GetPoint(int32_t x, int32_t y) const { return isInside(x, y) ? mMatrix[Index(x, y)] : TRGBTriple{}; }
  // x wrapped around the width, y clamped; black for an empty matrix.
  TRGBTriple GetPointMap(int32_t x, int32_t y) const {
    if (mWidth <= 0 || mHeight <= 0) return TRGBTriple{};
    const int32_t xx = (x >= 0 && x < mWidth) ? x : pixmath::WrapIndex(x, mWidth);
    const int32_t yy = y < 0 ? 0 : (y >= mHeight ? mHeight - 1 : y);
    return mMatrix[Index(xx, yy)];
  }
  void SetPoint(int32_t x, int32_t y, const TRGBTriple& Point) {
    if (isInside(x, y)) mMatrix[Index(x, y)] = Point;
  }
  void SetPointRed(int32_t x, int32_t y, uint8_t value) {
    if (isInside(x, y)) mMatrix[Index(x, y)].rgbtRed = value;
  }
  void SetPointGreen(int32_t x, int32_t y, uint8_t value) {
    if (isInside(x, y)) mMatrix[Index(x, y)].rgbtGreen = value;
  }
  void SetPointBlue(int32_t x, int32_t y, uint8_t value) {
    if (isInside(x, y)) mMatrix[Index(x, y)].rgbtBlue = value;
  }
  bool isInside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < mWidth && y < mHeight; }

  TRGBTriple GetInterpolPixel(double x, double y, TInterpolationTyp interpolationTyp) const;
  TRGBTriple GetInterpolPixelMap(double x, double y, TInterpolationTyp interpolationTyp) const;
  // Mean colour of a dX x dY window of the map; interpolated when both are <= 1.5.
  TRGBTriple GetSampledPixelMap(double x, double y, double dX, double dY, TInterpolationTyp interpolationTyp) const;
  // A new image with every byte times 256.
  std::unique_ptr<ImageT> GetImageT() const;

  int32_t mWidth = 0;
  int32_t mHeight = 0;
  // Row-major: cell (x, y) at y * mWidth + x.
  std::vector<TRGBTriple> mMatrix;

 private:
  size_t Index(int32_t x, int32_t y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x);
  }
  void Resize(int32_t width, int32_t height);
  template <typename Reader>
  TRGBTriple Interpolate(double x, double y, TInterpolationTyp interpolationTyp, Reader read) const;
};
