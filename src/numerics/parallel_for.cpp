#include "numerics/parallel_for.h"

#include "platform/process_info.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include <sched.h>
#include <unistd.h>

namespace {
// At most 64 chunks: more only adds start-up cost per worker without using more cores.
constexpr int kMaxChunks = 64;
// Loops under way at once (nested or from several threads) that workers can
// help with; a call that finds every slot taken runs its chunks alone.
constexpr int kSlots = 64;
// How long a worker polls for new loops before it sleeps, and a caller for
// the last chunk of its loop: back-to-back loops (rows of one picture after
// another) then start and end without waking anybody.
constexpr std::chrono::microseconds kSpinTime{50};
// How long a caller whose chunks are all taken polls for the last ones to
// end before it sleeps. Its processor has nothing else of the loop to do,
// and a caller asleep there woke a median 74 us after the last piece of a
// turned copy of 2.7 ms on 15 threads (4 us polling): the workers' pieces
// end within a piece's length of one another, a few hundred microseconds.
constexpr std::chrono::microseconds kLastChunksSpinTime{1000};

using TChunk = std::pair<int32_t, int32_t>;

// The processor each thread working on a loop of the pool runs on (-1: none):
// the pool's workers first, then the caller of each slot. A thread woken for
// a loop can land on a processor where another of the loop's threads runs
// (the scheduler places it before it looks for an idle one, and a virtual
// machine's processors that the host has taken look busy); both then share
// it, each at half speed, until the scheduler balances them, which took
// tens of milliseconds on a shared machine while another processor stood
// idle. A thread that finds itself beside another of the pool's moves to a
// processor none of them holds. That one may run another program: sharing
// it leaves the loop more than sharing one of its own threads' processors.
class TSpread {
 public:
  static constexpr int kPlaces = kMaxChunks + kSlots;

  // Before each piece: notes where place `me` runs and moves it when another
  // place runs there.
  void Place(int me) {
    int cpu = sched_getcpu();
    if (cpu < 0 || cpu >= CPU_SETSIZE) return;
    std::atomic<int>& used = me < kMaxChunks ? mWorkersUsed : mCallersUsed;
    const int mark = (me < kMaxChunks ? me : me - kMaxChunks) + 1;
    for (int seen = used.load(std::memory_order_relaxed); seen < mark;)
      if (used.compare_exchange_weak(seen, mark, std::memory_order_relaxed)) break;
    if (Shared(me, cpu)) cpu = Move(me, cpu);
    if (mCpu[me].load(std::memory_order_relaxed) != cpu) mCpu[me].store(cpu, std::memory_order_relaxed);
  }
  void Leave(int me) { mCpu[me].store(-1, std::memory_order_relaxed); }

  // A worker sleeps bound to one processor of its own: woken all at once,
  // workers free to go anywhere were put by the scheduler 4-5 of 14 on a
  // processor where another thread of the same call already ran, queued
  // behind it for a time slice (0.6-3 ms of a 3 ms call). Bound, each wakes
  // where it slept, and no two sleepers share a processor. It sleeps
  // unbound when every processor it may use is taken.
  void Pin(int me) {
    cpu_set_t& allowed = mAllowed[me];
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return;
    mTid[me].store(gettid(), std::memory_order_relaxed);
    const int now = std::max(sched_getcpu(), 0);
    // Its own processor first (nothing to move), then the next ones.
    for (int step = 0; step < CPU_SETSIZE; ++step) {
      const int c = (now + step) % CPU_SETSIZE;
      if (!CPU_ISSET(c, &allowed) || Shared(me, c)) continue;
      int nobody = -1;
      if (!mPinned[c].compare_exchange_strong(nobody, me)) continue;
      std::lock_guard<std::mutex> lock(mPinMutex[me]);
      if (SetOne(0, c)) {
        mPin[me] = c;
      } else {
        mPinned[c].store(-1);
      }
      return;
    }
  }

  // On waking: the processors the worker had before it slept, at once
  // (Place moves it on from there), unless somebody else set them while it
  // slept.
  void Unpin(int me) {
    std::lock_guard<std::mutex> lock(mPinMutex[me]);
    const int pin = mPin[me];
    if (pin < 0) return;
    if (BoundTo(0, pin)) sched_setaffinity(0, sizeof mAllowed[me], &mAllowed[me]);
    mPinned[pin].store(-1);
    mPin[me] = -1;
  }

