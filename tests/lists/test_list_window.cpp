/*
 * Drives a real measurement list window over a file of 60 records in a temporary folder, and
 * checks what the window shows and what reaches the disk and the settings. SetUp() writes the
 * file, Open() shows the window on it, and TearDown() destroys the window if it is still there.
 * Record i is dated i days after kDay0, so a date read back tells which record it is. Indexes
 * count from 0, shown record numbers from 1. Message boxes wait for an answer, so a test arranges
 * it before the action that raises the box.
 */
#include "views/ui/view_measurements.h"

#include "settings/config.h"
#include "base/ui/message_box.h"
#include "base/ui/sound_player.h"
#include "settings/config_listing.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"
#include "modal_watch.h"
#include "test_util.h"
#include "list_window_input.h"
#include "english_texts.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QApplication>
#include <QLabel>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

using testutil::WaitFor;
using Ranges = std::vector<TListSelection::TRange>;
constexpr double kDay0 = 2451545.0;

std::unique_ptr<TClassObjectPositionMeasurement> Record(int i) {
  auto r = std::make_unique<TClassObjectPositionMeasurement>(_Jupiter, _PlanetEarth);
  r->SetJulianDate(kDay0 + i);
  r->mData.mObjectCode.SetBytes("WSZ 12345");
  r->mData.mSystem = 2;
  r->mData.mLat = 10;
  r->SetLongitudeInSystem(2, 10 + i, false);
  return r;
}

// An old file of that name goes first, so the result holds exactly count records. A failed ASSERT
// leaves just this helper, not the calling test.
void WriteFile(const QString& name, int count) {
  QFile::remove(name);
  TClassObjectFileMEA file(_Jupiter, name, false, true, false);
  ASSERT_TRUE(file.OpenObjectFile());
  for (int i = 0; i < count; ++i) ASSERT_TRUE(file.AppendObject(*Record(i)));
  ASSERT_TRUE(file.CloseObjectFile());
}

// mWindow is a QPointer because the window can go by itself, as when its file is deleted; the
// pointer then turns null and the delete in TearDown() does nothing. Closing a window writes to
// mConfig from mMod, so the window has to be destroyed before both, and TearDown() runs ahead of
// the members' destruction.
class ListWindow : public testing::Test {
 protected:
  void SetUp() override {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    mName = mDir.file("list.mea");
    WriteFile(mName, 60);
  }
  void TearDown() override { delete mWindow.data(); }

  // The small height leaves room for fewer rows than there are records, which the scrolling tests
  // need. The window goes on using the object behind mod: tests change mMod while the window is
  // open and find the change in the settings after closing.
  TDialogViewMeasurements& Open(bool readOnly = false, TClassObjectPositionModification* mod = nullptr) {
    mWindow = new TDialogViewMeasurements(mConfig, mName, readOnly, 0, mod);
    mWindow->resize(1000, 420);
    mWindow->show();
    EXPECT_TRUE(WaitFor([this] { return mWindow->isVisible(); }));
    mWindow->AbstractList()->setFocus();
    return *mWindow;
  }
  int DataRows() const { return mWindow->GridRows() - 1; }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { listinput::Key(mWindow->AbstractList(), key, mods); }
  void ClickRow(int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    listinput::ClickRow(mWindow->AbstractList(), row, mods);
  }

  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
  QString mName;
  TClassObjectPositionModification mMod{_Jupiter};  // outlives the window, as an opener's does
  QPointer<TDialogViewMeasurements> mWindow;
};

TEST_F(ListWindow, ShowsOnePageAndScrollsOverTheWholeFile) {
  TDialogViewMeasurements& w = Open();
  EXPECT_EQ(w.RecordCount(), 60);
  ASSERT_GT(DataRows(), 2);
  ASSERT_LT(DataRows(), 60);
  EXPECT_EQ(w.MarkedIndex(), 0);
  EXPECT_EQ(w.SlotText(0, 0), QStringLiteral("1"));
  EXPECT_EQ(w.SlotText(0, kSlotSystem), QStringLiteral("2"));
  EXPECT_TRUE(w.ListScrollBar()->isEnabled());
  EXPECT_EQ(w.ListScrollBar()->maximum(), 60 - DataRows());
  w.ListScrollBar()->setValue(w.ListScrollBar()->maximum());
  EXPECT_EQ(w.ListFromPos(), 60 - DataRows());
  EXPECT_EQ(w.SlotText(DataRows() - 1, 0), QStringLiteral("60"));
}

