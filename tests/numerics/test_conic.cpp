/*
 * Exercises QuadPoly2, which holds one circle or ellipse in two forms: the coefficients of a
 * second-degree equation and a geometry of centre, semi-axes, rotation and bounding box. The
 * factories fill both forms from the geometry, and CreateFromParameters goes back from
 * coefficients to geometry. The inside tests and border operations follow the geometry while GetY
 * follows the coefficients, so many checks take a point from one form and test it against the
 * other. Degenerate input and the values left in output arguments are pinned down as well.
 */
#include <gtest/gtest.h>

#include "numerics/conic.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

// Left side of the conic equation, zero for a point on the curve. It suits ellipses only: a circle
// is stored with A = B = C = 0 and its x² + y² left implicit, so this sum would lack the quadratic
// part.
double Conic(const QuadPoly2& q, double x, double y) {
  return q.m_fA * x * x + q.m_fB * x * y + q.m_fC * y * y + q.m_fD * x + q.m_fE * y + q.m_fF;
}

struct Coefficients {
  double A, B, C, D, E, F;
};

// The tolerance is absolute and widens for D, E and F, which are built from the centre and so
// collect more rounding than A, B and C.
void ExpectCoefficients(const QuadPoly2& q, const Coefficients& c, const char* name) {
  EXPECT_NEAR(q.m_fA, c.A, 1e-15) << name;
  EXPECT_NEAR(q.m_fB, c.B, 1e-15) << name;
  EXPECT_NEAR(q.m_fC, c.C, 1e-15) << name;
  EXPECT_NEAR(q.m_fD, c.D, 1e-13) << name;
  EXPECT_NEAR(q.m_fE, c.E, 1e-13) << name;
  EXPECT_NEAR(q.m_fF, c.F, 1e-12) << name;
}

// Circles store only D = -2 x0, E = -2 y0 and F = x0² + y0² - r²; ellipses are scaled so that the
// centred equation ends in -1. The expected box is a square, the centre plus or minus the larger
// semi-axis, whatever the rotation: semi-axes 4 and 2 around (1, 2) give -3..5 and -2..6. With a =
// -5 and b = 2 the larger value is 2, so the box is still filled although neither flag is set.
TEST(Conic, ConstructorsCoefficientsFlagsAndBox) {
  struct Case {
    const char* name;
    QuadPoly2 q;
    Coefficients c;
    bool circle, ellipse;
    double minX, maxX, minY, maxY;
  };
  const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
  // Quadratic coefficients for semi-axes 4 and 2 turned by 30°: A = cos²/a² + sin²/b² = 0.75/16 +
  // 0.25/4 = 0.109375, and C swaps sine and cosine to give 0.203125. The mixed term B is negative
  // here because 1/a² is smaller than 1/b².
  const double rotA = (c30 / 4) * (c30 / 4) + (s30 / 2) * (s30 / 2);
  const double rotB = 2 * s30 * c30 * (1.0 / 16 - 1.0 / 4);
  const double rotC = (s30 / 4) * (s30 / 4) + (c30 / 2) * (c30 / 2);
  const Case cases[] = {
      {"create", QuadPoly2::Create(), {0, 0, 0, 0, 0, 0}, false, false, 0, 0, 0, 0},
      {"circle", QuadPoly2::CreateCircle(3, -2, 5), {0, 0, 0, -6, 4, 9 + 4 - 25}, true, false, -2, 8, -7, 3},
      {"circle r = 0", QuadPoly2::CreateCircle(3, -2, 0), {0, 0, 0, -6, 4, 13}, false, false, 3, 3, -2, -2},
      {"axes parallel",
       QuadPoly2::CreateEllipseAxesParallel(3, -2, 4, 2),
       {1.0 / 16, 0, 0.25, -6.0 / 16, 1, 9.0 / 16 + 1 - 1},
       false,
       true,
       -1,
       7,
       -6,
       2},
      {"axes parallel b = 0",
       QuadPoly2::CreateEllipseAxesParallel(3, -2, 5, 0),
       {0, 0, 0, 0, 0, 0},
       true,
       false,
       -2,
       8,
       -7,
       3},
      {"axes parallel a < 0",
       QuadPoly2::CreateEllipseAxesParallel(3, -2, -5, 2),
       {0, 0, 0, 0, 0, 0},
       false,
       false,
       1,
       5,
       -4,
       0},
      {"centred",
       QuadPoly2::CreateEllipseAxesParallelCentered(4, 2),
       {1.0 / 16, 0, 0.25, 0, 0, -1},
       false,
       true,
       -4,
       4,
       -4,
       4},
      {"rotated 30°",
       QuadPoly2::CreateEllipseRotated(1, 2, 4, 2, 30),
       {rotA, rotB, rotC, -2 * 1 * rotA - 2 * rotB, -2 * 2 * rotC - 1 * rotB, rotA + 2 * rotB + 4 * rotC - 1},
       false,
       true,
       -3,
       5,
       -2,
       6},
  };
  for (const auto& c : cases) {
    ExpectCoefficients(c.q, c.c, c.name);
    EXPECT_EQ(c.q.IsCircle(), c.circle) << c.name;
    EXPECT_EQ(c.q.IsEllipse(), c.ellipse) << c.name;
    EXPECT_DOUBLE_EQ(c.q.mMinX, c.minX) << c.name;
    EXPECT_DOUBLE_EQ(c.q.mMaxX, c.maxX) << c.name;
    EXPECT_DOUBLE_EQ(c.q.mMinY, c.minY) << c.name;
    EXPECT_DOUBLE_EQ(c.q.mMaxY, c.maxY) << c.name;
  }
  // The factory takes degrees, but m_w holds radians, with its cosine and sine stored beside it.
  // Code that writes m_w directly would have to keep all three in step.
  const QuadPoly2 r = QuadPoly2::CreateEllipseRotated(1, 2, 4, 2, 30);
  EXPECT_DOUBLE_EQ(r.m_w, 30 * 3.141592653589793 / 180);
  EXPECT_DOUBLE_EQ(r.mCosW, std::cos(r.m_w));
  EXPECT_DOUBLE_EQ(r.mSinW, std::sin(r.m_w));
  const QuadPoly2 copy = QuadPoly2::CreateQuadPoly2(r);
  EXPECT_EQ(copy.m_fB, r.m_fB);
  EXPECT_EQ(copy.mIsEllipse, r.mIsEllipse);
  EXPECT_EQ(copy.mSinW, r.mSinW);
}

