#include "admin/record_export_run.h"

#include "records/record_file.h"
#include "records/record_file_export.h"
#include "settings/export_settings.h"

TExportRunResult RunRecordExport(const TRecordWizardContext& ctx, const TExportContext& context,
                                 const QStringList& files, const TExportRunOptions& options, TRecordWizardLog& log,
                                 TProgress& progress) {
  TExportRunResult r;
  TExportNameRegistry dbfNames;
  TExportContext runContext = context;
  runContext.dbfNames = &dbfNames;
  // The writers set one flag for No and Cancel: the answer tells them apart.
  auto lastAnswer = std::make_shared<TOverwriteAnswer>(TOverwriteAnswer::Yes);
  if (context.askOverwrite) {
    runContext.askOverwrite = [ask = context.askOverwrite, lastAnswer](const QString& question) {
      *lastAnswer = ask(question);
      return *lastAnswer;
    };
  }
  bool overwriteAll = false;
  auto cancelled = [&] {
    log.AddMemo(QString());
    log.AddMemo(ctx.Text(_DlgExport_12));
    r.mCancelled = true;
  };

  log.AddMemo(QString());
  for (int i = 0; i < files.size(); ++i) {
    log.SetFileIndex(i);
    if (progress.Stopped()) {
      cancelled();
      break;
    }
    const QString& name = files[i];
    auto file = ctx.mCreateObjectFile(name);
    if (!file || !file->IsValid()) {
      log.AddMemo(QString());
      log.AddMemo(file ? UnreadableFileMessage(ctx, *file, name) : ctx.Format(_DlgConverting_15, {name}));
      continue;
    }
    const QString exportName = GetExportFileName(*file, runContext, options.mDestDir, options.mType);
    log.AddMemo(ctx.Format(_DlgExport_13, {name, exportName}));
    const TClassSelectionList all = WholeFileSelection(file->GetLength());
    TRecordExportJob job;
    job.exportType = options.mType;
    job.destDir = options.mDestDir;
    job.columns = options.mColumns;
    job.selectedRecords = &all;
    job.captions = options.mCaptions;
    job.texts = ctx.mRecordTexts;
    job.progress = &progress;
    bool abbruch = false;
    *lastAnswer = TOverwriteAnswer::Yes;
    if (ExportSelectedObjectsTo(*file, runContext, job, abbruch, overwriteAll)) {
      ++r.mExported;
      log.AppendToLastMemo(ctx.Text(_DlgConverting_Done));
    } else if (abbruch && *lastAnswer == TOverwriteAnswer::No && !progress.Stopped()) {
      // No keeps the existing file and goes on with the next one.
      ++r.mFailed;
      log.AddMemo(QString());
      log.AddMemo(ctx.Text(_DlgExport_14));
    } else if (abbruch || progress.Stopped()) {
      cancelled();
      break;
    } else {
      ++r.mFailed;
      log.AddMemo(QString());
      log.AddMemo(ctx.Text(_DlgExport_14));
    }
  }
  for (const QString& line :
       {QString(), ProtocolSeparator(), QString(),
        ctx.Format(_DlgExport_15, {QString::number(r.mExported), QString::number(files.size())}),
        ctx.Format(_DlgExport_16, {QString::number(r.mFailed)})})
    log.AddMemo(line);
  return r;
}

QStringList ExportProtocolFile(const TRecordWizardContext& ctx, const QStringList& memo) {
  return QStringList{ctx.HeadLine(_DlgExport_17), QString(), ProtocolSeparator()} + memo;
}
