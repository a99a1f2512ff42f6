// The macro runner and the macro editor, driven as a user would: from the
// main menu, with stand-in tools, answered file dialogs and message boxes.

#include "admin_window_test_support.h"
#include "drift_file_fixtures.h"
#include "admin/ui/macro_editor.h"
#include "admin/ui/macro_runner_window.h"
#include "base/ui/message_box.h"
#include "app/ui/main_window.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/sound_player.h"
#include "frame_test_util.h"
#include "settings/config.h"
#include "settings/config_derotation_of_video_streams.h"
#include "settings/config_drift_extraction.h"
#include "settings/config_drift_extraction_averages.h"
#include "settings/config_error_computation.h"
#include "settings/config_graphic.h"
#include "settings/config_positional_averages.h"
#include "settings/config_selection.h"
#include "selection/ui/dialog_selection.h"
#include "averages/ui/dialog_averages_tool.h"
#include "../averages/averages_fixture.h"
#include "../records/record_file_fixtures.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QListView>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <thread>

namespace {

using admintest::Chimes;
using admintest::DialogAnswers;
using frametest::BoxAnswerer;
using frametest::PortableRun;
using frametest::ProgramFolder;

// Opens the runner through the menu, as a user would, and looks for it among the sub-windows.
// Returns null when there is none, so callers assert on the result. The window stays owned by the
// main window.
TDialogExecuteMacroNew* OpenRunner(TDialogHauptfenster& w) {
  EXPECT_TRUE(w.RunMenuCommand(QStringLiteral("Makro")));
  for (QMdiSubWindow* sub : w.MdiArea()->subWindowList()) {
    if (auto* r = qobject_cast<TDialogExecuteMacroNew*>(sub->widget())) return r;
  }
  return nullptr;
}

// An empty memo gives a list of one empty string, not an empty list, since splitting an empty text
// yields one part.
QStringList MemoLines(const TDialogExecuteMacroNew& r) {
  return r.MemoProtocol()->toPlainText().split(QLatin1Char('\n'));
}

// A failed ASSERT leaves just this helper; the calling test is marked as failed but runs on.
void SaveSelectionSettings(const QString& fileName) {
  TClassConfigSelection settings(_Jupiter);
  ASSERT_TRUE(settings.SaveData(fileName));
}

// A macro of Jupiter holding one selection entry per pattern.
void WriteMacro(const QString& fileName, const QStringList& patterns, const QList<bool>& active = {}) {
  TClassConfigMacroExecution macro(_Jupiter);
  for (qsizetype i = 0; i < patterns.size(); ++i) {
    auto entry = CreateMacroEntry(_MacroSelection, _Jupiter);
    // The path is stored the way a macro keeps it, relative where that is possible, so the run has
    // to resolve it again.
    entry->mSettigsFileToExecuteRelativ_WIDE = AbsoluteToRelativePath(patterns[i]);
    // Patterns without a flag of their own are active, so most callers can leave the list out.
    entry->SetActive(active.value(i, true));
    macro.mMacroList.push_back(std::move(entry));
  }
  ASSERT_TRUE(macro.SaveData(fileName));
}

class MacroWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mWindow = std::make_unique<TDialogHauptfenster>();
    ASSERT_TRUE(mWindow->RunMenuCommand(QStringLiteral("Jupiter1")));
    for (const char* name : {"a.ses", "b.ses", "c.ses"}) SaveSelectionSettings(mFolder.file(QLatin1String(name)));
  }
  void TearDown() override {
    TDialogExecuteMacroNew::SetTools({});
    // A test may have reset the window without creating another, hence the check.
    if (mWindow) mWindow->close();
  }
  QString Text(TStringID id) const { return mWindow->Config()->GetIDString(id); }

  // The window is declared after the program folder, the portable run and the data folder, so it
  // is destroyed before the folders it works with.
  ProgramFolder mProgram;
  PortableRun mPortable;
  testutil::TempFolder mFolder;
  std::unique_ptr<TDialogHauptfenster> mWindow;
  // Counts the sounds played at the end of a run.
  Chimes mChimes;
};

// Follows one macro through the whole life of the runner: created, edited, run, saved, run again,
// closed and offered once more by a new main window.
TEST_F(MacroWindowTest, ARunFromTheMenuCountsWritesItsProtocolAndIsOfferedAgainAfterARestart) {
  // Stand-in selection tool: opens a window on the user-interface thread, as
  // the real tools do, and fails for b.ses.
  QStringList runs;
  bool onGuiThread = true;
  TMacroTools tools;
  tools.mRun[_MacroSelection] = MacroToolOnGuiThread([&](const QString& file, bool, TProgress&) {
    // Combined with the former value, so that one call on a wrong thread is not hidden by a later
    // call on the right one.
    onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
    QWidget toolWindow;
    toolWindow.show();
    runs << ExtractFileName(file);
    TMacroToolResult r;
    r.mSucceeded = !file.endsWith(QLatin1String("b.ses"));
    if (!r.mSucceeded) r.mText = QStringLiteral("no selection written");
    return r;
  });
  TDialogExecuteMacroNew::SetTools(tools);

  TDialogExecuteMacroNew* runner = OpenRunner(*mWindow);
  ASSERT_NE(runner, nullptr);
  EXPECT_FALSE(runner->ExecuteButton()->isEnabled());
  EXPECT_FALSE(runner->EditButton()->isEnabled());

  // A new name creates the empty macro at once, with the default extension.
  DialogAnswers dialogs;
  // The answer has no extension, so the runner has to add .tkm itself.
  dialogs.Then({mFolder.file("night")});
  runner->ButtonNewMacroFileClick();
  const QString macroFile = mFolder.file("night.tkm");
  EXPECT_EQ(runner->MacroFileName(), macroFile);
  // 24 bytes are the head of a macro without entries; the file exists before anything was edited.
  EXPECT_EQ(QFileInfo(macroFile).size(), 24);
  EXPECT_TRUE(runner->ExecuteButton()->isEnabled());
  EXPECT_TRUE(runner->windowTitle().endsWith(QStringLiteral("  night")));

  // Edit opens the editor on the file, modal (a box on the way is closed and
  // fails the test).
  QString editorTitle;
  {
    BoxAnswerer boxes;
    boxes.CloseUnexpected();
    // Has to be set up before the click, because the click does not return until the modal editor
    // has closed.
    frametest::OnModal<TDialogEditMacroNew> editor([&](TDialogEditMacroNew& e) {
      editorTitle = e.windowTitle();
      e.ButtonCancelClick();
    });
    runner->EditButton()->click();
    EXPECT_TRUE(boxes.seen().empty());
  }
  EXPECT_EQ(editorTitle, FormatText(Text(_DlgEditMacro01), {"night"}));

  // Rewrites the file behind the open runner, which reads it again when the run starts. The three
  // entries cover files that match, a pattern without a match and an entry switched off.
  WriteMacro(macroFile, {mFolder.file("*.ses"), mFolder.file("*.avs"), mFolder.file("a.ses")}, {true, true, false});
  runner->ButtonExecuteClick();
  // The click returns while the macro is still running, so what follows can check the state during
  // the run.
  EXPECT_TRUE(runner->IsRunning());
  EXPECT_FALSE(runner->close());  // refused while running
  ASSERT_TRUE(testutil::WaitFor([&] { return !runner->IsRunning(); }));

  EXPECT_TRUE(onGuiThread);
  EXPECT_EQ(runs, QStringList({"a.ses", "b.ses", "c.ses"}));
  // Three files match the first pattern. The pattern without a match and the inactive entry add no
  // steps.
  EXPECT_EQ(runner->ProgressBar()->maximum(), 3);
  EXPECT_EQ(mChimes.count(), 1);
  const QStringList memo = MemoLines(*runner);
  // Four lines of results, an empty line, the two counts, a rule of 78 dashes and an empty line at
  // the end make nine lines for one run.
  const QStringList expectedBody = {
      mFolder.file("a.ses") + " ... " + Text(_ExecuteMacro11),
      mFolder.file("b.ses") + " ... no selection written",
      mFolder.file("c.ses") + " ... " + Text(_ExecuteMacro11),
      FormatText(Text(_ExecuteMacro17), {mFolder.file("*.avs")}),
      QString(),
      FormatText(Text(_ExecuteMacro09), {"3"}),
      FormatText(Text(_ExecuteMacro10), {"1"}),
      QString(78, QLatin1Char('-')),
      QString(),
  };
  EXPECT_EQ(memo, expectedBody);
  const QStringList& protocol = runner->ProtocolFile();
  // The protocol starts with seven head lines, so the results are at index 7 to 10. At least five
  // more lines follow them.
  ASSERT_GE(protocol.size(), 7 + 4 + 5);
  EXPECT_TRUE(protocol[0].startsWith(QStringLiteral("Taliskor "))) << protocol[0].toStdString();
  EXPECT_EQ(protocol[3], mWindow->Config()->GetIDStringWithoutUnderline(_ExecuteMacro02) + " " + macroFile);
  EXPECT_EQ(protocol.mid(7, 4), expectedBody.mid(0, 4));
  // The protocol ends with the count of errors; the rule that parts two runs belongs to the memo
  // alone.
  EXPECT_EQ(protocol.last(), FormatText(Text(_ExecuteMacro10), {"1"}));
  EXPECT_TRUE(runner->SaveProtocolButton()->isEnabled());

  // Saved as UTF-8 with byte-order mark and CR LF.
  dialogs.Then({mFolder.file("night protocol")});
  runner->ButtonSaveProtocolClick();
  const QByteArray saved = mFolder.read("night protocol.txt");
  ASSERT_TRUE(saved.startsWith("\xEF\xBB\xBF"));
  // As many CR LF pairs as lines means that the last line is ended too. The next check counts
  // every LF and, being equal, rules out a bare one.
  EXPECT_EQ(saved.count("\r\n"), protocol.size());
  EXPECT_EQ(saved.count('\n'), protocol.size());

  // A second run: the memo keeps both, the protocol only the second.
  runner->ButtonExecuteClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return !runner->IsRunning(); }));
  // Twice nine lines: the memo grows from run to run, while the protocol starts afresh and keeps
  // the length it had.
  EXPECT_EQ(MemoLines(*runner).size(), 2 * expectedBody.size());
  EXPECT_EQ(runner->ProtocolFile().size(), protocol.size());
  EXPECT_EQ(mChimes.count(), 2);

  // Closing keeps the macro as the body's last; a new start offers it again.
  EXPECT_TRUE(runner->close());
  mWindow->close();
  mWindow.reset();
  mWindow = std::make_unique<TDialogHauptfenster>();
  // No body is chosen in the new window, so both the body and its last macro must have been kept
  // from the session before.
  TDialogExecuteMacroNew* again = OpenRunner(*mWindow);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->MacroFileName(), macroFile);
  // The macro is offered but has not been run in this window, so there is no protocol to save yet.
  EXPECT_FALSE(again->IsFinished());
  EXPECT_FALSE(again->SaveProtocolButton()->isEnabled());
}

