/*
 * Checks the complex arithmetic of TComplexMath against products and quotients worked by hand,
 * against std::tanh for a general argument, and against the same operation applied pairwise. Each
 * result is split into its real and imaginary part and compared with an absolute tolerance. Exact
 * equality is kept for the cases where the order of operations or a whole-number result is the
 * point.
 */
#include <gtest/gtest.h>

#include "numerics/complex.h"

#include <cmath>
#include <complex>

namespace {

constexpr double kPi = 3.141592653589793;

void ExpectNear(TComplexNumber a, double r, double i, double tol = 1e-14) {
  EXPECT_NEAR(a.R, r, tol);
  EXPECT_NEAR(a.I, i, tol);
}

TEST(Complex, ArithmeticOfWorkedValues) {
  const TComplexMath cm;
  const TComplexNumber i = cm.Complex(0, 1);
  ExpectNear(cm.Multiply(i, i), -1, 0);
  ExpectNear(cm.Divide(cm.Complex(1, 0), i), 0, -1);
  ExpectNear(cm.Divide(cm.Complex(3, 4), cm.Complex(1, -2)), -1, 2);
  // Worked from the left: (1 + 2i)(3 - i) = 5 + 5i, and times 2i that is -10 + 10i.
  ExpectNear(cm.Multiply(cm.Complex(1, 2), cm.Complex(3, -1), cm.Complex(0, 2)), -10, 10);
  ExpectNear(cm.Subtract(cm.Complex(1, 2), cm.Complex(3, -1)), -2, 3);
  ExpectNear(cm.Conjugate(cm.Complex(1, 2)), 1, -2);
  ExpectNear(cm.MultiplyDouble(cm.Complex(1, -2), 2.5), 2.5, -5);
  EXPECT_EQ(cm.ComplexAbs(cm.Complex(3, -4)), 5.0);
  EXPECT_EQ(cm.RealPart(cm.Complex(3, -4)), 3.0);
  EXPECT_EQ(cm.ImaginaryPart(cm.Complex(3, -4)), -4.0);
}

// The imaginary parts are chosen so that grouping shows. From the left, (1e16 - 1e16) + 1 = 1,
// while -1e16 + 1 rounds back to -1e16 and would leave 0. The comparison is exact because a
// tolerance could hide a changed order.
TEST(Complex, LongFormsAddAndMultiplyFromTheLeft) {
  const TComplexNumber a{0.1, 1e16}, b{0.2, -1e16}, c{0.3, 1.0}, d{1e16, 0.5};
  const TComplexNumber s3 = TComplexMath::Add(a, b, c);
  const TComplexNumber r3 = TComplexMath::Add(TComplexMath::Add(a, b), c);
  EXPECT_EQ(s3.R, r3.R);
  EXPECT_EQ(s3.I, r3.I);
  const TComplexNumber s4 = TComplexMath::Add(a, b, c, d);
  const TComplexNumber r4 = TComplexMath::Add(TComplexMath::Add(TComplexMath::Add(a, b), c), d);
  EXPECT_EQ(s4.R, r4.R);
  EXPECT_EQ(s4.I, r4.I);
  const TComplexNumber m4 = TComplexMath::Multiply(a, b, c, d);
  const TComplexNumber q4 = TComplexMath::Multiply(TComplexMath::Multiply(TComplexMath::Multiply(a, b), c), d);
  EXPECT_EQ(m4.R, q4.R);
  EXPECT_EQ(m4.I, q4.I);
}

TEST(Complex, ExponentialAndLogarithm) {
  ExpectNear(TComplexMath::ComplexExp({0, kPi}), -1, 0, 1e-15);
  // kPi / 2 is a rounded value, so its cosine is about 6e-17 rather than 0; the real part needs a
  // tolerance.
  ExpectNear(TComplexMath::ComplexExp({1, kPi / 2}), 0, std::exp(1.0), 1e-15);
  ExpectNear(TComplexMath::ComplexLn({std::exp(2.0), 0}), 2, 0);
  ExpectNear(TComplexMath::SquareRoot({4, 0}), 2, 0);
  ExpectNear(TComplexMath::Square({1, 1}), 0, 2);
  ExpectNear(TComplexMath::ComplexPower({2, 0}, {3, 0}), 8, 0, 1e-13);
  ExpectNear(TComplexMath::ComplexTanh({0.5, 0}), std::tanh(0.5), 0);
  const TComplexNumber t = TComplexMath::ComplexTanh({0.3, 0.7});
  const auto ref = std::tanh(std::complex<double>(0.3, 0.7));
  ExpectNear(t, ref.real(), ref.imag());
}

TEST(Complex, ArgumentDoesNotResolveTheQuadrant) {
  // The one-argument arctangent: (-1, 1) gives -pi/4, not 3 pi/4.
  EXPECT_NEAR(TComplexMath::Arg({-1, 1}), -kPi / 4, 1e-15);
  EXPECT_NEAR(TComplexMath::Arg({1, 1}), kPi / 4, 1e-15);
  // So the root of -4 comes out as the root of 4 (the argument of -Base).
  ExpectNear(TComplexMath::SquareRoot({-4, 0}), 2, 0);
}

}  // namespace
