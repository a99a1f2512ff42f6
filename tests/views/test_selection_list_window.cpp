/*
 * Drives the selection list window on real files in a temporary folder and checks cells, headers,
 * commands and the bytes left on disk. Open() shows a window on mName, so a test that wants
 * another file sets mName or rewrites the file first. Commands that raise a message box or file
 * dialog block until it is answered; the answers are queued in a BoxAnswerer or given by the file
 * dialog hook before RunCommand is called. The windows opened from this one are reached through
 * PositionListLinks(), where a test installs callbacks that count calls and check arguments.
 */
#include "views/ui/view_selections.h"

#include "frame_test_util.h"
#include "settings/config.h"
#include "astro/config_ephem.h"
#include "base/ui/file_dialog.h"
#include "position_list_window_fixture.h"
#include "records/config_image_measurement.h"
#include "records/image_references.h"
#include "records/measurement_record.h"
#include "test_util.h"
#include "views/ui/position_list_links.h"
#include "views/ui/view_measurements.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

namespace {

using posfixtures::FromMeasurement;
using posfixtures::FromTiming;
using posfixtures::kJd;
using testutil::WaitFor;

class SelectionList : public posfixtures::PositionListWindowTest<TDialogViewSelections> {
 protected:
  // Records 0 and 2 come from measurements and record 1 from a timing with a longitude error of 1
  // degree and no magnification, so one list shows both kinds of row. The base class is set up
  // first.
  void SetUp() override {
    PositionListWindowTest::SetUp();
    mName = mDir.file("list.wse");
    ASSERT_TRUE(posfixtures::WriteFile<TClassObjectFileWSE>(
        mName,
        std::vector<TClassObjectPositionSelection>{FromMeasurement(0), FromTiming(1, 1.0f, 0), FromMeasurement(2)}));
  }
  // The window is also reachable through mWindow. A test that opens a second one deletes the first
  // through that pointer, after which the reference returned here must not be used.
  TDialogViewSelections& Open(bool readOnly, TClassObjectPositionModification* mod = nullptr,
                              TRecordChartShift* shift = nullptr, bool modal = false) {
    return Show(new TDialogViewSelections(mConfig, mName, readOnly, 0, mod, nullptr, shift, modal), 1000);
  }
};

TEST_F(SelectionList, ShowsTheRecordsWithCaptionDateAndItsSortCommand) {
  TDialogViewSelections& w = Open(true);
  EXPECT_EQ(w.RecordCount(), 3);
  EXPECT_TRUE(w.windowTitle().startsWith(Text(_DlgViewSelections01)));
  EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" - list.wse ")));
  // SlotText takes a row on the screen, counted from the top of the list, while the shown record
  // number starts at 1.
  EXPECT_EQ(w.SlotText(0, 0), QStringLiteral("1"));
  EXPECT_EQ(w.SlotText(0, 12), QStringLiteral(" 20.0"));
  EXPECT_EQ(w.SlotText(0, kSlotSystem), QStringLiteral("2"));
  EXPECT_EQ(w.SlotText(0, 17), QStringLiteral("-20.0"));
  EXPECT_EQ(w.SlotText(0, kSlotObserver), QStringLiteral("obs1"));
  EXPECT_EQ(w.SlotText(1, 24), QStringLiteral("C8"));  // a timing: instrument, no latitude
  // In the window the missing latitude of a timing is an empty string, not padding blanks.
  EXPECT_EQ(w.SlotText(1, 17), QString());
  EXPECT_EQ(w.SlotText(2, 0), QStringLiteral("3"));
  EXPECT_EQ(w.SlotText(3, 0), QString());  // below the last record
  EXPECT_EQ(w.SlotHeader(17), Text(_DlgViewMeasurements16));
  EXPECT_EQ(w.CommandAction(TListCommand::kSortChronologically)->text(), Text(_DlgViewSelections28));
  // The date box starts with the date of record 0, written in the date format of the
  // configuration.
  EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("GoToDatEdit"))->text(), mConfig.GetDatumStr(kJd));
  // Long format: the Julian date and the time error of timings.
  w.SetListAspect(_Long);
  EXPECT_EQ(w.SlotText(0, 8), QStringLiteral("2455000.50000"));
  EXPECT_EQ(w.SlotText(1, 7), QStringLiteral("1.7"));
  // Printing waits for its printed list to be installed.
  EXPECT_FALSE(w.IsCommandEnabled(TListCommand::kPrintFile));
  // The window asks for the link each time the command's state is queried, so installing it takes
  // effect without reopening the window.
  PositionListLinks().mPrintSelections = [](const TPositionListPrintRequest&) {};
  EXPECT_TRUE(w.IsCommandEnabled(TListCommand::kPrintFile));
}

