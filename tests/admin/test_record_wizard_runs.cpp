// The runs of the test, repair and sort wizards without their windows: the
// protocol heads, the per-file lines, cancelling and the summaries, over
// small record files written through the record classes.

#include "admin/record_wizard_runs.h"

#include "../records/record_file_fixtures.h"
#include "base/text_format.h"
#include "frame_test_util.h"
#include "records/measurement_files.h"
#include "records/record_file.h"
#include "settings/config.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace {

using recordfiles::Days;
using recordfiles::FileBytes;
using recordfiles::WriteFixture;

// Runs the test, repair and sort of record files without a window and checks the returned counts,
// the log lines and what is left in the files. Context stores the body in the shared mConfig
// before building the run's context; it is read-only by default, and the tests that repair or sort
// pass false. Cancelling is played through mProgress, either by a stop requested before the run or
// by wrapping the context's mCreateObjectFile so that the request comes when a chosen file is
// reached. Tests that make several runs clear mLog between them, so that lines of one run cannot
// satisfy checks of the next.
class RecordWizardRuns : public ::testing::Test {
 protected:
  TRecordWizardContext Context(TRecordWizardKind kind, TPlanet body = _Jupiter, bool readOnly = true) {
    mConfig.mGlobalData.mApplicationPlanet = body;
    return MakeRecordWizardContext(mConfig, kind, readOnly);
  }
  QString T(TStringID id) const { return mConfig.GetIDString(id); }
  QString F(TStringID id, const QStringList& args) const { return FormatText(T(id), args); }
  // A file of another body: a Jupiter file whose header names Saturn.
  QString SaturnFile(const QString& name) {
    const QString path = mFolder.file(name);
    // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(WriteFixture(path, Days({0, 1})));
    // Only the header is altered; the records stay as the fixture wrote them, so a run has to go
    // by the header to notice the other body.
    QByteArray bytes = FileBytes(path);
    bytes[16] = char(_Saturn);  // the body byte of the header
    recordfiles::PutBytes(path, bytes);
    return path;
  }

  frametest::ProgramFolder mProgram;
  TClassConfig mConfig{false, false};
  testutil::TempFolder mFolder;
  TRecordWizardLog mLog;
  // A stop request holds for the rest of a test, but GoogleTest builds a new fixture object for
  // each test, so it does not reach the next one.
  TProgress mProgress;
};

// Counts the option lines from index from up to, but not including, to. The prefix is what ticked
// and unticked boxes have in common, so both are counted. The bounds must lie within the list.
int OptionLines(const QStringList& lines, int from, int to) {
  int n = 0;
  for (int i = from; i < to; ++i) n += lines[i].startsWith(QStringLiteral("    [")) ? 1 : 0;
  return n;
}

}  // namespace

// The other tests build their expected lines with these functions, so the literal text is fixed
// here. OptionLines relies on the four blanks and the bracket.
TEST(RecordWizardMarks, CheckMarksAndSeparator) {
  EXPECT_EQ(GetCheckMark(true), QStringLiteral("    [x] "));
  EXPECT_EQ(GetCheckMark(false), QStringLiteral("    [ ] "));
  EXPECT_EQ(ProtocolSeparator(), QString(78, QLatin1Char('-')));
}

TEST_F(RecordWizardRuns, TestHeadListsTheOptionsOfKindAndBody) {
  struct Case {
    TRecordWizardKind kind;
    TPlanet body;
    int errors, warnings;
  };
  // The option total is the same for both bodies of a kind, only split differently: measurements
  // have 11 + 5 on Jupiter and 10 + 6 on Saturn, averages 5 + 4 and 4 + 5. One option moves from
  // the errors to the warnings on Saturn.
  for (const Case& c :
       {Case{TRecordWizardKind::kMeasurements, _Jupiter, 11, 5}, Case{TRecordWizardKind::kMeasurements, _Saturn, 10, 6},
        Case{TRecordWizardKind::kCentralMeridianTimings, _Mars, 11, 5},
        Case{TRecordWizardKind::kSelections, _Jupiter, 14, 5},
        Case{TRecordWizardKind::kPositionalAverages, _Jupiter, 5, 4},
        Case{TRecordWizardKind::kPositionalAverages, _Saturn, 4, 5}}) {
    SCOPED_TRACE(int(c.kind) * 100 + c.body);
    const auto ctx = Context(c.kind, c.body);
    TTestOptions options;
    options.mCheckWarnings = true;
    // Unticking one box shows that an option switched off is still listed, with an empty mark, and
    // so still counts in the totals.
    options.mChecked[3] = false;  // date and time
    const QStringList head = TestProtocolHead(ctx, FillTestSet(options, c.body));
    // The heading of the warnings divides the head: option lines before it are errors, those after
    // it warnings.
    const int warningsAt =
        int(head.indexOf(QStringLiteral("  ") + mConfig.GetIDStringWithoutUnderline(_DlgTest_CheckWarnings)));
    // indexOf gives -1 for a missing heading, which must not be used as a list position below.
    ASSERT_GT(warningsAt, 0);
    EXPECT_EQ(OptionLines(head, 0, warningsAt), c.errors);
    EXPECT_EQ(OptionLines(head, warningsAt, int(head.size())), c.warnings);
    EXPECT_TRUE(head.contains(GetCheckMark(false) + mConfig.GetIDStringWithoutUnderline(_DlgTest_CheckJDError)));
    EXPECT_EQ(head.mid(head.size() - 3), (QStringList{QString(), ProtocolSeparator(), QString()}));
  }
}

