// The synchronisation window, the data-folder repair and the rename dialog,
// driven as a user would: from the main menu, with answered file dialogs and
// message boxes.

#include "admin/record_rename.h"
#include "admin/ui/dialog_repair_data_directory.h"
#include "admin/ui/dialog_synchronisation.h"
#include "admin/ui/objects_file_open_dialog.h"
#include "admin/ui/record_rename_dialog.h"
#include "admin_window_test_support.h"
#include "drift_file_fixtures.h"
#include "../records/record_file_fixtures.h"
#include "app/ui/main_window.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/sound_player.h"
#include "frame_test_util.h"
#include "settings/config.h"
#include "settings/config_admin_tools.h"
#include "settings/config_selection.h"
#include "settings/config_synchronisation.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include <deque>

namespace {

using admintest::DialogAnswers;
using frametest::BoxAnswerer;
using frametest::PortableRun;
using frametest::ProgramFolder;

// Drives the admin tools through a real main window, their own dialogs or their plain functions,
// and checks what they leave on disk, on screen and in the configuration. A test writes its files
// into a temporary folder, queues the answers for file dialogs and message boxes, and then calls
// the button handlers directly. Answers are used in order, so each must be queued before the click
// that asks for it. Synchronisation and repair are waited for before their results are read. The
// program's sounds are counted on the way, which tells a run that ended well from one that failed.
class Sounds {
 public:
  Sounds() {
    // Anything other than kChimes counts as a chord, so mChords also rises for sounds that have no
    // counter of their own.
    SetProgramSoundHook([this](TProgramSound s) { (s == TProgramSound::kChimes ? mChimes : mChords)++; });
  }
  // The hook holds a pointer to this object; left installed, the next sound would write into a
  // destroyed counter.
  ~Sounds() { SetProgramSoundHook(nullptr); }
  int mChimes = 0;
  int mChords = 0;
};

// Gives each test a fresh main window that has been switched to Jupiter by menu command. The
// window is made in SetUp, after the members, so the program folder, the portable run and the
// sound hook are already in place when it starts.
class FileToolsWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    mWindow = std::make_unique<TDialogHauptfenster>();
    ASSERT_TRUE(mWindow->RunMenuCommand(QStringLiteral("Jupiter1")));
  }
  // Runs even when SetUp failed, hence the null check. Closing here lets the window finish its
  // work while the folders and the sound hook still exist.
  void TearDown() override {
    if (mWindow) mWindow->close();
  }
  QString Text(TStringID id) const { return mWindow->Config()->GetIDString(id); }
  TClassConfig& Config() const { return *mWindow->Config(); }
  // Writes a Jupiter selection file whose comment is its own name, so two files saved under
  // different names also differ in content. Returns the full path, ready to be queued as a dialog
  // answer.
  QString SaveSelection(const char* name) {
    TClassConfigSelection s(_Jupiter);
    s.mComment_WIDE = QString::fromLatin1(name);
    const QString path = mFolder.file(QString::fromLatin1(name));
    EXPECT_TRUE(s.SaveData(path));
    return path;
  }
  // The menu command returns no window, so the sub-windows are searched for the first one holding
  // the synchronisation dialog. The result is null if none opened; callers assert on it before
  // use.
  TDialogSynchronisation* OpenSynchronisation() {
    EXPECT_TRUE(mWindow->RunMenuCommand(QStringLiteral("SynchronizeSettingsFiles")));
    for (QMdiSubWindow* sub : mWindow->MdiArea()->subWindowList()) {
      if (auto* s = qobject_cast<TDialogSynchronisation*>(sub->widget())) return s;
    }
    return nullptr;
  }
  // Runs command and hands the modal dialog it opens to drive, which must close it.
  template <class D>
  bool DriveModal(const char* command, const std::function<void(D&)>& drive) {
    bool seen = false;
    QTimer poll;
    // The menu command does not return while a modal dialog is open, so the dialog has to be
    // driven from inside its event loop. The timer looks for it every 10 ms.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
      if (d == nullptr || seen) return;
      // Set before drive is called, so that a later tick, even one arriving while drive is still
      // waiting for something, does not drive the dialog a second time.
      seen = true;
      drive(*d);
    });
    poll.start(10);
    EXPECT_TRUE(mWindow->RunMenuCommand(QString::fromLatin1(command)));
    // False means that no active modal dialog of type D was found while the command ran, in which
    // case drive was never called.
    return seen;
  }

  // Members are destroyed from the bottom up: the sound hook goes first, then the window, and only
  // then the folders it worked in.
  ProgramFolder mProgram;
  PortableRun mPortable;
  testutil::TempFolder mFolder;
  std::unique_ptr<TDialogHauptfenster> mWindow;
  Sounds mSounds;
};

