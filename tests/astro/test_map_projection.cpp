// Map rows and columns, and Saturn's ring plane.

#include "astro/disc_coordinates.h"
#include "astro/map_projection.h"
#include "astro/planet_constants.h"
#include "numerics/angles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kDeg = M_PI / 180.0;

TEST(MapProjection, MollweideTheta) {
  EXPECT_EQ(MollweideTheta(0.01), 0.01 * kDeg);  // tiny latitudes pass through
  EXPECT_NEAR(MollweideTheta(90), M_PI / 2, 1e-12);
  for (double lat : {10.0, 29.0, 45.0, -60.0}) {
    const double t = MollweideTheta(lat);
    EXPECT_NEAR(2 * t + std::sin(2 * t), M_PI * std::sin(lat * kDeg), 2e-3) << lat;
  }
}

TEST(MapProjection, RowsOfEveryProjection) {
  const double rows = 181;
  EXPECT_DOUBLE_EQ(LatitudeToMapRow(_Plattkarte, -90, 1, rows), 1);
  EXPECT_DOUBLE_EQ(LatitudeToMapRow(_Plattkarte, 90, 1, rows), rows);
  EXPECT_DOUBLE_EQ(MapRowToLatitude(_Plattkarte, rows, 1, rows), 90);
  EXPECT_DOUBLE_EQ(LatitudeToMapRow(_Mollweide, 0, 1, rows), (rows + 1) / 2);
  EXPECT_NEAR(LatitudeToMapRow(_Mollweide, 90, 1, rows), (rows - 1) * (1 + 0.8102) / 2 + 1, 1e-9);
  EXPECT_NEAR(LatitudeToMapRow(_Mollweide, -90, 1, rows), (rows - 1) * (1 - 0.8102) / 2 + 1, 1e-9);
  EXPECT_NEAR(MapRowToLatitude(_Mollweide, (rows + 1) / 2, 1, rows), 0, 1e-12);
  EXPECT_NEAR(MapRowToLatitude(_Mollweide, (rows - 1) * (1 + 0.8102) / 2 + 1, 1, rows), 90, 1e-6);
  EXPECT_DOUBLE_EQ(MapRowToLatitude(_Mollweide, rows + 50, 1, rows), 90);  // clamped, outside the ellipse
  EXPECT_DOUBLE_EQ(LatitudeToMapRow(_Zylinderprojektion, 90, 0.8, rows), rows);
  EXPECT_DOUBLE_EQ(MapRowToLatitude(_Zylinderprojektion, 1, 0.8, rows), -90);
  EXPECT_EQ(LatitudeToMapRow(_KeineProjektion, 10, 1, rows), 0);
  // Round trips.
  for (ProjectionT p : {_Plattkarte, _Mercator, _Zylinderprojektion}) {
    for (double lat : {-75.0, -10.0, 0.0, 33.3, 89.0}) {
      const double k = p == _Zylinderprojektion ? 0.93 : 1.0;
      EXPECT_NEAR(MapRowToLatitude(p, LatitudeToMapRow(p, lat, k, rows), k, rows), lat, 1e-9) << int(p);
    }
  }
}

TEST(MapProjection, ColumnsWrapThrough360) {
  const double cols = 121;
  // A map from 300 to 60: longitude 10 stands at 370.
  EXPECT_NEAR(LongitudeToMapColumn(_Plattkarte, 10, 300, 60, cols, 0), 70.0 / 120.0 * (cols - 1) + 1, 1e-12);
  EXPECT_NEAR(MapColumnToLongitude(_Plattkarte, 70.0 / 120.0 * (cols - 1) + 1, 300, 60, cols, 0), 10, 1e-12);
  EXPECT_NEAR(MapColumnToLongitude(_Zylinderprojektion, 1, 300, 60, cols, 0), 300, 1e-12);
  EXPECT_EQ(MapColumnToLongitude(_KeineProjektion, 5, 0, 360, cols, 0), 0);
}

TEST(MapProjection, CentredProjections) {
  const double cols = 181;
  // Centre of the map at the middle column for every latitude.
  EXPECT_DOUBLE_EQ(LongitudeToMapColumn(_Mercator, 100, 10, 190, cols, 40), (cols + 1) / 2);
  EXPECT_EQ(MapColumnToLongitude(_Mercator, 50, 0, 180, cols, 90), 1e10);  // cos 90 = 0
  EXPECT_EQ(MapColumnToLongitude(_Mollweide, 1, 0, 180, cols, 30), 1e10);  // outside the outline
  for (ProjectionT p : {_Mollweide, _Mercator}) {
    for (double lon : {300.0, 350.0, 10.0, 40.0}) {  // a map from 270 to 90 centred on 0
      const double c = LongitudeToMapColumn(p, lon, 270, 90, cols, 25);
      EXPECT_NEAR(MapColumnToLongitude(p, c, 270, 90, cols, 25), lon, 1e-9) << int(p);
    }
  }
}

