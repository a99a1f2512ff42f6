/*
 * Tests the helpers behind computation windows: choosing a save name, wording file messages,
 * cancelling a run, running work on a worker thread, handling keys, and opening or closing child
 * windows. User actions are replaced by scripted dialogs, lambdas and hand-made events, so the
 * checks need nobody at the screen. In the worker tests a TRunCancel carries the stop request and
 * the work sees it through TProgress::Stopped(). Where threads meet, waits are capped at 30 s, so
 * a lost stop or release shows up as a failure and not as a hang. The window tests build their own
 * ImagingUiEnvironment before they touch texts or widgets.
 */
#include "base/ui/message_box.h"
#include "imaging/ui/computation_window_support.h"

#include "base/progress.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/child_window_host.h"
#include "base/ui/progress_runner.h"
#include "imaging/ui/file_dialogs_with_preview.h"
#include "imaging_ui_test_env.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>

#include <atomic>

namespace {

// A save dialog whose user types the scripted names one after another and
// then gives up.
class ScriptedSaveDialog : public TOpenDialogWithTypeChange {
 public:
  explicit ScriptedSaveDialog(QStringList names) : mNames(std::move(names)) {}
  // An empty script plays the user pressing Cancel: the result is false and the file name stays as
  // it was. This also ends the asking-again loop, since each shown dialog uses up one name.
  bool Execute() override {
    ++mShown;
    if (mNames.isEmpty()) return false;
    SetFileName(mNames.takeFirst());
    return true;
  }
  int mShown = 0;

