/*
 * Builds new images from old ones, on 64-bit words that hold red, green and blue in three 16-bit
 * fields from the lowest bit upwards. Apart from the plain copy and the mono Sobel gradient, an
 * operation makes a result that starts clear and writes only the pixels that pass its test, so
 * skipped pixels stay black. The tests read the source and never the result, so the outcome does
 * not depend on the order in which rows are visited. The edge operators first cut the region of
 * interest down to the image.
 */
#include "imgproc/image_primitives.h"

#include "imgproc/pixel_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace imgproc;

namespace {

std::unique_ptr<ImageT> NewImage(int32_t width, int32_t height) { return NewResultImage(width, height); }

inline bool NonBlack(uint64_t w) { return (w & kRGBBits) != 0; }

// The word at (x, y), 0 outside the image.
inline uint64_t WordAt(const ImageT& image, int32_t x, int32_t y) {
  return image.isInside(x, y) ? RowOf(image, y)[x] : 0;
}

inline int64_t Clamp16(int64_t v) { return v < 0 ? 0 : (v > 65535 ? 65535 : v); }

}  // namespace

std::unique_ptr<ImageT> CopyOfImage(const ImageT& source) {
  auto image = NewImage(source.Spalten, source.Zeilen);
  if (image == nullptr) return nullptr;
  // Both factors are widened before multiplying, since 50000 x 50000 pixels would already overflow
  // 32 bits. Whole words of 8 bytes are copied, so the bits beside the colours come along.
  std::memcpy(image->_getImageMatrixPointer(), source._getImageMatrixPointer(),
              static_cast<size_t>(source.Spalten) * static_cast<size_t>(source.Zeilen) * 8);
  return image;
}

std::unique_ptr<ImageT> Binaerbild(const ImageT* Quelle, int64_t low, int64_t high, ChannelT Channel) {
  if (!Usable(Quelle)) return nullptr;
  auto result = NewImage(Quelle->Spalten, Quelle->Zeilen);
  if (result == nullptr) return nullptr;
  const int32_t width = Quelle->Spalten;
  // Has to come before the bounds are narrowed: with low 70000 or high -1 the unsigned span below
  // would wrap and every value would match.
  if (!IsValueChannel(Channel) || low > high || low > 65535 || high < 0) return result;  // all clear
  const uint32_t lo = static_cast<uint32_t>(std::max<int64_t>(low, 0));
  const uint32_t span = static_cast<uint32_t>(std::min<int64_t>(high, 65535)) - lo;
  ImageT& out = *result;
  ForRows(0, Quelle->Zeilen - 1, [&](int32_t y) {
    const uint64_t* src = RowOf(*Quelle, y);
    uint64_t* dst = RowOf(out, y);
    // One unsigned compare tests both bounds; a shift picks the channel. The
    // result is formed as a mask: a branch would mispredict on noisy images.
    auto run = [&](auto value) {
      // With bounds 100 and 200, lo is 100 and span 100: a value of 90 wraps to 4294967286 and
      // fails, 150 gives 50 and passes. The 0 or 1 of the comparison, subtracted from 0, becomes a
      // mask of no bits or all bits.
      for (int32_t x = 0; x < width; ++x) dst[x] = kWhite & (uint64_t{0} - uint64_t(value(src[x]) - lo <= span));
    };
    switch (Channel) {
      case _Red_Channel: run([](uint64_t w) { return uint32_t(w & 0xFFFF); }); break;
      case _Green_Channel: run([](uint64_t w) { return uint32_t((w >> 16) & 0xFFFF); }); break;
      case _Blue_Channel: run([](uint64_t w) { return uint32_t((w >> 32) & 0xFFFF); }); break;
      default: run([](uint64_t w) { return uint32_t(Rank(w)); }); break;
    }
  });
  return result;
}

