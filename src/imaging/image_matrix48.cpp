/*
 * Stores a video frame as 16-bit blue, green, red and alpha cells and carries out the arithmetic
 * on it: dark-frame subtraction, flat-frame correction, rotation and stacking. Frames come in from
 * FreeImage or QImage bitmaps and leave through GetImageT or GetBitmap. The arithmetic works in
 * place and, except in Rotate, leaves alpha alone. Subtract and DoFlatFrameCorrection walk two
 * matrices by one index and so demand equal sizes, while AddImage uses the common top-left area.
 * GetAverageValue yields a value of the kind the flat-frame correction takes.
 */
#include "imaging/image_matrix48.h"

#include "imaging/image_t.h"
#include "numerics/parallel_for.h"
#include "numerics/angle_constants.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>

namespace {

using pixmath::FloorI;
using pixmath::Frac;
using pixmath::RoundI;

// Also false for NaN, so that no such value reaches the conversion to int32_t.
bool UsablePosition(double x, double y) { return std::fabs(x) < 1e9 && std::fabs(y) < 1e9; }

uint16_t RoundWord(double v) { return static_cast<uint16_t>(pixmath::ClampRound(v, 65535)); }

}  // namespace

// If either size is zero or less, both become 0, so the sizes always match the number of cells.
void TImageMatrix48::Resize(int32_t width, int32_t height, const TRGBTriple48& fill) {
  if (width <= 0 || height <= 0) {
    mMatrix.clear();
    mWidth = 0;
    mHeight = 0;
    return;
  }
  mMatrix.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
  mWidth = width;
  mHeight = height;
}

TImageMatrix48::TImageMatrix48(int32_t width, int32_t height, const TRGBTriple48& backgroundColour) {
  Resize(width, height, backgroundColour);
}

TImageMatrix48::TImageMatrix48(const TImageMatrix48* imageMatrix48) { Assign(imageMatrix48); }

TImageMatrix48::TImageMatrix48(FIBITMAP* freeWinBitmap) {
  // The pixel test matters because FreeImage can load a header alone, and such a bitmap has no
  // scan lines to read. The bitmap stays the caller's to free.
  if (freeWinBitmap == nullptr || FreeImage_GetImageType(freeWinBitmap) != FIT_RGBA16 ||
      !FreeImage_HasPixels(freeWinBitmap)) {
    return;
  }
  // FreeImage reports unsigned sizes; 64 bits let them be compared with INT32_MAX before
  // narrowing.
  const auto w = static_cast<int64_t>(FreeImage_GetWidth(freeWinBitmap));
  const auto h = static_cast<int64_t>(FreeImage_GetHeight(freeWinBitmap));
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return;
  Resize(static_cast<int32_t>(w), static_cast<int32_t>(h), TRGBTriple48{});
  for (int32_t i = 0; i < mHeight; ++i) {
    const auto* src = reinterpret_cast<const FIRGBA16*>(FreeImage_GetScanLine(freeWinBitmap, i));
    TRGBTriple48* row = &Cell(0, mHeight - 1 - i);
    for (int32_t x = 0; x < mWidth; ++x) {
      // Copied by field, not as a block, because FIRGBA16 starts with red and the cell with blue.
      row[x] = TRGBTriple48{src[x].blue, src[x].green, src[x].red, src[x].alpha};
    }
  }
}

TImageMatrix48::TImageMatrix48(const QImage& bitmap24) {
  if (bitmap24.isNull()) return;
  const QImage img =
      bitmap24.format() == QImage::Format_BGR888 ? bitmap24 : bitmap24.convertToFormat(QImage::Format_BGR888);
  Resize(img.width(), img.height(), TRGBTriple48{});
  for (int32_t y = 0; y < mHeight; ++y) {
    const uchar* line = img.constScanLine(y);
    TRGBTriple48* row = &Cell(0, y);
    for (int32_t x = 0; x < mWidth; ++x) {
      // The brightest byte gives 255 * 256 = 65280, so white from such a bitmap stays below 65535.
      row[x] = TRGBTriple48{static_cast<uint16_t>(line[3 * x] * 256), static_cast<uint16_t>(line[3 * x + 1] * 256),
                            static_cast<uint16_t>(line[3 * x + 2] * 256), 65535};
    }
  }
}

