// The generated coefficient tables of the satellite theories: sizes and the
// rows that identify each published set.

#include "astro/generated/sat_tables.h"
#include "astro/sat_galilean.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// One expected row: term points into the table under test, A, P and phi are the values it must
// hold, and name labels a failure.
struct TermRow {
  const char* name;
  const TSatelliteTerm* term;
  double A, P, phi;
};

TEST(SatTables, TellingRowsOfTheMarsAndGalileanSeries) {
  // The lookup returns the address of the requested element's series. Asking for element 1 lets
  // io1[0] to io1[3] reach a, lambda, z and zeta, which relies on a moon's four series lying next
  // to each other.
  const TSatelliteSeries* io1 = TClassEphemMoonJup2::GalileanTermTable(1, 1);
  const TSatelliteSeries* io2 = TClassEphemMoonJup2::GalileanShortTermTable(1, 1);
  const TermRow rows[] = {
      {"Phobos a 1", &kPhobosSeries[0].terms[0], 6.26916188e-05, 0, 0},
      {"Phobos lambda 2", &kPhobosSeries[1].terms[1], 5.01684813e-05, 686.99369592, -0.949015738908},
      {"Phobos z 1", &kPhobosSeries[2].terms[0], 0.01514110912521, 827.21507332, 1.404382124885},
      {"Phobos zeta 1", &kPhobosSeries[3].terms[0], 0.00940860518312, -826.20642714, 2.058107128488},
      {"Deimos a 1", &kDeimosSeries[0].terms[0], 0.00015681340867, 0, 0},
      {"Deimos z 1", &kDeimosSeries[2].terms[0], 0.00027441315346, 19956.74479178, 2.198649419514},
      {"Deimos zeta 1", &kDeimosSeries[3].terms[0], 0.01562693319959, -19916.19973129, 2.981506933511},
      {"Io 2nd a", &io2[0].terms[0], 0.0028210960212903, 0, 0},
      {"Io 2nd lambda", &io2[1].terms[0], 1.4462132960212235, 0, 0},
      {"Io 2nd z", &io2[2].terms[0], 0.0006260521444113, 1.76913777, 1.446188898563},
      {"Io 2nd zeta", &io2[3].terms[0], 1.7569539578e-05, 0, 2.415080967945},
      {"Io 1st a", &io1[0].terms[0], 6.827622e-10, 462.51460581, -2.709383024651},
      {"Io 1st lambda", &io1[1].terms[0], 9.62629174333e-05, -462.5146036, 1.138619193016},
      {"Io 1st z", &io1[2].terms[0], 0.0041510849668155, -486.80959494, 2.009725283179},
      {"Io 1st zeta", &io1[3].terms[0], 0.0003142172466014, -2714.00626203, 0.017009891895},
      {"Europa 2nd a", &kGalileanSecondSeries[1][0].terms[0], 0.0044871037804314, 0, 0},
      {"Europa 2nd lambda", &kGalileanSecondSeries[1][1].terms[0], 0.3735263437471362, 0, -3.141592653403},
      {"Ganymede 2nd a", &kGalileanSecondSeries[2][0].terms[0], 0.0071566594572575, 0, 0},
      {"Ganymede 2nd lambda", &kGalileanSecondSeries[2][1].terms[0], 0.2874089391143348, 0, 0},
      {"Callisto 2nd a", &kGalileanSecondSeries[3][0].terms[0], 0.0125879701715314, 0, 0},
      {"Callisto 2nd lambda", &kGalileanSecondSeries[3][1].terms[0], 0.3620341291375704, 0, -3.14159265359},
  };
  for (const TermRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Compared without tolerance: table and test literals must round to the same double, so a
    // changed significant digit is caught.
    EXPECT_EQ(row.term->A, row.A);
    EXPECT_EQ(row.term->P, row.P);
    EXPECT_EQ(row.term->phi, row.phi);
  }
  // The merged Phobos constant of lambda keeps the published value; its phase
  // of -1.4e-11 became 0 in the merge.
  EXPECT_EQ(kPhobosSeries[1].terms[0].A, 2.09129739264173);
  EXPECT_EQ(kPhobosSeries[1].terms[0].P, 0.0);
  // With P at 0 the phase is not advanced by time, so the term stays constant. The tolerance
  // admits both 0 and the published -1.4e-11.
  EXPECT_NEAR(kPhobosSeries[1].terms[0].phi, 0.0, 1e-10);
  // Io's lambda Chebyshev coefficients.
  EXPECT_EQ(kGalileanChebyshev[0][0][0], 8.26698820334074e-05);
  EXPECT_EQ(kGalileanChebyshev[0][0][1], -5.46986318473484e-06);
}

