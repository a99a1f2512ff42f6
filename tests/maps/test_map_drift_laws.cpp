// Drifts from rendered Jupiter discs under several limb-darkening laws, along
// the road a user takes: eight images a night ten minutes apart, two nights
// about two days apart, maps through the map window and the drift extraction
// through its window, every setting at its default.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

#include "astro/disc_coordinates.h"
#include "astro/planet_constants.h"
#include "drift_truth_road.h"
#include "map_fixture.h"
#include "maps/measurement_image.h"
#include "maps/ui/dialog_map_computation.h"
#include "maps/ui/map_image_grid.h"
#include "rendered_jupiter.h"
#include "settings/config_drift_extraction.h"

using jupitertruth::TRecord;
using maptest::kJD;
using maptest::TMapFixture;

namespace {

constexpr double kRotationII = 0.4136879;  // days, of system II

struct TLawCase {
  const char* name;
  jupitertruth::TLaw law;
};

const TLawCase kLaws[] = {{"k 0.5", {false, 0.5}},         {"k 0.6", {false, 0.6}}, {"k 0.75", {false, 0.75}},
                          {"k 0.9", {false, 0.9}},         {"k 1.1", {false, 1.1}}, {"k 1.2", {false, 1.2}},
                          {"Lommel-Seeliger", {true, 0.5}}};

using jupitertruth::ImageName;
using jupitertruth::Line;
using jupitertruth::NightFiles;
using jupitertruth::RenderNights;
using jupitertruth::Tally;
using jupitertruth::TSurfaceAtDays;
using jupitertruth::TTally;
using jupitertruth::TTruth;

// Maps of both nights of a law and seed through the map window, and the drift
// window on the maps and on the pair of the fifth images, every setting at its
// default: one tally each.
struct TPairTallies {
  TTally maps, images;
};

TPairTallies RoadOf(TMapFixture& f, size_t law, uint64_t seed, const TTruth& truth,
                    const std::function<void(TDialogMapComputation&)>& prepare = {},
                    const std::function<void(TClassConfigDriftExtraction&)>& tweak = {}) {
  TPairTallies out;
  const QString tag = QStringLiteral("l%1s%2").arg(law).arg(seed);
  const QString a = jupitertruth::MapThroughWindow(f, NightFiles(f, law, seed, 0), tag + QStringLiteral("a"), prepare);
  const QString b = jupitertruth::MapThroughWindow(f, NightFiles(f, law, seed, 1), tag + QStringLiteral("b"), prepare);
  if (a.isEmpty() || b.isEmpty()) {
    ADD_FAILURE() << "the maps of " << kLaws[law].name << " were not made";
    return out;
  }
  jupitertruth::KeepMaps("TALISKOR_LAWS_KEEP", QString(), {a, b});
  out.maps = Tally(jupitertruth::ExtractThroughWindow(f, a, b, tweak), truth);
  out.images = Tally(jupitertruth::ExtractThroughWindow(f, f.ImsPath(ImageName(law, seed, 0, 4)),
                                                        f.ImsPath(ImageName(law, seed, 1, 4)), tweak),
                     truth);
  return out;
}

void ExpectTrue(const TTally& t, const QString& line, bool bothSpots) {
  std::printf("%s\n%s", line.toStdString().c_str(), t.notes.toStdString().c_str());
  EXPECT_EQ(t.outside, 0) << line.toStdString() << "\n" << t.notes.toStdString();
  EXPECT_EQ(t.plain, 0) << line.toStdString() << "\n" << t.notes.toStdString();
  if (!bothSpots) return;
  EXPECT_GE(t.spot[0], 3) << line.toStdString();
  EXPECT_GE(t.spot[1], 3) << line.toStdString();
}

double SpotLongitude(const TMapFixture& f) { return f.CM2(kJD) + 20; }

TSurfaceAtDays CloudsAndSpots(const TMapFixture& f) {
  const double spotLon = SpotLongitude(f);
  return [spotLon](double l, double b, double d) { return jupitertruth::CloudsAndSpotsAt(l, b, d, spotLon); };
}

std::vector<jupitertruth::TLaw> LawsOf(const std::vector<size_t>& indices) {
  std::vector<jupitertruth::TLaw> out;
  for (const size_t i : indices) out.push_back(kLaws[i].law);
  return out;
}

}  // namespace

