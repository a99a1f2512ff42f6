#pragma once
// The records a user has marked in a list window, kept as index ranges: used
// to delete, take over, export and print the selected records of a file.

#include <cstdint>
#include <memory>
#include <vector>

// One range of record indices, both ends included; the start is never above
// the end.
class TClassSelectionRange {
 public:
  TClassSelectionRange(int32_t startIndex, int32_t endIndex) { SetRange(startIndex, endIndex); }

  void SetRange(int32_t startIndex, int32_t endIndex);
  void GetRange(int32_t& startIndex, int32_t& endIndex) const {
    startIndex = mStartIndex;
    endIndex = mEndIndex;
  }
  bool IsInSelection(int32_t index) const { return mStartIndex <= index && index <= mEndIndex; }
  bool IsRangeSingleIndex() const { return mStartIndex == mEndIndex; }

  int32_t mStartIndex = 0;
  int32_t mEndIndex = 0;
};

// The selected ranges in the order they were added (never merged), with loose
// bounds of all selected indices (-1 when nothing was selected since the list
// was created or cleared). The bounds are a quick pre-test only: whether an
// index is selected is always decided on the ranges.
class TClassSelectionList {
 public:
  TClassSelectionList() = default;

  void ClearSelections();
  // The selection becomes exactly the one range (either order).
  void SetGlobalRange(int32_t startIndex, int32_t endIndex);
  // Toggles one index: the index when it is selected now, -1 when removed.
  int32_t SwitchIndex(int32_t index);
  bool IsInSelection(int32_t index) const;
  // The selected index nearest to index (the first range visited wins a tie,
  // a range's start before its end); -1 when index lies outside the bounds.
  int32_t GetNearestSelectedIndex(int32_t index) const;
  void GetMinMaxRange(int32_t& minIndex, int32_t& maxIndex) const {
    minIndex = mMinIndex;
    maxIndex = mMaxIndex;
  }
  int64_t GetNumberOfSelectedRecords() const;
  void CopyFrom(const TClassSelectionList& otherList);
  // Largest start first, so that deleting range by range keeps the indices of
  // the ranges still to delete valid; false for an empty list.
  bool SortDecrease();

  int Count() const { return int(mRanges.size()); }
  const TClassSelectionRange& Items(int i) const { return *mRanges[size_t(i)]; }
  // Appends a range as it is (bounds widened); for callers that build a
  // selection from stored ranges.
  void AddRange(int32_t startIndex, int32_t endIndex);

 private:
  void SortDecrease(int first, int last);

  std::vector<std::unique_ptr<TClassSelectionRange>> mRanges;
  int32_t mMinIndex = -1;
  int32_t mMaxIndex = -1;
};

// Visits every selected index, range by range in the selection's order (ranges
// below index 0 skipped); the visitor returns false to stop the whole walk.
// False when it was stopped.
template <class F>
bool ForEachSelectedIndex(const TClassSelectionList& selection, F visit) {
  for (int i = 0; i < selection.Count(); ++i) {
    const TClassSelectionRange& r = selection.Items(i);
    if (r.mStartIndex < 0 || r.mEndIndex < r.mStartIndex) continue;
    for (int32_t index = r.mStartIndex; index <= r.mEndIndex; ++index) {
      if (!visit(index)) return false;
    }
  }
  return true;
}
