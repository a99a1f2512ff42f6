#include "drift_truth_road.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>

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
#include "views/ui/file_choosers.h"

using maptest::kJD;

namespace jupitertruth {

namespace {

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
    out.push_back({r->GetPlanetographicLatitudeInDeg(), r->mData.Value(0), r->mData.Value(2), r->mData.Value(5),
                   r->mData.Value(1)});
  }
  file.CloseDriftDataFile();
  return out;
}

}  // namespace

double SecondNight() {
  maptest::TMapFixture f;
  double jd = kJD + 5 * 0.4136879;
  for (int i = 0; i < 3; ++i) jd += std::remainder(f.CM2(kJD) - f.CM2(jd), 360.0) / 360.0 * 0.4136879;
  return jd;
}

QString MapThroughWindow(maptest::TMapFixture& f, const QStringList& imsFiles, const QString& name,
                         const std::function<void(TDialogMapComputation&)>& prepare) {
  f.Map().ResetData();
  TDialogMapComputation w(nullptr, f.Config(), nullptr, {});
  QStringList problems;
  w.mShowError = [&](const QString& t) { problems << t; };
  w.mShowWarning = [&](const QString& t) { problems << t; };
  w.mAskYesNo = [](const QString&, bool) { return true; };
  w.mShowMap = [](const QString&) {};
  for (const QString& file : imsFiles)
    if (!w.AddImageMeasurement(file)) return {};
  w.SetOptimalLongitudesClick();
  if (prepare) prepare(w);
  const QString map = f.DataPath() + name + QStringLiteral(".png");
  w.MapFile->setText(map);
  w.CompileMapClick();
  if (!testutil::WaitFor([&] { return !w.IsRunning(); }, 120000) || !w.RetStr().isEmpty() || !problems.isEmpty())
    return {};
  return map;
}

std::vector<TRecord> ExtractThroughWindow(maptest::TMapFixture& f, const QString& a, const QString& b,
                                          const std::function<void(TClassConfigDriftExtraction&)>& tweak,
                                          QStringList* protocol) {
  std::vector<TRecord> out;
  SetProgramSoundHook([](TProgramSound) {});
  QStringList opened;
  TViewerOpeners openers;
  openers.driftData = [&](const QString& name) { opened << name; };
  SetViewerOpeners(openers);
  TClassConfig& config = f.Config();
  TClassConfigDriftExtraction& settings = *config.Data(_Jupiter).mDriftExtractionConfig;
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
  if (tweak) tweak(s);
  TProgress progress;
  QStringList lines;
  TClassDriftExtractionRun run(
      config, progress, [&](const QString& l) { lines << l; }, false, false);
  const bool ok = run.Execute();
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
