// Reading an image between its pixels: nearest, bilinear and bicubic
// samples one at a time or a row of positions at once (with AVX2 where the
// processor has it), the map readers, and drawing an image turned and zoomed.

#include "imaging/image_t.h"
#include "imaging/bicubic_mix.h"

#include "numerics/parallel_for.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <immintrin.h>

namespace {

using pixmath::CeilI;
using pixmath::FloorI;
using pixmath::Frac;
using pixmath::HasAvx2;
using pixmath::RoundHalfEven;
using pixmath::RoundI;

// Positions this far out read outside every image; rejecting them early keeps
// all index arithmetic inside 32 bits (and NaN fails the test too).
bool UsablePosition(double x, double y) { return std::fabs(x) < 1e9 && std::fabs(y) < 1e9; }

inline uint32_t Channel(int64_t p, int shift) { return static_cast<uint32_t>((p >> shift) & 0xFFFF); }

// The picture's words for the per-pixel readers of the loops below: rows
// addressed once, bounds tested once per pixel. Positions must be usable.
struct PixelGrid {
  const uint64_t* base;
  int32_t width, height;
  explicit PixelGrid(const ImageT& image)
      : base(reinterpret_cast<const uint64_t*>(image._getImageMatrixPointer())),
        width(image.Spalten),
        height(image.Zeilen) {}
  const uint64_t* Row(int32_t y) const { return base + (static_cast<int64_t>(height) - 1 - y) * width; }
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  int64_t At(int32_t x, int32_t y) const {
    return Inside(x, y) ? static_cast<int64_t>(Row(y)[x] & static_cast<uint64_t>(ImageT::kRGBMask)) : 0;
  }

  int64_t Nearest(double x, double y) const {
    return At(static_cast<int32_t>(RoundHalfEven(x)), static_cast<int32_t>(RoundHalfEven(y)));
  }

  // 16-bit fixed point; the weights add up to 65535, so results come out up
  // to 2 counts low (65535 reads 65533 at a grid point).
  int64_t Bilinear(double x, double y) const {
    // |x|, |y| < 1e9: the integer conversions are trunc, exactly.
    const auto tx = static_cast<int32_t>(x), ty = static_cast<int32_t>(y);
    auto fx = static_cast<int64_t>((x - tx) * 65535.0);
    if (fx < 0) fx += 65535;
    auto fy = static_cast<int64_t>((y - ty) * 65535.0);
    if (fy < 0) fy += 65535;
    const int32_t x0 = tx - (x < tx ? 1 : 0), x1 = tx + (x > tx ? 1 : 0);
    const int32_t y0 = ty - (y < ty ? 1 : 0), y1 = ty + (y > ty ? 1 : 0);
    int64_t A, B, C, D;
    if (x0 >= 0 && y0 >= 0 && x1 < width && y1 < height) {
      const uint64_t* r0 = Row(y0);
      const uint64_t* r1 = Row(y1);
      A = static_cast<int64_t>(r0[x1]), B = static_cast<int64_t>(r0[x0]);
      C = static_cast<int64_t>(r1[x1]), D = static_cast<int64_t>(r1[x0]);
    } else {
      A = At(x1, y0), B = At(x0, y0), C = At(x1, y1), D = At(x0, y1);
    }
    const auto ufx = static_cast<uint32_t>(fx), ufy = static_cast<uint32_t>(fy);
    const uint32_t gx = 65535 - ufx, gy = 65535 - ufy;
    uint32_t v[3];
    for (int c = 0; c < 3; ++c) {
      const int s = 16 * c;
      const uint32_t top = (ufx * Channel(A, s) + gx * Channel(B, s)) >> 16;
      const uint32_t bottom = (ufx * Channel(C, s) + gx * Channel(D, s)) >> 16;
      v[c] = ((gy * top) >> 16) + ((ufy * bottom) >> 16);
    }
    return ImageT::RGBPoint(v[0], v[1], v[2]);
  }

  // Whether all sixteen bicubic taps around (ix, iy) = floor of a position lie
  // inside.
  bool TapsInside(int32_t ix, int32_t iy) const { return ix >= 1 && iy >= 1 && ix + 2 < width && iy + 2 < height; }

  int64_t Bicubic(double x, double y) const {
    const bool interior = TapsInside(FloorI(x), FloorI(y));
    return BicubicMix(
        x, y, [&](int32_t px, int32_t py) { return interior ? static_cast<int64_t>(Row(py)[px]) : At(px, py); });
  }
};

// top = (wx a + (65535 - wx) b) >> 16, bottom likewise from c and d, then
// the same between top and bottom with wy: eight 32-bit lanes at once.
__attribute__((target("avx2"))) inline __m256i BilinearMixAvx2(__m256i a, __m256i b, __m256i c, __m256i d, __m256i wx,
                                                               __m256i wy) {
  const __m256i full = _mm256_set1_epi32(65535);
  const __m256i vx = _mm256_sub_epi32(full, wx), vy = _mm256_sub_epi32(full, wy);
  const __m256i top = _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(wx, a), _mm256_mullo_epi32(vx, b)), 16);
  const __m256i bottom = _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(wx, c), _mm256_mullo_epi32(vx, d)), 16);
  return _mm256_add_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(vy, top), 16),
                          _mm256_srli_epi32(_mm256_mullo_epi32(wy, bottom), 16));
}

