// Whole-file export of 100,000 measurements in each export format: reading
// the records, making their texts and writing the file. Anchor in the same
// run: reading the record file's bytes and writing the export's bytes back
// with one fwrite, the I/O such an export cannot avoid.

#include <benchmark/benchmark.h>

#include "bench_record_material.h"
#include "records/record_file_export.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

// Measures the export of one source file in four formats through the common function
// RecordFileExportBench. Each iteration exports the file, reads the result back untimed, then
// times the anchor with exactly those bytes. Only the export is reported as the iteration's time;
// the anchor enters through the counter ratio_vs_io. SourceFile creates the input on its first
// call, before the timed loop.
constexpr int kRecords = 100000;

QTemporaryDir& Dir() { return BenchRecordDir(); }

// The measurement file, written once.
const QString& SourceFile() {
  static const QString name = [] {
    const QString file = Dir().filePath(QStringLiteral("bench.mea"));
    BenchWriteMeasurementFile(file, kRecords, [](int i) {
      TClassObjectPositionMeasurement m = BenchMeasurement(2455000.5 + i * 1e-3, i * 0.37);
      // The comma and the quotes are characters that a CSV field cannot hold without quoting, so
      // that format has extra work in each row.
      m.mData.mNote_WIDE.SetText(QStringLiteral("image 17, \"good\""));
      m.mData.mLat = -22.5f;
      return m;
    });
    return file;
  }();
  return name;
}

QByteArray ReadAll(const QString& name) {
  QFile f(name);
  // A file that cannot be opened gives an empty array, which the loop reports as an error when it
  // concerns the source.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void RecordFileExportBench(benchmark::State& state, TExportType type) {
  TClassObjectFileMEA file(_Jupiter, SourceFile(), true, false, false);
  TClassVisibilityMeasurementsColumns columns(_Jupiter, false, true);
  TExportContext context;
  context.skipOverwriteQuestions = true;
  TRecordExportJob job;
  job.exportType = type;
  job.destDir = Dir().filePath(QStringLiteral("out"));
  job.columns = &columns;
  job.captions.text = [](TStringID) { return QStringLiteral("COLUMN"); };
  // Constant texts keep date formatting out of the measurement.
  job.texts.dateText = [](double) { return QStringLiteral("2024-01-05"); };
  job.texts.utText = [](double) { return QStringLiteral("21:14.3"); };
  const QString out = GetExportFileName(file, context, job.destDir, type);
  const QString anchorFile = Dir().filePath(QStringLiteral("anchor.out"));
  double exportSeconds = 0, anchorSeconds = 0;
  for (auto _ : state) {
    // overwriteAll starts as true because the output of the previous iteration is still there.
    bool abbruch = false, overwriteAll = true;
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = ExportSelectedObjectsTo(file, context, job, abbruch, overwriteAll);
    const auto t1 = std::chrono::steady_clock::now();
    // Read between t1 and t2, so it counts neither as export nor as anchor time. It gives the
    // anchor the right number of bytes to write.
    const QByteArray written = ReadAll(out);
    const auto t2 = std::chrono::steady_clock::now();
    const QByteArray source = ReadAll(SourceFile());
    FILE* f = std::fopen(QFile::encodeName(anchorFile).constData(), "wb");
    std::fwrite(written.constData(), 1, size_t(written.size()), f);
    std::fclose(f);
    const auto t3 = std::chrono::steady_clock::now();
    if (!ok || source.isEmpty()) state.SkipWithError("export failed");
    exportSeconds += std::chrono::duration<double>(t1 - t0).count();
    anchorSeconds += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["rows_per_s"] = double(kRecords) * double(state.iterations()) / exportSeconds;
  // A ratio of the sums, not a mean of ratios: 0.9 s of exports against 0.3 s of anchors gives 3,
  // and three iterations then make about 333,333 rows per second.
  state.counters["ratio_vs_io"] = exportSeconds / anchorSeconds;
}

}  // namespace

static void BM_RecordFileExportPrintable(benchmark::State& s) { RecordFileExportBench(s, _ExportPRT); }
static void BM_RecordFileExportFixedText(benchmark::State& s) { RecordFileExportBench(s, _ExportTXT); }
static void BM_RecordFileExportCsv(benchmark::State& s) { RecordFileExportBench(s, _ExportCSV); }
static void BM_RecordFileExportDbf(benchmark::State& s) { RecordFileExportBench(s, _ExportDBF); }
// Manual time is required here; otherwise the reading back and the anchor's own I/O would be part
// of the reported time.
BENCHMARK(BM_RecordFileExportPrintable)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordFileExportFixedText)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordFileExportCsv)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordFileExportDbf)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
