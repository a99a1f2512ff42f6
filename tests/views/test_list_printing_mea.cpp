/*
 * Exercises the printing of measurement lists from a stored file through to the text on the page.
 * A test writes records into a temporary folder, builds a printer over a selection of them, and
 * then checks page counts, text read back from a PDF, or the cells of one row. The fixture shares
 * one column set and one modification object among these steps, so a test changes them before it
 * asks the printer for the output that depends on them.
 */
#include "views/list_printing_mea.h"

#include "base/progress.h"
#include "list_print_test_env.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// Julian date of record 0; record i lies i days later.
constexpr double kDay0 = 2451545.0;

// The index moves both the date and the longitude, so records of one file differ: record 3 is
// three days after the first, at longitude 13. The latitude can be overridden, which the Mars test
// uses to pass one far out of range.
std::unique_ptr<TClassObjectPositionMeasurement> Record(TPlanet body, int i, double lat = 10) {
  auto r = std::make_unique<TClassObjectPositionMeasurement>(body, _PlanetEarth);
  r->SetJulianDate(kDay0 + i);
  r->mData.mObjectCode.SetBytes("WSZ 12345");
  // Set before the longitude, because the call below reads it to say which system the degrees
  // belong to.
  r->mData.mSystem = body == _Jupiter ? 2 : 1;
  r->mData.mLat = float(lat);
  r->SetLongitudeInSystem(r->mData.mSystem, 10 + i, false);
  return r;
}

class PrintedMeasurements : public testing::Test {
 protected:
  // Writes records 0 to count - 1 and closes the file before returning, so a printer can open the
  // finished file. The checks are EXPECT because ASSERT needs a function returning void; after a
  // failure the path is still returned.
  QString WriteFile(const QString& name, TPlanet body, int count) {
    const QString path = mDir.file(name);
    TClassObjectFileMEA file(body, path, false, true, false);
    EXPECT_TRUE(file.OpenObjectFile());
    for (int i = 0; i < count; ++i) EXPECT_TRUE(file.AppendObject(*Record(body, i)));
    EXPECT_TRUE(file.CloseObjectFile());
    return path;
  }
  // Both ends are zero-based and included: Range(0, 9) selects ten records.
  static TClassSelectionList Range(int from, int to) {
    TClassSelectionList s;
    s.SetGlobalRange(from, to);
    return s;
  }
  // Draws with the fixture's mColumns, so flags must be set before the call. Output goes to the
  // same out.pdf on repeated calls; the result holds one text per requested page.
  QStringList Print(TMeasurementListPrinter& printer, const std::vector<int>& pages, int perPage) {
    return PrintToPdf(printer, mColumns, pages, perPage, mDir.file(QStringLiteral("out.pdf")));
  }

  // Declared first and so destroyed last, after the other members.
  testutil::TempFolder mDir;
  TTestPrintEnvironment mEnv;
  TClassVisibilityMeasurementsColumns mColumns{_Jupiter, false, true};
  TClassObjectPositionModification mMod{_Jupiter};
};

}  // namespace

TEST_F(PrintedMeasurements, TenRecordsAtFourPerPageMakeThreePages) {
  const QString path = WriteFile(QStringLiteral("ten.mea"), _Jupiter, 10);
  TMeasurementListPrinter printer(mEnv, _Jupiter, path, Range(0, 9), &mMod, nullptr, nullptr);
  // Ten records split 4 + 4 + 2 here, and 5 + 5 on the next line.
  ASSERT_EQ(printer.GetNumberOfPages(4), 3);
  EXPECT_EQ(printer.GetNumberOfPages(5), 2);
  const QStringList pages = Print(printer, {1, 2, 3}, 4);
  ASSERT_EQ(pages.size(), 3);
  // Printed numbers start at 1 while file indices start at 0, so index 0 shows as 1 and the last
  // page ends with 10.
  EXPECT_EQ(RecordNumbers(pages[0]), (QList<int>{1, 2, 3, 4}));
  EXPECT_EQ(RecordNumbers(pages[2]), (QList<int>{9, 10}));
  EXPECT_TRUE(pages[0].trimmed().startsWith(QStringLiteral("Taliskor 1.2.3 (Jupiter), Measurements, 1.1.2025 10:00")))
      << pages[0].toStdString();
  EXPECT_TRUE(pages[2].contains(QStringLiteral("Page 3 of 3")));
  EXPECT_TRUE(pages[1].contains(QStringLiteral("File: ten.mea, 10 records")));
  // A modification object is passed, but nothing is switched on in it, so the line must be
  // missing.
  EXPECT_FALSE(pages[0].contains(QStringLiteral("Modified:")));
}