// Four destination pixels of a turned copy at once (x .. x + 3 of one row):
// the same integer arithmetic as PixelGrid::Bilinear, lane by lane. Only for
// groups whose four source positions lie at least one pixel inside the
// picture; false (nothing written) for any other group, which the caller
// then works pixel by pixel.
__attribute__((target("avx2"))) bool BilinearQuadAvx2(const PixelGrid& grid, const double* colCos, const double* colSin,
                                                      double rowSin, double rowCos, double x0c, double y0c,
                                                      uint64_t* out) {
  const __m256d sx = _mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(colCos), _mm256_set1_pd(rowSin)), _mm256_set1_pd(x0c));
  const __m256d sy = _mm256_sub_pd(_mm256_set1_pd(y0c), _mm256_sub_pd(_mm256_set1_pd(rowCos), _mm256_loadu_pd(colSin)));
  const __m256d zero = _mm256_setzero_pd();
  // Also false for NaN.
  const int nonNegative =
      _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(sx, zero, _CMP_GE_OQ), _mm256_cmp_pd(sy, zero, _CMP_GE_OQ)));
  if (nonNegative != 0xF) return false;
  const __m256d limitX = _mm256_set1_pd(grid.width - 1.0), limitY = _mm256_set1_pd(grid.height - 1.0);
  const int inner =
      _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(sx, limitX, _CMP_LT_OQ), _mm256_cmp_pd(sy, limitY, _CMP_LT_OQ)));
  if (inner != 0xF) return false;
  // Non-negative: truncation is the floor, and x + 1, y + 1 are inside. A
  // whole position has weight 0 on its right / lower neighbour.
  const __m128i tx = _mm256_cvttpd_epi32(sx), ty = _mm256_cvttpd_epi32(sy);
  const __m256d k65535 = _mm256_set1_pd(65535.0);
  const __m128i fx = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_sub_pd(sx, _mm256_cvtepi32_pd(tx)), k65535));
  const __m128i fy = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_sub_pd(sy, _mm256_cvtepi32_pd(ty)), k65535));
  // Word index of (x0, y0): rows are stored bottom-up.
  const __m256i width = _mm256_set1_epi64x(grid.width);
  const __m256i rowIndex = _mm256_sub_epi64(_mm256_set1_epi64x(grid.height - 1), _mm256_cvtepi32_epi64(ty));
  const __m256i index = _mm256_add_epi64(_mm256_mul_epi32(rowIndex, width), _mm256_cvtepi32_epi64(tx));
  const auto* base = reinterpret_cast<const long long*>(grid.base);
  const __m256i B = _mm256_i64gather_epi64(base, index, 8);
  const __m256i A = _mm256_i64gather_epi64(base + 1, index, 8);
  const __m256i D = _mm256_i64gather_epi64(base, _mm256_sub_epi64(index, width), 8);
  const __m256i C = _mm256_i64gather_epi64(base + 1, _mm256_sub_epi64(index, width), 8);
  // Pixels 0 and 2 in the low halves of the 128-bit lanes, 1 and 3 in the high.
  const __m256i f = _mm256_castsi128_si256(fx), g = _mm256_castsi128_si256(fy);
  const __m256i evenLanes = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2),
                oddLanes = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
  const __m256i z = _mm256_setzero_si256();
  const __m256i lo =
      BilinearMixAvx2(_mm256_unpacklo_epi16(A, z), _mm256_unpacklo_epi16(B, z), _mm256_unpacklo_epi16(C, z),
                      _mm256_unpacklo_epi16(D, z), _mm256_permutevar8x32_epi32(f, evenLanes),
                      _mm256_permutevar8x32_epi32(g, evenLanes));
  const __m256i hi = BilinearMixAvx2(
      _mm256_unpackhi_epi16(A, z), _mm256_unpackhi_epi16(B, z), _mm256_unpackhi_epi16(C, z),
      _mm256_unpackhi_epi16(D, z), _mm256_permutevar8x32_epi32(f, oddLanes), _mm256_permutevar8x32_epi32(g, oddLanes));
  // Each value is at most 65535, so the saturating pack is exact; the top
  // word (weights) of the source is dropped, the destination's info bit kept.
  const __m256i rgb = _mm256_and_si256(_mm256_packus_epi32(lo, hi), _mm256_set1_epi64x(ImageT::kRGBMask));
  auto* o = reinterpret_cast<__m256i*>(out);
  const __m256i info =
      _mm256_and_si256(_mm256_loadu_si256(o), _mm256_set1_epi64x(static_cast<long long>(ImageT::kInfoBit)));
  _mm256_storeu_si256(o, _mm256_or_si256(rgb, info));
  return true;
}

// The four weights pixmath::CubicKernel gives the taps floor(x) - 1 ..
// floor(x) + 2 of a position x >= 1 with fraction f = x - floor(x), without
// its branches: for x >= 1 the distances 1 + f, f, 1 - f and 2 - f are exact
// doubles, so each falls in a known piece of the kernel (at f = 0 both pieces
// give 1 - f and 2 - f exactly 0), and the weights are the same to the bit.
inline void CubicWeights(double f, double w[4]) {
  const double a = 1 + f, c = 1 - f, d = 2 - f;
  w[0] = ((-0.5 * a + 2.5) * a - 4.0) * a + 2.0;
  w[1] = (1.5 * f - 2.5) * f * f + 1.0;
  w[2] = (1.5 * c - 2.5) * c * c + 1.0;
  w[3] = ((-0.5 * d + 2.5) * d - 4.0) * d + 2.0;
}

