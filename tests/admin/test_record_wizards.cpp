// The test, repair and sorting wizards driven as a user would: from the main
// menu, with answered file dialogs, over record files written through the
// record classes.

#include "admin/ui/observer_list_update_wizard.h"
#include "admin/ui/observer_list_window.h"
#include "records/drift_data_files.h"
#include "records/observer_list.h"
#include "records/single_drift_file.h"
#include "admin/ui/record_compare_wizard.h"
#include "admin/ui/record_convert_wizard.h"
#include "admin/ui/record_export_wizard.h"
#include "admin_window_test_support.h"
#include "drift_file_fixtures.h"
#include "admin/ui/record_repair_wizard.h"
#include "admin/ui/record_sort_wizard.h"
#include "admin/ui/record_test_wizard.h"

#include "../records/record_file_fixtures.h"
#include "app/ui/main_window.h"
#include "drifts/ui/dialog_visibility_drift_columns.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "base/ui/text_view.h"
#include "base/ui/sound_player.h"
#include "frame_test_util.h"
#include "settings/config.h"
#include "settings/config_admin_tools.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QDialog>
#include <QApplication>

#include <deque>

namespace {

using admintest::Chimes;
using admintest::DialogAnswers;
using admintest::WriteDriftDataFile;
using admintest::WriteSingleDriftFile;
using frametest::PortableRun;
using frametest::ProgramFolder;
using recordfiles::Days;
using recordfiles::WriteFixture;

// Answers every message box that comes up with the next answer of the list
// (the boxes of a run are asked from the worker through the window).
class MessageBoxAnswers {
 public:
  // A box opened with exec() blocks the code that opened it, so a test can't answer it in line.
  // The timer keeps firing inside the box's own event loop and closes it from there. Create the
  // object before the run starts, and let it go out of scope before another set of answers is
  // wanted.
  explicit MessageBoxAnswers(std::deque<int> answers) : mAnswers(std::move(answers)) {
    mTimer.setInterval(20);
    QObject::connect(&mTimer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<TDialogMessageBox*>(QApplication::activeModalWidget());
      // A tick without a message box uses up no answer, so the list stays in step with the
      // questions however long the run takes between them. Once the list is empty, a further box
      // is left open; a run that asks more often than planned then shows up as a timeout in Run().
      if (!box || mAnswers.empty()) return;
      ++mAsked;
      const int answer = mAnswers.front();
      mAnswers.pop_front();
      // The answer becomes the box's result, as if its button had been pressed. It is taken off
      // the list first, so the next box gets the next entry: with {mrNo, mrYes} the first question
      // is refused and the second accepted.
      box->done(answer);
    });
    mTimer.start();
  }
  // Counts boxes answered, not answers given to the constructor. Tests compare it with the
  // expected number of questions after the run.
  int asked() const { return mAsked; }

 private:
  QTimer mTimer;
  std::deque<int> mAnswers;
  int mAsked = 0;
};

// Every test gets its own main window, switched to Jupiter, and its own folder for record files.
// Wizards are opened through the menu and driven by calling their click handlers directly, so a
// handler can be used while its page isn't the current one.
class RecordWizardWindows : public ::testing::Test {
 protected:
  void SetUp() override { StartProgram(); }
  // A test may have destroyed the window itself, so the pointer can be null here. Closing comes
  // before the destruction of the members, so the window goes through its normal end.
  void TearDown() override {
    if (mWindow) mWindow->close();
  }
  // Kept apart from SetUp() so that Restart() can repeat it. The body is chosen first because the
  // tests read the settings stored under _Jupiter and expect the pages to show what belongs to
  // that body.
  void StartProgram() {
    mWindow = std::make_unique<TDialogHauptfenster>();
    ASSERT_TRUE(mWindow->RunMenuCommand(QStringLiteral("Jupiter1")));
  }
  // The old window is destroyed before the new one is built, so the second start finds only what
  // the first one left on disk. The program folder and mFolder live on. Wizard pointers taken
  // before this call are dead afterwards.
  void Restart() {
    mWindow->close();
    mWindow.reset();
    StartProgram();
  }
  // Runs the menu command and looks for the window it opened. subWindowList() gives the windows in
  // creation order and the loop keeps the last match, so the newest window of class W is returned
  // even when an older one is still open. Without a match the result is null, which callers have
  // to check: a failed EXPECT doesn't end the test.
  template <class W>
  W* Open(const char* command) {
    EXPECT_TRUE(mWindow->RunMenuCommand(QString::fromLatin1(command)));
    W* found = nullptr;
    for (QMdiSubWindow* sub : mWindow->MdiArea()->subWindowList())
      if (auto* w = qobject_cast<W*>(sub->widget())) found = w;
    return found;
  }
  // Expected texts come from the program's own string table, not from literals, so the checks
  // follow whatever wording is loaded. They go through mWindow and therefore need a living main
  // window.
  QString Text(TStringID id) const { return mWindow->Config()->GetIDString(id); }
  QString Format(TStringID id, const QStringList& args) const { return FormatText(Text(id), args); }
  // A measurement conversion on its run page whose target "Jup123.mes" in
  // target exists already (it holds one record of day 5).
  TDialogKonvertierung* ConversionOverAnExistingTarget(const QString& target) {
    // Prepares the replace question: converting Jup123.MEA yields Jup123.mes, and that name is
    // already taken in target. The existing record is of day 5 and the source holds days 0 and 1,
    // so a later look at the dates tells which of the two files survived.
    auto* w = Open<TDialogKonvertierung>("ConvertMea");
    const QString a = mFolder.file("Jup123.MEA");
    // The steps are chained so that the first failure skips the rest and returns null. ASSERT
    // macros can't be used here because the function returns a value; the callers assert on the
    // pointer instead.
    if (!w || !WriteFixture(a, Days({0, 1})) || !QDir().mkpath(target) ||
        !WriteFixture(target + "/Jup123.mes", Days({5})))
      return nullptr;
    DialogAnswers dialogs;
    dialogs.Then({a});
    w->ButtonAddClick();
    // The first Next leads from the files to the options, the second to the run page. Nothing has
    // started yet: a third Next would do that, and it needs the target folder chosen below.
    w->ButtonNextClick();
    w->ButtonNextClick();
    dialogs.Then({target});
    w->ButtonSelectClick();
    return w;
  }
  // Splitting an empty memo gives a list with one empty string, so last() is valid even when
  // nothing was written.
  static QStringList Memo(const TDialogRecordWizard& w) { return w.RunMemo()->toPlainText().split(QLatin1Char('\n')); }
  // Expects the wizard to be on its run page, idle and with Next enabled; on another page Next
  // would only turn the page. It returns after a cancelled run as well as after a completed one,
  // so callers look at IsFinished() or LastRun(). The ASSERT leaves only this function, not the
  // calling test.
  static void Run(TDialogRecordWizard& w) {
    w.ButtonNextClick();
    ASSERT_TRUE(testutil::WaitFor([&] { return !w.IsRunning(); }, 30000));
  }

  // The order matters: folders are set up before any window exists, and since members are
  // destroyed in reverse, the main window goes while its folders are still there.
  ProgramFolder mProgram;
  PortableRun mPortable;
  testutil::TempFolder mFolder;
  std::unique_ptr<TDialogHauptfenster> mWindow;
  Chimes mChimes;
};

}  // namespace

