// The update of an old observer list without its window: the list kinds,
// refresh from the data files, removal on the user's word, merge from
// another list, the sort with folded umlauts, and a stop.

#include "admin/observer_list_update.h"

#include "../records/record_file_fixtures.h"
#include "base/text_format.h"
#include "frame_test_util.h"
#include "records/observer_list.h"
#include "records/record_file_handle.h"
#include "settings/config.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

using recordfiles::Days;
using recordfiles::FileBytes;

// Builds one list record in memory. The defaults give no address, a count of 0 and a period of #
// signs, so a test spells out only the fields it looks at. The texts go in as bytes, which lets a
// code hold a CP850 character such as 9A.
TObserverListEntry Entry(const QByteArray& code, const QByteArray& name, const QByteArray& address1 = {}, int count = 0,
                         const QByteArray& vonBis = "##.##.#### - ##.##.####") {
  TObserverListEntry e;
  e.mCode.SetBytes(code);
  e.mName.SetBytes(name);
  e.mAddress1.SetBytes(address1);
  e.mNumberOfRecords = count;
  e.mVonBis.SetBytes(vonBis);
  return e;
}

// Each test lays out a list and data files in mFolder, calls Run, and judges the outcome by the
// returned counts, the list read back from disk, the protocol in mLog and the questions in
// mQuestions. gtest builds a new fixture for each test, so none of this carries over between
// tests, but it does between two runs inside one test.
class ObserverListUpdate : public ::testing::Test {
 protected:
  TRecordWizardContext Context() {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    return MakeRecordWizardContext(mConfig, TRecordWizardKind::kMeasurements, true);
  }
  QString List() const { return mFolder.file(QStringLiteral("LIST_MES.BEO")); }
  // Writes the encoded records end to end, with nothing before, between or after them. The order
  // of entries is the order on disk, so a test can start from an unsorted list.
  void PutList(const QString& path, const std::vector<TObserverListEntry>& entries) {
    QByteArray bytes;
    for (const auto& e : entries) bytes += EncodeObserverListEntry(e);
    recordfiles::PutBytes(path, bytes);
  }
  static std::vector<TObserverListEntry> Entries(const QString& path) {
    const QByteArray bytes = FileBytes(path);
    std::vector<TObserverListEntry> out;
    // Steps by whole records and stops when fewer than kObserverListEntrySize bytes are left. A
    // file of two and a half records would give two entries, so a cut-off tail shows only in a
    // comparison of the file's size or bytes.
    for (qsizetype at = 0; at + kObserverListEntrySize <= bytes.size(); at += kObserverListEntrySize)
      out.push_back(DecodeObserverListEntry(bytes.constData() + at));
    return out;
  }
  static QList<QByteArray> Codes(const QString& path) {
    QList<QByteArray> codes;
    for (const auto& e : Entries(path)) codes << e.mCode.Bytes();
    return codes;
  }
  // An old measurement file beside the list (which then gets its entry).
  void DataFile(const QString& name, const std::vector<double>& jds) {
    // A failed ASSERT leaves only this helper; the calling test goes on without the file.
    ASSERT_TRUE(recordfiles::WriteFixture(mFolder.file(name), jds));
  }
  // Runs the update with the test's own answers in place of dialogs. An empty mList means the
  // fixture's list, so Run({}) is a plain refresh. The log is emptied first, but mQuestions and
  // mProgress are not: a test that runs twice clears the questions itself, and a stop requested
  // beforehand is still pending.
  TObserverListUpdateResult Run(TObserverListUpdateOptions o) {
    if (o.mList.isEmpty()) o.mList = List();
    // Reads mAnswer when the question is asked, so a test may change the answer between two runs.
    o.mAskReplace = [this](const QString& q) {
      mQuestions << q;
      return mAnswer;
    };
    // Both kinds of question share one handler, so mQuestions counts replacements and removals
    // together.
    o.mAskRemove = o.mAskReplace;
    mLog.Clear();
    return RunObserverListUpdate(Context(), o, mLog, mProgress);
  }

