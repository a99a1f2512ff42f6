// Drifts of the ovals on clouds with little texture, along the road a user
// takes: the belts stand still in system II and most latitudes have too
// little texture for the least contrast, so the two dark ovals of the
// drifting bands are what a pair of nights gives. Where the image pair of
// the same pictures gives an oval's drift, the maps of them must give it at
// the oval's latitudes too, in every map mode.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QSpinBox>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "drift_truth_road.h"
#include "map_fixture.h"
#include "maps/ui/dialog_map_computation.h"
#include "maps/ui/map_image_grid.h"
#include "numerics/angles.h"
#include "rendered_jupiter.h"
#include "settings/config_drift_extraction.h"

using jupitertruth::TRecord;
using maptest::kJD;
using maptest::TMapFixture;

namespace {

// The clouds at a fifth of the fifth set's texture (3 % and 2 % of their
// brightness): most latitudes stay under the least contrast of 25.
constexpr double kTexture = 0.2;
constexpr double kRamp = 1.5;
// The ovals' middles and how far from them a record counts for an oval.
constexpr double kOval[2] = {-22.0, 18.0};
constexpr double kOvalHalfWidth = 3;

void Render(TMapFixture& f, double texture = kTexture) {
  const double nights[2] = {kJD, jupitertruth::SecondNight()};
  const double ovalLongitude = f.CM2(kJD) + 20;
  jupitertruth::RenderNights(f, {{false, 0.8}}, {1},
                             [=](double l, double b, double d) {
                               return jupitertruth::DriftingBandsAt(l, b, d, ovalLongitude, kRamp, texture);
                             },
                             nights, {600, 220, 8, 10});
}

// What a run gave: records, those outside their stated error, those where
// nothing drifts, and the latitudes (tenths of a degree) of each oval whose
// drift is true.
struct TOvalTally {
  int records = 0, outside = 0, plain = 0;
  std::set<int> oval[2];
  QString notes;
};

TOvalTally TallyOf(const std::vector<TRecord>& records) {
  TOvalTally t;
  for (const TRecord& r : records) {
    ++t.records;
    const auto truth = jupitertruth::BandsTruth(r.latG, kRamp);
    if (!truth) {
      ++t.plain;
      t.notes += QString::asprintf("  %.1f: %.3f where nothing drifts (q %.1f)\n", r.latG, r.drift, r.q);
      continue;
    }
    if (std::fabs(r.drift - *truth) > r.err) {
      ++t.outside;
      t.notes += QString::asprintf("  %.1f: %.3f, truth %.3f, stated error %.3f (q %.1f)\n", r.latG, r.drift, *truth,
                                   r.err, r.q);
      continue;
    }
    for (int s = 0; s < 2; ++s)
      if (std::fabs(r.latG - kOval[s]) <= kOvalHalfWidth && *truth != 0)
        t.oval[s].insert(int(std::lround(r.latG * 10)));
  }
  return t;
}

QString Latitudes(const std::set<int>& lats) {
  QStringList out;
  for (const int l : lats) out << QString::asprintf("%+.1f", l / 10.0);
  return out.join(QLatin1Char(' '));
}

QString LineOf(const char* what, const TOvalTally& t) {
  return QString::asprintf("%-28s %3d records, %d outside, %d plain; -22 oval at %zu: %s; +18 oval at %zu: %s", what,
                           t.records, t.outside, t.plain, t.oval[0].size(), qPrintable(Latitudes(t.oval[0])),
                           t.oval[1].size(), qPrintable(Latitudes(t.oval[1])));
}

// How the maps are made.
enum TMapMode { kDefaults, kOptimumWidth, kLambert, kPlanarised, kLambertNearCM };
const char* const kModeNames[] = {"maps, defaults", "maps, optimum width", "maps, Lambert", "maps, planarised",
                                  "maps, Lambert, CM +-60"};

std::function<void(TDialogMapComputation&)> Preparation(TMapMode mode) {
  return [mode](TDialogMapComputation& w) {
    if (mode == kDefaults) return;
    if (mode == kOptimumWidth) {
      w.SetOptimumMapWidthClick();
      return;
    }
    TMapImageGridModel& grid = *w.GridModel();
    ASSERT_TRUE(grid.SetAllRows(TMapImageGridModel::kLimbCorrection, 0));  // Yes
    w.CheckPhotometricPlanarisation->setChecked(mode == kPlanarised);
    if (mode != kLambertNearCM) return;
    // Each image's window the 60 degrees either side of its central meridian, as a user types them.
    for (int row = 0; row < grid.rowCount(); ++row) {
      const double cm = grid.data(grid.index(row, TMapImageGridModel::kCentralMeridian), Qt::DisplayRole).toDouble();
      ASSERT_TRUE(grid.setData(grid.index(row, TMapImageGridModel::kLongitudeFrom),
                               QString::number(std::lround(Mod360(cm - 60))), Qt::EditRole));
      ASSERT_TRUE(grid.setData(grid.index(row, TMapImageGridModel::kLongitudeTo),
                               QString::number(std::lround(Mod360(cm + 60))), Qt::EditRole));
    }
    w.MapWidthEdit->setValue(1440);
  };
}

using TTweak = std::function<void(TClassConfigDriftExtraction&)>;

// Extraction at 1 degree steps, least significance 1, large stable objects not hidden.
void Searching(TClassConfigDriftExtraction& s) {
  s.mData.mLatStepDeg = 1;
  s.mData.mMinSignifikanz = 1;
  s.mData2.mHideLargeObjects = false;
}

struct TMaps {
  QString a, b;
};

TMaps MapsOf(TMapFixture& f, TMapMode mode) {
  const QString tag = QStringLiteral("m%1").arg(int(mode));
  TMaps m{jupitertruth::MapThroughWindow(f, jupitertruth::NightFiles(f, 0, 1, 0), tag + QStringLiteral("a"),
                                         Preparation(mode), false),
          jupitertruth::MapThroughWindow(f, jupitertruth::NightFiles(f, 0, 1, 1), tag + QStringLiteral("b"),
                                         Preparation(mode), false)};
  if (m.a.isEmpty() || m.b.isEmpty()) ADD_FAILURE() << "the maps of " << kModeNames[mode] << " were not made";
  jupitertruth::KeepMaps("TALISKOR_OVALS_KEEP", QString(), {m.a, m.b});
  return m;
}

TOvalTally ExtractAndTally(TMapFixture& f, const QString& a, const QString& b, const TTweak& tweak, const char* what,
                           QStringList* protocol = nullptr) {
  if (a.isEmpty() || b.isEmpty()) return {};
  const TOvalTally t = TallyOf(jupitertruth::ExtractThroughWindow(f, a, b, tweak, protocol));
  std::printf("%s\n%s", qPrintable(LineOf(what, t)), qPrintable(t.notes));
  std::fflush(stdout);
  return t;
}

TOvalTally PairOf(TMapFixture& f, int i, const TTweak& tweak, const char* what) {
  return ExtractAndTally(f, f.ImsPath(jupitertruth::ImageName(0, 1, 0, i)),
                         f.ImsPath(jupitertruth::ImageName(0, 1, 1, i)), tweak, what);
}

// How far from an oval's middle its centre reaches: within a degree the oval
// is at least three quarters as dark as in its middle (a third at 2 degrees).
constexpr double kCentreHalfWidth = 1.0;

// The latitudes of each oval's centre at which t gives its drift.
std::array<std::set<int>, 2> CentreOf(const TOvalTally& t) {
  std::array<std::set<int>, 2> centre;
  for (int s = 0; s < 2; ++s)
    for (const int l : t.oval[s])
      if (std::fabs(l / 10.0 - kOval[s]) <= kCentreHalfWidth) centre[size_t(s)].insert(l);
  return centre;
}

// Every record of t within its stated error, none from a plain band, and
// each oval at every latitude of `centre`.
void ExpectOvals(const TOvalTally& t, const std::array<std::set<int>, 2>& centre, const QString& what) {
  EXPECT_EQ(t.outside, 0) << qPrintable(what) << "\n" << qPrintable(t.notes);
  EXPECT_EQ(t.plain, 0) << qPrintable(what) << "\n" << qPrintable(t.notes);
  for (int s = 0; s < 2; ++s) {
    std::set<int> missing;
    for (const int l : centre[size_t(s)])
      if (!t.oval[s].count(l)) missing.insert(l);
    EXPECT_TRUE(missing.empty()) << qPrintable(what) << ": the " << qPrintable(QString::asprintf("%+.0f", kOval[s]))
                                 << " oval gives nothing at " << qPrintable(Latitudes(missing))
                                 << ", where the reference gives its drift";
  }
}

}  // namespace

