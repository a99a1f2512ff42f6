#pragma once
// The conversion run, free of windows: record files of one kind copied
// between the old header-less formats and the current ones into a target
// folder, optionally tested before and repaired while copying.

#include "admin/record_wizard_runs.h"
#include "records/export_writers.h"  // TOverwriteAnswer

#include <functional>

// The target of a source in targetFolder for body: the source's name up to
// its first "." with the extension of the other format, or empty when the
// source has no target kind (a current-format file of a body other than
// Jupiter and Saturn, or an unknown extension). Old-format targets get a
// DOS name.
QString ConversionTargetFileName(const QString& sourceFileName, const QString& targetFolder, TPlanet body);

struct TConvertOptions {
  QString mTargetFolder;
  bool mTestData = false;
  bool mRepairData = false;
  bool mSkipOverwriteQuestions = false;
  // Asked before an existing target is replaced; none counts as No.
  std::function<TOverwriteAnswer(const QString& question)> mAskOverwrite;
};

struct TConvertRunResult {
  int mConvertedFiles = 0;
  int mRecordsWritten = 0;
  int mRecordsNotWritten = 0;
  int mErrors = 0;
  int mWarnings = 0;
  int mRepairedErrors = 0;
  bool mCancelled = false;
};

QStringList ConvertProtocolHead(const TRecordWizardContext& ctx, bool testData, bool repairData);
TConvertRunResult RunRecordConversion(const TRecordWizardContext& ctx, const QStringList& files,
                                      const TConvertOptions& options, TRecordWizardLog& log, TProgress& progress);