// Stops a macro while its second file is being worked on, after first trying to close the program.
// The interrupted file counts as an error, the second entry is not reached, and afterwards the
// window can be closed normally.
TEST_F(MacroWindowTest, StopInTheSecondOfThreeEndsTheMacroAndTheWindowClosesAgain) {
  // Atomic because this tool is not wrapped for the user-interface thread: it counts in the run's
  // thread while the test polls the value.
  std::atomic<int> started{0};
  TMacroTools tools;
  tools.mRun[_MacroSelection] = [&](const QString&, bool, TProgress& stop) {
    if (++started == 2) {
      // Works until it is asked to stop (a generous bound instead of for ever).
      testutil::WaitFor([&] { return stop.Stopped(); }, 60000);
      // An unsuccessful result without a text, as from a tool that broke off.
      return TMacroToolResult{};
    }
    return TMacroToolResult{true, {}};
  };
  TDialogExecuteMacroNew::SetTools(tools);
  const QString macroFile = mFolder.file("stop.tkm");
  // The second entry would make a fourth call. A count that stays at 2 shows that the macro ended
  // and not just the entry.
  WriteMacro(macroFile, {mFolder.file("*.ses"), mFolder.file("a.ses")});
  // Stored before the runner opens, because the runner takes its macro from the body's settings
  // when it is created.
  mWindow->Config()->Data(_Jupiter).mMacroFileNameRelativ_WIDE = AbsoluteToRelativePath(macroFile);
  TDialogExecuteMacroNew* runner = OpenRunner(*mWindow);
  ASSERT_NE(runner, nullptr);
  ASSERT_EQ(runner->MacroFileName(), macroFile);

  runner->ButtonExecuteClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return started == 2; }));
  // While a macro runs the close button serves as the stop button and has another text; it changes
  // back once the run has ended.
  EXPECT_EQ(runner->CancelButton()->text(), Text(_ExecuteMacro15));
  {
    // The frame asks before it ends a running macro; No keeps both going.
    BoxAnswerer boxes;
    boxes.ThenClick(tkbNo);
    // With No the main window stays open and the run continues, which the stop below depends on.
    EXPECT_FALSE(mWindow->close());
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, Text(_MainExitStopsRuns));
    EXPECT_TRUE(runner->IsRunning());
  }
  runner->CancelButton()->click();
  ASSERT_TRUE(testutil::WaitFor([&] { return !runner->IsRunning(); }));
  EXPECT_EQ(started, 2);
  const QStringList memo = MemoLines(*runner);
  ASSERT_GE(memo.size(), 5);
  // The line was begun before the tool ran and got no outcome, since a stop is not reported as a
  // failure of the tool.
  EXPECT_EQ(memo[1], mFolder.file("b.ses") + " ... ");
  EXPECT_EQ(memo[2], QString());
  EXPECT_EQ(memo[3], Text(_ExecuteMacro07));
  // The interrupted file is the one error of the run.
  EXPECT_TRUE(memo.contains(FormatText(Text(_ExecuteMacro10), {"1"})));
  EXPECT_EQ(mChimes.count(), 1);
  EXPECT_EQ(runner->CancelButton()->text(), Text(_DlgConverting_16));
  EXPECT_TRUE(runner->close());
}

// Measurement records of one object, one per hour, written in one block.
void WriteMeasurements(const QString& fileName, int count) {
  // Starts from nothing, so that records of an earlier file of this name cannot mix with the new
  // ones.
  QFile::remove(fileName);
  auto file = CreateObjectFileForName(recordfiles::kBody, fileName, false, true, false);
  ASSERT_TRUE(file && file->OpenObjectFile());
  // Appends in portions of 10000, so no more than that many record objects exist at a time: a
  // count of 200000 takes 20 rounds, a count of 10 a single short one.
  for (int first = 0; first < count; first += 10000) {
    // This vector owns the records and block just points at them. Both live in the same round, so
    // the pointers are valid until AppendObjects has returned.
    std::vector<std::unique_ptr<TClassObjectPositionAbstract>> records;
    std::vector<const TClassObjectPositionAbstract*> block;
    for (int i = first; i < std::min(count, first + 10000); ++i) {
      // Dividing by 24 turns the number into days, one record per hour: record 48 lies two days
      // after the first.
      records.push_back(recordfiles::MakeRecord(fileName, recordfiles::kDay0 + i / 24.0));
      block.push_back(records.back().get());
    }
    ASSERT_TRUE(file->AppendObjects(block));
  }
  ASSERT_TRUE(file->CloseObjectFile());
}

// Selection settings reading the measurement file measurements into output.
void SaveSelectionOf(const QString& settingsFile, const QString& measurements, const QString& output) {
  TClassConfigSelection s(_Jupiter);
  // Measurement files have to be switched on as a source; the list entry below is marked for use
  // separately.
  s.mData.mUseMeasurementsFiles = true;
  // Folder and file name are stored apart: the folder here, the bare name in the list element.
  s.mMeasurementsFilesDirRelativ_WIDE = ToStoredPath(ExtractFilePath(measurements));
  s.mSelectionsFileRelativ_WIDE = ToStoredPath(output);
  auto e = std::make_unique<TClassSelFilesListElement>();
  e->mFileType = _ftTaliskorMea;
  e->mFileName_WIDE = ExtractFileName(measurements);
  e->mData.mUse = true;
  s.mDataFilesList.push_back(std::move(e));
  ASSERT_TRUE(s.SaveData(settingsFile));
}

// Like WriteMacro, but each entry may have its own type and the overwrite option is set
// explicitly. The entries are all active.
void WriteMacroOf(const QString& fileName, const QList<QPair<int, QString>>& entries, bool overwrite) {
  TClassConfigMacroExecution macro(_Jupiter);
  for (const auto& [type, settings] : entries) {
    auto entry = CreateMacroEntry(type, _Jupiter);
    entry->mSettigsFileToExecuteRelativ_WIDE = AbsoluteToRelativePath(settings);
    macro.mMacroList.push_back(std::move(entry));
  }
  macro.mData.mOverwriteExistingFiles = overwrite;
  ASSERT_TRUE(macro.SaveData(fileName));
}