// One bicubic pixel with the three channels side by side in one vector: the
// same products added in the same order as PixelGrid::Bicubic, so the same
// sums. Positions near the border go to the per-channel reader.
__attribute__((target("avx2"))) int64_t BicubicPixelAvx2(const PixelGrid& grid, double x, double y) {
  const int32_t ix = FloorI(x), iy = FloorI(y);
  if (!grid.TapsInside(ix, iy)) return grid.Bicubic(x, y);
  double wx[4], wy[4];
  CubicWeights(x - ix, wx);
  CubicWeights(y - iy, wy);
  __m256d sum = _mm256_setzero_pd();
  for (int j = 0; j < 4; ++j) {
    const uint64_t* row = grid.Row(iy - 1 + j) + (ix - 1);
    for (int k = 0; k < 4; ++k) {
      const __m128i channels = _mm_cvtepu16_epi32(_mm_cvtsi64_si128(static_cast<long long>(row[k])));
      sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_set1_pd(wy[j] * wx[k]), _mm256_cvtepi32_pd(channels)));
    }
  }
  alignas(32) double s[4];
  _mm256_store_pd(s, sum);
  return ImageT::RGBPoint(pixmath::ClampRound(s[0], 65535), pixmath::ClampRound(s[1], 65535),
                          pixmath::ClampRound(s[2], 65535));
}

// The kernel's two pieces as in CubicWeights, on four distances at once.
__attribute__((target("avx2"))) inline __m256d CubicOuterAvx2(__m256d t) {
  const __m256d p = _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(-0.5), t), _mm256_set1_pd(2.5)), t);
  return _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(p, _mm256_set1_pd(4.0)), t), _mm256_set1_pd(2.0));
}
__attribute__((target("avx2"))) inline __m256d CubicInnerAvx2(__m256d t) {
  const __m256d p = _mm256_sub_pd(_mm256_mul_pd(_mm256_set1_pd(1.5), t), _mm256_set1_pd(2.5));
  return _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(p, t), t), _mm256_set1_pd(1.0));
}

// CubicWeights for four fractions at once, lane by lane the same operations
// (no fused multiply-add), so the same weights to the bit.
__attribute__((target("avx2"))) inline void CubicWeightsAvx2(__m256d f, __m256d w[4]) {
  const __m256d one = _mm256_set1_pd(1.0);
  w[0] = CubicOuterAvx2(_mm256_add_pd(one, f));
  w[1] = CubicInnerAvx2(f);
  w[2] = CubicInnerAvx2(_mm256_sub_pd(one, f));
  w[3] = CubicOuterAvx2(_mm256_sub_pd(_mm256_set1_pd(2.0), f));
}

