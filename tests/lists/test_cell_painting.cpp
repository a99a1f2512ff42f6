/*
 * Checks the rules by which a record list colours, emboldens, aligns, sizes and titles its cells,
 * without opening a window. The colour tests fill a cell state, pass it to the colour function and
 * compare plain values, so a wrong result points at the rule and not at the painting. The column
 * tests work on a columns object that turns a set of visible slots into an order, widths and a
 * reverse lookup. Slot numbers are the common key: the same number selects tint, boldness, header
 * text and grid column.
 */
#include "lists/cell_painting.h"

#include <gtest/gtest.h>

namespace {

struct ColorCase {
  const char* name;
  TCellState state;
  QColor background;
  QColor text;
};

// Sets the five inputs that the colour table varies. It leaves mBeyondLastRecord alone, so a test
// for the rows past the end has to set that itself.
TCellState Cell(int slot, bool selected, bool marked, bool outside, bool writable) {
  TCellState s;
  s.mSlot = slot;
  s.mSelected = selected;
  s.mMarked = marked;
  s.mOutsideLimits = outside;
  s.mWritable = writable;
  return s;
}

const QColor kWhite(255, 255, 255), kBlack(0, 0, 0), kCream(255, 251, 240), kTint(220, 230, 220), kDarkRed(128, 0, 0),
    kGrey(128, 128, 128), kSilver(192, 192, 192);

// The rows fix which rule wins when several apply. Slot 13 that is selected, marked and outside
// the limits gives grey on silver, so the limits beat the mark, while selected and marked inside
// them gives dark red. Selection also beats the tint of slot 9. Without a selection, the limits
// change the text but leave the background white.
const ColorCase kColors[] = {
    {"MarkedAmongSelectedIsDarkRed", Cell(13, true, true, false, true), kDarkRed, kWhite},
    {"SelectedIsBlack", Cell(13, true, false, false, true), kBlack, kWhite},
    {"SelectedTintedColumnIsBlackToo", Cell(9, true, false, false, false), kBlack, kWhite},
    {"SelectedOutsideLimitsIsGreyOnSilver", Cell(13, true, true, true, true), kSilver, kGrey},
    {"EditableListIsWhite", Cell(13, false, false, false, true), kWhite, kBlack},
    {"ReadOnlyListIsCream", Cell(13, false, false, false, false), kCream, kBlack},
    {"TintedInAnEditableList", Cell(1, false, false, false, true), kTint, kBlack},
    {"TintedInAReadOnlyList", Cell(17, false, false, false, false), kTint, kBlack},
    {"UnselectedOutsideLimitsHasSilverText", Cell(21, false, false, true, true), kWhite, kSilver},
};

class CellColors : public testing::TestWithParam<ColorCase> {};

TEST_P(CellColors, BackgroundAndText) {
  const TCellColors c = DataCellColors(GetParam().state);
  EXPECT_FALSE(c.mEmpty);
  EXPECT_EQ(c.mBackground, GetParam().background);
  EXPECT_EQ(c.mText, GetParam().text);
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, CellColors, testing::ValuesIn(kColors),
                         [](const testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

TEST(CellPainting, TintedColumnsAreTheCodeDateTimeLongitudeAndLatitudeSlots) {
  // Walks every slot, not just the tinted ones, so a slot that gains a tint by mistake fails as
  // well.
  for (int slot = 0; slot < kListSlotCount; ++slot) {
    const bool tinted = slot == 1 || slot == 2 || slot == 5 || slot == 6 || (slot >= 9 && slot <= 12) || slot == 17;
    EXPECT_EQ(ListSlot(slot).mTinted, tinted) << slot;
  }
}

TEST(CellPainting, RowsBelowTheLastRecordAreEmpty) {
  // Selected and marked are set on purpose: being past the last record must win over both.
  TCellState s = Cell(5, true, true, false, true);
  s.mBeyondLastRecord = true;
  EXPECT_TRUE(DataCellColors(s).mEmpty);
}

TEST(CellPainting, FixedCellsAndTheBoldHeader) {
  EXPECT_EQ(FixedCellColors(true, false).mBackground, QColor(240, 240, 240));
  EXPECT_EQ(FixedCellColors(true, false).mText, kBlack);
  EXPECT_TRUE(FixedCellColors(true, true).mBold);
  EXPECT_FALSE(FixedCellColors(false, true).mBold);
}

struct BoldCase {
  int slot;
  bool modified;
  const char* system;
  bool bold;
};

TEST(CellPainting, BoldLongitudeOfTheRecordsOwnSystemOrAllWhenModified) {
  // Unmodified, slots 9, 10 and 11 are bold just for system 1, 2 and 3 in turn, while 12 and 17
  // are bold whatever the system. Once modified, 9 to 11 are bold even for another system or an
  // empty one, but 13 stays normal.
  const BoldCase cases[] = {
      {9, false, "1", true},  {10, false, "1", false}, {10, false, "2", true}, {11, false, "2", false},
      {11, false, "3", true}, {12, false, "2", true},  {17, false, "", true},  {9, true, "2", true},
      {10, true, "1", true},  {11, true, "", true},    {13, true, "1", false}, {5, false, "1", false},
  };
  for (const BoldCase& c : cases)
    EXPECT_EQ(IsBoldSlot(c.slot, c.modified, QString::fromLatin1(c.system)), c.bold) << c.slot << " " << c.system;
  // A body with one system counts every record as system 1.
  EXPECT_EQ(BoldSystemText(_Mars, QString()), QStringLiteral("1"));
  EXPECT_EQ(BoldSystemText(_Jupiter, QStringLiteral("2")), QStringLiteral("2"));
}

TEST(CellPainting, TextPositionByAlignment) {
  // With the edges 100 and 160 and a text 20 wide, left gives 100 + 3, centre (100 + 160 - 20) / 2
  // = 120 and right 160 - 20 - 4 = 136. An unknown alignment such as 7 falls back to 100 + 2.
  EXPECT_EQ(CellTextLeft(kAlignLeft, 100, 160, 20), 103);
  EXPECT_EQ(CellTextLeft(kAlignCentre, 100, 160, 20), 120);
  EXPECT_EQ(CellTextLeft(kAlignRight, 100, 160, 20), 136);
  EXPECT_EQ(CellTextLeft(7, 100, 160, 20), 102);
}

TEST(ListColumns, LayoutOrderPutsTheObserverLastAndScalesWidths) {
  TListColumns columns;
  for (int slot : {0, 5, 20, 21}) columns.mVisible[size_t(slot)] = true;
  const int total = columns.SetColumnWidths(1.0, 2.0, 1);
  // Slot 20 moves behind slot 21, so grid order differs from slot order. mGridColumn is the way
  // back: slot 20 sits in grid column 3.
  EXPECT_EQ(columns.mColName, (std::vector<int>{0, 5, 21, 20}));
  EXPECT_EQ(columns.mWidths, (std::vector<int>{116, 146, 164, 170}));
  // The total is the four widths plus one for each column and one more.
  EXPECT_EQ(total, 1 + 116 + 146 + 164 + 170 + 4);
  EXPECT_EQ(columns.mGridColumn[20], 3);
  // Narrower than the designed widths never makes a column narrower.
  columns.SetColumnWidths(0.5, 1.0, 1);
  EXPECT_EQ(columns.mWidths[0], 58);
}

TEST(ListColumns, LongitudeHeadersNameTheModifiedSystem) {
  TListHeaderState s;
  s.mFileBody = s.mCurrentBody = _Jupiter;
  s.mLongitudesModified = true;
  s.mModSystem = 2;
  // ListSlotHeader writes this flag in both directions: it is true after slots 9 and 11 and must
  // be false again after slot 12.
  bool blank = false;
  EXPECT_EQ(ListSlotHeader(10, s, blank), _DlgViewMeasurements13e);
  EXPECT_FALSE(blank);
  ListSlotHeader(9, s, blank);
  EXPECT_TRUE(blank);
  ListSlotHeader(11, s, blank);
  EXPECT_TRUE(blank);
  EXPECT_EQ(ListSlotHeader(12, s, blank), _DlgViewMeasurements13e);
  EXPECT_FALSE(blank);
  s.mLongitudesModified = false;
  EXPECT_EQ(ListSlotHeader(9, s, blank), _DlgViewMeasurements13a);
  EXPECT_EQ(ListSlotHeader(17, s, blank), _DlgViewMeasurements16);
  s.mFileBody = s.mCurrentBody = _Mars;
  EXPECT_EQ(ListSlotHeader(9, s, blank), _DlgViewMeasurements13f);
  EXPECT_EQ(ListSlotHeader(17, s, blank), _DlgViewMeasurements16b);
  s.mLatitudesModified = true;
  EXPECT_EQ(ListSlotHeader(17, s, blank), _DlgViewMeasurements16c);
}

}  // namespace
