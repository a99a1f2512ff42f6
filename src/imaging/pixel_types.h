#pragma once
// Small types and arithmetic shared by every image class: the interpolation
// kinds, the 24-bit and 48-bit cells, the channel a viewer shows, and the
// rounding and cubic kernel that all interpolating readers use alike.

#include <cmath>
#include <cstdint>
#include <limits>

// How a pixel at a fractional position is obtained.
enum TInterpolationTyp : uint8_t { _NoInterpolation = 0, _Bilinear = 1, _Bikubisch = 2 };

// Which colour channel a viewer shows: full colour, one channel, or grey.
enum TBildKanal : uint8_t { _Farbbild = 0, _Rotkanal = 1, _Gruenkanal = 2, _Blaukanal = 3, _Graubild = 4 };

// One pixel of a 24-bit bitmap: bytes blue, green, red (3 bytes, no padding).
// (The Windows name tagRGBTRIPLE is taken by the image library's header.)
struct TRGBTriple {
  uint8_t rgbtBlue = 0;
  uint8_t rgbtGreen = 0;
  uint8_t rgbtRed = 0;
  friend bool operator==(const TRGBTriple&, const TRGBTriple&) = default;
};
static_assert(sizeof(TRGBTriple) == 3);

// One cell of a 48-bit frame: 16-bit blue, green, red and alpha, blue lowest.
// Alpha is a coverage weight (65535 fully covered, 0 no data).
struct TRGBTriple48 {
  uint16_t rgbtBlue = 0;
  uint16_t rgbtGreen = 0;
  uint16_t rgbtRed = 0;
  uint16_t rgbtAlpha = 0;
  friend bool operator==(const TRGBTriple48&, const TRGBTriple48&) = default;
};
static_assert(sizeof(TRGBTriple48) == 8);

namespace pixmath {

// Round to nearest, halves to even (the processor's default mode).
inline double Round(double v) { return std::nearbyint(v); }

// Fractional part with the sign of v.
inline double Frac(double v) { return v - std::trunc(v); }

// Double to a 32-bit index without undefined behaviour for absurd positions:
// values beyond the int32 range saturate (and so read outside every image).
inline int32_t ToIndex(double v) {
  if (!(v > -2147483648.0)) return std::numeric_limits<int32_t>::min();
  if (!(v < 2147483647.0)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}
inline int32_t FloorI(double v) { return ToIndex(std::floor(v)); }
inline int32_t CeilI(double v) { return ToIndex(std::ceil(v)); }
inline int32_t RoundI(double v) { return ToIndex(std::nearbyint(v)); }

// Cubic convolution kernel with a = -0.5, on t = |distance|.
inline double CubicKernel(double t) {
  t = std::fabs(t);
  if (t < 1.0) return (1.5 * t - 2.5) * t * t + 1.0;
  if (t < 2.0) return ((-0.5 * t + 2.5) * t - 4.0) * t + 2.0;
  return 0.0;
}

// Calls visit(px, py, weight) for the 16 taps of bicubic interpolation at
// (x, y), row by row, so every caller sums in the same order.
template <class Visit>
inline void ForEachBicubicTap(double x, double y, Visit&& visit) {
  const int32_t ix = FloorI(x), iy = FloorI(y);
  double wx[4], wy[4];
  for (int i = 0; i < 4; ++i) {
    wx[i] = CubicKernel(static_cast<double>(ix) + i - 1 - x);
    wy[i] = CubicKernel(static_cast<double>(iy) + i - 1 - y);
  }
  for (int j = 0; j < 4; ++j) {
    for (int k = 0; k < 4; ++k) visit(ix - 1 + k, iy - 1 + j, wy[j] * wx[k]);
  }
}

// Round half to even for |v| < 2^51 under the default rounding mode: what
// std::nearbyint gives, without a library call per pixel.
inline double RoundHalfEven(double v) {
  constexpr double kShift = 6755399441055744.0;  // 1.5 * 2^52
  return (v + kShift) - kShift;
}

// Clamp to [0, hi] (hi below 2^32) and round halves to even.
inline uint32_t ClampRound(double v, double hi) {
  if (!(v > 0.0)) return 0;  // also NaN
  if (v > hi) v = hi;
  return static_cast<uint32_t>(RoundHalfEven(v));
}

// Whether the processor has AVX2: loops with a second, AVX2 copy ask once.
inline bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// x brought into 0..width-1 by whole widths (width > 0).
inline int32_t WrapIndex(int64_t x, int32_t width) {
  int64_t r = x % width;
  if (r < 0) r += width;
  return static_cast<int32_t>(r);
}

}  // namespace pixmath
