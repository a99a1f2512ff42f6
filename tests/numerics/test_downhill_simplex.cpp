#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/downhill_simplex.h"

namespace {

// Rosenbrock's valley: a narrow curved one that a search along one variable
// at a time creeps along; its least lies at (1, 1).
TEST(DownhillSimplex, WalksACurvedValleyToItsLeast) {
  const auto rosenbrock = [](const std::vector<double>& x) {
    return 100 * std::pow(x[1] - x[0] * x[0], 2) + std::pow(1 - x[0], 2);
  };
  const SimplexLeast least = DownhillSimplex(rosenbrock, {-1.2, 1.0}, {0.1, 0.1}, {1e-6, 1e-6}, 2000);
  EXPECT_NEAR(least.x[0], 1.0, 1e-4);
  EXPECT_NEAR(least.x[1], 1.0, 1e-4);
  EXPECT_LT(least.value, 1e-8);
  EXPECT_LE(least.evaluations, 2000);
}

// A bound the function marks by HUGE_VAL (or NaN) is never crossed: the
// least on the domain's edge is approached (a simplex flattened against a
// bound can stall a little short of it), and the evaluations stop near the
// count given.
TEST(DownhillSimplex, KeepsWithinTheDomainAndTheCount) {
  const auto bounded = [](const std::vector<double>& x) {
    if (x[0] < 0.5) return std::nan("");
    if (x[1] > 2) return HUGE_VAL;
    return (x[0] - 0.2) * (x[0] - 0.2) + (x[1] - 3) * (x[1] - 3) + x[2] * x[2];
  };
  const SimplexLeast least = DownhillSimplex(bounded, {1, 1, 1}, {0.2, 0.2, 0.2}, {1e-7, 1e-7, 1e-7}, 3000);
  ASSERT_EQ(least.x.size(), 3u);
  EXPECT_GE(least.x[0], 0.5);
  EXPECT_LE(least.x[1], 2.0);
  // The least on the domain, at (0.5, 2, 0), is 1.09; at the start, 5.64.
  EXPECT_LT(least.value, 1.09 + 0.06);
  EXPECT_NEAR(least.x[2], 0.0, 0.05);
  const SimplexLeast early = DownhillSimplex(bounded, {1, 1, 1}, {0.2, 0.2, 0.2}, {1e-7, 1e-7, 1e-7}, 10);
  EXPECT_GE(early.evaluations, 10);
  EXPECT_LE(early.evaluations, 10 + 3 + 2);
  EXPECT_TRUE(std::isfinite(early.value));
}

}  // namespace
