// A Jupiter ephemeris record (without moons and with the four Galilean moons)
// next to astronomy-engine's apparent place and rotation axis (and its moons)
// for the same planet and site, round by round in one run. The anchor runs
// under Node.js and reports its own cost per record after warming up; the
// rows print the medians, their ratio (ours / anchor) and the goal.
#include <benchmark/benchmark.h>

#include "astro/ephemeris_engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRecords = 20000;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// Our cost per record in microseconds, each record at a new instant.
double OursMicros(bool moons) {
  double jd = 2460300.5;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kRecords; ++i, jd += 0.013) {
    TClassEphem e(_Jupiter, jd, 10.0, 50.0, _PlanetEarth, moons);
    benchmark::DoNotOptimize(e.mParameter->mL2Deg);
  }
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / kRecords;
}

#if defined(TALISKOR_BENCH_NODE) && defined(TALISKOR_BENCH_ASTRONOMY_ENGINE)
// The anchor's cost per record in microseconds, or a negative value when it could not run.
double AnchorMicros(bool moons) {
  const std::string command = std::string("'") + TALISKOR_BENCH_NODE + "' '" + TALISKOR_BENCH_ASTRONOMY_ENGINE + "' " +
                              (moons ? "moons " : "place ") + std::to_string(kRecords);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  double micros = -1;
  int ok = 0;
  if (std::fscanf(pipe, "%lf %d", &micros, &ok) != 2 || ok != 1) micros = -1;
  return pclose(pipe) == 0 ? micros : -1;
}
#else
double AnchorMicros(bool) { return -1; }
#endif

void RecordGoal(benchmark::State& state, bool moons, double goal) {
  std::vector<double> ours, anchor;
  for (auto _ : state) {
    const double a = AnchorMicros(moons);
    if (a <= 0) {
      state.SkipWithError("astronomy-engine under Node.js did not run (install nodejs)");
      return;
    }
    anchor.push_back(a);
    ours.push_back(OursMicros(moons));
  }
  const double mo = Median(ours), ma = Median(anchor);
  state.counters["ours_us"] = mo;
  state.counters["anchor_us"] = ma;
  state.counters["ratio"] = ma > 0 ? mo / ma : 0;
  state.counters["goal_max"] = goal;
}

}  // namespace

static void Goal_JupiterRecord_vs_AstronomyEngine(benchmark::State& state) { RecordGoal(state, false, 1.0); }
static void Goal_JupiterRecordWithMoons_vs_AstronomyEngine(benchmark::State& state) { RecordGoal(state, true, 1.5); }
BENCHMARK(Goal_JupiterRecord_vs_AstronomyEngine)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(Goal_JupiterRecordWithMoons_vs_AstronomyEngine)->Iterations(7)->Unit(benchmark::kMillisecond);
