#include <benchmark/benchmark.h>

#include "astro/ephemeris_engine.h"
#include "astro/sat_galilean.h"
#include "astro/sat_saturn.h"
#include "astro/sat_uranus.h"

// A full Jupiter ephemeris with its four moons (disc positions, shadows,
// transits, physical ephemerides), as every measured image and rendered view
// asks for it; the instants step by about 53 minutes.
static void BM_JupiterEphemerisWithMoons(benchmark::State& state) {
  double jd = 2459000.5;
  for (auto _ : state) {
    TClassEphem ephem(_Jupiter, jd, 10.0, 50.0, _PlanetEarth, true);
    benchmark::DoNotOptimize(ephem.mParameter->mXmon[3]);
    jd += 0.037;
  }
  state.counters["ephemerides/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_JupiterEphemerisWithMoons);

// The same without the moons, to show what the satellite step adds.
static void BM_JupiterEphemerisWithoutMoons(benchmark::State& state) {
  double jd = 2459000.5;
  for (auto _ : state) {
    TClassEphem ephem(_Jupiter, jd, 10.0, 50.0, _PlanetEarth, false);
    benchmark::DoNotOptimize(ephem.mParameter->mL1Deg);
    jd += 0.037;
  }
  state.counters["ephemerides/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_JupiterEphemerisWithoutMoons);

// The theories alone: the four Galilean positions, the eight moons of Saturn,
// the five moons of Uranus.
static void BM_GalileanPositions(benchmark::State& state) {
  double jde = 2459000.5;
  for (auto _ : state) {
    for (int moon = 1; moon <= 4; ++moon) {
      TSatVector p;
      benchmark::DoNotOptimize(TClassEphemMoonJup2::GalileanSatellitePosition(moon, jde, p));
    }
    jde += 0.037;
  }
}
BENCHMARK(BM_GalileanPositions);

static void BM_SaturnMoonPositions(benchmark::State& state) {
  double t = 2459000.5;
  for (auto _ : state) {
    for (int moon = 1; moon <= 8; ++moon) {
      TSatVector p;
      benchmark::DoNotOptimize(TClassEphemMoonSat::SaturnMoonPosition(moon, t, p));
    }
    t += 0.037;
  }
}
BENCHMARK(BM_SaturnMoonPositions);

static void BM_UranusMoonOffsets(benchmark::State& state) {
  double t = 2459000.5;
  for (auto _ : state) {
    std::array<TSatVector, 5> offsets;
    benchmark::DoNotOptimize(TClassEphemMoonUra::Gust86SatelliteOffsets(t, offsets));
    t += 0.037;
  }
}
BENCHMARK(BM_UranusMoonOffsets);
