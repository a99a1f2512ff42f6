#include "records/record_file_save_as.h"

#include "base/binary_io.h"
#include "base/safe_file.h"
#include "records/measurement_files.h"
#include "records/record_file_rewrite.h"

#include <QFileInfo>

namespace {

// Encodes the selected records for target, widening the header's date range;
// the header stays sorted only while the dates do not fall.
bool EncodeSelected(TClassObjectFileAbstract& source, const TClassSelectionList& selection,
                    const TClassObjectFileAbstract& target, TObjectFileHeader& header, QByteArray& out) {
  if (!source.OpenObjectFileForRead()) return false;
  bool ok = true;
  double lastJd = -1e300;
  int32_t count = 0;
  for (int i = 0; ok && i < selection.Count(); ++i) {
    const TClassSelectionRange& r = selection.Items(i);
    for (int32_t index = std::max(r.mStartIndex, 0); ok && index <= r.mEndIndex; ++index) {
      const auto record = source.GetObjectPosition(index);
      TBinaryWriter bytes;
      ok = record && target.EncodeObjectPosition(*record, bytes) && bytes.Data().size() == target.GetRecordSize();
      if (!ok) break;
      out += bytes.Data();
      const double jd = record->GetJulianDate();
      if (jd < lastJd) header.mIsSorted = 0;
      lastJd = jd;
      WidenDateRange(header, jd);
      ++count;
    }
  }
  source.CloseObjectFile();
  header.mNumberOfObjects = count;
  return ok;
}

}  // namespace

bool IsFileOfRecords(const TClassObjectFileAbstract& source, const QString& fileName) {
  return SameFile(source.GetFileName(), fileName) ||
         QFileInfo(source.GetFileName()).absoluteFilePath() == QFileInfo(fileName).absoluteFilePath();
}

TSaveSelectionResult SaveSelectedObjectsAs(TClassObjectFileAbstract& source, const TClassSelectionList& selection,
                                           const QString& fileName) {
  using R = TSaveSelectionResult;
  if (!source.IsValid() || fileName.trimmed().isEmpty() || QFileInfo(fileName).isDir()) return R::kUnusable;
  const bool exists = QFileInfo::exists(fileName);
  if (IsFileOfRecords(source, fileName)) return R::kSourceFile;
  // A replaced target always survives as its backup.
  QString backupName;
  const auto target = CreateObjectFileForName(source.GetPlanet(), fileName, true, false, false);
  if (!target || target->GetObjectType() != source.GetObjectType() ||
      !source.GetBakFileName(fileName, backupName) || (exists && backupName.isEmpty())) {
    return R::kUnusable;
  }
  TRecordFileLayout layout{source.GetHeader(), target->IsHeaderLess(), target->GetRecordSize()};
  layout.header.mMinJulianDate = kNoMinJulianDate;
  layout.header.mMaxJulianDate = kNoMaxJulianDate;
  layout.header.mIsSorted = source.IsSorted() ? 1 : 0;
  QByteArray records;
  if (!EncodeSelected(source, selection, *target, layout.header, records)) return R::kReadFailed;
  const auto write = [&](TRecordWriteBuffer& out) { return out.Add(records); };
  if (ReplaceRecordFile(fileName, backupName, layout, write) != TReplaceFailure::kNone) return R::kWriteFailed;
  // The old kinds keep the observer's name in a list beside the file.
  const auto written = CreateObjectFileForName(source.GetPlanet(), fileName, false, false, false);
  if (!written || !written->IsValid()) return R::kWriteFailed;
  if (HasOldObserverListFileType(written->GetFileType())) {
    written->SetHeaderName(source.GetHeaderName());
    written->SetHeaderAddress(source.GetHeaderAddress());
    if (!written->WriteFileData()) return R::kWriteFailed;
  }
  written->AttachSelectedObjectsReferencesFrom(source, selection);
  return R::kSaved;
}
