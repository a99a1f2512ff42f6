/*
 * Drives the drift data window as a user would, with keys, clicks, commands and modal dialogs, and
 * checks what it shows and what ends up in the file. Each test writes a file, opens the window
 * through the fixture and reads cells by grid row and slot. Modal boxes block the command that
 * shows them, so a watch that answers them has to be set up beforehand. The window shares mConfig
 * with the test: it takes unit and range value from there and stores the range value when it is
 * destroyed.
 */
#include "drifts/ui/view_drift_data.h"

#include "../lists/english_texts.h"
#include "../lists/list_window_input.h"
#include "../lists/modal_watch.h"
#include "base/text_format.h"
#include "drift_data_fixtures.h"
#include "base/ui/text_view.h"
#include "records/drift_averaging_protocol.h"
#include "records/drift_extraction_protocol.h"
#include "drifts/ui/dialog_list_printing_drift_data.h"
#include "../views/list_print_test_env.h"
#include "settings/config.h"
#include "settings/config_listing.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>

namespace {

using testutil::WaitFor;
using Ranges = std::vector<TListSelection::TRange>;

using modalwatch::TShownBoxes;

class DriftDataView : public testing::Test {
 protected:
  void SetUp() override {
    // A file of another planet is refused on opening, so this must match the planet the tests
    // write.
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    // A watch an earlier test left running would answer this test's questions.
    ASSERT_TRUE(WaitFor(modalwatch::NoWatchLeft));
  }
  // QPointer does not own the window, so it is deleted here, while mConfig still exists to receive
  // the range value. If the window is already gone the pointer is null and the delete does
  // nothing.
  void TearDown() override { delete mWindow.data(); }

