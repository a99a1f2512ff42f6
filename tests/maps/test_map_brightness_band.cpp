// The automatic brightness correction: where every image's longitude window
// is equally wide, equally exposed images keep their brightness and unequally
// exposed ones are brought to one level.

#include <gtest/gtest.h>

#include "map_fixture.h"
#include "maps/map_engine.h"
#include "maps/map_list.h"
#include "numerics/angles.h"
#include "viewer/graphic_transformation.h"
#include "viewer/map_projections.h"

#include <cmath>

using maptest::kJD;
using maptest::TMapFixture;

namespace {

// Mean map brightness over the central 10 degrees of each image's window
// (latitudes -30..30) of a map of eight images of a uniform, limb-darkened
// disc taken minutesApart apart, with optimal longitude ranges; every second
// image is brighter by `brighter`.
std::vector<double> StripMeans(bool automatic, double minutesApart, double brighter = 0) {
  TMapFixture f;
  TClassConfigMapComputation& m = f.Map();
  m.mWithAutomaticBrightnessCorrection = automatic;
  for (int i = 0; i < 8; ++i) {
    const double jd = kJD + i * minutesApart / 1440.0;
    TClassEphem ephem(_Jupiter, jd, 15.0, 50.0, _PlanetEarth, false);
    const double cm = ephem.mParameter->mL02Deg, de = ephem.mParameter->mDejDeg * M_PI / 180;
    f.AddImage(QStringLiteral("i%1").arg(i), jd, [=](double lon, double lat) {
      const double b = lat * M_PI / 180, l = (lon - cm) * M_PI / 180;
      const double mu = std::cos(b) * std::cos(l) * std::cos(de) + std::sin(b) * std::sin(de);
      return 30000.0 * (1 - 0.5 * (1 - std::max(0.0, mu))) + (i % 2) * brighter;
    });
  }
  SetOptimalLongitudes(m);
  TClassMapComputation engine(f.Config(), nullptr);
  ImageT map;
  QString error;
  EXPECT_TRUE(engine.getImage(map, false, false, error)) << error.toStdString();
  const TMapParameters params = engine.mTransformation->MapParameters();
  std::vector<double> means;
  for (const auto& e : m.mImageMeasurementList) {
    double centre = 0;
    GetOptimalCentreLongitude(e.get(), centre);
    double sum = 0;
    int n = 0;
    for (double lat = -30; lat <= 30; lat += 2)
      for (double lon = centre - 5; lon <= centre + 5; lon += 1) {
        double x = 0, y = 0;
        if (!GetMapCoordinates(Mod360(lon), lat, params, x, y)) continue;
        sum += double(maptest::RedAt(map, int(std::lround(x)), int(std::lround(y))));
        ++n;
      }
    means.push_back(n ? sum / n : -1);
  }
  return means;
}

}  // namespace

constexpr double kTurnMinutes = 9.0 * 60 + 55.5;  // of system II
constexpr double kLevel = 29243;                  // the strips' mean without any correction

// Eight images spread over a full turn (windows of 45 degrees each): equal
// exposures are left alone, and a second set whose every other image is 3000
// brighter is brought to the mean of the two levels in every strip.
TEST(MapBrightnessBand, EqualWindowsLeaveEqualImagesAloneAndLevelUnequalOnes) {
  const std::vector<double> off = StripMeans(false, kTurnMinutes / 8), on = StripMeans(true, kTurnMinutes / 8);
  const std::vector<double> unequal = StripMeans(false, kTurnMinutes / 8, 3000),
                            levelled = StripMeans(true, kTurnMinutes / 8, 3000);
  ASSERT_EQ(on.size(), 8u);
  ASSERT_EQ(levelled.size(), 8u);
  int brighter = 0;
  for (size_t i = 0; i < on.size(); ++i) {
    EXPECT_NEAR(off[i], kLevel, 30) << "strip " << i + 1;
    EXPECT_NEAR(on[i], off[i], 30) << "strip " << i + 1;
    brighter += unequal[i] > kLevel + 2900;
    EXPECT_NEAR(levelled[i], kLevel + 1500, 40) << "strip " << i + 1;
  }
  EXPECT_EQ(brighter, 4);
}