// Four destination pixels of a turned copy at once (x .. x + 3 of one row),
// each the same sum as BicubicPixelAvx2; the four sums are independent, so
// their additions overlap. Only for groups whose sixteen taps all lie in the
// picture; false (nothing written) for any other group.
__attribute__((target("avx2"))) inline bool BicubicQuadAtAvx2(const PixelGrid& grid, __m256d sx, __m256d sy,
                                                              uint64_t* out) {
  // 1 <= floor(s) and floor(s) + 2 < size; false for NaN.
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d limitX = _mm256_set1_pd(grid.width - 2.0), limitY = _mm256_set1_pd(grid.height - 2.0);
  const __m256d inX = _mm256_and_pd(_mm256_cmp_pd(sx, one, _CMP_GE_OQ), _mm256_cmp_pd(sx, limitX, _CMP_LT_OQ));
  const __m256d inY = _mm256_and_pd(_mm256_cmp_pd(sy, one, _CMP_GE_OQ), _mm256_cmp_pd(sy, limitY, _CMP_LT_OQ));
  if (_mm256_movemask_pd(_mm256_and_pd(inX, inY)) != 0xF) return false;
  // The destination's info bits, read early: its cells are often not in the
  // cache yet.
  auto* o = reinterpret_cast<__m256i*>(out);
  const __m256i infoBit = _mm256_set1_epi64x(static_cast<long long>(ImageT::kInfoBit));
  const __m256i info = _mm256_and_si256(_mm256_loadu_si256(o), infoBit);
  // Positive: truncation is the floor.
  const __m128i ix = _mm256_cvttpd_epi32(sx), iy = _mm256_cvttpd_epi32(sy);
  __m256d wx[4], wy[4];
  CubicWeightsAvx2(_mm256_sub_pd(sx, _mm256_cvtepi32_pd(ix)), wx);
  CubicWeightsAvx2(_mm256_sub_pd(sy, _mm256_cvtepi32_pd(iy)), wy);
  alignas(32) double w[16][4];
  for (int j = 0; j < 4; ++j) {
    for (int k = 0; k < 4; ++k) _mm256_store_pd(w[4 * j + k], _mm256_mul_pd(wy[j], wx[k]));
  }
  alignas(16) int32_t cx[4], cy[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(cx), ix);
  _mm_store_si128(reinterpret_cast<__m128i*>(cy), iy);
  const uint64_t* top[4];
  for (int p = 0; p < 4; ++p) top[p] = grid.Row(cy[p] - 1) + (cx[p] - 1);
  __m256d sum[4] = {_mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd()};
  for (int j = 0; j < 4; ++j) {
    // Rows are stored bottom-up: the next source row lies one width lower.
    const int64_t down = -static_cast<int64_t>(j) * grid.width;
    for (int k = 0; k < 4; ++k) {
      for (int p = 0; p < 4; ++p) {
        const auto cell = static_cast<long long>(top[p][down + k]);
        const __m256d v = _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(_mm_cvtsi64_si128(cell)));
        sum[p] = _mm256_add_pd(sum[p], _mm256_mul_pd(_mm256_broadcast_sd(&w[4 * j + k][p]), v));
      }
    }
  }
  // ClampRound lane by lane: NaN and negatives to 0, at most 65535, halves to
  // even; the channels are whole numbers then, and pack to 16 bits exactly.
  __m128i cells[4];
  for (int p = 0; p < 4; ++p) {
    const __m256d v = _mm256_min_pd(_mm256_max_pd(sum[p], _mm256_setzero_pd()), _mm256_set1_pd(65535.0));
    cells[p] = _mm256_cvtpd_epi32(_mm256_round_pd(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
  }
  const __m256i words = _mm256_setr_m128i(_mm_packus_epi32(cells[0], cells[1]), _mm_packus_epi32(cells[2], cells[3]));
  _mm256_storeu_si256(o, _mm256_or_si256(_mm256_and_si256(words, _mm256_set1_epi64x(ImageT::kRGBMask)), info));
  return true;
}

// The same for the turned copy's source positions.
__attribute__((target("avx2"))) bool BicubicQuadAvx2(const PixelGrid& grid, const double* colCos, const double* colSin,
                                                     double rowSin, double rowCos, double x0c, double y0c,
                                                     uint64_t* out) {
  const __m256d sx = _mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(colCos), _mm256_set1_pd(rowSin)), _mm256_set1_pd(x0c));
  const __m256d sy = _mm256_sub_pd(_mm256_set1_pd(y0c), _mm256_sub_pd(_mm256_set1_pd(rowCos), _mm256_loadu_pd(colSin)));
  return BicubicQuadAtAvx2(grid, sx, sy, out);
}

// GetBicubicPoints with AVX2: four positions at a time where all their taps
// lie inside, the others one by one as GetInterpolPoint reads them.
__attribute__((target("avx2"))) void BicubicPointsAvx2(const PixelGrid& grid, const double* xs, const double* ys,
                                                       int32_t n, int64_t* points) {
  const auto one = [&](int32_t i) {
    points[i] = UsablePosition(xs[i], ys[i]) ? BicubicPixelAvx2(grid, xs[i], ys[i]) : 0;
  };
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    // The quad keeps the destination's info bits: none here.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(points + i), _mm256_setzero_si256());
    if (BicubicQuadAtAvx2(grid, _mm256_loadu_pd(xs + i), _mm256_loadu_pd(ys + i),
                          reinterpret_cast<uint64_t*>(points + i)))
      continue;
    for (int32_t k = i; k < i + 4; ++k) one(k);
  }
  for (; i < n; ++i) one(i);
}