// A long selection, averaging or longitude-shift entry runs on a worker: the
// events go on (a timer keeps firing while the tool's window works) and Stop
// ends the macro at once.
TEST_F(MacroWindowTest, ALongEntryKeepsTheProgramLiveAndStopsWithinASecond) {
  const QString mea = mFolder.file("big.mea"), ses = mFolder.file("big.ses");
  // So many records that the tool is still at work after several ticks of the timer; with a short
  // file the stop would come too late.
  WriteMeasurements(mea, 200000);
  SaveSelectionOf(ses, mea, mFolder.file("big.wse"));
  // The tools after the selection read a big selection file of their own.
  {
    std::vector<TClassObjectPositionSelection> records;
    records.reserve(200000);
    for (int i = 0; i < 200000; ++i)
      records.push_back(avgtest::Timing(_Jupiter, avgtest::kM + i / 24.0, i % 360, 0.5f, i % 2 ? "AAA" : "BBB"));
    ASSERT_TRUE(avgtest::WriteSelectionFile(mFolder.file("in.wse"), _Jupiter, records));
  }
  TClassConfigPositionalAverages averages(_Jupiter);
  averages.mSelectionsFilesDirRelativ_WIDE = ToStoredPath(mFolder.path());
  averages.mPositionalAveragesFileRelativ_WIDE = ToStoredPath(mFolder.file("big.pav"));
  avgtest::UseOnly(averages.mDataFilesList, QStringLiteral("in.wse"));
  ASSERT_TRUE(averages.SaveData(mFolder.file("big.avs")));
  TClassConfigErrorComputation shifts(_Jupiter);
  shifts.mSelectionsFilesDirRelativ_WIDE = ToStoredPath(mFolder.path());
  shifts.mErrorComputationFileRelativ_WIDE = ToStoredPath(mFolder.file("big.wed"));
  // The records alternate between the classes AAA and BBB, so there is a standard and another
  // class to compare with it.
  shifts.mData.mStandardClass = QStringLiteral("AAA");
  avgtest::UseOnly(shifts.mDataFilesList, QStringLiteral("in.wse"));
  ASSERT_TRUE(shifts.SaveData(mFolder.file("big.ecs")));

  const struct {
    const char* what;
    int type;
    QString settings;
    // Tells whether a window belongs to the tool under test and is busy. The timer counts just
    // those moments, so time spent before or after the tool's work proves nothing.
    std::function<bool(QWidget*)> working;  // the tool's window, at work
  } cases[] = {
      {"selection", _MacroSelection, ses,
       [](QWidget* w) {
         auto* tool = qobject_cast<TDialogSelection*>(w);
         return tool && tool->IsRunning();
       }},
      {"positional averages", _MacroPositionalAverages, mFolder.file("big.avs"),
       [](QWidget* w) {
         auto* tool = qobject_cast<TDialogPositionalAverages*>(w);
         return tool && tool->IsRunning();
       }},
      {"longitude shifts", _MacroErrorComputation, mFolder.file("big.ecs"),
       [](QWidget* w) {
         auto* tool = qobject_cast<TDialogErrorComputation*>(w);
         return tool && tool->IsRunning();
       }},
  };
  const QString macro = mFolder.file("live.tkm");
  // The runner opens on a macro that exists; its entries are written anew for each case before the
  // run.
  WriteMacroOf(macro, {}, true);
  mWindow->Config()->Data(_Jupiter).mMacroFileNameRelativ_WIDE = AbsoluteToRelativePath(macro);
  TDialogExecuteMacroNew* runner = OpenRunner(*mWindow);
  ASSERT_NE(runner, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The entry stands there twice. If Stop ended no more than the current one, the second would
    // run to its end and leave a success line.
    WriteMacroOf(macro, {{c.type, c.settings}, {c.type, c.settings}}, true);
    int ticksWhileWorking = 0;
    QElapsedTimer sinceStop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!c.working(w)) continue;
        // Counts each tick at which the tool is busy. The third starts the clock and presses Stop,
        // and the comparison with exactly 3 keeps later ticks from pressing again.
        if (++ticksWhileWorking == 3) {
          sinceStop.start();
          runner->CancelButton()->click();
        }
      }
    });
    BoxAnswerer boxes;
    boxes.CloseUnexpected();
    // A tick every 5 milliseconds can arrive only if the program's thread returns to its event
    // loop while the tool works.
    tick.start(5);
    runner->ButtonExecuteClick();
    ASSERT_TRUE(testutil::WaitFor([&] { return !runner->IsRunning(); }, 60000));
    // Stays at -1 if Stop was never pressed, which the check for at least 0 then reports instead
    // of passing as a very fast stop.
    const qint64 stopTook = sinceStop.isValid() ? sinceStop.elapsed() : -1;
    tick.stop();
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_GE(ticksWhileWorking, 3);
    EXPECT_GE(stopTook, 0);
    EXPECT_LT(stopTook, 1000);
    const QStringList lines = runner->ProtocolFile();
    EXPECT_TRUE(lines.contains(Text(_ExecuteMacro07))) << lines.join('\n').toStdString();
    // Looks for the success text in the whole protocol, so it covers both entries.
    EXPECT_FALSE(lines.join('\n').contains(Text(_ExecuteMacro11))) << "neither entry ran to its end";
  }
}

// With the macro's overwrite option off, an existing output is asked about on
// the program's thread: No skips that entry and says so, Cancel ends the macro.
TEST_F(MacroWindowTest, TheOverwriteQuestionOfAMacroEntrySkipsOnNoAndCancelsTheMacro) {
  const QString mea = mFolder.file("small.mea"), ses = mFolder.file("s.ses"), wse = mFolder.file("s.wse");
  WriteMeasurements(mea, 10);
  SaveSelectionOf(ses, mea, wse);
  TClassConfigPositionalAverages averages(_Jupiter);
  averages.mSelectionsFilesDirRelativ_WIDE = ToStoredPath(mFolder.path());
  averages.mPositionalAveragesFileRelativ_WIDE = ToStoredPath(mFolder.file("a.pav"));
  avgtest::UseOnly(averages.mDataFilesList, QStringLiteral("s.wse"));
  const QString avs = mFolder.file("a.avs");
  ASSERT_TRUE(averages.SaveData(avs));
  // Both outputs exist beforehand, and their content tells later whether something replaced them.
  // The text is no valid file, so the second entry must ask before it tries to read s.wse.
  mFolder.write(QStringLiteral("s.wse"), "old");
  mFolder.write(QStringLiteral("a.pav"), "old");
  const QString macro = mFolder.file("ask.tkm");
  // The third entry would write s.wse again and so ask a third question. It stands there to show
  // that Cancel ends the macro and not just the second entry.
  WriteMacroOf(macro, {{_MacroSelection, ses}, {_MacroPositionalAverages, avs}, {_MacroSelection, ses}}, false);
  mWindow->Config()->Data(_Jupiter).mMacroFileNameRelativ_WIDE = AbsoluteToRelativePath(macro);
  TDialogExecuteMacroNew* runner = OpenRunner(*mWindow);
  ASSERT_NE(runner, nullptr);

  // The answers are lined up before the run starts, in the order in which the questions will come.
  BoxAnswerer boxes;
  boxes.ThenClick(tkbNo);      // keep s.wse
  boxes.ThenClick(tkbCancel);  // a.pav: end the macro
  boxes.CloseUnexpected();     // a third question fails the test instead of hanging it
  runner->ButtonExecuteClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return !runner->IsRunning(); }, 30000));
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_TRUE(boxes.seen()[0].text.contains(wse));
  EXPECT_TRUE(boxes.seen()[1].text.contains(mFolder.file("a.pav")));
  EXPECT_EQ(mFolder.read("s.wse"), QByteArray("old"));
  EXPECT_EQ(mFolder.read("a.pav"), QByteArray("old"));
  const QStringList lines = MemoLines(*runner);
  EXPECT_TRUE(lines.contains(ses + " ... " + FormatText(Text(_MacroOutputKeptEntrySkipped), {wse})))
      << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains(Text(_ExecuteMacro07)));
  // The first and the last entry use the same settings file, so two lines would mean that the last
  // one was started.
  EXPECT_EQ(lines.filter(ses + " ... ").size(), 1) << "the last entry did not run";
}

// Settings of every kind of entry that asks before replacing its output, each
// writing <name> in the folder, with the inputs they read.
struct AskingEntry {
  // The macro entry type that runs these settings.
  int type;
  // Full paths. output is the file the settings write and therefore the one the question must
  // name.
  QString settings, output;
};

