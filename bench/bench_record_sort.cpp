// Sorting record files of 100,000 and 1,000,000 measurements by three
// criteria (read, sort in memory, one write through a temporary file with a
// backup), beside reading, copying and writing the same bytes once.

#include <benchmark/benchmark.h>

#include "base/progress.h"
#include "bench_record_material.h"
#include "records/record_file_sort.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kBlock = 100000;

QTemporaryDir& SortDir() { return BenchRecordDir(); }

TClassObjectPositionMeasurement SortRecord(int i) {
  TClassObjectPositionMeasurement m = BenchMeasurement(2455000.5 + ((i * 7919) % kBlock) * 1e-2, i * 7.3);
  m.mData.mLat = float((int64_t(i) * 104729) % 61 - 30);
  return m;
}

// The unsorted bytes of a file of count records (a multiple of kBlock): a
// block written through the file class, repeated.
const QByteArray& UnsortedBytes(int count) {
  static std::map<int, QByteArray> made;
  QByteArray& bytes = made[count];
  if (!bytes.isEmpty()) return bytes;
  const QString block = SortDir().filePath(QStringLiteral("block.mea"));
  BenchWriteMeasurementFile(block, kBlock, SortRecord);
  QFile f(block);
  f.open(QIODevice::ReadOnly);
  const QByteArray blockBytes = f.readAll();
  bytes = blockBytes.left(kObjectFileHeaderSize);
  for (int i = 0; i < count / kBlock; ++i) bytes += blockBytes.mid(kObjectFileHeaderSize);
  const int32_t n = count;
  std::memcpy(bytes.data() + 40, &n, sizeof n);  // the stored record count
  return bytes;
}

QString PutUnsortedFile(int count) {
  const QString name = SortDir().filePath(QStringLiteral("sort.mea"));
  QFile::remove(name);
  QFile f(name);
  f.open(QIODevice::WriteOnly);
  f.write(UnsortedBytes(count));
  return name;
}

void BM_RecordFileSortThreeCriteria(benchmark::State& state) {
  const int count = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const QString name = PutUnsortedFile(count);
    TClassObjectFileMEA file(_Jupiter, name, false, false, false);
    TProgress progress;
    state.ResumeTiming();
    const TSortResult result = file.SortChronologically(_scJD, _scLatitude, _scLongitude, progress);
    if (!result.mOk) state.SkipWithError("sort failed");
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RecordFileSortThreeCriteria)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Anchor: the same bytes read, copied once in memory and written to a new
// file that is synced and renamed over the old one.
void BM_RecordFileSortAnchorReadMemcpyWrite(benchmark::State& state) {
  const int count = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const QString name = PutUnsortedFile(count);
    const QByteArray path = QFile::encodeName(name);
    const QByteArray tmp = path + ".tmp";
    const qint64 size = UnsortedBytes(count).size();
    state.ResumeTiming();
    QByteArray bytes(size, Qt::Uninitialized), copy(size, Qt::Uninitialized);
    const qint64 got = BenchReadFileBytes(name, bytes);
    std::memcpy(copy.data(), bytes.constData(), size_t(got));
    FILE* out = std::fopen(tmp.constData(), "wb");
    std::fwrite(copy.constData(), 1, size_t(got), out);
    std::fflush(out);
    ::fsync(::fileno(out));
    std::fclose(out);
    ::rename(tmp.constData(), path.constData());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RecordFileSortAnchorReadMemcpyWrite)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
