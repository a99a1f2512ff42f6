/*
 * Drives the measurement editor as a user would and checks its fields, its status bar and the
 * records that end up in the file. Some tests go through CreateNewMeasurement, which runs the
 * editor modally; the steps that operate the dialogs are therefore queued with WhenModal before
 * the call that blocks. Others create an editor directly, show it without blocking and work on its
 * widgets. The fixture supplies a file with two records, and the saving tests read it back
 * afterwards to see what was added, changed or left alone.
 */
#include "views/ui/measurement_saving.h"

#include "settings/config.h"
#include "base/language.h"
#include "platform/format_settings.h"
#include "platform/process_info.h"
#include "base/ui/message_box.h"
#include "records/config_image_measurement.h"
#include "records/image_references.h"
#include "modal_steps.h"
#include "test_util.h"
#include "views_fixtures.h"
#include "views/ui/record_editor_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using testutil::WaitFor;
using viewsfixtures::kJd;
using viewsfixtures::ReadRecords;
using viewsfixtures::ValidJupiterRecord;
using viewsfixtures::WriteRecords;

using modalsteps::PressBox;
using modalsteps::WhenModal;

// Turns an action on the editor into a step for WhenModal. A step receives a widget and returns
// whether it was the one it waits for.
std::function<bool(QWidget*)> InEditor(std::function<void(TDialogEditMeasurements&)> action) {
  return modalsteps::InDialog<TDialogEditMeasurements>(std::move(action));
}

// Starts from a file with records at kJd - 1 and kJd, plus a new measurement whose time, codes and
// image name sit in mSettings and whose position sits in mCross. Tests adjust these members before
// calling Request().
class MeasurementEditor : public testing::Test {
 protected:
  void SetUp() override {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    mName = mDir.file("editor.mea");
    // A failed ASSERT in SetUp keeps the test body from running on a missing file.
    ASSERT_TRUE(WriteRecords(mName, {ValidJupiterRecord(kJd - 1), ValidJupiterRecord(kJd)}));
    // Half a day from the nearest stored record, far enough that no question about a nearby record
    // comes up. The extra 1.0e-5 day is 0.864 seconds, a fraction that would be lost if the time
    // were rebuilt from whole seconds.
    mSettings.mData.mJD = kJd + 0.5 + 1.0e-5;
    mSettings.mObjectCode_WIDE = QStringLiteral("RP  SPOT  ");
    mSettings.mRegionCode_WIDE = QStringLiteral("E1");
    mSettings.mImageFileNameRelative_WIDE = QStringLiteral("jupiter.png");
    mCross = ValidJupiterRecord(mSettings.mData.mJD);
    // The new measurement starts without a latitude.
    mCross.mData.mLat = float(kNoLatitude);
  }
  // The request points at mCross and mSettings instead of copying them, so it is valid only while
  // the fixture lives and sees changes made to them before it is used.
  TNewMeasurementRequest Request() {
    TNewMeasurementRequest r;
    r.mMeasurementFileName = mName;
    r.mRecord = &mCross;
    r.mSettings = &mSettings;
    return r;
  }

  // Declared first, so it is in place before the configuration and the other members are built and
  // is released after them.
  viewsfixtures::EnglishSession mEnglish;
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
  QString mName;
  TClassConfigImageMeasurement mSettings{_Jupiter};
  TClassObjectPositionMeasurement mCross{_Jupiter, _PlanetEarth};
};

