/*
 * Holds a picture as a row-major matrix of 8-bit colour cells and reads it at fractional
 * positions. Constructors fill the matrix from a size, a copy or a QImage; GetImageT turns it into
 * an ImageT. Both interpolating readers share Interpolate and differ in the cell reader they pass:
 * one gives black outside the picture, the other wraps x and clamps y. GetSampledPixelMap adds
 * averaging for coarse steps. The two sizes and the vector must change together, since Index
 * relies on mWidth.
 */
#include "imaging/image_matrix24.h"

#include "imaging/image_t.h"

#include <cmath>

namespace {

// NaN fails both comparisons and is rejected too. The limit keeps rounded positions and their
// neighbours well inside int32_t.
bool UsablePosition(double x, double y) { return std::fabs(x) < 1e9 && std::fabs(y) < 1e9; }

}  // namespace

void TImageMatrix24::Resize(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) {
    mMatrix.clear();
    mWidth = 0;
    mHeight = 0;
    return;
  }
  // Widened before multiplying: 50000 x 50000 cells would overflow a 32-bit product.
  mMatrix.assign(static_cast<size_t>(width) * static_cast<size_t>(height), TRGBTriple{});
  mWidth = width;
  mHeight = height;
}

TImageMatrix24::TImageMatrix24(int32_t width, int32_t height) { Resize(width, height); }

TImageMatrix24::TImageMatrix24(const TImageMatrix24* imageMatrx24) { Assign(imageMatrx24); }

TImageMatrix24::TImageMatrix24(const QImage& bitmap24) {
  if (bitmap24.isNull()) return;
  const QImage img =
      bitmap24.format() == QImage::Format_BGR888 ? bitmap24 : bitmap24.convertToFormat(QImage::Format_BGR888);
  Resize(img.width(), img.height());
  for (int32_t y = 0; y < mHeight; ++y) {
    // Rows are fetched one by one because QImage pads them to 4 bytes: a row 5 pixels wide has 15
    // colour bytes but takes 16.
    const uchar* line = img.constScanLine(y);
    for (int32_t x = 0; x < mWidth; ++x) {
      mMatrix[Index(x, y)] = TRGBTriple{line[3 * x], line[3 * x + 1], line[3 * x + 2]};
    }
  }
}

void TImageMatrix24::Assign(const TImageMatrix24* imageMatrx24) {
  // A null source leaves the matrix as it is, which in the copy constructor means 0 x 0.
  if (imageMatrx24 == nullptr || imageMatrx24 == this) return;
  mMatrix = imageMatrx24->mMatrix;
  mWidth = imageMatrx24->mWidth;
  mHeight = imageMatrx24->mHeight;
}

// The reader decides what lies beyond the border, so the position may have neighbours outside the
// matrix.
template <typename Reader>
TRGBTriple TImageMatrix24::Interpolate(double x, double y, TInterpolationTyp interpolationTyp, Reader read) const {
  using pixmath::CeilI;
  using pixmath::FloorI;
  switch (interpolationTyp) {
    case _NoInterpolation: return read(pixmath::RoundI(x), pixmath::RoundI(y));
    case _Bilinear: {
      const double fx = pixmath::Frac(x), fy = pixmath::Frac(y);
      const int32_t x0 = FloorI(x), x1 = CeilI(x), y0 = FloorI(y), y1 = CeilI(y);
      const TRGBTriple A = read(x1, y0), B = read(x0, y0), C = read(x1, y1), D = read(x0, y1);
      // The weights sum to 1. At (2.25, 3.5) fx is 0.25 and fy 0.5, so the right-hand cells A and
      // C get 0.125 each and the left-hand cells B and D 0.375 each. On a whole coordinate floor
      // and ceiling give the same cell.
      const double wa = (1 - fy) * fx, wb = (1 - fy) * (1 - fx), wc = fy * fx, wd = fy * (1 - fx);
      auto mix = [&](uint8_t TRGBTriple::*w) {
        return static_cast<uint8_t>(pixmath::ClampRound(wa * (A.*w) + wb * (B.*w) + wc * (C.*w) + wd * (D.*w), 255));
      };
      return TRGBTriple{mix(&TRGBTriple::rgbtBlue), mix(&TRGBTriple::rgbtGreen), mix(&TRGBTriple::rgbtRed)};
    }
    case _Bikubisch: {
      double sb = 0, sg = 0, sr = 0;
      pixmath::ForEachBicubicTap(x, y, [&](int32_t px, int32_t py, double w) {
        const TRGBTriple c = read(px, py);
        sb += w * c.rgbtBlue;
        sg += w * c.rgbtGreen;
        sr += w * c.rgbtRed;
      });
      // The weighted sums are limited before the cast, which would otherwise wrap a value above
      // 255 to a dark one.
      return TRGBTriple{static_cast<uint8_t>(pixmath::ClampRound(sb, 255)),
                        static_cast<uint8_t>(pixmath::ClampRound(sg, 255)),
                        static_cast<uint8_t>(pixmath::ClampRound(sr, 255))};
    }
  }
  return TRGBTriple{};
}

