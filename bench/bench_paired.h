#pragma once
// A hot path timed next to its anchor in the same run, the two interleaved
// round by round: the medians in ms, their ratio (ours / anchor) and the goal
// the ratio is held to, as counters of the benchmark's row.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

template <class F>
double Seconds(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// The medians of ours and of the anchor in ms, their ratio and the goal.
inline void ReportPaired(benchmark::State& state, double goal, const std::vector<double>& ours,
                         const std::vector<double>& anchor) {
  const double ma = Median(ours), mb = Median(anchor);
  state.counters["ours_ms"] = ma * 1e3;
  state.counters["anchor_ms"] = mb * 1e3;
  state.counters["ratio"] = mb > 0 ? ma / mb : 0;
  state.counters["goal_max"] = goal;
}

// Runs ours and the anchor once per round and reports the medians in ms.
template <class Ours, class Anchor>
void Paired(benchmark::State& state, double goal, Ours&& ours, Anchor&& anchor) {
  std::vector<double> a, b;
  for (auto _ : state) {
    b.push_back(Seconds(anchor));
    a.push_back(Seconds(ours));
  }
  ReportPaired(state, goal, a, b);
}
