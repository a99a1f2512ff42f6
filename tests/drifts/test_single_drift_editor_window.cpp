#include "drifts/ui/dialog_edit_single_drift.h"

#include "../lists/english_texts.h"
#include "../lists/modal_watch.h"
#include "../views/modal_steps.h"
#include "base/ui/file_dialog.h"
#include "platform/format_settings.h"
#include "records/record_file_handle.h"
#include "settings/config.h"
#include "single_drift_edit_fixtures.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QKeyEvent>

using sdedit::Drift;
using sdedit::kJd;
using sdedit::ReadDrifts;
using sdedit::WriteDrifts;
using testutil::WaitFor;

namespace {

class SingleDriftEditorWindow : public testing::Test {
 protected:
  void SetUp() override {
    // A watch an earlier test left would answer this test's message boxes.
    ASSERT_TRUE(WaitFor(modalwatch::NoWatchLeft, 20000));
    platform::SetDecimalSeparator(u'.');
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    mName = mDir.file("drifts.sdf");
    ASSERT_TRUE(WriteDrifts(mName, {Drift(10.0), Drift(20.0, false), Drift(30.0), Drift(40.0)}));
  }
  void TearDown() override {
    platform::SetDecimalSeparator(QChar());
    SetFileDialogHook(nullptr);
    SetRecordWriteFailureAfter(-1);
  }
  std::unique_ptr<TDialogEditSingleDrifts> Selection(int from, int to) {
    TClassSelectionList s;
    s.SetGlobalRange(from, to);
    auto d = TDialogEditSingleDrifts::CreateEditSelectionSetFromFile(nullptr, mConfig, nullptr, mName, s, nullptr);
    d->show();
    return d;
  }
  std::unique_ptr<TDialogEditSingleDrifts> Computed(TClassClipboardDriftData& record) {
    auto d =
        TDialogEditSingleDrifts::CreateAddRecordFromDriftComputation(nullptr, mConfig, nullptr, mName, nullptr, record);
    d->show();
    return d;
  }
  QString Status(const TDialogEditSingleDrifts& d) const { return d.StatusBar->currentMessage(); }
  QString Text(TStringID id) const { return QLatin1Char(' ') + mConfig.GetIDString(id); }
  // Types into a masked field as a user does: from its start, or from a position.
  static void Type(QLineEdit* e, const QString& text, int at = 0) {
    e->setCursorPosition(at);
    for (QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(e, &press);
    }
  }
  static void Key(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
  }

  TEnglishTexts mEnglish;
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
  QString mName;
};

}  // namespace

// A computed drift shows its values in the masks; per month the drift shows
// x30 and a typed value is stored /30.
TEST_F(SingleDriftEditorWindow, ComputedDriftInTheMasks) {
  TClassClipboardDriftData record = Drift(123.456);
  record.mData.mDriftL_DegPerDay = -0.7123456;
  {
    auto d = Computed(record);
    EXPECT_EQ(d->EditLong->displayText(), "123.5");
    EXPECT_EQ(d->EditLongDrift->displayText(), "  -0.7123");
    EXPECT_EQ(d->EditRecordNumber->text(), "5");
    EXPECT_TRUE(d->ButtonSave->isEnabled()) << Status(*d).toStdString();
    EXPECT_EQ(Status(*d), " ");
  }
  mConfig.Data(_Jupiter).mDriftUnit = _DegreePerMonth;
  record.mData.mDriftL_DegPerDay = -0.7123456;
  auto d = Computed(record);
  EXPECT_EQ(d->EditLongDrift->displayText(), " -21.3704");
  d->EditLongDrift->clear();
  Type(d->EditLongDrift, "-3");
  Type(d->EditLongDrift, "0000", 5);
  EXPECT_EQ(d->EditLongDrift->displayText(), "-3  .0000");
  EXPECT_NEAR(d->Editor().Edited().mData.mDriftL_DegPerDay, -0.1, 1e-12);
  EXPECT_TRUE(d->Editor().State().mChanged.mDL);
  EXPECT_FALSE(d->Editor().State().mChanged.mL0);
}

