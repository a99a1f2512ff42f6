/*
 * Tests a least squares solver together with fits of an outline frame (centre, radius, rotation)
 * and of a paraboloid's vertex. Equations or points are added one at a time, then a Get call
 * solves for the result and returns false when there is no unique solution. Project supplies image
 * points from a known frame, so a fit is checked by getting that frame back. One test adds its
 * points from worker threads and compares the result with a serial run.
 */
#include <gtest/gtest.h>

#include "numerics/ellipse.h"
#include "numerics/least_squares.h"
#include "numerics/parallel_for.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

TEST(LeastSquareFit, SolvesAnOverdeterminedLine) {
  // y = 2x - 1 sampled with symmetric errors: the fit is exact.
  TClassLeastSquareFit fit(2);
  const double xs[] = {0, 1, 2, 3, 4};
  // These errors sum to 0, and so do their products with x (-0.1 - 0.3 + 0.4), so they do not pull
  // the fitted line. Each row added holds the two coefficients and then the right-hand side.
  const double err[] = {0.1, -0.1, 0, -0.1, 0.1};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(fit.AddValue(std::vector<double>{xs[i], 1, 2 * xs[i] - 1 + err[i]}));
  std::vector<double> r;
  ASSERT_TRUE(fit.GetResult(r));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NEAR(r[0], 2.0, 1e-12);
  EXPECT_NEAR(r[1], -1.0, 1e-12);
}

TEST(LeastSquareFit, ZeroPivotIsRepairedFromALaterRow) {
  // A normal matrix whose first pivot is 0: the first later row with a
  // non-zero entry in that column repairs it.
  TClassLeastSquareFit fit(2);
  // Set directly, because sums of squares from AddValue could not give a zero pivot beside a
  // non-zero entry in its column. Each row ends with its right-hand side.
  fit.mH = {{0, 1, 2}, {1, 0, 3}};  // x2 = 2, x1 = 3
  std::vector<double> r(5, -1);
  ASSERT_TRUE(fit.GetResult(r));
  EXPECT_EQ(r.size(), 5u);
  EXPECT_DOUBLE_EQ(r[0], 3);
  EXPECT_DOUBLE_EQ(r[1], 2);
}

TEST(LeastSquareFit, SingularSystemsFail) {
  std::vector<double> r;
  TClassLeastSquareFit single(2);
  single.AddValue(std::vector<double>{1, 0, 5});
  EXPECT_FALSE(single.GetResult(r));

  TClassLeastSquareFit zeroColumn(3);
  for (double x : {1.0, 2.0, 3.0, 4.0}) zeroColumn.AddValue(std::vector<double>{x, 0, 1, x * x});
  EXPECT_FALSE(zeroColumn.GetResult(r));

  TClassLeastSquareFit empty(3);
  EXPECT_FALSE(empty.GetResult(r));

  TClassLeastSquareFit wrongLength(2);
  EXPECT_FALSE(wrongLength.AddValue(std::vector<double>{1, 2}));
  EXPECT_FALSE(wrongLength.AddValue(std::vector<double>{1, 2, 3, 4}));
  // A rejected row must leave the sums untouched; the leading 1 of either row would otherwise have
  // added 1 here.
  EXPECT_EQ(wrongLength.mH[0][0], 0.0);
}

// Image position of a disc position under the frame (x0, y0, r, phi).
void Project(double xk, double yk, double x0, double y0, double r, double phi, int dx, double asp, double& x,
             double& y) {
  // dx (1 or -1) mirrors x and asp stretches y. The minus signs make image y grow downward: with
  // phi 0, dx 1, asp 1, r 150 and centre (320, 240), the disc point (0.3, 0.4) lands at (365,
  // 180).
  x = x0 + dx * r * (xk * std::cos(phi) - yk * std::sin(phi));
  y = y0 + asp * r * (-xk * std::sin(phi) - yk * std::cos(phi));
}