TEST_F(FileToolsWindows, SynchronisationFromTheMenuRunsAndNamesWhatItSkipped) {
  TDialogSynchronisation* sync = OpenSynchronisation();
  ASSERT_NE(sync, nullptr);
  EXPECT_FALSE(sync->ButtonSynchronize()->isEnabled());
  EXPECT_FALSE(sync->ButtonAddFiles()->isEnabled());
  EXPECT_TRUE(sync->GroupParameterToSynchronized()->isHidden());
  EXPECT_FALSE(sync->CheckDistinguishExtensions()->isHidden());  // Jupiter has old editions

  const QString a = SaveSelection("a.ses");
  const QString b = SaveSelection("b.ses");
  const QString c = mFolder.file("c.sps");
  // Not a real settings file: c.sps can be listed, but it fails when the run tries to load it.
  // That makes it the skipped file of this test.
  ASSERT_TRUE(mFolder.write(QStringLiteral("c.sps"), "old"));
  DialogAnswers dialogs;
  dialogs.Then({a});
  sync->ButtonTemplateFileClick();
  EXPECT_EQ(sync->EditTemplateFile()->text(), a);
  EXPECT_FALSE(sync->GroupParameterToSynchronized()->isHidden());
  EXPECT_FALSE(sync->ButtonSynchronize()->isEnabled());  // no destination yet

  // The template itself is not added; a second listing is refused with a box.
  BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);
  dialogs.Then({c, a, b});
  sync->ButtonAddFilesToSynchronizedClick();
  dialogs.Then({b});
  sync->ButtonAddFilesToSynchronizedClick();
  // The first dialog offered c, a and b, of which a is the template and is left out. The second
  // offered b again and was refused, so c and b remain.
  ASSERT_EQ(sync->ListFilesToSynchronized()->count(), 2);
  EXPECT_TRUE(boxes.done());
  EXPECT_TRUE(boxes.seen().back().text.contains(b));
  EXPECT_TRUE(sync->ButtonSynchronize()->isEnabled());

  boxes.ThenClick(tkbYes);  // start?
  boxes.ThenClick(tkbOK);   // the final count
  sync->ButtonSynchronizeClick();
  // The run may already be over when the click returns, so either state is accepted here. The wait
  // below needs both the end of the run and the answered final box before results are read.
  EXPECT_TRUE(sync->IsRunning() || boxes.done());
  ASSERT_TRUE(testutil::WaitFor([&] { return !sync->IsRunning() && boxes.done(); }));
  EXPECT_EQ(sync->LastResult().saved, 1);
  const QString summary = boxes.seen().back().text;
  // One saved out of two listed: b was written and c could not be. The skipped file has to be
  // named in the same box.
  EXPECT_TRUE(summary.startsWith(FormatText(Text(_DlgSyncSettingsFiles27), {"1", "2"}))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(c));
  // The saved file leaves its former state beside it as b.ses.bak, while the skipped c.sps keeps
  // its bytes.
  EXPECT_TRUE(QFileInfo::exists(b + ".bak"));
  EXPECT_EQ(mFolder.read(QStringLiteral("c.sps")), QByteArray("old"));
  EXPECT_EQ(mSounds.mChimes, 1);

  // A template of another kind empties the list.
  const QString other = mFolder.file("x.grs");
  ASSERT_TRUE(mFolder.write(QStringLiteral("x.grs"), "x"));
  dialogs.Then({other});
  sync->ButtonTemplateFileClick();
  // The list was gathered for a .ses template, so c.sps and b.ses no longer fit once the template
  // is a .grs file.
  EXPECT_EQ(sync->ListFilesToSynchronized()->count(), 0);

  // A template that cannot be read is named as a settings file that could not be loaded.
  const QString y = mFolder.file("y.grs");
  ASSERT_TRUE(mFolder.write(QStringLiteral("y.grs"), "y"));
  dialogs.Then({y});
  sync->ButtonAddFilesToSynchronizedClick();
  ASSERT_EQ(sync->ListFilesToSynchronized()->count(), 1);
  // The button depends on a template and a destination being named, not on their content: x.grs
  // holds a single letter and still enables it. The bad template only shows once the run starts.
  ASSERT_TRUE(sync->ButtonSynchronize()->isEnabled());
  boxes.ThenClick(tkbYes);  // start?
  boxes.ThenClick(tkbOK);   // the template could not be read
  sync->ButtonSynchronizeClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return !sync->IsRunning() && boxes.done(); }));
  EXPECT_EQ(boxes.seen().back().text, Text(_DlgSelection05) + other + Text(_DlgSelection06));
  // With no template to copy from, the destination must stay as it was, and no backup of it may
  // appear.
  EXPECT_EQ(mFolder.read(QStringLiteral("y.grs")), QByteArray("y"));
  EXPECT_FALSE(QFileInfo::exists(y + ".bak"));

  // Closing hands the set-up to the global configuration.
  sync->parentWidget()->close();
  EXPECT_EQ(RelativeToAbsolutePath(Config().Data(_Jupiter).mSynchronisationConfig->mTemplateFileNameRelativ_WIDE),
            other);
}