// Every limb-darkening law, two noise seeds, maps and a pair of images, every
// setting at its default: every drift within its stated error, none where
// nothing drifts along the circle, and both spots at three latitudes or more.
// One law a test, so that ctest runs them side by side.
class MapDriftLawTable : public ::testing::TestWithParam<size_t> {};

TEST_P(MapDriftLawTable, EveryDefaultGivesTrueDriftsAndBothSpots) {
  const size_t law = GetParam();
  TMapFixture f;
  const double nights[2] = {kJD, jupitertruth::SecondNight()};
  const std::vector<uint64_t> seeds = {1, 2};
  RenderNights(f, LawsOf({law}), seeds, CloudsAndSpots(f), nights);
  // About 85 % of the latitudes with a drift measured for each law, maps and
  // images (least of the two seeds: 131, 82; 109, 64; 72, 43; 58, 33; 53, 28;
  // 47, 27; 99, 65); flat discs within a few of what they give.
  const int least[][2] = {{125, 80}, {93, 54}, {61, 37}, {49, 28}, {45, 24}, {40, 23}, {84, 55}};
  for (const uint64_t seed : seeds) {
    const TPairTallies t = RoadOf(f, 0, seed, jupitertruth::CloudsAndSpotsTruth);
    ExpectTrue(t.maps, Line(kLaws[law].name, seed, "maps", t.maps), true);
    ExpectTrue(t.images, Line(kLaws[law].name, seed, "images", t.images), true);
    EXPECT_GE(t.maps.records, least[law][0]) << kLaws[law].name << ", seed " << seed;
    EXPECT_GE(t.images.records, least[law][1]) << kLaws[law].name << ", seed " << seed;
  }
}

