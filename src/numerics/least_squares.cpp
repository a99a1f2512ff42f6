/*
 * Accumulates observations into normal equations and solves them by elimination; two specialised
 * fits put their own models on top. Each specialised fit turns a point into one or two rows that
 * are linear in its unknowns, hands them to the general solver and converts the solved
 * coefficients back into geometry. All points must be added before the result is requested,
 * because solving overwrites the accumulated matrix.
 */
#include "numerics/least_squares.h"

#include "numerics/angle_constants.h"
#include "numerics/angles.h"

#include "numerics/ellipse.h"

#include <cmath>

// --- TClassLeastSquareFit ---

TClassLeastSquareFit::TClassLeastSquareFit(int count)
    : mN(count < 0 ? 0 : count), mH(static_cast<size_t>(mN), std::vector<double>(static_cast<size_t>(mN) + 1, 0.0)) {}

// Adds the products of the row with itself. Only the upper triangle and the right-hand column are
// summed; GetResult fills in the lower half from symmetry.
bool TClassLeastSquareFit::AddValue(std::span<const double> values) {
  if (values.size() != static_cast<size_t>(mN) + 1) return false;
  for (int i = 0; i < mN; ++i) {
    for (int j = i; j <= mN; ++j) mH[i][j] += values[i] * values[j];
  }
  return true;
}

// Adds to row i a later row divided by its entry e in column i, which turns the zero pivot into
// exactly 1. Adding a multiple of another equation leaves the solution unchanged. With no such
// row, the column offers no pivot and the system is singular.
bool TClassLeastSquareFit::RepairZeroPivot(int i) {
  for (int k = i + 1; k < mN; ++k) {
    const double e = mH[k][i];
    if (e != 0.0) {
      for (int j = 0; j <= mN; ++j) mH[i][j] += mH[k][j] / e;
      return true;
    }
  }
  return false;
}

bool TClassLeastSquareFit::SolveGaussJordan() {
  for (int i = 0; i < mN; ++i) {
    if (mH[i][i] == 0.0 && !RepairZeroPivot(i)) return false;
    if (mH[i][i] != 1.0) {
      const double f = 1.0 / mH[i][i];
      for (int j = i + 1; j <= mN; ++j) mH[i][j] = f * mH[i][j];
      mH[i][i] = 1.0;
    }
    // The column is cleared above the pivot as well as below, so no back substitution is needed
    // and column n ends up holding the solution.
    for (int r = 0; r < mN; ++r) {
      if (r == i) continue;
      const double e = mH[r][i];
      if (e == 0.0) continue;
      // Starting at column i is enough: earlier steps have already made the pivot row zero to the
      // left of it.
      for (int j = i; j <= mN; ++j) mH[r][j] -= mH[i][j] * e;
    }
  }
  return true;
}

bool TClassLeastSquareFit::GetResult(std::vector<double>& result) {
  for (int i = 1; i < mN; ++i) {
    for (int j = 0; j < i; ++j) mH[i][j] = mH[j][i];
  }
  const bool solved = SolveGaussJordan();
  if (result.size() < static_cast<size_t>(mN)) result.resize(static_cast<size_t>(mN));
  bool finite = true;
  for (int i = 0; i < mN; ++i) {
    result[i] = mH[i][mN];
    // A pivot that is tiny but not exactly zero passes the singularity test and can still overflow
    // to infinity or NaN, hence the separate check.
    if (!std::isfinite(result[i])) finite = false;
  }
  return solved && finite;
}

// --- TClassLeastSquareFitOutlineFrame ---

TClassLeastSquareFitOutlineFrame::TClassLeastSquareFitOutlineFrame(TFitOutlineFrameType optType,
                                                                   const EllipseT* ellipse, int dx, double asp)
    : mDx(dx), mAsp(asp), mEllipse(ellipse), mOptType(optType) {
  // For types that are not solved n stays 0 and no solver is created; AddPoint then ignores its
  // points and GetOutlineFrameParameter returns false.
  int n = 0;
  switch (optType) {
    case _TransOpt: n = 2; break;
    case _TransScaleOpt: n = 3; break;
    case _TransRotScaleOpt: n = 4; break;
    default: break;
  }
  if (n > 0) {
    mLSF = std::make_unique<TClassLeastSquareFit>(n);
    mV.assign(static_cast<size_t>(n) + 1, 0.0);
    mC.assign(static_cast<size_t>(n), 0.0);
  }
}

TClassLeastSquareFitOutlineFrame::~TClassLeastSquareFitOutlineFrame() = default;

