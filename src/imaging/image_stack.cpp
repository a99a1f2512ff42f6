#include "imaging/image_stack.h"

#include "imaging/bitmap_helpers.h"
#include "imaging/image_matrix24.h"
#include "imaging/image_matrix48.h"
#include "imaging/image_t.h"
#include "numerics/parallel_for.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <immintrin.h>

TImageStack::TImageStack(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  mMatrix.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  mWidth = width;
  mHeight = height;
}

namespace {

// Four lanes of one pixel (its words blue, green, red, alpha, or its sums), in
// the compiler's generic vectors: one AVX2 register in the AVX2 copy below,
// two SSE2 registers otherwise.
using V4Double = double __attribute__((vector_size(32)));
using V4Int64 = int64_t __attribute__((vector_size(32)));
using V4Word = uint16_t __attribute__((vector_size(8)));
using V4Int32 = int32_t __attribute__((vector_size(16)));

// 2^52: for 0 <= v < 2^52, v + 2^52 holds v rounded half to even (the same
// value std::nearbyint gives under the default rounding mode) in its low
// mantissa bits, and (v + 2^52) - 2^52 is that whole number.
constexpr double kRoundingShift = 4503599627370496.0;

inline void LoadWords(const uint16_t* p, V4Double& out) {
  V4Word w;
  std::memcpy(&w, p, sizeof w);
  // Through 32-bit lanes: widening and converting then take one instruction each.
  out = __builtin_convertvector(__builtin_convertvector(w, V4Int32), V4Double);
}

// One pixel of a bilinearly read frame added to its sums: per lane the very
// operations of TImageMatrix48::GetInterpolPixel (same weights, same order of
// the sum, the same rounding), so the sums are bit for bit the same. a, b, c,
// d are the four words right/left above and right/left below.
inline void AddMixed(TInt64RGBA& cell, const V4Double& a, const V4Double& b, const V4Double& c, const V4Double& d,
                     double fx, double fy) {
  const double wa = (1 - fy) * fx, wb = (1 - fy) * (1 - fx), wc = fy * fx, wd = fy * (1 - fx);
  const V4Double mixed = wa * a + wb * b + wc * c + wd * d;
  const V4Double rounded = (mixed + kRoundingShift) - kRoundingShift;
  // Sums (red, green, blue, number) take red, green, blue times alpha, and
  // alpha; the products of two words are exact in a double.
  const V4Double one = {1.0, 1.0, 1.0, 1.0};
  const V4Double word = __builtin_shuffle(rounded, V4Int64{2, 1, 0, 3});
  const V4Double factor = __builtin_shuffle(rounded, one, V4Int64{3, 3, 3, 4});
  const V4Double product = word * factor + kRoundingShift;
  static_assert(sizeof(TInt64RGBA) == sizeof(V4Int64));
  V4Int64 sums, productBits;
  std::memcpy(&sums, static_cast<const void*>(&cell), sizeof sums);
  std::memcpy(&productBits, &product, sizeof productBits);
  sums += productBits - std::bit_cast<int64_t>(kRoundingShift);
  std::memcpy(static_cast<void*>(&cell), &sums, sizeof sums);
}

// The columns from..to whose four reads all lie inside a frame row at
// x0 = x + shift and x0 + 1. They depend on the shift alone, not on the row:
// found once a frame.
struct TInteriorColumns {
  int32_t from = 0, to = -1, shift = 0;
};

// None (from > to) when no column qualifies or a column's x0 is not x + shift
// (a sum that rounds across a whole number).
TInteriorColumns InteriorColumns(int32_t width, int32_t frameWidth, double xOfs) {
  const TInteriorColumns none;
  if (!(std::fabs(xOfs) < 1e9) || frameWidth < 2) return none;
  TInteriorColumns c;
  c.from = std::max(0, static_cast<int32_t>(std::ceil(-xOfs)));
  c.to = std::min(width - 1, static_cast<int32_t>(std::floor(frameWidth - 2 - xOfs)));
  while (c.from <= c.to && c.from + xOfs < 0) ++c.from;
  while (c.to >= c.from && static_cast<int32_t>(c.to + xOfs) > frameWidth - 2) --c.to;
  if (c.from > c.to) return none;
  c.shift = static_cast<int32_t>(c.from + xOfs) - c.from;
  bool regular = true;
  for (int32_t x = c.from; x <= c.to; ++x) regular &= static_cast<int32_t>(x + xOfs) == x + c.shift;
  return regular ? c : none;
}

// The inner columns from..to of AddBilinearRow48 with AVX2 intrinsics: the
// same operations lane by lane in the same order (no multiply-add
// contraction: the target has no FMA), so the sums are bit for bit the same.
// In these columns the whole part of x + xOfs is x + shift, so the fraction
// is taken without a conversion through an integer.
__attribute__((target("avx2"))) inline __m256d LoadWordsAvx2(const uint16_t* p) {
  return _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

__attribute__((target("avx2"))) void AddInteriorAvx2(TInt64RGBA* cells, const uint16_t* t, const uint16_t* b,
                                                     int32_t from, int32_t to, int32_t shift, double xOfs, double fy) {
  const __m256d roundingShift = _mm256_set1_pd(kRoundingShift), one = _mm256_set1_pd(1.0);
  const __m256i shiftBits = _mm256_set1_epi64x(std::bit_cast<int64_t>(kRoundingShift));
  const double gy = 1 - fy;
  ptrdiff_t i = 4 * static_cast<ptrdiff_t>(from + shift);
  __m256d leftTop = LoadWordsAvx2(t + i), leftBottom = LoadWordsAvx2(b + i);
  double xd = from, whole = static_cast<double>(from + shift);
  for (int32_t x = from; x <= to; ++x, xd += 1.0, whole += 1.0, i += 4) {
    const double fx = (xd + xOfs) - whole, gx = 1 - fx;
    const __m256d rightTop = LoadWordsAvx2(t + i + 4), rightBottom = LoadWordsAvx2(b + i + 4);
    __m256d mixed = _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(gy * fx), rightTop),
                                  _mm256_mul_pd(_mm256_set1_pd(gy * gx), leftTop));
    mixed = _mm256_add_pd(mixed, _mm256_mul_pd(_mm256_set1_pd(fy * fx), rightBottom));
    mixed = _mm256_add_pd(mixed, _mm256_mul_pd(_mm256_set1_pd(fy * gx), leftBottom));
    const __m256d rounded = _mm256_sub_pd(_mm256_add_pd(mixed, roundingShift), roundingShift);
    // (red, green, blue, alpha) times (alpha, alpha, alpha, 1), plus the shift.
    const __m256d word = _mm256_permute4x64_pd(rounded, _MM_SHUFFLE(3, 0, 1, 2));
    const __m256d factor = _mm256_blend_pd(_mm256_permute4x64_pd(rounded, _MM_SHUFFLE(3, 3, 3, 3)), one, 0b1000);
    const __m256d product = _mm256_add_pd(_mm256_mul_pd(word, factor), roundingShift);
    auto* cell = reinterpret_cast<__m256i*>(cells + x);
    const __m256i add = _mm256_sub_epi64(_mm256_castpd_si256(product), shiftBits);
    _mm256_storeu_si256(cell, _mm256_add_epi64(_mm256_loadu_si256(cell), add));
    leftTop = rightTop;
    leftBottom = rightBottom;
  }
}