TEST_F(MeasurementEditor, CreateNewMeasurementStoresTheRecordAndItsImageReference) {
  bool saveEnabled = false;
  QString status;
  // The first step works in the editor, the second confirms the message box that follows the save.
  // Results are carried out through captured locals because the editor is gone when the checks
  // run.
  WhenModal({InEditor([&](TDialogEditMeasurements& e) {
               saveEnabled = e.SavePosition->isEnabled();
               TObjectErrorCodes bits;
               e.CheckInput(bits);
               // Gathered for the failure message alone: if saving is disabled, it shows the
               // status, the error bits and the fields.
               status = e.StatusBar->currentMessage() + QString::number(bits.bits) + e.FieldText(e.ObjectCodeEdit) +
                        QLatin1Char('|') + e.FieldText(e.RegionCodeEdit) + QLatin1Char('|') +
                        e.FieldText(e.LongitudeEdit);
               // Typed before the click, so it must reach both the stored record and the
               // configuration, as checked below.
               e.MeasurerCodeEdit->setText(QStringLiteral("XYZ"));
               e.SavePosition->click();
             }),
             PressBox(tkbOK)});
  const TNewMeasurementResult result = CreateNewMeasurement(nullptr, mConfig, Request());
  EXPECT_TRUE(saveEnabled) << status.toStdString();
  ASSERT_EQ(result.mKind, TNewMeasurementResult::kSaved) << result.mMessage.toStdString();
  // Zero-based: the two records of the fixture hold 0 and 1, so the new one is appended at 2.
  EXPECT_EQ(result.mIndex, 2);
  const auto records = ReadRecords(mName);
  ASSERT_EQ(records.size(), 3u);
  const TClassObjectPositionMeasurement& s = records[2];
  EXPECT_DOUBLE_EQ(s.GetJulianDate(), mSettings.mData.mJD);  // exact, the fields were not edited
  EXPECT_NEAR(s.GetLongitudeInSystem(2, true), mCross.GetLongitudeInSystem(2, true), 1e-4);
  EXPECT_EQ(s.GetMeasurerCode(), QStringLiteral("XYZ"));
  EXPECT_EQ(mConfig.mGlobalData.mImageMeasurementMeasurerCode, QStringLiteral("XYZ"));
  EXPECT_EQ(s.mData.mImageRefID, result.mImageRefID);
  // The reference is looked up afresh from the measurement file's name with the ID read from the
  // stored record, so the test covers the link between the two and not just the returned value.
  TClassImageMeasurementReferences refs(_Jupiter, mName);
  TClassConfigImageMeasurement back(_Jupiter);
  ASSERT_TRUE(refs.GetReferenceInfo(s.mData.mImageRefID, back));
  EXPECT_EQ(back.mImageFileNameRelative_WIDE, QStringLiteral("jupiter.png"));
}

TEST_F(MeasurementEditor, ANearbyRecordAsksAndCancelKeepsTheEditorOpen) {
  // Three minutes after the stored record at kJd (a day has 1440 minutes), close enough to raise
  // the question.
  mSettings.mData.mJD = kJd + 3.0 / 1440.0;
  mCross = ValidJupiterRecord(mSettings.mData.mJD);
  mCross.mData.mLat = float(kNoLatitude);
  bool stillOpen = false;
  WhenModal({InEditor([](TDialogEditMeasurements& e) { e.SavePosition->click(); }),
             [](QWidget* w) {
               auto* q = w->findChild<QPushButton*>(QStringLiteral("ButtonCancel"));
               // The editor has a cancel button of its own, so a match on the button alone could
               // press that one. Returning false keeps this step waiting for the question box.
               if (!q || qobject_cast<TDialogEditMeasurements*>(w)) return false;
               // The click is posted to the event loop and happens after the step has returned.
               // With q as context object it is dropped if the button is destroyed first.
               QTimer::singleShot(0, q, [q] { q->click(); });
               return true;
             },
             InEditor([&](TDialogEditMeasurements& e) {
               // Reaching this step at all shows that the editor survived the cancelled question;
               // the button shows that saving can be tried again.
               stillOpen = e.SavePosition->isEnabled();
               e.ButtonCancel->click();
             })});
  const TNewMeasurementResult result = CreateNewMeasurement(nullptr, mConfig, Request());
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(result.mKind, TNewMeasurementResult::kCancelled);
  // The count is unchanged, so neither attempt wrote anything.
  EXPECT_EQ(ReadRecords(mName).size(), 2u);
}

