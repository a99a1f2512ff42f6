#include "numerics/ellipse_roots.h"

#include "numerics/conic.h"

#include <cmath>

namespace {

// One branch of the closed form: the sign before S (-1 for roots 1 and 2,
// +1 for roots 3 and 4) and the sign before W/2.
// Floating-point traps are off, so every step that would raise one is tested
// explicitly and turned into a missing root.
bool QuarticRoot(const QuadPoly2& f1, const QuadPoly2& f2, double signS, double signW, double& x) {
  x = 0.0;
  const double A1 = f1.m_fA, C1 = f1.m_fC;
  const double A2 = f2.m_fA, C2 = f2.m_fC, D2 = f2.m_fD, E2 = f2.m_fE, F2 = f2.m_fF;

  const double u = C1 * A2 - A1 * C2;
  const double v = C1 * D2;
  const double w = C2 + C1 * F2;
  if (u == 0.0 || !std::isfinite(u) || !std::isfinite(v) || !std::isfinite(w)) return false;

  const double k4 = u * u;
  const double k3 = 2.0 * u * v;
  const double k2 = v * v + 2.0 * u * w + A1 * C1 * E2 * E2;
  const double k1 = 2.0 * v * w;
  const double k0 = w * w - C1 * E2 * E2;

  const double delta0 = k2 * k2 - 3.0 * k3 * k1 + 12.0 * k4 * k0;
  const double delta1 =
      2.0 * k2 * k2 * k2 - 9.0 * k3 * k2 * k1 + 27.0 * k3 * k3 * k0 + 27.0 * k4 * k1 * k1 - 72.0 * k4 * k2 * k0;
  const double disc = delta1 * delta1 - 4.0 * delta0 * delta0 * delta0;
  if (!std::isfinite(disc) || disc < 0.0) return false;
  const double R = delta1 + std::sqrt(disc);
  // Only the cube root of a positive number is taken; R = 0 would make Q = 0 a divisor.
  if (!std::isfinite(R) || !(R > 0.0)) return false;
  const double K = std::cbrt(R);
  const double Q = K / std::cbrt(2.0);

  const double u2 = u * u;
  const double u3 = u2 * u;
  const double qTerm = (Q + delta0 / Q) / (3.0 * u2);
  const double M = -v / (2.0 * u);
  const double minus2P3 = v * v / u2 - 2.0 * k2 / (3.0 * u2);
  const double radS = minus2P3 + qTerm;
  if (!std::isfinite(radS) || !(radS > 0.0)) return false;
  const double S = 0.5 * std::sqrt(radS);
  const double T = 2.0 * v * v / u2 - 4.0 * k2 / (3.0 * u2) - qTerm;
  const double H = (v * v * v - v * k2) / u3 + 2.0 * v * w / u2;
  const double radW = T - signS * H / S;
  if (!std::isfinite(radW) || radW < 0.0) return false;
  const double W = std::sqrt(radW);
  const double root = M + signS * S + signW * W / 2.0;
  if (!std::isfinite(M) || !std::isfinite(root)) return false;
  x = root;
  return true;
}

}  // namespace

bool IntersectEllipsesAxesParallelX1(const QuadPoly2& f1, const QuadPoly2& f2, double& x) {
  return QuarticRoot(f1, f2, -1.0, -1.0, x);
}

bool IntersectEllipsesAxesParallelX2(const QuadPoly2& f1, const QuadPoly2& f2, double& x) {
  return QuarticRoot(f1, f2, -1.0, 1.0, x);
}

bool IntersectEllipsesAxesParallelX3(const QuadPoly2& f1, const QuadPoly2& f2, double& x) {
  return QuarticRoot(f1, f2, 1.0, -1.0, x);
}

bool IntersectEllipsesAxesParallelX4(const QuadPoly2& f1, const QuadPoly2& f2, double& x) {
  return QuarticRoot(f1, f2, 1.0, 1.0, x);
}
