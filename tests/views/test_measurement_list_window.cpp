// The measurement list window's commands on small files, each file checked
// byte by byte afterwards: new, inserted and edited records, deleted ranges,
// sorting, save as, the change of time, image measurement and the ephemeris
// at the marked record, and a read-only window that writes nothing.

#include <QTest>

#include "views/ui/view_measurements.h"
#include "lists/ui/list_drift_tools.h"
#include "records/record_file.h"
#include "records/selection_ranges.h"

#include "settings/config.h"
#include "astro/config_ephem.h"
#include "base/ui/file_dialog.h"
#include "modal_steps.h"
#include "records/config_image_measurement.h"
#include "records/image_references.h"
#include "test_util.h"
#include "views/measurement_time_correction.h"
#include "views/ui/dialog_correct_time.h"
#include "views/ui/dialog_edit_measurements.h"
#include "views_fixtures.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTableView>

#include <deque>

#include <unistd.h>

namespace {

using modalsteps::InDialog;
using modalsteps::PressBox;
using modalsteps::TStep;
using modalsteps::WhenModal;
using testutil::WaitFor;
using viewsfixtures::kJd;
using viewsfixtures::RecordAt;
using viewsfixtures::ValidJupiterRecord;
using viewsfixtures::WriteRecords;

// The byte comparisons below rest on the layout of a header followed directly by records of equal
// length.
constexpr int kSize = kMeasurementRecordSize;
constexpr int kHeader = kObjectFileHeaderSize;
constexpr int kSortedFlag = 36;  // offset of the sorted flag in the header
constexpr int kCountField = 40;  // offset of the record count in the header

using viewsfixtures::FileBytes;
// Record 0 starts right after the header. QByteArray::mid returns fewer bytes past the end of the
// data, so the tests check the file's size before they compare records.
QByteArray RecordBytes(const QByteArray& file, int index) { return file.mid(kHeader + index * kSize, kSize); }
// Reads the count in the byte order of the machine. The four bytes from offset 40 must be there,
// so the callers assert the file's size first.
int32_t Count(const QByteArray& file) {
  int32_t n = 0;
  std::memcpy(&n, file.constData() + kCountField, 4);
  return n;
}

// Turns an action on the editor's widgets into one step for WhenModal. The steps are set up before
// the command is run, because the command opens the dialogs that they answer.
TStep InEditor(std::function<void(TDialogEditMeasurements&)> action) {
  return InDialog<TDialogEditMeasurements>(std::move(action));
}
// Sets the editor's UT and saves.
TStep SaveAtUT(const QString& ut) {
  // The text is captured by value because the step runs after SaveAtUT has returned. The date
  // field is left as the editor filled it.
  return InEditor([ut](TDialogEditMeasurements& e) {
    e.UtEdit->setText(ut);
    e.SavePosition->click();
  });
}
// After a new record has been saved the editor comes back for the next one; cancelling it ends the
// series.
TStep CancelEditor() {
  return InEditor([](TDialogEditMeasurements& e) { e.ButtonCancel->click(); });
}
// Gives each test a folder, a configuration and one window at a time. The usual course is to write
// a file, keep its bytes, open the window, set up the answers to the dialogs, run a command and
// compare the bytes again.
class MeasurementListWindow : public testing::Test {
 protected:
  void SetUp() override {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    mName = mDir.file("list.mea");
  }
  // The window is deleted while mConfig and mDir still exist. The hook and the tools live outside
  // the fixture and can hold lambdas that refer to a test's local variables, so leaving them set
  // would let a later test reach variables that are gone. If a test has deleted the window itself,
  // the QPointer is null and the delete has no effect.
  void TearDown() override {
    delete mWindow.data();
    SetFileDialogHook(nullptr);
    TDialogViewMeasurements::SetTools({});
    ListDriftTools() = {};
  }