TEST_F(SelectionList, UnderAModificationShowsModifiedValuesAndSaysSo) {
  // Text of a window without modification, kept for comparison with the modified one below.
  const QString plain = Open(true).ModificationsText();
  delete mWindow.data();
  mMod.mData.mModSystem = 1;
  mMod.mData.mModLongNull = 4;
  mMod.mData.mModDriftDegPerDay = 0.5;
  // For record 2, two days later, the drift covers 2 days: 10 - 4 + 0.5 * 2 = 7.
  mMod.mData.mModJDNull = kJd + 4;  // record 0: 10 - 4 + 0.5 * 4
  mShift.mLatitudeShiftInDeg = 1;
  TDialogViewSelections& w = Open(true, &mMod, &mShift);
  EXPECT_EQ(w.SlotHeader(12), Text(_DlgViewMeasurements13e));
  EXPECT_EQ(w.SlotText(0, 12), QStringLiteral("  8.0"));
  EXPECT_EQ(w.SlotText(2, 12), QStringLiteral("  7.0"));
  EXPECT_EQ(w.SlotText(0, kSlotSystem), QStringLiteral(" "));
  EXPECT_EQ(w.SlotHeader(17), Text(_DlgViewMeasurements16c));
  // The chart's shift of 1 degree is added to -20.0, and the column header changes to say so.
  EXPECT_EQ(w.SlotText(0, 17), QStringLiteral("-19.0"));
  EXPECT_NE(w.ModificationsText(), plain);
  EXPECT_FALSE(w.ModificationsText().trimmed().isEmpty());
  w.SetListAspect(_Normal);
  EXPECT_EQ(w.SlotText(0, 9), QStringLiteral("  8.0"));
  // The modification works in System I, so the System II column keeps its place but holds blanks,
  // and so does its header.
  EXPECT_EQ(w.SlotText(0, 10), QStringLiteral("       "));
  EXPECT_EQ(w.SlotHeader(10), QStringLiteral("     "));
}

TEST_F(SelectionList, ARecordOfAnotherTypeClearsItsRow) {
  TDialogViewSelections& w = Open(true);
  ASSERT_EQ(w.SlotText(0, kSlotObserver), QStringLiteral("obs1"));
  {
    // Changes the file behind the open window. The inner scope ends the file object's life before
    // the window reads the record again.
    TClassObjectFileWSE file(_Jupiter, mName, false, false, false);
    ASSERT_TRUE(file.OpenObjectFileForWrite());
    TClassObjectPositionSelection other = FromMeasurement(0);
    other.mData.mRecordType = _PositionalAveragesRecord;
    ASSERT_TRUE(file.SetObjectPosition(0, other));
    ASSERT_TRUE(file.CloseObjectFile());
  }
  // The window does not watch the file, so it has to be told to read the records again.
  w.RefreshList();
  for (int slot : {0, 5, 12, 17, kSlotObserver}) EXPECT_EQ(w.SlotText(0, slot), QString()) << slot;
  // The refused record still takes up its row: the next one keeps the number 2, because numbers
  // follow the position in the file.
  EXPECT_EQ(w.SlotText(1, 0), QStringLiteral("2"));
}

