// The conversion run without its window: target names, the round trip
// between the old and the current formats, targets met twice, the overwrite
// question with Yes to all and Cancel, and the protocol's head and summary.

#include "admin/record_convert_run.h"

#include "../records/record_file_fixtures.h"
#include "base/text_format.h"
#include "frame_test_util.h"
#include "records/record_file.h"
#include "settings/config.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

using recordfiles::Days;
using recordfiles::ReadDates;
using recordfiles::WriteFixture;

// Runs RunRecordConversion on small fixture files in a temporary folder and checks what a run
// leaves behind: the counts in its result, the files in the target folder, and the lines in the
// log's memo and protocol. Context stores the body in the shared mConfig and builds the run's
// context from it, while Options supplies the target folder. Expected log lines are put together
// with T and F from the same string table the config serves, so the tests hold whatever the
// wording is. A test that converts more than once passes a fresh log to each later run, so its
// checks see that run's lines alone.
class RecordConvertRun : public ::testing::Test {
 protected:
  void SetUp() override {
    mTarget = mFolder.path() + QStringLiteral("out");
    // A fatal failure in SetUp keeps the test body from running, so no test starts without its
    // target folder.
    ASSERT_TRUE(QDir().mkpath(mTarget));
  }
  // The body has to be in mConfig before the context is made, because MakeRecordWizardContext gets
  // no body argument.
  TRecordWizardContext Context(TRecordWizardKind kind, TPlanet body = _Jupiter) {
    mConfig.mGlobalData.mApplicationPlanet = body;
    return MakeRecordWizardContext(mConfig, kind, true);
  }
  // Only the target folder is set; mAskOverwrite stays empty, so a test whose targets already
  // exist has to supply its own answer.
  TConvertOptions Options() const {
    TConvertOptions o;
    o.mTargetFolder = mTarget;
    return o;
  }
  QString T(TStringID id) const { return mConfig.GetIDString(id); }
  QString F(TStringID id, const QStringList& args) const { return FormatText(T(id), args); }
  QString Out(const QString& name) const { return QDir(mTarget).filePath(name); }

  // Members are constructed in this order and destroyed in reverse, so mProgram is in place before
  // mConfig is built and is still there when mConfig goes.
  frametest::ProgramFolder mProgram;
  TClassConfig mConfig{false, false};
  testutil::TempFolder mFolder;
  QString mTarget;
  TRecordWizardLog mLog;
  TProgress mProgress;
};

}  // namespace

TEST(RecordConvertNames, TargetNamesFollowTheKindAndTheBody) {
  struct Case {
    const char* source;
    TPlanet body;
    const char* target;  // empty: no target kind
  };
  // The source's extension picks the direction, and the body picks the old kind: A.mea becomes
  // .mes on Jupiter, .sme on Saturn and nothing on Mars. An old extension already names its
  // format, so A.sme gives A.mea even with Jupiter set. Extensions match in either case, and the
  // base name is adapted too: obs.2004.sel becomes obs.wse, and the eleven letters of Beobachtung
  // are cut to eight.
  const Case cases[] = {
      {"/data/Jup123.MES", _Jupiter, "/new/Jup123.mea"},
      {"/data/A.sme", _Jupiter, "/new/A.mea"},
      {"/data/A.mea", _Jupiter, "/new/A.mes"},
      {"/data/A.mea", _Saturn, "/new/A.sme"},
      {"/data/A.mea", _Mars, ""},
      {"/data/obs.2004.sel", _Jupiter, "/new/obs.wse"},
      {"/data/A.cmt", _Saturn, "/new/A.szm"},
      {"/data/A.zmp", _Mars, "/new/A.cmt"},
      {"/data/A.wse", _Jupiter, "/new/A.sel"},
      {"/data/A.pav", _Saturn, "/new/A.smi"},
      {"/data/A.mit", _Jupiter, "/new/A.pav"},
      {"/data/Beobachtung.mea", _Jupiter, "/new/Beobacht.mes"},  // old programs read short names
      {"/data/my obs.cmt", _Jupiter, "/new/my_obs.zmp"},
      {"/data/A.txt", _Jupiter, ""},
  };
  for (const Case& c : cases) {
    // All rows share one expectation, so the trace is what tells which source failed.
    SCOPED_TRACE(c.source);
    // Qt compares a null and an empty QString as equal, so either result satisfies the rows
    // without a target.
    EXPECT_EQ(ConversionTargetFileName(QString::fromLatin1(c.source), QStringLiteral("/new"), c.body),
              QString::fromLatin1(c.target));
  }
}