TEST_F(MeasurementEditor, AReadOnlyFileIsRefusedWithAMessage) {
  const QByteArray before = mDir.read(QStringLiteral("editor.mea"));
  // Takes away write permission while the file stays readable, so the editor opens normally and
  // the failure comes at saving. The test needs a user whom the permission bits bind; root can
  // write regardless.
  ASSERT_TRUE(QFile::setPermissions(mName, QFile::ReadOwner | QFile::ReadUser));
  QString message;
  bool openAfterError = false;
  // Three steps in order: try to save, confirm the error and keep its text, then close the editor,
  // which must still be open.
  WhenModal({InEditor([](TDialogEditMeasurements& e) { e.SavePosition->click(); }), PressBox(tkbOK, &message),
             InEditor([&](TDialogEditMeasurements& e) {
               openAfterError = true;
               e.ButtonCancel->click();
             })});
  const TNewMeasurementResult result = CreateNewMeasurement(nullptr, mConfig, Request());
  // Restored before the checks, so the file is writable again whatever their outcome.
  QFile::setPermissions(mName, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_TRUE(openAfterError);
  // The editor was left through its cancel button, yet the earlier failure decides the result, and
  // the message returned is the one the box showed.
  EXPECT_EQ(result.mKind, TNewMeasurementResult::kFailed);
  EXPECT_TRUE(message.contains(QStringLiteral("editor.mea"))) << message.toStdString();
  EXPECT_EQ(result.mMessage, message);
  // Compares the raw bytes, so a partial write or a touched header would show as well as an extra
  // record.
  EXPECT_EQ(mDir.read(QStringLiteral("editor.mea")), before);
}

TEST_F(MeasurementEditor, TheStatusBarNamesTheFirstErrorAndSavingStaysOff) {
  TClassObjectPositionMeasurement record = ValidJupiterRecord(kJd + 2);
  auto editor = TDialogEditMeasurements::CreateAddEmptyRecord(nullptr, mConfig, mName, nullptr, record);
  editor->show();
  ASSERT_TRUE(WaitFor([&] { return editor->isVisible(); }));
  TObjectErrorCodes bits;
  editor->CheckInput(bits);
  // A valid record must allow saving before the fields are spoiled below, otherwise the later
  // checks would prove nothing. The long message prints the fields to show which one was rejected.
  EXPECT_TRUE(editor->SavePosition->isEnabled())
      << editor->StatusBar->currentMessage().toStdString() << " bits " << bits.bits << " code '"
      << editor->FieldText(editor->ObjectCodeEdit).toStdString() << "' lon '"
      << editor->FieldText(editor->LongitudeEdit).toStdString() << "' date '"
      << editor->FieldText(editor->DateEdit).toStdString() << "' ut '"
      << editor->FieldText(editor->UtEdit).toStdString() << "' lat '"
      << editor->FieldText(editor->LatitudeEdit).toStdString() << "' err '"
      << editor->FieldText(editor->LongErrorEdit).toStdString() << "'";
  // The file has two records, so the one to be added is number 3.
  EXPECT_EQ(editor->RecordNumber->text(), QStringLiteral("3"));
  EXPECT_TRUE(editor->LongSystemEdit->isVisible());
  // Setting the text is enough to run the check again; CheckInput is not called here.
  editor->LongitudeEdit->setText(QStringLiteral("365.0"));
  EXPECT_FALSE(editor->SavePosition->isEnabled());
  // Status texts begin with a blank, and the message template has its %d filled in before it is
  // shown.
  EXPECT_EQ(
      editor->StatusBar->currentMessage(),
      QLatin1Char(' ') +
          QString(mConfig.GetIDString(_ObjectcodeError_Longitude)).replace(QStringLiteral("%d"), QStringLiteral("1")));
  editor->LatitudeEdit->setText(QStringLiteral("abc.d"));
  // Text that is no number becomes 91, just beyond the 90 degrees a latitude can reach.
  EXPECT_EQ(editor->Record().mData.mLat, 91.0f);
  // The longitude is still 365.0 at this point, so the new message shows that the ASCII error is
  // reported ahead of the longitude error.
  editor->ObjectDscrEdit->setText(QStringLiteral("caf\u00e9"));
  EXPECT_EQ(editor->StatusBar->currentMessage(), QLatin1Char(' ') + mConfig.GetIDString(_ObjectcodeError_ASCII));
  editor->close();
}

TEST_F(MeasurementEditor, ASelectionShowsWildcardsAndKeepsEachRecordsTime) {
  TClassSelectionList selection;
  // Both ends are included, so this selects the two records of the file.
  selection.AddRange(0, 1);
  auto editor = TDialogEditMeasurements::CreateEditSelectionSetFromFile(nullptr, mConfig, mName, selection, nullptr);
  editor->show();
  ASSERT_TRUE(WaitFor([&] { return editor->isVisible(); }));
  EXPECT_EQ(editor->RecordNumber->text(), QStringLiteral("*"));
  // The two records are a day apart and share no single date, so asterisks take its place.
  EXPECT_TRUE(editor->FieldText(editor->DateEdit).startsWith(QStringLiteral("****")));
  // The one field given a value; it must reach both records, while the wildcard fields leave the
  // stored values alone.
  editor->ObjectIDEdit->setText(QStringLiteral("edited"));
  TObjectErrorCodes bits;
  editor->CheckInput(bits);
  ASSERT_TRUE(editor->SavePosition->isEnabled()) << editor->StatusBar->currentMessage().toStdString() << bits.bits;
  // Queued before the save, because SavePositionClick opens a message box that has to be confirmed
  // before it returns.
  WhenModal({PressBox(tkbOK)});
  editor->SavePositionClick();
  const auto records = ReadRecords(mName);
  ASSERT_EQ(records.size(), 2u);
  // The records keep times one day apart; writing one common time to both would fail here.
  EXPECT_DOUBLE_EQ(records[0].GetJulianDate(), kJd - 1);
  EXPECT_DOUBLE_EQ(records[1].GetJulianDate(), kJd);
  EXPECT_EQ(records[0].GetObjectID(), QStringLiteral("edited"));
  EXPECT_EQ(records[1].GetObjectID(), QStringLiteral("edited"));
}

}  // namespace