// With radius 0 not even the centre counts as inside. The overloads differ in what they leave
// behind on false: the one with two doubles does not write them, while the one with a border point
// sets both lengths to 0. A caller must therefore look at the result before using the values.
TEST(Conic, DegenerateCircleAnswersNothing) {
  const QuadPoly2 q = QuadPoly2::CreateCircle(4, 5, 0);
  EXPECT_FALSE(q.IsPointInsideEllipse(DoublePoint(4, 5)));
  double r = -1, e = -1;
  EXPECT_FALSE(q.IsPointInsideEllipse(DoublePoint(4, 5), r, e));
  EXPECT_EQ(r, -1);  // untouched on the early false
  TDoublePoint border;
  double lr = -1, ld = -1;
  EXPECT_FALSE(q.IsPointInsideEllipse(DoublePoint(4, 5), border, lr, ld));
  EXPECT_EQ(lr, 0.0);
  EXPECT_EQ(ld, 0.0);
  q.GetBorderPoint(45, border);
  EXPECT_EQ(border, DoublePoint(4, 5));
  EXPECT_EQ(q.GetLocalRadiusInDirectionOfPoint(DoublePoint(9, 9)), 0.0);
  EXPECT_EQ(q.GetAngleDegOfPoint(DoublePoint(9, 9)), 0.0);
}

TEST(Conic, EllipseWithZeroAxisIsACircleOfTheOther) {
  const QuadPoly2 q = QuadPoly2::CreateEllipseAxesParallel(0, 0, 5, 0);
  EXPECT_TRUE(q.IsCircle());
  for (double deg = 0; deg < 360; deg += 30) {
    const TDoublePoint p = DoublePoint(std::cos(deg * kPi / 180), std::sin(deg * kPi / 180));
    EXPECT_EQ(q.GetLocalRadiusInDirectionOfPoint(p), 5.0) << deg;
  }
  // Plain circle arithmetic with radius 5: sqrt(25 - 9) = 4, the larger root first.
  double y1, y2;
  ASSERT_TRUE(q.GetY(3, y1, y2));
  EXPECT_DOUBLE_EQ(y1, 4);
  EXPECT_DOUBLE_EQ(y2, -4);
}

