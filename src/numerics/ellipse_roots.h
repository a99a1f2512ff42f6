#pragma once
// Closed-form roots of the quartic whose real roots are the abscissas of the
// intersection points of two axes-parallel ellipses.
//
// f1: an axes-parallel ellipse centred at the origin; only m_fA and m_fC are
//     read (m_fB, m_fD, m_fE taken as 0, m_fF as -1).
// f2: an axes-parallel conic; m_fA, m_fC, m_fD, m_fE and m_fF are read.
// Each routine evaluates one branch of the general quartic formula in real
// arithmetic: true with x = that root, or false with x = 0 at the first
// quantity without a real finite value. Roots 1 and 2 succeed or fail
// together (root 1 <= root 2), as do roots 3 and 4. A true result need not be
// an intersection: the caller checks the y of both conics at x.

class QuadPoly2;

bool IntersectEllipsesAxesParallelX1(const QuadPoly2& f1, const QuadPoly2& f2, double& x);
bool IntersectEllipsesAxesParallelX2(const QuadPoly2& f1, const QuadPoly2& f2, double& x);
bool IntersectEllipsesAxesParallelX3(const QuadPoly2& f1, const QuadPoly2& f2, double& x);
bool IntersectEllipsesAxesParallelX4(const QuadPoly2& f1, const QuadPoly2& f2, double& x);
