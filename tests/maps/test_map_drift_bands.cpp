// Drifts from maps of two nights along the road a user takes, on a surface
// whose clouds stand still in system II but for two drifting bands: where one
// image's share of a map ends, the map shows an arc at the same longitudes on
// both nights, and the comparison must take the clouds' shift, not the arcs'.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

#include "drift_truth_road.h"
#include "map_fixture.h"
#include "maps/ui/dialog_map_computation.h"
#include "maps/ui/map_image_grid.h"
#include "rendered_jupiter.h"
#include "settings/config_drift_extraction.h"

using jupitertruth::TTally;
using maptest::kJD;
using maptest::TMapFixture;

namespace {

// How the maps are made: every default (each image's window the whole
// circle, as the images are added), Limb corr. Yes (Lambert), and Limb corr.
// Yes with the photometric planarisation.
enum TMapMode { kDefaults, kLambert, kPlanarised };
const char* const kModeNames[] = {"maps", "Lambert", "planarised"};

struct TRoad {
  jupitertruth::TNightShape shape;
  std::vector<jupitertruth::TLaw> laws;
  double ramp = 1.5;  // degrees over which a band's drift falls to none
  uint64_t seed = 1;
};

// The bands' half width: a record within it counts for the band's oval.
constexpr double kBandHalfWidth = 3;

void Render(TMapFixture& f, const TRoad& road) {
  const double nights[2] = {kJD, jupitertruth::SecondNight()};
  const double ovalLongitude = f.CM2(kJD) + 20, ramp = road.ramp;
  jupitertruth::RenderNights(
      f, road.laws, {road.seed},
      [=](double l, double b, double d) { return jupitertruth::DriftingBandsAt(l, b, d, ovalLongitude, ramp); }, nights,
      road.shape);
}

jupitertruth::TTruth TruthOf(const TRoad& road) {
  const double ramp = road.ramp;
  return [ramp](double lat) { return jupitertruth::BandsTruth(lat, ramp); };
}

// Maps of both nights of a law through the map window, and the drift window
// on them with every default.
TTally MapsOf(TMapFixture& f, const TRoad& road, size_t law, TMapMode mode) {
  const auto prepare = [mode](TDialogMapComputation& w) {
    if (mode == kDefaults) return;
    ASSERT_TRUE(w.GridModel()->SetAllRows(TMapImageGridModel::kLimbCorrection, 0));  // Yes
    w.CheckPhotometricPlanarisation->setChecked(mode == kPlanarised);
  };
  const QString tag = QStringLiteral("l%1m%2").arg(law).arg(int(mode));
  const int n = road.shape.images;
  const QString a = jupitertruth::MapThroughWindow(f, jupitertruth::NightFiles(f, law, road.seed, 0, n),
                                                   tag + QStringLiteral("a"), prepare, false);
  const QString b = jupitertruth::MapThroughWindow(f, jupitertruth::NightFiles(f, law, road.seed, 1, n),
                                                   tag + QStringLiteral("b"), prepare, false);
  if (a.isEmpty() || b.isEmpty()) {
    ADD_FAILURE() << "the maps were not made";
    return {};
  }
  jupitertruth::KeepMaps("TALISKOR_BANDS_KEEP", QStringLiteral("r%1n%2_").arg(road.shape.r).arg(n), {a, b});
  // The least contrast of the measuring table's cells ($TALISKOR_BANDS_CONTRAST), the default otherwise.
  const QString contrast = qEnvironmentVariable("TALISKOR_BANDS_CONTRAST");
  const auto tweak = [contrast](TClassConfigDriftExtraction& s) {
    if (!contrast.isEmpty()) s.mData.mMinContrast = contrast.toInt();
  };
  return jupitertruth::Tally(jupitertruth::ExtractThroughWindow(f, a, b, tweak), TruthOf(road), kBandHalfWidth);
}

// The pair of the middle images of the two nights.
TTally PairOf(TMapFixture& f, const TRoad& road, size_t law) {
  const int i = road.shape.images / 2;
  return jupitertruth::Tally(
      jupitertruth::ExtractThroughWindow(f, f.ImsPath(jupitertruth::ImageName(law, road.seed, 0, i)),
                                         f.ImsPath(jupitertruth::ImageName(law, road.seed, 1, i))),
      TruthOf(road), kBandHalfWidth);
}

void ExpectTrueOrNone(const TTally& t, const QString& line) {
  std::printf("%s\n%s", line.toStdString().c_str(), t.notes.toStdString().c_str());
  EXPECT_EQ(t.outside, 0) << line.toStdString() << "\n" << t.notes.toStdString();
  EXPECT_EQ(t.plain, 0) << line.toStdString() << "\n" << t.notes.toStdString();
  EXPECT_GE(t.spot[0], 5) << line.toStdString();
  EXPECT_GE(t.spot[1], 5) << line.toStdString();
}

}  // namespace

