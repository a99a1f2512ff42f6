// Drifts from pairs of maps and of images of rendered Jupiter discs whose
// clouds drift by known amounts at every latitude: eight images a night ten
// minutes apart, two nights two days apart, mapped with the map window's
// defaults, then the drift extraction with its defaults.

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <functional>

#include "base/paths.h"
#include "base/ui/sound_player.h"
#include "driftextract/ui/drift_extraction_window.h"
#include "maps/ui/dialog_map_computation.h"
#include "test_util.h"
#include "views/ui/file_choosers.h"
#include "driftextract/drift_extraction_run.h"
#include "driftextract/profile_match.h"
#include "astro/planet_constants.h"
#include "astro/disc_coordinates.h"
#include "map_fixture.h"
#include "maps/map_engine.h"
#include "maps/map_list.h"
#include "maps/measurement_image.h"
#include "numerics/angles.h"
#include "maps/map_outputs.h"
#include "maps/quiet_image_services.h"
#include "records/drift_data_files.h"
#include "drift_truth_road.h"
#include "rendered_jupiter.h"
#include "settings/config_drift_extraction.h"
#include "viewer/graphic_transformation.h"

using jupitertruth::Extract;
using jupitertruth::SecondNight;
using jupitertruth::TRecord;
using maptest::kJD;
using maptest::TMapFixture;

