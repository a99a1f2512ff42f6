// The list window of central-meridian timing files: columns by body, list
// format and file format, the cells of a timing, deleting, sorting and saving
// the selected timings, and what a read-only window leaves alone.

#include "views/ui/view_cmt.h"

#include "settings/config.h"
#include "astro/config_ephem.h"
#include "astro/ephemeris_parameter.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "records/measurement_files.h"
#include "records/record_file_save_as.h"
#include "views/cmt_list_rules.h"
#include "test_util.h"
#include "../lists/english_texts.h"
#include "../lists/list_window_input.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <deque>
#include <filesystem>

namespace {

using testutil::WaitFor;
using Ranges = std::vector<TListSelection::TRange>;
constexpr double kDay0 = 2455000.5;
// Bytes before the first record: record i starts at 812 + i * record size.
constexpr int kHeader = 812;
// Position in the header of the 32-bit number of records, read by StoredCount.
constexpr int kCountOffset = 40;

// Builds a timing whose values follow from i, so a record can be recognised wherever it ends up.
// Timing(3) has the date 2455002.0, the longitudes 13, 23 and 33, magnification 203 and
// orientation NV. Timing(0) is the edge case without longitude error and without magnification.
TClassObjectPositionCentralMeridianTiming Timing(int i, TPlanet body = _Jupiter) {
  TClassObjectPositionCentralMeridianTiming r(body);
  r.mData.mJulianDate = kDay0 + i * 0.5;
  r.mData.mObjectCode.SetText(QStringLiteral("WSZ 12345"));
  r.mData.mRegionCode.SetText(QStringLiteral("S2"));
  r.mData.mLongSy1_ = float(10 + i);
  r.mData.mLongSy2_ = float(20 + i);
  r.mData.mLongSy3_ = float(30 + i);
  r.mData.mErrLong = i == 0 ? 0.0f : 1.5f;
  r.mData.mSystem = 2;
  // The blanks around the name are deliberate input: the list shows "T20".
  r.mData.mInstrument.SetText(QStringLiteral(" T20 "));
  r.mData.mEnlargement = int16_t(i == 0 ? 0 : 200 + i);
  r.mData.mOrientation = uint8_t(i % 2 == 0 ? _SR : _NV);
  r.mData.mChannel_ANSI.SetText(QStringLiteral("R"));
  return r;
}

// Writes the timings in the given order, so {4, 1, 3} makes an unsorted file. The numbers are
// arguments of Timing and half a day apart, not whole days. An existing file is removed first,
// since records are appended. A failed ASSERT ends this helper but not the calling test.
void WriteTimings(const QString& name, const std::vector<int>& days, TPlanet body = _Jupiter) {
  QFile::remove(name);
  TClassObjectFileCMT file(body, name, false, true, false);
  ASSERT_TRUE(file.OpenObjectFile());
  for (int i : days) ASSERT_TRUE(file.AppendObject(Timing(i, body)));
  ASSERT_TRUE(file.CloseObjectFile());
}

// Gives an empty array when the file cannot be opened, so a missing file fails a comparison with
// real contents instead of stopping the test.
QByteArray Bytes(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int32_t StoredCount(const QByteArray& file) {
  // Stays -1 for a file shorter than its header, which no expected count equals.
  int32_t n = -1;
  if (file.size() >= kHeader) std::memcpy(&n, file.constData() + kCountOffset, 4);
  return n;
}

// The bytes of record i of a file with a header.
QByteArray RecordBytes(const QByteArray& file, int i, int size = kCentralMeridianTimingRecordSize) {
  // Past the end of the file mid() returns fewer bytes or none, so a missing record shows up as a
  // difference.
  return file.mid(kHeader + i * size, size);
}

// Answers the program's message boxes in order with the given buttons and
// keeps their texts.
class BoxAnswers {
 public:
  // A command that shows a box blocks in the box's own event loop. A timer still fires there, so
  // the box is found and answered from inside the call. Create the object before the command and
  // give it one answer for each expected box: with no answers left, a box stays open.
  explicit BoxAnswers(std::deque<TTaliskorButton> answers) : mAnswers(std::move(answers)) {
    QObject::connect(&mTimer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<TDialogMessageBox*>(QApplication::activeModalWidget());
      // The timer can fire again before an answered box has closed. The property marks the box as
      // done, so it does not use up the answer meant for the next one.
      if (!box || !box->isVisible() || mAnswers.empty() || box->property("answered").toBool()) return;
      box->setProperty("answered", true);
      // The text is kept before the click, because the box may be gone afterwards. The length of
      // this list is also the number of boxes answered.
      texts.push_back(box->MessageText()->text());
      const TTaliskorButton answer = mAnswers.front();
      mAnswers.pop_front();
      // Buttons are found by kind, not by position, so a test names Yes or No whatever their
      // order.
      for (int i = 0; i < 4; ++i) {
        if (box->ButtonKind(i) == answer) {
          box->Button(i)->click();
          return;
        }
      }
      // The box has no button of the wanted kind: it is closed without an answer so that the
      // command can return.
      box->reject();
    });
    mTimer.start(5);
  }
  std::vector<QString> texts;

 private:
  std::deque<TTaliskorButton> mAnswers;
  QTimer mTimer;
};

// Answers the file dialogs with these names in turn; an empty name cancels.
class DialogAnswers {
 public:
  // The hook captures this object, which therefore has to stay alive while dialogs may be asked
  // for.
  explicit DialogAnswers(std::deque<QString> names) : mNames(std::move(names)) {
    SetFileDialogHook([this](TFileDialogRequest& request) {
      ++asked;
      // An empty name is not removed from the queue, so once it is reached each later dialog is
      // cancelled too.
      if (mNames.empty() || mNames.front().isEmpty()) return false;
      request.mFiles = QStringList{mNames.front()};
      mNames.pop_front();
      return true;
    });
  }
  // Removes whichever hook is installed, so two of these objects must not overlap: the end of the
  // first would take away the hook of the second.
  ~DialogAnswers() { SetFileDialogHook(nullptr); }
  // Counts cancelled dialogs as well, which lets a test see that a dialog came back after a
  // refusal.
  int asked = 0;

