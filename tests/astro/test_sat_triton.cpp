// Triton: the orbit on its precessing Laplace plane and the matrix helpers.

#include "astro/sat_triton.h"
#include "numerics/reductions.h"
#include "sat_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace sattest;
using T = TClassEphemMoonNeptun;

constexpr double kPi = std::numbers::pi;

TSatVector Triton(double jde) {
  TSatVector p = T::TritonPosition(jde);
  for (double& c : p) c *= 149597870.0 / 24764.0;
  return p;
}

TSatVector LaplacePole(double jde) {
  const double t = (jde - 2451545.0) / 36525.0;
  const double n = (359.28 + 54.308 * t) * kDeg;
  return UnitVector(298.72 + 2.58 * std::sin(n) - 0.04 * std::sin(2 * n),
                    42.63 - 1.90 * std::cos(n) + 0.01 * std::cos(2 * n));
}

TEST(SatTriton, CircularRetrogradeOrbitOnTheLaplacePlane) {
  for (double jde : {2305448.5, 2433282.5, 2451545.0, 2460000.5, 2488000.5}) {
    SCOPED_TRACE(jde);
    EXPECT_NEAR(Length(Triton(jde)), 0.0023682663508519724 * 149597870.0 / 24764.0, 1e-9);
    // The orbit's angular momentum makes the fixed inclination of 158.996
    // degrees with the Laplace pole: the moon runs backwards round it.
    EXPECT_NEAR(OrbitPoleAngleDeg(Triton, jde, 0.001, LaplacePole(jde)), 158.996, 0.02);
  }
}

TEST(SatTriton, ArgumentOfLatitudeAdvancesAtItsRate) {
  // 61.2588532 degrees per day: after one revolution (5.876854 days) Triton is
  // back where it started (the node moves only 0.0093 degrees meanwhile).
  const double period = 360.0 / 61.2588532;
  const TSatVector a = Triton(2451545.0), b = Triton(2451545.0 + period);
  EXPECT_LT(Length({a[0] - b[0], a[1] - b[1], a[2] - b[2]}), 0.01);
  const TSatVector c = Triton(2451545.0 + period / 2.0);
  EXPECT_NEAR(Dot(a, c) / (Length(a) * Length(c)), -1.0, 1e-6);
}

TEST(SatTriton, PrecessionMatrixAgreesWithEquatorialPrecession) {
  const T::TMatrix m = T::PrecessionMatrix(2000.0, 2050.0);
  for (auto [ra, dec] : {std::pair{0.3, 0.2}, {2.0, -1.1}, {4.5, 1.4}, {6.0, 0.0}}) {
    double lon = ra, lat = dec;
    T::TransformAngles(m, lon, lat, false);
    double alpha = ra, delta = dec;
    PrecessEquatorial(2451545.0, 2451545.0 + 50 * 365.25, alpha, delta);
    EXPECT_NEAR(std::remainder(lon - alpha, 2 * kPi), 0.0, 1e-9);
    EXPECT_NEAR(lat, delta, 1e-9);
    // The transpose goes back.
    T::TransformAngles(m, lon, lat, true);
    EXPECT_NEAR(lon, ra, 1e-12);
    EXPECT_NEAR(lat, dec, 1e-12);
  }
  const T::TMatrix identity = T::PrecessionMatrix(1950.0, 1950.0);
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(identity[i], i % 4 == 0 ? 1.0 : 0.0);
}

TEST(SatTriton, TransformAnglesNearThePoleAndAcrossTheTurn) {
  // A matrix that turns the x axis onto the pole: longitude 0 there.
  const T::TMatrix toPole = {0, 0, -1, 0, 1, 0, 1, 0, 0};
  double lon = 0.0, lat = 0.0;
  T::TransformAngles(toPole, lon, lat, false);
  EXPECT_EQ(lon, 0.0);
  EXPECT_DOUBLE_EQ(lat, kPi / 2);
  // The result stays within pi of the input longitude, even many turns away.
  const T::TMatrix identity = T::PrecessionMatrix(2000.0, 2000.0);
  for (double input : {-0.1, 6.2, 20.0, -13.0}) {
    double l = input, b = 0.3;
    T::TransformAngles(identity, l, b, false);
    EXPECT_NEAR(l, input, 1e-12);
    EXPECT_NEAR(b, 0.3, 1e-15);
  }
  EXPECT_DOUBLE_EQ(T::ClampedArcSin(1.0000001), kPi / 2);
  EXPECT_DOUBLE_EQ(T::ClampedArcSin(-3.0), -kPi / 2);
  EXPECT_NEAR(T::ClampedArcSin(0.5), kPi / 6, 1e-15);
}

}  // namespace