namespace {

using TSurfaceAtDays = std::function<double(double, double, double)>;

// One night of eight images mapped as the window's defaults do it.
QString MakeMapOfNight(TMapFixture& f, const QString& name, double jd0, const TSurfaceAtDays& surface) {
  TClassConfigMapComputation& m = f.Map();
  m.ResetData();
  jupitertruth::AddNight(f, name, jd0, 8, 10, surface);
  SetOptimalLongitudes(m);
  TClassMapComputation engine(f.Config(), nullptr);
  ImageT map;
  QString error;
  if (!engine.getImage(map, false, false, error)) return {};
  TQuietImageServices services(f.Config(), nullptr);
  const QString file = f.DataPath() + name + QStringLiteral(".png");
  if (!SaveMapOutputs(&services, map, *engine.mTransformation, file, TMapOutputOptions(), error)) return {};
  return file;
}

void Summarise(const char* title, const std::vector<TRecord>& records,
               const std::function<std::optional<double>(double)>& truth) {
  int off005 = 0, off02 = 0, outside = 0, plain = 0, high = 0;
  QString outsideLines;
  double worst = 0, worstLat = 0, worstTruth = 0, worstDrift = 0;
  double bias[4] = {}, count[4] = {};
  for (const TRecord& r : records) {
    const auto t = truth(r.latG);
    if (!t) {
      ++plain;
      continue;
    }
    const double d = r.drift - *t;
    if (std::fabs(d) > r.err)
      outsideLines += QString::asprintf("   outside: %6.1f drift %7.3f truth %7.3f err %.3f q %.1f\n", r.latG, r.drift,
                                        *t, r.err, r.q);
    off005 += std::fabs(d) > 0.05;
    off02 += std::fabs(d) > 0.2;
    outside += std::fabs(d) > r.err;
    if (std::fabs(d) > 0.05 && std::fabs(r.latG) >= 50) ++high;
    const int band = std::min(3, int(std::fabs(r.latG) / 25));
    bias[band] += d, count[band] += 1;
    if (std::fabs(d) > worst) worst = std::fabs(d), worstLat = r.latG, worstTruth = *t, worstDrift = r.drift;
  }
  std::printf(
      "%s: %zu records, off>0.05 %d (|lat|>=50: %d), off>0.2 %d, outside stated error %d, in plain %d; "
      "worst %.3f at %.1f (truth %.3f, got %.3f)\n",
      title, records.size(), off005, high, off02, outside, plain, worst, worstLat, worstTruth, worstDrift);
  std::printf("   mean error by |lat| 0-25 %.3f (%g), 25-50 %.3f (%g), 50-75 %.3f (%g), 75+ %.3f (%g)\n",
              count[0] ? bias[0] / count[0] : 0, count[0], count[1] ? bias[1] / count[1] : 0, count[1],
              count[2] ? bias[2] / count[2] : 0, count[2], count[3] ? bias[3] / count[3] : 0, count[3]);
  std::printf("%s", outsideLines.toStdString().c_str());
}

std::optional<double> CloudTruth(double latG) {
  if (!jupitertruth::IsStructured(latG)) return std::nullopt;
  return jupitertruth::TruthDrift(latG);
}

// Both nights of a set rendered once and mapped from the same images in
// several ways: levelled (the defaults), without levelling, levelled with the
// Lambert limb correction, levelled with the photometric planarisation.
struct TNightMaps {
  QString levelled, raw, lambert, planar;
};

TNightMaps MakeMapsOfNight(TMapFixture& f, const QString& name, double jd0, const TSurfaceAtDays& surface,
                           const jupitertruth::TCamera& camera) {
  TClassConfigMapComputation& m = f.Map();
  m.ResetData();
  jupitertruth::AddNight(f, name, jd0, 8, 10, surface, camera);
  SetOptimalLongitudes(m);
  TNightMaps out;
  for (int variant = 0; variant < 4; ++variant) {
    m.mWithAutomaticBrightnessCorrection = variant != 1;
    m.mData3.mUsePhotometricPlanarisationForLimbDarkeningCorrection = variant == 3;
    for (auto& e : m.mImageMeasurementList) e->mData.mRandabschattungskorrektur = variant >= 2;
    TClassMapComputation engine(f.Config(), nullptr);
    ImageT map;
    QString error;
    if (!engine.getImage(map, false, false, error)) return {};
    TQuietImageServices services(f.Config(), nullptr);
    const char* tags[] = {"lev", "raw", "lamb", "plan"};
    const QString file = f.DataPath() + name + tags[variant] + QStringLiteral(".png");
    if (!SaveMapOutputs(&services, map, *engine.mTransformation, file, TMapOutputOptions(), error)) return {};
    QString* targets[] = {&out.levelled, &out.raw, &out.lambert, &out.planar};
    *targets[variant] = file;
  }
  return out;
}

// The two profiles of one latitude as the run samples them with the default
// settings, the score of every shift, the best one and its significance;
// written as columns to $TALISKOR_DUMP_DIR/<tag>.txt when that is set.
void DumpLatitude(const QString& dataPath, const QString& a, const QString& b, double latG, double truthDrift,
                  const QString& tag) {
  TClassConfig config(false, false);
  config.mGlobalData.mApplicationPlanet = _Jupiter;
  config.SetDataPath(dataPath);
  const TClassConfigDriftExtraction& s = *config.Data(_Jupiter).mDriftExtractionConfig;
  TClassMeasurementImage i1(config, a, s.mData.mChannel, s.mData.mImage1DeltaLongToCM);
  TClassMeasurementImage i2(config, b, s.mData.mChannel, s.mData.mImage2DeltaLongToCM);
  if (!i1.IsValid() || !i2.IsValid()) {
    std::printf("%s: inputs not valid\n", tag.toStdString().c_str());
    return;
  }
  int sys = s.mData.mSystem;
  i1.GetLongSyst(sys);
  const double k = 1 / AxisRatioOf(_Jupiter);
  const double latC = GraphicToCentricLatitude(latG, k);
  const double step = s.mData.mDeltaLongDeg;
  const int N = int(std::nearbyint(360 / step));
  const double dt = i2.GetJD() - i1.GetJD();
  const int S = std::min(TClassDriftExtractionRun::ShiftRange(_Jupiter, dt, step), N / 2);
  std::vector<int32_t> p1(size_t(N + 1)), p2(size_t(N + 1));
  int n1 = 0, n2 = 0;
  for (int i = 0; i <= N; ++i) {
    p1[size_t(i)] = i1.GetIntensityValue(i * step, latC, sys, s.mData.mLatStepDeg, false, false);
    p2[size_t(i)] = i2.GetIntensityValue(i * step, latC, sys, s.mData.mLatStepDeg, false, false);
    n1 += p1[size_t(i)] >= 0, n2 += p2[size_t(i)] >= 0;
  }
  TProfileMatcher matcher;
  const TProfileMatchResult r =
      matcher.MatchProfiles(p1.data(), p2.data(), S, N, s.mData.mMinSignifikanz, s.mData.mMinContrast,
                            int(std::nearbyint(s.mData.mMinMappingLongitudesDeg / step)));
  const std::vector<double>& sc = matcher.Scores();
  const int truth = int(std::lround(truthDrift * dt / step));
  std::printf("%s lat %.1f: present %d/%d, best %.1f (truth %d) q %.2f; score at 0 %.1f, at truth %.1f\n",
              tag.toStdString().c_str(), latG, n1, n2, r.mShift, truth, r.mSignificance, sc[size_t(S)],
              std::abs(truth) <= S ? sc[size_t(truth + S)] : NAN);
  const QString dir = qEnvironmentVariable("TALISKOR_DUMP_DIR");
  if (dir.isEmpty()) return;
  if (FILE* out = std::fopen((dir + "/" + tag + ".txt").toLocal8Bit().constData(), "w")) {
    for (int i = 0; i <= std::max(N, 2 * S); ++i)
      std::fprintf(out, "%d %d %d %g\n", i, i <= N ? p1[size_t(i)] : -1, i <= N ? p2[size_t(i)] : -1,
                   i <= 2 * S ? sc[size_t(i)] : NAN);
    std::fclose(out);
  }
}

}  // namespace