  // Returns null if the file is refused. A further call only overwrites the pointer, so a test
  // that opens several files deletes the earlier window first.
  TDialogViewDriftData* Open(const QString& name) {
    mWindow = TDialogViewDriftData::Open(mConfig, mDir.file(name));
    if (!mWindow) return nullptr;
    mWindow->resize(1000, 420);
    mWindow->show();
    EXPECT_TRUE(WaitFor([this] { return mWindow->isVisible(); }));
    mWindow->AbstractList()->setFocus();
    return mWindow.data();
  }
  QString T(TStringID id) const { return mConfig.GetIDString(id); }
  // One grid row is the heading and does not count as data.
  int DataRows() const { return mWindow->GridRows() - 1; }
  // The visible slots in grid order.
  std::vector<int> Shown() const {
    // A hidden slot is recognised by its empty header.
    std::vector<int> shown;
    for (int slot = 0; slot < kDriftDataMaxSlots; ++slot)
      if (!mWindow->SlotHeader(slot).isEmpty()) shown.push_back(slot);
    return shown;
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { listinput::Key(mWindow->AbstractList(), key, mods); }
  void ClickRow(int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    listinput::ClickRow(mWindow->AbstractList(), row, mods);
  }
  // The range value is stored among the print columns, so the window and the printed list share
  // one setting.
  TOutputValueForSingularValueComputation& RangeSetting(TClassConfig& config) {
    return config.Data(_Jupiter).mListingConfig->mPrintDriftDataColumns.mData.mViewDataTypeForLongitudeRanges;
  }

  TEnglishTexts mEnglish;
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
  QPointer<TDialogViewDriftData> mWindow;
};

TEST_F(DriftDataView, EachDataTypeShowsItsColumnsWithTheirHeaders) {
  driftdata::Write(mDir.file("g.ddf"), _Jupiter, _GlobalDrift, 4);
  driftdata::Write(mDir.file("m.daf"), _Jupiter, _MinMaxDriftAverages, 4);
  driftdata::Write(mDir.file("r.ddf"), _Jupiter, _DriftsInLongitudeRanges, 4, 6);
  const QString perDay = T(_DlgSelection60);
  // The headers compared are those that carry a system number, the unit or range bounds. Slots 3
  // and 4 differ only in the system, 3 against 2.
  const struct {
    const char* name;
    TStringID caption;
    std::vector<int> shown;
    std::vector<std::pair<int, QString>> headers;
  } cases[] = {
      {"g.ddf",
       _DlgViewDriftData01,
       {0, 1, 2, 3, 4, 5, 6, 7, 8},
       {{3, FormatText(T(_DlgViewDriftData13), {"3", perDay})},
        {4, FormatText(T(_DlgViewDriftData13), {"2", perDay})},
        {6, FormatText(T(_DlgViewDriftData15), {"2"})}}},
      {"m.daf",
       _DlgViewDriftData02,
       {0, 1, 2, 9, 10, 11, 12, 13, 14},
       {{9, FormatText(T(_DlgViewDriftData20), {"3", perDay})}, {14, FormatText(T(_DlgViewDriftData23), {"2"})}}},
      {"r.ddf",
       _DlgViewDriftData01,
       {0, 1, 2, 15, 16, 17, 18, 19, 20},
       {{15, QString::fromUtf8("0.0°.. 60.0°")}, {20, QString::fromUtf8("300.0°.. 360.0°")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Open(c.name));
    EXPECT_EQ(Shown(), c.shown);
    for (const auto& [slot, header] : c.headers) EXPECT_EQ(mWindow->SlotHeader(slot), header) << slot;
    EXPECT_TRUE(mWindow->windowTitle().startsWith(T(c.caption)));
    EXPECT_TRUE(mWindow->windowTitle().contains(QLatin1String(c.name)));
    EXPECT_EQ(mWindow->RecordCount(), 4);
    // The window opens at the end of the file, the last record marked.
    EXPECT_EQ(mWindow->MarkedIndex(), 3);
    // All four records fit in the window, so grid row 3 is also record index 3, shown as number 4.
    EXPECT_EQ(mWindow->SlotText(3, 0), "4");
    EXPECT_EQ(mWindow->SlotText(3, 1), "3.00");
    delete mWindow.data();
  }
}

TEST_F(DriftDataView, AFileOfNeitherKindIsRefusedWithItsName) {
  mDir.write("junk.ddf", QByteArray(300, 'j'));
  // Every box shown is noted, whoever answers it.
  TShownBoxes shown;
  qApp->installEventFilter(&shown);
  // Set before Open, because the box is modal and Open returns only after it is answered.
  modalwatch::OnNextModal<TDialogMessageBox>([&](TDialogMessageBox& box) { box.reject(); });
  EXPECT_EQ(Open("junk.ddf"), nullptr);
  // Taken off before the checks, so only boxes shown during Open are counted.
  qApp->removeEventFilter(&shown);
  ASSERT_EQ(shown.texts.size(), 1);
  EXPECT_TRUE(shown.texts[0].contains(mDir.file("junk.ddf"))) << shown.texts[0].toStdString();
  EXPECT_TRUE(shown.texts[0].startsWith(T(_DlgViewMeasurements26)));
}

TEST_F(DriftDataView, PerMonthDriftsAndTheRangeValueChoiceIsKept) {
  // Set before the window opens, so its first texts are already per month: 0.25 * 30 = 7.5.
  mConfig.Data(_Jupiter).mDriftUnit = _DegreePerMonth;
  driftdata::Write(mDir.file("r.ddf"), _Jupiter, _DriftsInLongitudeRanges, 3, 2);
  driftdata::Write(mDir.file("g.ddf"), _Jupiter, _GlobalDrift, 3);
  ASSERT_TRUE(Open("g.ddf"));
  EXPECT_EQ(mWindow->SlotText(0, 3), "7.5000");  // 0.25 °/d
  EXPECT_EQ(mWindow->SlotText(0, 6), "3.5000");  // velocities are not drifts
  EXPECT_TRUE(mWindow->SlotHeader(3).contains(T(_DlgSelection61)));
  // A global file has no range cells, so the choice of their value is hidden.
  EXPECT_FALSE(mWindow->RangeValueAction(_ovMetricVelocityInCurrentSystem)->isVisible());
  delete mWindow.data();

  ASSERT_TRUE(Open("r.ddf"));
  EXPECT_EQ(mWindow->SlotText(0, 15), "7.5000");
  EXPECT_EQ(mWindow->DataFormatText(), FormatText(T(_DlgViewDriftData03), {"3", "3"}));
  QAction* velocity = mWindow->RangeValueAction(_ovMetricVelocityInCurrentSystem);
  ASSERT_TRUE(velocity->isVisible());
  // Cells, format line and check mark all follow the action without reopening the file. Range 0
  // shows 1.25 and range 1 twice that.
  velocity->trigger();
  EXPECT_EQ(mWindow->SlotText(0, 15), "1.2500");
  EXPECT_EQ(mWindow->SlotText(0, 16), "2.5000");
  EXPECT_EQ(mWindow->DataFormatText(), FormatText(T(_DlgViewDriftData05), {"3", "2"}));
  EXPECT_TRUE(velocity->isChecked());
  EXPECT_EQ(RangeSetting(mConfig), _ovLongDriftInCurrentSystem);  // until the window closes
  delete mWindow.data();
  // Destroying the window stores the choice, and the next window starts from it.
  EXPECT_EQ(RangeSetting(mConfig), _ovMetricVelocityInCurrentSystem);

  ASSERT_TRUE(Open("r.ddf"));
  EXPECT_EQ(mWindow->SlotText(0, 15), "1.2500");
  EXPECT_TRUE(mWindow->RangeValueAction(_ovMetricVelocityInCurrentSystem)->isChecked());
}

TEST_F(DriftDataView, PagesThroughALargeFile) {
  driftdata::Write(mDir.file("big.ddf"), _Jupiter, _GlobalDrift, 100000);
  ASSERT_TRUE(Open("big.ddf"));
  EXPECT_EQ(mWindow->RecordCount(), 100000);
  ASSERT_GT(DataRows(), 2);
  // The window opens with a full last page, so the list starts DataRows() records before the end.
  // That number depends on how many rows fit, so it is asked for and not fixed here.
  EXPECT_EQ(mWindow->ListFromPos(), 100000 - DataRows());
  EXPECT_EQ(mWindow->SlotText(DataRows() - 1, 0), "100000");
  mWindow->ListScrollBar()->setValue(5000);
  EXPECT_EQ(mWindow->ListFromPos(), 5000);
  // The scroll bar value is the index of the first listed record, so row 0 shows number 5001 with
  // latitude 5000.
  EXPECT_EQ(mWindow->SlotText(0, 0), "5001");
  EXPECT_EQ(mWindow->SlotText(0, 1), "5000.00");
  // Select all is one range.
  mWindow->RunCommand(TListCommand::kSelectAll);
  // A range holds just its two ends, both included, so selecting 100000 records takes one entry.
  EXPECT_EQ(mWindow->Selection().Ranges(), (Ranges{{0, 99999}}));
}

TEST_F(DriftDataView, KeysAndClicksSelectRecords) {
  driftdata::Write(mDir.file("g.ddf"), _Jupiter, _GlobalDrift, 8);
  ASSERT_TRUE(Open("g.ddf"));
  EXPECT_EQ(mWindow->Selection().Ranges(), (Ranges{{7, 7}}));
  // Record 7 stays the fixed end: Shift+Up extends the selection to 6 and Shift+Down takes that
  // back.
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(mWindow->Selection().Ranges(), (Ranges{{6, 7}}));
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(mWindow->Selection().Ranges(), (Ranges{{7, 7}}));
  ClickRow(2);
  EXPECT_EQ(mWindow->Selection().Ranges(), (Ranges{{2, 2}}));
  // Ctrl+click on the only selected record deselects it, which leaves no marked record for the
  // next step.
  ClickRow(2, Qt::ControlModifier);
  EXPECT_TRUE(mWindow->Selection().IsEmpty());
  // Shift+click without a marked record is a plain click.
  ClickRow(4, Qt::ShiftModifier);
  EXPECT_EQ(mWindow->Selection().Ranges(), (Ranges{{4, 4}}));
  // A double click in the corner selects all records.
  auto* corner = mWindow->AbstractList()->findChild<QAbstractButton*>();
  ASSERT_TRUE(corner);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), corner->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(corner, &dbl);
  EXPECT_EQ(mWindow->Selection().Ranges(), (Ranges{{0, 7}}));
}

TEST_F(DriftDataView, DeletingRecordsAfterTheQuestionMarksTheFirst) {
  driftdata::Write(mDir.file("g.ddf"), _Jupiter, _GlobalDrift, 6);
  ASSERT_TRUE(Open("g.ddf"));
  ClickRow(0);
  ClickRow(2, Qt::ShiftModifier);
  ASSERT_EQ(mWindow->Selection().Ranges(), (Ranges{{0, 2}}));
  ASSERT_TRUE(mWindow->IsCommandEnabled(TListCommand::kDeleteRecords));  // also when listed read-only
  // The answer is prepared before the command, because the question blocks RunCommand until it is
  // closed.
  modalwatch::AnswerNextBox(tkbYes);
  mWindow->RunCommand(TListCommand::kDeleteRecords);
  EXPECT_EQ(mWindow->RecordCount(), 3);
  EXPECT_EQ(mWindow->MarkedIndex(), 0);
  EXPECT_EQ(mWindow->Selection().Ranges(), (Ranges{{0, 0}}));
  EXPECT_EQ(mWindow->SlotText(0, 1), "3.00");
  // The file is opened anew to prove that the records are gone on disk and not only in the window.
  auto reread = OpenDriftDataFileOfEitherKind(_Jupiter, mDir.file("g.ddf"), true);
  EXPECT_EQ(reread->GetLength(), 3);
}

TEST_F(DriftDataView, AFileThatCannotBeWrittenKeepsItsRecords) {
  const QString name = mDir.file("g.ddf");
  driftdata::Write(name, _Jupiter, _GlobalDrift, 4);
  QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  // Some users, such as root, can write despite the permissions, and then the refusal cannot be
  // provoked. ReadWrite does not truncate the file, so the probe leaves its content alone.
  if (QFile probe(name); probe.open(QIODevice::ReadWrite)) GTEST_SKIP() << "write protection does not bind this user";
  const QByteArray before = mDir.read("g.ddf");
  ASSERT_TRUE(Open("g.ddf"));
  QString told;
  modalwatch::AnswerNextBox(tkbYes);
  // Two boxes come in turn: the question, answered with yes above, and then the message that
  // deleting failed. This watch returns false for a box with another text and true once it has
  // found and closed its own.
  modalwatch::OnModals<TDialogMessageBox>([&](TDialogMessageBox& box) {
    if (box.MessageText()->text() != T(_DlgViewMeasurements27a)) return false;
    told = box.MessageText()->text();
    box.reject();
    return true;
  });
  mWindow->RunCommand(TListCommand::kDeleteRecords);
  EXPECT_EQ(told, T(_DlgViewMeasurements27a));
  EXPECT_EQ(mWindow->RecordCount(), 4);
  EXPECT_EQ(mDir.read("g.ddf"), before);
}

TEST_F(DriftDataView, DeletingACellShowsADash) {
  driftdata::Write(mDir.file("r.ddf"), _Jupiter, _DriftsInLongitudeRanges, 3, 6);
  ASSERT_TRUE(Open("r.ddf"));
  ClickRow(1);
  EXPECT_TRUE(mWindow->CellDeleteAction()->isVisible());
  EXPECT_TRUE(mWindow->CellDeleteAction()->isEnabled());
  // The fourth range column: grid column 3 fixed + 3.
  const QRect cell = mWindow->AbstractList()->visualRect(mWindow->AbstractList()->model()->index(1, 5));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(cell.center()),
                    mWindow->AbstractList()->viewport()->mapToGlobal(QPointF(cell.center())), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // The press tells the action which range is meant. Item views take mouse input through their
  // viewport, and visualRect gives viewport coordinates, so the event is sent there.
  QApplication::sendEvent(mWindow->AbstractList()->viewport(), &press);
  mWindow->CellDeleteAction()->trigger();
  EXPECT_EQ(mWindow->SlotText(1, 18), "-");
  EXPECT_EQ(mWindow->SlotText(1, 17), "0.7500");
  EXPECT_EQ(mWindow->SlotText(0, 18), "1.0000");
  // Again on the now invalid range: still a dash.
  mWindow->CellDeleteAction()->trigger();
  EXPECT_EQ(mWindow->SlotText(1, 18), "-");
  // Several records selected: no cell to delete.
  ClickRow(2, Qt::ShiftModifier);
  mWindow->CommandAction(TListCommand::kSelectAll)->trigger();
  EXPECT_FALSE(mWindow->CellDeleteAction()->isEnabled());
}

TEST_F(DriftDataView, AnUnreadableRecordGivesAnEmptyRowAndANote) {
  driftdata::Write(mDir.file("g.ddf"), _Jupiter, _GlobalDrift, 4);
  QByteArray bytes = mDir.read("g.ddf");
  // Record 2 (index 1) loses its mark.
  bytes.replace(kDriftDataFileHeaderSize + TClassDriftDataRecord::kRecordSize + 1, 3, "XYZ");
  ASSERT_TRUE(mDir.write("g.ddf", bytes));
  ASSERT_TRUE(Open("g.ddf"));
  mWindow->ListScrollBar()->setValue(0);
  ASSERT_EQ(mWindow->ListFromPos(), 0);
  EXPECT_EQ(mWindow->SlotText(0, 0), "1");
  EXPECT_TRUE(mWindow->SlotText(1, 0).isEmpty());
  EXPECT_TRUE(mWindow->SlotText(1, 3).isEmpty());
  // The unreadable record still takes up its row, so record 3 does not move up.
  EXPECT_EQ(mWindow->SlotText(2, 0), "3");
  EXPECT_EQ(mWindow->StatusText(1), FormatText(T(_DlgComparision_29), {"2"}));
}

TEST_F(DriftDataView, PrintsTheSelectionToPdfAndKeepsTheRangeValueChoice) {
  driftdata::Write(mDir.file("r.ddf"), _Jupiter, _DriftsInLongitudeRanges, 5, 6, 0);
  ASSERT_TRUE(Open("r.ddf"));
  mWindow->RangeValueAction(_ovLongDriftInDefaultSystem)->trigger();
  ClickRow(1);
  ClickRow(3, Qt::ShiftModifier);
  const QString pdf = mDir.file("list.pdf");
  // toPdf starts as true so that a dialog that never opens fails the check on printed and does not
  // skip the test.
  bool printed = false, toPdf = true;
  modalwatch::OnNextModal<TDialogListPrintingDriftDataFile>([&](TDialogListPrintingDriftDataFile& d) {
    toPdf = d.PrintsToPdf();
    EXPECT_EQ(d.windowTitle(), T(_DlgPrintDriftDataSelectedRecordsCaption));
    EXPECT_EQ(d.GetNumberOfPages(), 1);
    d.SetPdfOutputFile(pdf);
    printed = d.PrintList();
    // The dialog is modal, so RunCommand returns only after it is closed.
    d.close();
  });
  mWindow->RunCommand(TListCommand::kPrintSelection);
  if (!toPdf) GTEST_SKIP() << "a printer is installed";
  ASSERT_TRUE(printed);
  const QStringList pages = PdfPages(pdf);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(RecordNumbers(pages[0]), (QList<int>{2, 3, 4}));
  // The subtitle and the cells follow the window's choice; the invalid first range prints a dash.
  EXPECT_TRUE(pages[0].contains(FormatText(T(_DlgViewDriftData04), {"3", "2"}))) << pages[0].toStdString();
  // Record 3 prints its two latitudes, a dash for range 0 and -0.5 * 2 = -1.0 for range 1.
  EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("\\b3\\s+2\\.0\\s+2\\.5\\s+-\\s+-1\\.0000\\b"))))
      << pages[0].toStdString();
}