 private:
  std::deque<QString> mNames;
};

class CmtListWindow : public testing::Test {
 protected:
  void SetUp() override { mConfig.mGlobalData.mApplicationPlanet = _Jupiter; }
  void TearDown() override {
    // The window uses mConfig, so it goes before the fixture's members do. If a test has already
    // deleted it, the QPointer is null and nothing happens.
    delete mWindow.data();
    // The links belong to the window class and not to one window; without this reset the next test
    // would start with the callbacks of this one.
    TDialogViewCentralMeridianTimings::SetLinks({});
  }

  // Replaces mWindow without deleting the window before it, so a test that opens several deletes
  // each one first. The list gets the focus because Key() sends its keys there.
  TDialogViewCentralMeridianTimings& Open(const QString& name, bool readOnly = false) {
    mWindow = new TDialogViewCentralMeridianTimings(mConfig, name, readOnly);
    mWindow->resize(1100, 420);
    mWindow->show();
    EXPECT_TRUE(WaitFor([this] { return mWindow->isVisible(); }));
    mWindow->AbstractList()->setFocus();
    return *mWindow;
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { listinput::Key(mWindow->AbstractList(), key, mods); }
  // The row is counted on the screen; for a record's index subtract ListFromPos() first.
  void ClickRow(int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    listinput::ClickRow(mWindow->AbstractList(), row, mods);
  }
  // Marks first and extends the selection by extra records.
  void Select(int first, int extra) {
    // Select(1, 2) marks record 1 and presses Shift+Down twice, which selects records 1 to 3.
    // Select(3, 0) selects record 3 alone.
    mWindow->GoToRecordIndex(first);
    for (int i = 0; i < extra; ++i) Key(Qt::Key_Down, Qt::ShiftModifier);
  }

  TEnglishTexts mTexts;
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
  QPointer<TDialogViewCentralMeridianTimings> mWindow;
};

}  // namespace

// ---------------------------------------------------------------- columns and cells

TEST(CmtListRules, ColumnsFollowTheBodyTheFormatAndTheFileFormat) {
  using F = TCmtListFormat;
  // Columns build up with the format: normal adds 7 and 8 to short, and long adds 3 and 4. The
  // body decides on the longitude columns: 9 for Mars, 9 and 10 with the system column 14 for
  // Venus, and 9 to 11 for Jupiter and Saturn, which also have 2 and 15. For old files long
  // therefore equals normal.
  const struct {
    TPlanet body;
    F format;
    bool old;
    std::vector<int> shown;
  } cases[] = {
      {_Mars, F::kShort, false, {0, 1, 5, 6, 9, 13, 23, 24, 25, 26}},
      {_Venus, F::kNormal, false, {0, 1, 5, 6, 7, 8, 9, 10, 13, 14, 23, 24, 25, 26}},
      {_Jupiter, F::kShort, false, {0, 1, 2, 5, 6, 9, 10, 11, 13, 14, 15, 23, 24, 25, 26}},
      {_Jupiter, F::kLong, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 23, 24, 25, 26}},
      // Old files have no channel, identifier or description in any format.
      {_Jupiter, F::kShort, true, {0, 1, 2, 5, 6, 9, 10, 11, 13, 14, 15, 24, 25, 26}},
      {_Saturn, F::kNormal, true, {0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 24, 25, 26}},
      {_Saturn, F::kLong, true, {0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 24, 25, 26}},
  };
  for (const auto& c : cases) {
    const auto visible = CentralMeridianTimingSlots(c.body, c.format, c.old);
    std::vector<int> shown;
    for (int s = 0; s < kListSlotCount; ++s)
      if (visible[size_t(s)]) shown.push_back(s);
    EXPECT_EQ(shown, c.shown) << int(c.body) << " format " << int(c.format) << " old " << c.old;
  }
}