TEST_F(SelectionList, DeletesOnlyWhereTheWindowMayWrite) {
  const QByteArray before = mDir.read("list.wse");
  {
    TDialogViewSelections& w = Open(true);
    w.GoToRecordIndex(1);
    EXPECT_FALSE(w.IsCommandEnabled(TListCommand::kDeleteRecords));
    EXPECT_FALSE(w.CommandAction(TListCommand::kDeleteRecords)->isEnabled());
    // Running the command directly goes past the disabled menu item, so this checks that
    // RunCommand itself refuses.
    w.RunCommand(TListCommand::kDeleteRecords);
    delete mWindow.data();
  }
  EXPECT_EQ(mDir.read("list.wse"), before);

  TDialogViewSelections& w = Open(false);
  w.GoToRecordIndex(1);
  ASSERT_TRUE(w.IsCommandEnabled(TListCommand::kDeleteRecords));
  frametest::BoxAnswerer boxes;
  // The confirmation blocks inside RunCommand, so its answer is queued beforehand.
  boxes.ThenClick(tkbYes);
  w.RunCommand(TListCommand::kDeleteRecords);
  EXPECT_EQ(w.RecordCount(), 2);
  // The file holds records 0 and 2 as the record classes write them.
  const QString expected = mDir.file("expected.wse");
  ASSERT_TRUE(posfixtures::WriteFile<TClassObjectFileWSE>(
      expected, std::vector<TClassObjectPositionSelection>{FromMeasurement(0), FromMeasurement(2)}));
  const QByteArray after = mDir.read("list.wse");
  const QByteArray want = mDir.read("expected.wse");
  ASSERT_EQ(after.size(), kObjectFileHeaderSize + 2 * kGenericRecordSize);
  // Records are compared byte for byte without the header; of the header the record count is
  // checked below.
  EXPECT_EQ(after.mid(kObjectFileHeaderSize), want.mid(kObjectFileHeaderSize));
  EXPECT_EQ(DecodeObjectFileHeader(after).mNumberOfObjects, 2);
}

TEST_F(SelectionList, OldKindFileShowsItsColumns) {
  // The extension makes this a file of the old kind, and both WriteFile and the window go by the
  // name. Open() reads mName, so the file written by SetUp plays no part here.
  mName = mDir.file("OLD.SEL");
  ASSERT_TRUE(posfixtures::WriteFile<TClassObjectFileWSE>(
      mName, std::vector<TClassObjectPositionSelection>{FromMeasurement(0), FromMeasurement(1)}));
  TDialogViewSelections& w = Open(true);
  ASSERT_EQ(w.RecordCount(), 2);
  EXPECT_EQ(w.SlotText(1, 12), QStringLiteral(" 21.0"));
  w.SetListAspect(_Long);
  EXPECT_EQ(w.SlotHeader(3), QString());  // no object identifier in old files
  EXPECT_EQ(w.SlotText(1, 0), QStringLiteral("2"));
}

// The source of a record: a measurement file with an image reference that
// names it.
class SelectionSource : public SelectionList {
 protected:
  // Replaces the base set-up without calling it, so it sets the planet itself and builds its own
  // selection file.
  void SetUp() override {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    mMea = mDir.file("source.mea");
    {
      TClassObjectFileMEA file(_Jupiter, mMea, false, true, false);
      ASSERT_TRUE(file.OpenObjectFile());
      // Record i carries the date kJd + i, so the selection's date kJd + 4 belongs to index 4 of
      // this file.
      for (int i = 0; i < 6; ++i) {
        TClassObjectPositionMeasurement r(_Jupiter, _PlanetEarth);
        r.SetJulianDate(kJd + i);
        ASSERT_TRUE(file.AppendObject(r));
      }
      ASSERT_TRUE(file.CloseObjectFile());
    }
    mName = mDir.file("sel.wse");
    TClassConfigImageMeasurement settings(_Jupiter);
    settings.mMeaFileNameRelative_WIDE = mMea;
    // This image is never created, which makes the image measurement command ask what to do.
    settings.mImageFileNameRelative_WIDE = mDir.file("gone.png");
    settings.mData.mJD = kJd + 4;
    settings.mData.mGLongDeg = 7.5;
    settings.mData.mGLatDeg = 48.25;
    // The 77 is the number of the image reference. It has to equal the number appended below, or
    // the record would find no source. The timing has no reference.
    ASSERT_TRUE(posfixtures::WriteFile<TClassObjectFileWSE>(
        mName, std::vector<TClassObjectPositionSelection>{FromMeasurement(4, 77), FromTiming(5, 0, 0)}));
    TClassObjectFileWSE file(_Jupiter, mName, false, false, false);
    // The reference is added after the selection file has been written, through the file object
    // that owns the list of references.
    ASSERT_TRUE(file.GetImageReferences()->AppendReferenceInfo(77, settings));
  }
  QString mMea;
};

