/*
 * Implements plane vector arithmetic and the search for the point of a segment nearest to a given
 * point. The search projects onto the segment's direction and clamps the result to its ends;
 * distances to the segment build on it.
 */
#include "numerics/lines2d.h"

#include <cmath>

double TVector2d::length() const { return std::sqrt(mX * mX + mY * mY); }

TVector2d operator+(const TVector2d& a, const TVector2d& b) { return TVector2d{a.mX + b.mX, a.mY + b.mY}; }
TVector2d operator-(const TVector2d& a, const TVector2d& b) { return TVector2d{a.mX - b.mX, a.mY - b.mY}; }
TVector2d operator*(double a, const TVector2d& b) { return TVector2d{a * b.mX, a * b.mY}; }
TVector2d operator*(const TVector2d& a, double b) { return TVector2d{a.mX * b, a.mY * b}; }
double operator*(const TVector2d& a, const TVector2d& b) { return a.mX * b.mX + a.mY * b.mY; }
TVector2d operator/(const TVector2d& a, double b) { return TVector2d{a.mX / b, a.mY / b}; }

double TPoint2d::getDistanceTo(const TPoint2d& p) const { return (p - *this).length(); }

TPoint2d operator+(const TPoint2d& a, const TVector2d& b) { return TPoint2d{a.mX + b.mX, a.mY + b.mY}; }
TVector2d operator-(const TPoint2d& a, const TPoint2d& b) { return TVector2d{a.mX - b.mX, a.mY - b.mY}; }

TPoint2d TMathLine2d::getClosestPointTo(const TPoint2d& p) const {
  const TVector2d d = mEndPoint - mStartPoint;
  const double L = d.length();
  // Without a direction (or with one too short to normalise) the segment is its start point.
  if (!(L > 0.0) || !std::isfinite(L)) return mStartPoint;
  // Measuring from the midpoint lets one signed distance b be compared with half the length on
  // either side. For the segment (0,0) to (10,0), the point (7,3) gives b = 2 and thus (7,0),
  // while (12,3) gives b = 7 > 5 and thus the end point.
  const TPoint2d M = mStartPoint + 0.5 * d;
  const TVector2d u = d / L;
  const double b = (p - M) * u;
  if (b > L / 2.0) return mEndPoint;
  if (b < -L / 2.0) return mStartPoint;
  return M + b * u;
}