TEST(CmtListRules, CellsOfATiming) {
  TCmtRowContext context;
  context.body = _Jupiter;
  context.recordNumber = 7;
  TClassObjectPositionCentralMeridianTiming r = Timing(3);
  // A tab in front and a control character behind the name: neither may reach the cell, which
  // shows "C8".
  r.mData.mInstrument.SetText(QStringLiteral("\tC8 \x01"));
  auto cells = CentralMeridianTimingCells(r, context);
  EXPECT_EQ(cells[0], QStringLiteral("7"));
  EXPECT_EQ(cells[2], QStringLiteral("S2"));
  EXPECT_EQ(cells[7], QString::asprintf("%3.1f", r.GetErrorMinuteUT()));
  // Guards the line above, which takes its expected value from the same method: at zero the
  // comparison would say nothing about a real time error.
  EXPECT_GT(r.GetErrorMinuteUT(), 0.0);
  // 2455000.5 + 3 * 0.5.
  EXPECT_EQ(cells[8], QStringLiteral("2455002.00000"));
  EXPECT_EQ(cells[14], QStringLiteral("2"));
  EXPECT_EQ(cells[23], QStringLiteral("R"));
  EXPECT_EQ(cells[24], QStringLiteral("C8"));
  EXPECT_EQ(cells[25], QStringLiteral("203"));
  EXPECT_EQ(cells[26], QStringLiteral("NV"));
  // No error: three blanks for the time error; no magnification: empty.
  cells = CentralMeridianTimingCells(Timing(0), context);
  EXPECT_EQ(cells[7], QStringLiteral("   "));
  // Unlike the time error, a longitude error of zero is not blanked here but goes through the
  // usual formatting.
  EXPECT_EQ(cells[13], FormatPositionError(0, _Jupiter, false, false));
  EXPECT_EQ(cells[25], QString());
  EXPECT_EQ(cells[26], QStringLiteral("SR"));

  // A modification in system II: the modified longitude there, blanks elsewhere.
  TClassObjectPositionModification mod(_Jupiter);
  mod.mData.mModSystem = 2;
  TRecordChartShift shift;
  // The context holds plain pointers, so both objects have to live until the cells have been made.
  context.modData = &mod;
  context.graData = &shift;
  cells = CentralMeridianTimingCells(r, context);
  EXPECT_EQ(cells[9], QStringLiteral("       "));
  EXPECT_EQ(cells[11], QStringLiteral("       "));
  // Slots 9, 10 and 11 are Systems I, II and III. The expected text takes the record's own
  // modified longitude, so this checks the choice of column and the format, not the arithmetic.
  EXPECT_EQ(cells[10], FormatLongitude(r.GetModifiedLongitude(mod, nullptr, shift), _Jupiter, false, true));
  EXPECT_EQ(cells[14], QStringLiteral(" "));
}

