/*
 * Builds circles and ellipses in two parallel forms, conic coefficients and geometry, and answers
 * questions about points and outlines from them. The factories fill the fields and then derive the
 * flags, the cosine and sine of the rotation and the bounding box; none of these follows a later
 * write to a field by itself. The inside tests need one of the two flags and a hit in the bounding
 * box before they compare the centre distance with the outline's distance in that direction. GetY
 * solves the coefficients for an ellipse but uses centre and radius for a circle.
 */
#include "numerics/conic.h"

#include "numerics/angle_constants.h"
#include "numerics/angles.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Distance from the centre to the outline of an ellipse with semi-axes
// major >= minor, at angle u from the major axis (polar equation about the
// centre). A degenerate minor axis gives the major one along the axis.
double PolarRadius(double major, double minor, double u) {
  // Written as a negation so that NaN also ends here, before the division by major.
  if (!(major > 0.0)) return 0.0;
  // Numerical eccentricity; it needs major >= minor, or the root is NaN. Semi-axes 5 and 3 give
  // 0.8: at u = 0 the denominator is 0.36 and the radius 5, at u = 90° it is 1 and the radius 3.
  const double eps = std::sqrt(major * major - minor * minor) / major;
  const double cu = std::cos(u);
  const double den = 1.0 - eps * eps * cu * cu;
  if (!(den > 0.0)) return major;
  return std::sqrt(minor * minor / den);
}

// Clamps before the cast, because converting an out-of-range double to an integer is undefined.
// NaN fails the first comparison and becomes INT32_MIN. In the default rounding mode ties go to
// the even number: 2.5 gives 2, 3.5 gives 4.
int32_t RoundToInt32(double v) {
  const double r = std::nearbyint(v);
  if (!(r > static_cast<double>(INT32_MIN))) return INT32_MIN;
  if (!(r < static_cast<double>(INT32_MAX))) return INT32_MAX;
  return static_cast<int32_t>(r);
}

}  // namespace

void QuadPoly2::Finish() {
  // The two flags exclude each other: an ellipse needs 4AC > B², which the all-zero A, B, C of a
  // stored circle cannot meet.
  mIsEllipse = 4.0 * m_fA * m_fC > m_fB * m_fB;
  mIsCircle = m_fA == 0.0 && m_fB == 0.0 && m_fC == 0.0 && m_a > 0.0;
  mCosW = std::cos(m_w);
  mSinW = std::sin(m_w);
  ComputeBoundingBox();
}

void QuadPoly2::ComputeBoundingBox() {
  // The larger semi-axis is used both ways, so the box holds the figure at any rotation without
  // reading m_w. Semi-axes 5 and 3 about (10, 10) give 5 to 15 in x and in y.
  const double r = std::max(m_a, m_b);
  mMinX = m_x0 - r;
  mMaxX = m_x0 + r;
  mMinY = m_y0 - r;
  mMaxY = m_y0 + r;
}

QuadPoly2 QuadPoly2::CreateCircle(double x0, double y0, double r) {
  QuadPoly2 q;
  q.m_x0 = x0;
  q.m_y0 = y0;
  q.m_a = r;
  q.m_b = r;
  // Expands (x - x0)² + (y - y0)² = r² with the factor 1 of x² and y² implied: centre (3, 4) and
  // radius 5 give D = -6, E = -8, F = 0.
  q.m_fD = -2.0 * x0;
  q.m_fE = -2.0 * y0;
  q.m_fF = x0 * x0 + y0 * y0 - r * r;
  q.mCosW = std::cos(q.m_w);
  q.mSinW = std::sin(q.m_w);
  q.ComputeBoundingBox();
  q.mIsEllipse = false;
  q.mIsCircle = r > 0.0;
  return q;
}

QuadPoly2 QuadPoly2::CreateEllipseAxesParallel(double x0, double y0, double a, double b) {
  QuadPoly2 q;
  q.m_x0 = x0;
  q.m_y0 = y0;
  q.m_a = a;
  q.m_b = b;
  // Guards the divisions; with a non-positive semi-axis the coefficients stay 0 and IsEllipse is
  // false.
  if (a > 0.0 && b > 0.0) {
    const double a2 = a * a, b2 = b * b;
    q.m_fA = 1.0 / a2;
    q.m_fC = 1.0 / b2;
    q.m_fD = -2.0 * x0 / a2;
    q.m_fE = -2.0 * y0 / b2;
    q.m_fF = x0 * x0 / a2 + y0 * y0 / b2 - 1.0;
  }
  q.Finish();
  return q;
}

QuadPoly2 QuadPoly2::CreateEllipseAxesParallelCentered(double a, double b) {
  QuadPoly2 q;
  q.m_a = a;
  q.m_b = b;
  if (a > 0.0 && b > 0.0) {
    q.m_fA = 1.0 / (a * a);
    q.m_fC = 1.0 / (b * b);
    q.m_fF = -1.0;
  }
  q.Finish();
  return q;
}