namespace {

// Every field is wide enough for its text; TALISKOR_SCREENSHOT names a PNG
// to keep a picture of the editor (run under Xvfb with QT_SCALE_FACTOR=2).
TEST_F(MeasurementEditor, FieldsShowTheirWholeText) {
  mSettings.mMeaFileNameRelative_WIDE = mName;
  auto editor = TDialogEditMeasurements::CreateNewMeasurement(
      nullptr, mConfig, nullptr, mCross.GetLongitudeInSystem(1, true), mCross.GetLongitudeInSystem(2, true),
      mCross.GetLongitudeInSystem(3, true), -22.0, mCross.mData.mPhase, mSettings);
  editor->show();
  ASSERT_TRUE(WaitFor([&] { return editor->isVisible(); }));
  for (QLineEdit* e : editor->findChildren<QLineEdit*>()) {
    // Hidden fields have no useful width, and the file name holds a temporary path whose length
    // depends on the machine.
    if (!e->isVisible() || e == editor->MeaFileNameEdit) continue;
    // Measures the displayed text in the field's own font and compares it with the area inside the
    // frame.
    const int needed = e->fontMetrics().horizontalAdvance(e->displayText());
    EXPECT_GE(e->contentsRect().width(), needed) << e->objectName().toStdString();
  }
  const QByteArray shot = qgetenv("TALISKOR_SCREENSHOT");
  // An unset variable reads as empty, so a normal run writes no picture.
  if (!shot.isEmpty()) editor->grab().save(QString::fromLocal8Bit(shot));
  editor->close();
}

}  // namespace

