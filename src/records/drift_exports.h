#pragma once
// Exports of single drifts and drift-data records in the four export formats:
// the rows handed in (a selection of a file's records) through the writer of
// the chosen format.

#include "records/drift_data_record.h"
#include "records/export_writers.h"
#include "records/single_drift.h"
#include "records/visibility_columns.h"

#include <vector>

// One exported row: its number in the source file and the record.
template <class R>
struct TExportedRecord {
  int recordNumber = 0;
  const R* record = nullptr;
};

// What every drift export needs besides its rows: format, where the file
// goes, the column definitions and visible columns, the source file.
struct TDriftExportJob {
  TExportType type = _ExportPRT;
  QString destDir;
  TExportColumnList columns;
  TExportSource source;
  TRecordTextContext texts;
  TProgress* progress = nullptr;  // optional: position and stop request
};

// Writes the rows; the export file name comes from the family's writer. False
// when the file was refused or a write failed; cancel and overwriteAll are
// the run's flags (a No or Cancel to the overwrite question sets cancel).
bool ExportSingleDrifts(const TDriftExportJob& job, const TExportContext& context,
                        const TClassVisibilitySingleDriftsColumns& visible,
                        const std::vector<TExportedRecord<TClassClipboardDriftData>>& rows, bool& cancel,
                        bool& overwriteAll);
bool ExportDriftData(const TDriftExportJob& job, const TExportContext& context,
                     const TClassVisibilityDriftDataColumns& visible,
                     const std::vector<TExportedRecord<TClassDriftDataRecord>>& rows, bool& cancel, bool& overwriteAll);
