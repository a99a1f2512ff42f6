#pragma once
// The same work on one thread and on several, held to a parallel efficiency:
// the speed-up divided by the processors the machine actually gave the run.
// A machine shared with other programs gives fewer processors than threads,
// so a bare speed-up goal would measure the machine as much as the code; the
// speed-up stays beside the efficiency.

#include "bench_paired.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

constexpr double kGoalParallelEfficiency = 0.85;

struct TThreadRounds {
  std::vector<double> one, all, cpus;

  // One round of the run on several threads: its time and the processor time
  // the process received per second of it.
  template <class Work>
  void TimeAll(Work&& work) {
    const double cpu0 = ProcessCpuSeconds();
    all.push_back(Seconds(work));
    // The kernel adds a running thread's time up when it stops: read the
    // clock once the workers have gone to sleep (their polling included).
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    cpus.push_back((ProcessCpuSeconds() - cpu0) / all.back());
  }

  // The row's counters: times, speed-up, processors got and the efficiency
  // with its goal. The processors counted are at least one and at most the
  // threads the run was given.
  void Report(benchmark::State& state, int threads) const {
    const double m1 = Median(one), mn = Median(all), got = Median(cpus);
    const double speedUp = mn > 0 ? m1 / mn : 0;
    state.counters["one_ms"] = m1 * 1e3;
    state.counters["all_ms"] = mn * 1e3;
    state.counters["threads"] = threads;
    state.counters["speedup"] = speedUp;
    state.counters["cpus_got"] = got;
    state.counters["efficiency"] = speedUp / std::clamp(got, 1.0, double(threads));
    state.counters["goal_min_efficiency"] = kGoalParallelEfficiency;
  }
};
