#include "numerics/vector_trig.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

// The reduction x = n pi/2 + r (Cody and Waite) with pi/2 split into three
// 33-bit parts, as in fdlibm's __ieee754_rem_pio2 for medium arguments: with
// |n| < 2^20 the products n * part are exact, and x - n * part1 is exact too
// (Sterbenz), so r is good to the last bits for |r| <= pi/4.
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kPio2Part1 = 1.57079632673412561417e+00;
constexpr double kPio2Part2 = 6.07710050630396597660e-11;
constexpr double kPio2Part3 = 2.02226624871116645580e-21;
// Adding 1.5 * 2^52 rounds to an integer that stands in the low mantissa bits.
constexpr double kRoundingShift = 6755399441055744.0;

// The minimax polynomials of fdlibm's __kernel_sin and __kernel_cos on [-pi/4, pi/4].
constexpr double kS1 = -1.66666666666666324348e-01, kS2 = 8.33333333332248946124e-03,
                 kS3 = -1.98412698298579493134e-04, kS4 = 2.75573137070700676789e-06,
                 kS5 = -2.50507602534068634195e-08, kS6 = 1.58969099521155010221e-10;
constexpr double kC1 = 4.16666666666666019037e-02, kC2 = -1.38888888888741095749e-03,
                 kC3 = 2.48015872894767294178e-05, kC4 = -2.75573143513906633035e-07,
                 kC5 = 2.08757232129817482790e-09, kC6 = -1.13596475577881948265e-11;

constexpr int kBlock = 8;

struct Reduced {
  double sinR, cosR;
  uint64_t quadrant;
};

inline Reduced Reduce(double x) {
  const double shifted = x * kTwoOverPi + kRoundingShift;
  const uint64_t quadrant = std::bit_cast<uint64_t>(shifted) & 3;
  const double n = shifted - kRoundingShift;
  const double r = ((x - n * kPio2Part1) - n * kPio2Part2) - n * kPio2Part3;
  const double z = r * r;
  const double sinR = r + z * r * (kS1 + z * (kS2 + z * (kS3 + z * (kS4 + z * (kS5 + z * kS6)))));
  // cos r = 1 - z/2 + z^2 c(z), with the rounding of 1 - z/2 carried along.
  const double half = 0.5 * z, w = 1.0 - half;
  const double cosR = w + (((1.0 - w) - half) + z * z * (kC1 + z * (kC2 + z * (kC3 + z * (kC4 + z * (kC5 + z * kC6))))));
  return {sinR, cosR, quadrant};
}

// Bitwise choice and sign change, so the kernel has no branch to vectorise around.
inline double Pick(uint64_t odd, double ifOdd, double ifEven, uint64_t sign) {
  const uint64_t mask = uint64_t{0} - odd;
  return std::bit_cast<double>(((std::bit_cast<uint64_t>(ifOdd) & mask) | (std::bit_cast<uint64_t>(ifEven) & ~mask)) ^
                               sign);
}

// cos(r + q pi/2): cos r, -sin r, -cos r, sin r.
inline double CosOfReduced(const Reduced& a) { return Pick(a.quadrant & 1, a.sinR, a.cosR, ((a.quadrant + 1) & 2) << 62); }
// sin(r + q pi/2): sin r, cos r, -sin r, -cos r.
inline double SinOfReduced(const Reduced& a) { return Pick(a.quadrant & 1, a.cosR, a.sinR, (a.quadrant & 2) << 62); }

// Arguments from the kernel's limit up, NaN and infinities: told apart by the
// upper word of the magnitude, which even the baseline processor compares in
// vectors (a few arguments just below the limit go to the library too).
const int32_t kMaxMagnitudeHighWord = static_cast<int32_t>(std::bit_cast<uint64_t>(kVectorTrigMaxArgument) >> 32);

inline int32_t OutOfRange(double x) {
  return (static_cast<int32_t>(std::bit_cast<uint64_t>(x) >> 32) & 0x7fffffff) >= kMaxMagnitudeHighWord;
}

