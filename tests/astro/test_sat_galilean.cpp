// The Galilean satellites: element series, Chebyshev corrections and positions
// relative to Jupiter.

#include "astro/sat_galilean.h"
#include "sat_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using namespace sattest;

// EXPECT_TRUE is used because ASSERT_TRUE can't appear in a function that returns a value. After a
// failure the caller therefore still goes on with p, which starts as zeros.
TSatVector Position(int moon, double jde) {
  TSatVector p{};
  EXPECT_TRUE(TClassEphemMoonJup2::GalileanSatellitePosition(moon, jde, p));
  return p;
}

TEST(SatGalilean, MoonsCircleInJupitersEquatorAtTheirDistances) {
  const double minR[4] = {5.80, 9.25, 14.90, 26.15};
  // Callisto's orbit is tilted a little more (its Laplace plane leans to the orbit of Jupiter).
  const double maxTilt[4] = {0.6, 0.6, 0.6, 0.9};
  const double maxR[4] = {5.98, 9.52, 15.10, 26.70};
  for (double jde : {2305448.5, 2415020.5, 2451545.0, 2460000.5, 2488000.5}) {
    const double t = (jde - 2451545.0) / 36525.0;
    // The pole moves slowly with t in Julian centuries from J2000. For the earliest date t is
    // about -4, giving a right ascension of 268.086 and a declination of 64.478 degrees.
    const TSatVector pole = UnitVector(268.05 - 0.009 * t, 64.49 + 0.003 * t);
    for (int moon = 1; moon <= 4; ++moon) {
      SCOPED_TRACE(testing::Message() << "moon " << moon << " JDE " << jde);
      const TSatVector p = Position(moon, jde);
      EXPECT_GT(Length(p), minR[moon - 1]);
      EXPECT_LT(Length(p), maxR[moon - 1]);
      EXPECT_LT(std::fabs(AngleToPlaneDeg(p, pole)), maxTilt[moon - 1]);
      // The check above sees a single point, and even a strongly tilted orbit passes it where the
      // moon crosses the equator plane. Comparing the orbit's own pole closes that gap.
      EXPECT_LT(OrbitPoleAngleDeg([&](double x) { return Position(moon, x); }, jde, 0.01, pole), maxTilt[moon - 1]);
    }
  }
}

TEST(SatGalilean, ChebyshevCorrectionAtTheMiddleOfItsInterval) {
  // At tau = 0 the polynomials are 1, 0, -1, 0, 1, 0, -1, 0, 1.
  const double tMid = (-819.727638594856 + 812.72180699036) / 2.0 * 365.25;  // days from JD 2433282.5
  for (int moon = 1; moon <= 4; ++moon) {
    TSatElements plain, corrected;
    ASSERT_TRUE(TClassEphemMoonJup2::GalileanLongPeriodElements(tMid, moon, false, plain));
    ASSERT_TRUE(TClassEphemMoonJup2::GalileanLongPeriodElements(tMid, moon, true, corrected));
    const double* c = kGalileanChebyshev[moon - 1][0];
    // The constant coefficient enters a Chebyshev sum at half weight, and the odd terms vanish at
    // tau = 0.
    const double lambdaCorrection = c[0] / 2.0 - c[2] + c[4] - c[6] + c[8];
    EXPECT_NEAR(corrected.lambda - plain.lambda, lambdaCorrection, 1e-15) << moon;
    // The correction leaves the semi-major axis alone, so exact equality is right here.
    EXPECT_EQ(corrected.a, plain.a);
    const double* cp = kGalileanChebyshev[moon - 1][4];
    EXPECT_NEAR(corrected.p - plain.p, cp[0] / 2.0 - cp[2] + cp[4] - cp[6] + cp[8], 1e-15) << moon;
  }
  // At the interval's end tau = 1 and every polynomial is 1.
  const double tEnd = 812.72180699036 * 365.25;
  TSatElements plain, corrected;
  TClassEphemMoonJup2::GalileanLongPeriodElements(tEnd, 1, false, plain);
  TClassEphemMoonJup2::GalileanLongPeriodElements(tEnd, 1, true, corrected);
  double sum = 0.0;
  for (int j = 0; j < 9; ++j) sum += kGalileanChebyshev[0][1][j];
  // The loop added the constant coefficient in full, so half of it is taken off again.
  EXPECT_NEAR(corrected.k - plain.k, sum - kGalileanChebyshev[0][1][0] / 2.0, 1e-15);
}

TEST(SatGalilean, ElementsAtTheTimeOrigin) {
  // At JDE 2433282.5 the second series has time 0: Io's a is the sum of its
  // amplitudes times cos(phi), and lambda is the sum of both series' lambda.
  TSatElements shortPeriod;
  ASSERT_TRUE(TClassEphemMoonJup2::GalileanShortPeriodElements(0.0, 1, shortPeriod));
  double a = 0.0;
  const TSatelliteSeries& s = kGalileanSecondSeries[0][0];
  for (int i = 0; i < s.count; ++i) a += s.terms[i].A * std::cos(s.terms[i].phi);
  EXPECT_NEAR(shortPeriod.a, a, 1e-17);
  EXPECT_NEAR(shortPeriod.a, 0.0028210960212903, 2e-6);  // dominated by the constant term

  TSatElements e, longPeriod;
  TSatVector p, v;
  // This call takes a full Julian date, while the element functions count days from 2433282.5;
  // both therefore mean time 0.
  ASSERT_TRUE(TClassEphemMoonJup2::GalileanSatelliteState(2433282.5, 1, true, false, e, p, v));
  TClassEphemMoonJup2::GalileanLongPeriodElements(0.0, 1, true, longPeriod);
  // std::fmod keeps the sign of its first argument, so a negative sum needs one more turn: -0.5
  // becomes about 5.783, inside the range from 0 up to 2 pi checked below.
  const double lambda = std::fmod(longPeriod.lambda + shortPeriod.lambda, 2.0 * std::numbers::pi);
  EXPECT_NEAR(e.lambda, lambda < 0 ? lambda + 2.0 * std::numbers::pi : lambda, 1e-12);
  EXPECT_GE(e.lambda, 0.0);
  EXPECT_LT(e.lambda, 2.0 * std::numbers::pi);
}

TEST(SatGalilean, OtherMoonNumbersAndBadTimesGiveNoPosition) {
  TSatVector p{};
  // Moon numbers run from 1 to 4, so 0 and 5 probe just outside both ends.
  EXPECT_FALSE(TClassEphemMoonJup2::GalileanSatellitePosition(0, 2451545.0, p));
  EXPECT_FALSE(TClassEphemMoonJup2::GalileanSatellitePosition(5, 2451545.0, p));
  EXPECT_FALSE(TClassEphemMoonJup2::GalileanSatellitePosition(1, std::numeric_limits<double>::quiet_NaN(), p));
  TSatElements e;
  // The element functions must refuse bad moon numbers themselves, since they can be called
  // without going through the position function.
  EXPECT_FALSE(TClassEphemMoonJup2::GalileanLongPeriodElements(0.0, 5, true, e));
  EXPECT_FALSE(TClassEphemMoonJup2::GalileanShortPeriodElements(0.0, 0, e));
}

}  // namespace
