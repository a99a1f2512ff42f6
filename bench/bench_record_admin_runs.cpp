// The conversion, comparison, export and list-of-observers runs of the
// administration tools, each next to its engine alone on the same files in
// the same run: the runs' memo, protocol and summary may cost at most a
// fifth more.

#include "admin/observer_report.h"
#include "admin/record_compare_run.h"
#include "admin/record_convert_run.h"
#include "admin/record_export_run.h"
#include "bench_paired.h"
#include "bench_record_material.h"
#include "records/drift_data_export.h"
#include "records/drift_data_files.h"
#include "records/export_columns.h"
#include "records/record_file_compare.h"
#include "records/record_file_export.h"
#include "records/record_file_maintenance.h"
#include "records/single_drift.h"
#include "records/single_drift_file.h"
#include "records/visibility_columns.h"
#include "settings/export_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Measures what the administration runs add to the engines they call. Each benchmark gives Paired
// the limit 1.2 and two lambdas: the first performs a complete run with log and progress, the
// second calls the engine directly on the same input. AdminFile and DriftFile create the input
// before the pairing starts and reuse it later. Context supplies the texts and the file factory,
// and options built outside the lambdas keep both sides working under equal settings.
constexpr int kRecords = 10000;

// mkpath also succeeds when the folder exists, so repeated calls for the same name are fine.
QString Folder(const QString& name) {
  const QString path = BenchRecordDir().filePath(name);
  QDir().mkpath(path);
  return path;
}

// kRecords measurements, shuffled by a step prime to the count.
QString AdminFile(const QString& folder, const QString& name, int step) {
  const QString file = QDir(Folder(folder)).filePath(name);
  // An existing file is returned without looking at its content or at step. A folder and name pair
  // must therefore keep one step, or a later caller gets the order of the first.
  if (QFileInfo::exists(file)) return file;
  BenchWriteMeasurementFile(file, kRecords, [step](int i) {
    // With step 7919 the values of k run 0, 7919, 5838 and so on (2 * 7919 = 15838, modulo 10000),
    // reaching each of the 10,000 numbers once. The record depends on k alone, not on its place i,
    // so files written with steps 1 and 7919 hold equal records in different order.
    const int k = int((int64_t(i) * step) % kRecords);
    TClassObjectPositionMeasurement m = BenchMeasurement(2455000.5 + k * 0.01, k * 7.3);
    // The remainder gives 37 different measurer codes, M0 to M36.
    m.mData.mMeasurerCode_ANSI.SetText(QStringLiteral("M%1").arg(k % 37));
    return m;
  });
  return file;
}

TRecordTextContext Texts() {
  TRecordTextContext t;
  t.dateText = [](double jd) { return QString::number(jd, 'f', 2); };
  t.utText = [](double jd) { return QString::number(jd, 'f', 4); };
  // Each id gets its own text, for example "text %s 12" for id 12.
  t.text = [](TStringID id) { return QStringLiteral("text %s ") + QString::number(int(id)); };
  t.currentPlanet = _Jupiter;
  return t;
}

// All benchmarks here take the default kind, even the drift export, which passes its own kind to
// RunDriftExport separately.
TRecordWizardContext Context(TRecordWizardKind kind = TRecordWizardKind::kMeasurements) {
  TRecordWizardContext ctx;
  ctx.mBody = _Jupiter;
  ctx.mKind = kind;
  ctx.mText = [](TStringID id) { return QStringLiteral("text %s %d ") + QString::number(int(id)); };
  ctx.mPlanetName = [](TPlanet) { return QStringLiteral("Jupiter"); };
  ctx.mRecordTexts = Texts();
  // The factory makes a measurement file whatever the name's extension is, with the same flags the
  // engine sides use for their files. Ownership passes to the caller.
  ctx.mCreateObjectFile = [](const QString& name) -> std::unique_ptr<TClassObjectFileAbstract> {
    return std::make_unique<TClassObjectFileMEA>(_Jupiter, name, true, false, false);
  };
  return ctx;
}

