#pragma once
// The marked record and the selected records of a record list, and how keys
// and mouse clicks move and extend them over a file shown one page at a time.
// The ranges are kept sorted and merged, so painting asks IsSelected with a
// binary search and a delete never sees overlapping ranges.

#include "records/selection_ranges.h"

#include <cstdint>
#include <utility>
#include <vector>

class TListSelection {
 public:
  using TRange = std::pair<int32_t, int32_t>;  // first, last; first <= last

  void Clear();
  void SetSingle(int32_t index) { SetRange(index, index); }
  void SetRange(int32_t a, int32_t b);
  // Toggles one index; the index when it became selected, -1 when removed.
  int32_t SwitchIndex(int32_t index);
  // Ranges in increasing order (adjacent ones merged on the next change).
  void AppendRangeInOrder(int32_t first, int32_t last);

  bool IsSelected(int32_t index) const;
  bool IsEmpty() const { return mRanges.empty(); }
  int RangeCount() const { return int(mRanges.size()); }
  const std::vector<TRange>& Ranges() const { return mRanges; }
  int32_t MinIndex() const { return mRanges.empty() ? -1 : mRanges.front().first; }
  int32_t MaxIndex() const { return mRanges.empty() ? -1 : mRanges.back().second; }
  int64_t SelectedCount() const;
  // The index itself when selected, else the nearest range end (the lower on
  // ties); -1 only when nothing is selected.
  int32_t NearestSelectedIndex(int32_t index) const;
  // Drops every index at or above count (records gone from the file).
  void LimitTo(int32_t count);
  // The ranges as the record files take them (delete, export, attach).
  TClassSelectionList ToSelectionList() const;

  bool operator==(const TListSelection& other) const { return mRanges == other.mRanges; }

 private:
  void Normalize();
  std::vector<TRange> mRanges;
};

// What a list shows: n records, rows grid rows (header included), the first
// shown record (the scroll position) and the largest scroll position.
struct TListView {
  int32_t n = 0;
  int32_t rows = 2;
  int32_t position = 0;
  int32_t maximum = 0;
};

enum class TListKey { kUp, kDown, kPageUp, kPageDown, kHome, kEnd };
enum class TListClick { kPlain, kShift, kCtrl };

// The answer to a key: handled or left to the grid, and the scroll position
// to set (-1 keeps it).
struct TListKeyResult {
  bool handled = false;
  int32_t position = -1;
};

// The cursor and selection of one list window.
struct TListCursor {
  int32_t marked = -1;
  TListSelection selection;
};

TListKeyResult ApplyListKey(TListCursor& cursor, TListKey key, bool shift, const TListView& view);
// The click on record index; false when nothing changed.
bool ApplyListClick(TListCursor& cursor, TListClick click, int32_t index, int32_t n);
// First shown record that brings index into view: index itself unless it
// lies on the last page.
int32_t PositionShowing(int32_t index, const TListView& view);