// Writes the settings and their inputs but not the outputs; a test that wants the question puts a
// file there first. The selection is the first element, which the test for Cancel relies on.
std::vector<AskingEntry> WriteAskingEntries(const testutil::TempFolder& folder) {
  const auto file = [&](const char* name) { return folder.file(QLatin1String(name)); };
  std::vector<AskingEntry> entries;
  WriteMeasurements(file("m.mea"), 10);
  SaveSelectionOf(file("s.ses"), file("m.mea"), file("s.wse"));
  entries.push_back({_MacroSelection, file("s.ses"), file("s.wse")});

  TClassConfigDriftExtraction extraction(_Jupiter);
  // The output is the only setting made for this entry, so the question must come without any
  // input having been named.
  extraction.mResultFileNameRelativ_WIDE = ToStoredPath(file("x.ddf"));
  EXPECT_TRUE(extraction.SaveData(file("x.des")));
  entries.push_back({_MacroDriftExtraction, file("x.des"), file("x.ddf")});

  // The chart gets a selection file with records of three days to show.
  EXPECT_TRUE(recordfiles::WriteFixture(file("c.wse"), recordfiles::Days({0, 1, 2})));
  TClassConfigGraphic chart(_Jupiter);
  chart.mSelectionsFilesDirRelativ_WIDE = ToStoredPath(folder.path());
  chart.mGraphicFileNameRelativ_WIDE = ToStoredPath(file("c.png"));
  auto shown = std::make_unique<TClassGraFilesListElement>();
  shown->mFileType = _ftTaliskorWse;
  shown->mFileName_WIDE = QStringLiteral("c.wse");
  shown->mData.mUse = true;
  shown->mData.mFilePositionIndex = 1;
  chart.mDataFilesList.push_back(std::move(shown));
  EXPECT_TRUE(chart.SaveData(file("c.grs")));
  entries.push_back({_MacroDriftChart, file("c.grs"), file("c.png")});

  // The source file for the drift averages, which the settings below refer to by its path.
  admintest::WriteDriftDataFile(file("a.ddf"), false, {-20, 0, 20});
  TClassConfigDriftExtractionAverages averages(_Jupiter);
  auto source = std::make_unique<TClassDriftExtractionAveragesFilesListElement>();
  source->mFilePathAndNameRelative_WIDE = ToStoredPath(file("a.ddf"));
  averages.mSourceFilesList.push_back(std::move(source));
  averages.mOutputFileNameRelativ_WIDE = ToStoredPath(file("a.daf"));
  EXPECT_TRUE(averages.SaveData(file("a.das")));
  entries.push_back({_MacroDriftExtractionAverages, file("a.das"), file("a.daf")});
  return entries;
}

// Every kind of entry that asks before replacing: No keeps the output, and
// the protocol says the entry was skipped instead of taking it for done.
TEST_F(MacroWindowTest, NoAtTheOverwriteQuestionSkipsEveryKindOfEntryAndSaysSo) {
  const std::vector<AskingEntry> entries = WriteAskingEntries(mFolder);
  QList<QPair<int, QString>> list;
  for (const AskingEntry& e : entries) {
    // Without an existing output there would be no question, and the entry would simply write its
    // file.
    ASSERT_TRUE(mFolder.write(ExtractFileName(e.output), "old"));
    list.push_back({e.type, e.settings});
  }
  const QString macro = mFolder.file("skip.tkm");
  WriteMacroOf(macro, list, false);
  mWindow->Config()->Data(_Jupiter).mMacroFileNameRelativ_WIDE = AbsoluteToRelativePath(macro);
  TDialogExecuteMacroNew* runner = OpenRunner(*mWindow);
  ASSERT_NE(runner, nullptr);

  BoxAnswerer boxes;
  // One No for each entry; any further box counts as unexpected and is closed.
  for (size_t i = 0; i < entries.size(); ++i) boxes.ThenClick(tkbNo);
  boxes.CloseUnexpected();
  runner->ButtonExecuteClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return !runner->IsRunning(); }, 60000));
  const QString protocol = runner->MemoProtocol()->toPlainText();
  // Has to hold before the loop below, which indexes the boxes by entry.
  ASSERT_EQ(boxes.seen().size(), entries.size()) << protocol.toStdString();
  // The entries run one after another in the order of the list, so box i belongs to entry i.
  for (size_t i = 0; i < entries.size(); ++i) {
    const AskingEntry& e = entries[i];
    SCOPED_TRACE(e.settings.toStdString());
    EXPECT_TRUE(boxes.seen()[i].text.contains(e.output));
    EXPECT_EQ(mFolder.read(ExtractFileName(e.output)), QByteArray("old"));
    EXPECT_TRUE(protocol.contains(FormatText(Text(_MacroOutputKeptEntrySkipped), {e.output})))
        << protocol.toStdString();
    EXPECT_FALSE(protocol.contains(QStringLiteral("  > ") + e.output)) << "no chart is listed as written";
  }
  // Looks at the whole memo: a single success text would mean that a skipped entry was reported as
  // done.
  EXPECT_FALSE(protocol.contains(Text(_ExecuteMacro11))) << "no entry is taken for done";
  EXPECT_FALSE(protocol.contains(Text(_ExecuteMacro07))) << "the macro went on to its end";
  EXPECT_TRUE(MemoLines(*runner).contains(FormatText(Text(_ExecuteMacro10), {"0"})))
      << "keeping an output is the user's choice, not an error";
}

// Cancel at the question of a drift extraction or drift averaging ends the
// macro there.
TEST_F(MacroWindowTest, CancelAtADriftEntrysOverwriteQuestionEndsTheMacro) {
  const std::vector<AskingEntry> entries = WriteAskingEntries(mFolder);
  const AskingEntry& selection = entries[0];
  // Makes sure that the entry taken from the front really is the selection before the loop uses it
  // as the follower.
  ASSERT_EQ(selection.type, _MacroSelection);
  const QString macro = mFolder.file("cancel.tkm");
  WriteMacroOf(macro, {}, false);  // the runner opens on an existing macro
  mWindow->Config()->Data(_Jupiter).mMacroFileNameRelativ_WIDE = AbsoluteToRelativePath(macro);
  TDialogExecuteMacroNew* runner = OpenRunner(*mWindow);
  ASSERT_NE(runner, nullptr);
  for (const AskingEntry& e : entries) {
    // The other kinds are passed over here; Cancel at the question of positional averages is
    // covered by a test above.
    if (e.type != _MacroDriftExtraction && e.type != _MacroDriftExtractionAverages) continue;
    SCOPED_TRACE(e.settings.toStdString());
    ASSERT_TRUE(mFolder.write(ExtractFileName(e.output), "old"));
    // The selection behind the asking entry has no output yet, so it would run without a question.
    // Neither a line nor a file from it may appear.
    WriteMacroOf(macro, {{e.type, e.settings}, {_MacroSelection, selection.settings}}, false);
    // A new answerer for each round, so the count of one box applies to this entry alone.
    BoxAnswerer boxes;
    boxes.ThenClick(tkbCancel);
    boxes.CloseUnexpected();
    runner->ButtonExecuteClick();
    ASSERT_TRUE(testutil::WaitFor([&] { return !runner->IsRunning(); }, 60000));
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(boxes.seen()[0].text.contains(e.output));
    EXPECT_EQ(mFolder.read(ExtractFileName(e.output)), QByteArray("old"));
    const QStringList lines = MemoLines(*runner);
    EXPECT_TRUE(lines.contains(Text(_ExecuteMacro07))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter(selection.settings).isEmpty()) << "the selection after it did not run";
    // Nothing else in this test writes that file, so its absence shows that the selection did not
    // run in any round.
    EXPECT_FALSE(QFileInfo::exists(selection.output));
  }
}

