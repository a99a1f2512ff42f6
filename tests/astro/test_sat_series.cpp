// Element series of the satellite theories summed together in one pass agree
// with the series summed one at a time, constant terms included, and a set
// too large for one pass is summed series by series.

#include "astro/generated/sat_tables.h"
#include "astro/sat_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

void ExpectSetMatchesSingles(const TSatelliteSeries* series, int count, double t) {
  std::vector<TComplexNumber> sums(count);
  SumSatelliteSeriesSet(series, count, t, sums.data());
  for (int k = 0; k < count; ++k) {
    // Reference: term by term with the library, in table order.
    double r = 0.0, i = 0.0, scale = 0.0;
    for (int32_t j = 0; j < series[k].count; ++j) {
      const TSatelliteTerm& term = series[k].terms[j];
      const double x = term.P == 0.0 ? term.phi : 2.0 * M_PI * t / term.P + term.phi;
      r += term.A * std::cos(x);
      i += term.A * std::sin(x);
      scale += std::fabs(term.A);
    }
    EXPECT_NEAR(sums[k].R, r, 1e-14 * scale) << k;
    EXPECT_NEAR(sums[k].I, i, 1e-14 * scale) << k;
    const TComplexNumber single = SumSatelliteSeries(series[k], t);
    EXPECT_NEAR(sums[k].R, single.R, 1e-14 * scale) << k;
    EXPECT_NEAR(sums[k].I, single.I, 1e-14 * scale) << k;
  }
}

TEST(SatSeries, SetsAgreeWithSeriesOneAtATime) {
  for (const double t : {0.0, 12345.678, 310910.16 + 27000.0, -5000.25}) {
    SCOPED_TRACE(t);
    for (int moon = 0; moon < 4; ++moon) {
      ExpectSetMatchesSingles(kGalileanFirstSeries[moon], 4, t);
      ExpectSetMatchesSingles(kGalileanSecondSeries[moon], 4, t);
    }
    ExpectSetMatchesSingles(kPhobosSeries, 4, t);
  }
}

TEST(SatSeries, ConstantTermsAndSetsBeyondOnePass) {
  // 600 terms in three series: more than one pass holds; every tenth constant.
  std::vector<TSatelliteTerm> terms;
  for (int j = 0; j < 600; ++j) terms.push_back({1e-3 / (1 + j), j % 10 == 0 ? 0.0 : 0.5 + j * 0.37, 0.01 * j});
  const TSatelliteSeries series[3] = {{terms.data(), 250}, {terms.data() + 250, 1}, {terms.data() + 251, 349}};
  ExpectSetMatchesSingles(series, 3, 4321.5);
  ExpectSetMatchesSingles(series, 2, 4321.5);  // 251 terms: one pass
}

}  // namespace