// A flag is set only if its group is switched on, and the body decides the group of the region
// latitude. With errors alone it is off for Saturn and on for Jupiter; with warnings alone it is
// on for Saturn.
TEST_F(RecordWizardRuns, TestSetFollowsTheGroupsAndTheBody) {
  TTestOptions options;
  options.mCheckErrors = true;
  options.mCheckWarnings = false;
  TObjectTestSet set = FillTestSet(options, _Saturn);
  EXPECT_TRUE(set.mWithEcJDError);
  EXPECT_TRUE(set.mWithEcInstrumentError);  // hidden boxes stay ticked
  EXPECT_FALSE(set.mWithEcPhaseError);
  EXPECT_FALSE(set.mWithEcRegionLatitude);  // a warning on Saturn
  EXPECT_TRUE(set.mWithEcFileError);
  set = FillTestSet(options, _Jupiter);
  EXPECT_TRUE(set.mWithEcRegionLatitude);
  // The groups are now swapped, so the file and date flags that were on for Saturn have to go off.
  options.mCheckErrors = false;
  options.mCheckWarnings = true;
  set = FillTestSet(options, _Saturn);
  EXPECT_TRUE(set.mWithEcRegionLatitude);
  EXPECT_FALSE(set.mWithEcFileError);
  EXPECT_FALSE(set.mWithEcJDError);
}

TEST_F(RecordWizardRuns, TestWithBothGroupsOffStillCountsRecords) {
  const QString a = mFolder.file(QStringLiteral("a.mea"));
  ASSERT_TRUE(WriteFixture(a, Days({0, 1, 2})));
  TTestOptions options;
  // With nothing to check, the run still has to read the file through, since the record count
  // comes from that.
  options.mCheckErrors = false;
  options.mCheckWarnings = false;
  const auto r = RunRecordTest(Context(TRecordWizardKind::kMeasurements), {a}, options, mLog, mProgress);
  EXPECT_EQ(r.mTestedFiles, 1);
  EXPECT_EQ(r.mRecords, 3);
  const QStringList protocol = mLog.Protocol();
  // With no findings to list, the OK stands on the same line as the file name.
  EXPECT_TRUE(protocol.contains(F(_DlgConverting_26, {a}) + T(_DlgConverting_OK)));
  EXPECT_EQ(protocol.last(), F(_DlgConverting_21d, {QStringLiteral("3")}));
  EXPECT_TRUE(mLog.Memo().contains(F(_DlgConverting_26, {a}) + T(_DlgConverting_Done)));
  // Both logs close with the same record total.
  EXPECT_EQ(mLog.Memo().last(), protocol.last());
}

TEST_F(RecordWizardRuns, TestNamesAFileOfAnotherBodyAndSkipsIt) {
  const QString a = mFolder.file(QStringLiteral("a.mea"));
  ASSERT_TRUE(WriteFixture(a, Days({0})));
  const QString s = SaturnFile(QStringLiteral("s.mea"));
  TTestOptions options;
  options.mCheckWarnings = true;
  const auto r = RunRecordTest(Context(TRecordWizardKind::kMeasurements), {a, s}, options, mLog, mProgress);
  EXPECT_EQ(r.mTestedFiles, 1);
  // The message is joined from three pieces: the opening text, the path, and the name of the body
  // found in the header.
  const QString message = T(_DlgSelection05) + s + F(_DlgSelection06a, {mConfig.PlanetName(_Saturn)});
  EXPECT_TRUE(mLog.Protocol().contains(message));
  EXPECT_TRUE(mLog.Memo().contains(message));
  // The body is noticed before the test is announced, so no test line appears for this file.
  EXPECT_FALSE(mLog.Protocol().contains(F(_DlgConverting_26, {s})));
  // The skipped file stays in the number of files given: one tested of two.
  EXPECT_TRUE(mLog.Protocol().contains(F(_DlgTest_21, {QStringLiteral("1"), QStringLiteral("2")})));
  EXPECT_TRUE(mLog.Protocol().contains(F(_DlgTest_21a, {QString::number(r.mErrors)})));
  EXPECT_TRUE(mLog.Protocol().contains(F(_DlgTest_21b, {QString::number(r.mWarnings)})));
}

