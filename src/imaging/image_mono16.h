#pragma once
// One 16-bit channel with a mask flag per pixel: the form in which filters,
// outline fitting and the de-rotation of RGB frames work on a single channel.

#include <cstddef>
#include <cstdint>
#include <vector>

class TImageMatrixMono16 {
 public:
  // width x height pixels, every value 0 and unmasked; negative sizes give 0 x 0.
  TImageMatrixMono16(int32_t width, int32_t height);
  // A copy of the other matrix; 0 x 0 when it is none.
  explicit TImageMatrixMono16(const TImageMatrixMono16* imageMatrxMono16);

  // Takes size, values and mask flags of the other; nothing when it is none.
  void Assign(const TImageMatrixMono16* imageMatrxMono16);

  uint16_t GetPoint(int32_t x, int32_t y) const { return isInside(x, y) ? mImageMatrix[Index(x, y)] : 0; }
  void SetPoint(int32_t x, int32_t y, uint16_t Point) {
    if (isInside(x, y)) mImageMatrix[Index(x, y)] = Point;
  }
  bool GetIsMasked(int32_t x, int32_t y) const { return isInside(x, y) && mMaskMatrix[Index(x, y)] != 0; }
  void SetIsMasked(int32_t x, int32_t y, bool isMasked) {
    if (isInside(x, y)) mMaskMatrix[Index(x, y)] = isMasked ? 1 : 0;
  }
  bool isInside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < mWidth && y < mHeight; }

  int32_t mWidth = 0;
  int32_t mHeight = 0;
  // Row-major: value of (x, y) at y * mWidth + x.
  std::vector<uint16_t> mImageMatrix;
  std::vector<uint8_t> mMaskMatrix;

 private:
  size_t Index(int32_t x, int32_t y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x);
  }
};
