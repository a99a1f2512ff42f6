/*
 * Drives the progress sinks and the modal runner through a real event loop. The work reports to a
 * sink, the sink advances a shared TProgress, and the window's stop button sets the request that
 * the work polls through BreakSignal. RunWithProgress blocks until the work ends, so a test must
 * arm WhileModal first; its timer then plays the user while the window is open.
 */
#include <gtest/gtest.h>

#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "imgproc/ui/write_out_window.h"
#include "imgproc/write_out.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// Calls act(window) from the event loop every 10 ms until it returns true
// or 10 s have passed.
void WhileModal(const std::function<bool(QWidget*)>& act) {
  auto* timer = new QTimer(qApp);
  auto* clock = new QElapsedTimer();
  clock->start();
  // The handler holds its own copy of act, since WhileModal returns before the first tick.
  // Whatever act captures by reference must live until it returns true or the time is up.
  QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
    QWidget* w = QApplication::activeModalWidget();
    if ((w != nullptr && act(w)) || clock->elapsed() > 10000) {
      timer->stop();
      // The timer is still emitting its signal here, so it is deleted later from the event loop.
      // The clock has no parent and is freed by hand.
      timer->deleteLater();
      delete clock;
    }
  });
  timer->start(10);
}

// Work that steps until stopped, with a bound so a failing test cannot hang.
void StepUntilStopped(TWriteOutBase& sink, std::atomic<bool>& sawStop) {
  sink.InitProgressBar(1000000);
  // Longer than the 10 s of WhileModal, so the simulated click has its full time before the work
  // gives up.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!sink.BreakSignal() && std::chrono::steady_clock::now() < end) {
    sink.WriteString(QStringLiteral("step"));
    std::this_thread::yield();
  }
  // Asked again after the loop, to tell a stop request from a passed deadline.
  sawStop = sink.BreakSignal();
  sink.HideProgressBar();
}

}  // namespace

TEST(WriteOut, SilentBaseAndProgressSink) {
  TWriteOutBase silent;
  EXPECT_FALSE(silent.BreakSignal());
  TProgress progress;
  TWriteOutProgress sink(progress);
  sink.InitProgressBar(4);
  EXPECT_EQ(progress.Maximum(), 4);
  sink.WriteString(QStringLiteral("one"));
  sink.WriteString(QStringLiteral("two"));
  // Each message also counts as one step.
  EXPECT_EQ(progress.Position(), 2);
  EXPECT_EQ(sink.LastMessage(), "two");
  EXPECT_FALSE(sink.BreakSignal());
  progress.RequestStop();
  EXPECT_TRUE(sink.BreakSignal());
  sink.HideProgressBar();
  EXPECT_EQ(progress.Position(), 0);
}

TEST(ProgressRunner, StopButtonStopsTheWorker) {
  TProgress progress;
  progress.RequestStop();  // a stale request is cleared by the runner
  TWriteOutProgress sink(progress);
  std::atomic<bool> sawStop{false};
  WhileModal([&](QWidget* w) {
    auto* window = qobject_cast<TProgressWindow*>(w);
    // False means try again at the next tick. Waiting for five steps makes the click land in the
    // middle of the work.
    if (window == nullptr || progress.Position() < 5) return false;
    window->Refresh();
    // A progress bar starting at 0 reads -1 while it has no value yet.
    EXPECT_GT(window->Bar()->value(), -1);
    window->StopButton()->click();
    return true;
  });
  const bool completed =
      RunWithProgress(nullptr, QStringLiteral("Test"), progress, [&] { StepUntilStopped(sink, sawStop); });
  EXPECT_FALSE(completed);
  EXPECT_TRUE(sawStop);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ProgressRunner, FinishedWorkClosesTheWindowAndErrorsComeBack) {
  TProgress progress;
  int steps = 0;
  EXPECT_TRUE(RunWithProgress(nullptr, QStringLiteral("Test"), progress, [&] {
    for (int i = 0; i < 10; ++i) progress.Step(), ++steps;
  }));
  EXPECT_EQ(steps, 10);
  // An exception from the work is thrown again in the caller instead of being lost with the
  // worker.
  EXPECT_THROW(RunWithProgress(nullptr, QStringLiteral("Test"), progress, [] { throw std::runtime_error("x"); }),
               std::runtime_error);
}

TEST(ProgressRunner, ErrorBoxOfTheWorkerShowsOnTheWindowThreadAndWaits) {
  TProgress progress;
  TWriteOut sink(progress, nullptr, nullptr);
  std::atomic<bool> boxClosed{false}, afterBox{false};
  QString shownText;
  WhileModal([&](QWidget* w) {
    auto* box = qobject_cast<TDialogMessageBox*>(w);
    // The progress window may be the active one at first; polling goes on until the message box is
    // on top.
    if (box == nullptr) return false;
    shownText = box->windowTitle() + "|" + box->MessageText()->text();
    // Set before the box is accepted, so the worker can read true after WriteError only if that
    // call waited.
    boxClosed = true;
    box->accept();
    return true;
  });
  EXPECT_TRUE(RunWithProgress(nullptr, QStringLiteral("Test"), progress, [&] {
    sink.WriteError(QStringLiteral("Caption"), QStringLiteral("Something failed"));
    afterBox = boxClosed.load();  // the worker waited for the box
  }));
  EXPECT_TRUE(afterBox);
  EXPECT_TRUE(shownText.contains("Something failed"));
}
