// Map coordinates: the worked pixels of the four projections, round trips,
// rings, longitude windows and the map's times, lengths and XML description.

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <numbers>

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "numerics/angles.h"
#include "test_util.h"
#include "viewer_test_env.h"

namespace {
// The default 720 by 360 pixels give two pixels per degree. Longitude direction and polar factor
// are looked up from the planet, so a case that names another planet changes both with it. Other
// settings, such as latitudeType, are changed by the tests on the returned copy.
TMapParameters Map(TMapProjection proj, TMapOrientation orient, int planet = _Mercury, double w = 720, double h = 360) {
  TMapParameters p;
  p.projection = proj;
  p.orientation = orient;
  p.planet = planet;
  p.inverseLongitudes = IsLongitudeReversed(planet);
  p.k = PolarRadiusFactor(planet);
  p.width = w;
  p.height = h;
  return p;
}

// A map transformation of the body from image entries (JD, window).
struct Entry {
  double jd, von, bis;
  // An inactive entry is still put in the list given to SetMap, so a test can check that its date
  // and window do not count.
  bool active = true;
};
// Each entry becomes one image measurement with its own date and longitude window, and an empty
// list is accepted too. A refused SetMap is recorded as a failure, but the object is returned all
// the same, so the caller's checks still run.
std::unique_ptr<TClassGraphicTransformation> MapOf(TPlanet planet, TMapProjection proj, std::vector<Entry> entries,
                                                   const TViewerEnvironment* env = nullptr) {
  auto t = std::make_unique<TClassGraphicTransformation>(planet, env);
  TMapComputationSettings m;
  m.mPlanet = planet;
  m.mMapProjectionType = proj;
  // The images below use system 1 as well, so the window bounds and the map's longitudes are meant
  // in the same system.
  m.mMapLongitudeSystem = 1;
  TMapImageMeasurementList list;
  for (const Entry& e : entries) {
    auto i = std::make_unique<TConfigMapComputationImageMeasurementSettings>(planet);
    i->mData.mActive = e.active;
    i->mData.mVonLaenge = e.von;
    i->mData.mBisLaenge = e.bis;
    i->mData.mSystem = 1;
    i->mImageMeasurementConfig.mData.mJD = e.jd;
    i->mImageMeasurementConfig.mBeobachter_WIDE = "Obs";
    // The list owns the settings from here on and i is empty after the move, so the fields have to
    // be filled in before this line.
    list.push_back(std::move(i));
  }
  EXPECT_TRUE(t->SetMap(m, TMapComputationSettings7(), {0, 0, 720, 360}, 721, 361, list));
  return t;
}
}  // namespace

// With north up, Mercury's longitudes fall to the right: x = 100 gives 360 - 100 / 2 = 310. South
// up, or Venus with north up, they rise instead, so x = 180 gives 90. On the 400 pixel polar maps
// the centre has latitude 90 and the rim, 200 pixels away, latitude 0; the stereographic case
// expects 45 at 100 pixels.
TEST(MapCoordinates, WorkedPixels) {
  const struct {
    const char* what;
    TMapParameters p;
    double x, y, lon, lat;
    bool inside;
  } cases[] = {
      {"plate carree corner", Map(_MP_QuadratischePlattkarte, _MO_NordOben), 0, 0, 0, 90, true},
      {"plate carree centre", Map(_MP_QuadratischePlattkarte, _MO_NordOben), 360, 180, 180, 0, true},
      {"south at top corner", Map(_MP_QuadratischePlattkarte, _MO_SuedOben), 0, 0, 0, -90, true},
      {"south at top", Map(_MP_QuadratischePlattkarte, _MO_SuedOben), 180, 0, 90, -90, true},
      {"Venus mirrored", Map(_MP_QuadratischePlattkarte, _MO_NordOben, _Venus), 180, 180, 90, 0, true},
      {"cylindrical equator", Map(_MP_Zylinderprojektion, _MO_NordOben), 100, 180, 310, 0, true},
      {"cylindrical top", Map(_MP_Zylinderprojektion, _MO_NordOben), 0, 0, 0, 90, true},
      {"polar centre", Map(_MP_Polarprojektion, _MO_NordOben, _Mercury, 400, 400), 200, 200, 270, 90, true},
      {"polar rim", Map(_MP_Polarprojektion, _MO_NordOben, _Mercury, 400, 400), 200, 0, 90, 0, true},
      {"polar beyond", Map(_MP_Polarprojektion, _MO_NordOben, _Mercury, 400, 400), 0, 0, 45, 0, false},
      {"stereographic half", Map(_MP_StereographischePolarprojektion, _MO_NordOben, _Mercury, 400, 400), 200, 100, 90,
       45, true},
      {"outside the strip", Map(_MP_QuadratischePlattkarte, _MO_NordOben), 721, 10, -1, -1, false},
  };
  for (const auto& c : cases) {
    // The start value -1 shows whether a refused point was written to. Outside the strip both
    // outputs stay at -1, but the corner of the polar map, about 283 pixels from the centre of a
    // disc of radius 200, still gets longitude 45 and latitude 0 along with the result false.
    double l = -1, b = -1;
    EXPECT_EQ(GetPlanetographicCoordinates(c.x, c.y, c.p, l, b), c.inside) << c.what;
    EXPECT_NEAR(l, c.lon, 1e-9) << c.what;
    EXPECT_NEAR(b, c.lat, 1e-9) << c.what;
  }
  double x = 0, y = 0;
  ASSERT_TRUE(GetMapCoordinates(180, 0, Map(_MP_QuadratischePlattkarte, _MO_NordOben), x, y));
  EXPECT_NEAR(x, 360, 1e-9);
  EXPECT_NEAR(y, 180, 1e-9);
}

