/*
 * Finds where two outlines cross and sorts the pair into a relation. The entry routines build
 * QuadPoly2 shapes from plain numbers, let a lower routine fill count and points, and take the
 * relation from the crossings or, without usable ones, from the centre distance and the sizes. Two
 * ellipses go through quartic roots checked against both outlines, and two circles through their
 * radical line. A circle and an ellipse are reduced to two circles, or to a circle and a line
 * segment when the ellipse is very flat. count is also the next free slot, so it must be zeroed
 * before points are stored.
 */
#include "numerics/intersections.h"

#include "numerics/angle_constants.h"
#include "numerics/ellipse_roots.h"

#include <cmath>

namespace {

void ClearPoints(TIntersectionPoints& points) { points.fill(TDoublePoint{}); }

double Distance(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

// A count outside the array stores nothing and stays as it is, so callers need no bounds check of
// their own.
void StorePoint(double x, double y, int32_t& count, TIntersectionPoints& points) {
  if (count < 0 || count >= static_cast<int32_t>(points.size())) return;
  points[static_cast<size_t>(count)] = DoublePoint(x, y);
  ++count;
}

// Puts the flat ellipse's major axis p1..p2 into the circle c and stores the
// crossings that lie on the axis, then the ellipse's thickness at point 0.
void IntersectCircleWithAxis(const QuadPoly2& c, const QuadPoly2& e, const TDoublePoint& p1, const TDoublePoint& p2,
                             int32_t& count, int32_t& flag, TIntersectionPoints& points) {
  double m = 0.0, ic = 0.0;
  if (!LineThroughPoints(p1, p2, m, ic)) return;
  const double xc = c.m_x0, yc = c.m_y0, r = c.m_a;
  // Putting y = m·x + ic into the circle gives x² + d·x + q = 0, and s is (d/2)² - q. For a circle
  // at (3, 0) with r = 2 and an axis on y = 0, d = -6 and s = 9 - 5 = 4, so x is 1 or 5; an axis
  // from -4 to 4 keeps only 1.
  const double d = (2.0 * m * ic - 2.0 * m * yc - 2.0 * xc) / (m * m + 1.0);
  const double s = d * d / 4.0 - (ic * ic + yc * yc + xc * xc - 2.0 * ic * yc - r * r) / (m * m + 1.0);
  // Negated so that NaN leaves here too, as well as a line that misses the circle.
  if (!(s >= 0.0)) return;
  if (s == 0.0) {
    const double x = -d / 2.0;
    if (p1.x <= x && x <= p2.x) {
      StorePoint(x, m * x + ic, count, points);
      // A touch leaves flag at 1, which IntersectCircleEllipse reports as apart, since it accepts
      // only -1.
      ++flag;
    }
  } else {
    const double root = std::sqrt(s);
    for (const double x : {-d / 2.0 - root, -d / 2.0 + root}) {
      if (p1.x <= x && x <= p2.x) StorePoint(x, m * x + ic, count, points);
    }
  }
  double ya = 0.0, yb = 0.0;
  e.GetY(points[0].x, ya, yb);
  // Slot 2 is no crossing: only its y is used, and count does not include it.
  points[2].y = std::fabs(ya - yb);
}

}  // namespace

bool EllipseIntersectionX1(const QuadPoly2& f1, const QuadPoly2& f2, double& x) {
  return IntersectEllipsesAxesParallelX1(f1, f2, x);
}
bool EllipseIntersectionX2(const QuadPoly2& f1, const QuadPoly2& f2, double& x) {
  return IntersectEllipsesAxesParallelX2(f1, f2, x);
}
bool EllipseIntersectionX3(const QuadPoly2& f1, const QuadPoly2& f2, double& x) {
  return IntersectEllipsesAxesParallelX3(f1, f2, x);
}
bool EllipseIntersectionX4(const QuadPoly2& f1, const QuadPoly2& f2, double& x) {
  return IntersectEllipsesAxesParallelX4(f1, f2, x);
}

bool LineThroughPoints(const TDoublePoint& p1, const TDoublePoint& p2, double& m, double& c) {
  m = 0.0;
  c = 0.0;
  if (p2.x == p1.x) return false;
  m = (p2.y - p1.y) / (p2.x - p1.x);
  c = p1.y - m * p1.x;
  return true;
}

// ya1 and ya2 are the first outline's two heights at x, yb1 and yb2 the second's. A quartic root
// is a real crossing only where a height of one agrees with a height of the other, and the first
// outline's height is the one stored.
void AddIntersectionCandidate(double x, double ya1, double ya2, double yb1, double yb2, int32_t& count,
                              int32_t& duplicates, TIntersectionPoints& points) {
  double y;
  if (std::fabs(ya1 - yb1) < 1e-6 || std::fabs(ya1 - yb2) < 1e-6) {
    y = ya1;
  } else if (std::fabs(ya2 - yb1) < 1e-6 || std::fabs(ya2 - yb2) < 1e-6) {
    y = ya2;
  } else {
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    const double dx = x - points[static_cast<size_t>(i)].x, dy = y - points[static_cast<size_t>(i)].y;
    // This compares a squared distance, so 1e-6 means 1e-3 in length, unlike the plain height
    // differences above.
    if (dx * dx + dy * dy < 1e-6) {
      ++duplicates;
      return;
    }
  }
  StorePoint(x, y, count, points);
}

void IntersectAxesParallelEllipses(const QuadPoly2& e1, const QuadPoly2& e2, int32_t& count, int32_t& duplicates,
                                   TIntersectionPoints& points) {
  count = 0;
  duplicates = 0;
  ClearPoints(points);
  // The root formulas take the first ellipse as centred at the origin, so both shapes are shifted
  // by its centre, and the loop adds x1 and y1 back before a candidate is compared or stored.
  const double x1 = e1.m_x0, y1 = e1.m_y0;
  // Work relative to the first ellipse's centre.
  const QuadPoly2 f1 = QuadPoly2::CreateEllipseAxesParallel(0.0, 0.0, e1.m_a, e1.m_b);
  const QuadPoly2 f2 = QuadPoly2::CreateEllipseAxesParallel(e2.m_x0 - x1, e2.m_y0 - y1, e2.m_a, e2.m_b);
  bool (*const roots[4])(const QuadPoly2&, const QuadPoly2&, double&) = {EllipseIntersectionX1, EllipseIntersectionX2,
                                                                         EllipseIntersectionX3, EllipseIntersectionX4};
  for (auto root : roots) {
    double x = 0.0, ya1 = 0.0, ya2 = 0.0, yb1 = 0.0, yb2 = 0.0;
    // The short circuit keeps GetY from running on a missing root, whose x of 0 would look like a
    // real abscissa.
    if (root(f1, f2, x) && f1.GetY(x, ya1, ya2) && f2.GetY(x, yb1, yb2)) {
      AddIntersectionCandidate(x + x1, ya1 + y1, ya2 + y1, yb1 + y1, yb2 + y1, count, duplicates, points);
    }
  }
}

void DropPointOnOutline(const QuadPoly2& e1, const QuadPoly2& e2, int32_t& count, TIntersectionPoints& points) {
  if (count != 3) return;
  for (size_t i = 0; i < 3; ++i) {
    const TDoublePoint& p = points[i];
    const double d1 = e1.GetDistToCenterPoint(p), r1 = e1.GetLocalRadiusInDirectionOfPoint(p);
    const double d2 = e2.GetDistToCenterPoint(p), r2 = e2.GetLocalRadiusInDirectionOfPoint(p);
    if (std::fabs(d1 - r1) < 1e-10 || std::fabs(d2 - r2) < 1e-10) {
      TIntersectionPoints kept;
      ClearPoints(kept);
      // Closes the gap while keeping the order: a hit at i = 1 moves points 0 and 2 into slots 0
      // and 1.
      size_t k = 0;
      for (size_t j = 0; j < 3; ++j) {
        if (j != i) kept[k++] = points[j];
      }
      points = kept;
      count = 2;
      return;
    }
  }
}

void IntersectCircleShapes(const QuadPoly2& c1, const QuadPoly2& c2, int32_t& count, int32_t& tangent,
                           TIntersectionPoints& points) {
  count = 0;
  tangent = 0;
  ClearPoints(points);
  // A circle of no positive radius has no outline to cross.
  if (!c1.IsCircle() || !c2.IsCircle()) return;
  const double x1 = c1.m_x0, y1 = c1.m_y0, r1 = c1.m_a;
  const double x2 = c2.m_x0, y2 = c2.m_y0, r2 = c2.m_a;
  if (y1 != y2) {
    // Subtracting the circle equations cancels the squares and leaves the line y = m·x + c, which
    // is then put into the first circle. For centres (0, 0) and (0, 6) with both radii 5, m = 0, c
    // = 3 and s = 16, giving (4, 3) and (-4, 3).
    const double m = (x2 - x1) / (y1 - y2);
    const double c = (x1 * x1 - x2 * x2 + y1 * y1 - y2 * y2 + r2 * r2 - r1 * r1) / (2.0 * (y1 - y2));
    const double e = 2.0 * (m * c - x1 - m * y1) / (m * m + 1.0);
    const double s = (e / 2.0) * (e / 2.0) - (x1 * x1 - r1 * r1 + (y1 - c) * (y1 - c)) / (m * m + 1.0);
    if (!(s >= 0.0)) return;
    if (s == 0.0) {
      const double x = -e / 2.0;
      StorePoint(x, m * x + c, count, points);
      tangent = 1;
    } else {
      const double root = std::sqrt(s);
      for (const double x : {-e / 2.0 + root, -e / 2.0 - root}) StorePoint(x, m * x + c, count, points);
    }
  } else if (x1 != x2) {
    // With centres at equal height the radical line is vertical, x = g, and has no slope to divide
    // by. Centres (0, 0) and (5, 0) with radii 4 and 3 give g = 2.5 + 0.7 = 3.2 and s = 16 - 10.24
    // = 5.76, so the points are (3.2, ±2.4).
    const double g = (x1 + x2) / 2.0 + (r2 * r2 - r1 * r1) / (2.0 * (x1 - x2));
    const double s = r1 * r1 - (g - x1) * (g - x1);
    if (!(s >= 0.0)) return;
    if (s == 0.0) {
      StorePoint(g, y1, count, points);
      tangent = 1;
    } else {
      const double root = std::sqrt(s);
      StorePoint(g, y1 + root, count, points);
      StorePoint(g, y1 - root, count, points);
    }
  }
  // Concentric circles have no radical line: nothing.
}

void IntersectCircleCentredEllipse(const QuadPoly2& c, const QuadPoly2& e, int32_t& count, int32_t& tangent,
                                   TIntersectionPoints& points) {
  count = 0;
  tangent = 0;
  ClearPoints(points);
  if (!c.IsCircle() || !e.IsEllipse()) return;
  // The ellipse is replaced by a circle with its radius in the direction of c's centre. That is
  // exact for a round ellipse and an approximation otherwise, so count and tangent describe the
  // substitute.
  const double re = e.GetLocalRadiusInDirectionOfPoint(DoublePoint(c.m_x0, c.m_y0));
  const QuadPoly2 substitute = QuadPoly2::CreateCircle(e.m_x0, e.m_y0, re);
  IntersectCircleShapes(c, substitute, count, tangent, points);
  for (int32_t i = 0; i < count; ++i) {
    TDoublePoint& p = points[static_cast<size_t>(i)];
    // Moves the crossing from the substitute onto the ellipse. The angle is measured from the
    // origin, which is why e must be centred there.
    e.GetBorderPoint(std::atan2(p.y, p.x) * kRad, p);
  }
}

void IntersectCircleFlatEllipse(const QuadPoly2& c, const QuadPoly2& e, int32_t& count, int32_t& flag,
                                TIntersectionPoints& points) {
  count = 0;
  flag = 0;
  ClearPoints(points);
  if (!c.IsCircle() || !e.IsEllipse() || e.m_w != 0.0) return;
  // The axis ends are placed on y = 0, which holds only for an unrotated ellipse centred at that
  // height; hence the m_w test above.
  const TDoublePoint p1 = DoublePoint(e.m_x0 - e.m_a, 0.0);
  const TDoublePoint p2 = DoublePoint(e.m_x0 + e.m_a, 0.0);
  const bool p1Inside = c.IsPointInsideEllipse(p1);
  const bool p2Inside = c.IsPointInsideEllipse(p2);
  // With the entire axis inside there is no crossing to find, so its ends serve as the two points.
  if (p1Inside && p2Inside) {
    points[0] = p1;
    points[1] = p2;
    count = 2;
    flag = -1;
    double ya = 0.0, yb = 0.0;
    e.GetY(0.0, ya, yb);
    points[2].y = std::fabs(ya - yb);
    return;
  }
  IntersectCircleWithAxis(c, e, p1, p2, count, flag, points);
  if (count == 2) {
    flag = -1;
  } else if (count == 1) {
    // One crossing means the circle covers one end of the axis, and that end completes the piece.
    // For an axis from -4 to 4 and a circle at (3, 0) with r = 2, the crossing at 1 is paired with
    // the end at 4.
    if (p1Inside) {
      points[1] = p1;
    } else if (p2Inside) {
      points[1] = p2;
    } else {
      return;
    }
    count = 2;
    flag = -1;
  }
}

void IntersectEllipses(double x1, double y1, double a1, double b1, double x2, double y2, double a2, double b2,
                       int32_t& count, TIntersectionPoints& points, uint8_t& relation) {
  ClearPoints(points);
  count = 0;
  relation = kRelationApart;
  const QuadPoly2 e1 = QuadPoly2::CreateEllipseAxesParallel(x1, y1, a1, b1);
  const QuadPoly2 e2 = QuadPoly2::CreateEllipseAxesParallel(x2, y2, a2, b2);
  int32_t duplicates = 0;
  IntersectAxesParallelEllipses(e1, e2, count, duplicates, points);
  if (count == 3) DropPointOnOutline(e1, e2, count, points);
  if (count == 2 || count == 4) {
    relation = kRelationCrossing;
    return;
  }
  // Here the outlines are taken as separate or nested. A nested shape has its centre inside the
  // other, so the pair is apart only if the centre distance exceeds both local radii.
  const double d = Distance(x1, y1, x2, y2);
  const double r1c = e1.GetLocalRadiusInDirectionOfPoint(DoublePoint(x2, y2));
  const double r2c = e2.GetLocalRadiusInDirectionOfPoint(DoublePoint(x1, y1));
  if (d > r1c && d > r2c) {
    relation = kRelationApart;
  } else if (a2 >= a1 && b2 >= b1) {
    relation = kRelationFirstInsideSecond;
  } else {
    relation = kRelationSecondInsideFirst;
  }
}

void IntersectCircleEllipse(double cx, double cy, double r, double a, double b, int32_t& count,
                            TIntersectionPoints& points, uint8_t& relation) {
  ClearPoints(points);
  count = 0;
  relation = kRelationApart;
  // The flatness test divides by a: without a positive semi-axis there is no ellipse to meet.
  if (!(a > 0.0)) return;
  const QuadPoly2 c = QuadPoly2::CreateCircle(cx, cy, r);
  const QuadPoly2 e = QuadPoly2::CreateEllipseAxesParallelCentered(a, b);
  // For a = 200 and b = 1 the ratio is 0.005, so the ellipse is treated as its major axis.
  if (b / a < 0.01) {
    int32_t flag = 0;
    IntersectCircleFlatEllipse(c, e, count, flag, points);
    relation = flag == -1 ? kRelationFlatEllipse : kRelationApart;
    return;
  }
  int32_t tangent = 0;
  IntersectCircleCentredEllipse(c, e, count, tangent, points);
  if (count == 2 && tangent == 0) {
    relation = kRelationCrossing;
    return;
  }
  const double d = std::sqrt(cx * cx + cy * cy);
  const double re = e.GetLocalRadiusInDirectionOfPoint(DoublePoint(cx, cy));
  if (d > r && d > re) {
    relation = kRelationApart;
  } else if (a >= r && b >= r) {
    relation = kRelationFirstInsideSecond;
  } else {
    relation = kRelationSecondInsideFirst;
  }
}

void IntersectCircles(double x1, double y1, double r1, double x2, double y2, double r2, int32_t& count,
                      TIntersectionPoints& points, uint8_t& relation) {
  ClearPoints(points);
  count = 0;
  const QuadPoly2 c1 = QuadPoly2::CreateCircle(x1, y1, r1);
  const QuadPoly2 c2 = QuadPoly2::CreateCircle(x2, y2, r2);
  int32_t tangent = 0;
  IntersectCircleShapes(c1, c2, count, tangent, points);
  if (count == 2) {
    relation = kRelationCrossing;
    return;
  }
  // Circles touching from outside have d = r1 + r2 and count as apart, with count 1. Identical
  // circles have no crossing and d = 0, and the <= below reports the first as inside the second.
  const double d = Distance(x1, y1, x2, y2);
  if (d > r1 && d > r2) {
    relation = kRelationApart;
  } else if (r1 <= r2) {
    relation = kRelationFirstInsideSecond;
  } else {
    relation = kRelationSecondInsideFirst;
  }
}