// Adds one row of the bilinearly read frame to the row of sums. A second copy
// for processors with AVX2 (chosen at start) does four words at a time; it
// contracts no multiply-add, so both copies give the same sums.
__attribute__((target_clones("avx2", "default"))) void AddBilinearRow48(TInt64RGBA* cells, int32_t width,
                                                                        const TImageMatrix48& frame, double xOfs,
                                                                        double ys, const TInteriorColumns& interior) {
  if (ys < 0 || !(std::fabs(ys) < 1e9) || !(std::fabs(xOfs) < 1e9)) return;
  const double fy = ys - std::trunc(ys);
  const auto y0 = static_cast<int64_t>(ys);
  const int64_t y1 = y0 + (fy > 0 ? 1 : 0);
  if (y0 >= frame.mHeight) return;  // all four reads outside: nothing to add
  const TRGBTriple48* top = frame.mMatrix.data() + y0 * frame.mWidth;
  const TRGBTriple48* bottom = y1 < frame.mHeight ? frame.mMatrix.data() + y1 * frame.mWidth : nullptr;
  const int32_t frameWidth = frame.mWidth;
  const TRGBTriple48 zero{};
  auto words = [](const TRGBTriple48& c) { return &c.rgbtBlue; };
  int32_t from = interior.from, to = interior.to;
  const int32_t shift = interior.shift;
  if (bottom == nullptr || from > to) from = width, to = width - 1;
  // The inner columns: no tests, the reads side by side (a right read with
  // weight 0 adds exactly nothing).
  const uint16_t* t = words(top[0]);
  const uint16_t* b = bottom != nullptr ? words(bottom[0]) : nullptr;
  // The right words of one column are the left words of the next: each is
  // widened once.
  V4Double leftTop, leftBottom, rightTop, rightBottom;
  if (from <= to) {
    const ptrdiff_t i = 4 * static_cast<ptrdiff_t>(from + shift);
    LoadWords(t + i, leftTop);
    LoadWords(b + i, leftBottom);
  }
  int32_t x = from;
  if (from <= to && pixmath::HasAvx2()) {
    AddInteriorAvx2(cells, t, b, from, to, shift, xOfs, fy);
    x = to + 1;
  }
  for (; x <= to; ++x) {
    const double xs = x + xOfs;
    const double fx = xs - static_cast<int32_t>(xs);
    const ptrdiff_t i = 4 * static_cast<ptrdiff_t>(x + shift);
    LoadWords(t + i + 4, rightTop);
    LoadWords(b + i + 4, rightBottom);
    AddMixed(cells[x], rightTop, leftTop, rightBottom, leftBottom, fx, fy);
    leftTop = rightTop;
    leftBottom = rightBottom;
  }
  // The columns at the borders, each read tested.
  for (x = 0; x < width; ++x) {
    if (x == from) x = to + 1;
    if (x >= width) break;
    const double xs = x + xOfs;
    if (xs < 0 || !(std::fabs(xs) < 1e9)) continue;
    const auto x0 = static_cast<int32_t>(xs);
    if (x0 >= frameWidth) break;
    const double fx = xs - x0;
    const int32_t x1 = x0 + (fx > 0 ? 1 : 0);
    const bool right = x1 < frameWidth;
    V4Double a, b0, c, d;
    LoadWords(words(right ? top[x1] : zero), a);
    LoadWords(words(top[x0]), b0);
    LoadWords(words(bottom != nullptr && right ? bottom[x1] : zero), c);
    LoadWords(words(bottom != nullptr ? bottom[x0] : zero), d);
    AddMixed(cells[x], a, b0, c, d, fx, fy);
  }
}

}  // namespace

