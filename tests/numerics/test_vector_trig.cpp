// Array cosines and sines against the library, over the ranges the series
// use, at the quadrant edges, for every length of a last short block, and for
// arguments the kernel hands back to the library.

#include "numerics/vector_trig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// Distance in units in the last place (0 for equal values, also +0 / -0).
int64_t UlpDistance(double a, double b) {
  // The bits of a negative double, read as an integer, run against its value, so they are mirrored
  // to rise with it. The bits of -0.0 are the minimum itself and map to 0, the same as +0.
  const auto ordered = [](double v) {
    const auto bits = std::bit_cast<int64_t>(v);
    return bits < 0 ? std::numeric_limits<int64_t>::min() - bits : bits;
  };
  // Fits for values in the range of a sine: 1.0 against -1.0 gives 9214364837600034816, just
  // inside int64_t, but 2.0 against -2.0 would be 2^63 and overflow.
  const int64_t d = ordered(a) - ordered(b);
  return d < 0 ? -d : d;
}

void ExpectLikeTheLibrary(const std::vector<double>& x) {
  const auto n = static_cast<int32_t>(x.size());
  std::vector<double> s(n), c(n), c2(n);
  VectorSinCos(x.data(), s.data(), c.data(), n);
  VectorCos(x.data(), c2.data(), n);
  for (int32_t i = 0; i < n; ++i) {
    SCOPED_TRACE(x[i]);
    // Two units in the last place, or an absolute 2.3e-16 where the result nears 0.
    EXPECT_TRUE(UlpDistance(s[i], std::sin(x[i])) <= 2 || std::fabs(s[i] - std::sin(x[i])) <= 2.3e-16);
    EXPECT_TRUE(UlpDistance(c[i], std::cos(x[i])) <= 2 || std::fabs(c[i] - std::cos(x[i])) <= 2.3e-16);
    // The two routines must agree with each other exactly, though either may differ slightly from
    // the library.
    EXPECT_EQ(c2[i], c[i]);
  }
}

TEST(VectorTrig, MatchesTheLibraryOverTheSeriesRanges) {
  std::mt19937_64 random(7);
  for (const double range : {1.0, 10.0, 3000.0, 2.0e5, kVectorTrigMaxArgument}) {
    SCOPED_TRACE(range);
    std::uniform_real_distribution<double> uniform(-range, range);
    // 4001 leaves a remainder of one for blocks of 2, 4 or 8, so a short last block is covered
    // too.
    std::vector<double> x(4001);
    for (double& v : x) v = uniform(random);
    ExpectLikeTheLibrary(x);
  }
}

TEST(VectorTrig, ExactAtQuadrantEdgesAndZero) {
  std::vector<double> x = {0.0, -0.0};
  // Multiples of pi/4 from -2 pi to 2 pi, each also 1e-9 to either side, so that the quadrant is
  // chosen from both directions.
  for (int k = -8; k <= 8; ++k)
    for (const double d : {-1e-9, 0.0, 1e-9}) x.push_back(k * M_PI_4 + d);
  ExpectLikeTheLibrary(x);
  double s, c;
  const double zero = 0.0;
  VectorSinCos(&zero, &s, &c, 1);
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(c, 1.0);
}

TEST(VectorTrig, EveryLengthOfTheLastBlockIsFilledAndNothingBeyond) {
  for (int32_t n = 0; n <= 19; ++n) {
    SCOPED_TRACE(n);
    // The outputs get one slot more than asked for, and its 42 must survive. With n = 0 that slot
    // is the whole output.
    std::vector<double> x(n), c(n + 1, 42.0), s(n + 1, 42.0);
    for (int32_t i = 0; i < n; ++i) x[i] = 0.37 * i - 2.0;
    VectorSinCos(x.data(), s.data(), c.data(), n);
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_NEAR(s[i], std::sin(x[i]), 2.3e-16);
      EXPECT_NEAR(c[i], std::cos(x[i]), 2.3e-16);
    }
    EXPECT_EQ(s[n], 42.0);
    EXPECT_EQ(c[n], 42.0);
  }
}