// ---------------------------------------------------------------- the window

TEST_F(CmtListWindow, ListsACurrentFileAndOpensAtTheLastTiming) {
  const QString name = mDir.file("t.cmt");
  WriteTimings(name, {0, 1, 2, 3});
  auto& w = Open(name);
  EXPECT_EQ(w.RecordCount(), 4);
  // The window opens at the newest end of the file, with that one record selected.
  EXPECT_EQ(w.MarkedIndex(), 3);
  EXPECT_EQ(w.Selection().Ranges(), (Ranges{{3, 3}}));
  EXPECT_TRUE(w.windowTitle().startsWith(mConfig.GetIDString(_DlgViewCentralMeridianTimings05)));
  // The four records fit into the window, so the top row is still record 1 although the last one
  // is marked.
  EXPECT_EQ(w.SlotText(0, 0), QStringLiteral("1"));
  EXPECT_EQ(w.SlotText(1, 1), Timing(1).GetFormatedObjectCode());
  EXPECT_EQ(w.SlotText(1, 26), QStringLiteral("NV"));
  EXPECT_EQ(w.SlotText(1, 24), QStringLiteral("T20"));
  EXPECT_EQ(w.SlotHeader(23), mConfig.GetIDString(_DlgViewMeasurements17b));
  EXPECT_EQ(w.SlotHeader(24), mConfig.GetIDString(_DlgViewCentralMeridianTimings18));
  // A hidden column has an empty header, which is how these tests tell whether it is shown.
  EXPECT_TRUE(w.SlotHeader(7).isEmpty()) << "no time error in the short format";
  w.SetListAspect(_Long);
  EXPECT_EQ(w.SlotHeader(7), mConfig.GetIDString(_DlgViewCentralMeridianTimings21));
  // Record 0 has no longitude error, so its time error is three blanks even where the column is
  // shown.
  EXPECT_EQ(w.SlotText(0, 7), QStringLiteral("   "));
  EXPECT_FALSE(w.SlotHeader(3).isEmpty());
  EXPECT_EQ(w.SlotText(3, 23), QStringLiteral("R"));
}

TEST_F(CmtListWindow, OldFilesShowNoEmptyChannelColumnInAnyFormat) {
  // Both extensions stand for old file kinds; the file class chooses the format by the name, so
  // the same helper writes them.
  for (const char* file : {"E.zmp", "E.szm"}) {
    const QString name = mDir.file(file);
    WriteTimings(name, {0, 1});
    auto& w = Open(name);
    ASSERT_EQ(w.RecordCount(), 2) << file;
    for (TListAspect aspect : {_Short, _Normal, _Long}) {
      w.SetListAspect(aspect);
      EXPECT_TRUE(w.SlotHeader(23).isEmpty()) << file << " format " << int(aspect);
      EXPECT_TRUE(w.SlotHeader(3).isEmpty() && w.SlotHeader(4).isEmpty()) << file;
      // Makes sure the records were read: without rows, the missing columns above would prove
      // little.
      EXPECT_FALSE(w.SlotText(1, 9).isEmpty()) << file;
    }
    // Open() does not delete the window of the previous pass.
    delete mWindow.data();
  }
}

