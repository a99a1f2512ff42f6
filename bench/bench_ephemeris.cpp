#include <benchmark/benchmark.h>

#include "astro/central_meridian_times.h"
#include "astro/ephemeris_engine.h"

// One complete ephemeris record of Jupiter (no satellites) per iteration; the
// instant moves on so no two records are alike.
static void BM_JupiterEphemerisRecord(benchmark::State& state) {
  double jd = 2460300.5;
  for (auto _ : state) {
    TClassEphem e(_Jupiter, jd, 10.0, 50.0, _PlanetEarth, false);
    benchmark::DoNotOptimize(e.mParameter->mL2Deg);
    jd += 0.013;
  }
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_JupiterEphemerisRecord);

// The exact hourly central-meridian list of Jupiter on a long winter night
// (one full ephemeris per hour taken, plus the engine it starts from).
static void BM_JupiterHourlyMeridianListExact(benchmark::State& state) {
  double jd = 2460300.5;
  int hours = 0;
  for (auto _ : state) {
    TClassEphem e(_Jupiter, jd, 10.0, 50.0, _PlanetEarth, false);
    e.Berechne_ZM_Liste_Genau();
    hours = e.mParameter->mStunden_sichtbar;
    benchmark::DoNotOptimize(e.mParameter->mZm);
    jd += 0.001;
  }
  state.counters["hours"] = hours;
  state.counters["lists/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_JupiterHourlyMeridianListExact);

// A central-meridian search: when does a System II longitude next cross.
static void BM_JupiterCentralMeridianSearch(benchmark::State& state) {
  double target = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(JDOfCentralMeridian(_Jupiter, 10.0, 50.0, 2460300.5, target, 2, true, _PlanetEarth));
    target += 37.0;
    if (target >= 360.0) target -= 360.0;
  }
}
BENCHMARK(BM_JupiterCentralMeridianSearch);