// The round trip is judged by the record dates and counts, not by the other fields of the records.
TEST_F(RecordConvertRun, CurrentToOldAndBackKeepsTheRecords) {
  const QString mea = mFolder.file(QStringLiteral("Jup123.mea"));
  ASSERT_TRUE(WriteFixture(mea, Days({0, 1, 2})));
  auto ctx = Context(TRecordWizardKind::kMeasurements);
  TConvertRunResult r = RunRecordConversion(ctx, {mea}, Options(), mLog, mProgress);
  EXPECT_FALSE(r.mCancelled);
  EXPECT_EQ(r.mConvertedFiles, 1);
  EXPECT_EQ(r.mRecordsWritten, 3);
  const QString mes = Out(QStringLiteral("Jup123.mes"));
  ASSERT_TRUE(QFileInfo::exists(mes));
  EXPECT_EQ(ReadDates(mes), Days({0, 1, 2}));
  // The same step is closed differently in the two logs: the memo line ends with the Done text,
  // the protocol line with the OK text.
  EXPECT_TRUE(mLog.Memo().contains(F(_DlgConverting_26b, {mea, mes}) + T(_DlgConverting_Done)));
  EXPECT_TRUE(mLog.Protocol().contains(F(_DlgConverting_26b, {mea, mes}) + T(_DlgConverting_OK)));

  // Back into the current format in another folder.
  const QString back = mFolder.path() + QStringLiteral("back");
  ASSERT_TRUE(QDir().mkpath(back));
  TConvertOptions o = Options();
  o.mTargetFolder = back;
  TRecordWizardLog log2;
  r = RunRecordConversion(ctx, {mes}, o, log2, mProgress);
  EXPECT_EQ(r.mConvertedFiles, 1);
  EXPECT_EQ(ReadDates(QDir(back).filePath(QStringLiteral("Jup123.mea"))), Days({0, 1, 2}));
  const QStringList memo = log2.Memo();
  // The last three memo lines are the summary: one file converted of one given, three records
  // written, and a closing line with zero.
  EXPECT_EQ(memo.mid(memo.size() - 3), (QStringList{F(_DlgConverting_21, {"1", "1"}), F(_DlgConverting_21d, {"3"}),
                                                    F(_DlgConverting_21a, {"0"})}));
}

TEST_F(RecordConvertRun, HeadMarksTheOptionsAndTheSummaryAddsTheirTotals) {
  const QString mea = mFolder.file(QStringLiteral("a.mea"));
  ASSERT_TRUE(WriteFixture(mea, Days({0, 1})));
  auto ctx = Context(TRecordWizardKind::kMeasurements);
  TConvertOptions o = Options();
  o.mTestData = true;
  o.mRepairData = true;
  const TConvertRunResult r = RunRecordConversion(ctx, {mea}, o, mLog, mProgress);
  EXPECT_EQ(r.mConvertedFiles, 1);
  const QStringList p = mLog.Protocol();
  // The head fills entries 0 to 8, so a tenth entry proves that something follows it.
  ASSERT_GT(p.size(), 9);
  // Takes entries 2 to 8; the first two entries are not compared here. Both options are marked, so
  // both lines carry a ticked box.
  EXPECT_EQ(p.mid(2, 7), (QStringList{T(_DlgConverting_02), QString(),
                                      GetCheckMark(true) + mConfig.GetIDStringWithoutUnderline(_DlgConverting_34),
                                      GetCheckMark(true) + mConfig.GetIDStringWithoutUnderline(_DlgConverting_33),
                                      QString(), ProtocolSeparator(), QString()}));
  EXPECT_TRUE(p.contains(T(_DlgConverting_DT)));
  // Totals of the test and repair blocks are indented by one blank, which tells them from the
  // run's own summary lines. They are compared with the counts in r, so the test does not depend
  // on how many findings the fixture gives.
  EXPECT_TRUE(p.contains(QLatin1Char(' ') + F(_DlgConverting_21c, {QString::number(r.mWarnings)})));
  EXPECT_TRUE(p.contains(QLatin1Char(' ') + F(_DlgConverting_21b, {QString::number(r.mRepairedErrors)})));
  // The repair block comes last, so its total closes the protocol.
  EXPECT_EQ(p.last(), QLatin1Char(' ') + F(_DlgConverting_21b, {QString::number(r.mRepairedErrors)}));

  // Unmarked options: no test and repair blocks in the summary.
  TRecordWizardLog plain;
  RunRecordConversion(
      ctx, {mea},
      [&] {
        // The first run has already written a.mes into this folder, so the second meets an
        // existing target and needs an answer to go on.
        TConvertOptions p2 = Options();
        p2.mAskOverwrite = [](const QString&) { return TOverwriteAnswer::Yes; };
        return p2;
      }(),
      plain, mProgress);
  EXPECT_TRUE(plain.Protocol().contains(GetCheckMark(false) + mConfig.GetIDStringWithoutUnderline(_DlgConverting_34)));
  EXPECT_FALSE(plain.Protocol().contains(T(_DlgConverting_DT)));
  // With both blocks absent the protocol ends on the unindented summary line.
  EXPECT_EQ(plain.Protocol().last(), F(_DlgConverting_21a, {"0"}));
}

