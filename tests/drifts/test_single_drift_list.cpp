/*
 * Pins what a single-drift list shows, copies, saves and prints, without opening a window. The
 * first tests hand fixture records to the text and column functions and compare the results slot
 * by slot. The transfer tests write small files to a temporary folder, spoil a record where one
 * has to be skipped, and check both the records that arrive and the files that must stay
 * untouched. The print tests go from single cells up to a PDF that is read back page by page.
 * Slots and record indexes count from 0, printed record numbers from 1.
 */
#include "drifts/single_drift_list.h"

#include "../lists/english_texts.h"
#include "../views/list_print_test_env.h"
#include "drifts/single_drift_print.h"
#include "records/drift_clipboard.h"
#include "settings/config.h"
#include "single_drift_fixtures.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace driftfixtures;

namespace {

// The drift unit is kept per body, so the body and the unit in that body's settings are set
// together.
void SetJupiter(TClassConfig& config, TDriftUnit unit) {
  config.mGlobalData.mApplicationPlanet = _Jupiter;
  config.Data(_Jupiter).mDriftUnit = unit;
}

// Both ends are included: 12 to 19 looks at eight slots. The caller keeps the range inside the
// row, since the index is not checked.
bool Empty(const std::vector<QString>& t, int from, int to) {
  for (int s = from; s <= to; ++s)
    if (!t[size_t(s)].isEmpty()) return false;
  return true;
}

}  // namespace

// Slots 3 to 11 belong to the longitude part and 12 to 19 to the latitude part; a record lacking
// one part leaves that whole block blank.
TEST(SingleDriftList, CellsOfEachKindOfRecordInTheDriftUnit) {
  TEnglishTexts english;
  // Two configurations let one test see both units: per month gives three decimals, per day four.
  TClassConfig month(false, false), day(false, false);
  SetJupiter(month, _DegreePerMonth);
  SetJupiter(day, _DegreePerDay);

  // The row number is the caller's argument, not the fixture's number: 7 passed with 8 shows "8"
  // in slot 0, while slot 1 begins with D7.
  const auto lon = SingleDriftRowTexts(Drift(_Jupiter, kLong, 7, 0.0123), 8, month);
  EXPECT_EQ(lon[0], "8");
  EXPECT_TRUE(lon[1].startsWith("D7")) << lon[1].toStdString();
  EXPECT_EQ(lon[5], "2");
  EXPECT_EQ(lon[7], "+0.369");  // 0.0123 °/d × 30
  EXPECT_EQ(lon[8], "+0.000");  // no error: zero, signed as well
  EXPECT_EQ(lon[11], "3");
  EXPECT_FALSE(lon[3].isEmpty());
  EXPECT_TRUE(Empty(lon, 12, 19));

  const auto lat = SingleDriftRowTexts(Drift(_Jupiter, kLat, 2), 3, day);
  EXPECT_TRUE(Empty(lat, 3, 11));
  EXPECT_EQ(lat[15], "+0.0010");
  EXPECT_EQ(lat[19], "3");
  EXPECT_TRUE(lat[13].isEmpty());  // an error of 0 is blank

  // A count of 0 gives a blank cell, not "0", although both parts are present and the drift itself
  // is shown.
  TClassClipboardDriftData noCounts = Drift(_Jupiter, kBoth, 1, -0.5);
  noCounts.mData4.mNumberOfLongDriftRecords = 0;
  noCounts.mData4.mNumberOfLatDriftRecords = 0;
  const auto both = SingleDriftRowTexts(noCounts, 2, day);
  EXPECT_EQ(both[7], "-0.5000");
  EXPECT_TRUE(both[11].isEmpty());
  EXPECT_TRUE(both[19].isEmpty());
  EXPECT_EQ(SingleDriftText(0, _DegreePerDay), "+0.0000");
}