void TImageMatrix48::Assign(const TImageMatrix48* imageMatrix48) {
  if (imageMatrix48 == nullptr || imageMatrix48 == this) return;
  mMatrix = imageMatrix48->mMatrix;
  mWidth = imageMatrix48->mWidth;
  mHeight = imageMatrix48->mHeight;
}

TRGBTriple48 TImageMatrix48::GetInterpolPixel(double x, double y, TInterpolationTyp interpolationTyp) const {
  // Tested before the kind is chosen, so a position just left of or above the picture is not
  // blended with the first column or row.
  if (x < 0 || y < 0 || !UsablePosition(x, y)) return TRGBTriple48{};
  switch (interpolationTyp) {
    case _NoInterpolation: return GetPoint(RoundI(x), RoundI(y));
    case _Bilinear: {
      const double fx = Frac(x), fy = Frac(y);
      const int32_t x0 = FloorI(x), x1 = pixmath::CeilI(x), y0 = FloorI(y), y1 = pixmath::CeilI(y);
      const TRGBTriple48 A = GetPoint(x1, y0), B = GetPoint(x0, y0), C = GetPoint(x1, y1), D = GetPoint(x0, y1);
      const double wa = (1 - fy) * fx, wb = (1 - fy) * (1 - fx), wc = fy * fx, wd = fy * (1 - fx);
      auto mix = [&](uint16_t TRGBTriple48::*w) {
        // No clamp is needed: the four weights are not negative and sum to 1, so the result stays
        // between the smallest and largest of the four words.
        return static_cast<uint16_t>(pixmath::Round(wa * (A.*w) + wb * (B.*w) + wc * (C.*w) + wd * (D.*w)));
      };
      // Alpha is blended like a colour. Cells outside count as 0, so at x = 99.5 in a frame 100
      // wide an alpha of 65535 falls to about half, which marks the cell as partly covered.
      return TRGBTriple48{mix(&TRGBTriple48::rgbtBlue), mix(&TRGBTriple48::rgbtGreen), mix(&TRGBTriple48::rgbtRed),
                          mix(&TRGBTriple48::rgbtAlpha)};
    }
    case _Bikubisch: {
      double sb = 0, sg = 0, sr = 0, sa = 0;
      pixmath::ForEachBicubicTap(x, y, [&](int32_t px, int32_t py, double w) {
        const TRGBTriple48 c = GetPoint(px, py);
        sb += w * c.rgbtBlue;
        sg += w * c.rgbtGreen;
        sr += w * c.rgbtRed;
        sa += w * c.rgbtAlpha;
      });
      // Bicubic sums are limited to the word range, unlike the bilinear ones, because an overshoot
      // would wrap in the cast.
      return TRGBTriple48{RoundWord(sb), RoundWord(sg), RoundWord(sr), RoundWord(sa)};
    }
  }
  return TRGBTriple48{};
}

std::unique_ptr<ImageT> TImageMatrix48::GetImageT() const {
  auto image = std::make_unique<ImageT>();
  // Returns before the direct writes below, which need the full pixel storage; callers still get
  // an object, not null.
  if (!image->CreateImage(mWidth, mHeight)) return image;
  // A new picture holds no info bits: the words are written whole, row by row
  // (the picture's rows are stored bottom-up).
  uint64_t* words = reinterpret_cast<uint64_t*>(image->_getImageMatrixPointer());
  for (int32_t y = 0; y < mHeight; ++y) {
    const TRGBTriple48* row = &Cell(0, y);
    // Row 0 of a frame 4 rows high starts at word 3 * mWidth. The offset is computed in 64 bits so
    // that large frames do not overflow it.
    uint64_t* dst = words + (int64_t(mHeight) - 1 - y) * int64_t(mWidth);
    for (int32_t x = 0; x < mWidth; ++x)
      dst[x] = uint64_t(ImageT::RGBPoint(row[x].rgbtRed, row[x].rgbtGreen, row[x].rgbtBlue));
  }
  return image;
}