TEST_F(RecordWizardRuns, CancelInTheSecondOfThreeFilesTestsOneFile) {
  QStringList files;
  for (const char* n : {"a.mea", "b.mea", "c.mea"}) {
    files << mFolder.file(QString::fromLatin1(n));
    ASSERT_TRUE(WriteFixture(files.last(), Days({0, 1, 2, 3})));
  }
  auto ctx = Context(TRecordWizardKind::kMeasurements);
  // A copy of the original factory is kept first; the replacement calls it, and through the
  // context it would call itself without end.
  const auto create = ctx.mCreateObjectFile;
  ctx.mCreateObjectFile = [&](const QString& name) {
    // The stop comes before the second file object is even created, so a.mea has been tested in
    // full and b.mea is entered with the stop pending.
    if (name == files[1]) mProgress.RequestStop();  // the user presses Cancel here
    return create(name);
  };
  const auto r = RunRecordTest(ctx, files, TTestOptions(), mLog, mProgress);
  EXPECT_TRUE(r.mCancelled);
  EXPECT_EQ(r.mTestedFiles, 1);
  // Four records from a.mea and at least one from b.mea make five.
  EXPECT_GE(r.mRecords, 5);  // the record reached in the second file counts
  const QStringList protocol = mLog.Protocol();
  EXPECT_TRUE(protocol.contains(T(_DlgTest_13)));
  // The third path must not occur anywhere in the protocol, not even in a message about skipping
  // it.
  EXPECT_FALSE(protocol.join('\n').contains(files[2]));
  EXPECT_TRUE(protocol.contains(F(_DlgTest_21, {QStringLiteral("1"), QStringLiteral("3")})));
}

TEST_F(RecordWizardRuns, RepairSummaryHasReferenceLinesOnlyWhereRecordsHaveThem) {
  struct Case {
    TRecordWizardKind kind;
    const char* name;
    bool references;
  };
  // Measurements and selections get the reference line in their summary, timings do not.
  for (const Case& c : {Case{TRecordWizardKind::kMeasurements, "m.mea", true},
                        Case{TRecordWizardKind::kCentralMeridianTimings, "t.cmt", false},
                        Case{TRecordWizardKind::kSelections, "s.wse", true}}) {
    SCOPED_TRACE(c.name);
    const QString f = mFolder.file(QString::fromLatin1(c.name));
    ASSERT_TRUE(WriteFixture(f, Days({0, 1})));
    // The log is shared by all rows; without clearing it, a reference line from the measurements
    // could be found when the timings are checked.
    mLog.Clear();
    const auto r = RunRecordRepair(Context(c.kind, _Jupiter, false), {f}, mLog, mProgress);
    EXPECT_EQ(r.mRepairedFiles, 1);
    const QString all = mLog.Protocol().join('\n');
    // The erroneous count comes before the valid one, both taken from the result of the run.
    const QString refLine = F(_DlgConverting_21f, {QString::number(r.mCounts.numberOfErroneousReferences),
                                                   QString::number(r.mCounts.numberOfValidReferences)});
    EXPECT_EQ(mLog.Protocol().contains(refLine), c.references);
    EXPECT_TRUE(all.contains(F(_DlgRepair_21, {QStringLiteral("1"), QStringLiteral("1")})));
    EXPECT_TRUE(mLog.Protocol().first().contains(mConfig.PlanetName(_Jupiter)));
  }
}