// The tools a macro runs name the inputs they met damaged or passed over:
// the protocol says so under the file's line, as a warning, and the entry
// still counts as done.
TEST_F(MacroWindowTest, AnEntryThatMetDamagedOrSkippedInputsSaysSoAsAWarning) {
  const auto file = [&](const char* name) { return mFolder.file(QLatin1String(name)); };
  // Shortens a file at its end by some bytes, which leaves the last record incomplete and the ones
  // before it whole.
  const auto cut = [](const QString& name, qint64 bytes) {
    QFile f(name);
    ASSERT_TRUE(f.resize(f.size() - bytes));
  };
  // Selection: a measurement file cut inside a record.
  WriteMeasurements(file("cut.mea"), 10);
  cut(file("cut.mea"), 30);
  SaveSelectionOf(file("s.ses"), file("cut.mea"), file("s.wse"));
  // Positional averages: a selection file cut inside a record.
  ASSERT_TRUE(avgtest::WriteSelectionFile(
      file("cut.wse"), _Jupiter,
      {avgtest::Timing(_Jupiter, avgtest::kM, 10.0), avgtest::Timing(_Jupiter, avgtest::kM + 1, 12.0),
       avgtest::Timing(_Jupiter, avgtest::kM + 2, 14.0)}));
  cut(file("cut.wse"), 7);
  TClassConfigPositionalAverages averages(_Jupiter);
  averages.mSelectionsFilesDirRelativ_WIDE = ToStoredPath(mFolder.path());
  averages.mPositionalAveragesFileRelativ_WIDE = ToStoredPath(file("a.pav"));
  averages.mData.mWithWeightiness = false;
  averages.mData2.mAveragingType = _atAll;
  // Two whole records are left after the cut. With a minimum of one the entry still has averages
  // to write, and the next entry needs that file.
  averages.mData3.mMinNumberOfRecordsForAveraging = 1;
  avgtest::UseOnly(averages.mDataFilesList, QStringLiteral("cut.wse"));
  ASSERT_TRUE(averages.SaveData(file("a.avs")));
  // Drift averages: a drift-data file cut inside a record, and the positional
  // averages the entry before writes, which are no drift data at all.
  admintest::WriteDriftDataFile(file("cut.ddf"), false, {-20, 0, 20});
  cut(file("cut.ddf"), 20);
  TClassConfigDriftExtractionAverages drifts(_Jupiter);
  // a.pav does not exist yet when these settings are saved. The entry before this one writes it
  // during the run, so the order of the cases must stay as it is.
  for (const char* name : {"cut.ddf", "a.pav"}) {
    auto source = std::make_unique<TClassDriftExtractionAveragesFilesListElement>();
    source->mFilePathAndNameRelative_WIDE = ToStoredPath(file(name));
    drifts.mSourceFilesList.push_back(std::move(source));
  }
  drifts.mOutputFileNameRelativ_WIDE = ToStoredPath(file("d.daf"));
  ASSERT_TRUE(drifts.SaveData(file("d.das")));

  const struct {
    int type;
    const char* settings;
    // Full paths of the inputs the entry must complain about.
    QStringList named;  // the inputs the warnings name
  } cases[] = {
      {_MacroSelection, "s.ses", {file("cut.mea")}},
      {_MacroPositionalAverages, "a.avs", {file("cut.wse")}},
      {_MacroDriftExtractionAverages, "d.das", {file("cut.ddf"), file("a.pav")}},
  };
  QList<QPair<int, QString>> list;
  for (const auto& c : cases) list.push_back({c.type, file(c.settings)});
  const QString macro = file("warn.tkm");
  WriteMacroOf(macro, list, true);
  mWindow->Config()->Data(_Jupiter).mMacroFileNameRelativ_WIDE = AbsoluteToRelativePath(macro);
  TDialogExecuteMacroNew* runner = OpenRunner(*mWindow);
  ASSERT_NE(runner, nullptr);
  BoxAnswerer boxes;
  boxes.CloseUnexpected();
  runner->ButtonExecuteClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return !runner->IsRunning(); }, 60000));
  EXPECT_TRUE(boxes.seen().empty()) << "a macro shows no box";
  const QStringList lines = MemoLines(*runner);
  // The part of the warning text in front of its placeholder, used to recognise a warning line
  // whatever it says.
  const QString warning = Text(_ExecuteMacroWarning).section(QStringLiteral("%s"), 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    // The line must carry the success text: damaged input alone does not turn the entry into a
    // failure.
    const qsizetype at = lines.indexOf(file(c.settings) + " ... " + Text(_ExecuteMacro11));
    ASSERT_GE(at, 0) << lines.join('\n').toStdString();
    QStringList warnings;
    // Takes the warning lines directly below the file's line and stops at the first other line, so
    // a warning that belongs to another entry is not credited to this one.
    for (qsizetype i = at + 1; i < lines.size() && lines[i].startsWith(warning); ++i) warnings << lines[i];
    for (const QString& name : c.named)
      EXPECT_FALSE(warnings.filter(QDir::toNativeSeparators(name)).isEmpty()) << name.toStdString() << " in\n"
                                                                              << lines.join('\n').toStdString();
  }
  // No errors, although each of the entries gave a warning.
  EXPECT_TRUE(lines.contains(FormatText(Text(_ExecuteMacro10), {"0"}))) << lines.join('\n').toStdString();
  EXPECT_TRUE(runner->ProtocolFile().join('\n').contains(warning)) << "the saved protocol says it too";
}

// A video de-rotation that fails (here: no video to read) is an error of the
// run, with the window's reason on the file's line.
TEST_F(MacroWindowTest, AFailingVideoEntryIsCountedAsAnError) {
  TClassConfigDeRotationOfVideoStreams video(_Jupiter);
  // This file is never created, so the tool fails when it opens its source.
  video.mSourceVideoFileNameRelativ_WIDE = ToStoredPath(mFolder.file("gone.ser"));
  ASSERT_TRUE(video.SaveData(mFolder.file("v.drs")));
  const QString macro = mFolder.file("video.tkm");
  WriteMacroOf(macro, {{_MacroDeRotationOfVideoStreams, mFolder.file("v.drs")}}, true);
  mWindow->Config()->Data(_Jupiter).mMacroFileNameRelativ_WIDE = AbsoluteToRelativePath(macro);
  TDialogExecuteMacroNew* runner = OpenRunner(*mWindow);
  ASSERT_NE(runner, nullptr);
  BoxAnswerer boxes;
  boxes.CloseUnexpected();
  runner->ButtonExecuteClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return !runner->IsRunning(); }, 60000));
  EXPECT_TRUE(boxes.seen().empty()) << "a macro shows no box";
  const QStringList lines = MemoLines(*runner);
  ASSERT_FALSE(lines.isEmpty());
  const QString head = mFolder.file("v.drs") + " ... ";
  EXPECT_TRUE(lines[0].startsWith(head)) << lines.join('\n').toStdString();
  // The line is longer than its beginning, so some reason was given; its wording is not fixed
  // here.
  EXPECT_GT(lines[0].size(), head.size()) << "the window's reason";
  EXPECT_NE(lines[0], head + Text(_ExecuteMacro11));
  EXPECT_TRUE(lines.contains(FormatText(Text(_ExecuteMacro10), {"1"}))) << lines.join('\n').toStdString();
}

// The same file is refused in two ways: as the stored macro when the runner opens, and as a choice
// in the file dialog. Neither may leave it as the current macro.
TEST_F(MacroWindowTest, AFileThatIsNoMacroOfTheBodyIsRefusedAndAskedForAgain) {
  TClassConfigMacroExecution saturn(_Saturn);
  ASSERT_TRUE(saturn.SaveData(mFolder.file("saturn.tkm")));
  mWindow->Config()->Data(_Jupiter).mMacroFileNameRelativ_WIDE = AbsoluteToRelativePath(mFolder.file("saturn.tkm"));
  TDialogExecuteMacroNew* runner = OpenRunner(*mWindow);
  ASSERT_NE(runner, nullptr);
  EXPECT_TRUE(runner->MacroFileName().isEmpty());
  DialogAnswers dialogs;
  // There is one answer for two requests. After the refusal the dialog opens again and finds
  // nothing prepared, which ends the loop.
  dialogs.Then({mFolder.file("saturn.tkm")});
  BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);
  runner->ButtonNewMacroFileClick();
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].text, FormatText(Text(_DlgConverting_15), {mFolder.file("saturn.tkm")}));
  EXPECT_EQ(dialogs.requests().size(), 2u);  // the dialog opened again, then was cancelled
  EXPECT_TRUE(runner->MacroFileName().isEmpty());
}

// The extension is in upper case on purpose, since files dropped on a program often come that way,
// and it must be recognised all the same.
TEST_F(MacroWindowTest, AMacroFileOpenedByItsNameOpensTheRunnerOnIt) {
  const QString macroFile = mFolder.file("dropped.TKM");
  WriteMacro(macroFile, {mFolder.file("a.ses")});
  EXPECT_TRUE(mWindow->OpenFileByExtension(macroFile));
  TDialogExecuteMacroNew* runner = nullptr;
  // The runner may appear only after the call has returned, so the sub-windows are searched again
  // until it is there.
  ASSERT_TRUE(testutil::WaitFor([&] {
    for (QMdiSubWindow* sub : mWindow->MdiArea()->subWindowList()) {
      if (auto* r = qobject_cast<TDialogExecuteMacroNew*>(sub->widget())) runner = r;
    }
    return runner != nullptr;
  }));
  EXPECT_EQ(runner->MacroFileName(), macroFile);
  EXPECT_TRUE(runner->ExecuteButton()->isEnabled());
}