// The significance of map pairs against image pairs of the same rendered
// nights, for three limb-darkening laws; prints a table, checks nothing.
// $TALISKOR_LAW picks one law (flat, k0.75, k1.1), $TALISKOR_SEED the noise.
TEST(MapDriftTruth, DISABLED_PairTable) {
  const struct {
    const char* name;
    double k;
  } laws[] = {{"flat", 0.5}, {"k0.75", 0.75}, {"k1.1", 1.1}};
  const QByteArray only = qgetenv("TALISKOR_LAW");
  for (const auto& law : laws) {
    if (!only.isEmpty() && only != law.name) continue;
    jupitertruth::TCamera camera;
    camera.minnaertK = law.k;
    if (qEnvironmentVariableIsSet("TALISKOR_SEED")) camera.seed = qEnvironmentVariable("TALISKOR_SEED").toULongLong();
    {
      TMapFixture f;
      const TNightMaps a = MakeMapsOfNight(f, "c1_", kJD, jupitertruth::CloudsAt, camera);
      const TNightMaps b = MakeMapsOfNight(f, "c2_", SecondNight(), jupitertruth::CloudsAt, camera);
      ASSERT_FALSE(a.raw.isEmpty() || b.raw.isEmpty());
      std::printf("==== clouds %s\n", law.name);
      Summarise("images 4", Extract(f.DataPath(), f.ImsPath("c1_4"), f.ImsPath("c2_4"), {}, nullptr), CloudTruth);
      Summarise("maps levelled", Extract(f.DataPath(), a.levelled, b.levelled, {}, nullptr), CloudTruth);
      Summarise("maps raw", Extract(f.DataPath(), a.raw, b.raw, {}, nullptr), CloudTruth);
      Summarise("maps Lambert", Extract(f.DataPath(), a.lambert, b.lambert, {}, nullptr), CloudTruth);
      Summarise("maps planarised", Extract(f.DataPath(), a.planar, b.planar, {}, nullptr), CloudTruth);
      // The middle of the maps only, where the images saw the disc near its centre.
      const double middle = f.CM2(kJD + 35 / 1440.0);
      for (const double half : {40.0, 60.0}) {
        const auto centre = [&](TClassConfigDriftExtraction& s) {
          s.mData2.mLongFromDeg = Mod360(middle - half);
          s.mData2.mLongToDeg = Mod360(middle + half);
        };
        std::printf("longitudes %.0f +- %.0f: ", middle, half);
        Summarise("maps levelled", Extract(f.DataPath(), a.levelled, b.levelled, centre, nullptr), CloudTruth);
      }
      for (const double lat : {-20.0, 10.0, 30.0})
        for (const auto& [tag, x, y] : {std::tuple{"img", f.ImsPath("c1_4"), f.ImsPath("c2_4")},
                                        std::tuple{"lev", a.levelled, b.levelled}, std::tuple{"raw", a.raw, b.raw}})
          DumpLatitude(f.DataPath(), x, y, lat, jupitertruth::TruthDrift(lat),
                       QStringLiteral("clouds_%1_%2_%3").arg(law.name).arg(tag).arg(lat));
    }
    {
      TMapFixture f;
      const double spotLon = f.CM2(kJD) + 20;
      const auto spots = [spotLon](double l, double b, double d) { return jupitertruth::SpotsAt(l, b, d, spotLon); };
      const TNightMaps a = MakeMapsOfNight(f, "s1_", kJD, spots, camera);
      const TNightMaps b = MakeMapsOfNight(f, "s2_", SecondNight(), spots, camera);
      ASSERT_FALSE(a.raw.isEmpty() || b.raw.isEmpty());
      std::printf("==== spots %s\n", law.name);
      const auto limited = [](TClassConfigDriftExtraction& s) {
        s.mData.mLatFromDeg = -30;
        s.mData.mLatToDeg = 30;
      };
      const auto show = [&](const char* title, const std::vector<TRecord>& rs) {
        int atSpot = 0, within = 0, elsewhere = 0;
        double bestQ[2] = {0, 0};
        for (const TRecord& r : rs) {
          bool near = false;
          for (int s = 0; s < 2; ++s)
            if (std::fabs(r.latG - jupitertruth::kSpotLatitude[s]) <= 2.5) {
              near = true;
              ++atSpot;
              within += std::fabs(r.drift - jupitertruth::kSpotDrift[s]) <= r.err;
              bestQ[s] = std::max(bestQ[s], r.q);
            }
          elsewhere += !near;
        }
        std::printf("%s: %zu records, %d at the spots (%d within error; best q %.1f / %.1f), %d elsewhere\n", title,
                    rs.size(), atSpot, within, bestQ[0], bestQ[1], elsewhere);
        for (const TRecord& r : rs) std::printf("   %6.1f drift %7.3f err %.3f q %.1f\n", r.latG, r.drift, r.err, r.q);
      };
      show("images 4, -30..30", Extract(f.DataPath(), f.ImsPath("s1_4"), f.ImsPath("s2_4"), limited, nullptr));
      show("maps levelled, -30..30", Extract(f.DataPath(), a.levelled, b.levelled, limited, nullptr));
      show("maps raw, -30..30", Extract(f.DataPath(), a.raw, b.raw, limited, nullptr));
      show("maps Lambert, -30..30", Extract(f.DataPath(), a.lambert, b.lambert, limited, nullptr));
      show("maps planarised, -30..30", Extract(f.DataPath(), a.planar, b.planar, limited, nullptr));
      const double middle = f.CM2(kJD + 35 / 1440.0);
      for (const double half : {40.0, 60.0}) {
        const auto centre = [&](TClassConfigDriftExtraction& s) {
          limited(s);
          s.mData2.mLongFromDeg = Mod360(middle - half);
          s.mData2.mLongToDeg = Mod360(middle + half);
        };
        std::printf("longitudes %.0f +- %.0f: ", middle, half);
        show("maps levelled, -30..30", Extract(f.DataPath(), a.levelled, b.levelled, centre, nullptr));
      }
      for (int s = 0; s < 2; ++s)
        for (const auto& [tag, x, y] : {std::tuple{"img", f.ImsPath("s1_4"), f.ImsPath("s2_4")},
                                        std::tuple{"lev", a.levelled, b.levelled}, std::tuple{"raw", a.raw, b.raw}})
          DumpLatitude(f.DataPath(), x, y, jupitertruth::kSpotLatitude[s], jupitertruth::kSpotDrift[s],
                       QStringLiteral("spots_%1_%2_%3").arg(law.name).arg(tag).arg(s));
      for (const auto& [tag, x, y] : {std::tuple{"img", f.ImsPath("s1_4"), f.ImsPath("s2_4")},
                                      std::tuple{"lev", a.levelled, b.levelled}, std::tuple{"raw", a.raw, b.raw}})
        DumpLatitude(f.DataPath(), x, y, 0.0, 0.0, QStringLiteral("spots_%1_%2_plain").arg(law.name).arg(tag));
    }
  }
}