// The kernel over whole blocks of kBlock arguments (the caller pads the last
// one); non-zero when an argument needs the library.
__attribute__((target_clones("avx2", "default"))) int32_t CosBlocks(const double* __restrict x,
                                                                    double* __restrict c, int32_t blocks) {
  int32_t outOfRange = 0;
  for (int32_t b = 0; b < blocks; ++b, x += kBlock, c += kBlock)
    for (int i = 0; i < kBlock; ++i) {
      outOfRange |= OutOfRange(x[i]);
      c[i] = CosOfReduced(Reduce(x[i]));
    }
  return outOfRange;
}

__attribute__((target_clones("avx2", "default"))) int32_t SinCosBlocks(const double* __restrict x,
                                                                       double* __restrict s, double* __restrict c,
                                                                       int32_t blocks) {
  int32_t outOfRange = 0;
  for (int32_t b = 0; b < blocks; ++b, x += kBlock, s += kBlock, c += kBlock)
    for (int i = 0; i < kBlock; ++i) {
      outOfRange |= OutOfRange(x[i]);
      const Reduced a = Reduce(x[i]);
      s[i] = SinOfReduced(a);
      c[i] = CosOfReduced(a);
    }
  return outOfRange;
}

inline double CosShifted(double s0, double c0, double d) {
  const double z = d * d;
  // Taylor series to d^7: the next terms are below 1e-21 for |d| <= 0.02.
  const double sinD = d + d * z * (-1.0 / 6.0 + z * (1.0 / 120.0 + z * (-1.0 / 5040.0)));
  const double cosD = 1.0 + z * (-0.5 + z * (1.0 / 24.0 + z * (-1.0 / 720.0)));
  return c0 * cosD - s0 * sinD;
}

__attribute__((target_clones("avx2", "default"))) void CosShiftedLoop(const double* __restrict s0,
                                                                      const double* __restrict c0,
                                                                      const double* __restrict shift,
                                                                      double* __restrict c, int32_t n) {
  int32_t i = 0;
  for (; i + kBlock <= n; i += kBlock)
    for (int j = 0; j < kBlock; ++j) c[i + j] = CosShifted(s0[i + j], c0[i + j], shift[i + j]);
  for (; i < n; ++i) c[i] = CosShifted(s0[i], c0[i], shift[i]);
}

}  // namespace

void VectorCosShifted(const double* s0, const double* c0, const double* shift, double* c, int32_t n) {
  if (n > 0) CosShiftedLoop(s0, c0, shift, c, n);
}

void VectorCos(const double* x, double* c, int32_t n) {
  if (n <= 0) return;
  const int32_t whole = n / kBlock, rest = n - whole * kBlock;
  int32_t outOfRange = CosBlocks(x, c, whole);
  if (rest > 0) {
    double xs[kBlock] = {}, cs[kBlock];
    std::memcpy(xs, x + whole * kBlock, sizeof(double) * rest);
    outOfRange |= CosBlocks(xs, cs, 1);
    std::memcpy(c + whole * kBlock, cs, sizeof(double) * rest);
  }
  if (outOfRange == 0) return;
  for (int32_t i = 0; i < n; ++i)
    if (OutOfRange(x[i])) c[i] = std::cos(x[i]);
}

void VectorSinCos(const double* x, double* s, double* c, int32_t n) {
  if (n <= 0) return;
  const int32_t whole = n / kBlock, rest = n - whole * kBlock;
  int32_t outOfRange = SinCosBlocks(x, s, c, whole);
  if (rest > 0) {
    double xs[kBlock] = {}, ss[kBlock], cs[kBlock];
    std::memcpy(xs, x + whole * kBlock, sizeof(double) * rest);
    outOfRange |= SinCosBlocks(xs, ss, cs, 1);
    std::memcpy(s + whole * kBlock, ss, sizeof(double) * rest);
    std::memcpy(c + whole * kBlock, cs, sizeof(double) * rest);
  }
  if (outOfRange == 0) return;
  for (int32_t i = 0; i < n; ++i)
    if (OutOfRange(x[i])) {
      s[i] = std::sin(x[i]);
      c[i] = std::cos(x[i]);
    }
}
