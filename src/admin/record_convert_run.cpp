/*
 * Converts record files between old and current formats, one after the other, and logs each step
 * to memo and protocol. RunRecordConversion creates a single TConversion and feeds it the names;
 * for each, the target is determined, the records are tested if asked for, and the target is
 * written. The object carries the totals, the targets already written and the overwrite and abort
 * flags from file to file. An unusable source or a failed write costs only that file, whereas a
 * cancelled test or write ends the loop. The summary follows in either case.
 */
#include "admin/record_convert_run.h"

#include "base/paths.h"
#include "records/record_file.h"
#include "records/record_file_maintenance.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

// The extension alone gives the direction: an old one leads to the current format for whatever
// body, a current one needs body to choose between the Jupiter and Saturn names. For example,
// "Obs.2001.MES" has the suffix "mes" and becomes "Obs.mea" in the target folder.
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
  // Set when the source is in the current format, which means that the target is an old one.
  bool old = false;
  // The extensions in the table are all different, so at most one row matches and the loop needs
  // no break.
  for (const auto& k : kKinds) {
    if (ext == QLatin1String(k.jupiter) || ext == QLatin1String(k.saturn)) {
      target = QLatin1String(k.current);
    } else if (ext == QLatin1String(k.current)) {
      // For another body neither line applies; target stays empty and the function returns an
      // empty name below.
      if (jupiter) target = QLatin1String(k.jupiter);
      if (saturn) target = QLatin1String(k.saturn);
      old = true;
    }
  }
  if (target.isEmpty()) return QString();
  const QString fileName = QFileInfo(sourceFileName).fileName();
  // Cuts at the first dot, although suffix() looks at the last one. A dot is certain to exist
  // here, since a name without one has an empty suffix and has already been turned away.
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
  // Relies on the step's opening line still being the last one in the memo, so nothing else may be
  // added to the memo in between.
  log.AppendToLastMemo(ctx.Text(_DlgConverting_Done));
  // Findings have been added to the protocol since the opening line, so an "OK" appended there
  // would end up behind the last finding.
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

// One run's state from file to file, and the steps of one file.
class TConversion {
 public:
  // The context, options, log and progress are kept as references and must outlive the object. The
  // write options are the same for every file and so are filled once.
  TConversion(const TRecordWizardContext& ctx, const TConvertOptions& options, TRecordWizardLog& log,
              TProgress& progress)
      : mCtx(ctx), mOptions(options), mLog(log), mProgress(progress) {
    mWriteOptions.repairData = options.mRepairData;
    mWriteOptions.overwritePrompt = true;
    mWriteOptions.skipOverwriteQuestions = options.mSkipOverwriteQuestions;
    mWriteOptions.askOverwrite = options.mAskOverwrite;
  }

  // Finding the target comes first, so that a source without a usable one is neither tested nor
  // announced. Testing precedes writing and sees the records as they were read.
  void ConvertFile(const QString& name) {
    auto file = mCtx.mCreateObjectFile(name);
    QString target, targetKey;
    if (!FindTarget(file.get(), name, target, targetKey)) return;
    if (mOptions.mTestData && !TestFile(*file, name)) return;
    WriteTarget(*file, name, target, targetKey);
  }

  TConvertRunResult mResult;

 private:
  // The target of a readable source not written yet in this run; otherwise
  // the reason is told and false returned.
  bool FindTarget(const TClassObjectFileAbstract* file, const QString& name, QString& target, QString& targetKey) {
    // Without a file object there is nothing to ask for details, so the general message with the
    // name is used.
    if (!file || !file->IsValid()) {
      const QString message = file ? UnreadableFileMessage(mCtx, *file, name) : mCtx.Format(_DlgConverting_15, {name});
      AddBoth(mLog, QString());
      AddBoth(mLog, message);
      return false;
    }
    target = ConversionTargetFileName(name, mOptions.mTargetFolder, mCtx.mBody);
    if (target.isEmpty()) {
      AddBoth(mLog, QString());
      AddBoth(mLog, mCtx.Format(_DlgConverting_15, {name}));
      return false;
    }
    // Absolute and in lower case, so that two spellings of one path, differing in case or given
    // relative, count as the same target.
    targetKey = QFileInfo(target).absoluteFilePath().toLower();
    // "Obs.1.mes" and "Obs.2.mes" both lead to "Obs.mea"; once the first is written, the second is
    // refused instead of replacing it. Keys enter mWritten only after success, so a failed first
    // file leaves the target free for the second.
    if (mWritten.contains(targetKey)) {
      AddBoth(mLog, QString());
      AddBoth(mLog, mCtx.Format(_DlgConverting_14, {name}));
      return false;
    }
    return true;
  }

  // False when the test was stopped: the run is then cancelled.
  bool TestFile(TClassObjectFileAbstract& file, const QString& name) {
    AddBoth(mLog, mCtx.Format(_DlgConverting_26, {name}));
    int records = 0, errors = 0, warnings = 0;
    QStringList lines;
    // The result tells only whether the test ran to its end. Errors found do not hold the file
    // back: they are counted and the conversion goes on.
    const bool ok = file.TestRecords(lines, mCtx.mRecordTexts, records, errors, warnings, mTestSet, mProgress);
    mLog.AddProtocolLines(std::move(lines));
    mResult.mErrors += errors;
    mResult.mWarnings += warnings;
    if (!ok) {
      AddCancelled(mCtx, mLog, false);
      mResult.mCancelled = true;
      return false;
    }
    FinishStep(mCtx, mLog, errors > 0 || warnings > 0);
    return true;
  }

