// Storing timings without the editor's window: appended, inserted or written
// over after the record-exists answer, and several selected timings changed
// in one rewrite of the file; the files are compared byte for byte.
#include "views/cmt_store.h"

#include "base/binary_io.h"
#include "cmt_fixtures.h"
#include "records/record_file_handle.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

using cmtfixtures::FileBytes;
using cmtfixtures::kJd;
using cmtfixtures::ReadTimings;
using cmtfixtures::ValidJupiterTiming;
using cmtfixtures::WriteTimings;

// One minute in days, the unit of a Julian date.
constexpr double kMinute = 1.0 / 1440.0;
// Where the fields of a 109-byte timing record start (each short string with
// its length byte).
constexpr int kInstrumentAt = 45, kInstrumentBytes = 6;
constexpr int kObjectIdAt = 54, kObjectIdBytes = 17;

// The bytes of one timing as the record itself writes them, for comparing with the same stretch of
// a file.
QByteArray Encoded(const TClassObjectPositionCentralMeridianTiming& r) {
  TBinaryWriter w;
  r.WriteToCMTFile(w);
  return w.Data();
}

// Gives each test a store.cmt with three timings a day apart and its bytes in mBefore. Some tests
// call SetUp again midway to get back to this state.
class CmtStore : public testing::Test {
 protected:
  void SetUp() override {
    mName = mDir.file("store.cmt");
    ASSERT_TRUE(
        WriteTimings(mName, {ValidJupiterTiming(kJd - 1), ValidJupiterTiming(kJd), ValidJupiterTiming(kJd + 1)}));
    mBefore = FileBytes(mName);
  }
  // Saves through a newly made file object and answers the record-exists question with answer.
  // mAsked starts at 0 on each call, so afterwards it tells whether this one save asked; answer
  // has no effect when it did not.
  TSaveOutcome Save(const TClassObjectPositionCentralMeridianTiming& record, TDialogRecordExistResults answer,
                    bool insert = false, int insertIndex = 0) {
    TClassObjectFileCMT file(_Jupiter, mName, false, false, false);
    mAsked = 0;
    return SaveSingleTiming(
        file, record, insert, insertIndex,
        [&](const TClassObjectPositionAbstract& existing, const TClassObjectPositionAbstract&, TTaliskorFileType type) {
          ++mAsked;
          mExistingJd = existing.GetJulianDate();
          EXPECT_EQ(type, _ftTaliskorCmt);
          return answer;
        });
  }
  // The file as it would be written from scratch with these timings.
  QByteArray Expected(const std::vector<TClassObjectPositionCentralMeridianTiming>& records) {
    // Written beside store.cmt in the same folder, so a test that counts the folder's files must
    // not call this.
    const QString name = mDir.file("expected.cmt");
    EXPECT_TRUE(WriteTimings(name, records));
    return FileBytes(name);
  }

  testutil::TempFolder mDir;
  QString mName;
  QByteArray mBefore;
  int mAsked = 0;
  double mExistingJd = 0;
};

TEST_F(CmtStore, ANewTimingIsAppendedAndTheFileIsExactlyTheLongerOne) {
  const TClassObjectPositionCentralMeridianTiming added = ValidJupiterTiming(kJd + 2);
  const TSaveOutcome o = Save(added, drAdd);
  ASSERT_EQ(o.mKind, TSaveOutcome::kSaved);
  EXPECT_EQ(mAsked, 0);
  // The index counts from 0, so 3 is the fourth place, right behind the old records.
  EXPECT_EQ(o.mIndex, 3);
  EXPECT_EQ(o.mCaption, _DlgSaveCentralMeridianTiming01);
  EXPECT_EQ(o.mText, _DlgSaveCentralMeridianTiming22);
  const QByteArray after = FileBytes(mName);
  // Compares the whole file with its header, so the header too must be the one a file of four
  // timings gets.
  EXPECT_EQ(after,
            Expected({ValidJupiterTiming(kJd - 1), ValidJupiterTiming(kJd), ValidJupiterTiming(kJd + 1), added}));
  EXPECT_EQ(after.mid(kObjectFileHeaderSize, 3 * kCentralMeridianTimingRecordSize), mBefore.mid(kObjectFileHeaderSize));
  EXPECT_EQ(after.right(kCentralMeridianTimingRecordSize), Encoded(added));
}

TEST_F(CmtStore, ANearlyEqualTimingAsks) {
  struct Case {
    double minutes;
    bool asks;
  } cases[] = {{3, true}, {-3, true}, {5, false}};
  // Three minutes to either side of the middle timing count as the same observation, five do not.
  // The answer is drCancel throughout, so the five-minute case is saved just because nobody was
  // asked.
  for (const Case& c : cases) {
    // Writes the three timings afresh, so that no case meets what an earlier one stored.
    SetUp();
    const TSaveOutcome o = Save(ValidJupiterTiming(kJd + c.minutes * kMinute), drCancel);
    EXPECT_EQ(mAsked, c.asks ? 1 : 0) << c.minutes;
    EXPECT_EQ(o.mKind, c.asks ? TSaveOutcome::kCancelled : TSaveOutcome::kSaved) << c.minutes;
    if (c.asks) {
      EXPECT_EQ(FileBytes(mName), mBefore) << "a cancelled question writes nothing";
    }
  }
}

