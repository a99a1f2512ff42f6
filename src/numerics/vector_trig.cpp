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
constexpr double kS1 = -1.66666666666666324348e-01, kS2 = 8.33333333332248946124e-03, kS3 = -1.98412698298579493134e-04,
                 kS4 = 2.75573137070700676789e-06, kS5 = -2.50507602534068634195e-08, kS6 = 1.58969099521155010221e-10;
constexpr double kC1 = 4.16666666666666019037e-02, kC2 = -1.38888888888741095749e-03, kC3 = 2.48015872894767294178e-05,
                 kC4 = -2.75573143513906633035e-07, kC5 = 2.08757232129817482790e-09, kC6 = -1.13596475577881948265e-11;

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
  const double cosR =
      w + (((1.0 - w) - half) + z * z * (kC1 + z * (kC2 + z * (kC3 + z * (kC4 + z * (kC5 + z * kC6))))));
  return {sinR, cosR, quadrant};
}

// Bitwise choice and sign change, so the kernel has no branch to vectorise around.
inline double Pick(uint64_t odd, double ifOdd, double ifEven, uint64_t sign) {
  const uint64_t mask = uint64_t{0} - odd;
  return std::bit_cast<double>(((std::bit_cast<uint64_t>(ifOdd) & mask) | (std::bit_cast<uint64_t>(ifEven) & ~mask)) ^
                               sign);
}

// cos(r + q pi/2): cos r, -sin r, -cos r, sin r.
inline double CosOfReduced(const Reduced& a) {
  return Pick(a.quadrant & 1, a.sinR, a.cosR, ((a.quadrant + 1) & 2) << 62);
}
// sin(r + q pi/2): sin r, cos r, -sin r, -cos r.
inline double SinOfReduced(const Reduced& a) { return Pick(a.quadrant & 1, a.cosR, a.sinR, (a.quadrant & 2) << 62); }

// Arguments from the kernel's limit up, NaN and infinities: told apart by the
// upper word of the magnitude, which even the baseline processor compares in
// vectors (a few arguments just below the limit go to the library too).
const int32_t kMaxMagnitudeHighWord = static_cast<int32_t>(std::bit_cast<uint64_t>(kVectorTrigMaxArgument) >> 32);

inline int32_t OutOfRange(double x) {
  return (static_cast<int32_t>(std::bit_cast<uint64_t>(x) >> 32) & 0x7fffffff) >= kMaxMagnitudeHighWord;
}

// The arguments of a call: x[i], or b[i] + c[i] * tau for the linear form.
struct Plain {
  const double* __restrict x;
  double operator()(int32_t i) const { return x[i]; }
};
struct Linear {
  const double* __restrict b;
  const double* __restrict c;
  double tau;
  double operator()(int32_t i) const { return b[i] + c[i] * tau; }
};

// The kernel over whole blocks of kBlock arguments from index 0; non-zero
// when an argument needs the library.
template <class Arg>
inline int32_t CosBody(Arg arg, double* __restrict out, int32_t blocks) {
  int32_t outOfRange = 0;
  for (int32_t b = 0; b < blocks * kBlock; b += kBlock)
    for (int i = 0; i < kBlock; ++i) {
      const double x = arg(b + i);
      outOfRange |= OutOfRange(x);
      out[b + i] = CosOfReduced(Reduce(x));
    }
  return outOfRange;
}

template <class Arg>
inline int32_t SinCosBody(Arg arg, double* __restrict s, double* __restrict c, int32_t blocks) {
  int32_t outOfRange = 0;
  for (int32_t b = 0; b < blocks * kBlock; b += kBlock)
    for (int i = 0; i < kBlock; ++i) {
      const double x = arg(b + i);
      outOfRange |= OutOfRange(x);
      const Reduced a = Reduce(x);
      s[b + i] = SinOfReduced(a);
      c[b + i] = CosOfReduced(a);
    }
  return outOfRange;
}

#define TALISKOR_CLONES __attribute__((target_clones("avx2", "default")))
TALISKOR_CLONES int32_t CosBlocks(Plain a, double* out, int32_t blocks) { return CosBody(a, out, blocks); }
TALISKOR_CLONES int32_t CosBlocks(Linear a, double* out, int32_t blocks) { return CosBody(a, out, blocks); }
TALISKOR_CLONES int32_t SinCosBlocks(Plain a, double* s, double* c, int32_t blocks) {
  return SinCosBody(a, s, c, blocks);
}
TALISKOR_CLONES int32_t SinCosBlocks(Linear a, double* s, double* c, int32_t blocks) {
  return SinCosBody(a, s, c, blocks);
}