TEST_F(FileToolsWindows, SynchronisationSettingsOfAnotherBodyOrANewerVersionAreRefusedWithAMessage) {
  TClassConfigSynchronisation sun(_Sun);
  sun.mTemplateFileNameRelativ_WIDE = QStringLiteral("sun.ses");
  ASSERT_TRUE(sun.SaveData(mFolder.file("sun.sys")));
  TClassConfigSynchronisation jupiter(_Jupiter);
  jupiter.mTemplateFileNameRelativ_WIDE = mFolder.file("j.ses");
  ASSERT_TRUE(jupiter.SaveData(mFolder.file("j.sys")));
  QByteArray v7 = mFolder.read(QStringLiteral("j.sys"));
  // Only this byte differs between v7.sys and j.sys. The message expected below quotes the 7 as
  // the file's version.
  v7[8] = 7;
  ASSERT_TRUE(mFolder.write(QStringLiteral("v7.sys"), v7));

  TDialogSynchronisation* sync = OpenSynchronisation();
  ASSERT_NE(sync, nullptr);
  DialogAnswers dialogs;
  BoxAnswerer boxes;
  // Each refused load uses up one file answer and one box answer, so the boxes are seen in the
  // order of the loads: the Sun's file first, then the newer one.
  dialogs.Then({mFolder.file("sun.sys")});
  boxes.ThenClick(tkbOK);
  sync->ButtonLoadSettingsClick();
  dialogs.Then({mFolder.file("v7.sys")});
  boxes.ThenClick(tkbOK);
  sync->ButtonLoadSettingsClick();
  ASSERT_TRUE(boxes.done());
  EXPECT_EQ(boxes.seen()[0].text,
            FormatText(Text(_DlgSyncSettingsFilesOtherBody),
                       {mFolder.file("sun.sys"), Config().PlanetName(_Sun), Config().PlanetName(_Jupiter)}));
  EXPECT_EQ(boxes.seen()[1].text,
            FormatText(Text(_DlgSyncSettingsFilesNewerVersion), {mFolder.file("v7.sys"), "7", "3"}));
  // Neither refused file may leave part of its settings in the window, and the newer file must not
  // be written back in an older form.
  EXPECT_TRUE(sync->EditTemplateFile()->text().isEmpty());
  EXPECT_EQ(mFolder.read(QStringLiteral("v7.sys")), v7);

  // The same settings without the changed byte load with no box queued, which shows that the byte
  // alone caused the refusal above.
  dialogs.Then({mFolder.file("j.sys")});
  sync->ButtonLoadSettingsClick();
  EXPECT_EQ(sync->EditTemplateFile()->text(), mFolder.file("j.ses"));
}