// Every map mode of a low-texture night, with every default and with the
// least contrast lowered to 15 and 5: each oval at every latitude of its
// centre where the pair of the middle images gives it, every record within
// its stated error, none from a plain band. Shifts that paired only the
// profiles' smooth ends held the +18 oval under the least significance: the
// default maps lost +18.0 and +18.5 (2.8 for the least 3.0), the Lambert maps
// +18.0, and with the least contrast at 15 or 5 the oval's whole centre.
TEST(MapDriftOvals, MapsGiveTheOvalsWhereTheImagePairDoes) {
  TMapFixture f;
  Render(f);
  const TOvalTally pair = PairOf(f, 3, {}, "images 4/4");
  EXPECT_EQ(pair.outside + pair.plain, 0);
  const std::array<std::set<int>, 2> centre = CentreOf(pair);
  // The pair gives both centres whole: -23 to -21 and +17.5 to +19.
  ASSERT_GE(centre[0].size(), 5u);
  ASSERT_GE(centre[1].size(), 4u);
  const auto expectOvals = [&](const TOvalTally& t, const QString& what) { ExpectOvals(t, centre, what); };
  for (const TMapMode mode : {kDefaults, kLambert, kPlanarised}) {
    const TMaps m = MapsOf(f, mode);
    expectOvals(ExtractAndTally(f, m.a, m.b, {}, kModeNames[mode]), QString::fromLatin1(kModeNames[mode]));
    if (mode != kDefaults) continue;
    for (const int contrast : {15, 5}) {
      const QString what = QStringLiteral("%1, least contrast %2").arg(kModeNames[mode]).arg(contrast);
      expectOvals(ExtractAndTally(
                      f, m.a, m.b, [contrast](TClassConfigDriftExtraction& s) { s.mData.mMinContrast = contrast; },
                      qPrintable(what)),
                  what);
    }
  }
}

