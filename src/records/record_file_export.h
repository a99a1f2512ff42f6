#pragma once
// The export of a record file's records (all, or the selected ones) in one of
// the four export formats, with the column list of the file's kind and the
// texts of its records.

#include "records/export_columns.h"
#include "records/export_writers.h"
#include "records/object_position.h"
#include "records/selection_ranges.h"

#include <QString>

class TClassObjectFileAbstract;
class TClassObjectPositionModification;

// Everything one export of a record file needs besides the file itself.
struct TRecordExportJob {
  TExportType exportType = _ExportPRT;
  QString destDir;
  TClassVisibilityColumnsAbstract* columns = nullptr;         // the column set of the file's kind
  const TClassSelectionList* selectedRecords = nullptr;       // none: every record
  const TClassObjectPositionModification* modData = nullptr;  // none: no modification
  const TRecordOrientationOffsets* ofsData = nullptr;
  const TRecordChartShift* graData = nullptr;
  TExportColumnCaptions captions;
  TRecordTextContext texts;
  TProgress* progress = nullptr;  // optional: position and stop request
  // Optional, filled by the export: the numbers (from 1) of the selected
  // records it left out because the file may not hold them (another body,
  // kind or record version, an outdated tag).
  std::vector<int32_t>* skippedRecords = nullptr;
};

// Writes the selected records, numbered by their place in the file from 1,
// into the export file of the format in job.destDir; records the file may
// not hold are left out and named in job.skippedRecords. False when anything
// failed, the overwrite question was refused (abbruch set) or the export was
// stopped (abbruch set before or during it, or the progress's stop request):
// a stopped export leaves no file behind, and an earlier file of that name
// stays as it was. overwriteAll is the run's flag.
bool ExportSelectedObjectsTo(TClassObjectFileAbstract& file, const TExportContext& context, const TRecordExportJob& job,
                             bool& abbruch, bool& overwriteAll);

// The name the export of the file into destDir would get.
QString GetExportFileName(const TClassObjectFileAbstract& file, const TExportContext& context, const QString& destDir,
                          TExportType exportType);

// The selected indices below count as sorted, disjoint ranges (a selection may
// hold ranges in any order, overlapping or beyond the file's end).
std::vector<TClassSelectionRange> SelectedRangesInFile(const TClassSelectionList* selectedRecords, int32_t count);