// One pass through the life of a wizard: paging, a run page with nothing to do, choosing files, a
// run, saving the protocol, a reset by an option, a second run, closing, and a restart. The single
// DialogAnswers object collects the requests of both program starts.
TEST_F(RecordWizardWindows, TestWizardWalksItsPagesRunsAndRemembersItsFolder) {
  auto* w = Open<TDialogTest>("TestMea");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), Text(_DlgTest_17));
  EXPECT_EQ(w->ActivePage(), TDialogRecordWizard::kFilesPage);
  EXPECT_FALSE(w->ButtonBack()->isEnabled());
  w->ButtonNextClick();
  EXPECT_EQ(w->ActivePage(), TDialogRecordWizard::kOptionsPage);
  EXPECT_TRUE(w->CheckErrors()->isChecked());
  EXPECT_FALSE(w->CheckWarnings()->isChecked());
  EXPECT_FALSE(w->GroupWarnings()->isEnabled());
  // isVisibleTo() asks whether the box would be shown once w is, so the check also holds when the
  // window itself isn't on screen. The Saturn box must stay hidden because the fixture has chosen
  // Jupiter.
  EXPECT_TRUE(w->TestBox(kRegionLatitudeBox)->isVisibleTo(w));
  EXPECT_FALSE(w->TestBox(kRegionLatitudeSaturnBox)->isVisibleTo(w));
  EXPECT_FALSE(w->TestBox(10)->isVisibleTo(w));  // no instrument test for measurements
  w->ButtonNextClick();
  EXPECT_EQ(w->ActivePage(), TDialogRecordWizard::kRunPage);
  // No files: nothing to start, and the page says why.
  EXPECT_EQ(w->ButtonNext()->text(), Text(_DlgTest_10));
  EXPECT_FALSE(w->ButtonNext()->isEnabled());
  EXPECT_FALSE(w->ProgressBar()->isEnabled());
  EXPECT_TRUE(w->StartHint()->isVisibleTo(w));
  EXPECT_EQ(w->StartHint()->text(), Text(_DlgConvertingNoFilesChosen));

  // The variables run against the names: a is b.mea and b is A.mea. They are handed over as {a, b}
  // and must come back as {b, a}, which shows that the wizard sorts and doesn't just keep the
  // order of the choice.
  const QString a = mFolder.file("b.mea"), b = mFolder.file("A.mea");
  ASSERT_TRUE(WriteFixture(a, Days({0, 1})));
  ASSERT_TRUE(WriteFixture(b, Days({2})));
  DialogAnswers dialogs;
  dialogs.Then({a, b});
  w->ButtonAddClick();
  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_EQ(dialogs.requests()[0].mTitle, Text(_DlgTest_19));
  EXPECT_EQ(w->FileList()->count(), 2);
  EXPECT_EQ(w->FilesToConvert(), (QStringList{b, a}));  // sorted without regard to case
  EXPECT_EQ(w->MemoCurVerz()->text(), mFolder.path());
  EXPECT_TRUE(w->ButtonNext()->isEnabled());
  EXPECT_FALSE(w->StartHint()->isVisibleTo(w));

  Run(*w);
  EXPECT_TRUE(w->IsFinished());
  EXPECT_EQ(w->LastRun().mTestedFiles, 2);
  // Two records in the first file and one in the second.
  EXPECT_EQ(w->LastRun().mRecords, 3);
  EXPECT_EQ(mChimes.count(), 1);
  EXPECT_EQ(w->ProgressBar()->maximum(), 1);
  EXPECT_EQ(w->ButtonNext()->text(), Text(_DlgConverting_16));
  EXPECT_FALSE(w->ButtonCancel()->isEnabled());
  EXPECT_TRUE(w->ButtonSaveProtocol()->isEnabled());
  const QStringList memo = Memo(*w);
  EXPECT_TRUE(memo.contains(Format(_DlgConverting_26, {b}) + Text(_DlgConverting_Done)));
  // The expected number is taken from the result of the run, so the line only has to agree with
  // LastRun(), whatever the test finds in the fixture files.
  EXPECT_EQ(memo.last(), Format(_DlgTest_21a, {QString::number(w->LastRun().mErrors)}));
  // Fetched before saving, because its number of lines is what the saved bytes are measured
  // against.
  const QStringList protocol = w->ProtocolFile();
  EXPECT_TRUE(protocol[0].startsWith(QStringLiteral("Taliskor ")));

  // Saved as UTF-8 with byte-order mark and CR LF, the extension added.
  dialogs.Then({mFolder.file("test protocol")});
  w->ButtonSaveProtocolClick();
  const QByteArray saved = mFolder.read("test protocol.txt");
  ASSERT_TRUE(saved.startsWith("\xEF\xBB\xBF"));
  // Every line, the last one too, ends in CR LF. Equal counts for "\r\n" and for '\n' alone mean
  // that no bare line feed has slipped in: ten protocol lines would give ten of each.
  EXPECT_EQ(saved.count("\r\n"), protocol.size());
  EXPECT_EQ(saved.count('\n'), protocol.size());

  // A tick resets the finished run; after a finished run Next closes.
  w->TestBox(3)->click();
  // Results belong to the options they were made with, so changing one option puts the wizard back
  // to idle, empties the memo and blocks saving. Next then starts a run again and no longer closes
  // the window.
  EXPECT_FALSE(w->IsFinished());
  EXPECT_TRUE(w->RunMemo()->toPlainText().isEmpty());
  EXPECT_FALSE(w->ButtonSaveProtocol()->isEnabled());
  Run(*w);
  ASSERT_TRUE(w->IsFinished());
  // A QPointer turns null when its widget is destroyed, which makes the end of the window
  // observable without touching w. Destruction may come later than the click, hence the wait.
  QPointer<TDialogTest> gone(w);
  w->ButtonNextClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return gone.isNull(); }));

  // The folder is offered again after a restart.
  EXPECT_EQ(mWindow->Config()->Data(_Jupiter).mAdminToolsConfig->mDataTest_MEA_DirAbsolut_WIDE, mFolder.path());
  Restart();
  auto* again = Open<TDialogTest>("TestMea");
  ASSERT_NE(again, nullptr);
  again->ButtonAddClick();
  // Requests 0 and 1 were the first Add and the saving of the protocol, so the reopened wizard's
  // dialog is number 2. No answer is queued for it; only the folder it starts in is of interest.
  ASSERT_EQ(dialogs.requests().size(), 3u);
  EXPECT_EQ(dialogs.requests()[2].mInitialFolder, mFolder.path());
}

TEST_F(RecordWizardWindows, UncheckingAGroupDisablesItsBoxesAndKeepsTheirTicks) {
  auto* w = Open<TDialogTest>("TestSel");
  ASSERT_NE(w, nullptr);
  // One box is unticked beforehand and box 1 is left ticked. If switching the group off and on
  // reset all boxes to the same state, one of the two checks at the end would fail.
  w->TestBox(0)->setChecked(false);
  w->CheckErrors()->click();
  EXPECT_FALSE(w->GroupErrors()->isEnabled());
  EXPECT_FALSE(w->TestBox(1)->isEnabled());
  w->CheckErrors()->click();
  EXPECT_TRUE(w->TestBox(1)->isEnabled());
  EXPECT_TRUE(w->TestBox(1)->isChecked());
  EXPECT_FALSE(w->TestBox(0)->isChecked());
}

TEST_F(RecordWizardWindows, EveryKindOfFileIsTestedThroughItsMenuItem) {
  struct Case {
    const char* command;
    const char* file;
  };
  DialogAnswers dialogs;
  // Each menu command is paired with a file of its own record kind. All three files hold three
  // records, so the same expectations serve every case.
  for (const Case& c : {Case{"TestCmt", "t.cmt"}, Case{"TestSel", "s.wse"}, Case{"TestPav", "p.pav"}}) {
    SCOPED_TRACE(c.command);
    const QString f = mFolder.file(QString::fromLatin1(c.file));
    ASSERT_TRUE(WriteFixture(f, Days({0, 1, 2})));
    auto* w = Open<TDialogTest>(c.command);
    ASSERT_NE(w, nullptr);
    dialogs.Then({f});
    w->ButtonAddClick();
    w->ButtonNextClick();
    w->ButtonNextClick();
    Run(*w);
    EXPECT_EQ(w->LastRun().mTestedFiles, 1);
    EXPECT_EQ(w->LastRun().mRecords, 3);
    // Closes this wizard before the next kind is opened. Should it still be in the window list by
    // then, Open() returns the newer one.
    w->ButtonCancelClick();
  }
}

TEST_F(RecordWizardWindows, AddFilesAddsToTheChoiceAndListsAFileOnce) {
  auto* w = Open<TDialogSortierung>("SortMea");
  ASSERT_NE(w, nullptr);
  QStringList files;
  for (const char* n : {"a.mea", "b.mea", "c.mea"}) {
    files << mFolder.file(QLatin1String(n));
    ASSERT_TRUE(WriteFixture(files.last(), Days({0})));
  }
  DialogAnswers dialogs;
  dialogs.Then({files[1]});
  w->ButtonAddClick();
  // The second choice comes in reverse order and repeats b.mea, which is already listed. The
  // result has to be a, b, c with b once, so adding merges and sorts and doesn't replace the
  // earlier choice.
  dialogs.Then({files[2], files[1], files[0]});
  w->ButtonAddClick();
  EXPECT_EQ(w->FilesToConvert(), files);
  EXPECT_EQ(w->FileList()->count(), 3);
}

TEST_F(RecordWizardWindows, RepairWizardsWriteReferenceLinesWhereRecordsHaveThem) {
  DialogAnswers dialogs;
  // The third value tells whether the protocol has a line about references. It is false for the
  // timing file t.cmt and true for the two others.
  for (const auto& [command, file, references] :
       {std::tuple{"RepCmt", "t.cmt", false}, std::tuple{"RepMea", "m.mea", true},
        std::tuple{"RepSel", "s.wse", true}}) {
    SCOPED_TRACE(command);
    const QString f = mFolder.file(QString::fromLatin1(file));
    ASSERT_TRUE(WriteFixture(f, Days({0, 1})));
    auto* w = Open<TDialogReparatur>(command);
    ASSERT_NE(w, nullptr);
    dialogs.Then({f});
    w->ButtonAddClick();
    w->ButtonNextClick();  // no options page
    EXPECT_EQ(w->ActivePage(), TDialogRecordWizard::kRunPage);
    EXPECT_EQ(w->ButtonNext()->text(), Text(_DlgRepair_10));
    Run(*w);
    EXPECT_TRUE(w->IsFinished());
    EXPECT_EQ(w->LastRun().mRepairedFiles, 1);
    const TRecordRepairCounts& c = w->LastRun().mCounts;
    // The line is built with the counts of this very run, so it would match if it were there.
    // Comparing contains() with the flag checks both directions: present where expected and absent
    // where not.
    EXPECT_EQ(
        w->ProtocolFile().contains(Format(_DlgConverting_21e, {QString::number(c.numberOfRepairedRecordsReferences),
                                                               QString::number(c.numberOfValidReferences)})),
        references);
    w->ButtonCancelClick();
  }
}