  // Members are constructed in this order and destroyed in reverse, so the program folder is there
  // before mConfig is built and until after it is gone.
  frametest::ProgramFolder mProgram;
  TClassConfig mConfig{false, false};
  testutil::TempFolder mFolder;
  TRecordWizardLog mLog;
  TProgress mProgress;
  QStringList mQuestions;
  // On No the entry of a missing data file stays, so a test that wants a removal or a replacement
  // sets another answer before Run.
  TOverwriteAnswer mAnswer = TOverwriteAnswer::No;
};

}  // namespace

TEST(ObserverListKinds, TheFourNamesWithoutRegardToCase) {
  EXPECT_EQ(ObserverListKind(QStringLiteral("/a/list_zmp.beo")), _ftPcKIRVAZmp);
  EXPECT_EQ(ObserverListKind(QStringLiteral("/a/LIST_SZM.BEO")), _ftPcDOLTAZmp);
  EXPECT_EQ(ObserverListKind(QStringLiteral("List_Mes.Beo")), _ftPcKIRVAMes);
  EXPECT_EQ(ObserverListKind(QStringLiteral("LIST_SME.BEO")), _ftPcDOLTAMes);
  EXPECT_EQ(ObserverListKind(QStringLiteral("/a/other.beo")), std::nullopt);
  // A near miss: LIST_MEA carries the ending of the current measurement files, and no old list has
  // that name.
  EXPECT_EQ(ObserverListKind(QStringLiteral("/a/LIST_MEA.BEO")), std::nullopt);
}

TEST_F(ObserverListUpdate, RefreshOnlyFollowsTheDataFilesAndSorts) {
  DataFile("xyz.mes", Days({0}));
  DataFile("abc.mes", Days({0, 31}));
  // Wrong counts and periods, out of order.
  PutList(List(), {Entry("XYZ", "X", "", 7), Entry("ABC", "A", "Street 1", 9)});
  const TObserverListUpdateResult r = Run({});
  EXPECT_TRUE(r.mStarted);
  EXPECT_FALSE(r.mCancelled);
  // Both codes have their data file in the folder, so there is nothing to ask.
  EXPECT_TRUE(mQuestions.isEmpty());
  EXPECT_EQ(r.mRefreshed, 2);
  EXPECT_EQ(r.mRemoved, 0);
  EXPECT_EQ(r.mErrors, 0);
  const auto entries = Entries(List());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].mCode.Bytes(), QByteArray("ABC"));
  EXPECT_EQ(entries[0].mNumberOfRecords, 2);
  // The fixture dates are offsets from 1 January 2000: offset 0 is that day and offset 31 is 1
  // February. Day and month are padded to two places with a blank.
  EXPECT_EQ(entries[0].mVonBis.Bytes(), QByteArray(" 1. 1.2000 -  1. 2.2000"));
  // The refresh changes the count from 9 to 2 and leaves the address alone.
  EXPECT_EQ(entries[0].mAddress1.Bytes(), QByteArray("Street 1"));
  EXPECT_EQ(entries[1].mNumberOfRecords, 1);
  const QStringList memo = mLog.Memo();
  EXPECT_EQ(memo.last(), FormatText(mConfig.GetIDString(_DlgRefreshObserverList_10), {"0"}));
  EXPECT_EQ(memo[memo.size() - 2], FormatText(mConfig.GetIDString(_DlgRefreshObserverList_09), {"2", "2"}));
}