  // Before a caller wakes the workers: one that sleeps bound to the caller's
  // processor would wake behind it, so it is bound to a free one instead.
  void ClearForCaller(int me) {
    const int cpu = mCpu[me].load(std::memory_order_relaxed);
    if (cpu < 0 || cpu >= CPU_SETSIZE) return;
    const int sleeper = mPinned[cpu].load();
    if (sleeper < 0) return;
    std::lock_guard<std::mutex> lock(mPinMutex[sleeper]);
    const pid_t tid = mTid[sleeper].load(std::memory_order_relaxed);
    if (mPin[sleeper] != cpu || !BoundTo(tid, cpu)) return;  // awake by now, or set by somebody else
    for (int c = 0; c < CPU_SETSIZE; ++c) {
      if (c == cpu || !CPU_ISSET(c, &mAllowed[sleeper]) || Shared(me, c)) continue;
      int nobody = -1;
      if (!mPinned[c].compare_exchange_strong(nobody, sleeper)) continue;
      if (SetOne(tid, c)) {
        mPinned[cpu].store(-1);
        mPin[sleeper] = c;
      } else {
        mPinned[c].store(-1);
      }
      return;
    }
  }

 private:
  // Calls f(k) for every place that has been noted at least once.
  template <class F>
  void ForUsed(F&& f) const {
    const int workers = mWorkersUsed.load(std::memory_order_relaxed);
    const int callers = mCallersUsed.load(std::memory_order_relaxed);
    for (int k = 0; k < workers; ++k) f(k);
    for (int k = kMaxChunks; k < kMaxChunks + callers; ++k) f(k);
  }

  // Whether thread tid (0: the calling one) may run on cpu only.
  static bool BoundTo(pid_t tid, int cpu) {
    cpu_set_t now;
    CPU_ZERO(&now);
    return sched_getaffinity(tid, sizeof now, &now) == 0 && CPU_COUNT(&now) == 1 && CPU_ISSET(cpu, &now);
  }

  static bool SetOne(pid_t tid, int cpu) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return sched_setaffinity(tid, sizeof one, &one) == 0;
  }

  bool Shared(int me, int cpu) const {
    bool shared = false;
    ForUsed([&](int k) { shared = shared || (k != me && mCpu[k].load(std::memory_order_relaxed) == cpu); });
    return shared;
  }

  // Moves the calling thread to a processor it may use where none of the
  // places runs, then gives it all its processors back (the scheduler may
  // move it again under load); the processor it ends on.
  int Move(int me, int cpu) {
    cpu_set_t allowed, free;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return cpu;
    free = allowed;
    CPU_CLR(cpu, &free);
    ForUsed([&](int k) {
      const int c = mCpu[k].load(std::memory_order_relaxed);
      if (k != me && c >= 0 && c < CPU_SETSIZE) CPU_CLR(c, &free);
    });
    if (CPU_COUNT(&free) == 0 || sched_setaffinity(0, sizeof free, &free) != 0) return cpu;
    sched_setaffinity(0, sizeof allowed, &allowed);
    const int now = sched_getcpu();
    return now < 0 ? cpu : now;
  }

  std::atomic<int> mCpu[kPlaces];
  // Sleeping workers bound to a processor: the place bound to each processor
  // (-1: none), each worker's processor, the processors it had before, its
  // thread id, and the lock that keeps a caller's rebinding and the worker's
  // waking apart.
  std::atomic<int> mPinned[CPU_SETSIZE];
  int mPin[kMaxChunks];
  cpu_set_t mAllowed[kMaxChunks];
  std::atomic<pid_t> mTid[kMaxChunks];
  std::mutex mPinMutex[kMaxChunks];
  // One past the highest worker place and caller place (counted from
  // kMaxChunks) noted so far: the scans look at these only.
  std::atomic<int> mWorkersUsed{0}, mCallersUsed{0};

 public:
  TSpread() {
    for (std::atomic<int>& c : mCpu) c.store(-1);
    for (std::atomic<int>& p : mPinned) p.store(-1);
    std::fill(mPin, mPin + kMaxChunks, -1);
    for (std::atomic<pid_t>& t : mTid) t.store(0);
  }
};

// The calling thread's place in TSpread while it works on a loop of the pool
// (a worker's for its life), or -1.
thread_local int tPlace = -1;

TSpread& Spread() {
  static TSpread* const spread = new TSpread;
  return *spread;
}