TEST(Conic, InsideTestsAtTheBorder) {
  const QuadPoly2 c = QuadPoly2::CreateCircle(10, 20, 5);
  double r, e;
  // The four extreme points lie on both the circle and its bounding box, so they fail if either
  // comparison becomes strict.
  for (const TDoublePoint p : {DoublePoint(15, 20), DoublePoint(10, 15), DoublePoint(5, 20), DoublePoint(10, 25)}) {
    EXPECT_TRUE(c.IsPointInsideEllipse(p)) << p.x << "," << p.y;
    EXPECT_TRUE(c.IsPointInsideEllipse(p, r, e));
    EXPECT_EQ(r, 5.0);
    EXPECT_EQ(e, 5.0);
  }
  EXPECT_FALSE(c.IsPointInsideEllipse(DoublePoint(15.001, 20)));
  // The bounding box already refuses: the third test never gets its tolerance there.
  TDoublePoint border;
  double lr, ld;
  // 15.4 is only 0.4 beyond the border, within the half-pixel tolerance, but the box ends at 15.
  // On refusal the local radius is reported as 0.
  EXPECT_FALSE(c.IsPointInsideEllipse(DoublePoint(15.4, 20), border, lr, ld));
  EXPECT_EQ(lr, 0.0);

  // Inside the box, the third test accepts up to half a pixel beyond the border.
  const QuadPoly2 e1 = QuadPoly2::CreateEllipseAxesParallel(0, 0, 10, 5);
  const double k = 5.4 / std::sqrt(2.0);  // direction 45°, just inside the box
  // The point lies 5.4 * 1.2 = 6.48 from the centre, where the border at 45° is 1 / sqrt(0.5/100 +
  // 0.5/25) = 6.325 away. It is inside the box but about 0.16 outside the ellipse, and this
  // overload has no tolerance.
  EXPECT_FALSE(e1.IsPointInsideEllipse(DoublePoint(k * 1.2, k * 1.2)));
  const double rad = e1.GetLocalRadiusInDirectionOfPoint(DoublePoint(1, 1));
  const double within = (rad + 0.49) / std::sqrt(2.0), beyond = (rad + 0.51) / std::sqrt(2.0);
  EXPECT_FALSE(e1.IsPointInsideEllipse(DoublePoint(within, within)));
  EXPECT_TRUE(e1.IsPointInsideEllipse(DoublePoint(within, within), border, lr, ld));
  EXPECT_NEAR(lr, rad, 1e-12);
  EXPECT_NEAR(ld, rad + 0.49, 1e-12);
  EXPECT_FALSE(e1.IsPointInsideEllipse(DoublePoint(beyond, beyond), border, lr, ld));
}

TEST(Conic, LocalRadiusFollowsThePolarEquation) {
  const QuadPoly2 wide = QuadPoly2::CreateEllipseAxesParallel(1, 1, 10, 5);
  const QuadPoly2 tall = QuadPoly2::CreateEllipseAxesParallel(1, 1, 5, 10);
  for (double deg = 0; deg < 360; deg += 15) {
    const double t = deg * kPi / 180;
    // The points lie at distance 1 from the centre, well inside both ellipses, since only the
    // direction from the centre matters to the result. At 0° the wide ellipse must give 10 and the
    // tall one 5.
    const TDoublePoint p = DoublePoint(1 + std::cos(t), 1 + std::sin(t));
    // r(t) of x²/a² + y²/b² = 1 along direction t.
    const double rw = 1 / std::sqrt(std::pow(std::cos(t) / 10, 2) + std::pow(std::sin(t) / 5, 2));
    const double rt = 1 / std::sqrt(std::pow(std::cos(t) / 5, 2) + std::pow(std::sin(t) / 10, 2));
    EXPECT_NEAR(wide.GetLocalRadiusInDirectionOfPoint(p), rw, 1e-12) << deg;
    EXPECT_NEAR(tall.GetLocalRadiusInDirectionOfPoint(p), rt, 1e-12) << deg;
  }
}

