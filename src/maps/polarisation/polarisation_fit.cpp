#include "maps/polarisation/polarisation_fit.h"

#include "base/progress.h"
#include "imaging/polarisation_pixels.h"
#include "imgproc/pixel_rows.h"
#include "maps/polarisation/polarisation_rows.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
// Polariser angles closer than this (half the tenth of a degree they are
// typed in) are one angle.
constexpr double kSameAngle = 0.05 * kDeg;

// A pivot this small against the largest entry of the normal equations (the
// number of readings) is rounding left of a zero: angles that do not define
// the curve would otherwise give a fit of noise.
constexpr double kZeroPivot = 1e-10;

// The fit of one set of polariser angles. The left-hand side of the normal
// equations depends on the angles alone, so Gauss-Jordan on it (rows swapped
// only where a pivot is zero) is done once and its steps are kept: every
// pixel's right-hand side then goes through the same swaps, divisions and
// subtractions in the same order, which gives the very numbers a whole solve
// per pixel gives.
class TAngleFit {
 public:
  TAngleFit(const double* cos2, const double* sin2, int n) : mCos2(cos2), mSin2(sin2), mN(n) {
    if (n < 3) return;
    double m[3][3] = {};
    for (int k = 0; k < n; ++k) {
      const double r[3] = {1.0, cos2[k], sin2[k]};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] += r[i] * r[j];
    }
    const double zero = kZeroPivot * std::fabs(m[0][0]);
    for (int c = 0; c < 3; ++c) {
      int p = c;
      while (p < 3 && std::fabs(m[p][c]) <= zero) ++p;
      if (p == 3) return;  // no row can replace a zero pivot: no fit
      if (p != c) {
        std::swap(m[p], m[c]);
        Add(kSwap, p, c, 0);
      }
      const double d = m[c][c];
      for (int j = c; j < 3; ++j) m[c][j] /= d;
      Add(kDivide, c, c, d);
      for (int r = 0; r < 3; ++r) {
        if (r == c || m[r][c] == 0.0) continue;
        const double f = m[r][c];
        for (int j = c; j < 3; ++j) m[r][j] -= f * m[c][j];
        Add(kSubtract, r, c, f);
      }
    }
    mSolvable = true;
  }

  // The fitted a, b, c of I = a + b cos 2theta + c sin 2theta for readings I;
  // false where there is no fit.
  bool Solve(const double* I, double x[3]) const {
    if (!mSolvable) return false;
    const int n = mN;
    const double *cos2 = mCos2, *sin2 = mSin2;
    x[0] = x[1] = x[2] = 0;
    for (int k = 0; k < n; ++k) {
      x[0] += 1.0 * I[k];
      x[1] += cos2[k] * I[k];
      x[2] += sin2[k] * I[k];
    }
    for (int i = 0; i < mStepCount; ++i) {
      const TStep& s = mSteps[i];
      switch (s.kind) {
        case kSwap: std::swap(x[s.row], x[s.pivot]); break;
        case kDivide: x[s.row] /= s.value; break;
        default: x[s.row] -= s.value * x[s.pivot]; break;
      }
    }
    return std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]);
  }
  // The amplitude of a solution and its phase o: I = a + amp sin(2 theta + o).
  static void Phase(const double x[3], double& amp, double& o) {
    amp = std::sqrt(x[1] * x[1] + x[2] * x[2]);
    o = ArcTan2Pos(x[1], x[2]);
  }
  // The values of readings I from their solution, amplitude, phase and the
  // phase's cosine co and sine so.
  TPolarisationFitValues Values(const double* I, const double x[3], double amp, double o, double co, double so) const {
    const int n = mN;
    const double *cos2 = mCos2, *sin2 = mSin2;
    const double a = x[0];
    TPolarisationFitValues v;
    const double D = 2 * amp, S = D + 2 * (a - amp);
    v.P = (S <= 0 || D < 1) ? 0.0 : std::clamp(D / S, 0.0, 1.0);
    double psi = (kPi / 2 - o) / 2;
    if (psi < 0) psi += kPi;
    v.psi = D < 1 ? 0.0 : psi;
    // Three unknowns fitted: n - 3 degrees of freedom, written n - 2 here as
    // the tool always has; with three inputs the fit is exact anyway.
    double sum = 0;
    for (int k = 0; k < n; ++k) {
      // sin(phi + o) from the stored cos phi, sin phi.
      const double e = I[k] - (a + amp * (sin2[k] * co + cos2[k] * so));
      sum += e * e;
    }
    const double sd = std::sqrt(sum / (n - 2));
    v.sP = S <= 0 ? 0.0 : 2 * sd / S;
    return v;
  }
  TPolarisationFitValues Fit(const double* I) const {
    double x[3], amp, o;
    if (!Solve(I, x)) return {};
    Phase(x, amp, o);
    return Values(I, x, amp, o, std::cos(o), std::sin(o));
  }

 private:
  enum TKind : uint8_t { kSwap, kDivide, kSubtract };
  // kSwap: rows row and pivot; kDivide: row by value; kSubtract: value times
  // row pivot from row.
  struct TStep {
    TKind kind;
    uint8_t row, pivot;
    double value;
  };
  void Add(TKind kind, int row, int pivot, double value) {
    mSteps[mStepCount++] = {kind, uint8_t(row), uint8_t(pivot), value};
  }

  const double *mCos2, *mSin2;
  int mN;
  bool mSolvable = false;
  // Per column at most a swap, a division and two subtractions.
  TStep mSteps[12];
  int mStepCount = 0;
};

