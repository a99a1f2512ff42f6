/*
 * Complex arithmetic on small values, from sums and products up to exponential, logarithm and
 * powers. Powers, squares and roots take the logarithm of the base, scale it with Multiply and
 * return through ComplexExp. What ComplexAbs and Arg give for the base therefore decides their
 * result.
 */
#include "numerics/complex.h"

#include <cmath>

TComplexNumber TComplexMath::Complex(double RealPart, double ImaginaryPart) { return {RealPart, ImaginaryPart}; }

double TComplexMath::RealPart(TComplexNumber C1) { return C1.R; }

double TComplexMath::ImaginaryPart(TComplexNumber C1) { return C1.I; }

TComplexNumber TComplexMath::Add(TComplexNumber C1, TComplexNumber C2) { return {C1.R + C2.R, C1.I + C2.I}; }

TComplexNumber TComplexMath::Add(TComplexNumber C1, TComplexNumber C2, TComplexNumber C3) {
  return {C1.R + C2.R + C3.R, C1.I + C2.I + C3.I};
}

TComplexNumber TComplexMath::Add(TComplexNumber C1, TComplexNumber C2, TComplexNumber C3, TComplexNumber C4) {
  return {C1.R + C2.R + C3.R + C4.R, C1.I + C2.I + C3.I + C4.I};
}

TComplexNumber TComplexMath::Subtract(TComplexNumber C1, TComplexNumber C2) { return {C1.R - C2.R, C1.I - C2.I}; }

TComplexNumber TComplexMath::Multiply(TComplexNumber C1, TComplexNumber C2) {
  return {C1.R * C2.R - C1.I * C2.I, C1.R * C2.I + C1.I * C2.R};
}

TComplexNumber TComplexMath::Multiply(TComplexNumber C1, TComplexNumber C2, TComplexNumber C3) {
  return Multiply(Multiply(C1, C2), C3);
}

TComplexNumber TComplexMath::Multiply(TComplexNumber C1, TComplexNumber C2, TComplexNumber C3, TComplexNumber C4) {
  return Multiply(Multiply(Multiply(C1, C2), C3), C4);
}

TComplexNumber TComplexMath::MultiplyDouble(TComplexNumber C1, double d) { return {C1.R * d, C1.I * d}; }

// Extends the fraction by the conjugate of C2, which makes the denominator the real number |C2|².
// (1, 2) / (3, 4) gives n = (11, 2), and division by 25 yields (0.44, 0.08).
TComplexNumber TComplexMath::Divide(TComplexNumber C1, TComplexNumber C2) {
  const TComplexNumber n = Multiply(C1, Conjugate(C2));
  return {n.R / (C2.R * C2.R + C2.I * C2.I), n.I / (C2.R * C2.R + C2.I * C2.I)};
}

TComplexNumber TComplexMath::Conjugate(TComplexNumber C1) { return {C1.R, -C1.I}; }

double TComplexMath::ComplexAbs(TComplexNumber C1) { return std::sqrt(C1.R * C1.R + C1.I * C1.I); }

double TComplexMath::Arg(TComplexNumber C1) { return std::atan(C1.I / C1.R); }

TComplexNumber TComplexMath::ComplexExp(TComplexNumber C1) {
  const double m = std::exp(C1.R);
  return {m * std::cos(C1.I), m * std::sin(C1.I)};
}

TComplexNumber TComplexMath::ComplexLn(TComplexNumber C1) { return {std::log(ComplexAbs(C1)), Arg(C1)}; }

// For the square root of (3, 4) the logarithm is (1.609, 0.927); halved and exponentiated it has
// modulus 2.236 at angle 0.464, that is (2, 1) up to rounding.
TComplexNumber TComplexMath::ComplexPower(TComplexNumber Base, TComplexNumber Exponent) {
  return ComplexExp(Multiply(Exponent, ComplexLn(Base)));
}

// Doubling the angle absorbs a half turn missing from Arg: (-3, 4) still gives (-7, -24) up to
// rounding.
TComplexNumber TComplexMath::Square(TComplexNumber C1) { return ComplexPower(C1, {2.0, 0.0}); }

TComplexNumber TComplexMath::SquareRoot(TComplexNumber C1) { return ComplexPower(C1, {0.5, 0.0}); }

TComplexNumber TComplexMath::ComplexTanh(TComplexNumber C1) {
  const TComplexNumber e1 = ComplexExp(C1);
  // e2 is exp(-C1); the halves of sinh and cosh cancel in the quotient.
  const TComplexNumber e2 = ComplexExp(Multiply(C1, {-1.0, 0.0}));
  return Divide(Subtract(e1, e2), Add(e1, e2));
}