QuadPoly2 QuadPoly2::CreateEllipseRotated(double x0, double y0, double a, double b, double w) {
  QuadPoly2 q;
  q.m_x0 = x0;
  q.m_y0 = y0;
  q.m_a = a;
  q.m_b = b;
  q.m_w = w * kDeg;
  if (a > 0.0 && b > 0.0) {
    const double s = std::sin(q.m_w), c = std::cos(q.m_w);
    // A, B and C collect the squared coordinates along the turned axes, and D, E and F shift that
    // form to the centre. With a = 2, b = 1, w = 90 this gives A = 1, B = 0 and C = 0.25 up to
    // rounding.
    const double A = (c / a) * (c / a) + (s / b) * (s / b);
    const double B = 2.0 * s * c * (1.0 / (a * a) - 1.0 / (b * b));
    const double C = (s / a) * (s / a) + (c / b) * (c / b);
    q.m_fA = A;
    q.m_fB = B;
    q.m_fC = C;
    q.m_fD = -2.0 * x0 * A - y0 * B;
    q.m_fE = -2.0 * y0 * C - x0 * B;
    q.m_fF = x0 * x0 * A + x0 * y0 * B + y0 * y0 * C - 1.0;
  }
  q.Finish();
  return q;
}

std::optional<QuadPoly2> QuadPoly2::CreateFromParameters(double a, double b, double c, double d, double e, double f) {
  QuadPoly2 q;
  q.m_fA = a;
  q.m_fB = b;
  q.m_fC = c;
  q.m_fD = d;
  q.m_fE = e;
  q.m_fF = f;
  if (a == 0.0 && b == 0.0 && c == 0.0) {
    q.m_x0 = -d / 2.0;
    q.m_y0 = -e / 2.0;
    q.m_w = 0.0;
    // A negative squared radius has no real circle; the radius becomes 0 and Finish then leaves
    // both flags false.
    const double r2 = q.m_x0 * q.m_x0 + q.m_y0 * q.m_y0 - f;
    q.m_a = q.m_b = r2 < 0.0 ? 0.0 : std::sqrt(r2);
  } else if (4.0 * a * c > b * b) {
    // The chosen direction is the one where the quadratic form is largest, so m_a comes out as the
    // shorter semi-axis. A = 0.25, B = 0, C = 1 gives w = -90°, ta = 1, tc = 0.25, hence m_a = 1
    // and m_b = 2.
    q.m_w = 0.5 * std::atan2(b, c - a) - kPi / 2.0;
    // This angle is the a-axis in the convention of the border operations,
    // (cos w, -sin w), that is the direction -w of the coefficients. The axis
    // terms are the quadratic form along that direction and across it, so the
    // border operations of the result describe the given conic itself, also
    // where B = 0 puts the a-axis at -90°.
    const double cs = std::cos(-q.m_w), sn = std::sin(-q.m_w);
    const double ta = a * cs * cs + b * sn * cs + c * sn * sn;
    const double tc = a * sn * sn - b * sn * cs + c * cs * cs;
    // 4AC > B² also holds when A and C are both negative, for example -1 and -1; such a form has
    // no real axes.
    if (!(ta > 0.0) || !(tc > 0.0)) return std::nullopt;
    // f takes no part in the axes: they presume coefficients scaled so that the form about the
    // centre equals 1, as the ellipse factories produce.
    q.m_a = 1.0 / std::sqrt(ta);
    q.m_b = 1.0 / std::sqrt(tc);
    // The centre solves 2·A·x + B·y + D = 0 and B·x + 2·C·y + E = 0; Cramer's
    // rule needs no division by B, which may be rounding noise of a rotation
    // by a multiple of 90°.
    const double det = 4.0 * a * c - b * b;
    q.m_x0 = (b * e - 2.0 * c * d) / det;
    q.m_y0 = (b * d - 2.0 * a * e) / det;
    if (!std::isfinite(q.m_a) || !std::isfinite(q.m_b) || !std::isfinite(q.m_x0) || !std::isfinite(q.m_y0)) {
      return std::nullopt;
    }
  }
  // Hyperbolic and parabolic coefficients arrive with centre and axes still 0 and return as an
  // object with neither flag set.
  q.Finish();
  return q;
}

double QuadPoly2::GetDistToCenterPoint(const TDoublePoint& p) const {
  const double dx = p.x - m_x0, dy = p.y - m_y0;
  return std::sqrt(dx * dx + dy * dy);
}

bool QuadPoly2::IsPointInsideBoundingBox(const TDoublePoint& p) const {
  return mMinX <= p.x && p.x <= mMaxX && mMinY <= p.y && p.y <= mMaxY;
}

double QuadPoly2::GetLocalRadiusInDirectionOfPoint(const TDoublePoint& p) const {
  if (mIsCircle) return m_a;
  if (!mIsEllipse || m_a <= 0.0) return 0.0;
  const double dx = p.x - m_x0, dy = p.y - m_y0;
  const double s = std::sin(m_w), c = std::cos(m_w);
  // Resolves the offset along the a-axis (cos w, -sin w) and across it, so alpha counts from the
  // a-axis.
  const double alpha = std::atan2(dx * s + dy * c, dx * c - dy * s);
  if (m_a >= m_b) return PolarRadius(m_a, m_b, alpha);
  // Here b is the major axis, a quarter turn away. PolarRadius uses only the squared cosine, so
  // the sign of that turn is irrelevant.
  return PolarRadius(m_b, m_a, alpha + kPi / 2.0);
}