 private:
  QStringList mNames;
};

// Each case checks the result, the number of "replace?" questions and the returned path together,
// so an extra question fails even when the name is right.
TEST(ChooseFileToSave, AsksBeforeReplacingAndAddsTheExtension) {
  testutil::TempFolder folder;
  ASSERT_TRUE(folder.write("old.icm", "x"));
  struct Case {
    const char* what;
    QStringList typed;
    bool skipQuestions;
    bool answer;  // to "replace?"
    bool chosen;
    QString name;  // in the folder
    int questions;
  };
  // The refusal with a second name runs so: "old.icm" exists, one question, answer no; the dialog
  // comes again and gives "other", which becomes "other.icm", does not exist and raises no
  // question. Hence questions is 1, not 2.
  const Case cases[] = {
      {"new name gets the extension", {"new"}, false, true, true, "new.icm", 0},
      {"own extension stays", {"new.txt"}, false, true, true, "new.txt", 0},
      {"existing file, replace", {"old"}, false, true, true, "old.icm", 1},
      {"existing file, no: asked again, then gives up", {"old"}, false, false, false, "", 1},
      {"existing file, no: then a new name", {"old.icm", "other"}, false, false, true, "other.icm", 1},
      {"questions skipped", {"old"}, true, false, true, "old.icm", 0},
      {"user gives up at once", {}, false, true, false, "", 0},
  };
  for (const Case& c : cases) {
    QStringList typed;
    for (const QString& t : c.typed) typed << folder.file(t);
    ScriptedSaveDialog dialog(typed);
    int questions = 0;
    QString asked;
    // A marker value: when nothing is chosen, the caller's name must come back unchanged, not
    // emptied.
    QString name = QStringLiteral("untouched");
    const bool chosen = ChooseFileToSave(
        dialog, c.skipQuestions, QStringLiteral("icm"),
        [&](const QString& file) {
          ++questions;
          asked = file;
          return c.answer;
        },
        name);
    EXPECT_EQ(chosen, c.chosen) << c.what;
    EXPECT_EQ(questions, c.questions) << c.what;
    if (c.questions > 0) {
      // The case that types "old" must also ask about "old.icm": the extension has to be added
      // before the check for an existing file, or the existing one would be replaced without a
      // question.
      EXPECT_EQ(asked, folder.file("old.icm")) << c.what;
    }
    EXPECT_EQ(name, c.chosen ? folder.file(c.name) : QStringLiteral("untouched")) << c.what;
  }
}

// Members are built in the order declared, so the environment exists before mConfig is bound to
// the shared configuration.
class ComputationWindowTexts : public ::testing::Test {
 protected:
  testutil::ImagingUiEnvironment mEnv;
  const TClassConfig& mConfig = imaging_ui::Config();
  testutil::TempFolder mFolder;
};

// In Qt texts with shortcuts a single ampersand marks a letter and is not shown; doubling it keeps
// "A&B.png" readable.
TEST_F(ComputationWindowTexts, ReplaceQuestionNamesTheFileWithItsAmpersandsDoubled) {
  const QString text = OverwriteQuestion(&mConfig, QStringLiteral("/data/A&B.png"));
  EXPECT_EQ(text, mConfig.GetIDString(_DlgMapComputation05) + QStringLiteral("/data/A&&B.png") +
                      mConfig.GetIDString(_DlgMapComputation10a));
}

// The Mars file is valid, so the window's own body decides the message: for a Jupiter window the
// text names Mars, while for a Mars window the same file counts as damaged.
TEST_F(ComputationWindowTexts, FileOfAnotherBodyIsNamedAsSuchAndAnyOtherAsDamaged) {
  TClassConfigImageMeasurement mars(_Mars);
  const QString marsFile = mFolder.file("mars.ims");
  ASSERT_TRUE(mars.SaveData(marsFile));
  ASSERT_TRUE(mFolder.write("broken.ims", "not a measurement"));
  const TClassConfigImageMeasurement probe(_Jupiter);

  EXPECT_EQ(FileNotLoadedText(mConfig, probe, marsFile, _Jupiter),
            mConfig.GetIDString(_DlgSelection05) + marsFile +
                FormatText(mConfig.GetIDString(_DlgSelection06a), {mConfig.PlanetName(_Mars)}));
  const QString damaged =
      mConfig.GetIDString(_DlgMeasurement05) + mFolder.file("broken.ims") + mConfig.GetIDString(_DlgMeasurement06);
  EXPECT_EQ(FileNotLoadedText(mConfig, probe, mFolder.file("broken.ims"), _Jupiter), damaged);
  // A file of the window's own body that did not load is damaged too.
  EXPECT_EQ(FileNotLoadedText(mConfig, probe, marsFile, _Mars),
            mConfig.GetIDString(_DlgMeasurement05) + marsFile + mConfig.GetIDString(_DlgMeasurement06));
}

// Blanks inside or around a real name do not matter; one visible character is enough to make it a
// file.
TEST(NamesMacroFile, BlanksAndControlCharactersAloneAreNoFile) {
  const struct {
    QString name;
    bool file;
  } cases[] = {
      {QString(), false},
      {QStringLiteral("   "), false},
      {QStringLiteral(" \t\r\n\x01"), false},
      {QStringLiteral("a.mcs"), true},
      {QStringLiteral("  my maps/a.mcs  "), true},
  };
  for (const auto& c : cases) EXPECT_EQ(NamesMacroFile(c.name), c.file) << c.name.toStdString();
}

TEST(RunCancel, MacroFlagIsWatchedOnlyWhileTheMacroRuns) {
  TRunCancel cancel;
  bool macro = false;
  // Inside the call Raised, Lower and Raise all act on the macro's flag. The last Raise therefore
  // leaves macro true afterwards, while the cancel itself reads as not raised.
  cancel.WatchWhile(&macro, [&] {
    EXPECT_FALSE(cancel.Raised());
    macro = true;  // the macro's stop
    EXPECT_TRUE(cancel.Raised());
    cancel.Lower();
    EXPECT_FALSE(macro);
    cancel.Raise();
  });
  EXPECT_TRUE(macro);
  EXPECT_FALSE(cancel.Raised());  // the own flag was never touched

  // Without a macro flag, one nobody raises stands in, and the own one stays down.
  cancel.WatchWhile(nullptr, [&] {
    EXPECT_FALSE(cancel.Raised());
    cancel.Raise();
    EXPECT_TRUE(cancel.Raised());
  });
  EXPECT_FALSE(cancel.Raised());

  // Outside WatchWhile, Raise sets the own flag, and LowerOwn takes it back.
  cancel.Raise();
  EXPECT_TRUE(cancel.Raised());
  cancel.LowerOwn();
  EXPECT_FALSE(cancel.Raised());
}

// Polls inside a work, for at most 30 s, until the progress is stopped.
bool WaitUntilStopped(const TProgress& progress) {
  const QDeadlineTimer deadline(30000);
  while (!progress.Stopped()) {
    if (deadline.hasExpired()) return false;
    QThread::yieldCurrentThread();
  }
  return true;
}

TEST(RunOnWorkerAndWait, CancelRaisedBeforeTheStartStopsTheWorkAtOnce) {
  QObject owner;
  TProgress progress;
  TWindowProgressRunner runner(&owner, progress, nullptr);
  TRunCancel cancel;
  cancel.Raise();
  // Atomic because the worker writes it and the test thread reads it.
  std::atomic<bool> sawStop{false};
  // The work looks at Stopped() just once, without polling, so the earlier cancel must have
  // reached the progress before the work begins.
  ASSERT_TRUE(RunOnWorkerAndWait(runner, progress, cancel, [&] { sawStop = progress.Stopped(); }));
  EXPECT_TRUE(sawStop);
}

TEST(RunOnWorkerAndWait, CancelRaisedDuringTheRunStopsTheWorkAndTheCallWaitsForIt) {
  QObject owner;
  TProgress progress;
  TWindowProgressRunner runner(&owner, progress, nullptr);
  TRunCancel cancel;
  std::atomic<bool> stopped{false}, returned{false};
  bool started = false;
  // The work cannot end early by itself: it polls until stopped or until 30 s are over. A true
  // value in stopped thus proves that the cancel raised in the start callback got through.
  const bool ran = RunOnWorkerAndWait(
      runner, progress, cancel,
      [&] {
        stopped = WaitUntilStopped(progress);
        returned = true;
      },
      [&] {
        started = true;
        EXPECT_FALSE(progress.Stopped());
        cancel.Raise();  // as the Stop button does
      });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(started);
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(returned);  // the result is read only after the work has returned
  EXPECT_FALSE(runner.Running());
}

TEST(RunOnWorkerAndWait, BusyRunnerRunsNothing) {
  QObject owner;
  TProgress progress;
  TWindowProgressRunner runner(&owner, progress, nullptr);
  QSemaphore release;
  bool firstDone = false;
  // The first work holds the runner busy until the semaphore is released, which makes the refusal
  // below independent of timing.
  ASSERT_TRUE(runner.Start([&] { release.tryAcquire(1, 30000); }, {}, [&] { firstDone = true; }));
  TRunCancel cancel;
  bool second = false;
  EXPECT_FALSE(RunOnWorkerAndWait(runner, progress, cancel, [&] { second = true; }));
  release.release();
  // The lambdas capture locals by reference, so the first run must finish before the test leaves
  // this scope.
  ASSERT_TRUE(testutil::WaitFor([&] { return firstDone; }, 30000));
  EXPECT_FALSE(second);
}

struct KeyCase {
  const char* what;
  int key;
  bool running;
  bool closeWithEscape;
  // The handler's return value: true means the key goes no further, even if no command was called.
  bool taken;
  const char* called;  // "" for none
};

TEST(ComputationWindowKeys, EscapeStopsOrClosesAndFunctionKeysWaitForTheRun) {
  const KeyCase cases[] = {
      {"Escape stops a run", Qt::Key_Escape, true, true, true, "stop"},
      {"Escape closes when allowed", Qt::Key_Escape, false, true, true, "close"},
      {"Escape otherwise does nothing but is taken", Qt::Key_Escape, false, false, true, ""},
      {"F2 saves", Qt::Key_F2, false, false, true, "F2"},
      {"F2 waits for the run", Qt::Key_F2, true, false, true, ""},
      {"F12 named for runs works during one", Qt::Key_F12, true, false, true, "F12"},
      {"F5 without a command goes on", Qt::Key_F5, false, false, false, ""},
      {"F5 during a run is taken", Qt::Key_F5, true, false, true, ""},
      {"other keys go on", Qt::Key_A, false, true, false, ""},
      {"other keys go on during a run", Qt::Key_Delete, true, true, false, ""},
  };
  for (const KeyCase& c : cases) {
    QString called;
    TComputationWindowKeys keys;
    keys.running = c.running;
    keys.closeWithEscape = c.closeWithEscape;
    keys.stop = [&] { called = QStringLiteral("stop"); };
    keys.close = [&] { called = QStringLiteral("close"); };
    // F5 is left out on purpose of the cases: idle, it is passed on; during a run it is swallowed
    // all the same.
    keys.functionKeys = {{Qt::Key_F2, [&] { called = QStringLiteral("F2"); }},
                         {Qt::Key_F12, [&] { called = QStringLiteral("F12"); }}};
    keys.whileRunning = {Qt::Key_F12};
    const QKeyEvent event(QEvent::KeyPress, c.key, Qt::NoModifier);
    EXPECT_EQ(HandleComputationWindowKey(&event, keys), c.taken) << c.what;
    EXPECT_EQ(called, QString::fromLatin1(c.called)) << c.what;
  }
}

TEST(IgnoreCloseDuringRun, OnlyARunKeepsTheWindowOpen) {
  for (const bool running : {true, false}) {
    QCloseEvent event;
    // Starting from accepted shows that an idle window's event is left alone and a running one's
    // is actively ignored.
    event.accept();
    EXPECT_EQ(IgnoreCloseDuringRun(&event, running), running);
    EXPECT_EQ(event.isAccepted(), !running);
  }
}

// A frame with a child area, as the main window is.
class FrameWithArea : public QMainWindow, public TChildWindowHost {
 public:
  FrameWithArea() : mArea(new QMdiArea(this)) { setCentralWidget(mArea); }
  QMdiArea* ChildWindowArea() const override { return mArea; }

