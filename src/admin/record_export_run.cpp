/*
 * Exports the chosen record or drift files one by one and reports progress and totals in the memo.
 * RunRecordExport and RunDriftExport differ only in how they open a file: each supplies a function
 * that returns a TChosenExportFile, whose callbacks name the output and write it. RunExport drives
 * the common loop on top of that and decides after each write whether the file counts as exported
 * or failed, or whether the run ends. The overwrite-all state and the registry of dbf names are
 * shared by the files of a run.
 */
#include "admin/record_export_run.h"

#include "records/drift_data_export.h"
#include "records/record_file.h"
#include "records/record_file_export.h"
#include "settings/export_settings.h"

#include <memory>

namespace {

// One chosen file as the run sees it, whatever its kind.
struct TChosenExportFile {
  // While this is false only invalidMessage is filled; the two functions are empty then, and
  // calling one would throw std::bad_function_call.
  bool valid = false;
  QString invalidMessage;
  int length = 0;
  std::function<QString(const TExportContext&)> exportName;
  std::function<bool(const TExportContext&, const TClassSelectionList&, bool& cancel, bool& overwriteAll)> write;
};
using TOpenChosenExportFile = std::function<TChosenExportFile(const QString& fileName)>;

TExportRunResult RunExport(const TRecordWizardContext& ctx, const TExportContext& context, const QStringList& files,
                           const TOpenChosenExportFile& open, TRecordWizardLog& log, TProgress& progress) {
  TExportRunResult r;
  TExportNameRegistry dbfNames;
  // A copy, because the caller's context is const and the registry set in it lives only as long as
  // this call.
  TExportContext runContext = context;
  runContext.dbfNames = &dbfNames;
  // The writers set one flag for No and Cancel: the answer tells them apart.
  auto lastAnswer = std::make_shared<TOverwriteAnswer>(TOverwriteAnswer::Yes);
  // Without a callback the copy keeps its empty function, so the writers see the same as in the
  // caller's context. The lambda holds lastAnswer as a shared pointer, so copies of it made by
  // std::function still report to the same place.
  if (context.askOverwrite) {
    runContext.askOverwrite = [ask = context.askOverwrite, lastAnswer](const QString& question) {
      *lastAnswer = ask(question);
      return *lastAnswer;
    };
  }
  // Declared outside the loop so that it holds for the files still to come.
  bool overwriteAll = false;
  auto cancelled = [&] {
    log.AddMemo(QString());
    log.AddMemo(ctx.Text(_DlgExport_12));
    r.mCancelled = true;
  };

  log.AddMemo(QString());
  for (int i = 0; i < files.size(); ++i) {
    log.SetFileIndex(i);
    // Checked before the next file is opened. A stop that arrives while a file is finished
    // successfully still lets that file count as exported and takes effect here.
    if (progress.Stopped()) {
      cancelled();
      break;
    }
    const QString& name = files[i];
    const TChosenExportFile source = open(name);
    // An unreadable file counts neither as exported nor as failed. Of 5 files with 1 unreadable, 3
    // exported and 1 failed, the totals name 3 of 5 and 1 failure.
    if (!source.valid) {
      log.AddMemo(QString());
      log.AddMemo(source.invalidMessage);
      continue;
    }
    log.AddMemo(ctx.Format(_DlgExport_13, {name, source.exportName(runContext)}));
    const TClassSelectionList all = WholeFileSelection(source.length);
    // Flag and answer start afresh for each file; a No left over from the file before would make a
    // later cancel look like a refusal and the run would go on.
    bool abbruch = false;
    *lastAnswer = TOverwriteAnswer::Yes;
    if (source.write(runContext, all, abbruch, overwriteAll)) {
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
  // Reached after a cancel as well, so the totals then cover the files handled until the stop.
  for (const QString& line : {QString(), ProtocolSeparator(), QString(),
                              ctx.Format(_DlgExport_15, {QString::number(r.mExported), QString::number(files.size())}),
                              ctx.Format(_DlgExport_16, {QString::number(r.mFailed)})})
    log.AddMemo(line);
  return r;
}

// A drift file of either family: valid for the wizard's body only.
template <class File>
TChosenExportFile DriftSource(const TRecordWizardContext& ctx, std::shared_ptr<File> file, const QString& name) {
  // A readable file of another planet is turned away too, and the message is built from the planet
  // found in the file.
  TChosenExportFile s;
  s.valid = file->IsValid() && file->GetFilePlanet() == ctx.mBody;
  if (!s.valid) {
    s.invalidMessage = UnreadableFileMessage(ctx, file->GetFilePlanet(), name);
    return s;
  }
  s.length = file->GetLength();
  return s;
}

}  // namespace

TExportRunResult RunRecordExport(const TRecordWizardContext& ctx, const TExportContext& context,
                                 const QStringList& files, const TExportRunOptions& options, TRecordWizardLog& log,
                                 TProgress& progress) {
  // Called by RunExport within this call, so capturing the parameters by reference holds. The file
  // is captured by value as a shared pointer, which keeps it open to both callbacks after this
  // function has returned.
  auto open = [&](const QString& name) {
    TChosenExportFile s;
    std::shared_ptr<TClassObjectFileAbstract> file = ctx.mCreateObjectFile(name);
    if (!file || !file->IsValid()) {
      s.invalidMessage = file ? UnreadableFileMessage(ctx, *file, name) : ctx.Format(_DlgConverting_15, {name});
      return s;
    }
    s.valid = true;
    s.length = file->GetLength();
    s.exportName = [&, file](const TExportContext& c) {
      return GetExportFileName(*file, c, options.mDestDir, options.mType);
    };
    s.write = [&, file](const TExportContext& c, const TClassSelectionList& all, bool& cancel, bool& overwriteAll) {
      TRecordExportJob job;
      job.exportType = options.mType;
      job.destDir = options.mDestDir;
      job.columns = options.mColumns;
      // Only the address is stored; the selection belongs to the loop in RunExport and lives until
      // the write is over.
      job.selectedRecords = &all;
      job.captions = options.mCaptions;
      job.texts = ctx.mRecordTexts;
      job.progress = &progress;
      return ExportSelectedObjectsTo(*file, c, job, cancel, overwriteAll);
    };
    return s;
  };
  return RunExport(ctx, context, files, open, log, progress);
}

TExportRunResult RunDriftExport(const TRecordWizardContext& ctx, TDriftExportKind kind, const TExportContext& context,
                                const QStringList& files, const TExportRunOptions& options, TRecordWizardLog& log,
                                TProgress& progress) {
  // The column pointer that fits kind is dereferenced when a file is written, so the caller must
  // set it; the other may stay null. Q_ASSERT checks this in debug builds only.
  Q_ASSERT(kind == TDriftExportKind::kSingleDrifts ? options.mSingleDriftColumns != nullptr
                                                   : options.mDriftDataColumns != nullptr);
  auto open = [&](const QString& name) {
    if (kind == TDriftExportKind::kSingleDrifts) {
      auto file = std::make_shared<TClassSingleDriftFile>(ctx.mBody, name, true, false);
      TChosenExportFile s = DriftSource(ctx, file, name);
      if (!s.valid) return s;
      s.exportName = [&, file](const TExportContext& c) {
        return GetSingleDriftExportFileName(*file, c, options.mDestDir, options.mType);
      };
      s.write = [&, file](const TExportContext& c, const TClassSelectionList& all, bool& cancel, bool& overwriteAll) {
        return ExportSelectedSingleDriftsTo(*file, c, ctx.mRecordTexts, options.mDestDir, options.mType,
                                            *options.mSingleDriftColumns, all, cancel, overwriteAll, &progress);
      };
      return s;
    }
    // Held by the common base class, so that averages and original drift data share the naming and
    // writing below and differ only in the object created.
    std::shared_ptr<TClassDriftDataFile> file;
    if (kind == TDriftExportKind::kDriftAverages)
      file = std::make_shared<TClassDriftAveragesFile>(ctx.mBody, name, true, false);
    else
      file = std::make_shared<TClassOriginalDriftDataFile>(ctx.mBody, name, true, false);
    TChosenExportFile s = DriftSource(ctx, file, name);
    if (!s.valid) return s;
    s.exportName = [&, file](const TExportContext& c) {
      return GetDriftDataExportFileName(*file, c, options.mDestDir, options.mType);
    };
    s.write = [&, file](const TExportContext& c, const TClassSelectionList& all, bool& cancel, bool& overwriteAll) {
      return ExportSelectedDriftDataTo(*file, c, ctx.mRecordTexts, options.mDestDir, options.mType,
                                       *options.mDriftDataColumns, all, cancel, overwriteAll, &progress);
    };
    return s;
  };
  return RunExport(ctx, context, files, open, log, progress);
}

// Puts a head before the memo lines of a finished run; the lines themselves are taken over
// unchanged.
QStringList ExportProtocolFile(const TRecordWizardContext& ctx, const QStringList& memo) {
  return QStringList{ctx.HeadLine(_DlgExport_17), QString(), ProtocolSeparator()} + memo;
}