TEST_F(FileToolsWindows, DataFolderRepairFromTheMenuRewritesMovedReferencesOnce) {
  const QString data = Config().GetDataPath();
  ASSERT_TRUE(QDir().mkpath(data + "/moved"));
  // An empty file is enough, because the repair looks for the name t.ses. The temporary QFile
  // creates it and closes it again at the end of the statement.
  QFile(data + "/moved/t.ses").open(QIODevice::WriteOnly);
  TClassConfigSynchronisation lost(_Jupiter);
  // No folder "old" is created, so this reference leads nowhere, while a t.ses lies under "moved"
  // in the same data folder.
  lost.mTemplateFileNameRelativ_WIDE = QStringLiteral("old\\t.ses");
  ASSERT_TRUE(QDir().mkpath(data + "/sets"));
  ASSERT_TRUE(lost.SaveData(data + "/sets/lost.sys"));

  bool finished = false;
  bool closeRefused = false;
  const bool seen = DriveModal<TDialogRepairTaliskorDataDirectory>(
      "CommandRepairTaliskorDataDirectory", [&](TDialogRepairTaliskorDataDirectory& d) {
        // The dialog proposes the data folder with a closing slash, whether or not the configured
        // path already ends in one.
        EXPECT_EQ(d.EditSubDirectory()->text(), data.endsWith('/') ? data : data + '/');
        d.EditSubDirectory()->setText(data + "/sets/");  // only the folder of this test's files
        d.ButtonOKClick();
        EXPECT_TRUE(d.OkButton()->isHidden());
        // If the repair has already finished, close() is not tried at all, since it would then
        // succeed and shut the dialog before the remaining checks.
        closeRefused = d.IsFinished() || !d.close();  // refused while it runs
        testutil::WaitFor([&] { return d.IsFinished(); });
        finished = d.IsFinished();
        EXPECT_TRUE(d.ConfigurationRepaired());
        EXPECT_EQ(d.CancelButton()->text(), Text(_DlgRepairTaliskorDataDirectory_07));
        d.ButtonCancelClick();  // now closes
      });
  EXPECT_TRUE(seen);
  EXPECT_TRUE(finished);
  EXPECT_TRUE(closeRefused);
  EXPECT_EQ(mSounds.mChimes, 1);
  TClassConfigSynchronisation repaired(_Jupiter);
  // Read back from disk, not from the dialog. Only "sets" was repaired, yet the new reference
  // points to "moved", so the search for lost files reaches beyond the chosen folder.
  ASSERT_TRUE(repaired.LoadData(data + "/sets/lost.sys"));
  EXPECT_EQ(repaired.mTemplateFileNameRelativ_WIDE, QStringLiteral("moved\\t.ses"));
}

TEST_F(FileToolsWindows, RenameMovesTheFileWithItsCompanionsAndStaysOpenOnAnExistingName) {
  const QString obs1 = mFolder.file("obs1.mea");
  ASSERT_TRUE(recordfiles::WriteFixture(obs1, recordfiles::Days({0, 1})));
  ASSERT_TRUE(mFolder.write(QStringLiteral("obs1.imr"), "references"));
  ASSERT_TRUE(recordfiles::WriteFixture(mFolder.file("taken.mea"), recordfiles::Days({0})));

  TDialogRenameFile dialog(nullptr, Config());
  dialog.SetFileToBeRenamed(obs1);
  // The name is offered without its extension; the rename adds the old one again, so obs2 becomes
  // obs2.mea.
  EXPECT_EQ(dialog.EditNewFileName()->text(), QStringLiteral("obs1"));

  BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);
  dialog.EditNewFileName()->setText(QStringLiteral("taken"));
  dialog.ButtonOKClick();
  ASSERT_TRUE(boxes.done());
  EXPECT_EQ(boxes.seen()[0].text, FormatText(Text(_DlgRenameFile_ErrorFileExists), {mFolder.file("taken.mea")}));
  EXPECT_TRUE(QFileInfo::exists(obs1));
  // The result still has its starting value 0, so the dialog has not been accepted and the second
  // name can be tried in the same dialog.
  EXPECT_EQ(dialog.result(), 0);

  boxes.ThenClick(tkbOK);
  dialog.EditNewFileName()->setText(QStringLiteral("elsewhere/obs2"));  // a typed folder is dropped
  dialog.ButtonOKClick();
  ASSERT_TRUE(boxes.done());
  EXPECT_EQ(boxes.seen()[1].text, FormatText(Text(_DlgRenameFile_Ok), {"obs1.mea", "obs2.mea"}));
  EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
  EXPECT_FALSE(QFileInfo::exists(obs1));
  EXPECT_TRUE(QFileInfo::exists(mFolder.file("obs2.mea")));
  // The .imr file shares the base name obs1 and has to follow it, with its content unchanged.
  EXPECT_EQ(mFolder.read(QStringLiteral("obs2.imr")), QByteArray("references"));
  EXPECT_EQ(Config().Data(_Jupiter).mAdminToolsConfig->mLastRenamedFileAbsolut_WIDE, mFolder.file("obs2.mea"));
  // Two attempts but one chime: the refused name did not count as a finished run.
  EXPECT_EQ(mSounds.mChimes, 1);
}

