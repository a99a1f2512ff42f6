/*
 * Checks the fitting of an ellipse to outline points and the geometry worked out from it. The fit
 * tests generate points from a known centre, semi-axes, rotation and y stretch, append them to an
 * EllipseT, call CalculateEllipse and compare the fields. CalculateEllipseParameter starts from
 * the conic coefficients that the fit leaves in mP, so the aspect tests fit first. The outline and
 * distance tests set the geometry fields directly and need no fit.
 */
#include <gtest/gtest.h>

#include "numerics/ellipse.h"

#include <cmath>
#include <random>

namespace {

constexpr double kPi = 3.141592653589793;
// Test angles are written in degrees, while mPhiRad and mDejRad are in radians: multiply by kDeg
// to set a field, divide by it to compare.
constexpr double kDeg = kPi / 180.0;

// A point of the ellipse with centre (x0, y0), semi-axes a, b, rotation w (degrees), y stretched by asp.
void PointOn(double x0, double y0, double a, double b, double wDeg, double t, double asp, double& x, double& y) {
  const double c = std::cos(wDeg * kDeg), s = std::sin(wDeg * kDeg);
  // t is the parameter angle of the ellipse, which differs from the polar angle of the point
  // except on the axes.
  const double u = a * std::cos(t), v = b * std::sin(t);
  x = x0 + u * c - v * s;
  // The stretch comes after the rotation and acts on the offset from the centre, so y0 itself is
  // not scaled.
  y = y0 + (u * s + v * c) * asp;
}

// Appends to whatever the list already holds. The quarter step keeps the points off the ends of
// the axes for an even n: with n = 8 the first lies at 11.25 degrees. A failed ASSERT leaves this
// helper but not the test that called it.
void FillExact(EllipseT& e, double x0, double y0, double a, double b, double wDeg, int n, double asp = 1.0) {
  for (int i = 0; i < n; ++i) {
    double x, y;
    PointOn(x0, y0, a, b, wDeg, 2 * kPi * (i + 0.25) / n, asp, x, y);
    ASSERT_TRUE(e.AppendEllipsePoint(x, y));
  }
}

// Conic in standard order (x², xy, y², x, y, 1) at (x, y).
double StandardConic(const EllipseT& e, double x, double y) {
  // The coefficients are counted from 1, so the six terms sit at indices 1 to 6.
  return e.mP[1] * x * x + e.mP[2] * x * y + e.mP[3] * y * y + e.mP[4] * x + e.mP[5] * y + e.mP[6];
}

TEST(EllipseFit, ExactPointsGiveTheEllipseBack) {
  struct Case {
    double a, b, wDeg;    // as generated
    double A, B, phiDeg;  // as fitted: mA is always the larger semi-axis
    int n;
  };
  // In the third case the larger semi-axis is generated second, so the fit exchanges the two and
  // turns the angle by 90 degrees, from -40 to 50. The angle range runs from -90 inclusive to 90
  // exclusive, so -89 stays as it is.
  const Case cases[] = {
      {120, 100, 25, 120, 100, 25, 6}, {120, 100, 25, 120, 100, 25, 360}, {100, 120, -40, 120, 100, 50, 8},
      {150, 149, 0, 150, 149, 0, 100}, {150, 140, 0, 150, 140, 0, 101},   {80, 60, -89, 80, 60, -89, 50},
  };
  for (const auto& c : cases) {
    EllipseT e;
    FillExact(e, 300, 200, c.a, c.b, c.wDeg, c.n);
    ASSERT_TRUE(e.CalculateEllipse()) << c.n;
    EXPECT_NEAR(e.mX0, 300, 1e-6) << c.wDeg;
    EXPECT_NEAR(e.mY0, 200, 1e-6) << c.wDeg;
    EXPECT_NEAR(e.mA, c.A, 1e-6) << c.wDeg;
    EXPECT_NEAR(e.mB, c.B, 1e-6) << c.wDeg;
    EXPECT_NEAR(e.mPhiRad / kDeg, c.phiDeg, 1e-6) << c.wDeg;
    EXPECT_EQ(e.mAspekt, 1.0);
    EXPECT_GE(e.mPhiRad, -kPi / 2);
    EXPECT_LT(e.mPhiRad, kPi / 2);
    // Every outline point satisfies the standard-order conic left in mP.
    for (double theta = 0; theta < 360; theta += 17) {
      double x, y;
      // The point is computed from centre, axes and angle, so the check ties these fields to the
      // coefficients in mP.
      e.GetEllipsePoint(theta, false, x, y);
      EXPECT_NEAR(StandardConic(e, x, y), 0.0, 1e-9) << theta;
    }
  }
}

TEST(EllipseFit, NoisyLimbPointsRecoveredToAHundredthOfAPixel) {
  // The seed is fixed to make the run repeatable. Averaged over 2000 points, noise of 0.05 shrinks
  // to the order of 0.05 / sqrt(2000), about 0.001, which leaves room below the tolerance of 0.01.
  std::mt19937 rng(20240611);
  std::normal_distribution<double> noise(0.0, 0.05);
  EllipseT e;
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    double x, y;
    PointOn(512.3, 384.7, 250.0, 233.5, 17.0, 2 * kPi * i / n, 1.0, x, y);
    ASSERT_TRUE(e.AppendEllipsePoint(x + noise(rng), y + noise(rng)));
  }
  ASSERT_TRUE(e.CalculateEllipse());
  EXPECT_NEAR(e.mX0, 512.3, 0.01);
  EXPECT_NEAR(e.mY0, 384.7, 0.01);
  EXPECT_NEAR(e.mA, 250.0, 0.01);
  EXPECT_NEAR(e.mB, 233.5, 0.01);
  EXPECT_NEAR(e.mPhiRad / kDeg, 17.0, 0.05);
}