// Maps of Limb corr. Yes whose images each take only the 60 degrees either
// side of their central meridian: where one image's window ends, the map's
// mean steps, at the same meridians on both nights, and the steps matched at
// no shift gave six drifts of none within the drifting bands (-20 to -18.5,
// +14, +15), with the defaults and at 1 degree steps with the least
// significance 1 and large stable objects shown. Each oval as the image pair
// gives it with the defaults; at 1 degree steps, where the pair and the maps
// of whole windows give it.
TEST(MapDriftOvals, WindowEndsOfTheImagesGiveNoDrift) {
  TMapFixture f;
  Render(f);
  const TOvalTally pair = PairOf(f, 3, {}, "images 4/4");
  const std::array<std::set<int>, 2> centre = CentreOf(pair);
  ASSERT_GE(centre[0].size(), 5u);
  ASSERT_GE(centre[1].size(), 4u);
  const TMaps m = MapsOf(f, kLambertNearCM);
  ExpectOvals(ExtractAndTally(f, m.a, m.b, {}, kModeNames[kLambertNearCM]), centre,
              QString::fromLatin1(kModeNames[kLambertNearCM]));
  // At 1 degree steps the maps of whole windows and the pair agree on both
  // ovals but +17, which only the pair gives (the maps mix the noise of eight
  // images away and the oval's edge stays under the least contrast).
  const std::array<std::set<int>, 2> searched = {std::set<int>{-230, -220, -210}, std::set<int>{180, 190}};
  ExpectOvals(ExtractAndTally(f, m.a, m.b, Searching, "maps, Lambert, CM +-60, 1 deg, q 1"), searched,
              QStringLiteral("1 degree steps, least significance 1"));
}

// The measurements behind the help pages' numbers for clouds of little
// texture: every map mode, the image pairs of the first, fourth and eighth
// images, and the default maps with lower least contrasts. Checks nothing.
TEST(MapDriftOvals, DISABLED_Table) {
  TMapFixture f;
  const QString texture = qEnvironmentVariable("TALISKOR_OVALS_TEXTURE");
  Render(f, texture.isEmpty() ? kTexture : texture.toDouble());
  QElapsedTimer timer;
  timer.start();
  const QString only = qEnvironmentVariable("TALISKOR_OVALS_MODES");
  const auto wanted = [&](int m) {
    return only.isEmpty() || only.split(QLatin1Char(',')).contains(QString::number(m));
  };
  for (const int i : {0, 3, 7}) {
    if (!wanted(9)) break;
    const QString what = QStringLiteral("images %1/%1").arg(i + 1);
    PairOf(f, i, {}, qPrintable(what));
    PairOf(f, i, Searching, qPrintable(what + QStringLiteral(", 1 deg, q 1")));
  }
  for (const TMapMode mode : {kDefaults, kOptimumWidth, kLambert, kPlanarised, kLambertNearCM}) {
    if (!wanted(mode)) continue;
    const TMaps m = MapsOf(f, mode);
    ExtractAndTally(f, m.a, m.b, {}, kModeNames[mode]);
    ExtractAndTally(f, m.a, m.b, Searching, qPrintable(QStringLiteral("%1, 1 deg, q 1").arg(kModeNames[mode])));
    if (mode == kDefaults)
      for (const int contrast : {15, 5}) {
        QStringList protocol;
        ExtractAndTally(
            f, m.a, m.b, [contrast](TClassConfigDriftExtraction& s) { s.mData.mMinContrast = contrast; },
            qPrintable(QStringLiteral("%1, contrast %2").arg(kModeNames[mode]).arg(contrast)), &protocol);
        for (const QString& l : protocol.mid(std::max<qsizetype>(0, protocol.size() - 8)))
          std::printf("    | %s\n", qPrintable(l));
      }
    std::printf("[%.0f s]\n", timer.elapsed() / 1000.0);
  }
}
