// Box and median filters, grey-value spread and contrast stretch (declared in
// image_primitives.h).
#include "imgproc/image_primitives.h"

#include "imgproc/pixel_rows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace imgproc;

namespace {

// Column sums of the three channels over the rows of the window, for the
// columns [c0, c1] of the image.
struct ColumnSums {
  std::vector<int64_t> r, g, b;
  void Resize(size_t n) {
    r.assign(n, 0);
    g.assign(n, 0);
    b.assign(n, 0);
  }
  void Add(const uint64_t* row, int32_t c0, int32_t c1, int sign) {
    int64_t* pr = r.data();
    int64_t* pg = g.data();
    int64_t* pb = b.data();
    const uint64_t* words = row + c0;
    const int32_t n = c1 - c0 + 1;
    if (sign > 0) {
      for (int32_t i = 0; i < n; ++i) {
        const uint64_t w = words[i];
        pr[i] += int64_t(w & 0xFFFF);
        pg[i] += int64_t((w >> 16) & 0xFFFF);
        pb[i] += int64_t((w >> 32) & 0xFFFF);
      }
    } else {
      for (int32_t i = 0; i < n; ++i) {
        const uint64_t w = words[i];
        pr[i] -= int64_t(w & 0xFFFF);
        pg[i] -= int64_t((w >> 16) & 0xFFFF);
        pb[i] -= int64_t((w >> 32) & 0xFFFF);
      }
    }
  }
};

// Rounded mean with the low byte cleared. d*d is odd, so a mean never ends in
// exactly one half and rounding to nearest needs no tie rule. The quotient
// comes from a multiplication, corrected by one where it rounded across an
// integer, which is much faster than an integer division per channel.
struct MeanDivider {
  int64_t twoArea;
  double inverse;
  explicit MeanDivider(int64_t area) : twoArea(2 * area), inverse(1.0 / double(2 * area)) {}
  uint64_t Level(int64_t sum) const {
    const int64_t n = 2 * sum + twoArea / 2;
    auto k = static_cast<int64_t>(double(n) * inverse);
    if ((k + 1) * twoArea <= n) ++k;
    if (k * twoArea > n) --k;
    return static_cast<uint64_t>(k) & ~uint64_t(0xFF);
  }
};

void MeanBand(const ImageT& src, ImageT& out, const RoIT& roi, int32_t h, int32_t y0, int32_t y1) {
  const int32_t height = src.Zeilen;
  const int32_t c0 = std::max(roi.xmin - h, 0), c1 = std::min(roi.xmax + h, src.Spalten - 1);
  const MeanDivider mean(int64_t(2 * h + 1) * (2 * h + 1));
  ColumnSums cs;
  cs.Resize(size_t(c1 - c0 + 1));
  for (int32_t yy = std::max(y0 - h, 0); yy <= std::min(y0 + h, height - 1); ++yy) cs.Add(RowOf(src, yy), c0, c1, 1);
  for (int32_t y = y0; y <= y1; ++y) {
    if (y > y0) {
      if (y - h - 1 >= 0) cs.Add(RowOf(src, y - h - 1), c0, c1, -1);
      if (y + h < height) cs.Add(RowOf(src, y + h), c0, c1, 1);
    }
    // Horizontal window over the column sums; columns outside the image add 0.
    int64_t r = 0, g = 0, b = 0;
    for (int32_t x = std::max(roi.xmin - h, c0); x <= std::min(roi.xmin + h, c1); ++x) {
      r += cs.r[size_t(x - c0)];
      g += cs.g[size_t(x - c0)];
      b += cs.b[size_t(x - c0)];
    }
    const uint64_t* srcRow = RowOf(src, y);
    uint64_t* dst = RowOf(out, y);
    for (int32_t x = roi.xmin; x <= roi.xmax; ++x) {
      if (x > roi.xmin) {
        const int32_t leave = x - h - 1, enter = x + h;
        if (leave >= c0) {
          r -= cs.r[size_t(leave - c0)];
          g -= cs.g[size_t(leave - c0)];
          b -= cs.b[size_t(leave - c0)];
        }
        if (enter <= c1) {
          r += cs.r[size_t(enter - c0)];
          g += cs.g[size_t(enter - c0)];
          b += cs.b[size_t(enter - c0)];
        }
      }
      dst[x] = (srcRow[x] & kInfo) | Rgb(mean.Level(r), mean.Level(g), mean.Level(b));
    }
  }
}

// A new image with the source's words outside the RoI (the filters write
// every pixel inside it); none when it cannot be made.
std::unique_ptr<ImageT> CopyOutsideRoI(const ImageT& src, const RoIT& roi) {
  auto out = NewResultImage(src.Spalten, src.Zeilen);
  if (out == nullptr) return nullptr;
  for (int32_t y = 0; y < src.Zeilen; ++y) {
    const uint64_t* from = RowOf(src, y);
    uint64_t* to = RowOf(*out, y);
    if (y < roi.ymin || y > roi.ymax) {
      std::copy(from, from + src.Spalten, to);
    } else {
      std::copy(from, from + roi.xmin, to);
      std::copy(from + roi.xmax + 1, from + src.Spalten, to + roi.xmax + 1);
    }
  }
  return out;
}

}  // namespace