// The runner belongs to the body it was opened for. When the program changes to Saturn, an open
// Jupiter runner must go on reading Jupiter's data folder and store its macro under Jupiter.
TEST_F(MacroWindowTest, ARunKeepsTheBodyAndDataFolderOfItsWindowWhenTheProgramSwitches) {
  TMacroTools tools;
  tools.mRun[_MacroSelection] = [](const QString&, bool, TProgress&) { return TMacroToolResult{true, {}}; };
  TDialogExecuteMacroNew::SetTools(tools);
  const QString jupiterFolder = mWindow->Config()->GetDataPath(_Jupiter);
  SaveSelectionSettings(jupiterFolder + "jupiter.ses");
  const QString macroFile = mFolder.file("bodies.tkm");
  TClassConfigMacroExecution macro(_Jupiter);
  macro.mMacroList.push_back(CreateMacroEntry(_MacroSelection, _Jupiter));
  // A bare name is resolved against the data folder of a body. With the wrong body the file would
  // not be found and the line checked below would be missing.
  macro.mMacroList[0]->mSettigsFileToExecuteRelativ_WIDE = QStringLiteral("jupiter.ses");  // in the data folder
  ASSERT_TRUE(macro.SaveData(macroFile));
  mWindow->Config()->Data(_Jupiter).mMacroFileNameRelativ_WIDE = macroFile;
  TDialogExecuteMacroNew* runner = OpenRunner(*mWindow);
  ASSERT_NE(runner, nullptr);
  // Saturn keeps its files elsewhere.
  mWindow->Config()->Data(_Saturn).mDataPathRelativ_WIDE = mFolder.path();
  ASSERT_TRUE(mWindow->RunMenuCommand(QStringLiteral("Saturn1")));
  // Confirms that the two bodies have different folders; if they were equal, the test could not
  // tell which one the run used.
  ASSERT_NE(mWindow->Config()->GetDataPath(_Saturn), jupiterFolder);
  runner->ButtonExecuteClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return !runner->IsRunning(); }));
  EXPECT_EQ(MemoLines(*runner).value(0), jupiterFolder + "jupiter.ses ... " + Text(_ExecuteMacro11));
  EXPECT_TRUE(runner->close());
  // Stored relative to Jupiter's data folder when the window goes.
  const QString stored = AbsoluteToPlanetRelativePath(macroFile, _Jupiter);
  EXPECT_TRUE(
      testutil::WaitFor([&] { return mWindow->Config()->Data(_Jupiter).mMacroFileNameRelativ_WIDE == stored; }));
}

// ---------------------------------------------------------------- the editor

class MacroEditorTest : public MacroWindowTest {
 protected:
  QString MacroPath() const { return mFolder.file("edit.tkm"); }
  // The editor loads the macro while it is constructed, so the file has to be in place, and any
  // box for a failed load has to be prepared, before this is called.
  std::unique_ptr<TDialogEditMacroNew> Editor() {
    return std::make_unique<TDialogEditMacroNew>(nullptr, *mWindow->Config(), MacroPath());
  }
  // Reads the macro the editor holds in memory, not the table or the file, so a change is visible
  // before it is saved.
  QStringList Names(TDialogEditMacroNew& e) {
    QStringList names;
    for (const auto& entry : e.Macro().mMacroList)
      names << ExtractFileName(RelativeToAbsolutePath(entry->mSettigsFileToExecuteRelativ_WIDE));
    return names;
  }
};

// Works through the editor's list commands in one session and then compares the saved file. Each
// step starts from the order the step before left, so a step cannot be moved or removed alone.
TEST_F(MacroEditorTest, EntriesAreAddedInOrderMovedSwitchedAndSavedByteForByte) {
  ASSERT_TRUE(TClassConfigMacroExecution(_Jupiter).SaveData(MacroPath()));
  // The content is no settings file at all, yet the entries get their proper classes below, so the
  // class comes from the extension.
  for (const char* name : {"d.grs", "e.avs", "x.mea", "f.ses", "g.ses"}) mFolder.write(QLatin1String(name), "x");
  auto editor = Editor();
  // An empty macro: one empty row, only Add offered.
  EXPECT_EQ(editor->SettingsFilesList()->rowCount(), 1);
  // Fires the signal by hand, because the state of the menu actions is brought up to date when the
  // menu is about to open.
  editor->PopupMenu()->aboutToShow();
  EXPECT_TRUE(editor->MenuAction("AddSettings")->isEnabled());
  for (const char* name : {"EditSetting", "DeleteSettings", "DeActivateSettings", "SettingTop", "SettingDown"})
    EXPECT_FALSE(editor->MenuAction(name)->isEnabled()) << name;

  DialogAnswers dialogs;
  BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);
  // x.mea is no settings file and is refused with a box; the files after it in the same choice are
  // still added.
  dialogs.Then({mFolder.file("e.avs"), mFolder.file("x.mea"), mFolder.file("d.grs"), mFolder.file("a.ses")});
  editor->EditSettingClick();  // Edit without an entry adds
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].text, FormatText(Text(_DlgProgramSettings18), {mFolder.file("x.mea")}));
  // In the order chosen: a selection may have to run before the averages that read it.
  EXPECT_EQ(Names(*editor), QStringList({"e.avs", "d.grs", "a.ses"}));
  // A reference to the editor's own list, so the later checks through it see the current state.
  const auto& list = editor->Macro().mMacroList;
  EXPECT_EQ(list[0]->Type(), _MacroPositionalAverages);
  EXPECT_EQ(list[1]->Type(), _MacroDriftChart);
  EXPECT_EQ(list[2]->Type(), _MacroSelection);

  // Files added behind the first entry keep their order.
  ASSERT_EQ(editor->CurrentRow(), 1);
  dialogs.Then({mFolder.file("g.ses"), mFolder.file("f.ses")});
  editor->AddSettingsClick();
  EXPECT_EQ(Names(*editor), QStringList({"e.avs", "g.ses", "f.ses", "d.grs", "a.ses"}));
  EXPECT_EQ(editor->CurrentRow(), 1);

  // Row 5 is a.ses. Moved to the top and then down by one, it ends behind e.avs in row 2.
  ASSERT_TRUE(editor->SelectRow(5));
  editor->SettingTopClick();
  EXPECT_EQ(editor->CurrentRow(), 1);
  editor->SettingDownClick();
  EXPECT_EQ(editor->CurrentRow(), 2);
  EXPECT_EQ(Names(*editor), QStringList({"e.avs", "a.ses", "g.ses", "f.ses", "d.grs"}));
  // From row 2 the entry goes to the end and then up by one, which makes it row 4 with d.grs
  // behind it.
  editor->SettingBottomClick();
  editor->SettingUpClick();
  EXPECT_EQ(Names(*editor), QStringList({"e.avs", "g.ses", "f.ses", "a.ses", "d.grs"}));
  EXPECT_EQ(editor->CurrentRow(), 4);

  // Replacing a selection entry's file by a chart file keeps the class.
  ASSERT_TRUE(editor->SelectRow(2));
  dialogs.Then({mFolder.file("d.grs")});
  editor->EditSettingClick();
  EXPECT_EQ(list[1]->Type(), _MacroSelection);
  EXPECT_EQ(dialogs.requests().back().mMode, TFileDialogRequest::OpenFile);

  // Space in the list switches the current entry; all on/off.
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  QApplication::sendEvent(editor->SettingsFilesList(), &space);
  EXPECT_FALSE(list[1]->IsActive());
  // One entry is off at this point, so the command switches all of them on. Only when all are on
  // does it switch them all off, as the second call shows.
  editor->DeActivateAllSettingsClick();
  for (const auto& e : list) EXPECT_TRUE(e->IsActive());
  editor->DeActivateAllSettingsClick();
  for (const auto& e : list) EXPECT_FALSE(e->IsActive());
  ASSERT_TRUE(editor->SelectRow(1));
  // Toggles row 1 back on, which leaves one active entry among four inactive ones for the
  // comparison after saving.
  editor->DeActivateSettingsClick();
  editor->CheckOverwrite()->setChecked(false);

  editor->ButtonOKClick();
  EXPECT_EQ(editor->result(), QDialog::Accepted);
  const QByteArray saved = mFolder.read("edit.tkm");
  TClassConfigMacroExecution back(_Jupiter);
  ASSERT_TRUE(back.LoadData(MacroPath()));
  ASSERT_EQ(back.mMacroList.size(), 5u);
  EXPECT_TRUE(back.mMacroList[0]->IsActive());
  EXPECT_FALSE(back.mMacroList[1]->IsActive());
  EXPECT_FALSE(back.mData.mOverwriteExistingFiles);
  // The stored count comes from the head and must have been brought up to date when the editor
  // saved.
  EXPECT_EQ(back.mData.mNumberOfEntries, 5);
  ASSERT_TRUE(back.SaveData(mFolder.file("again.tkm")));
  // Loading and saving again gives the same bytes, so nothing in the editor's file is lost by the
  // reader.
  EXPECT_EQ(mFolder.read("again.tkm"), saved);

  // Reopened, the editor shows the same list; Cancel leaves the file alone.
  auto reopened = Editor();
  EXPECT_EQ(Names(*reopened), QStringList({"e.avs", "d.grs", "f.ses", "a.ses", "d.grs"}));
  reopened->ButtonCancelClick();
  EXPECT_EQ(mFolder.read("edit.tkm"), saved);
}

// The names the open file dialog lists in its folder with its current filter.
QStringList ListedFiles(QFileDialog& dialog) {
  // This is the name of the list in the dialog Qt draws itself. If it is not there, the result is
  // an empty list and the caller's comparison fails.
  auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
  if (!view || !view->model()) return {};
  QStringList names;
  const QModelIndex root = view->rootIndex();
  for (int row = 0; row < view->model()->rowCount(root); ++row)
    names << view->model()->index(row, 0, root).data().toString();
  // Sorted by name, so the result does not depend on the order in which the view shows the files.
  // It therefore says nothing about the order of a choice.
  names.sort();
  return names;
}