  // Records of the editor fixture, a day apart.
  void WriteValid(int count) {
    // Record i gets the time kJd + i, so the file is in time order. A failing ASSERT_TRUE leaves
    // just this helper and not the test that called it.
    std::vector<TClassObjectPositionMeasurement> records;
    for (int i = 0; i < count; ++i) records.push_back(ValidJupiterRecord(kJd + i));
    ASSERT_TRUE(WriteRecords(mName, records));
  }
  TDialogViewMeasurements& Open(bool readOnly = false) {
    // The pointer holds one window and is overwritten here, so a test that opens several deletes
    // each before the next.
    mWindow = new TDialogViewMeasurements(mConfig, mName, readOnly, 0);
    mWindow->resize(1000, 420);
    mWindow->show();
    // An EXPECT, because the ASSERT macros return without a value and cannot stand in a function
    // that returns a reference.
    EXPECT_TRUE(WaitFor([this] { return mWindow->isVisible(); }));
    mWindow->AbstractList()->setFocus();
    return *mWindow;
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Sent straight to the list, the event does not pass through the shortcut map. Extending the
    // selection works this way; a shortcut such as Ctrl+D needs QTest::keyClick.
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(mWindow->AbstractList(), &press);
  }
  void ClickRow(int row, Qt::KeyboardModifiers mods = Qt::NoModifier, QEvent::Type type = QEvent::MouseButtonPress) {
    QTableView* list = mWindow->AbstractList();
    // The middle of the row's first cell, in viewport coordinates. The event goes to the viewport
    // because that is the widget of an item view that gets the mouse. No release follows the
    // press.
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QMouseEvent press(type, QPointF(at), list->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                      mods);
    QApplication::sendEvent(list->viewport(), &press);
  }
  // The file dialog answers with these names in turn; an empty name cancels.
  void AnswerFileDialogs(std::vector<QString> names) {
    // The queue is shared so that copies of the lambda take their names from the same one. With
    // the names a and b, the first dialog gets a, the second b, and a third is cancelled because
    // the queue is empty.
    auto queue = std::make_shared<std::deque<QString>>(names.begin(), names.end());
    SetFileDialogHook([queue](TFileDialogRequest& r) {
      if (queue->empty() || queue->front().isEmpty()) {
        if (!queue->empty()) queue->pop_front();
        return false;
      }
      r.mFiles = QStringList{queue->front()};
      queue->pop_front();
      return true;
    });
  }
  QString UT(double jd) const { return mConfig.GetUTStr(jd); }