QImage TImageMatrix48::GetBitmap() const {
  if (mWidth <= 0 || mHeight <= 0) return QImage();
  QImage bitmap(mWidth, mHeight, QImage::Format_BGR888);
  if (bitmap.isNull()) return bitmap;
  for (int32_t y = 0; y < mHeight; ++y) {
    uchar* line = bitmap.scanLine(y);
    const TRGBTriple48* row = &Cell(0, y);
    for (int32_t x = 0; x < mWidth; ++x) {
      // The low byte is cut off, not rounded: 511 gives 1. A frame built from a 24-bit bitmap gets
      // its exact bytes back, since 65280 >> 8 is 255.
      line[3 * x] = static_cast<uchar>(row[x].rgbtBlue >> 8);
      line[3 * x + 1] = static_cast<uchar>(row[x].rgbtGreen >> 8);
      line[3 * x + 2] = static_cast<uchar>(row[x].rgbtRed >> 8);
    }
  }
  return bitmap;
}

bool TImageMatrix48::AddImage(const TImageMatrix48* imageMatrix48) {
  // A missing frame adds nothing and counts as success, whereas Subtract and DoFlatFrameCorrection
  // return false for one.
  if (imageMatrix48 == nullptr) return true;
  const int32_t rows = std::min(mHeight, imageMatrix48->mHeight);
  const int32_t cols = std::min(mWidth, imageMatrix48->mWidth);
  // Each task writes only the cells of its own row, so no locking is needed.
  ParallelFor(0, rows - 1, [&](int32_t y) {
    for (int32_t x = 0; x < cols; ++x) {
      TRGBTriple48& own = Cell(x, y);
      const TRGBTriple48& other = imageMatrix48->Cell(x, y);
      // The words are added as int, so 40000 + 30000 gives 70000 and is then capped at 65535
      // instead of wrapping.
      own.rgbtRed = static_cast<uint16_t>(std::min(own.rgbtRed + other.rgbtRed, 65535));
      own.rgbtGreen = static_cast<uint16_t>(std::min(own.rgbtGreen + other.rgbtGreen, 65535));
      own.rgbtBlue = static_cast<uint16_t>(std::min(own.rgbtBlue + other.rgbtBlue, 65535));
    }
  });
  return true;
}

void TImageMatrix48::Rotate(double rotationAngleDeg, double rotationCenterX, double rotationCenterY,
                            TInterpolationTyp interpolationTyp, const TRGBTriple48& backgroundColour) {
  // Tiny angles skip the resampling, which would only blur the frame. Written as a negation so
  // that a NaN angle returns as well.
  if (!(std::fabs(rotationAngleDeg) >= 1e-5)) return;
  const double a = rotationAngleDeg * kDeg;
  const double c = std::cos(a), s = std::sin(a);
  // The result needs its own matrix, because source cells are read in any order and must still
  // hold their old values.
  TImageMatrix48 rotated(mWidth, mHeight, backgroundColour);
  for (int32_t y = 0; y < mHeight; ++y) {
    for (int32_t x = 0; x < mWidth; ++x) {
      const double dx = x - rotationCenterX, dy = y - rotationCenterY;
      // Works backwards from each target cell to its source position, so the result has no holes.
      // At 90 degrees the cell one to the right of the centre reads the cell one above it, a
      // clockwise turn on screen.
      const double sx = dx * c + dy * s + rotationCenterX;
      const double sy = -dx * s + dy * c + rotationCenterY;
      rotated.Cell(x, y) = GetInterpolPixel(sx, sy, interpolationTyp);
    }
  }
  mMatrix = std::move(rotated.mMatrix);
}