TEST_F(PrintedMeasurements, SelectedRecordsKeepTheirNumbersInTheFile) {
  const QString path = WriteFile(QStringLiteral("many.mea"), _Jupiter, 25);
  TClassSelectionList selection;
  // The ranges include both ends: indices 5, 6, 7 and 20 make four records, which fit on one page
  // of ten and print as 6, 7, 8 and 21.
  selection.AddRange(5, 7);
  selection.AddRange(20, 20);
  TMeasurementListPrinter printer(mEnv, _Jupiter, path, selection, &mMod, nullptr, nullptr);
  ASSERT_EQ(printer.GetNumberOfPages(10), 1);
  const QStringList pages = Print(printer, {1}, 10);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(RecordNumbers(pages[0]), (QList<int>{6, 7, 8, 21}));
}

TEST_F(PrintedMeasurements, AStopBeforeARecordLeavesTheHeaderOnly) {
  const QString path = WriteFile(QStringLiteral("stop.mea"), _Jupiter, 3);
  TMeasurementListPrinter printer(mEnv, _Jupiter, path, Range(0, 2), &mMod, nullptr, nullptr);
  TProgress progress;
  // Requested before printing starts, so the outcome does not depend on timing.
  progress.RequestStop();
  // The image is declared before the painter so that it outlives it.
  QImage image(400, 600, QImage::Format_RGB32);
  QPainter painter(&image);
  // The column callback spells out its reference return type; a deduced one would return a copy of
  // mColumns.
  EXPECT_FALSE(printer.PrintPage(
      1, painter, {0, 0, 400, 600}, 72, QStringLiteral("Liberation Mono"), 8, 4,
      [this](TPlanet) -> TClassVisibilityMeasurementsColumns& { return mColumns; }, &progress));
}

TEST_F(PrintedMeasurements, BoldLongitudesFollowTheRecordsSystem) {
  const QString path = WriteFile(QStringLiteral("bold.mea"), _Jupiter, 1);
  TMeasurementListPrinter printer(mEnv, _Jupiter, path, Range(0, 0), &mMod, nullptr, nullptr);
  auto& c = mColumns.mData;
  // Clears all flags first, so the cell count follows from the five set below plus the record
  // number.
  c = {};
  c.mViewLongSy1 = c.mViewLongSy2 = c.mViewLongSy3 = c.mViewCurrentLong = c.mViewSystem = true;
  const auto cells = printer.RecordCells(0, *Record(_Jupiter, 0), mColumns);
  ASSERT_EQ(cells.size(), 6u);  // number, L1, L2, L3, current, system
  // Record() gives Jupiter system 2, so L2 and the current longitude are bold while L1 and L3 are
  // not.
  EXPECT_FALSE(cells[1].second);
  EXPECT_TRUE(cells[2].second);
  EXPECT_FALSE(cells[3].second);
  EXPECT_TRUE(cells[4].second);
  // The number is right-aligned in eight characters with two blanks after it, the same ten as the
  // "No." heading.
  EXPECT_EQ(cells[0].first, QStringLiteral("       1  "));
  EXPECT_EQ(cells[5].first, QStringLiteral("2  "));
  EXPECT_EQ(printer.HeadingLine(mColumns), QStringLiteral("     No.       L1       L2       L3        L  S  "));
}