TEST_F(CmtListWindow, DeletesRangesAndKeepsTheOtherRecordsByteForByte) {
  const QString name = mDir.file("d.cmt");
  WriteTimings(name, {0, 1, 2, 3, 4, 5, 6});
  const QByteArray before = Bytes(name);
  auto& w = Open(name);
  // Records 2 and 3, and 5: two ranges, deleted at once.
  Select(2, 1);
  // Ctrl adds record 5 to the selection without dropping 2 and 3. The subtraction turns the file
  // index into a row on the screen.
  ClickRow(5 - w.ListFromPos(), Qt::ControlModifier);
  ASSERT_EQ(w.Selection().Ranges(), (Ranges{{2, 3}, {5, 5}}));
  BoxAnswers boxes({tkbYes});
  w.RunCommand(TListCommand::kDeleteRecords);
  EXPECT_EQ(w.RecordCount(), 4);
  const QByteArray after = Bytes(name);
  ASSERT_EQ(after.size(), kHeader + 4 * kCentralMeridianTimingRecordSize);
  EXPECT_EQ(StoredCount(after), 4);
  // Records 0 to 6 without 2, 3 and 5. Position i of the new file must hold the unchanged bytes of
  // kept[i].
  const int kept[] = {0, 1, 4, 6};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(RecordBytes(after, i), RecordBytes(before, kept[i])) << i;
  // Marker, kind, version and body stay; the date range and sorted flag follow the records.
  EXPECT_EQ(after.left(20), before.left(20));
}

TEST_F(CmtListWindow, SortsTheFileByTime) {
  const QString name = mDir.file("s.cmt");
  WriteTimings(name, {4, 1, 3, 0, 2});
  const QByteArray before = Bytes(name);
  auto& w = Open(name);
  EXPECT_EQ(w.CommandAction(TListCommand::kSortChronologically)->text(),
            mConfig.GetIDString(_DlgViewCentralMeridianTimings28));
  ASSERT_TRUE(w.IsCommandEnabled(TListCommand::kSortChronologically));
  // The Julian date in slot 8 is hidden in the short format, and the last check reads it.
  w.SetListAspect(_Normal);
  // Yes to the question before sorting, then OK to the message after it.
  BoxAnswers boxes({tkbYes, tkbOK});
  w.RunCommand(TListCommand::kSortChronologically);
  const QByteArray after = Bytes(name);
  // The file was written as 4, 1, 3, 0, 2, so day 0 stood at position 3, day 1 at 1, day 2 at 4,
  // day 3 at 2 and day 4 at 0.
  const int order[] = {3, 1, 4, 2, 0};  // positions of days 0..4 before
  for (int i = 0; i < 5; ++i) EXPECT_EQ(RecordBytes(after, i), RecordBytes(before, order[i])) << i;
  TClassObjectFileCMT file(_Jupiter, name, true, false, false);
  // Read by a new file object, so the sorted flag has to be in the file and not just in the
  // window's memory.
  EXPECT_TRUE(file.IsSorted());
  // The list may be redrawn later through the event loop, so this waits for the earliest date to
  // reach the top row.
  EXPECT_TRUE(WaitFor([&] { return w.SlotText(0, 8) == QStringLiteral("2455000.50000"); }));
}