  // Members are constructed in this order and destroyed in reverse, so the session is there before
  // the configuration and outlasts it. The checks on message texts expect English.
  viewsfixtures::EnglishSession mEnglish;
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
  QString mName;
  QPointer<TDialogViewMeasurements> mWindow;
};

TEST_F(MeasurementListWindow, InsertedRecordsStandBeforeTheMarkedOneInTheOrderEntered) {
  WriteValid(3);
  const QByteArray before = FileBytes(mName);
  TDialogViewMeasurements& w = Open();
  w.GoToRecordIndex(1);
  QString saved;
  // The two new records lie 10 and 20 minutes after the marked one, a day having 1440 minutes.
  // Each save is followed by a message to confirm, and the cancel answers the third editor.
  WhenModal({SaveAtUT(UT(kJd + 1 + 10 / 1440.0)), PressBox(tkbOK, &saved), SaveAtUT(UT(kJd + 1 + 20 / 1440.0)),
             PressBox(tkbOK), CancelEditor()});
  w.RunCommand(TListCommand::kNewRecordBefore);
  const QByteArray after = FileBytes(mName);
  ASSERT_EQ(after.size(), kHeader + 5 * kSize) << saved.toStdString();
  EXPECT_EQ(Count(after), 5);
  // The new times are later than that of the record they precede, so the file is not in time order
  // and the flag has to be clear.
  EXPECT_EQ(after[kSortedFlag], char(0));
  EXPECT_EQ(RecordBytes(after, 0), RecordBytes(before, 0));
  // The old records 1 and 2 move back by two places, to 3 and 4, with their bytes unchanged.
  EXPECT_EQ(RecordBytes(after, 3), RecordBytes(before, 1));
  EXPECT_EQ(RecordBytes(after, 4), RecordBytes(before, 2));
  const auto records = viewsfixtures::ReadRecords(mName);
  // The time went through a text field, so it is compared to 1e-6 days, about 0.09 s.
  EXPECT_NEAR(records[1].GetJulianDate(), kJd + 1 + 10 / 1440.0, 1e-6);
  EXPECT_NEAR(records[2].GetJulianDate(), kJd + 1 + 20 / 1440.0, 1e-6);
  EXPECT_EQ(records[1].GetObjectCode(), records[3].GetObjectCode());  // the template was the marked record
  EXPECT_EQ(w.RecordCount(), 5);
}

TEST_F(MeasurementListWindow, NewRecordsAreAppendedAfterTheLastOne) {
  WriteValid(2);
  const QByteArray before = FileBytes(mName);
  TDialogViewMeasurements& w = Open();
  w.GoToRecordIndex(1);
  WhenModal({SaveAtUT(UT(kJd + 1 + 15 / 1440.0)), PressBox(tkbOK), CancelEditor()});
  w.RunCommand(TListCommand::kNewRecordAppend);
  const QByteArray after = FileBytes(mName);
  ASSERT_EQ(after.size(), kHeader + 3 * kSize);
  // Both old records keep their bytes. The header is left out of the comparison, as the number of
  // records has changed.
  EXPECT_EQ(after.mid(kHeader, 2 * kSize), before.mid(kHeader, 2 * kSize));
  EXPECT_NEAR(viewsfixtures::ReadRecords(mName)[2].GetJulianDate(), kJd + 1 + 15 / 1440.0, 1e-6);
}

TEST_F(MeasurementListWindow, EditChangesOnlyTheSelectedRecord) {
  WriteValid(3);
  const QByteArray before = FileBytes(mName);
  TDialogViewMeasurements& w = Open();
  w.GoToRecordIndex(1);
  // These steps are in place before the double click is sent, since the editor opens as a result
  // of it.
  WhenModal({InEditor([](TDialogEditMeasurements& e) {
               e.MeasurerCodeEdit->setText(QStringLiteral("XYZ"));
               e.SavePosition->click();
             }),
             PressBox(tkbOK)});
  // A double click on the record edits it in a writable window.
  QTimer::singleShot(0, [this] { ClickRow(1, Qt::NoModifier, QEvent::MouseButtonDblClick); });
  // The click is delivered by the event loop that runs while WaitFor waits. The condition reads
  // the file itself, so it turns true once the edited record has been written.
  ASSERT_TRUE(
      WaitFor([this] { return viewsfixtures::ReadRecords(mName)[1].GetMeasurerCode() == QStringLiteral("XYZ"); }));
  const QByteArray after = FileBytes(mName);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(RecordBytes(after, 0), RecordBytes(before, 0));
  EXPECT_EQ(RecordBytes(after, 2), RecordBytes(before, 2));
  EXPECT_NE(RecordBytes(after, 1), RecordBytes(before, 1));
  EXPECT_EQ(viewsfixtures::ReadRecords(mName)[1].GetMeasurerCode(), QStringLiteral("XYZ"));
}

TEST_F(MeasurementListWindow, DeleteRemovesEverySelectedRange) {
  WriteValid(8);
  const QByteArray before = FileBytes(mName);
  TDialogViewMeasurements& w = Open();
  w.GoToRecordIndex(1);
  // Shift and Down extend the selection to records 1 and 2, and the click with Ctrl adds 5, which
  // makes two separate ranges.
  Key(Qt::Key_Down, Qt::ShiftModifier);
  ClickRow(5, Qt::ControlModifier);
  ASSERT_EQ(w.Selection().SelectedCount(), 3);
  WhenModal({PressBox(tkbYes)});
  w.RunCommand(TListCommand::kDeleteRecords);
  const QByteArray after = FileBytes(mName);
  ASSERT_EQ(after.size(), kHeader + 5 * kSize);
  EXPECT_EQ(Count(after), 5);
  // Records 1, 2 and 5 go. Once the first range is out, the old record 5 stands at index 3; a
  // deletion that went on with index 5 would take the old record 7 instead.
  const int kept[] = {0, 3, 4, 6, 7};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(RecordBytes(after, i), RecordBytes(before, kept[i])) << i;
}

TEST_F(MeasurementListWindow, SortingPutsTheRecordsInTimeOrder) {
  // Written in the order day 2, day 0, day 1, so the sorted file has to consist of the old records
  // 1, 2 and 0.
  ASSERT_TRUE(WriteRecords(mName, {ValidJupiterRecord(kJd + 2), ValidJupiterRecord(kJd), ValidJupiterRecord(kJd + 1)}));
  const QByteArray before = FileBytes(mName);
  ASSERT_EQ(before[kSortedFlag], char(0));
  TDialogViewMeasurements& w = Open();
  // The question before the sort, then the message that it went through.
  WhenModal({PressBox(tkbYes), PressBox(tkbOK)});
  w.RunCommand(TListCommand::kSortChronologically);
  const QByteArray after = FileBytes(mName);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[kSortedFlag], char(1));
  EXPECT_EQ(RecordBytes(after, 0), RecordBytes(before, 1));
  EXPECT_EQ(RecordBytes(after, 1), RecordBytes(before, 2));
  EXPECT_EQ(RecordBytes(after, 2), RecordBytes(before, 0));
}

