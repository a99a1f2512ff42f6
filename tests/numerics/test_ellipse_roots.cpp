/*
 * Tests four functions that each look for one abscissa at which two axis-parallel conics cross,
 * and that return false with x set to 0 when there is no such real root. Roots 1 and 2 form one
 * pair, roots 3 and 4 the other; a pair succeeds or fails together, the smaller root first. A
 * known crossing, a table of failing shapes, a sweep of positions and an overflow check these
 * rules.
 */
#include <gtest/gtest.h>

#include "numerics/conic.h"
#include "numerics/ellipse_roots.h"

#include <cmath>

namespace {

// The driver's frame: first ellipse at the origin, second shifted by the first's centre.
struct Pair {
  QuadPoly2 f1, f2;
};

Pair Ellipses(double a1, double b1, double x2, double y2, double a2, double b2) {
  return {QuadPoly2::CreateEllipseAxesParallel(0, 0, a1, b1), QuadPoly2::CreateEllipseAxesParallel(x2, y2, a2, b2)};
}

Pair EllipseAndCircle(double a1, double b1, double x2, double y2, double r) {
  return {QuadPoly2::CreateEllipseAxesParallel(0, 0, a1, b1), QuadPoly2::CreateCircle(x2, y2, r)};
}

using Root = bool (*)(const QuadPoly2&, const QuadPoly2&, double&);
// Index k stands for root k + 1, so 0 and 1 are one pair and 2 and 3 the other.
const Root kRoots[4] = {IntersectEllipsesAxesParallelX1, IntersectEllipsesAxesParallelX2,
                        IntersectEllipsesAxesParallelX3, IntersectEllipsesAxesParallelX4};

TEST(EllipseRoots, TwoCrossingsGiveRootsOneAndTwo) {
  const Pair p = Ellipses(2, 1, 2.5, 0.2, 1, 0.7);
  double x1 = -1, x2 = -1;
  ASSERT_TRUE(IntersectEllipsesAxesParallelX1(p.f1, p.f2, x1));
  ASSERT_TRUE(IntersectEllipsesAxesParallelX2(p.f1, p.f2, x2));
  EXPECT_NEAR(x1, 1.648059, 5e-7);
  EXPECT_NEAR(x2, 1.875811, 5e-7);
  EXPECT_LE(x1, x2);
  // Both are abscissas of real crossings: the two conics share a y there.
  for (double x : {x1, x2}) {
    // A vertical line meets each conic at two heights. Which of them coincide is not known
    // beforehand, so the smallest of the four differences counts.
    double ya1, ya2, yb1, yb2;
    ASSERT_TRUE(p.f1.GetY(x, ya1, ya2));
    ASSERT_TRUE(p.f2.GetY(x, yb1, yb2));
    const double best =
        std::min({std::fabs(ya1 - yb1), std::fabs(ya1 - yb2), std::fabs(ya2 - yb1), std::fabs(ya2 - yb2)});
    EXPECT_LT(best, 1e-6) << x;
  }
  // The other branch has no real value here.
  double x = -1;
  EXPECT_FALSE(IntersectEllipsesAxesParallelX3(p.f1, p.f2, x));
  EXPECT_EQ(x, 0.0);
  EXPECT_FALSE(IntersectEllipsesAxesParallelX4(p.f1, p.f2, x));
}

TEST(EllipseRoots, FailuresGiveFalseAndZero) {
  struct Case {
    const char* name;
    Pair pair;
    bool allFour;  // also roots 3 and 4 fail
  };
  // False does not mean that the outlines stay apart: the two circles of radius 2 with centres 1
  // apart do cross, and so do the ellipses of equal axis ratio.
  const Case cases[] = {
      {"four crossings: negative discriminant", Ellipses(2, 1, 0.1, 0.1, 1, 2), true},
      {"R < 0 (circle about (2, 1))", EllipseAndCircle(1, 3, 2, 1, 3), true},
      {"v = 0: S vanishes", EllipseAndCircle(3, 1, 0, 0.5, 1), false},
      {"two circles: u = 0", {QuadPoly2::CreateCircle(0, 0, 2), QuadPoly2::CreateCircle(1, 0, 2)}, true},
      {"same axis ratio: u = 0", Ellipses(100, 60, 30, 5, 100, 60), true},
      {"apart", Ellipses(2, 1, 10, 10, 1, 0.5), false},
      {"one inside the other", Ellipses(10, 5, 0.5, 0.2, 1, 0.7), false},
      {"second conic all zero", {QuadPoly2::CreateEllipseAxesParallel(0, 0, 2, 1), QuadPoly2::Create()}, true},
      {"first semi-axis not positive", Ellipses(0, 1, 1, 0, 1, 0.5), true},
  };
  for (const auto& c : cases) {
    // Where allFour is false, nothing is claimed about roots 3 and 4.
    for (int k = 0; k < (c.allFour ? 4 : 2); ++k) {
      double x = 123.0;
      EXPECT_FALSE(kRoots[k](c.pair.f1, c.pair.f2, x)) << c.name << " root " << k + 1;
      EXPECT_EQ(x, 0.0) << c.name << " root " << k + 1;
    }
  }
}

TEST(EllipseRoots, PairsSucceedTogetherAndStayOrdered) {
  // Sweep the second ellipse across the first; whatever happens, a pair
  // succeeds or fails as one, never yields a non-finite value, and keeps its order.
  for (double cx = -4; cx <= 4; cx += 0.37) {
    // With these steps neither centre coordinate lands on 0, so no position is symmetric to an
    // axis of the first ellipse.
    for (double cy = -3; cy <= 3; cy += 0.41) {
      const Pair p = Ellipses(2, 1, cx, cy, 1.3, 0.6);
      // Left unset on purpose of the check below: it reads r[k] after failures too, so x must be
      // written on every path.
      double r[4];
      bool ok[4];
      for (int k = 0; k < 4; ++k) {
        ok[k] = kRoots[k](p.f1, p.f2, r[k]);
        EXPECT_TRUE(std::isfinite(r[k]));
        if (!ok[k]) {
          EXPECT_EQ(r[k], 0.0);
        }
      }
      EXPECT_EQ(ok[0], ok[1]) << cx << "," << cy;
      EXPECT_EQ(ok[2], ok[3]) << cx << "," << cy;
      if (ok[0]) {
        EXPECT_LE(r[0], r[1]);
      }
      if (ok[2]) {
        EXPECT_LE(r[2], r[3]);
      }
    }
  }
}

TEST(EllipseRoots, OverflowIsAMissingRoot) {
  // Squares of these sizes leave the range of a double: 1e-170 squared becomes 0, and 1 /
  // (1e-160)² would be 1e320, above the limit of about 1.8e308.
  const Pair p = Ellipses(1e-160, 1e-150, 1e150, 0.0, 1e-170, 1.0);
  for (auto root : kRoots) {
    double x = 5;
    EXPECT_FALSE(root(p.f1, p.f2, x));
    EXPECT_EQ(x, 0.0);
  }
}

}  // namespace
