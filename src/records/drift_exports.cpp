// Exports of single drifts and drift-data records.

#include "records/drift_exports.h"

namespace {

// Runs the export of a list of drift rows through a writer for the chosen format. The two public
// functions differ in the writer they create and the record type; both hand over to the template,
// which asks the writer for the file name and gives RunExport a callback that builds the texts of
// row i on demand. The callback holds references to the rows, job and visible columns, so these
// must outlive the call.
template <class R, class Visible>
bool ExportRows(TExportWriter& writer, const TDriftExportJob& job, const Visible& visible,
                const std::vector<TExportedRecord<R>>& rows, bool& cancel, bool& overwriteAll) {
  const QString fileName = writer.GetExportFileName(job.destDir, job.source.fileName);
  return RunExport(
      writer, fileName, job.columns, uint32_t(rows.size()), job.source,
      [&](uint32_t i) -> std::optional<TExportRecordTexts> {
        const TExportedRecord<R>& row = rows[i];
        // A null record pointer yields no texts instead of being dereferenced.
        if (!row.record) return std::nullopt;
        return row.record->GetRecordStringList(row.recordNumber, job.type, visible, job.texts);
      },
      cancel, overwriteAll, job.progress);
}

}  // namespace

bool ExportSingleDrifts(const TDriftExportJob& job, const TExportContext& context,
                        const TClassVisibilitySingleDriftsColumns& visible,
                        const std::vector<TExportedRecord<TClassClipboardDriftData>>& rows, bool& cancel,
                        bool& overwriteAll) {
  const std::unique_ptr<TExportWriter> writer = NewSingleDriftExportWriter(job.type, context);
  // Without a writer for this type the && stops before the dereference and the result is false;
  // cancel and overwriteAll then stay as they were.
  return writer && ExportRows(*writer, job, visible, rows, cancel, overwriteAll);
}

bool ExportDriftData(const TDriftExportJob& job, const TExportContext& context,
                     const TClassVisibilityDriftDataColumns& visible,
                     const std::vector<TExportedRecord<TClassDriftDataRecord>>& rows, bool& cancel,
                     bool& overwriteAll) {
  const std::unique_ptr<TExportWriter> writer = NewDriftDataExportWriter(job.type, context);
  return writer && ExportRows(*writer, job, visible, rows, cancel, overwriteAll);
}