// Pairs of still clouds with a sharp belt edge between the latitudes the
// extraction samples: every drift should be 0 within its error. Prints the
// records near the edge; $TALISKOR_LAW as above, $TALISKOR_NIGHT2_CM moves the
// second night's central meridians on by that many degrees.
TEST(MapDriftTruth, DISABLED_BeltEdgeTable) {
  const struct {
    const char* name;
    double k;
  } laws[] = {{"flat", 0.5}, {"k0.75", 0.75}, {"k1.1", 1.1}};
  const QByteArray only = qgetenv("TALISKOR_LAW");
  const double moved = qEnvironmentVariable("TALISKOR_NIGHT2_CM").toDouble();
  for (const auto& law : laws) {
    if (!only.isEmpty() && only != law.name) continue;
    jupitertruth::TCamera camera;
    camera.minnaertK = law.k;
    for (const double edge : {7.2, 7.35}) {
      TMapFixture f;
      const auto surface = [edge](double l, double b, double) {
        return jupitertruth::StillCloudsWithBeltEdge(l, b, edge);
      };
      const TNightMaps a = MakeMapsOfNight(f, "e1_", kJD, surface, camera);
      const TNightMaps b = MakeMapsOfNight(f, "e2_", SecondNight() + moved / 360.0 * 0.4136879, surface, camera);
      ASSERT_FALSE(a.raw.isEmpty() || b.raw.isEmpty());
      const auto near = [](TClassConfigDriftExtraction& s) {
        s.mData.mLatFromDeg = 0;
        s.mData.mLatToDeg = 15;
      };
      for (const auto& [title, x, y] :
           {std::tuple{"images 4", f.ImsPath("e1_4"), f.ImsPath("e2_4")}, std::tuple{"maps", a.levelled, b.levelled}}) {
        const std::vector<TRecord> rs = Extract(f.DataPath(), x, y, near, nullptr);
        int outside = 0;
        for (const TRecord& r : rs) outside += std::fabs(r.drift) > r.err;
        std::printf("%s edge %.2f, %s: %zu records, %d outside their error\n", law.name, edge, title, rs.size(),
                    outside);
        for (const TRecord& r : rs)
          if (std::fabs(r.latG - edge) <= 1.5 || std::fabs(r.drift) > r.err)
            std::printf("   %6.2f drift %7.3f err %.3f q %.1f%s\n", r.latG, r.drift, r.err, r.q,
                        std::fabs(r.drift) > r.err ? "  OUTSIDE" : "");
      }
    }
  }
}

