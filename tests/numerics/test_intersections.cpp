/*
 * Checks the crossing points of two ellipses, of a circle with an ellipse centred at the origin,
 * and of two circles. Each call gives a count, a fixed array of points and a code for how the
 * shapes lie to each other. Small wrappers put junk in the array first, so that a slot the call
 * leaves unwritten is noticed. Tables then compare count and relation, and the steps for
 * candidates, surplus points and lines are tested alone.
 */
#include <gtest/gtest.h>

#include "numerics/intersections.h"

#include <cmath>

namespace {

struct Result {
  // No call may give -1, so a count left unset shows up in the comparisons.
  int32_t count = -1;
  TIntersectionPoints points;
  uint8_t relation = 99;
};

Result Ellipses(double x1, double y1, double a1, double b1, double x2, double y2, double a2, double b2) {
  Result r;
  r.points.fill(DoublePoint(7, 7));  // every slot must be cleared
  IntersectEllipses(x1, y1, a1, b1, x2, y2, a2, b2, r.count, r.points, r.relation);
  return r;
}

Result CircleEllipse(double cx, double cy, double rad, double a, double b) {
  Result r;
  r.points.fill(DoublePoint(7, 7));
  IntersectCircleEllipse(cx, cy, rad, a, b, r.count, r.points, r.relation);
  return r;
}

Result Circles(double x1, double y1, double r1, double x2, double y2, double r2) {
  Result r;
  r.points.fill(DoublePoint(7, 7));
  IntersectCircles(x1, y1, r1, x2, y2, r2, r.count, r.points, r.relation);
  return r;
}

void ExpectUnfilledSlotsZero(const Result& r, int from, const char* name) {
  for (size_t i = static_cast<size_t>(from); i < r.points.size(); ++i) {
    // A flat ellipse gives a count of 2, so slot 2 would otherwise be held to zero. The thickness
    // is in its y.
    if (i == 2 && r.relation == kRelationFlatEllipse) continue;  // holds the thickness
    EXPECT_EQ(r.points[i], DoublePoint(0, 0)) << name << " slot " << i;
  }
}

TEST(Intersections, EllipsesTable) {
  struct Case {
    const char* name;
    // In the order of the wrapper's arguments: x1, y1, a1, b1, x2, y2, a2, b2.
    double e[8];
    int32_t count;
    uint8_t relation;
  };
  // A count of 0 with an inside relation does not prove that the outlines stay clear of each
  // other: the pairs with four crossings and with equal semi-axes do cross and still get such a
  // code.
  const Case cases[] = {
      {"two crossings", {0, 0, 100, 60, 120, 10, 50, 40}, 2, kRelationCrossing},
      {"four crossings: none found", {0, 0, 100, 60, 5, 3, 60, 100}, 0, kRelationSecondInsideFirst},
      {"equal semi-axes: none found", {0, 0, 100, 60, 30, 5, 100, 60}, 0, kRelationFirstInsideSecond},
      {"apart", {0, 0, 100, 60, 500, 0, 50, 40}, 0, kRelationApart},
      {"second inside first", {0, 0, 100, 60, 10, 5, 20, 10}, 0, kRelationSecondInsideFirst},
      {"first inside second", {10, 5, 20, 10, 0, 0, 100, 60}, 0, kRelationFirstInsideSecond},
      {"semi-axis 0, apart", {0, 0, 0, 60, 500, 0, 50, 40}, 0, kRelationApart},
      {"negative semi-axes inside", {0, 0, -10, -6, 0, 0, 50, 40}, 0, kRelationFirstInsideSecond},
  };
  for (const auto& c : cases) {
    const Result r = Ellipses(c.e[0], c.e[1], c.e[2], c.e[3], c.e[4], c.e[5], c.e[6], c.e[7]);
    EXPECT_EQ(r.count, c.count) << c.name;
    EXPECT_EQ(r.relation, c.relation) << c.name;
    ExpectUnfilledSlotsZero(r, r.count, c.name);
    for (const auto& p : r.points) {
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.name;
    }
  }
  const Result r = Ellipses(0, 0, 100, 60, 120, 10, 50, 40);
  // Check on the first ellipse: (81.085 / 100)² + (35.115 / 60)² is about 0.657 + 0.343 = 1.
  EXPECT_NEAR(r.points[0].x, 81.085, 5e-4);
  EXPECT_NEAR(r.points[0].y, 35.115, 5e-4);
  EXPECT_NEAR(r.points[1].x, 92.192, 5e-4);
  EXPECT_NEAR(r.points[1].y, -23.243, 5e-4);
}

// Both centres are shifted by (-40, 25), from (0, 0) and (120, 10) to (-40, 25) and (80, 35). A
// calculation in the first ellipse's own frame has to add its centre back.
TEST(Intersections, EllipsesAwayFromTheOrigin) {
  // The same pair moved: points move with it.
  const Result r = Ellipses(-40, 25, 100, 60, 80, 35, 50, 40);
  ASSERT_EQ(r.count, 2);
  EXPECT_NEAR(r.points[0].x, 81.085 - 40, 5e-4);
  EXPECT_NEAR(r.points[0].y, 35.115 + 25, 5e-4);
  EXPECT_NEAR(r.points[1].x, 92.192 - 40, 5e-4);
  EXPECT_NEAR(r.points[1].y, -23.243 + 25, 5e-4);
}

TEST(Intersections, CandidatesNeedACommonYAndAreNotRepeated) {
  TIntersectionPoints pts;
  pts.fill(TDoublePoint{});
  // Both counters and the array carry over from call to call, so the order of the calls below
  // matters.
  int32_t count = 0, dups = 0;
  // After x come the two heights on the first conic, then the two on the second. -5 and -5 + 5e-7
  // are close enough to count as common.
  AddIntersectionCandidate(1, 5, -5, 4, -5 + 5e-7, count, dups, pts);  // ya2 meets yb2
  ASSERT_EQ(count, 1);
  EXPECT_EQ(pts[0], DoublePoint(1, -5));
  AddIntersectionCandidate(1, 3, -3, 2, -2, count, dups, pts);  // no common y
  EXPECT_EQ(count, 1);
  AddIntersectionCandidate(1.0005, -5, 9, -5, 9, count, dups, pts);  // within 1e-3 of point 0
  EXPECT_EQ(count, 1);
  EXPECT_EQ(dups, 1);
  // This x is 0.002 from point 0, beyond the 1e-3, so it makes a point of its own.
  AddIntersectionCandidate(1.002, -5, 9, -5, 9, count, dups, pts);
  EXPECT_EQ(count, 2);
}

TEST(Intersections, ThreePointsLoseTheFirstOnAnOutline) {
  const QuadPoly2 e1 = QuadPoly2::CreateEllipseAxesParallel(0, 0, 10, 5);
  const QuadPoly2 e2 = QuadPoly2::CreateEllipseAxesParallel(20, 0, 10, 5);
  TIntersectionPoints pts;
  pts.fill(TDoublePoint{});
  pts[0] = DoublePoint(3, 3);   // on neither outline
  pts[1] = DoublePoint(10, 0);  // on both
  pts[2] = DoublePoint(0, -5);  // on the first
  int32_t count = 3;
  // Slots 1 and 2 both lie on an outline, but just the first of them goes. The third point moves
  // up and the freed last slot is zeroed.
  DropPointOnOutline(e1, e2, count, pts);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(pts[0], DoublePoint(3, 3));
  EXPECT_EQ(pts[1], DoublePoint(0, -5));
  EXPECT_EQ(pts[2], DoublePoint(0, 0));

  pts[2] = DoublePoint(4, 4);
  // The call before lowered the count to 2 and cleared slot 2, so both are set again; slot 0 still
  // holds (3, 3).
  count = 3;
  pts[1] = DoublePoint(2, 2);
  DropPointOnOutline(e1, e2, count, pts);
  EXPECT_EQ(count, 3);  // none qualifies: all three stay
}

TEST(Intersections, CirclesTable) {
  struct Case {
    const char* name;
    double c[6];
    int32_t count;
    uint8_t relation;
  };
  // Count and relation have to be read separately: circles that touch from outside give one point
  // and still count as apart. In the tilted case the centres are sqrt(36 + 64) = 10 apart, exactly
  // 5 + 5. Equal concentric circles are reported as the first inside the second, and a zero radius
  // on the other's outline gives no point.
  const Case cases[] = {
      {"same height", {0, 0, 5, 6, 0, 5}, 2, kRelationCrossing},
      {"general", {0, 0, 5, 3, 4, 5}, 2, kRelationCrossing},
      {"touching outside", {0, 0, 5, 10, 0, 5}, 1, kRelationApart},
      {"touching outside, tilted", {0, 0, 5, 6, 8, 5}, 1, kRelationApart},
      {"apart", {0, 0, 5, 20, 3, 5}, 0, kRelationApart},
      {"concentric, first smaller", {1, 1, 2, 1, 1, 3}, 0, kRelationFirstInsideSecond},
      {"concentric, equal", {1, 1, 3, 1, 1, 3}, 0, kRelationFirstInsideSecond},
      {"concentric, first larger", {1, 1, 4, 1, 1, 3}, 0, kRelationSecondInsideFirst},
      {"second inside first", {0, 0, 10, 2, 1, 3}, 0, kRelationSecondInsideFirst},
      {"zero radius on the outline", {5, 0, 0, 0, 0, 5}, 0, kRelationFirstInsideSecond},
      {"negative radius", {0, 0, -5, 6, 0, 5}, 0, kRelationApart},
  };
  for (const auto& c : cases) {
    const Result r = Circles(c.c[0], c.c[1], c.c[2], c.c[3], c.c[4], c.c[5]);
    EXPECT_EQ(r.count, c.count) << c.name;
    EXPECT_EQ(r.relation, c.relation) << c.name;
    ExpectUnfilledSlotsZero(r, r.count, c.name);
    for (int i = 0; i < r.count; ++i) {
      const TDoublePoint p = r.points[static_cast<size_t>(i)];
      // Each point must lie at the radius from both centres; with a count of 0 the loop checks
      // nothing.
      EXPECT_NEAR(std::hypot(p.x - c.c[0], p.y - c.c[1]), c.c[2], 1e-9) << c.name;
      EXPECT_NEAR(std::hypot(p.x - c.c[3], p.y - c.c[4]), c.c[5], 1e-9) << c.name;
    }
  }
  const Result r = Circles(0, 0, 5, 6, 0, 5);
  // The crossings lie halfway at x = 3, with y = ±sqrt(25 - 9) = ±4, the upper one first.
  EXPECT_EQ(r.points[0], DoublePoint(3, 4));
  EXPECT_EQ(r.points[1], DoublePoint(3, -4));
}

TEST(Intersections, CircleAndEllipse) {
  // Crossing: the points lie on the ellipse's outline and near the circle.
  Result r = CircleEllipse(100, 0, 30, 100, 60);
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.relation, kRelationCrossing);
  for (int i = 0; i < 2; ++i) {
    const TDoublePoint p = r.points[static_cast<size_t>(i)];
    // The divisors are the squared semi-axes 100² and 60². The circle is met less exactly, so its
    // radius is not compared.
    EXPECT_NEAR(p.x * p.x / 10000 + p.y * p.y / 3600, 1.0, 1e-12);
  }
  ExpectUnfilledSlotsZero(r, 2, "crossing");

