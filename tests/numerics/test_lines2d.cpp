/*
 * Checks plane vectors, points and segments. Points and vectors are separate types: the difference
 * of two points is a vector, and adding a vector moves a point. The segment tests need the nearest
 * point to stay between the end points and getDistanceTo to agree with it.
 */
#include <gtest/gtest.h>

#include "numerics/lines2d.h"

#include <cmath>

namespace {

TPoint2d P(double x, double y) { return TPoint2d{x, y}; }

TEST(Lines2d, VectorAndPointArithmetic) {
  const TVector2d a{1, 2}, b{3, 4};
  EXPECT_EQ(a * b, 11.0);
  EXPECT_EQ(b.length(), 5.0);
  const TVector2d s = a + b, d = b - a, m1 = 2.0 * a, m2 = a * 3.0, q = b / 2.0;
  EXPECT_EQ(s.mX, 4);
  EXPECT_EQ(s.mY, 6);
  EXPECT_EQ(d.mX, 2);
  EXPECT_EQ(d.mY, 2);
  EXPECT_EQ(m1.mY, 4);
  EXPECT_EQ(m2.mX, 3);
  EXPECT_EQ(q.mX, 1.5);
  const TVector2d v = P(5, 7) - P(2, 3);
  EXPECT_EQ(v.mX, 3);
  EXPECT_EQ(v.mY, 4);
  const TPoint2d p = P(1, 1) + v;
  EXPECT_EQ(p.mX, 4);
  EXPECT_EQ(p.mY, 5);
  EXPECT_EQ(P(1, 1).getDistanceTo(P(4, 5)), 5.0);
  TVector2d init;
  init.Init(-1, 2);
  EXPECT_EQ(init.mX, -1);
  EXPECT_EQ(P(6, 8).asVector().length(), 10.0);
}

TEST(Lines2d, ClosestPointOfASegment) {
  struct Case {
    TPoint2d probe, closest;
    double distance;
  };
  const TMathLine2d line(P(0, 0), P(10, 0));
  // Probes beyond an end, such as (12, 1), must be clamped to that end: the distance is hypot(2,
  // 1), not the 1 to the infinite line.
  const Case cases[] = {
      {P(3, 5), P(3, 0), 5},   {P(12, 1), P(10, 0), std::hypot(2, 1)},
      {P(-4, -3), P(0, 0), 5}, {P(7, 0), P(7, 0), 0},
      {P(10, 0), P(10, 0), 0}, {P(0, -2), P(0, 0), 2},
  };
  for (const auto& c : cases) {
    const TPoint2d q = line.getClosestPointTo(c.probe);
    EXPECT_NEAR(q.mX, c.closest.mX, 1e-12) << c.probe.mX << "," << c.probe.mY;
    EXPECT_NEAR(q.mY, c.closest.mY, 1e-12) << c.probe.mX << "," << c.probe.mY;
    EXPECT_NEAR(line.getDistanceTo(c.probe), c.distance, 1e-12);
  }
  // A slanted segment.
  const TMathLine2d slant(P(1, 1), P(4, 5));
  const TPoint2d q = slant.getClosestPointTo(P(4, 1));
  EXPECT_NEAR((q - P(1, 1)) * (P(4, 1) - q), 0.0, 1e-12);  // foot of the perpendicular
  // The direction (3, 4) has length 5 and the probe lies (3, 0) from the start, so the distance is
  // |3·4 - 0·3| / 5 = 2.4.
  EXPECT_NEAR(slant.getDistanceTo(P(4, 1)), 12.0 / 5, 1e-12);
}

TEST(Lines2d, ZeroLengthSegmentIsItsPoint) {
  const TMathLine2d dot(P(2, 3), P(2, 3));
  // A segment without length has no direction; projecting onto it would divide by a squared length
  // of 0.
  const TPoint2d q = dot.getClosestPointTo(P(5, 7));
  EXPECT_EQ(q.mX, 2);
  EXPECT_EQ(q.mY, 3);
  EXPECT_EQ(dot.getDistanceTo(P(5, 7)), 5.0);
  EXPECT_EQ(dot.getDistanceTo(P(2, 3)), 0.0);
}

}  // namespace
