#pragma once
// A grid over marker pixels that answers "the nearest marker within a square
// around the cursor" without walking every marker: markers are bucketed by
// cell (counting sort, one array of indices), and a query looks at the few
// cells the square touches. Ties go to the lower marker index.

#include <cstdint>
#include <vector>

struct TMarkerPoint {
  int32_t x = 0;
  int32_t y = 0;
};

class TMarkerIndex {
 public:
  explicit TMarkerIndex(const std::vector<TMarkerPoint>& points);

  // Index of the marker with |dx| <= radius and |dy| <= radius nearest to
  // (x, y) by squared distance, the lowest index on equal distance; -1 when none.
  int32_t Nearest(int32_t x, int32_t y, int32_t radius) const;

 private:
  int64_t CellX(int64_t x) const;
  int64_t CellY(int64_t y) const;

  std::vector<TMarkerPoint> mPoints;
  int64_t mMinX = 0, mMinY = 0;
  int64_t mCellSize = 1;
  int64_t mCols = 0, mRows = 0;
  std::vector<int32_t> mCellStart;  // mCols * mRows + 1 offsets into mOrder
  std::vector<int32_t> mOrder;      // marker indices by cell, ascending within a cell
};

// The reference: every marker looked at.
int32_t NearestMarkerLinear(const std::vector<TMarkerPoint>& points, int32_t x, int32_t y, int32_t radius);
