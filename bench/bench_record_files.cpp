// Record files on disk: a scan of a 100,000-record measurement file, the
// search for an equal record in an unsorted file, and appending image
// references; each beside a plain read (or write) of the same bytes.

#include <benchmark/benchmark.h>

#include "bench_record_material.h"
#include "records/image_references.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>

namespace {

// Times three uses of record files: scanning, searching and appending references. The scan and the
// search use the file that ScanFile writes once, and the scan's anchor reads that file's bytes.
// The two append benchmarks build their entries from ReferenceSettings before the timed loop, so
// that only file work is compared. Paired benchmarks count the same items, which makes their rates
// comparable.
constexpr int kScanRecords = 100000;

QTemporaryDir& BenchDir() { return BenchRecordDir(); }

TClassObjectPositionMeasurement Record(double jd) {
  TClassObjectPositionMeasurement m = BenchMeasurement(jd, jd * 7.3);
  m.mData.mNote_WIDE.SetText(QStringLiteral("image 17"));
  return m;
}

// An unsorted 100,000-record ".mea" file (about 18 MB), written once.
const QString& ScanFile() {
  static const QString name = [] {
    const QString file = BenchDir().filePath(QStringLiteral("scan.mea"));
    // 7919 shares no factor with 100,000, so each date step occurs once: record 13 gives 102947 %
    // 100000 = 2947, or 29.47 days after the start. The largest product, about 792 million, still
    // fits an int.
    BenchWriteMeasurementFile(file, kScanRecords,
                              [](int i) { return Record(2455000.5 + ((i * 7919) % kScanRecords) * 1e-2); });
    return file;
  }();
  return name;
}

void BM_RecordFileScan(benchmark::State& state) {
  const QString& name = ScanFile();
  for (auto _ : state) benchmark::DoNotOptimize(BenchScanMeasurementFile(name));
  state.SetItemsProcessed(state.iterations() * kScanRecords);
}
BENCHMARK(BM_RecordFileScan)->Unit(benchmark::kMillisecond);

// Anchor: the same bytes read in one call and copied once.
void BM_RecordFileScanAnchorReadMemcpy(benchmark::State& state) {
  const QString& name = ScanFile();
  const qint64 size = QFileInfo(name).size();
  // Both buffers are allocated before the loop, leaving only the read and the copy in the
  // measurement.
  QByteArray bytes(size, Qt::Uninitialized);
  QByteArray target(size, Qt::Uninitialized);
  for (auto _ : state) {
    const qint64 got = BenchReadFileBytes(name, bytes);
    // Copies only the bytes actually read, since the rest of the buffer is uninitialised.
    std::memcpy(target.data(), bytes.constData(), size_t(got));
    benchmark::DoNotOptimize(target.data());
  }
  state.SetItemsProcessed(state.iterations() * kScanRecords);
}
BENCHMARK(BM_RecordFileScanAnchorReadMemcpy)->Unit(benchmark::kMillisecond);

void BM_RecordFileObjectExistUnsorted(benchmark::State& state) {
  const QString& name = ScanFile();
  TClassObjectFileMEA file(_Jupiter, name, true, false, false);
  // This date lies 55,000 days before the earliest record, so nothing matches and the search
  // cannot end early at a hit.
  const TClassObjectPositionMeasurement missing = Record(2400000.5);
  for (auto _ : state) {
    int at = 0;
    benchmark::DoNotOptimize(file.ObjectExist(missing, 1e-4, 0.1, 0.1, at));
  }
  state.SetItemsProcessed(state.iterations() * kScanRecords);
}
BENCHMARK(BM_RecordFileObjectExistUnsorted)->Unit(benchmark::kMillisecond);

constexpr int kReferences = 10000;

// The number i makes the image name and the date unique; both append benchmarks use these
// settings.
TClassConfigImageMeasurement ReferenceSettings(int i) {
  TClassConfigImageMeasurement s(_Jupiter);
  s.mImageFileNameRelative_WIDE = QStringLiteral("images\\2024\\jup_%1.png").arg(i);
  s.mMeaFileNameRelative_WIDE = QStringLiteral("refs.mea");
  s.mData.mJD = 2460000.5 + i * 1e-3;
  s.mData.mUmrandung_xOrg = 320 + i % 7;
  s.mData.mUmrandung_yOrg = 240;
  s.mData.mUmrandung_rOrg = 150;
  return s;
}

void BM_ImageReferencesAppend(benchmark::State& state) {
  std::vector<TClassConfigImageMeasurement> settings;
  for (int i = 0; i < kReferences; ++i) settings.push_back(ReferenceSettings(i));
  const QString parent = BenchDir().filePath(QStringLiteral("refs.mea"));
  for (auto _ : state) {
    // Without the removal each iteration would start with the entries of the one before, and the
    // list would grow by 10,000 every time.
    QFile::remove(BenchDir().filePath(QStringLiteral("refs.imr")));
    TClassImageMeasurementReferences refs(_Jupiter, parent);
    refs.ReadReferenceInfoList();
    for (const auto& s : settings) refs.AppendReferenceInfo(s);
  }
  state.SetItemsProcessed(state.iterations() * kReferences);
}
BENCHMARK(BM_ImageReferencesAppend)->Unit(benchmark::kMillisecond);

// Anchor: the same entry bytes appended to a file, one write each.
void BM_ImageReferencesAppendAnchorWrite(benchmark::State& state) {
  std::vector<QByteArray> entries;
  for (int i = 0; i < kReferences; ++i) {
    TBinaryWriter w;
    // A 1, the planet and the running number go in front of the settings' own data in each entry.
    w.Write(uint8_t(1)), w.Write(uint8_t(_Jupiter)), w.Write(uint32_t(i));
    ReferenceSettings(i).WriteData(w);
    entries.push_back(w.TakeData());
  }
  const QString name = BenchDir().filePath(QStringLiteral("anchor.imr"));
  for (auto _ : state) {
    QFile f(name);
    // Unbuffered passes each entry on as a write of its own instead of collecting several, and
    // Truncate starts each iteration with an empty file.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    for (const QByteArray& e : entries) f.write(e);
  }
  state.SetItemsProcessed(state.iterations() * kReferences);
}
BENCHMARK(BM_ImageReferencesAppendAnchorWrite)->Unit(benchmark::kMillisecond);

}  // namespace
