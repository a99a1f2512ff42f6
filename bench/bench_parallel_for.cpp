/*
 * Times the per-call cost of ParallelFor, then the same row update through it and in a plain loop,
 * so the last two show its gain.
 */
#include <benchmark/benchmark.h>

#include "numerics/parallel_for.h"

#include <atomic>
#include <vector>

// Per-call overhead: an empty body, so only thread starts and joins count.
static void BM_ParallelForOverhead(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  std::atomic<int64_t> sink{0};
  for (auto _ : state) {
    // The upper bound is inclusive: Arg(8) runs indices 0 to 7.
    ParallelFor(0, n - 1, [&](int32_t i) { benchmark::DoNotOptimize(i); });
  }
  benchmark::DoNotOptimize(sink.load());
}
// Wall time, as the calling thread's CPU time would miss work done on other threads.
BENCHMARK(BM_ParallelForOverhead)->Arg(8)->Arg(1080)->UseRealTime();

// A row-sized workload: 1080 rows of 1920 doubles.
static void BM_ParallelForRows(benchmark::State& state) {
  std::vector<double> img(1920 * 1080, 1.0);
  for (auto _ : state) {
    ParallelFor(0, 1079, [&](int32_t y) {
      // Each index writes only its own 1920 doubles, so rows need no locking.
      double* row = img.data() + static_cast<size_t>(y) * 1920;
      for (int x = 0; x < 1920; ++x) row[x] = row[x] * 1.0001 + 0.5;
    });
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ParallelForRows)->UseRealTime();

// Keep array size and arithmetic equal to BM_ParallelForRows, or the times no longer compare.
static void BM_SerialRows(benchmark::State& state) {
  std::vector<double> img(1920 * 1080, 1.0);
  for (auto _ : state) {
    for (int y = 0; y < 1080; ++y) {
      double* row = img.data() + static_cast<size_t>(y) * 1920;
      for (int x = 0; x < 1920; ++x) row[x] = row[x] * 1.0001 + 0.5;
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SerialRows)->UseRealTime();