TEST(MapCoordinates, PixelToCoordinatesToPixelInEveryProjection) {
  for (int proj = 0; proj < 4; ++proj)
    for (TMapOrientation orient : {_MO_NordOben, _MO_SuedOben})
      for (TMapLatitudes latType : {_ML_Planetozentrisch, _ML_Planetographisch})
        for (int planet : {_Jupiter, _Venus, _Saturn}) {
          // The projections are counted by enum value, so this relies on the two polar ones having
          // the values 2 and 3. They get a square map, as their picture is a disc.
          const bool polar = proj >= 2;
          TMapParameters p = Map(TMapProjection(proj), orient, planet, polar ? 400 : 720, polar ? 400 : 360);
          p.latitudeType = latType;
          // A left edge other than 0 makes the trip notice an offset that only one of the two
          // directions applies.
          p.longitudeLeft = 37.0;
          for (double x = 3; x < p.width; x += 37)
            for (double y = 5; y < p.height; y += 29) {
              double l = 0, b = 0;
              // The corners of a polar map lie off the disc: (3, 5) is about 277 pixels from the
              // centre, beyond the radius of 200. Such pixels have no way back and are skipped.
              if (!GetPlanetographicCoordinates(x, y, p, l, b)) continue;
              if (std::fabs(b) > 89.9) continue;  // the pole has no longitude
              // The two functions differ in the latitude they speak: the first returns a
              // planetographic one on either kind of map, the second expects the map's own kind.
              // Without this conversion the planetocentric maps of flattened planets such as
              // Jupiter and Saturn would miss the starting pixel.
              const double mapLat = latType == _ML_Planetozentrisch ? GraphicToCentricLatitude(b, p.k) : b;
              double bx = 0, by = 0;
              ASSERT_TRUE(GetMapCoordinates(l, mapLat, p, bx, by));
              ASSERT_NEAR(bx, x, 1e-6) << proj << " " << orient << " " << latType << " " << planet;
              ASSERT_NEAR(by, y, 1e-6) << proj << " " << orient << " " << latType << " " << planet;
            }
        }
}

TEST(MapCoordinates, SaturnRings) {
  const TMapParameters saturn = Map(_MP_Polarprojektion, _MO_NordOben, _Saturn, 400, 400);
  double l = 0, r = 0;
  // The radius is counted in planet radii: 300 pixels from the centre over a disc radius of 200 is
  // 1.5, inside the limits 1.0 and 2.3294.
  EXPECT_TRUE(GetRingCoordinates(200 + 300, 200, saturn, 1.0, 2.3294, l, r));
  EXPECT_DOUBLE_EQ(r, 1.5);
  // 600 / 200 = 3.0 lies beyond the outer limit.
  EXPECT_FALSE(GetRingCoordinates(200 + 600, 200, saturn, 1.0, 2.3294, l, r));
  // The same point at 1.5 radii is refused for Jupiter, although it lies within the limits passed
  // in: the planet decides too.
  EXPECT_FALSE(GetRingCoordinates(500, 200, Map(_MP_Polarprojektion, _MO_NordOben, _Jupiter, 400, 400), 1, 2.3, l, r));
}

