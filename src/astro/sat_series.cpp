#include "astro/sat_series.h"

#include <cmath>
#include <numbers>

TComplexNumber SumSatelliteSeries(const TSatelliteSeries& series, double t) {
  TComplexNumber sum{0.0, 0.0};
  for (int32_t i = 0; i < series.count; ++i) {
    const TSatelliteTerm& term = series.terms[i];
    const double argument = term.P == 0.0 ? term.phi : 2.0 * std::numbers::pi * t / term.P + term.phi;
    sum = TComplexMath::Add(sum, TComplexMath::MultiplyDouble(TComplexMath::ComplexExp({0.0, argument}), term.A));
  }
  return sum;
}

bool IsFiniteVector(const TSatVector& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}