TEST_F(FileToolsWindows, RenameOfAnotherBodysFileFailsWithTheOtherBodyMessage) {
  const QString file = mFolder.file("saturn.mea");
  ASSERT_TRUE(recordfiles::WriteFixture(file, recordfiles::Days({0})));
  QByteArray bytes = recordfiles::FileBytes(file);
  bytes[16] = char(_Saturn);  // the body byte of the header
  recordfiles::PutBytes(file, bytes);

  TDialogRenameFile dialog(nullptr, Config());
  dialog.SetFileToBeRenamed(file);
  dialog.EditNewFileName()->setText(QStringLiteral("renamed"));
  BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);
  dialog.ButtonOKClick();
  ASSERT_TRUE(boxes.done());
  EXPECT_EQ(boxes.seen()[0].text,
            Text(_DlgSelection05) + file + FormatText(Text(_DlgSelection06a), {Config().PlanetName(_Saturn)}));
  // Unlike an existing name, which the user can correct, a file of another body ends the dialog
  // with its own result code.
  EXPECT_EQ(dialog.result(), TDialogRenameFile::kAborted);
  EXPECT_EQ(mSounds.mChords, 1);
  EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(FileToolsWindows, PreviewOfTheRenameDialogsOpenDialog) {
  const QString mea = mFolder.file("obs.mea");
  ASSERT_TRUE(recordfiles::WriteFixture(mea, recordfiles::Days({0, 1, 2})));
  SaveSelection("run.ses");
  TClassObjectsFilePreviewGenerator preview(Config());
  QString text;
  // An empty file name is not an error: the preview succeeds with empty text.
  EXPECT_TRUE(preview.FillPreviewText(QString(), text));
  EXPECT_TRUE(text.isEmpty());
  EXPECT_TRUE(preview.FillPreviewText(mea, text));
  EXPECT_TRUE(text.contains(QStringLiteral("    3"))) << text.toStdString();
  EXPECT_FALSE(preview.IsLogFileValid(mea));
  // The text still holds the preview of obs.mea at this point, so the check below also shows that
  // a refused file clears it.
  EXPECT_FALSE(preview.FillPreviewText(mFolder.file("run.ses"), text));
  EXPECT_TRUE(text.isEmpty());
  EXPECT_FALSE(preview.IsLogFileValid(mFolder.file("run.ses")));
}

