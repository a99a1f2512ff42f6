// The central-meridian timing editor through its window (offscreen): the
// fields a Jupiter code fills, the status bar, saving one timing or several,
// and the messages of a refused or failed save.
#include "views/ui/dialog_edit_cmt.h"

#include "settings/config.h"
#include "base/ui/message_box.h"
#include "cmt_fixtures.h"
#include "modal_steps.h"
#include "records/record_file_handle.h"
#include "test_util.h"
#include "views_fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <functional>
#include <memory>

namespace {

using cmtfixtures::FileBytes;
using cmtfixtures::kJd;
using cmtfixtures::ReadTimings;
using cmtfixtures::ValidJupiterTiming;
using cmtfixtures::WriteTimings;
using testutil::WaitFor;

// Starts each test with three valid Jupiter timings one day apart in editor.cmt and keeps the
// file's bytes in mBefore, so a test can show which bytes a save touched. The gap of a day keeps a
// new timing at kJd + 2 well clear of the stored ones.
class CmtEditor : public testing::Test {
 protected:
  void SetUp() override {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    mName = mDir.file("editor.cmt");
    ASSERT_TRUE(
        WriteTimings(mName, {ValidJupiterTiming(kJd - 1), ValidJupiterTiming(kJd), ValidJupiterTiming(kJd + 1)}));
    mBefore = FileBytes(mName);
  }
  // Takes the editor over and hands it back once it is on screen. Qt reports a child widget as
  // visible only when its window is shown, so the visibility checks depend on this wait. The check
  // inside is an EXPECT because a fatal assertion needs a function that returns void.
  std::unique_ptr<TDialogEditCentralMeridianTiming> Shown(std::unique_ptr<TDialogEditCentralMeridianTiming> e) {
    e->show();
    EXPECT_TRUE(WaitFor([&] { return e->isVisible(); }));
    return e;
  }
  QString Status(const TDialogEditCentralMeridianTiming& e) const { return e.StatusBar->currentMessage(); }
  // Looks texts up through the same configuration the editor gets, so expected and shown messages
  // come from one source.
  QString Text(TStringID id) const { return mConfig.GetIDString(id); }

