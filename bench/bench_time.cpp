#include <benchmark/benchmark.h>

#include "numerics/julian_date.h"
#include "numerics/reductions.h"

// Calendar date and time to a Julian date and back, as record lists and the
// file-name parser do for every entry.
static void BM_DateTimeToJDAndBack(benchmark::State& state) {
  int minute = 0;
  for (auto _ : state) {
    const double jd = DateTimeToJD(2024, 3, 17, 21, (minute++ % 600) * 0.1, false);
    int d, mo, y, h, mi, s;
    JDToDateTimeHMS(jd, false, d, mo, y, h, mi, s);
    benchmark::DoNotOptimize(d + mo + y + h + mi + s);
  }
}
BENCHMARK(BM_DateTimeToJDAndBack);

// The sidereal time of a Julian date in both forms, once per ephemeris.
static void BM_SiderealTime(benchmark::State& state) {
  double jd = 2460000.5;
  for (auto _ : state) {
    jd += 0.000123;
    benchmark::DoNotOptimize(GetGMSTHours(jd));
    benchmark::DoNotOptimize(GreenwichSiderealTimeRad(JulianCenturiesJ2000(jd)));
  }
}
BENCHMARK(BM_SiderealTime);

// The whole time path of one ephemeris: Delta T, sidereal time, obliquity and
// nutation for a UT Julian date.
static void BM_EphemerisTimePath(benchmark::State& state) {
  double jd = 2460000.5;
  for (auto _ : state) {
    jd += 0.000123;
    const double t = JulianCenturiesJ2000(jd + DeltaTSeconds(jd) / 86400.0);
    double dpsi = 0;
    double deps = 0;
    NutationIAU1980(t, dpsi, deps);
    benchmark::DoNotOptimize(GreenwichSiderealTimeRad(JulianCenturiesJ2000(jd)) + MeanObliquity(t) + dpsi + deps);
  }
}
BENCHMARK(BM_EphemerisTimePath);