TEST_F(MeasurementListWindow, SaveAsWritesTheSelectedRecordsWhole) {
  WriteValid(5);
  const QByteArray source = FileBytes(mName);
  TDialogViewMeasurements& w = Open();
  w.GoToRecordIndex(1);
  // Two steps down from record 1 select records 1 to 3. The expected bytes therefore start one
  // record after the source's header.
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  const QString target = mDir.file("copy.mea");
  AnswerFileDialogs({target});
  QString message;
  WhenModal({PressBox(tkbOK, &message)});
  w.RunCommand(TListCommand::kSaveSelection);
  const QByteArray written = FileBytes(target);
  ASSERT_EQ(written.size(), kHeader + 3 * kSize) << message.toStdString();
  EXPECT_EQ(Count(written), 3);
  EXPECT_EQ(written.left(10), source.left(10));  // the file mark
  EXPECT_EQ(written.mid(kHeader), source.mid(kHeader + kSize, 3 * kSize));
  EXPECT_EQ(FileBytes(mName), source);

  // Over an existing file: No asks for another name, Yes replaces it and keeps it as the backup.
  w.GoToRecordIndex(4);
  // The name is given twice because No brings the file dialog back. The last of the three boxes
  // confirms the finished copy.
  AnswerFileDialogs({target, target});
  WhenModal({PressBox(tkbNo), PressBox(tkbYes), PressBox(tkbOK)});
  w.RunCommand(TListCommand::kSaveSelection);
  const QByteArray replaced = FileBytes(target);
  ASSERT_EQ(replaced.size(), kHeader + kSize);
  EXPECT_EQ(replaced.mid(kHeader), RecordBytes(source, 4));
  QString backup;
  // The probe serves to find the name of the backup that belongs to target. That backup must equal
  // the three-record copy written first.
  TClassObjectFileMEA probe(_Jupiter, target, true, false, false);
  ASSERT_TRUE(probe.GetBakFileName(target, backup));
  EXPECT_EQ(FileBytes(backup), written);
}