// The mean of a pixel word's three channels.
double Level(uint64_t word) {
  return double(ImageT::RedValue(int64_t(word)) + ImageT::GreenValue(int64_t(word)) +
                ImageT::BlueValue(int64_t(word))) /
         3.0;
}
uint64_t Word(int64_t pixel) { return uint64_t(pixel) & uint64_t(ImageT::kNoInfoMask); }

// One row of the fit, worked a stage at a time over the whole row: each
// stage's pixels do not wait on one another, so the long chains of divisions,
// roots and arc functions of neighbouring pixels overlap.
class TFitRow {
 public:
  TFitRow(int32_t w, int n)
      : mW(w),
        mN(n),
        mRows(size_t(n)),
        mI(size_t(w) * size_t(n)),
        mX(size_t(w) * 3),
        mAmp(size_t(w)),
        mO(size_t(w)),
        mCo(size_t(w)),
        mSo(size_t(w)),
        mState(size_t(w)) {}

  // The readings of row y; where an input is smaller, its missing pixels read 0.
  void Read(const std::vector<std::unique_ptr<TPolarisationImage>>& images, int32_t y) {
    const int n = mN;
    int32_t common = mW;  // the columns every input has
    for (int k = 0; k < n; ++k) {
      const ImageT& image = *images[size_t(k)]->mImage;
      mRows[size_t(k)] = y < image.Height() ? imgproc::RowOf(image, y) : nullptr;
      common = std::min(common, mRows[size_t(k)] ? image.Width() : 0);
    }
    for (int32_t x = 0; x < mW; ++x) {
      double* I = &mI[size_t(x) * size_t(n)];
      if (x < common) {
        for (int k = 0; k < n; ++k) I[k] = Level(mRows[size_t(k)][x]);
      } else {
        for (int k = 0; k < n; ++k) {
          const uint64_t* r = mRows[size_t(k)];
          I[k] = r && x < images[size_t(k)]->mImage->Width() ? Level(r[x]) : 0.0;
        }
      }
    }
  }

  void Fit(const TAngleFit& fit) {
    const int n = mN;
    for (int32_t x = 0; x < mW; ++x) {
      const double* I = &mI[size_t(x) * size_t(n)];
      // Readings equal to the previous pixel's (sky, a flat or saturated
      // area) have its results: the fit is a function of the readings.
      if (x > 0 && std::equal(I, I + n, I - n)) {
        mState[size_t(x)] = kAsBefore;
        continue;
      }
      mState[size_t(x)] = fit.Solve(I, &mX[size_t(x) * 3]) ? kFitted : kNoFit;
    }
    for (int32_t x = 0; x < mW; ++x)
      if (mState[size_t(x)] == kFitted) TAngleFit::Phase(&mX[size_t(x) * 3], mAmp[size_t(x)], mO[size_t(x)]);
    for (int32_t x = 0; x < mW; ++x) {
      if (mState[size_t(x)] != kFitted) continue;
      const double o = mO[size_t(x)];
      mCo[size_t(x)] = std::cos(o), mSo[size_t(x)] = std::sin(o);
    }
  }

