#include "imaging/image_stack_fits.h"

#include "imaging/fits_file.h"
#include "imaging/image_stack.h"
#include "numerics/parallel_for.h"

#include <vector>

namespace {

template <class Value>
std::unique_ptr<TFITSImage> StackToFloatFITS(const TImageStack& stack, Value value) {
  auto fits = TFITSImage::CreateNew(TFITSImage::kFloat32, stack.mWidth, stack.mHeight);
  if (!fits->HasPixels()) return fits;
  TFITSImage& out = *fits;
  ParallelFor(0, stack.mHeight - 1, [&](int32_t y) {
    thread_local std::vector<TFITSColor> row;
    row.assign(size_t(stack.mWidth), TFITSColor{});
    for (int32_t x = 0; x < stack.mWidth; ++x) {
      const TInt64RGBA c = stack.GetCell(x, y);
      if (c.number > 0) row[size_t(x)] = value(c);
    }
    // FITS rows run from the bottom.
    out.SetRowFITS(stack.mHeight - 1 - y, row.data());
  });
  fits->SetFitskey("DATAMIN", "0");
  fits->SetFitskey("DATAMAX", "65535");
  return fits;
}

}  // namespace

std::unique_ptr<TFITSImage> GetStackedFITSImageFloat32(const TImageStack& stack) {
  return StackToFloatFITS(stack, [](const TInt64RGBA& c) {
    const auto n = static_cast<double>(c.number);
    return TFITSColor{c.red / n, c.green / n, c.blue / n};
  });
}

std::unique_ptr<TFITSImage> GetStackedFITSImageFloat32Grayscale(const TImageStack& stack) {
  return GetStackedFITSImageFloat32(stack);
}

std::unique_ptr<TFITSImage> GetWeightedStackedFITSImageFloat32(const TImageStack& stack, double sumOfWeights) {
  if (!(sumOfWeights > 0)) sumOfWeights = static_cast<double>(stack.GetCell(0, 0).number);
  const bool divisible = sumOfWeights > 0;
  return StackToFloatFITS(stack, [sumOfWeights, divisible](const TInt64RGBA& c) {
    if (!divisible) return TFITSColor{};
    return TFITSColor{c.red / sumOfWeights, c.green / sumOfWeights, c.blue / sumOfWeights};
  });
}