// The export's texts and a CSV export into dest, without questions.
TExportContext CsvExportContext(const TRecordWizardContext& ctx) {
  TExportContext context;
  context.text = ctx.mText;
  context.dateTimeText = [](double jd) { return QString::number(jd, 'f', 4); };
  context.fullDateAndDecimalDayText = context.dateTimeText;
  // Both sides of a pair export one source into one folder over and over, so a question about an
  // existing file would stall the benchmark.
  context.skipOverwriteQuestions = true;
  return context;
}

TExportRunOptions CsvExportOptions(const QString& dest) {
  TExportRunOptions options;
  options.mType = _ExportCSV;
  options.mDestDir = dest;
  return options;
}

void BM_ConversionRunVsWriteToFile(benchmark::State& state) {
  const QString source = AdminFile(QStringLiteral("convert"), QStringLiteral("obs.mea"), 1);
  const QString target = Folder(QStringLiteral("converted"));
  const TRecordWizardContext ctx = Context();
  TConvertOptions options;
  options.mTargetFolder = target;
  // Later rounds write to the same target folder again; this answer lets them replace earlier
  // output. The engine side receives the same callback.
  options.mAskOverwrite = [](const QString&) { return TOverwriteAnswer::YesToAll; };
  Paired(
      state, 1.2,
      [&] {
        TRecordWizardLog log;
        TProgress progress;
        benchmark::DoNotOptimize(RunRecordConversion(ctx, {source}, options, log, progress).mRecordsWritten);
      },
      [&] {
        // The file object is constructed inside the lambda, so this cost counts towards the
        // engine's time.
        TClassObjectFileMEA mea(_Jupiter, source, true, false, false);
        TWriteToFileOptions write;
        write.askOverwrite = options.mAskOverwrite;
        TWriteToFileCounts counts;
        QStringList protocol;
        TProgress progress;
        // Declared inside the lambda so that each round starts with both flags false, whatever the
        // previous round left in them.
        bool overwriteAll = false, abortAll = false;
        mea.WriteToFile(QDir(target).filePath(QStringLiteral("obs.mes")), ctx.mRecordTexts, write, protocol, counts,
                        progress, overwriteAll, abortAll);
        benchmark::DoNotOptimize(counts.numberOfRecords);
      });
}
BENCHMARK(BM_ConversionRunVsWriteToFile)->Unit(benchmark::kMillisecond)->Iterations(5);

// Full comparison of 10,000 against 10,000 shuffled records.
void BM_FullCompareRunVsComparer(benchmark::State& state) {
  const QString a = AdminFile(QStringLiteral("compare1"), QStringLiteral("obs.mea"), 1);
  // The second record here equals record 7919 of the first file, counting from 0, so comparing the
  // files place by place would not pair them up.
  const QString b = AdminFile(QStringLiteral("compare2"), QStringLiteral("obs.mea"), 7919);
  const TRecordWizardContext ctx = Context();
  TClassVisibilityMeasurementsColumns columns(_Jupiter, false, true);
  Paired(
      state, 1.2,
      [&] {
        TRecordWizardLog log;
        TProgress progress;
        benchmark::DoNotOptimize(RunRecordCompare(ctx, {a}, {b}, true, false, columns, log, progress).mFilesCompared);
      },
      [&] {
        TClassObjectFileCompareMes comparer({ctx.mText, ctx.mPlanetName, _Jupiter});
        QStringList protocol, display;
        int compared = 0;
        TProgress progress;
        // The fourth argument, true, asks for the full comparison, which finds equal records
        // regardless of their order.
        benchmark::DoNotOptimize(
            comparer.Compare({a}, {b}, false, true, &columns, protocol, display, compared, progress));
      });
}
BENCHMARK(BM_FullCompareRunVsComparer)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExportRunVsExport(benchmark::State& state) {
  const QString source = AdminFile(QStringLiteral("export"), QStringLiteral("JUPITER.2021.MEA"), 1);
  const QString dest = Folder(QStringLiteral("exported"));
  const TRecordWizardContext ctx = Context();
  TClassVisibilityMeasurementsColumns columns(_Jupiter, false, true);
  TExportContext context = CsvExportContext(ctx);
  TExportRunOptions options = CsvExportOptions(dest);
  // Options and job hold only the address of the columns, so the object has to outlive both
  // lambdas; it is declared before the Paired call for that reason.
  options.mColumns = &columns;
  options.mCaptions = {ctx.mText, QStringLiteral("DD.MM.YYYY"), QStringLiteral("hh:mm")};
  Paired(
      state, 1.2,
      [&] {
        TRecordWizardLog log;
        TProgress progress;
        benchmark::DoNotOptimize(RunRecordExport(ctx, context, {source}, options, log, progress).mExported);
      },
      [&] {
        TClassObjectFileMEA mea(_Jupiter, source, true, false, false);
        // The engine exports a selection, so the whole file is expressed as one covering its full
        // length. The job keeps a pointer to it, which must stay valid until the export returns.
        const TClassSelectionList all = WholeFileSelection(mea.GetLength());
        TRecordExportJob job;
        job.exportType = options.mType;
        job.destDir = dest;
        job.columns = &columns;
        job.selectedRecords = &all;
        job.captions = options.mCaptions;
        job.texts = ctx.mRecordTexts;
        TExportNameRegistry names;
        // A copy, because dbfNames points to a registry that lives for this round only. Setting it
        // in the shared context would leave a dangling pointer for the next round.
        TExportContext c = context;
        c.dbfNames = &names;
        bool abbruch = false, overwriteAll = false;
        benchmark::DoNotOptimize(ExportSelectedObjectsTo(mea, c, job, abbruch, overwriteAll));
      });
}
BENCHMARK(BM_ExportRunVsExport)->Unit(benchmark::kMillisecond)->Iterations(5);

