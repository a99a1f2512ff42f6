/*
 * Checks the parts of the drift data list that need no window: which columns exist and show for
 * each data type, how a record becomes cell texts, and how a file is opened, paged and edited.
 * Column set, visible slots and row texts share one slot numbering, with fixed slots 0 to 14 and
 * one slot per longitude range from 15 on. The file tests write a file into a temporary folder,
 * open it without naming its kind, and judge edits by reading pages or raw bytes again.
 */
#include "drifts/drift_data_list.h"

#include "drift_data_fixtures.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using Slots = std::vector<int>;

// GoogleTest builds a new fixture object for each test, so every test has its own mDir and short
// file names can be reused.
class DriftDataList : public testing::Test {
 protected:
  testutil::TempFolder mDir;
};

TEST(DriftDataColumns, FifteenFixedColumnsAndOnePerRange) {
  const TListColumnSet none = DriftDataColumnSet(0);
  ASSERT_EQ(none.mSlots.size(), 15u);
  EXPECT_EQ(none.mSlots[0].mAlignment, kAlignLeft);
  EXPECT_EQ(none.mSlots[0].mWidth, 58);
  EXPECT_EQ(none.mSlots[8].mWidth, 40);
  EXPECT_EQ(none.mSlots[14].mWidth, 90);
  for (int slot = 1; slot < 15; ++slot) EXPECT_EQ(none.mSlots[size_t(slot)].mAlignment, kAlignRight) << slot;
  // The latitudes, the drift in the global system and the velocity are tinted.
  for (int slot = 0; slot < 15; ++slot)
    EXPECT_EQ(none.mSlots[size_t(slot)].mTinted, slot == 1 || slot == 2 || slot == 4 || slot == 6) << slot;
  EXPECT_FALSE(none.mRecordSlots);

  const TListColumnSet six = DriftDataColumnSet(6);
  ASSERT_EQ(six.mSlots.size(), 21u);
  EXPECT_EQ(six.mSlots[20].mWidth, 100);
  EXPECT_EQ(six.mLayoutOrder.back(), 20);
  // The widest set the files allow; a larger count is cut there.
  EXPECT_EQ(DriftDataColumnSet(361).mSlots.size(), 376u);
  // 5000 is cut to 361 ranges, and 15 + 361 = 376.
  EXPECT_EQ(DriftDataColumnSet(5000).mSlots.size(), 376u);
}