std::unique_ptr<ImageT> RemoveIsolatedPoints(const ImageT* Quelle) {
  if (!Usable(Quelle)) return nullptr;
  auto result = NewImage(Quelle->Spalten, Quelle->Zeilen);
  if (result == nullptr) return nullptr;
  const int32_t width = Quelle->Spalten, height = Quelle->Zeilen;
  ImageT& out = *result;
  ForRows(0, height - 1, [&](int32_t y) {
    const uint64_t* row = RowOf(*Quelle, y);
    const uint64_t* up = y > 0 ? RowOf(*Quelle, y - 1) : nullptr;
    const uint64_t* down = y + 1 < height ? RowOf(*Quelle, y + 1) : nullptr;
    uint64_t* dst = RowOf(out, y);
    for (int32_t x = 0; x < width; ++x) {
      if (!NonBlack(row[x])) continue;
      // Neighbours are looked up in the source, so removals do not cascade and two adjoining
      // pixels keep each other. Diagonal contact does not count.
      const bool kept = (x > 0 && NonBlack(row[x - 1])) || (x + 1 < width && NonBlack(row[x + 1])) ||
                        (up != nullptr && NonBlack(up[x])) || (down != nullptr && NonBlack(down[x]));
      if (kept) dst[x] = row[x] & kRGBBits;
    }
  });
  return result;
}

std::unique_ptr<ImageT> DetectEdgesRGB(const ImageT* Quelle, const RoIT& RoI, int32_t t, int32_t o, bool allPixels) {
  if (!Usable(Quelle)) return nullptr;
  auto result = NewImage(Quelle->Spalten, Quelle->Zeilen);
  if (result == nullptr) return nullptr;
  RoIT roi = RoI;
  if (!ClipToImage(*Quelle, roi)) return result;
  const int64_t offset = int64_t(o) * 255, limit = int64_t(t) * 765;
  // The weights add up to 0, so a flat area gives just the offset. A pixel 1000 darker than its
  // eight neighbours gives +12000, one 1000 brighter gives -12000, which shows only as far as the
  // offset lifts it above 0.
  static constexpr int kKernel[3][3] = {{1, 2, 1}, {2, -12, 2}, {1, 2, 1}};
  ImageT& out = *result;
  ForRows(roi.ymin, roi.ymax, [&](int32_t y) {
    uint64_t* dst = RowOf(out, y);
    const uint64_t* row = RowOf(*Quelle, y);
    for (int32_t x = roi.xmin; x <= roi.xmax; ++x) {
      if (!allPixels && (row[x] & kInfo) == 0) continue;
      int64_t r = 0, g = 0, b = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          // Neighbours outside the RoI are still read; those outside the image count as black and
          // lower the response along its border.
          const uint64_t w = WordAt(*Quelle, x + dx, y + dy);
          const int k = kKernel[dy + 1][dx + 1];
          r += k * Red(w);
          g += k * Green(w);
          b += k * Blue(w);
        }
      }
      // Clamped before the sum, so that a strongly negative channel cannot cancel the others.
      r = Clamp16(r + offset);
      g = Clamp16(g + offset);
      b = Clamp16(b + offset);
      if (r + g + b > limit) dst[x] = Rgb(uint64_t(r), uint64_t(g), uint64_t(b));
    }
  });
  return result;
}

