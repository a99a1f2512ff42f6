/*
 * Checks the list window of positional averages from the outside: cell texts, headers, commands
 * and the bytes of the files it changes. SetUp writes a fresh list.pav of three Jupiter records,
 * and Open shows the window on whatever file mName names at that moment. Tests that change or
 * attach records then compare file contents, so a wrong write shows even when the window looks
 * right. Message boxes and file dialogs block the command that opens them, so their answers are
 * queued before the command runs.
 */
#include "views/ui/view_averages.h"

#include "frame_test_util.h"
#include "settings/config.h"
#include "base/ui/file_dialog.h"
#include "position_list_window_fixture.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPointer>

namespace {

using posfixtures::Average;
using posfixtures::kJd;
using testutil::WaitFor;

class AverageList : public posfixtures::PositionListWindowTest<TDialogViewPositionalAverages> {
 protected:
  void SetUp() override {
    PositionListWindowTest::SetUp();
    mName = mDir.file("list.pav");
    // The first number is both the day after kJd and the place in the file. The other two are the
    // longitude and latitude counts: Average(1, 12, 9) shows 12 in slot 16 and 9 in slot 19.
    // Record 0 has a latitude count of 0 to cover the blank cell.
    ASSERT_TRUE(posfixtures::WriteFile<TClassObjectFilePAV>(
        mName,
        std::vector<TClassObjectPositionPositionalAverages>{Average(0, 5, 0), Average(1, 12, 9), Average(2, 3, 3)}));
  }
  // Uses the current mName, so a test can point it at another file first, as the old-kind test
  // does. The modification and shift go in as pointers and are filled in before this call.
  TDialogViewPositionalAverages& Open(bool readOnly, TClassObjectPositionModification* mod = nullptr,
                                      TRecordChartShift* shift = nullptr) {
    return Show(new TDialogViewPositionalAverages(mConfig, mName, readOnly, -1, mod, nullptr, shift), 900);
  }
};

TEST_F(AverageList, ShowsMeansCountsAndCaption) {
  TDialogViewPositionalAverages& w = Open(true);
  EXPECT_EQ(w.RecordCount(), 3);
  EXPECT_TRUE(w.windowTitle().startsWith(Text(_DlgViewPositionalAverages01)));
  EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" - list.pav ")));
  // Rows count from 0 but slot 0 shows the record number from 1, so row 1 reads 2.
  EXPECT_EQ(w.SlotText(1, 0), QStringLiteral("2"));
  EXPECT_EQ(w.SlotText(1, 2), QStringLiteral("NB"));
  EXPECT_EQ(w.SlotText(1, 12), QStringLiteral(" 41.0"));
  EXPECT_EQ(w.SlotText(1, 16), QStringLiteral("    12"));
  EXPECT_EQ(w.SlotText(1, 17), QStringLiteral("+15.0"));
  EXPECT_EQ(w.SlotText(1, 19), QStringLiteral("     9"));
  EXPECT_EQ(w.SlotText(0, 19), QString());  // no latitude observations
  EXPECT_EQ(w.SlotHeader(kSlotObserver), QString());
  EXPECT_EQ(w.CommandAction(TListCommand::kSortChronologically)->text(), Text(_DlgViewSelections28));
  // The normal aspect spreads the longitude over slots 9 to 11, where the default one showed a
  // single value in slot 12.
  w.SetListAspect(_Normal);
  EXPECT_EQ(w.SlotText(2, 9), QStringLiteral(" 11.0"));
  EXPECT_EQ(w.SlotText(2, 10), QStringLiteral(" 42.0"));
  EXPECT_EQ(w.SlotText(2, 11), QStringLiteral(" 31.0"));
  EXPECT_EQ(w.SlotText(2, 18), QStringLiteral("0.5"));
}

TEST_F(AverageList, UnderAModificationShowsModifiedValues) {
  mMod.mData.mModSystem = 3;
  mMod.mData.mModLongNull = 1;
  mMod.mData.mModDriftDegPerDay = -1;
  mMod.mData.mModJDNull = kJd;  // record 2: 31 - 1 - 1 * (0 - 2)
  // The shifts come on top of the modification: record 2 gives 31 - 1 + 2 = 32, and the half
  // degree makes the 32.5 expected below. The latitude shift of -2 turns +15.0 into +13.0.
  mShift.mLongitudeShiftInDeg = 0.5;
  mShift.mLatitudeShiftInDeg = -2;
  TDialogViewPositionalAverages& w = Open(true, &mMod, &mShift);
  EXPECT_EQ(w.SlotText(2, 12), QStringLiteral(" 32.5"));
  EXPECT_EQ(w.SlotText(2, kSlotSystem), QStringLiteral(" "));
  EXPECT_EQ(w.SlotText(2, 17), QStringLiteral("+13.0"));
  EXPECT_EQ(w.SlotHeader(17), Text(_DlgViewMeasurements16c));
  EXPECT_FALSE(w.ModificationsText().trimmed().isEmpty());
  w.SetListAspect(_Long);
  // Under the modification slot 9 is blanked to its full width of seven spaces, while slot 11
  // carries the modified 32.5.
  EXPECT_EQ(w.SlotText(2, 9), QStringLiteral("       "));
  EXPECT_EQ(w.SlotText(2, 11), QStringLiteral(" 32.5"));
  EXPECT_EQ(w.SlotHeader(11), Text(_DlgViewMeasurements13e));
}