TEST_F(SelectionSource, OpensTheMeasurementListWritableAtTheRecord) {
  TDialogViewSelections& w = Open(true);
  w.GoToRecordIndex(0);
  EXPECT_TRUE(w.HasMarkedRecordImageReference());
  // The enabled state of the record actions is brought up to date by this call, so it comes before
  // each check of an action.
  w.UpdateRecordActions(true);
  EXPECT_TRUE(w.OpenMeasurementsFileAction()->isEnabled());
  QPointer<TDialogViewMeasurements> list = w.OpenMeasurementsFileOfMarkedRecord();
  ASSERT_TRUE(list);
  // The list opens at the source record's index 4, not at the selection's own index 0.
  EXPECT_EQ(list->MarkedIndex(), 4);
  // Converts the file index into a screen row, since the list may have scrolled to reach the
  // record.
  EXPECT_EQ(list->SlotText(list->MarkedIndex() - list->ListFromPos(), 0), QStringLiteral("5"));
  // The measurement list accepts deleting although the selection window was opened read-only: that
  // restriction covers the selection file alone.
  EXPECT_TRUE(list->IsCommandEnabled(TListCommand::kDeleteRecords));  // writable
  delete list.data();
  // A record from a timing has no source file to open.
  w.GoToRecordIndex(1);
  EXPECT_FALSE(w.HasMarkedRecordImageReference());
  w.UpdateRecordActions(true);
  EXPECT_FALSE(w.OpenMeasurementsFileAction()->isEnabled());
  // Two selected records: no command on a marked record.
  w.SelectAllRecords();
  w.UpdateRecordActions(true);
  EXPECT_FALSE(w.EphemerisAction()->isEnabled());
  // With two records selected the method returns null even when it is called without its menu
  // item.
  EXPECT_EQ(w.OpenMeasurementsFileOfMarkedRecord(), nullptr);
  // A source file moved away opens nothing.
  w.GoToRecordIndex(0);
  ASSERT_TRUE(QFile::rename(mMea, mMea + ".moved"));
  EXPECT_EQ(w.OpenMeasurementsFileOfMarkedRecord(), nullptr);
}

TEST_F(SelectionSource, EphemerisAndImageMeasurementTakeTheRecordsTimePlaceAndPosition) {
  int ephemerisCalls = 0, measurementCalls = 0;
  // The callback captures local counters by reference, so it may run only while this test is
  // active.
  PositionListLinks().mEphemeris = [&](QWidget*, TClassConfig& config, TObservingPlace place, bool modal) {
    EXPECT_EQ(&config, &mConfig);
    EXPECT_EQ(place, _PlanetEarth);
    EXPECT_FALSE(modal);
    ++ephemerisCalls;
  };
  PositionListLinks().mImageMeasurement = [&](QWidget*, TClassConfig& config) {
    EXPECT_EQ(&config, &mConfig);
    ++measurementCalls;
  };
  TDialogViewSelections& w = Open(true);
  w.GoToRecordIndex(0);
  w.OpenEphemerisOfMarkedRecord();
  // The command fills the program's own ephemeris settings before the callback opens anything. The
  // date matches the record, and the place comes from the settings stored with image reference 77.
  const TEphemData& e = mConfig.Data(_Jupiter).mEphemConfig->mData;
  EXPECT_EQ(ephemerisCalls, 1);
  EXPECT_DOUBLE_EQ(e.mJD, kJd + 4);
  EXPECT_DOUBLE_EQ(e.mGLongDeg, 7.5);
  EXPECT_DOUBLE_EQ(e.mGLatDeg, 48.25);

  // The image is missing: No goes on without it, and the reference stays as it was.
  const QByteArray references = QFile(mName).exists() ? mDir.read("sel.wse") : QByteArray();
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbNo);
  EXPECT_TRUE(w.OpenImageMeasurementOfMarkedRecord());
  EXPECT_EQ(measurementCalls, 1);
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("gone.png")));
  const TClassConfigImageMeasurement& s = *mConfig.Data(_Jupiter).mImageMeasurementConfig;
  // These fields come from the selection record: slot 22 "ABC" and the region code "E1". The
  // measurement file comes from the image reference.
  EXPECT_EQ(s.mAuswerter_WIDE, QStringLiteral("ABC"));
  EXPECT_EQ(s.mRegionCode_WIDE, QStringLiteral("E1"));
  EXPECT_EQ(s.mMeaFileNameRelative_WIDE, mMea);
  EXPECT_TRUE(s.mData5.mGemessenePositionen_Sichtbar);
  EXPECT_EQ(mDir.read("sel.wse"), references);

  // Yes and a chosen image: a read-only window still writes nothing.
  const QString refFile = TClassImageMeasurementReferences(_Jupiter, mName).GetReferenceInfoFileName();
  // The references are kept in a file of their own, so its bytes are taken before the image is
  // replaced and compared afterwards.
  const QByteArray refBefore = QFile::exists(refFile) ? [&] {
    QFile f(refFile);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }() : QByteArray();
  ASSERT_TRUE(mDir.write("found.png", "x"));
  // Answers the file dialog that follows Yes. Returning true means a file was chosen, false that
  // the dialog was cancelled.
  SetFileDialogHook([&](TFileDialogRequest& r) {
    r.mFiles = {mDir.file("found.png")};
    return true;
  });
  boxes.ThenClick(tkbYes);
  EXPECT_TRUE(w.OpenImageMeasurementOfMarkedRecord());
  EXPECT_EQ(measurementCalls, 2);
  QFile after(refFile);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), refBefore);
}