  // The coded results into the rows of the three new (black) result images:
  // a word written whole is what SetPoint would leave there.
  void Write(const TAngleFit& fit, double maxValue, uint64_t* degree, uint64_t* deviation, uint64_t* angle) const {
    const int n = mN;
    for (int32_t x = 0; x < mW; ++x) {
      const size_t j = size_t(x);
      if (mState[j] == kAsBefore) {
        degree[x] = degree[x - 1], deviation[x] = deviation[x - 1], angle[x] = angle[x - 1];
        continue;
      }
      TPolarisationFitValues v;
      if (mState[j] == kFitted) v = fit.Values(&mI[j * size_t(n)], &mX[j * 3], mAmp[j], mO[j], mCo[j], mSo[j]);
      if (maxValue > 0) {
        v.P = std::min(v.P / maxValue, 1.0);
        v.sP = std::min(v.sP / maxValue, 1.0);
      }
      // Unscaled, a deviation can exceed 1: PixelFromPolarisationValue limits it.
      angle[x] = Word(PixelFromPolarisationAngle(v.psi));
      degree[x] = Word(PixelFromPolarisationValue(v.P));
      deviation[x] = Word(PixelFromPolarisationValue(v.sP));
    }
  }

 private:
  enum TState : uint8_t { kNoFit, kFitted, kAsBefore };
  int32_t mW;
  int mN;
  std::vector<const uint64_t*> mRows;
  std::vector<double> mI, mX, mAmp, mO, mCo, mSo;  // mI and mX pixel by pixel
  std::vector<TState> mState;
};
}  // namespace

TPolarisationFitValues FitPolarisationPixel(const double* I, const double* cos2, const double* sin2, int n) {
  return TAngleFit(cos2, sin2, n).Fit(I);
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
  return computePolarisationImages(mPolarisationImage, mPolarisationStandardDeviationImage, mPolarisationAngleImage,
                                   progress);
}

bool TPolarisationContainer::computePolarisationImages(ImageT& degree, ImageT& deviation, ImageT& angle,
                                                       TProgress* progress) {
  if (mImageList.empty()) return false;
  const int32_t w = mImageList.front()->mImage->Width(), h = mImageList.front()->mImage->Height();
  if (w <= 0 || h <= 0) return false;
  ImageT* const results[] = {&degree, &deviation, &angle};
  bool fresh = false;
  for (ImageT* image : results) {
    if (image->Width() == w && image->Height() == h) {
      // What CreateImage leaves but the pixels, which the fit writes whole.
      image->DisposeRegionenparameter();
      image->BildName = QStringLiteral("Neues Bild");
      image->Rauschmass = 0.0;
    } else {
      fresh = true;
    }
  }
  // New results side by side: a new image that the heap hands back is
  // cleared by the thread that asks for it.
  std::atomic<bool> created = true;
  if (fresh) {
    ParallelFor(0, 2, [&](int32_t k) {
      ImageT& image = *results[k];
      if ((image.Width() != w || image.Height() != h) && !image.CreateImage(w, h)) created = false;
    });
  }
  if (!created) return false;
  const int n = int(mImageList.size());
  std::vector<double> cos2(static_cast<size_t>(n)), sin2(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    cos2[size_t(k)] = std::cos(2 * mImageList[size_t(k)]->mPolarisationAngeleInRad);
    sin2[size_t(k)] = std::sin(2 * mImageList[size_t(k)]->mPolarisationAngeleInRad);
  }
  const TAngleFit fit(cos2.data(), sin2.data(), n);
  const double maxValue = mMaximumPolarisationValueInDestImage;
  // Small pieces: on all threads the last one to finish sets the end.
  constexpr int32_t kRowsPerPiece = 4;
  std::atomic<bool> stopped = false;
  ParallelForPieces(0, (h - 1) / kRowsPerPiece, 1, [&](int32_t piece) {
    TFitRow row(w, n);
    const int32_t last = std::min(h - 1, (piece + 1) * kRowsPerPiece - 1);
    if (fresh)
      for (ImageT* image : results) MapRowsForWriting(*image, piece * kRowsPerPiece, last);
    for (int32_t y = piece * kRowsPerPiece; y <= last; ++y) {
      if (stopped.load(std::memory_order_relaxed)) return;
      if (progress && progress->Stopped()) {
        stopped = true;
        return;
      }
      row.Read(mImageList, y);
      row.Fit(fit);
      row.Write(fit, maxValue, imgproc::RowOf(degree, y), imgproc::RowOf(deviation, y), imgproc::RowOf(angle, y));
    }
  });
  return !stopped;
}
