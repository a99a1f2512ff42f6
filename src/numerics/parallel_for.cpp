#include "numerics/parallel_for.h"

#include "platform/process_info.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {
// At most 64 chunks: more only adds start-up cost per worker without using more cores.
constexpr int kMaxChunks = 64;

// One ParallelFor call: its chunks are taken by index, whoever comes first.
struct Job {
  const std::function<void(int32_t)>* proc = nullptr;
  std::vector<std::pair<int32_t, int32_t>> chunks;
  std::atomic<size_t> next{0};
  std::atomic<size_t> remaining{0};
  std::mutex errorMutex;
  std::exception_ptr firstError;

  // Runs one chunk if any is left; false when none was.
  bool RunOne() {
    const size_t k = next.fetch_add(1, std::memory_order_relaxed);
    if (k >= chunks.size()) return false;
    try {
      for (int32_t i = chunks[k].first;; ++i) {
        (*proc)(i);
        if (i == chunks[k].second) break;
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(errorMutex);
      if (!firstError) firstError = std::current_exception();
    }
    if (remaining.fetch_sub(1, std::memory_order_acq_rel) == 1) remaining.notify_all();
    return true;
  }
  bool Exhausted() const { return next.load(std::memory_order_relaxed) >= chunks.size(); }
};

// Threads that live as long as the program and take chunks of queued jobs.
class Pool {
 public:
  Pool() {
    const int n = std::clamp(platform::LogicalProcessorCount(), 1, kMaxChunks) - 1;
    for (int i = 0; i < n; ++i) mThreads.emplace_back([this] { Work(); });
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  void Post(const std::shared_ptr<Job>& job) {
    if (mThreads.empty()) return;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mJobs.push_back(job);
    }
    // The caller runs one chunk itself.
    const size_t helpers = std::min(job->chunks.size() - 1, mThreads.size());
    if (helpers >= mThreads.size()) {
      mWake.notify_all();
    } else {
      for (size_t i = 0; i < helpers; ++i) mWake.notify_one();
    }
  }

 private:
  void Work() {
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
      mWake.wait(lock, [this] { return !mJobs.empty(); });
      std::shared_ptr<Job> job = mJobs.front();
      if (job->Exhausted()) {
        mJobs.pop_front();
        continue;
      }
      lock.unlock();
      while (job->RunOne()) {
      }
      lock.lock();
    }
  }

  std::mutex mMutex;
  std::condition_variable mWake;
  std::deque<std::shared_ptr<Job>> mJobs;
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
  std::vector<std::pair<int32_t, int32_t>> chunks;
  if (to < from) return chunks;
  const int64_t span = static_cast<int64_t>(to) - from;
  int64_t n = processors < 1 ? 1 : (processors > kMaxChunks ? kMaxChunks : processors);
  if (span == 0) {
    n = 1;
  } else if (span < n) {
    n = span;
  }
  const double step = static_cast<double>(span) / static_cast<double>(n);
  chunks.reserve(static_cast<size_t>(n));
  for (int64_t f = 1; f <= n; ++f) {
    // nearbyint: nearest, ties to even under the default rounding mode.
    const auto lo = static_cast<int32_t>(std::nearbyint(from + (f - 1) * step));
    const auto hi = f == n ? to : static_cast<int32_t>(std::nearbyint(from + f * step) - 1);
    chunks.emplace_back(lo, hi);
  }
  return chunks;
}

void ParallelFor(int32_t from, int32_t to, const std::function<void(int32_t)>& proc, int processors) {
  auto job = std::make_shared<Job>();
  job->chunks = ParallelForChunks(from, to, processors);
  if (job->chunks.empty()) return;
  job->proc = &proc;
  job->remaining.store(job->chunks.size(), std::memory_order_relaxed);
  if (job->chunks.size() > 1) ThePool().Post(job);
  while (job->RunOne()) {
  }
  // Chunks still running on workers: wait for the last one to finish.
  for (size_t left = job->remaining.load(std::memory_order_acquire); left != 0;
       left = job->remaining.load(std::memory_order_acquire)) {
    job->remaining.wait(left, std::memory_order_acquire);
  }
  if (job->firstError) std::rethrow_exception(job->firstError);
}

void ParallelFor(int32_t from, int32_t to, const std::function<void(int32_t)>& proc) {
  int processors = platform::LogicalProcessorCount();
  if (tProcessorLimit > 0) processors = std::min(processors, tProcessorLimit);
  ParallelFor(from, to, proc, processors);
}

TParallelForLimit::TParallelForLimit(int n) : mPrevious(tProcessorLimit) { tProcessorLimit = std::max(n, 1); }

TParallelForLimit::~TParallelForLimit() { tProcessorLimit = mPrevious; }