// One channel (shift 0, 16 or 32) of BicubicQuadAtAvx2's four pixels, the
// pixels in the lanes: per lane the same products added in the same order, so
// the same channel values, for a quarter of the arithmetic.
__attribute__((target("avx2"))) inline bool BicubicChannelQuadAvx2(const PixelGrid& grid, __m256d sx, __m256d sy,
                                                                   int shift, int32_t* out) {
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d limitX = _mm256_set1_pd(grid.width - 2.0), limitY = _mm256_set1_pd(grid.height - 2.0);
  const __m256d inX = _mm256_and_pd(_mm256_cmp_pd(sx, one, _CMP_GE_OQ), _mm256_cmp_pd(sx, limitX, _CMP_LT_OQ));
  const __m256d inY = _mm256_and_pd(_mm256_cmp_pd(sy, one, _CMP_GE_OQ), _mm256_cmp_pd(sy, limitY, _CMP_LT_OQ));
  if (_mm256_movemask_pd(_mm256_and_pd(inX, inY)) != 0xF) return false;
  const __m128i ix = _mm256_cvttpd_epi32(sx), iy = _mm256_cvttpd_epi32(sy);
  __m256d wx[4], wy[4];
  CubicWeightsAvx2(_mm256_sub_pd(sx, _mm256_cvtepi32_pd(ix)), wx);
  CubicWeightsAvx2(_mm256_sub_pd(sy, _mm256_cvtepi32_pd(iy)), wy);
  alignas(16) int32_t cx[4], cy[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(cx), ix);
  _mm_store_si128(reinterpret_cast<__m128i*>(cy), iy);
  const uint64_t* top[4];
  for (int p = 0; p < 4; ++p) top[p] = grid.Row(cy[p] - 1) + (cx[p] - 1);
  const __m128i count = _mm_cvtsi32_si128(shift);
  const __m256i word = _mm256_set1_epi64x(0xFFFF);
  // A whole number below 2^52 or'ed into 2^52's mantissa is 2^52 + n exactly.
  const __m256i magic = _mm256_set1_epi64x(0x4330000000000000LL);
  const __m256d twoTo52 = _mm256_castsi256_pd(magic);
  __m256d sum = _mm256_setzero_pd();
  for (int j = 0; j < 4; ++j) {
    // Rows are stored bottom-up: the next source row lies one width lower.
    const int64_t down = -static_cast<int64_t>(j) * grid.width;
    __m256i r[4];
    for (int p = 0; p < 4; ++p) {
      const __m256i cells = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top[p] + down));
      r[p] = _mm256_and_si256(_mm256_srl_epi64(cells, count), word);
    }
    // Transposed: tap k of the four pixels in one vector.
    const __m256i t0 = _mm256_unpacklo_epi64(r[0], r[1]), t1 = _mm256_unpackhi_epi64(r[0], r[1]);
    const __m256i t2 = _mm256_unpacklo_epi64(r[2], r[3]), t3 = _mm256_unpackhi_epi64(r[2], r[3]);
    const __m256i taps[4] = {_mm256_permute2x128_si256(t0, t2, 0x20), _mm256_permute2x128_si256(t1, t3, 0x20),
                             _mm256_permute2x128_si256(t0, t2, 0x31), _mm256_permute2x128_si256(t1, t3, 0x31)};
    for (int k = 0; k < 4; ++k) {
      const __m256d v = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(taps[k], magic)), twoTo52);
      sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_mul_pd(wy[j], wx[k]), v));
    }
  }
  const __m256d v = _mm256_min_pd(_mm256_max_pd(sum, _mm256_setzero_pd()), _mm256_set1_pd(65535.0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm256_cvtpd_epi32(_mm256_round_pd(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC)));
  return true;
}

__attribute__((target("avx2"))) void BicubicChannelPointsAvx2(const PixelGrid& grid, const double* xs, const double* ys,
                                                              int32_t n, int shift, int32_t* values) {
  const auto one = [&](int32_t i) {
    values[i] = UsablePosition(xs[i], ys[i]) ? int32_t(Channel(BicubicPixelAvx2(grid, xs[i], ys[i]), shift)) : 0;
  };
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    if (BicubicChannelQuadAvx2(grid, _mm256_loadu_pd(xs + i), _mm256_loadu_pd(ys + i), shift, values + i)) continue;
    for (int32_t k = i; k < i + 4; ++k) one(k);
  }
  for (; i < n; ++i) one(i);
}

}  // namespace

void ImageT::GetInterpolPoint(double x, double y, int64_t& Point, TInterpolationTyp interpolationTyp) const {
  Point = 0;
  if (!UsablePosition(x, y)) return;
  const PixelGrid grid(*this);
  switch (interpolationTyp) {
    case _NoInterpolation: Point = grid.Nearest(x, y); return;
    case _Bilinear: Point = grid.Bilinear(x, y); return;
    case _Bikubisch: Point = HasAvx2() ? BicubicPixelAvx2(grid, x, y) : grid.Bicubic(x, y); return;
  }
}

void ImageT::GetBicubicPoints(const double* xs, const double* ys, int32_t n, int64_t* points) const {
  const PixelGrid grid(*this);
  if (HasAvx2()) {
    BicubicPointsAvx2(grid, xs, ys, n, points);
    return;
  }
  for (int32_t i = 0; i < n; ++i) points[i] = UsablePosition(xs[i], ys[i]) ? grid.Bicubic(xs[i], ys[i]) : 0;
}

void ImageT::GetBicubicChannelPoints(const double* xs, const double* ys, int32_t n, int shift, int32_t* values) const {
  const PixelGrid grid(*this);
  if (HasAvx2()) {
    BicubicChannelPointsAvx2(grid, xs, ys, n, shift, values);
    return;
  }
  for (int32_t i = 0; i < n; ++i)
    values[i] = UsablePosition(xs[i], ys[i]) ? int32_t(Channel(grid.Bicubic(xs[i], ys[i]), shift)) : 0;
}

namespace {

// x into 0 .. width (whole widths added or taken), y below 0 to 0: the
// normalisation of the map readers.
void NormaliseMapPosition(double& x, double& y, int32_t width) {
  if (x < 0) {
    x = std::fmod(x, static_cast<double>(width));
    if (x < 0) x += width;
  }
  if (y < 0) y = 0;
}

}  // namespace

