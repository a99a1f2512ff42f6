#pragma once
// Angle and hour reductions, inverse trigonometry that never fails at the ends
// of its domain, and a few small numeric helpers used all over the program.
//
// The formulas are fixed on purpose (frac-based reductions, the ten-digit ln 10
// of Log10Of, the 1e-7 threshold of ArcSinSafe): callers compare results at the
// interval ends for equality and order, so "more exact" variants would break
// them. The 360/180 family works in degrees, the 2-pi family and the
// trigonometric helpers in radians, Mod24 in hours.

#include <cmath>
#include <cstdint>

// Fraction of x with the sign of x: x - trunc(x) (0 for |x| >= 2^52).
inline double Frac(double x) { return x - std::trunc(x); }

// Largest whole number not above x.
double FloorDouble(double x);

double Mod24(double hours);           // 0 <= h < 24
double Mod2Pi(double angle);          // 0 <= a < 2 pi
double ModPlusMinusPi(double angle);  // -pi < a <= pi (pi stays pi, -pi gives pi)
// 0 <= a < 360; a negative angle so small that 360 + a rounds to 360 gives 360.
// In the header: per-pixel loops reduce angles.
inline double Mod360(double angle) {
  double r = Frac(angle / 360.0) * 360.0;
  if (r < 0) r += 360.0;
  return r;
}
double Mod180(double angle);        // -180 <= a < 180 (180 gives -180)
double Mod360NoZero(double angle);  // 0 < a <= 360 (0 and 720 give 360)
double Mod180Upper(double angle);   // -180 < a <= 180 (-180 gives 180)
int32_t Mod360Int(int32_t angle);   // 0..359

double ArcSinSafe(double x);  // -pi/2..pi/2 for any x
double ArcCosSafe(double x);  // 0..pi for any x
double SignOf(double x);      // 1, 0 or -1 (-0.0 gives 0)
// Tangent; +-1e38 (sign of the sine) where the cosine is exactly 0.
double TanSafe(double angle);
// Direction of the vector (x, y) in 0..2 pi; note y comes first. (0, 0) gives pi/2.
double ArcTan2Pos(double y, double x);

// Decimal logarithm as ln(x) / 2.302585093 (ten-digit divisor, kept for
// compatibility of stored results). x <= 0 (or NaN) throws std::domain_error:
// the logarithm has no value there and a silent -inf/NaN would spread.
double Log10Of(double x);
double PowerPositive(double a, double b);  // a^b for a > 0, else 0
double IntegerPower(double x, int n);      // x^n by n multiplications, 1 for n <= 0
double CubeRoot(double x);                 // real cube root with the sign of x
double Haversine(double x);                // (1 - cos x) / 2
double ArcHaversine(double h);             // 0..pi; h outside 0..1 gives 0 or pi
void SwapDoubles(double& a, double& b);

// An angle in degrees reduced to [0, 360).
double NormalizeAngle360(double angle);
// The polar angle of (x, y) in radians, [0, 2 pi); (0, 0) gives pi/2.
double PolarAngle(double y, double x);