bool TImageStack::AddImageMatrix48(const TImageMatrix48& imageMatrix48, double xOfs, double yOfs,
                                   TInterpolationTyp interpolationType) {
  m8BitFrames = false;
  if (mHeight <= 0) return true;
  // Rows are independent: each adds only to its own cells. Pieces of about
  // 16k cells go to whichever thread is free: a thread held up elsewhere
  // does not hold up the whole frame.
  const int32_t rowsPerPiece = std::max<int32_t>(1, 16384 / std::max<int32_t>(mWidth, 1));
  const TInteriorColumns interior = InteriorColumns(mWidth, imageMatrix48.mWidth, xOfs);
  ParallelForPieces(0, mHeight - 1, rowsPerPiece, [&](int32_t y) {
    TInt64RGBA* cells = mMatrix.data() + Index(0, y);
    if (interpolationType == _Bilinear) {
      AddBilinearRow48(cells, mWidth, imageMatrix48, xOfs, y + yOfs, interior);
      return;
    }
    for (int32_t x = 0; x < mWidth; ++x) {
      Add48(cells[x], imageMatrix48.GetInterpolPixel(x + xOfs, y + yOfs, interpolationType));
    }
  });
  return true;
}

bool TImageStack::AddImage48(const ImageT& image, double xOfs, double yOfs, TInterpolationTyp interpolationType) {
  m8BitFrames = false;
  for (int32_t y = 0; y < mHeight; ++y) {
    for (int32_t x = 0; x < mWidth; ++x) {
      int64_t p;
      image.GetInterpolPoint(x + xOfs, y + yOfs, p, interpolationType);
      const TRGBTriple48 c{static_cast<uint16_t>(ImageT::BlueValue(p)), static_cast<uint16_t>(ImageT::GreenValue(p)),
                           static_cast<uint16_t>(ImageT::RedValue(p)), 65535};
      Add48(mMatrix[Index(x, y)], c);
    }
  }
  return true;
}

