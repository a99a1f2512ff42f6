// Disc, image and planetographic coordinates.

#include "astro/disc_coordinates.h"
#include "astro/image_coordinates.h"
#include "astro/planet_constants.h"
#include "numerics/ellipse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kDeg = M_PI / 180.0;

TEST(DiscCoordinates, CentreOfTheDisc) {
  // DiskDepth takes the tilt as sine and cosine, DiskToLonLat as an angle in radians. At the
  // centre the longitude offset is 0, so each system returns its own central meridian.
  EXPECT_DOUBLE_EQ(DiskDepth(0, 0, 0, 1, 1), 1.0);
  double l1 = 0, l2 = 0, l3 = 0, lat = 5;
  ASSERT_TRUE(DiskToLonLat(0, 0, 0, l1, l2, l3, lat, 10, 20, 30, 1 / 1.069375, false));
  EXPECT_DOUBLE_EQ(lat, 0.0);
  EXPECT_DOUBLE_EQ(l1, 10);
  EXPECT_DOUBLE_EQ(l2, 20);
  EXPECT_DOUBLE_EQ(l3, 30);
}

TEST(DiscCoordinates, OffThePlanet) {
  // 0.8 squared plus 0.6000001 squared is about 1.00000012, just outside the unit disc; a depth of
  // 1000 is the mark for no surface point.
  EXPECT_EQ(DiskDepth(0.8, 0.6000001, 0, 1, 1), 1000.0);
  EXPECT_EQ(DiskDepth(0.1, 0.1, 0, 1, 0), 1000.0);  // k = 0 has no surface
  double l1 = 1, l2 = 2, l3 = 3, lat = 4;
  EXPECT_FALSE(DiskToLonLat(0.8, 0.6000001, 0, l1, l2, l3, lat, 10, 20, 30, 1, false));
  EXPECT_EQ(l1, 1);  // outputs untouched when the depth fails
  EXPECT_EQ(lat, 4);
  double dLon, latDeg;
  DiskPointToLonLatOffset(dLon, latDeg, 0.5, 1.2, 0.1, 0, 1, 1);  // not on the spheroid
  EXPECT_EQ(dLon, 1000);
  EXPECT_EQ(latDeg, 1000);
}

TEST(DiscCoordinates, PoleOfAnOblateBody) {
  const double k = 1 / 1.1086013, d = 20 * kDeg;
  double x, y, z;
  // The pole (0, k, 0) turned by the tilt lands at (0, k cos d, k sin d), about (0, 0.848, 0.309)
  // here. The longitudes 123 and 45 have no influence, and the longitude read back is left
  // unchecked because it is undefined there.
  LonLatToDiskVector(123, 45, 90, k, x, y, z, false, d);
  EXPECT_NEAR(x, 0, 1e-15);
  EXPECT_NEAR(y, k * std::cos(d), 1e-15);
  EXPECT_NEAR(z, k * std::sin(d), 1e-15);
  double dLon, lat;
  DiskPointToLonLatOffset(dLon, lat, x, y, z, std::sin(d), std::cos(d), k);
  EXPECT_NEAR(lat, 90.0, 1e-6);
}

TEST(DiscCoordinates, PointsBeyondTheLimbMeridianKeepTheirLongitude) {
  // With the north pole tilted towards the observer, a point 120 degrees from the
  // central meridian at latitude 70 is still visible.
  const double d = 25 * kDeg, k = 1.0;
  // The depth is sin 70 sin 25 + cos 70 cos 120 cos 25 = 0.397 - 0.155 = 0.242, so the point faces
  // the observer. Since sin 120 equals sin 60, x alone would suggest 60; the sign of the cosine
  // has to decide. The mirrored point must come back as 240, not -120.
  for (double lon : {120.0, 240.0}) {
    double x, y, z;
    LonLatToDiskVector(lon, 0, 70, k, x, y, z, false, d);
    ASSERT_GT(z, 0);
    double l1, l2, l3, lat;
    ASSERT_TRUE(DiskToLonLat(x, y, d, l1, l2, l3, lat, 0, 0, 0, k, false));
    EXPECT_NEAR(l1, lon, 1e-9);
    EXPECT_NEAR(lat, 70, 1e-9);
  }
}