TEST(EllipseFit, FailuresLeaveGeometryAndNoCoefficients) {
  EllipseT empty;
  // A value that no fit produced, to show that a failed call writes no geometry.
  empty.mA = 7;
  EXPECT_FALSE(empty.CalculateEllipse());
  EXPECT_TRUE(empty.mP.IsAbsent());
  EXPECT_EQ(empty.mA, 7.0);

  // Limb points that overflow or are not numbers give no ellipse; the
  // previous geometry stays.
  struct Bad {
    const char* name;
    double u, v;
  };
  const Bad bad[] = {{"not a number", NAN, 5}, {"infinite", 5, INFINITY}, {"overflowing", 1e200, -1e200}};
  for (const auto& b : bad) {
    EllipseT e;
    FillExact(e, 300, 200, 120, 100, 25, 12);
    ASSERT_TRUE(e.CalculateEllipse());
    // Appending accepts such values; it is the fit that fails. The square of 1e200 already exceeds
    // the range of a double.
    ASSERT_TRUE(e.AppendEllipsePoint(b.u, b.v));
    // The fit left 25 degrees, about 0.436, so 0.5 shows whether the failing call touches the
    // angle.
    e.mPhiRad = 0.5;
    EXPECT_FALSE(e.CalculateEllipse()) << b.name;
    EXPECT_TRUE(e.mP.IsAbsent()) << b.name;
    EXPECT_NEAR(e.mX0, 300, 1e-6) << b.name;
    EXPECT_NEAR(e.mY0, 200, 1e-6) << b.name;
    EXPECT_NEAR(e.mA, 120, 1e-6) << b.name;
    EXPECT_NEAR(e.mB, 100, 1e-6) << b.name;
    EXPECT_EQ(e.mPhiRad, 0.5) << b.name;
  }

  // More than 16000 points: the work matrix is refused.
  EllipseT many;
  FillExact(many, 0, 0, 10, 5, 0, 16001);
  EXPECT_FALSE(many.CalculateEllipse());
  EXPECT_TRUE(many.mP.IsAbsent());
}

TEST(EllipseFit, RefitReplacesCoefficients) {
  EllipseT e;
  FillExact(e, 50, 60, 30, 20, 10, 12);
  ASSERT_TRUE(e.CalculateEllipse());
  // Without this the 12 old points would be fitted together with the new ones. The old
  // coefficients are still in mP and must be replaced.
  e.mPList.DeleteListAndData();
  FillExact(e, 70, 80, 40, 35, -20, 12);
  ASSERT_TRUE(e.CalculateEllipse());
  EXPECT_NEAR(e.mX0, 70, 1e-6);
  EXPECT_NEAR(e.mA, 40, 1e-6);
  EXPECT_NEAR(e.mPhiRad / kDeg, -20, 1e-6);
}