TEST_F(CmtListWindow, SaveAsReplacesAnotherFileOnlyWhenAskedAndKeepsItsBackup) {
  const QString name = mDir.file("src.cmt");
  WriteTimings(name, {0, 1, 2, 3, 4});
  const QByteArray source = Bytes(name);
  const QString target = mDir.file("out.cmt");
  // The target holds a single record of another day, so its bytes cannot be mistaken for the saved
  // selection.
  WriteTimings(target, {9});
  const QByteArray oldTarget = Bytes(target);
  auto& w = Open(name);
  // Selects records 1 to 3, three of the five.
  Select(1, 2);
  ASSERT_TRUE(w.IsCommandEnabled(TListCommand::kSaveSelection));
  {
    // No keeps the old file and shows the dialog again; cancelled there.
    DialogAnswers dialogs({target, QString()});
    // The scope around these two objects matters: their hook and timer have to be gone before the
    // next pair is created.
    BoxAnswers boxes({tkbNo});
    w.RunCommand(TListCommand::kSaveSelection);
    EXPECT_EQ(dialogs.asked, 2);
    EXPECT_EQ(Bytes(target), oldTarget);
  }
  // The question about replacing comes up although the name was given without its extension, so
  // the extension is added before the program looks for an existing file.
  DialogAnswers dialogs({mDir.file("out")});  // the extension is added
  BoxAnswers boxes({tkbYes, tkbOK});
  w.RunCommand(TListCommand::kSaveSelection);
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_TRUE(boxes.texts[1].contains(QStringLiteral("out.cmt")));
  const QByteArray saved = Bytes(target);
  ASSERT_EQ(saved.size(), kHeader + 3 * kCentralMeridianTimingRecordSize);
  EXPECT_EQ(StoredCount(saved), 3);
  // Saved record i is source record i + 1, because the selection starts at record 1.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RecordBytes(saved, i), RecordBytes(source, i + 1)) << i;
  // The backup takes the name of the target with the first letter of the extension replaced by a
  // tilde: cmt becomes ~MT.
  EXPECT_EQ(Bytes(mDir.file("out.~MT")), oldTarget);
  EXPECT_EQ(Bytes(name), source);
}

TEST_F(CmtListWindow, SaveAsRefusesTheListedFileUnderAnyName) {
  const QString name = mDir.file("own.cmt");
  WriteTimings(name, {0, 1, 2});
  const QByteArray source = Bytes(name);
  std::error_code ec;
  // A hard link is a second name of the same file. Comparing paths cannot reveal that, so the
  // check has to look at the file itself.
  std::filesystem::create_hard_link(name.toStdString(), mDir.file("link.cmt").toStdString(), ec);
  ASSERT_FALSE(ec);
  auto& w = Open(name);
  Select(0, 0);
  // Switches off the question about overwriting: the refusal has to hold even for a user who no
  // longer wants to be asked.
  mConfig.mGlobalData.mSkipOverwriteQuestions = true;
  // The same path, a path with a detour through "./", and the hard link.
  for (const QString& spelling : {name, mDir.path() + "./own.cmt", mDir.file("link.cmt")}) {
    DialogAnswers dialogs({spelling, QString()});
    BoxAnswers boxes({tkbOK});
    w.RunCommand(TListCommand::kSaveSelection);
    ASSERT_EQ(boxes.texts.size(), 1u) << spelling.toStdString();
    EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("own.cmt")) || boxes.texts[0].contains("link.cmt"))
        << boxes.texts[0].toStdString();
    // The first dialog gets the refused name and the second one the empty name, which cancels.
    EXPECT_EQ(dialogs.asked, 2) << "the dialog comes back";
    EXPECT_EQ(Bytes(name), source);
    // No backup either: the refusal comes before anything is moved or written.
    EXPECT_FALSE(QFile::exists(mDir.file("own.~MT")));
  }
  // Calls the save function directly with an empty selection. The result is still kSameFile, so
  // the identity of the file counts before the question whether there is anything to save.
  EXPECT_EQ(SaveSelectedRecordsAs(*std::make_unique<TClassObjectFileCMT>(_Jupiter, name, true, false, false),
                                  TClassSelectionList(), mDir.file("link.cmt")),
            TSaveSelectedResult::kSameFile);
}