// An unknown code names the form a code takes, and the list beside the field
// offers the body's descriptor letters and kinds: picking them makes a code
// the record test accepts.
TEST_F(MeasurementEditor, TheObjectCodeListOffersTheBodysCodes) {
  TClassObjectPositionMeasurement record = ValidJupiterRecord(kJd + 2);
  auto editor = TDialogEditMeasurements::CreateAddEmptyRecord(nullptr, mConfig, mName, nullptr, record);
  editor->show();
  ASSERT_TRUE(WaitFor([&] { return editor->isVisible(); }));
  // Not a complete code, so it should bring up the message that explains the form.
  editor->ObjectCodeEdit->setText(QStringLiteral("NEB"));
  const QString status = editor->StatusBar->currentMessage();
  EXPECT_FALSE(editor->SavePosition->isEnabled());
  for (const char* part : {"W D R G B Y C M", "P C F N S", "SPTR, OVAL, BAY"})
    EXPECT_TRUE(status.contains(QLatin1String(part))) << part << " in " << status.toStdString();
  // A percent sign left over would mean a placeholder in the message was not filled.
  EXPECT_FALSE(status.contains(QLatin1Char('%'))) << status.toStdString();

  QMenu* menu = editor->ObjectCodeChoices->menu();
  ASSERT_TRUE(menu);
  // Emits aboutToShow by hand so that the menu can prepare its entries without opening on screen.
  // Returns directly after the trigger, and false if no entry has the text, which the ASSERT
  // around the call turns into a failure.
  const auto pick = [](QMenu* m, const QString& text) {
    emit m->aboutToShow();
    for (QAction* a : m->actions()) {
      if (a->text() == text) {
        a->trigger();
        return true;
      }
    }
    return false;
  };
  // Needed before the submenus are collected, since the menu is never really opened.
  emit menu->aboutToShow();
  QList<QMenu*> letters;
  for (QAction* a : menu->actions())
    if (a->menu()) letters << a->menu();
  // One submenu for each of the three letter positions of a code.
  ASSERT_EQ(letters.size(), 3);
  ASSERT_TRUE(pick(letters[0], QStringLiteral("D")));
  ASSERT_TRUE(pick(letters[1], QStringLiteral("S")));
  ASSERT_TRUE(pick(letters[2], mConfig.GetIDString(_DlgObjectCodeBlank)));
  // Kinds that a dark descriptor does not take are not offered.
  emit menu->aboutToShow();
  QStringList kinds;
  for (QAction* a : menu->actions())
    if (!a->menu() && !a->isSeparator()) kinds << a->text();
  EXPECT_TRUE(kinds.contains(QStringLiteral("RS")));
  EXPECT_FALSE(kinds.contains(QStringLiteral("OVAL")));
  ASSERT_TRUE(pick(menu, QStringLiteral("SPOT")));
  // D, S and a blank, one separating space, then SPOT padded to six characters: ten in all.
  EXPECT_EQ(editor->FieldText(editor->ObjectCodeEdit), QStringLiteral("DS  SPOT  "));
  // The message for NEB must be gone, and with it the list of kinds.
  EXPECT_NE(editor->StatusBar->currentMessage(), status);
  EXPECT_FALSE(editor->StatusBar->currentMessage().contains(QStringLiteral("SPTR, OVAL")));
  editor->close();
}

// The channel list names what each code stands for; a picked row puts only
// the stored code into the field.
TEST_F(MeasurementEditor, TheChannelListNamesEachCode) {
  TClassObjectPositionMeasurement record = ValidJupiterRecord(kJd + 2);
  auto editor = TDialogEditMeasurements::CreateAddEmptyRecord(nullptr, mConfig, mName, nullptr, record);
  editor->show();
  ASSERT_TRUE(WaitFor([&] { return editor->isVisible(); }));
  QComboBox* combo = editor->ColorChannelCodeComboBox;
  QAbstractItemModel* model = combo->model();
  ASSERT_EQ(model->columnCount(), 2);
  // Finds a row by its code, or -1 when the list lacks it, which is why the first lookup is
  // asserted before its row is used.
  const auto row = [&](const QString& code) { return combo->findText(code); };
  ASSERT_GE(row(QStringLiteral("mmea")), 0);
  // Column 0 holds the code and column 1 its name.
  EXPECT_EQ(model->index(row(QStringLiteral("mmea")), 1).data().toString(),
            mConfig.GetIDString(_ChannelNameMicrometer));
  EXPECT_EQ(model->index(row(QStringLiteral("gree")), 1).data().toString(), mConfig.GetIDString(_ChannelNameGreen));
  combo->setCurrentIndex(row(QStringLiteral("gree")));
  EXPECT_EQ(combo->currentText(), QStringLiteral("gree"));
  EXPECT_EQ(combo->toolTip(), mConfig.GetIDString(_ChannelNameGreen));
  // A code typed by hand that is not in the list must clear the hint left by the previous choice.
  combo->setEditText(QStringLiteral("xyz"));
  EXPECT_TRUE(combo->toolTip().isEmpty());
  editor->close();
}

