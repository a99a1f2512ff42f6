// Drift averages and drift-rate charts of 20 drift-data files of 1,800
// records each, beside their anchors: the averaging next to reading the same
// records with the drift-data reader, and the chart next to reading its
// records as often as its passes do and drawing as many markers with QPainter.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QPainter>

#include "base/paths.h"
#include "bench_charts.h"
#include "bench_record_material.h"
#include "driftextract/drift_averaging.h"
#include "driftextract/drift_chart.h"
#include "records/drift_data_files.h"
#include "settings/config.h"
#include "settings/config_drift_extraction_averages.h"

namespace {

// Writer, reader and both settings lists loop over these counts, so each side of a comparison
// handles the same 20 x 1,800 = 36,000 records. The latitudes leave no room for more: index 1,800
// would start at 90°, the pole.
constexpr int kFiles = 20;
constexpr int kRecords = 1800;

// The range count in the name keeps both sets apart in one folder: file 3 is drift03_0.ddf or
// drift03_72.ddf.
QString DriftFile(int i, int ranges) {
  return QStringLiteral("drift%1_%2.ddf").arg(i, 2, 10, QLatin1Char('0')).arg(ranges);
}

// Files of global drifts (ranges 0) or of drifts in that many longitude ranges,
// one record per 0.1° of latitude.
const QString& DriftFolder(int ranges) {
  // Slot 0 holds the global drifts, slot 1 a set with ranges, whatever its count. A run can
  // therefore use one count above 0, here 72: a second one would find the slot filled and its
  // files not written.
  static QString folders[2];
  QString& folder = folders[ranges > 0 ? 1 : 0];
  if (!folder.isEmpty()) return folder;
  folder = BenchRecordDir().path() + QStringLiteral("/drifts/");
  QDir().mkpath(folder);
  const TDriftDataType type = ranges > 0 ? _DriftsInLongitudeRanges : _GlobalDrift;
  for (int f = 0; f < kFiles; ++f) {
    TClassOriginalDriftDataFile file(_Jupiter, folder + DriftFile(f, ranges), false, true);
    file.OpenDriftDataFileForWrite();
    file.SetDriftDataType(type, 3, 3, 2460000.5, 2460002.5, false, 4);
    for (int i = 0; i < kRecords; ++i) {
      // The shift per file is at most 19 * 0.003 = 0.057°, less than the 0.1° step, so no two
      // records share a latitude. The highest is -90 + 179.9 + 0.057 = 89.957°.
      const double b = -90 + i * 0.1 + f * 0.003;
      TClassDriftDataRecord r(_Jupiter, type, 3, 3, b, b);
      if (ranges == 0) r.SetGlobalDriftData(b / 30, b / 30, 0.01, 0, 0.1, 5);
      // With 72 ranges each is 5° wide, the last from 355° to 360°, and all carry the record's one
      // drift; with 0 the loop adds nothing.
      for (int k = 0; k < ranges; ++k)
        r.mListDriftsInLongitudeRanges.push_back(TClassDriftInLongutudeRange::Create(
            k * 360.0 / ranges, (k + 1) * 360.0 / ranges, b / 30, b / 30, 0, _ovLongDriftInCurrentSystem));
      if (ranges > 0) r.mData.SetRangeCount(ranges);
      file.AppendDriftDataRecord(r);
    }
    file.CloseDriftDataFile();
  }
  return folder;
}

// The first call for a set also writes its files, so both benchmarks build their settings, which
// ask for the folder, before they time this.
void ReadAll(int ranges, int passes) {
  const QString& folder = DriftFolder(ranges);
  for (int pass = 0; pass < passes; ++pass)
    for (int f = 0; f < kFiles; ++f) {
      TClassOriginalDriftDataFile file(_Jupiter, folder + DriftFile(f, ranges), true, false);
      file.OpenDriftDataFileForRead();
      while (auto r = file.ReadDriftDataRecord()) benchmark::DoNotOptimize(r.get());
      file.CloseDriftDataFile();
    }
}

void AveragingConfig(TClassConfig& config, int ranges) {
  config.mGlobalData.mApplicationPlanet = _Jupiter;
  TClassConfigDriftExtractionAverages& s = *config.Data(_Jupiter).mDriftExtractionAveragesConfig;
  // The result lies beside the sources but is not one of them, as the list below names each source
  // file.
  s.mOutputFileNameRelativ_WIDE = ToStoredPath(DriftFolder(ranges) + QStringLiteral("mean.daf"));
  s.mSourceFilesList.clear();
  for (int f = 0; f < kFiles; ++f) {
    auto e = std::make_unique<TClassDriftExtractionAveragesFilesListElement>();
    e->mFilePathAndNameRelative_WIDE = ToStoredPath(DriftFolder(ranges) + DriftFile(f, ranges));
    s.mSourceFilesList.push_back(std::move(e));
  }
}

void Goal_DriftAveraging_vs_Reading(benchmark::State& state) {
  const int ranges = int(state.range(0));
  TClassConfig config(false, false);
  AveragingConfig(config, ranges);
  auto ours = [&] {
    TProgress progress;
    TClassDriftAveraging run(config, progress);
    benchmark::DoNotOptimize(run.ComputeDriftAverages());
  };
  // An untimed first run keeps one-time costs out of the rounds.
  ours();
  Paired(state, 2.0, ours, [&] { ReadAll(ranges, 1); });
}
BENCHMARK(Goal_DriftAveraging_vs_Reading)->Arg(0)->Arg(72)->Iterations(7)->Unit(benchmark::kMillisecond);

void ChartSettings(TClassConfigDriftGraphic& s) {
  s.mData.mOutputDriftType = _odtDriftInDegPerDay;
  s.mData.mOutputDriftSystem = 3;
  s.mDataFilesList.clear();
  for (int f = 0; f < kFiles; ++f) {
    auto e = std::make_unique<TClassDriftGraFilesListElement>();
    e->mData.mUse = true;
    e->mData.mFilePositionIndex = f + 1;
    e->mData.mMarkerTypeGlobalDrift = _gdmSquareFull;
    e->mFileType = _ftTaliskorDdf;
    e->mFilePathAndNameRelative_WIDE = ToStoredPath(DriftFolder(0) + DriftFile(f, 0));
    s.mDataFilesList.push_back(std::move(e));
  }
}

// Anchor: the records read twice (the chart's two passes) and a marker drawn for each.
void AnchorReadAndDraw() {
  // The first pass only reads; the loop below is the second and draws as it reads.
  ReadAll(0, 1);
  const QString& folder = DriftFolder(0);
  QImage image(760, 600, QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::black);
  for (int f = 0; f < kFiles; ++f) {
    TClassOriginalDriftDataFile file(_Jupiter, folder + DriftFile(f, 0), true, false);
    file.OpenDriftDataFileForRead();
    while (auto r = file.ReadDriftDataRecord()) {
      // Latitudes from -90° to 90° span x = 40 to 720 in the 760-pixel image. Drifts from -20 to
      // 20 span y = 20 to 520, so a drift of 0 lies at 20 + 20 * 500 / 40 = 270.
      const int x = 40 + int((r->GetPlanetocentricLatitudeInDeg() + 90) * 680 / 180);
      const int y = 20 + int((r->GetGlobalDriftInDegPerDayInSystem(3, 0) + 20) * 500 / 40);
      p.drawRect(x - 2, y - 2, 4, 4);
    }
    file.CloseDriftDataFile();
  }
  benchmark::DoNotOptimize(image.bits());
}

void Goal_DriftChart_vs_ReadAndDraw(benchmark::State& state) {
  EnsureGuiApplication();
  TClassConfig config(false, false);
  config.mGlobalData.mApplicationPlanet = _Jupiter;
  TClassConfigDriftGraphic settings(_Jupiter);
  ChartSettings(settings);
  TClassDriftGraphic chart(config, nullptr);
  PairedChart(state, 1.5, chart, settings, AnchorReadAndDraw);
}
BENCHMARK(Goal_DriftChart_vs_ReadAndDraw)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