  struct Case {
    const char* name;
    double c[5];
    uint8_t relation;
  };
  // The columns are cx, cy, radius, a, b. A semi-axis that is not positive gives apart even with
  // both centres at the origin, whereas IntersectEllipses above reports an ellipse with negative
  // semi-axes as lying inside.
  const Case cases[] = {
      {"circle inside the ellipse", {10, 5, 20, 100, 60}, kRelationFirstInsideSecond},
      {"ellipse inside the circle", {0, 0, 200, 100, 60}, kRelationSecondInsideFirst},
      {"apart", {300, 0, 20, 100, 60}, kRelationApart},
      {"no positive semi-axis", {0, 0, 20, 0, 60}, kRelationApart},
      {"negative semi-axis", {0, 0, 20, -10, 60}, kRelationApart},
      {"b = 0: flat and empty", {0, 0, 20, 100, 0}, kRelationApart},
  };
  for (const auto& c : cases) {
    r = CircleEllipse(c.c[0], c.c[1], c.c[2], c.c[3], c.c[4]);
    EXPECT_EQ(r.count, 0) << c.name;
    EXPECT_EQ(r.relation, c.relation) << c.name;
    ExpectUnfilledSlotsZero(r, 0, c.name);
  }
}

TEST(Intersections, CircleAndFlatEllipse) {
  // The whole flat ellipse (b/a < 0.01) inside the circle.
  Result r = CircleEllipse(0, 0, 200, 100, 0.5);
  // 0.5 / 100 = 0.005 is below the limit, so the ellipse is treated as a stretch of the x axis
  // from -100 to 100. The two points are the ends of the part within the circle, not crossings
  // with the outline.
  EXPECT_EQ(r.relation, kRelationFlatEllipse);
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.points[0], DoublePoint(-100, 0));
  EXPECT_EQ(r.points[1], DoublePoint(100, 0));
  EXPECT_DOUBLE_EQ(r.points[2].y, 1.0);  // 2·b
  EXPECT_EQ(r.points[2].x, 0.0);

  // The circle covers the right end: from the crossing to the end point.
  r = CircleEllipse(100, 0, 30, 100, 0.5);
  EXPECT_EQ(r.relation, kRelationFlatEllipse);
  ASSERT_EQ(r.count, 2);
  // The circle spans 70 to 130 on the axis, but the ellipse ends at 100, so its end point takes
  // the place of a second crossing.
  EXPECT_NEAR(r.points[0].x, 70, 1e-9);
  EXPECT_NEAR(r.points[0].y, 0, 1e-12);
  EXPECT_EQ(r.points[1], DoublePoint(100, 0));
  // The full height of the ellipse at x = 70 is about 0.714, against 1 in the middle.
  EXPECT_NEAR(r.points[2].y, 2 * 0.5 * std::sqrt(1 - 0.49), 1e-9);  // thickness at x = 70

  // The circle crosses the axis twice in the middle.
  r = CircleEllipse(10, 5, 20, 100, 0.5);
  EXPECT_EQ(r.relation, kRelationFlatEllipse);
  ASSERT_EQ(r.count, 2);
  // The circle's centre is 5 above the axis, so half the chord is sqrt(400 - 25), about 19.36.
  EXPECT_NEAR(r.points[0].x, 10 - std::sqrt(375.0), 1e-9);
  EXPECT_NEAR(r.points[1].x, 10 + std::sqrt(375.0), 1e-9);

  // Passing by: nothing, not even a thickness.
  r = CircleEllipse(0, 50, 20, 100, 0.5);
  // The axis is 50 from the centre and the radius is 20, so the circle does not reach it.
  EXPECT_EQ(r.relation, kRelationApart);
  EXPECT_EQ(r.count, 0);
  ExpectUnfilledSlotsZero(r, 0, "passing by");
}

