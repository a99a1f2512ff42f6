/*
 * Checks how drift records become printed list lines, first as separate text cells and then as
 * whole pages. The line tests join the cells to verify fixed widths, units and headings. The page
 * tests give the printer a file and a selection, draw into a PDF and read its text back, so
 * paging, subtitle and record numbers are checked on real output. The printer asks for the column
 * flags and the range value through a callback, which here returns the fixture's own settings.
 */
#include "drifts/drift_data_print.h"

#include "../views/list_print_test_env.h"
#include "base/text_format.h"
#include "drift_data_fixtures.h"
#include "drifts/drift_data_list.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// The tests count on the true argument to switch every column on, and then switch single ones off.
// The range value is stored here, although DriftDataPrintCells also takes it as an argument of its
// own.
TClassVisibilityDriftDataColumns AllColumns(TOutputValueForSingularValueComputation rangeValue) {
  TClassVisibilityDriftDataColumns c(_Jupiter, true);
  c.mData.mViewDataTypeForLongitudeRanges = rangeValue;
  return c;
}

// The second member of a cell is its bold flag and is dropped, so bold text has to be checked on
// the cells themselves.
QString LineOf(const std::vector<TDriftPrintCell>& cells) {
  QString line;
  for (const auto& cell : cells) line += cell.first;
  return line;
}

// Per month, as a body's drift unit may say.
class TMonthEnvironment : public TTestPrintEnvironment {
 public:
  bool DriftPerMonth(int) const override { return true; }
};

TEST(DriftDataPrintLines, AGlobalDriftLineWithEveryFlagIs96Characters) {
  const TClassDriftDataRecord r = driftdata::Record(_Jupiter, _GlobalDrift, 2, 0);
  const auto cells =
      DriftDataPrintCells(r, 4, AllColumns(_ovLongDriftInCurrentSystem).mData, false, _ovLongDriftInCurrentSystem);
  const QString line = LineOf(cells);
  // The record number takes 10 characters, each latitude 9, each of the five drifts and velocities
  // 12 and the quality 8: 10 + 18 + 60 + 8 = 96.
  EXPECT_EQ(line.size(), 96);
  EXPECT_EQ(line, QStringLiteral("       5        2.0      2.5      2.2500     -0.5000      0.1250      3.5000"
                                 "      0.7500    42.0"));
  // The latitudes bold, nothing else.
  ASSERT_EQ(cells.size(), 9u);
  for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].second, i == 1 || i == 2) << i;
  // Per month (30 days) the drifts, not the velocities.
  const QString month = LineOf(
      DriftDataPrintCells(r, 4, AllColumns(_ovLongDriftInCurrentSystem).mData, true, _ovLongDriftInCurrentSystem));
  // The first drift starts at 10 + 9 + 9 = 28, and the fourth value, a velocity, at 28 + 3 * 12 =
  // 64.
  EXPECT_EQ(month.mid(28, 12), QStringLiteral("     67.5000"));
  EXPECT_EQ(month.mid(64, 12), QStringLiteral("      3.5000"));
}

TEST(DriftDataPrintLines, EachKindPrintsOnlyTheFlagsOfItsGroup) {
  TClassVisibilityDriftDataColumns columns = AllColumns(_ovLongDriftInCurrentSystem);
  columns.mData.mViewPlanetographicLatitudeInDeg = false;
  columns.mData.mViewQualityValue = false;
  // This flag belongs to the min/max group and the quality flag to the global group, and neither
  // may shorten the other kind's line. The global line loses 9 + 8 characters and keeps 79; the
  // min/max line loses 9 + 15 and keeps 94.
  columns.mData.mViewMaxMetricVelocityInGlobalSystemInMeterPerSecond = false;
  const TClassDriftDataRecord global = driftdata::Record(_Jupiter, _GlobalDrift, 0, 0);
  EXPECT_EQ(LineOf(DriftDataPrintCells(global, 0, columns.mData, false, _ovLongDriftInCurrentSystem)).size(),
            10 + 9 + 5 * 12);
  const TClassDriftDataRecord minMax = driftdata::Record(_Jupiter, _MinMaxDrift, 0, 0);
  const QString line = LineOf(DriftDataPrintCells(minMax, 0, columns.mData, true, _ovLongDriftInCurrentSystem));
  EXPECT_EQ(line.size(), 10 + 9 + 5 * 15);
  EXPECT_EQ(line.mid(19, 15), QStringLiteral("         7.5000"));
}