TEST(RingPlane, EdgeOnRingsHaveTheOuterRadius) {
  double l1, l2, l3, radius;
  ASSERT_TRUE(DiskToRingPlane(1.5, 0, 0, l1, l2, l3, radius, 10, 20, 30, _Saturn, false));
  EXPECT_DOUBLE_EQ(radius, SaturnRingsOuterRadius);
  EXPECT_FALSE(DiskToRingPlane(1.5, 0, 0, l1, l2, l3, radius, 10, 20, 30, _Saturn, true));
  EXPECT_FALSE(DiskToRingPlane(1.5, 0, 0, l1, l2, l3, radius, 10, 20, 30, _Jupiter, false));
}

TEST(RingPlane, RoundTripAndHiddenParts) {
  const double d = 20 * kDeg;
  double x, y;
  // In front of the globe (y < 0 for D > 0): visible.
  ASSERT_TRUE(RingPlaneToDisk(70, 70, 2.0, x, y, d, _Saturn, false, 1.0, 3.0, false));
  EXPECT_LT(y, 0);
  double l1, l2, l3, radius;
  ASSERT_TRUE(DiskToRingPlane(x, y, d, l1, l2, l3, radius, 70, 80, 90, _Saturn, true));
  EXPECT_NEAR(radius, 2.0, 1e-12);
  EXPECT_NEAR(l1, 70, 1e-9);
  EXPECT_NEAR(l3, 90, 1e-9);
  // Behind the northern half of the globe: hidden.
  EXPECT_FALSE(RingPlaneToDisk(250, 70, 2.0, x, y, d, _Saturn, false, 1.0, 3.0, false));
  // A C-ring point in front of the globe is hidden only on request.
  EXPECT_TRUE(RingPlaneToDisk(70, 70, 1.4, x, y, d, _Saturn, false, 1.0, 3.0, false));
  EXPECT_FALSE(RingPlaneToDisk(70, 70, 1.4, x, y, d, _Saturn, false, 1.0, 3.0, true));
  // Bright rings only, and the caller's radius limits.
  EXPECT_FALSE(RingPlaneToDisk(10, 70, 1.4, x, y, d, _Saturn, true, 1.0, 3.0, false));
  EXPECT_FALSE(RingPlaneToDisk(10, 70, 2.0, x, y, d, _Saturn, false, 2.1, 3.0, false));
  for (double lon : {0.0, 95.0, 180.0, 300.0}) {
    if (!RingPlaneToDisk(lon, 33, 2.2, x, y, d, _Saturn, false, 1.0, 3.0, false)) continue;
    ASSERT_TRUE(DiskToRingPlane(x, y, d, l1, l2, l3, radius, 33, 33, 33, _Saturn, false));
    EXPECT_NEAR(l1, lon, 1e-9);
  }
}

// Ring point to disc point and back gives the same ring longitude and radius
// everywhere on the rings, on the near and the far side, with the rings open
// from either pole: the rule that follows ring features from one image's time
// to another's depends on it. Points hidden behind the globe are hidden both
// ways.
TEST(RingPlane, RoundTripOverTheWholeRingOnBothSides) {
  const double cm = 332.19;
  int nearSide = 0, farSide = 0, hidden = 0;
  for (double tiltDeg : {26.7, 7.566, -7.566, -2.0}) {
    const double d = tiltDeg * kDeg;
    for (double radius = 1.24; radius <= 2.32; radius += 0.04)
      for (double lon = 0; lon < 360; lon += 2.5) {
        double x, y, l1, l2, l3, back;
        const bool visible = RingPlaneToDisk(lon, cm, radius, x, y, d, _Saturn, false, 1.0, 3.0, false);
        const bool found = DiskToRingPlane(x, y, d, l1, l2, l3, back, 10, 20, cm, _Saturn, false);
        ASSERT_EQ(found, visible) << tiltDeg << " " << radius << " " << lon;
        if (!visible) {
          ++hidden;
          continue;
        }
        (y * d < 0 ? nearSide : farSide) += 1;
        EXPECT_NEAR(back, radius, 1e-9) << tiltDeg << " " << radius << " " << lon;
        EXPECT_NEAR(Mod180(l3 - lon), 0.0, 1e-9) << tiltDeg << " " << radius << " " << lon;
        EXPECT_NEAR(Mod180(l1 - (lon - cm + 10)), 0.0, 1e-9) << tiltDeg << " " << radius << " " << lon;
      }
  }
  EXPECT_GT(nearSide, 2000);
  EXPECT_GT(farSide, 1500);
  EXPECT_GT(hidden, 50);
}

}  // namespace