TEST_F(RecordWizardWindows, SortWizardStartsWithTheStandardAndKeepsTheKeysOfItsRun) {
  auto* w = Open<TDialogSortierung>("SortMea");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->RadioBtnSortTaliskor()->isChecked());
  EXPECT_EQ(w->RadioBtnSortTaliskor()->text(), Text(_DlgSortierung_33MEA));
  const TClassConfig& c = *mWindow->Config();
  // Builds the text the wizard shows for three sorting keys: a leading line break, then the
  // pattern with the first two descriptions each ending in a line break and the third without one.
  auto keysText = [&](TSortingCriterion a, TSortingCriterion b, TSortingCriterion d) {
    return QStringLiteral("\n") + FormatText(Text(_DlgSortierung_37), {c.GetSortingCriterionDescription(a) + '\n',
                                                                       c.GetSortingCriterionDescription(b) + '\n',
                                                                       c.GetSortingCriterionDescription(d)});
  };
  EXPECT_EQ(w->ExtSortingCtritDscr()->toPlainText(), keysText(_scJD, _scLatitude, _scLongitude));
  EXPECT_FALSE(w->ExtSortingCtritDscr()->isEnabled());
  EXPECT_FALSE(w->BtnDefExtSortCrit()->isEnabled());
  EXPECT_FALSE(w->ButtonShowProtocol()->isVisibleTo(w));

  // Saving before any run: head, option lines and separator only.
  DialogAnswers dialogs;
  dialogs.Then({mFolder.file("empty.txt")});
  w->ButtonSaveProtocolClick();
  // mid(3) drops the three bytes of the byte-order mark before decoding, so the text starts with
  // the head of the protocol.
  const QString empty = QString::fromUtf8(mFolder.read("empty.txt").mid(3));
  EXPECT_TRUE(empty.endsWith(QString(78, QLatin1Char('-')) + "\r\n\r\n") || empty.endsWith(QString(78, '-') + "\r\n"))
      << empty.toStdString();
  // The saved file uses CR LF where the window's text has a plain line feed, so the expected keys
  // are put together again here and keysText() can't be reused.
  EXPECT_TRUE(
      empty.contains(c.GetIDStringWithoutUnderline(_DlgSortierung_34a) + "\r\n\r\n" +
                     FormatText(Text(_DlgSortierung_37), {c.GetSortingCriterionDescription(_scJD) + "\r\n",
                                                          c.GetSortingCriterionDescription(_scLatitude) + "\r\n",
                                                          c.GetSortingCriterionDescription(_scLongitude)})));

  const QString f = mFolder.file("m.mea");
  // Written out of order, so the dates read back after the run show that the file itself has been
  // sorted: 3, 1, 2 becomes 1, 2, 3.
  ASSERT_TRUE(WriteFixture(f, Days({3, 1, 2})));
  dialogs.Then({f});
  w->ButtonAddClick();
  w->ButtonNextClick();
  // This choice decides which keys the run uses, and the extended sorting further down is expected
  // to start from them.
  w->RadioBtnSortPCKIRVA()->click();
  w->ButtonNextClick();
  Run(*w);
  EXPECT_TRUE(w->IsFinished());
  EXPECT_EQ(recordfiles::ReadDates(f), Days({1, 2, 3}));
  // One file: a bar with a step, not a busy indicator, full at the end.
  EXPECT_GT(w->ProgressBar()->maximum(), w->ProgressBar()->minimum());
  // The value is compared with the bar's own maximum, so the check doesn't depend on how many
  // steps the bar is given.
  EXPECT_EQ(w->ProgressBar()->value(), w->ProgressBar()->maximum());
  const QStringList memo = Memo(*w);
  EXPECT_EQ(memo.mid(memo.size() - 2),
            (QStringList{Format(_DlgSortierung_21, {"1", "1"}), Format(_DlgSortierung_21a, {"0"})}));
  w->ButtonBackClick();
  w->RadioBtnExtendedSorting()->click();
  // Extended sorting takes over the keys of the run just made, which sorted by _scJD alone, and
  // not the three standard keys shown when the wizard opened.
  EXPECT_EQ(w->ExtSortingCtritDscr()->toPlainText(), keysText(_scJD, _scNoCriterion, _scNoCriterion));
  EXPECT_TRUE(w->BtnDefExtSortCrit()->isEnabled());
  EXPECT_FALSE(w->IsFinished());

  // Keys defined and the dialog cancelled: the keys stay, the wizard is reset all the same.
  w->ButtonNextClick();
  // A finished run is needed again at this point; otherwise the reset expected at the end couldn't
  // be told from a wizard that was idle all along.
  Run(*w);
  ASSERT_TRUE(w->IsFinished());
  w->ButtonBackClick();
  bool sawDialog = false;
  // Has to be queued before the click, because the click returns only when the modal dialog has
  // ended. The zero timer fires inside the dialog's event loop and rejects it.
  QTimer::singleShot(0, [&] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      sawDialog = true;
      d->reject();
    }
  });
  w->BtnDefExtSortCrit()->click();
  EXPECT_TRUE(sawDialog);
  EXPECT_EQ(w->Criteria(), PCKIRVASortingKeys());
  EXPECT_FALSE(w->IsFinished());
}

// Two wizards change different entries of the same settings. Each must write back only its own, or
// the one destroyed last would undo what the first has stored.
TEST_F(RecordWizardWindows, TwoWizardsOpenAtOnceKeepEachOthersFolders) {
  const QString sub = mFolder.path() + "zwei/";
  ASSERT_TRUE(QDir().mkpath(sub));
  const QString a = mFolder.file("a.mea"), b = sub + "b.cmt";
  ASSERT_TRUE(WriteFixture(a, Days({0})));
  ASSERT_TRUE(WriteFixture(b, Days({0})));
  auto* first = Open<TDialogTest>("TestMea");
  auto* second = Open<TDialogSortierung>("SortCmt");
  ASSERT_TRUE(first && second);
  DialogAnswers dialogs;
  dialogs.Then({a});
  first->ButtonAddClick();
  dialogs.Then({b});
  second->ButtonAddClick();
  QPointer<TDialogRecordWizard> p1(first), p2(second);
  // The first wizard is fully gone before the second is cancelled. This fixes the order of the two
  // writes, so the later one has the chance to overwrite the earlier.
  first->ButtonCancelClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return p1.isNull(); }));
  second->ButtonCancelClick();  // destroyed last
  ASSERT_TRUE(testutil::WaitFor([&] { return p2.isNull(); }));
  const TClassConfigAdminTools& ats = *mWindow->Config()->Data(_Jupiter).mAdminToolsConfig;
  EXPECT_EQ(ats.mDataTest_MEA_DirAbsolut_WIDE, mFolder.path());
  EXPECT_EQ(ats.mFileSorting_CMT_DirAbsolut_WIDE, sub);
}

TEST_F(RecordWizardWindows, ARunningWizardRefusesToCloseOrPageAndAsksBeforeASortStops) {
  QStringList files;
  for (const char* n : {"a.mea", "b.mea", "c.mea"}) {
    files << mFolder.file(QString::fromLatin1(n));
    ASSERT_TRUE(WriteFixture(files.last(), Days({3, 1, 2})));
  }
  auto* w = Open<TDialogSortierung>("SortMea");
  ASSERT_NE(w, nullptr);
  DialogAnswers dialogs;
  dialogs.Then(files);
  w->ButtonAddClick();
  w->ButtonNextClick();
  w->ButtonNextClick();
  // The answer is queued before the run starts, since the question will block inside
  // ButtonCancelClick().
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbNo);
  // The run has begun and ends only through the window's event loop.
  w->ButtonNextClick();
  // Run() isn't used in this test because it would wait for the end. The checks that follow need
  // the wizard while it is running: no closing, no paging and no change of options.
  ASSERT_TRUE(w->IsRunning());
  EXPECT_FALSE(w->close());
  EXPECT_FALSE(w->ButtonBack()->isEnabled());
  EXPECT_FALSE(w->ButtonNext()->isEnabled());
  EXPECT_FALSE(w->PageControl()->tabBar()->isEnabled());
  EXPECT_FALSE(w->RadioBtnSortPCKIRVA()->isEnabled());
  EXPECT_EQ(w->ButtonCancel()->text(), Text(_DlgConverting_22a));
  w->ButtonCancelClick();  // the sort's question, answered No: the run goes on
  ASSERT_TRUE(testutil::WaitFor([&] { return !w->IsRunning(); }, 30000));
  // One box in all: the refused close() above didn't ask anything, only the Cancel button did.
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].text, Text(_DlgSelection90));
  EXPECT_TRUE(w->IsFinished());
  // All three files are sorted although Cancel was pressed, because the question was answered with
  // No.
  EXPECT_EQ(w->LastRun().mSorted, 3);
  EXPECT_EQ(mChimes.count(), 1);
}

