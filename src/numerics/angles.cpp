/*
 * Reduces angles and hours to fixed intervals and supplies trigonometric, root and logarithm
 * helpers with defined results at the edges. The signed reductions first call the positive one and
 * then shift the upper half down by a full turn, so they inherit its rounding.
 */
#include "numerics/angles.h"

#include "numerics/angle_constants.h"

#include <stdexcept>
#include <utility>

namespace {
constexpr double kThreeHalvesPi = 4.71238898038469;
}  // namespace

// Truncation rounds towards zero, so negative fractions need one more step down: -2.5 truncates to
// -2 and gives -3, while -2 stays.
double FloorDouble(double x) {
  double a = std::trunc(x);
  if (x < 0 && x != a) a -= 1.0;
  return a;
}

// The reductions keep the order "fraction first, then scale": results at the
// interval ends (and the rounding of tiny negatives to the upper end) follow it.
double Mod24(double hours) {
  double r = Frac(hours / 24.0) * 24.0;
  if (r < 0) r += 24.0;
  return r;
}

double Mod2Pi(double angle) {
  double r = Frac(angle / kTwoPi) * kTwoPi;
  if (r < 0) r += kTwoPi;
  return r;
}

double ModPlusMinusPi(double angle) {
  double r = Mod2Pi(angle);
  if (r > kPi) r -= kTwoPi;
  return r;
}

double Mod180(double angle) {
  double r = Mod360(angle);
  if (r >= 180.0) r -= 360.0;
  return r;
}

// Testing <= 0 instead of < 0 is what turns a full turn into 360.
double Mod360NoZero(double angle) {
  double r = Frac(angle / 360.0) * 360.0;
  if (r <= 0) r += 360.0;
  return r;
}

double Mod180Upper(double angle) {
  double r = Mod360(angle);
  if (r > 180.0) r -= 360.0;
  return r;
}

int32_t Mod360Int(int32_t angle) {
  // nearbyint: nearest, halves to even.
  auto r = static_cast<int32_t>(std::nearbyint(Frac(angle / 360.0) * 360.0));
  if (r < 0) r += 360;
  if (r == 360) r = 0;
  return r;
}

// Beyond 1 in size the argument counts as exactly 1, so rounding errors cannot cause NaN. Up to
// 1e-7 the arcsine equals x to double precision. A NaN argument fails both tests and is returned.
double ArcSinSafe(double x) {
  const double s = x >= 0 ? 1.0 : -1.0;
  const double ax = std::fabs(x);
  if (ax >= 1.0) return s * kPi / 2.0;
  if (ax > 1e-7) return std::atan(x / std::sqrt(1.0 - x * x));
  return x;
}

double ArcCosSafe(double x) { return kHalfPi - ArcSinSafe(x); }

double SignOf(double x) {
  if (x > 0) return 1.0;
  if (x == 0) return 0.0;
  return -1.0;
}

// cos(kHalfPi) is about 6e-17, not 0, so that angle takes the ordinary quotient.
double TanSafe(double angle) {
  const double c = std::cos(angle);
  if (c == 0.0) return SignOf(std::sin(angle)) * 1e38;
  return std::sin(angle) / c;
}

// For (-1, -1) the second branch gives pi/2 - pi/4, subtracts pi because y is negative, and the
// final step lifts -3 pi/4 to 5 pi/4.
double ArcTan2Pos(double y, double x) {
  if (x == 0.0) return y < 0 ? kThreeHalvesPi : kHalfPi;
  double a;
  // The quotient always has the larger magnitude in its denominator.
  if (std::fabs(x) > std::fabs(y)) {
    a = std::atan(y / x);
    if (x < 0) a = a < 0 ? a + kPi : a - kPi;
  } else {
    a = kHalfPi - std::atan(x / y);
    if (y < 0) a -= kPi;
  }
  if (a < 0) a += kTwoPi;
  return a;
}

double Log10Of(double x) {
  if (!(x > 0)) throw std::domain_error("Log10Of: argument not positive");
  return std::log(x) / 2.302585093;
}

// The test on a comes first, so 0 to the power 0 gives 0 here, unlike IntegerPower, which gives 1.
double PowerPositive(double a, double b) {
  if (a <= 0) return 0.0;
  return std::exp(b * std::log(a));
}

double IntegerPower(double x, int n) {
  double r = 1.0;
  for (int i = 0; i < n; ++i) r *= x;
  return r;
}

// The logarithm needs a positive base, so the root is taken of the magnitude and the sign
// restored: -8 gives about -2.
double CubeRoot(double x) {
  const double c = PowerPositive(std::fabs(x), 0.3333333333333333);
  return x < 0 ? -c : c;
}

double Haversine(double x) { return (1.0 - std::cos(x)) / 2.0; }

double ArcHaversine(double h) { return ArcCosSafe(1.0 - 2.0 * h); }

void SwapDoubles(double& a, double& b) { std::swap(a, b); }

double NormalizeAngle360(double angle) {
  const double q = angle / 360.0;
  double r = 360.0 * (q - std::trunc(q));
  if (r < 0) r += 360.0;
  return r;
}

double PolarAngle(double y, double x) { return ArcTan2Pos(y, x); }