namespace {

// Contiguous non-black pixels from (x, y) stepping by (dx, dy), not counting
// (x, y) itself, while the position stays within [lo, hi] along the step.
int32_t RunFrom(const ImageT& image, int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t lo, int32_t hi) {
  // Exactly one of dx and dy must be nonzero: the bounds are tested only on the coordinate that
  // moves.
  int32_t n = 0;
  for (;;) {
    x += dx;
    y += dy;
    const int32_t along = dx != 0 ? x : y;
    if (along < lo || along > hi || !NonBlack(WordAt(image, x, y))) return n;
    ++n;
  }
}

// One pass of the thinning: runs along `major` (rows of a column, or columns
// of a row); a run's middle is set when the band across it is at least as wide
// as the run is long (the centre pixel counts in the column pass only).
void SkeletonPass(const ImageT& src, ImageT& out, const RoIT& roi, bool columns) {
  const int32_t outerLo = columns ? roi.xmin : roi.ymin, outerHi = columns ? roi.xmax : roi.ymax;
  const int32_t innerLo = columns ? roi.ymin : roi.xmin, innerHi = columns ? roi.ymax : roi.xmax;
  for (int32_t a = outerLo; a <= outerHi; ++a) {
    bool open = false;
    int32_t start = 0;
    for (int32_t b = innerLo; b <= innerHi; ++b) {
      const int32_t x = columns ? a : b, y = columns ? b : a;
      const bool set = NonBlack(WordAt(src, x, y));
      if (!open && set) {
        open = true;
        start = b;
      } else if (open && !set) {
        open = false;
        // b is the first black pixel after the run. A run over 4..8 ends with b = 9, n = 5 and m =
        // 6; an even run over 4..7 also gives 6, the upper of its two middle pixels.
        const int32_t n = b - start, m = (start + b) / 2;
        const int32_t mx = columns ? a : m, my = columns ? m : a;
        // Decides ties: in a free-standing 3 x 3 block the column pass counts 1 + 1 + 1 = 3
        // against a run of 3 and sets the middle, while the row pass counts only 2 and sets
        // nothing.
        int32_t count = columns ? 1 : 0;
        if (columns) {
          count += RunFrom(src, mx, my, -1, 0, roi.xmin, roi.xmax) + RunFrom(src, mx, my, 1, 0, roi.xmin, roi.xmax);
        } else {
          count += RunFrom(src, mx, my, 0, -1, roi.ymin, roi.ymax) + RunFrom(src, mx, my, 0, 1, roi.ymin, roi.ymax);
        }
        if (count >= n) out.SetPoint(mx, my, int64_t(kWhite));
      }
    }
  }
}

}  // namespace

std::unique_ptr<ImageT> SkeletonizeEdges(const ImageT* Quelle, const RoIT& RoI) {
  if (!Usable(Quelle)) return nullptr;
  auto result = NewImage(Quelle->Spalten, Quelle->Zeilen);
  if (result == nullptr) return nullptr;
  RoIT roi = RoI;
  if (!ClipToImage(*Quelle, roi)) return result;
  // Both passes read the untouched source and only add white points, so the result is the union of
  // the two.
  SkeletonPass(*Quelle, *result, roi, true);
  SkeletonPass(*Quelle, *result, roi, false);
  return result;
}

std::unique_ptr<TImageMatrixMono16> SobelXYMono(const TImageMatrixMono16* Quelle, const RoIT& RoI, int32_t t,
                                                int32_t o) {
  if (Quelle == nullptr) return nullptr;
  auto result = std::make_unique<TImageMatrixMono16>(Quelle->mWidth, Quelle->mHeight);
  RoIT roi = RoI;
  roi.xmin = std::max(roi.xmin, 0);
  roi.ymin = std::max(roi.ymin, 0);
  roi.xmax = std::min(roi.xmax, Quelle->mWidth - 1);
  roi.ymax = std::min(roi.ymax, Quelle->mHeight - 1);
  if (roi.xmin > roi.xmax || roi.ymin > roi.ymax) return result;
  const int64_t threshold = int64_t(t) * 255, offset = int64_t(o) * 255;
  // g1 smooths along the row and differences across rows, g2 the other way round. A vertical step
  // from 0 to 100 gives g2 = -400 and a magnitude of 400; the weights are not divided out.
  static constexpr int kSmooth[3] = {1, 2, 1}, kDiff[3] = {1, 0, -1};
  TImageMatrixMono16& out = *result;
  ForRows(roi.ymin, roi.ymax, [&](int32_t y) {
    for (int32_t x = roi.xmin; x <= roi.xmax; ++x) {
      int64_t g1 = 0, g2 = 0;
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          const int64_t p = Quelle->GetPoint(x + dx, y + dy);
          g1 += p * kSmooth[dx + 1] * kDiff[dy + 1];
          g2 += p * kDiff[dx + 1] * kSmooth[dy + 1];
        }
      }
      int64_t v = Clamp16(static_cast<int64_t>(std::nearbyint(std::sqrt(double(g1 * g1 + g2 * g2)))) + offset);
      // The offset is taken off again so that the threshold applies to the magnitude: with o = 10
      // and t = 4, a magnitude of 900 is stored as 3450, falls short of 1020 and becomes 0, not
      // the offset 2550.
      if (std::llabs(v - offset) < threshold) v = 0;
      out.SetPoint(x, y, static_cast<uint16_t>(v));
      out.SetIsMasked(x, y, Quelle->GetIsMasked(x, y));
    }
  });
  return result;
}