TEST_F(MeasurementListWindow, SaveAsRefusesTheListsOwnFileUnderAnyName) {
  WriteValid(4);
  const QByteArray source = FileBytes(mName);
  const QString link = mDir.file("hardlink.mea");
  // A hard link is a second name for the same file, and nothing in its path shows this. Comparing
  // paths would miss it, even after they have been resolved.
  ASSERT_EQ(::link(QFile::encodeName(mName).constData(), QFile::encodeName(link).constData()), 0);
  TDialogViewMeasurements& w = Open();
  w.GoToRecordIndex(2);
  const QString spelled = mDir.path() + QStringLiteral("./sub/../list.mea");
  // The folder has to exist for the spelled path to lead to the list's file, because the system
  // looks up sub before it follows the two dots back.
  QDir(mDir.path()).mkdir(QStringLiteral("sub"));
  for (const QString& name : {mName, spelled, link}) {
    AnswerFileDialogs({name, QString()});  // refused, then the dialog again: cancelled
    QString message;
    WhenModal({PressBox(tkbOK, &message)});
    w.RunCommand(TListCommand::kSaveSelection);
    EXPECT_TRUE(message.contains(QStringLiteral("is the file of this list"))) << name.toStdString();
    // Checked after each name, so a failure tells which spelling led to a change in the file.
    EXPECT_EQ(FileBytes(mName), source) << name.toStdString();
  }
}

TEST_F(MeasurementListWindow, AReadOnlyWindowOffersNoWritingAndWritesNothing) {
  WriteValid(4);
  const QByteArray before = FileBytes(mName);
  TDialogViewMeasurements& w = Open(true);
  w.GoToRecordIndex(1);
  // Each command is also run, since being reported as disabled does not show that the command
  // itself refuses to work.
  for (TListCommand c : {TListCommand::kEditRecord, TListCommand::kDeleteRecords, TListCommand::kNewRecordAppend,
                         TListCommand::kNewRecordBefore, TListCommand::kSortChronologically}) {
    EXPECT_FALSE(w.IsCommandEnabled(c)) << int(c);
    w.RunCommand(c);
  }
  EXPECT_FALSE(w.HasMeasurementCommand(TMeasurementCommand::kChangeTime));
  EXPECT_FALSE(w.IsMeasurementCommandEnabled(TMeasurementCommand::kChangeTime));
  // The action is hidden in a read-only window and not merely greyed out.
  EXPECT_FALSE(w.MeasurementAction(TMeasurementCommand::kChangeTime)->isVisible());
  bool opened = false;
  QTimer guard;  // rejects any window the commands would open
  QObject::connect(&guard, &QTimer::timeout, [&opened] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      opened = true;
      d->reject();
    }
  });
  guard.start(10);
  w.RunMeasurementCommand(TMeasurementCommand::kChangeTime);
  ClickRow(1, Qt::NoModifier, QEvent::MouseButtonDblClick);
  // A window opened by a queued call appears once events are processed. The 100 ms leave the
  // guard, which fires every 10 ms, several chances to see one.
  testutil::ProcessEventsFor(100);
  EXPECT_FALSE(opened);
  EXPECT_EQ(FileBytes(mName), before);
}

TEST_F(MeasurementListWindow, ToolsNotBuiltStayDisabled) {
  WriteValid(4);
  TDialogViewMeasurements& w = Open();
  // With four records selected the selection is not what keeps the drift command off; no drift
  // tools have been set.
  w.SelectAllRecords();
  EXPECT_FALSE(w.IsCommandEnabled(TListCommand::kDriftComputation));
  EXPECT_FALSE(w.IsCommandEnabled(TListCommand::kEditLongModData));
  // Without the windows of the ephemeris and image measurement their commands wait too.
  w.GoToRecordIndex(0);
  EXPECT_FALSE(w.IsMeasurementCommandEnabled(TMeasurementCommand::kEphemeris));
  // The change of time uses no tool from outside, so a marked record in a writable window is
  // enough.
  EXPECT_TRUE(w.IsMeasurementCommandEnabled(TMeasurementCommand::kChangeTime));
}

