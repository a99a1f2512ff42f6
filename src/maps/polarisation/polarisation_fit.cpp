#include "maps/polarisation/polarisation_fit.h"

#include "base/progress.h"
#include "imaging/polarisation_pixels.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
// Polariser angles closer than this (half the tenth of a degree they are
// typed in) are one angle.
constexpr double kSameAngle = 0.05 * kPi / 180;

// A pivot this small against the largest entry of the normal equations (the
// number of readings) is rounding left of a zero: angles that do not define
// the curve would otherwise give a fit of noise.
constexpr double kZeroPivot = 1e-10;

// Gauss-Jordan on the 3 x 4 augmented normal equations; rows are swapped
// only where a pivot is zero. False when no row can replace it.
bool SolveNormalEquations(double m[3][4], double x[3]) {
  const double zero = kZeroPivot * std::fabs(m[0][0]);
  for (int c = 0; c < 3; ++c) {
    int p = c;
    while (p < 3 && std::fabs(m[p][c]) <= zero) ++p;
    if (p == 3) return false;
    if (p != c) std::swap(m[p], m[c]);
    const double d = m[c][c];
    for (int j = c; j < 4; ++j) m[c][j] /= d;
    for (int r = 0; r < 3; ++r) {
      if (r == c || m[r][c] == 0.0) continue;
      const double f = m[r][c];
      for (int j = c; j < 4; ++j) m[r][j] -= f * m[c][j];
    }
  }
  for (int i = 0; i < 3; ++i) x[i] = m[i][3];
  return std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]);
}
}  // namespace

TPolarisationFitValues FitPolarisationPixel(const double* I, const double* cos2, const double* sin2, int n) {
  TPolarisationFitValues v;
  if (n < 3) return v;
  double m[3][4] = {};
  for (int k = 0; k < n; ++k) {
    const double r[3] = {1.0, cos2[k], sin2[k]};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) m[i][j] += r[i] * r[j];
      m[i][3] += r[i] * I[k];
    }
  }
  double s[3];
  if (!SolveNormalEquations(m, s)) return v;
  const double a = s[0], b = s[1], c = s[2];
  const double amp = std::sqrt(b * b + c * c);
  const double o = ArcTan2Pos(b, c);  // I = a + amp sin(2 theta + o)
  const double D = 2 * amp, S = D + 2 * (a - amp);
  v.P = (S <= 0 || D < 1) ? 0.0 : std::clamp(D / S, 0.0, 1.0);
  double psi = (kPi / 2 - o) / 2;
  if (psi < 0) psi += kPi;
  v.psi = D < 1 ? 0.0 : psi;
  // Three unknowns fitted: n - 3 degrees of freedom, written n - 2 here as
  // the tool always has; with three inputs the fit is exact anyway.
  double sum = 0;
  const double co = std::cos(o), so = std::sin(o);
  for (int k = 0; k < n; ++k) {
    // sin(phi + o) from the stored cos phi, sin phi.
    const double e = I[k] - (a + amp * (sin2[k] * co + cos2[k] * so));
    sum += e * e;
  }
  const double sd = std::sqrt(sum / (n - 2));
  v.sP = S <= 0 ? 0.0 : 2 * sd / S;
  return v;
}

bool PolarisationAnglesUsable(const std::vector<double>& anglesInRad) {
  std::vector<double> a;
  for (double angle : anglesInRad) {
    double r = std::fmod(angle, kPi);
    if (r < 0) r += kPi;
    a.push_back(r);
  }
  if (a.size() < 3) return false;
  std::sort(a.begin(), a.end());
  // Count the gaps round the half circle that part two different angles.
  int gaps = a.front() + kPi - a.back() > kSameAngle ? 1 : 0;
  for (size_t i = 1; i < a.size(); ++i) gaps += a[i] - a[i - 1] > kSameAngle ? 1 : 0;
  return gaps >= 3;
}

TPolarisationContainer::TPolarisationContainer(double maximumPolarisationValueInDestImage)
    : mMaximumPolarisationValueInDestImage(maximumPolarisationValueInDestImage) {}

void TPolarisationContainer::addPolarisationImage(std::unique_ptr<TPolarisationImage> image) {
  if (image && image->mImage) mImageList.push_back(std::move(image));
}

bool TPolarisationContainer::computePolarisationImages(TProgress* progress) {
  if (mImageList.empty()) return false;
  const int32_t w = mImageList.front()->mImage->Width(), h = mImageList.front()->mImage->Height();
  if (!mPolarisationImage.CreateImage(w, h) || !mPolarisationStandardDeviationImage.CreateImage(w, h) ||
      !mPolarisationAngleImage.CreateImage(w, h))
    return false;
  const int n = int(mImageList.size());
  std::vector<double> cos2(static_cast<size_t>(n)), sin2(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    cos2[size_t(k)] = std::cos(2 * mImageList[size_t(k)]->mPolarisationAngeleInRad);
    sin2[size_t(k)] = std::sin(2 * mImageList[size_t(k)]->mPolarisationAngeleInRad);
  }
  const double maxValue = mMaximumPolarisationValueInDestImage;
  std::atomic<bool> stopped = false;
  ParallelForPieces(0, h - 1, 8, [&](int32_t y) {
    if (progress && progress->Stopped()) {
      stopped = true;
      return;
    }
    std::vector<double> I(static_cast<size_t>(n));  // one per row, not per pixel
    for (int32_t x = 0; x < w; ++x) {
      for (int k = 0; k < n; ++k) {
        int64_t p;
        mImageList[size_t(k)]->mImage->GetPoint(x, y, p);  // 0 outside a smaller input
        I[size_t(k)] = double(ImageT::RedValue(p) + ImageT::GreenValue(p) + ImageT::BlueValue(p)) / 3.0;
      }
      TPolarisationFitValues v = FitPolarisationPixel(I.data(), cos2.data(), sin2.data(), n);
      if (maxValue > 0) {
        v.P = std::min(v.P / maxValue, 1.0);
        v.sP = std::min(v.sP / maxValue, 1.0);
      }
      // Unscaled, a deviation can exceed 1: PixelFromPolarisationValue limits it.
      mPolarisationAngleImage.SetPoint(x, y, PixelFromPolarisationAngle(v.psi));
      mPolarisationImage.SetPoint(x, y, PixelFromPolarisationValue(v.P));
      mPolarisationStandardDeviationImage.SetPoint(x, y, PixelFromPolarisationValue(v.sP));
    }
  });
  return !stopped;
}
