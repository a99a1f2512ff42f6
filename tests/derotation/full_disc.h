#pragma once
// A full disc for the tests: while the limit is set, no file of the process
// grows past the given size, and a write beyond it fails (EFBIG) instead of
// raising SIGXFSZ. Lifted again on Lift or destruction.

#include <csignal>

#include <sys/resource.h>

class TFullDisc {
 public:
  TFullDisc() = default;
  TFullDisc(const TFullDisc&) = delete;
  TFullDisc& operator=(const TFullDisc&) = delete;
  ~TFullDisc() { Lift(); }

  bool Set(rlim_t bytes) {
    if (mSet || getrlimit(RLIMIT_FSIZE, &mOld) != 0) return false;
    rlimit limit = mOld;
    limit.rlim_cur = bytes;
    mOldSignal = std::signal(SIGXFSZ, SIG_IGN);
    mSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    if (!mSet) std::signal(SIGXFSZ, mOldSignal);
    return mSet;
  }
  void Lift() {
    if (!mSet) return;
    setrlimit(RLIMIT_FSIZE, &mOld);
    std::signal(SIGXFSZ, mOldSignal);
    mSet = false;
  }

 private:
  bool mSet = false;
  rlimit mOld{};
  void (*mOldSignal)(int) = SIG_DFL;
};