TEST_F(SelectionSource, AModalWindowHasNoImageCommands) {
  TDialogViewSelections& w = Open(true, nullptr, nullptr, true);
  EXPECT_EQ(w.ImageMeasurementAction(), nullptr);
  EXPECT_EQ(w.OpenMeasurementsFileAction(), nullptr);
  ASSERT_NE(w.EphemerisAction(), nullptr);
  // The methods refuse as well, so a modal window cannot reach these commands by a direct call
  // either.
  EXPECT_EQ(w.OpenMeasurementsFileOfMarkedRecord(), nullptr);
  EXPECT_FALSE(w.OpenImageMeasurementOfMarkedRecord());
}

TEST_F(SelectionList, SaveAsRefusesItsOwnFileAndWritesTheSelectedRecords) {
  TDialogViewSelections& w = Open(true);
  w.GoToRecordIndex(2);
  const QByteArray before = mDir.read("list.wse");
  // The own file comes first and is refused, which brings the dialog back for the second name.
  // That one has no extension; the file is saved as copy.wse.
  QStringList answers = {mName, mDir.file("copy")};
  SetFileDialogHook([&](TFileDialogRequest& r) {
    if (answers.isEmpty()) return false;
    r.mFiles = {answers.takeFirst()};
    return true;
  });
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);  // the own file is refused
  boxes.ThenClick(tkbOK);  // saved
  w.RunCommand(TListCommand::kSaveSelection);
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_EQ(boxes.seen()[0].ikon, tkiError);
  EXPECT_EQ(mDir.read("list.wse"), before);
  TClassObjectFileWSE copy(_Jupiter, mDir.file("copy.wse"), true, false, false);
  ASSERT_TRUE(copy.IsValid());
  ASSERT_EQ(copy.GetLength(), 1);
  ASSERT_TRUE(copy.OpenObjectFileForRead());
  // The copy's single record is the marked one, index 2, and not the first of the list.
  EXPECT_DOUBLE_EQ(copy.GetObjectPosition(0)->GetJulianDate(), kJd + 2);
  copy.CloseObjectFile();
}

TEST_F(SelectionList, AttachOffersFilesOfItsKindAndRefusesItsOwnFile) {
  TDialogViewSelections& w = Open(true);
  w.GoToRecordIndex(2);
  const QByteArray before = mDir.read("list.wse");
  SetFileDialogHook([&](TFileDialogRequest& r) {
    EXPECT_EQ(r.mTitle, Text(_DlgAttach_Caption));
    EXPECT_EQ(r.mFilter, Text(_DlgOpenSaveSelFile_FilerJupiter));
    EXPECT_EQ(r.mDefaultExtension, QStringLiteral("wse"));
    EXPECT_TRUE(r.mFileMustExist);
    r.mFiles = {mName};
    return true;
  });
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);
  w.RunCommand(TListCommand::kAttachSelection);
  // The hook offers the own file each time it is asked. A single box therefore also shows that
  // attaching ends after the refusal, whereas saving asks for another name.
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].ikon, tkiError);
  EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("list.wse")));
  EXPECT_EQ(mDir.read("list.wse"), before);
}