  viewsfixtures::EnglishSession mEnglish;  // messages and fields read as in a user's session
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
  QString mName;
  QByteArray mBefore;
};

TEST_F(CmtEditor, AnEmptyTemplateOnAnEmptyFileNamesTheFirstFault) {
  const QString empty = mDir.file("empty.cmt");
  ASSERT_TRUE(WriteTimings(empty, {}));
  TClassObjectPositionCentralMeridianTiming record(_Jupiter);
  auto e = Shown(TDialogEditCentralMeridianTiming::CreateAddEmptyRecord(nullptr, mConfig, empty, nullptr, record));
  // The number is the place the new timing would take, counted from 1: 1 in an empty file, 4 in
  // the fixture's file of three.
  EXPECT_EQ(e->RecordNumber->text(), QStringLiteral("1"));
  EXPECT_EQ(e->windowTitle(), Text(_DlgSaveCmt01a));
  EXPECT_FALSE(e->SavePosition->isEnabled());
  // The unknown code is named first, then the form a code takes.
  EXPECT_TRUE(Status(*e).startsWith(QLatin1Char(' ') + Text(_ObjectcodeError_ObjectCode).chopped(1)))
      << Status(*e).toStdString();
  EXPECT_TRUE(e->LongSystemEdit->isVisible());
  EXPECT_TRUE(e->RegionCodeEdit->isVisible());
  e->close();
}

TEST_F(CmtEditor, AJupiterCodeFillsRegionSystemAndTheCentralMeridian) {
  const QString empty = mDir.file("empty.cmt");
  ASSERT_TRUE(WriteTimings(empty, {}));
  TClassObjectPositionCentralMeridianTiming record(_Jupiter);
  auto e = Shown(TDialogEditCentralMeridianTiming::CreateAddEmptyRecord(nullptr, mConfig, empty, nullptr, record));
  // The central meridian needs a time as well as a code, so date and time are entered before the
  // code.
  e->DateEdit->setText(mConfig.GetDatumStr(kJd + 0.25));
  e->UtEdit->setText(mConfig.GetUTStr(kJd + 0.25));
  // The field puts a blank between the two parts of a code: three descriptor characters, the
  // blank, then six for the feature. These ten characters stand for the nine stored as "WF RS
  // ".
  e->ObjectCodeEdit->setText(QStringLiteral("WF  RS    "));
  EXPECT_EQ(e->FieldText(e->RegionCodeEdit), QStringLiteral("E3"));
  EXPECT_EQ(e->FieldText(e->LongSystemEdit), QStringLiteral("2"));
  double jd = 0;
  // The expected meridian uses the time read back from the fields and not kJd + 0.25, because the
  // field texts round it and the editor computes from what they hold.
  ASSERT_TRUE(e->GetJulianDateFromFields(jd));
  EXPECT_EQ(e->LongitudeEdit->text(), CentralMeridianText(_Jupiter, jd, 2, QLatin1Char('.')));
  EXPECT_TRUE(e->SavePosition->isEnabled()) << Status(*e).toStdString();
  // Another system gives that system's meridian; a bad magnification stops saving.
  e->LongSystemEdit->setText(QStringLiteral("1"));
  EXPECT_EQ(e->LongitudeEdit->text(), CentralMeridianText(_Jupiter, jd, 1, QLatin1Char('.')));
  e->LongSystemEdit->setText(QStringLiteral("2"));
  e->VergMaskEdit->setText(QStringLiteral("12"));
  EXPECT_FALSE(e->SavePosition->isEnabled());
  EXPECT_EQ(Status(*e), QLatin1Char(' ') + Text(_ObjectcodeError_Magnification));
  // A valid magnification goes back in first, so that the status bar can name the uncertainty as
  // the next fault.
  e->VergMaskEdit->setText(QStringLiteral("250"));
  e->UTErrorEdit->setText(QStringLiteral("x.y"));
  EXPECT_EQ(e->Record().mData.mErrLong, float(kCmtUnreadableLongError));
  EXPECT_EQ(Status(*e), QLatin1Char(' ') + Text(_ObjectcodeError_LongError));
  e->close();
  // The caller's template keeps the last entries, also after Cancel.
  EXPECT_EQ(record.GetRegionCode(), QStringLiteral("E3"));
}

// A code whose descriptor lacks a letter names that letter and the ones it may be.
TEST_F(CmtEditor, ACodeWithoutItsSecondLetterNamesIt) {
  const QString empty = mDir.file("empty.cmt");
  ASSERT_TRUE(WriteTimings(empty, {}));
  TClassObjectPositionCentralMeridianTiming record(_Jupiter);
  auto e = Shown(TDialogEditCentralMeridianTiming::CreateAddEmptyRecord(nullptr, mConfig, empty, nullptr, record));
  // The first descriptor letter is W and the second is blank, so the message has to name letter 2.
  // The code further down has the blank in front and has to name letter 1.
  e->ObjectCodeEdit->setText(QStringLiteral("W   RS    "));
  EXPECT_FALSE(e->SavePosition->isEnabled());
  // The message is put together from a letter's number and its choices, so the test spells out the
  // English text; it relies on the fixture's English session.
  EXPECT_EQ(Status(*e),
            QStringLiteral(" Unknown object code: descriptor letter 2 is missing (one of P C F); the button "
                           "beside the code lists them."));
  e->ObjectCodeEdit->setText(QStringLiteral(" F  RS    "));
  EXPECT_EQ(Status(*e), QStringLiteral(" Unknown object code: descriptor letter 1 is missing (one of W D R G B Y C M); "
                                       "the button beside the code lists them."));
  e->close();
}

TEST_F(CmtEditor, SavingAppendsTheTimingAndReportsIt) {
  TClassObjectPositionCentralMeridianTiming record = ValidJupiterTiming(kJd + 2);
  auto e = Shown(TDialogEditCentralMeridianTiming::CreateAddEmptyRecord(nullptr, mConfig, mName, nullptr, record));
  EXPECT_EQ(e->RecordNumber->text(), QStringLiteral("4"));
  ASSERT_TRUE(e->SavePosition->isEnabled()) << Status(*e).toStdString();
  QString message;
  // The click below does not return until its message box is closed, so the press is queued first.
  // The step also copies the box's text into message, which must stay alive until then.
  modalsteps::WhenModal({modalsteps::PressBox(tkbOK, &message)});
  e->SavePositionClick();
  EXPECT_EQ(message, Text(_DlgSaveCentralMeridianTiming22));
  EXPECT_EQ(e->result(), QDialog::Accepted);
  const auto records = ReadTimings(mName);
  // A fatal check, because the lines below read records[3].
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[3].GetObjectCode(), QStringLiteral("WF RS    "));
  // The date went through the fields: to a tenth of a minute.
  EXPECT_NEAR(records[3].GetJulianDate(), kJd + 2, 1.0 / 14400.0);
  // Cuts out the first three records, without the header, and compares them with the old ones:
  // appending must leave the stored timings as they were.
  EXPECT_EQ(
      FileBytes(mName).left(kObjectFileHeaderSize + 3 * kCentralMeridianTimingRecordSize).mid(kObjectFileHeaderSize),
      mBefore.mid(kObjectFileHeaderSize));
}

