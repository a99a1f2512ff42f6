#include <gtest/gtest.h>

#include "numerics/angles.h"

#include <cmath>
#include <stdexcept>

namespace {

constexpr double kPi = 3.141592653589793;

TEST(Angles, DegreeReductionsAtTheIntervalEnds) {
  struct Case {
    const char* name;
    double (*fn)(double);
    double in, out;
  };
  const Case cases[] = {
      {"Mod360", Mod360, 360, 0},
      {"Mod360", Mod360, -90, 270},
      {"Mod360", Mod360, 0, 0},
      {"Mod360", Mod360, -360, 0},
      {"Mod360NoZero", Mod360NoZero, 0, 360},
      {"Mod360NoZero", Mod360NoZero, 720, 360},
      {"Mod360NoZero", Mod360NoZero, -90, 270},
      {"Mod180", Mod180, 180, -180},
      {"Mod180", Mod180, -180, -180},
      {"Mod180", Mod180, 190, -170},
      {"Mod180Upper", Mod180Upper, 180, 180},
      {"Mod180Upper", Mod180Upper, -180, 180},
      {"Mod180Upper", Mod180Upper, -190, 170},
      {"Mod24", Mod24, 24, 0},
      {"Mod24", Mod24, -1, 23},
      {"Mod24", Mod24, 49.5, 1.5},
  };
  for (const auto& c : cases) EXPECT_EQ(c.fn(c.in), c.out) << c.name << "(" << c.in << ")";
  // The division and multiplication by 360 are not exact.
  EXPECT_NEAR(Mod360(725), 5.0, 1e-12);
}

TEST(Angles, TinyNegativeAngleReducesTo360NotZero) {
  // 360 + x rounds to 360: callers see the upper end, as they always have.
  EXPECT_EQ(Mod360(-1e-15), 360.0);
  EXPECT_EQ(Mod2Pi(-1e-17), 6.283185307179586);
  // A larger negative stays below 360.
  EXPECT_LT(Mod360(-1e-12), 360.0);
}

TEST(Angles, RadianReductions) {
  EXPECT_EQ(ModPlusMinusPi(kPi), kPi);
  EXPECT_EQ(ModPlusMinusPi(-kPi), kPi);
  EXPECT_NEAR(ModPlusMinusPi(1.5 * kPi), -0.5 * kPi, 1e-15);
  EXPECT_EQ(Mod2Pi(0.0), 0.0);
  EXPECT_NEAR(Mod2Pi(-0.5), 2 * kPi - 0.5, 1e-15);
  EXPECT_NEAR(Mod2Pi(7 * kPi), kPi, 1e-14);
}

TEST(Angles, IntegerDegrees) {
  const int cases[][2] = {{-1, 359}, {360, 0}, {-720, 0}, {0, 0}, {725, 5}, {-361, 359}, {359, 359}};
  for (const auto& c : cases) EXPECT_EQ(Mod360Int(c[0]), c[1]) << c[0];
}

TEST(Angles, FloorDouble) {
  EXPECT_EQ(FloorDouble(-2.5), -3.0);
  EXPECT_EQ(FloorDouble(-3.0), -3.0);
  EXPECT_EQ(FloorDouble(2.7), 2.0);
  EXPECT_EQ(FloorDouble(0.0), 0.0);
}

TEST(Angles, FracKeepsTheSign) {
  EXPECT_NEAR(Frac(-370.0 / 360.0), -0.0277777777777778, 1e-15);
  EXPECT_EQ(Frac(9007199254740992.0), 0.0);  // 2^52 and beyond has no fraction
}

TEST(Angles, SafeInverseTrigonometryAtTheDomainEnds) {
  EXPECT_EQ(ArcSinSafe(1.0000001), kPi / 2);
  EXPECT_EQ(ArcSinSafe(-5), -kPi / 2);
  EXPECT_EQ(ArcSinSafe(5e-8), 5e-8);  // below 1e-7 the argument itself
  EXPECT_EQ(ArcSinSafe(-1e-7), -1e-7);
  EXPECT_NEAR(ArcSinSafe(0.5), kPi / 6, 1e-15);
  EXPECT_NEAR(ArcSinSafe(-0.999999), std::asin(-0.999999), 1e-12);
  EXPECT_EQ(ArcCosSafe(2), 0.0);
  EXPECT_EQ(ArcCosSafe(1), 0.0);
  EXPECT_NEAR(ArcCosSafe(-1), kPi, 1e-15);
  EXPECT_NEAR(ArcCosSafe(0.5), kPi / 3, 1e-15);
}

TEST(Angles, ArcTan2PosQuadrants) {
  struct Case {
    double y, x, a;
  };
  const Case cases[] = {
      {0, 0, kPi / 2},
      {0, -1, kPi},
      {-1, 0, 3 * kPi / 2},
      {-1, 1, 7 * kPi / 4},
      {1, 1, kPi / 4},
      {1, -1, 3 * kPi / 4},
      {-1, -1, 5 * kPi / 4},
      {1, 0, kPi / 2},
      {0, 1, 0},
      {2, -1, std::atan2(2.0, -1.0)},
      {-0.1, -5, std::atan2(-0.1, -5.0) + 2 * kPi},
  };
  for (const auto& c : cases) EXPECT_NEAR(ArcTan2Pos(c.y, c.x), c.a, 1e-15) << c.y << ", " << c.x;
  // Huge and tiny components never overflow the quotient.
  EXPECT_NEAR(ArcTan2Pos(1e300, 1e-300), kPi / 2, 1e-15);
}

TEST(Angles, SignAndTangent) {
  EXPECT_EQ(SignOf(-0.0), 0.0);
  EXPECT_EQ(SignOf(-3), -1.0);
  EXPECT_EQ(SignOf(1e-300), 1.0);
  EXPECT_NEAR(TanSafe(kPi / 4), 1.0, 1e-15);
  EXPECT_TRUE(std::isfinite(TanSafe(kPi / 2)));
}

TEST(Angles, PowersRootsAndLogarithm) {
  EXPECT_EQ(PowerPositive(0, 0), 0.0);
  EXPECT_EQ(PowerPositive(-2, 2), 0.0);
  EXPECT_NEAR(PowerPositive(2, 10), 1024.0, 1e-10);
  EXPECT_NEAR(CubeRoot(-8), -2.0, 1e-14);
  EXPECT_EQ(CubeRoot(0), 0.0);
  EXPECT_EQ(IntegerPower(2, 0), 1.0);
  EXPECT_EQ(IntegerPower(2, -3), 1.0);
  EXPECT_EQ(IntegerPower(-1.5, 3), -3.375);
  // The ten-digit divisor: not the exact decimal logarithm.
  EXPECT_EQ(Log10Of(1000), std::log(1000.0) / 2.302585093);
  EXPECT_NE(Log10Of(1000), 3.0);
  EXPECT_NEAR(Log10Of(1000), 3.0, 1e-8);
}

TEST(Angles, LogarithmOutsideItsDomainIsAnError) {
  EXPECT_THROW(Log10Of(0.0), std::domain_error);
  EXPECT_THROW(Log10Of(-1.0), std::domain_error);
  EXPECT_THROW(Log10Of(std::nan("")), std::domain_error);
}

TEST(Angles, HaversineAndItsInverse) {
  EXPECT_NEAR(Haversine(kPi), 1.0, 1e-15);
  EXPECT_NEAR(ArcHaversine(Haversine(0.3)), 0.3, 1e-9);
  EXPECT_EQ(ArcHaversine(-0.5), 0.0);
  EXPECT_NEAR(ArcHaversine(1.5), kPi, 1e-15);
}

TEST(Angles, SwapDoubles) {
  double a = 1.5;
  double b = -2.0;
  SwapDoubles(a, b);
  EXPECT_EQ(a, -2.0);
  EXPECT_EQ(b, 1.5);
}

}  // namespace