TEST(DriftDataColumns, TheDataTypeChoosesTheVisibleColumns) {
  // Slots 0 to 2 show for every type listed here. The type then adds 3 to 8, 9 to 14, or one slot
  // per range from 15 on, so a range type without ranges keeps just the three common slots.
  const struct {
    TDriftDataType type;
    int ranges;
    Slots shown;
  } cases[] = {
      {_GlobalDrift, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}},       {_GlobalDriftAverages, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {_MinMaxDrift, 0, {0, 1, 2, 9, 10, 11, 12, 13, 14}},  {_MinMaxDriftAverages, 0, {0, 1, 2, 9, 10, 11, 12, 13, 14}},
      {_DriftsInLongitudeRanges, 3, {0, 1, 2, 15, 16, 17}}, {_DriftsInLongitudeRangesAverages, 0, {0, 1, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(DriftDataVisibleSlots(c.type, c.ranges), c.shown) << int(c.type);
}

TEST(DriftDataColumns, WideColumnSetsLayOutEveryVisibleRange) {
  TListColumns columns;
  columns.SetColumnSet(DriftDataColumnSet(361));
  for (int slot : DriftDataVisibleSlots(_DriftsInLongitudeRanges, 361)) columns.mVisible[size_t(slot)] = true;
  const int total = columns.SetColumnWidths(1.0, 1.0, 1);
  // Grid columns skip hidden slots. The common slots take columns 0 to 2, so slot 15 lands in
  // column 3 and slot 375 in column 363.
  ASSERT_EQ(columns.Count(), 3 + 361);
  EXPECT_EQ(columns.SlotOf(3), 15);
  EXPECT_EQ(columns.SlotOf(363), 375);
  EXPECT_EQ(columns.mGridColumn[375], 363);
  // Each column takes its width plus one, and one more is added for the whole list: 1 + 59 + 102 +
  // 36461 = 36623.
  EXPECT_EQ(total, 1 + (58 + 1) + 2 * (50 + 1) + 361 * (100 + 1));
  // The record lists' set is still the default.
  TListColumns records;
  EXPECT_EQ(records.SlotCount(), kListSlotCount);
  EXPECT_TRUE(records.IsRecordSet());
}

TEST(DriftDataCells, GlobalMinMaxAndRangeRowsInTheDriftUnit) {
  const TClassDriftDataRecord global = driftdata::Record(_Jupiter, _GlobalDrift, 2, 0);
  // The caller passes the number for slot 0, counted from 1, so the record with index 2 is shown
  // as 3.
  auto t = DriftDataRowTexts(global, 3, _DegreePerDay, _ovLongDriftInCurrentSystem);
  ASSERT_EQ(t.size(), 15u);
  EXPECT_EQ(t[0], "3");
  EXPECT_EQ(t[1], "2.00");
  EXPECT_EQ(t[2], "2.50");
  EXPECT_EQ(t[3], "2.2500");
  EXPECT_EQ(t[4], "-0.5000");
  EXPECT_EQ(t[5], "0.1250");
  EXPECT_EQ(t[6], "3.5000");
  EXPECT_EQ(t[7], "0.7500");
  EXPECT_EQ(t[8], "42.0");
  // Cells outside the type's group are empty but still present, so a slot number can index the row
  // directly.
  EXPECT_TRUE(t[9].isEmpty());
  // Per month (30 days) every drift is 30 times larger; velocities stay.
  t = DriftDataRowTexts(global, 3, _DegreePerMonth, _ovLongDriftInCurrentSystem);
  EXPECT_EQ(t[3], "67.5000");
  EXPECT_EQ(t[4], "-15.0000");
  EXPECT_EQ(t[5], "3.7500");
  EXPECT_EQ(t[6], "3.5000");

  const TClassDriftDataRecord minMax = driftdata::Record(_Jupiter, _MinMaxDrift, 0, 0);
  t = DriftDataRowTexts(minMax, 1, _DegreePerMonth, _ovLongDriftInCurrentSystem);
  // The daily drifts 0.25, 0.5, -0.25 and -0.125 are multiplied by 30; the last two cells are
  // velocities.
  EXPECT_EQ((std::vector<QString>(t.begin() + 9, t.end())),
            (std::vector<QString>{"7.5000", "15.0000", "-7.5000", "-3.7500", "1.5000", "2.5000"}));
  EXPECT_TRUE(t[3].isEmpty());

  // The last argument makes range 1 invalid, which gives a dash whichever value is chosen.
  const TClassDriftDataRecord ranges = driftdata::Record(_Jupiter, _DriftsInLongitudeRanges, 0, 3, 1);
  const struct {
    TOutputValueForSingularValueComputation value;
    std::vector<QString> cells;
  } cases[] = {
      {_ovLongDriftInCurrentSystem, {"0.2500", "-", "0.7500"}},
      {_ovLongDriftInDefaultSystem, {"-0.5000", "-", "-1.5000"}},
      {_ovMetricVelocityInCurrentSystem, {"1.2500", "-", "3.7500"}},
  };
  for (const auto& c : cases) {
    t = DriftDataRowTexts(ranges, 1, _DegreePerDay, c.value);
    ASSERT_EQ(t.size(), 18u);
    EXPECT_EQ((std::vector<QString>(t.begin() + 15, t.end())), c.cells) << int(c.value);
  }
  EXPECT_EQ(DriftDataRangeHeader(ranges.mListDriftsInLongitudeRanges[2]), QString::fromUtf8("120.0°.. 180.0°"));
  EXPECT_TRUE(FormatDriftText(1, TDriftUnit(7)).isEmpty());
}

TEST_F(DriftDataList, EitherKindOpensAndAnythingElseIsRefused) {
  driftdata::Write(mDir.file("o.ddf"), _Jupiter, _GlobalDrift, 2);
  driftdata::Write(mDir.file("a.daf"), _Jupiter, _MinMaxDriftAverages, 1);
  driftdata::Write(mDir.file("s.ddf"), _Saturn, _GlobalDrift, 1);
  mDir.write("junk.ddf", QByteArray(200, 'x'));
  mDir.write("empty.daf", QByteArray());
  auto original = OpenDriftDataFileOfEitherKind(_Jupiter, mDir.file("o.ddf"), true);
  ASSERT_TRUE(original);
  EXPECT_TRUE(original->IsOriginalDriftDataFile());
  EXPECT_EQ(original->GetLength(), 2);
  auto averages = OpenDriftDataFileOfEitherKind(_Jupiter, mDir.file("a.daf"), true);
  ASSERT_TRUE(averages);
  EXPECT_TRUE(averages->IsDriftAveragesFile());
  // The Saturn file is well formed but belongs to another planet than the one asked for. The
  // others fail by their content, by being empty and by not existing.
  for (const char* name : {"s.ddf", "junk.ddf", "empty.daf", "missing.ddf"})
    EXPECT_FALSE(OpenDriftDataFileOfEitherKind(_Jupiter, mDir.file(name), true)) << name;
}

TEST_F(DriftDataList, APageIsReadFromTheFirstRecordOnAndEndsWithTheFile) {
  driftdata::Write(mDir.file("o.ddf"), _Jupiter, _GlobalDrift, 10);
  auto file = OpenDriftDataFileOfEitherKind(_Jupiter, mDir.file("o.ddf"), true);
  ASSERT_TRUE(file);
  // Of the five records asked for only indexes 7, 8 and 9 exist, so the page is cut to three. A
  // start at the length or below zero gives an empty page.
  const auto page = ReadDriftDataPage(*file, 7, 5);
  ASSERT_EQ(page.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(page[size_t(i)]);
    EXPECT_EQ(page[size_t(i)]->GetPlanetocentricLatitudeInDeg(), 7 + i);
  }
  EXPECT_TRUE(ReadDriftDataPage(*file, 10, 5).empty());
  EXPECT_TRUE(ReadDriftDataPage(*file, -1, 5).empty());
}

TEST_F(DriftDataList, DeletingACellResetsOneRangeAndWritesTheRecordBack) {
  const QString name = mDir.file("r.ddf");
  driftdata::Write(name, _Jupiter, _DriftsInLongitudeRanges, 3, 6);
  auto file = OpenDriftDataFileOfEitherKind(_Jupiter, name, true);
  ASSERT_TRUE(file);
  // Kept to prove that a refused deletion changes no byte. Ranges run from 0 to 5 and records from
  // 0 to 2, so 6 and 3 are the first indexes past the end.
  const QByteArray before = mDir.read("r.ddf");
  EXPECT_FALSE(DeleteDriftDataCell(*file, 1, 6));  // no such range
  EXPECT_FALSE(DeleteDriftDataCell(*file, 3, 0));  // no such record
  EXPECT_FALSE(DeleteDriftDataCell(*file, -1, 0));
  EXPECT_EQ(mDir.read("r.ddf"), before);
  ASSERT_TRUE(DeleteDriftDataCell(*file, 1, 4));
  const auto page = ReadDriftDataPage(*file, 0, 3);
  ASSERT_EQ(page.size(), 3u);
  const auto texts = DriftDataRowTexts(*page[1], 2, _DegreePerDay, _ovLongDriftInCurrentSystem);
  EXPECT_EQ(texts[15 + 4], "-");
  EXPECT_EQ(texts[15 + 3], "1.0000");
  // The other records are untouched.
  EXPECT_EQ(DriftDataRowTexts(*page[0], 1, _DegreePerDay, _ovLongDriftInCurrentSystem)[15 + 4], "1.2500");
  // The record is replaced where it stands, so the file keeps its length.
  EXPECT_EQ(mDir.read("r.ddf").size(), before.size());

  // A global file has no cells to delete.
  driftdata::Write(mDir.file("g.ddf"), _Jupiter, _GlobalDrift, 2);
  auto global = OpenDriftDataFileOfEitherKind(_Jupiter, mDir.file("g.ddf"), true);
  EXPECT_FALSE(DeleteDriftDataCell(*global, 0, 0));
}

TEST_F(DriftDataList, TheSourceDeletesRangesAndRereadsTheHeader) {
  const QString name = mDir.file("o.ddf");
  driftdata::Write(name, _Jupiter, _GlobalDrift, 6);
  auto file = OpenDriftDataFileOfEitherKind(_Jupiter, name, true);
  TDriftDataRecordSource source(*file);
  EXPECT_EQ(source.RecordCount(), 6);
  EXPECT_EQ(source.FileName(), name);
  EXPECT_FALSE(source.KnowsSorting());
  TClassSelectionList ranges;
  // Both ends of a range count, so 0 to 2 removes three of the six records and the former index 3
  // becomes the first.
  ranges.AddRange(0, 2);
  ASSERT_TRUE(source.DeleteRanges(ranges));
  EXPECT_EQ(source.RecordCount(), 3);
  const auto page = ReadDriftDataPage(*file, 0, 3);
  ASSERT_EQ(page.size(), 3u);
  EXPECT_EQ(page[0]->GetPlanetocentricLatitudeInDeg(), 3);
  // Another writer appends: the header read again shows it.
  auto other = OpenDriftDataFileOfEitherKind(_Jupiter, name, false);
  ASSERT_TRUE(other->OpenDriftDataFileForWrite());
  TClassDriftDataRecord r = driftdata::Record(_Jupiter, _GlobalDrift, 9, 0);
  ASSERT_TRUE(other->AppendDriftDataRecord(r));
  ASSERT_TRUE(other->CloseDriftDataFile());
  source.ReReadHeader();
  EXPECT_EQ(source.RecordCount(), 4);
}

}  // namespace