TEST(OutlineFrameFit, TwoPairsReproduceTheFrame) {
  struct Case {
    double x0, y0, r, phiDeg;
    int dx;
    double asp;
  };
  // Each pair gives two equations, so two pairs just determine the four unknowns. The angles
  // include 90, 270 and a value close to 90, where cos φ vanishes or nearly does, and 350, which
  // must not come back as -10.
  const Case cases[] = {
      {320, 240, 150, 25, 1, 1.0},      {320, 240, 150, 350, 1, 1.0}, {100, 50, 80, 90, 1, 1.0},
      {100, 50, 80, 270, -1, 1.1},      {512, 300, 200, 0, -1, 0.9},  {512, 300, 200, 180, 1, 1.0},
      {10, 20, 30, 89.9999999, 1, 1.0},
  };
  for (const auto& c : cases) {
    EllipseT ellipse;
    TClassLeastSquareFitOutlineFrame fit(_TransRotScaleOpt, &ellipse, c.dx, c.asp);
    const double phi = c.phiDeg * kPi / 180;
    for (auto [xk, yk] : {std::pair{0.3, 0.4}, {-0.5, -0.2}}) {
      double x, y;
      Project(xk, yk, c.x0, c.y0, c.r, phi, c.dx, c.asp, x, y);
      fit.AddPoint(xk, yk, x, y);
    }
    double x0, y0, r, rot;
    ASSERT_TRUE(fit.GetOutlineFrameParameter(x0, y0, r, rot)) << c.phiDeg;
    EXPECT_NEAR(x0, c.x0, 1e-9) << c.phiDeg;
    EXPECT_NEAR(y0, c.y0, 1e-9) << c.phiDeg;
    EXPECT_NEAR(r, c.r, 1e-9) << c.phiDeg;  // positive, also where cos φ is 0
    EXPECT_GE(rot, 0.0);
    EXPECT_LT(rot, 2 * kPi);
    EXPECT_NEAR(rot, std::fmod(phi, 2 * kPi), 1e-9) << c.phiDeg;
  }
}

TEST(OutlineFrameFit, TranslationIsTheMeanResidual) {
  EllipseT ellipse;
  ellipse.mA = 100;
  ellipse.mPhiRad = 0.2;
  TClassLeastSquareFitOutlineFrame fit(_TransOpt, &ellipse, -1, 1.05);
  // The mean shift is ((1 + 3 - 1)/3, (2 - 1 + 5)/3) = (1, 2), which moves the centre from (300,
  // 200) to (301, 202). Radius and rotation are handed back from the ellipse unchanged.
  const double shifts[3][2] = {{1, 2}, {3, -1}, {-1, 5}};
  const double disc[3][2] = {{0.1, 0.2}, {-0.4, 0.5}, {0.7, -0.3}};
  for (int i = 0; i < 3; ++i) {
    double x, y;
    Project(disc[i][0], disc[i][1], 300 + shifts[i][0], 200 + shifts[i][1], 100, 0.2, -1, 1.05, x, y);
    fit.AddPoint(disc[i][0], disc[i][1], x, y);
  }
  double x0, y0, r, rot;
  ASSERT_TRUE(fit.GetOutlineFrameParameter(x0, y0, r, rot));
  EXPECT_NEAR(x0, 301, 1e-9);
  EXPECT_NEAR(y0, 202, 1e-9);
  EXPECT_EQ(r, 100);
  EXPECT_EQ(rot, 0.2);
}

TEST(OutlineFrameFit, ScaleKeepsTheEllipseRotation) {
  EllipseT ellipse;
  ellipse.mA = 50;  // only the rotation is taken from the ellipse
  ellipse.mPhiRad = -0.4;
  TClassLeastSquareFitOutlineFrame fit(_TransScaleOpt, &ellipse, 1, 1.0);
  for (auto [xk, yk] : {std::pair{0.1, 0.9}, {-0.6, 0.3}, {0.5, -0.5}}) {
    double x, y;
    Project(xk, yk, 400, 300, 175, -0.4, 1, 1.0, x, y);
    fit.AddPoint(xk, yk, x, y);
  }
  double x0, y0, r, rot;
  ASSERT_TRUE(fit.GetOutlineFrameParameter(x0, y0, r, rot));
  EXPECT_NEAR(x0, 400, 1e-9);
  EXPECT_NEAR(y0, 300, 1e-9);
  EXPECT_NEAR(r, 175, 1e-9);
  // The given rotation comes back as it is, negative here, and is not moved into 0..2π as in the
  // full fit.
  EXPECT_EQ(rot, -0.4);
}