int64_t ImageT::GetInterpolPixelEx(double x, double y, TInterpolationTyp interpolationTyp) const {
  if (Empty() || !UsablePosition(x, y)) return 0;
  NormaliseMapPosition(x, y, Spalten);
  if (interpolationTyp == _Bilinear) {
    double f = Frac(x), g = Frac(y);
    if (f < 0) f += 1;
    if (g < 0) g += 1;
    const int32_t x0 = FloorI(x), x1 = CeilI(x), y0 = FloorI(y), y1 = CeilI(y);
    const int64_t A = GetPixelEx(x1, y0), B = GetPixelEx(x0, y0), C = GetPixelEx(x1, y1), D = GetPixelEx(x0, y1);
    const double wa = (1 - g) * f, wb = (1 - g) * (1 - f), wc = g * f, wd = g * (1 - f);
    int64_t v[3];
    for (int c = 0; c < 3; ++c) {
      const int s = 16 * c;
      v[c] = static_cast<int64_t>(
          pixmath::Round(wa * Channel(A, s) + wb * Channel(B, s) + wc * Channel(C, s) + wd * Channel(D, s)));
    }
    return RGBPoint(v[0], v[1], v[2]);
  }
  if (interpolationTyp == _Bikubisch) {
    // Where no tap wraps or clamps, the taps are the plain reader's.
    const PixelGrid grid(*this);
    if (HasAvx2() && grid.TapsInside(FloorI(x), FloorI(y))) return BicubicPixelAvx2(grid, x, y);
    return BicubicMix(x, y, [&](int32_t px, int32_t py) { return GetPixelEx(px, py); });
  }
  return 0;
}

bool ImageT::InterpolPixelHasMagentaEx(double x, double y, TInterpolationTyp interpolationTyp) const {
  if (Empty() || !UsablePosition(x, y)) return false;
  NormaliseMapPosition(x, y, Spalten);
  if (interpolationTyp == _Bilinear) {
    const int32_t x0 = FloorI(x), x1 = CeilI(x), y0 = FloorI(y), y1 = CeilI(y);
    return isMagenta(GetPixelEx(x1, y0)) || isMagenta(GetPixelEx(x0, y0)) || isMagenta(GetPixelEx(x1, y1)) ||
           isMagenta(GetPixelEx(x0, y1));
  }
  if (interpolationTyp == _Bikubisch) {
    const int32_t ix = FloorI(x), iy = FloorI(y);
    for (int32_t j = iy - 1; j <= iy + 2; ++j) {
      for (int32_t i = ix - 1; i <= ix + 2; ++i) {
        if (isMagenta(GetPixelEx(i, j))) return true;
      }
    }
  }
  return false;
}

bool ImageT::GetYSampledPixelEx(double x, double y, double dY, bool withoutMagentaPixels, int64_t& p,
                                TInterpolationTyp interpolationTyp) const {
  if (dY == 0) {
    if (withoutMagentaPixels && InterpolPixelHasMagentaEx(x, y, interpolationTyp)) return false;
    p = GetInterpolPixelEx(x, y, interpolationTyp);
    return true;
  }
  if (!UsablePosition(x, y) || !(std::fabs(dY) < 1e9)) return false;
  const double a = std::fabs(dY);
  const double ylo = y - a, yhi = y + a;
  const double fx = Frac(x);
  const int32_t xl = FloorI(x), xr = CeilI(x);
  double sr = 0, sg = 0, sb = 0, W = 0;
  auto add = [&](int64_t pix, double w) {
    if (withoutMagentaPixels && isMagenta(pix)) return;
    sr += w * static_cast<double>(RedValue(pix));
    sg += w * static_cast<double>(GreenValue(pix));
    sb += w * static_cast<double>(BlueValue(pix));
    W += w;
  };
  const int32_t iEnd = CeilI(yhi);
  for (int32_t i = FloorI(ylo); i <= iEnd; ++i) {
    double wr = 1.0;
    if (ylo - i >= 0) {
      wr = 1.0 - Frac(ylo - i);
    } else if (i - yhi >= 0) {
      wr = 1.0 - Frac(i - yhi);
    }
    add(GetPixelEx(xl, i), (1.0 - fx) * wr);
    add(GetPixelEx(xr, i), fx * wr);
  }
  if (!(W > 0)) return false;
  p = RGBPoint(static_cast<int64_t>(pixmath::Round(sr / W)), static_cast<int64_t>(pixmath::Round(sg / W)),
               static_cast<int64_t>(pixmath::Round(sb / W)));
  return true;
}