TEST(Conic, BorderPointsAndAngles) {
  const QuadPoly2 wide = QuadPoly2::CreateEllipseAxesParallel(3, 4, 10, 5);
  const QuadPoly2 tall = QuadPoly2::CreateEllipseAxesParallel(3, 4, 5, 10);
  TDoublePoint p;
  wide.GetBorderPoint(0, p);
  EXPECT_NEAR(p.x, 13, 1e-12);
  EXPECT_NEAR(p.y, 4, 1e-12);
  tall.GetBorderPoint(0, p);  // a < b: the other end of the a-axis
  EXPECT_NEAR(p.x, -2, 1e-12);
  EXPECT_NEAR(p.y, 4, 1e-12);
  wide.GetBorderPoint(90, p);
  EXPECT_NEAR(p.x, 3, 1e-12);
  EXPECT_NEAR(p.y, 9, 1e-12);
  tall.GetBorderPoint(90, p);
  EXPECT_NEAR(p.x, 3, 1e-12);
  EXPECT_NEAR(p.y, 14, 1e-12);

  // Straight below the centre (larger y) is 90°; the angle adds the rotation unreduced.
  EXPECT_DOUBLE_EQ(wide.GetAngleDegOfPoint(DoublePoint(3, 10)), 90.0);
  EXPECT_DOUBLE_EQ(wide.GetAngleDegOfPoint(DoublePoint(3, -10)), 270.0);
  EXPECT_DOUBLE_EQ(wide.GetAngleDegOfPoint(DoublePoint(3, 4)), 90.0);  // the centre itself
  const QuadPoly2 rot = QuadPoly2::CreateEllipseRotated(3, 4, 10, 5, 100);
  // The unrotated angle of this point is 270°, and the 100° of rotation is added without wrapping,
  // so callers can receive 360° or more.
  EXPECT_NEAR(rot.GetAngleDegOfPoint(DoublePoint(3, -10)), 370.0, 1e-12);
  EXPECT_EQ(QuadPoly2::Create().GetAngleDegOfPoint(DoublePoint(1, 1)), 0.0);
}

TEST(Conic, RotatedBorderIsTheMirrorOfTheCoefficients) {
  // Kept as established: for w != 0 the border operations describe the
  // coefficient figure mirrored across the horizontal line through the centre.
  const QuadPoly2 q = QuadPoly2::CreateEllipseRotated(40, 30, 12, 7, 25);
  for (double deg = 0; deg < 360; deg += 20) {
    TDoublePoint p;
    q.GetBorderPoint(deg, p);
    // Both operations work on the same mirrored figure, so they agree with each other even where
    // they disagree with the coefficients.
    EXPECT_NEAR(q.GetDistToCenterPoint(p), q.GetLocalRadiusInDirectionOfPoint(p), 1e-9) << deg;
    // 2 * y0 - y reflects the point across the horizontal line through the centre. Without the
    // reflection the point would in general miss the curve, because the coefficients turn the
    // other way.
    EXPECT_NEAR(Conic(q, p.x, 2 * q.m_y0 - p.y), 0.0, 1e-12) << deg;
  }
  // The a-axis of the border operations runs along (cos w, -sin w).
  TDoublePoint p;
  // Asking for the angle equal to the rotation hits the end of the a-axis at the full length 12,
  // near (50.88, 24.93).
  q.GetBorderPoint(25, p);
  EXPECT_NEAR(p.x, 40 + 12 * std::cos(25 * kPi / 180), 1e-12);
  EXPECT_NEAR(p.y, 30 - 12 * std::sin(25 * kPi / 180), 1e-12);
}