bool TImageStack::AddImage48WithWeight(const ImageT& image) {
  m8BitFrames = false;
  ParallelFor(0, mHeight - 1, [&](int32_t y) {
    for (int32_t x = 0; x < mWidth; ++x) {
      int64_t p;
      uint16_t w;
      image.GetRGBPointWithWeight(x, y, p, w);
      const int64_t f = int64_t{65535} * w;
      TInt64RGBA& cell = mMatrix[Index(x, y)];
      cell.red += ImageT::RedValue(p) * f;
      cell.green += ImageT::GreenValue(p) * f;
      cell.blue += ImageT::BlueValue(p) * f;
      cell.number += f;
    }
  });
  return true;
}

void TImageStack::AddRow48WithWeight(int32_t y, const uint64_t* words) {
  if (y < 0 || y >= mHeight) return;
  AddWordsWithWeight(mMatrix.data() + Index(0, y), mWidth, words);
}

void TImageStack::AddWordsWithWeight(TInt64RGBA* cells, int32_t width, const uint64_t* words) {
  for (int32_t x = 0; x < width; ++x) {
    const auto p = static_cast<int64_t>(words[x] & static_cast<uint64_t>(ImageT::kRGBMask));
    const int64_t f = int64_t{65535} * static_cast<uint16_t>(words[x] >> 48);
    cells[x].red += ImageT::RedValue(p) * f;
    cells[x].green += ImageT::GreenValue(p) * f;
    cells[x].blue += ImageT::BlueValue(p) * f;
    cells[x].number += f;
  }
}

bool TImageStack::AddImageMatrix24(const TImageMatrix24& imageMatrix24, double xOfs, double yOfs,
                                   TInterpolationTyp interpolationType) {
  m8BitFrames = true;
  for (int32_t y = 0; y < mHeight; ++y) {
    for (int32_t x = 0; x < mWidth; ++x) {
      Add8(mMatrix[Index(x, y)], imageMatrix24.GetInterpolPixel(x + xOfs, y + yOfs, interpolationType));
    }
  }
  return true;
}

bool TImageStack::AddBitmap24(const QImage& bitmap24, double xOfs, double yOfs, TInterpolationTyp interpolationType) {
  if (bitmap24.isNull() || bitmap24.format() != QImage::Format_BGR888 || bitmap24.width() != mWidth ||
      bitmap24.height() != mHeight) {
    return false;
  }
  m8BitFrames = true;
  auto pixel = [&](int32_t x, int32_t y) {
    const uchar* p = bitmap24.constScanLine(y) + 3 * static_cast<size_t>(x);
    return TRGBTriple{p[0], p[1], p[2]};
  };
  // Nearest pixel of a row, when row and column lie inside the bitmap.
  auto addNearestRow = [&](int32_t y, double ys) {
    const int32_t by = pixmath::RoundI(ys);
    if (by < 0 || by >= mHeight) return;
    for (int32_t x = 0; x < mWidth; ++x) {
      const int32_t bx = pixmath::RoundI(x + xOfs);
      if (bx >= 0 && bx < mWidth) Add8(mMatrix[Index(x, y)], pixel(bx, by));
    }
  };
  for (int32_t y = 0; y < mHeight; ++y) {
    const double ys = y + yOfs;
    if (interpolationType == _NoInterpolation) {
      addNearestRow(y, ys);
    } else if (interpolationType == _Bilinear) {
      if (pixmath::FloorI(ys) < 0 || pixmath::CeilI(ys) >= mHeight) {
        addNearestRow(y, ys);
        continue;
      }
      double fy = pixmath::Frac(ys);
      if (fy < 0) fy += 1;
      const int32_t y0 = pixmath::FloorI(ys), y1 = pixmath::CeilI(ys);
      for (int32_t x = 0; x < mWidth; ++x) {
        const double xs = x + xOfs;
        TInt64RGBA& cell = mMatrix[Index(x, y)];
        if (pixmath::FloorI(xs) < 0 || pixmath::CeilI(xs) >= mWidth) {
          Add8(cell, GetBitmapMapPixel(bitmap24, pixmath::RoundI(xs), pixmath::RoundI(ys)));
          continue;
        }
        double fx = pixmath::Frac(xs);
        if (fx < 0) fx += 1;
        const int32_t x0 = pixmath::FloorI(xs), x1 = pixmath::CeilI(xs);
        const TRGBTriple A = pixel(x1, y0), B = pixel(x0, y0), C = pixel(x1, y1), D = pixel(x0, y1);
        const double wa = (1 - fy) * fx, wb = (1 - fy) * (1 - fx), wc = fy * fx, wd = fy * (1 - fx);
        cell.red +=
            static_cast<int64_t>(pixmath::Round(wa * A.rgbtRed + wb * B.rgbtRed + wc * C.rgbtRed + wd * D.rgbtRed));
        cell.green += static_cast<int64_t>(
            pixmath::Round(wa * A.rgbtGreen + wb * B.rgbtGreen + wc * C.rgbtGreen + wd * D.rgbtGreen));
        cell.blue +=
            static_cast<int64_t>(pixmath::Round(wa * A.rgbtBlue + wb * B.rgbtBlue + wc * C.rgbtBlue + wd * D.rgbtBlue));
        cell.number += 1;
      }
    } else {
      for (int32_t x = 0; x < mWidth; ++x) {
        Add8(mMatrix[Index(x, y)], GetInterpolatedMapPixel(bitmap24, x + xOfs, ys, _Bikubisch));
      }
    }
  }
  return true;
}

