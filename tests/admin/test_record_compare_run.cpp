// The comparison run without its window: the protocol head with the column
// list of each kind, pairing by name, order-bound and order-free comparison,
// and the lenient tolerances.

#include "admin/record_compare_run.h"

#include "../records/record_file_fixtures.h"
#include "base/text_format.h"
#include "frame_test_util.h"
#include "records/record_file.h"
#include "records/visibility_columns.h"
#include "settings/config.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QDir>

#include <atomic>
#include <functional>
#include <thread>

namespace {

using recordfiles::Days;
using recordfiles::WriteFixture;

// A test writes two sets of files under mFolder, runs the comparison through Compare and reads the
// outcome from the result and the protocol. The protocol's wording comes from the configuration,
// so several tests compare the number of lines of two runs instead of their text.
class RecordCompareRun : public ::testing::Test {
 protected:
  TRecordWizardContext Context(TRecordWizardKind kind = TRecordWizardKind::kMeasurements) {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    return MakeRecordWizardContext(mConfig, kind, true);
  }
  // A measurement file whose records get their System II longitude from sys2.
  QString Measurements(const QString& name, const std::vector<double>& jds,
                       const std::function<double(int)>& sys2 = {}) {
    // The file class is chosen by name, and MakeRecord gets the same path, so the records fit the
    // file. Subfolders such as "two" must exist before the call.
    const QString path = mFolder.file(name);
    auto file = CreateObjectFileForName(_Jupiter, path, false, true, false);
    EXPECT_TRUE(file && file->OpenObjectFile());
    for (size_t i = 0; i < jds.size(); ++i) {
      auto r = recordfiles::MakeRecord(path, jds[i]);
      // The function gets the record's index. Without it two files made from the same dates hold
      // equal records.
      if (sys2) r->SetLongitudeInSystem(2, sys2(int(i)), false);
      EXPECT_TRUE(file->AppendObject(*r));
    }
    EXPECT_TRUE(file->CloseObjectFile());
    return path;
  }
  // Empties the log first, so the protocol afterwards belongs to this run alone; a test that needs
  // two protocols copies the first. mColumns is passed as it stands, so a column switched off
  // beforehand counts for the next run. mProgress is not reset.
  TCompareRunResult Compare(const QStringList& a, const QStringList& b, bool full, bool lenient) {
    mLog.Clear();
    return RunRecordCompare(Context(), a, b, full, lenient, mColumns, mLog, mProgress);
  }
  // The protocol lines that hold text.
  int ProtocolLinesWith(const QString& text) const {
    // Counts lines, not occurrences: a line that holds the text twice adds 1.
    int n = 0;
    for (const QString& l : mLog.Protocol()) n += l.contains(text) ? 1 : 0;
    return n;
  }

  frametest::ProgramFolder mProgram;
  TClassConfig mConfig{false, false};
  testutil::TempFolder mFolder;
  TRecordWizardLog mLog;
  TProgress mProgress;
  TClassVisibilityMeasurementsColumns mColumns{_Jupiter, false, true};
};

}  // namespace