TEST_F(RecordWizardWindows, EscapeClosesAnIdleWizardOnlyWhenTheSettingsAllowIt) {
  // The key goes to the file list, where the focus of a user would be. Qt passes a key event that
  // a widget doesn't accept on to its parent, and so it can reach the wizard.
  auto pressEscape = [](QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  };
  mWindow->Config()->mGlobalData9.mCloseWindowWithESCKey = false;
  auto* kept = Open<TDialogReparatur>("RepMea");
  ASSERT_NE(kept, nullptr);
  // This first wizard stays open for the rest of the test. It shows at the end that Escape closed
  // only the window that received it.
  QPointer<TDialogRecordWizard> keptAlive(kept);
  pressEscape(kept->FileList());
  // Nothing is supposed to happen here, so there is no condition to wait for. The short spell of
  // event processing gives a deferred close the time to show itself.
  testutil::ProcessEventsFor(50);
  EXPECT_FALSE(keptAlive.isNull());

  mWindow->Config()->mGlobalData9.mCloseWindowWithESCKey = true;
  auto* closing = Open<TDialogReparatur>("RepSel");
  ASSERT_NE(closing, nullptr);
  QPointer<TDialogRecordWizard> gone(closing);
  pressEscape(closing->FileList());
  ASSERT_TRUE(testutil::WaitFor([&] { return gone.isNull(); }));
  EXPECT_FALSE(keptAlive.isNull());
}

TEST_F(RecordWizardWindows, ACancelledTestEndsIdleAndCanBeStartedAgain) {
  // A first file long enough that Cancel, pressed at once, reaches it mid-way.
  std::vector<double> many(20000);
  // Spaces the records 0.01 day apart, so the dates rise steadily: the last of the 20000 lies
  // 199.99 days after the first.
  for (size_t i = 0; i < many.size(); ++i) many[i] = recordfiles::kDay0 + double(i) * 0.01;
  QStringList files{mFolder.file("a.mea"), mFolder.file("b.mea"), mFolder.file("c.mea")};
  ASSERT_TRUE(WriteFixture(files[0], many));
  ASSERT_TRUE(WriteFixture(files[1], Days({0})));
  ASSERT_TRUE(WriteFixture(files[2], Days({0})));
  auto* w = Open<TDialogTest>("TestMea");
  ASSERT_NE(w, nullptr);
  DialogAnswers dialogs;
  dialogs.Then(files);
  w->ButtonAddClick();
  w->ButtonNextClick();
  w->ButtonNextClick();
  // The third Next starts the run. It is pressed directly and not through Run(), so that Cancel
  // can follow while the first file is still being read.
  w->ButtonNextClick();
  ASSERT_TRUE(w->IsRunning());
  w->ButtonCancelClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return !w->IsRunning(); }, 60000));
  EXPECT_FALSE(w->IsFinished());
  // A file broken off half-way doesn't count as tested. The memo accordingly reports 0 of the 3
  // files.
  EXPECT_EQ(w->LastRun().mTestedFiles, 0);
  EXPECT_TRUE(w->ProtocolFile().contains(Text(_DlgTest_13)));
  // Cancel ends the whole run and not just the current file: the second file's name doesn't turn
  // up anywhere in the protocol.
  EXPECT_FALSE(w->ProtocolFile().join('\n').contains(files[1]));
  EXPECT_TRUE(Memo(*w).contains(Format(_DlgTest_21, {"0", "3"})));
  // Unlike a finished run, after which Next closes the window, a cancelled one leaves the start
  // text on the button, and the wizard is ready to go again from the same page with the same
  // files.
  EXPECT_EQ(w->ButtonNext()->text(), Text(_DlgTest_10));
  EXPECT_TRUE(w->ButtonNext()->isEnabled());
  EXPECT_TRUE(w->ButtonShowProtocol()->isEnabled());
  EXPECT_EQ(mChimes.count(), 1);
  // The long first file only served to catch Cancel mid-way; a short one keeps the second run quick under sanitizers.
  ASSERT_TRUE(WriteFixture(files[0], Days({0, 1})));
  // The wizard still holds the three paths, and the first now leads to the short file. All three
  // must be tested, so nothing of the cancelled run may linger.
  Run(*w);
  EXPECT_TRUE(w->IsFinished());
  EXPECT_EQ(w->LastRun().mTestedFiles, 3);
}

TEST_F(RecordWizardWindows, ConversionNeedsATargetFolderAndAsksBeforeReplacingOnTheWindowsThread) {
  auto* w = Open<TDialogKonvertierung>("ConvertMea");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), Text(_DlgConverting_17));
  // The extension is in capitals on purpose, and the name keeps its own case in the target:
  // Jup123.MEA becomes Jup123.mes.
  const QString a = mFolder.file("Jup123.MEA"), b = mFolder.file("b.mea");
  ASSERT_TRUE(WriteFixture(a, Days({0, 1})));
  ASSERT_TRUE(WriteFixture(b, Days({2})));
  DialogAnswers dialogs;
  dialogs.Then({a, b});
  w->ButtonAddClick();
  w->ButtonNextClick();
  EXPECT_EQ(w->ActivePage(), TDialogRecordWizard::kOptionsPage);
  EXPECT_TRUE(w->EditZielVerz()->isReadOnly());
  EXPECT_TRUE(w->CheckTestData()->isVisibleTo(w));
  w->ButtonNextClick();
  // No target folder: nothing to start.
  EXPECT_EQ(w->ButtonNext()->text(), Text(_DlgConverting_10));
  EXPECT_FALSE(w->ButtonNext()->isEnabled());

  const QString target = mFolder.path() + "neu";
  ASSERT_TRUE(QDir().mkpath(target));
  dialogs.Then({target});
  // The button sits on the options page, but its handler can be called from the run page. Next
  // must become available at once, without paging back and forth.
  w->ButtonSelectClick();
  EXPECT_EQ(dialogs.requests().back().mMode, TFileDialogRequest::SelectFolder);
  EXPECT_EQ(w->EditZielVerz()->text(), target);
  EXPECT_TRUE(w->ButtonNext()->isEnabled());
  Run(*w);
  EXPECT_TRUE(w->IsFinished());
  EXPECT_EQ(w->LastRun().mConvertedFiles, 2);
  EXPECT_EQ(recordfiles::ReadDates(target + "/Jup123.mes"), Days({0, 1}));
  EXPECT_EQ(Memo(*w).last(), Format(_DlgConverting_21a, {"0"}));

  // Again: the targets exist; Yes to all at the first question holds for the run.
  w->CheckTestData()->click();
  // The option was clicked only to bring the finished wizard back to idle; without that, Next
  // would close the window and not start a second run.
  EXPECT_FALSE(w->IsFinished());
  {
    // Two answers are supplied for two existing targets, though only one may be used. If the
    // wizard asked for each file, asked() would read 2 and the test would fail at once, not hang
    // at an unanswered box.
    MessageBoxAnswers boxes({mrYesToAll, mrYesToAll});
    Run(*w);
    EXPECT_EQ(boxes.asked(), 1);
  }
  EXPECT_TRUE(w->IsFinished());
  EXPECT_EQ(w->LastRun().mConvertedFiles, 2);
  // The next run asks again; Cancel ends it idle.
  w->CheckTestData()->click();
  {
    // The earlier Yes to all must not carry over, so the question has to come again. Cancel ends
    // the run there, and no second box follows for the other file.
    MessageBoxAnswers boxes({mrCancel});
    Run(*w);
    EXPECT_EQ(boxes.asked(), 1);
  }
  EXPECT_FALSE(w->IsFinished());
  EXPECT_TRUE(w->LastRun().mCancelled);
  EXPECT_TRUE(Memo(*w).contains(Text(_DlgConverting_13)));

  // The protocol's save dialog starts in the target folder; the folders are remembered.
  w->ButtonSaveProtocolClick();
  // The request is recorded even though no answer was queued for this dialog. Its starting folder
  // is the target folder and not the folder of the source files.
  EXPECT_EQ(dialogs.requests().back().mInitialFolder, target);
  // The target folder is in the settings while the wizard is still open. The same entry is read
  // again through the main window below, after w has been destroyed.
  const auto& admin = *w->Config().Data(_Jupiter).mAdminToolsConfig;
  EXPECT_EQ(admin.mDataConversion_MEA_DestDirAbsolut_WIDE, target);
  QPointer<TDialogKonvertierung> gone(w);
  w->ButtonCancelClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return gone.isNull(); }));
  EXPECT_EQ(mWindow->Config()->Data(_Jupiter).mAdminToolsConfig->mDataConversion_MEA_DestDirAbsolut_WIDE, target);
}