TEST_F(AverageList, OldKindFileHasNoCodesOrLatitudes) {
  // Open passes no file kind, so the name is what sets this window apart from the others here.
  mName = mDir.file("OLD.MIT");
  ASSERT_TRUE(posfixtures::WriteFile<TClassObjectFilePAV>(
      mName, std::vector<TClassObjectPositionPositionalAverages>{Average(0, 4, 0), Average(1, 6, 0)}));
  TDialogViewPositionalAverages& w = Open(true);
  ASSERT_EQ(w.RecordCount(), 2);
  EXPECT_EQ(w.SlotText(1, 16), QStringLiteral("     6"));
  EXPECT_EQ(w.SlotText(1, 12), QStringLiteral(" 41.0"));
  for (int slot : {1, 3, 17, 18, 19}) EXPECT_EQ(w.SlotHeader(slot), QString()) << slot;
  EXPECT_FALSE(w.SlotHeader(2).isEmpty());  // Jupiter keeps its region column
}

TEST_F(AverageList, ReadOnlyNeverDeletesAndAWritableWindowDeletesTheRange) {
  const QByteArray before = mDir.read("list.pav");
  {
    TDialogViewPositionalAverages& w = Open(true);
    w.SelectAllRecords();
    EXPECT_FALSE(w.IsCommandEnabled(TListCommand::kDeleteRecords));
    w.RunCommand(TListCommand::kDeleteRecords);
    // The read-only window goes before the writable one opens on the same file. The block ends
    // here as well, because w refers to a deleted window from now on.
    delete mWindow.data();
  }
  EXPECT_EQ(mDir.read("list.pav"), before);
  TDialogViewPositionalAverages& w = Open(false);
  w.GoToRecordIndex(0);
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbYes);
  w.RunCommand(TListCommand::kDeleteRecords);
  EXPECT_EQ(w.RecordCount(), 2);
  ASSERT_TRUE(posfixtures::WriteFile<TClassObjectFilePAV>(
      mDir.file("expected.pav"),
      std::vector<TClassObjectPositionPositionalAverages>{Average(1, 12, 9), Average(2, 3, 3)}));
  const QByteArray after = mDir.read("list.pav");
  ASSERT_EQ(after.size(), kObjectFileHeaderSize + 2 * kGenericRecordSize);
  // The headers are left out of the comparison; the records have to match a file written from
  // scratch without the first one.
  EXPECT_EQ(after.mid(kObjectFileHeaderSize), mDir.read("expected.pav").mid(kObjectFileHeaderSize));
  // Row 0 now shows the count of 12 that stood in row 1, so the window has followed the deletion.
  EXPECT_EQ(w.SlotText(0, 16), QStringLiteral("    12"));
}

TEST_F(AverageList, AttachAppendsTheSelectedRecordsToAnotherFileOfTheBody) {
  const QString other = mDir.file("other.pav");
  ASSERT_TRUE(posfixtures::WriteFile<TClassObjectFilePAV>(
      other, std::vector<TClassObjectPositionPositionalAverages>{Average(5, 1, 1)}));
  // A well-formed averages file whose body is Saturn, so the body is what the refusal below turns
  // on.
  const QString saturn = mDir.file("saturn.pav");
  {
    TClassObjectFilePAV file(_Saturn, saturn, false, true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    TClassObjectPositionPositionalAverages a(_Saturn, _PlanetEarth);
    a.SetJulianDate(kJd);
    ASSERT_TRUE(file.AppendObject(a));
    ASSERT_TRUE(file.CloseObjectFile());
  }
  const QByteArray saturnBefore = mDir.read("saturn.pav");
  TDialogViewPositionalAverages& w = Open(true);
  w.GoToRecordIndex(1);
  // Each run of the command takes the next name: first the Saturn file, then the Jupiter one. An
  // empty list answers like a cancelled dialog.
  QStringList answers = {saturn, other};
  SetFileDialogHook([&](TFileDialogRequest& r) {
    EXPECT_TRUE(r.mFileMustExist);
    if (answers.isEmpty()) return false;
    r.mFiles = {answers.takeFirst()};
    return true;
  });
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);
  w.RunCommand(TListCommand::kAttachSelection);  // another body: refused
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("saturn.pav")));
  EXPECT_EQ(mDir.read("saturn.pav"), saturnBefore);
  boxes.ThenClick(tkbOK);
  w.RunCommand(TListCommand::kAttachSelection);
  TClassObjectFilePAV result(_Jupiter, other, true, false, false);
  ASSERT_EQ(result.GetLength(), 2);
  ASSERT_TRUE(result.OpenObjectFileForRead());
  // other.pav held one record, so the attached one lands at index 1. Its date of kJd + 1 shows
  // that the selected record was copied and not the first.
  EXPECT_DOUBLE_EQ(result.GetObjectPosition(1)->GetJulianDate(), kJd + 1);
  result.CloseObjectFile();
}

}  // namespace