TEST(VectorTrig, LargeAndNonFiniteArgumentsGoThroughTheLibrary) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> x = {0.5, 1.0e7, -3.0e12, 1e300, inf, -inf, std::nan(""), 2.0};
  std::vector<double> s(x.size()), c(x.size());
  VectorSinCos(x.data(), s.data(), c.data(), static_cast<int32_t>(x.size()));
  for (size_t i = 0; i < x.size(); ++i) {
    SCOPED_TRACE(x[i]);
    if (std::isfinite(x[i])) {
      // Equality is asked of 0.5 and 2.0 as well, ordinary arguments that share the call with the
      // large ones.
      EXPECT_EQ(s[i], std::sin(x[i]));
      EXPECT_EQ(c[i], std::cos(x[i]));
    } else {
      EXPECT_TRUE(std::isnan(s[i]));
      EXPECT_TRUE(std::isnan(c[i]));
    }
  }
}

}  // namespace

namespace {

TEST(VectorTrig, ShiftedCosinesByTheAdditionTheorem) {
  const double dt = 1e-3;
  std::vector<double> a, frequency;
  for (int i = 0; i < 37; ++i) {
    a.push_back(-40.0 + 2.3 * i);
    // The sine is at most 1 in size, so frequency * dt stays within kVectorTrigMaxShift; the
    // entries set below pin both ends of that range and zero.
    frequency.push_back(kVectorTrigMaxShift / dt * std::sin(1.7 * i));
  }
  frequency[3] = kVectorTrigMaxShift / dt;
  frequency[4] = -kVectorTrigMaxShift / dt;
  frequency[5] = 0.0;
  const auto n = static_cast<int32_t>(a.size());
  std::vector<double> s0(n), c0(n), c(n);
  VectorSinCos(a.data(), s0.data(), c0.data(), n);
  // Needs the sines and cosines from the call above: cos(a + d) = cos a cos d - sin a sin d, with
  // d = frequency * dt.
  VectorCosShifted(s0.data(), c0.data(), frequency.data(), dt, c.data(), n);
  // The reference adds the shift in extended precision: a double sum would
  // round away more than the kernel does.
  for (int32_t i = 0; i < n; ++i) {
    const long double x = static_cast<long double>(a[i]) + frequency[i] * dt;
    EXPECT_NEAR(c[i], static_cast<double>(std::cos(x)), 4e-16) << i;
  }
  // A zero shift must give back the starting cosine unchanged.
  EXPECT_EQ(c[5], c0[5]);
}

TEST(VectorTrig, LinearArgumentsAsTheTermsOfASeries) {
  std::vector<double> b, c;
  for (int i = 0; i < 21; ++i) {
    b.push_back(0.3 * i);
    c.push_back(i == 20 ? 5e12 : 1000.0 * i - 7000.0);  // the last term leaves the kernel's range
  }
  const double tau = 0.2396;
  const auto n = static_cast<int32_t>(b.size());
  std::vector<double> x(n), s(n), co(n), cosOnly(n), s2(n), co2(n);
  // Formed in plain double arithmetic, which the linear routines must reproduce, since the results
  // are compared for equality.
  for (int32_t i = 0; i < n; ++i) x[i] = b[i] + c[i] * tau;
  VectorSinCosLinear(b.data(), c.data(), tau, s.data(), co.data(), n);
  VectorCosLinear(b.data(), c.data(), tau, cosOnly.data(), n);
  VectorSinCos(x.data(), s2.data(), co2.data(), n);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_EQ(s[i], s2[i]) << i;
    EXPECT_EQ(co[i], co2[i]) << i;
    EXPECT_EQ(cosOnly[i], co2[i]) << i;
  }
  EXPECT_EQ(co[20], std::cos(x[20]));
}

TEST(VectorTrig, DotProductInFourRunningSums) {
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (const int32_t n : {0, 1, 3, 4, 5, 8, 31, 498}) {
    std::vector<double> a(n), b(n);
    // Factors from 1 to 1e6 make the rounding depend on the order of addition, so another grouping
    // of the sums can show.
    for (int32_t i = 0; i < n; ++i) a[i] = uniform(random) * std::pow(10.0, i % 7), b[i] = uniform(random);
    double part[4] = {0, 0, 0, 0};
    const int32_t whole = n / 4 * 4;
    for (int32_t i = 0; i < whole; ++i) part[i % 4] += a[i] * b[i];
    // The leftover joins the first sum: for n = 31, 28 terms are dealt round the four sums and
    // terms 28 to 30 go to part[0].
    for (int32_t i = whole; i < n; ++i) part[0] += a[i] * b[i];
    EXPECT_EQ(VectorDot(a.data(), b.data(), n), (part[0] + part[1]) + (part[2] + part[3])) << n;
  }
}

}  // namespace
