// Coefficient tables, the planetary theory and Pluto's series.

#include "astro/generated/moon_tables.h"
#include "astro/generated/pluto_tables.h"
#include "astro/generated/vsop87d_tables.h"
#include "astro/planet_positions.h"
#include "numerics/reductions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kRad = 180.0 / M_PI;

double JdeToT(double jde) { return (jde - 2451545.0) / 36525.0; }

TEST(Vsop87Tables, TellingRowsOfTheEarth) {
  const TVsop87Term* l0 = kVsop87D_Earth.terms + kVsop87D_Earth.first[0];
  EXPECT_EQ(l0[0].A, 1.75347045673);
  EXPECT_EQ(l0[0].B, 0.0);
  EXPECT_EQ(l0[1].A, 0.03341656456);
  EXPECT_EQ(l0[1].B, 4.66925680417);
  EXPECT_EQ(l0[1].C, 6283.0758499914);
  EXPECT_EQ(l0[2].A, 0.00034894275);
  EXPECT_EQ(l0[2].B, 4.62610241759);
  EXPECT_EQ(l0[2].C, 12566.1516999828);
  EXPECT_EQ(kVsop87D_Earth.terms[kVsop87D_Earth.first[1]].A, 6283.31966747491);  // L1
  EXPECT_EQ(kVsop87D_Earth.terms[kVsop87D_Earth.first[12]].A, 1.00013988799);    // R0
}

TEST(Vsop87Tables, FirstLongitudeTermAndLayoutOfEveryBody) {
  struct Row {
    const TVsop87Table* table;
    double firstL0;
    int total;
  };
  const Row rows[] = {
      {&kVsop87D_Earth, 1.75347045673, 195},   {&kVsop87D_Mercury, 4.40250710144, 155},
      {&kVsop87D_Venus, 3.17614666774, 93},    {&kVsop87D_Mars, 6.20347711583, 302},
      {&kVsop87D_Jupiter, 0.59954691495, 498}, {&kVsop87D_Saturn, 0.87401354029, 632},
      {&kVsop87D_Uranus, 5.48129294299, 393},  {&kVsop87D_Neptune, 5.31188633047, 162},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.table->terms[0].A, row.firstL0);
    EXPECT_EQ(row.table->termCount, row.total);
    // Each series starts where the previous one ends, and together they fill the array.
    int next = 0;
    for (int i = 0; i < 18; ++i) {
      EXPECT_EQ(row.table->first[i], next) << "series " << i;
      next += row.table->count[i];
    }
    EXPECT_EQ(next, row.total);
  }
  EXPECT_EQ(kVsop87D_Earth.count[2 * 6 + 5], 0);    // no R5
  EXPECT_EQ(kVsop87D_Mercury.count[2 * 6 + 4], 0);  // no R4
}

TEST(OtherTables, FirstAndLastRows) {
  EXPECT_EQ(kPlutoArguments[0][2], 1);
  EXPECT_EQ(kPlutoCoefficients[0][0], -19798886.0);
  EXPECT_EQ(kPlutoCoefficients[0][5], 68955876.0);
  EXPECT_EQ(kPlutoArguments[42][0], 3);
  EXPECT_EQ(kPlutoCoefficients[42][4], 13.0);
  const int32_t firstLR[6] = {0, 0, 1, 0, 6288774, -20905355};
  const int32_t lastLR[6] = {2, 0, -1, -2, 0, 8752};
  const int32_t firstB[5] = {0, 0, 0, 1, 5128122};
  const int32_t lastB[5] = {2, -2, 0, 1, 107};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(kMoonLongitudeDistanceTerms[0][i], firstLR[i]);
    EXPECT_EQ(kMoonLongitudeDistanceTerms[59][i], lastLR[i]);
  }
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(kMoonLatitudeTerms[0][i], firstB[i]);
    EXPECT_EQ(kMoonLatitudeTerms[59][i], lastB[i]);
  }
}

// Worked examples of the abridged theory (Meeus, Astronomical Algorithms):
// Venus and the Earth at 1992 December 20 0h TD, the Earth at 1992 October 13 0h TD.
TEST(PlanetPositions, WorkedExamples) {
  struct Row {
    int planet;
    double jde, lDeg, bDeg, r;
  };
  const Row rows[] = {
      {_Venus, 2448976.5, 26.11428, -2.62070, 0.724603},
      {_Sun, 2448976.5, 88.35704, 0.00014, 0.983824},
      {_Sun, 2448908.5, 19.907372, -0.000179, 0.99760775},
  };
  for (const Row& row : rows) {
    double l, b, r;
    TheoryPosition(row.planet, JdeToT(row.jde), l, b, r);
    EXPECT_NEAR(l * kRad, row.lDeg, 2e-5) << row.planet;
    EXPECT_NEAR(b * kRad, row.bDeg, 2e-5) << row.planet;
    EXPECT_NEAR(r, row.r, 2e-6) << row.planet;
  }
}

