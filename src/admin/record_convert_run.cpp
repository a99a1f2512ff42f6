#include "admin/record_convert_run.h"

#include "base/paths.h"
#include "records/record_file.h"
#include "records/record_file_maintenance.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

QString ConversionTargetFileName(const QString& sourceFileName, const QString& targetFolder, TPlanet body) {
  const QString ext = QFileInfo(sourceFileName).suffix().toLower();
  const bool jupiter = body == _Jupiter, saturn = body == _Saturn;
  // Old extension of Jupiter, of Saturn, and the current one.
  static const struct {
    const char* jupiter;
    const char* saturn;
    const char* current;
  } kKinds[] = {{"mes", "sme", "mea"}, {"zmp", "szm", "cmt"}, {"sel", "sse", "wse"}, {"mit", "smi", "pav"}};
  QString target;
  bool old = false;
  for (const auto& k : kKinds) {
    if (ext == QLatin1String(k.jupiter) || ext == QLatin1String(k.saturn)) {
      target = QLatin1String(k.current);
    } else if (ext == QLatin1String(k.current)) {
      if (jupiter) target = QLatin1String(k.jupiter);
      if (saturn) target = QLatin1String(k.saturn);
      old = true;
    }
  }
  if (target.isEmpty()) return QString();
  const QString fileName = QFileInfo(sourceFileName).fileName();
  const QString base = fileName.left(fileName.indexOf(QLatin1Char('.')));
  QString name = QDir(targetFolder).filePath(base + QLatin1Char('.') + target);
  // The old programs read only short names.
  if (old && (target == QLatin1String("mes") || target == QLatin1String("sme") || target == QLatin1String("zmp") ||
              target == QLatin1String("szm")))
    name = MakeDosFileName(name);
  return name;
}

QStringList ConvertProtocolHead(const TRecordWizardContext& ctx, bool testData, bool repairData) {
  return {ctx.HeadLine(_DlgConverting_32),
          QString(),
          ctx.Text(_DlgConverting_02),
          QString(),
          GetCheckMark(testData) + ctx.TextWithoutAmpersand(_DlgConverting_34),
          GetCheckMark(repairData) + ctx.TextWithoutAmpersand(_DlgConverting_33),
          QString(),
          ProtocolSeparator(),
          QString()};
}

namespace {

void AddBoth(TRecordWizardLog& log, const QString& line) {
  log.AddMemo(line);
  log.AddProtocol(line);
}

QString Num(int n) { return QString::number(n); }

// "Done" to the memo; "OK" to the protocol, on a line of its own after findings.
void FinishStep(const TRecordWizardContext& ctx, TRecordWizardLog& log, bool withFindings) {
  log.AppendToLastMemo(ctx.Text(_DlgConverting_Done));
  if (withFindings)
    log.AddProtocolLines({QString(), QStringLiteral("... ") + ctx.Text(_DlgConverting_OK), QString()});
  else
    log.AppendToLastProtocol(ctx.Text(_DlgConverting_OK));
}

void AddCancelled(const TRecordWizardContext& ctx, TRecordWizardLog& log, bool blankInProtocol) {
  log.AddMemo(QString());
  log.AddMemo(ctx.Text(_DlgConverting_13));
  if (blankInProtocol) log.AddProtocol(QString());
  log.AddProtocol(ctx.Text(_DlgConverting_13));
}

}  // namespace

