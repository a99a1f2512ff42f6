#include "astro/sat_series.h"

#include "numerics/vector_trig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int32_t kChunk = 128;

double TermArgument(const TSatelliteTerm& term, double t) {
  return term.P == 0.0 ? term.phi : 2.0 * std::numbers::pi * t / term.P + term.phi;
}

}  // namespace

// The sines and cosines of a chunk of terms come from one vectorised pass; the
// products are summed in table order, as one term at a time would.
TComplexNumber SumSatelliteSeries(const TSatelliteSeries& series, double t) {
  TComplexNumber sum{0.0, 0.0};
  double arguments[kChunk], sines[kChunk], cosines[kChunk];
  for (int32_t from = 0; from < series.count; from += kChunk) {
    const int32_t count = std::min(kChunk, series.count - from);
    const TSatelliteTerm* terms = series.terms + from;
    for (int32_t i = 0; i < count; ++i) arguments[i] = TermArgument(terms[i], t);
    VectorSinCos(arguments, sines, cosines, count);
    for (int32_t i = 0; i < count; ++i) {
      sum.R += cosines[i] * terms[i].A;
      sum.I += sines[i] * terms[i].A;
    }
  }
  return sum;
}

namespace {

// arguments[i] = 2 pi t / P[i] + phi[i] (phi[i] where P[i] = 0), in blocks of
// eight that the compiler vectorises; the caller pads to whole blocks.
__attribute__((target_clones("avx2", "default"))) void SetArguments(const double* __restrict periods,
                                                                    const double* __restrict phases, double t,
                                                                    double* __restrict arguments, int32_t blocks) {
  const double twoPiT = 2.0 * std::numbers::pi * t;
  for (int32_t b = 0; b < blocks * 8; b += 8)
    for (int32_t i = 0; i < 8; ++i) {
      const double p = periods[b + i], constant = p == 0.0 ? 1.0 : 0.0;
      // A constant term divides by 1 and keeps only its phase.
      arguments[b + i] = (twoPiT / (p + constant)) * (1.0 - constant) + phases[b + i];
    }
}

}  // namespace

void SumSatelliteSeriesSet(const TSatelliteSeries* series, int count, double t, TComplexNumber* sums) {
  constexpr int32_t kSetTerms = 512;
  int32_t total = 0;
  for (int k = 0; k < count; ++k) total += series[k].count;
  if (total > kSetTerms) {
    for (int k = 0; k < count; ++k) sums[k] = SumSatelliteSeries(series[k], t);
    return;
  }
  // The terms as columns, padded with constant zero terms to whole blocks.
  const int32_t padded = (total + 7) / 8 * 8;
  std::array<double, kSetTerms> amplitudes, periods, phases;
  int32_t at = 0;
  for (int k = 0; k < count; ++k)
    for (int32_t i = 0; i < series[k].count; ++i, ++at) {
      amplitudes[at] = series[k].terms[i].A;
      periods[at] = series[k].terms[i].P;
      phases[at] = series[k].terms[i].phi;
    }
  for (; at < padded; ++at) amplitudes[at] = periods[at] = phases[at] = 0.0;
  double arguments[kSetTerms], sines[kSetTerms], cosines[kSetTerms];
  // Every element up to `padded` is written above; GCC cannot see it through the loops.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
  SetArguments(periods.data(), phases.data(), t, arguments, padded / 8);
#pragma GCC diagnostic pop
  VectorSinCos(arguments, sines, cosines, padded);
  at = 0;
  for (int k = 0; k < count; ++k) {
    const int32_t n = series[k].count;
    sums[k] = {VectorDot(cosines + at, amplitudes.data() + at, n), VectorDot(sines + at, amplitudes.data() + at, n)};
    at += n;
  }
}

bool IsFiniteVector(const TSatVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }
