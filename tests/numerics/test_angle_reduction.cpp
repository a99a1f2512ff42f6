#include <gtest/gtest.h>

#include "numerics/angles.h"

#include <cmath>

namespace {

TEST(SystemHelpers, Angles) {
  struct Case {
    double in, out;
  };
  for (const Case c : {Case{-30, 330}, Case{720, 0}, Case{359.5, 359.5}, Case{-360, 0}, Case{370, 10}})
    EXPECT_NEAR(NormalizeAngle360(c.in), c.out, 1e-12) << c.in;
  EXPECT_NEAR(PolarAngle(-1, 0.5), 5.176036589385496, 1e-12);
  EXPECT_NEAR(PolarAngle(0, -1), M_PI, 1e-15);
  EXPECT_NEAR(PolarAngle(0, 0), M_PI / 2, 1e-15);
  EXPECT_NEAR(PolarAngle(-2, 0), 1.5 * M_PI, 1e-15);
  // Agrees with atan2 in every quadrant.
  for (int deg = 0; deg < 360; deg += 15) {
    const double r = deg * M_PI / 180.0;
    EXPECT_NEAR(PolarAngle(std::sin(r), std::cos(r)), r, 1e-12) << deg;
  }
}

}  // namespace
