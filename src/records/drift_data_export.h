#pragma once
// The file side of the drift exports: the export columns of a drift-data or
// single-drift file (which columns, their dBASE names, print headings,
// widths), the export of a file's selected records through the writer of the
// chosen format, and the name of the export file.

#include "base/progress.h"
#include "records/drift_data_files.h"
#include "records/export_writers.h"
#include "records/selection_ranges.h"
#include "records/single_drift_file.h"
#include "records/visibility_columns.h"

// The columns of a drift-data file: record number, the chosen columns of its
// data type, and for the range types one column per longitude range of its
// first record. Opens and closes the file for that record.
TExportColumnList GetDriftDataExportColumnDefList(TClassDriftDataFile& file, const TExportContext& context,
                                                  const TClassVisibilityDriftDataColumns& columns);
QString GetDriftDataExportFileName(const TClassDriftDataFile& file, const TExportContext& context,
                                   const QString& destDir, TExportType exportType);
// Exports the records of the file that lie in selectedRecords. False when the
// export file was refused, a record could not be read or written, or the run
// was cancelled (cancel, or a stop request of progress); the rows written so
// far then stay in a closed export file.
bool ExportSelectedDriftDataTo(TClassDriftDataFile& file, const TExportContext& context,
                               const TRecordTextContext& texts, const QString& destDir, TExportType exportType,
                               const TClassVisibilityDriftDataColumns& columns,
                               const TClassSelectionList& selectedRecords, bool& cancel, bool& overwriteAll,
                               TProgress* progress = nullptr);

// The same for single-drift files.
TExportColumnList GetSingleDriftExportColumnDefList(const TClassSingleDriftFile& file, const TExportContext& context,
                                                    const TClassVisibilitySingleDriftsColumns& columns);
QString GetSingleDriftExportFileName(const TClassSingleDriftFile& file, const TExportContext& context,
                                     const QString& destDir, TExportType exportType);
bool ExportSelectedSingleDriftsTo(TClassSingleDriftFile& file, const TExportContext& context,
                                  const TRecordTextContext& texts, const QString& destDir, TExportType exportType,
                                  const TClassVisibilitySingleDriftsColumns& columns,
                                  const TClassSelectionList& selectedRecords, bool& cancel, bool& overwriteAll,
                                  TProgress* progress = nullptr);
