// Complete ephemeris records pinned to the values this program has always
// given (printed to 15 digits): a faster evaluation of the series may change
// the last bits of a double, never a figure a user sees or a record stores.
// Records keep these figures as 4-byte floats (7 digits); the pin holds each to
// 1e-12 of the larger of itself and 360 (differences of angles such as the
// phase correction lose digits to cancellation, not to the series).

#include "astro/ephemeris_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>

namespace {

constexpr double kRelative = 1e-12;
constexpr double kScale = 360.0;

struct PinnedRecord {
  const char* what;
  TPlanet planet;
  double jd, lonDeg, latDeg;
  bool moons;
  // L1, L2, L3 (deg), RA, Dec J2000 (rad), distance (AU), PW (deg), diameter (arc s), rise (h), moon 1 and 3 x, y
  // (radii)
  double expected[13];
};

double PinnedValue(const TClassEphemeridenParameter& e, int i) {
  switch (i) {
    case 0: return e.mL1Deg;
    case 1: return e.mL2Deg;
    case 2: return e.mL3Deg;
    case 3: return e.mRa2000Rad;
    case 4: return e.mDecl2000Rad;
    case 5: return e.mDerdplaAE;
    case 6: return e.mPwDeg;
    case 7: return e.mAequDurchmDegSec;
    case 8: return e.mPlanetRise;
    case 9: return e.mXsat[1];
    case 10: return e.mYsat[1];
    case 11: return e.mXsat[3];
    default: return e.mYsat[3];
  }
}

const PinnedRecord kPinned[] = {
    {"Jupiter with its moons, 2024",
     _Jupiter,
     2460300.5,
     10.0,
     50.0,
     true,
     {281.742676594004, 53.6629505851306, 104.269491493033, 0.584950273878339, 0.212054566700201, 4.34262613141371,
      -9.2201550919209, 45.3979753600015, 12.4715518790004, 1.26267717899548, 0.558795996233441, 25.7722252583368,
      -0.195321144015317}},
    {"Jupiter with its moons, 1990, southern site",
     _Jupiter,
     2447900.31,
     -70.5,
     -33.2,
     true,
     {136.910707508214, 202.275199777214, 194.431391790131, 1.65285711045906, 0.40615995568248, 4.19423197246587,
      -2.65371136830981, 47.0036734958105, 22.8264204999762, 0.855422677266883, 0.362275704718125, 9.48347696318403,
      -0.819806743962534}},
    {"Saturn, 2031",
     _Saturn,
     2463000.77,
     0.0,
     45.0,
     false,
     {46.9409521206398, 345.011583712476, 142.40364797166, 1.18598399351474, 0.355325070422069, 10.010368938709,
      -2.03675742592105, 16.6022392396495, 5.59010587489973, 0, 0, 0, 0}},
    {"Mars with its moons, 2020",
     _Mars,
     2459130.6,
     139.7,
     35.7,
     true,
     {259.657830365613, 197.368179675096, 197.368179675096, 0.387613280573157, 0.0994066215558047, 0.415086319148831,
      5.12222576575681, 22.5605831711257, 8.69152823652822, -6.28095050539848, -1.67256020282351, 0, 0}},
    {"Sun, 2009",
     _Sun,
     2455000.25,
     -5.0,
     40.0,
     false,
     {117.059532044514, 0, 0, 1.50490860106126, 0.408258848890849, 1.01600770310107, 0, 1889.05552055964,
      4.84354482888294, 0, 0, 0, 0}},
};

TEST(EphemerisPinned, RecordsKeepTheirValuesToTwelveDigits) {
  for (const PinnedRecord& row : kPinned) {
    SCOPED_TRACE(row.what);
    TClassEphem ephem(row.planet, row.jd, row.lonDeg, row.latDeg, _PlanetEarth, row.moons);
    const TClassEphemeridenParameter& e = *ephem.mParameter;
    ASSERT_TRUE(e.mPlanetenEphemeridenGueltig);
    EXPECT_EQ(e.mPlanetenMondEphemeridenGueltig, row.moons);
    for (int i = 0; i < 13; ++i) {
      const double expected = row.expected[i];
      EXPECT_NEAR(PinnedValue(e, i), expected, kRelative * std::max(kScale, std::fabs(expected))) << "value " << i;
    }
  }
}

}  // namespace