TEST_F(CmtEditor, SeveralTimingsShowWildcardsAndOnlyTheEditedFieldChanges) {
  TClassSelectionList selection;
  selection.AddRange(0, 2);
  auto e = Shown(
      TDialogEditCentralMeridianTiming::CreateEditSelectionSetFromFile(nullptr, mConfig, mName, selection, nullptr));
  EXPECT_EQ(e->RecordNumber->text(), QStringLiteral("*"));
  EXPECT_EQ(e->windowTitle(), Text(_DlgSaveCmt01c));
  // The three dates differ, so the date shows wildcards, while the system is 2 in all three and
  // stays readable. A field left with wildcards keeps each record's own value when saving.
  EXPECT_TRUE(e->FieldText(e->DateEdit).startsWith(QStringLiteral("****")));
  EXPECT_EQ(e->FieldText(e->LongSystemEdit), QStringLiteral("2"));
  e->ObjectIDEdit->setText(QStringLiteral("edited"));
  ASSERT_TRUE(e->SavePosition->isEnabled()) << Status(*e).toStdString();
  QString message;
  modalsteps::WhenModal({modalsteps::PressBox(tkbOK, &message)});
  e->SavePositionClick();
  EXPECT_EQ(message, Text(_DlgSaveCentralMeridianTiming23b));
  const QByteArray after = FileBytes(mName);
  ASSERT_EQ(after.size(), mBefore.size());
  for (int record = 0; record < 3; ++record) {
    const int at = kObjectFileHeaderSize + record * kCentralMeridianTimingRecordSize;
    // Only the ID (its length byte and 16 characters at offset 54) differs.
    EXPECT_EQ(after.mid(at, 54), mBefore.mid(at, 54)) << record;
    // The ID fills bytes 54 to 70, one for the length and 16 for the text. The rest starts at 71,
    // and its 38 bytes reach the end of the 109-byte record.
    EXPECT_EQ(after.mid(at + 71, 38), mBefore.mid(at + 71, 38)) << record;
  }
  for (const auto& r : ReadTimings(mName)) EXPECT_EQ(r.GetObjectID(), QStringLiteral("edited"));
}

TEST_F(CmtEditor, AFailingRewriteShowsTheCountAndKeepsTheEditorOpen) {
  TClassSelectionList selection;
  selection.AddRange(0, 2);
  auto e = Shown(
      TDialogEditCentralMeridianTiming::CreateEditSelectionSetFromFile(nullptr, mConfig, mName, selection, nullptr));
  e->InstrMaskEdit->setText(QStringLiteral("S100"));
  ASSERT_TRUE(e->SavePosition->isEnabled()) << Status(*e).toStdString();
  QString message;
  modalsteps::WhenModal({modalsteps::PressBox(tkbOK, &message)});
  // Makes the very next record write fail; -1 switches this off again. The switch encloses the
  // click alone, with no check in between that could leave the test early, so the fixture's own
  // files are written normally.
  SetRecordWriteFailureAfter(0);
  e->SavePositionClick();
  SetRecordWriteFailureAfter(-1);
  EXPECT_TRUE(message.startsWith(QStringLiteral("The 3 selected records could not be written")))
      << message.toStdString();
  // A failed save leaves the editor open with saving still enabled, so the entries are not lost
  // and the user can try again. The file must equal the old one byte for byte, with no part of the
  // rewrite in it.
  EXPECT_EQ(e->LastOutcome().mKind, TSaveOutcome::kFailed);
  EXPECT_TRUE(e->isVisible());
  EXPECT_TRUE(e->SavePosition->isEnabled());
  EXPECT_EQ(FileBytes(mName), mBefore);
  e->close();
}