// The replace question waits on the window's thread while the worker waits
// for its answer: ending the program there must stop the run, not wait on it.
TEST_F(RecordWizardWindows, EndingTheProgramAtAConversionsReplaceQuestionStopsTheRunAndKeepsTheSettings) {
  // The window has to be visible first, because its disappearing is the sign that the program has
  // ended.
  mWindow->show();
  const QString target = mFolder.path() + "neu";
  auto* w = ConversionOverAnExistingTarget(target);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->ButtonNext()->isEnabled());
  // Changed in memory only. Finding 321 in the settings file afterwards proves that ending the
  // program has written the settings in spite of the interrupted run.
  mWindow->Config()->mGlobalData.mTextViewLeft = 321;

  QString replaceQuestion;
  frametest::BoxAnswerer boxes;
  // The callback leaves the replace question unanswered, so the worker is still waiting when the
  // main window is asked to close.
  boxes.Then([&](TDialogMessageBox& box) {
    replaceQuestion = box.MessageText()->text();
    // Asks first, then waits for the run (outside the answerer's own timer).
    QTimer::singleShot(0, mWindow.get(), [this] { EXPECT_FALSE(mWindow->close()); });
  });
  // Answers the second box, in which the main window asks whether the running work may be stopped.
  boxes.ThenClick(tkbYes);
  w->ButtonNextClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return !mWindow->isVisible(); }, 10000));
  EXPECT_TRUE(replaceQuestion.contains("Jup123.mes"));
  // First the replace question, then the one about stopping the run. A further box would mean that
  // the run had gone on asking.
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_EQ(boxes.seen()[1].text, Text(_MainExitStopsRuns));
  // The file holds the change before any window is torn down.
  TClassConfig stored(false, false);
  // Loads the file into a settings object of its own, so the value can't come from the main
  // window's memory.
  ASSERT_TRUE(stored.LoadData(TClassConfig::GetConfigFilePath()));
  EXPECT_EQ(stored.mGlobalData.mTextViewLeft, 321);
  // The target was left as it was, and the frame goes without waiting.
  EXPECT_EQ(recordfiles::ReadDates(target + "/Jup123.mes"), Days({5}));
  // Destroyed here and not in TearDown(), so that a frame still waiting for the run would be
  // caught within this test.
  mWindow.reset();
}

// The run reads the window's texts on its worker: a font chosen meanwhile
// reaches the window when the run has ended.
TEST_F(RecordWizardWindows, AFontChangeDuringARunReachesTheWindowWhenTheRunEnds) {
  auto* w = ConversionOverAnExistingTarget(mFolder.path() + "neu");
  ASSERT_NE(w, nullptr);
  const int before = w->font().pointSize();
  const int chosen = before + 7;
  int duringRun = -1;
  // The replace question serves as a fixed point in the middle of the run. While it is open the
  // run can't have ended, so the font is sure to change during it.
  frametest::BoxAnswerer boxes;
  boxes.Then([&](TDialogMessageBox& box) {
    mWindow->Config()->mDialogFont.mData.mSize = chosen;
    w->Repaint();
    // Read straight after Repaint(), while the question is still open. The old size must still be
    // in force; only when Run() has returned may the new one be seen.
    duringRun = w->font().pointSize();
    box.done(mrYes);
  });
  Run(*w);
  // Makes sure the callback was used. Without a question the font would never have been changed,
  // and the later checks would say nothing about a change during a run.
  EXPECT_TRUE(boxes.done());
  EXPECT_EQ(duringRun, before);
  EXPECT_EQ(w->font().pointSize(), chosen);
}

TEST_F(RecordWizardWindows, AverageConversionOffersNeitherTestNorRepair) {
  auto* w = Open<TDialogKonvertierung>("ConvertPAV");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->CheckTestData()->isVisibleTo(w));
  EXPECT_FALSE(w->CheckRepairData()->isVisibleTo(w));
}

TEST_F(RecordWizardWindows, ExportWritesEachFormatWithDistinctDbaseNamesAndNoSkipsOnlyThatFile) {
  auto* w = Open<TDialogExport>("ExportMEA");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), Text(_DlgExport_MEA));
  EXPECT_FALSE(w->ButtonShowProtocol()->isVisibleTo(w));
  EXPECT_TRUE(w->FormatButton(_ExportPRT)->isChecked());
  // Both names share their first eight characters and carry an inner dot. The text formats turn
  // the dots into underscores and keep the names apart by the year, while the short dBASE names
  // would collide.
  const QString a = mFolder.file("JUPITER.2021.MEA"), b = mFolder.file("JUPITER.2022.MEA");
  ASSERT_TRUE(WriteFixture(a, Days({0, 1, 2})));
  ASSERT_TRUE(WriteFixture(b, Days({3})));
  DialogAnswers dialogs;
  dialogs.Then({a, b});
  w->ButtonAddClick();
  w->ButtonNextClick();
  w->ButtonNextClick();
  EXPECT_FALSE(w->ButtonNext()->isEnabled());  // no target folder yet
  const QString exp = mFolder.path() + "exp";
  ASSERT_TRUE(QDir().mkpath(exp));
  // Setting the text of the edit is enough to enable Next; the folder dialog isn't needed for it.
  w->EditZielVerz()->setText(exp);
  ASSERT_TRUE(w->ButtonNext()->isEnabled());

  struct Case {
    TExportType type;
    const char* first;
    const char* second;
  };
  // The dBASE names have eight characters. JUPITER_2021_MEA is cut to JUPITER_, and the second
  // file would be cut to the same, so it becomes JUPITE~1: six characters plus a number. The _UTF8
  // ending keeps the first format apart from the second, since both write .TXT files.
  for (const Case& c : {Case{_ExportPRT, "JUPITER_2021_MEA_UTF8.TXT", "JUPITER_2022_MEA_UTF8.TXT"},
                        Case{_ExportTXT, "JUPITER_2021_MEA.TXT", "JUPITER_2022_MEA.TXT"},
                        Case{_ExportCSV, "JUPITER_2021_MEA.CSV", "JUPITER_2022_MEA.CSV"},
                        Case{_ExportDBF, "JUPITER_.DBF", "JUPITE~1.DBF"}}) {
    SCOPED_TRACE(c.first);
    // Choosing a format also resets the previous finished run, so the next Run() starts one and
    // doesn't close the window. The four formats use different file names, so no replace question
    // comes up in this loop.
    w->FormatButton(c.type)->click();
    EXPECT_EQ(w->ExportType(), c.type);
    Run(*w);
    EXPECT_TRUE(w->IsFinished());
    EXPECT_EQ(w->LastRun().mExported, 2);
    EXPECT_TRUE(QFileInfo::exists(exp + "/" + c.first));
    EXPECT_TRUE(QFileInfo::exists(exp + "/" + c.second));
    EXPECT_TRUE(Memo(*w).contains(Format(_DlgExport_13, {a, exp + "/" + c.first}) + Text(_DlgConverting_Done)));
  }
  // The dBASE table of the first file: 3 records.
  const QByteArray dbf = mFolder.read("exp/JUPITER_.DBF");
  // Guards the indexing that follows. In a dBASE header, byte 0 is the version and the record
  // count starts at byte 4 with the lowest byte first, so 03 00 reads as 3.
  ASSERT_GT(dbf.size(), 12);
  EXPECT_EQ(uint8_t(dbf[0]), 0x03);
  EXPECT_EQ(uint8_t(dbf[4]) | uint8_t(dbf[5]) << 8, 3);

  // Existing files: No keeps the first one and goes on, Cancel ends the run.
  w->FormatButton(_ExportTXT)->click();
  // Kept for a comparison byte by byte, to show that answering No left this file as it was.
  const QByteArray before = mFolder.read("exp/JUPITER_2021_MEA.TXT");
  {
    // Both text exports exist from the loop above, so there is one question for each file: the
    // first is refused, the second accepted.
    MessageBoxAnswers boxes({mrNo, mrYes});
    Run(*w);
    EXPECT_EQ(boxes.asked(), 2);
  }
  EXPECT_TRUE(w->IsFinished());
  EXPECT_EQ(w->LastRun().mExported, 1);
  // A file refused with No is counted as failed, yet the run goes through to its end and counts as
  // finished. Cancel, further down, leaves it unfinished.
  EXPECT_EQ(w->LastRun().mFailed, 1);
  EXPECT_EQ(mFolder.read("exp/JUPITER_2021_MEA.TXT"), before);
  w->FormatButton(_ExportCSV)->click();
  {
    MessageBoxAnswers boxes({mrCancel});
    Run(*w);
    EXPECT_EQ(boxes.asked(), 1);
  }
  EXPECT_FALSE(w->IsFinished());
  EXPECT_TRUE(w->LastRun().mCancelled);
  EXPECT_EQ(w->LastRun().mExported, 0);
  EXPECT_TRUE(Memo(*w).contains(Text(_DlgExport_12)));

  // The protocol file: head, empty line, separator, then the memo.
  const QStringList protocol = w->ProtocolFile();
  // At least one memo line must follow the three lines of the head, so that the comparisons below
  // have something to compare.
  ASSERT_GT(protocol.size(), 3);
  EXPECT_TRUE(protocol[0].startsWith(QStringLiteral("Taliskor ")));
  EXPECT_EQ(protocol.mid(1, 2), (QStringList{QString(), ProtocolSeparator()}));
  EXPECT_EQ(protocol.mid(3), Memo(*w));
  // Typing into the folder returns to idle and empties the memo.
  w->EditZielVerz()->setText(exp + "/");
  EXPECT_TRUE(w->RunMemo()->toPlainText().isEmpty());
  // Only the fixed part remains once the memo is empty: head, empty line and separator.
  EXPECT_EQ(w->ProtocolFile().size(), 3);
}