TEST_F(MeasurementListWindow, DriftToolsGetTheSelectionAndTheListsModification) {
  WriteValid(4);
  int drifts = 0, edits = 0;
  int64_t selected = 0;
  QString fileName;
  TClassObjectPositionModification* seen = nullptr;
  // Plays the drift window: it notes what it is given, changes the modification and reports that
  // through changed. The address is kept for the comparison in the second tool.
  ListDriftTools().driftOfSelection = [&](QWidget*, TClassConfig&, TClassObjectFileAbstract& file,
                                          const TClassSelectionList& selection, TClassObjectPositionModification& mod,
                                          const std::function<void()>& changed) {
    ++drifts;
    selected = selection.GetNumberOfSelectedRecords();
    fileName = file.GetFileName();
    seen = &mod;
    mod.mData.mModDriftDegPerDay = 2.0;
    changed();
  };
  ListDriftTools().editLongModData = [&](QWidget*, TClassConfig&, TClassObjectPositionModification& mod) {
    ++edits;
    // Equal addresses show that both tools work on one object and not on copies, so the 2.0 set by
    // the first is seen by the second.
    EXPECT_EQ(&mod, seen);  // the same modification the drift window changed
    EXPECT_EQ(mod.mData.mModDriftDegPerDay, 2.0);
    return true;
  };
  TDialogViewMeasurements& w = Open();
  w.GoToRecordIndex(1);
  EXPECT_FALSE(w.IsCommandEnabled(TListCommand::kDriftComputation));  // one record has no drift
  w.SelectAllRecords();
  ASSERT_TRUE(w.IsCommandEnabled(TListCommand::kDriftComputation));
  // Ctrl+D, through the shortcut map as from the keyboard.
  QApplication::setActiveWindow(&w);
  w.AbstractList()->setFocus();
  // The shortcut depends on the active window and its focus, so the key is sent after the focus
  // has arrived in the list.
  ASSERT_TRUE(WaitFor([&] { return w.AbstractList()->hasFocus(); }));
  QTest::keyClick(w.AbstractList(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(drifts, 1);
  EXPECT_EQ(selected, 4);
  // The file lies in a temporary folder whose path differs between runs, so just the last part of
  // the name is compared.
  EXPECT_EQ(QFileInfo(fileName).fileName(), QStringLiteral("list.mea"));
  ASSERT_TRUE(w.IsCommandEnabled(TListCommand::kEditLongModData));
  w.RunCommand(TListCommand::kEditLongModData);
  EXPECT_EQ(edits, 1);
  ListDriftTools() = {};
  // The open window follows at once when the tools are cleared, so the answer does not come from
  // an earlier state.
  EXPECT_FALSE(w.IsCommandEnabled(TListCommand::kDriftComputation));
}

TEST_F(MeasurementListWindow, ChangeOfTimeRefusesMoreThanFiveDaysAndAcceptsFive) {
  ASSERT_TRUE(WriteRecords(mName, {RecordAt(_Jupiter, kJd, 10, 15), RecordAt(_Jupiter, kJd + 0.1, -20, -5),
                                   RecordAt(_Jupiter, kJd + 0.2, 0, 0)}));
  const QByteArray before = FileBytes(mName);
  const auto stored = viewsfixtures::ReadRecords(mName);
  TDialogViewMeasurements& w = Open();
  w.GoToRecordIndex(0);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  // Exactly 5 days after record 0 and 4.9 days after record 1. Record 2 is not selected and has to
  // keep its bytes.
  const double newJD = kJd + 5.0;
  // Builds a step that enters date and UT and closes the dialog. The time is captured by value
  // because the step runs later; it is used twice, first beyond the limit and then on it.
  auto setTime = [this](double jd) {
    return InDialog<TDialogCorrectTime>([this, jd](TDialogCorrectTime& d) {
      d.DateEdit->setText(mConfig.GetDatumStr(jd));
      d.UtEdit->setText(mConfig.GetUTStr(jd));
      d.CloseBtn->click();
    });
  };
  QString refused, question;
  // 12 s beyond the limit (the field's step is 6 s): refused, and the dialog comes again.
  WhenModal({setTime(newJD + 12 / 86400.0), PressBox(tkbOK, &refused), setTime(newJD), PressBox(tkbYes, &question)});
  w.RunMeasurementCommand(TMeasurementCommand::kChangeTime);
  EXPECT_TRUE(refused.contains(QStringLiteral("5.0"))) << refused.toStdString();
  EXPECT_FALSE(question.isEmpty());
  const QByteArray after = FileBytes(mName);
  ASSERT_EQ(after.size(), before.size());
  // Records 0 and 1 now lie at kJd + 5, ahead of record 2 at kJd + 0.2. The file is out of time
  // order, so the flag has to be clear.
  EXPECT_EQ(after[kSortedFlag], char(0));
  EXPECT_EQ(RecordBytes(after, 2), RecordBytes(before, 2));
  const auto records = viewsfixtures::ReadRecords(mName);
  for (int i = 0; i < 2; ++i) {
    // The expected longitudes come from a copy of the record as it was before the command, moved
    // by MoveMeasurementToTime. They are compared as float, which ignores differences below that
    // precision.
    TClassObjectPositionMeasurement expected = stored[size_t(i)];
    ASSERT_TRUE(MoveMeasurementToTime(expected, newJD, 0, 0));
    EXPECT_DOUBLE_EQ(records[size_t(i)].GetJulianDate(), newJD);
    for (int s = 1; s <= 3; ++s)
      EXPECT_FLOAT_EQ(float(records[size_t(i)].GetLongitudeInSystem(s, true)),
                      float(expected.GetLongitudeInSystem(s, true)));
  }
}

TEST_F(MeasurementListWindow, ChangeOfTimeNamesARecordOffTheDiscAndWritesNothing) {
  // The first record alone could be moved, but the second, with its 130, is off the disc. The
  // change is made for the whole selection or not at all, so the first must stay unwritten too.
  ASSERT_TRUE(WriteRecords(mName, {RecordAt(_Jupiter, kJd, 10, 15), RecordAt(_Jupiter, kJd, 130, 0)}));
  const QByteArray before = FileBytes(mName);
  TDialogViewMeasurements& w = Open();
  w.SelectAllRecords();
  QString report;
  WhenModal({InDialog<TDialogCorrectTime>([this](TDialogCorrectTime& d) {
               d.UtEdit->setText(mConfig.GetUTStr(kJd + 0.25));
               d.CloseBtn->click();
             }),
             PressBox(tkbYes), PressBox(tkbOK, &report)});
  w.RunMeasurementCommand(TMeasurementCommand::kChangeTime);
  // The report counts records from 1, so the record at index 1 is named as 2.
  EXPECT_TRUE(report.contains(QStringLiteral(": 2"))) << report.toStdString();
  EXPECT_EQ(FileBytes(mName), before);
}

// Image measurement of a record whose image has moved: the picked image is
// stored only by a writable window and only when one was picked.
TEST_F(MeasurementListWindow, ImageMeasurementStoresAPickedImageOnlyWhenAllowed) {
  // No file gone.png is created in the folder, so the image cannot be found and the command has to
  // ask for it.
  const uint32_t id = viewsfixtures::AppendImageReference(mName, kJd, 11, 48, mDir.file("gone.png"));
  ASSERT_NE(id, 0u);
  TClassObjectPositionMeasurement record = RecordAt(_Jupiter, kJd, 0, 10);
  record.mData.mImageRefID = id;
  ASSERT_TRUE(WriteRecords(mName, {record}));
  QString referencesName = mName;
  referencesName.replace(QStringLiteral(".mea"), QStringLiteral(".imr"));
  const QByteArray references = FileBytes(referencesName);
  ASSERT_FALSE(references.isEmpty());
  int opened = 0;
  TMeasurementListTools tools;
  // Counts the calls and returns true each time, because the counter is above 0 after the
  // increment.
  tools.openImageMeasurement = [&opened](QWidget*, TClassConfig&) { return ++opened > 0; };
  TDialogViewMeasurements::SetTools(tools);
  const QString picked = mDir.file("found.png");
  struct TCase {
    bool readOnly;
    QString pick;  // empty: the picker is cancelled
    bool stored;
  };
  // The case that stores has to be last. The bytes in references date from before the loop, so an
  // earlier change would show as a difference in the cases after it.
  const TCase cases[] = {{true, picked, false}, {false, QString(), false}, {false, picked, true}};
  for (const TCase& c : cases) {
    TDialogViewMeasurements& w = Open(c.readOnly);
    ASSERT_TRUE(w.IsMeasurementCommandEnabled(TMeasurementCommand::kImageMeasurement));
    AnswerFileDialogs({c.pick});
    WhenModal({PressBox(tkbYes)});
    const int before = opened;
    w.RunMeasurementCommand(TMeasurementCommand::kImageMeasurement);
    // The image measurement opens in each case, even when the picker was cancelled.
    EXPECT_EQ(opened, before + 1);
    EXPECT_EQ(FileBytes(referencesName) != references, c.stored) << c.readOnly;
    const auto& s = *mConfig.Data(_Jupiter).mImageMeasurementConfig;
    // The record's time is handed over through the image measurement settings of the
    // configuration, as the tool itself gets no record.
    EXPECT_DOUBLE_EQ(s.mData.mJD, kJd);
    EXPECT_TRUE(s.mData5.mGemessenePositionen_Sichtbar);
    // Open overwrites the pointer, so the window of this case has to be deleted before the next
    // one is made.
    delete mWindow.data();
  }
}

TEST_F(MeasurementListWindow, TheEphemerisOpensAtTheMarkedRecordsTimeAndSite) {
  const uint32_t id = viewsfixtures::AppendImageReference(mName, kJd + 1, 11, 48, QStringLiteral("a.png"));
  ASSERT_NE(id, 0u);
  TClassObjectPositionMeasurement second = RecordAt(_Jupiter, kJd + 1, 0, 10);
  // Just this record refers to a place, 11 and 48, and it lies a day after the first. Taking the
  // wrong record would therefore show in the date.
  second.mData.mImageRefID = id;
  ASSERT_TRUE(WriteRecords(mName, {RecordAt(_Jupiter, kJd, 0, 10), second}));
  // Both variables start with values that the tool has to change, so the checks below also show
  // that it was called.
  TPlanet body = _Unknown;
  bool modal = true;
  TMeasurementListTools tools;
  tools.openEphemeris = [&](QWidget*, TClassConfig&, TPlanet b, TObservingPlace, bool m) {
    body = b;
    modal = m;
  };
  TDialogViewMeasurements::SetTools(tools);
  // Opened read-only, since the ephemeris command must work without the right to write.
  TDialogViewMeasurements& w = Open(true);
  w.GoToRecordIndex(1);
  w.RunMeasurementCommand(TMeasurementCommand::kEphemeris);
  EXPECT_EQ(body, _Jupiter);
  EXPECT_FALSE(modal);
  // The tool is passed the body and a place argument that is ignored here; the time and the site
  // are checked in the ephemeris settings of the configuration.
  const TEphemData& e = mConfig.Data(_Jupiter).mEphemConfig->mData;
  EXPECT_DOUBLE_EQ(e.mJD, kJd + 1);
  EXPECT_DOUBLE_EQ(e.mGLongDeg, 11);
  EXPECT_DOUBLE_EQ(e.mGLatDeg, 48);
}

}  // namespace
