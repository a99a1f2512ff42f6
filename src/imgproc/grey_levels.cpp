// Grey-value spread, contrast range and linear stretch (declared in
// image_primitives.h).
#include "imgproc/image_primitives.h"

#include "imgproc/pixel_rows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace imgproc;

namespace {

// Level table of the spread: the cumulative histogram between the lowest and
// highest used levels, centred on each level, scaled onto lo..hi.
std::array<int64_t, 256> SpreadTable(const std::array<int64_t, 256>& H, int32_t lo, int32_t hi) {
  std::array<int64_t, 256> F{};
  int32_t i = 0, j = 255;
  while (i < 255 && H[size_t(i)] == 0) ++i;
  while (j > 0 && H[size_t(j)] == 0) --j;
  if (j < i) return F;  // no flagged pixel: the table is never read
  int64_t N = 0;
  for (int32_t l = i; l <= j; ++l) N += H[size_t(l)];
  const double denominator = double(N) - double(H[size_t(i)] + H[size_t(j)]) / 2.0;
  int64_t C = 0;
  for (int32_t l = 0; l <= 255; ++l) {
    if (l < i) {
      F[size_t(l)] = 0;
    } else if (l > j) {
      F[size_t(l)] = 255;
    } else {
      C += H[size_t(l)];
      // One used level only: no spread to make, it goes to lo.
      const double centred = double(C) - double(H[size_t(l)] + H[size_t(i)]) / 2.0;
      const double v = denominator > 0 ? lo + double(hi - lo) / denominator * centred : lo;
      F[size_t(l)] = static_cast<int64_t>(std::nearbyint(v));
    }
  }
  return F;
}

}  // namespace

std::unique_ptr<ImageT> SpreadGreyValues(const ImageT* Quelle, int32_t lo, int32_t hi) {
  if (!Usable(Quelle)) return nullptr;
  auto result = NewResultImage(Quelle->Spalten, Quelle->Zeilen);
  if (result == nullptr) return nullptr;
  std::array<int64_t, 256> H{};
  for (int32_t y = 0; y < Quelle->Zeilen; ++y) {
    const uint64_t* row = RowOf(*Quelle, y);
    for (int32_t x = 0; x < Quelle->Spalten; ++x)
      if (row[x] & kInfo) ++H[size_t(Rank(row[x]) >> 8)];
  }
  const auto F = SpreadTable(H, lo, hi);
  for (int32_t y = 0; y < Quelle->Zeilen; ++y) {
    const uint64_t* row = RowOf(*Quelle, y);
    uint64_t* dst = RowOf(*result, y);
    for (int32_t x = 0; x < Quelle->Spalten; ++x) {
      const uint64_t w = row[x];
      if ((w & kInfo) == 0) continue;  // stays black, flag clear
      const int32_t g = Rank(w) >> 8;
      const int64_t s = F[size_t(g)] - g;
      auto level = [s](int32_t channel) { return uint64_t(std::clamp<int64_t>((channel >> 8) + s, 0, 255) * 256); };
      dst[x] = kInfo | Rgb(level(Red(w)), level(Green(w)), level(Blue(w)));
    }
  }
  return result;
}

namespace {

// Takes up to k pixels off the histogram starting at level `level` and moving
// by `step` while `more(level)` holds; returns the first level left non-empty.
template <class More>
int32_t ClipEnd(std::array<int64_t, 256>& H, int32_t level, int32_t step, int64_t k, More more) {
  while (k > 0 && more(level)) {
    H[size_t(level)] -= k;
    if (H[size_t(level)] < 0) {
      k = -H[size_t(level)];
      H[size_t(level)] = 0;
    } else {
      k = 0;
    }
    if (H[size_t(level)] == 0) level += step;
  }
  return level;
}

}  // namespace

void GetContrastRange(const ImageT* Quelle, int32_t& L, int32_t& U, int32_t& r, int32_t& s, float q) {
  if (q <= 0 || q > 1) q = 1.0f;
  if (U <= L || L < 0 || L > 255 || U < 0 || U > 255) {
    L = 0;
    U = 255;
  }
  std::array<int64_t, 256> H{};
  if (Usable(Quelle)) {
    for (int32_t y = 0; y < Quelle->Zeilen; ++y) {
      const uint64_t* row = RowOf(*Quelle, y);
      for (int32_t x = 0; x < Quelle->Spalten; ++x) ++H[size_t(Rank(row[x]) >> 8)];
    }
  }
  int64_t c = 0;
  for (int32_t l = L; l <= U; ++l) c += H[size_t(l)];
  const auto k = static_cast<int64_t>(std::nearbyint(double(c) * (1.0 - double(q)) / 2.0));
  // Both searches stop at the limits, so an empty range gives L..U.
  r = L;
  while (r < U && H[size_t(r)] == 0) ++r;
  r = ClipEnd(H, r, 1, k, [&](int32_t l) { return l < U; });
  s = U;
  while (s > r && H[size_t(s)] == 0) --s;
  s = ClipEnd(H, s, -1, k, [&](int32_t l) { return l > r; });
  if (r >= s) r = s - 1;
  if (r < 0) {
    r = 0;
    s = std::max(s, 1);
  }
}

std::unique_ptr<ImageT> StretchContrast(const ImageT* Quelle, int32_t a, int32_t b, int32_t c, int32_t d) {
  if (!Usable(Quelle) || a >= b || c >= d) return nullptr;
  auto result = NewResultImage(Quelle->Spalten, Quelle->Zeilen);
  if (result == nullptr) return nullptr;
  const float e = (float(c) + float(d)) / 2.0f, f = (float(b) - float(a)) / (float(d) - float(c)),
              g = (float(a) + float(b)) / 2.0f;
  std::vector<uint16_t> table(65536);
  for (int32_t v = 0; v <= 65535; ++v)
    table[size_t(v)] = uint16_t(std::clamp<double>(std::nearbyint((v - double(e)) * double(f) + double(g)), 0, 65535));
  ImageT& out = *result;
  ForRows(0, Quelle->Zeilen - 1, [&](int32_t y) {
    const uint64_t* row = RowOf(*Quelle, y);
    uint64_t* dst = RowOf(out, y);
    for (int32_t x = 0; x < Quelle->Spalten; ++x)
      dst[x] = Rgb(table[size_t(Red(row[x]))], table[size_t(Green(row[x]))], table[size_t(Blue(row[x]))]);
  });
  return result;
}