TEST(SingleDriftList, ColumnsOfTheFormatsAndLatitudeHeadersByBody) {
  EXPECT_EQ(SingleDriftVisibleSlots(0), (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 11, 12}));
  EXPECT_EQ(SingleDriftVisibleSlots(1).size(), 16u);
  EXPECT_EQ(SingleDriftVisibleSlots(2).size(), 21u);
  // Slots 12 and 15 are the ones whose header depends on the body: the four giant planets get one
  // pair of texts, Mars, Venus and the Moon the other.
  for (int body : {_Jupiter, _Saturn, _Uranus, _Neptune}) {
    EXPECT_EQ(SingleDriftSlotHeader(12, body), _DlgGraphicHelpLines08a) << body;
    EXPECT_EQ(SingleDriftSlotHeader(15, body), _DlgGraphicHelpLines09a) << body;
  }
  for (int body : {_Mars, _Venus, _Moon}) {
    EXPECT_EQ(SingleDriftSlotHeader(12, body), _DlgGraphicHelpLines08) << body;
    EXPECT_EQ(SingleDriftSlotHeader(15, body), _DlgGraphicHelpLines09) << body;
  }
  // The set describes all 21 slots and a format only picks the visible ones, so alignment and tint
  // go by slot, not by position on screen.
  const TListColumnSet set = SingleDriftColumnSet();
  ASSERT_EQ(set.mSlots.size(), 21u);
  // Counts are left-aligned; tints as the list shows them.
  EXPECT_EQ(set.mSlots[11].mAlignment, kAlignLeft);
  EXPECT_EQ(set.mSlots[19].mAlignment, kAlignLeft);
  EXPECT_EQ(set.mSlots[18].mAlignment, kAlignRight);
  EXPECT_TRUE(set.mSlots[12].mTinted);
  EXPECT_FALSE(set.mSlots[15].mTinted);
}