TEST(DriftDataPrintLines, SixRangeCellsOf18CharactersWithADashForAnInvalidRange) {
  const TClassDriftDataRecord r = driftdata::Record(_Jupiter, _DriftsInLongitudeRanges, 0, 6, 2);
  const struct {
    TOutputValueForSingularValueComputation value;
    QString first;
  } cases[] = {{_ovLongDriftInCurrentSystem, "            0.2500"},
               {_ovLongDriftInDefaultSystem, "           -0.5000"},
               {_ovMetricVelocityInCurrentSystem, "            1.2500"}};
  for (const auto& c : cases) {
    const auto cells = DriftDataPrintCells(r, 0, AllColumns(c.value).mData, false, c.value);
    ASSERT_EQ(cells.size(), 3u + 6u);
    for (size_t i = 3; i < cells.size(); ++i) EXPECT_EQ(cells[i].first.size(), 18) << i;
    EXPECT_EQ(cells[3].first, c.first);
    // Three common cells come before the ranges, so cell 5 is range 2, the invalid one. Its dash
    // is padded to the full width, which keeps the following columns aligned.
    EXPECT_EQ(cells[5].first, QString(17, QLatin1Char(' ')) + QLatin1Char('-'));
  }
}

TEST(DriftDataPrintLines, HeadingAndSubtitleOfARangeFile) {
  const TTestPrintEnvironment env;
  const TClassDriftDataRecord first = driftdata::Record(_Jupiter, _DriftsInLongitudeRanges, 0, 2);
  const QString heading = DriftDataPrintHeading(env, _DriftsInLongitudeRanges, 3, 2, env.Text(_DlgSelection60),
                                                AllColumns(_ovLongDriftInCurrentSystem).mData, &first);
  // fromUtf8 turns the two bytes of each degree sign into one character, and the width check below
  // depends on that.
  const QString ranges = QString::fromUtf8("     0.0°... 60.0°    60.0°...120.0°");
  EXPECT_EQ(heading, env.Text(_DlgPrintListHeaderRecordNumber) + env.Text(_DlgViewDriftData10).rightJustified(9) +
                         env.Text(_DlgViewDriftData11).rightJustified(9) + ranges);
  // Each range heading is as wide as its cells.
  EXPECT_EQ(ranges.size(), 2 * 18);
  EXPECT_EQ(DriftDataPrintSubtitle(env, first, _ovLongDriftInCurrentSystem),
            FormatText(env.Text(_DlgViewDriftData03), {"3", "3"}));
  EXPECT_EQ(DriftDataPrintSubtitle(env, first, _ovMetricVelocityInCurrentSystem),
            FormatText(env.Text(_DlgViewDriftData05), {"3", "2"}));
  const TClassDriftDataRecord global = driftdata::Record(_Jupiter, _GlobalDrift, 0, 0);
  EXPECT_TRUE(DriftDataPrintSubtitle(env, global, _ovLongDriftInCurrentSystem).isEmpty());
  // A global heading names the systems and the unit.
  const QString g =
      DriftDataPrintHeading(env, _GlobalDrift, 3, 2, "U", AllColumns(_ovLongDriftInCurrentSystem).mData, nullptr);
  EXPECT_TRUE(g.contains(QStringLiteral("    ") + FormatText(env.Text(_DlgViewDriftData13), {"3", "U"})));
  EXPECT_TRUE(g.contains(QStringLiteral("    ") + FormatText(env.Text(_DlgViewDriftData15), {"2"})));
}

