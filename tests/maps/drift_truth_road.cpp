/*
 * Takes painted Jupiter images with a known surface drift through map computation and drift
 * extraction, and compares the result with the truth. RenderNights paints two nights, NightFiles
 * finds their settings files again by name, and MapThroughWindow turns a night into a map. Two
 * maps then go through the extraction window or straight into the run, and both ways read the
 * drift-data file back into the same records. Tally sorts these by whether the truth function
 * gives a drift at their latitude and whether it lies within the stated error.
 */
#include "drift_truth_road.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QImage>

#include <cmath>
#include <cstdio>

#include "base/paths.h"
#include "base/ui/sound_player.h"
#include "driftextract/drift_extraction_run.h"
#include "driftextract/ui/drift_extraction_window.h"
#include "maps/ui/dialog_map_computation.h"
#include "records/drift_data_files.h"
#include "settings/config.h"
#include "settings/config_drift_extraction.h"
#include "settings/config_map_computation.h"
#include "test_util.h"
#include "viewer/graphic_transformation.h"
#include "views/ui/file_choosers.h"

using maptest::kJD;

namespace jupitertruth {

namespace {

// The flag turns false when the file cannot be opened and also when a single record cannot be
// read; the remaining records are still returned in that case.
std::vector<TRecord> ReadRecords(const QString& output, bool& readable) {
  std::vector<TRecord> out;
  TClassOriginalDriftDataFile file(_Jupiter, output, true, false);
  readable = file.IsValid() && file.OpenDriftDataFileForRead();
  if (!readable) return out;
  for (int i = 0; i < file.GetLength(); ++i) {
    const auto r = file.GetDriftDataRecord(i);
    if (!r) {
      readable = false;
      continue;
    }
    // The values are assigned by position, so their order has to follow the order of the fields in
    // TRecord.
    out.push_back({r->GetPlanetographicLatitudeInDeg(), r->mData.Value(0), r->mData.Value(2), r->mData.Value(5),
                   r->mData.Value(1)});
  }
  file.CloseDriftDataFile();
  return out;
}

}  // namespace

// The only place where the name is built, so painting and lookup agree: law 1, seed 7, night 0,
// image 3 gives l1s7n0_3.
QString ImageName(size_t law, uint64_t seed, int night, int i) {
  return QStringLiteral("l%1s%2n%3_%4").arg(law).arg(seed).arg(night).arg(i);
}

void RenderNights(maptest::TMapFixture& f, const std::vector<TLaw>& laws, const std::vector<uint64_t>& seeds,
                  const TSurfaceAtDays& surface, const double nights[2], const TNightShape& shape) {
  constexpr double kSky = 1000;
  for (int night = 0; night < 2; ++night) {
    const double jd0 = nights[night];
    std::vector<uint64_t> chain;
    // The start time in whole minutes goes into the noise seed, so the two nights get different
    // noise from one seed. The unsigned arithmetic may wrap round, which is well defined.
    for (const uint64_t s : seeds) chain.push_back(s * 0x9E3779B97F4A7C15ull + uint64_t(std::llround(jd0 * 1440.0)));
    for (int i = 0; i < shape.images; ++i) {
      // The surface is asked for its state at this many days after kJD. Steps of 10 minutes put
      // image 6 at 60 / 1440, about 0.042 days, after the night's start.
      const double jd = jd0 + i * shape.stepMinutes / 1440.0, days = jd - kJD;
      TClassConfigImageMeasurement ims(_Jupiter);
      // Pixels count from zero, so the middle of a picture of 301 pixels is at 150.
      maptest::FillImageSettings(ims, jd, (shape.size - 1) / 2.0, (shape.size - 1) / 2.0, shape.r);
      // The noise-free pictures depend on time and law but not on the seed, so they are rendered
      // once and shared by all seeds.
      const auto pictures = RenderLaws(
          ims, [&](double lon, double lat) { return surface(lon, lat, days); }, shape.size, kSky, laws,
          TCamera().blurSigma);
      for (size_t si = 0; si < seeds.size(); ++si) {
        // Each image moves the chain on, giving every image its own noise. All laws of that image
        // share the seed, so they differ by the law and not by the draw.
        chain[si] = chain[si] * 1000003u + uint64_t(i) + 1;
        TCamera camera;
        camera.seed = chain[si];
        for (size_t m = 0; m < laws.size(); ++m) {
          const QImage picture = Noised(pictures[m], shape.size, camera);
          f.AddPaintedImage(ImageName(m, seeds[si], night, i), jd, shape.size, shape.r,
                            [&](const TClassConfigImageMeasurement&) { return picture; });
        }
      }
    }
  }
}

QStringList NightFiles(const maptest::TMapFixture& f, size_t law, uint64_t seed, int night, int images) {
  QStringList out;
  for (int i = 0; i < images; ++i) out << f.ImsPath(ImageName(law, seed, night, i));
  return out;
}

// A record falls into the first case that fits: no truth at its latitude, drift outside the stated
// error, or a good record that may count for a spot. The first two also leave a line in the notes.
TTally Tally(const std::vector<TRecord>& records, const TTruth& truthOf, double featureHalfWidth) {
  TTally t;
  for (const TRecord& r : records) {
    ++t.records;
    const auto truth = truthOf(r.latG);
    if (!truth) {
      ++t.plain;
      t.notes += QString::asprintf("  %.1f: %.3f deg/day where nothing drifts along the circle (q %.1f)\n", r.latG,
                                   r.drift, r.q);
      continue;
    }
    // With a truth of 0.25, a drift of 0.30 is outside for a stated error of 0.04 and within for
    // one of 0.06.
    if (std::fabs(r.drift - *truth) > r.err) {
      ++t.outside;
      t.notes += QString::asprintf("  %.1f: %.3f deg/day, truth %.3f, stated error %.3f (q %.1f)\n", r.latG, r.drift,
                                   *truth, r.err, r.q);
      continue;
    }
    for (int s = 0; s < 2; ++s)
      if (std::fabs(r.latG - kSpotLatitude[s]) <= featureHalfWidth) ++t.spot[s];
  }
  return t;
}

QString Line(const char* law, uint64_t seed, const char* kind, const TTally& t) {
  return QString::asprintf(
      "%-16s seed %d %-6s: %3d records, %d outside their stated error, %d where nothing drifts, "
      "spots at %d and %d latitudes",
      law, int(seed), kind, t.records, t.outside, t.plain, t.spot[0], t.spot[1]);
}

// Finds a time about five turns after kJD at which the fixture's CM2 is the same again, so that
// both nights see the same side of the planet.
double SecondNight() {
  maptest::TMapFixture f;
  double jd = kJD + 5 * 0.4136879;
  // The remainder takes the short way round: 1 minus 359 degrees counts as +2, not -358. A lag of
  // 3.6 degrees is 0.01 turn and adds about 0.0041 days. The repeats remove what the approximate
  // turn length leaves over.
  for (int i = 0; i < 3; ++i) jd += std::remainder(f.CM2(kJD) - f.CM2(jd), 360.0) / 360.0 * 0.4136879;
  return jd;
}

// Returns the path of the finished map, or an empty string if an image was refused, the run did
// not end in time or anything was reported.
QString MapThroughWindow(maptest::TMapFixture& f, const QStringList& imsFiles, const QString& name,
                         const std::function<void(TDialogMapComputation&)>& prepare, bool optimalLongitudes) {
  // The fixture's map settings are shared between calls, so values left by an earlier map must go
  // before the window is made.
  f.Map().ResetData();
  TDialogMapComputation w(nullptr, f.Config(), nullptr, {});
  QStringList problems;
  // These hooks stand in for message boxes, which would otherwise wait for a user. Errors and
  // warnings are collected and make the map count as failed, and questions get a yes.
  w.mShowError = [&](const QString& t) { problems << t; };
  w.mShowWarning = [&](const QString& t) { problems << t; };
  w.mAskYesNo = [](const QString&, bool) { return true; };
  w.mShowMap = [](const QString&) {};
  for (const QString& file : imsFiles)
    if (!w.AddImageMeasurement(file)) return {};
  // Needs the images already added, and comes before prepare so that the caller can still change
  // the result.
  if (optimalLongitudes) w.SetOptimalLongitudesClick();
  if (prepare) prepare(w);
  const QString map = f.DataPath() + name + QStringLiteral(".png");
  w.MapFile->setText(map);
  w.CompileMapClick();
  if (!testutil::WaitFor([&] { return !w.IsRunning(); }, 120000) || !w.RetStr().isEmpty() || !problems.isEmpty())
    return {};
  return map;
}

void KeepMaps(const char* variable, const QString& prefix, const QStringList& maps) {
  const QString keep = qEnvironmentVariable(variable);
  // Without the environment variable nothing is kept, which is the normal case.
  if (keep.isEmpty()) return;
  for (const QString& m : maps)
    for (const QString& from : {m, TClassGraphicTransformation::GetTransRefFilename(m)}) {
      const QString to = keep + QLatin1Char('/') + prefix + QFileInfo(from).fileName();
      // QFile::copy does not replace an existing file, so the copy of an earlier run has to be
      // removed first.
      QFile::remove(to);
      QFile::copy(from, to);
    }
}

std::vector<TRecord> ExtractThroughWindow(maptest::TMapFixture& f, const QString& a, const QString& b,
                                          const std::function<void(TClassConfigDriftExtraction&)>& tweak,
                                          QStringList* protocol) {
  std::vector<TRecord> out;
  SetProgramSoundHook([](TProgramSound) {});
  QStringList opened;
  TViewerOpeners openers;
  // Records the file name instead of opening a viewer; the names are compared with the output at
  // the end.
  openers.driftData = [&](const QString& name) { opened << name; };
  SetViewerOpeners(openers);
  TClassConfig& config = f.Config();
  TClassConfigDriftExtraction& settings = *config.Data(_Jupiter).mDriftExtractionConfig;
  // Each run starts from default settings, and the tweak has to be in place before the window is
  // built on this configuration.
  settings.ResetData();
  if (tweak) tweak(settings);
  TDialogDriftExtraction w(nullptr, config, nullptr);
  EXPECT_TRUE(w.SetChosenInput(1, a));
  EXPECT_TRUE(w.SetChosenInput(2, b));
  // A file of its own for every run: the window would ask before replacing one.
  static int runs = 0;
  const QString output = f.DataPath() + QStringLiteral("road%1.ddf").arg(++runs);
  w.mEditOutputFile->setText(output);
  EXPECT_TRUE(w.IsValid()) << w.StatusText().toStdString();
  w.ButtonStartClick();
  const bool ended = testutil::WaitFor([&] { return !w.IsRunning(); }, 300000);
  SetProgramSoundHook({});
  // Hook and openers apply to the whole program, and the opener refers to a local list. Both are
  // reset before the first return below.
  SetViewerOpeners(TViewerOpeners{});
  if (!ended) {
    ADD_FAILURE() << "the run did not end";
    return out;
  }
  EXPECT_TRUE(w.RetStr().isEmpty()) << w.RetStr().toStdString();
  if (protocol) *protocol = w.mProgressProtocol->toPlainText().split(QLatin1Char('\n'));
  bool readable = false;
  out = ReadRecords(output, readable);
  if (!readable) {
    ADD_FAILURE() << "no readable drift-data file";
    return out;
  }
  // The viewer opens on a file with records only.
  EXPECT_EQ(opened, out.empty() ? QStringList{} : QStringList{output});
  return out;
}

// The same extraction without a window. A failure is only printed and gives an empty result, so a
// caller cannot tell it from a run that found nothing.
std::vector<TRecord> Extract(const QString& dataPath, const QString& a, const QString& b,
                             const std::function<void(TClassConfigDriftExtraction&)>& tweak, QStringList* protocol) {
  TClassConfig config(false, false);
  config.mGlobalData.mApplicationPlanet = _Jupiter;
  config.SetDataPath(dataPath);
  TClassConfigDriftExtraction& s = *config.Data(_Jupiter).mDriftExtractionConfig;
  s.mImage1FileNameRelativ_WIDE = ToStoredPath(a);
  s.mImage2FileNameRelativ_WIDE = ToStoredPath(b);
  const QString output = dataPath + QStringLiteral("out.ddf");
  s.mResultFileNameRelativ_WIDE = ToStoredPath(output);
  // The tweak comes after the paths and could overwrite them, but the records are read from the
  // output name chosen above, so it must leave the result file alone.
  if (tweak) tweak(s);
  TProgress progress;
  QStringList lines;
  TClassDriftExtractionRun run(
      config, progress, [&](const QString& l) { lines << l; }, false, false);
  const bool ok = run.Execute();
  // Handed out before the result is checked, so the caller also gets the lines of a failed run.
  if (protocol) *protocol = lines;
  if (!ok) {
    std::printf("run failed: %s\n", run.ErrorText().toStdString().c_str());
    return {};
  }
  bool readable = false;
  std::vector<TRecord> out = ReadRecords(output, readable);
  if (!readable) std::printf("no output: %s\n", output.toStdString().c_str());
  return out;
}

}  // namespace jupitertruth