// A .wse shows its count, first and last date and its comment.
TEST_F(FileToolsWindows, PreviewOfASelectionFileShowsCountDatesAndComment) {
  const QString wse = mFolder.file("sel.wse");
  ASSERT_TRUE(recordfiles::WriteFixture(wse, recordfiles::Days({0, 1, 2})));
  {
    // The inner scope destroys the file object before the preview opens the same file. The
    // factory's result is tested for null before it is used.
    auto file = CreateObjectFileForName(_Jupiter, wse, false, false, false);
    ASSERT_TRUE(file && file->OpenObjectFile());
    file->SetHeaderAddress(QStringLiteral("South belt\r\nsecond line"));
    file->SetChangedFlag(true);
    ASSERT_TRUE(file->CloseObjectFile());
  }
  TClassObjectsFilePreviewGenerator preview(Config());
  QString text;
  ASSERT_TRUE(preview.FillPreviewText(wse, text));
  auto date = [this](double jd) { return "    " + Config().GetDatumStr(jd) + "  " + Config().GetUTStr(jd); };
  const double first = recordfiles::kDay0, last = recordfiles::kDay0 + 2;
  // The fixture has one record for each of the days 0, 1 and 2, which gives the count 3 and a last
  // date two days after the first. The stored comment breaks its line with CR LF; the preview
  // shows a plain line feed and indents each line by one space.
  const QStringList expected = {" " + Text(_DlgOpenSaveSelFile_01),
                                "    3",
                                " " + Text(_DlgOpenSaveSelFile_02),
                                date(first),
                                " " + Text(_DlgOpenSaveSelFile_03),
                                date(last),
                                " ",
                                " " + Text(_DlgOpenSaveSelFile_05),
                                " South belt\n second line"};
  EXPECT_EQ(text, expected.join('\n'));
}

// A drift file of another body shows only the line naming that body; one of
// the window's body its count.
TEST_F(FileToolsWindows, PreviewOfADriftFileOfAnotherBodyNamesOnlyThatBody) {
  const QString saturn = mFolder.file("saturn.daf");
  const QString jupiter = mFolder.file("jupiter.ddf");
  admintest::WriteDriftDataFile(saturn, true, {10, 20}, _Saturn);
  admintest::WriteDriftDataFile(jupiter, false, {10, 20, 30});
  TClassObjectsFilePreviewGenerator preview(Config());
  QString text;
  ASSERT_TRUE(preview.FillPreviewText(saturn, text));
  // Compared as a whole, not searched: the two records of the Saturn file must not show up as a
  // count.
  EXPECT_EQ(text, Text(_DlgDriftExtractionAverages83) + Config().PlanetName(_Saturn));
  ASSERT_TRUE(preview.FillPreviewText(jupiter, text));
  EXPECT_TRUE(text.contains(QStringLiteral("3 ") + Text(_DlgFileInfo05))) << text.toStdString();
  EXPECT_FALSE(text.contains(Config().PlanetName(_Saturn)));
}

