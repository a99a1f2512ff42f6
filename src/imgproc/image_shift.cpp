/*
 * Sums squared differences for every whole-pixel shift in a (2r+1) by (2r+1) grid, counting the
 * usable pixel pairs of each shift separately. The shift with the lowest mean becomes the starting
 * point, and a surface fitted to the means around it replaces it with a fractional position. Every
 * failure is reported by returning false.
 */
#include "imgproc/image_shift.h"

#include "numerics/least_squares.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t kMaxRadius = 30;

inline bool Usable(const TImageMatrixMono16& m, int32_t x, int32_t y) {
  return m.isInside(x, y) && m.GetPoint(x, y) > 0 && !m.GetIsMasked(x, y);
}

}  // namespace

bool GetBestImageShift(const TImageMatrixMono16* reference, const TImageMatrixMono16* image, const RoIT& RoI, int32_t r,
                       double& dx, double& dy) {
  if (r > kMaxRadius) return false;
  dx = dy = 0;
  if (reference == nullptr || image == nullptr || r < 0) return false;
  const int32_t n = 2 * r + 1;
  std::vector<double> sum(size_t(n) * size_t(n), 0.0);
  std::vector<int64_t> count(sum.size(), 0);
  // A window wholly outside the reference becomes empty here, so no shift is counted and the
  // search returns false.
  const RoIT roi{std::max(RoI.xmin, 0), std::min(RoI.xmax, reference->mWidth - 1), std::max(RoI.ymin, 0),
                 std::min(RoI.ymax, reference->mHeight - 1)};
  for (int32_t y = roi.ymin; y <= roi.ymax; ++y) {
    for (int32_t x = roi.xmin; x <= roi.xmax; ++x) {
      if (!Usable(*reference, x, y)) continue;
      const double v = reference->GetPoint(x, y);
      for (int32_t i = -r; i <= r; ++i) {
        for (int32_t j = -r; j <= r; ++j) {
          if (!Usable(*image, x + i, y + j)) continue;
          const double d = image->GetPoint(x + i, y + j) - v;
          // Row i + r, column j + r: with r = 2, shift (-1, 2) lands at 1 * 5 + 4 = 9.
          const size_t k = size_t(i + r) * size_t(n) + size_t(j + r);
          sum[k] += d * d;
          ++count[k];
        }
      }
    }
  }
  // Call only where counted() holds, since a zero count would divide by zero.
  auto mean = [&](int32_t i, int32_t j) {
    const size_t k = size_t(i + r) * size_t(n) + size_t(j + r);
    return sum[k] / double(count[k]);
  };
  auto counted = [&](int32_t i, int32_t j) { return count[size_t(i + r) * size_t(n) + size_t(j + r)] > 0; };
  double best = 1e300;
  int32_t bi = 0, bj = 0;
  bool any = false;
  for (int32_t i = -r; i <= r; ++i)
    for (int32_t j = -r; j <= r; ++j)
      if (counted(i, j) && mean(i, j) < best) {
        best = mean(i, j);
        bi = i;
        bj = j;
        any = true;
      }
  if (!any) return false;
  dx = bi;
  dy = bj;
  TClassLeastSquareFitEllipsoid fit;
  // At most 7 x 7 shifts feed the fit, fewer where the grid's edge cuts them off.
  for (int32_t i = std::max(bi - 3, -r); i <= std::min(bi + 3, r); ++i)
    for (int32_t j = std::max(bj - 3, -r); j <= std::min(bj + 3, r); ++j)
      if (counted(i, j)) fit.AddPoint(i, j, mean(i, j));
  double z = 0;
  if (!fit.GetEllipsoidParameter(dx, dy, z)) return false;
  // With r = 5 both components must stay below 4 in size.
  return std::fabs(dx) < r - 1 && std::fabs(dy) < r - 1;
}