namespace {

// The destination pixels a turned copy can touch: the corners' bounding box
// cut to the target (empty where last < first).
struct TTurnedArea {
  int32_t yFirst, yLast, xFirst, xLast;
};

TTurnedArea TurnedArea(const std::array<QPointF, 4>& corners, int32_t targetWidth, int32_t targetHeight) {
  double minX = 1e8, maxX = -1e8, minY = 1e8, maxY = -1e8;
  for (const QPointF& c : corners) {
    if (c.x() < minX) minX = c.x();
    if (c.x() > maxX) maxX = c.x();
    if (c.y() < minY) minY = c.y();
    if (c.y() > maxY) maxY = c.y();
  }
  if (minX < 0) minX = 0;
  if (maxX >= targetWidth) maxX = targetWidth - 1;
  if (minY < 0) minY = 0;
  if (maxY >= targetHeight) maxY = targetHeight - 1;
  const int32_t x0 = RoundI(minX), x1 = RoundI(maxX);
  return {std::max(RoundI(minY), 0), std::min(RoundI(maxY), targetHeight - 1), std::max(x0, 0),
          std::min(x1, targetWidth - 1)};
}

// One turned copy: the destination and its area, and what places each of
// its pixels in the source.
struct TTurnJob {
  TTurnedArea area;
  uint64_t* target;
  const PixelGrid* source;
  // Whether the source lines are asked for ahead (see TurnRows).
  bool prefetchSource;
  int32_t targetWidth, targetHeight;
  double yTrans, zoom, co, si, x0c, y0c, orgWidth, orgHeight;
  // The column terms of the source position, indexed from area.xFirst.
  const double* columnCos;
  const double* columnSin;
};

// The column terms of the source position, once for all rows; the sums in
// TurnRows add the same products in the same order as a per-pixel formula.
void ColumnTerms(const TTurnedArea& area, double xTrans, double zoom, double co, double si,
                 std::vector<double>& columnCos, std::vector<double>& columnSin) {
  const int32_t xFirst = area.xFirst, xLast = area.xLast;
  if (xLast >= xFirst) {
    columnCos.resize(size_t(xLast - xFirst) + 1);
    columnSin.resize(columnCos.size());
    for (int32_t x = xFirst; x <= xLast; ++x) {
      const double xx = (x + xTrans) / zoom;
      columnCos[size_t(x - xFirst)] = xx * co;
      columnSin[size_t(x - xFirst)] = xx * si;
    }
  }
}

// Asks for the cache lines of the two source rows read at (sx, sy): nothing
// for a position outside the source (or NaN). Always inlined, the prefetches
// written out: the compiler counts a call that only prefetches as one
// without effect, and drops it.
__attribute__((always_inline)) inline void PrefetchTaps(const PixelGrid& g, double sx, double sy) {
  if (!(sx >= 0 && sy >= 0 && sx < g.width && sy < g.height)) return;
  const auto x = static_cast<int32_t>(sx), y = static_cast<int32_t>(sy);
  _mm_prefetch(reinterpret_cast<const char*>(g.Row(y) + x), _MM_HINT_T0);
  _mm_prefetch(reinterpret_cast<const char*>(g.Row(std::min(y + 1, g.height - 1)) + x), _MM_HINT_T0);
}

// Writes the turned copy with one reader: sample(sx, sy) gives a pixel,
// quad works four at once where it can (false: not this group). The
// destination keeps its info bits. Blocks of rows are worked in strips of
// columns: a turned copy walks across many source rows, and a strip keeps
// them in the cache from one destination row to the next. A piece of work is
// a block's run of sixteen strips: on 15 threads pieces of four and eight
// strips kept the threads at 0.71-0.75 and 0.80-0.82 of as many one-thread
// copies, sixteen at 0.81-0.88 (64 pieces of a 2000 x 2000 copy).
//
// The source is read along slanted lines, which the processor's own
// prefetching does not follow, and each row of a strip is a short run: every
// new line would be waited for. While a row of a strip is worked, the
// destination cells of the row kAhead rows further down, and (for the
// readers whose arithmetic is too short to hide the wait) the source lines
// that row will read, are asked for.
template <class Sample, class Quad>
void TurnRows(const TTurnJob& job, Sample&& sample, Quad&& quad) {
  constexpr int32_t kBlockRows = 64, kStripColumns = 64, kPieceColumns = 16 * kStripColumns, kAhead = 2;
  const int32_t yFirst = job.area.yFirst, yLast = job.area.yLast, xFirst = job.area.xFirst, xLast = job.area.xLast;
  const int32_t targetWidth = job.targetWidth, targetHeight = job.targetHeight;
  uint64_t* const target = job.target;
  const double yTrans = job.yTrans, ZoomFaktor = job.zoom, co = job.co, si = job.si, x0c = job.x0c, y0c = job.y0c;
  const double orgWidth = job.orgWidth, orgHeight = job.orgHeight;
  if (yLast < yFirst || xLast < xFirst) return;
  // Pieces go to whichever thread is free: rows differ in how much of them
  // the source covers, and a thread held up elsewhere does not hold up the
  // picture.
  const int32_t runs = (xLast - xFirst) / kPieceColumns + 1;
  // The last rows go in blocks of a quarter of the height, about two pieces
  // a thread, so that the threads end close together.
  constexpr int32_t kTailRows = kBlockRows / 4;
  const int32_t rows = yLast - yFirst + 1;
  const int32_t tailRows = std::min(rows / 4, 2 * kTailRows * ((ParallelForProcessors() + runs - 1) / runs));
  const int32_t headRows = rows - tailRows, headBlocks = (headRows + kBlockRows - 1) / kBlockRows;
  const int32_t blocks = headBlocks + (tailRows + kTailRows - 1) / kTailRows;
  ParallelForPieces(0, blocks * runs - 1, 1, [&](int32_t piece) {
    const int32_t block = piece / runs;
    const int32_t yBegin =
        block < headBlocks ? yFirst + block * kBlockRows : yFirst + headRows + (block - headBlocks) * kTailRows;
    const int32_t yEnd = block < headBlocks ? std::min(yBegin + kBlockRows - 1, yFirst + headRows - 1)
                                            : std::min(yBegin + kTailRows - 1, yLast);
    const int32_t xBegin = xFirst + piece % runs * kPieceColumns, xEnd = std::min(xBegin + kPieceColumns - 1, xLast);
    for (int32_t xs = xBegin; xs <= xEnd; xs += kStripColumns) {
      const int32_t xe = std::min(xs + kStripColumns - 1, xEnd);
      for (int32_t y = yBegin; y <= yEnd; ++y) {
        uint64_t* out = target + (static_cast<int64_t>(targetHeight) - 1 - y) * targetWidth;
        const double yy = (yTrans - y) / ZoomFaktor;
        const double rowSin = yy * si, rowCos = yy * co;
        const double* colCos = job.columnCos - xFirst;
        const double* colSin = job.columnSin - xFirst;
        const double yyAhead = (yTrans - (y + kAhead)) / ZoomFaktor;
        const double sinAhead = yyAhead * si, cosAhead = yyAhead * co;
        // The destination row ahead only inside this piece: another thread
        // may be writing the next one.
        const bool targetAhead = y + kAhead <= yEnd;
        const uint64_t* outAhead = targetAhead ? out - static_cast<int64_t>(kAhead) * targetWidth : nullptr;
        const auto one = [&](int32_t x) {
          const double sx = colCos[x] + rowSin + x0c;
          const double sy = y0c - (rowCos - colSin[x]);
          if (sx >= -0.5 && sx <= orgWidth && sy >= -0.5 && sy <= orgHeight) {
            const auto p = static_cast<uint64_t>(sample(sx, sy));
            out[x] = (p & static_cast<uint64_t>(ImageT::kNoInfoMask)) | (out[x] & ImageT::kInfoBit);
          }
        };
        int32_t x = xs;
        for (; x + 3 <= xe; x += 4) {
          // Both ends of a group of four: a zoom below 1 spreads them over
          // more than one line.
          if (job.prefetchSource) {
            PrefetchTaps(*job.source, colCos[x] + sinAhead + x0c, y0c - (cosAhead - colSin[x]));
            PrefetchTaps(*job.source, colCos[x + 3] + sinAhead + x0c, y0c - (cosAhead - colSin[x + 3]));
          }
          if (targetAhead && ((x - xs) & 7) == 0)
            _mm_prefetch(reinterpret_cast<const char*>(outAhead + x), _MM_HINT_T0);
          if (quad(colCos + x, colSin + x, rowSin, rowCos, out + x)) continue;
          for (int32_t i = x; i < x + 4; ++i) one(i);
        }
        for (; x <= xe; ++x) one(x);
      }
    }
  });
}

}  // namespace