std::string LawTestName(const ::testing::TestParamInfo<size_t>& info) {
  static const char* const names[] = {"Minnaert0_5", "Minnaert0_6", "Minnaert0_75",  "Minnaert0_9",
                                      "Minnaert1_1", "Minnaert1_2", "LommelSeeliger"};
  return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(MapDriftLaws, MapDriftLawTable, ::testing::Range(size_t(0), std::size(kLaws)), LawTestName);

// The second night starts later, so that its images show meridians 12.5 or
// 37 degrees further on: the pair must give the drift, not the meridians'
// offset, at which both inputs' fall-off towards the limb would match.
TEST(MapDriftLaws, CentralMeridiansApartGiveTheDriftNotTheirOffset) {
  for (const double offset : {12.5, 37.0}) {
    TMapFixture f;
    const double nights[2] = {kJD, jupitertruth::SecondNight() + offset / 360 * kRotationII};
    RenderNights(f, LawsOf({3, 6}), {1}, CloudsAndSpots(f), nights);
    for (size_t law = 0; law < 2; ++law) {
      const TPairTallies t = RoadOf(f, law, 1, jupitertruth::CloudsAndSpotsTruth);
      const QString title =
          QStringLiteral("%1, meridians %2 degrees apart").arg(kLaws[law == 0 ? 3 : 6].name).arg(offset);
      ExpectTrue(t.maps, Line(qPrintable(title), 1, "maps", t.maps), true);
      ExpectTrue(t.images, Line(qPrintable(title), 1, "images", t.images), true);
    }
  }
}

// Clouds that do not move, darker by 30 % poleward of a belt edge 0.1 degree
// wide that lies between the latitudes the extraction samples: on darkened
// discs neither maps nor images may give a drift outside its error there.
TEST(MapDriftLaws, ABeltEdgeWhereNothingDriftsGivesNoFalseDrift) {
  for (const double edge : {7.2, 7.35}) {
    TMapFixture f;
    const double nights[2] = {kJD, jupitertruth::SecondNight()};
    RenderNights(
        f, LawsOf({2, 4}), {1},
        [edge](double l, double b, double) { return jupitertruth::StillCloudsWithBeltEdge(l, b, edge, 1.5); }, nights);
    const auto near = [](TClassConfigDriftExtraction& s) {
      s.mData.mLatFromDeg = 0;
      s.mData.mLatToDeg = 15;
    };
    const TTruth still = [](double) { return std::optional<double>(0.0); };
    for (size_t law = 0; law < 2; ++law) {
      const TPairTallies t = RoadOf(f, law, 1, still, {}, near);
      const QString title = QStringLiteral("%1, edge %2").arg(kLaws[law == 0 ? 2 : 4].name).arg(edge);
      ExpectTrue(t.maps, Line(qPrintable(title), 1, "maps", t.maps), false);
      ExpectTrue(t.images, Line(qPrintable(title), 1, "images", t.images), false);
      EXPECT_GT(t.maps.records, 0) << title.toStdString();
    }
  }
}

// Maps whose images were corrected for the limb darkening in the map window,
// by Lambert's law or by the photometric planarisation (which acts only on
// images with Limb corr. Yes): every drift within its stated error. Lambert's
// law brightens the limb of flat and Lommel-Seeliger discs beyond full scale,
// and the clipped part of the maps (the same meridians on both nights) gave
// Lommel-Seeliger discs 11 to 14 drifts a pair outside their error and an
// oval at three latitudes or fewer. (Flat discs, whose maps still rise steeply
// beside the clipped part, are measured by the table below.)
TEST(MapDriftLaws, LimbCorrectedAndPlanarisedMapsGiveTrueDrifts) {
  TMapFixture f;
  const double nights[2] = {kJD, jupitertruth::SecondNight()};
  const std::vector<size_t> laws = {2, 4, 6};
  RenderNights(f, LawsOf(laws), {1}, CloudsAndSpots(f), nights);
  for (const bool planarised : {false, true}) {
    const auto correct = [planarised](TDialogMapComputation& w) {
      ASSERT_TRUE(w.GridModel()->SetAllRows(TMapImageGridModel::kLimbCorrection, 0));  // Yes
      w.CheckPhotometricPlanarisation->setChecked(planarised);
    };
    for (size_t law = 0; law < laws.size(); ++law) {
      const TPairTallies t = RoadOf(f, law, 1, jupitertruth::CloudsAndSpotsTruth, correct);
      const QString title = QStringLiteral("%1, %2").arg(kLaws[laws[law]].name, planarised ? "planarised" : "Lambert");
      ExpectTrue(t.maps, Line(qPrintable(title), 1, "maps", t.maps), true);
    }
  }
}

// Running longitude intervals (least and greatest drift over intervals of
// +-40 degrees every 20) with large stable objects hidden (as by default), on
// maps of discs darkened towards the limb: each interval compares a piece of
// profile with two ends, and the hidden oval leaves gaps. Both extremes of
// every latitude lie within the maps' stated error at that latitude of the
// truth (these records carry none: it is the one the drift reader gives).
TEST(MapDriftLaws, RunningIntervalsWithObjectsHiddenGiveTrueDrifts) {
  TMapFixture f;
  const double nights[2] = {kJD, jupitertruth::SecondNight()};
  RenderNights(f, LawsOf({3}), {1}, CloudsAndSpots(f), nights);
  const QString a = jupitertruth::MapThroughWindow(f, NightFiles(f, 0, 1, 0), QStringLiteral("ia"));
  const QString b = jupitertruth::MapThroughWindow(f, NightFiles(f, 0, 1, 1), QStringLiteral("ib"));
  ASSERT_FALSE(a.isEmpty() || b.isEmpty());
  const std::vector<TRecord> global = jupitertruth::ExtractThroughWindow(f, a, b);
  ASSERT_FALSE(global.empty());
  TClassMeasurementImage first(f.Config(), a, _Rotkanal, 60), second(f.Config(), b, _Rotkanal, 60);
  double dt = 0;
  ASSERT_TRUE(first.GetMeanTimeIntervalTo(&second, 0, dt));
  const auto errAt = [&](double latG) {
    const double latC = GraphicToCentricLatitude(latG, 1 / AxisRatioOf(_Jupiter));
    return (first.GetLongErrForPixelDif(latC, 0.5) + second.GetLongErrForPixelDif(latC, 0.5)) / dt;
  };
  for (const TRecord& r : global) EXPECT_NEAR(errAt(r.latG), r.err, 0.0015) << "latitude " << r.latG;
  const std::vector<TRecord> ranges = jupitertruth::ExtractThroughWindow(f, a, b, [](TClassConfigDriftExtraction& s) {
    s.mData2.mHideLargeObjects = true;
    s.mData3.mComputeRunningLongIntervals = true;
    s.mData3.mLongIntervalPMDeg = 40;
    s.mData3.mLongIncrementDeg = 20;
    s.mData3.mOutputTypeForLongIntervalResults = _otMinMaxValues;
  });
  int outside = 0;
  for (const TRecord& r : ranges) {
    const auto truth = jupitertruth::CloudsAndSpotsTruth(r.latG);
    if (!truth) {
      ADD_FAILURE() << "a drift of " << r.drift << " at " << r.latG << ", where nothing drifts";
      continue;
    }
    const double err = errAt(r.latG);
    outside += std::fabs(r.drift - *truth) > err || std::fabs(r.second - *truth) > err;
    EXPECT_NEAR(r.drift, *truth, err) << "least drift at " << r.latG;
    EXPECT_NEAR(r.second, *truth, err) << "greatest drift at " << r.latG;
  }
  std::printf("running intervals, objects hidden: %zu latitudes (global: %zu), %d outside\n", ranges.size(),
              global.size(), outside);
  EXPECT_GE(ranges.size(), 10u);
}

// The table behind the help page's numbers: records, those outside their
// stated error, those where nothing drifts and the latitudes of the spots,
// by law and seed. $TALISKOR_SURFACE=clouds: the first set of
// rendered_jupiter.h instead; $TALISKOR_NIGHT2_CM moves the second night's
// meridians on by that many degrees; $TALISKOR_LAWS (indices, "0,4") picks
// laws; $TALISKOR_MAPS=lambert or planarised makes the maps with Limb corr.
// Yes, without or with the photometric planarisation; $TALISKOR_SEEDS
// ("3,4") noise seeds other than 1 and 2. Checks nothing.
TEST(MapDriftLaws, DISABLED_Table) {
  TMapFixture f;
  const double nights[2] = {
      kJD, jupitertruth::SecondNight() + qEnvironmentVariable("TALISKOR_NIGHT2_CM").toDouble() / 360 * kRotationII};
  const bool clouds = qEnvironmentVariable("TALISKOR_SURFACE") == QStringLiteral("clouds");
  const TTruth truth = clouds ? TTruth([](double lat) -> std::optional<double> {
    if (!jupitertruth::IsStructured(lat)) return std::nullopt;
    return jupitertruth::TruthDrift(lat);
  })
                              : TTruth(jupitertruth::CloudsAndSpotsTruth);
  std::vector<size_t> all;
  for (const QString& i : qEnvironmentVariable("TALISKOR_LAWS").split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (i.toUInt() < std::size(kLaws)) all.push_back(i.toUInt());
  if (all.empty())
    for (size_t i = 0; i < std::size(kLaws); ++i) all.push_back(i);
  const QString corrected = qEnvironmentVariable("TALISKOR_MAPS");
  std::function<void(TDialogMapComputation&)> prepare;
  if (!corrected.isEmpty())
    prepare = [planarised = corrected == QStringLiteral("planarised")](TDialogMapComputation& w) {
      ASSERT_TRUE(w.GridModel()->SetAllRows(TMapImageGridModel::kLimbCorrection, 0));  // Yes
      w.CheckPhotometricPlanarisation->setChecked(planarised);
    };
  std::vector<uint64_t> seeds;
  for (const QString& i : qEnvironmentVariable("TALISKOR_SEEDS").split(QLatin1Char(','), Qt::SkipEmptyParts))
    seeds.push_back(i.toULongLong());
  if (seeds.empty()) seeds = {1, 2};
  RenderNights(f, LawsOf(all), seeds, clouds ? TSurfaceAtDays(jupitertruth::CloudsAt) : CloudsAndSpots(f), nights);
  QElapsedTimer timer;
  timer.start();
  for (size_t law = 0; law < all.size(); ++law)
    for (const uint64_t seed : seeds) {
      std::printf("[%.1f s]\n", timer.elapsed() / 1000.0);
      const TPairTallies t = RoadOf(f, law, seed, truth, prepare);
      const char* name = kLaws[all[law]].name;
      std::printf("%s\n%s", Line(name, seed, "maps", t.maps).toStdString().c_str(), t.maps.notes.toStdString().c_str());
      std::printf("%s\n%s", Line(name, seed, "images", t.images).toStdString().c_str(),
                  t.images.notes.toStdString().c_str());
    }
}
