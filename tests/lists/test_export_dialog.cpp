// The export command of a record list window and its dialog: the selected
// records (or the whole file) go into the chosen format and folder, the
// choices are remembered for the current body, a blank folder does nothing,
// and Stop during the export leaves no file and shows no error.

#include "settings/config_admin_tools.h"
#include "settings/config.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/sound_player.h"
#include "lists/ui/dialog_export_selected_records.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"
#include "modal_watch.h"
#include "test_util.h"
#include "views/ui/view_measurements.h"

#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using modalwatch::OnNextModal;
using testutil::WaitFor;

// Writes a fresh file of count records, 0.01 day apart. An ASSERT here ends just this helper, not
// the test that called it.
void WriteFile(const QString& name, int count) {
  QFile::remove(name);
  TClassObjectFileMEA file(_Jupiter, name, false, true, false);
  ASSERT_TRUE(file.OpenObjectFile());
  for (int i = 0; i < count; ++i) {
    TClassObjectPositionMeasurement r(_Jupiter, _PlanetEarth);
    r.SetJulianDate(2451545.0 + i * 0.01);
    r.mData.mObjectCode.SetBytes("WSZ 12345");
    r.SetLongitudeInSystem(2, 10 + i * 0.001, false);
    ASSERT_TRUE(file.AppendObject(r));
  }
  ASSERT_TRUE(file.CloseObjectFile());
}

// Answers the next message box with its first button.
void AnswerNextBox() {
  // Must be called before the action that opens the box, because that action does not return until
  // the box is answered.
  modalwatch::OnNextModal<TDialogMessageBox>([](TDialogMessageBox& box) { box.Button(0)->click(); });
}

// Each test opens a list window on a file in its own temporary folder and drives the export
// through the window's commands. mDir is declared first and so destroyed last, after everything
// that may still use files in it.
class ExportDialog : public testing::Test {
 protected:
  void SetUp() override {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    mName = mDir.file("list.mea");
    // Sounds are collected as file names. The hook holds this, so TearDown has to replace it
    // before the fixture goes away.
    SetProgramSoundHook([this](TProgramSound s) { mSounds << ProgramSoundFileName(s); });
  }
  void TearDown() override {
    // The window was given mConfig, so it is deleted while that member still exists. If the window
    // is already gone the QPointer is null, and deleting null does nothing.
    delete mWindow.data();
    SetProgramSoundHook({});
  }
  // The file has to be written before the window is built on it. The returned reference is valid
  // as long as mWindow is.
  TDialogViewMeasurements& Open(int records) {
    WriteFile(mName, records);
    mWindow = new TDialogViewMeasurements(mConfig, mName, false, 0, nullptr);
    mWindow->resize(900, 400);
    mWindow->show();
    EXPECT_TRUE(WaitFor([this] { return mWindow->isVisible(); }));
    return *mWindow;
  }
  // The export choices are kept per body, and this is the entry for the body that SetUp makes
  // current.
  TClassConfigAdminTools& Admin() { return *mConfig.Data(_Jupiter).mAdminToolsConfig; }
  // The folder's path ends with a separator, so "out" can be appended directly.
  QString Out(const QString& name) const { return mDir.path() + "out/" + name; }

  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
  QString mName;
  QStringList mSounds;
  QPointer<TDialogViewMeasurements> mWindow;
};

}  // namespace

TEST_F(ExportDialog, ExportsTheSelectedRecordsAndRemembersTheChoices) {
  TDialogViewMeasurements& w = Open(20);
  // The index counts from 0, so this is the record shown as number 5, which the exported line must
  // start with.
  w.GoToRecordIndex(4);
  QAction* exportSelection = w.CommandAction(TListCommand::kExportSelection);
  ASSERT_TRUE(w.IsCommandEnabled(TListCommand::kExportSelection));
  ASSERT_TRUE(w.IsCommandEnabled(TListCommand::kExportFile));
  bool informed = false;
  // The watches are nested in the order the windows open. Each is set before the call that blocks:
  // the outer one before trigger(), the inner one before the click on OK. The window type matters
  // too, since until the box appears the export dialog itself is the active modal widget and the
  // inner watch must pass over it.
  OnNextModal<TDialogExportSelectedRecords>([&](TDialogExportSelectedRecords& d) {
    d.FormatButton(_ExportCSV)->click();
    d.FolderEdit()->setText(mDir.path() + "out");
    OnNextModal<TDialogMessageBox>([&](TDialogMessageBox& box) {
      informed = true;
      box.Button(0)->click();
    });
    d.OkButton()->click();
  });
  // Returns after the dialog and its box have closed, so the results can be checked without
  // waiting.
  exportSelection->trigger();
  EXPECT_TRUE(informed);
  const QStringList lines = QString::fromLatin1(mDir.read("out/list_mea.CSV")).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);  // titles and the one marked record
  EXPECT_TRUE(lines[1].startsWith("5")) << lines[1].toStdString();
  EXPECT_EQ(mSounds, QStringList{"chimes.wav"});
  EXPECT_EQ(Admin().mData2.mExportTypeMEA, _ExportCSV);
  EXPECT_EQ(Admin().mExport_MEA_DestDirAbsolut_WIDE, mDir.path() + "out");
}