  void WriteTarget(TClassObjectFileAbstract& file, const QString& name, const QString& target,
                   const QString& targetKey) {
    AddBoth(mLog, mCtx.Format(mOptions.mRepairData ? _DlgConverting_26a : _DlgConverting_26b, {name, target}));
    TWriteToFileCounts counts;
    QStringList lines;
    // mOverwriteAll and mAbortAll are members so that their state carries over from one file to
    // the next.
    bool ok =
        file.WriteToFile(target, mCtx.mRecordTexts, mWriteOptions, lines, counts, mProgress, mOverwriteAll, mAbortAll);
    mLog.AddProtocolLines(std::move(lines));
    mResult.mRecordsWritten += counts.numberOfRecords;
    mResult.mRepairedErrors += counts.numberOfErrors;
    // Written and unwritten records together are weighed against GetLength() below. With 10
    // records, 8 written and 2 failed account for all of them and the file passes; 7 and 2 leave
    // one unexplained and it does not. Repaired errors play no part in the sum.
    mResult.mRecordsNotWritten += counts.numberOfErrorsWhileSaving;
    // Records that could not be written are named and counted; the rest landed.
    if (!ok && !mAbortAll && counts.numberOfErrorsWhileSaving > 0 &&
        counts.numberOfRecords + counts.numberOfErrorsWhileSaving == file.GetLength())
      ok = true;
    // The target was replaced all the same: the file counts as converted,
    // and what is missing beside it is said.
    if (!ok && !mAbortAll && counts.sideDataFailed &&
        counts.numberOfRecords + counts.numberOfErrorsWhileSaving == file.GetLength())
      ok = true;
    if (ok) {
      mWritten.insert(targetKey);
      ++mResult.mConvertedFiles;
      FinishStep(mCtx, mLog,
                 counts.numberOfErrors > 0 || counts.numberOfErrorsWhileSaving > 0 || counts.sideDataFailed);
      if (counts.sideDataFailed) AddBoth(mLog, mCtx.Format(_DlgConvertingSideDataFailed, {target}));
    } else if (mAbortAll || mProgress.Stopped()) {
      // mCancelled is what stops the loop in RunRecordConversion.
      AddCancelled(mCtx, mLog, true);
      mResult.mCancelled = true;
    } else {
      // An ordinary failure leaves mCancelled alone, and the run continues with the next file.
      AddBoth(mLog, QString());
      AddBoth(mLog, mCtx.Format(_DlgConverting_14, {name}));
    }
  }

  const TRecordWizardContext& mCtx;
  const TConvertOptions& mOptions;
  TRecordWizardLog& mLog;
  TProgress& mProgress;
  bool mOverwriteAll = false;
  bool mAbortAll = false;
  TObjectTestSet mTestSet;  // every test
  TWriteToFileOptions mWriteOptions;
  // Names cut at the first "." can meet: a target is written once per run.
  QSet<QString> mWritten;
};

// The totals of a run, to the memo and the protocol.
void AddSummary(const TRecordWizardContext& ctx, const TConvertOptions& options, int fileCount,
                const TConvertRunResult& r, TRecordWizardLog& log) {
  QStringList summary{ctx.Format(_DlgConverting_21, {Num(r.mConvertedFiles), Num(fileCount)}),
                      ctx.Format(_DlgConverting_21d, {Num(r.mRecordsWritten)}),
                      ctx.Format(_DlgConverting_21a, {Num(r.mRecordsNotWritten)})};
  if (options.mTestData)
    summary << ctx.Text(_DlgConverting_DT) << QLatin1Char(' ') + ctx.Format(_DlgConverting_21c, {Num(r.mWarnings)})
            << QLatin1Char(' ') + ctx.Format(_DlgConverting_21a, {Num(r.mErrors)});
  if (options.mRepairData)
    summary << ctx.Text(_DlgConverting_DR)
            << QLatin1Char(' ') + ctx.Format(_DlgConverting_21b, {Num(r.mRepairedErrors)});
  // Built once so that memo and protocol get the same lines. The blanks put before some of them
  // indent the counts under their test or repair heading.
  const QStringList block = QStringList{QString(), ProtocolSeparator(), QString()} + summary;
  for (const QString& l : block) log.AddMemo(l);
  log.AddProtocolLines(block);
}

}  // namespace

TConvertRunResult RunRecordConversion(const TRecordWizardContext& ctx, const QStringList& files,
                                      const TConvertOptions& options, TRecordWizardLog& log, TProgress& progress) {
  TConversion run(ctx, options, log, progress);
  log.AddMemo(QString());
  log.AddProtocolLines(ConvertProtocolHead(ctx, options.mTestData, options.mRepairData));
  for (int i = 0; i < files.size() && !run.mResult.mCancelled; ++i) {
    log.SetFileIndex(i);
    run.ConvertFile(files[i]);
  }
  // Also reached after a cancel, with the totals up to then. The file count is that of the whole
  // list, so stopping after 3 conversions out of 10 reports 3 and 10.
  AddSummary(ctx, options, int(files.size()), run.mResult, log);
  return run.mResult;
}