TEST(MapCoordinates, LongitudeWindows) {
  // A window whose start is greater than its end runs through 0, so 300..60 holds 330 and 10 but
  // not 100. Equal bounds mean the full circle. Negative values are taken round the circle: -10 is
  // 350, which also shows that the bound itself belongs to the window, and for the Moon 150..-150
  // is 150..210, which holds -170 as 190.
  const struct {
    double lon, von, bis;
    int planet;
    bool inside;
  } cases[] = {{10, 300, 60, _Jupiter, true},  {330, 300, 60, _Jupiter, true}, {100, 300, 60, _Jupiter, false},
               {100, 50, 50, _Jupiter, true},  {-10, 350, 10, _Jupiter, true}, {170, 150, -150, _Moon, true},
               {-170, 150, -150, _Moon, true}, {0, 150, -150, _Moon, false},   {60, 0, 90, _Mars, true}};
  for (const auto& c : cases)
    EXPECT_EQ(IsLongitudeInWindow(c.lon, c.von, c.bis, c.planet), c.inside)
        << c.lon << " in " << c.von << ".." << c.bis;
}

TEST(MapCoordinates, MeanTimeRangeAndTimeOfALongitude) {
  auto t = MapOf(_Mars, _MP_QuadratischePlattkarte, {{2460000, 0, 90}, {2460003, 90, 270}, {2460100, 0, 90, false}});
  // Each date weighs as much as its window is wide, here 90 and 180 degrees, which gives 2460002.
  // The inactive third image would shift this mean and stretch the range below from 3 to 100 days.
  EXPECT_DOUBLE_EQ(t->GetMeanJD(), (90 * 2460000.0 + 180 * 2460003.0) / 270);
  EXPECT_DOUBLE_EQ(t->GetJDRange(), 3.0);
  double jd = 0;
  // Longitude 100 lies only in the second window, 90..270, so that image's date is returned. No
  // active window holds 300, hence the refusal below.
  ASSERT_TRUE(t->GetJDFromLongitude(100, jd));
  EXPECT_EQ(jd, 2460003);
  EXPECT_FALSE(t->GetJDFromLongitude(300, jd));
  // Bounds that meet, also a full turn apart, cover the whole circle.
  auto whole = MapOf(_Mars, _MP_QuadratischePlattkarte, {{2460000, 40, 40}, {2460010, 360, 0}, {2460020, 0, 90}});
  EXPECT_DOUBLE_EQ(whole->GetMeanJD(), (360 * 2460000.0 + 360 * 2460010.0 + 90 * 2460020.0) / 810);
  // With the drift correction on, the map stands for the one date given here: it replaces the
  // weighted mean, and the range of dates shrinks to 0.
  whole->SetMapDriftCorrection(true, 2459999.5);
  EXPECT_EQ(whole->GetMeanJD(), 2459999.5);
  EXPECT_EQ(whole->GetJDRange(), 0.0);
  // Without images there is no width to divide by; the mean is then 0.
  EXPECT_EQ(MapOf(_Mars, _MP_QuadratischePlattkarte, {})->GetMeanJD(), 0.0);
}

TEST(MapCoordinates, PointsCoveredByAnImage) {
  auto t = MapOf(_Mars, _MP_QuadratischePlattkarte, {{2460000, 300, 60}});
  EXPECT_TRUE(t->IsMapPointValid(2, 180));     // longitude 359: inside 300..60
  EXPECT_FALSE(t->IsMapPointValid(360, 180));  // longitude 180
  EXPECT_FALSE(t->IsMapPointValid(800, 180));  // off the map
}