// Discs of radius 220, eight images a night: maps of flat discs (Minnaert
// k 0.5) with every default, and of discs darkened with k 0.8 with Limb corr.
// Yes and with the planarisation. Every latitude its true drift within its
// stated error or none, also at the bands' soft edges, nothing from the plain
// band, and each band at five latitudes or more.
TEST(MapDriftBands, SeamsOfMapsGiveNoDriftButTheClouds) {
  TMapFixture f;
  TRoad road;
  road.shape = {600, 220, 8, 10};
  road.laws = {{false, 0.5}, {false, 0.8}};
  Render(f, road);
  const struct {
    size_t law;
    TMapMode mode;
    const char* name;
  } cells[] = {{0, kDefaults, "r 220, k 0.5"}, {1, kLambert, "r 220, k 0.8"}, {1, kPlanarised, "r 220, k 0.8"}};
  for (const auto& c : cells) {
    const TTally t = MapsOf(f, road, c.law, c.mode);
    ExpectTrueOrNone(t, jupitertruth::Line(c.name, road.seed, kModeNames[c.mode], t));
  }
}

// Sharp band edges (a ramp of 0.3 degrees) on discs of radius 220, four
// images a night: a strip across an edge holds the band's drift and the still
// clouds beside it, and read one drift between the two (the planarised maps
// gave 0.75 at +21, truth 1.2); the image pair of the same nights beside them.
TEST(MapDriftBands, SharpBandEdgesGiveTheirDriftOrNone) {
  TMapFixture f;
  TRoad road;
  road.shape = {600, 220, 4, 10};
  road.laws = {{false, 0.8}};
  road.ramp = 0.3;
  Render(f, road);
  const TTally maps = MapsOf(f, road, 0, kPlanarised);
  ExpectTrueOrNone(maps, jupitertruth::Line("r 220, k 0.8", road.seed, kModeNames[kPlanarised], maps));
  const TTally pair = PairOf(f, road, 0);
  ExpectTrueOrNone(pair, jupitertruth::Line("r 220, k 0.8", road.seed, "images", pair));
}

// The table over what real nights vary: disc radius, images a night, the
// limb-darkening law, how the maps are made and the image pair, soft and
// sharp band edges. One line per cell: records, those outside their stated
// error, those where nothing drifts, and the latitudes of each band. Checks
// nothing. $TALISKOR_BANDS_RADII (e.g. "220"), $TALISKOR_BANDS_IMAGES ("8")
// $TALISKOR_BANDS_RAMPS ("1.5") and $TALISKOR_BANDS_LAWS ("1,3": k 0.8 and
// Lommel-Seeliger) narrow it; $TALISKOR_BANDS_CONTRAST ("15") sets the least
// contrast of the maps' extraction.
TEST(MapDriftBands, DISABLED_Table) {
  const auto list = [](const char* name, std::vector<double> all) {
    const QString v = qEnvironmentVariable(name);
    if (v.isEmpty()) return all;
    std::vector<double> out;
    for (const QString& s : v.split(QLatin1Char(','))) out.push_back(s.toDouble());
    return out;
  };
  const std::vector<jupitertruth::TLaw> laws = {{false, 0.5}, {false, 0.8}, {false, 1.1}, {true, 0.5}};
  const char* const lawNames[] = {"k 0.5", "k 0.8", "k 1.1", "Lommel-Seeliger"};
  QElapsedTimer timer;
  timer.start();
  for (const double r : list("TALISKOR_BANDS_RADII", {120, 220, 400}))
    for (const double images : list("TALISKOR_BANDS_IMAGES", {4, 8, 12}))
      for (const double ramp : list("TALISKOR_BANDS_RAMPS", {1.5, 0.3})) {
        TMapFixture f;
        TRoad road;
        road.shape = {int(std::lround(2.7 * r)), r, int(images), 10};
        road.laws = laws;
        road.ramp = ramp;
        Render(f, road);
        for (const double lawIndex : list("TALISKOR_BANDS_LAWS", {0, 1, 2, 3})) {
          const size_t law = size_t(lawIndex);
          const QString cell = QStringLiteral("r %1, %2 a night, ramp %3, %4")
                                   .arg(r)
                                   .arg(images)
                                   .arg(ramp)
                                   .arg(QLatin1String(lawNames[law]));
          for (const TMapMode mode : {kDefaults, kLambert, kPlanarised}) {
            const TTally t = MapsOf(f, road, law, mode);
            std::printf("[%.0f s] %s\n%s", timer.elapsed() / 1000.0,
                        jupitertruth::Line(qPrintable(cell), road.seed, kModeNames[mode], t).toStdString().c_str(),
                        t.notes.toStdString().c_str());
          }
          const TTally t = PairOf(f, road, law);
          std::printf("[%.0f s] %s\n%s", timer.elapsed() / 1000.0,
                      jupitertruth::Line(qPrintable(cell), road.seed, "images", t).toStdString().c_str(),
                      t.notes.toStdString().c_str());
          std::fflush(stdout);
        }
      }
}