TEST(Conic, GetYOfCirclesAndEllipses) {
  const QuadPoly2 c = QuadPoly2::CreateCircle(2, 3, 5);
  double y1 = -1, y2 = -1;
  // x = 2 - 5 and x = 2 + 5 are the vertical tangents, where both roots fall together at the
  // centre's y. They must still count as a hit.
  for (double x : {-3.0, 7.0}) {
    ASSERT_TRUE(c.GetY(x, y1, y2));
    EXPECT_EQ(y1, 3.0);
    EXPECT_EQ(y2, 3.0);
  }
  ASSERT_TRUE(c.GetY(5, y1, y2));
  EXPECT_DOUBLE_EQ(y1, 7);
  EXPECT_DOUBLE_EQ(y2, -1);
  // Just past the tangent there is no real root: the result is false and both outputs are
  // overwritten with 0.
  EXPECT_FALSE(c.GetY(7.0001, y1, y2));
  EXPECT_EQ(y1, 0.0);
  EXPECT_EQ(y2, 0.0);

  const QuadPoly2 e = QuadPoly2::CreateEllipseRotated(1, 2, 4, 2, 30);
  // The ellipse reaches sqrt(16 * 0.75 + 4 * 0.25) = 3.61 to either side of x = 1, about -2.61 to
  // 4.61, so the sampled range lies within it and x = 10 below lies outside.
  for (double x = -2; x <= 4; x += 0.5) {
    if (!e.GetY(x, y1, y2)) continue;
    EXPECT_GE(y1, y2);
    EXPECT_NEAR(Conic(e, x, y1), 0.0, 1e-12);
    EXPECT_NEAR(Conic(e, x, y2), 0.0, 1e-12);
  }
  EXPECT_FALSE(e.GetY(10, y1, y2));
  EXPECT_FALSE(QuadPoly2::Create().GetY(0, y1, y2));

  // Rewriting the centre moves the inside tests but not GetY, which keeps the coefficients.
  QuadPoly2 moved = QuadPoly2::CreateEllipseAxesParallel(0, 0, 4, 2);
  moved.m_x0 = 100;
  // The box is derived from the centre and does not follow a direct write to m_x0. Left stale at
  // -4..4, it would refuse (101, 0) before the ellipse itself is looked at.
  moved.ComputeBoundingBox();
  EXPECT_TRUE(moved.IsPointInsideEllipse(DoublePoint(101, 0)));
  EXPECT_FALSE(moved.IsPointInsideEllipse(DoublePoint(1, 0)));
  ASSERT_TRUE(moved.GetY(0, y1, y2));
  EXPECT_DOUBLE_EQ(y1, 2);
}

// The half-width is the larger semi-axis times the aspect, where an aspect below 1 counts as 1.
// Centre plus and minus that value is then rounded to integers; semi-axes 3 and 7 around (10, 20)
// use 7 both ways and give 3..17 by 13..27.
TEST(Conic, BorderRectangles) {
  struct Case {
    double x0, y0, a, b, aspekt;
    TRect rect;
  };
  const Case cases[] = {
      {0.5, 0.5, 2, 2, 1.0, {-2, -2, 2, 2}},  // halves to even: -1.5 -> -2, 2.5 -> 2
      {0.5, 0.5, 2, 2, 0.5, {-2, -2, 2, 2}},  // an aspect below 1 leaves r
      {0.5, 0.5, 2, 1, 1.5, {-2, -2, 4, 4}},  // r = 3: -2.5 -> -2, 3.5 -> 4
      {10, 20, 3, 7, 1.0, {3, 13, 17, 27}},
  };
  for (const auto& c : cases) {
    TRect r;
    QuadPoly2::CreateEllipseAxesParallel(c.x0, c.y0, c.a, c.b).GetBorderRectangle(c.aspekt, r);
    EXPECT_EQ(r, c.rect) << c.x0 << " " << c.a << " " << c.aspekt;
  }
  TRect r2{5, 6, 7, 8};
  // The second argument is both input and result: it grows to the union, taking the smaller left
  // and top and the larger right and bottom. Repeated calls can thus gather several rectangles.
  QuadPoly2::MergeBorderRectangle(TRect{1, 9, 3, 20}, r2);
  EXPECT_EQ(r2, (TRect{1, 6, 7, 20}));
}