// The longitude difference as sine and cosine is the arcsine form's angle
// (also past the limb meridian, where the cosine turns negative), the
// latitude the same number and its tangent the latitude's; off the spheroid
// both refuse.
TEST(DiscCoordinates, LongitudeOffsetAsSineAndCosineIsTheAngle) {
  struct TCase {
    double dLon, lat, tiltDeg;
  };
  const TCase kCases[] = {{0, 0, 0},      {35, 20, 3},  {-70, -40, -3}, {120, 70, 25},
                          {-150, 75, 25}, {89.9, 1, 0}, {10, 90, 20},   {-5, -89.99, 10}};
  const double k = 1 / 1.069375;
  for (const TCase& c : kCases) {
    const double d = c.tiltDeg * kDeg;
    double x, y, z;
    LonLatToDiskVector(c.dLon, 0, c.lat, k, x, y, z, false, d);
    double dLon, lat, sinOff = 0, cosOff = 0, lat2 = 0, tanLat = 0;
    DiskPointToLonLatOffset(dLon, lat, x, y, z, std::sin(d), std::cos(d), k);
    ASSERT_LT(lat, 999) << c.dLon << " " << c.lat;
    ASSERT_TRUE(DiskPointToLatAndLonOffset(sinOff, cosOff, lat2, tanLat, x, y, z, std::sin(d), std::cos(d), k));
    EXPECT_EQ(lat2, lat);
    // The rows at 90 and -89.99 take the other branch: there the longitude offset is ill-defined
    // and the tangent so large (tan 89.99 is about 5730) that only its size and sign are checked.
    if (std::fabs(lat) < 89.9) {
      EXPECT_NEAR(sinOff, std::sin(dLon * kDeg), 1e-12) << c.dLon << " " << c.lat;
      EXPECT_NEAR(cosOff, std::cos(dLon * kDeg), 1e-12) << c.dLon << " " << c.lat;
      EXPECT_NEAR(tanLat, std::tan(lat * kDeg), 1e-12 * std::max(1.0, std::fabs(tanLat))) << c.lat;
    } else {
      EXPECT_GT(std::fabs(tanLat), 1e3) << c.lat;
      EXPECT_EQ(tanLat > 0, lat > 0);
    }
  }
  double sinOff = 5, cosOff = 5, lat = 5, tanLat = 5;
  // Two ways to miss the sphere: y = 1.2 has no latitude, while x = 1.2 at y = 0 has latitude 0
  // but lies beyond the circle of radius 1 there.
  EXPECT_FALSE(DiskPointToLatAndLonOffset(sinOff, cosOff, lat, tanLat, 0.5, 1.2, 0.1, 0, 1, 1));
  EXPECT_FALSE(DiskPointToLatAndLonOffset(sinOff, cosOff, lat, tanLat, 1.2, 0, 0.1, 0, 1, 1));
}

TEST(DiscCoordinates, ReversedLongitudesCountTheOtherWay) {
  double x1, y1, z1, x2, y2, z2;
  // Longitude 30 lies 20 degrees from the central meridian 10, so x has the size sin 20 = 0.342
  // and the flag changes only its sign. Reading back needs the same flag; without it x2 would give
  // 350.
  LonLatToDiskVector(30, 10, 0, 1, x1, y1, z1, false, 0);
  LonLatToDiskVector(30, 10, 0, 1, x2, y2, z2, true, 0);
  EXPECT_NEAR(x1, -x2, 1e-15);
  double l1, l2, l3, lat;
  ASSERT_TRUE(DiskToLonLat(x2, y2, 0, l1, l2, l3, lat, 10, 10, 10, 1, true));
  EXPECT_NEAR(l1, 30, 1e-9);
}

TEST(DiscCoordinates, SurfaceNormalOfASphereIsThePoint) {
  double x, y, z, nx, ny, nz;
  LonLatToDiskVector(40, 0, 30, 1, x, y, z, false, 10 * kDeg);
  SurfaceNormal(x, y, z, std::sin(10 * kDeg), std::cos(10 * kDeg), 1, nx, ny, nz);
  EXPECT_NEAR(nx, x, 1e-15);
  EXPECT_NEAR(ny, y, 1e-15);
  EXPECT_NEAR(nz, z, 1e-15);
  // On a spheroid the normal at the sub-observer point of the equator is the view direction.
  SurfaceNormal(0, 0, 1, 0, 1, 0.9, nx, ny, nz);
  EXPECT_DOUBLE_EQ(nz, 1.0);
}