TEST_F(CmtListWindow, SaveAsWritesAnOldFileFromACurrentOne) {
  const QString name = mDir.file("new.cmt");
  WriteTimings(name, {0, 1, 2});
  TClassObjectFileCMT source(_Jupiter, name, true, false, false);
  TClassSelectionList selection;
  // Both ends belong to the range: 1 to 2 are two records, with the dates kDay0 + 0.5 and kDay0 +
  // 1.0.
  selection.SetGlobalRange(1, 2);
  const QString old = mDir.file("E.zmp");
  ASSERT_EQ(SaveSelectedRecordsAs(source, selection, old), TSaveSelectedResult::kSaved);
  TClassObjectFileCMT written(_Jupiter, old, true, false, false);
  ASSERT_EQ(written.GetLength(), 2);
  ASSERT_TRUE(written.OpenObjectFileForRead());
  EXPECT_DOUBLE_EQ(written.GetObjectPosition(0)->GetJulianDate(), kDay0 + 0.5);
  EXPECT_DOUBLE_EQ(written.GetObjectPosition(1)->GetJulianDate(), kDay0 + 1.0);
  written.CloseObjectFile();
  // A record that cannot be read leaves an existing target as it was.
  const QByteArray oldBytes = Bytes(old);
  TClassSelectionList beyond;
  // The source has records 0 to 2, so record 2 can be read and record 3 cannot. The failure comes
  // in the middle of the selection, and still the target must not have been touched.
  beyond.SetGlobalRange(2, 5);
  EXPECT_EQ(SaveSelectedRecordsAs(source, beyond, old), TSaveSelectedResult::kReadFailed);
  EXPECT_EQ(Bytes(old), oldBytes);
  // A backup would show that the old file had been moved aside before reading was complete.
  EXPECT_FALSE(QFile::exists(mDir.file("E.~MP")));
  // Not a timing file: nothing is written.
  EXPECT_EQ(SaveSelectedRecordsAs(source, selection, mDir.file("x.mea")), TSaveSelectedResult::kWrongKind);
  // Not even an empty file may remain after the refusal.
  EXPECT_FALSE(QFile::exists(mDir.file("x.mea")));
}

TEST_F(CmtListWindow, AReadOnlyWindowOffersNoWriteCommands) {
  const QString name = mDir.file("r.cmt");
  // Written out of order, so that sorting would change the bytes if it ran.
  WriteTimings(name, {2, 1, 0});
  const QByteArray before = Bytes(name);
  TCmtListLinks links;
  // The editors are linked, so their commands can be disabled only by the read-only state. The
  // generic parameter list accepts whatever arguments the link passes.
  links.newRecords = [](auto&&...) { return int(QDialog::Rejected); };
  links.editRecords = [](auto&&...) { return int(QDialog::Rejected); };
  TDialogViewCentralMeridianTimings::SetLinks(links);
  auto& w = Open(name, true);
  Select(0, 1);
  for (TListCommand c : {TListCommand::kDeleteRecords, TListCommand::kEditRecord, TListCommand::kNewRecordAppend,
                         TListCommand::kNewRecordBefore, TListCommand::kSortChronologically}) {
    EXPECT_FALSE(w.IsCommandEnabled(c)) << int(c);
    // Any box that appeared would be answered with Yes, so a command that asked first would go on
    // to write and be noticed.
    BoxAnswers boxes({tkbYes, tkbOK});
    w.RunCommand(c);
    // Gives a box that is shown with a delay, or the polling timer, time to act before the texts
    // are checked.
    testutil::ProcessEventsFor(30);
    EXPECT_TRUE(boxes.texts.empty()) << int(c);
  }
  EXPECT_EQ(Bytes(name), before);
  // What writes other files stays.
  EXPECT_TRUE(w.IsCommandEnabled(TListCommand::kSaveSelection));
  EXPECT_TRUE(w.IsCommandEnabled(TListCommand::kAttachSelection));
  EXPECT_TRUE(w.IsCommandEnabled(TListCommand::kExportSelection));
}

