// Selection ranges of the list windows: toggling, bounds, nearest index, order.

#include "records/selection_ranges.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {
std::vector<std::pair<int, int>> Ranges(const TClassSelectionList& list) {
  std::vector<std::pair<int, int>> out;
  // Keeps the list's own order, so tests that compare against a literal also check the order in
  // which ranges are stored.
  for (int i = 0; i < list.Count(); ++i) out.emplace_back(list.Items(i).mStartIndex, list.Items(i).mEndIndex);
  return out;
}
std::pair<int, int> Bounds(const TClassSelectionList& list) {
  // An empty list is expected to report -1 for both bounds, so starting from 0 exposes a
  // GetMinMaxRange that leaves its outputs unwritten.
  int32_t lo = 0, hi = 0;
  list.GetMinMaxRange(lo, hi);
  return {lo, hi};
}
using R = std::vector<std::pair<int, int>>;
}  // namespace

TEST(SelectionRanges, FirstToggleSelectsOneIndexAndSetsBothBounds) {
  TClassSelectionList list;
  EXPECT_EQ(Bounds(list), std::make_pair(-1, -1));
  // SwitchIndex returns the index when the toggle selects it and -1 when the toggle deselects it.
  EXPECT_EQ(list.SwitchIndex(5), 5);
  EXPECT_EQ(Ranges(list), (R{{5, 5}}));
  EXPECT_EQ(Bounds(list), std::make_pair(5, 5));
}

TEST(SelectionRanges, ToggledNeighboursStaySeparateRanges) {
  TClassSelectionList list;
  list.SwitchIndex(3);
  list.SwitchIndex(4);
  list.SwitchIndex(5);
  // Adjacent indices are not merged, so Count() is the number of ranges and not of selected
  // records.
  EXPECT_EQ(Ranges(list), (R{{3, 3}, {4, 4}, {5, 5}}));
  EXPECT_EQ(list.GetNumberOfSelectedRecords(), 3);
}

TEST(SelectionRanges, ToggleInsideARangeSplitsItAndAtItsStartMovesTheLowerBound) {
  TClassSelectionList list;
  list.SetGlobalRange(2, 8);
  EXPECT_EQ(list.SwitchIndex(5), -1);
  // Taking 5 out of 2..8 leaves 2..4 and 6..8, so one toggle can raise the number of ranges.
  EXPECT_EQ(Ranges(list), (R{{2, 4}, {6, 8}}));
  EXPECT_EQ(list.SwitchIndex(2), -1);
  EXPECT_EQ(Ranges(list), (R{{3, 4}, {6, 8}}));
  EXPECT_EQ(Bounds(list), std::make_pair(3, 8));
  EXPECT_EQ(list.SwitchIndex(8), -1);
  EXPECT_EQ(Bounds(list), std::make_pair(3, 7));
  // What is left is 3..4 and 6..7, four indices.
  EXPECT_EQ(list.GetNumberOfSelectedRecords(), 4);
}

TEST(SelectionRanges, RemovingASingleRangeLeavesTheBoundsWide) {
  TClassSelectionList list;
  list.SetGlobalRange(9, 9);
  list.SwitchIndex(20);
  EXPECT_EQ(list.SwitchIndex(20), -1);
  // The upper bound stays at 20 after 20 is deselected. Bounds only enclose the selection, so
  // membership has to be asked of IsInSelection.
  EXPECT_EQ(Bounds(list), std::make_pair(9, 20));
  EXPECT_FALSE(list.IsInSelection(20));
  EXPECT_TRUE(list.IsInSelection(9));
}

TEST(SelectionRanges, NearestSelectedIndexPrefersTheFirstRangeOnATie) {
  TClassSelectionList list;
  list.SetGlobalRange(2, 4);
  list.SwitchIndex(8);
  // Index 6 is two away from both 4 and 8, and the range added first wins.
  EXPECT_EQ(list.GetNearestSelectedIndex(6), 4);
  EXPECT_EQ(list.GetNearestSelectedIndex(3), 3);
  EXPECT_EQ(list.GetNearestSelectedIndex(7), 8);
  // An index beyond the upper bound 8 gives -1, although 8 is only two away.
  EXPECT_EQ(list.GetNearestSelectedIndex(10), -1);
  EXPECT_EQ(TClassSelectionList().GetNearestSelectedIndex(0), -1);
}

TEST(SelectionRanges, GlobalRangeTakesEitherOrder) {
  TClassSelectionList list;
  list.SetGlobalRange(7, 3);
  EXPECT_EQ(Ranges(list), (R{{3, 7}}));
  EXPECT_EQ(Bounds(list), std::make_pair(3, 7));
  TClassSelectionRange r(9, 1);
  EXPECT_EQ(r.mStartIndex, 1);
  EXPECT_FALSE(r.IsRangeSingleIndex());
}

TEST(SelectionRanges, SortDecreaseOrdersByStartLargestFirst) {
  const std::vector<R> cases = {{{2, 2}, {9, 12}, {5, 6}},
                                {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}},
                                {{50, 50}, {0, 3}, {40, 41}, {7, 7}, {30, 30}, {8, 9}}};
  for (const R& input : cases) {
    TClassSelectionList list;
    for (auto [s, e] : input) list.AddRange(s, e);
    ASSERT_TRUE(list.SortDecrease());
    R ranges = Ranges(list);
    ASSERT_EQ(ranges.size(), input.size());
    // The starts within a case are all different, so the strict comparison holds.
    for (size_t i = 1; i < ranges.size(); ++i) EXPECT_GT(ranges[i - 1].first, ranges[i].first);
  }
  TClassSelectionList list;
  for (auto [s, e] : R{{2, 2}, {9, 12}, {5, 6}}) list.AddRange(s, e);
  list.SortDecrease();
  EXPECT_EQ(Ranges(list), (R{{9, 12}, {5, 6}, {2, 2}}));
  EXPECT_FALSE(TClassSelectionList().SortDecrease());
}

TEST(SelectionRanges, CopyFromTakesRangesAndBoundsOrStaysEmpty) {
  TClassSelectionList source;
  source.SetGlobalRange(9, 9);
  source.SwitchIndex(20);
  // Toggling 20 twice leaves the single range 9..9 with bounds 9..20. A copy that worked out its
  // bounds from the ranges would give 9..9 and fail below.
  source.SwitchIndex(20);
  TClassSelectionList copy;
  copy.SwitchIndex(1);
  copy.CopyFrom(source);
  EXPECT_EQ(Ranges(copy), (R{{9, 9}}));
  EXPECT_EQ(Bounds(copy), std::make_pair(9, 20));
  // Copying an empty list also clears what the target held and puts its bounds back to -1.
  copy.CopyFrom(TClassSelectionList());
  EXPECT_EQ(copy.Count(), 0);
  EXPECT_EQ(Bounds(copy), std::make_pair(-1, -1));
}