TEST(DiscCoordinates, LatitudeKinds) {
  const double k = 1 / 1.069375;
  // The tangents differ by the factor 1.069375 squared = 1.1436: atan(1.1436) is 48.83 degrees and
  // atan(1 / 1.1436) is 41.17. At the poles, where the tangent has no finite value, the result
  // must be exactly 90 or -90.
  EXPECT_NEAR(CentricToGraphicLatitude(45, k), 48.83, 0.005);
  EXPECT_NEAR(GraphicToCentricLatitude(45, k), 41.17, 0.005);
  EXPECT_EQ(CentricToGraphicLatitude(90, k), 90);
  EXPECT_EQ(CentricToGraphicLatitude(-90, k), -90);
  EXPECT_EQ(GraphicToCentricLatitude(-90, k), -90);
  EXPECT_NEAR(GraphicToCentricLatitude(CentricToGraphicLatitude(-33.3, k), k), -33.3, 1e-12);
}

TEST(DiscCoordinates, LimbHeights) {
  const double k = 0.9;
  double y, lat;
  ASSERT_TRUE(LatitudeToLimbY(90, k, y));
  EXPECT_EQ(y, k);
  ASSERT_TRUE(LatitudeToLimbY(-90, k, y));
  EXPECT_EQ(y, -k);
  // The two directions mark failure differently, with y = -100 here and a latitude of -1000 below.
  EXPECT_FALSE(LatitudeToLimbY(180, k, y));
  EXPECT_EQ(y, -100);
  ASSERT_TRUE(LatitudeToLimbY(1.0 * 30, 1.0, y));
  EXPECT_NEAR(y, 0.5, 1e-15);  // the sine on a sphere
  ASSERT_TRUE(LatitudeToLimbY(37, k, y));
  ASSERT_TRUE(LimbYToLatitude(y, k, lat));
  EXPECT_NEAR(lat, 37, 1e-12);
  ASSERT_TRUE(LimbYToLatitude(0, k, lat));
  EXPECT_EQ(lat, 0);
  ASSERT_TRUE(LimbYToLatitude(-k, k, lat));
  EXPECT_EQ(lat, -90);
  EXPECT_FALSE(LimbYToLatitude(0.95, k, lat));  // above the pole
  EXPECT_EQ(lat, -1000);
}

TEST(DiscCoordinates, CircleHeights) {
  double h = -1;
  ASSERT_TRUE(CircleHeightNormalized(0.6, 1, h));
  EXPECT_NEAR(h, 0.8, 1e-15);
  EXPECT_FALSE(CircleHeightNormalized(2, 1, h));
  // The first argument is a fraction of the radius and only the result is scaled: 2 * sqrt(1 -
  // 0.36) = 1.6. Therefore 1.5 is refused below although it is smaller than the radius 2.
  ASSERT_TRUE(CircleHeightScaled(0.6, 2, h));
  EXPECT_NEAR(h, 1.6, 1e-15);
  EXPECT_FALSE(CircleHeightScaled(1.5, 2, h));
}

void MakeEllipse(EllipseT& e, TBildOrientierung orientation, double dejDeg) {
  // An off-pixel centre, an aspect other than 1 and a rotation keep every one of these terms in
  // play; with round values a wrong one could cancel out.
  e.mX0 = 321.5;
  e.mY0 = 240.25;
  e.mA = 180.0;
  e.mAspekt = 1.04;
  e.mPhiRad = 0.37;
  e.mOrie = orientation;
  e.mDejRad = dejDeg * kDeg;
}

TEST(ImageCoordinates, DiscImageRoundTripForEveryOrientation) {
  for (int o = _SR; o <= _DIF; ++o) {
    EllipseT e;
    MakeEllipse(e, static_cast<TBildOrientierung>(o), 0);
    for (double x : {-0.9, -0.2, 0.0, 0.55}) {
      for (double y : {-0.7, 0.0, 0.31}) {
        double px, py, x2, y2;
        DiskToImage(x, y, px, py, e);
        ImageToDisk(px, py, x2, y2, e);
        EXPECT_NEAR(x2, x, 1e-13);
        EXPECT_NEAR(y2, y, 1e-13);
      }
    }
  }
}