TEST_F(DriftDataView, FileInformationShowsTheProtocolOfTheFilesKind) {
  driftdata::Write(mDir.file("g.ddf"), _Jupiter, _GlobalDrift, 2);
  driftdata::Write(mDir.file("g.daf"), _Jupiter, _GlobalDriftAverages, 2);
  const QString extraction = TClassDriftExtractionLogReference(_Jupiter, mDir.file("g.ddf")).getLogFileName();
  const QString averaging = TClassDriftExtractionAveragesLogReference(_Jupiter, mDir.file("g.daf")).getLogFileName();
  // The name comes from the log class, so the test follows its naming rule. Only the last part is
  // passed on, because mDir adds the folder.
  ASSERT_TRUE(mDir.write(QFileInfo(extraction).fileName(), "extraction run\r\n"));
  // The text of the viewer the command shows; empty when none is shown.
  auto shownText = [this](const char* name) {
    EXPECT_TRUE(Open(name));
    // The watch holds its own share of the text, so the string stays valid even if the watch
    // outlives this call.
    auto text = std::make_shared<QString>();
    modalwatch::OnModals<TDialogTextView>(
        [text](TDialogTextView& view) {
          *text = view.Text();
          view.close();
          return true;
        },
        1000);
    mWindow->RunCommand(TListCommand::kFileInfo);
    // Without a viewer the watch has to run out by itself. Waiting for that keeps it from catching
    // the viewer of the next call.
    EXPECT_TRUE(WaitFor(modalwatch::NoWatchLeft));
    delete mWindow.data();
    return *text;
  };
  EXPECT_TRUE(shownText("g.ddf").startsWith("extraction run"));
  // An averages file looks for its own protocol only.
  EXPECT_TRUE(shownText("g.daf").isEmpty());
  ASSERT_TRUE(mDir.write(QFileInfo(averaging).fileName(), "averaging run\r\n"));
  EXPECT_TRUE(shownText("g.daf").startsWith("averaging run"));
}

TEST_F(DriftDataView, FollowsTheFileOnDisk) {
  const QString name = mDir.file("g.ddf");
  driftdata::Write(name, _Jupiter, _GlobalDrift, 3);
  ASSERT_TRUE(Open("g.ddf"));
  {
    auto other = OpenDriftDataFileOfEitherKind(_Jupiter, name, false);
    ASSERT_TRUE(other->OpenDriftDataFileForWrite());
    TClassDriftDataRecord r = driftdata::Record(_Jupiter, _GlobalDrift, 3, 0);
    ASSERT_TRUE(other->AppendDriftDataRecord(r));
    ASSERT_TRUE(other->CloseDriftDataFile());
  }
  // The window learns of the change through later events, so the test waits, first for the new
  // count and then for the row that shows it.
  EXPECT_TRUE(WaitFor([this] { return mWindow->RecordCount() == 4; }));
  EXPECT_TRUE(WaitFor([this] { return mWindow->SlotText(3, 0) == "4"; }));
  QFile::remove(name);
  // Once the file is gone the window closes itself. It may be destroyed or just hidden, and either
  // counts.
  EXPECT_TRUE(WaitFor([this] { return mWindow.isNull() || !mWindow->isVisible(); }));
}

}  // namespace