TEST(Intersections, LowerRoutinesRefuseWrongShapes) {
  const QuadPoly2 circle = QuadPoly2::CreateCircle(0, 0, 5);
  const QuadPoly2 ellipse = QuadPoly2::CreateEllipseAxesParallelCentered(10, 5);
  const QuadPoly2 rotated = QuadPoly2::CreateEllipseRotated(0, 0, 10, 0.05, 10);
  TIntersectionPoints pts;
  // Stale values, to show that a refusal resets the outputs.
  int32_t count = 9, flag = 9;
  // The first argument must be a circle. The next call fails on the other argument, where a circle
  // stands in place of the ellipse.
  IntersectCircleCentredEllipse(ellipse, ellipse, count, flag, pts);
  EXPECT_EQ(count, 0);
  IntersectCircleCentredEllipse(circle, circle, count, flag, pts);
  EXPECT_EQ(count, 0);
  // At 0.05 / 10 = 0.005 the ellipse is flat enough, but it is rotated, and the flat case is
  // worked along the x axis.
  IntersectCircleFlatEllipse(circle, rotated, count, flag, pts);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(flag, 0);
  double m = 1, c = 1;
  // Both points have x = 2, so the line is vertical and has no slope; m is set to 0 on failure.
  EXPECT_FALSE(LineThroughPoints(DoublePoint(2, 0), DoublePoint(2, 5), m, c));
  EXPECT_EQ(m, 0.0);
  // The slope is (7 - 3) / (3 - 1) = 2, and the line meets the y axis at 3 - 2 · 1 = 1.
  ASSERT_TRUE(LineThroughPoints(DoublePoint(1, 3), DoublePoint(3, 7), m, c));
  EXPECT_EQ(m, 2.0);
  EXPECT_EQ(c, 1.0);
}

}  // namespace
