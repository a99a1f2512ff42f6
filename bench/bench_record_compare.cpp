// Comparing two 100,000-record measurement files, in file order and as whole
// files whose second file holds the same records shuffled; beside a plain
// read of both files' bytes and a copy of them.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>

#include "bench_record_material.h"
#include "records/record_file_compare.h"
#include "records/visibility_columns.h"

namespace {

constexpr int kCompareRecords = 100000;

QTemporaryDir& CompareDir() { return BenchRecordDir(); }

TClassObjectPositionMeasurement CompareRecord(int i) {
  TClassObjectPositionMeasurement m = BenchMeasurement(2455000.5 + i * 0.01, i * 7.3);
  m.mData.mLat = float(-20 + i % 40);
  return m;
}

// The same records in file order (step 1) or shuffled (a step prime to the count).
QString CompareFile(const char* name, int step) {
  const QString file = CompareDir().filePath(QString::fromLatin1(name));
  if (QFileInfo::exists(file)) return file;
  BenchWriteMeasurementFile(file, kCompareRecords,
                            [step](int i) { return CompareRecord(int((int64_t(i) * step) % kCompareRecords)); });
  return file;
}

void RunCompare(benchmark::State& state, bool full, int step) {
  const QString a = CompareFile("a.mea", 1);
  const QString b = step == 1 ? CompareFile("b.mea", 1) : CompareFile("shuffled.mea", step);
  TRecordFileCompareContext context;
  context.text = [](TStringID) { return QStringLiteral("%d"); };
  context.currentPlanet = _Jupiter;
  TClassObjectFileCompareMes comparer(context);
  TClassVisibilityMeasurementsColumns columns(_Jupiter, false, true);
  for (auto _ : state) {
    QStringList protocol, display;
    int compared = 0;
    TProgress progress;
    benchmark::DoNotOptimize(comparer.Compare({a}, {b}, false, full, &columns, protocol, display, compared, progress));
    if (protocol.size() != 8) state.SkipWithError("the files should compare as equal");
  }
  state.SetItemsProcessed(state.iterations() * 2 * kCompareRecords);
}

void BM_RecordFileCompareOrdered(benchmark::State& state) { RunCompare(state, false, 1); }
BENCHMARK(BM_RecordFileCompareOrdered)->Unit(benchmark::kMillisecond);

void BM_RecordFileCompareFullShuffled(benchmark::State& state) { RunCompare(state, true, 7919); }
BENCHMARK(BM_RecordFileCompareFullShuffled)->Unit(benchmark::kMillisecond);

// Anchor: both files' bytes read in one call each and copied once.
void BM_RecordFileCompareAnchorReadMemcpy(benchmark::State& state) {
  const QStringList files = {CompareFile("a.mea", 1), CompareFile("shuffled.mea", 7919)};
  for (auto _ : state) {
    for (const QString& name : files) {
      const qint64 size = QFileInfo(name).size();
      QByteArray bytes(size, Qt::Uninitialized), target(size, Qt::Uninitialized);
      const qint64 got = BenchReadFileBytes(name, bytes);
      std::memcpy(target.data(), bytes.constData(), size_t(got));
      benchmark::DoNotOptimize(target.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * 2 * kCompareRecords);
}
BENCHMARK(BM_RecordFileCompareAnchorReadMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
