/*
 * Times reading and writing a million measurement records in memory, with plain copies of the same
 * bytes as yardsticks. The read and both copy benchmarks share one lazily built byte buffer, while
 * the write benchmark fills a fresh writer on each pass. All four report records and bytes per
 * second, so a codec's rate can be set directly against its copy's.
 */
#include <benchmark/benchmark.h>

#include "base/binary_io.h"
#include "records/measurement_record.h"

#include <cstring>

namespace {

constexpr int kRecords = 1000000;

// A file body of kRecords measurement records, written once per run.
const QByteArray& RecordBytes() {
  // Built on the first call and then reused; callers fetch it before their timed loop, so building
  // it isn't measured.
  static const QByteArray bytes = [] {
    TClassObjectPositionMeasurement m(_Jupiter, _PlanetEarth);
    m.mData.mObjectCode.SetText(QStringLiteral("RP SPOT"));
    m.mData.mRegionCode.SetText(QStringLiteral("E1"));
    m.mData.mNote_WIDE.SetText(QStringLiteral("image 17"));
    TBinaryWriter w;
    for (int i = 0; i < kRecords; ++i) {
      // Dates step by 0.001 day from 2455000.5, so the last record (i = 999999) holds 2456000.499.
      m.SetJulianDate(2455000.5 + i * 1e-3);
      m.WriteToMEAFile(w);
    }
    return w.TakeData();
  }();
  return bytes;
}

}  // namespace

static void BM_MeasurementRecordsRead(benchmark::State& state) {
  const QByteArray& bytes = RecordBytes();
  TClassObjectPositionMeasurement m(_Jupiter, _PlanetEarth);
  for (auto _ : state) {
    // A new reader on each pass starts again at the first record.
    TBinaryReader in(bytes);
    double sum = 0;
    for (int i = 0; i < kRecords; ++i) {
      m.ReadFromMEAFile(in, true);
      sum += m.GetJulianDate();
    }
    // Using the sum keeps the compiler from discarding the decoding as unused work.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_MeasurementRecordsRead)->Unit(benchmark::kMillisecond);

static void BM_MeasurementRecordsWrite(benchmark::State& state) {
  TClassObjectPositionMeasurement m(_Jupiter, _PlanetEarth);
  m.mData.mObjectCode.SetText(QStringLiteral("RP SPOT"));
  for (auto _ : state) {
    // Starting with an empty writer makes buffer growth part of the measured time.
    TBinaryWriter out;
    for (int i = 0; i < kRecords; ++i) m.WriteToMEAFile(out);
    benchmark::DoNotOptimize(out.Data().constData());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * int64_t(kRecords) * kMeasurementRecordSize);
}
BENCHMARK(BM_MeasurementRecordsWrite)->Unit(benchmark::kMillisecond);

// The anchor of reading: copying the same bytes record by record into a
// buffer whose pages are already in memory.
static void BM_MeasurementRecordsMemcpy(benchmark::State& state) {
  const QByteArray& bytes = RecordBytes();
  QByteArray target(bytes.size(), '\0');
  for (auto _ : state) {
    // Offsets assume that each record takes exactly kMeasurementRecordSize bytes in the buffer;
    // otherwise the copies would miss data or run past its end.
    for (int i = 0; i < kRecords; ++i)
      std::memcpy(target.data() + qsizetype(i) * kMeasurementRecordSize,
                  bytes.constData() + qsizetype(i) * kMeasurementRecordSize, kMeasurementRecordSize);
    benchmark::DoNotOptimize(target.data());
    // Makes the compiler treat the copied bytes as observed, so repeated identical copies aren't
    // dropped.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_MeasurementRecordsMemcpy)->Unit(benchmark::kMillisecond);

// The anchor of writing: the same copy appended record by record to a growing
// buffer, as the writer does.
static void BM_MeasurementRecordsMemcpyAppend(benchmark::State& state) {
  const QByteArray& bytes = RecordBytes();
  for (auto _ : state) {
    QByteArray target;
    for (int i = 0; i < kRecords; ++i)
      target.append(bytes.constData() + qsizetype(i) * kMeasurementRecordSize, kMeasurementRecordSize);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_MeasurementRecordsMemcpyAppend)->Unit(benchmark::kMillisecond);
