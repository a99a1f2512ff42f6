// The map engine on painted discs: sizes, window weights, tone table, where
// a surface feature lands in each projection, seamless stacking across a
// feathered band, automatic offsets, drift correction and the page.

#include "frame_test_util.h"
#include "map_fixture.h"

#include "astro/disc_coordinates.h"
#include "base/progress.h"
#include "imaging/image_t.h"
#include "maps/map_engine.h"
#include "maps/map_pixel_mapping.h"
#include "numerics/angles.h"
#include "viewer/graphic_transformation.h"
#include "viewer/map_projections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using maptest::kJD;
using maptest::TMapFixture;

namespace {

// A grey surface with one bright round spot of radius 4 degrees.
maptest::TSurface Spot(double lon, double lat) {
  return [lon, lat](double l, double b) {
    const double dl = Mod180(l - lon), db = b - lat;
    return dl * dl + db * db < 16.0 ? 60000.0 : 20000.0;
  };
}

// The centroid of the pixels brighter than the spot's half level.
QPointF SpotCentre(const ImageT& map, const TMapPageGeometry& g) {
  double sx = 0, sy = 0, n = 0;
  for (int y = 0; y < g.mMapAreaHeight; ++y)
    for (int x = 0; x < g.mMapAreaWidth; ++x) {
      int64_t p = 0;
      map.GetPoint(g.mMapLeft + x, g.mMapTop + y, p);
      if (ImageT::RedValue(p) > 40000) sx += x, sy += y, n += 1;
    }
  return n > 0 ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
}

int64_t Red(const ImageT& map, int x, int y) { return maptest::RedAt(map, x, y); }

}  // namespace

TEST(MapEngine, OptimalWidthAndHeightFollowTheOutlineRadius) {
  struct Case {
    TMapProjection projection;
    int32_t width;
  } cases[] = {{_MP_Zylinderprojektion, 628},
               {_MP_QuadratischePlattkarte, 628},
               {_MP_Polarprojektion, 201},
               {_MP_StereographischePolarprojektion, 315}};
  TMapFixture f;
  auto entry = std::make_unique<TConfigMapComputationImageMeasurementSettings>(_Jupiter);
  entry->mImageMeasurementConfig.mData.mUmrandung_rOrg = 100;
  f.Map().mImageMeasurementList.push_back(std::move(entry));
  TClassMapComputation engine(f.Config(), nullptr);
  for (const Case& c : cases) {
    f.Map().mData.mMapProjectionType = c.projection;
    int32_t w = 0;
    EXPECT_TRUE(engine.getOptimalMapWidth(w));
    EXPECT_EQ(w, c.width) << int(c.projection);
  }
  f.Map().mImageMeasurementList.front()->mData.mActive = false;
  int32_t w = -1;
  EXPECT_FALSE(engine.getOptimalMapWidth(w));
  EXPECT_EQ(w, 1);  // a polar type still gets its centre pixel
  f.Map().mData.mMapProjectionType = _MP_Zylinderprojektion;
  EXPECT_EQ(engine.getMapHeight(628), 187);  // Round(628 / 1.069375 / pi)
  f.Map().mData.mMapProjectionType = _MP_QuadratischePlattkarte;
  EXPECT_EQ(engine.getMapHeight(628), 314);
  TMapFixture venus(_Venus);
  venus.Map().mData.mMapProjectionType = _MP_Zylinderprojektion;
  EXPECT_EQ(TClassMapComputation(venus.Config(), nullptr).getMapHeight(628), 200);
}