double QuadPoly2::GetAngleDegOfPoint(const TDoublePoint& p) const {
  if (!mIsCircle && !mIsEllipse) return 0.0;
  // Adds m_w because GetBorderPoint subtracts it again; the two must keep the same convention.
  return (ArcTan2Pos(p.y - m_y0, p.x - m_x0) + m_w) * kRad;
}

void QuadPoly2::GetBorderPoint(double positionAngleInDeg, TDoublePoint& p) const {
  // Without a flag the caller receives the centre.
  p = DoublePoint(m_x0, m_y0);
  if (!mIsCircle && !mIsEllipse) return;
  const double t = positionAngleInDeg * kDeg - m_w;
  if (mIsCircle) {
    p = DoublePoint(m_x0 + m_a * std::cos(t), m_y0 + m_a * std::sin(t));
    return;
  }
  const bool aMajor = m_a >= m_b;
  const double major = aMajor ? m_a : m_b;
  const double minor = aMajor ? m_b : m_a;
  const double u = aMajor ? t : t - kPi / 2.0;
  const double g = PolarRadius(major, minor, u);
  const double s = aMajor ? g * std::cos(u) : g * std::sin(u);
  const double q = aMajor ? g * std::sin(u) : g * std::cos(u);
  const double sw = std::sin(m_w), cw = std::cos(m_w);
  p = DoublePoint(m_x0 + s * cw + q * sw, m_y0 - s * sw + q * cw);
}

bool QuadPoly2::IsPointInsideEllipse(const TDoublePoint& p) const {
  if ((!mIsCircle && !mIsEllipse) || !IsPointInsideBoundingBox(p)) return false;
  return GetLocalRadiusInDirectionOfPoint(p) >= GetDistToCenterPoint(p);
}

bool QuadPoly2::IsPointInsideEllipse(const TDoublePoint& p, double& r, double& e) const {
  if ((!mIsCircle && !mIsEllipse) || !IsPointInsideBoundingBox(p)) return false;
  r = GetLocalRadiusInDirectionOfPoint(p);
  e = GetDistToCenterPoint(p);
  return e <= r;
}

bool QuadPoly2::IsPointInsideEllipse(const TDoublePoint& p, TDoublePoint& projectedPointOnBorder, double& localRadius,
                                     double& localDistOfPoint) const {
  localRadius = 0.0;
  localDistOfPoint = 0.0;
  if ((!mIsCircle && !mIsEllipse) || !IsPointInsideBoundingBox(p)) return false;
  GetBorderPoint(GetAngleDegOfPoint(p), projectedPointOnBorder);
  localRadius = GetDistToCenterPoint(projectedPointOnBorder);
  localDistOfPoint = GetDistToCenterPoint(p);
  // The tolerance acts only within the bounding box, which is tested first without a margin.
  return localDistOfPoint <= localRadius + 0.5;
}

bool QuadPoly2::GetY(double x, double& y1, double& y2) const {
  y1 = 0.0;
  y2 = 0.0;
  if (mIsCircle) {
    const double dx = x - m_x0;
    const double q = m_a * m_a - dx * dx;
    if (q < 0.0) return false;
    const double r = std::sqrt(q);
    y1 = m_y0 + r;
    y2 = m_y0 - r;
    return true;
  }
  if (mIsEllipse && m_fC != 0.0) {
    // Divided by C, the conic is y² + k·y + rest = 0 at fixed x, and q is a quarter of its
    // discriminant. This reads the coefficients, so writing only the geometry fields does not move
    // the result.
    const double k = (m_fE + m_fB * x) / m_fC;
    const double q = k * k / 4.0 - (m_fA * x * x + m_fD * x + m_fF) / m_fC;
    if (!(q >= 0.0)) return false;
    const double r = std::sqrt(q);
    y1 = -k / 2.0 + r;
    y2 = -k / 2.0 - r;
    return true;
  }
  return false;
}

void QuadPoly2::GetBorderRectangle(double aspekt, TRect& rect) const {
  double r = std::max(m_a, m_b);
  // Only enlarges, and in both directions: r = 10 with aspekt 1.5 gives 15, with 0.5 it stays 10.
  if (aspekt > 1.0) r *= aspekt;
  rect.Left = RoundToInt32(m_x0 - r);
  rect.Top = RoundToInt32(m_y0 - r);
  rect.Right = RoundToInt32(m_x0 + r);
  rect.Bottom = RoundToInt32(m_y0 + r);
}

// rect2 must already hold a real rectangle; an all-zero one would keep the origin inside the
// result.
void QuadPoly2::MergeBorderRectangle(const TRect& rect1, TRect& rect2) {
  rect2.Left = std::min(rect1.Left, rect2.Left);
  rect2.Top = std::min(rect1.Top, rect2.Top);
  rect2.Right = std::max(rect1.Right, rect2.Right);
  rect2.Bottom = std::max(rect1.Bottom, rect2.Bottom);
}