// The numbers behind the limb margin of map coverage; prints a table, checks nothing.
TEST(MapDriftTruth, DISABLED_Measure) {
  {
    TMapFixture f;
    const QString a = MakeMapOfNight(f, "c1_", kJD, jupitertruth::CloudsAt);
    const QString b = MakeMapOfNight(f, "c2_", SecondNight(), jupitertruth::CloudsAt);
    ASSERT_FALSE(a.isEmpty() || b.isEmpty());
    Summarise("clouds, maps, defaults", Extract(f.DataPath(), a, b, {}, nullptr), CloudTruth);
    QStringList pr;
    Summarise("clouds, images 4, defaults", Extract(f.DataPath(), f.ImsPath("c1_4"), f.ImsPath("c2_4"), {}, &pr),
              CloudTruth);
    std::printf("%s\n", pr.join('\n').toStdString().c_str());
    for (const TRecord& r : Extract(f.DataPath(), a, b, {}, nullptr)) {
      const auto t = CloudTruth(r.latG);
      if (!t || std::fabs(r.drift - *t) > r.err)
        std::printf("   map %6.1f drift %7.3f truth %7.3f err %.3f q %.1f\n", r.latG, r.drift, t ? *t : NAN, r.err,
                    r.q);
    }
  }
  {
    TMapFixture f;
    const double spotLon = f.CM2(kJD) + 20;
    const auto spots = [spotLon](double l, double b, double d) { return jupitertruth::SpotsAt(l, b, d, spotLon); };
    const QString a = MakeMapOfNight(f, "s1_", kJD, spots);
    const QString b = MakeMapOfNight(f, "s2_", SecondNight(), spots);
    ASSERT_FALSE(a.isEmpty() || b.isEmpty());
    const auto spotTruth = [](double latG) -> std::optional<double> {
      for (int s = 0; s < 2; ++s)
        if (std::fabs(latG - jupitertruth::kSpotLatitude[s]) <= 2.5) return jupitertruth::kSpotDrift[s];
      return std::nullopt;
    };
    const auto show = [&](const char* title, const std::vector<TRecord>& rs) {
      Summarise(title, rs, spotTruth);
      for (const TRecord& r : rs) std::printf("   %6.1f drift %7.3f err %.3f q %.1f\n", r.latG, r.drift, r.err, r.q);
    };
    QStringList protocol;
    show("spots, maps, defaults", Extract(f.DataPath(), a, b, {}, nullptr));
    const auto limited = [](TClassConfigDriftExtraction& s) {
      s.mData.mLatFromDeg = -30;
      s.mData.mLatToDeg = 30;
    };
    show("spots, maps, -30..30", Extract(f.DataPath(), a, b, limited, &protocol));
    std::printf("%s\n", protocol.mid(protocol.size() - 4).join('\n').toStdString().c_str());
    const auto limitedQ1 = [](TClassConfigDriftExtraction& s) {
      s.mData.mLatFromDeg = -30;
      s.mData.mLatToDeg = 30;
      s.mData.mMinSignifikanz = 1.0;
    };
    show("spots, maps, -30..30, q>1", Extract(f.DataPath(), a, b, limitedQ1, nullptr));
    show("spots, images 4, -30..30", Extract(f.DataPath(), f.ImsPath("s1_4"), f.ImsPath("s2_4"), limited, nullptr));
    show("spots, images 4, -30..30 q>1",
         Extract(f.DataPath(), f.ImsPath("s1_4"), f.ImsPath("s2_4"), limitedQ1, nullptr));
  }
}