TEST(MapEngine, WindowWeightsFeatherAcrossTheBand) {
  struct Case {
    double von, bis, w;
    bool moon;
    double l;
    double weight;  // negative: outside
  } cases[] = {
      {10, 10, 0, false, 123, 1},   // equal limits: the whole circle
      {300, 60, 0, false, 330, 1},  // wraps through 360
      {300, 60, 0, false, 30, 1},     {300, 60, 0, false, 100, -1},
      {300, 60, 0, false, 299.9, -1}, {0, 180, 10, false, 185, 0.5},  // half way out into the band
      {0, 180, 10, false, 355, 0.5},                                  // the band below 0 wraps too
      {0, 180, 10, false, 190.5, -1}, {-30, 30, 0, true, -20, 1},     // the Moon counts -180..180
      {150, -150, 0, true, 170, 1},   {150, -150, 0, true, 0, -1},
  };
  for (const Case& c : cases) {
    const TLongitudeWindow win = TLongitudeWindow::Make(c.von, c.bis, c.w, c.moon);
    const double got = win.Weight(c.l);
    if (c.weight < 0) {
      EXPECT_LT(got, 0) << c.von << ".." << c.bis << " at " << c.l;
    } else
      EXPECT_NEAR(got, c.weight, 1e-9) << c.von << ".." << c.bis << " at " << c.l;
  }
  const TLatitudeWindow lat = TLatitudeWindow::Make(40, -10, 4);
  EXPECT_DOUBLE_EQ(lat.Weight(0), 1.0);
  EXPECT_DOUBLE_EQ(lat.Weight(42), 0.5);
  EXPECT_DOUBLE_EQ(lat.Weight(-13), 0.25);
  EXPECT_LT(lat.Weight(45), 0);
  EXPECT_EQ(MapWeight(0.5, 1.0), 32768);  // Round(32767.5), halves to even
  EXPECT_EQ(MapWeight(1.0, 1.0), 65535);
  EXPECT_EQ(MapWeight(0.0, 1.0), 0);
}

