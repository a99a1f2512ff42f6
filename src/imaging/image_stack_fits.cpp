/*
 * Turns integer pixel sums into float FITS pictures through one shared row routine, which takes
 * the division as a function. Whole stacks run it over their rows in parallel; callers with their
 * own cells create the picture first and hand in single rows.
 */
#include "imaging/image_stack_fits.h"

#include "imaging/fits_file.h"
#include "imaging/image_stack.h"
#include "numerics/parallel_for.h"

#include <vector>

namespace {

std::unique_ptr<TFITSImage> NewFloatFITS(int32_t width, int32_t height) {
  auto fits = TFITSImage::CreateNew(TFITSImage::kFloat32, width, height);
  if (!fits->HasPixels()) return fits;
  fits->SetFitskey("DATAMIN", "0");
  fits->SetFitskey("DATAMAX", "65535");
  return fits;
}

// With height 100, picture row 0 lands in FITS row 99.
template <class Value>
void RowToFloatFITS(const TInt64RGBA* cells, int32_t width, TFITSImage& out, int32_t y, Value value) {
  // One buffer per thread, kept between calls, so parallel rows don't overwrite each other.
  thread_local std::vector<TFITSColor> row;
  // Clears what the previous row left, since cells without weight are skipped below.
  row.assign(size_t(width), TFITSColor{});
  for (int32_t x = 0; x < width; ++x) {
    const TInt64RGBA& c = cells[x];
    if (c.number > 0) row[size_t(x)] = value(c);
  }
  // FITS rows run from the bottom.
  out.SetRowFITS(out.GetHeight() - 1 - y, row.data());
}

template <class Value>
std::unique_ptr<TFITSImage> StackToFloatFITS(const TImageStack& stack, Value value) {
  auto fits = NewFloatFITS(stack.mWidth, stack.mHeight);
  if (!fits->HasPixels()) return fits;
  TFITSImage& out = *fits;
  ParallelFor(0, stack.mHeight - 1, [&](int32_t y) {
    RowToFloatFITS(stack.mMatrix.data() + size_t(y) * size_t(stack.mWidth), stack.mWidth, out, y, value);
  });
  return fits;
}

// Needs number > 0, which RowToFloatFITS checks. Reds 1000 and 3000, both at alpha 65535, average
// 2000.
TFITSColor Average(const TInt64RGBA& c) {
  const auto n = static_cast<double>(c.number);
  return TFITSColor{c.red / n, c.green / n, c.blue / n};
}

}  // namespace

std::unique_ptr<TFITSImage> GetStackedFITSImageFloat32(const TImageStack& stack) {
  return StackToFloatFITS(stack, Average);
}

std::unique_ptr<TFITSImage> GetStackedFITSImageFloat32Grayscale(const TImageStack& stack) {
  return GetStackedFITSImageFloat32(stack);
}

std::unique_ptr<TFITSImage> GetWeightedStackedFITSImageFloat32(const TImageStack& stack, double sumOfWeights) {
  // The negated test sends NaN to the fallback too.
  if (!(sumOfWeights > 0)) sumOfWeights = static_cast<double>(stack.GetCell(0, 0).number);
  const bool divisible = sumOfWeights > 0;
  return StackToFloatFITS(stack, [sumOfWeights, divisible](const TInt64RGBA& c) {
    if (!divisible) return TFITSColor{};
    return TFITSColor{c.red / sumOfWeights, c.green / sumOfWeights, c.blue / sumOfWeights};
  });
}

std::unique_ptr<TFITSImage> NewStackedFITSImageFloat32(int32_t width, int32_t height) {
  return NewFloatFITS(width, height);
}

void StackedRowToFITSFloat32(const TInt64RGBA* cells, int32_t width, TFITSImage& fits, int32_t y) {
  // The width must match because SetRowFITS gets a bare pointer without a length.
  if (y < 0 || y >= fits.GetHeight() || width != fits.GetWidth()) return;
  RowToFloatFITS(cells, width, fits, y, Average);
}