namespace {

// One night of eight images ten minutes apart through the map window.
QString MapNightThroughWindow(TMapFixture& f, const QString& name, double jd0, const TSurfaceAtDays& surface,
                              const jupitertruth::TCamera& camera) {
  f.Map().ResetData();
  jupitertruth::AddNight(f, name, jd0, 8, 10, surface, camera);
  QStringList ims;
  for (int i = 0; i < 8; ++i) ims << f.ImsPath(name + QString::number(i));
  return jupitertruth::MapThroughWindow(f, ims, name);
}

// Two nights of the cloud set through the map window and then the
// drift-extraction window, every setting at its default: the drifts of the
// file it writes. Each must lie within its stated error of the truth, and
// plain regions must give none.
std::vector<TRecord> RoadThroughBothWindows(const jupitertruth::TCamera& camera) {
  TMapFixture f;
  const QString a = MapNightThroughWindow(f, QStringLiteral("first"), kJD, jupitertruth::CloudsAt, camera);
  const QString b = MapNightThroughWindow(f, QStringLiteral("second"), SecondNight(), jupitertruth::CloudsAt, camera);
  if (a.isEmpty() || b.isEmpty()) {
    ADD_FAILURE() << "the maps were not made";
    return {};
  }
  const std::vector<TRecord> out = jupitertruth::ExtractThroughWindow(f, a, b);
  for (const TRecord& r : out) {
    if (!jupitertruth::IsStructured(r.latG)) {
      ADD_FAILURE() << "a drift of " << r.drift << " at " << r.latG << ", where nothing moves along the circle";
      continue;
    }
    EXPECT_NEAR(r.drift, jupitertruth::TruthDrift(r.latG), r.err) << "latitude " << r.latG << ", q " << r.q;
  }
  return out;
}

}  // namespace

// Discs darker at the limb (Minnaert k 0.75): the disc's own fall-off,
// alike in both maps, is taken out before the maps are compared; the clouds
// of this set are faint, and what stands above the least contrast once the
// fall-off is gone must give true drifts.
TEST(MapDriftTruth, DefaultRoadThroughBothWindowsGivesTrueDriftsOrNone) {
  RoadThroughBothWindows(jupitertruth::TCamera{});
}

// Discs without limb darkening: no drift from the blurred rim of a disc,
// which both maps show at the same longitudes. The clouds of this set are
// faint: 16 latitudes span the default least contrast with their broad
// features counted; MapDriftLawTable holds the counts of flat discs with
// brighter features.
TEST(MapDriftTruth, FlatDiscsRoadThroughBothWindowsGivesTrueDrifts) {
  jupitertruth::TCamera camera;
  camera.minnaertK = 0.5;
  EXPECT_GE(RoadThroughBothWindows(camera).size(), 14u);
}

// Two nights that show the same meridians must not carry the same noise:
// pairs would then match their noise at shift 0 and hide every drift.
TEST(MapDriftTruth, EachRenderedNightHasItsOwnNoise) {
  TMapFixture f;
  const auto still = [](double, double, double) { return 30000.0; };
  jupitertruth::AddNight(f, QStringLiteral("a"), kJD, 1, 10, still);
  jupitertruth::AddNight(f, QStringLiteral("b"), SecondNight(), 1, 10, still);
  const QImage a(f.DataPath() + QStringLiteral("a0.png")), b(f.DataPath() + QStringLiteral("b0.png"));
  ASSERT_FALSE(a.isNull() || b.isNull());
  ASSERT_EQ(a.size(), b.size());
  int disc = 0, same = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const quint16 va = a.pixelColor(x, y).rgba64().red(), vb = b.pixelColor(x, y).rgba64().red();
      if (va < 10000) continue;  // the sky
      ++disc;
      same += va == vb;
    }
  ASSERT_GT(disc, 10000);
  // Independent noise of about 330 levels leaves about one pixel in 800 equal.
  EXPECT_LT(same, disc / 50) << same << " of " << disc << " disc pixels alike";
}

