// The observation planner's transit search next to plain Jupiter ephemeris
// records in the same run: the ratio is the cost of one listed transit in
// records (goal: at most 15; testing every minute costs about 576).
#include <benchmark/benchmark.h>

#include "bench_paired.h"

#include "astro/ephemeris_engine.h"
#include "ephemwin/observation_planning.h"

namespace {

TPlanningInput JupiterMonth() {
  TPlanningInput in;
  in.mPlanet = _Jupiter;
  in.mSystem = 2;
  in.mL0Deg = 77.0;
  in.mDriftDegPerDay = -0.2;
  in.mJDRef = 2460700.5;
  in.mJDFrom = 2460700.5;
  in.mJDTo = 2460730.5;
  in.mGLongDeg = 10.0;
  in.mGLatDeg = 50.0;
  return in;
}

int64_t Transits(const TPlanningInput& in, int64_t* records) {
  TProgress progress;
  int64_t n = 0;
  FindPlanningTransits(
      in, progress, [&](const TPlanningTransit&) { ++n; }, records);
  return n;
}

}  // namespace

static void Goal_PlanningTransit_vs_JupiterEphemerisRecord(benchmark::State& state) {
  const TPlanningInput in = JupiterMonth();
  int64_t records = 0;
  const int64_t transits = Transits(in, &records);
  double jd = 2460300.5;
  Paired(
      state, 15.0, [&] { benchmark::DoNotOptimize(Transits(in, nullptr)); },
      [&] {
        // As many records as the month has transits: the ratio is records per transit.
        for (int64_t i = 0; i < transits; ++i, jd += 0.013) {
          TClassEphem e(_Jupiter, jd, 10.0, 50.0, _PlanetEarth, false);
          benchmark::DoNotOptimize(e.mParameter->mL2Deg);
        }
      });
  state.counters["transits"] = double(transits);
  state.counters["records_per_transit"] = transits > 0 ? double(records) / double(transits) : 0.0;
}
BENCHMARK(Goal_PlanningTransit_vs_JupiterEphemerisRecord)->Iterations(15)->Unit(benchmark::kMillisecond);
