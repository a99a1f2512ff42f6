/*
 * Pins down the drift rates that GetReferenceDrift and the functions for single planets return at
 * a given latitude. The tests compare telling table rows, scan the covered latitudes in tenths of
 * a degree for the extremes, and probe both ends of each range, where the functions must return
 * false. Saturn and Neptune values are wind speeds, so WindSpeedToDrift links them to the drifts.
 */
#include "astro/reference_drift.h"

#include "astro/disc_coordinates.h"
#include "astro/drift_conversions.h"
#include "astro/planet_constants.h"

#include <gtest/gtest.h>

TEST(ReferenceDrift, SunAtEquatorAndPole) {
  // Starting from 1 makes the zeros expected below prove that the call wrote d2 and d3.
  double d1 = 1, d2 = 1, d3 = 1;
  ASSERT_TRUE(GetReferenceDrift(_Sun, 0, d1, d2, d3));
  EXPECT_NEAR(d1, 0.5286, 1e-9);
  EXPECT_EQ(d2, 0.0);
  EXPECT_EQ(d3, 0.0);
  ASSERT_TRUE(GetReferenceDrift(_Sun, 90, d1, d2, d3));
  // At the pole both latitude terms count in full: 0.5286 - 2.396 - 1.787 = -3.6544.
  EXPECT_NEAR(d1, 0.5286 - 2.396 - 1.787, 1e-9);
  EXPECT_FALSE(GetReferenceDrift(_Sun, 90.5, d1, d2, d3));
}

TEST(ReferenceDrift, JupiterTellingRowsAndExtremes) {
  const struct {
    double lat, drift;
  } rows[] = {{-70, 0.4644}, {-65, -3.9186}, {-25, -2.7167}, {-17, 3.7542},  {-7, -9.1759},
              {0, -5.128},   {7, -7.107},    {15, 1.3266},   {21, -11.1513}, {23, -6.9333},
              {24, -4.4529}, {27, 0.8793},   {50, 0.1618},   {65, -2.9219},  {78.5, 0.6391}};
  for (const auto& r : rows) {
    double d = 0;
    ASSERT_TRUE(GetReferenceDriftJupiter(r.lat, d)) << r.lat;
    EXPECT_NEAR(d, r.drift, 1e-5) << r.lat;
  }
  double lo = 1e9, hi = -1e9;
  // Counting in whole tenths hits every step from -70.0 to 78.5 without the rounding error that
  // repeatedly adding 0.1 would build up.
  for (int i = -700; i <= 785; ++i) {
    double d = 0;
    ASSERT_TRUE(GetReferenceDriftJupiter(i / 10.0, d));
    lo = std::min(lo, d), hi = std::max(hi, d);
  }
  EXPECT_NEAR(lo, -11.3126, 1e-5);
  EXPECT_NEAR(hi, 4.0511, 1e-5);
}

TEST(ReferenceDrift, JupiterRangeInterpolationAndSystems) {
  double d = 0, a = 0, b = 0;
  EXPECT_FALSE(GetReferenceDriftJupiter(-70.05, d));
  EXPECT_FALSE(GetReferenceDriftJupiter(78.6, d));
  ASSERT_TRUE(GetReferenceDriftJupiter(78.55, d));  // the last entry alone
  EXPECT_NEAR(d, 0.6391, 1e-5);
  // Floor, not truncation: -0.05 lies between -0.1 and 0.0.
  ASSERT_TRUE(GetReferenceDriftJupiter(-0.1, a));
  ASSERT_TRUE(GetReferenceDriftJupiter(0.0, b));
  ASSERT_TRUE(GetReferenceDriftJupiter(-0.05, d));
  EXPECT_NEAR(d, (a + b) / 2, 1e-6);
  double d1 = 0, d2 = 0, d3 = 0;
  ASSERT_TRUE(GetReferenceDrift(_Jupiter, 0, d1, d2, d3));
  EXPECT_NEAR(d2, -5.128, 1e-5);
  // The systems differ only by constant offsets: d1 lies 7.63 above d2, and d3 lies 0.266 above
  // it.
  EXPECT_NEAR(d1 - d2, 877.9 - 870.27, 1e-6);
  EXPECT_NEAR(d3 - d2, 870.536 - 870.27, 1e-6);
}

