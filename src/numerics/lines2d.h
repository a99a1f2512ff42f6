#pragma once
// Plane vectors and points with arithmetic, and a line segment that finds its
// point closest to a given point. A point minus a point is a vector, a point
// plus a vector is a point.

struct TVector2d {
  double mX = 0.0;
  double mY = 0.0;

  void Init(double x, double y) {
    mX = x;
    mY = y;
  }
  double length() const;
};

TVector2d operator+(const TVector2d& a, const TVector2d& b);
TVector2d operator-(const TVector2d& a, const TVector2d& b);
TVector2d operator*(double a, const TVector2d& b);
TVector2d operator*(const TVector2d& a, double b);
// Dot product.
double operator*(const TVector2d& a, const TVector2d& b);
TVector2d operator/(const TVector2d& a, double b);

struct TPoint2d {
  double mX = 0.0;
  double mY = 0.0;

  void Init(double x, double y) {
    mX = x;
    mY = y;
  }
  TVector2d asVector() const { return TVector2d{mX, mY}; }
  double getDistanceTo(const TPoint2d& p) const;
};

TPoint2d operator+(const TPoint2d& a, const TVector2d& b);
TVector2d operator-(const TPoint2d& a, const TPoint2d& b);

class TMathLine2d {
 public:
  TMathLine2d(const TPoint2d& startPoint, const TPoint2d& endPoint) : mStartPoint(startPoint), mEndPoint(endPoint) {}

  // The point of the segment closest to p. A segment whose ends coincide has
  // no direction; its closest point is that single point.
  TPoint2d getClosestPointTo(const TPoint2d& p) const;
  double getDistanceTo(const TPoint2d& p) const { return getClosestPointTo(p).getDistanceTo(p); }

  const TPoint2d mStartPoint;
  const TPoint2d mEndPoint;
};
