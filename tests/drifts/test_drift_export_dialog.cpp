/*
 * Drives the drift export dialogs as a user would and checks the files they write. The fixture
 * writes a drift data file and opens its view window; a test then triggers an export command
 * there. The dialog runs and closes before trigger() returns, so a handler that fills it in has to
 * be registered first, and the handler for the message box after an export is registered inside
 * that one, before OK is clicked. Results are read back from the "out" folder, and the kept
 * choices from the admin settings of the config the window was opened with.
 */
#include "drifts/ui/dialog_export_drift_records.h"

#include "../lists/english_texts.h"
#include "../lists/list_window_input.h"
#include "../lists/modal_watch.h"
#include "base/ui/sound_player.h"
#include "drift_data_fixtures.h"
#include "drift_fixtures.h"
#include "drifts/clipboard_files.h"
#include "drifts/ui/view_drift_data.h"
#include "settings/config.h"
#include "settings/config_admin_tools.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {

using modalwatch::OnNextModal;
using testutil::WaitFor;

class DriftExportDialog : public testing::Test {
 protected:
  void SetUp() override {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    // A watch left from an earlier test could answer this test's dialogs, so setup waits until
    // none remains.
    ASSERT_TRUE(WaitFor(modalwatch::NoWatchLeft));
    SetProgramSoundHook([this](TProgramSound s) { mSounds << ProgramSoundFileName(s); });
    // The folder's path already ends in a separator, which is why "out" is appended without one.
    QDir().mkpath(mDir.path() + "out");
  }
  void TearDown() override {
    // The window was opened with mConfig, so it goes before the fixture's members are destroyed.
    // The QPointer is null if the window has already gone, and deleting null does nothing.
    delete mWindow.data();
    // The hook captured this fixture; left installed, it would append to mSounds of a destroyed
    // object.
    SetProgramSoundHook({});
  }
  TDialogViewDriftData& Open(const QString& name, int records) {
    driftdata::Write(mDir.file(name), _Jupiter, _GlobalDrift, records);
    mWindow = TDialogViewDriftData::Open(mConfig, mDir.file(name));
    EXPECT_TRUE(mWindow);
    mWindow->resize(900, 400);
    mWindow->show();
    EXPECT_TRUE(WaitFor([this] { return mWindow->isVisible(); }));
    return *mWindow;
  }
  TClassConfigAdminTools& Admin() { return *mConfig.Data(_Jupiter).mAdminToolsConfig; }
  // Answers the message boxes of an export: the first button of each.
  void AnswerBoxes(int& answered) {
    // The counter is captured by reference, so the caller's variable has to outlive the watch.
    modalwatch::OnModals<TDialogMessageBox>(
        [&answered](TDialogMessageBox& box) {
          ++answered;
          box.Button(0)->click();
          return false;
        },
        3000);
  }

  TEnglishTexts mEnglish;
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
  QStringList mSounds;
  QPointer<TDialogViewDriftData> mWindow;
};

TEST_F(DriftExportDialog, RecordsThreeToFiveOnlyAndTheChoicesAreKept) {
  TDialogViewDriftData& w = Open("list.ddf", 8);
  // Rows count from 0, so a click on row 2 and a shift click on row 4 select records 3, 4 and 5.
  listinput::ClickRow(w.AbstractList(), 2);
  listinput::ClickRow(w.AbstractList(), 4, Qt::ShiftModifier);
  ASSERT_TRUE(w.IsCommandEnabled(TListCommand::kExportSelection));
  bool informed = false;
  OnNextModal<TDialogExportSelectedDriftDataRecords>([&](TDialogExportSelectedDriftDataRecords& d) {
    d.FormatButton(_ExportCSV)->click();
    d.FolderEdit()->setText(mDir.path() + "out");
    OnNextModal<TDialogMessageBox>([&](TDialogMessageBox& box) {
      informed = true;
      box.Button(0)->click();
    });
    d.OkButton()->click();
  });
  w.CommandAction(TListCommand::kExportSelection)->trigger();
  EXPECT_TRUE(informed);
  // The dot of "list.ddf" becomes an underscore in the export's name, giving list_ddf.CSV.
  const QStringList lines = QString::fromUtf8(mDir.read("out/list_ddf.CSV")).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();  // titles and records 3, 4, 5
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(lines[i].section(QRegularExpression("[;,\\t]"), 0, 0).trimmed(), QString::number(i + 2))
        << lines[i].toStdString();
  EXPECT_EQ(mSounds, QStringList{"chimes.wav"});
  EXPECT_EQ(Admin().mData3.mExportTypeDriftData, _ExportCSV);
  EXPECT_EQ(Admin().mExport_DriftData_DestDirAbsolut_WIDE, mDir.path() + "out");
}