// Both sources lose what follows their first dot, so obs.2004.sel and obs.2005.sel both aim at
// obs.wse. The first one keeps the target and the second is reported as not converted.
TEST_F(RecordConvertRun, TwoSourcesOfOneTargetWriteItOnce) {
  const QString first = mFolder.file(QStringLiteral("obs.2004.sel"));
  const QString second = mFolder.file(QStringLiteral("obs.2005.sel"));
  ASSERT_TRUE(WriteFixture(first, Days({0})));
  ASSERT_TRUE(WriteFixture(second, Days({5, 6})));
  auto ctx = Context(TRecordWizardKind::kSelections);
  int asked = 0;
  TConvertOptions o = Options();
  // The answer would be Yes, so a question asked by mistake would let days 5 and 6 replace day 0
  // and show up in the dates as well as in the counter.
  o.mAskOverwrite = [&](const QString&) {
    ++asked;
    return TOverwriteAnswer::Yes;
  };
  const TConvertRunResult r = RunRecordConversion(ctx, {first, second}, o, mLog, mProgress);
  EXPECT_EQ(r.mConvertedFiles, 1);
  // A target written earlier in the same run is refused outright; the overwrite question is not
  // put for it.
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(ReadDates(Out(QStringLiteral("obs.wse"))), Days({0}));
  EXPECT_TRUE(mLog.Protocol().contains(F(_DlgConverting_14, {second})));
  // The refused source still counts among the files given: one of two.
  EXPECT_TRUE(mLog.Memo().contains(F(_DlgConverting_21, {"1", "2"})));
}

