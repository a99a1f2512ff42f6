#pragma once
// The stop flag of a drift window's run, shared with a macro that drives the
// window, and the macro's wait for the end of the run. The window keeps one
// TDriftMacroRun, starts its work with Start, tells Ended when the run is
// over, and its ExecuteMacro calls RunAndWait.

#include <functional>

class TProgress;
class TWindowProgressRunner;

class TDriftMacroRun {
 public:
  // The flag the run watches: the window's own, or the macro's during
  // RunAndWait. Raised, the run stops.
  bool Raised() const { return *mpCancel; }
  void Raise() { *mpCancel = true; }
  void Lower() { *mpCancel = false; }
  const bool* Flag() const { return mpCancel; }

  // Starts work on runner (false, with nothing started, while it is busy).
  // A flag raised before the start is seen from the work's first look, one
  // raised later at the runner's next poll, where onStop is called once.
  // onTick is called at every poll after that.
  bool Start(TWindowProgressRunner& runner, TProgress& progress, std::function<void()> work,
             std::function<void()> onTick, std::function<void()> onDone, std::function<void()> onStop = {});

  // Watches macroFlag (a flag of the window's own when null) while start
  // begins the run, and waits until the window calls Ended; running tells
  // whether a run goes on after start (false for a run that start finishes).
  void RunAndWait(bool* macroFlag, const std::function<void()>& start, const std::function<bool()>& running);

  // The window's run is over: a macro waiting for it goes on.
  void Ended() const {
    if (mOnEnd) mOnEnd();
  }

 private:
  bool mOwn = false;
  bool* mpCancel = &mOwn;
  std::function<void()> mOnEnd;
};