TEST_F(RecordWizardWindows, DriftKindsExportEveryRecordOfTheirOwnFilesOnly) {
  // The string identifiers are the expected window title and the title, filter and extension of
  // the file dialog. They differ for each kind, so a mix-up between the kinds is noticed.
  struct Case {
    const char* command;
    TStringID caption, title, filter, extension;
    const char* ext;       // of the files written
    const char* kindName;  // what the export names carry of it
  };
  const Case cases[] = {
      {"ExportDriftData", _DlgExport_DDF, _DlgDriftExtraction80a, _DlgDriftExtraction81, _DlgDriftExtraction82, "DDF",
       "DDF"},
      {"ExportDriftAverages", _DlgExport_DAF, _DlgDriftExtractionAverages80a, _DlgDriftExtractionAverages81,
       _DlgDriftExtractionAverages82, "DAF", "DAF"},
      {"ExportSingleDriftData", _DlgExport_SDF, _DlgViewSingleDrifts80a, _DlgViewSingleDrifts81, _DlgViewSingleDrifts82,
       "sdf", "sdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const QString ext = QString::fromLatin1(c.ext);
    // Each kind exports into a folder named after its extension. The dBASE names are the same for
    // all kinds, so a common folder would bring up replace questions that nobody answers here.
    const QString exp = mFolder.path() + ext;
    ASSERT_TRUE(QDir().mkpath(exp));
    const QString a = mFolder.file("jupiter.2021." + ext), b = mFolder.file("jupiter.2022." + ext);
    // A file of another drift kind under the same extension and one of
    // another body are refused.
    const QString other = mFolder.file("other." + ext), saturn = mFolder.file("saturn." + ext);
    // The second argument of WriteDriftDataFile() is true for averages. For DDF and DAF, the file
    // called other is therefore made with the opposite flag; for sdf it is a drift data file under
    // the wrong extension.
    if (ext == "sdf") {
      WriteSingleDriftFile(a, {10, 20, 30});
      WriteSingleDriftFile(b, {40});
      WriteDriftDataFile(other, false, {1});
      WriteSingleDriftFile(saturn, {50}, _Saturn);
    } else {
      WriteDriftDataFile(a, ext == "DAF", {-10, 0, 10});
      WriteDriftDataFile(b, ext == "DAF", {20});
      WriteDriftDataFile(other, ext != "DAF", {1});
      WriteDriftDataFile(saturn, ext == "DAF", {1}, _Saturn);
    }
    auto* w = Open<TDialogExport>(c.command);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->DriftKind().has_value());
    EXPECT_EQ(w->windowTitle(), Text(c.caption));
    DialogAnswers dialogs;
    // The good files come last and in reverse order. The names expected below show that the list
    // is sorted before the export: a gets JUPITER_.DBF and b, as the second, JUPITE~1.DBF.
    dialogs.Then({other, saturn, b, a});
    w->ButtonAddClick();
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].mTitle, Text(c.title));
    EXPECT_EQ(dialogs.requests()[0].mFilter, Text(c.filter));
    EXPECT_EQ(dialogs.requests()[0].mDefaultExtension, Text(c.extension));
    EXPECT_TRUE(dialogs.requests()[0].mShowDialog != nullptr);  // the dialog with the file's preview
    w->ButtonNextClick();
    w->ButtonNextClick();
    w->EditZielVerz()->setText(exp);

    const QString stem = QStringLiteral("jupiter_2021_") + c.kindName;
    // dBASE names of one run stay distinct; the other formats keep the whole name.
    w->FormatButton(_ExportDBF)->click();
    Run(*w);
    EXPECT_TRUE(w->IsFinished());
    EXPECT_EQ(w->LastRun().mExported, 2);
    // The two refused files are reported in the memo but counted neither as exported nor as
    // failed, so only a and b enter the figures.
    EXPECT_EQ(w->LastRun().mFailed, 0);
    const QStringList memo = Memo(*w);
    EXPECT_TRUE(memo.contains(Format(_DlgConverting_15, {other})));
    EXPECT_EQ(memo.filter(Text(_DlgSelection05) + saturn).size(), 1);
    EXPECT_TRUE(memo.contains(Format(_DlgExport_13, {a, exp + "/JUPITER_.DBF"}) + Text(_DlgConverting_Done)));
    EXPECT_TRUE(memo.contains(Format(_DlgExport_13, {b, exp + "/JUPITE~1.DBF"}) + Text(_DlgConverting_Done)));
    // Two files and four records: three from a and one from b.
    EXPECT_TRUE(memo.contains(Format(_DlgExport_15, {"2", "4"})));
    const QByteArray dbf = mFolder.read(ext + "/JUPITER_.DBF");
    ASSERT_GT(dbf.size(), 32);
    EXPECT_EQ(uint8_t(dbf[0]), 0x03);
    EXPECT_EQ(uint8_t(dbf[4]) | uint8_t(dbf[5]) << 8, 3);  // every record of the file
    // Both sizes are stored in two bytes with the lower one first: the header's length at 8 and 9,
    // the length of one record at 10 and 11.
    const int headerSize = uint8_t(dbf[8]) | uint8_t(dbf[9]) << 8;
    const int recordSize = uint8_t(dbf[10]) | uint8_t(dbf[11]) << 8;
    // Header, three records and one closing byte, with nothing in between or after. The closing
    // byte is the end mark 0x1A checked next.
    EXPECT_EQ(dbf.size(), headerSize + 3 * recordSize + 1);
    EXPECT_EQ(uint8_t(dbf[dbf.size() - 1]), 0x1A);

    w->FormatButton(_ExportCSV)->click();
    Run(*w);
    EXPECT_EQ(w->LastRun().mExported, 2);
    const QStringList csv = QString::fromUtf8(mFolder.read(ext + "/" + stem + ".CSV")).split("\r\n");
    ASSERT_EQ(csv.size(), 5);  // column names, three records and the empty rest after the last CR LF
    EXPECT_TRUE(csv[0].startsWith('"'));
    // The record numbers come first, whatever the list separator.
    const QRegularExpression separator(QStringLiteral("[;,]"));
    // Index 0 holds the column names, so the first record is at 1 and the third at 3. The quoted
    // line appended here appears only when the check fails.
    EXPECT_EQ(csv[1].split(separator).first(), "1") << csv[1].toStdString();
    EXPECT_EQ(csv[3].split(separator).first(), "3");
    EXPECT_TRUE(csv[4].isEmpty());

    w->FormatButton(_ExportTXT)->click();
    Run(*w);
    EXPECT_EQ(w->LastRun().mExported, 2);
    EXPECT_TRUE(QFileInfo::exists(exp + "/" + stem + ".TXT"));
    w->FormatButton(_ExportPRT)->click();
    Run(*w);
    EXPECT_EQ(w->LastRun().mExported, 2);
    EXPECT_TRUE(mFolder.read(ext + "/" + stem + "_UTF8.TXT").startsWith("\xEF\xBB\xBF"));
    QPointer<TDialogExport> closing(w);
    w->close();
    // The window must be gone before the next kind starts, so the loop never has two export
    // windows open.
    ASSERT_TRUE(testutil::WaitFor([&] { return closing.isNull(); }, 10000));
  }
}