// Alpha is left out, since a full weight of 65535 would hide the real peak. An empty matrix gives
// 0.
int32_t TImageMatrix48::GetMaxPixelValue() const {
  int32_t m = 0;
  for (const TRGBTriple48& c : mMatrix) {
    m = std::max(
        {m, static_cast<int32_t>(c.rgbtRed), static_cast<int32_t>(c.rgbtGreen), static_cast<int32_t>(c.rgbtBlue)});
  }
  return m;
}

bool TImageMatrix48::SameSize(const TImageMatrix48* other) const {
  if (other == nullptr) return false;
  // Two empty matrices do not count as equal, so the corrections report failure on them.
  if (mWidth < 1 && mHeight < 1) return false;
  return other->mWidth == mWidth && other->mHeight == mHeight;
}

bool TImageMatrix48::Subtract(const TImageMatrix48* darkFrame) {
  if (!SameSize(darkFrame)) return false;
  for (size_t i = 0; i < mMatrix.size(); ++i) {
    TRGBTriple48& c = mMatrix[i];
    const TRGBTriple48& d = darkFrame->mMatrix[i];
    // The difference is taken as a signed number: 100 - 300 gives -200 and is stored as 0, where
    // an unsigned word would wrap to a bright value.
    c.rgbtRed = static_cast<uint16_t>(std::max(0, static_cast<int32_t>(c.rgbtRed) - d.rgbtRed));
    c.rgbtGreen = static_cast<uint16_t>(std::max(0, static_cast<int32_t>(c.rgbtGreen) - d.rgbtGreen));
    c.rgbtBlue = static_cast<uint16_t>(std::max(0, static_cast<int32_t>(c.rgbtBlue) - d.rgbtBlue));
  }
  return true;
}

TRGBTriple48 TImageMatrix48::GetAverageValue() const {
  // Must come first: without cells, both the division and back() below would be invalid.
  if (mMatrix.empty()) return TRGBTriple48{};
  // 32-bit sums could overflow beyond 32768 cells of 65535.
  int64_t r = 0, g = 0, b = 0;
  for (const TRGBTriple48& c : mMatrix) {
    r += c.rgbtRed;
    g += c.rgbtGreen;
    b += c.rgbtBlue;
  }
  const auto n = static_cast<int64_t>(mMatrix.size());
  return TRGBTriple48{static_cast<uint16_t>(b / n), static_cast<uint16_t>(g / n), static_cast<uint16_t>(r / n),
                      mMatrix.back().rgbtAlpha};
}

// Multiplies each colour word by average / flat, which lifts cells the flat frame shows as dark
// and lowers bright ones. With own 1000, flat 500 and average 750 the result is 1500. On a size
// mismatch nothing is changed.
bool TImageMatrix48::DoFlatFrameCorrection(const TImageMatrix48* flatFrame, const TRGBTriple48& averageFlatFrameValue) {
  if (!SameSize(flatFrame)) return false;
  auto correct = [](uint16_t& own, uint16_t flat, uint16_t average) {
    // A flat value of 0 gives no usable ratio, so the word stays as it is.
    if (flat == 0) return;
    const double v = pixmath::Round(static_cast<double>(own) / flat * average);
    // A small flat value can push the result far past the range: 60000 / 100 * 200 is 120000 and
    // is stored as 65535.
    own = static_cast<uint16_t>(std::min(v, 65535.0));
  };
  for (size_t i = 0; i < mMatrix.size(); ++i) {
    TRGBTriple48& c = mMatrix[i];
    const TRGBTriple48& f = flatFrame->mMatrix[i];
    correct(c.rgbtRed, f.rgbtRed, averageFlatFrameValue.rgbtRed);
    correct(c.rgbtGreen, f.rgbtGreen, averageFlatFrameValue.rgbtGreen);
    correct(c.rgbtBlue, f.rgbtBlue, averageFlatFrameValue.rgbtBlue);
  }
  return true;
}
