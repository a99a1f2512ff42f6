/*
 * Ties a window's run to a stop flag that a macro may lend. Start's poll callback turns the raised
 * flag into a stop request on the progress, and RunAndWait holds a nested event loop until Ended
 * quits it.
 */
#include "driftextract/ui/drift_macro_run.h"

#include "base/progress.h"
#include "base/ui/progress_runner.h"

#include <QEventLoop>

bool TDriftMacroRun::Start(TWindowProgressRunner& runner, TProgress& progress, std::function<void()> work,
                           std::function<void()> onTick, std::function<void()> onDone, std::function<void()> onStop) {
  TProgress* stopped = &progress;
  return runner.Start(
      std::move(work),
      [this, stopped, onTick = std::move(onTick), onStop = std::move(onStop)] {
        // The macro runner's stop reaches the run through the shared flag.
        if (Raised() && !stopped->Stopped()) {
          stopped->RequestStop();
          if (onStop) onStop();
        }
        if (onTick) onTick();
      },
      std::move(onDone), Raised());
}

void TDriftMacroRun::RunAndWait(bool* macroFlag, const std::function<void()>& start,
                                const std::function<bool()>& running) {
  mpCancel = macroFlag ? macroFlag : &mOwn;
  QEventLoop wait;
  mOnEnd = [&wait] { wait.quit(); };
  start();
  // A run that start finishes may call quit before the loop runs, where it has no effect, so exec
  // would then wait forever.
  if (running()) wait.exec();
  mOnEnd = nullptr;
  mpCancel = &mOwn;
}
