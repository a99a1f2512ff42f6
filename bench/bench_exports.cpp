// Exporting 100,000 measurements in each export format, next to its anchor:
// writing the very bytes of the export file row by row with fwrite.

#include <benchmark/benchmark.h>

#include "records/export_writers.h"
#include "records/measurement_record.h"
#include "records/position_modification.h"
#include "records/visibility_columns.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kRows = 100000;

// Cell c of each row belongs to columns[c]; the writers get both side by side.
struct ExportData {
  TExportColumnList columns;
  std::vector<TExportRecordTexts> rows;
};

// The cells of kRows measurements with every column shown, made once.
const ExportData& Data() {
  static const ExportData data = [] {
    ExportData d;
    TClassVisibilityMeasurementsColumns visible(_Jupiter, false, true);
    TClassObjectPositionModification mod(_Jupiter);
    TRecordTextContext texts;
    texts.dateText = [](double) { return QStringLiteral("2024-01-05"); };
    texts.utText = [](double) { return QStringLiteral("21:14.3"); };
    TClassObjectPositionMeasurement m(_Jupiter, _PlanetEarth);
    m.mData.mObjectCode.SetText(QStringLiteral("RP SPOT"));
    m.mData.mRegionCode.SetText(QStringLiteral("E1"));
    // The comma and the quotes are characters that a CSV field has to have quoted.
    m.mData.mNote_WIDE.SetText(QStringLiteral("image 17, \"good\""));
    for (int i = 0; i < kRows; ++i) {
      m.SetJulianDate(2455000.5 + i * 1e-3);
      // The texts are made once, for CSV, and serve all four formats, so the timings compare the
      // writers and not the making of texts.
      d.rows.push_back(m.GetRecordStringList(i + 1, _ExportCSV, visible, mod, nullptr, nullptr, texts));
    }
    // The first row alone sets the widths, at least 8 characters. The type follows the position,
    // not the content: columns 0, 3, 6 and so on are 'C', the others 'N'.
    for (size_t c = 0; c < d.rows[0].size(); ++c) {
      const int width = std::max<int>(8, d.rows[0][c].Text().size());
      d.columns.push_back(TExportColumnDescriptionRecord::Make(QStringLiteral("C%1").arg(c), c % 3 ? 'N' : 'C', width,
                                                               2, QStringLiteral("Column %1").arg(c)));
    }
    return d;
  }();
  return data;
}

QTemporaryDir& Dir() {
  static QTemporaryDir dir;
  return dir;
}

// One whole export through a new writer, in the order open, header, rows, end, close. From the
// second round on the file already exists, so the overwrite question is switched off.
void Export(TExportType type, const QString& fileName) {
  const ExportData& d = Data();
  TExportContext context;
  context.skipOverwriteQuestions = true;
  std::unique_ptr<TExportWriter> writer =
      NewObjectPositionExportWriter(type, context, _odMeasurement, nullptr, nullptr, nullptr);
  bool cancel = false, overwriteAll = true;
  writer->OpenExportFile(fileName, cancel, cancel, overwriteAll);
  writer->WriteHeader(d.columns, kRows, QStringLiteral("/d/x.mea"), kRows, 2460000.5);
  for (const TExportRecordTexts& row : d.rows) writer->WriteRecord(d.columns, row);
  writer->WriteEnd(d.columns, kRows);
  writer->CloseExportFile();
}

// The export's own bytes in rows, written again with fwrite: the I/O floor.
void WriteSameBytes(const QByteArray& bytes, const QString& fileName) {
  FILE* f = std::fopen(QFile::encodeName(fileName).constData(), "wb");
  // The division rounds down, and the loop writes the remainder in extra pieces: 12,345,678 bytes
  // give pieces of 123, and the 45,678 bytes left over take 372 more calls, the last of 45 bytes.
  // The file must hold at least kRows bytes, or the step would be 0.
  const qsizetype row = bytes.size() / kRows;
  for (qsizetype at = 0; at < bytes.size(); at += row)
    std::fwrite(bytes.constData() + at, 1, size_t(std::min(row, bytes.size() - at)), f);
  std::fclose(f);
}

void ExportBench(benchmark::State& state, TExportType type) {
  const QString file = Dir().filePath(QStringLiteral("bench_%1.out").arg(int(type)));
  const QString anchorFile = Dir().filePath(QStringLiteral("anchor_%1.out").arg(int(type)));
  // Builds the rows here; otherwise the first export's time would include making them.
  Data();
  double writer = 0, anchor = 0;
  QByteArray bytes;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Export(type, file);
    auto t1 = std::chrono::steady_clock::now();
    // Read back once, between the two timings, so neither includes it; later rounds write the
    // bytes of the first export again.
    if (bytes.isEmpty()) {
      QFile f(file);
      f.open(QIODevice::ReadOnly);
      bytes = f.readAll();
    }
    auto t2 = std::chrono::steady_clock::now();
    WriteSameBytes(bytes, anchorFile);
    auto t3 = std::chrono::steady_clock::now();
    writer += std::chrono::duration<double>(t1 - t0).count();
    anchor += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  // Both counters use sums over all rounds, so the ratio is that of the total times, not a mean of
  // the rounds' ratios.
  state.counters["rows_per_s"] = double(kRows) * double(state.iterations()) / writer;
  state.counters["ratio_vs_fwrite"] = writer / anchor;
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

}  // namespace

static void BM_ExportPrintable(benchmark::State& s) { ExportBench(s, _ExportPRT); }
static void BM_ExportFixedText(benchmark::State& s) { ExportBench(s, _ExportTXT); }
static void BM_ExportCsv(benchmark::State& s) { ExportBench(s, _ExportCSV); }
static void BM_ExportDbf(benchmark::State& s) { ExportBench(s, _ExportDBF); }
// Manual time makes the library take the export's seconds set in each round; its own clock would
// count the anchor and the reading back as well.
BENCHMARK(BM_ExportPrintable)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportFixedText)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsv)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportDbf)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
