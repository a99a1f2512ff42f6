/*
 * Sorts marker positions into a grid of square cells once, at construction, and then answers each
 * query from the cells that the search square overlaps. The index works on its own copy of the
 * points, so later changes to the caller's list are not seen, and results are positions in the
 * list as it was given. Nearest only reads the grid; NearestMarkerLinear applies the same distance
 * and tie rules to a plain list.
 */
#include "viewer/marker_index.h"

#include <algorithm>
#include <limits>

namespace {
constexpr int64_t kMaxCellsPerAxis = 1024;
constexpr int64_t kMinCellSize = 8;
}  // namespace

TMarkerIndex::TMarkerIndex(const std::vector<TMarkerPoint>& points) : mPoints(points) {
  if (mPoints.empty()) return;
  int64_t maxX = mPoints[0].x, maxY = mPoints[0].y;
  mMinX = maxX;
  mMinY = maxY;
  for (const TMarkerPoint& p : mPoints) {
    mMinX = std::min<int64_t>(mMinX, p.x);
    mMinY = std::min<int64_t>(mMinY, p.y);
    maxX = std::max<int64_t>(maxX, p.x);
    maxY = std::max<int64_t>(maxY, p.y);
  }
  const int64_t extent = std::max(maxX - mMinX, maxY - mMinY) + 1;
  // Rounded up so that neither axis exceeds 1024 cells: an extent of 10000 gives cells of 10, at
  // most 1000 per axis, while 500 keeps the minimum of 8.
  mCellSize = std::max(kMinCellSize, (extent + kMaxCellsPerAxis - 1) / kMaxCellsPerAxis);
  mCols = (maxX - mMinX) / mCellSize + 1;
  mRows = (maxY - mMinY) / mCellSize + 1;
  mCellStart.assign(size_t(mCols * mRows + 1), 0);
  // Counts go one slot late so that the running sum turns them into start offsets: cells holding
  // 2, 0 and 3 markers give 0, 2, 2, 5.
  for (const TMarkerPoint& p : mPoints) ++mCellStart[size_t(CellY(p.y) * mCols + CellX(p.x) + 1)];
  for (size_t i = 1; i < mCellStart.size(); ++i) mCellStart[i] += mCellStart[i - 1];
  std::vector<int32_t> fill(mCellStart.begin(), mCellStart.end() - 1);
  mOrder.resize(mPoints.size());
  for (size_t i = 0; i < mPoints.size(); ++i) {
    const TMarkerPoint& p = mPoints[i];
    mOrder[size_t(fill[size_t(CellY(p.y) * mCols + CellX(p.x))]++)] = int32_t(i);
  }
}

// Needs x >= mMinX: division truncates towards zero, so an offset of -3 would pass as cell 0.
int64_t TMarkerIndex::CellX(int64_t x) const { return (x - mMinX) / mCellSize; }
int64_t TMarkerIndex::CellY(int64_t y) const { return (y - mMinY) / mCellSize; }

int32_t TMarkerIndex::Nearest(int32_t x, int32_t y, int32_t radius) const {
  if (mPoints.empty() || radius < 0) return -1;
  const int64_t x0 = std::max<int64_t>(0, (int64_t(x) - radius - mMinX) < 0 ? 0 : CellX(int64_t(x) - radius));
  const int64_t y0 = std::max<int64_t>(0, (int64_t(y) - radius - mMinY) < 0 ? 0 : CellY(int64_t(y) - radius));
  const int64_t xe = int64_t(x) + radius, ye = int64_t(y) + radius;
  if (xe < mMinX || ye < mMinY) return -1;
  const int64_t x1 = std::min(mCols - 1, CellX(xe));
  const int64_t y1 = std::min(mRows - 1, CellY(ye));
  int32_t best = -1;
  int64_t bestDist = std::numeric_limits<int64_t>::max();
  for (int64_t cy = y0; cy <= y1; ++cy) {
    for (int64_t cx = x0; cx <= x1; ++cx) {
      const size_t cell = size_t(cy * mCols + cx);
      for (int32_t k = mCellStart[cell]; k < mCellStart[cell + 1]; ++k) {
        const int32_t i = mOrder[size_t(k)];
        const int64_t dx = int64_t(mPoints[size_t(i)].x) - x, dy = int64_t(mPoints[size_t(i)].y) - y;
        // The cells reach beyond the square, so their markers are tested singly. The test also
        // bounds dx and dy by radius, which keeps the sum of squares within 64 bits.
        if (dx > radius || dx < -radius || dy > radius || dy < -radius) continue;
        const int64_t d = dx * dx + dy * dy;
        // Cells are not visited in marker order, so a tie needs the index comparison.
        if (d < bestDist || (d == bestDist && i < best)) {
          bestDist = d;
          best = i;
        }
      }
    }
  }
  return best;
}

int32_t NearestMarkerLinear(const std::vector<TMarkerPoint>& points, int32_t x, int32_t y, int32_t radius) {
  int32_t best = -1;
  int64_t bestDist = std::numeric_limits<int64_t>::max();
  for (size_t i = 0; i < points.size(); ++i) {
    const int64_t dx = int64_t(points[i].x) - x, dy = int64_t(points[i].y) - y;
    if (dx > radius || dx < -radius || dy > radius || dy < -radius) continue;
    const int64_t d = dx * dx + dy * dy;
    // The strict comparison keeps the first of equally near markers, the lowest index.
    if (d < bestDist) {
      bestDist = d;
      best = int32_t(i);
    }
  }
  return best;
}