TRGBTriple TImageMatrix24::GetInterpolPixel(double x, double y, TInterpolationTyp interpolationTyp) const {
  // Neighbours past the right or bottom edge read as black, so at x = 99.5 in a picture 100 wide
  // half of the bilinear weight goes to black.
  if (x < 0 || y < 0 || !UsablePosition(x, y)) return TRGBTriple{};
  return Interpolate(x, y, interpolationTyp, [this](int32_t xx, int32_t yy) { return GetPoint(xx, yy); });
}

TRGBTriple TImageMatrix24::GetInterpolPixelMap(double x, double y, TInterpolationTyp interpolationTyp) const {
  if (mWidth <= 0 || mHeight <= 0 || !UsablePosition(x, y)) return TRGBTriple{};
  // Negative x is brought into the picture before the fraction is taken: at width 100, -130.5
  // becomes -30.5 and then 69.5. Large x needs no such step, as GetPointMap wraps the cell
  // indices, which also blends the last column with the first.
  if (x < 0) {
    x = std::fmod(x, static_cast<double>(mWidth));
    if (x < 0) x += mWidth;
  }
  if (y < 0) y = 0;
  return Interpolate(x, y, interpolationTyp, [this](int32_t xx, int32_t yy) { return GetPointMap(xx, yy); });
}

TRGBTriple TImageMatrix24::GetSampledPixelMap(double x, double y, double dX, double dY,
                                              TInterpolationTyp interpolationTyp) const {
  if (dX <= 1.5 && dY <= 1.5) return GetInterpolPixelMap(x, y, interpolationTyp);
  // The negated comparisons also turn away NaN window sizes.
  if (mWidth <= 0 || mHeight <= 0 || !UsablePosition(x, y) || !(dX < 1e6) || !(dY < 1e6)) return TRGBTriple{};
  // Both ends are included: x = 10 with dX = 4 reads columns 8 to 12, five cells. Columns beyond
  // the edge wrap, so a window wider than the map counts some cells more than once.
  const int32_t i0 = pixmath::RoundI(x - dX / 2), i1 = pixmath::RoundI(x + dX / 2);
  const int32_t j0 = pixmath::RoundI(y - dY / 2), j1 = pixmath::RoundI(y + dY / 2);
  // 64-bit sums are needed because a large window can hold more than 8 million cells of 255, too
  // much for 32 bits.
  int64_t sb = 0, sg = 0, sr = 0, n = 0;
  for (int32_t i = i0; i <= i1; ++i) {
    for (int32_t j = j0; j <= j1; ++j) {
      const TRGBTriple c = GetPointMap(i, j);
      sb += c.rgbtBlue;
      sg += c.rgbtGreen;
      sr += c.rgbtRed;
      ++n;
    }
  }
  // A negative extent beside a large one leaves the loops empty; this avoids dividing by zero.
  if (n == 0) return TRGBTriple{};
  return TRGBTriple{static_cast<uint8_t>(sb / n), static_cast<uint8_t>(sg / n), static_cast<uint8_t>(sr / n)};
}

std::unique_ptr<ImageT> TImageMatrix24::GetImageT() const {
  auto image = std::make_unique<ImageT>();
  // The result is never null; when the image cannot be created, callers get the object without
  // these pixels.
  if (!image->CreateImage(mWidth, mHeight)) return image;
  for (int32_t y = 0; y < mHeight; ++y) {
    for (int32_t x = 0; x < mWidth; ++x) {
      const TRGBTriple& c = mMatrix[Index(x, y)];
      image->SetPoint(x, y, ImageT::RGBPoint(c.rgbtRed * 256, c.rgbtGreen * 256, c.rgbtBlue * 256));
    }
  }
  return image;
}