// With a modification one bold longitude column stands for all four, and the
// system column goes.
TEST_F(PrintedMeasurements, ModifiedLongitudesMakeOneColumn) {
  const QString path = WriteFile(QStringLiteral("mod.mea"), _Jupiter, 1);
  mMod.mData.mModUsePhaseCorrMEA = true;
  // 12.5 percent, which the description shows without decimals as 12%.
  mMod.mData.mModPhaseCorrectionMEA = 0.125;
  TMeasurementListPrinter printer(mEnv, _Jupiter, path, Range(0, 0), &mMod, nullptr, nullptr);
  ASSERT_TRUE(printer.LongitudesModified());
  EXPECT_EQ(printer.GetModificationsDescription(), QStringLiteral("Modified: Phase correction 12%"));
  auto& c = mColumns.mData;
  c = {};
  c.mViewLongSy2 = c.mViewSystem = true;
  EXPECT_EQ(printer.HeadingLine(mColumns), QStringLiteral("     No.    L mod  "));
  const auto cells = printer.RecordCells(0, *Record(_Jupiter, 0), mColumns);
  // Number and modified longitude remain; the system cell is dropped although its flag is set.
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_TRUE(cells[1].second);
  const QStringList pages = Print(printer, {1}, 4);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Modified: Phase correction 12%")));
}

// Mars lists end in local solar time, the Sun's altitude and Ls; without a
// measured latitude the altitude stays blank, while the time, which depends
// on the longitude alone, is still shown.
TEST_F(PrintedMeasurements, MarsColumns) {
  const QString path = WriteFile(QStringLiteral("mars.mea"), _Mars, 1);
  TClassVisibilityMeasurementsColumns columns(_Mars, false, true);
  // With all flags cleared, three cells still follow the number, so the Mars columns do not hang
  // on these flags.
  columns.mData = {};
  TMeasurementListPrinter printer(mEnv, _Mars, path, Range(0, 0), nullptr, nullptr, nullptr);
  EXPECT_EQ(printer.HeadingLine(columns), QStringLiteral("     No.     tS   hS   Ls  "));
  const auto cells = printer.RecordCells(0, *Record(_Mars, 0, 20), columns);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[1].first.size(), 7);
  EXPECT_NE(cells[1].first.trimmed(), QString());
  EXPECT_EQ(cells[3].first.size(), 5);
  // A latitude of 1000 degrees stands for one that was not measured.
  const auto blank = printer.RecordCells(0, *Record(_Mars, 0, 1000), columns);
  ASSERT_EQ(blank.size(), 4u);
  EXPECT_EQ(blank[1].first, cells[1].first);
  // Five blanks keep the column's width, so Ls stays aligned below its heading.
  EXPECT_EQ(blank[2].first, QStringLiteral("     "));
  EXPECT_NE(cells[2].first.trimmed(), QString());
  EXPECT_EQ(blank[3].first, cells[3].first);  // Ls does not depend on the feature
  columns.mData.mViewLongSy1 = columns.mData.mViewLatitude = true;
  EXPECT_TRUE(printer.HeadingLine(columns).contains(QStringLiteral("  Long.  ")));
  EXPECT_TRUE(printer.HeadingLine(columns).contains(QStringLiteral("     B  ")));
}

TEST_F(PrintedMeasurements, OldFilesPrintNeitherIdNorDescription) {
  // The same helper writes this file; the .mes name is what differs from the other tests.
  const QString path = WriteFile(QStringLiteral("old.mes"), _Jupiter, 1);
  TMeasurementListPrinter printer(mEnv, _Jupiter, path, Range(0, 0), &mMod, nullptr, nullptr);
  ASSERT_TRUE(printer.IsOldFormat());
  mColumns.mData = {};
  mColumns.mData.mViewObjectId_ANSI = mColumns.mData.mViewObjectDscr_ANSI = true;
  // Reset first, so the mark found after printing can only come from Print.
  mColumns.SetOldFormat(false);
  Print(printer, {1}, 4);
  EXPECT_TRUE(mColumns.IsOldFormat());  // marked while the page was drawn
  EXPECT_EQ(printer.HeadingLine(mColumns), QStringLiteral("     No.  "));
}

TEST(PrintTitle, KeepsWhatFollowsTheLastSeparator) {
  // Backslash, colon and slash each end the folder part; the second path has a colon alone.
  EXPECT_EQ(PrintTitleOf(QStringLiteral("C:\\obs\\jup.mea")), QStringLiteral("jup.mea"));
  EXPECT_EQ(PrintTitleOf(QStringLiteral("C:jup.mea")), QStringLiteral("jup.mea"));
  EXPECT_EQ(PrintTitleOf(QStringLiteral("/home/o/jup.mea")), QStringLiteral("jup.mea"));
}
