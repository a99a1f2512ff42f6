// The list of observers without its window: the line layout of file and
// measurer items, the blocks of the current and the old kind, the sort
// orders, and a folder that does not exist.

#include "admin/observer_report.h"

#include "../records/record_file_fixtures.h"
#include "frame_test_util.h"
#include "records/measurement_files.h"
#include "settings/config.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

using recordfiles::Days;

// Tests write real files into mFolder, build a request with Request and compare the returned lines
// by index or by their beginning. Expected headings, dates and planet names come from the same
// mConfig that the report uses, so the checks fix the layout and the order, not the wording.
class ObserverReportTest : public ::testing::Test {
 protected:
  TRecordWizardContext Context(TRecordWizardKind kind = TRecordWizardKind::kMeasurements, TPlanet body = _Jupiter) {
    mConfig.mGlobalData.mApplicationPlanet = body;
    return MakeRecordWizardContext(mConfig, kind, true);
  }
  // The request covers the whole test folder. Its date callback holds a pointer to the fixture and
  // must not be used after it.
  TObserverReportRequest Request(TListOfObserversSortionOptions option) const {
    TObserverReportRequest r;
    r.mFolder = mFolder.path();
    r.mOption = option;
    r.mCaption = QStringLiteral("Caption");
    r.mFullDate = [this](double jd) { return mConfig.GetFullDatumStr(jd); };
    return r;
  }
  // A measurement file with header texts and records of the given dates and measurers.
  void Write(const QString& name, const QString& observer, const QString& address, const std::vector<double>& jds,
             const QStringList& measurers = {}) {
    const QString path = mFolder.file(name);
    TClassObjectFileMEA file(_Jupiter, path, false, true, false);
    file.SetHeaderName(observer);
    file.SetHeaderAddress(address);
    // As an ASSERT in a helper, a failure ends only Write; the test itself continues.
    ASSERT_TRUE(file.OpenObjectFile());
    for (size_t i = 0; i < jds.size(); ++i) {
      TClassObjectPositionMeasurement r(_Jupiter, _PlanetEarth);
      r.SetJulianDate(jds[i]);
      // The list of measurers may be shorter than the list of dates; the records beyond its end
      // keep the code they were created with.
      if (i < size_t(measurers.size())) r.mData.mMeasurerCode_ANSI.SetBytes(measurers[int(i)].toLatin1());
      ASSERT_TRUE(file.AppendObject(r));
    }
    file.SetChangedFlag(true);
    ASSERT_TRUE(file.CloseObjectFile());
  }
  // Gives the first matching line, or -1 when there is none. The match is case-sensitive and
  // covers only the beginning of the line.
  static int IndexOfLineStarting(const QStringList& lines, const QString& start) {
    for (int i = 0; i < lines.size(); ++i)
      if (lines[i].startsWith(start)) return i;
    return -1;
  }

  frametest::ProgramFolder mProgram;
  TClassConfig mConfig{false, false};
  testutil::TempFolder mFolder;
  TProgress mProgress;
};

constexpr int kHeadLines = 9;

}  // namespace