// The two flags are independent: Venus offers the system key without the region key, so one cannot
// be derived from the other.
TEST(SingleDriftList, SortKeysOfferedByBody) {
  const struct {
    int body;
    bool region, system;
  } cases[] = {{_Jupiter, true, true}, {_Saturn, true, true}, {_Venus, false, true}, {_Mars, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(SingleDriftSortKeys(c.body).region, c.region) << c.body;
    EXPECT_EQ(SingleDriftSortKeys(c.body).system, c.system) << c.body;
  }
}

TEST(SingleDriftList, CopyTakesExactlyTheSelectedReadableRecords) {
  testutil::TempFolder dir;
  ASSERT_TRUE(sdf::Write(dir.file("j.sdf"), _Jupiter, 10));
  // The first selection, 2 and 7, avoids the spoiled record and must report nothing skipped; only
  // the second, 3 to 5, runs into it.
  ASSERT_TRUE(sdf::SpoilRecord(dir.file("j.sdf"), 4));
  TClassSingleDriftFile file(_Jupiter, dir.file("j.sdf"), true, false);
  TClassClipboard clipboard(false);
  TClassSelectionList two;
  two.AddRange(2, 2);
  two.AddRange(7, 7);
  TSingleDriftTransfer t;
  ASSERT_TRUE(CopySelectedSingleDriftsToClipboard(file, two, clipboard, t));
  EXPECT_EQ(Numbers(clipboard, _Jupiter), (std::vector<int>{2, 7}));
  EXPECT_EQ(t.copied, 2);
  EXPECT_EQ(t.skipped, 0);

  TClassSelectionList span;
  span.AddRange(3, 5);
  TSingleDriftTransfer u;
  // A second copy adds to the clipboard: 3 and 5 follow the earlier 2 and 7. The unreadable 4 is
  // counted as skipped, and the call still succeeds.
  ASSERT_TRUE(CopySelectedSingleDriftsToClipboard(file, span, clipboard, u));
  EXPECT_EQ(Numbers(clipboard, _Jupiter), (std::vector<int>{2, 7, 3, 5}));
  EXPECT_EQ(u.skipped, 1);
}

TEST(SingleDriftList, SaveAsWritesTheSelectionWholeAndNeverOverTheListedFile) {
  testutil::TempFolder dir;
  ASSERT_TRUE(sdf::Write(dir.file("j.sdf"), _Jupiter, 6));
  ASSERT_TRUE(sdf::Write(dir.file("old.sdf"), _Jupiter, 2));
  const QByteArray listed = dir.read("j.sdf");
  TClassSingleDriftFile file(_Jupiter, dir.file("j.sdf"), true, false);
  // Two ranges with a gap: a save that took everything from the first to the last selected record
  // would bring 2 along.
  TClassSelectionList selection;
  selection.AddRange(1, 1);
  selection.AddRange(3, 4);

  TSingleDriftTransfer t;
  // The listed file under another spelling of its name.
  EXPECT_EQ(SaveSelectedSingleDriftsAs(file, selection, dir.path() + "./j.sdf", t), TSingleDriftSaveResult::kSameFile);
  EXPECT_EQ(dir.read("j.sdf"), listed);

  // An existing target is replaced, not extended: its former records 0 and 1 give way to 1, 3 and
  // 4.
  EXPECT_EQ(SaveSelectedSingleDriftsAs(file, selection, dir.file("old.sdf"), t), TSingleDriftSaveResult::kSaved);
  EXPECT_EQ(sdf::Numbers(dir.file("old.sdf"), _Jupiter), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(t.copied, 3);
  EXPECT_EQ(dir.read("j.sdf"), listed);

  // A target that cannot be written (its folder would be a file) leaves nothing behind.
  TSingleDriftTransfer f;
  EXPECT_EQ(SaveSelectedSingleDriftsAs(file, selection, dir.file("old.sdf/new.sdf"), f),
            TSingleDriftSaveResult::kWriteFailed);
  // The two files are j.sdf and old.sdf; a partial or temporary file left in the folder would make
  // it three.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(SingleDriftList, AttachAppendsToAFileOfTheBodyAndRefusesOthers) {
  testutil::TempFolder dir;
  ASSERT_TRUE(sdf::Write(dir.file("j.sdf"), _Jupiter, 5));
  ASSERT_TRUE(sdf::Write(dir.file("j2.sdf"), _Jupiter, 2));
  ASSERT_TRUE(sdf::Write(dir.file("s.sdf"), _Saturn, 1));
  // Record 3 lies inside the selection 2 to 4, so two of the three selected records arrive and one
  // is skipped.
  ASSERT_TRUE(sdf::SpoilRecord(dir.file("j.sdf"), 3));
  dir.write("text.sdf", "not a single-drift file at all");
  TClassSingleDriftFile file(_Jupiter, dir.file("j.sdf"), true, false);
  TClassSelectionList selection;
  selection.AddRange(2, 4);

  TSingleDriftTransfer t;
  // Starts with a value none of the files has, so _Saturn found here later can only come from the
  // refusal.
  TPlanet other = _Unknown;
  EXPECT_EQ(AttachSelectedSingleDrifts(file, selection, dir.file("j2.sdf"), t, other), TSingleDriftSaveResult::kSaved);
  // Unlike saving, attaching keeps what the target held: 0 and 1 stay in front, then 2 and 4
  // follow.
  EXPECT_EQ(sdf::Numbers(dir.file("j2.sdf"), _Jupiter), (std::vector<int>{0, 1, 2, 4}));
  EXPECT_EQ(t.copied, 2);
  EXPECT_EQ(t.skipped, 1);

  const QByteArray saturn = dir.read("s.sdf");
  EXPECT_EQ(AttachSelectedSingleDrifts(file, selection, dir.file("s.sdf"), t, other),
            TSingleDriftSaveResult::kOtherBody);
  EXPECT_EQ(other, _Saturn);
  EXPECT_EQ(dir.read("s.sdf"), saturn);
  EXPECT_EQ(AttachSelectedSingleDrifts(file, selection, dir.file("text.sdf"), t, other),
            TSingleDriftSaveResult::kNotSingleDriftFile);
  EXPECT_EQ(AttachSelectedSingleDrifts(file, selection, dir.file("j.sdf"), t, other),
            TSingleDriftSaveResult::kSameFile);
  // Attaching the list to itself would have made it longer than its five records.
  EXPECT_EQ(file.GetLength(), 5);
}

// ---------------------------------------------------------------- printing

namespace {

// Answers per month for whichever body is asked, so the printed unit does not hang on a
// configuration.
class TMonthEnvironment : public TTestPrintEnvironment {
 public:
  bool DriftPerMonth(int) const override { return true; }
};

// Clears the flags through the kFields table of member pointers, whatever the constructor set, so
// a flag added to that table is covered without a change here.
TVisibilitySingleDriftsColumns NoColumns() {
  TClassVisibilitySingleDriftsColumns c(_Jupiter, false);
  for (auto field : TVisibilitySingleDriftsColumns::kFields) c.mData.*field = false;
  return c.mData;
}

}  // namespace

TEST(SingleDriftPrint, CellsKeepTheirWidthsAndTheDriftUnit) {
  const TMonthEnvironment month;
  const TClassVisibilitySingleDriftsColumns all(_Jupiter, true);
  // Both calls share the same column flags and differ only in the latitude part, so a difference
  // in width can only come from how missing values are padded.
  const QStringList both = SingleDriftPrintCells(month, Drift(_Jupiter, kBoth, 3, 0.5), 3, all.mData, true);
  const QStringList lon = SingleDriftPrintCells(month, Drift(_Jupiter, kLong, 3, 0.5), 3, all.mData, true);
  ASSERT_EQ(both.size(), lon.size());
  // 0.5 °/d per month: 15.0000 right-aligned in 12 characters and two blanks.
  const int driftCell = 1 + 1 + 1 + 1 + 1 + 1 + 2;  // number, codes, L0, error, system, date and UT
  EXPECT_EQ(both[driftCell], QStringLiteral("     15.0000  "));
  // A record without a latitude part: blank cells of the same widths.
  for (int i = 0; i < both.size(); ++i) EXPECT_EQ(lon[i].size(), both[i].size()) << i;
  EXPECT_EQ(lon.join(QString()).size(), both.join(QString()).size());
  // Index 8 + 5 = 13. The width checks alone would also pass if both records printed blanks here.
  const int latitudeCell = driftCell + 5;
  EXPECT_TRUE(lon[latitudeCell].trimmed().isEmpty());
  EXPECT_FALSE(both[latitudeCell].trimmed().isEmpty());
}

TEST(SingleDriftPrint, WithEveryFlagOffALineIsTheRecordNumberAlone) {
  const TTestPrintEnvironment env;
  const TVisibilitySingleDriftsColumns none = NoColumns();
  // Index 11 prints as 12, right-aligned in eight characters with two blanks after it; the
  // fixture's own number 0 plays no part.
  EXPECT_EQ(SingleDriftPrintCells(env, Drift(_Jupiter, kBoth, 0), 11, none, false), QStringList{"      12  "});
  EXPECT_EQ(SingleDriftPrintHeading(env, none, false), env.Text(_DlgPrintListHeaderRecordNumber));
  const TClassVisibilitySingleDriftsColumns all(_Jupiter, true);
  EXPECT_TRUE(SingleDriftPrintHeading(env, all.mData, false).contains(env.Text(_DlgSelection60)));
  EXPECT_TRUE(SingleDriftPrintHeading(env, all.mData, true).contains(env.Text(_DlgSelection61)));
}

TEST(SingleDriftPrint, FortyFiveRecordsAtTwentyAPageOnThreePages) {
  testutil::TempFolder dir;
  ASSERT_TRUE(sdf::Write(dir.file("j.sdf"), _Jupiter, 45));
  TClassSingleDriftFile file(_Jupiter, dir.file("j.sdf"), true, false);
  TClassSelectionList all;
  all.SetGlobalRange(0, 44);
  const TTestPrintEnvironment env;
  TSingleDriftListPrinter printer(env, file, all);
  // 45 / 20 = 2.25 is rounded up to 3, for pages of 20, 20 and 5 records. An empty selection gives
  // 0 pages, not one blank page.
  EXPECT_EQ(printer.GetNumberOfPages(20), 3);
  EXPECT_EQ(TSingleDriftListPrinter(env, file, TClassSelectionList()).GetNumberOfPages(20), 0);
  EXPECT_EQ(printer.GetPrintTitle(), "j.sdf");
  TClassVisibilitySingleDriftsColumns columns(_Jupiter, true);
  // The return type has to be spelled out: without it the lambda would return a copy instead of a
  // reference to columns.
  const auto columnsOf = [&columns](TPlanet) -> TClassVisibilitySingleDriftsColumns& { return columns; };
  const QString pdf = dir.file("p.pdf");
  {
    // The inner block matters: painter and writer are destroyed at its end, painter first, which
    // completes the PDF before it is read back.
    QPdfWriter writer(pdf);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    // With the page margins at zero, this inset is the whole margin: 472 / 600 inch, about 20 mm.
    const TPrintRect area{472, 472, writer.width() - 472, writer.height() - 472};
    const int chars = printer.LineLength(columnsOf, _Jupiter);
    for (int page = 1; page <= 3; ++page) {
      // The writer already starts on a first page, so a new one is begun only between pages;
      // otherwise the PDF would open with an empty page.
      if (page > 1) writer.newPage();
      EXPECT_TRUE(printer.PrintPage(page, painter, area, 600, QStringLiteral("Liberation Mono"), 8, 20, columnsOf,
                                    _Jupiter, nullptr, chars));
    }
  }
  const QStringList pages = PdfPages(pdf);
  ASSERT_EQ(pages.size(), 3);
  EXPECT_EQ(RecordNumbers(pages[0]).size(), 20);
  // The last page holds file indexes 40 to 44, printed as 41 to 45.
  EXPECT_EQ(RecordNumbers(pages[2]), (QList<int>{41, 42, 43, 44, 45}));
  EXPECT_TRUE(pages[2].contains(env.Text(_DlgPrintListHeaderPrintoutSingleDrifts).trimmed()));
}