TConvertRunResult RunRecordConversion(const TRecordWizardContext& ctx, const QStringList& files,
                                      const TConvertOptions& options, TRecordWizardLog& log, TProgress& progress) {
  TConvertRunResult r;
  bool overwriteAll = false;
  bool abortAll = false;
  TObjectTestSet testSet;  // every test
  TWriteToFileOptions writeOptions;
  writeOptions.repairData = options.mRepairData;
  writeOptions.overwritePrompt = true;
  writeOptions.skipOverwriteQuestions = options.mSkipOverwriteQuestions;
  writeOptions.askOverwrite = options.mAskOverwrite;
  // Names cut at the first "." can meet: a target is written once per run.
  QSet<QString> written;

  log.AddMemo(QString());
  log.AddProtocolLines(ConvertProtocolHead(ctx, options.mTestData, options.mRepairData));
  for (int i = 0; i < files.size() && !r.mCancelled; ++i) {
    log.SetFileIndex(i);
    const QString& name = files[i];
    auto file = ctx.mCreateObjectFile(name);
    if (!file || !file->IsValid()) {
      const QString message = file ? UnreadableFileMessage(ctx, *file, name) : ctx.Format(_DlgConverting_15, {name});
      AddBoth(log, QString());
      AddBoth(log, message);
      continue;
    }
    const QString target = ConversionTargetFileName(name, options.mTargetFolder, ctx.mBody);
    if (target.isEmpty()) {
      AddBoth(log, QString());
      AddBoth(log, ctx.Format(_DlgConverting_15, {name}));
      continue;
    }
    const QString targetKey = QFileInfo(target).absoluteFilePath().toLower();
    if (written.contains(targetKey)) {
      AddBoth(log, QString());
      AddBoth(log, ctx.Format(_DlgConverting_14, {name}));
      continue;
    }

    if (options.mTestData) {
      AddBoth(log, ctx.Format(_DlgConverting_26, {name}));
      int records = 0, errors = 0, warnings = 0;
      QStringList lines;
      const bool ok = file->TestRecords(lines, ctx.mRecordTexts, records, errors, warnings, testSet, progress);
      log.AddProtocolLines(std::move(lines));
      r.mErrors += errors;
      r.mWarnings += warnings;
      if (!ok) {
        AddCancelled(ctx, log, false);
        r.mCancelled = true;
        break;
      }
      FinishStep(ctx, log, errors > 0 || warnings > 0);
    }

    AddBoth(log, ctx.Format(options.mRepairData ? _DlgConverting_26a : _DlgConverting_26b, {name, target}));
    TWriteToFileCounts counts;
    QStringList lines;
    bool ok = file->WriteToFile(target, ctx.mRecordTexts, writeOptions, lines, counts, progress, overwriteAll,
                                abortAll);
    log.AddProtocolLines(std::move(lines));
    r.mRecordsWritten += counts.numberOfRecords;
    r.mRepairedErrors += counts.numberOfErrors;
    r.mRecordsNotWritten += counts.numberOfErrorsWhileSaving;
    // Records that could not be written are named and counted; the rest landed.
    if (!ok && !abortAll && counts.numberOfErrorsWhileSaving > 0 &&
        counts.numberOfRecords + counts.numberOfErrorsWhileSaving == file->GetLength())
      ok = true;
    // The target was replaced all the same: the file counts as converted,
    // and what is missing beside it is said.
    if (!ok && !abortAll && counts.sideDataFailed &&
        counts.numberOfRecords + counts.numberOfErrorsWhileSaving == file->GetLength())
      ok = true;
    if (ok) {
      written.insert(targetKey);
      ++r.mConvertedFiles;
      FinishStep(ctx, log, counts.numberOfErrors > 0 || counts.numberOfErrorsWhileSaving > 0 || counts.sideDataFailed);
      if (counts.sideDataFailed) AddBoth(log, ctx.Format(_DlgConvertingSideDataFailed, {target}));
    } else if (abortAll || progress.Stopped()) {
      AddCancelled(ctx, log, true);
      r.mCancelled = true;
    } else {
      AddBoth(log, QString());
      AddBoth(log, ctx.Format(_DlgConverting_14, {name}));
    }
  }

  QStringList summary{ctx.Format(_DlgConverting_21, {Num(r.mConvertedFiles), Num(int(files.size()))}),
                      ctx.Format(_DlgConverting_21d, {Num(r.mRecordsWritten)}),
                      ctx.Format(_DlgConverting_21a, {Num(r.mRecordsNotWritten)})};
  if (options.mTestData)
    summary << ctx.Text(_DlgConverting_DT) << QLatin1Char(' ') + ctx.Format(_DlgConverting_21c, {Num(r.mWarnings)})
            << QLatin1Char(' ') + ctx.Format(_DlgConverting_21a, {Num(r.mErrors)});
  if (options.mRepairData)
    summary << ctx.Text(_DlgConverting_DR) << QLatin1Char(' ') + ctx.Format(_DlgConverting_21b, {Num(r.mRepairedErrors)});
  const QStringList block = QStringList{QString(), ProtocolSeparator(), QString()} + summary;
  for (const QString& l : block) log.AddMemo(l);
  log.AddProtocolLines(block);
  return r;
}