bool TImageStack::AddImageStack(const TImageStack* imageStack) {
  if (imageStack == nullptr || imageStack->mWidth != mWidth || imageStack->mHeight != mHeight) return false;
  for (size_t i = 0; i < mMatrix.size(); ++i) {
    const TInt64RGBA& s = imageStack->mMatrix[i];
    mMatrix[i].red += s.red;
    mMatrix[i].green += s.green;
    mMatrix[i].blue += s.blue;
    mMatrix[i].number += s.number;
  }
  return true;
}

namespace {

int64_t ToWord(double v) { return static_cast<int64_t>(pixmath::ClampRound(v, 65535)); }

}  // namespace

std::unique_ptr<ImageT> TImageStack::GetStackedImage48() const {
  auto image = std::make_unique<ImageT>();
  if (!image->CreateImage(mWidth, mHeight)) return image;
  const double scale = Scale();
  // Rows on all processors: three divisions a pixel.
  ParallelFor(0, mHeight - 1, [&](int32_t y) {
    for (int32_t x = 0; x < mWidth; ++x) {
      const TInt64RGBA& c = mMatrix[Index(x, y)];
      if (c.number <= 0) continue;  // the new image is already 0 there
      const auto n = static_cast<double>(c.number);
      image->SetPoint(
          x, y, ImageT::RGBPoint(ToWord(c.red / n * scale), ToWord(c.green / n * scale), ToWord(c.blue / n * scale)));
    }
  });
  return image;
}

std::unique_ptr<ImageT> TImageStack::GetWeightedStackedImage48(double sumOfWeights) const {
  auto image = std::make_unique<ImageT>();
  if (!image->CreateImage(mWidth, mHeight)) return image;
  if (!(sumOfWeights > 0)) sumOfWeights = static_cast<double>(GetCell(0, 0).number);
  // Nothing was weighted at all: the picture stays black.
  if (!(sumOfWeights > 0)) return image;
  const double scale = Scale();
  for (int32_t y = 0; y < mHeight; ++y) {
    for (int32_t x = 0; x < mWidth; ++x) {
      const TInt64RGBA& c = mMatrix[Index(x, y)];
      if (c.number <= 0) continue;
      image->SetPoint(x, y,
                      ImageT::RGBPoint(ToWord(c.red / sumOfWeights * scale), ToWord(c.green / sumOfWeights * scale),
                                       ToWord(c.blue / sumOfWeights * scale)));
    }
  }
  return image;
}

std::unique_ptr<ImageT> TImageStack::GetWeightedStackedImage48WithWeight() const {
  auto image = std::make_unique<ImageT>();
  if (!image->CreateImage(mWidth, mHeight)) return image;
  ImageT& out = *image;
  ParallelFor(0, mHeight - 1,
              [&](int32_t y) { WeightedAverageRow48(mMatrix.data() + Index(0, y), mWidth, m8BitFrames, out, y); });
  return image;
}

void TImageStack::WeightedAverageRow48(const TInt64RGBA* cells, int32_t width, bool eightBitFrames, ImageT& image,
                                       int32_t y) {
  const int64_t scale = eightBitFrames ? 255 : 1;
  for (int32_t x = 0; x < width; ++x) {
    const TInt64RGBA& c = cells[x];
    if (c.number <= 0) continue;
    auto word = [&](int64_t sum) { return std::clamp<int64_t>(scale * sum / c.number, 0, 65535); };
    image.SetPoint(x, y, ImageT::RGBPoint(word(c.red), word(c.green), word(c.blue)));
  }
}