// The settings filters list their files in the file dialog: the editor's
// "Add settings files", the drift-rate chart's file list and the
// synchronisation build theirs the same way, with patterns separated by ";".
TEST_F(MacroEditorTest, TheFileDialogListsWhatItsFilterNames) {
  const QString folder = mFolder.file("filters");
  ASSERT_TRUE(QDir().mkpath(folder));
  // One file for each extension the filters name, and f.txt, which none of them may list.
  for (const char* name : {"a.ses", "b.grs", "c.avs", "d.ddf", "e.daf", "f.txt", "g.spd"})
    ASSERT_TRUE(mFolder.write(QStringLiteral("filters/") + QLatin1String(name), "x"));
  const struct {
    const char* what;
    TStringID filter;
    QStringList listed;
  } cases[] = {
      {"macro editor, Jupiter", _DlgEditMacro26, {"a.ses", "b.grs", "c.avs", "g.spd"}},
      {"macro editor, other bodies", _DlgEditMacro28, {"a.ses", "b.grs", "c.avs"}},
      {"drift-rate chart's files", _DlgDriftGraphic65, {"d.ddf", "e.daf"}},
      {"synchronisation, selection settings", _DlgSelectionOpenDialogSettingsFilterWithPCKIRVA, {"a.ses", "g.spd"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TFileDialogRequest request;
    request.mMode = TFileDialogRequest::OpenFiles;
    request.mFileMustExist = true;
    request.mFilter = Text(c.filter);
    request.mInitialFolder = folder;
    QStringList listed;
    // Installed before RunFileDialog is called, because that call blocks until the dialog closes.
    frametest::OnModal<QFileDialog> dialog([&](QFileDialog& d) {
      // The dialog reads its folder in the background, so the list fills after it opens. After
      // five seconds the list is taken as it is, and the comparison below shows what was missing.
      testutil::WaitFor([&] { return ListedFiles(d) == c.listed; }, 5000);
      listed = ListedFiles(d);
      d.reject();
    });
    // The dialog is rejected once its list has been read, so no file is chosen.
    EXPECT_FALSE(RunFileDialog(nullptr, request));
    // Compared as joined text, so that a failure prints both lists in readable form.
    EXPECT_EQ(listed.join(QStringLiteral(", ")).toStdString(), c.listed.join(QStringLiteral(", ")).toStdString())
        << QtFilterFromFilterText(Text(c.filter)).toStdString();
  }
}

// Files chosen in one go in the program's file dialog become entries in the
// order they were chosen (a settings file may read what one before it
// writes), not in the order of their names.
TEST_F(MacroEditorTest, FilesChosenInOneGoInTheDialogKeepTheOrderChosen) {
  ASSERT_TRUE(TClassConfigMacroExecution(_Jupiter).SaveData(MacroPath()));
  const QString folder = mFolder.file("chosen");
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const char* name : {"a.ses", "b.grs", "c.avs"})
    ASSERT_TRUE(mFolder.write(QStringLiteral("chosen/") + QLatin1String(name), "x"));
  auto editor = Editor();
  QStringList listed;
  frametest::OnModal<QFileDialog> dialog([&](QFileDialog& d) {
    d.setDirectory(folder);
    // Waits until the three files are listed; selecting earlier would miss those not loaded yet.
    testutil::WaitFor([&] { return ListedFiles(d).size() == 3; }, 5000);
    listed = ListedFiles(d);
    // Chosen as c, then a, then b: a click with Ctrl each.
    auto* view = d.findChild<QListView*>(QStringLiteral("listView"));
    const QModelIndex root = view->rootIndex();
    // The outer loop goes through the names in the wanted order and the inner one finds the row of
    // each. Selecting adds to what is selected already, so the selection grows as c, a, b.
    for (const char* name : {"c.avs", "a.ses", "b.grs"}) {
      for (int row = 0; row < view->model()->rowCount(root); ++row) {
        const QModelIndex index = view->model()->index(row, 0, root);
        if (index.data().toString() == QLatin1String(name))
          view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
      }
    }
    // Called by name because accept() is protected in QFileDialog.
    QMetaObject::invokeMethod(&d, "accept");
  });
  editor->AddSettingsClick();
  // The folder was listed as a, b, c, so the order c, a, b checked next can come only from the
  // order of selection.
  ASSERT_EQ(listed, QStringList({"a.ses", "b.grs", "c.avs"}));
  EXPECT_EQ(Names(*editor), QStringList({"c.avs", "a.ses", "b.grs"}));
}

// A file that cannot be read might still be worth something to its owner. Saving over it needs a
// Yes; after a No the file is unchanged and the editor is not accepted.
TEST_F(MacroEditorTest, AMacroThatDidNotLoadIsReplacedOnlyAfterAsking) {
  mFolder.write(QStringLiteral("edit.tkm"), "not a macro");
  BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);  // the load error
  auto editor = Editor();
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].text, FormatText(Text(_DlgConverting_15), {MacroPath()}));
  // The answers are queued one at a time, each just before the click that raises the question.
  boxes.ThenClick(tkbNo);
  editor->ButtonOKClick();
  EXPECT_EQ(mFolder.read("edit.tkm"), QByteArray("not a macro"));
  EXPECT_NE(editor->result(), QDialog::Accepted);
  boxes.ThenClick(tkbYes);
  editor->ButtonOKClick();
  // After Yes the editor writes what it holds, a macro without entries, which is the 24-byte head.
  EXPECT_EQ(mFolder.read("edit.tkm").size(), 24);
}

// The texts show what the file holds; a text left as shown keeps the stored
// value, which no rounding of the text may change.
TEST_F(MacroEditorTest, TheDriftChartOptionsShowAndKeepTheStoredValues) {
  TClassConfigMacroExecution macro(_Jupiter);
  auto chart = std::make_unique<TClassDriftChartSettingsFileToExecute>(_Jupiter);
  chart->mSettigsFileToExecuteRelativ_WIDE = AbsoluteToRelativePath(mFolder.file("c.grs"));
  auto& d = chart->mDriftChartSettings;
  // The default ranges are switched off, so the editor shows and checks the values set here.
  d.mUseDefaultLatiudes = false;
  d.mLatitudeFrom = -12.25;
  d.mLatitudeTo = 40;
  d.mUseLatitudeSteps = true;
  d.mLatitudeInterval = 120;
  d.mLatitudeStep = 0.125;
  d.mUseDefaultDrift = false;
  d.mDriftFrom = -0.123456;
  d.mDriftTo = 0.5;
  d.mDriftStep = 0.25;
  macro.mMacroList.push_back(std::move(chart));
  ASSERT_TRUE(macro.SaveData(MacroPath()));
  auto editor = Editor();
  // The texts use as many decimals as the value needs, above a smallest number: -12.25 keeps two,
  // 40 becomes +40.0, and the drift step 0.25 is filled up to 0.2500. Latitudes carry a sign,
  // widths and steps do not.
  EXPECT_EQ(editor->LatFrom()->text(), QStringLiteral("-12.25"));
  EXPECT_EQ(editor->LatTo()->text(), QStringLiteral("+40.0"));
  EXPECT_EQ(editor->LatInterval()->text(), QStringLiteral("120.0"));
  EXPECT_EQ(editor->LatStep()->text(), QStringLiteral("0.125"));
  EXPECT_EQ(editor->DriftFrom()->text(), QStringLiteral("-0.123456"));
  EXPECT_EQ(editor->DriftStep()->text(), QStringLiteral("0.2500"));
  EXPECT_TRUE(editor->IsValid());
  EXPECT_TRUE(editor->OKButton()->isEnabled());
  // Stores the texts although none was changed. A value parsed back from its text must not replace
  // the stored one.
  editor->StoreAndCheck();
  editor->ButtonOKClick();
  TClassConfigMacroExecution back(_Jupiter);
  ASSERT_TRUE(back.LoadData(MacroPath()));
  // The one entry of this macro was written as a chart entry, so the cast to that class holds.
  const auto& b = static_cast<const TClassDriftChartSettingsFileToExecute&>(*back.mMacroList[0]).mDriftChartSettings;
  EXPECT_EQ(b.mLatitudeFrom, -12.25);
  EXPECT_EQ(b.mLatitudeInterval, 120);
  EXPECT_EQ(b.mLatitudeStep, 0.125);
  EXPECT_EQ(b.mDriftFrom, -0.123456);
}