// Where an image's window ends far from its central meridian the map's mean
// steps: a point beyond such an end that the image showed counts for none of
// the images that took it. Windows that end near the central meridian, as
// neighbouring ones meet, keep theirs.
TEST(MapCoordinates, PointsBeyondAWindowEndFarFromTheCentralMeridianDoNotCount) {
  constexpr double kJD = 2460000;
  const TClassEphem ephem(_Mars, kJD, 0, 0, TObservingPlace(), false);
  // The windows below are laid out from this central meridian, so the cases hold whatever
  // longitude Mars shows at that date.
  const double cm = ephem.mParameter->mL01Deg;
  // The map's column of a longitude (Mars counts them westwards, 2 columns a degree).
  const auto column = [](double lon) { return std::fmod(2 * (360 - Mod360(lon)), 720.0); };
  const auto window = [cm](double from, double to) { return Entry{kJD, Mod360(cm + from), Mod360(cm + to)}; };
  const Entry whole{kJD, 0, 0};
  // The point at 70 degrees is covered by the whole window, yet the other image showed it too and
  // its window stops at 60, so it does not count. With an end at 30 the point at 45 stays valid.
  // The limit therefore lies somewhere above 30 and no higher than 50 degrees.
  const struct {
    const char* what;
    std::vector<Entry> entries;
    double offset;  // from the central meridian, at the equator
    bool valid;
  } cases[] = {
      {"inside both", {window(-60, 60), whole}, 0, true},
      {"beyond an end at 60 degrees", {window(-60, 60), whole}, 70, false},
      {"beyond an end at 50 degrees, the other way", {window(-50, 60), whole}, -55, false},
      {"the same point, whole windows", {whole, whole}, 70, true},
      {"beyond an end at 30 degrees", {window(-30, 30), whole}, 45, true},
      {"beyond the one image's window", {window(-60, 60)}, 70, false},
      {"tiles meeting at +10", {window(-90, 10), window(10, 90)}, 5, true},
      {"a window on the far side", {window(100, 260), whole}, 60, true},
  };
  for (const auto& c : cases) {
    auto t = MapOf(_Mars, _MP_QuadratischePlattkarte, c.entries);
    EXPECT_EQ(t->IsMapPointValid(column(cm + c.offset), 180), c.valid) << c.what;
  }
}

TEST(MapCoordinates, LengthAlongTheEquator) {
  auto t = MapOf(_Mercury, _MP_QuadratischePlattkarte, {{2460000, 0, 0}});
  // At two pixels per degree 180 pixels along the middle row are 90 degrees, a quarter of the
  // equator.
  const double quarter = t->GetDistanceInKilometerOnMapProjection(0, 180, 180, 180);
  // 180 chords of half a degree: short of the arc by about arc * 0.0087^2 / 24.
  EXPECT_NEAR(quarter, std::numbers::pi / 2 * EquatorialRadiusKmOf(_Mercury), 0.02);
  EXPECT_EQ(t->GetDistanceInKilometerOnMapProjection(5, 5, 5, 5), 0.0);
}

TEST(MapCoordinates, XmlDescriptionOnlyForOneImageEquirectangularMaps) {
  testutil::TempFolder dir;
  auto polar = MapOf(_Mars, _MP_Polarprojektion, {{2460000, 0, 90}});
  // A refusal must also leave no file behind, as the next check shows.
  EXPECT_FALSE(polar->SaveAsXMLFile(dir.file("p.xml"), "p.png"));
  EXPECT_FALSE(QFile::exists(dir.file("p.xml")));
  auto two = MapOf(_Mars, _MP_QuadratischePlattkarte, {{2460000, 0, 90}, {2460001, 0, 90}});
  EXPECT_FALSE(two->SaveAsXMLFile(dir.file("t.xml"), "t.png"));
  auto one = MapOf(_Venus, _MP_QuadratischePlattkarte, {{2460000, 0, 90}});
  // The date in the file comes from this call, not from the image's 2460000, even with the
  // correction off. It is written with five decimals, so .123456 becomes .12346.
  one->SetMapDriftCorrection(false, 2460000.123456);
  // Only the last part of the picture's path goes into the file, so the folder does not appear in
  // FileName.
  ASSERT_TRUE(one->SaveAsXMLFile(dir.file("o.xml"), "/data/maps/o.png"));
  const QByteArray xml = dir.read("o.xml");
  for (const char* part :
       {"<MapProjectionSettings Version=\"1\">", "<FileName>o.png</FileName>",
        "<MapProjectionType>Equirectangular projection</MapProjectionType>", "<MapRightPixel>720</MapRightPixel>",
        "<Body>Venus</Body>", "<InverseLongitudes>True</InverseLongitudes>",
        "<JulianDateUT>2460000.12346</JulianDateUT>", "<q>1.0000000000</q>"})
    EXPECT_TRUE(xml.contains(part)) << part;
}