TEST_F(ObserverListUpdate, AMissingFileIsKeptOnNoAndRemovedOnYes) {
  DataFile("abc.mes", Days({0}));
  PutList(List(), {Entry("ABC", "A"), Entry("GONE", "G"), Entry("LOST", "L")});
  mAnswer = TOverwriteAnswer::No;
  TObserverListUpdateResult r = Run({});
  // ABC has its file, so only GONE and LOST are asked about. Each entry kept without a file counts
  // as an error.
  EXPECT_EQ(mQuestions.size(), 2);
  EXPECT_EQ(r.mErrors, 2);
  EXPECT_EQ(Codes(List()), (QList<QByteArray>{"ABC", "GONE", "LOST"}));
  // Yes to all at the first question holds for the pass.
  mQuestions.clear();
  mAnswer = TOverwriteAnswer::YesToAll;
  r = Run({});
  // Two files are missing but one question is asked; the answer to it also removes the second
  // entry. Removed entries are not counted as errors.
  EXPECT_EQ(mQuestions.size(), 1);
  EXPECT_EQ(r.mRemoved, 2);
  EXPECT_EQ(r.mErrors, 0);
  EXPECT_EQ(Codes(List()), (QList<QByteArray>{"ABC"}));
}

TEST_F(ObserverListUpdate, MergeTakesNamesAndAddsObserversWhoseFilesAreHere) {
  DataFile("abc.mes", Days({0}));
  DataFile("new.mes", Days({1}));
  DataFile("same.mes", Days({2}));
  PutList(List(), {Entry("ABC", "Anna", "Old street"), Entry("SAME", "S", "Road")});
  const QString other = mFolder.path() + "other/LIST_MES.BEO";
  ASSERT_TRUE(QDir().mkpath(mFolder.path() + "other"));
  // One entry for each case: ABC differs in its address, SAME is identical, NEW is unknown here
  // but has new.mes, and NOFILE has no data file. Only ABC raises a question, NEW is added
  // unasked, and NOFILE is left out.
  PutList(other, {Entry("ABC", "Anna", "New street"), Entry("SAME", "S", "Road"), Entry("NEW", "Nils"),
                  Entry("NOFILE", "Nobody")});
  mAnswer = TOverwriteAnswer::Yes;
  TObserverListUpdateOptions o;
  o.mOtherList = other;
  const TObserverListUpdateResult r = Run(o);
  EXPECT_EQ(mQuestions.size(), 1);  // only the differing address
  EXPECT_TRUE(mQuestions[0].contains(QStringLiteral("Old street")));
  EXPECT_TRUE(mQuestions[0].contains(QStringLiteral("New street")));
  EXPECT_EQ(r.mUpdated, 1);
  EXPECT_EQ(r.mAdded, 1);
  const auto entries = Entries(List());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].mCode.Bytes(), QByteArray("ABC"));
  EXPECT_EQ(entries[0].mAddress1.Bytes(), QByteArray("New street"));
  EXPECT_EQ(entries[1].mCode.Bytes(), QByteArray("NEW"));
  EXPECT_EQ(entries[2].mCode.Bytes(), QByteArray("SAME"));
}

TEST_F(ObserverListUpdate, TheSortFoldsUmlautsAndTiesGoByRawBytes) {
  for (const char* name : {"UZ.mes", "UA.mes", "UBER.mes", "UBF.mes"}) DataFile(name, Days({0}));
  // CP850: 9A is "Ü".
  PutList(List(), {Entry("UZ", "z"),
                   Entry("\x9A"
                         "BER",
                         "u"),
                   Entry("UA", "a"), Entry("UBF", "f")});
  mAnswer = TOverwriteAnswer::No;
  Run({});
  // The umlaut sorts as U, so its code reads UBER and stands before UBF, E coming before F. By raw
  // bytes 9A would put it after UZ. The literal is split because a hex escape takes in every hex
  // digit that follows, and B and E are hex digits.
  EXPECT_EQ(Codes(List()), (QList<QByteArray>{"UA",
                                              "\x9A"
                                              "BER",
                                              "UBF", "UZ"}));
}