// Every field is checked as typed: the status names the first error and
// Save is off until all pass.
TEST_F(SingleDriftEditorWindow, ChecksAsTyped) {
  TClassClipboardDriftData record = Drift(50.0);
  auto d = TDialogEditSingleDrifts::CreateAddEmptyRecord(nullptr, mConfig, nullptr, mName, nullptr, record);
  d->show();
  ASSERT_TRUE(d->ButtonSave->isEnabled());
  d->EditLongRecords->clear();
  Type(d->EditLongRecords, "0");
  EXPECT_EQ(record.mData4.mNumberOfLongDriftRecords, 10000000);
  EXPECT_EQ(Status(*d), Text(_DriftDataError_LongDriftRecords));
  EXPECT_FALSE(d->ButtonSave->isEnabled());
  d->EditLongRecords->clear();
  EXPECT_EQ(record.mData4.mNumberOfLongDriftRecords, 0);
  EXPECT_TRUE(d->ButtonSave->isEnabled());

  d->EditLong->clear();
  Type(d->EditLong, "****");  // the cursor jumps the separator
  EXPECT_EQ(d->EditLong->displayText(), "***.*");
  EXPECT_EQ(record.mData.mL0, -100000.0);
  EXPECT_EQ(Status(*d), Text(_DriftDataError_L0));
  d->EditLong->clear();
  Type(d->EditLong, "55");
  Type(d->EditLong, "5", 4);
  EXPECT_EQ(record.mData.mL0, 55.5);

  d->EditRefDateL->setText(mConfig.GetDateWildCardMask());
  EXPECT_EQ(record.mData.mJD0L, 0.0);
  EXPECT_EQ(Status(*d), Text(_DriftDataError_LongRefJD));
  d->EditRefDateL->setText(mConfig.GetDatumStr(kJd));

  // Unticked, the longitude controls hide and its values stay as they were.
  d->CheckUseLongDrift->click();
  EXPECT_FALSE(d->EditLong->isVisible());
  EXPECT_EQ(record.mData.mL0, 55.5);
  d->CheckUseLatDrift->click();
  EXPECT_EQ(Status(*d), Text(_DriftDataError_NoValidDriftData));
  EXPECT_FALSE(d->ButtonSave->isEnabled());
}

// Which controls a body shows.
TEST_F(SingleDriftEditorWindow, BodiesHideWhatTheyLack) {
  const struct {
    TPlanet body;
    bool system, region;
  } cases[] = {{_Mars, false, false}, {_Venus, true, false}, {_Jupiter, true, true}};
  for (const auto& c : cases) {
    mConfig.mGlobalData.mApplicationPlanet = c.body;
    TClassClipboardDriftData record(c.body);
    record.setLongDrift("RP SPOT  ", "", kJd, kJd - 1, kJd + 1, 10, 0.1, 1, 0, 0, "", 2);
    auto d =
        TDialogEditSingleDrifts::CreateAddEmptyRecord(nullptr, mConfig, nullptr, mDir.file("b.sdf"), nullptr, record);
    d->show();
    EXPECT_EQ(d->EditSystem->isVisible(), c.system) << c.body;
    EXPECT_EQ(d->LabSystem->isVisible(), c.system) << c.body;
    EXPECT_EQ(d->EditRegionCode->isVisible(), c.region) << c.body;
    EXPECT_EQ(d->LabRegionCode->isVisible(), c.region) << c.body;
    EXPECT_TRUE(d->EditLong->isVisible());
    EXPECT_FALSE(d->EditLat->isVisible());
    // No such file: the status says so.
    EXPECT_EQ(Status(*d), Text(_DriftDataError_InvalidOutputFile));
  }
}