TEST(OutlineFrameFit, UnsolvedTypesAndEmptyFitsFail) {
  EllipseT ellipse;
  for (auto type : {_RotOpt, _ScaleOpt, _TransRotOpt, _RotScaleOpt}) {
    TClassLeastSquareFitOutlineFrame fit(type, &ellipse, 1, 1.0);
    fit.AddPoint(0.1, 0.2, 3, 4);
    double x0 = -7, y0 = -7, r = -7, rot = -7;
    EXPECT_FALSE(fit.GetOutlineFrameParameter(x0, y0, r, rot));
    EXPECT_EQ(x0, -7);
    EXPECT_TRUE(fit.mV.empty());
    EXPECT_TRUE(fit.mC.empty());
  }
  TClassLeastSquareFitOutlineFrame none(_TransRotScaleOpt, &ellipse, 1, 1.0);
  double x0 = -7, y0, r, rot;
  EXPECT_FALSE(none.GetOutlineFrameParameter(x0, y0, r, rot));
  EXPECT_EQ(x0, -7);
}

TEST(OutlineFrameFit, PointsFromWorkerThreadsAllCount) {
  EllipseT ellipse;
  TClassLeastSquareFitOutlineFrame parallel(_TransRotScaleOpt, &ellipse, 1, 1.0);
  TClassLeastSquareFitOutlineFrame serial(_TransRotScaleOpt, &ellipse, 1, 1.0);
  // Each point depends on its index alone, so both runs see the same points in whatever order the
  // threads take them.
  auto pair = [](int i, double& xk, double& yk, double& x, double& y) {
    xk = std::cos(i * 0.01) * 0.9;
    yk = std::sin(i * 0.013) * 0.9;
    Project(xk, yk, 640, 480, 300, 1.0, 1, 1.0, x, y);
    x += 0.1 * std::sin(i * 1.7);  // measurement noise, the same in both runs
    y += 0.1 * std::cos(i * 2.3);
  };
  ParallelFor(
      0, 3999,
      [&](int32_t i) {
        double xk, yk, x, y;
        pair(i, xk, yk, x, y);
        parallel.AddPoint(xk, yk, x, y);
      },
      8);
  for (int i = 0; i < 4000; ++i) {
    double xk, yk, x, y;
    pair(i, xk, yk, x, y);
    serial.AddPoint(xk, yk, x, y);
  }
  double a[4], b[4];
  ASSERT_TRUE(parallel.GetOutlineFrameParameter(a[0], a[1], a[2], a[3]));
  ASSERT_TRUE(serial.GetOutlineFrameParameter(b[0], b[1], b[2], b[3]));
  // Threads add in varying order and floating-point sums depend on that order, so the runs agree
  // only to rounding. The tolerance grows with the value, about 6.4e-7 for x0 = 640.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(a[k], b[k], 1e-9 * std::max(1.0, std::fabs(b[k])));
  EXPECT_NEAR(b[2], 300, 0.05);
}

TEST(ParaboloidFit, VertexOfSampledParaboloid) {
  TClassLeastSquareFitEllipsoid fit;
  for (int i = -3; i <= 3; ++i)
    for (int j = -3; j <= 3; ++j) {
      const double x = i, y = j;
      // Expanded, this is -x² - 2y² + 2x - 8y - 4. Both slopes vanish where 2 - 2x = 0 and -8 - 4y
      // = 0, at (1, -2), and the value there is 5.
      fit.AddPoint(x, y, -(x - 1) * (x - 1) - 2 * (y + 2) * (y + 2) + 5);
    }
  double x0, y0, z;
  ASSERT_TRUE(fit.GetEllipsoidParameter(x0, y0, z));
  EXPECT_NEAR(x0, 1, 1e-10);
  EXPECT_NEAR(y0, -2, 1e-10);
  EXPECT_NEAR(z, 5, 1e-10);
}

TEST(ParaboloidFit, NoVertexOrSingularFails) {
  // A plane has no vertex: a = b = 0.
  TClassLeastSquareFitEllipsoid plane;
  for (int i = -2; i <= 2; ++i)
    for (int j = -2; j <= 2; ++j) plane.AddPoint(i, j, 3 * i - j + 1);
  double x0 = 9, y0 = 9, z = 9;
  EXPECT_FALSE(plane.GetEllipsoidParameter(x0, y0, z));
  EXPECT_EQ(x0, 9);
  // Samples on one line cannot determine five unknowns.
  TClassLeastSquareFitEllipsoid line;
  // With y fixed at 0 the y and y² terms are 0 in each sample, so their coefficients stay
  // undetermined.
  for (int i = 0; i < 10; ++i) line.AddPoint(i, 0, i * i);
  EXPECT_FALSE(line.GetEllipsoidParameter(x0, y0, z));
}

}  // namespace