// Before a file is chosen, the editor asks for one instead of calling the
// missing file unreadable.
TEST_F(MeasurementEditor, WithoutAFileTheStatusAsksForOne) {
  // An empty name means no file was chosen; the other file exists but holds seven bytes that are
  // no measurement file. The two must give different messages.
  const struct {
    QString file;
    TStringID said;
  } cases[] = {{QString(), _ObjectcodeError_NoDataFile}, {mDir.file("broken.mea"), _ObjectcodeError_DataFile}};
  ASSERT_TRUE(mDir.write("broken.mea", QByteArray(7, 'x')));
  for (const auto& c : cases) {
    TClassObjectPositionMeasurement record = ValidJupiterRecord(kJd + 2);
    auto editor = TDialogEditMeasurements::CreateAddEmptyRecord(nullptr, mConfig, c.file, nullptr, record);
    // Checked without showing the editor, so the status must already be set when creation returns.
    EXPECT_EQ(editor->StatusBar->currentMessage(), QLatin1Char(' ') + mConfig.GetIDString(c.said))
        << c.file.toStdString();
  }
}

namespace {

// The observer comes from the file's header and is changed in the file's
// information, not here: the field looks read-only, and a click on it followed
// by typing changes no field of the record.
TEST_F(MeasurementEditor, TheObserverFieldLooksAndBehavesReadOnly) {
  TClassObjectPositionMeasurement record = ValidJupiterRecord(kJd + 2);
  auto editor = TDialogEditMeasurements::CreateAddEmptyRecord(nullptr, mConfig, mName, nullptr, record);
  editor->show();
  ASSERT_TRUE(WaitFor([&] { return editor->isVisible(); }));
  // Focus starts in an editable field. If a click on the observer left it there, the typed letters
  // would land in the ID, and the comparison below would catch it.
  editor->ObjectIDEdit->setFocus();
  ASSERT_TRUE(WaitFor([&] { return editor->ObjectIDEdit->hasFocus(); }));
  const QString id = editor->ObjectIDEdit->text();
  const QString observer = editor->ObserverEdit->text();
  QTest::mouseClick(editor->ObserverEdit, Qt::LeftButton);
  // The keys go to whichever widget has focus after the click, as real typing would.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("XYZ"));
  EXPECT_EQ(editor->ObjectIDEdit->text(), id);
  EXPECT_EQ(editor->ObserverEdit->text(), observer);
  EXPECT_TRUE(editor->ObserverEdit->isReadOnly());
  EXPECT_EQ(editor->ObserverEdit->palette().color(QPalette::Base), record_editor::kCream);
  // The contrast matters: the cream background marks a read-only field only if an editable one
  // looks different.
  EXPECT_NE(editor->ObjectIDEdit->palette().color(QPalette::Base), record_editor::kCream);
  // Its hint says where the name comes from and where it is set.
  EXPECT_EQ(editor->ObserverEdit->toolTip(), mConfig.GetIDString(_DlgSaveObjectPositionObserverHint));
  EXPECT_EQ(editor->LabObserver->toolTip(), editor->ObserverEdit->toolTip());
  editor->close();
}

}  // namespace