TEST_F(DriftExportDialog, ExportFileNamesFollowTheSourceName) {
  TDialogViewDriftData& w = Open("jup.2009.ddf", 5);
  Admin().mExport_DriftData_DestDirAbsolut_WIDE = mDir.path() + "out";
  // Inner dots become underscores in all three names. The DBF name is in upper case and drops the
  // source extension, while the text names keep it as "_ddf" and printable text adds "_UTF8".
  const struct {
    TExportType type;
    const char* file;
  } cases[] = {{_ExportDBF, "JUP_2009.DBF"}, {_ExportPRT, "jup_2009_ddf_UTF8.TXT"}, {_ExportTXT, "jup_2009_ddf.TXT"}};
  for (const auto& c : cases) {
    // Stored before the dialog opens, so the checked button shows that the format is taken from
    // the settings.
    Admin().mData3.mExportTypeDriftData = c.type;
    int answered = 0;
    OnNextModal<TDialogExportSelectedDriftDataRecords>([&](TDialogExportSelectedDriftDataRecords& d) {
      EXPECT_TRUE(d.FormatButton(c.type)->isChecked());
      // The information, or for printable text No to the viewer.
      modalwatch::OnNextModal<TDialogMessageBox>([&](TDialogMessageBox& box) {
        ++answered;
        // The first button is clicked only if ClickAnswer finds no No button; the comma expression
        // just gives the right side a bool value.
        modalwatch::ClickAnswer(box, tkbNo) || (box.Button(0)->click(), true);
      });
      d.OkButton()->click();
    });
    w.CommandAction(TListCommand::kExportFile)->trigger();
    EXPECT_EQ(answered, 1) << c.file;
    EXPECT_TRUE(QFile::exists(mDir.path() + "out/" + c.file)) << c.file;
  }
  // A dBASE header keeps its record count in bytes 4 to 7, low byte first, so byte 4 alone tells a
  // count below 256.
  const QByteArray dbf = mDir.read("out/JUP_2009.DBF");
  ASSERT_GT(dbf.size(), 8);
  EXPECT_EQ(uint8_t(dbf[4]), 5);  // the whole file
  // No to the viewer: none was opened.
  for (QWidget* t : QApplication::topLevelWidgets()) EXPECT_FALSE(t->isVisible() && t->inherits("TDialogTextView"));
}

TEST_F(DriftExportDialog, ABlankFolderDoesNothingAndCancelForgetsTheChoices) {
  TDialogViewDriftData& w = Open("list.ddf", 3);
  Admin().mData3.mExportTypeDriftData = _ExportTXT;
  Admin().mExport_DriftData_DestDirAbsolut_WIDE = mDir.path() + "out";
  bool stayed = false;
  OnNextModal<TDialogExportSelectedDriftDataRecords>([&](TDialogExportSelectedDriftDataRecords& d) {
    d.FormatButton(_ExportDBF)->click();
    d.FolderEdit()->setText("   ");
    d.OkButton()->click();
    // Read inside the handler, while the dialog still exists. Cancel must follow, or trigger()
    // would not return.
    stayed = d.isVisible() && d.OkButton()->isEnabled();
    d.CancelButton()->click();
  });
  w.CommandAction(TListCommand::kExportFile)->trigger();
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(QDir(mDir.path() + "out").entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(mSounds.isEmpty());
  EXPECT_EQ(Admin().mData3.mExportTypeDriftData, _ExportTXT);
  EXPECT_EQ(Admin().mExport_DriftData_DestDirAbsolut_WIDE, mDir.path() + "out");
}

TEST_F(DriftExportDialog, SingleDriftsGoTheSameWay) {
  TClassClipboard drifts(false);
  driftfixtures::Fill(drifts, _Jupiter, {driftfixtures::kBoth, driftfixtures::kLong, driftfixtures::kBoth});
  const QString name = mDir.file("jup.2009.sdf");
  ASSERT_TRUE(SaveClipboardWindowFile(drifts, _Jupiter, name, TClipboardFileKind::SingleDrifts));
  TClassSingleDriftFile file(_Jupiter, name, true, false);
  ASSERT_EQ(file.GetLength(), 3);
  TClassSelectionList selection;
  selection.AddRange(0, 2);
  Admin().mData4.mExportTypeSingleDrifts = _ExportDBF;
  Admin().mExport_SingleDrifts_DestDirAbsolut_WIDE = mDir.path() + "out";
  TDialogExportSelectedSingleDriftRecords d(nullptr, mConfig, file, selection, true);
  EXPECT_TRUE(d.FormatButton(_ExportDBF)->isChecked());
  EXPECT_EQ(d.FolderEdit()->text(), mDir.path() + "out");
  int answered = 0;
  // The dialog is not executed here: OK is clicked directly, so the watch for its message box has
  // to be in place beforehand.
  AnswerBoxes(answered);
  d.OkButton()->click();
  EXPECT_EQ(answered, 1);
  const QByteArray dbf = mDir.read("out/JUP_2009.DBF");
  ASSERT_GT(dbf.size(), 8);
  EXPECT_EQ(uint8_t(dbf[4]), 3);
}

}  // namespace