TEST_F(RecordWizardWindows, DriftExportNoSkipsThatFileCancelEndsTheRunAndChoicesAreShared) {
  const QString a = mFolder.file("a.DDF"), b = mFolder.file("b.DDF");
  WriteDriftDataFile(a, false, {1, 2});
  WriteDriftDataFile(b, false, {3});
  const QString exp = mFolder.path() + "exp";
  ASSERT_TRUE(QDir().mkpath(exp));
  auto* w = Open<TDialogExport>("ExportDriftData");
  ASSERT_NE(w, nullptr);
  DialogAnswers dialogs;
  dialogs.Then({a, b});
  w->ButtonAddClick();
  w->ButtonNextClick();
  w->ButtonNextClick();
  w->EditZielVerz()->setText(exp);
  w->FormatButton(_ExportCSV)->click();
  Run(*w);
  ASSERT_EQ(w->LastRun().mExported, 2);
  const QByteArray before = mFolder.read("exp/a_DDF.CSV");
  // With b's export removed only a's is in the way, so one question is expected, and b must be
  // written without asking.
  ASSERT_TRUE(QFile::remove(mFolder.file("exp/b_DDF.CSV")));
  // The source of a now holds different data. Had the export been replaced after all, its bytes
  // would differ from those kept in before.
  WriteDriftDataFile(a, false, {5});

  // No keeps a's old export and goes on with b.
  w->FormatButton(_ExportCSV)->click();  // back to idle: Next starts again
  {
    MessageBoxAnswers boxes({mrNo});
    Run(*w);
    EXPECT_EQ(boxes.asked(), 1);
  }
  EXPECT_TRUE(w->IsFinished());
  EXPECT_EQ(w->LastRun().mExported, 1);
  EXPECT_EQ(w->LastRun().mFailed, 1);
  EXPECT_EQ(mFolder.read("exp/a_DDF.CSV"), before);
  EXPECT_TRUE(QFileInfo::exists(mFolder.file("exp/b_DDF.CSV")));

  // Cancel ends the run at the first file.
  ASSERT_TRUE(QFile::remove(mFolder.file("exp/b_DDF.CSV")));
  // Puts the finished wizard back to idle. The format stays the same, so a's export is in the way
  // again.
  w->FormatButton(_ExportCSV)->click();
  {
    MessageBoxAnswers boxes({mrCancel});
    Run(*w);
    EXPECT_EQ(boxes.asked(), 1);
  }
  EXPECT_FALSE(w->IsFinished());
  EXPECT_TRUE(w->LastRun().mCancelled);
  EXPECT_EQ(w->LastRun().mExported, 0);
  EXPECT_EQ(mFolder.read("exp/a_DDF.CSV"), before);
  // a comes first, and Cancel at its question ends the run before b is reached, so the file
  // removed above isn't written again.
  EXPECT_FALSE(QFileInfo::exists(mFolder.file("exp/b_DDF.CSV")));
  EXPECT_TRUE(Memo(*w).contains(Text(_DlgExport_12)));
  QPointer<TDialogExport> closing(w);
  w->close();
  ASSERT_TRUE(testutil::WaitFor([&] { return closing.isNull(); }, 10000));

  // Drift data and drift averages share format and folders; single drifts keep their own.
  auto* averages = Open<TDialogExport>("ExportDriftAverages");
  ASSERT_NE(averages, nullptr);
  // This window hasn't been used yet, so format and folder can only come from the drift data
  // export closed just before. The single drifts further down must still show the first format and
  // an empty folder.
  EXPECT_TRUE(averages->FormatButton(_ExportCSV)->isChecked());
  EXPECT_EQ(averages->EditZielVerz()->text(), exp);
  QPointer<TDialogExport> closingAverages(averages);
  averages->close();
  ASSERT_TRUE(testutil::WaitFor([&] { return closingAverages.isNull(); }, 10000));
  auto* single = Open<TDialogExport>("ExportSingleDriftData");
  ASSERT_NE(single, nullptr);
  EXPECT_TRUE(single->FormatButton(_ExportPRT)->isChecked());
  EXPECT_TRUE(single->EditZielVerz()->text().isEmpty());
}

TEST_F(RecordWizardWindows, DriftExportColumnsOpenTheKindsColumnDialog) {
  // The column dialog of each kind comes up modally; Cancel leaves the set alone.
  for (const char* command : {"ExportDriftData", "ExportDriftAverages", "ExportSingleDriftData"}) {
    SCOPED_TRACE(command);
    auto* w = Open<TDialogExport>(command);
    ASSERT_NE(w, nullptr);
    const bool single = w->DriftKind() == TDriftExportKind::kSingleDrifts;
    bool seen = false, allGroups = false;
    // MessageBoxAnswers closes message boxes only, so these column dialogs need a timer of their
    // own. It is started before the click handler, which doesn't return until the dialog is
    // closed.
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* d = qobject_cast<TDialogVisibilityDriftDataColumns*>(modal)) {
        // Set to true only if the dialog fits the kind. The wrong dialog is cancelled too, so the
        // test goes on, but seen stays false and the check below fails.
        seen = !single;
        allGroups = d->GroupMinMaxDrift()->isVisibleTo(d) && d->GroupDriftsInLongitudeRanges()->isVisibleTo(d);
        d->ButtonCancelClick();
      } else if (auto* d = qobject_cast<TDialogVisibilitySingleDriftColumns*>(modal)) {
        seen = single;
        d->ButtonCancelClick();
      }
    });
    timer.start();
    w->BtnDefListColumnsClick();
    // Stopped before the checks, as no further dialog is expected from here on.
    timer.stop();
    EXPECT_TRUE(seen);
    if (!single) {
      EXPECT_TRUE(allGroups);
    }  // every drift-data type's columns are offered
    QPointer<TDialogExport> closing(w);
    w->close();
    ASSERT_TRUE(testutil::WaitFor([&] { return closing.isNull(); }, 10000));
  }
}

TEST_F(RecordWizardWindows, CompareWalksTwoFileListsAndStartsOnlyWithBoth) {
  auto* w = Open<TDialogVergleich>("CompMea");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), Text(_DlgComparision_09));
  EXPECT_EQ(w->PageControl()->count(), 4);
  const QString sub = mFolder.path() + "zwei/";
  ASSERT_TRUE(QDir().mkpath(sub));
  // A.mea and a.MEA are a pair despite the different case and lie in different folders, while
  // B.mea has no partner. This is why one compared file is expected from a first list of two.
  const QString a = mFolder.file("A.mea"), b = mFolder.file("B.mea"), a2 = sub + "a.MEA";
  ASSERT_TRUE(WriteFixture(a, Days({0, 1})));
  ASSERT_TRUE(WriteFixture(b, Days({2})));
  // The same two days as in a, but in reverse order. A comparison in file order finds differences
  // here; one without regard to order finds none.
  ASSERT_TRUE(WriteFixture(a2, Days({1, 0})));
  DialogAnswers dialogs;
  dialogs.Then({a, b});
  w->ButtonAddClick();
  w->ButtonNextClick();
  EXPECT_EQ(w->ActivePage(), TDialogRecordWizard::kSecondFilesPage);
  EXPECT_EQ(w->PageControl()->currentIndex(), 1);
  EXPECT_TRUE(w->ButtonBack()->isEnabled());
  w->ButtonNextClick();
  EXPECT_EQ(w->ActivePage(), TDialogRecordWizard::kOptionsPage);
  EXPECT_FALSE(w->CheckFullCompare()->isChecked());
  EXPECT_FALSE(w->CheckCompareTaliskor()->isChecked());
  w->ButtonNextClick();
  EXPECT_EQ(w->ActivePage(), TDialogRecordWizard::kRunPage);
  // The first list alone: nothing to start.
  EXPECT_EQ(w->ButtonNext()->text(), Text(_DlgComparision_39));
  // Two files in the first list aren't enough; a comparison needs files on both sides.
  EXPECT_FALSE(w->ButtonNext()->isEnabled());
  EXPECT_FALSE(w->ProgressBar()->isEnabled());

  dialogs.Then({a2});
  // The second list has its own Add handler and its own folder. It works from the run page as well
  // and enables Next at once.
  w->ButtonAdd2Click();
  EXPECT_EQ(w->MemoCurVerz2()->text(), sub);
  EXPECT_TRUE(w->ButtonNext()->isEnabled());
  Run(*w);
  EXPECT_TRUE(w->IsFinished());
  EXPECT_EQ(w->LastRun().mFilesCompared, 1);
  EXPECT_FALSE(Memo(*w).isEmpty());
  // Kept from the run in file order, as the measure for the second run.
  const QStringList ordered = w->ProtocolFile();
  EXPECT_TRUE(ordered[0].startsWith(QStringLiteral("Taliskor ")));

  // The order-free comparison finds the swapped records equal: a shorter protocol.
  w->ButtonBackClick();
  EXPECT_EQ(w->ActivePage(), TDialogRecordWizard::kOptionsPage);
  w->CheckFullCompare()->click();
  EXPECT_FALSE(w->IsFinished());
  w->ButtonNextClick();
  Run(*w);
  // Only the lengths are compared: the swapped records no longer give any lines about differences,
  // whatever the wording of those lines.
  EXPECT_LT(w->ProtocolFile().size(), ordered.size());
  // Back goes through the same four pages in the opposite order, including the second file list,
  // which the other wizards don't have.
  w->ButtonBackClick();
  w->ButtonBackClick();
  EXPECT_EQ(w->ActivePage(), TDialogRecordWizard::kSecondFilesPage);
  w->ButtonBackClick();
  EXPECT_EQ(w->ActivePage(), TDialogRecordWizard::kFilesPage);

  // Both folders are remembered.
  QPointer<TDialogVergleich> gone(w);
  w->ButtonCancelClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return gone.isNull(); }));
  const auto& admin = *mWindow->Config()->Data(_Jupiter).mAdminToolsConfig;
  EXPECT_EQ(admin.mDataCompare_MEA_Dir1Absolut_WIDE, mFolder.path());
  EXPECT_EQ(admin.mDataCompare_MEA_Dir2Absolut_WIDE, sub);
}

