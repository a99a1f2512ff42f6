// A position chart of 20 selection files of 5,000 records each, beside its
// anchor: the same records read with the record-file reader and as many
// markers drawn straight with QPainter.

#include <benchmark/benchmark.h>

#include "bench_charts.h"
#include "bench_record_material.h"
#include "charts/position_chart.h"
#include "records/selection_record.h"
#include "settings/config.h"

#include <QPainter>

namespace {

// Times a position chart against a bare read-and-draw loop over identical input. ChartFolder
// writes the record files on its first call and returns the same folder afterwards.
// FillChartSettings enters those files in a chart's settings, while AnchorReadAndDraw opens them
// itself. Two benchmarks time one side each, and the goal benchmark hands both to PairedChart in a
// single run.
constexpr int kFiles = 20;
constexpr int kRecords = 5000;
constexpr double kJ0 = 2460000.5;

QString ChartFile(int i) { return QStringLiteral("chart%1.wse").arg(i, 2, 10, QLatin1Char('0')); }

// The static is initialised by the lambda on the first call only. The path keeps its trailing
// slash because callers append file names directly.
const QString& ChartFolder() {
  static const QString folder = [] {
    const QString dir = BenchRecordDir().path() + QStringLiteral("/charts/");
    QDir().mkpath(dir);
    for (int f = 0; f < kFiles; ++f) {
      TClassObjectFileWSE file(_Jupiter, dir + ChartFile(f), false, true, false);
      file.OpenObjectFile();
      for (int i = 0; i < kRecords; ++i) {
        TClassObjectPositionSelection r(_Jupiter, _PlanetEarth);
        r.mData.mRecordType = _SelectionRecord;
        // Files interleave over the same 350 days: the largest file offset, 19 * 0.003 = 0.057,
        // stays below the record step of 0.07, so no two records share a date.
        r.SetJulianDate(kJ0 + i * 0.07 + f * 0.003);
        // Systems 1 to 3 get the same longitude; record 50 of file 1 gives 365 + 11 = 376, stored
        // as 16.
        for (int s = 1; s <= 3; ++s) r.SetLongitudeInSystem(s, std::fmod(i * 7.3 + f * 11.0, 360.0), true);
        file.AppendObject(r);
      }
      file.CloseObjectFile();
    }
    return dir;
  }();
  return folder;
}

void FillChartSettings(TClassConfigGraphic& settings) {
  settings.mData.mPlanet = _Jupiter;
  settings.mSelectionsFilesDirRelativ_WIDE = ChartFolder();
  settings.mModData.mData.mSelJDFromMin = settings.mModData.mData.mSelJDToMax = true;
  for (int f = 0; f < kFiles; ++f) {
    auto e = std::make_unique<TClassGraFilesListElement>();
    e->mData.mUse = true;
    // Position indexes count from 1, so file 0 gets index 1.
    e->mData.mFilePositionIndex = f + 1;
    e->mFileType = _ftTaliskorWse;
    e->mFileName_WIDE = ChartFile(f);
    settings.mDataFilesList.push_back(std::move(e));
  }
}

void BM_PositionChart(benchmark::State& state) {
  EnsureGuiApplication();
  TClassConfig config(false, false);
  TClassConfigGraphic settings(_Jupiter);
  FillChartSettings(settings);
  TClassGraphic chart(config, _Jupiter, nullptr);
  for (auto _ : state) DrawChartOnce(chart, settings);
  state.SetItemsProcessed(state.iterations() * kFiles * kRecords);
}
BENCHMARK(BM_PositionChart)->Unit(benchmark::kMillisecond);

// Anchor: every record read through the reader and a marker drawn for it.
void AnchorReadAndDraw() {
  const QString& folder = ChartFolder();
  QImage image(760, 440, QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(QPen(Qt::red, 1));
  p.setBrush(Qt::red);
  for (int f = 0; f < kFiles; ++f) {
    TClassObjectFileWSE file(_Jupiter, folder + ChartFile(f), true, false, false);
    file.OpenObjectFileForRead();
    file.SeekObjectFile(0);
    for (int i = 0; i < file.GetLength(); ++i) {
      auto r = file.ReadObjectPosition(true);
      if (!r) break;
      // The cast drops the day fraction before doubling: day 349 gives 698 % 680 = 18, so x is 58.
      // The modulo keeps x at 718 or less, inside the 760-pixel image.
      const int x = 40 + int(r->GetJulianDate() - kJ0) * 2 % 680;
      const int y = 20 + int(r->GetLongitudeInSystem(1, true)) % 380;
      p.drawRect(x - 2, y - 2, 4, 4);
    }
    file.CloseObjectFile();
  }
  benchmark::DoNotOptimize(image.bits());
}

void BM_PositionChartAnchorReadAndDraw(benchmark::State& state) {
  EnsureGuiApplication();
  for (auto _ : state) AnchorReadAndDraw();
  state.SetItemsProcessed(state.iterations() * kFiles * kRecords);
}
BENCHMARK(BM_PositionChartAnchorReadAndDraw)->Unit(benchmark::kMillisecond);

void Goal_PositionChart_vs_ReadAndDraw(benchmark::State& state) {
  EnsureGuiApplication();
  TClassConfig config(false, false);
  TClassConfigGraphic settings(_Jupiter);
  FillChartSettings(settings);
  TClassGraphic chart(config, _Jupiter, nullptr);
  PairedChart(state, 1.5, chart, settings, AnchorReadAndDraw);
}
BENCHMARK(Goal_PositionChart_vs_ReadAndDraw)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