// Types each combination of options into the open editor and compares the first complaint. The
// fields stay as the case before left them until they are set again, so every case sets its
// switches first and then its texts.
TEST_F(MacroEditorTest, TheDriftChartOptionsAreCheckedInTheirOrder) {
  TClassConfigMacroExecution macro(_Jupiter);
  auto chart = std::make_unique<TClassDriftChartSettingsFileToExecute>(_Jupiter);
  chart->mSettigsFileToExecuteRelativ_WIDE = AbsoluteToRelativePath(mFolder.file("c.grs"));
  chart->mDriftChartSettings.mUseDefaultDrift = false;
  chart->mDriftChartSettings.mDriftFrom = 0.1;
  chart->mDriftChartSettings.mDriftTo = 0.2;
  chart->mDriftChartSettings.mDriftStep = 0.1;
  macro.mMacroList.push_back(std::move(chart));
  // A second entry, so that there is another row to change to when the invalid options should hold
  // the current one.
  macro.mMacroList.push_back(CreateMacroEntry(_MacroSelection, _Jupiter));
  ASSERT_TRUE(macro.SaveData(MacroPath()));
  // Set before the editor is built, since the texts are formed in this unit when the entry is
  // shown.
  mWindow->Config()->Data(_Jupiter).mDriftUnit = _DegreePerMonth;
  auto editor = Editor();
  // The editor itself is never shown, so the panel is asked whether it would be visible within it;
  // isVisible() would be false in any case.
  ASSERT_TRUE(editor->DriftChartPanel()->isVisibleTo(editor.get()));
  // Per month: 0.1 degrees per day shows as 3.000; typing 6 stores 0.2.
  EXPECT_EQ(editor->DriftFrom()->text(), QStringLiteral("3.000"));
  editor->DriftFrom()->setText(QStringLiteral("6"));
  // The upper value moves as well: 9 per month is 0.3 per day, which stays above the new lower
  // value of 0.2.
  editor->DriftTo()->setText(QStringLiteral("9"));
  editor->StoreAndCheck();
  auto* stored = static_cast<TClassDriftChartSettingsFileToExecute*>(editor->Macro().mMacroList[0].get());
  EXPECT_DOUBLE_EQ(stored->mDriftChartSettings.mDriftFrom, 0.2);
  EXPECT_TRUE(editor->IsValid());

  TClassConfig& c = *mWindow->Config();
  // Drift values in the table are per month and are divided by 30. A step of 0.003 is the finest
  // allowed, 0.0001 per day, and 0.002 is below it. From 0 to 30 in steps of 0.003 gives 10001
  // charts, one too many.
  const struct {
    const char* what;
    // Which groups of options are switched on: own dates, own latitudes, latitude bands and own
    // drifts. Texts of a group that is off are not checked.
    bool jd, lat, bands, drift;
    const char *dateFrom, *dateTo, *latFrom, *latTo, *interval, *step, *driftFrom, *driftTo, *driftStep;
    int message;                // -1: valid
    // With bands of width 1 and step 0.01 over -90 to 90 there are 17901 bands, far above the
    // limit of 10000. Without own latitudes the chart's range is not known to the editor, so the
    // bands count once and the 11 drifts pass.
    const char* arg = nullptr;  // the message's %s
  } cases[] = {
      {"all ranges valid, bounds included", true, true, true, true, "2024-01-01", "2024-02-01", "-90", "90", "180",
       "180", "1", "2", "0.5", -1},
      {"dates reversed", true, false, false, false, "2024-02-01", "2024-01-01", "", "", "", "", "", "", "",
       _DlgEditMacro31},
      {"latitude from not a number", false, true, false, false, "", "", "x", "10", "", "", "", "", "", _DlgEditMacro32},
      {"latitude from beyond 90", false, true, false, false, "", "", "90.5", "91", "", "", "", "", "", _DlgEditMacro32},
      {"latitude to beyond 90", false, true, false, false, "", "", "0", "91", "", "", "", "", "", _DlgEditMacro33},
      {"latitudes equal", false, true, false, false, "", "", "10", "10", "", "", "", "", "", _DlgEditMacro34},
      {"band width 0", false, true, true, false, "", "", "-30", "30", "0", "10", "", "", "", _DlgEditMacro35},
      {"band width above 180", false, true, true, false, "", "", "-30", "30", "180.5", "10", "", "", "",
       _DlgEditMacro35},
      {"latitude step 0", false, true, true, false, "", "", "-30", "30", "20", "0", "", "", "", _DlgEditMacro36},
      {"bands over the chart's own range, step negative", false, false, true, false, "", "", "", "", "20", "-2", "", "",
       "", _DlgEditMacro36},
      {"drift from not a number", false, false, false, true, "", "", "", "", "", "", "a", "1", "1", _DlgEditMacro37},
      {"drift to not a number", false, false, false, true, "", "", "", "", "", "", "1", "", "1", _DlgEditMacro38},
      {"drifts reversed", false, false, false, true, "", "", "", "", "", "", "2", "1", "1", _DlgEditMacro39},
      {"drift step 0", false, false, false, true, "", "", "", "", "", "", "1", "2", "0", _DlgEditMacro40},
      {"drift step negative", false, false, false, true, "", "", "", "", "", "", "1", "2", "-3", _DlgEditMacro40},
      {"band width finer than the texts show", false, true, true, false, "", "", "-30", "30", "0.005", "10", "", "", "",
       _DlgEditMacroLatStepTooSmall},
      {"latitude step finer", false, false, true, false, "", "", "", "", "20", "0.001", "", "", "",
       _DlgEditMacroLatStepTooSmall},
      {"drift step finer (per month)", false, false, false, true, "", "", "", "", "", "", "1", "2", "0.002",
       _DlgEditMacroDriftStepTooSmall},
      {"finest drift step", false, false, false, true, "", "", "", "", "", "", "1", "2", "0.003", -1},
      {"one chart too many", false, false, false, true, "", "", "", "", "", "", "0", "30", "0.003",
       _DlgEditMacroTooManyCharts, "10000"},
      {"bands times drifts too many", false, true, true, true, "", "", "-90", "90", "1", "0.01", "0", "30", "3",
       _DlgEditMacroTooManyCharts, "10000"},
      {"bands over the chart's own range count once", false, false, true, true, "", "", "", "", "1", "0.01", "0", "30",
       "3", -1},
  };
  auto date = [&c](const char* iso) {
    const QDate d = QDate::fromString(QLatin1String(iso), Qt::ISODate);
    // The Julian day number of a QDate stands for noon. Midnight, when the day begins, is half a
    // day earlier.
    return c.GetDatumStr(d.toJulianDay() - 0.5);
  };
  for (const auto& k : cases) {
    // Clicks instead of setting the state, so that the editor reacts as it would to a user. A
    // disabled box ignores click(), so it is enabled first.
    auto set = [](QCheckBox* box, bool on) {
      if (box->isChecked() != on) {
        box->setEnabled(true);
        box->click();
      }
    };
    set(editor->CheckSpecialJD(), k.jd);
    set(editor->CheckSpecialLatitudes(), k.lat);
    set(editor->CheckUseLatSteps(), k.bands);
    set(editor->CheckUseDriftInterval(), k.drift);
    if (k.jd) {
      editor->DateFrom()->setText(date(k.dateFrom));
      editor->DateTo()->setText(date(k.dateTo));
    }
    // Set in every case, even to an empty text, so that no value from the case before remains.
    editor->LatFrom()->setText(QLatin1String(k.latFrom));
    editor->LatTo()->setText(QLatin1String(k.latTo));
    editor->LatInterval()->setText(QLatin1String(k.interval));
    editor->LatStep()->setText(QLatin1String(k.step));
    editor->DriftFrom()->setText(QLatin1String(k.driftFrom));
    editor->DriftTo()->setText(QLatin1String(k.driftTo));
    editor->DriftStep()->setText(QLatin1String(k.driftStep));
    QString expected = k.message < 0 ? QString() : c.GetIDString(TStringID(k.message));
    if (k.arg) expected = FormatText(expected, {QLatin1String(k.arg)});
    // The message is compared right after typing, without a call to StoreAndCheck, so the editor
    // has to check on each change of a text.
    EXPECT_EQ(editor->StatusMessage(), expected) << k.what;
    EXPECT_EQ(editor->OKButton()->isEnabled(), k.message < 0) << k.what;
    // Invalid options keep the row.
    if (k.message >= 0) {
      // Moving to the other row is refused while the options are invalid, otherwise a wrong value
      // could go unnoticed in an entry that is no longer shown.
      EXPECT_FALSE(editor->SelectRow(2)) << k.what;
      EXPECT_EQ(editor->CurrentRow(), 1) << k.what;
    }
  }
  // An inactive entry is not checked; the row may change then.
  editor->DeActivateSettingsClick();
  EXPECT_TRUE(editor->IsValid());
  EXPECT_TRUE(editor->SelectRow(2));
  // The second entry is a selection, which has no chart options, so the panel goes away.
  EXPECT_FALSE(editor->DriftChartPanel()->isVisibleTo(editor.get()));
}

}  // namespace