// Drift-data and drift-average files move with their protocols (.ded, .dad);
// an existing target renames nothing, and a protocol that cannot follow puts
// the file back under its old name.
TEST(RecordRename, DriftFilesMoveWithTheirProtocols) {
  frametest::ProgramFolder program;
  const struct {
    const char* file;
    bool averages;
    const char* log;
  } cases[] = {{"drift.ddf", false, "ded"}, {"means.daf", true, "dad"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    testutil::TempFolder folder;
    const QString file = folder.file(QString::fromLatin1(c.file));
    const QString ext = QFileInfo(file).suffix();
    const QString log = QString::fromLatin1(c.log);
    admintest::WriteDriftDataFile(file, c.averages, {10, 20});
    const QByteArray data = recordfiles::FileBytes(file);
    ASSERT_TRUE(folder.write(QFileInfo(file).completeBaseName() + "." + log, "protocol"));

    TRenameResult r = RenameRecordFileTo(file, QStringLiteral("renamed"), _Jupiter);
    EXPECT_EQ(r.outcome, TRenameOutcome::Renamed);
    EXPECT_EQ(r.newFileName, folder.file("renamed." + ext));
    EXPECT_EQ(r.filePlanet, _Jupiter);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(recordfiles::FileBytes(r.newFileName), data);
    EXPECT_EQ(folder.read("renamed." + log), QByteArray("protocol"));
    // Exactly the data file and its protocol: nothing stays behind under the old name, and no
    // extra file is left over.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);

    // The file in the way holds one record at latitude 5, so its bytes differ from those of the
    // file being renamed and an overwrite would show up in the comparison below.
    admintest::WriteDriftDataFile(folder.file("taken." + ext), c.averages, {5});
    r = RenameRecordFileTo(folder.file("renamed." + ext), QStringLiteral("taken"), _Jupiter);
    EXPECT_EQ(r.outcome, TRenameOutcome::TargetExists);
    EXPECT_EQ(recordfiles::FileBytes(folder.file("renamed." + ext)), data);

    // A folder in the protocol's way: the move of the protocol fails.
    ASSERT_TRUE(QDir().mkpath(folder.file("blocked." + log)));
    // Nothing blocks the data file, only its protocol: for drift.ddf the name blocked.ddf is free,
    // but blocked.ded is a folder. The checks below expect both files under "renamed" again and no
    // blocked.ddf.
    r = RenameRecordFileTo(folder.file("renamed." + ext), QStringLiteral("blocked"), _Jupiter);
    EXPECT_EQ(r.outcome, TRenameOutcome::Failed);
    EXPECT_EQ(recordfiles::FileBytes(folder.file("renamed." + ext)), data);
    EXPECT_FALSE(QFileInfo::exists(folder.file("blocked." + ext)));
    EXPECT_EQ(folder.read("renamed." + log), QByteArray("protocol"));
  }
}

// The wrapped explanation of the repair dialog is never cut: the dialog is
// shown at least as high as its text needs at the width it has.
TEST_F(FileToolsWindows, RepairDialogIsHighEnoughForItsWrappedExplanation) {
  TDialogRepairTaliskorDataDirectory dialog(nullptr, Config());
  dialog.show();
  // The dialog has to be on screen first, because its width, and with it the height its wrapped
  // text needs, is only settled then.
  ASSERT_TRUE(testutil::WaitFor([&] { return dialog.isVisible(); }));
  EXPECT_GE(dialog.height(), dialog.layout()->totalHeightForWidth(dialog.width()));
  // The minimum height is checked too, so that the user cannot shrink the dialog until the text is
  // cut.
  EXPECT_GE(dialog.minimumHeight(), dialog.layout()->totalHeightForWidth(dialog.width()));
  dialog.close();
}

TEST(RecordRename, TargetNames) {
  const struct {
    const char* old;
    const char* typed;
    const char* target;
  } cases[] = {
      {"/d/obs1.mea", "obs2", "/d/obs2.mea"},
      {"/d/obs1.mea", " /x/y\\obs2 ", "/d/obs2.mea"},     // a typed folder is dropped
      {"/d/obs1.mea", "obs.2", "/d/obs.2.mea"},           // a typed dot stays in the name
      {"/d/old.mes", "abcdefghijkl", "/d/abcdefgh.mes"},  // DOS names keep 8 characters
      {"/d/old.zmp", "a b+c", "/d/a_b_c.zmp"},            // and replace what DOS refuses
      {"/d/x.daf", "y", "/d/y.daf"},
      {"/d/obs1.mea", "  ", ""},
  };
  // In the second row the outer blanks go, then everything up to the last slash or backslash,
  // leaving obs2. The twelve letters typed for old.mes are cut to eight. A name of blanks only
  // gives an empty target.
  for (const auto& c : cases) {
    EXPECT_EQ(RenameTargetName(QString::fromLatin1(c.old), QString::fromLatin1(c.typed)), QString::fromLatin1(c.target))
        << c.old << " " << c.typed;
  }
  // The extension is compared without regard to case. Settings files such as .ses are not record
  // files and are refused.
  EXPECT_TRUE(IsRenameableRecordFile(QStringLiteral("a.SSE")));
  EXPECT_TRUE(IsRenameableRecordFile(QStringLiteral("a.ddf")));
  EXPECT_FALSE(IsRenameableRecordFile(QStringLiteral("a.ses")));
  EXPECT_FALSE(IsRenameableRecordFile(QStringLiteral("a.sdf")));
}

}  // namespace