TEST_F(RecordWizardWindows, ListOfObserversShowsItsReportAndRemembersFolderAndOrder) {
  auto* w = Open<TDialogListOfObservers>("ListOfObserversMEA");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->ButtonAnalyse()->isEnabled());     // no folder yet
  EXPECT_NE(w->SortButton(_MeasurerName), nullptr);  // measurements only
  // Written before the analysis starts, so the chosen folder holds one file for the report to
  // name.
  ASSERT_TRUE(WriteFixture(mFolder.file("a.mea"), Days({0, 1})));
  DialogAnswers dialogs;
  dialogs.Then({mFolder.path()});
  w->ButtonChooseDirectoryClick();
  EXPECT_EQ(dialogs.requests().back().mMode, TFileDialogRequest::SelectFolder);
  ASSERT_TRUE(w->ButtonAnalyse()->isEnabled());
  // Picks an order to be remembered; it is looked up in the stored settings after the window has
  // closed.
  w->SortButton(_NumberOfObservations)->click();
  w->ButtonAnalyseClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return !w->IsRunning(); }, 30000));
  ASSERT_NE(w->LastViewer(), nullptr);
  EXPECT_TRUE(w->LastViewer()->Text().contains(QStringLiteral("a.mea")));
  // The viewer's text is the report with its lines joined by line feeds, so splitting it must give
  // the same lines back.
  EXPECT_EQ(w->LastViewer()->Text().split(QLatin1Char('\n')), w->LastReport());

  QPointer<TDialogListOfObservers> gone(w);
  w->ButtonClose()->click();
  ASSERT_TRUE(testutil::WaitFor([&] { return gone.isNull(); }));
  const auto& stored = *mWindow->Config()->Data(_Jupiter).mListOfObserversConfig;
  EXPECT_EQ(stored.mData.mSoringOptionMEA, _NumberOfObservations);
  EXPECT_FALSE(stored.mDirectoryToBeAnalysedMEARelativ_WIDE.isEmpty());
  auto* again = Open<TDialogListOfObservers>("ListOfObserversCMT");
  ASSERT_NE(again, nullptr);
  // The list for timings offers no sorting by measurer and starts with an empty folder, although
  // the one for measurements has just stored its own.
  EXPECT_EQ(again->SortButton(_MeasurerName), nullptr);
  EXPECT_TRUE(again->EditDirectory()->text().isEmpty());  // the timing window keeps its own folder
}

// The list keeps its folder against its own body's data folder, also after
// the program has switched to a body whose folder lies elsewhere.
TEST_F(RecordWizardWindows, ListOfObserversKeepsItsFolderAgainstItsOwnBodysFolder) {
  // The two data folders lie at different depths. A path stored relative to the wrong one would
  // lead somewhere else when it is resolved against Jupiter's.
  const QString jupiter = mFolder.path() + "jupiter/", saturn = mFolder.path() + "saturn/deeper/";
  const QString observed = jupiter + "obs/";
  ASSERT_TRUE(QDir().mkpath(observed) && QDir().mkpath(saturn));
  mWindow->Config()->Data(_Jupiter).mDataPathRelativ_WIDE = ToStoredPath(jupiter);
  mWindow->Config()->Data(_Saturn).mDataPathRelativ_WIDE = ToStoredPath(saturn);
  auto* w = Open<TDialogListOfObservers>("ListOfObserversMEA");
  ASSERT_NE(w, nullptr);
  DialogAnswers dialogs;
  dialogs.Then({observed});
  w->ButtonChooseDirectoryClick();
  // The body is switched after the folder was chosen and before the window closes, so the current
  // body is no longer the one the list was opened for.
  ASSERT_TRUE(mWindow->RunMenuCommand(QStringLiteral("Saturn1")));
  QPointer<TDialogListOfObservers> gone(w);
  w->ButtonClose()->click();
  ASSERT_TRUE(testutil::WaitFor([&] { return gone.isNull(); }));
  const QString stored =
      mWindow->Config()->Data(_Jupiter).mListOfObserversConfig->mDirectoryToBeAnalysedMEARelativ_WIDE;
  // The stored path is resolved against Jupiter's folder and must give the chosen folder back.
  // Comparing std::string lets a failure print readable paths.
  EXPECT_EQ(PlanetRelativeToAbsolutePath(stored, _Jupiter).toStdString(), observed.toStdString())
      << stored.toStdString();
}

TEST_F(RecordWizardWindows, ObserverListUpdateAsksInTheWindowAndRefusesListsOfTwoKinds) {
  auto* w = Open<TDialogBeobachterlisteAktualisieren>("UpdateBEO");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(WriteFixture(mFolder.file("abc.mes"), Days({0, 1})));
  const QString list = mFolder.file("LIST_MES.BEO");
  // The data file wrote its entry; one more whose file is missing.
  TObserverListEntry gone;
  // An entry in proper form whose code belongs to no data file in the folder, so the update has a
  // reason to ask about removing it.
  gone.mCode.SetBytes("GONE");
  gone.mVonBis.SetBytes("##.##.#### - ##.##.####");
  QByteArray bytes = mFolder.read("LIST_MES.BEO") + EncodeObserverListEntry(gone);
  recordfiles::PutBytes(list, bytes);
  // Entries have a fixed size, so twice that size means one entry for abc.mes and one for GONE.
  // The counts after the run rest on this.
  ASSERT_EQ(bytes.size(), 2 * kObserverListEntrySize);

  DialogAnswers dialogs;
  dialogs.Then({list});
  w->ButtonSelectBeoFileClick();
  EXPECT_EQ(w->EditBeoFile()->text(), list);
  EXPECT_FALSE(w->EditBeoFileForReread()->isEnabled());
  w->ButtonNextClick();
  EXPECT_EQ(w->ActivePage(), 1);
  EXPECT_EQ(w->ButtonNext()->text(), Text(_DlgRefreshObserverList_05));
  {
    // One question for the missing file; the entry whose file exists is refreshed without asking.
    MessageBoxAnswers boxes({mrYes});
    w->ButtonNextClick();
    ASSERT_TRUE(testutil::WaitFor([&] { return !w->IsRunning(); }, 30000));
    EXPECT_EQ(boxes.asked(), 1);
  }
  EXPECT_TRUE(w->IsFinished());
  EXPECT_EQ(w->LastRun().mRemoved, 1);
  EXPECT_EQ(w->LastRun().mRefreshed, 1);
  // One entry is left, which agrees with one removed and one refreshed.
  EXPECT_EQ(mFolder.read("LIST_MES.BEO").size(), kObserverListEntrySize);
  const QStringList protocol = w->ProtocolFile();
  EXPECT_EQ(protocol[4],
            QStringLiteral("[ ] ") + mWindow->Config()->GetIDStringWithoutUnderline(_DlgRefreshObserverList_13));
  EXPECT_EQ(protocol.last(), Format(_DlgRefreshObserverList_10, {"0"}));

  // Another list of another kind: an error box, no run.
  w->ButtonBackClick();
  w->CheckFromOtherList()->click();
  EXPECT_FALSE(w->IsFinished());
  EXPECT_TRUE(w->EditBeoFileForReread()->isEnabled());
  // The name alone marks the other kind: LIST_ZMP against LIST_MES. No such file is written in
  // this test.
  w->EditBeoFileForReread()->setText(mFolder.file("LIST_ZMP.BEO"));
  w->ButtonNextClick();
  {
    // The refusal comes while Next is being handled, before a run begins. The box is therefore
    // already answered when ButtonNextClick() returns, and no waiting is needed.
    MessageBoxAnswers boxes({mrOk});
    w->ButtonNextClick();
    EXPECT_EQ(boxes.asked(), 1);
  }
  EXPECT_FALSE(w->IsRunning());
  EXPECT_FALSE(w->IsFinished());
  QPointer<TDialogBeobachterlisteAktualisieren> gone2(w);
  w->ButtonCancelClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return gone2.isNull(); }));
  // The refused second attempt doesn't disturb the settings: the list chosen at the start is the
  // one remembered.
  EXPECT_EQ(mWindow->Config()->Data(_Jupiter).mAdminToolsConfig->mBeobListNameCurrentAbsolut_WIDE, list);
}