TEST(ObserverReportMasks, CurrentKindFirstThenTheOldKindOfTheBody) {
  struct Case {
    TRecordWizardKind kind;
    TPlanet body;
    QStringList masks;
  };
  // The order within each list matters, since the report shows the old kind's block after the
  // current one. Mars has no old kind and gets a single mask.
  const Case cases[] = {
      {TRecordWizardKind::kMeasurements, _Jupiter, {"/d/*.mea", "/d/*.mes"}},
      {TRecordWizardKind::kMeasurements, _Saturn, {"/d/*.mea", "/d/*.sme"}},
      {TRecordWizardKind::kMeasurements, _Mars, {"/d/*.mea"}},
      {TRecordWizardKind::kCentralMeridianTimings, _Jupiter, {"/d/*.cmt", "/d/*.zmp"}},
      {TRecordWizardKind::kCentralMeridianTimings, _Saturn, {"/d/*.cmt", "/d/*.szm"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ObserverReportMasks(QStringLiteral("/d"), c.kind, c.body), c.masks);
}

TEST_F(ObserverReportTest, FileLinesAddressLinesAndTheOldKindsBlock) {
  // Both texts are longer than their columns: the file name must be cut to 20 characters and the
  // 35 letters N to 30.
  Write("a_very_long_observer_file_name.mea", QString(35, QLatin1Char('N')),
        QStringLiteral("Line one\r\nLine two\r\nLine three"), Days({0, 10}));
  Write("b.mea", QStringLiteral("Bea"), QString(), Days({1}));
  ASSERT_TRUE(recordfiles::WriteFixture(mFolder.file("old.mes"), Days({2})));
  const QStringList r = ObserverReport(Context(), Request(_ObserverName), mProgress);
  ASSERT_GT(r.size(), kHeadLines);
  // The dashed lines are as long as the column heading.
  const QString dashes(int(mConfig.GetIDString(_DlgListOfObservers11).size()), QLatin1Char('-'));
  EXPECT_EQ(r[0], dashes);
  // The text after the last comma is taken from the line under test, so only what stands before it
  // is checked.
  EXPECT_EQ(r[1], QStringLiteral("Taliskor %1 (%2), Caption, ")
                          .arg(TClassConfig::GetApplicationVersionString(), mConfig.PlanetName(_Jupiter)) +
                      r[1].section(QStringLiteral(", "), -1));
  EXPECT_TRUE(r[2].contains(QStringLiteral("(3 ")));  // three files counted
  EXPECT_EQ(r[3], mConfig.GetIDString(_DlgListOfObservers02) + ": " + mConfig.GetIDString(_DlgListOfObservers03));
  EXPECT_EQ(r[6], mConfig.GetIDString(_DlgListOfObservers11));
  EXPECT_EQ(r.last(), dashes);

  const QString date0 = mConfig.GetFullDatumStr(recordfiles::kDay0);
  const QString date10 = mConfig.GetFullDatumStr(recordfiles::kDay0 + 10);
  const int a = kHeadLines;
  // The columns are 20 characters of file name, 2 blanks, 30 of observer, 1 blank, 7 for the
  // right-aligned count and 5 blanks, then the period from first to last record.
  EXPECT_EQ(r[a], QStringLiteral("a_very_long_observe") + QLatin1Char('r') + "  " + QString(30, QLatin1Char('N')) +
                      " " + QStringLiteral("      2") + "     " + date0 + " - " + date10);
  // Address lines start under the observer, at column 22. The first one is also padded through the
  // empty count column, 22 + 30 + 1 + 7 + 5 = 65 characters; the following ones end after 52.
  EXPECT_EQ(r[a + 1], QString(22, QLatin1Char(' ')) + QStringLiteral("Line one").leftJustified(30) + " " +
                          QString(7, QLatin1Char(' ')) + "     ");
  EXPECT_EQ(r[a + 2], QString(22, QLatin1Char(' ')) + QStringLiteral("Line two").leftJustified(30));
  EXPECT_EQ(r[a + 3], QString(22, QLatin1Char(' ')) + QStringLiteral("Line three").leftJustified(30));
  EXPECT_EQ(r[a + 4], QString());
  EXPECT_TRUE(r[a + 5].startsWith(QStringLiteral("b.mea")));
  // An observer without an address still gets the first address line, here all 65 blanks, and then
  // the empty line that closes an item.
  EXPECT_EQ(r[a + 6], QString(65, QLatin1Char(' ')));  // an empty address
  EXPECT_EQ(r[a + 7], QString());
  // The old kind's block follows the current one.
  EXPECT_GT(IndexOfLineStarting(r, QStringLiteral("old.mes")), a + 7);
}

TEST_F(ObserverReportTest, SortOrdersAndMeasurerCounts) {
  // The three files are built so that the sort orders differ. They hold 3, 2 and 1 records, begin
  // on days 0, 5 and 50, end on days 2, 40 and 50, and span 2, 35 and 0 days. Counts, time ranges
  // and ends go from largest to smallest, beginnings from earliest to latest.
  Write("x.mea", QStringLiteral("X"), QString(), Days({0, 1, 2}), {"abc", "ABC", "Q"});
  Write("y.mea", QStringLiteral("Y"), QString(), Days({5, 40}), {"q", "abc"});
  Write("z.mea", QStringLiteral("Z"), QString(), Days({50}), {"zz"});
  struct Case {
    TListOfObserversSortionOptions option;
    QStringList order;
  };
  for (const Case& c :
       {Case{_ObserverName, {"x.mea", "y.mea", "z.mea"}}, Case{_NumberOfObservations, {"x.mea", "y.mea", "z.mea"}},
        Case{_BeginOfObservations, {"x.mea", "y.mea", "z.mea"}},
        Case{_TimeRangeOfObservations, {"y.mea", "x.mea", "z.mea"}},
        Case{_EndOfObservations, {"z.mea", "y.mea", "x.mea"}}}) {
    SCOPED_TRACE(int(c.option));
    const QStringList r = ObserverReport(Context(), Request(c.option), mProgress);
    std::vector<int> at;
    for (const QString& name : c.order) at.push_back(IndexOfLineStarting(r, name));
    // A name that is not found has index -1 and breaks the chain at whichever place it stands.
    EXPECT_TRUE(at[0] >= 0 && at[0] < at[1] && at[1] < at[2]);
  }
  // Measurers: codes without regard to case, most measurements first.
  const QStringList m = ObserverReport(Context(), Request(_MeasurerName), mProgress);
  // Sorting by measurer also changes the column heading.
  EXPECT_EQ(m[6], mConfig.GetIDString(_DlgListOfObservers12));
  // The code abc occurs in x.mea on days 0 and 1, the second time as ABC, and in y.mea on day 40.
  // That makes 3 measurements from day 0 to day 40, added up across files.
  const QString expected = QStringLiteral("abc").leftJustified(20) + "  " + QStringLiteral("      3") + "     " +
                           mConfig.GetFullDatumStr(recordfiles::kDay0) + " - " +
                           mConfig.GetFullDatumStr(recordfiles::kDay0 + 40);
  EXPECT_EQ(m[kHeadLines], expected);
  // Q and q together make 2 measurements and come before zz with 1. The blank in the pattern makes
  // sure that the code ends there.
  EXPECT_TRUE(m[kHeadLines + 1].startsWith(QStringLiteral("Q ")));
  EXPECT_TRUE(m[kHeadLines + 2].startsWith(QStringLiteral("zz ")));
}

TEST_F(ObserverReportTest, AMissingFolderGivesTheHeadOnlyAndAStopGivesNothing) {
  TObserverReportRequest request = Request(_ObserverName);
  // This folder is never created. The report still has its nine head lines and the closing line,
  // with a count of 0 files.
  request.mFolder = mFolder.path() + "gone";
  const QStringList r = ObserverReport(Context(), request, mProgress);
  EXPECT_EQ(r.size(), kHeadLines + 1);
  EXPECT_TRUE(r[2].contains(QStringLiteral("(0 ")));
  // With a file in place, the empty result below can come only from the stop. Not even the head is
  // returned then.
  Write("x.mea", QStringLiteral("X"), QString(), Days({0}));
  mProgress.RequestStop();
  EXPECT_TRUE(ObserverReport(Context(), Request(_ObserverName), mProgress).isEmpty());
}