TEST_F(RecordWizardRuns, RepairLeavesOtherBodyAndStoppedFilesByteIdentical) {
  const QString s = SaturnFile(QStringLiteral("s.mea"));
  const QString a = mFolder.file(QStringLiteral("a.mea"));
  ASSERT_TRUE(WriteFixture(a, Days({5, 1, 3})));
  // Whole files are compared, not dates, so a change to the header alone would show as well.
  const QByteArray before = FileBytes(a), saturnBefore = FileBytes(s);
  // The stop is pending before the run starts: s.mea is left alone for its body and a.mea for the
  // stop, so neither may be rewritten.
  mProgress.RequestStop();
  const auto r = RunRecordRepair(Context(TRecordWizardKind::kMeasurements, _Jupiter, false), {s, a}, mLog, mProgress);
  EXPECT_TRUE(r.mCancelled);
  EXPECT_EQ(r.mRepairedFiles, 0);
  EXPECT_EQ(FileBytes(a), before);
  EXPECT_EQ(FileBytes(s), saturnBefore);
  EXPECT_TRUE(mLog.Protocol().contains(T(_DlgRepair_13)));
}

// A file cut 50 bytes into its 32nd record: the test counts it as an error
// and the repair says it left it out, both naming the record.
TEST_F(RecordWizardRuns, TestAndRepairNameARecordTheFileEndCutsShort) {
  const QString whole = mFolder.file(QStringLiteral("whole.mea"));
  std::vector<double> jds;
  for (int d = 0; d < 32; ++d) jds.push_back(recordfiles::kDay0 + d);
  ASSERT_TRUE(WriteFixture(whole, jds));
  const QByteArray bytes = FileBytes(whole);
  // All 32 records have the same size, so it follows from the file size less the header.
  const int recordSize = int(bytes.size() - kObjectFileHeaderSize) / 32;
  const struct {
    const char* what;
    int keep;  // bytes of the 32nd record kept
  } cases[] = {{"whole file", recordSize}, {"cut 50 bytes into the last record", 50}};
  // Set by the whole file and used by the cut one, so the whole file has to stay the first case.
  int errorsPerRecord = -1;  // the fixture's records give findings of their own
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString f = mFolder.file(QStringLiteral("cut.mea"));
    // Header, 31 full records and c.keep bytes of the last. With keep equal to recordSize this
    // gives the complete file again.
    recordfiles::PutBytes(f, bytes.left(kObjectFileHeaderSize + 31 * recordSize + c.keep));
    const bool cut = c.keep < recordSize;
    mLog.Clear();
    const auto tested = RunRecordTest(Context(TRecordWizardKind::kMeasurements), {f}, TTestOptions(), mLog, mProgress);
    EXPECT_EQ(tested.mRecords, cut ? 31 : 32);
    // The division presumes that each fixture record gives the same number of findings.
    if (!cut) errorsPerRecord = tested.mErrors / 32;
    // For the cut file this is 31 times the errors per record, plus one for the cut itself. The
    // incomplete record is not counted as a record, so it adds no findings of its own.
    EXPECT_EQ(tested.mErrors, errorsPerRecord * tested.mRecords + (cut ? 1 : 0));
    const QString testLine =
        QStringLiteral("  ") + F(_DlgTestCutRecord, {QStringLiteral("32"), QString::number(c.keep)});
    EXPECT_EQ(mLog.Protocol().contains(testLine), cut);
    // Cleared again so that the checks below see only what the repair wrote.
    mLog.Clear();
    // The repair works on the same file the read-only test has just read, now with a writable
    // context.
    const auto repaired =
        RunRecordRepair(Context(TRecordWizardKind::kMeasurements, _Jupiter, false), {f}, mLog, mProgress);
    EXPECT_EQ(repaired.mRepairedFiles, 1);
    const QString repairLine =
        QStringLiteral("  ") + F(_DlgRepairCutRecordLeftOut, {QStringLiteral("32"), QString::number(c.keep)});
    EXPECT_EQ(mLog.Protocol().contains(repairLine), cut);
    EXPECT_EQ(mLog.Memo().contains(repairLine), cut);
    // The repaired file is read back: 31 records if the last was cut, all 32 if it was whole.
    EXPECT_EQ(recordfiles::ReadDates(f).size(), 31u + (cut ? 0 : 1));
  }
}