std::unique_ptr<ImageT> MeanFilter(const ImageT* Quelle, int32_t w, const RoIT& RoI) {
  if (!Usable(Quelle)) return nullptr;
  RoIT roi = RoI;
  if (!ClipToImage(*Quelle, roi)) return CopyOfImage(*Quelle);
  auto result = CopyOutsideRoI(*Quelle, roi);
  if (result == nullptr) return nullptr;
  // A window wider than twice the image adds only zeros beyond it.
  const int32_t limit = 2 * std::max(Quelle->Spalten, Quelle->Zeilen) + 1;
  const int32_t d = std::clamp(w % 2 == 0 ? w + 1 : w, 1, limit | 1);
  const int32_t h = d / 2;
  ImageT& out = *result;
  ForRowBands(roi.ymin, roi.ymax, [&](int32_t y0, int32_t y1) { MeanBand(*Quelle, out, roi, h, y0, y1); });
  return result;
}

namespace {

inline void Sort2(uint16_t& a, uint16_t& b) {
  const uint16_t lo = std::min(a, b), hi = std::max(a, b);
  a = lo;
  b = hi;
}

#if defined(__SSE2__)
// Unsigned 16-bit minimum and maximum from the saturating subtraction (SSE2
// has them only for signed values).
inline __m128i MinU16(__m128i a, __m128i b) { return _mm_sub_epi16(a, _mm_subs_epu16(a, b)); }
inline __m128i MaxU16(__m128i a, __m128i b) { return _mm_add_epi16(b, _mm_subs_epu16(a, b)); }
inline void Sort2(__m128i& a, __m128i& b) {
  const __m128i d = _mm_subs_epu16(a, b);
  a = _mm_sub_epi16(a, d);
  b = _mm_add_epi16(b, d);
}
inline __m128i Load(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
#endif

// Median of 3x3 over interleaved 16-bit lanes (four per pixel, so the
// horizontal neighbours of a lane lie 4 lanes away): every column of three is
// sorted, then the median is the median of (max of the lows, median of the
// middles, min of the highs) of three neighbouring columns. up/mid/down hold
// n + 8 lanes (one pixel of padding each side); out receives n lanes.
void Median3Lanes(const uint16_t* up, const uint16_t* mid, const uint16_t* down, int32_t n, uint16_t* lo, uint16_t* md,
                  uint16_t* hi, uint16_t* out) {
  int32_t i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= n + 8; i += 8) {
    __m128i a = Load(up + i), b = Load(mid + i), c = Load(down + i);
    Sort2(a, b);
    Sort2(b, c);
    Sort2(a, b);
    Store(lo + i, a);
    Store(md + i, b);
    Store(hi + i, c);
  }
#endif
  for (; i < n + 8; ++i) {
    uint16_t a = up[i], b = mid[i], c = down[i];
    Sort2(a, b);
    Sort2(b, c);
    Sort2(a, b);
    lo[i] = a;
    md[i] = b;
    hi[i] = c;
  }
  i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= n; i += 8) {
    const __m128i l = MaxU16(MaxU16(Load(lo + i), Load(lo + i + 4)), Load(lo + i + 8));
    const __m128i h = MinU16(MinU16(Load(hi + i), Load(hi + i + 4)), Load(hi + i + 8));
    __m128i m0 = Load(md + i), m1 = Load(md + i + 4), m2 = Load(md + i + 8);
    Sort2(m0, m1);
    Sort2(m1, m2);
    Sort2(m0, m1);
    __m128i a = l, b = m1, c = h;
    Sort2(a, b);
    Sort2(b, c);
    Sort2(a, b);
    Store(out + i, b);
  }
#endif
  for (; i < n; ++i) {
    const uint16_t l = std::max(std::max(lo[i], lo[i + 4]), lo[i + 8]);
    const uint16_t h = std::min(std::min(hi[i], hi[i + 4]), hi[i + 8]);
    uint16_t m0 = md[i], m1 = md[i + 4], m2 = md[i + 8];
    Sort2(m0, m1);
    Sort2(m1, m2);
    Sort2(m0, m1);
    uint16_t a = l, b = m1, c = h;
    Sort2(a, b);
    Sort2(b, c);
    Sort2(a, b);
    out[i] = b;
  }
}

