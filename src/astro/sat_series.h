#pragma once
// Building blocks shared by the satellite theories: 3-vectors, the six orbital
// elements, complex element series and the acceptance rule of the Kepler
// solvers.

#include "astro/generated/sat_tables.h"
#include "numerics/complex.h"

#include <array>

// Rectangular vector (x, y, z).
using TSatVector = std::array<double, 3>;

// Equinoctial elements: semi-major axis (or, for the TASS theory, the relative
// correction p of the mean motion), mean longitude, k + i h = e exp(i varpi),
// q + i p = sin(I/2) exp(i Omega).
struct TSatElements {
  double a = 0;
  double lambda = 0;
  double k = 0;
  double h = 0;
  double q = 0;
  double p = 0;
};

// Sum of A exp(i (2 pi t / P + phi)) over the terms in table order; a term
// with P = 0 contributes A exp(i phi) whatever t.
TComplexNumber SumSatelliteSeries(const TSatelliteSeries& series, double t);
// sums[i] = SumSatelliteSeries(series[i], t) for i in 0..count-1 (to the last
// bits: each series summed in four running sums), the sines and cosines of all
// their terms taken in one pass.
void SumSatelliteSeriesSet(const TSatelliteSeries* series, int count, double t, TComplexNumber* sums);

// A Kepler iteration that ran into its step limit is still taken when its last
// correction was below this (radians); otherwise (or when anything is not
// finite) the orbit counts as unsolved and the theory reports no moons.
constexpr double kKeplerAcceptance = 1e-9;

bool IsFiniteVector(const TSatVector& v);
