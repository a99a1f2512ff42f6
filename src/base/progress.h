#pragma once
// The progress and stop state of one long computation, shared between the
// worker that runs it and the window that shows it. Engines take a TProgress&
// and test Stopped() between steps; a window polls Position()/Maximum() and
// sets the stop request when the user presses Stop.

#include <atomic>
#include <cstdint>

class TProgress {
 public:
  void SetMaximum(int64_t maximum) { mMaximum.store(maximum < 0 ? 0 : maximum); }
  void SetPosition(int64_t position) { mPosition.store(position); }
  void Step(int64_t by = 1) { mPosition.fetch_add(by); }
  int64_t Position() const { return mPosition.load(); }
  int64_t Maximum() const { return mMaximum.load(); }
  // 0..1; 0 while no maximum is known.
  double Fraction() const {
    const int64_t m = Maximum();
    if (m <= 0) return 0.0;
    const int64_t p = Position();
    return p <= 0 ? 0.0 : p >= m ? 1.0 : double(p) / double(m);
  }

  void RequestStop() { mStop.store(true); }
  bool Stopped() const { return mStop.load(std::memory_order_relaxed); }
  // Ready for the next run: position 0, no stop request.
  void Reset() {
    mPosition.store(0);
    mStop.store(false);
  }

 private:
  std::atomic<int64_t> mPosition{0};
  std::atomic<int64_t> mMaximum{0};
  std::atomic<bool> mStop{false};
};
