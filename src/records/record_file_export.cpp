// The export of a record file's records through an export writer.

#include "records/record_file_export.h"

#include "records/position_modification.h"
#include "records/record_file.h"
#include "records/record_file_maintenance.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The last change of the file as a Julian date of local time; 0 when it cannot be found.
double FileTimeJD(const QString& fileName) {
  const QFileInfo info(fileName);
  return info.exists() ? LocalFileTimeToJulianDate(info.lastModified()) : 0.0;
}

// The selected indices whose records the file may hold, in file order; the
// numbers (from 1) of the others go to skipped. False when a record could
// not be read at all.
bool AcceptedIndices(TClassObjectFileAbstract& file, const std::vector<TClassSelectionRange>& ranges,
                     std::vector<int32_t>& accepted, std::vector<int32_t>& skipped) {
  // The records are read here only to learn their state, so that the number of accepted ones is
  // known before the export starts.
  for (const TClassSelectionRange& r : ranges) {
    // One seek per range is enough, as ReadNextRecord moves on by itself.
    if (!file.SeekObjectFile(r.mStartIndex)) return false;
    for (int32_t index = r.mStartIndex; index <= r.mEndIndex; ++index) {
      using TNext = TClassObjectFileAbstract::TNextRecord;
      // Starts as the failure value. The ranges were cut to the file's length, so an end inside
      // one means a record could not be read.
      TNext next = TNext::kEnd;
      file.ReadNextRecord(next);
      if (next == TNext::kEnd) return false;
      if (next == TNext::kRecord)
        accepted.push_back(index);
      else
        skipped.push_back(index + 1);
    }
  }
  return true;
}

// Reads the accepted records in file order: the i-th call gives the texts of
// the i-th of them (calls come in order).
class TSelectedRecordReader {
 public:
  // Only the indices are owned; file, job and modification are held by reference and must outlive
  // the reader.
  TSelectedRecordReader(TClassObjectFileAbstract& file, std::vector<int32_t> indices, const TRecordExportJob& job,
                        const TClassObjectPositionModification& mod)
      : mFile(file), mIndices(std::move(indices)), mJob(job), mMod(mod) {}

  std::optional<TExportRecordTexts> Next() {
    if (mNext >= mIndices.size()) return std::nullopt;
    // mNext moves on before the read, so a record that fails is not tried again. The seek is
    // needed each time because accepted indices may have gaps; indices 0 and 2 are numbered 1 and
    // 3.
    const int32_t index = mIndices[mNext++];
    if (!mFile.SeekObjectFile(index)) return std::nullopt;
    const auto record = mFile.ReadObjectPosition(true);
    if (!record) return std::nullopt;
    std::vector<TRecordStringItem> texts = record->GetRecordStringList(index + 1, mJob.exportType, *mJob.columns, mMod,
                                                                       mJob.ofsData, mJob.graData, mJob.texts);
    if (texts.empty()) return std::nullopt;
    return texts;
  }

 private:
  TClassObjectFileAbstract& mFile;
  std::vector<int32_t> mIndices;
  const TRecordExportJob& mJob;
  const TClassObjectPositionModification& mMod;
  size_t mNext = 0;
};

}  // namespace

// For a count of 10, the ranges 7 to 5, 4 to 20 and -3 to 1 become (5,7), (4,9) and (0,1), are
// sorted and merge into (0,1) and (4,9).
std::vector<TClassSelectionRange> SelectedRangesInFile(const TClassSelectionList* selectedRecords, int32_t count) {
  std::vector<TClassSelectionRange> ranges;
  if (count <= 0) return ranges;
  // No list means the whole file, whereas a list without ranges selects nothing.
  if (!selectedRecords) return {TClassSelectionRange(0, count - 1)};
  std::vector<std::pair<int32_t, int32_t>> raw;
  for (int i = 0; i < selectedRecords->Count(); ++i) {
    const TClassSelectionRange& r = selectedRecords->Items(i);
    const int32_t a = std::max(0, std::min(r.mStartIndex, r.mEndIndex));
    const int32_t b = std::min(count - 1, std::max(r.mStartIndex, r.mEndIndex));
    if (a <= b) raw.emplace_back(a, b);
  }
  std::sort(raw.begin(), raw.end());
  for (const auto& [a, b] : raw) {
    // The + 1 also joins ranges that merely touch, such as (0,1) and (2,3). The maximum is needed
    // because a later range may end earlier, as (5,7) does after (4,9).
    if (!ranges.empty() && a <= ranges.back().mEndIndex + 1) {
      ranges.back().mEndIndex = std::max(ranges.back().mEndIndex, b);
    } else {
      ranges.emplace_back(a, b);
    }
  }
  return ranges;
}

QString GetExportFileName(const TClassObjectFileAbstract& file, const TExportContext& context, const QString& destDir,
                          TExportType exportType) {
  // Built only to ask for the name, so modification, offsets and shift are null.
  const auto writer =
      NewObjectPositionExportWriter(exportType, context, file.GetObjectType(), nullptr, nullptr, nullptr);
  return writer ? writer->GetExportFileName(destDir, file.GetFileName()) : QString();
}

bool ExportSelectedObjectsTo(TClassObjectFileAbstract& file, const TExportContext& context, const TRecordExportJob& job,
                             bool& abbruch, bool& overwriteAll) {
  if (!file.IsValid() || !job.columns) return false;
  // Declared at function level because mod may refer to it while the writer and the reader work.
  const TClassObjectPositionModification noModification(file.GetPlanet());
  const TClassObjectPositionModification& mod = job.modData ? *job.modData : noModification;
  const std::optional<TExportColumnList> columns =
      GetExportColumnDefList(file, job.captions, *job.columns, &mod, job.ofsData, job.graData);
  const auto writer =
      NewObjectPositionExportWriter(job.exportType, context, file.GetObjectType(), &mod, job.ofsData, job.graData);
  if (!columns || !writer) return false;
  // The time is taken before the file is opened: opening may touch it.
  const TExportSource source{file.GetFileName(), file.GetLength(), FileTimeJD(file.GetFileName())};
  const std::vector<TClassSelectionRange> ranges = SelectedRangesInFile(job.selectedRecords, file.GetLength());
  if (!file.OpenObjectFileForRead()) return false;
  std::vector<int32_t> accepted, skipped;
  if (!AcceptedIndices(file, ranges, accepted, skipped)) {
    file.CloseObjectFile();
    return false;
  }
  // Filled before the export runs, so the list also stands when the export is refused or stopped;
  // the earlier failures leave it untouched.
  if (job.skippedRecords) *job.skippedRecords = skipped;
  // Must be taken before the indices are moved into the reader.
  const uint32_t selected = uint32_t(accepted.size());
  TSelectedRecordReader reader(file, std::move(accepted), job, mod);
  const QString exportFileName = writer->GetExportFileName(job.destDir, file.GetFileName());
  // The index passed in is ignored: the reader counts for itself and relies on being called once
  // per record, in order.
  const bool ok = RunExport(
      *writer, exportFileName, *columns, selected, source, [&](uint32_t) { return reader.Next(); }, abbruch,
      overwriteAll, job.progress, TStoppedExport::kDiscard);
  // A stop request is reported through abbruch too, whatever the export returned.
  if (job.progress && job.progress->Stopped()) abbruch = true;
  file.CloseObjectFile();
  return ok;
}