// Up and Down move between the fields and change nothing.
TEST_F(SingleDriftEditorWindow, UpAndDownMoveBetweenFields) {
  auto d = Selection(0, 0);
  EXPECT_EQ(d->EditRecordNumber->text(), "1");
  d->activateWindow();
  d->EditLong->setFocus();
  ASSERT_TRUE(WaitFor([&] { return d->EditLong->hasFocus(); }));
  const QString before = d->EditLong->displayText();
  Key(d->EditLong, Qt::Key_Down);
  EXPECT_TRUE(d->EditLongError->hasFocus());
  Key(d->EditLongError, Qt::Key_Up);
  EXPECT_TRUE(d->EditLong->hasFocus());
  EXPECT_EQ(d->EditLong->displayText(), before);
  EXPECT_FALSE(d->Editor().State().mChanged.mL0);
}

// A selection of several shows "*", the wildcard where the records differ
// and the undetermined box where some lack a latitude drift; changing the
// latitude drift and saving changes just that in the records that have one.
TEST_F(SingleDriftEditorWindow, SelectionEditedAndSaved) {
  const QByteArray before = mDir.read("drifts.sdf");
  const auto original = ReadDrifts(mName);
  auto d = Selection(0, 2);
  EXPECT_EQ(d->EditRecordNumber->text(), "*");
  EXPECT_EQ(d->EditLong->displayText(), "***.*");
  EXPECT_EQ(d->CheckUseLatDrift->checkState(), Qt::PartiallyChecked);
  EXPECT_TRUE(d->EditLat->isVisible());
  ASSERT_TRUE(d->ButtonSave->isEnabled()) << Status(*d).toStdString();
  d->EditLatDrift->clear();
  Type(d->EditLatDrift, "0");
  Type(d->EditLatDrift, "25", 5);
  ASSERT_TRUE(d->ButtonSave->isEnabled()) << Status(*d).toStdString();

  QString message;
  modalsteps::WhenModal({modalsteps::PressBox(tkbOK, &message)});
  d->ButtonSaveClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(message, mConfig.GetIDString(_DlgSaveObjectPosition23b));

  const auto after = ReadDrifts(mName);
  ASSERT_EQ(after.size(), 4u);
  const double l0[] = {10, 20, 30, 40};
  const double latDrift[] = {0.25, original[1].mData.mDriftB_DegPerDay, 0.25, 0.001};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(after[i].mData.mL0, l0[i]) << i;
    EXPECT_EQ(after[i].mData.mDriftB_DegPerDay, latDrift[i]) << i;
    EXPECT_EQ(after[i].mData.mJD0L, kJd + 0.25) << i;
  }
  EXPECT_FALSE(after[1].isLatDriftValid());
  // All else as before: only the two latitude drifts' bytes differ.
  const QByteArray now = mDir.read("drifts.sdf");
  ASSERT_EQ(now.size(), before.size());
  int differing = 0;
  for (qsizetype i = 0; i < now.size(); ++i) differing += now[i] != before[i];
  EXPECT_LE(differing, 16);
}

// A save that cannot write shows the error box, keeps the window open and
// the file as it was.
TEST_F(SingleDriftEditorWindow, FailedSaveKeepsWindowAndFile) {
  const QByteArray before = mDir.read("drifts.sdf");
  auto d = Selection(0, 3);
  d->EditLong->clear();
  Type(d->EditLong, "77");
  Type(d->EditLong, "7", 4);
  ASSERT_TRUE(d->ButtonSave->isEnabled());
  SetRecordWriteFailureAfter(1);
  QString message;
  modalsteps::WhenModal({modalsteps::PressBox(tkbOK, &message)});
  d->ButtonSaveClick();
  SetRecordWriteFailureAfter(-1);
  EXPECT_EQ(message, mConfig.GetIDString(_DlgSaveObjectPosition21));
  EXPECT_TRUE(d->isVisible());
  EXPECT_TRUE(d->ButtonSave->isEnabled());
  EXPECT_EQ(mDir.read("drifts.sdf"), before);
}