// The window keeps its names against its own body's data folder, also after
// the program has switched to a body whose folder lies elsewhere.
TEST_F(FileToolsWindows, SynchronisationResolvesItsNamesAgainstItsOwnBodysFolder) {
  const QString jupiter = mFolder.path() + "jupiter/", saturn = mFolder.path() + "saturn/deeper/";
  ASSERT_TRUE(QDir().mkpath(jupiter) && QDir().mkpath(saturn));
  // Set before the window is opened. The two folders lie at different depths, so a name resolved
  // against the wrong one cannot give the right path by chance.
  Config().Data(_Jupiter).mDataPathRelativ_WIDE = ToStoredPath(jupiter);
  Config().Data(_Saturn).mDataPathRelativ_WIDE = ToStoredPath(saturn);
  const QString templateFile = jupiter + "t.ses", settingsFile = jupiter + "s.sys";
  ASSERT_TRUE(TClassConfigSelection(_Jupiter).SaveData(templateFile));
  TDialogSynchronisation* sync = OpenSynchronisation();
  ASSERT_NE(sync, nullptr);
  DialogAnswers dialogs;
  dialogs.Then({templateFile});
  sync->ButtonTemplateFileClick();
  dialogs.Then({settingsFile});
  sync->ButtonSaveSettingsClick();
  ASSERT_TRUE(QFileInfo::exists(settingsFile)) << "saved under the chosen name";

  ASSERT_TRUE(mWindow->RunMenuCommand(QStringLiteral("Saturn1")));
  // Emptied so that the text checked below can only come from the load, not from the choice made
  // earlier.
  sync->EditTemplateFile()->clear();
  dialogs.Then({settingsFile});
  sync->ButtonLoadSettingsClick();
  EXPECT_EQ(sync->EditTemplateFile()->text().toStdString(), templateFile.toStdString());
}

// A language and font chosen while the window runs reach it when the run ends;
// the run itself goes on in the texts it started with.
TEST_F(FileToolsWindows, ALanguageAndFontChosenDuringASynchronisationReachTheWindowWhenTheRunEnds) {
  const QString german = QFileInfo(frametest::ShippedEnglishFile()).absolutePath() + "/Taliskor_German.xml";
  // The test's program folder needs its own copy of the German texts, or the menu command below
  // would have no such language to switch to.
  ASSERT_TRUE(QFile::copy(german, mProgram.path() + "_lang/Taliskor_German.xml"));
  TDialogSynchronisation* sync = OpenSynchronisation();
  ASSERT_NE(sync, nullptr);
  const QString a = SaveSelection("a.ses"), b = SaveSelection("b.ses");
  DialogAnswers dialogs;
  dialogs.Then({a});
  sync->ButtonTemplateFileClick();
  dialogs.Then({b});
  sync->ButtonAddFilesToSynchronizedClick();
  ASSERT_TRUE(sync->ButtonSynchronize()->isEnabled());
  const QString englishTitle = sync->windowTitle();
  // Seven points above the present size, so the new font cannot be mistaken for the old one.
  const int chosen = sync->font().pointSize() + 7;

  BoxAnswerer boxes;
  boxes.ThenClick(tkbYes);  // start?
  boxes.ThenClick(tkbOK);   // the final count
  sync->ButtonSynchronizeClick();
  // The test only means something if the change falls within the run, so this is asserted here and
  // once more after the switch.
  ASSERT_TRUE(sync->IsRunning());
  Config().mDialogFont.mData.mSize = chosen;
  ASSERT_TRUE(mWindow->RunMenuCommand(QStringLiteral("Deutsch")));
  ASSERT_EQ(Config().mGlobalData.mSprache, _GERMAN);
  ASSERT_TRUE(sync->IsRunning()) << "the change came during the run";
  EXPECT_EQ(sync->windowTitle(), englishTitle);
  ASSERT_TRUE(testutil::WaitFor([&] { return !sync->IsRunning() && boxes.done(); }));

  // The configuration is already German here, so this is the German title. The next line makes
  // sure it differs from the English one; otherwise the title check would prove nothing.
  const QString germanTitle = Text(_DlgSyncSettingsFiles01);
  ASSERT_NE(germanTitle, englishTitle);
  EXPECT_TRUE(sync->windowTitle().startsWith(germanTitle)) << sync->windowTitle().toStdString();
  EXPECT_EQ(sync->font().pointSize(), chosen);
  // The final box opens after the run, so its text is already German. One file was listed and one
  // saved.
  EXPECT_TRUE(boxes.seen().back().text.startsWith(FormatText(Text(_DlgSyncSettingsFiles27), {"1", "1"})))
      << "the count is told in the new language: " << boxes.seen().back().text.toStdString();
  EXPECT_EQ(sync->LastResult().saved, 1);
}
