#include <benchmark/benchmark.h>

#include "base/binary_io.h"
#include "lists/list_paging.h"
#include "lists/list_selection.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

constexpr int kRecords = 200000;
constexpr int kPageRows = 40;  // data rows of a tall list window

// A measurement file of kRecords records, written once per run.
const QString& LargeFile() {
  static QTemporaryDir dir;
  static const QString name = [] {
    const QString file = dir.filePath(QStringLiteral("large.mea"));
    TClassObjectPositionMeasurement m(_Jupiter, _PlanetEarth);
    m.mData.mObjectCode.SetText(QStringLiteral("RP SPOT"));
    TBinaryWriter records;
    for (int i = 0; i < kRecords; ++i) {
      m.SetJulianDate(2455000.5 + i * 1e-3);
      m.WriteToMEAFile(records);
    }
    TObjectFileHeader h;
    std::memcpy(h.mMarker.data(), kObjectFileMarker, 10);
    h.mFileType = _odMeasurement;
    h.mPlanet = _Jupiter;
    h.mNumberOfObjects = kRecords;
    h.mMinJulianDate = 2455000.5;
    h.mMaxJulianDate = 2455000.5 + (kRecords - 1) * 1e-3;
    QFile f(file);
    if (f.open(QIODevice::WriteOnly)) {
      f.write(EncodeObjectFileHeader(h));
      f.write(records.Data());
    }
    return file;
  }();
  return name;
}

}  // namespace

// One key step of a list window: the cursor rule, then the page it shows
// read from the file (opened and closed as the window does).
static void BM_ListPagingKeys(benchmark::State& state) {
  TClassObjectFileMEA file(_Jupiter, LargeFile(), true, false, false);
  const TListView base{file.GetLength(), kPageRows + 1, 0, file.GetLength() - kPageRows};
  TListCursor cursor{0, {}};
  const TListKey keys[] = {TListKey::kPageDown, TListKey::kPageDown, TListKey::kEnd, TListKey::kHome};
  TListView view = base;
  size_t k = 0;
  for (auto _ : state) {
    const TListKeyResult r = ApplyListKey(cursor, keys[k++ % 4], false, view);
    if (r.position >= 0) view.position = r.position;
    const auto page = ReadRecordPage(file, view.position, kPageRows);
    benchmark::DoNotOptimize(page.data());
    if (page.size() != size_t(kPageRows)) state.SkipWithError("short page");
  }
  state.counters["records_in_file"] = file.GetLength();
  state.counters["records_in_memory"] = kPageRows;
}
BENCHMARK(BM_ListPagingKeys)->Unit(benchmark::kMicrosecond);

// Anchor: the same page bytes read raw from the file (open, seek, read, close).
static void BM_ListPagingRawFileAnchor(benchmark::State& state) {
  const QString& name = LargeFile();
  int64_t at = 0;
  for (auto _ : state) {
    QFile f(name);
    f.open(QIODevice::ReadOnly);
    f.seek(kObjectFileHeaderSize + at * kMeasurementRecordSize);
    const QByteArray bytes = f.read(int64_t(kPageRows) * kMeasurementRecordSize);
    benchmark::DoNotOptimize(bytes.constData());
    at = (at + kPageRows) % (kRecords - kPageRows);
  }
}
BENCHMARK(BM_ListPagingRawFileAnchor)->Unit(benchmark::kMicrosecond);

// Anchor: memcpy of one page of record bytes.
static void BM_ListPagingMemcpyAnchor(benchmark::State& state) {
  const QByteArray source(kPageRows * kMeasurementRecordSize, 'x');
  QByteArray target(source.size(), '\0');
  for (auto _ : state) {
    std::memcpy(target.data(), source.constData(), size_t(source.size()));
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_ListPagingMemcpyAnchor)->Unit(benchmark::kMicrosecond);

// Painting asks per cell whether its record is selected: a page of cells
// against a selection of every other record of the file.
static void BM_ListSelectionLookupPerCell(benchmark::State& state) {
  TListSelection s;
  for (int32_t i = 0; i < kRecords; i += 2) s.AppendRangeInOrder(i, i);
  int32_t first = 0;
  for (auto _ : state) {
    int hits = 0;
    for (int row = 0; row < kPageRows; ++row)
      for (int col = 0; col < 16; ++col) hits += s.IsSelected(first + row);
    benchmark::DoNotOptimize(hits);
    first = (first + 7919) % (kRecords - kPageRows);
  }
  state.counters["ranges"] = s.RangeCount();
}
BENCHMARK(BM_ListSelectionLookupPerCell)->Unit(benchmark::kMicrosecond);
