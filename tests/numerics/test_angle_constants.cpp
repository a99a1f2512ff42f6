#include <gtest/gtest.h>

#include "numerics/angle_constants.h"

namespace {

// Angles the program writes were converted with exactly these doubles: a
// factor rounded another way moves them in the last place and changes the
// bytes of written files.
TEST(AngleConstants, AreTheDoublesWrittenResultsWereComputedWith) {
  EXPECT_EQ(kPi, 3.141592653589793);
  EXPECT_EQ(kTwoPi, 6.283185307179586);
  EXPECT_EQ(kHalfPi, 1.5707963267948966);
  EXPECT_EQ(kDegToRad, 0.017453292519943295);
  EXPECT_EQ(kRadToDeg, 57.29577951308232);
  EXPECT_EQ(kDeg, kDegToRad);
  EXPECT_EQ(kRad, kRadToDeg);
}

}  // namespace