// kRecords drift records of the kind: one per latitude step (drift data and
// averages) or per reference longitude (single drifts).
QString DriftFile(TDriftExportKind kind) {
  // The numeric value of the kind indexes this array, so the entries must stay in the order of the
  // enum. The benchmark's arguments 0, 1 and 2 are the same numbers.
  static const char* const names[] = {"JUPITER.DDF", "JUPITER.DAF", "JUPITER.SDF"};
  const QString file = QDir(Folder(QStringLiteral("drifts"))).filePath(QString::fromLatin1(names[int(kind)]));
  if (QFileInfo::exists(file)) return file;
  if (kind == TDriftExportKind::kSingleDrifts) {
    TClassSingleDriftFile f(_Jupiter, file, false, true);
    f.OpenSingleDriftFileForWrite();
    for (int i = 0; i < kRecords; ++i) {
      TClassClipboardDriftData d(_Jupiter);
      // The step of 0.036 spreads 10,000 reference longitudes over the circle, from 0 to 359.964,
      // without a repeat.
      d.setDrift("RS1WOS", "S3", 2455000.5, 2454990.5, 2455010.5, i * 0.036, -0.125, 2, true, 2455001.5, 2454991.5,
                 2455011.5, -22.5, 0.001, 0.5, 0.01, 0.25, 0.0005, "oval", 40, 35);
      f.AppendSingleDriftRecord(d);
    }
    f.CloseSingleDriftFile();
    return file;
  }
  const bool averages = kind == TDriftExportKind::kDriftAverages;
  // Drift data and averages differ only in the file class and type chosen here; everything after
  // that goes through the common base class.
  std::unique_ptr<TClassDriftDataFile> f;
  if (averages)
    f = std::make_unique<TClassDriftAveragesFile>(_Jupiter, file, false, true);
  else
    f = std::make_unique<TClassOriginalDriftDataFile>(_Jupiter, file, false, true);
  const TDriftDataType type = averages ? _GlobalDriftAverages : _GlobalDrift;
  f->OpenDriftDataFileForWrite();
  // The type and the values 2 and 1 match those given to each record below.
  f->SetDriftDataType(type, 2, 1, 2460000.5, 2460002.5, false, 4);
  for (int i = 0; i < kRecords; ++i) {
    // Latitudes run from -60 to 59.988, record 5000 starting at 0. Each record spans one degree,
    // far more than the step of 0.012, so neighbouring records overlap.
    const double b = -60 + i * 0.012;
    TClassDriftDataRecord r(_Jupiter, type, 2, 1, b, b + 1);
    r.SetGlobalDriftData(0.1 * b, -0.2, 0, 0, 0, 0);
    f->AppendDriftDataRecord(r);
  }
  f->CloseDriftDataFile();
  return file;
}

// The drift kinds (argument: drift data, averages, single drifts) as CSV,
// each run next to the drift exporter alone on the same file.
void BM_DriftExportRunVsExport(benchmark::State& state) {
  const auto kind = TDriftExportKind(state.range(0));
  const QString source = DriftFile(kind);
  const QString dest = Folder(QStringLiteral("drifts_exported"));
  const TRecordWizardContext ctx = Context();
  // Both column sets are made for each kind because the options carry both; the engine side uses
  // just the one that fits.
  TClassVisibilityDriftDataColumns dataColumns(_Jupiter, true);
  TClassVisibilitySingleDriftsColumns singleColumns(_Jupiter, true);
  TExportContext context = CsvExportContext(ctx);
  TExportRunOptions options = CsvExportOptions(dest);
  options.mDriftDataColumns = &dataColumns;
  options.mSingleDriftColumns = &singleColumns;
  Paired(
      state, 1.2,
      [&] {
        TRecordWizardLog log;
        TProgress progress;
        benchmark::DoNotOptimize(RunDriftExport(ctx, kind, context, {source}, options, log, progress).mExported);
      },
      [&] {
        TExportNameRegistry names;
        TExportContext c = context;
        c.dbfNames = &names;
        bool cancel = false, overwriteAll = false;
        TProgress progress;
        // Single drifts have a file class and an exporter of their own, so this branch finishes
        // the round itself. The other two kinds share the code after it.
        if (kind == TDriftExportKind::kSingleDrifts) {
          TClassSingleDriftFile file(_Jupiter, source, true, false);
          const TClassSelectionList all = WholeFileSelection(file.GetLength());
          benchmark::DoNotOptimize(ExportSelectedSingleDriftsTo(file, c, ctx.mRecordTexts, dest, options.mType,
                                                                singleColumns, all, cancel, overwriteAll, &progress));
          return;
        }
        std::unique_ptr<TClassDriftDataFile> file;
        if (kind == TDriftExportKind::kDriftAverages)
          file = std::make_unique<TClassDriftAveragesFile>(_Jupiter, source, true, false);
        else
          file = std::make_unique<TClassOriginalDriftDataFile>(_Jupiter, source, true, false);
        const TClassSelectionList all = WholeFileSelection(file->GetLength());
        benchmark::DoNotOptimize(ExportSelectedDriftDataTo(*file, c, ctx.mRecordTexts, dest, options.mType, dataColumns,
                                                           all, cancel, overwriteAll, &progress));
      });
}
BENCHMARK(BM_DriftExportRunVsExport)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

// The measurer report reads every record; the anchor is the scan of the
// same records alone.
void BM_MeasurerReportVsRecordScan(benchmark::State& state) {
  const QString folder = Folder(QStringLiteral("observers"));
  // These files get a folder to themselves because the report is given a folder, not a list of
  // files; anything else placed there could enter the report but not the anchor's scan. They are
  // written before Paired, outside the measured work.
  for (int i = 0; i < 3; ++i) AdminFile(QStringLiteral("observers"), QStringLiteral("obs%1.mea").arg(i), 1 + 2 * i);
  const TRecordWizardContext ctx = Context();
  TObserverReportRequest request;
  request.mFolder = folder;
  request.mOption = _MeasurerName;
  request.mFullDate = [](double jd) { return QString::number(jd, 'f', 2); };
  Paired(
      state, 1.2,
      [&] {
        TProgress progress;
        benchmark::DoNotOptimize(ObserverReport(ctx, request, progress).size());
      },
      [&] {
        double sum = 0;
        // The anchor reads the same three files, 30,000 records in all, and uses their summed
        // dates to keep the reads from being optimised away.
        for (int i = 0; i < 3; ++i)
          sum += BenchScanMeasurementFile(QDir(folder).filePath(QStringLiteral("obs%1.mea").arg(i)));
        benchmark::DoNotOptimize(sum);
      });
}
BENCHMARK(BM_MeasurerReportVsRecordScan)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