void _MyPlgBlt_ImageT(const ImageT& mBitmap, ImageT& mBitmapRotated, const std::array<QPointF, 4>& corners,
                      double xOrigin, double yOrigin, double ZoomFaktor, double rotationAngle, double x0c, double y0c,
                      double x0z, double y0z, bool mHighQuality, TInterpolationTyp interpolationTyp) {
  if (!(ZoomFaktor > 0)) return;
  TTurnJob job;
  job.targetWidth = mBitmapRotated.Spalten;
  job.targetHeight = mBitmapRotated.Zeilen;
  job.area = TurnedArea(corners, job.targetWidth, job.targetHeight);
  const double xTrans = xOrigin - x0z;
  job.yTrans = y0z - yOrigin;
  job.orgWidth = mBitmap.Spalten - 0.5;
  job.orgHeight = mBitmap.Zeilen - 0.5;
  job.co = std::cos(rotationAngle);
  job.si = std::sin(rotationAngle);
  job.zoom = ZoomFaktor;
  job.x0c = x0c;
  job.y0c = y0c;
  const PixelGrid grid(mBitmap);
  job.source = &grid;
  job.target = reinterpret_cast<uint64_t*>(mBitmapRotated._getImageMatrixPointer());
  std::vector<double> columnCos, columnSin;
  ColumnTerms(job.area, xTrans, ZoomFaktor, job.co, job.si, columnCos, columnSin);
  job.columnCos = columnCos.data();
  job.columnSin = columnSin.data();
  const TInterpolationTyp kind = mHighQuality ? interpolationTyp : _NoInterpolation;
  // The bicubic reader's sixteen taps take long enough for the lines to
  // arrive on their own; asking for them only costs it time. The nearest
  // and bilinear readers read floor(y) and the row below.
  job.prefetchSource = kind != _Bikubisch;
  auto noQuad = [](const double*, const double*, double, double, uint64_t*) { return false; };
  switch (kind) {
    case _Bilinear:
      if (HasAvx2()) {
        TurnRows(
            job, [&](double sx, double sy) { return grid.Bilinear(sx, sy); },
            [&](const double* c, const double* s, double rowSin, double rowCos, uint64_t* out) {
              return BilinearQuadAvx2(grid, c, s, rowSin, rowCos, x0c, y0c, out);
            });
      } else {
        TurnRows(
            job, [&](double sx, double sy) { return grid.Bilinear(sx, sy); }, noQuad);
      }
      break;
    case _Bikubisch:
      if (HasAvx2()) {
        TurnRows(
            job, [&](double sx, double sy) { return BicubicPixelAvx2(grid, sx, sy); },
            [&](const double* c, const double* s, double rowSin, double rowCos, uint64_t* out) {
              return BicubicQuadAvx2(grid, c, s, rowSin, rowCos, x0c, y0c, out);
            });
      } else {
        TurnRows(
            job, [&](double sx, double sy) { return grid.Bicubic(sx, sy); }, noQuad);
      }
      break;
    default:
      TurnRows(
          job, [&](double sx, double sy) { return grid.Nearest(sx, sy); }, noQuad);
      break;
  }
}