inline double CosShifted(double s0, double c0, double d) {
  const double z = d * d;
  // Taylor series to d^7: the next terms are below 1e-21 for |d| <= 0.02.
  const double sinD = d + d * z * (-1.0 / 6.0 + z * (1.0 / 120.0 + z * (-1.0 / 5040.0)));
  const double cosD = 1.0 + z * (-0.5 + z * (1.0 / 24.0 + z * (-1.0 / 720.0)));
  return c0 * cosD - s0 * sinD;
}

TALISKOR_CLONES void CosShiftedLoop(const double* __restrict s0, const double* __restrict c0,
                                    const double* __restrict frequency, double dt, double* __restrict c, int32_t n) {
  int32_t i = 0;
  for (; i + kBlock <= n; i += kBlock)
    for (int j = 0; j < kBlock; ++j) c[i + j] = CosShifted(s0[i + j], c0[i + j], frequency[i + j] * dt);
  for (; i < n; ++i) c[i] = CosShifted(s0[i], c0[i], frequency[i] * dt);
}

TALISKOR_CLONES double DotLoop(const double* __restrict a, const double* __restrict b, int32_t n) {
  double part[4] = {0.0, 0.0, 0.0, 0.0};
  int32_t i = 0;
  for (; i + 4 <= n; i += 4)
    for (int j = 0; j < 4; ++j) part[j] += a[i + j] * b[i + j];
  for (; i < n; ++i) part[0] += a[i] * b[i];
  return (part[0] + part[1]) + (part[2] + part[3]);
}
#undef TALISKOR_CLONES

// Runs the blocks, the last short one through padded copies, then hands the
// arguments out of the kernel's range to the library.
template <class Arg>
void CosArray(Arg arg, double* c, int32_t n) {
  if (n <= 0) return;
  const int32_t whole = n / kBlock, rest = n - whole * kBlock;
  int32_t outOfRange = CosBlocks(arg, c, whole);
  if (rest > 0) {
    double xs[kBlock] = {}, cs[kBlock];
    for (int32_t i = 0; i < rest; ++i) xs[i] = arg(whole * kBlock + i);
    outOfRange |= CosBlocks(Plain{xs}, cs, 1);
    std::memcpy(c + whole * kBlock, cs, sizeof(double) * rest);
  }
  if (outOfRange == 0) return;
  for (int32_t i = 0; i < n; ++i)
    if (OutOfRange(arg(i))) c[i] = std::cos(arg(i));
}

template <class Arg>
void SinCosArray(Arg arg, double* s, double* c, int32_t n) {
  if (n <= 0) return;
  const int32_t whole = n / kBlock, rest = n - whole * kBlock;
  int32_t outOfRange = SinCosBlocks(arg, s, c, whole);
  if (rest > 0) {
    double xs[kBlock] = {}, ss[kBlock], cs[kBlock];
    for (int32_t i = 0; i < rest; ++i) xs[i] = arg(whole * kBlock + i);
    outOfRange |= SinCosBlocks(Plain{xs}, ss, cs, 1);
    std::memcpy(s + whole * kBlock, ss, sizeof(double) * rest);
    std::memcpy(c + whole * kBlock, cs, sizeof(double) * rest);
  }
  if (outOfRange == 0) return;
  for (int32_t i = 0; i < n; ++i)
    if (OutOfRange(arg(i))) {
      s[i] = std::sin(arg(i));
      c[i] = std::cos(arg(i));
    }
}

}  // namespace

void VectorCos(const double* x, double* c, int32_t n) { CosArray(Plain{x}, c, n); }

void VectorSinCos(const double* x, double* s, double* c, int32_t n) { SinCosArray(Plain{x}, s, c, n); }

void VectorCosLinear(const double* b, const double* c, double tau, double* out, int32_t n) {
  CosArray(Linear{b, c, tau}, out, n);
}

void VectorSinCosLinear(const double* b, const double* c, double tau, double* s, double* co, int32_t n) {
  SinCosArray(Linear{b, c, tau}, s, co, n);
}

void VectorCosShifted(const double* s0, const double* c0, const double* frequency, double dt, double* c, int32_t n) {
  if (n > 0) CosShiftedLoop(s0, c0, frequency, dt, c, n);
}

double VectorDot(const double* a, const double* b, int32_t n) { return n > 0 ? DotLoop(a, b, n) : 0.0; }