class DriftDataPrintPages : public testing::Test {
 protected:
  QStringList Print(TDriftDataListPrinter& printer, const std::vector<int>& pages, int perPage) {
    const QString pdf = mDir.file("p.pdf");
    {
      // The inner block ends the painting. The painter is destroyed before the writer, as QPainter
      // requires of its device, and both are gone before PdfPages reads the file.
      QPdfWriter writer(pdf);
      writer.setResolution(600);
      writer.setPageSize(QPageSize(QPageSize::A4));
      // With zero margins, width and height cover the whole sheet, so the area alone sets the
      // border: 472 dots at 600 per inch, about 20 mm.
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      QPainter painter(&writer);
      // The font is fitted to the line, as the print dialog does.
      const int lineChars =
          printer.LineLength([this](TPlanet) -> TClassVisibilityDriftDataColumns& { return mColumns; }, _Jupiter);
      const TPrintRect area{472, 472, writer.width() - 472, writer.height() - 472};
      for (size_t i = 0; i < pages.size(); ++i) {
        // A QPdfWriter starts on its first page, so a new one is begun only between pages.
        if (i > 0) writer.newPage();
        EXPECT_TRUE(printer.PrintPage(
            pages[i], painter, area, 600, QStringLiteral("Liberation Mono"), 8, perPage,
            [this](TPlanet) -> TClassVisibilityDriftDataColumns& { return mColumns; }, _Jupiter, nullptr, lineChars));
      }
    }
    return PdfPages(pdf);
  }

  testutil::TempFolder mDir;
  TClassVisibilityDriftDataColumns mColumns = AllColumns(_ovLongDriftInCurrentSystem);
};

TEST_F(DriftDataPrintPages, TheSelectedRecordsPageByPageInTheDriftUnit) {
  driftdata::Write(mDir.file("g.ddf"), _Jupiter, _GlobalDrift, 10);
  auto file = OpenDriftDataFileOfEitherKind(_Jupiter, mDir.file("g.ddf"), true);
  ASSERT_TRUE(file);
  TClassSelectionList selection;
  // The inclusive indexes 2 to 6 are records 3 to 7, five in all, which need two pages at three
  // per page.
  selection.AddRange(2, 6);
  const TMonthEnvironment env;
  TDriftDataListPrinter printer(env, *file, selection);
  EXPECT_EQ(printer.GetNumberOfPages(3), 2);
  EXPECT_EQ(printer.GetPrintTitle(), "g.ddf");
  // The line is as long as its heading or its record line, whichever is longer.
  const QString heading =
      DriftDataPrintHeading(env, _GlobalDrift, 3, 2, env.Text(_DlgSelection61), mColumns.mData, nullptr);
  EXPECT_EQ(printer.LineLength([this](TPlanet) -> TClassVisibilityDriftDataColumns& { return mColumns; }, _Jupiter),
            std::max<int>(96, int(heading.size())));
  const QStringList pages = Print(printer, {1, 2}, 3);
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(RecordNumbers(pages[0]), (QList<int>{3, 4, 5}));
  EXPECT_EQ(RecordNumbers(pages[1]), (QList<int>{6, 7}));
  EXPECT_TRUE(pages[0].contains(env.Text(_DlgPrintListHeaderPrintoutDriftData)));
  // Record 3: 0.25 + 2 °/d, per month 67.5; record 1 of this file would be 7.5.
  EXPECT_TRUE(pages[0].contains(QStringLiteral("67.5000"))) << pages[0].toStdString();
  // Matching the whole sequence ties the drift to its own record, and the loose spacing accepts
  // whatever gaps the text extraction yields.
  EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("\\b3\\s+2\\.0\\s+2\\.5\\s+67\\.5000\\b"))))
      << pages[0].toStdString();
}

TEST_F(DriftDataPrintPages, ARangeFileHasItsSubtitleAndOneCellPerRange) {
  driftdata::Write(mDir.file("r.daf"), _Jupiter, _DriftsInLongitudeRangesAverages, 2, 6, 1);
  auto file = OpenDriftDataFileOfEitherKind(_Jupiter, mDir.file("r.daf"), true);
  ASSERT_TRUE(file);
  TClassSelectionList all;
  all.AddRange(0, 1);
  const TTestPrintEnvironment env;
  TDriftDataListPrinter printer(env, *file, all);
  const QStringList pages = Print(printer, {1}, 10);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains(env.Text(_DlgPrintListHeaderPrintoutDriftAverages)));
  EXPECT_TRUE(pages[0].contains(FormatText(env.Text(_DlgViewDriftData03), {"3", "3"})));
  // The sixth range starts at 5 * 60 = 300, so this heading shows that the last column is printed
  // too.
  EXPECT_TRUE(pages[0].contains(QString::fromUtf8("300.0°...360.0°")));
  EXPECT_EQ(RecordNumbers(pages[0]), (QList<int>{1, 2}));
  EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("\\b0\\.2500\\s+-\\s+0\\.7500\\b"))))
      << pages[0].toStdString();
}

}  // namespace