TEST(EllipseAspect, StretchedImageGivesAspectAndUnstretchedAxes) {
  EllipseT e;
  FillExact(e, 300, 200, 120, 110, 20, 24, 1.1);
  ASSERT_TRUE(e.CalculateEllipse());
  // The direction of the major axis as it appears in the stretched image: tan 20° times 1.1 is
  // about 0.400, which gives 21.8 degrees. The call has to lead back to the unstretched 20.
  const double phiKorr = std::atan(1.1 * std::tan(20 * kDeg));
  ASSERT_TRUE(e.CalculateEllipseParameter(phiKorr, true));
  EXPECT_NEAR(e.mAspekt, 1.1, 1e-5);
  EXPECT_NEAR(e.mPhiRad / kDeg, 20.0, 1e-3);
  EXPECT_NEAR(e.mA, 120.0, 1e-2);
  EXPECT_NEAR(e.mB, 110.0, 1e-2);
  // Centre and linear terms stay.
  EXPECT_NEAR(e.mX0, 300, 1e-6);
  EXPECT_NEAR(e.mY0, 200, 1e-6);
}

TEST(EllipseAspect, NearlyAxisParallelEquatorKeepsAspectOne) {
  // All angles lie within 3 degrees of the x or y axis; the two radian literals are -3 and 87
  // degrees. There a stretch in y leaves an axis-parallel ellipse axis-parallel, so its tilt says
  // nothing about the aspect.
  for (double phiRad : {0.0, 2.9 * kDeg, -0.05235987755982989, 1.5184364492350668, -89 * kDeg}) {
    EllipseT e;
    FillExact(e, 100, 100, 50, 45, 0, 16);
    ASSERT_TRUE(e.CalculateEllipse());
    const double x2 = e.mP[1], xy = e.mP[2], y2 = e.mP[3];
    const bool ok = e.CalculateEllipseParameter(phiRad, true);
    EXPECT_EQ(e.mAspekt, 1.0) << phiRad;
    EXPECT_EQ(e.mP[1], x2);
    EXPECT_EQ(e.mP[2], xy);
    EXPECT_EQ(e.mP[3], y2);
    // The call may fail for some of these angles; the aspect and the coefficients must hold either
    // way.
    if (ok) {
      EXPECT_EQ(e.mPhiRad, phiRad) << phiRad;
    }
  }
  // Within 3°, an axis-parallel disc gives back its own axes.
  EllipseT e;
  FillExact(e, 100, 100, 50, 45, 0, 16);
  ASSERT_TRUE(e.CalculateEllipse());
  ASSERT_TRUE(e.CalculateEllipseParameter(0.0, true));
  EXPECT_NEAR(e.mA, 50, 1e-6);
  EXPECT_NEAR(e.mB, 45, 1e-6);
}

TEST(EllipseAspect, ImpossibleCoefficientsFailWithAspectOne) {
  struct Case {
    const char* name;
    double x2, xy, y2, phiKorr;
  };
  // In the last case xy² and 4·x2·y2 are both about 0.55302, so the quadratic part is almost a
  // perfect square.
  const Case cases[] = {
      {"no y² term", 1e-4, 1e-5, 0.0, 30 * kDeg},
      {"axis term not positive", -1e-4, 0.0, 1e-4, 30 * kDeg},
      {"hyperbola", 1e-4, 0.0, -1e-4, 30 * kDeg},
      // Nearly parabolic: the angle keeps jumping and never settles.
      {"iteration never settles", 0.44211280317959223, 0.74365554614504759, 0.31271501668036716, 0.45050329194643546},
  };
  for (const auto& c : cases) {
    EllipseT e;
    FillExact(e, 0, 0, 10, 8, 0, 8);
    ASSERT_TRUE(e.CalculateEllipse());
    // A stale aspect, to show that failure sets it back to 1. The fit before it is needed so that
    // mP has elements to overwrite.
    e.mAspekt = 1.3;
    e.mP[1] = c.x2;
    e.mP[2] = c.xy;
    e.mP[3] = c.y2;
    EXPECT_FALSE(e.CalculateEllipseParameter(c.phiKorr, true)) << c.name;
    EXPECT_EQ(e.mAspekt, 1.0) << c.name;
  }
  EllipseT none;
  EXPECT_FALSE(none.CalculateEllipseParameter(0.3, true));
  EXPECT_FALSE(none.CalculateEllipseParameter(0.0, false));
}