TEST(ReferenceDrift, SaturnTellingRowsAndNoValues) {
  const struct {
    double lat, wind;
  } rows[] = {{-88.5, 136.56}, {-60, 130.59}, {-45, 38.71}, {-40, -13.06}, {-20, 203.36}, {-10, 365.35}, {0, 382.76},
              {10, 274.13},    {20, 192.01},  {40, -18.17}, {60, 88.42},   {70, -0.22},   {80.6, 10.23}};
  for (const auto& r : rows) {
    // At 80.6 itself the upper neighbour has no value: look just below it.
    const double lat = r.lat > 80 ? r.lat - 1e-9 : r.lat + 1e-9;
    double d = 0;
    ASSERT_TRUE(GetReferenceDriftSaturn(lat, d)) << r.lat;
    // Dividing by the drift of a unit wind turns the result back into a wind speed. The factor
    // depends on latitude, so it must use the same shifted lat as the lookup.
    EXPECT_NEAR(d / WindSpeedToDrift(_Saturn, 1.0, lat), r.wind, 1e-4) << r.lat;
  }
  double d = 0;
  EXPECT_FALSE(GetReferenceDriftSaturn(85, d));
  EXPECT_FALSE(GetReferenceDriftSaturn(80.6, d));
  EXPECT_FALSE(GetReferenceDriftSaturn(80.65, d));  // upper neighbour has no value
  EXPECT_TRUE(GetReferenceDriftSaturn(80.55, d));
  EXPECT_FALSE(GetReferenceDriftSaturn(-88.65, d));
  EXPECT_FALSE(GetReferenceDriftSaturn(-90, d));
  EXPECT_FALSE(GetReferenceDriftSaturn(90.5, d));
  // The extremes of the wind, over the latitudes with values.
  double lo = 1e9, hi = -1e9;
  for (int i = -885; i <= 805; ++i) {  // 80.6 has no upper neighbour
    ASSERT_TRUE(GetReferenceDriftSaturn(i / 10.0, d)) << i;
    const double wind = d / WindSpeedToDrift(_Saturn, 1.0, i / 10.0);
    lo = std::min(lo, wind), hi = std::max(hi, wind);
  }
  EXPECT_NEAR(lo, -20.02, 1e-3);
  EXPECT_NEAR(hi, 384.41, 1e-3);
  double d1 = 0, d2 = 0, d3 = 0;
  ASSERT_TRUE(GetReferenceDrift(_Saturn, 0, d1, d2, d3));
  EXPECT_NEAR(d3, WindSpeedToDrift(_Saturn, 382.76, 0), 1e-6);
}

TEST(ReferenceDrift, IceGiantsPolesAndOtherBodies) {
  // A nonzero start shows that the zero at each pole is really written.
  double d = 1;
  for (double pole : {-90.0, 90.0}) {
    ASSERT_TRUE(GetReferenceDriftUranus(pole, d));
    EXPECT_NEAR(d, 0.0, 1e-9);
    ASSERT_TRUE(GetReferenceDriftNeptune(pole, d));
    EXPECT_NEAR(d, 0.0, 1e-9);
  }
  // A point of the table: Neptune's equatorial wind.
  const double lg = CentricToGraphicLatitude(0.3523, PolarRadiusFactor(_Neptune));
  // The table point is given in planetocentric latitude, while the lookup takes planetographic,
  // hence the conversion first.
  ASSERT_TRUE(GetReferenceDriftNeptune(lg, d));
  EXPECT_NEAR(d, WindSpeedToDrift(_Neptune, -380.4684, lg), 1e-4);
  double d1, d2, d3;
  // Bodies without reference drifts must be refused; the outputs are never read, so they need no
  // starting values.
  for (int body : {_Mars, _Venus, _Moon, _Mercury, _Pluto}) EXPECT_FALSE(GetReferenceDrift(body, 0, d1, d2, d3));
}
