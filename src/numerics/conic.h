#pragma once
// A conic A·x² + B·xy + C·y² + D·x + E·y + F = 0 kept together with the
// geometry of the circle or ellipse it stands for (centre, semi-axes,
// rotation): planet and moon discs and their masks.
//
// Conventions kept from the established behaviour that the renderer and the
// image code build on:
// - A circle is stored with A = B = C = 0 and read as x² + y² + D·x + E·y + F = 0.
// - The coefficients of a rotated ellipse put its a-axis along (cos w, sin w),
//   while the border operations (GetBorderPoint, the local radius and the
//   inside tests) measure angles from an a-axis along (cos w, -sin w). For
//   w != 0 the two describe mirror images across the horizontal line through
//   the centre; rotated discs are drawn through the border operations.
// - All fields are public: the renderer reuses one object for many discs by
//   writing m_x0, m_y0, m_a, m_b and calling ComputeBoundingBox.

#include "numerics/points.h"

#include <optional>

class QuadPoly2 {
 public:
  // Create: everything 0, neither circle nor ellipse.
  QuadPoly2() = default;

  static QuadPoly2 Create() { return QuadPoly2(); }
  static QuadPoly2 CreateQuadPoly2(const QuadPoly2& qp2) { return qp2; }
  static QuadPoly2 CreateCircle(double x0, double y0, double r);
  static QuadPoly2 CreateEllipseAxesParallel(double x0, double y0, double a, double b);
  static QuadPoly2 CreateEllipseAxesParallelCentered(double a, double b);
  // w in degrees.
  static QuadPoly2 CreateEllipseRotated(double x0, double y0, double a, double b, double w);
  // Takes the coefficients as given and derives the geometry. No object when
  // the coefficients are elliptic but an axis term is not positive (or the
  // geometry overflows).
  static std::optional<QuadPoly2> CreateFromParameters(double a, double b, double c, double d, double e, double f);

  bool IsEllipse() const { return mIsEllipse; }
  bool IsCircle() const { return mIsCircle; }

  double GetDistToCenterPoint(const TDoublePoint& p) const;
  bool IsPointInsideBoundingBox(const TDoublePoint& p) const;
  double GetLocalRadiusInDirectionOfPoint(const TDoublePoint& p) const;
  // Polar angle of p about the centre plus the rotation, in degrees, not reduced.
  double GetAngleDegOfPoint(const TDoublePoint& p) const;
  void GetBorderPoint(double positionAngleInDeg, TDoublePoint& p) const;
  bool IsPointInsideEllipse(const TDoublePoint& p) const;
  // Also gives the local radius r and the centre distance e (untouched on the early false).
  bool IsPointInsideEllipse(const TDoublePoint& p, double& r, double& e) const;
  // Through the border point at the point's angle, with half a pixel of tolerance.
  bool IsPointInsideEllipse(const TDoublePoint& p, TDoublePoint& projectedPointOnBorder, double& localRadius,
                            double& localDistOfPoint) const;
  // The two y of the figure at x, the larger first; false (both 0) when there are none.
  bool GetY(double x, double& y1, double& y2) const;
  void GetBorderRectangle(double aspekt, TRect& rect) const;
  // Widens rect2 to cover rect1.
  static void MergeBorderRectangle(const TRect& rect1, TRect& rect2);
  void ComputeBoundingBox();

  bool mIsCircle = false;
  bool mIsEllipse = false;
  double mCosW = 1.0;
  double mSinW = 0.0;
  double mMinX = 0.0;
  double mMaxX = 0.0;
  double mMinY = 0.0;
  double mMaxY = 0.0;
  double m_fA = 0.0;
  double m_fB = 0.0;
  double m_fC = 0.0;
  double m_fD = 0.0;
  double m_fE = 0.0;
  double m_fF = 0.0;
  double m_x0 = 0.0;
  double m_y0 = 0.0;
  double m_a = 0.0;
  double m_b = 0.0;
  double m_w = 0.0;

 private:
  // The common rule for the flags, then cos/sin of m_w and the bounding box.
  void Finish();
};