// Row y as 16-bit lanes with one black pixel each side; all black outside
// the image. The words are copied, not reinterpreted.
void PaddedLanes(const ImageT& src, int32_t y, std::vector<uint16_t>& lanes) {
  std::fill(lanes.begin(), lanes.end(), uint16_t(0));
  if (y >= 0 && y < src.Zeilen) std::memcpy(lanes.data() + 4, RowOf(src, y), size_t(src.Spalten) * 8);
}

void Median3Band(const ImageT& src, ImageT& out, const RoIT& roi, int32_t y0, int32_t y1) {
  const size_t lanes = size_t(src.Spalten + 2) * 4;
  std::array<std::vector<uint16_t>, 3> rows;
  for (auto& r : rows) r.assign(lanes, 0);
  std::vector<uint16_t> lo(lanes), md(lanes), hi(lanes), med(lanes);
  PaddedLanes(src, y0 - 1, rows[0]);
  PaddedLanes(src, y0, rows[1]);
  const int32_t n = (roi.xmax - roi.xmin + 1) * 4;
  for (int32_t y = y0; y <= y1; ++y) {
    PaddedLanes(src, y + 1, rows[size_t((y - y0 + 2) % 3)]);
    // Lane of pixel x is 4 (x + 1); the window of x starts one pixel left.
    const size_t first = size_t(roi.xmin) * 4;
    Median3Lanes(rows[size_t((y - y0) % 3)].data() + first, rows[size_t((y - y0 + 1) % 3)].data() + first,
                 rows[size_t((y - y0 + 2) % 3)].data() + first, n, lo.data(), md.data(), hi.data(), med.data());
    const uint64_t* srcRow = RowOf(src, y);
    uint64_t* dst = RowOf(out, y) + roi.xmin;
    std::memcpy(dst, med.data(), size_t(n) * 2);
    // The top field is no colour: it takes the source's flag, weight 0.
    for (int32_t i = 0; i < n / 4; ++i) dst[i] = (dst[i] & kRGBBits) | (srcRow[roi.xmin + i] & kInfo);
  }
}

// Any window: the n samples of each channel, partially ordered to the middle.
void MedianRow(const ImageT& src, ImageT& out, const RoIT& roi, int32_t d, int32_t y) {
  const int32_t h = d / 2, n = d * d;
  std::vector<uint16_t> samples[3];
  for (auto& s : samples) s.resize(size_t(n));
  const uint64_t* srcRow = RowOf(src, y);
  uint64_t* dst = RowOf(out, y);
  for (int32_t x = roi.xmin; x <= roi.xmax; ++x) {
    size_t k = 0;
    for (int32_t yy = y - h; yy <= y + h; ++yy) {
      const bool rowInside = yy >= 0 && yy < src.Zeilen;
      const uint64_t* row = rowInside ? RowOf(src, yy) : nullptr;
      for (int32_t xx = x - h; xx <= x + h; ++xx, ++k) {
        const uint64_t w = (rowInside && xx >= 0 && xx < src.Spalten) ? row[xx] : 0;
        samples[0][k] = uint16_t(w);
        samples[1][k] = uint16_t(w >> 16);
        samples[2][k] = uint16_t(w >> 32);
      }
    }
    uint64_t m[3];
    for (int c = 0; c < 3; ++c) {
      auto mid = samples[c].begin() + (n - 1) / 2;
      std::nth_element(samples[c].begin(), mid, samples[c].end());
      m[c] = *mid;
    }
    dst[x] = (srcRow[x] & kInfo) | Rgb(m[0], m[1], m[2]);
  }
}

}  // namespace

std::unique_ptr<ImageT> Medianbildung(const ImageT* Quelle, int32_t w, const RoIT& RoI) {
  if (!Usable(Quelle)) return nullptr;
  const int32_t d = std::min(w % 2 == 0 ? w + 1 : w, 21);
  RoIT roi = RoI;
  if (d <= 1 || !ClipToImage(*Quelle, roi)) return CopyOfImage(*Quelle);
  auto result = CopyOutsideRoI(*Quelle, roi);
  if (result == nullptr) return nullptr;
  ImageT& out = *result;
  if (d == 3) {
    ForRowBands(roi.ymin, roi.ymax, [&](int32_t y0, int32_t y1) { Median3Band(*Quelle, out, roi, y0, y1); });
  } else {
    ForRows(roi.ymin, roi.ymax, [&](int32_t y) { MedianRow(*Quelle, out, roi, d, y); });
  }
  return result;
}