TEST(SatTables, GalileanTermCountsAndTableLookups) {
  // Rows are moons, columns the elements a, lambda, z, zeta; first[0][1] = 24 is the term count of
  // Io's lambda.
  const int first[4][4] = {{16, 24, 8, 13}, {22, 34, 7, 23}, {12, 26, 10, 15}, {4, 14, 14, 16}};
  const int second[4][4] = {{59, 41, 15, 2}, {53, 39, 34, 2}, {63, 37, 40, 3}, {39, 25, 32, 2}};
  for (int moon = 1; moon <= 4; ++moon) {
    for (int element = 1; element <= 4; ++element) {
      EXPECT_EQ(TClassEphemMoonJup2::GalileanTermCount(moon, element), first[moon - 1][element - 1]);
      EXPECT_EQ(TClassEphemMoonJup2::GalileanShortTermCount(moon, element), second[moon - 1][element - 1]);
      EXPECT_EQ(TClassEphemMoonJup2::GalileanTermTable(moon, element)->count, first[moon - 1][element - 1]);
    }
  }
  // Moon and element both count from 1, so these pairs step just past either end of each index,
  // and one is negative in both. The lookups must answer null or 0 instead of indexing outside the
  // tables.
  for (auto [moon, element] : {std::pair{0, 1}, {5, 1}, {1, 0}, {1, 5}, {-1, -1}}) {
    EXPECT_EQ(TClassEphemMoonJup2::GalileanTermTable(moon, element), nullptr);
    EXPECT_EQ(TClassEphemMoonJup2::GalileanShortTermTable(moon, element), nullptr);
    EXPECT_EQ(TClassEphemMoonJup2::GalileanTermCount(moon, element), 0);
  }
}

TEST(SatTables, TassSeriesSizesAndTellingRows) {
  const int counts[8][4] = {{8, 6, 38, 32},  {3, 9, 13, 5},   {4, 12, 23, 34}, {10, 16, 21, 9},
                            {11, 16, 21, 9}, {7, 18, 35, 22}, {0, 0, 0, 0},    {100, 219, 184, 80}};
  const int longPeriod[8] = {29, 3, 28, 3, 11, 18, 0, 22};
  int longTotal = 0;
  for (int moon = 1; moon <= 8; ++moon) {
    SCOPED_TRACE(moon);
    EXPECT_EQ(kTassLongPeriodCount[moon - 1], longPeriod[moon - 1]);
    longTotal += kTassLongPeriodCount[moon - 1];
    for (int s = 0; s < 4; ++s) EXPECT_EQ(kTassMoonSeries[moon - 1].series[s].count, counts[moon - 1][s]);
    // Hyperion has no terms in this table (its series are in kHyperionSeries), so there is no
    // terms[0] to look at. The skip has to come after the count checks, which still confirm its
    // zeros.
    if (moon == 7) continue;
    // The first p term is the constant: nu 0, phase pi, no multipliers.
    const TTassTerm& p1 = kTassMoonSeries[moon - 1].series[0].terms[0];
    EXPECT_EQ(p1.nu, 0.0);
    EXPECT_EQ(p1.phi, std::numbers::pi);
    for (int8_t m : p1.m) EXPECT_EQ(m, 0);
    // No term depends on Hyperion's long-period sum.
    for (int s = 0; s < 4; ++s) {
      for (int i = 0; i < kTassMoonSeries[moon - 1].series[s].count; ++i) {
        // The multipliers are indexed by moon - 1, so m[6] belongs to moon 7.
        EXPECT_EQ(kTassMoonSeries[moon - 1].series[s].terms[i].m[6], 0);
      }
    }
  }
  // 29 + 3 + 28 + 3 + 11 + 18 + 0 + 22 = 114.
  EXPECT_EQ(longTotal, 114);
  EXPECT_EQ(kTassLongPeriod[0].A, 0.7574073228630605);
  EXPECT_EQ(kTassLongPeriod[0].phi, 0.6863463000141887);
  EXPECT_EQ(kTassLongPeriod[0].nu, 0.08904537688864059);
  EXPECT_EQ(kTassMoonSeries[0].lambda0, 0.1822484926062486);
  // Radians per Julian year: divided by 365.25 this is about 6.667 a day, one turn in 0.942 days,
  // which is Mimas' period.
  EXPECT_EQ(kTassMoonSeries[0].nLambda, 2435.144296437475);

  const int hyperion[4] = {109, 230, 195, 61};
  for (int s = 0; s < 4; ++s) EXPECT_EQ(kHyperionSeries[s].count, hyperion[s]);
  EXPECT_EQ(kHyperionPConstant, -0.001574686065780747);
  EXPECT_EQ(kHyperionLambdaConstant, 4.348683610500939);
  // Radians per day, unlike the yearly rate of Mimas above: one turn takes about 21.28 days. Code
  // that wants a yearly rate has to multiply by 365.25.
  EXPECT_EQ(kHyperionLambdaRate, 0.2953088138695055);
}

TEST(SatTables, Gust86MeanLongitudesRunAtTheArgumentFrequencies) {
  // The rate of each mean longitude is the frequency of its argument N_k, and
  // its constant the phase of N_k (the argument table gives fewer decimals).
  const double n[5] = {4.44519055, 2.492952519, 1.516148111, 0.721718509, 0.46669212};
  const double phase[5] = {-0.238051, 3.098046, 2.285402, 0.856359, -0.915592};
  for (int moon = 0; moon < 5; ++moon) {
    SCOPED_TRACE(moon + 1);
    EXPECT_NEAR(kGust86Elements[moon][1].rate, n[moon], 2e-9);
    // The phases are given to six decimals, so rounding alone can account for 5e-7.
    EXPECT_NEAR(kGust86Elements[moon][1].constant, phase[moon], 1e-6);
    EXPECT_GT(kGust86Elements[moon][1].count, 0);
  }
  // Element 0 holds 4.44352267, slightly below the 4.44519055 of the mean longitude's rate in
  // element 1. The two are separate constants and cannot stand in for each other.
  EXPECT_EQ(kGust86Elements[0][0].constant, 4443522.67e-06);  // Miranda's mean motion
}

}  // namespace
