#pragma once
// Where the outlines of two plane shapes meet: two axes-parallel ellipses, a
// circle and an axes-parallel ellipse centred at the origin, or two circles;
// with a relation code that classifies the pair. The planet renderer draws
// overlapping discs, rings and moons from these results.

#include "numerics/conic.h"
#include "numerics/points.h"

#include <array>
#include <cstdint>

// Every routine clears all eight slots to (0, 0) first; at most four are filled.
using TIntersectionPoints = std::array<TDoublePoint, 8>;

// Relation codes.
enum : uint8_t {
  kRelationFirstInsideSecond = 0,  // no usable crossing; the first shape lies inside the second
  kRelationSecondInsideFirst = 1,  // no usable crossing; the second shape lies inside the first
  kRelationCrossing = 2,           // the points hold the crossings
  kRelationApart = 3,              // no usable crossing and the shapes lie apart
  kRelationFlatEllipse = 4,        // points 0, 1: the part of the flat ellipse's axis inside the
                                   // circle; the y of point 2: the ellipse's thickness
};

// --- Entry routines ---
void IntersectEllipses(double x1, double y1, double a1, double b1, double x2, double y2, double a2, double b2,
                       int32_t& count, TIntersectionPoints& points, uint8_t& relation);
// The ellipse is centred at the origin. A semi-axis a <= 0 gives count 0 and
// relation 3 (apart).
void IntersectCircleEllipse(double cx, double cy, double r, double a, double b, int32_t& count,
                            TIntersectionPoints& points, uint8_t& relation);
// A radius <= 0 gives no crossing; the relation then comes from the centre test.
void IntersectCircles(double x1, double y1, double r1, double x2, double y2, double r2, int32_t& count,
                      TIntersectionPoints& points, uint8_t& relation);

// --- Lower routines ---
// The four roots of the quartic (see numerics/ellipse_roots.h).
bool EllipseIntersectionX1(const QuadPoly2& f1, const QuadPoly2& f2, double& x);
bool EllipseIntersectionX2(const QuadPoly2& f1, const QuadPoly2& f2, double& x);
bool EllipseIntersectionX3(const QuadPoly2& f1, const QuadPoly2& f2, double& x);
bool EllipseIntersectionX4(const QuadPoly2& f1, const QuadPoly2& f2, double& x);

// Crossings of two axes-parallel ellipses, in root order; duplicates counts
// candidates that fell on a point already stored.
void IntersectAxesParallelEllipses(const QuadPoly2& e1, const QuadPoly2& e2, int32_t& count, int32_t& duplicates,
                                   TIntersectionPoints& points);
// Stores (x, y) when one y of the first ellipse matches one of the second
// within 1e-6, unless it lies within 1e-3 of a stored point.
void AddIntersectionCandidate(double x, double ya1, double ya2, double yb1, double yb2, int32_t& count,
                              int32_t& duplicates, TIntersectionPoints& points);
// Of three crossings, removes the first that lies within 1e-10 of either
// outline (remaining points move up, count 2); nothing when none does.
void DropPointOnOutline(const QuadPoly2& e1, const QuadPoly2& e2, int32_t& count, TIntersectionPoints& points);
// Two circles through their radical line; tangent is 1 for a single touching point.
void IntersectCircleShapes(const QuadPoly2& c1, const QuadPoly2& c2, int32_t& count, int32_t& tangent,
                           TIntersectionPoints& points);
// A circle and an ellipse centred at the origin.
void IntersectCircleCentredEllipse(const QuadPoly2& c, const QuadPoly2& e, int32_t& count, int32_t& tangent,
                                   TIntersectionPoints& points);
// A circle and a very flat, unrotated ellipse centred at the origin, taken as
// its major axis; flag -1 when a part of the axis lies in the circle.
void IntersectCircleFlatEllipse(const QuadPoly2& c, const QuadPoly2& e, int32_t& count, int32_t& flag,
                                TIntersectionPoints& points);
// The line y = m·x + c through two points; false (m = c = 0) for a vertical line.
bool LineThroughPoints(const TDoublePoint& p1, const TDoublePoint& p2, double& m, double& c);
