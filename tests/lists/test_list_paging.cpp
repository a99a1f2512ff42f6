/*
 * Tests how a long record list is shown one page at a time. The first part checks the arithmetic
 * that turns record count, grid height and position into visible rows and a scroll range. The
 * second checks the reading of just the records of one page from a real file. Both count records
 * from 0.
 */
#include "lists/list_paging.h"

#include "records/measurement_files.h"
#include "records/measurement_record.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace {

// n is the record count and fit the number of grid rows that have room, header included; the
// second line holds the expected results.
struct LayoutCase {
  const char* name;
  int32_t n, fit, position;
  int32_t rows, maximum, positionAfter;
  bool enabled;
};

// One row is the header, so a page holds rows - 1 records and the maximum is n - (rows - 1):
// 200000 - 30 = 199970. With 20 rows, 19 records need no scrolling and 20 do. TinyGrid shows that
// rows does not fall below 2, even where just one fits.
const LayoutCase kLayouts[] = {
    // An empty file shows the header and one empty data row; no scrolling.
    {"EmptyFile", 0, 20, 0, 2, 0, 0, false},
    {"AllRecordsFit", 19, 20, 0, 20, 0, 0, false},
    {"OneRecordMoreThanFits", 20, 20, 0, 20, 1, 0, true},
    {"LargeFile", 200000, 31, 5, 31, 199970, 5, true},
    // A file that shrank: beyond the last record back to the first, a short
    // last page moves back until it is full.
    {"PositionBeyondTheLastRecord", 50, 11, 70, 11, 40, 0, true},
    {"ShortLastPage", 50, 11, 45, 11, 40, 40, true},
    {"TinyGrid", 10, 1, 0, 2, 9, 0, true},
};

class ListLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(ListLayout, RowsAndScrollRange) {
  const LayoutCase& c = GetParam();
  const TListPageLayout l = LayOutListPage(c.n, c.fit, false, c.position, false);
  EXPECT_EQ(l.rows, c.rows);
  EXPECT_EQ(l.scroll.maximum, c.maximum);
  EXPECT_EQ(l.scroll.position, c.positionAfter);
  EXPECT_EQ(l.scroll.Enabled(), c.enabled);
  // The page size is compared just where scrolling is possible.
  if (c.enabled) {
    EXPECT_EQ(l.scroll.pageSize, l.rows - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ListLayout, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(ListLayout, HorizontalScrollBarTakesOneRowAndBuildingSetsNoPage) {
  EXPECT_EQ(LayOutListPage(100, 20, true, 0, false).rows, 19);
  EXPECT_EQ(LayOutListPage(100, 20, false, 0, true).scroll.pageSize, -1);
}

TEST(ListLayout, ClampNeverLeavesAShortLastPage) {
  // The last full page of 100 records with 10 data rows starts at 90. Five records fit on one
  // page, so any position becomes 0.
  EXPECT_EQ(ClampListPosition(95, 100, 11), 90);
  EXPECT_EQ(ClampListPosition(30, 100, 11), 30);
  EXPECT_EQ(ClampListPosition(3, 5, 11), 0);
  EXPECT_EQ(ClampListPosition(-4, 100, 11), 0);
}

constexpr double kDay0 = 2451545.0;

QString WriteMeasurements(const testutil::TempFolder& dir, int count) {
  const QString name = dir.file("page.mea");
  TClassObjectFileMEA file(_Jupiter, name, false, true, false);
  EXPECT_TRUE(file.OpenObjectFile());
  TClassObjectPositionMeasurement r(_Jupiter, _PlanetEarth);
  // One record object is reused and gets a new date for each append; the dates let the tests tell
  // the records apart.
  for (int i = 0; i < count; ++i) {
    r.SetJulianDate(kDay0 + i);
    EXPECT_TRUE(file.AppendObject(r));
  }
  EXPECT_TRUE(file.CloseObjectFile());
  return name;
}

TEST(RecordPage, ReadsOnlyThePageAskedFor) {
  testutil::TempFolder dir;
  const QString name = WriteMeasurements(dir, 25);
  TClassObjectFileMEA file(_Jupiter, name, true, false, false);
  const auto page = ReadRecordPage(file, 10, 8);
  ASSERT_EQ(page.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    // Stops the test before a null record is dereferenced in the next line.
    ASSERT_TRUE(page[size_t(i)]);
    EXPECT_DOUBLE_EQ(page[size_t(i)]->GetJulianDate(), kDay0 + 10 + i);
  }
  // ReadRecordPage was given a file that the test had not opened, and must leave it closed.
  EXPECT_FALSE(file.IsOpen());
  // Records 20 to 24 remain, so a page of 10 is cut to 5. A start at 25 or at -1 gives an empty
  // page.
  EXPECT_EQ(ReadRecordPage(file, 20, 10).size(), 5u);  // the end of the file
  EXPECT_TRUE(ReadRecordPage(file, 25, 10).empty());
  EXPECT_TRUE(ReadRecordPage(file, -1, 10).empty());
}

// A file that cannot be opened is reported as an empty page, the same result as a start past the
// end.
TEST(RecordPage, AMissingFileGivesAnEmptyPage) {
  testutil::TempFolder dir;
  TClassObjectFileMEA file(_Jupiter, dir.file("none.mea"), true, false, false);
  EXPECT_TRUE(ReadRecordPage(file, 0, 10).empty());
}

}  // namespace