TEST_F(RecordConvertRun, AFileWithoutTargetKindIsReportedAndNothingWritten) {
  // A valid Mars measurement file: Mars has no old format.
  const QString mars = mFolder.file(QStringLiteral("A.mea"));
  {
    auto file = CreateObjectFileForName(_Mars, mars, false, true, false);
    ASSERT_TRUE(file && file->OpenObjectFile());
    TClassObjectPositionMeasurement record(_Mars, _PlanetEarth);
    record.SetJulianDate(recordfiles::kDay0);
    ASSERT_TRUE(file->AppendObject(record));
    ASSERT_TRUE(file->CloseObjectFile());
  }
  auto ctx = Context(TRecordWizardKind::kMeasurements, _Mars);
  const TConvertRunResult r = RunRecordConversion(ctx, {mars}, Options(), mLog, mProgress);
  EXPECT_EQ(r.mConvertedFiles, 0);
  // A file without a target kind is passed over with a message; it does not count as a cancelled
  // run.
  EXPECT_FALSE(r.mCancelled);
  EXPECT_TRUE(mLog.Memo().contains(F(_DlgConverting_15, {mars})));
  // Hidden files are listed too, so a leftover under a hidden name would also be found.
  EXPECT_TRUE(QDir(mTarget).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(RecordConvertRun, YesToAllHoldsForTheRunOnlyAndCancelEndsIt) {
  const QString a = mFolder.file(QStringLiteral("a.mes")), b = mFolder.file(QStringLiteral("b.mes"));
  ASSERT_TRUE(WriteFixture(a, Days({0})));
  ASSERT_TRUE(WriteFixture(b, Days({1})));
  // Day 9 occurs in neither source, so the dates read back tell whether a target was replaced.
  ASSERT_TRUE(WriteFixture(Out(QStringLiteral("a.mea")), Days({9})));
  ASSERT_TRUE(WriteFixture(Out(QStringLiteral("b.mea")), Days({9})));
  auto ctx = Context(TRecordWizardKind::kMeasurements);
  QStringList questions;
  TOverwriteAnswer answer = TOverwriteAnswer::YesToAll;
  TConvertOptions o = Options();
  // The callback captures answer by reference, so assigning to answer changes the reply in the
  // later runs, although the same options are reused. The questions list keeps growing across all
  // three runs.
  o.mAskOverwrite = [&](const QString& q) {
    questions << q;
    return answer;
  };
  TConvertRunResult r = RunRecordConversion(ctx, {a, b}, o, mLog, mProgress);
  EXPECT_EQ(r.mConvertedFiles, 2);
  // Two targets exist but one question is asked, since Yes to all covers the second. The check is
  // fatal because questions[0] is read next.
  ASSERT_EQ(questions.size(), 1);
  EXPECT_TRUE(questions[0].contains(Out(QStringLiteral("a.mea"))));
  EXPECT_EQ(ReadDates(Out(QStringLiteral("b.mea"))), Days({1}));

  // The next run asks again; No skips the file, the run goes on.
  answer = TOverwriteAnswer::No;
  TRecordWizardLog no;
  r = RunRecordConversion(ctx, {a, b}, o, no, mProgress);
  // One question from the first run plus two from this one: the earlier Yes to all was not carried
  // over, and each No answers for one file only.
  EXPECT_EQ(questions.size(), 3);
  EXPECT_EQ(r.mConvertedFiles, 0);
  EXPECT_FALSE(r.mCancelled);
  EXPECT_TRUE(no.Memo().contains(F(_DlgConverting_14, {b})));

  // Cancel ends the run at the first file.
  answer = TOverwriteAnswer::Cancel;
  TRecordWizardLog cancelled;
  r = RunRecordConversion(ctx, {a, b}, o, cancelled, mProgress);
  // Only one question more than before, so the run stopped at a and did not reach b.
  EXPECT_EQ(questions.size(), 4);
  EXPECT_TRUE(r.mCancelled);
  EXPECT_TRUE(cancelled.Memo().contains(T(_DlgConverting_13)));
  EXPECT_FALSE(cancelled.Memo().contains(F(_DlgConverting_26b, {b, Out(QStringLiteral("b.mea"))})));
  EXPECT_EQ(ReadDates(Out(QStringLiteral("a.mea"))), Days({0}));
}

TEST_F(RecordConvertRun, AStopDuringTheTestCopiesNothing) {
  const QString a = mFolder.file(QStringLiteral("a.mea"));
  ASSERT_TRUE(WriteFixture(a, Days({0, 1})));
  auto ctx = Context(TRecordWizardKind::kMeasurements);
  TConvertOptions o = Options();
  o.mTestData = true;
  // The request is made before the run begins, so the run has to honour a stop that is already
  // pending and must not clear it at its start.
  mProgress.RequestStop();
  const TConvertRunResult r = RunRecordConversion(ctx, {a}, o, mLog, mProgress);
  EXPECT_TRUE(r.mCancelled);
  EXPECT_EQ(r.mConvertedFiles, 0);
  EXPECT_FALSE(QFileInfo::exists(Out(QStringLiteral("a.mes"))));
  EXPECT_TRUE(mLog.Protocol().contains(T(_DlgConverting_13)));
  // A cancelled run still writes its summary, here no file of one.
  EXPECT_TRUE(mLog.Memo().contains(F(_DlgConverting_21, {"0", "1"})));
}

// The target's records were written but the old observer list beside it could
// not be: the file counts as converted, and what is missing is said.
TEST_F(RecordConvertRun, AnObserverListThatCannotBeWrittenIsToldNotTakenForAFailedConversion) {
  const QString mea = mFolder.file(QStringLiteral("Jup123.mea"));
  ASSERT_TRUE(WriteFixture(mea, Days({0, 1, 2})));
  ASSERT_TRUE(QDir().mkpath(Out(QStringLiteral("LIST_MES.BEO"))));  // a folder where the list goes
  const TConvertRunResult r =
      RunRecordConversion(Context(TRecordWizardKind::kMeasurements), {mea}, Options(), mLog, mProgress);
  const QString mes = Out(QStringLiteral("Jup123.mes"));
  EXPECT_EQ(ReadDates(mes), Days({0, 1, 2}));
  EXPECT_EQ(r.mConvertedFiles, 1);
  EXPECT_TRUE(mLog.Memo().contains(F(_DlgConvertingSideDataFailed, {mes})));
  // _DlgConverting_14 is the line for a source that was not converted. It must not appear here,
  // since the records did reach the target.
  EXPECT_FALSE(mLog.Memo().contains(F(_DlgConverting_14, {mea})));
}

// The whole memo of a run that meets an unreadable file, a converted one
// tested first and a second source of the same target, in order.
TEST_F(RecordConvertRun, TheMemoTellsEachFileInTurnAndEndsWithTheSummary) {
  // This file is not created, which makes it the unreadable one.
  const QString missing = mFolder.file(QStringLiteral("missing.mea"));
  // a.2004.mea is shortened to a, so it aims at a.mes just as a.mea does.
  const QString a = mFolder.file(QStringLiteral("a.mea")), again = mFolder.file(QStringLiteral("a.2004.mea"));
  ASSERT_TRUE(WriteFixture(a, Days({0, 1})));
  ASSERT_TRUE(WriteFixture(again, Days({2})));
  auto ctx = Context(TRecordWizardKind::kMeasurements);
  TConvertOptions o = Options();
  o.mTestData = true;
  const TConvertRunResult r = RunRecordConversion(ctx, {missing, a, again}, o, mLog, mProgress);
  // Fatal, because the summary below is written out with these counts as literals.
  ASSERT_EQ(r.mConvertedFiles, 1);
  ASSERT_EQ(r.mRecordsWritten, 2);
  const QString target = Out(QStringLiteral("a.mes"));
  const QStringList summary{F(_DlgConverting_21, {"1", "3"}),
                            F(_DlgConverting_21d, {"2"}),
                            F(_DlgConverting_21a, {"0"}),
                            T(_DlgConverting_DT),
                            QLatin1Char(' ') + F(_DlgConverting_21c, {QString::number(r.mWarnings)}),
                            QLatin1Char(' ') + F(_DlgConverting_21a, {QString::number(r.mErrors)})};
  // Memo and protocol share this ending, so it is built once and compared with both.
  const QStringList end = QStringList{QString(), ProtocolSeparator(), QString()} + summary;
  EXPECT_EQ(mLog.Memo(), QStringList({QString(), QString(), F(_DlgConverting_15, {missing}),
                                      F(_DlgConverting_26, {a}) + T(_DlgConverting_Done),
                                      F(_DlgConverting_26b, {a, target}) + T(_DlgConverting_Done), QString(),
                                      F(_DlgConverting_14, {again})}) +
                             end);
  // The protocol: the same steps, the test's findings closed by "OK" on a line of its own.
  const QStringList p = mLog.Protocol();
  ASSERT_GT(p.size(), 12);
  // The head takes entries 0 to 8 whether the options are marked or not, so the steps of the run
  // start at entry 9.
  EXPECT_EQ(p.mid(9, 3), QStringList({QString(), F(_DlgConverting_15, {missing}), F(_DlgConverting_26, {a})}));
  const qsizetype ok = p.indexOf(QStringLiteral("... ") + T(_DlgConverting_OK));
  // indexOf gives -1 when the line is missing, which fails here before ok is used as a position.
  // The test's findings lie between entry 11 and this line and are not compared.
  ASSERT_GT(ok, 12);
  // Without a length, mid runs to the end of the list, so everything after the findings is pinned
  // down, including that nothing follows the summary.
  EXPECT_EQ(p.mid(ok - 1), QStringList({QString(), QStringLiteral("... ") + T(_DlgConverting_OK), QString(),
                                        F(_DlgConverting_26b, {a, target}) + T(_DlgConverting_OK), QString(),
                                        F(_DlgConverting_14, {again})}) +
                               end);
}