// The part of the disc every window shows, counted from each disc centre's
// meridian: narrow and wide windows, a window round the back of the planet,
// whole circles, a part across 180, the Moon's longitudes and windows that
// share nothing.
TEST(MapEngine, SharedDiscRegionIsWhatEveryWindowShows) {
  struct Window {
    double von, bis, centre, latLo = -90, latHi = 90;
  };
  struct Case {
    const char* what;
    std::vector<Window> windows;
    bool moon;
    bool valid;
    double from, to, latLo, latHi;
  } cases[] = {
      {"narrow and wide",
       {{7, 13, 10}, {13, 19, 16}, {200, 7, 4, -40, 60}, {19, 200, 22, -60, 50}},
       false,
       true,
       -3,
       3,
       -40,
       50},
      {"whole circles", {{0, 0, 10}, {5, 5, 200}}, false, true, -180, 180, -90, 90},
      {"one window sets it", {{0, 0, 10}, {350, 20, 0}}, false, true, -10, 20, -90, 90},
      {"across 180", {{160, 210, 0}, {0, 0, 90}, {100, 300, 20}}, false, true, 160, 210, -90, 90},
      {"the Moon", {{-20, 20, 5}, {-10, 40, 10}}, true, true, -20, 15, -90, 90},
      {"no shared longitudes", {{0, 10, 5}, {20, 30, 0}}, false, false, 0, 0, 0, 0},
      {"no shared latitudes", {{0, 0, 0, -30, -10}, {0, 0, 0, 10, 30}}, false, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TEntryWindows> windows;
    for (const Window& w : c.windows)
      windows.push_back(
          {TLongitudeWindow::Make(w.von, w.bis, 0, c.moon), TLatitudeWindow::Make(w.latLo, w.latHi, 0), w.centre});
    const TSharedDiscRegion region = SharedDiscRegion(windows);
    ASSERT_EQ(region.valid, c.valid);
    if (!c.valid) continue;
    EXPECT_NEAR(region.from, c.from, 1e-9);
    EXPECT_NEAR(region.to, c.to, 1e-9);
    EXPECT_DOUBLE_EQ(region.latitude.lo, c.latLo);
    EXPECT_DOUBLE_EQ(region.latitude.hi, c.latHi);
    // As a window of each entry, the region lies inside the entry's own.
    for (size_t i = 0; i < windows.size(); ++i) {
      const TLongitudeWindow own = region.LongitudeWindow(windows[i].centre, c.moon);
      for (double t = 0.001; t < 1; t += 0.1) {
        const double l = windows[i].centre + c.from + t * (c.to - c.from);
        EXPECT_GE(own.Weight(c.moon ? Mod180(l) : Mod360(l)), 0) << "entry " << i << " at " << l;
        EXPECT_GE(windows[i].longitude.Weight(c.moon ? Mod180(l) : Mod360(l)), 0) << "entry " << i << " at " << l;
      }
    }
  }
}

TEST(MapEngine, ToneTableOfNeutralSettingsKeepsEveryValue) {
  const std::vector<uint16_t> t = MakeToneTable(1.0, 1.0, 0);
  for (int v : {0, 1, 255, 32767, 32768, 65534, 65535}) EXPECT_EQ(t[size_t(v)], v);
  const std::vector<uint16_t> bright = MakeToneTable(1.0, 1.0, 10 * 256.0);
  EXPECT_EQ(bright[1000], 1000 + 2560);
  const std::vector<uint16_t> steep = MakeToneTable(1.0, 2.0, 0);
  EXPECT_EQ(steep[40000], 32767 + 2 * (40000 - 32767));
  EXPECT_EQ(steep[65535], 65535);  // limited
  EXPECT_EQ(steep[0], 0);
  const std::vector<uint16_t> gamma = MakeToneTable(2.0, 1.0, 0);
  EXPECT_EQ(gamma[16384], 32768);  // sqrt(0.25) of full scale, rounded
}

// An image's automatic offset moves its values, but not one at full scale:
// that is where the picture was clipped (a limb correction that overshoots),
// and moved down it would show the map a flat area at a level of the planet's.
TEST(MapEngine, OffsetsLeaveClippedValuesAtFullScale) {
  const std::vector<uint16_t> neutral = MakeToneTable(1.0, 1.0, 0);
  TEntryProjection e;
  e.tone = neutral.data();
  e.ofsRed = -300, e.ofsGreen = -200, e.ofsBlue = 500;
  const int64_t clipped = ImageT::RGBPoint(65535, 65535, 65535), below = ImageT::RGBPoint(65534, 40000, 65000);
  for (const TBildKanal channel : {_Rotkanal, _Gruenkanal, _Blaukanal, _Graubild, _Farbbild}) {
    e.channel = channel;
    for (const uint16_t v : ToneSample(clipped, e, true)) EXPECT_EQ(v, 65535) << "channel " << int(channel);
    EXPECT_EQ(ToneSample(clipped, e, false)[0], 65535) << "channel " << int(channel);
  }
  e.channel = _Farbbild;
  const std::array<uint16_t, 3> moved = ToneSample(below, e, true);
  EXPECT_EQ(moved[0], 65234);
  EXPECT_EQ(moved[1], 39800);
  EXPECT_EQ(moved[2], 65500);
  e.channel = _Rotkanal;
  EXPECT_EQ(ToneSample(below, e, true)[0], 65234);
}

// A spot painted at a known longitude and latitude lands where the map
// transformation places that point, in all four projections.
TEST(MapEngine, FeatureLandsAtItsLongitudeAndLatitudeInEveryProjection) {
  struct Case {
    TMapProjection projection;
    TMapOrientation orientation;
    int width;
  } cases[] = {{_MP_QuadratischePlattkarte, _MO_NordOben, 720},
               {_MP_Zylinderprojektion, _MO_SuedOben, 720},
               {_MP_Polarprojektion, _MO_NordOben, 301},
               {_MP_StereographischePolarprojektion, _MO_NordOben, 301}};
  for (const Case& c : cases) {
    TMapFixture f;
    const double lon = Mod360(f.CM2(kJD) + 25), lat = 30;
    f.AddImage(QStringLiteral("spot"), kJD, Spot(lon, lat));
    f.Map().mData.mMapProjectionType = c.projection;
    f.Map().mData.mMapOrientation = c.orientation;
    f.Map().mData.mMapWidth = c.width;
    f.Map().mData.mMapLongitudeLeft = 90;
    TClassMapComputation engine(f.Config(), nullptr);
    ImageT map;
    QString error;
    ASSERT_TRUE(engine.getImage(map, false, false, error)) << error.toStdString();
    EXPECT_TRUE(engine.Notes().isEmpty()) << engine.Notes().join(u'\n').toStdString();
    const TMapPageGeometry g = engine.getPageGeometry();
    EXPECT_EQ(map.Width(), g.mPageWidth);
    double x = 0, y = 0;
    ASSERT_TRUE(GetMapCoordinates(lon, lat, engine.mTransformation->MapParameters(), x, y));
    const QPointF centre = SpotCentre(map, g);
    EXPECT_NEAR(centre.x(), x, 1.5) << int(c.projection);
    EXPECT_NEAR(centre.y(), y, 1.5) << int(c.projection);
  }
}

// Two images a fifth of a turn apart, their windows meeting across a 10
// degree band: the stacked equator follows the painted surface through the
// band, with no step and no black pixel.
TEST(MapEngine, TwoImagesOverlappingByABandStackWithoutASeam) {
  TMapFixture f;
  const double cm = f.CM2(kJD);
  auto surface = [](double l, double) { return 20000.0 + 100.0 * Mod360(l); };
  const double jd2 = kJD + 2.0 / 24.0;
  const double cm2 = f.CM2(jd2);
  f.AddImage(QStringLiteral("a"), kJD, surface);
  f.AddImage(QStringLiteral("b"), jd2, surface);
  // Meeting at the midpoint between the two central meridians.
  const double mid = Mod360(cm + Mod180(cm2 - cm) / 2);
  auto& m = f.Map();
  m.mImageMeasurementList[0]->mData.mVonLaenge = Mod360(cm - 60);
  m.mImageMeasurementList[0]->mData.mBisLaenge = mid;
  m.mImageMeasurementList[1]->mData.mVonLaenge = mid;
  m.mImageMeasurementList[1]->mData.mBisLaenge = Mod360(cm2 + 60);
  m.mData8.mTileOverlappingDeg = 10;
  m.mData.mMapProjectionType = _MP_QuadratischePlattkarte;
  m.mData.mMapWidth = 720;
  TClassMapComputation engine(f.Config(), nullptr);
  ImageT map;
  QString error;
  ASSERT_TRUE(engine.getImage(map, false, false, error));
  const TMapParameters p = engine.mTransformation->MapParameters();
  double x0 = 0, y0 = 0;
  ASSERT_TRUE(GetMapCoordinates(mid, 0, p, x0, y0));
  int checked = 0;
  for (int x = int(x0) - 30; x <= int(x0) + 30; ++x) {
    double l = 0, b = 0;
    ASSERT_TRUE(GetPlanetographicCoordinates(x, y0, p, l, b));
    // Longitudes near 0/360 jump in the painted ramp itself.
    if (Mod360(l) < 5 || Mod360(l) > 355) continue;
    EXPECT_NEAR(double(Red(map, x, int(y0))), surface(l, 0), 150.0) << "x " << x << " lon " << l;
    ++checked;
  }
  EXPECT_GT(checked, 40);
}

TEST(MapEngine, AutomaticOffsetsMatchTheImagesBrightness) {
  TMapFixture f;
  f.AddImage(QStringLiteral("dark"), kJD, [](double, double) { return 20000.0; });
  f.AddImage(QStringLiteral("bright"), kJD, [](double, double) { return 22000.0; });
  f.Map().mWithAutomaticBrightnessCorrection = true;
  f.Map().mData.mMapWidth = 360;
  TClassMapComputation engine(f.Config(), nullptr);
  ImageT map;
  QString error;
  ASSERT_TRUE(engine.getImage(map, false, false, error));
  // Both images offset to the common mean: the map shows 21000 where both
  // see the disc.
  const TMapPageGeometry g = engine.getPageGeometry();
  double x = 0, y = 0;
  ASSERT_TRUE(GetMapCoordinates(f.CM2(kJD), 0, engine.mTransformation->MapParameters(), x, y));
  EXPECT_NEAR(double(Red(map, g.mMapLeft + int(x), g.mMapTop + int(y))), 21000.0, 2.0);
  // The offsets are working data of the run only.
  EXPECT_EQ(f.Map().mImageMeasurementList[0]->mOfsRed, 0);
}

TEST(MapEngine, DriftCorrectionOfASingleImageMovesNothing) {
  TMapFixture f;
  f.AddImage(QStringLiteral("spot"), kJD, Spot(Mod360(f.CM2(kJD) + 10), -20));
  f.Map().mData.mMapWidth = 360;
  ImageT plain, corrected;
  QString error;
  ASSERT_TRUE(TClassMapComputation(f.Config(), nullptr).getImage(plain, false, false, error));
  f.Map().mData5.mApplyDriftCorrection = true;
  TClassMapComputation engine(f.Config(), nullptr);
  ASSERT_TRUE(engine.getImage(corrected, false, false, error));
  EXPECT_TRUE(engine.mTransformation->mData3.mIsMapWithDriftCorrection);
  EXPECT_DOUBLE_EQ(engine.mTransformation->mData3.mMapReferenceJD, kJD);
  ASSERT_EQ(plain.Width(), corrected.Width());
  for (int y = 0; y < plain.Height(); y += 3)
    for (int x = 0; x < plain.Width(); x += 3) ASSERT_EQ(Red(plain, x, y), Red(corrected, x, y)) << x << "," << y;
}

TEST(MapEngine, UncoveredPixelsShowTheBackgroundAndMissingImagesAreNamed) {
  frametest::ProgramFolder texts;
  TMapFixture f;
  f.AddImage(QStringLiteral("spot"), kJD, Spot(0, 0));
  auto& entry = *f.Map().mImageMeasurementList.front();
  const double cm = f.CM2(kJD);
  entry.mData.mVonLaenge = Mod360(cm - 20);
  entry.mData.mBisLaenge = Mod360(cm + 20);
  f.Map().mData.mMapBkColor = RGBColor(10, 20, 30);
  f.Map().mData.mMapWidth = 360;
  f.Map().mData.mMapLongitudeLeft = Mod360(cm + 90);  // the image's window in the middle
  TClassMapComputation engine(f.Config(), nullptr);
  ImageT map;
  QString error;
  ASSERT_TRUE(engine.getImage(map, false, false, error));
  int64_t corner = 0;
  map.GetPoint(0, 0, corner);
  EXPECT_EQ(corner, ImageT::RGBPoint(10 * 256, 20 * 256, 30 * 256));

  // The image gone: the run still succeeds, shows only background, and names it.
  QFile::remove(f.DataPath() + QStringLiteral("spot.png"));
  ImageT empty;
  ASSERT_TRUE(engine.getImage(empty, false, false, error));
  ASSERT_EQ(engine.Notes().size(), 1);
  EXPECT_TRUE(engine.Notes().front().contains(QStringLiteral("spot.png")));
  int64_t middle = 0;
  empty.GetPoint(180, 90, middle);
  EXPECT_EQ(middle, ImageT::RGBPoint(10 * 256, 20 * 256, 30 * 256));
}

TEST(MapEngine, AStopBeforeTheRunEndsItWithAText) {
  TMapFixture f;
  f.AddImage(QStringLiteral("spot"), kJD, Spot(0, 0));
  TProgress progress;
  progress.RequestStop();
  TClassMapComputation engine(f.Config(), &progress);
  ImageT map;
  QString error;
  EXPECT_FALSE(engine.getImage(map, false, false, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(map.Empty());
}

TEST(MapEngine, GammaNotAboveZeroIsTakenAsOneAndSaid) {
  frametest::ProgramFolder texts;
  TMapFixture f;
  f.AddImage(QStringLiteral("spot"), kJD, Spot(0, 0));
  f.Map().mImageMeasurementList.front()->mData.mGamma = 0;
  f.Map().mData.mMapWidth = 200;
  TClassMapComputation engine(f.Config(), nullptr);
  ImageT map;
  QString error;
  ASSERT_TRUE(engine.getImage(map, false, false, error));
  ASSERT_EQ(engine.Notes().size(), 1);
  EXPECT_TRUE(engine.Notes().front().contains(QStringLiteral("spot.ims")));
}

TEST(MapPage, PageGeometryOfPlainAndRingedMaps) {
  TMapFixture f;
  f.Map().mData.mMapProjectionType = _MP_QuadratischePlattkarte;
  f.Map().mData.mMapWidth = 400;
  TClassMapComputation engine(f.Config(), nullptr);
  TMapPageGeometry g = engine.getPageGeometry();
  EXPECT_EQ(g.mPageWidth, 400);
  EXPECT_EQ(g.mPageHeight, 200);
  EXPECT_EQ(g.mMapLeft, 0);
  EXPECT_EQ(g.mMapTop, 0);

  TMapFixture saturn(_Saturn);
  saturn.Map().mData.mMapProjectionType = _MP_Polarprojektion;
  saturn.Map().mData.mMapWidth = 501;
  saturn.Map().mData4.mPolarProjectionWithRing = true;
  g = TClassMapComputation(saturn.Config(), nullptr).getPageGeometry();
  EXPECT_EQ(g.mPageWidth, 1167);
  EXPECT_EQ(g.mMapLeft, 333);
  EXPECT_EQ(g.mMapTop, 333);
  EXPECT_EQ(g.mMapAreaWidth, 501);

  f.Map().mData.mMapWithScales = true;
  f.Map().mData.mMapScaleSize = 10;
  g = engine.getPageGeometry();
  EXPECT_EQ(g.mPageWidth, 420);
  EXPECT_EQ(g.mMapLeft, 10);
}

TEST(MapPage, GridWidthsThatCannotBeDrawnDrawNothing) {
  TMapFixture f;
  f.Map().mData.mMapWidth = 360;
  f.Map().mData.mMapWithGrid = true;
  f.Map().mData.mMapGridColor = RGBColor(255, 0, 0);
  f.Map().mData.mMapBkColor = 0;
  for (double g : {0.0, -30.0}) {
    f.Map().mData.mMapGridWidthForLongitudes = g;
    f.Map().mData.mMapGridWidthForLatitudes = g;
    TClassMapComputation engine(f.Config(), nullptr);
    ImageT map;
    QString error;
    ASSERT_TRUE(engine.getImage(map, false, false, error));
    for (int y = 0; y < map.Height(); ++y)
      for (int x = 0; x < map.Width(); ++x) ASSERT_EQ(Red(map, x, y), 0) << g;
  }
  // A grid of 90 degrees: meridians in the grid colour over the map.
  f.Map().mData.mMapGridWidthForLongitudes = 90;
  f.Map().mData.mMapGridWidthForLatitudes = 90;
  TClassMapComputation engine(f.Config(), nullptr);
  ImageT map;
  QString error;
  ASSERT_TRUE(engine.getImage(map, false, false, error));
  int red = 0;
  for (int x = 0; x < map.Width(); ++x) red += Red(map, x, 90) == 255 * 256 ? 1 : 0;
  EXPECT_GE(red, 4);
}
