// The disc as a map, its band structure, profile edges and moon masking.

#include <gtest/gtest.h>

#include "imgproc/disc_map.h"
#include "imgproc/image_analysis_state.h"
#include "imgproc_test_util.h"
#include "synthetic_disc.h"

namespace {

// Shared set-up with the outline taken from the generator instead of a fit, so a failure here
// points to the mapping or masking and not to the outline search. The equatorial radius is 150
// pixels and the central meridian in system two is 30 degrees; the expected numbers below follow
// from these two.
struct Banded {
  imgtest::DiscSpec spec;
  std::unique_ptr<BilddatenT> bd;
  Banded() {
    spec.width = spec.height = 360, spec.x0 = spec.y0 = 180, spec.a = 150, spec.axisRatio = 1.069375;
    spec.belts = true, spec.limbDarkening = 0;
    auto image = imgtest::MakeDisc(spec);
    bd = std::make_unique<BilddatenT>(nullptr, *image, _PlanetEarth);
    bd->Umrandung = std::make_unique<EllipseT>();
    imgtest::MakeTruthEllipse(spec, *bd->Umrandung);
    bd->Ephem->mParameter->mL02Deg = 30;
  }
};

TEST(DiscMap, ProjectionCoversTheVisibleHemisphereInSystemTwo) {
  Banded b;
  std::unique_ptr<ImageT> map, map2;
  EXPECT_FALSE(ProjectDiscToMap(_KeineProjektion, b.bd->Bild.get(), nullptr, map, map2, *b.bd, 90, 90, 70));
  EXPECT_EQ(map, nullptr);
  for (double limit : {0.0, 120.0, 90.0}) {
    ASSERT_TRUE(ProjectDiscToMap(_Plattkarte, b.bd->Bild.get(), b.bd->Bild.get(), map, map2, *b.bd, limit, limit, 70));
    // Half the equator of a globe of radius 150 is pi * 150 = 471.2 pixels long, so the map is 471
    // columns wide and its last column is 470.
    const int32_t size = int32_t(std::nearbyint(std::numbers::pi * b.spec.a));
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map2, nullptr);
    EXPECT_EQ(map->Spalten, size);
    EXPECT_EQ(b.bd->zp_RoI.xmin, 0) << limit;  // 0 and 120 act as 90: the whole hemisphere
    EXPECT_EQ(b.bd->zp_RoI.xmax, size - 1) << limit;
  }
  EXPECT_EQ(b.bd->zp_System, _Sy2);
  // The limits are the central meridian plus and minus 90 degrees: 30 - 90 = -60, which wraps to
  // 300, and 30 + 90 = 120.
  EXPECT_EQ(b.bd->zp_la, 300);
  EXPECT_EQ(b.bd->zp_le, 120);
  // The map's middle is the disc centre; its corners lie off the planet.
  EXPECT_TRUE(imgtest::Flag(*map, map->Spalten / 2, map->Zeilen / 2));
  EXPECT_NEAR(double(ImageT::GreenValue(imgtest::At(*map, map->Spalten / 2, map->Zeilen / 2))),
              double(ImageT::GreenValue(imgtest::At(*b.bd->Bild, 180, 180))), 1500);
  EXPECT_FALSE(imgtest::Flag(*map, 0, 0));
}

TEST(DiscMap, BandStructureMeasuresTheNorthEquatorialBelt) {
  Banded b;
  // The band edge table is shared state that outlives a call, so it is reset before the
  // measurement and again at the end to keep tests independent of their order.
  ResetBandEdgeTable();
  std::unique_ptr<ImageT> map, map2;
  ASSERT_TRUE(ProjectDiscToMap(_Mollweide, b.bd->Bild.get(), nullptr, map, map2, *b.bd, 90, 90, 70));
  auto bands = ClassifyBandsInMap(map.get(), 70, _Mollweide, b.bd->AxisRatio(), true);
  ASSERT_NE(bands, nullptr);
  EXPECT_EQ(ClassifyBandsInMap(map.get(), 70, _Mollweide, b.bd->AxisRatio(), false), nullptr);
  // Some rows were given a band, some not.
  bool dark = false, light = false;
  for (int32_t y = 0; y < bands->Zeilen; ++y) {
    const int64_t v = ImageT::GreenValue(imgtest::At(*bands, bands->Spalten / 2, y));
    dark = dark || v == 26214, light = light || v == 56797;
  }
  EXPECT_TRUE(dark);
  EXPECT_TRUE(light);
  ResetBandEdgeTable();
}

TEST(DiscMap, ProfileEdgeRowIsWhereTheProfileFallsThroughItsMiddle) {
  auto img = imgtest::MakeImage(20, 40, [](int32_t, int32_t y) { return imgtest::Grey(y < 22 ? 50000 : 10000); });
  EXPECT_EQ(FindProfileEdgeRow(img.get(), RoIT{2, 17, 5, 35}), -1);  // no flagged pixel
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 20; ++x) imgtest::SetFlag(*img, x, y, true);
  // The middle between 50000 and 10000 is 30000; row 21 is still above it and row 22 is the first
  // below. The row is counted from the top of the image, not from the region's first row 5, which
  // would give 17.
  EXPECT_EQ(FindProfileEdgeRow(img.get(), RoIT{2, 17, 5, 35}), 22);
  EXPECT_EQ(FindProfileEdgeRow(nullptr, RoIT{2, 17, 5, 35}), -1);
}

TEST(DiscMap, MoonsInFrontAndShadowsOnTheDiscAreBlackened) {
  Banded b;
  TClassEphemeridenParameter& e = *b.bd->Ephem->mParameter;
  // Starts with nothing to mask: a positive z puts a moon behind the planet, and a y of 1000 radii
  // puts its shadow far off the disc.
  for (size_t i = 0; i < 4; ++i) e.mZmon[i] = 1, e.mYsgl[i] = e.mYsgr[i] = 1000, e.mPm[i] = 0.02;
  auto same = MaskMoonsAndShadows(b.bd->Bild.get(), *b.bd);
  ASSERT_NE(same, nullptr);
  for (int32_t y = 0; y < 360; y += 7)
    for (int32_t x = 0; x < 360; x += 7) ASSERT_EQ(imgtest::At(*same, x, y), imgtest::At(*b.bd->Bild, x, y));
  e.mXmon[2] = 0.2, e.mYmon[2] = 0, e.mZmon[2] = -1;                      // moon 3 in front
  // The shadow is given by its left and right ends, so its centre is -0.4, the point probed below.
  e.mXsgl[0] = -0.42, e.mXsgr[0] = -0.38, e.mYsgl[0] = e.mYsgr[0] = 0.1;  // shadow of moon 1
  auto masked = MaskMoonsAndShadows(b.bd->Bild.get(), *b.bd);
  double px, py;
  DiskToImage(0.2, 0, px, py, *b.bd->Umrandung);
  EXPECT_EQ(imgtest::At(*masked, int32_t(std::nearbyint(px)), int32_t(std::nearbyint(py))), 0);
  DiskToImage(-0.4, 0.1, px, py, *b.bd->Umrandung);
  EXPECT_EQ(imgtest::At(*masked, int32_t(std::nearbyint(px)), int32_t(std::nearbyint(py))), 0);
  // The moon's centre is 0.2 * 150 = 30 pixels from the disc centre and its radius only 0.02 * 150
  // = 3, so this pixel must keep its value.
  EXPECT_EQ(imgtest::At(*masked, 180, 180), imgtest::At(*b.bd->Bild, 180, 180));
}

}  // namespace
