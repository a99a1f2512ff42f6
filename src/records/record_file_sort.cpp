/*
 * Reorders a record file without re-encoding it: the raw bytes are loaded once, each record is
 * decoded only to obtain its sort values and date, and the original bytes are then written in the
 * order of the sorted items. An item's index is the link back to its bytes, so the loaded block
 * must stay unchanged until the write is over. The header is rebuilt on the way, and the object
 * rereads its data from the new file at the end.
 */
#include "records/record_file_sort.h"

#include "base/binary_io.h"
#include "base/progress.h"
#include "base/text_format.h"
#include "records/record_file_rewrite.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kProgressStep = 1024;  // records between progress updates

// -1, 0 or 1; a NaN is greater than every number and equal to another NaN,
// so that a damaged value cannot break the ordering the sort relies on.
int CompareValues(double a, double b) {
  const bool nanA = std::isnan(a), nanB = std::isnan(b);
  // With a = NaN and b = 5 this gives 1 - 0 = 1, with two NaNs 0. Left to the comparison below, a
  // NaN would come out equal to both 1 and 2 although these differ, and std::stable_sort requires
  // a consistent ordering.
  if (nanA || nanB) return int(nanA) - int(nanB);
  return a < b ? -1 : a > b ? 1 : 0;
}

bool ItemLess(const TSortItem& a, const TSortItem& b) {
  for (size_t k = 0; k < a.mValue.size(); ++k) {
    const int c = CompareValues(a.mValue[k], b.mValue[k]);
    // The first differing value decides: {10, 3, 9} comes before {10, 5, 0} because 3 < 5, and the
    // third value is not looked at. Items equal throughout are not less in either direction, which
    // lets the stable sort keep their order.
    if (c != 0) return c < 0;
  }
  return false;
}

TSortResult Failed(TStringID error, int recordIndex = -1) {
  TSortResult result;
  result.mError = error;
  result.mRecordIndex = recordIndex;
  return result;
}

TSortResult Stopped() {
  TSortResult result;
  result.mStopped = true;
  return result;
}
}  // namespace

void SortItems(std::vector<TSortItem>& items) { std::stable_sort(items.begin(), items.end(), ItemLess); }

std::array<TSortingCriterion, 3> ListSortingCriteria(TObjectDataType type) {
  if (type == _odCentralMeridianTiming) return {_scJD, _scLatitude, _scObjectCode};
  return {_scJD, _scLatitude, _scLongitude};
}

QString SortFailureText(const TSortResult& result, const std::function<QString(TStringID)>& text) {
  if (result.mOk || result.mStopped) return QString();
  QString message = text(result.mError);
  // Indexes count from 0 and the message from 1, so index 4 is reported as record 5.
  if (result.mRecordIndex >= 0)
    message += QLatin1Char('\n') + FormatText(text(_DlgConverting_27f), {QString::number(result.mRecordIndex + 1),
                                                                         text(_ObjectcodeError_InvalidRecord)});
  return message;
}

namespace {
// The sort items of all records and the date range of the file; the index of
// the first record that cannot be read, or -1.
int CollectSortItems(const TClassObjectFileAbstract& file, const QByteArray& records,
                     const std::array<TSortingCriterion, 3>& criteria, std::vector<TSortItem>& items,
                     TObjectFileHeader& header, TProgress& progress) {
  const int count = file.GetLength();
  const int size = file.GetRecordSize();
  items.resize(size_t(count));
  for (int i = 0; i < count; ++i) {
    if (i % kProgressStep == 0) {
      // A stop returns the same -1 as success, with the items only partly filled. The caller must
      // therefore ask progress.Stopped() before it uses them.
      if (progress.Stopped()) return -1;
      progress.SetPosition(i);
    }
    TBinaryReader reader(records);
    // The position is computed anew for every record, so it does not depend on how many bytes the
    // previous decoding consumed. The cast keeps the product from overflowing int in a large file.
    reader.Seek(qsizetype(i) * size);
    const auto record = file.DecodeObjectPosition(reader, true);
    if (!record) return i;
    items[size_t(i)].mIndex = i;
    for (size_t k = 0; k < criteria.size(); ++k) items[size_t(i)].mValue[k] = record->GetSortingValue(criteria[k]);
    WidenDateRange(header, record->GetJulianDate());
  }
  return -1;
}

TStringID ReplaceFailureMessage(TReplaceFailure failure) {
  switch (failure) {
    case TReplaceFailure::kBackup: return _SortFileErrorRenameToBackup;
    case TReplaceFailure::kRename: return _SortFileErrorRenameTemp;
    default: return _SortFileErrorAppendToTemp;
  }
}
}  // namespace

TSortResult TClassObjectFileAbstract::SortChronologically(TSortingCriterion criterion1, TSortingCriterion criterion2,
                                                          TSortingCriterion criterion3, TProgress& progress) {
  // A header changed in memory goes to the old file first; the sort reads the file itself.
  if (!mIsValid || !CloseObjectFile()) return Failed(_SortFileErrorOpenForRead);
  const int count = GetLength();
  // An empty file counts as sorted: nothing is rewritten and no backup is made.
  if (count == 0) {
    TSortResult result;
    result.mOk = true;
    return result;
  }
  // Reading and writing each take half of the scale. With 3000 records the first pass reports from
  // 0 and the second from 3000, ending at 6000.
  progress.SetMaximum(2 * int64_t(count));
  QByteArray records;
  if (!ReadRecordBytes(*this, records)) return Failed(_SortFileErrorOpenForRead);
  TRecordFileLayout layout{mHeader, IsHeaderLess(), GetRecordSize()};
  layout.header.mMinJulianDate = kNoMinJulianDate;
  layout.header.mMaxJulianDate = kNoMaxJulianDate;
  layout.header.mNumberOfObjects = count;
  // The flag stands for order by date, so a sort led by another criterion clears it even if the
  // dates happen to ascend.
  layout.header.mIsSorted = criterion1 == _scJD ? 1 : 0;
  std::vector<TSortItem> items;
  const int unreadable =
      CollectSortItems(*this, records, {criterion1, criterion2, criterion3}, items, layout.header, progress);
  // The stop is tested before the index, since -1 alone does not tell a complete collection from
  // an interrupted one.
  if (progress.Stopped()) return Stopped();
  if (unreadable >= 0) return Failed(_SortFileErrorNotEnoughRecords, unreadable);
  SortItems(items);
  QString backupName;
  if (!GetBakFileName(mFileName, backupName) || backupName.isEmpty()) return Failed(_SortFileErrorRenameToBackup);
  bool stopped = false;
  const TReplaceFailure failure = ReplaceRecordFile(mFileName, backupName, layout, [&](TRecordWriteBuffer& out) {
    for (int i = 0; i < count; ++i) {
      if (i % kProgressStep == 0) {
        // Returning false makes the replacement fail in the same way as a write error; the
        // captured flag is what tells the two apart, and it is therefore checked before the
        // failure code below.
        if ((stopped = progress.Stopped())) return false;
        progress.SetPosition(int64_t(count) + i);
      }
      if (!out.Add(records.constData() + qsizetype(items[size_t(i)].mIndex) * GetRecordSize(), GetRecordSize()))
        return false;
    }
    return true;
  });
  if (stopped) return Stopped();
  if (failure != TReplaceFailure::kNone) return Failed(ReplaceFailureMessage(failure));
  progress.SetPosition(2 * int64_t(count));
  // The object now describes the new file under the old name.
  mIsValid = ReadFileData(false);
  TSortResult result;
  result.mOk = true;
  return result;
}