TEST_F(CmtEditor, AReadOnlyFileIsNeverWritten) {
  // Takes the write permission away on disk before the editor opens; the timing itself is a valid
  // one, as in the test that saves it.
  ASSERT_TRUE(QFile::setPermissions(mName, QFile::ReadOwner | QFile::ReadUser));
  TClassObjectPositionCentralMeridianTiming record = ValidJupiterTiming(kJd + 2);
  auto e = Shown(TDialogEditCentralMeridianTiming::CreateAddEmptyRecord(nullptr, mConfig, mName, nullptr, record));
  QString message;
  modalsteps::WhenModal({modalsteps::PressBox(tkbOK, &message)});
  e->SavePositionClick();
  // The permission is given back before the checks, so that the file is an ordinary one again
  // however they turn out.
  QFile::setPermissions(mName, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_TRUE(message.contains(QStringLiteral("editor.cmt"))) << message.toStdString();
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(FileBytes(mName), mBefore);
  e->close();
}

TEST_F(CmtEditor, KeysSaveOnlyWithShiftAndEscapeFollowsTheSetting) {
  TClassObjectPositionCentralMeridianTiming record = ValidJupiterTiming(kJd + 2);
  auto e = Shown(TDialogEditCentralMeridianTiming::CreateAddEmptyRecord(nullptr, mConfig, mName, nullptr, record));
  // No box answer is queued for this key or for Escape, because neither should save. The timing is
  // valid, as the save with Shift at the end shows, so it is the missing Shift that keeps the file
  // at three records.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(e.get(), &enter);
  EXPECT_EQ(ReadTimings(mName).size(), 3u);
  // Changed while the editor is already open, so it can count only if the editor looks the setting
  // up when the key arrives.
  mConfig.mGlobalData9.mCloseWindowWithESCKey = false;
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(e.get(), &escape);
  EXPECT_TRUE(e->isVisible());
  // Queued just before the one key that saves and so opens a message box.
  modalsteps::WhenModal({modalsteps::PressBox(tkbOK, nullptr)});
  QKeyEvent shiftEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
  QApplication::sendEvent(e.get(), &shiftEnter);
  EXPECT_EQ(ReadTimings(mName).size(), 4u);
}

// Every field and label is wide enough for its text, for one timing, for
// several (wildcards) and for an empty one (a fault in the status bar);
// TALISKOR_SCREENSHOT names a PNG to keep pictures of the three (run under
// Xvfb with QT_SCALE_FACTOR=2 as well).
TEST_F(CmtEditor, FieldsShowTheirWholeText) {
  const QString empty = mDir.file("empty.cmt");
  ASSERT_TRUE(WriteTimings(empty, {}));
  // Both templates are declared before the editors and so outlive them: an editor writes its
  // entries back into the caller's record.
  TClassObjectPositionCentralMeridianTiming record = ValidJupiterTiming(kJd + 2);
  TClassObjectPositionCentralMeridianTiming blank(_Jupiter);
  TClassSelectionList selection;
  selection.AddRange(0, 2);
  std::unique_ptr<TDialogEditCentralMeridianTiming> editors[] = {
      TDialogEditCentralMeridianTiming::CreateAddEmptyRecord(nullptr, mConfig, mName, nullptr, record),
      TDialogEditCentralMeridianTiming::CreateEditSelectionSetFromFile(nullptr, mConfig, mName, selection, nullptr),
      TDialogEditCentralMeridianTiming::CreateAddEmptyRecord(nullptr, mConfig, empty, nullptr, blank)};
  int n = 0;
  for (auto& editor : editors) {
    // Moves one editor out of the array at a time; it is closed and destroyed at the end of the
    // round, before the next is shown.
    auto e = Shown(std::move(editor));
    for (QLineEdit* edit : e->findChildren<QLineEdit*>()) {
      // Hidden fields are skipped, since their size says nothing about what a user sees.
      if (!edit->isVisible()) continue;
      // Measures the text as painted, including the characters of an input mask, against the room
      // inside the frame.
      const int needed = edit->fontMetrics().horizontalAdvance(edit->displayText());
      EXPECT_GE(edit->contentsRect().width(), needed) << edit->objectName().toStdString();
    }
    for (QLabel* label : e->findChildren<QLabel*>()) {
      if (!label->isVisible() || label->text().isEmpty()) continue;
      EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
    }
    const QString message = e->StatusBar->currentMessage();
    EXPECT_GE(e->StatusBar->width(), e->StatusBar->fontMetrics().horizontalAdvance(message)) << message.toStdString();
    // With the variable set to cmt.png the pictures become cmt_0.png, cmt_1.png and cmt_2.png, in
    // the order of the array above. Unset, it gives an empty name and no picture is taken.
    const QString shot = QString::fromLocal8Bit(qgetenv("TALISKOR_SCREENSHOT"));
    if (!shot.isEmpty())
      e->grab().save(QString(shot).replace(QStringLiteral(".png"), QStringLiteral("_%1.png").arg(n)));
    ++n;
    e->close();
  }
}

}  // namespace
