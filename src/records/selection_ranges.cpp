/*
 * Keeps a selection as a vector of index ranges and answers questions by walking it. Adding a
 * range widens mMinIndex and mMaxIndex, clearing resets them, and the lookups by index test them
 * before the walk. Removing an index can leave these bounds wider than the ranges. SortDecrease
 * reorders the vector in place, so a position passed to Items may mean another range afterwards.
 */
#include "records/selection_ranges.h"

#include <algorithm>
#include <limits>
#include <utility>

void TClassSelectionRange::SetRange(int32_t startIndex, int32_t endIndex) {
  mStartIndex = std::min(startIndex, endIndex);
  mEndIndex = std::max(startIndex, endIndex);
}

void TClassSelectionList::ClearSelections() {
  mRanges.clear();
  mMinIndex = -1;
  mMaxIndex = -1;
}

void TClassSelectionList::SetGlobalRange(int32_t startIndex, int32_t endIndex) {
  ClearSelections();
  mRanges.push_back(std::make_unique<TClassSelectionRange>(startIndex, endIndex));
  mMinIndex = mRanges.back()->mStartIndex;
  mMaxIndex = mRanges.back()->mEndIndex;
}

void TClassSelectionList::AddRange(int32_t startIndex, int32_t endIndex) {
  mRanges.push_back(std::make_unique<TClassSelectionRange>(startIndex, endIndex));
  const TClassSelectionRange& r = *mRanges.back();
  // The first range replaces the bounds, because a minimum taken with the mark -1 would stay at
  // -1.
  if (mMinIndex == -1 && mMaxIndex == -1) {
    mMinIndex = r.mStartIndex;
    mMaxIndex = r.mEndIndex;
  } else {
    mMinIndex = std::min(mMinIndex, r.mStartIndex);
    mMaxIndex = std::max(mMaxIndex, r.mEndIndex);
  }
}

int32_t TClassSelectionList::SwitchIndex(int32_t index) {
  for (size_t i = 0; i < mRanges.size(); ++i) {
    TClassSelectionRange& r = *mRanges[i];
    if (!r.IsInSelection(index)) continue;
    if (r.IsRangeSingleIndex()) {
      mRanges.erase(mRanges.begin() + std::ptrdiff_t(i));
    } else if (index == r.mStartIndex) {
      if (r.mStartIndex == mMinIndex) ++mMinIndex;
      ++r.mStartIndex;
    } else if (index == r.mEndIndex) {
      if (r.mEndIndex == mMaxIndex) --mMaxIndex;
      --r.mEndIndex;
    } else {
      // Both ends are copied first, since erasing the entry destroys the range r refers to.
      // Switching 5 off in 3..9 leaves 3..4 and 6..9, both appended at the end of the list.
      const int32_t start = r.mStartIndex;
      const int32_t end = r.mEndIndex;
      mRanges.erase(mRanges.begin() + std::ptrdiff_t(i));
      mRanges.push_back(std::make_unique<TClassSelectionRange>(start, index - 1));
      mRanges.push_back(std::make_unique<TClassSelectionRange>(index + 1, end));
    }
    return -1;
  }
  mRanges.push_back(std::make_unique<TClassSelectionRange>(index, index));
  if (mMinIndex == -1) {
    mMinIndex = index;
    mMaxIndex = index;
  } else {
    mMinIndex = std::min(mMinIndex, index);
    mMaxIndex = std::max(mMaxIndex, index);
  }
  return index;
}

bool TClassSelectionList::IsInSelection(int32_t index) const {
  if (mRanges.empty() || index < mMinIndex || index > mMaxIndex) return false;
  return std::any_of(mRanges.begin(), mRanges.end(), [index](const auto& r) { return r->IsInSelection(index); });
}

int32_t TClassSelectionList::GetNearestSelectedIndex(int32_t index) const {
  if (mRanges.empty() || index < mMinIndex || index > mMaxIndex) return -1;
  // Distances are 64-bit because the difference of two 32-bit indices can overflow. With ranges
  // 2..4 and 9..12, index 6 has distances 4, 2, 3 and 6, so the result is 4.
  int64_t best = std::numeric_limits<int32_t>::max();
  int32_t result = -1;
  for (const auto& r : mRanges) {
    if (r->IsInSelection(index)) return index;
    for (int32_t candidate : {r->mStartIndex, r->mEndIndex}) {
      const int64_t distance = std::abs(int64_t(candidate) - index);
      if (distance < best) {
        best = distance;
        result = candidate;
      }
    }
  }
  return result;
}

int64_t TClassSelectionList::GetNumberOfSelectedRecords() const {
  int64_t n = 0;
  // Both ends count, so 3..5 adds 3; an index lying in two ranges is counted twice.
  for (const auto& r : mRanges) n += int64_t(r->mEndIndex) - r->mStartIndex + 1;
  return n;
}

void TClassSelectionList::CopyFrom(const TClassSelectionList& otherList) {
  ClearSelections();
  // An empty source leaves the bounds at -1, even if the source still holds bounds from ranges
  // switched off earlier.
  if (otherList.mRanges.empty()) return;
  mMinIndex = otherList.mMinIndex;
  mMaxIndex = otherList.mMaxIndex;
  for (const auto& r : otherList.mRanges)
    mRanges.push_back(std::make_unique<TClassSelectionRange>(r->mStartIndex, r->mEndIndex));
}

bool TClassSelectionList::SortDecrease() {
  if (mRanges.empty()) return false;
  SortDecrease(0, int(mRanges.size()) - 1);
  return true;
}

// Hoare-style quicksort on the start index, pivot in the middle, descending.
void TClassSelectionList::SortDecrease(int first, int last) {
  int left = first;
  int right = last;
  // The pivot is kept as a value because the swaps move the ranges. Starts 2, 9, 5 give pivot 9
  // and become 9, 2, 5; the call for the last two then yields 9, 5, 2.
  const int32_t pivot = mRanges[size_t((first + last) / 2)]->mStartIndex;
  do {
    while (mRanges[size_t(left)]->mStartIndex > pivot) ++left;
    while (mRanges[size_t(right)]->mStartIndex < pivot) --right;
    if (left <= right) {
      std::swap(mRanges[size_t(left)], mRanges[size_t(right)]);
      ++left;
      --right;
    }
  } while (left <= right);
  if (first < right) SortDecrease(first, right);
  if (left < last) SortDecrease(left, last);
}