TEST(PlanetPositions, AtJ2000OnlyPowerZeroSeriesCount) {
  // At T = 0 the longitude is the sum of A cos B over L0, reduced.
  double sum = 0;
  for (int i = 0; i < kVsop87D_Jupiter.count[0]; ++i) {
    const TVsop87Term& t = kVsop87D_Jupiter.terms[kVsop87D_Jupiter.first[0] + i];
    sum += t.A * std::cos(t.B);
  }
  double l, b, r;
  JupiterHeliocentricLBR(0.0, l, b, r);
  EXPECT_NEAR(l, std::fmod(sum, 2 * M_PI), 1e-14);
}

TEST(PlanetPositions, LongitudeAlwaysReducedForTheVsopBodies) {
  for (int planet : {_Sun, _Mercury, _Venus, _Mars, _Jupiter, _Saturn, _Uranus, _Neptune}) {
    for (double t = -4.0; t <= 1.0; t += 0.37) {
      double l, b, r;
      TheoryPosition(planet, t, l, b, r);
      EXPECT_GE(l, 0.0);
      EXPECT_LT(l, 2 * M_PI);
      EXPECT_GT(r, 0.3);
    }
  }
}

TEST(PlanetPositions, UnknownBodyWritesNothing) {
  double l = 7, b = 8, r = 9;
  TheoryPosition(_Unknown, 0.1, l, b, r);
  TheoryPosition(42, 0.1, l, b, r);
  EXPECT_EQ(l, 7);
  EXPECT_EQ(b, 8);
  EXPECT_EQ(r, 9);
}

// Pluto at 1992 October 13 0h TD: l = 232.74009, b = 14.58782 (J2000), r = 29.711111.
// The longitude agrees to the last digit; the constant terms of latitude and
// radius vector this program has always used (-3.908202 deg, 40.7247248 AU)
// put b 1.3e-4 deg and r 2.7e-4 AU off the published example.
TEST(PlanetPositions, PlutoWorkedExample) {
  const double jde = 2448908.5;
  double l, b, r;
  PlutoHeliocentricLBR(JdeToT(jde), l, b, r);
  // The routine refers the result to the date; carry it back to J2000.
  PrecessEcliptic(jde, 2451545.0, l, b);
  EXPECT_NEAR(std::fmod(l * kRad + 720.0, 360.0), 232.74009, 1e-5);
  EXPECT_NEAR(b * kRad, 14.58782, 2e-4);
  EXPECT_NEAR(r, 29.711111, 4e-4);
}

TEST(PlanetPositions, PlutoLongitudeIsNotReducedAfterPrecession) {
  // Near longitude 0 the precessed value may fall below 0 (about -185..175 degrees).
  double lMin = 10, lMax = -10;
  for (double t = -4.1; t < 1.0; t += 0.01) {
    double l, b, r;
    PlutoHeliocentricLBR(t, l, b, r);
    lMin = std::min(lMin, l);
    lMax = std::max(lMax, l);
  }
  EXPECT_LT(lMin, 0.0);
  EXPECT_GT(lMin, -3.3);
  EXPECT_LT(lMax, 3.06);
}

}  // namespace

// Positions at nearby times turned from the terms kept at the first time agree
// with a fresh evaluation to the last bits (a light time, a day, three days),
// and a time too far away, the Moon and Pluto are computed anew.
TEST(TheoryPositionSeries, NearbyTimesAgreeWithAFreshEvaluation) {
  const double t0 = 0.2396;  // 2023 December
  struct Case {
    int planet;
    double dtDays;
  };
  const Case cases[] = {{_Jupiter, 0.0},  {_Jupiter, -0.024}, {_Jupiter, 1.0}, {_Jupiter, -3.0},
                        {_Saturn, 2.5},   {_Mars, -1.2},      {_Sun, 0.04},    {_Sun, 2.0},
                        {_Mercury, 30.0}, {_Jupiter, 4000.0}, {_Moon, 0.5},    {_Pluto, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.planet << " " << c.dtDays);
    TTheoryPositionSeries series(c.planet);
    double l, b, r;
    series.At(t0, l, b, r);
    const double t = t0 + c.dtDays / 36525.0;
    series.At(t, l, b, r);
    double l2, b2, r2;
    TheoryPosition(c.planet, t, l2, b2, r2);
    EXPECT_NEAR(l, l2, 1e-14);
    EXPECT_NEAR(b, b2, 1e-14);
    EXPECT_NEAR(r, r2, 1e-14 * r2);
  }
}
