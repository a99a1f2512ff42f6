/*
 * Checks how keys and clicks change the selected ranges and the marked record of a list, without a
 * window. Indexes count from 0, and a range includes both its ends. Two tables drive the cursor
 * tests: a row is built into a cursor with Make(), run through ApplyListKey or ApplyListClick, and
 * compared by ranges and mark, for keys also by scroll position. The single tests after them turn
 * to the range container and to the limits of the file.
 */
#include "lists/list_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ranges = std::vector<TListSelection::TRange>;

TListSelection Make(const Ranges& ranges) {
  TListSelection s;
  for (const auto& r : ranges) s.AppendRangeInOrder(r.first, r.second);
  return s;
}

struct Step {
  TListKey key;
  bool shift;
};

struct KeyCase {
  std::string name;
  Ranges start;
  int32_t marked;
  TListView view;
  std::vector<Step> keys;
  Ranges ranges;
  int32_t markedAfter;
  int32_t position;  // scroll position set by the last key, -1 for none
  // False means the key was not taken, and mark and ranges then stay as they were. Down on the
  // last record also changes nothing, yet it counts as handled.
  bool handled = true;
};

constexpr TListKey kUp = TListKey::kUp, kDown = TListKey::kDown, kPgUp = TListKey::kPageUp, kPgDn = TListKey::kPageDown,
                   kHome = TListKey::kHome, kEnd = TListKey::kEnd;
// 100 records, 10 data rows: the first shown record runs from 0 to 90.
constexpr TListView kList{100, 11, 0, 90};

// In the Shift rows the marked record is the moving end and the other end of its range stays: {5,
// 6} marked at 6 goes Home to {0, 5}, but {5, 8} marked at 5 to {0, 8}. With several ranges the
// marked record becomes the fixed end, so a mark at 9 moved up gives {8, 9}. A plain page is 10
// records, a Shift page 11 - 2 = 9, from 30 to 21. Shift+Page Down to 14 scrolls to 5, which puts
// 14 in the last of the 10 rows.
const KeyCase kKeyCases[] = {
    {"ShiftDownTwiceFromFive", {{5, 5}}, 5, kList, {{kDown, true}, {kDown, true}}, {{5, 7}}, 7, -1},
    {"ShiftUpShrinksAgain", {{5, 7}}, 7, kList, {{kUp, true}}, {{5, 6}}, 6, -1},
    {"ShiftHomeFromMarkedEnd", {{5, 6}}, 6, kList, {{kHome, true}}, {{0, 5}}, 0, 0},
    {"ShiftHomeFromMarkedStart", {{5, 8}}, 5, kList, {{kHome, true}}, {{0, 8}}, 0, 0},
    {"ShiftEndFromMarkedStart", {{5, 8}}, 5, kList, {{kEnd, true}}, {{8, 99}}, 99, 90},
    {"ShiftUpWithSeveralRangesCollapses", {{0, 3}, {5, 9}}, 9, kList, {{kUp, true}}, {{8, 9}}, 8, -1},
    {"ShiftDownWithSeveralRanges", {{0, 3}, {5, 9}}, 3, kList, {{kDown, true}}, {{3, 4}}, 4, -1},
    // Shift+Page Up moves by one page less two rows, whatever the number of ranges.
    {"ShiftPageUpOneRange", {{30, 30}}, 30, {100, 11, 25, 90}, {{kPgUp, true}}, {{21, 30}}, 21, 21},
    {"ShiftPageUpSeveralRanges", {{10, 12}, {30, 30}}, 30, {100, 11, 25, 90}, {{kPgUp, true}}, {{21, 30}}, 21, 21},
    {"ShiftPageUpStopsAtZero", {{4, 6}}, 4, kList, {{kPgUp, true}}, {{0, 6}}, 0, 0},
    {"ShiftPageDownOneRange", {{5, 5}}, 5, kList, {{kPgDn, true}}, {{5, 14}}, 14, 5},
    {"ShiftPageDownSeveralRangesToLast", {{10, 12}, {30, 30}}, 30, kList, {{kPgDn, true}}, {{30, 99}}, 99, 90},
    {"ShiftPageDownNothingSelected", {}, 30, kList, {{kPgDn, true}}, {}, 30, -1, false},
    {"ShiftHomeNothingSelected", {}, 3, kList, {{kHome, true}}, {}, 3, -1, false},
    // Without a marked record (after a sort) Shift keys act as the key alone.
    {"ShiftDownWithoutMarkedRecord", {}, -1, kList, {{kDown, true}}, {{0, 0}}, 0, -1},
    {"ShiftEndWithoutMarkedRecord", {}, -1, kList, {{kEnd, true}}, {{99, 99}}, 99, 90},
    {"DownScrollsOneRowAtTheBottom", {{29, 29}}, 29, {100, 11, 20, 90}, {{kDown, false}}, {{30, 30}}, 30, 21},
    {"UpScrollsOneRowAtTheTop", {{20, 20}}, 20, {100, 11, 20, 90}, {{kUp, false}}, {{19, 19}}, 19, 19},
    {"DownOnTheLastRecordStays", {{19, 19}}, 19, {20, 11, 10, 10}, {{kDown, false}}, {{19, 19}}, 19, -1},
    {"UpOnTheFirstRecordStays", {{0, 0}}, 0, kList, {{kUp, false}}, {{0, 0}}, 0, -1},
    {"PageDownInTheMiddle", {{3, 3}}, 3, kList, {{kPgDn, false}}, {{13, 13}}, 13, 10},
    {"PageDownOnTheLastPageMarksTheLast", {{12, 12}}, 12, {20, 11, 10, 10}, {{kPgDn, false}}, {{19, 19}}, 19, 10},
    {"PageUpInTheMiddle", {{25, 25}}, 25, {100, 11, 20, 90}, {{kPgUp, false}}, {{15, 15}}, 15, 10},
    {"PageUpOnTheFirstPageMarksTheFirst", {{5, 5}}, 5, {100, 11, 2, 90}, {{kPgUp, false}}, {{0, 0}}, 0, 0},
    {"Home", {{40, 44}}, 44, {100, 11, 40, 90}, {{kHome, false}}, {{0, 0}}, 0, 0},
    {"End", {{4, 4}}, 4, kList, {{kEnd, false}}, {{99, 99}}, 99, 90},
    {"NoRecordsNoKeys", {}, -1, {0, 2, 0, 0}, {{kDown, false}}, {}, -1, -1, false},
};

class ListKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(ListKeys, MoveMarkAndSelection) {
  const KeyCase& c = GetParam();
  TListCursor cursor{c.marked, Make(c.start)};
  TListKeyResult r;
  // The view is the same for all steps; a scroll position answered by one key is not carried over
  // to the next.
  for (const Step& step : c.keys) r = ApplyListKey(cursor, step.key, step.shift, c.view);
  EXPECT_EQ(r.handled, c.handled);
  EXPECT_EQ(cursor.selection.Ranges(), c.ranges);
  EXPECT_EQ(cursor.marked, c.markedAfter);
  EXPECT_EQ(r.position, c.position);
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, ListKeys, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

struct ClickCase {
  std::string name;
  Ranges start;
  int32_t marked;
  TListClick click;
  int32_t index;
  Ranges ranges;
  int32_t markedAfter;
};

// A Shift click leaves the mark alone, so it stays the fixed end: mark 7 and click 3 give {3, 7}.
// A Ctrl click switches one record and marks it when it is added. When the marked record itself is
// taken out, the mark falls back to a selected one, here from 6 to 5, or to -1 when nothing is
// left.
const ClickCase kClickCases[] = {
    {"PlainClick", {{2, 9}}, 2, TListClick::kPlain, 7, {{7, 7}}, 7},
    {"ShiftClickExtendsFromMarked", {{7, 7}}, 7, TListClick::kShift, 3, {{3, 7}}, 7},
    {"ShiftClickWithoutMarkedIsPlain", {}, -1, TListClick::kShift, 4, {{4, 4}}, 4},
    {"CtrlClickSplitsARange", {{0, 9}}, 0, TListClick::kCtrl, 4, {{0, 3}, {5, 9}}, 0},
    {"CtrlClickOnTheOnlyRecordClearsAll", {{5, 5}}, 5, TListClick::kCtrl, 5, {}, -1},
    {"CtrlClickOnTheMarkedEndMovesTheMark", {{3, 6}}, 6, TListClick::kCtrl, 6, {{3, 5}}, 5},
    {"CtrlClickAddsAndMarks", {{3, 5}}, 3, TListClick::kCtrl, 8, {{3, 5}, {8, 8}}, 8},
    {"CtrlClickNextToARangeMerges", {{3, 5}}, 3, TListClick::kCtrl, 6, {{3, 6}}, 6},
};

class ListClicks : public testing::TestWithParam<ClickCase> {};

TEST_P(ListClicks, SelectAndMark) {
  const ClickCase& c = GetParam();
  TListCursor cursor{c.marked, Make(c.start)};
  EXPECT_TRUE(ApplyListClick(cursor, c.click, c.index, 20));
  EXPECT_EQ(cursor.selection.Ranges(), c.ranges);
  EXPECT_EQ(cursor.marked, c.markedAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, ListClicks, testing::ValuesIn(kClickCases),
                         [](const testing::TestParamInfo<ClickCase>& info) { return info.param.name; });

TEST(ListSelection, ClickOutsideTheFileChangesNothing) {
  TListCursor cursor{2, Make({{2, 2}})};
  // With 20 records the last index is 19, so 20 is just past the end.
  EXPECT_FALSE(ApplyListClick(cursor, TListClick::kPlain, 20, 20));
  EXPECT_FALSE(ApplyListClick(cursor, TListClick::kShift, -1, 20));
  EXPECT_EQ(cursor.marked, 2);
  EXPECT_EQ(cursor.selection.Ranges(), (Ranges{{2, 2}}));
}

TEST(ListSelection, LookupOverManyRangesAgreesWithAPlainScan) {
  TListSelection s;
  std::vector<bool> plain(3000, false);
  // Odd numbers bring a second record, such as 3 and 4, while 6 stands alone. That makes 1000
  // ranges with 1500 records, and no two ranges touch.
  for (int32_t i = 0; i < 3000; i += 3) {  // every third record, some pairs
    s.AppendRangeInOrder(i, i + (i % 2));
    plain[size_t(i)] = true;
    if (i % 2) plain[size_t(i + 1)] = true;
  }
  for (int32_t i = -2; i < 3002; ++i) ASSERT_EQ(s.IsSelected(i), i >= 0 && i < 3000 && plain[size_t(i)]) << i;
  EXPECT_EQ(s.SelectedCount(), std::count(plain.begin(), plain.end(), true));
}

TEST(ListSelection, RangesStayMergedAndSortedForTheFile) {
  TListSelection s;
  // Switched in mixed order: 3 and 4 extend the range that 2 began, and 10 joins 9 although 20
  // came in between.
  for (int32_t i : {9, 2, 3, 4, 20, 10}) s.SwitchIndex(i);
  EXPECT_EQ(s.Ranges(), (Ranges{{2, 4}, {9, 10}, {20, 20}}));
  const TClassSelectionList list = s.ToSelectionList();
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetNumberOfSelectedRecords(), 6);
  int32_t lo = 0, hi = 0;
  list.GetMinMaxRange(lo, hi);
  EXPECT_EQ(lo, 2);
  EXPECT_EQ(hi, 20);
}

TEST(ListSelection, NearestSelectedIndexPrefersTheLowerOnTies) {
  const TListSelection s = Make({{2, 4}, {8, 9}});
  // 6 is two away from both 4 and 8 and takes the lower, while 7 is nearer to 8. An empty
  // selection answers -1.
  EXPECT_EQ(s.NearestSelectedIndex(6), 4);
  EXPECT_EQ(s.NearestSelectedIndex(7), 8);
  EXPECT_EQ(s.NearestSelectedIndex(3), 3);
  EXPECT_EQ(s.NearestSelectedIndex(10), 9);
  EXPECT_EQ(s.NearestSelectedIndex(0), 2);
  EXPECT_EQ(TListSelection().NearestSelectedIndex(0), -1);
}

TEST(ListSelection, LimitToDropsRecordsThatAreGone) {
  TListSelection s = Make({{2, 4}, {8, 12}, {20, 30}});
  // The argument is a record count, so 9 is the last index to stay: {8, 12} is cut to {8, 9} and
  // {20, 30} goes.
  s.LimitTo(10);
  EXPECT_EQ(s.Ranges(), (Ranges{{2, 4}, {8, 9}}));
  s.LimitTo(0);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(ListSelection, PositionShowingKeepsTheLastPageFull) {
  EXPECT_EQ(PositionShowing(5, kList), 5);
  // Position 90 shows records 90 to 99; starting at 95 would leave five rows empty.
  EXPECT_EQ(PositionShowing(95, kList), 90);
  EXPECT_EQ(PositionShowing(3, {5, 11, 0, 0}), 0);
}

}  // namespace