// Choosing the target: another body's file is refused with its name and the
// previous target stays; a new name becomes the target.
TEST_F(SingleDriftEditorWindow, ChoosingTheFile) {
  const QString saturn = mDir.file("saturn.sdf");
  {
    TClassSingleDriftFile file(_Saturn, saturn, false, true);
    ASSERT_TRUE(file.OpenSingleDriftFileForWrite());
    file.SetChangedFlag(true);
    file.CloseSingleDriftFile();
  }
  TClassClipboardDriftData record = Drift(5.0);
  auto d = Computed(record);
  QString chosen = saturn;
  SetFileDialogHook([&](TFileDialogRequest& r) {
    r.mFiles = QStringList{chosen};
    return true;
  });
  QString message;
  modalsteps::WhenModal({modalsteps::PressBox(tkbOK, &message)});
  d->ButtonSelectFileClick();
  EXPECT_TRUE(message.contains(saturn)) << message.toStdString();
  EXPECT_TRUE(message.contains(mConfig.PlanetName(_Saturn))) << message.toStdString();
  EXPECT_EQ(d->EditFileName->text(), mName);

  chosen = mDir.file("fresh");
  d->ButtonSelectFileClick();
  EXPECT_EQ(d->EditFileName->text(), mDir.file("fresh.sdf"));
  EXPECT_EQ(d->EditRecordNumber->text(), "1");
  d->ButtonSaveClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(ReadDrifts(mDir.file("fresh.sdf")).size(), 1u);
}

// The file's list opens from the window placed behind the last record; what
// was added there counts for the record number afterwards.
TEST_F(SingleDriftEditorWindow, ShowFileOpensTheListAndCountsAgain) {
  QString openedName;
  int openedAt = -1;
  TDialogEditSingleDrifts::SetListOpener([&](QWidget*, TClassConfig&, TClassClipboard*, const QString& name, int at) {
    openedName = name;
    openedAt = at;
    WriteDrifts(name, {Drift(1), Drift(2), Drift(3), Drift(4), Drift(5), Drift(6)});
  });
  TClassClipboardDriftData record = Drift(5.0);
  auto d = Computed(record);
  EXPECT_TRUE(d->ButtonEditFile->isEnabled());
  d->ButtonEditFileClick();
  TDialogEditSingleDrifts::SetListOpener(nullptr);
  EXPECT_EQ(openedName, mName);
  EXPECT_EQ(openedAt, 4);
  EXPECT_EQ(d->EditRecordNumber->text(), "7");
  // Only a computed drift may change its file.
  auto selection = Selection(0, 1);
  EXPECT_FALSE(selection->ButtonEditFile->isEnabled());
  EXPECT_FALSE(selection->ButtonSelectFile->isEnabled());
}

// Shift+Enter saves (an append shows no box); Escape closes only when the
// settings allow it; plain Enter does nothing.
TEST_F(SingleDriftEditorWindow, Keys) {
  TClassClipboardDriftData record = Drift(66.0);
  auto d = TDialogEditSingleDrifts::CreateAddEmptyRecord(nullptr, mConfig, nullptr, mName, nullptr, record);
  d->show();
  const auto press = [&](int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent e(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(d->EditLong, &e);
  };
  mConfig.mGlobalData9.mCloseWindowWithESCKey = false;
  press(Qt::Key_Escape, Qt::NoModifier);
  press(Qt::Key_Return, Qt::NoModifier);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(ReadDrifts(mName).size(), 4u);
  mConfig.mGlobalData9.mCloseWindowWithESCKey = true;
  press(Qt::Key_Escape, Qt::NoModifier);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(d->result(), QDialog::Rejected);

  auto e = TDialogEditSingleDrifts::CreateAddEmptyRecord(nullptr, mConfig, nullptr, mName, nullptr, record);
  e->show();
  QKeyEvent shiftEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
  QApplication::sendEvent(e->EditLong, &shiftEnter);
  EXPECT_EQ(e->result(), QDialog::Accepted);
  EXPECT_EQ(e->LastSaveResult(), TSingleDriftEditor::TSaveResult::Appended);
  const auto after = ReadDrifts(mName);
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(after[4].mData.mL0, 66.0);
}