// Writes the chunks of from..to for `processors` into out; returns their count.
int FillChunks(int32_t from, int32_t to, int processors, TChunk* out) {
  if (to < from) return 0;
  const int64_t span = static_cast<int64_t>(to) - from;
  int64_t n = processors < 1 ? 1 : (processors > kMaxChunks ? kMaxChunks : processors);
  if (span == 0) {
    n = 1;
  } else if (span < n) {
    n = span;
  }
  const double step = static_cast<double>(span) / static_cast<double>(n);
  for (int64_t f = 1; f <= n; ++f) {
    // nearbyint: nearest, ties to even under the default rounding mode.
    const auto lo = static_cast<int32_t>(std::nearbyint(from + (f - 1) * step));
    const auto hi = f == n ? to : static_cast<int32_t>(std::nearbyint(from + f * step) - 1);
    out[f - 1] = {lo, hi};
  }
  return static_cast<int>(n);
}

// Polls `ready` for `time`; true as soon as it holds. Waking a sleeping
// thread costs tens of microseconds on a busy machine, more than most waits.
template <class Ready>
bool SpinUntil(Ready&& ready, std::chrono::microseconds time = kSpinTime) {
  const auto end = std::chrono::steady_clock::now() + time;
  for (;;) {
    for (int round = 0; round < 64; ++round) {
      if (ready()) return true;
      __builtin_ia32_pause();
    }
    if (std::chrono::steady_clock::now() >= end) return false;
  }
}

// How a loop's range is cut: either the given chunks (at most kMaxChunks), or
// pieces of `grain` indices from `from` on, the last one ending at `to`.
struct Plan {
  const TChunk* chunks = nullptr;
  int count = 0;
  int32_t from = 0, to = 0, grain = 0;
  int helpers = kMaxChunks;  // workers that may join the caller
};

// The pieces of from..to of `grain` indices each; at most 2^20 of them.
Plan PiecesOf(int32_t from, int32_t to, int32_t grain) {
  Plan plan;
  if (to < from) return plan;
  constexpr int64_t kMaxPieces = int64_t{1} << 20;
  const int64_t n = static_cast<int64_t>(to) - from + 1;
  const int64_t g = std::max<int64_t>({grain, 1, (n + kMaxPieces - 1) / kMaxPieces});
  plan.from = from;
  plan.to = to;
  plan.grain = static_cast<int32_t>(g);
  plan.count = static_cast<int>((n + g - 1) / g);
  return plan;
}

// One ParallelFor call in a slot of the pool: its chunks are taken by index,
// whoever comes first. The slots live as long as the pool, so a worker may
// look at a slot whose loop has just ended: `users` counts the workers inside
// it, and its caller frees the slot only when none is left.
struct Slot {
  enum : int { kFree, kSetUp, kActive, kEnding };
  std::atomic<int> state{kFree};
  std::atomic<int> users{0};
  const std::function<void(int32_t)>* proc = nullptr;
  TChunk chunks[kMaxChunks];
  int32_t from = 0, to = 0, grain = 0;  // grain > 0: pieces instead of chunks
  int count = 0;
  int helperLimit = 0;
  std::atomic<uint32_t> opened{0};  // when the loop was opened, in loops opened (0: never)
  std::atomic<uint64_t> joined{0};  // the workers that joined, a bit each
  std::atomic<int> helpers{0};      // workers that joined
  std::atomic<int> next{0};
  std::atomic<int> remaining{0};
  std::mutex errorMutex;
  std::exception_ptr firstError;

  void SetUp(const std::function<void(int32_t)>& loop, const Plan& plan) {
    proc = &loop;
    if (plan.chunks != nullptr) std::copy(plan.chunks, plan.chunks + plan.count, chunks);
    from = plan.from;
    to = plan.to;
    grain = plan.chunks != nullptr ? 0 : plan.grain;
    count = plan.count;
    helperLimit = plan.helpers;
    joined.store(0);
    helpers.store(0);
    next.store(0);
    remaining.store(plan.count);
  }

  // Whether worker `place` may help: the first time it comes counts against
  // the loop's limit; it may come back after leaving for a newer loop.
  bool Join(int place) {
    const uint64_t bit = uint64_t{1} << place;
    if ((joined.load(std::memory_order_relaxed) & bit) != 0) return true;
    if (helpers.fetch_add(1) >= helperLimit) return false;
    joined.fetch_or(bit, std::memory_order_relaxed);
    return true;
  }