TEST_F(CmtListWindow, EditorAndPrintingWaitForTheirLinks) {
  const QString name = mDir.file("e.cmt");
  WriteTimings(name, {0, 1, 2, 3, 4});
  {
    auto& w = Open(name);
    for (TListCommand c : {TListCommand::kEditRecord, TListCommand::kNewRecordAppend, TListCommand::kNewRecordBefore,
                           TListCommand::kPrintFile, TListCommand::kPrintSelection})
      EXPECT_FALSE(w.IsCommandEnabled(c)) << int(c);
    EXPECT_FALSE(w.EphemerisAction()->isEnabled());
    delete mWindow.data();
  }
  // Two records inserted before the marked one, in entry order; each editor
  // session starts from the marked record, then from the one saved.
  std::vector<int> indices;
  std::vector<QString> templates;
  TCmtListLinks links;
  // Plays the part of the editor dialog: it accepts twice and cancels the third session, which
  // ends the series of new records.
  links.newRecords = [&](QWidget*, TClassConfig&, const QString& file, int index, TClassDlgPosition& pos,
                         TClassObjectPositionCentralMeridianTiming& record) {
    EXPECT_EQ(pos.mDlgPositionLeft, 100);
    indices.push_back(index);
    // Taken before the code is changed, so it shows what the session was given to start from.
    templates.push_back(record.GetObjectCode());
    if (indices.size() == 3) return int(QDialog::Rejected);
    record.mData.mObjectCode.SetText(QStringLiteral("NEW %1").arg(indices.size()));
    TClassObjectFileCMT f(_Jupiter, file, false, false, false);
    // The editor inserts the record into the file itself; the window does not write it but reads
    // the file again afterwards.
    EXPECT_TRUE(f.OpenObjectFile() && f.InsertObjectBefore(index, record) && f.CloseObjectFile());
    return int(QDialog::Accepted);
  };
  TDialogViewCentralMeridianTimings::SetLinks(links);
  auto& w = Open(name);
  Select(3, 0);
  w.RunCommand(TListCommand::kNewRecordBefore);
  // Each insertion pushes the marked record down by one, so the next session gets the index after
  // the record just saved: 3, then 4, then 5. That keeps the new records in the order of entry.
  EXPECT_EQ(indices, (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(templates[0], Timing(3).GetObjectCode());
  EXPECT_EQ(templates[1], QStringLiteral("NEW 1"));
  // Five records and two accepted sessions; the cancelled one adds none.
  EXPECT_TRUE(WaitFor([&] { return w.RecordCount() == 7; }));
  TClassObjectFileCMT check(_Jupiter, name, true, false, false);
  ASSERT_TRUE(check.OpenObjectFileForRead());
  EXPECT_EQ(check.GetObjectPosition(3)->GetObjectCode(), QStringLiteral("NEW 1"));
  EXPECT_EQ(check.GetObjectPosition(4)->GetObjectCode(), QStringLiteral("NEW 2"));
  // The former record 3 now stands at index 5, with its date unchanged.
  EXPECT_DOUBLE_EQ(check.GetObjectPosition(5)->GetJulianDate(), kDay0 + 1.5);
  check.CloseObjectFile();
}

TEST_F(CmtListWindow, TheEphemerisItemTakesTheMarkedTimingsMomentAndOrientation) {
  const QString name = mDir.file("f8.cmt");
  WriteTimings(name, {0, 1, 2});
  int opened = 0;
  TCmtListLinks links;
  links.ephemeris = [&](QWidget*, TClassConfig& config, TObservingPlace) {
    EXPECT_EQ(&config, &mConfig) << "the program's own settings";
    ++opened;
  };
  TDialogViewCentralMeridianTimings::SetLinks(links);
  auto& w = Open(name);
  Select(1, 0);
  // Qt ignores trigger() on a disabled action, so a disabled item would make the checks below fail
  // for the wrong reason.
  ASSERT_TRUE(w.EphemerisAction()->isEnabled());
  EXPECT_EQ(w.EphemerisAction()->shortcut(), QKeySequence(Qt::Key_F8));
  w.EphemerisAction()->trigger();
  EXPECT_EQ(opened, 1);
  const TEphemData& ephem = mConfig.Data(_Jupiter).mEphemConfig->mData;
  // Record 1 lies half a day after kDay0, and its odd number gives it the orientation NV. The
  // command has to copy both into the settings that the linked window then reads.
  EXPECT_DOUBLE_EQ(ephem.mJD, kDay0 + 0.5);
  EXPECT_EQ(ephem.mOrientierung, _NV);
  // Selects records 0 and 1. The command takes its moment from a single timing, so a wider
  // selection disables it.
  Select(0, 1);
  EXPECT_FALSE(w.EphemerisAction()->isEnabled()) << "one record only";
}
