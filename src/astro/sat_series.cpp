#include "astro/sat_series.h"

#include "numerics/vector_trig.h"

#include <algorithm>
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

void SumSatelliteSeriesSet(const TSatelliteSeries* series, int count, double t, TComplexNumber* sums) {
  constexpr int32_t kSetTerms = 512;
  int32_t total = 0;
  for (int k = 0; k < count; ++k) total += series[k].count;
  if (total > kSetTerms) {
    for (int k = 0; k < count; ++k) sums[k] = SumSatelliteSeries(series[k], t);
    return;
  }
  double arguments[kSetTerms], sines[kSetTerms], cosines[kSetTerms];
  int32_t at = 0;
  for (int k = 0; k < count; ++k)
    for (int32_t i = 0; i < series[k].count; ++i) arguments[at++] = TermArgument(series[k].terms[i], t);
  VectorSinCos(arguments, sines, cosines, total);
  at = 0;
  for (int k = 0; k < count; ++k) {
    TComplexNumber sum{0.0, 0.0};
    for (int32_t i = 0; i < series[k].count; ++i, ++at) {
      sum.R += cosines[at] * series[k].terms[i].A;
      sum.I += sines[at] * series[k].terms[i].A;
    }
    sums[k] = sum;
  }
}

bool IsFiniteVector(const TSatVector& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}
