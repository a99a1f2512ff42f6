// The test wizard's run over a 100,000-record file with findings in every
// record, next to the record test alone on the same file: the run's memo,
// protocol and summary may cost at most a fifth more.

#include "admin/record_wizard_runs.h"
#include "bench_paired.h"
#include "bench_record_material.h"

namespace {

constexpr int kRecords = 100000;

const QString& FileWithFindings() {
  static const QString name = [] {
    const QString file = BenchRecordDir().filePath(QStringLiteral("wizard_findings.mea"));
    BenchWriteMeasurementFile(file, kRecords, [](int i) {
      TClassObjectPositionMeasurement m = BenchMeasurement(2451545.0 + i * 0.01, i * 1.7);
      // An unknown region and a latitude far off it: findings in every record.
      m.mData.mRegionCode.SetText(QStringLiteral("Q9"));
      m.mData.mLat = 91.0f;
      return m;
    });
    return file;
  }();
  return name;
}

TRecordTextContext Texts() {
  TRecordTextContext t;
  t.dateText = [](double jd) { return QString::number(jd, 'f', 2); };
  t.utText = [](double jd) { return QString::number(jd, 'f', 4); };
  t.text = [](TStringID id) { return QStringLiteral("finding %d of ") + QString::number(int(id)); };
  t.currentPlanet = _Jupiter;
  return t;
}

void BM_TestWizardRunVsRecordTest(benchmark::State& state) {
  const QString file = FileWithFindings();
  TRecordWizardContext ctx;
  ctx.mBody = _Jupiter;
  ctx.mKind = TRecordWizardKind::kMeasurements;
  ctx.mText = [](TStringID id) { return QStringLiteral("text %s ") + QString::number(int(id)); };
  ctx.mPlanetName = [](TPlanet) { return QStringLiteral("Jupiter"); };
  ctx.mRecordTexts = Texts();
  ctx.mCreateObjectFile = [](const QString& name) -> std::unique_ptr<TClassObjectFileAbstract> {
    return std::make_unique<TClassObjectFileMEA>(_Jupiter, name, true, false, false);
  };
  TTestOptions options;
  options.mCheckWarnings = true;
  int findings = 0;
  Paired(
      state, 1.2,
      [&] {
        TRecordWizardLog log;
        TProgress progress;
        const TTestRunResult r = RunRecordTest(ctx, {file}, options, log, progress);
        findings = r.mErrors + r.mWarnings;
        benchmark::DoNotOptimize(log.Protocol().size());
      },
      [&] {
        TClassObjectFileMEA mea(_Jupiter, file, true, false, false);
        QStringList protocol;
        int records = 0, errors = 0, warnings = 0;
        TProgress progress;
        mea.TestRecords(protocol, ctx.mRecordTexts, records, errors, warnings, FillTestSet(options, _Jupiter),
                        progress);
        benchmark::DoNotOptimize(protocol.size());
      });
  state.counters["findings_per_record"] = double(findings) / kRecords;
}
BENCHMARK(BM_TestWizardRunVsRecordTest)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