TEST_F(SelectionList, AnExistingTargetIsReplacedOnlyAfterYes) {
  const QString other = mDir.file("other.wse");
  ASSERT_TRUE(posfixtures::WriteFile<TClassObjectFileWSE>(
      other, std::vector<TClassObjectPositionSelection>{FromMeasurement(5), FromMeasurement(6)}));
  const QByteArray otherBefore = mDir.read("other.wse");
  TDialogViewSelections& w = Open(true);
  int dialogs = 0;
  SetFileDialogHook([&](TFileDialogRequest& r) {
    EXPECT_FALSE(r.mFileMustExist);
    r.mFiles = {other};
    // The first dialog is accepted and the next one cancelled, so a No that leads back to the
    // dialog ends there instead of going round again.
    return ++dialogs == 1;
  });
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbNo);  // the dialog again, then cancelled
  w.RunCommand(TListCommand::kSaveSelection);
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(mDir.read("other.wse"), otherBefore);

  dialogs = 0;
  boxes.Then([](TDialogMessageBox& box) { box.reject(); });  // closed without an answer: nothing happens
  w.RunCommand(TListCommand::kSaveSelection);
  EXPECT_EQ(mDir.read("other.wse"), otherBefore);

  dialogs = 0;
  // Yes replaces the file, and OK closes the message after saving.
  boxes.ThenClick(tkbYes);
  boxes.ThenClick(tkbOK);
  w.RunCommand(TListCommand::kSaveSelection);
  TClassObjectFileWSE replaced(_Jupiter, other, true, false, false);
  // One record instead of the former two: no record was marked by the test, so the one the window
  // marks on opening is saved.
  EXPECT_EQ(replaced.GetLength(), 1);
}

TEST_F(SelectionList, AnEmptyFileShowsNoRowsAndOffersNoRecordCommands) {
  // With the link installed, the ephemeris action can be disabled only for want of a record.
  PositionListLinks().mEphemeris = [](QWidget*, TClassConfig&, TObservingPlace, bool) {};
  ASSERT_TRUE(posfixtures::WriteFile<TClassObjectFileWSE>(mName, std::vector<TClassObjectPositionSelection>{}));
  // Opened writable for the same reason: deleting is refused because there is nothing to delete,
  // not because of read-only.
  TDialogViewSelections& w = Open(false);
  EXPECT_EQ(w.RecordCount(), 0);
  EXPECT_EQ(w.SlotText(0, 0), QString());
  w.UpdateRecordActions(true);
  EXPECT_FALSE(w.IsCommandEnabled(TListCommand::kDeleteRecords));
  EXPECT_FALSE(w.EphemerisAction()->isEnabled());
  EXPECT_FALSE(w.ImageMeasurementAction()->isEnabled());
  EXPECT_FALSE(w.OpenMeasurementsFileAction()->isEnabled());
}

TEST_F(SelectionList, TheRecordMenuCarriesTheThreeRecordCommands) {
  TDialogViewSelections& w = Open(true);
  EXPECT_EQ(w.ImageMeasurementAction()->text(), Text(_DlgViewMeasurements25));
  EXPECT_EQ(w.ImageMeasurementAction()->shortcut(), QKeySequence(Qt::Key_F4));
  EXPECT_EQ(w.OpenMeasurementsFileAction()->text(), Text(_DlgImageView34));
  EXPECT_EQ(w.EphemerisAction()->text(), Text(_DlgViewMeasurements25a));
  EXPECT_EQ(w.EphemerisAction()->shortcut(), QKeySequence(Qt::Key_F8));
  // Qt triggers a shortcut through the widgets that carry the action, so F8 needs the action on
  // the list itself and not just in a menu.
  EXPECT_TRUE(w.AbstractList()->actions().contains(w.EphemerisAction()));
}

}  // namespace