void TClassLeastSquareFitOutlineFrame::AddPoint(double xKarth, double yKarth, double xOrg, double yOrg) {
  if (!mLSF || mEllipse == nullptr) return;
  // mV is a shared scratch row and the solver's sums are updated in place, so both rows of a point
  // are built and added under one lock.
  const std::lock_guard<std::mutex> lock(mMutex);
  const double r = mEllipse->mA;
  const double phi = mEllipse->mPhiRad;
  const double c = std::cos(phi), s = std::sin(phi);
  const double dx = mDx, asp = mAsp;
  switch (mOptType) {
    case _TransOpt:
      // Radius and rotation are known here, so their whole contribution moves to the observed side
      // and only the centre remains unknown.
      mV = {1.0, 0.0, xOrg - dx * r * (xKarth * c - yKarth * s)};
      mLSF->AddValue(mV);
      mV = {0.0, 1.0, yOrg - asp * r * (-yKarth * c - xKarth * s)};
      mLSF->AddValue(mV);
      break;
    case _TransScaleOpt:
      mV = {dx * (xKarth * c - yKarth * s), 1.0, 0.0, xOrg};
      mLSF->AddValue(mV);
      mV = {asp * (-yKarth * c - xKarth * s), 0.0, 1.0, yOrg};
      mLSF->AddValue(mV);
      break;
    case _TransRotScaleOpt:
      // With p = r·cos φ and q = −r·sin φ as unknowns the model becomes linear; r and φ themselves
      // would enter as a product.
      mV = {dx * xKarth, dx * yKarth, 1.0, 0.0, xOrg};
      mLSF->AddValue(mV);
      mV = {-asp * yKarth, asp * xKarth, 0.0, 1.0, yOrg};
      mLSF->AddValue(mV);
      break;
    default: break;
  }
}

bool TClassLeastSquareFitOutlineFrame::GetOutlineFrameParameter(double& xOrg, double& yOrg, double& rOrg,
                                                                double& rotWinkelInRad) {
  if (!mLSF || mEllipse == nullptr) return false;
  // Runs without the mutex, so every thread must have finished adding points. On failure the four
  // outputs stay untouched.
  if (!mLSF->GetResult(mC)) return false;
  switch (mOptType) {
    case _TransOpt:
      xOrg = mC[0];
      yOrg = mC[1];
      rOrg = mEllipse->mA;
      rotWinkelInRad = mEllipse->mPhiRad;
      return true;
    case _TransScaleOpt:
      rOrg = mC[0];
      xOrg = mC[1];
      yOrg = mC[2];
      rotWinkelInRad = mEllipse->mPhiRad;
      return true;
    case _TransRotScaleOpt: {
      const double p = mC[0], q = mC[1];
      // (q, −p) equals −r·(sin φ, cos φ), which points half a turn away from φ; adding π and
      // reducing modulo 2π brings the angle back.
      rotWinkelInRad = Mod2Pi(ArcTan2Pos(q, -p) + kPi);
      // p = r·cos φ and q = −r·sin φ: the length of (p, q), with no 0/0 where cos φ vanishes.
      rOrg = std::hypot(p, q);
      xOrg = mC[2];
      yOrg = mC[3];
      return true;
    }
    default: return false;
  }
}

// --- TClassLeastSquareFitEllipsoid ---

TClassLeastSquareFitEllipsoid::TClassLeastSquareFitEllipsoid() = default;

// One row for the unknowns a, b, c, d, e in that order. Five unknowns need at least five points,
// or the system is singular.
void TClassLeastSquareFitEllipsoid::AddPoint(double x, double y, double z) {
  mV[0] = x * x;
  mV[1] = y * y;
  mV[2] = x;
  mV[3] = y;
  mV[4] = 1.0;
  mV[5] = z;
  mLSF.AddValue(mV);
}

bool TClassLeastSquareFitEllipsoid::GetEllipsoidParameter(double& x0, double& y0, double& maxZ) {
  if (!mLSF.GetResult(mC)) return false;
  const double a = mC[0], b = mC[1], c = mC[2], d = mC[3], e = mC[4];
  if (a == 0.0 || b == 0.0) return false;
  // The slope 2·a·x + c vanishes at x = −c / (2a): a = −1 and c = 4 give 2. The vertex is a
  // highest point only when a and b are both negative.
  const double vx = c / (-2.0 * a);
  const double vy = d / (-2.0 * b);
  x0 = vx;
  y0 = vy;
  maxZ = e - a * vx * vx - b * vy * vy;
  return true;
}