TEST(Conic, FromParameters) {
  // A circle: centre and radius from D, E, F.
  auto c = QuadPoly2::CreateFromParameters(0, 0, 0, -6, 4, -12);
  // With A, B and C all 0 the input is read as a circle: centre (-D/2, -E/2) = (3, -2) and radius
  // sqrt(9 + 4 + 12) = 5.
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->IsCircle());
  EXPECT_DOUBLE_EQ(c->m_x0, 3);
  EXPECT_DOUBLE_EQ(c->m_y0, -2);
  EXPECT_DOUBLE_EQ(c->m_a, 5);
  // A negative value under the root: radius 0, neither circle nor ellipse.
  c = QuadPoly2::CreateFromParameters(0, 0, 0, -6, 4, 20);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->m_a, 0.0);
  EXPECT_FALSE(c->IsCircle());
  EXPECT_FALSE(c->IsEllipse());

  // Axes-parallel ellipses: centre and axes back.
  const QuadPoly2 ap = QuadPoly2::CreateEllipseAxesParallel(3, -2, 4, 2);
  c = QuadPoly2::CreateFromParameters(ap.m_fA, ap.m_fB, ap.m_fC, ap.m_fD, ap.m_fE, ap.m_fF);
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->IsEllipse());
  EXPECT_DOUBLE_EQ(c->m_x0, 3);
  EXPECT_DOUBLE_EQ(c->m_y0, -2);
  // A wide ellipse gets its a-axis at -90°: the semi-axis along it is the vertical one.
  EXPECT_DOUBLE_EQ(c->m_w, -kPi / 2);
  EXPECT_NEAR(c->m_a, 2, 1e-12);
  EXPECT_NEAR(c->m_b, 4, 1e-12);
  TDoublePoint end;
  c->GetBorderPoint(0, end);  // a < b: the far end of the a-axis, on the conic
  EXPECT_NEAR(end.x, -1, 1e-12);
  EXPECT_NEAR(end.y, -2, 1e-12);
  const QuadPoly2 tall = QuadPoly2::CreateEllipseAxesParallel(0, 0, 2, 4);
  // The tall counterpart keeps rotation 0 and its axes in the given order, so a and b are not
  // sorted by size: a may be the shorter one.
  c = QuadPoly2::CreateFromParameters(tall.m_fA, 0, tall.m_fC, 0, 0, -1);
  ASSERT_TRUE(c);
  EXPECT_DOUBLE_EQ(c->m_w, 0.0);
  EXPECT_DOUBLE_EQ(c->m_a, 2);
  EXPECT_DOUBLE_EQ(c->m_b, 4);

  // Rotated conics: the geometry describes the given conic itself, so its
  // border points lie on it and its centre is the conic's centre.
  for (double w : {0.0, 30.0, 60.0, -75.0, 90.0, 120.0}) {
    for (auto [a, b] : {std::pair{4.0, 2.0}, {2.0, 4.0}}) {
      const QuadPoly2 r = QuadPoly2::CreateEllipseRotated(5, -3, a, b, w);
      c = QuadPoly2::CreateFromParameters(r.m_fA, r.m_fB, r.m_fC, r.m_fD, r.m_fE, r.m_fF);
      ASSERT_TRUE(c) << w;
      EXPECT_NEAR(c->m_x0, 5, 1e-12) << w;
      EXPECT_NEAR(c->m_y0, -3, 1e-12) << w;
      // Which semi-axis is called a depends on the rotation chosen for it, so only the larger and
      // the smaller are compared.
      EXPECT_NEAR(std::max(c->m_a, c->m_b), 4, 1e-12) << w;
      EXPECT_NEAR(std::min(c->m_a, c->m_b), 2, 1e-12) << w;
      for (double deg = 0; deg < 360; deg += 45) {
        TDoublePoint p;
        c->GetBorderPoint(deg, p);
        // No reflection is needed here, unlike for CreateEllipseRotated: the recovered rotation
        // already allows for the border operations running along (cos w, -sin w). Coefficients
        // passed through this factory therefore need not return the rotation they were built with.
        EXPECT_NEAR(Conic(*c, p.x, p.y), 0.0, 1e-12) << w << " at " << deg;
      }
    }
  }

  // Elliptic coefficients with a non-positive axis term give no object.
  EXPECT_FALSE(QuadPoly2::CreateFromParameters(-1, 0, -1, 0, 0, 1));
  // Neither circle nor ellipse: zero geometry.
  c = QuadPoly2::CreateFromParameters(1, 0, -1, 0, 0, -1);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->m_a, 0.0);
  EXPECT_FALSE(c->IsEllipse());
}

}  // namespace