TEST_F(ObserverListUpdate, AStopLeavesTheListToTheCompactionAndSkipsTheSort) {
  // Out of order and without data files, so a sort or a removal would change the bytes compared
  // below.
  PutList(List(), {Entry("ZZZ", "z"), Entry("GONE", "g")});
  const QByteArray before = FileBytes(List());
  mProgress.RequestStop();
  const TObserverListUpdateResult r = Run({});
  EXPECT_TRUE(r.mCancelled);
  EXPECT_EQ(FileBytes(List()), before);
  const QStringList memo = mLog.Memo();
  EXPECT_TRUE(memo.contains(mConfig.GetIDString(_DlgRefreshObserverList_35)));
  EXPECT_FALSE(memo.contains(FormatText(mConfig.GetIDString(_DlgRefreshObserverList_24), {List()})));
  EXPECT_EQ(memo.last(), FormatText(mConfig.GetIDString(_DlgRefreshObserverList_10), {"0"}));
}

TEST_F(ObserverListUpdate, AListThatCannotBeReadStartsNothing) {
  const TObserverListUpdateResult r = Run({});
  EXPECT_FALSE(r.mStarted);
  EXPECT_EQ(mLog.TakeFailures(), QStringList{FormatText(mConfig.GetIDString(_DlgRefreshObserverList_15), {List()})});
}

// Every write of the run made to fail in turn (the temporary file, its move
// over the list, the later rewrites): the list is never left half-written or
// gone, no temporary file stays, and when the refreshed list cannot replace
// the old one the old list is whole under its name and the protocol names it.
TEST_F(ObserverListUpdate, AFailedReplacementLeavesTheOldListWholeAndNamesIt) {
  DataFile("abc.mes", Days({0, 31}));
  DataFile("xyz.mes", Days({0}));
  PutList(List(), {Entry("XYZ", "X", "", 7), Entry("ABC", "A", "Street 1", 9)});
  const QByteArray old = FileBytes(List());
  // Hidden files are included, so a leftover temporary file shows up even under a hidden name.
  const QStringList names = QDir(mFolder.path()).entryList(QDir::Files | QDir::Hidden);
  const QString failed = FormatText(mConfig.GetIDString(_DlgRefreshObserverList_21), {List()});

  // With -1 no write fails. This clean run counts the writes that the loop then makes fail one by
  // one, and yields the refreshed bytes.
  SetRecordWriteFailureAfter(-1);
  Run({});
  const int calls = RecordWriteCallsSinceReset();
  const QByteArray updated = FileBytes(List());
  // If the refresh changed nothing, the loop could not tell the old list from the new one.
  ASSERT_NE(updated, old);
  ASSERT_GT(calls, 1);

  int replacementsFailed = 0;
  // With three writes counted, k runs through 0, 1 and 2.
  for (int k = 0; k < calls; ++k) {
    SCOPED_TRACE(k);
    recordfiles::PutBytes(List(), old);
    // Armed only after the old list is put back, so that the failure falls into the run and not
    // into the preparation.
    SetRecordWriteFailureAfter(k);
    const TObserverListUpdateResult r = Run({});
    SetRecordWriteFailureAfter(-1);
    EXPECT_GT(r.mErrors, 0);
    const QByteArray now = FileBytes(List());
    // The refresh rewrites fields inside records of fixed size and both observers have their
    // files, so old and new list are equally long. Any other size means a torn file.
    ASSERT_EQ(now.size(), old.size());
    EXPECT_EQ(Codes(List()).size(), 2);
    EXPECT_EQ(QDir(mFolder.path()).entryList(QDir::Files | QDir::Hidden), names);
    if (mLog.Memo().contains(failed)) {
      ++replacementsFailed;
      EXPECT_EQ(now, old);
    } else {
      EXPECT_NE(now, old);  // the refreshed list stands; only a later step failed
    }
  }
  // Without this the test would pass even if no failure ever hit the replacement and the branch
  // for the old list was never entered.
  EXPECT_GE(replacementsFailed, 1);
}
