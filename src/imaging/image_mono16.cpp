/*
 * Builds and copies the 16-bit channel, giving the value and mask vectors the same length so that
 * one bounds check against mWidth and mHeight serves both.
 */
#include "imaging/image_mono16.h"

TImageMatrixMono16::TImageMatrixMono16(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  // Widened before multiplying: 50000 x 50000 would overflow int32_t.
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  mImageMatrix.assign(n, 0);
  mMaskMatrix.assign(n, 0);
  mWidth = width;
  mHeight = height;
}

TImageMatrixMono16::TImageMatrixMono16(const TImageMatrixMono16* imageMatrxMono16) { Assign(imageMatrxMono16); }

void TImageMatrixMono16::Assign(const TImageMatrixMono16* imageMatrxMono16) {
  if (imageMatrxMono16 == nullptr || imageMatrxMono16 == this) return;
  mImageMatrix = imageMatrxMono16->mImageMatrix;
  mMaskMatrix = imageMatrxMono16->mMaskMatrix;
  mWidth = imageMatrxMono16->mWidth;
  mHeight = imageMatrxMono16->mHeight;
}