TEST(ImageCoordinates, OrientationMirrorsTheRightAxes) {
  struct Row {
    TBildOrientierung o;
    double sx, sy;
  };
  // Only _SR and _NV mirror x, and only _NR and _NV mirror y; the last three map like _SV. For _SR
  // the point (0.5, 0.25) lands at 100 - 5 = 95 and 50 + 2.5 = 52.5.
  const Row rows[] = {{_SR, -1, 1}, {_SV, 1, 1}, {_NR, 1, -1}, {_NV, -1, -1}, {_IR, 1, 1}, {_NAV, 1, 1}, {_DIF, 1, 1}};
  for (const Row& row : rows) {
    EllipseT e;
    e.mX0 = 100;
    e.mY0 = 50;
    e.mA = 10;
    e.mAspekt = 1;
    e.mPhiRad = 0;
    e.mOrie = row.o;
    double px, py;
    DiskToImage(0.5, 0.25, px, py, e);
    EXPECT_DOUBLE_EQ(px, 100 + row.sx * 5) << int(row.o);
    EXPECT_DOUBLE_EQ(py, 50 + row.sy * 2.5) << int(row.o);
  }
}

// Pixel -> disc -> planetographic -> disc -> pixel over the whole visible disc,
// for every body, image orientation and a tilted axis.
TEST(ImageCoordinates, PixelLonLatRoundTripOverTheDisc) {
  double worst = 0;
  int points = 0;
  for (int planet = _Sun; planet <= _Pluto; ++planet) {
    const double k = 1.0 / PlanetAxisRatio[planet];
    const bool reversed = PlanetLongitudeReversed[planet] != 0;
    for (int o = _SR; o <= _DIF; ++o) {
      EllipseT e;
      MakeEllipse(e, static_cast<TBildOrientierung>(o), planet == _Saturn ? -26.0 : 14.0);
      const double cm1 = 123.4, cm2 = 7.5, cm3 = 359.9;
      // The window reaches past the semi-axis of 180, so pixels off the disc occur too and are
      // skipped when ImageToLonLat refuses them.
      for (double px = e.mX0 - 200; px <= e.mX0 + 200; px += 7.3) {
        for (double py = e.mY0 - 210; py <= e.mY0 + 210; py += 6.1) {
          double l1, l2, l3, lat;
          if (!ImageToLonLat(px, py, l1, l2, l3, lat, cm1, cm2, cm3, k, reversed, e)) continue;
          double x, y;
          ImageToDisk(px, py, x, y, e);
          // Stay off the outermost rim where longitudes are ill-conditioned.
          if (DiskDepth(x, y, std::sin(e.mDejRad), std::cos(e.mDejRad), k) < 0.02) continue;
          double qx, qy;
          ASSERT_TRUE(LonLatToImage(l1, cm1, lat, k, qx, qy, reversed, e));
          worst = std::max(worst, std::hypot(qx - px, qy - py));
          // The three systems differ by the differences of their central meridians.
          EXPECT_NEAR(std::remainder(l2 - l1 - (cm2 - cm1), 360.0), 0.0, 1e-9);
          ++points;
        }
      }
    }
  }
  // Guards against a test that skips nearly everything: each ellipse offers 55 x 69 = 3795 pixels
  // before the skips.
  EXPECT_GT(points, 50000);
  EXPECT_LT(worst, 1e-6);
}

TEST(ImageCoordinates, LonLatToImageHidesTheFarSide) {
  EllipseT e;
  MakeEllipse(e, _NR, 0);
  double px = -1, py = -1;
  ASSERT_TRUE(LonLatToImage(90, 0, 0, 1, px, py, false, e));  // on the limb: z = 0
  px = py = -7;
  // Longitude 180 has z = -1; the refusal leaves px and py as they were.
  EXPECT_FALSE(LonLatToImage(180, 0, 0, 1, px, py, false, e));
  EXPECT_EQ(px, -7);
  EXPECT_EQ(py, -7);
}

}  // namespace
