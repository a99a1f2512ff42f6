#pragma once
// A small complex arithmetic for the satellite theories, which sum series of
// amplitude times exp(i x). The class has no state; an instance only serves to
// call the operations (they are static, so TComplexMath::Add works as well).
//
// Deliberate properties kept from the established behaviour:
// - Arg is the one-argument arctangent of I / R (-pi/2..pi/2): the quadrant is
//   not resolved, and ComplexLn, ComplexPower, Square and SquareRoot inherit
//   this (for a base with a negative real part they use the argument of -Base).
// - Square and SquareRoot go through the logarithm and the exponential.
// No operation checks its arguments: Divide by (0, 0), Arg and ComplexLn of a
// number with R = 0, and ComplexLn/ComplexPower of (0, 0) give IEEE infinities
// or NaN; no caller passes them.

struct TComplexNumber {
  double R = 0.0;  // real part
  double I = 0.0;  // imaginary part
};

class TComplexMath {
 public:
  static TComplexNumber Complex(double RealPart, double ImaginaryPart);
  static double RealPart(TComplexNumber C1);
  static double ImaginaryPart(TComplexNumber C1);

  static TComplexNumber Add(TComplexNumber C1, TComplexNumber C2);
  static TComplexNumber Add(TComplexNumber C1, TComplexNumber C2, TComplexNumber C3);
  static TComplexNumber Add(TComplexNumber C1, TComplexNumber C2, TComplexNumber C3, TComplexNumber C4);
  static TComplexNumber Subtract(TComplexNumber C1, TComplexNumber C2);
  static TComplexNumber Multiply(TComplexNumber C1, TComplexNumber C2);
  static TComplexNumber Multiply(TComplexNumber C1, TComplexNumber C2, TComplexNumber C3);
  static TComplexNumber Multiply(TComplexNumber C1, TComplexNumber C2, TComplexNumber C3, TComplexNumber C4);
  static TComplexNumber MultiplyDouble(TComplexNumber C1, double d);
  static TComplexNumber Divide(TComplexNumber C1, TComplexNumber C2);
  static TComplexNumber Conjugate(TComplexNumber C1);

  static double ComplexAbs(TComplexNumber C1);
  static double Arg(TComplexNumber C1);
  static TComplexNumber ComplexExp(TComplexNumber C1);
  static TComplexNumber ComplexLn(TComplexNumber C1);
  static TComplexNumber ComplexPower(TComplexNumber Base, TComplexNumber Exponent);
  static TComplexNumber Square(TComplexNumber C1);
  static TComplexNumber SquareRoot(TComplexNumber C1);
  static TComplexNumber ComplexTanh(TComplexNumber C1);
};
