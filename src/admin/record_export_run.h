#pragma once
// The export run, free of windows: every record of each chosen file written
// into an export file of one format in a target folder, the run memo being
// the protocol.

#include "admin/record_wizard_runs.h"
#include "records/export_columns.h"
#include "records/export_writers.h"
#include "records/visibility_columns.h"

class TClassVisibilityColumnsAbstract;

// The drift files the wizard exports besides the record files.
enum class TDriftExportKind { kDriftData, kDriftAverages, kSingleDrifts };

struct TExportRunOptions {
  TExportType mType = _ExportPRT;
  QString mDestDir;
  TClassVisibilityColumnsAbstract* mColumns = nullptr;
  // The column set of the drift kinds (the one of the kind run).
  const TClassVisibilityDriftDataColumns* mDriftDataColumns = nullptr;
  const TClassVisibilitySingleDriftsColumns* mSingleDriftColumns = nullptr;
  TExportColumnCaptions mCaptions;
};

struct TExportRunResult {
  int mExported = 0;
  int mFailed = 0;
  bool mCancelled = false;
};

// context.askOverwrite answers the overwrite questions: No skips the file,
// Cancel ends the run. The run hands every export one name registry, so
// dBASE names stay distinct within it.
TExportRunResult RunRecordExport(const TRecordWizardContext& ctx, const TExportContext& context,
                                 const QStringList& files, const TExportRunOptions& options, TRecordWizardLog& log,
                                 TProgress& progress);
// The same for drift files of kind: every record of each file exported with
// the drift column set of the options.
TExportRunResult RunDriftExport(const TRecordWizardContext& ctx, TDriftExportKind kind, const TExportContext& context,
                                const QStringList& files, const TExportRunOptions& options, TRecordWizardLog& log,
                                TProgress& progress);
// The saved protocol: head, an empty line, the separator, then the memo.
QStringList ExportProtocolFile(const TRecordWizardContext& ctx, const QStringList& memo);