TEST(EllipsePoints, OutlineAndEquator) {
  EllipseT e;
  e.mX0 = 100;
  e.mY0 = 50;
  e.mA = 40;
  e.mB = 36;
  e.mPhiRad = 0.0;
  e.mDejRad = 30 * kDeg;
  double x, y;
  e.GetEllipsePoint(0, false, x, y);
  EXPECT_NEAR(x, 140, 1e-12);
  EXPECT_NEAR(y, 50, 1e-12);
  e.GetEllipsePoint(90, false, x, y);
  EXPECT_NEAR(x, 100, 1e-12);
  EXPECT_NEAR(y, 86, 1e-12);

  // Equator at theta 0: on the minor axis at -mA·sin D, reversed for _NR and _NV.
  struct Case {
    TBildOrientierung orie;
    double y0Sign, x90Sign;
  };
  // The _N rows turn the sign of y, the _V rows the direction in x, and _IR and _DIF act like _SR.
  // With mA = 40 and D = 30° the offset is 40 · 0.5 = 20, so theta 0 gives y = 30 or 70, and theta
  // 90 gives x = 140 or 60.
  const Case cases[] = {{_SR, -1, 1}, {_SV, -1, -1}, {_NR, 1, 1}, {_NV, 1, -1}, {_IR, -1, 1}, {_DIF, -1, 1}};
  for (const auto& c : cases) {
    e.mOrie = c.orie;
    e.GetEllipsePoint(0, true, x, y);
    EXPECT_NEAR(x, 100, 1e-12) << int(c.orie);
    EXPECT_NEAR(y, 50 + c.y0Sign * 20, 1e-12) << int(c.orie);
    e.GetEllipsePoint(90, true, x, y);
    EXPECT_NEAR(x, 100 + c.x90Sign * 40, 1e-12) << int(c.orie);
    EXPECT_NEAR(y, 50, 1e-12) << int(c.orie);
  }

  // Rotation and aspect: a at 30°, y offsets stretched by 1.2.
  e.mOrie = _SR;
  e.mPhiRad = 30 * kDeg;
  e.mAspekt = 1.2;
  e.GetEllipsePoint(0, false, x, y);
  EXPECT_NEAR(x, 100 + 40 * std::cos(30 * kDeg), 1e-12);
  // That is 50 + 20 · 1.2 = 74: the stretch follows the rotation, as in PointOn.
  EXPECT_NEAR(y, 50 + 40 * std::sin(30 * kDeg) * 1.2, 1e-12);
}

TEST(EllipsePoints, AbstandIsDistanceToOutlinePointOfSameAngle) {
  EllipseT e;
  e.mX0 = 10;
  e.mY0 = 20;
  e.mA = 5;
  e.mB = 3;
  // The point is 8 from the centre along the major axis and the outline is at 5, which leaves 3.
  EXPECT_NEAR(e.Abstand(18, 20), 3.0, 1e-12);
  EXPECT_NEAR(e.Abstand(10, 24), 1.0, 1e-12);
  EXPECT_NEAR(e.Abstand(15, 20), 0.0, 1e-12);
  // Not the shortest distance: the parameter angle is the polar angle.
  double x, y;
  e.GetEllipsePoint(45, false, x, y);
  // The point is on the outline, yet its polar angle is atan(3/5), about 31 degrees, so it is
  // measured against the outline point for 31 and not for 45.
  EXPECT_GT(e.Abstand(x, y), 0.1);
}

TEST(EllipseCopy, CopiesGeometryOnly) {
  EllipseT src;
  src.mX0 = 1;
  src.mY0 = 2;
  src.mA = 3;
  src.mB = 4;
  src.mPhiRad = 0.5;
  src.mAspekt = 1.1;
  src.mOrie = _NV;
  src.mDejRad = 0.2;
  ASSERT_TRUE(src.AppendEllipsePoint(1, 1));

  EllipseT dst;
  FillExact(dst, 0, 0, 10, 8, 0, 8);
  ASSERT_TRUE(dst.CalculateEllipse());
  const double p1 = dst.mP[1];
  dst.Copy(&src);
  EXPECT_EQ(dst.mX0, 1);
  EXPECT_EQ(dst.mY0, 2);
  EXPECT_EQ(dst.mA, 3);
  EXPECT_EQ(dst.mB, 4);
  EXPECT_EQ(dst.mPhiRad, 0.5);
  EXPECT_EQ(dst.mAspekt, 1.1);
  EXPECT_EQ(dst.mOrie, _NV);
  EXPECT_EQ(dst.mDejRad, 0.2);
  // The source holds one point, so 8 shows that the list was not copied. After Copy the geometry
  // no longer belongs to the points and coefficients kept here.
  EXPECT_EQ(dst.mPList.Count(), 8);
  EXPECT_EQ(dst.mP[1], p1);

  // A null source leaves the target unchanged.
  dst.Copy(nullptr);
  EXPECT_EQ(dst.mX0, 1);

  EllipseT fresh;
  EXPECT_EQ(fresh.mAspekt, 1.0);
  EXPECT_EQ(fresh.mOrie, _SR);
  EXPECT_TRUE(fresh.mP.IsAbsent());
  EXPECT_EQ(fresh.mPList.Count(), 0);
}

}  // namespace