TEST_F(RecordCompareRun, HeadListsTheOptionsAndTheColumnsOfEachKind) {
  struct Case {
    TRecordWizardKind kind;
    // Each kind has its own column class, so a case carries a function that builds it and hands it
    // over through the common base.
    std::function<std::unique_ptr<TClassVisibilityColumnsAbstract>()> make;
    int lines;
    TStringID last;
  };
  const Case cases[] = {
      {TRecordWizardKind::kMeasurements,
       [] { return std::make_unique<TClassVisibilityMeasurementsColumns>(_Jupiter, false, true); }, 16,
       _DlgPrintListColumnsChannel},
      {TRecordWizardKind::kCentralMeridianTimings,
       [] { return std::make_unique<TClassVisibilityCentralMeridianTimingColumns>(_Jupiter, false, true); }, 15,
       _DlgPrintListColumnsOrientation},
      {TRecordWizardKind::kSelections,
       [] { return std::make_unique<TClassVisibilitySelectionsColumns>(_Jupiter, false, true); }, 20,
       _DlgPrintListColumnsObserver},
      {TRecordWizardKind::kPositionalAverages,
       [] { return std::make_unique<TClassVisibilityPositionalAveragesColumns>(_Jupiter, false, true); }, 15,
       _DlgPrintListColumnsNumberOfObjPosLat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    const auto columns = c.make();
    const QStringList lines = CompareColumnLines(Context(c.kind), *columns);
    // Has to end the test on a wrong count, because the first and last line are read next.
    ASSERT_EQ(lines.size(), c.lines);
    EXPECT_EQ(lines[0], GetCheckMark(true) + mConfig.GetIDStringWithoutUnderline(_DlgPrintListColumnsObjectCode));
    EXPECT_EQ(lines.last(), GetCheckMark(true) + mConfig.GetIDStringWithoutUnderline(c.last));
  }
  // One column is switched off so that the head must show both kinds of check mark.
  mColumns.mData.mViewLongSy2 = false;
  const QStringList head = CompareProtocolHead(Context(), true, false, mColumns);
  // Eight lines from index 2: the title, a blank, the two options with their marks, a blank, the
  // group heading, a blank and the first column. The flags true and false passed above appear as
  // the checked and the unchecked option.
  EXPECT_EQ(head.mid(2, 8),
            (QStringList{mConfig.GetIDString(_DlgComparision_03), QString(),
                         GetCheckMark(true) + mConfig.GetIDStringWithoutUnderline(_DlgComparision_07),
                         GetCheckMark(false) + mConfig.GetIDStringWithoutUnderline(_DlgComparision_08), QString(),
                         mConfig.GetIDStringWithoutUnderline(_DlgPrintListColumnsGroupCompare), QString(),
                         GetCheckMark(true) + mConfig.GetIDStringWithoutUnderline(_DlgPrintListColumnsObjectCode)}));
  // A column that is switched off is still listed, with an empty mark.
  EXPECT_TRUE(head.contains(GetCheckMark(false) + mConfig.GetIDStringWithoutUnderline(_DlgPrintListColumnsLong2)));
  EXPECT_EQ(head.last(), ProtocolSeparator());
}

TEST_F(RecordCompareRun, FilesPairByNameWithoutRegardToCaseAndOneToOneWhateverTheNames) {
  const QString a = Measurements("A.mea", Days({0, 1}));
  const QString b = Measurements("B.mea", Days({5}));
  ASSERT_TRUE(QDir().mkpath(mFolder.path() + "two"));
  // Differs from A.mea in the case of both name and ending, and holds the same dates.
  const QString a2 = Measurements("two/a.MEA", Days({0, 1}));
  // One file in each list: compared whatever the names.
  TCompareRunResult r = Compare({b}, {a2}, false, false);
  // B.mea and a.MEA share neither name nor number of records and are compared all the same.
  EXPECT_EQ(r.mFilesCompared, 1);
  EXPECT_FALSE(r.mCancelled);
  // Two against one: A pairs with a.MEA, B has no partner.
  r = Compare({a, b}, {a2}, false, false);
  EXPECT_EQ(r.mFilesCompared, 1);
  // The file without a partner is named in exactly one line of the second run's protocol.
  EXPECT_EQ(ProtocolLinesWith(QStringLiteral("B.mea")), 1);
}

TEST_F(RecordCompareRun, ReorderedFilesDifferByPositionAndAgreeAsWholeFiles) {
  const QString a = Measurements("a.mea", Days({0, 1, 2}));
  ASSERT_TRUE(QDir().mkpath(mFolder.path() + "two"));
  // The same three dates moved round by one place. By position the pairs are 0 and 2, 1 and 0, 2
  // and 1, so none agrees, while as a set the records are equal.
  const QString b = Measurements("two/a.mea", Days({2, 0, 1}));
  Compare({a}, {b}, false, false);
  const QStringList ordered = mLog.Protocol();
  Compare({a}, {b}, true, false);
  const QStringList full = mLog.Protocol();
  // The order-bound protocol holds the three differing pairs' lines; the full compare none.
  EXPECT_GT(ordered.size(), full.size() + 3);
  const QString ok = mConfig.GetIDString(_DlgConverting_OK);
  int fullOk = 0;
  // Picks the header line of the pair: it names the file and ends with the OK text.
  for (const QString& l : full) fullOk += l.contains(QStringLiteral("a.mea")) && l.endsWith(ok) ? 1 : 0;
  EXPECT_EQ(fullOk, 1);  // nothing found: "OK" ends the pair's header line
}

TEST_F(RecordCompareRun, OneDegreeInSystemTwoDiffersStrictlyAndAgreesLeniently) {
  // Both files hold one record of the same date; only the System II longitude differs, 100 against
  // 101 degrees.
  const QString a = Measurements("a.mea", Days({0}), [](int) { return 100.0; });
  ASSERT_TRUE(QDir().mkpath(mFolder.path() + "two"));
  const QString b = Measurements("two/a.mea", Days({0}), [](int) { return 101.0; });
  Compare({a}, {b}, false, false);
  const QStringList strict = mLog.Protocol();
  Compare({a}, {b}, false, true);
  const QStringList lenient = mLog.Protocol();
  // The difference adds lines to the strict protocol that the lenient one does not have.
  EXPECT_GT(strict.size(), lenient.size());
  // Without System II among the columns they agree strictly too.
  mColumns.mData.mViewLongSy2 = false;
  Compare({a}, {b}, false, false);
  EXPECT_EQ(mLog.Protocol().size(), lenient.size());
}

TEST_F(RecordCompareRun, AStopEndsWithTheCancelLine) {
  const QString a = Measurements("a.mea", Days({0, 1}));
  ASSERT_TRUE(QDir().mkpath(mFolder.path() + "two"));
  const QString b = Measurements("two/a.mea", Days({0, 1}));
  // Requested before the run starts. Compare leaves mProgress alone, so the run finds the stop
  // pending.
  mProgress.RequestStop();
  const TCompareRunResult r = Compare({a}, {b}, false, false);
  EXPECT_TRUE(r.mCancelled);
  EXPECT_TRUE(mLog.Protocol().contains(mConfig.GetIDString(_DlgComparision_26)));
}

// The memo shows each pair as it is compared, not only once all are: a stop
// asked for as soon as the first line is shown ends the run before its end.
TEST_F(RecordCompareRun, TheMemoShowsEachPairAsItGoes) {
  ASSERT_TRUE(QDir().mkpath(mFolder.path() + "two"));
  std::vector<double> days;
  // Six pairs of 4000 records each give the run enough work that the stop can reach it before the
  // last pair.
  for (int i = 0; i < 4000; ++i) days.push_back(2451545.0 + i * 0.01);
  QStringList one, two;
  for (int i = 0; i < 6; ++i) {
    const QString name = QStringLiteral("f%1.mea").arg(i);
    one << Measurements(name, days);
    two << Measurements("two/" + name, days);
  }
  // Done before the thread starts, so that a line seen in the memo can only come from this run.
  mProgress.Reset();
  mLog.Clear();
  // Written by the run's thread while the test polls it, hence atomic. The plain result r is read
  // only after join, when the thread has finished writing it.
  std::atomic<bool> over{false};
  TCompareRunResult r;
  std::thread run([&] {
    r = RunRecordCompare(Context(), one, two, false, false, mColumns, mLog, mProgress);
    over = true;
  });
  // Also ends when the run is over, so a memo filled only at the end does not use up the whole
  // wait; the check for the cancellation fails then. It must stay an EXPECT: leaving the test here
  // would destroy a thread that has not been joined, which terminates the program.
  EXPECT_TRUE(testutil::WaitFor([&] { return over || mLog.MemoCount() > 0; }, 60000));
  mProgress.RequestStop();
  run.join();
  EXPECT_TRUE(r.mCancelled);
  // Fewer than all six pairs shows that the stop took effect during the run.
  EXPECT_LT(r.mFilesCompared, 6);
}