TEST_F(ExportDialog, TheWholeFileGoesIntoADbfTable) {
  TDialogViewMeasurements& w = Open(12);
  // The choices are stored beforehand, so the dialog has to start with them and the test just
  // confirms it with OK.
  Admin().mData2.mExportTypeMEA = _ExportDBF;
  Admin().mExport_MEA_DestDirAbsolut_WIDE = mDir.path() + "out";
  OnNextModal<TDialogExportSelectedRecords>([&](TDialogExportSelectedRecords& d) {
    EXPECT_TRUE(d.FormatButton(_ExportDBF)->isChecked());
    AnswerNextBox();
    d.OkButton()->click();
  });
  w.CommandAction(TListCommand::kExportFile)->trigger();
  const QByteArray dbf = mDir.read("out/LIST_MEA.DBF");
  ASSERT_GT(dbf.size(), 8);
  // Bytes 4 to 7 of a DBF header hold the record count, lowest byte first, so 12 records show in
  // byte 4 alone.
  EXPECT_EQ(uint8_t(dbf[4]), 12);
}

// A blank folder writes nothing and says that the folder is missing; the
// dialog stays open for it.
TEST_F(ExportDialog, ABlankFolderIsNamedAndCancelForgetsTheChoices) {
  TDialogViewMeasurements& w = Open(3);
  // The stored format differs from the one clicked below, so a choice kept in spite of Cancel
  // would show.
  Admin().mData2.mExportTypeMEA = _ExportPRT;
  bool stayedOpen = false, boxShown = false;
  QString said;
  OnNextModal<TDialogExportSelectedRecords>([&](TDialogExportSelectedRecords& d) {
    d.FormatButton(_ExportTXT)->click();
    // Spaces instead of an empty text: the folder must count as blank after trimming.
    d.FolderEdit()->setText("   ");
    OnNextModal<TDialogMessageBox>([&](TDialogMessageBox& box) {
      boxShown = true;
      said = box.MessageText()->text();
      modalwatch::ClickAnswer(box, tkbOK);
    });
    d.OkButton()->click();
    // The click on OK returns once the box is answered, so by now the dialog must again be the
    // active modal window.
    stayedOpen = d.isVisible() && QApplication::activeModalWidget() == &d;
    d.CancelButton()->click();
  });
  w.CommandAction(TListCommand::kExportFile)->trigger();
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(boxShown);
  EXPECT_EQ(said, mConfig.GetIDString(_DlgExportNoFolder));
  EXPECT_TRUE(mSounds.isEmpty());
  EXPECT_EQ(Admin().mData2.mExportTypeMEA, _ExportPRT);
  EXPECT_FALSE(QDir(mDir.path() + "out").exists());
}

TEST_F(ExportDialog, StopDuringTheExportLeavesNoFileAndShowsNoError) {
  // Enough records to keep the export running until the watch, which looks every 5 ms, has found
  // the progress window.
  TDialogViewMeasurements& w = Open(30000);
  Admin().mData2.mExportTypeMEA = _ExportTXT;
  Admin().mExport_MEA_DestDirAbsolut_WIDE = mDir.path() + "out";
  bool stopped = false;
  // Should the export end before Stop is pressed, its message box is answered
  // so that the test fails instead of waiting.
  QTimer boxes;
  QObject::connect(&boxes, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<TDialogMessageBox*>(QApplication::activeModalWidget())) box->Button(0)->click();
  });
  boxes.start(50);
  OnNextModal<TDialogExportSelectedRecords>([&](TDialogExportSelectedRecords& d) {
    OnNextModal<TProgressWindow>([&](TProgressWindow& p) {
      p.StopButton()->click();
      stopped = true;
    });
    d.OkButton()->click();
  });
  w.CommandAction(TListCommand::kExportFile)->trigger();
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(QFile::exists(Out("list_mea.TXT")));
  // Looks for files of any name, so a partly written file under another name would be noticed too.
  EXPECT_TRUE(QDir(mDir.path() + "out").entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(mSounds.isEmpty());  // neither sound: a stop is no failure
  // Format and folder are kept once an export was started.
  EXPECT_EQ(Admin().mExport_MEA_DestDirAbsolut_WIDE, mDir.path() + "out");
}

// The dialog is shown with show(), not run modally, so the test keeps control and can send the key
// itself. Escape has to close it in one case of the three: setting on and no modifier held.
TEST_F(ExportDialog, EscapeCancelsOnlyWithoutModifiersAndWhenTheSettingSaysSo) {
  WriteFile(mName, 2);
  TClassObjectFileMEA file(_Jupiter, mName, true, false, false);
  const TClassSelectionList all = WholeFileSelection(2);
  struct Case {
    bool setting;
    Qt::KeyboardModifiers mods;
    bool closes;
  } cases[] = {{true, Qt::NoModifier, true}, {true, Qt::ShiftModifier, false}, {false, Qt::NoModifier, false}};
  for (const Case& c : cases) {
    mConfig.mGlobalData9.mCloseWindowWithESCKey = c.setting;
    TDialogExportSelectedRecords d(nullptr, mConfig, file, all, nullptr, nullptr, nullptr, false);
    d.show();
    ASSERT_TRUE(WaitFor([&] { return d.isVisible(); }));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, c.mods);
    QApplication::sendEvent(&d, &escape);
    // sendEvent delivers the key before it returns, so visibility can be read at once.
    EXPECT_EQ(!d.isVisible(), c.closes) << c.setting << " " << int(c.mods);
    // Holds whether the dialog closed or stayed: Escape must not count as a confirmed choice.
    EXPECT_FALSE(d.SavesSettings());
  }
}