TEST_F(ListWindow, KeysMoveTheMarkAndExtendTheSelection) {
  TDialogViewMeasurements& w = Open();
  Key(Qt::Key_Down);
  EXPECT_EQ(w.MarkedIndex(), 1);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(w.Selection().Ranges(), (Ranges{{1, 3}}));
  EXPECT_EQ(w.MarkedIndex(), 3);
  Key(Qt::Key_End);
  EXPECT_EQ(w.MarkedIndex(), 59);
  EXPECT_EQ(w.ListFromPos(), 60 - DataRows());
  Key(Qt::Key_PageUp);
  // A plain Page Up moves by one full page of data rows; with 10 rows it would go from 59 to 49.
  EXPECT_EQ(w.MarkedIndex(), 59 - DataRows());
  Key(Qt::Key_Home);
  EXPECT_EQ(w.MarkedIndex(), 0);
  EXPECT_EQ(w.ListFromPos(), 0);
  // Ctrl+A while the list has the focus.
  QAction* selectAll = w.CommandAction(TListCommand::kSelectAll);
  // The shortcut and the action's place on the list are checked separately, since trigger() runs
  // the action without a key press.
  EXPECT_EQ(selectAll->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
  EXPECT_TRUE(w.AbstractList()->actions().contains(selectAll));
  selectAll->trigger();
  EXPECT_EQ(w.Selection().Ranges(), (Ranges{{0, 59}}));
}

TEST_F(ListWindow, ClicksSelectRecordsOfTheShownPage) {
  TDialogViewMeasurements& w = Open();
  w.ListScrollBar()->setValue(10);
  // Position 10 plus row 3 is record 13. The Shift click on row 1 then reaches back to 11, and the
  // Ctrl click on row 5 adds 15 and takes the mark.
  ClickRow(3);
  EXPECT_EQ(w.MarkedIndex(), 13);
  ClickRow(1, Qt::ShiftModifier);
  EXPECT_EQ(w.Selection().Ranges(), (Ranges{{11, 13}}));
  ClickRow(5, Qt::ControlModifier);
  EXPECT_EQ(w.Selection().Ranges(), (Ranges{{11, 13}, {15, 15}}));
  EXPECT_EQ(w.MarkedIndex(), 15);
  EXPECT_TRUE(w.IsCommandEnabled(TListCommand::kDeleteRecords));
  EXPECT_TRUE(w.IsCommandEnabled(TListCommand::kSelectAll));
}

namespace {

// Keys as the user types them into a field.
void Type(QLineEdit* edit, const QString& text) {
  // The text must be digits, because digitValue() is -1 for other characters and the key code is
  // built from it. sendEvent delivers at once without an event loop, so no timer fires between the
  // characters.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
  }
}

// Enter in the field (the key itself would travel on to the list window).
void PressEnter(QLineEdit* edit) { emit edit->returnPressed(); }

// A left click at x in the middle of the edit's height.
void ClickAt(QLineEdit* edit, int x) {
  const QPointF at(x, edit->height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, edit->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(edit, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, edit->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(edit, &release);
}

}  // namespace

// A record number goes where it was typed: on Enter, or once typing pauses;
// the field keeps what is typed, so "12" does not stop at record 1.
TEST_F(ListWindow, TheRecordNumberFieldJumpsOnEnterOrAfterAPause) {
  TDialogViewMeasurements& w = Open();
  auto* record = w.findChild<QLineEdit*>(QStringLiteral("RecordNoMaskEdit"));
  ASSERT_TRUE(record);
  record->clear();
  ClickAt(record, record->width() - 4);  // right of the empty mask: typing starts at its first position
  EXPECT_EQ(record->cursorPosition(), 0);
  Type(record, QStringLiteral("12"));
  EXPECT_EQ(record->text().trimmed(), QStringLiteral("12"));
  EXPECT_NE(w.MarkedIndex(), 11);  // nothing yet: the user may type on
  PressEnter(record);
  // Number 12 is index 11, and the jump puts that record in the top row.
  EXPECT_EQ(w.MarkedIndex(), 11);
  EXPECT_EQ(w.ListFromPos(), 11);
  EXPECT_EQ(record->text().trimmed(), QStringLiteral("12"));

  record->clear();
  ClickAt(record, record->width() - 4);
  Type(record, QStringLiteral("42"));
  // Without Enter the jump comes from the pause in typing, so the test has to wait for it instead
  // of checking at once.
  ASSERT_TRUE(testutil::WaitFor([&] { return w.MarkedIndex() == 41; }));
  EXPECT_EQ(record->text().trimmed(), QStringLiteral("42"));

  record->clear();
  Type(record, QStringLiteral("99"));  // beyond the file: nothing
  PressEnter(record);
  EXPECT_EQ(w.MarkedIndex(), 41);
}

TEST_F(ListWindow, TheDateFieldJumpsToTheFirstRecordOfTheDay) {
  TDialogViewMeasurements& w = Open();
  auto* record = w.findChild<QLineEdit*>(QStringLiteral("RecordNoMaskEdit"));
  auto* date = w.findChild<QLineEdit*>(QStringLiteral("GoToDatEdit"));
  ASSERT_TRUE(record && date);
  const QString typed = mConfig.GetDatumStr(kDay0 + 20);
  // Setting the text is enough to jump, with no Enter and no wait. The record field follows with
  // number 21 for index 20.
  date->setText(typed);
  EXPECT_EQ(w.MarkedIndex(), 20);  // the first record of that day
  EXPECT_EQ(date->text(), typed);
  EXPECT_EQ(record->text().trimmed(), QStringLiteral("21"));
}

TEST_F(ListWindow, DoubleClickOnTheTopLeftCellSelectsAll) {
  TDialogViewMeasurements& w = Open();
  // The corner of a QTableView is a child button without an accessor of its own, hence the search
  // by type.
  auto* corner = w.AbstractList()->findChild<QAbstractButton*>();
  ASSERT_TRUE(corner);
  const QPointF at(2, 2);
  QMouseEvent click(QEvent::MouseButtonDblClick, at, corner->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(corner, &click);
  EXPECT_EQ(w.Selection().Ranges(), (Ranges{{0, 59}}));
}

TEST_F(ListWindow, SelectAllKeepsToTheModificationLimitsAndMarksTheFirstRecord) {
  // With mSelJDFromMin false the lower limit counts, so Select All leaves out the records before
  // day 50. The mark is at 0 afterwards, outside the selection.
  mMod.mData.mSelJDFromMin = false;
  mMod.mData.mSelJDFrom = kDay0 + 50;
  TDialogViewMeasurements& w = Open(false, &mMod);
  w.SelectAllRecords();
  EXPECT_EQ(w.Selection().Ranges(), (Ranges{{50, 59}}));
  EXPECT_EQ(w.MarkedIndex(), 0);
  EXPECT_TRUE(w.RowOutsideLimits(0));
}

TEST_F(ListWindow, APlainListMarksNoRecordOutsideTheLimits) {
  TDialogViewMeasurements& w = Open();
  for (int row = 0; row < DataRows(); ++row) EXPECT_FALSE(w.RowOutsideLimits(row)) << row;
}

TEST_F(ListWindow, AReadOnlyListOffersNoDelete) {
  TDialogViewMeasurements& w = Open(true);
  EXPECT_FALSE(w.IsCommandEnabled(TListCommand::kDeleteRecords));
  EXPECT_FALSE(w.CommandAction(TListCommand::kDeleteRecords)->isEnabled());
  EXPECT_TRUE(w.IsCommandEnabled(TListCommand::kSelectAll));
}

TEST_F(ListWindow, DeleteRemovesTheSelectedRecordsAndMarksTheOneBefore) {
  TDialogViewMeasurements& w = Open();
  // The jump to 3 and two Shift steps select {3, 5}. After the delete the mark is on 2, the record
  // before the gap, and index 3 of the file holds what was record 6.
  w.GoToRecordIndex(3);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  modalwatch::AnswerNextBox(tkbYes);
  w.RunCommand(TListCommand::kDeleteRecords);
  EXPECT_EQ(w.RecordCount(), 57);
  EXPECT_EQ(w.MarkedIndex(), 2);
  EXPECT_EQ(w.Selection().Ranges(), (Ranges{{2, 2}}));
  TClassObjectFileMEA file(_Jupiter, mName, true, false, false);
  ASSERT_TRUE(file.OpenObjectFileForRead());
  EXPECT_DOUBLE_EQ(file.GetObjectPosition(3)->GetJulianDate(), kDay0 + 6);
  file.CloseObjectFile();
}

TEST_F(ListWindow, SelectedRecordsAreAttachedToAnotherFile) {
  TDialogViewMeasurements& w = Open();
  w.GoToRecordIndex(3);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  const QString other = mDir.file("other.mea");
  // The target starts with 2 records, and the 3 attached ones land behind them in their old order:
  // index 2 is day 3 and index 4 is day 5.
  WriteFile(other, 2);
  TClassObjectFileMEA target(_Jupiter, other, false, false, false);
  modalwatch::AnswerNextBox(tkbOK);
  EXPECT_TRUE(w.AttachSelectedRecordsToFile(target));
  TClassObjectFileMEA check(_Jupiter, other, true, false, false);
  ASSERT_EQ(check.GetLength(), 5);
  ASSERT_TRUE(check.OpenObjectFileForRead());
  EXPECT_DOUBLE_EQ(check.GetObjectPosition(2)->GetJulianDate(), kDay0 + 3);
  EXPECT_DOUBLE_EQ(check.GetObjectPosition(4)->GetJulianDate(), kDay0 + 5);
  check.CloseObjectFile();
  // Never into the file itself.
  TClassObjectFileMEA self(_Jupiter, mName, false, false, false);
  modalwatch::AnswerNextBox(tkbOK);
  EXPECT_FALSE(w.AttachSelectedRecordsToFile(self));
  EXPECT_EQ(w.RecordCount(), 60);
}

TEST_F(ListWindow, ModifiedLongitudesShowInTheModifiedSystemOnly) {
  mMod.mData.mModSystem = 2;
  mMod.mData.mModLongNull = 100;
  TDialogViewMeasurements& w = Open(false, &mMod);
  // Slots 9, 10 and 11 hold longitudes by system, and only slot 10 is filled when system 2 is the
  // modified one. The blanks have fixed widths, 5 in a heading and 7 in a cell.
  EXPECT_EQ(w.SlotHeader(9), QStringLiteral("     "));
  EXPECT_EQ(w.SlotHeader(11), QStringLiteral("     "));
  EXPECT_NE(w.SlotHeader(10), QStringLiteral("     "));
  EXPECT_EQ(w.SlotText(0, 9), QStringLiteral("       "));
  EXPECT_FALSE(w.SlotText(0, 10).trimmed().isEmpty());
  EXPECT_EQ(w.SlotText(0, kSlotSystem), QStringLiteral(" "));
  EXPECT_TRUE(w.ModificationsText().startsWith(QLatin1Char(' ')));
}

TEST_F(ListWindow, RecordsAppendedByAnotherProcessAppear) {
  TDialogViewMeasurements& w = Open();
  const QString extra = mDir.file("extra.mea");
  WriteFile(extra, 1);
  QFile f(extra);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Cutting the record from the end of a one-record file leaves the header behind; appending the
  // whole file would put a header among the records.
  const QByteArray record = f.readAll().right(kMeasurementRecordSize);
  ASSERT_TRUE(mDir.write("record.bin", record));
  QProcess writer;
  writer.setWorkingDirectory(mDir.path());
  // A separate process appends, so the window can learn of the record only from the file itself.
  // Both names are relative to the working directory set above.
  writer.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cat record.bin >> list.mea")});
  ASSERT_TRUE(writer.waitForFinished(10000));
  ASSERT_EQ(writer.exitCode(), 0);
  EXPECT_TRUE(WaitFor([&] { return w.RecordCount() == 61; }));
  Key(Qt::Key_End);
  EXPECT_EQ(w.SlotText(DataRows() - 1, 0), QStringLiteral("61"));
}

struct GoneCase {
  const char* name;
  bool rename;
};

class ListWindowGone : public ListWindow, public testing::WithParamInterface<GoneCase> {};

TEST_P(ListWindowGone, TheWindowCloses) {
  Open();
  // This copy turns null when the window is destroyed, so the wait below is for its destruction
  // and not merely for its being hidden.
  QPointer<TDialogViewMeasurements> window = mWindow;
  if (GetParam().rename) {
    ASSERT_TRUE(QFile::rename(mName, mDir.file("renamed.mea")));
  } else {
    ASSERT_TRUE(QFile::remove(mName));
  }
  EXPECT_TRUE(WaitFor([&] { return window.isNull(); }));
}

INSTANTIATE_TEST_SUITE_P(Table, ListWindowGone, testing::Values(GoneCase{"Renamed", true}, GoneCase{"Deleted", false}),
                         [](const testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.name); });

TEST_F(ListWindow, ClosingWritesBackNothingItDidNotChange) {
  Open();
  TClassConfigListing& global = *mConfig.Data(_Jupiter).mListingConfig;
  // The settings change while the window is open. If closing wrote back all the values the window
  // had read, the older ones would replace these two.
  global.mMeasurementsFileNameRelativ_WIDE = QStringLiteral("chosen later.mea");
  global.mModData.mData.mModLongNull = 33;
  delete mWindow.data();
  EXPECT_EQ(global.mMeasurementsFileNameRelativ_WIDE, QStringLiteral("chosen later.mea"));
  EXPECT_EQ(global.mModData.mData.mModLongNull, 33);
}

TEST_F(ListWindow, AChangedModificationGoesToTheBodyTheWindowWasOpenedFor) {
  Open(false, &mMod);
  // The application moves to Mars before the window closes, so a window that asked for the current
  // planet on closing would write to the wrong entry. Jupiter has to get the 77 and Mars has to
  // stay at 0.
  mMod.mData.mModLongNull = 77;  // as the window's editor of the longitude system does
  mConfig.mGlobalData.mApplicationPlanet = _Mars;
  delete mWindow.data();
  EXPECT_EQ(mConfig.Data(_Jupiter).mListingConfig->mModData.mData.mModLongNull, 77);
  EXPECT_EQ(mConfig.Data(_Mars).mListingConfig->mModData.mData.mModLongNull, 0);
}

// Two windows open at once, each changing one field: the one closed last
// gives back only its own change and keeps the first one's.
TEST_F(ListWindow, TwoWindowsClosedOneAfterTheOtherKeepBothChanges) {
  // The first window stores 77 on closing. The second still has the older longitude in otherMod,
  // so storing its whole data would undo the 77; it has to store just the drift of 0.5. Neither
  // window is held in mWindow, so the test deletes them itself, before otherMod goes.
  TClassObjectPositionModification otherMod{_Jupiter};
  auto* first = new TDialogViewMeasurements(mConfig, mName, false, 0, &mMod);
  auto* second = new TDialogViewMeasurements(mConfig, mName, false, 0, &otherMod);
  mMod.mData.mModLongNull = 77;
  otherMod.mData.mModDriftDegPerDay = 0.5;
  delete first;
  delete second;
  const TObjectPositionModificationData& global = mConfig.Data(_Jupiter).mListingConfig->mModData.mData;
  EXPECT_EQ(global.mModLongNull, 77);
  EXPECT_EQ(global.mModDriftDegPerDay, 0.5);
}

// A damaged file is listed with the records it holds, and what is wrong is
// told once in one message; opening it writes nothing.
TEST_F(ListWindow, ADamagedFileIsListedAndItsDamageToldOnce) {
  const TEnglishTexts english;
  QFile f(mName);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QByteArray bytes = f.readAll();
  // The offset skips the file header and the 182 bytes of the first record; byte 2 of the next
  // record names its body.
  bytes[kObjectFileHeaderSize + 182 + 2] = char(_Saturn);  // record 2 of another body
  bytes += QByteArray(20, 'x');                            // a cut record at the end
  ASSERT_TRUE(f.seek(0));
  f.write(bytes);
  f.close();
  QString told;
  int boxes = 0;
  // The handler counts the boxes it answers, so a message repeated by the refresh further down
  // would raise boxes to 2.
  modalwatch::OnModals<TDialogMessageBox>([&](TDialogMessageBox& box) {
    told = box.MessageText()->text();
    ++boxes;
    box.Button(0)->click();
    return true;
  });
  TDialogViewMeasurements& w = Open();
  ASSERT_TRUE(WaitFor([&] { return boxes == 1; }));
  EXPECT_EQ(told, w.DamageMessage());
  // The refused record still counts and keeps its row, with slot 5 empty, while the 20 cut bytes
  // make no record.
  EXPECT_EQ(w.RecordCount(), 60);
  EXPECT_TRUE(told.contains(QStringLiteral("20")));    // the cut record's bytes
  EXPECT_TRUE(told.contains(QStringLiteral(": 2.")));  // the refused record
  EXPECT_TRUE(w.SlotText(1, 5).isEmpty());
  EXPECT_FALSE(w.SlotText(2, 5).isEmpty());
  w.RefreshList();
  QApplication::processEvents();
  EXPECT_EQ(boxes, 1);
  // The window is closed before the comparison, so anything written on closing would show as well.
  delete mWindow.data();
  QFile back(mName);
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  EXPECT_EQ(back.readAll(), bytes);
}

// Records whose image references cannot be taken over are attached all the
// same, but the user is told which they are, with the failure sound.
TEST_F(ListWindow, AttachingRecordsWhoseReferencesAreLostNamesThem) {
  const TEnglishTexts english;
  QFile::remove(mName);
  {
    TClassObjectFileMEA file(_Jupiter, mName, false, true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    // Only the middle record refers to an image; 0 brings no complaint, so the message counts one
    // lost reference and names record 2, numbered from 1.
    for (uint32_t id : {0u, 77u, 0u}) {
      auto r = Record(int(id));
      r->mData.mImageRefID = id;  // 77: no such reference
      ASSERT_TRUE(file.AppendObject(*r));
    }
    ASSERT_TRUE(file.CloseObjectFile());
  }
  TDialogViewMeasurements& w = Open();
  w.SelectAllRecords();
  const QString other = mDir.file("other.mea");
  WriteFile(other, 1);
  TClassObjectFileMEA target(_Jupiter, other, false, false, false);
  std::vector<TProgramSound> sounds;
  // The hook holds a reference to the local vector, so it has to be taken off before the vector
  // goes.
  SetProgramSoundHook([&](TProgramSound s) { sounds.push_back(s); });
  QString told;
  modalwatch::OnNextModal<TDialogMessageBox>([&](TDialogMessageBox& box) {
    told = box.MessageText()->text();
    box.Button(0)->click();
  });
  EXPECT_TRUE(w.AttachSelectedRecordsToFile(target));
  SetProgramSoundHook(nullptr);
  EXPECT_EQ(TClassObjectFileMEA(_Jupiter, other, true, false, false).GetLength(), 4);
  EXPECT_EQ(sounds, std::vector<TProgramSound>{TProgramSound::kChord});
  EXPECT_TRUE(told.startsWith(QStringLiteral("1 image references"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("(records 2)"))) << told.toStdString();
}

}  // namespace
