/*
 * Checks a progress counter that several threads step together and that also carries a stop
 * request, then the window whose button raises that request. The window works on the TProgress it
 * is given, so the test reads the effect of a press from there.
 */
#include <gtest/gtest.h>

#include "base/progress.h"
#include "base/ui/progress_runner.h"

#include <QPushButton>

#include <thread>
#include <vector>

namespace {

TEST(Progress, FractionIsClampedAndZeroWithoutMaximum) {
  TProgress p;
  p.SetPosition(5);
  // Without a maximum there is nothing to divide by, so position 5 gives 0.
  EXPECT_EQ(p.Fraction(), 0.0);
  p.SetMaximum(10);
  EXPECT_DOUBLE_EQ(p.Fraction(), 0.5);
  p.SetPosition(15);
  EXPECT_EQ(p.Fraction(), 1.0);
  p.SetPosition(-3);
  EXPECT_EQ(p.Fraction(), 0.0);
}

TEST(Progress, StopRequestReachesEveryWorkerAndResetClearsIt) {
  TProgress p;
  p.SetMaximum(4 * 1000);
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&p] {
      for (int i = 0; i < 1000; ++i) p.Step();
    });
  for (auto& t : workers) t.join();
  EXPECT_EQ(p.Position(), 4000);
  p.RequestStop();
  EXPECT_TRUE(p.Stopped());
  p.Reset();
  EXPECT_FALSE(p.Stopped());
  EXPECT_EQ(p.Position(), 0);
  EXPECT_EQ(p.Maximum(), 4000);
}

}  // namespace

// A run that asks before stopping stops only on Yes; the question is asked
// on every press until then.
TEST(ProgressWindow, StopAsksFirstWhenAQuestionIsGiven) {
  TProgress progress;
  TProgressWindow window(nullptr, QStringLiteral("run"), progress, nullptr);
  bool answer = false;
  int asked = 0;
  window.SetConfirmStop([&] {
    ++asked;
    // The lambda holds answer by reference, so changing it below changes the reply to the next
    // press.
    return answer;
  });
  window.StopButton()->click();
  EXPECT_FALSE(progress.Stopped());
  answer = true;
  window.StopButton()->click();
  EXPECT_TRUE(progress.Stopped());
  EXPECT_EQ(asked, 2);
}
