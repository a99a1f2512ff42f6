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
//
// A shared machine only ever adds time: each side is timed as the lowest
// quartile of its rounds (the minimum with fewer than eight), not their
// median, so that two runs agree although other programs come and go; the
// processors given are read at the upper quartile, the side that lowers the
// efficiency.
//
// Work that moves tens of megabytes a call cannot be shown to scale better
// than the machine's memory does (on a shared virtual machine a band copy
// scaled 3.8 times on 8 processors, 34 to 130 GB/s, while arithmetic scaled
// 7.7 to 8 times, and the same code's efficiency moved by 0.2 to 0.7 between
// runs). Such rows are held against a band copy of their own bytes timed in
// the same rounds (vs_copy: the work's speed-up over the copy's), the
// efficiency printed beside it, and their label gives the traffic per call
// and the rates measured.

#include "bench_paired.h"

#include "numerics/parallel_for.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <time.h>

// The lowest quartile of rounds (their minimum when there are fewer than eight).
inline double LowQuartile(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[(v.size() - 1) / 4 * (v.size() >= 8)];
}

// The upper quartile (the maximum when there are fewer than eight).
inline double HighQuartile(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() - 1 - (v.size() - 1) / 4 * (v.size() >= 8)];
}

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

  // The row's counters: times (lowest quartiles, with the medians beside),
  // speed-up, processors used and given, and the efficiency with its goal.
  // The processors counted are at least one and at most the threads the run had.
  void Report(benchmark::State& state) const {
    const double m1 = LowQuartile(one), mn = LowQuartile(all), got = HighQuartile(given);
    const double speedUp = mn > 0 ? m1 / mn : 0;
    state.counters["one_ms"] = m1 * 1e3;
    state.counters["all_ms"] = mn * 1e3;
    state.counters["one_ms_median"] = Median(one) * 1e3;
    state.counters["all_ms_median"] = Median(all) * 1e3;
    state.counters["threads"] = threads;
    state.counters["speedup"] = speedUp;
    state.counters["cpus_used"] = Median(used);
    state.counters["cpus_got"] = got;
    state.counters["efficiency"] = speedUp / std::clamp(got, 1.0, double(threads));
    state.counters["goal_min_efficiency"] = kGoalParallelEfficiency;
  }
};

// A copy of `bytes` bytes cut into bands, each band a piece for whichever
// thread is free: the machine's own memory-bandwidth scaling over threads.
struct BandCopy {
  static constexpr int kBands = 256;
  std::vector<uint8_t> from, to;
  explicit BandCopy(size_t bytes) : from(bytes, 1), to(bytes, 2) {}
  void operator()() {
    const size_t band = (from.size() + kBands - 1) / kBands;
    ParallelForPieces(0, kBands - 1, 1, [&](int32_t i) {
      const size_t lo = std::min(from.size(), size_t(i) * band), hi = std::min(from.size(), lo + band);
      std::memcpy(to.data() + lo, from.data() + lo, hi - lo);
    });
    benchmark::ClobberMemory();
  }
};

// The rounds of a thread row with a band copy timed right after each side
// under the same thread limit: `one` runs the work on one thread, `all` on
// `threads`. The copy is of the call's traffic (bytes read and written),
// or of `copyBytes` when a call moves more than memory holds. Besides
// TThreadRounds' counters: the copy's times and speed-up, vs_copy, and the
// rates (bytes over time) of both.
template <class One, class All>
void ThreadRoundsWithCopy(benchmark::State& state, size_t trafficBytes, int threads, One&& one, All&& all,
                          size_t copyBytes = 0) {
  if (copyBytes == 0) copyBytes = trafficBytes;
  BandCopy copy(copyBytes);
  TThreadRounds rounds;
  std::vector<double> copyOne, copyAll;
  for (auto _ : state) {
    rounds.one.push_back(Seconds(one));
    {
      TParallelForLimit limit(1);
      copyOne.push_back(Seconds(copy));
    }
    rounds.TimeAll(threads, all);
    {
      TParallelForLimit limit(threads);
      copyAll.push_back(Seconds(copy));
    }
  }
  rounds.Report(state);
  const double c1 = LowQuartile(copyOne), cn = LowQuartile(copyAll), speedUp = state.counters["speedup"];
  const double copySpeedUp = cn > 0 ? c1 / cn : 0;
  state.counters["copy_one_ms"] = c1 * 1e3;
  state.counters["copy_all_ms"] = cn * 1e3;
  state.counters["copy_speedup"] = copySpeedUp;
  state.counters["vs_copy"] = copySpeedUp > 0 ? speedUp / copySpeedUp : 0;
  const double gb = double(trafficBytes) * 1e-9, copyGb = double(copyBytes) * 1e-9;
  const double m1 = state.counters["one_ms"] * 1e-3, mn = state.counters["all_ms"] * 1e-3;
  state.counters["traffic_MB"] = double(trafficBytes) * 1e-6;
  state.counters["one_GBps"] = m1 > 0 ? gb / m1 : 0;
  state.counters["all_GBps"] = mn > 0 ? gb / mn : 0;
  // The copy reads and writes its bytes.
  state.counters["copy_one_GBps"] = c1 > 0 ? 2 * copyGb / c1 : 0;
  state.counters["copy_all_GBps"] = cn > 0 ? 2 * copyGb / cn : 0;
}

// The same work under a limit of one thread and under none.
template <class Work>
void SpeedUp(benchmark::State& state, size_t trafficBytes, Work&& work) {
  ThreadRoundsWithCopy(
      state, trafficBytes, ParallelForProcessors(),
      [&] {
        TParallelForLimit limit(1);
        work();
      },
      work);
}

// A row that moves tens of megabytes a call: held to vs_copy instead of the
// efficiency (printed beside it), its label naming the traffic per call and
// the rates measured in this run, the band copy's beside them.
inline void HoldAgainstCopy(benchmark::State& state) {
  state.counters.erase("goal_min_efficiency");
  state.counters["goal_min_vs_copy"] = kGoalParallelEfficiency;
  char label[200];
  std::snprintf(label, sizeof label,
                "goal on vs_copy: %.0f MB a call, %.1f GB/s on one thread, %.1f on all; band copy %.1f and %.1f",
                double(state.counters["traffic_MB"]), double(state.counters["one_GBps"]),
                double(state.counters["all_GBps"]), double(state.counters["copy_one_GBps"]),
                double(state.counters["copy_all_GBps"]));
  state.SetLabel(label);
}