 private:
  QMdiArea* mArea;
};

TEST(ChildWindows, OpenInTheFramesAreaAndCloseWithTheirSubWindow) {
  testutil::ImagingUiEnvironment env;
  {
    // Without a frame the window stands on its own.
    QWidget alone;
    OpenInChildArea(&alone);
    EXPECT_EQ(alone.parentWidget(), nullptr);
    EXPECT_TRUE(alone.isVisible());
    CloseChildWindow(&alone);
    EXPECT_FALSE(alone.isVisible());
  }
  // The frame is not handed to OpenInChildArea, which has to find it by itself; that is why the
  // window without a frame is tested before this one exists.
  FrameWithArea frame;
  frame.show();
  for (const bool freed : {true, false}) {
    auto* window = new QWidget;
    OpenInChildArea(window, freed);
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->mdiArea(), frame.ChildWindowArea());
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(sub->testAttribute(Qt::WA_DeleteOnClose), freed);
    // Turns null once the sub-window is deleted. Qt may put off the deletion of a closed widget,
    // so both states are allowed below.
    QPointer<QMdiSubWindow> watched(sub);
    // The sub-window closes, not only the window in it.
    CloseChildWindow(window);
    if (!watched.isNull()) {
      EXPECT_FALSE(sub->isVisible());
    }
    // Removes the sub-window kept after closing, together with the window inside it; on a null
    // pointer this does nothing.
    delete watched.data();
  }
}

}  // namespace