TEST_F(CmtStore, OverwriteReplacesTheFoundTimingEvenWhenInserting) {
  TClassObjectPositionCentralMeridianTiming near = ValidJupiterTiming(kJd + 3 * kMinute);
  near.mData.mObjectId_ANSI.SetText(QStringLiteral("replaced"));
  const TSaveOutcome o = Save(near, drOverwrite, true, 0);
  ASSERT_EQ(o.mKind, TSaveOutcome::kSaved);
  // The answer outranks the requested insertion at 0: the timing found at index 1 is replaced and
  // the file still holds three.
  EXPECT_EQ(o.mIndex, 1);
  EXPECT_EQ(o.mCaption, _DlgSaveCentralMeridianTiming01a);
  EXPECT_EQ(
      FileBytes(mName).mid(kObjectFileHeaderSize + kCentralMeridianTimingRecordSize, kCentralMeridianTimingRecordSize),
      Encoded(near));
  EXPECT_EQ(ReadTimings(mName).size(), 3u);
  SetUp();
  // Half a day from its nearest neighbours, so no question comes up. The timing takes index 1, in
  // front of the one at kJd, because the given index decides and not the date.
  const TSaveOutcome inserted = Save(ValidJupiterTiming(kJd + 0.5), drAdd, true, 1);
  EXPECT_EQ(inserted.mText, _DlgSaveCentralMeridianTiming23a);
  EXPECT_EQ(FileBytes(mName).size(), mBefore.size() + kCentralMeridianTimingRecordSize);
  EXPECT_DOUBLE_EQ(ReadTimings(mName)[1].GetJulianDate(), kJd + 0.5);
}

TEST_F(CmtStore, AReadOnlyFileIsRefusedAndNotWritten) {
  // The file on disk can be written; here the flag of the file object alone must stop both ways of
  // saving.
  TClassObjectFileCMT readOnly(_Jupiter, mName, true, false, false);
  // No question function is passed, so the refusal has to come without asking.
  TSaveOutcome o = SaveSingleTiming(readOnly, ValidJupiterTiming(kJd + 2), false, 0, nullptr);
  EXPECT_EQ(o.mKind, TSaveOutcome::kFailed);
  EXPECT_EQ(o.mText, _DlgSaveObjectPositionReadOnly);
  TClassSelectionList all;
  all.AddRange(0, 2);
  TClassObjectPositionCentralMeridianTiming t = ValidJupiterTiming();
  TCmtSelectionEdit edit;
  edit.mTemplate = &t;
  o = UpdateSelectedTimings(readOnly, all, edit);
  EXPECT_EQ(o.mText, _DlgSaveObjectPositionReadOnly);
  EXPECT_EQ(o.mCaption, _DlgSaveCentralMeridianTiming01c);
  EXPECT_EQ(FileBytes(mName), mBefore);
}

// The template of records 0 and 2 with a new instrument and ID typed in.
TCmtSelectionEdit EditInstrumentAndId(TClassObjectFileCMT& file, const TClassSelectionList& selection,
                                      std::unique_ptr<TClassObjectPositionCentralMeridianTiming>& t) {
  // The edit holds a plain pointer to the template, so the caller owns it through t and must keep
  // it as long as the edit. When no template can be made the edit comes back without one, which is
  // why the tests check t first.
  t = CreateSelectionSetTemplate(file, selection);
  TCmtSelectionEdit edit;
  if (!t) return edit;
  t->mData.mInstrument.SetText(QStringLiteral("S100"));
  t->mData.mObjectId_ANSI.SetText(QStringLiteral("changed"));
  edit.mTemplate = t.get();
  // A marker in the template means that the selected dates differ and each timing keeps its own.
  // The system is 2 in all of them, so it is no wildcard, and the missing minutes leave every
  // uncertainty alone.
  edit.mDateIsWildcard = t->GetJulianDate() == kJulianDateDiffers;
  edit.mSystemIsWildcard = false;
  edit.mUtErrorMinutes = std::nullopt;
  return edit;
}

