/*
 * Puts the integer and double point arrays through the same polygon questions, then through their
 * length and index limits. A polygon is loaded point by point, and pointIsInPolygon is asked about
 * places whose answer is known from geometry. The integer array is sized by setLength before
 * setElement, while the double one can grow from empty by addElement. Each test builds its own
 * arrays, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include "numerics/points.h"

namespace {

// The square (0, 0), (10, 0), (10, 10), (0, 10) and the answers of the even-odd rule.
struct Probe {
  double x, y;
  bool inside;
};
// Read together, the rows say that inside means 0 < x <= 10 and 0 < y <= 10: the right and top
// edges belong to the square, the left and bottom ones do not. Among the corners, (10, 10) alone
// meets both conditions.
const Probe kSquareProbes[] = {
    {5, 5, true},  {11, 5, false}, {-1, 5, false},                  // plain
    {10, 5, true}, {0, 5, false},                                   // vertical edges
    {5, 10, true}, {5, 0, false},                                   // horizontal edges
    {0, 0, false}, {10, 0, false}, {0, 10, false}, {10, 10, true},  // corners
};

TEST(PointArrays, SquareAnswersAreTheSameInBothClasses) {
  TIntegerPointArray ints;
  ASSERT_TRUE(ints.setLength(4));
  const TPoint corners[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  TDoublePointArray doubles;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(ints.setElement(i, corners[i]));
    ASSERT_TRUE(doubles.addElement(DoublePoint(corners[i].x(), corners[i].y())));
  }
  for (const auto& p : kSquareProbes) {
    EXPECT_EQ(doubles.pointIsInPolygon(DoublePoint(p.x, p.y)), p.inside) << p.x << "," << p.y;
    // The casts lose nothing because the probes are whole numbers; 0.5 would be cut to 0 and ask
    // about another point.
    EXPECT_EQ(ints.pointIsInPolygon(TPoint(static_cast<int>(p.x), static_cast<int>(p.y))), p.inside)
        << p.x << "," << p.y;
  }
}

TEST(PointArrays, ConcavePolygonAndSelfCrossing) {
  // A U shape: the notch between the arms is outside.
  TDoublePointArray u;
  for (auto [x, y] : {std::pair{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}) {
    ASSERT_TRUE(u.addElement(DoublePoint(x, y)));
  }
  // At y = 20 the outline is crossed at x = 0, 10, 20 and 30. Going right from x = 5 leaves three
  // crossings, from x = 15 two, hence outside.
  EXPECT_TRUE(u.pointIsInPolygon(DoublePoint(5, 20)));
  EXPECT_FALSE(u.pointIsInPolygon(DoublePoint(15, 20)));
  EXPECT_TRUE(u.pointIsInPolygon(DoublePoint(15, 5)));
  // A bow tie: each lobe is inside, the crossing region counts by the even-odd rule.
  TIntegerPointArray bow;
  ASSERT_TRUE(bow.setLength(4));
  const TPoint pts[] = {{0, 0}, {20, 20}, {20, 0}, {0, 20}};
  for (int i = 0; i < 4; ++i) bow.setElement(i, pts[i]);
  EXPECT_TRUE(bow.pointIsInPolygon(TPoint(2, 10)));
  EXPECT_TRUE(bow.pointIsInPolygon(TPoint(18, 10)));
  EXPECT_FALSE(bow.pointIsInPolygon(TPoint(10, 2)));
}

TEST(PointArrays, IntegerArrayLengthRules) {
  TIntegerPointArray a;
  TPoint v;
  EXPECT_EQ(a.getArray(), nullptr);
  EXPECT_FALSE(a.getElement(0, v));
  EXPECT_FALSE(a.setElement(0, TPoint(1, 1)));
  EXPECT_FALSE(a.pointIsInPolygon(TPoint(0, 0)));

  ASSERT_TRUE(a.setLength(10));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(a.setElement(i, TPoint(i, -i)));
  // Kept to show that a refused setLength leaves the very same buffer in place.
  const TPoint* buffer = a.getArray();
  EXPECT_FALSE(a.setLength(0));
  EXPECT_FALSE(a.setLength(-3));
  EXPECT_FALSE(a.setLength(2000002));
  EXPECT_EQ(a.getLength(), 10);  // refused: the old buffer stays
  EXPECT_EQ(a.getArray(), buffer);
  ASSERT_TRUE(a.getElement(9, v));
  EXPECT_EQ(v, TPoint(9, -9));
  EXPECT_FALSE(a.getElement(10, v));
  EXPECT_FALSE(a.getElement(-1, v));

  ASSERT_TRUE(a.setLength(5));
  EXPECT_EQ(a.getLength(), 5);
  EXPECT_FALSE(a.getElement(5, v));
  EXPECT_TRUE(a.getElement(4, v));

  // The largest length accepted, as 2000002 was refused above; the last possible index is 2000000.
  ASSERT_TRUE(a.setLength(2000001));
  EXPECT_TRUE(a.setElement(2000000, TPoint(7, 8)));
  ASSERT_TRUE(a.getElement(2000000, v));
  EXPECT_EQ(v, TPoint(7, 8));
  EXPECT_EQ(a.getArray()[2000000], TPoint(7, 8));

  // One or two points never enclose anything; extreme coordinates do not overflow.
  ASSERT_TRUE(a.setLength(2));
  a.setElement(0, TPoint(0, 0));
  a.setElement(1, TPoint(10, 10));
  EXPECT_FALSE(a.pointIsInPolygon(TPoint(5, 5)));
  ASSERT_TRUE(a.setLength(3));
  // The lower corners are 4294967295 apart in x, which does not fit in 32 bits. At y = 0 the
  // triangle reaches only to about half of INT32_MAX.
  a.setElement(0, TPoint(INT32_MIN, INT32_MIN));
  a.setElement(1, TPoint(INT32_MAX, INT32_MIN));
  a.setElement(2, TPoint(0, INT32_MAX));
  EXPECT_TRUE(a.pointIsInPolygon(TPoint(0, 0)));
  EXPECT_FALSE(a.pointIsInPolygon(TPoint(INT32_MAX, 0)));
}

TEST(PointArrays, DoubleArrayLengthRules) {
  TDoublePointArray a;
  TDoublePoint v;
  EXPECT_FALSE(a.getElement(0, v));
  ASSERT_TRUE(a.addElement(DoublePoint(1, 2)));
  ASSERT_TRUE(a.addElement(DoublePoint(3, 4)));
  // Two points: false without any test.
  EXPECT_FALSE(a.pointIsInPolygon(DoublePoint(2, 3)));

  ASSERT_TRUE(a.setArrayLength(4));  // keeps the existing points
  ASSERT_TRUE(a.getElement(1, v));
  EXPECT_EQ(v, DoublePoint(3, 4));
  ASSERT_TRUE(a.getElement(3, v));
  EXPECT_FALSE(a.getElement(4, v));
  EXPECT_TRUE(a.setElement(3, DoublePoint(5, 6)));
  EXPECT_FALSE(a.setElement(4, DoublePoint(5, 6)));
  EXPECT_FALSE(a.setElement(-1, DoublePoint(5, 6)));

  EXPECT_FALSE(a.setArrayLength(-1));
  EXPECT_EQ(a.getArrayLength(), 4);
  // Shrinking must keep the first point and make index 1, valid until now, unreadable.
  ASSERT_TRUE(a.setArrayLength(1));
  ASSERT_TRUE(a.getElement(0, v));
  EXPECT_EQ(v, DoublePoint(1, 2));
  EXPECT_FALSE(a.getElement(1, v));
}

}  // namespace
