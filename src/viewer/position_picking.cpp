// Picking the markers of a position chart: the nearest marker under the
// cursor and the markers inside a drawn polygon.

#include "records/drift_computation.h"
#include "viewer/graphic_transformation.h"
#include "viewer/marker_index.h"

namespace {
// Search radius around the cursor, handed to TMarkerIndex::Nearest.
constexpr int32_t kPickRadius = 5;

// Holds the flag at true for a scope and clears it on leaving, also after an exception. Copying is
// forbidden because the copy's destructor would clear the flag too early.
class TGuard {
 public:
  explicit TGuard(bool& flag) : mFlag(flag) { mFlag = true; }
  ~TGuard() { mFlag = false; }
  TGuard(const TGuard&) = delete;
  TGuard& operator=(const TGuard&) = delete;

 private:
  bool& mFlag;
};
}  // namespace

// False means that a search is already running and info is untouched; true with an empty info
// means that no marker is in reach.
bool TClassGraphicTransformation::GetNearestObjectPosition(int32_t xCursor, int32_t yCursor,
                                                           std::unique_ptr<TObjectPositionInfo>& info) const {
  if (mComputationOfNearestObjectPositionInProgress) return false;
  TGuard guard(mComputationOfNearestObjectPositionInProgress);
  info.reset();
  // Built at the first search and then kept. Points go in by list order, so the index's result is
  // also a position in the list; code that changes the list has to drop the index.
  if (!mMarkerIndex) {
    std::vector<TMarkerPoint> points;
    points.reserve(mDriftChartListObjectPositions.size());
    for (const auto& e : mDriftChartListObjectPositions) points.push_back({e->mXCursor, e->mYCursor});
    mMarkerIndex = std::make_unique<TMarkerIndex>(points);
  }
  const int32_t i = mMarkerIndex->Nearest(xCursor, yCursor, kPickRadius);
  if (i >= 0) info = mDriftChartListObjectPositions[size_t(i)]->GetClone();
  return true;
}

bool TClassGraphicTransformation::GetObjectPositionsInPolygon(const TDoublePointArray& polygon,
                                                              std::vector<const TObjectPositionInfo*>& inside) const {
  // Refused before the vector is cleared, so the caller's old content stays. The pointers handed
  // out belong to the chart's list and last as long as its entries.
  if (polygon.getArrayLength() < 4) return false;
  inside.clear();
  for (const auto& e : mDriftChartListObjectPositions)
    if (polygon.pointIsInPolygon(DoublePoint(double(e->mXCursor), double(e->mYCursor)))) inside.push_back(e.get());
  return true;
}

// Returns 0 for no usable fit, else the number of the chosen one; an error of 1e10 or more rules a
// fit out. The second test may overrule the first and allows 5 percent: errors 1.00 and 1.04 give
// 2, errors 1.00 and 1.10 give 1.
int TClassGraphicTransformation::PreferredPolygonFit(double e1, double e2) {
  int chosen = 0;
  if (e1 < 1e10 && e1 <= e2) chosen = 1;
  if (e2 < 1e10 && e2 <= 1.05 * e1) chosen = 2;
  return chosen;
}

bool TClassGraphicTransformation::GetObjectDriftInPolygon(const TDoublePointArray& polygon,
                                                          TClassClipboardDriftData& drift) const {
  std::vector<const TObjectPositionInfo*> inside;
  if (!GetObjectPositionsInPolygon(polygon, inside)) return false;
  TClassDriftComputation computation;
  for (const TObjectPositionInfo* e : inside)
    if (auto shifted = e->ShiftedObjectPosition()) computation.AddObjectPosition(*shifted);
  // Reset before choosing, as the function also returns true when neither fit is usable.
  drift.ResetData();
  // System 0 lets the fit choose its system and expected drift itself.
  const auto own = computation.GetDriftDataRecord(0, 0.0);
  const auto along = computation.GetDriftDataRecord(mGraModData.mData.mModSystem, mGraModData.mData.mModDriftDegPerDay);
  // A missing fit gets 1e300, far above the limit in PreferredPolygonFit, so it cannot be chosen
  // and is not dereferenced below.
  const double e1 = own ? own->mData2.mErrorL0 : 1e300;
  const double e2 = along ? along->mData2.mErrorL0 : 1e300;
  const int chosen = PreferredPolygonFit(e1, e2);
  if (chosen == 1) drift.CopyData(*own);
  if (chosen == 2) drift.CopyData(*along);
  return true;
}