// Two images whose windows both span the whole circle, the second taken 65
// degrees of rotation later: where the second image's share of the map ends
// at its limb, the map holds the mean of the first image's clear view and the
// second one's rim. A point counts only where no image it took saw it at its
// rim (emission cosine below 0.1); with the optimal windows the second image
// takes no part there and the first image's view counts.
TEST(MapDriftTruth, MapCoverageEndsWhereAnImageOfTheMeanSawItsRim) {
  const double later = kJD + 65.0 / 360 * 0.4136879;
  for (const bool optimal : {false, true}) {
    TMapFixture f;
    f.AddImage(QStringLiteral("first"), kJD, [](double, double) { return 30000.0; });
    f.AddImage(QStringLiteral("second"), later, [](double, double) { return 30000.0; });
    if (optimal) SetOptimalLongitudes(f.Map());
    TClassMapComputation engine(f.Config(), nullptr);
    ImageT map;
    QString error;
    ASSERT_TRUE(engine.getImage(map, false, false, error)) << error.toStdString();
    const TClassGraphicTransformation& t = *engine.mTransformation;
    const double cm2 = f.CM2(later);
    // Degrees from the second image's central meridian at the equator: its
    // emission cosine about 0.05, 0.07 (both within 25 degrees of the
    // first image's centre), 0.17 and 0.26.
    const struct {
      double fromCM2;
      bool shownWhole;
    } cases[] = {{-87, false}, {-86, false}, {-80, true}, {-75, true}};
    for (const auto& c : cases) {
      double x = 0, y = 0;
      ASSERT_TRUE(GetMapCoordinates(Mod360(cm2 + c.fromCM2), 0, t.MapParameters(), x, y));
      EXPECT_EQ(t.IsMapPointValid(x + t.mData.mGraRect.mLeft, y + t.mData.mGraRect.mTop), optimal || c.shownWhole)
          << c.fromCM2 << " degrees from the second image's central meridian, "
          << (optimal ? "optimal windows" : "whole windows");
    }
  }
}

// A map counts as showing a point only where its image saw the surface at
// most about 75 degrees from straight on; the map itself keeps its samples up
// to the limb.
TEST(MapDriftTruth, MapCoverageEndsShortOfTheLimb) {
  TMapFixture f;
  f.AddImage(QStringLiteral("one"), kJD, [](double, double) { return 30000.0; });
  TClassMapComputation engine(f.Config(), nullptr);
  ImageT map;
  QString error;
  ASSERT_TRUE(engine.getImage(map, false, false, error)) << error.toStdString();
  const TClassGraphicTransformation& t = *engine.mTransformation;
  TClassEphem ephem(_Jupiter, kJD, 15, 50, _PlanetEarth, false);
  const double cm = ephem.mParameter->mL02Deg, dej = ephem.mParameter->mDejDeg * M_PI / 180;
  const struct {
    double fromCM, lat;
    bool shown;
  } cases[] = {{0, 0, true},    {70, 0, true},   {-70, 0, true},   {74, 0, true},   {77, 0, false},
               {-80, 0, false}, {89, 0, false},  {0, -70, true},   {0, -80, false}, {100, 0, false},
               {45, 60, true},  {75, 60, false}, {-75, -60, false}};
  for (const auto& c : cases) {
    // The emission cosine of the case, for the message.
    const double mu = std::cos(c.lat * M_PI / 180) * std::cos(c.fromCM * M_PI / 180) * std::cos(dej) +
                      std::sin(c.lat * M_PI / 180) * std::sin(dej);
    double x = 0, y = 0;
    ASSERT_TRUE(GetMapCoordinates(Mod360(cm + c.fromCM), c.lat, t.MapParameters(), x, y));
    EXPECT_EQ(t.IsMapPointValid(x + t.mData.mGraRect.mLeft, y + t.mData.mGraRect.mTop), c.shown)
        << c.fromCM << " degrees from the central meridian at latitude " << c.lat << " (cosine " << mu << ")";
  }
}