TEST_F(RecordWizardRuns, SortOfOneValidFile) {
  const QString a = mFolder.file(QStringLiteral("a.mea"));
  ASSERT_TRUE(WriteFixture(a, Days({3, 1, 2})));
  const auto r = RunRecordSort(Context(TRecordWizardKind::kMeasurements, _Jupiter, false), {a},
                               StandardSortingKeys(TRecordWizardKind::kMeasurements), mLog, mProgress);
  EXPECT_EQ(r.mSorted, 1);
  EXPECT_FALSE(r.mCancelled);
  EXPECT_EQ(recordfiles::ReadDates(a), Days({1, 2, 3}));
  const QStringList memo = mLog.Memo();
  // The sort summary has two lines: one file sorted of one given, and a second line with zero.
  EXPECT_EQ(memo.mid(memo.size() - 2), (QStringList{F(_DlgSortierung_21, {QStringLiteral("1"), QStringLiteral("1")}),
                                                    F(_DlgSortierung_21a, {QStringLiteral("0")})}));
  EXPECT_TRUE(memo.contains(F(_DlgSortierung_26, {a}) + T(_DlgConverting_Done)));
  // The sort run writes to the memo only; its protocol text is made separately by
  // SortProtocolFile.
  EXPECT_TRUE(mLog.Protocol().isEmpty());
}

TEST_F(RecordWizardRuns, SortCancelledOnTheLastFileEndsWithoutTheCancelLine) {
  const QString a = mFolder.file(QStringLiteral("a.mea")), b = mFolder.file(QStringLiteral("b.mea"));
  const QString s = SaturnFile(QStringLiteral("s.mea"));
  ASSERT_TRUE(WriteFixture(a, Days({3, 1})));
  ASSERT_TRUE(WriteFixture(b, Days({3, 1})));
  const QByteArray bBefore = FileBytes(b);
  auto ctx = Context(TRecordWizardKind::kMeasurements, _Jupiter, false);
  const auto create = ctx.mCreateObjectFile;
  ctx.mCreateObjectFile = [&](const QString& name) {
    // b.mea is the last of the three, so no file is left to pass over after the stop.
    if (name == b) mProgress.RequestStop();
    return create(name);
  };
  const auto r = RunRecordSort(ctx, {a, s, b}, PCKIRVASortingKeys(), mLog, mProgress);
  // a.mea is sorted, s.mea fails because of its body, and b.mea, where the stop came, is in
  // neither count.
  EXPECT_EQ(r.mSorted, 1);
  EXPECT_EQ(r.mFailed, 1);
  EXPECT_TRUE(r.mCancelled);
  EXPECT_EQ(FileBytes(b), bBefore);
  const QStringList memo = mLog.Memo();
  // The stop leaves _DlgSortierung_27 in the memo, while _DlgSortierung_13 stays out because the
  // list ended with this file.
  EXPECT_TRUE(memo.contains(T(_DlgSortierung_27)));
  EXPECT_FALSE(memo.contains(T(_DlgSortierung_13)));
  EXPECT_TRUE(memo.contains(T(_DlgSelection05) + s + F(_DlgSelection06a, {mConfig.PlanetName(_Saturn)})));
  EXPECT_TRUE(memo.contains(F(_DlgSortierung_21, {QStringLiteral("1"), QStringLiteral("3")})));
  EXPECT_TRUE(mLog.TakeFailures().isEmpty());  // a stop is no failure to report
}

TEST_F(RecordWizardRuns, SortProtocolFileBeforeAnyRun) {
  const auto ctx = Context(TRecordWizardKind::kCentralMeridianTimings);
  const QString keys =
      SortingKeysText(ctx, StandardSortingKeys(TRecordWizardKind::kCentralMeridianTimings),
                      [this](TSortingCriterion c) { return mConfig.GetSortingCriterionDescription(c); });
  // The standard keys for timings are date, latitude and object code, in that order. Each
  // description carries its own line break into the text.
  EXPECT_EQ(keys, F(_DlgSortierung_37, {mConfig.GetSortingCriterionDescription(_scJD) + '\n',
                                        mConfig.GetSortingCriterionDescription(_scLatitude) + '\n',
                                        mConfig.GetSortingCriterionDescription(_scObjectCode)}));
  const QStringList file = SortProtocolFile(ctx, keys, {});
  // With an empty list as third argument the file still has seven entries. The check is fatal
  // because entries up to index 6 are read.
  ASSERT_EQ(file.size(), 7);
  EXPECT_TRUE(file[0].contains(mConfig.PlanetName(_Jupiter)));
  EXPECT_EQ(file[2], T(_DlgSortierung_02));
  // This is one list entry with line breaks inside it, so the number of entries is smaller than
  // the number of lines of text.
  EXPECT_EQ(file[4], mConfig.GetIDStringWithoutUnderline(_DlgSortierung_34a) + "\n\n" + keys);
  EXPECT_EQ(file[6], ProtocolSeparator());
}