  TChunk Chunk(int k) const {
    if (grain == 0) return chunks[k];
    const int64_t lo = from + int64_t{k} * grain;
    return {static_cast<int32_t>(lo), static_cast<int32_t>(std::min<int64_t>(lo + grain - 1, to))};
  }

  // Runs one chunk if any is left; false when none was. `spread`: the
  // thread works in the pool and keeps apart from the loop's other threads.
  bool RunOne(bool spread = false) {
    const int k = next.fetch_add(1, std::memory_order_relaxed);
    if (k >= count) return false;
    if (spread) Spread().Place(tPlace);
    const TChunk chunk = Chunk(k);
    try {
      for (int32_t i = chunk.first;; ++i) {
        (*proc)(i);
        if (i == chunk.second) break;
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(errorMutex);
      if (!firstError) firstError = std::current_exception();
    }
    if (remaining.fetch_sub(1, std::memory_order_acq_rel) == 1) remaining.notify_all();
    return true;
  }
};

// Threads that live as long as the program and help with the loops in the slots.
class Pool {
 public:
  Pool() {
    const int n = std::clamp(platform::LogicalProcessorCount(), 1, kMaxChunks) - 1;
    for (int i = 0; i < n; ++i)
      mThreads.emplace_back([this, i] {
        tPlace = i;
        Work();
      });
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // The place in TSpread of the caller of a slot.
  int CallerPlace(const Slot& slot) const { return kMaxChunks + int(&slot - mSlots); }

  // A free slot set up for the loop, or nullptr when all are taken.
  Slot* Open(const std::function<void(int32_t)>& proc, const Plan& plan) {
    for (Slot& slot : mSlots) {
      int expected = Slot::kFree;
      if (!slot.state.compare_exchange_strong(expected, Slot::kSetUp)) continue;
      slot.SetUp(proc, plan);
      slot.firstError = nullptr;
      slot.opened.store(mOpened.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_relaxed);
      slot.state.store(Slot::kActive);
      return &slot;
    }
    return nullptr;
  }

  // Tells the workers that a loop was opened.
  void Wake() {
    if (mThreads.empty()) return;
    mPosted.fetch_add(1);
    if (mSleepers.load() > 0) mPosted.notify_all();
  }

  // After the last chunk: waits until no worker is inside the slot, frees it
  // and hands back the first error of the loop.
  static std::exception_ptr Close(Slot& slot) {
    slot.state.store(Slot::kEnding);
    while (slot.users.load() != 0) std::this_thread::yield();
    std::exception_ptr error = std::move(slot.firstError);
    slot.firstError = nullptr;
    slot.state.store(Slot::kFree);
    return error;
  }

 private:
  // The active loop opened last that this round has not left behind, or
  // nullptr.
  Slot* Newest(const uint32_t (&left)[kSlots]) {
    Slot* newest = nullptr;
    uint32_t when = 0;
    for (int k = 0; k < kSlots; ++k) {
      Slot& slot = mSlots[k];
      if (slot.state.load() != Slot::kActive) continue;
      const uint32_t opened = slot.opened.load(std::memory_order_relaxed);
      if (opened != left[k] && opened >= when) newest = &slot, when = opened;
    }
    return newest;
  }

  // Helps with every active loop, the newest first; true when a chunk was
  // run. A loop opened inside a piece of another (a picture loaded beside
  // the rows of a view) holds up that piece's caller: a worker leaves the
  // older loop after its piece and helps the new one first.
  bool HelpOnce() {
    bool ran = false;
    uint32_t left[kSlots] = {};  // the loop each slot held when this round was done with it
    for (Slot* slot; (slot = Newest(left)) != nullptr;) {
      const uint32_t posted = mPosted.load(std::memory_order_relaxed);
      slot->users.fetch_add(1);
      const uint32_t opened = slot->opened.load(std::memory_order_relaxed);
      bool newer = false;
      // Checked again once counted: the caller now waits for this worker.
      if (slot->state.load() == Slot::kActive && slot->Join(tPlace))
        while (!newer && slot->RunOne(true)) ran = true, newer = mPosted.load(std::memory_order_relaxed) != posted;
      slot->users.fetch_sub(1);
      if (!newer) left[slot - mSlots] = opened;
    }
    Spread().Leave(tPlace);
    return ran;
  }

  // Polls for a new loop for kSpinTime; true when one came.
  bool SpinUntilPosted(uint32_t seen) const {
    return SpinUntil([&] { return mPosted.load(std::memory_order_relaxed) != seen; });
  }

  void Work() {
    for (;;) {
      const uint32_t seen = mPosted.load();
      if (HelpOnce()) continue;
      if (SpinUntilPosted(seen)) continue;
      Spread().Pin(tPlace);
      mSleepers.fetch_add(1);
      mPosted.wait(seen);
      mSleepers.fetch_sub(1);
      Spread().Unpin(tPlace);
    }
  }

  Slot mSlots[kSlots];
  std::atomic<uint32_t> mPosted{0};  // counts the loops opened, for workers to wait on
  std::atomic<uint32_t> mOpened{0};  // the same, counted when each is set up
  std::atomic<int> mSleepers{0};
  std::vector<std::thread> mThreads;
};

thread_local int tProcessorLimit = 0;  // 0: no limit

// Never destroyed: a loop started by another static object's destructor, or
// on a thread still running at exit, finds the pool in place. Idle workers
// end with the process.
Pool& ThePool() {
  static Pool* const pool = new Pool;
  return *pool;
}

}  // namespace

std::vector<std::pair<int32_t, int32_t>> ParallelForChunks(int32_t from, int32_t to, int processors) {
  TChunk chunks[kMaxChunks];
  const int n = FillChunks(from, to, processors, chunks);
  return std::vector<TChunk>(chunks, chunks + n);
}

namespace {

// Runs the loop of the plan on the pool (alone when `shared` is false or
// every slot is taken) and rethrows its first error.
void Run(const std::function<void(int32_t)>& proc, const Plan& plan, bool shared) {
  if (plan.count == 0) return;
  Slot* slot = shared && plan.count > 1 ? ThePool().Open(proc, plan) : nullptr;
  if (!slot) {
    // One chunk, or no slot free: the caller runs the loop alone, in chunk
    // order, with the same error rule.
    Slot alone;
    alone.SetUp(proc, plan);
    while (alone.RunOne()) {
    }
    if (alone.firstError) std::rethrow_exception(alone.firstError);
    return;
  }
  // A caller outside the pool takes its slot's place while it works; a
  // worker or a caller of an enclosing loop keeps its own. It is noted
  // before the workers wake: one woken onto its processor moves on at once
  // instead of taking that processor from it.
  const bool outer = tPlace < 0;
  if (outer) tPlace = ThePool().CallerPlace(*slot);
  Spread().Place(tPlace);
  Spread().ClearForCaller(tPlace);
  ThePool().Wake();
  while (slot->RunOne(true)) {
  }
  if (outer) {
    Spread().Leave(tPlace);
    tPlace = -1;
  }
  // Chunks still running on workers: wait for the last one to finish.
  SpinUntil([&] { return slot->remaining.load(std::memory_order_acquire) == 0; }, kLastChunksSpinTime);
  for (int left = slot->remaining.load(std::memory_order_acquire); left != 0;
       left = slot->remaining.load(std::memory_order_acquire)) {
    slot->remaining.wait(left, std::memory_order_acquire);
  }
  if (std::exception_ptr error = Pool::Close(*slot)) std::rethrow_exception(error);
}

}  // namespace

void ParallelFor(int32_t from, int32_t to, const std::function<void(int32_t)>& proc, int processors) {
  TChunk chunks[kMaxChunks];
  Plan plan;
  plan.chunks = chunks;
  plan.count = FillChunks(from, to, processors, chunks);
  Run(proc, plan, true);
}

void ParallelForPieces(int32_t from, int32_t to, int32_t grain, const std::function<void(int32_t)>& proc) {
  Plan plan = PiecesOf(from, to, grain);
  plan.helpers = ParallelForProcessors() - 1;
  Run(proc, plan, plan.helpers > 0);
}

namespace {

// Asked once: the question costs a few system calls (about 13 us), and the
// count does not change while the program runs.
int Processors() {
  static const int processors = platform::LogicalProcessorCount();
  return processors;
}

}  // namespace

int ParallelForProcessors() {
  const int processors = Processors();
  return tProcessorLimit > 0 ? std::min(processors, tProcessorLimit) : processors;
}

void ParallelFor(int32_t from, int32_t to, const std::function<void(int32_t)>& proc) {
  ParallelFor(from, to, proc, ParallelForProcessors());
}

TParallelForLimit::TParallelForLimit(int n) : mPrevious(tProcessorLimit) { tProcessorLimit = std::max(n, 1); }

TParallelForLimit::~TParallelForLimit() { tProcessorLimit = mPrevious; }