TEST_F(CmtStore, ASelectionEditChangesOnlyTheChosenFieldsOfTheChosenRecords) {
  TClassObjectFileCMT file(_Jupiter, mName, false, false, false);
  TClassSelectionList selection;
  // Two separate ranges leave out record 1, which has to stay the same in every byte.
  selection.AddRange(0, 0);
  selection.AddRange(2, 2);
  std::unique_ptr<TClassObjectPositionCentralMeridianTiming> t;
  const TCmtSelectionEdit edit = EditInstrumentAndId(file, selection, t);
  ASSERT_TRUE(t);
  EXPECT_TRUE(edit.mDateIsWildcard);
  TObjectErrorCodes errors;
  ASSERT_TRUE(ValidateSelectedTimings(file, selection, edit, errors)) << errors.bits;
  EXPECT_EQ(FileBytes(mName), mBefore) << "validation writes nothing";
  const TSaveOutcome o = UpdateSelectedTimings(file, selection, edit);
  ASSERT_EQ(o.mKind, TSaveOutcome::kSaved);
  EXPECT_EQ(o.mText, _DlgSaveCentralMeridianTiming23b);
  const QByteArray after = FileBytes(mName);
  ASSERT_EQ(after.size(), mBefore.size());
  EXPECT_EQ(after.left(kObjectFileHeaderSize), mBefore.left(kObjectFileHeaderSize));
  for (int record = 0; record < 3; ++record) {
    const int at = kObjectFileHeaderSize + record * kCentralMeridianTimingRecordSize;
    for (int i = 0; i < kCentralMeridianTimingRecordSize; ++i) {
      // The instrument fills bytes 45 to 50 and the ID bytes 54 to 70. Anything else must equal
      // the old file; the changed bytes themselves are checked further down through the values
      // read back.
      const bool chosen = record != 1 && ((i >= kInstrumentAt && i < kInstrumentAt + kInstrumentBytes) ||
                                          (i >= kObjectIdAt && i < kObjectIdAt + kObjectIdBytes));
      if (!chosen) {
        EXPECT_EQ(after[at + i], mBefore[at + i]) << "record " << record << " byte " << i;
      }
    }
  }
  const auto records = ReadTimings(mName);
  EXPECT_EQ(records[0].mData.mInstrument.Text(), QStringLiteral("S100"));
  EXPECT_EQ(records[2].GetObjectID(), QStringLiteral("changed"));
  EXPECT_EQ(records[1].GetObjectID(), QStringLiteral("id"));
}

TEST_F(CmtStore, ASelectionWithAnUnreadableRecordChangesNothingAndCountsIt) {
  TClassObjectFileCMT file(_Jupiter, mName, false, false, false);
  TClassSelectionList selection;
  selection.AddRange(0, 0);
  selection.AddRange(2, 4);  // 3 and 4 do not exist
  std::unique_ptr<TClassObjectPositionCentralMeridianTiming> t;
  const TCmtSelectionEdit edit = EditInstrumentAndId(file, selection, t);
  ASSERT_TRUE(t);
  TObjectErrorCodes errors;
  EXPECT_FALSE(ValidateSelectedTimings(file, selection, edit, errors));
  EXPECT_TRUE(errors.Contains(_ecFileError));
  const TSaveOutcome o = UpdateSelectedTimings(file, selection, edit);
  EXPECT_EQ(o.mKind, TSaveOutcome::kFailed);
  EXPECT_EQ(o.mText, _DlgSaveSelectionNotChanged);
  // First the unreadable records, then the selected ones: 0, 2, 3 and 4 are selected, and 3 and 4
  // cannot be read. Records 0 and 2 could have been changed, but the edit is all or nothing.
  EXPECT_EQ(o.mTextArgs, QStringList({QStringLiteral("2"), QStringLiteral("4")}));
  EXPECT_EQ(FileBytes(mName), mBefore);
}

TEST_F(CmtStore, AFailingRewriteIsReportedWithTheCountAndKeepsTheFile) {
  TClassObjectFileCMT file(_Jupiter, mName, false, false, false);
  TClassSelectionList selection;
  selection.AddRange(0, 2);
  std::unique_ptr<TClassObjectPositionCentralMeridianTiming> t;
  const TCmtSelectionEdit edit = EditInstrumentAndId(file, selection, t);
  ASSERT_TRUE(t);
  // The first record write fails, in the middle of a rewrite that already has a valid edit. The
  // switch goes back to -1 straight after the call, before anything is checked.
  SetRecordWriteFailureAfter(0);
  const TSaveOutcome o = UpdateSelectedTimings(file, selection, edit);
  SetRecordWriteFailureAfter(-1);
  EXPECT_EQ(o.mKind, TSaveOutcome::kFailed);
  EXPECT_EQ(o.mText, _DlgSaveSelectionNotWritten);
  ASSERT_EQ(o.mTextArgs.size(), 2);
  EXPECT_EQ(o.mTextArgs[0], QStringLiteral("3"));
  EXPECT_EQ(FileBytes(mName), mBefore);
  EXPECT_EQ(mDir.path().isEmpty(), false);
  // The one file is store.cmt itself, so whatever the failed rewrite created has been removed.
  EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";
}

TEST_F(CmtStore, AFailingAppendIsReported) {
  SetRecordWriteFailureAfter(0);
  const TSaveOutcome o = Save(ValidJupiterTiming(kJd + 2), drAdd);
  SetRecordWriteFailureAfter(-1);
  EXPECT_EQ(o.mKind, TSaveOutcome::kFailed);
  // The caption is the same as for an append that works; the kind and the text tell the failure.
  EXPECT_EQ(o.mCaption, _DlgSaveCentralMeridianTiming01);
  EXPECT_EQ(o.mText, _DlgSaveObjectPosition21);
  // Still three timings, so the failed append left no extra record behind.
  EXPECT_EQ(ReadTimings(mName).size(), 3u);
}

}  // namespace
