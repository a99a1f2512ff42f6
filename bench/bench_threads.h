#pragma once
// The same work on one thread and on several, held to a parallel efficiency:
// the speed-up divided by the processors the machine gave the run. A machine
// shared with other programs gives fewer processors than threads, so a bare
// speed-up goal would measure the machine as much as the code; the speed-up
// stays beside the efficiency.
//
// The processors given are measured by a probe, not by the run itself: the
// processor time a run takes says how busy its own threads were, so a run
// whose threads wait on each other would seem to be given fewer processors
// and its efficiency would look better, not worse. Right after each run the
// probe keeps as many threads as the run had busy for about as long and
// counts the processor time they received per second.

#include "bench_paired.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <time.h>

// Processor time of all threads of the process so far.
inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The processors the machine gives `threads` busy threads over `seconds`.
inline double ProcessorsGiven(int threads, double seconds) {
  using Clock = std::chrono::steady_clock;
  std::atomic<bool> go{false};
  std::vector<std::thread> spinners;
  Clock::time_point end;
  for (int i = 0; i < threads; ++i) {
    spinners.emplace_back([&] {
      while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
      volatile uint64_t sink = 0;
      while (Clock::now() < end) {
        for (int k = 0; k < 1000; ++k) sink = sink + uint64_t(k);
      }
    });
  }
  const double cpu0 = ProcessCpuSeconds();
  const Clock::time_point start = Clock::now();
  end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  go.store(true, std::memory_order_release);
  for (std::thread& t : spinners) t.join();
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  return wall > 0 ? (ProcessCpuSeconds() - cpu0) / wall : 0;
}

constexpr double kGoalParallelEfficiency = 0.85;

struct TThreadRounds {
  std::vector<double> one, all, used, given;
  int threads = 1;

  // One round of the run on `threads` threads: its time, the processor time
  // it took per second, and the processors the probe was given right after.
  template <class Work>
  void TimeAll(int runThreads, Work&& work) {
    threads = runThreads;
    const double cpu0 = ProcessCpuSeconds();
    all.push_back(Seconds(work));
    // The kernel adds a running thread's time up when it stops: read the
    // clock once the workers have gone to sleep (their polling included).
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    used.push_back((ProcessCpuSeconds() - cpu0) / all.back());
    // A short probe finds its threads not yet spread over the processors:
    // it runs at least 50 ms, and the run's own use counts as given too.
    given.push_back(std::max(used.back(), ProcessorsGiven(threads, std::clamp(all.back(), 0.05, 0.2))));
  }

  // The row's counters: times, speed-up, processors used and given, and the
  // efficiency with its goal. The processors counted are at least one and at
  // most the threads the run had.
  void Report(benchmark::State& state) const {
    const double m1 = Median(one), mn = Median(all), got = Median(given);
    const double speedUp = mn > 0 ? m1 / mn : 0;
    state.counters["one_ms"] = m1 * 1e3;
    state.counters["all_ms"] = mn * 1e3;
    state.counters["threads"] = threads;
    state.counters["speedup"] = speedUp;
    state.counters["cpus_used"] = Median(used);
    state.counters["cpus_got"] = got;
    state.counters["efficiency"] = speedUp / std::clamp(got, 1.0, double(threads));
    state.counters["goal_min_efficiency"] = kGoalParallelEfficiency;
  }
};
