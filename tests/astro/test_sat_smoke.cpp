/*
 * Evaluates each satellite theory at JD 2451545.0 and prints the positions it gives. Only the
 * success flags of the calls are asserted, so a wrong but finished position still passes and shows
 * up only in the printed numbers.
 */
#include "astro/sat_galilean.h"
#include "astro/sat_mars.h"
#include "astro/sat_saturn.h"
#include "astro/sat_triton.h"
#include "astro/sat_uranus.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>

TEST(SatSmoke, Print) {
  const double jde = 2451545.0;
  for (int m = 1; m <= 2; ++m) {
    TSatVector p, v;
    // The Mars theory counts days from J2000, so it gets 0 here, while the other calls take the
    // Julian date itself.
    ASSERT_TRUE(TClassEphemMoonMars2::MarsSatelliteState(jde - 2451545.0, m, p, v));
    double r = std::hypot(p[0], p[1], p[2]) * 149597870.691 / 3397;
    std::printf("mars %d %.6f %.6f %.6f r=%.4f\n", m, p[0], p[1], p[2], r);
  }
  for (int m = 1; m <= 4; ++m) {
    TSatVector p;
    ASSERT_TRUE(TClassEphemMoonJup2::GalileanSatellitePosition(m, jde, p));
    std::printf("jup %d %.6f %.6f %.6f r=%.4f\n", m, p[0], p[1], p[2], std::hypot(p[0], p[1], p[2]));
  }
  for (int m = 1; m <= 8; ++m) {
    TSatVector p;
    ASSERT_TRUE(TClassEphemMoonSat::SaturnMoonPosition(m, jde, p));
    std::printf("sat %d %.6f %.6f %.6f r=%.4f\n", m, p[0], p[1], p[2], std::hypot(p[0], p[1], p[2]));
  }
  TSatVector t = TClassEphemMoonNeptun::TritonPosition(jde);
  // AU to kilometres, then to planet radii of 24764 km.
  std::printf("triton %.6f r=%.4f\n", t[0], std::hypot(t[0], t[1], t[2]) * 149597870 / 24764);
  std::array<TSatVector, 5> o;
  ASSERT_TRUE(TClassEphemMoonUra::Gust86SatelliteOffsets(jde, o));
  for (int m = 0; m < 5; ++m) std::printf("ura %d %.5f %.5f %.5f\n", m + 1, o[m][0], o[m][1], o[m][2]);
}
