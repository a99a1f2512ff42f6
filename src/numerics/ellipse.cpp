#include "numerics/ellipse.h"

#include "numerics/angle_constants.h"
#include "numerics/angles.h"

#include <cmath>
#include <new>

namespace {

constexpr double kThreeDegrees = 0.05235987755982989;
constexpr double kEightySevenDegrees = 1.5184364492350668;

bool AllFinite(std::initializer_list<double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace

EllipseT::~EllipseT() {
  mPList.DeleteListAndData();
  FreeVector(mP, 6);
}

bool EllipseT::AppendEllipsePoint(double u, double v) {
  std::unique_ptr<TEllipsePoint> point(new (std::nothrow) TEllipsePoint{u, v});
  if (!point) return false;
  try {
    mPList.Add(std::move(point));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool EllipseT::CalculateEllipse() {
  FreeVector(mP, 6);
  const int n = mPList.Count();
  Matrix2P D, S, C, T;
  Matrix1P p;
  if (!AllocMatrix(D, n, 6) || !AllocMatrix(S, 6, 6) || !AllocMatrix(C, 6, 6) || !AllocMatrix(T, 6, 6) ||
      !AllocVector(p, 6)) {
    return false;
  }

  // Design matrix in fit order: y², xy, x², y, x, 1 (an empty entry stays a zero row).
  for (int k = 1; k <= n; ++k) {
    const TEllipsePoint* pt = mPList[k - 1];
    if (!pt) continue;
    double* row = D[k];
    row[1] = pt->v * pt->v;
    row[2] = pt->u * pt->v;
    row[3] = pt->u * pt->u;
    row[4] = pt->v;
    row[5] = pt->u;
    row[6] = 1.0;
  }
  // Scatter matrix S = Dᵀ·D, summed row by row in point order; it is
  // symmetric, so the upper triangle is formed and mirrored.
  double sum[7][7] = {};
  for (int k = 1; k <= n; ++k) {
    const double* row = D[k];
    for (int i = 1; i <= 6; ++i) {
      for (int j = i; j <= 6; ++j) sum[i][j] += row[i] * row[j];
    }
  }
  for (int i = 1; i <= 6; ++i) {
    for (int j = i; j <= 6; ++j) S[i][j] = S[j][i] = sum[i][j];
  }
  // S := L⁻¹ of its Cholesky factor.
  CholeskyDecompose(S, 6, p);
  InvertCholeskyFactor(S, 6, p);
  // The constraint 4·A·C − B² = 1 in fit order.
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) C[i][j] = 0.0;
  }
  C[1][3] = C[3][1] = 2.0;
  C[2][2] = -1.0;
  // S := L⁻¹·C·L⁻ᵀ, with C left holding L⁻ᵀ.
  MatrixMultiply(T, S, C, 6, 6, 6, 6);
  MatrixTranspose(C, S, 6, 6);
  MatrixMultiply(S, T, C, 6, 6, 6, 6);
  int nrot = 0;
  if (!JacobiEigen(S, 6, p, T, nrot)) return false;
  // Back to the conic's coefficients: the columns of L⁻ᵀ times the eigenvectors.
  MatrixMultiply(S, C, T, 6, 6, 6, 6);
  SortEigen(p, S, 6);
  if (S[1][1] < 0.0) {
    for (int i = 1; i <= 6; ++i) S[i][1] = -S[i][1];
  }
  for (int i = 1; i <= 6; ++i) {
    p[i] = S[i][1];
    if (!std::isfinite(p[i])) return false;
  }
  mP = std::move(p);
  if (!CalculateEllipseParameter(0.0, false)) {
    FreeVector(mP, 6);
    return false;
  }
  return true;
}

bool EllipseT::CalculateEllipseParameter(double phi_korr, bool Aspekt_berechnen) {
  if (mP.IsAbsent()) return false;
  if (!Aspekt_berechnen) {
    const double p0 = mP[1], p1 = mP[2], p2 = mP[3], p3 = mP[4], p4 = mP[5], p5 = mP[6];
    // The centre solves 2·p2·x + p1·y + p4 = 0 and p1·x + 2·p0·y + p3 = 0.
    // Cramer's rule gives it without dividing by the x·y coefficient, which
    // for a nearly axis-parallel limb is rounding noise on the fit's scale.
    const double det = 4.0 * p0 * p2 - p1 * p1;
    const double x0 = (p1 * p3 - 2.0 * p0 * p4) / det;
    const double y0 = (p1 * p4 - 2.0 * p2 * p3) / det;
    const double theta = 0.5 * ArcTan2Pos(p1, p2 - p0);
    double s = std::sin(theta), c = std::cos(theta);
    const double m = p0 * c * c - p1 * s * c + p2 * s * s;
    const double d = p0 * s * s + p1 * s * c + p2 * c * c;
    const double l = p3 * c - p4 * s;
    const double f = p3 * s + p4 * c;
    const double fc = p5 - l * l / (4.0 * m) - f * f / (4.0 * d);
    const double a = 1.0 / std::sqrt(m / std::fabs(fc));
    const double b = 1.0 / std::sqrt(d / std::fabs(fc));
    const double phi = theta - kPi / 2.0;
    // A conic that is no real ellipse gives no finite geometry: nothing changes.
    if (!AllFinite({x0, y0, a, b, phi}) || !(a > 0.0) || !(b > 0.0)) return false;

    s = std::sin(phi);
    c = std::cos(phi);
    const double P1 = (c / a) * (c / a) + (s / b) * (s / b);
    const double P2 = (1.0 / (a * a) - 1.0 / (b * b)) * 2.0 * s * c;
    const double P3 = (s / a) * (s / a) + (c / b) * (c / b);
    mAspekt = 1.0;
    mX0 = x0;
    mY0 = y0;
    mA = a;
    mB = b;
    mPhiRad = phi;
    mP[1] = P1;
    mP[2] = P2;
    mP[3] = P3;
    mP[4] = -2.0 * x0 * P1 - y0 * P2;
    mP[5] = -2.0 * y0 * P3 - x0 * P2;
    mP[6] = x0 * x0 * P1 + x0 * y0 * P2 + y0 * y0 * P3 - 1.0;
    return true;
  }

  double p0 = mP[1], p1 = mP[2], p2 = mP[3];
  mAspekt = 1.0;
  double b = 1.0;
  double c = phi_korr;
  if (std::fabs(phi_korr) > kThreeDegrees && std::fabs(phi_korr) < kEightySevenDegrees) {
    // The quotients below need a y² term; without one there is no aspect to find.
    if (p2 == 0.0) return false;
    double previous = 1e20;
    int rounds = 0;
    while (std::fabs(c - previous) > 1e-5) {
      if (++rounds > kMaxAspectRounds) return false;
      const double t2 = TanSafe(2.0 * c);
      const double k = std::fabs(2.0 * c) == kHalfPi ? 0.0 : p1 / p2 / t2;
      const double q = k * k / 4.0 + p0 / p2;
      if (!std::isfinite(q)) return false;
      if (q >= 0.0) {
        const double r1 = -k / 2.0 + std::sqrt(q);
        const double r2 = -k / 2.0 - std::sqrt(q);
        if (r1 >= 0.1) {
          b = r1;
        } else if (r2 >= 0.1) {
          b = r2;
        }
        previous = c;
        c = std::atan(TanSafe(phi_korr) / b);
      } else {
        b = 1.0;
        break;
      }
    }
  }
  p1 = p1 * b;
  p2 = p2 * b * b;
  mP[2] = p1;
  mP[3] = p2;
  // The conic's inverse squared radii along the axis at angle c and across it.
  // Evaluating the quadratic form on the two directions stays exact near a
  // vertical axis, where adding tan(c) times the x·y coefficient multiplies
  // that coefficient's fitting noise without bound.
  const double sc = std::sin(c), cc = std::cos(c);
  const double d = p0 * cc * cc + p1 * sc * cc + p2 * sc * sc;
  if (!(d > 0.0)) return false;
  mA = 1.0 / std::sqrt(d);
  const double e = p0 * sc * sc - p1 * sc * cc + p2 * cc * cc;
  if (!(e > 0.0)) return false;
  mB = 1.0 / std::sqrt(e);
  mAspekt = b;
  mPhiRad = c;
  return true;
}

void EllipseT::GetEllipsePoint(double theta, bool Aequator, double& x, double& y) const {
  const double t = theta * kDegToRad;
  const double s = std::sin(mPhiRad), c = std::cos(mPhiRad);
  double a1, b1;
  if (!Aequator) {
    a1 = mA * std::cos(t);
    b1 = mB * std::sin(t);
  } else {
    a1 = mA * std::sin(t);
    if (mOrie == _SV || mOrie == _NV) a1 = -a1;
    b1 = -mA * std::cos(t) * std::sin(mDejRad);
    if (mOrie == _NR || mOrie == _NV) b1 = -b1;
  }
  x = mX0 + a1 * c - b1 * s;
  y = mY0 + (a1 * s + b1 * c) * mAspekt;
}

double EllipseT::Abstand(double x, double y) const {
  const double alpha = (ArcTan2Pos(y - mY0, x - mX0) - mPhiRad) * kRadToDeg;
  double px, py;
  GetEllipsePoint(alpha, false, px, py);
  const double dx = x - px, dy = y - py;
  return std::sqrt(dx * dx + dy * dy);
}

void EllipseT::Copy(const EllipseT* Quelle) {
  if (Quelle == nullptr || Quelle == this) return;
  mPhiRad = Quelle->mPhiRad;
  mX0 = Quelle->mX0;
  mY0 = Quelle->mY0;
  mA = Quelle->mA;
  mB = Quelle->mB;
  mAspekt = Quelle->mAspekt;
  mOrie = Quelle->mOrie;
  mDejRad = Quelle->mDejRad;
}
