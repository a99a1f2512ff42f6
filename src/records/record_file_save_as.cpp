/*
 * Copies chosen records into another file in two stages: they are read and encoded completely into
 * memory, and the target is replaced only once that has succeeded, so an unreadable record costs
 * nothing on disk. One header value runs through both stages, first copied from the source, then
 * corrected while the records are gathered. Side data comes last because it is attached through an
 * object opened on the finished file.
 */
#include "records/record_file_save_as.h"

#include "base/binary_io.h"
#include "base/safe_file.h"
#include "records/measurement_files.h"
#include "records/record_file_rewrite.h"

#include <QFileInfo>

namespace {

// The selected records encoded for target, with the header's count, date
// range and order; false when one cannot be read or encoded.
bool CollectSelected(TClassObjectFileAbstract& source, const TClassObjectFileAbstract& target,
                     const TClassSelectionList& selection, QByteArray& records, TObjectFileHeader& header) {
  if (!source.OpenObjectFileForRead()) return false;
  // The header arrives as a copy of the source's, so its range and order may describe records that
  // are not selected. They start afresh here and are built up from the chosen ones.
  header.mMinJulianDate = kNoMinJulianDate;
  header.mMaxJulianDate = kNoMaxJulianDate;
  header.mIsSorted = 1;
  int32_t count = 0;
  double previous = kNoMaxJulianDate;
  const bool ok = ForEachSelectedIndex(selection, [&](int32_t index) {
    const auto record = index < source.GetLength() ? source.GetObjectPosition(index) : nullptr;
    TBinaryWriter bytes;
    // A record of another size than the target's would shift those behind it, so it ends the
    // collection just as an unreadable one does.
    if (!record || !target.EncodeObjectPosition(*record, bytes) || bytes.Data().size() != target.GetRecordSize())
      return false;
    records += bytes.Data();
    const double jd = record->GetJulianDate();
    // Equal dates keep the flag: 5, 5, 7 stays sorted, while 5, 7, 6 clears it at the third
    // record.
    if (jd < previous) header.mIsSorted = 0;
    previous = jd;
    WidenDateRange(header, jd);
    ++count;
    return true;
  });
  source.CloseObjectFile();
  header.mNumberOfObjects = count;
  return ok;
}

}  // namespace

TSaveSelectedResult SaveSelectedRecordsAs(TClassObjectFileAbstract& source, const TClassSelectionList& selection,
                                          const QString& targetName, std::vector<int32_t>* lostReferences) {
  if (!source.IsValid() || targetName.isEmpty()) return TSaveSelectedResult::kWriteFailed;
  const bool exists = QFileInfo::exists(targetName);
  // Writing the source over itself would lose every record not selected.
  if (IsFileOfRecords(source, targetName)) return TSaveSelectedResult::kSameFile;
  const auto target = CreateObjectFileForName(source.GetPlanet(), targetName, true, false, false);
  if (!target || target->GetObjectType() != source.GetObjectType()) return TSaveSelectedResult::kWrongKind;
  QString backupName;
  // A backup name is indispensable only when there is old content to keep; a new target may go
  // without one.
  if (!target->GetBakFileName(targetName, backupName) || (exists && backupName.isEmpty()))
    return TSaveSelectedResult::kWriteFailed;
  TRecordFileLayout layout{source.GetHeader(), target->IsHeaderLess(), target->GetRecordSize()};
  QByteArray records;
  if (!CollectSelected(source, *target, selection, records, layout.header)) return TSaveSelectedResult::kReadFailed;
  const auto write = [&](TRecordWriteBuffer& out) { return out.Add(records); };
  if (ReplaceRecordFile(targetName, backupName, layout, write) != TReplaceFailure::kNone)
    return TSaveSelectedResult::kWriteFailed;
  // The new file's side data: an old kind's observer list entry, the image
  // references of the records taken over.
  if (HasOldObserverListFileType(target->GetFileType())) {
    auto written = source.CreateFileOfSameType(targetName, false);
    if (!written || !written->IsValid()) return TSaveSelectedResult::kWriteFailed;
    written->SetSorted(layout.header.mIsSorted != 0);
    if (!written->WriteFileData()) return TSaveSelectedResult::kWriteFailed;
  }
  const auto written = CreateObjectFileForName(source.GetPlanet(), targetName, false, false, false);
  if (!written || !written->IsValid()) return TSaveSelectedResult::kWriteFailed;
  written->AttachSelectedObjectsReferencesFrom(source, selection);
  // A reference that could not be taken over does not fail the save. An earlier return leaves the
  // caller's vector untouched.
  if (lostReferences) *lostReferences = written->LostReferenceRecords();
  return TSaveSelectedResult::kSaved;
}

bool IsFileOfRecords(const TClassObjectFileAbstract& source, const QString& fileName) {
  // Comparing absolute paths as text also works for a name that does not exist on disk.
  return IsSameFile(source.GetFileName(), fileName) ||
         QFileInfo(source.GetFileName()).absoluteFilePath() == QFileInfo(fileName).absoluteFilePath();
}
