// What the single-drift and drift-data files share.

#include "records/drift_file_core.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "base/paths.h"
#include "numerics/julian_date.h"

// Manages a file of one header plus index-addressed records, while derived kinds supply the header
// coding, record size and count. Methods that find the file closed mostly open it, work and close
// it again; a file already open stays open. mIsChanged marks a header still to be written, which
// Close does before it releases the handle. An append starts with PrepareAppend and, when writing
// fails, ends with UndoAppend. What may be written depends on mFileMode, the access really
// obtained, and not on mReadOnly, the access wished for.
TDriftRecordFileCore::TDriftRecordFileCore(const QString& fileName, bool readOnly, bool fileToCreate, int headerSize)
    : mReadOnly(readOnly), mFileName(fileName), mHeaderSize(headerSize), mFileToCreate(fileToCreate) {}

// Falls back from read-write to read-only, so the mode can be _fsOpenForRead although mReadOnly is
// false. An open file is merely set back to record 0 and keeps its access, whatever OpenAs asked
// for.
bool TDriftRecordFileCore::Open() {
  if (mIsOpen) return Seek(0);
  if (mFileName.isEmpty()) return false;
  if (!mReadOnly && mFileToCreate && !QFileInfo::exists(mFileName)) AssignFileSafe(mFileName, true);
  if (mReadOnly) {
    mIsOpen = mFileHandle.Open(mFileName, TRecordFileHandle::kRead);
    mFileMode = _fsOpenForRead;
  } else if (mFileHandle.Open(mFileName, TRecordFileHandle::kReadWrite)) {
    mIsOpen = true;
    mFileMode = _fsOpenForWrite;
  } else if (mFileHandle.Open(mFileName, TRecordFileHandle::kRead)) {
    mIsOpen = true;
    mFileMode = _fsOpenForRead;
  } else if (mFileToCreate && mFileHandle.Open(mFileName, TRecordFileHandle::kCreate)) {
    mIsOpen = true;
    mFileMode = _fsCreate;
  }
  if (!mIsOpen) {
    mFileMode = _fsClosed;
    return false;
  }
  Seek(0);
  return true;
}

bool TDriftRecordFileCore::OpenAs(bool readOnly) {
  const bool own = mReadOnly;
  mReadOnly = readOnly;
  const bool ok = Open();
  mReadOnly = own;
  return ok;
}

bool TDriftRecordFileCore::Seek(int index) { return mIsOpen && index >= 0 && mFileHandle.Seek(RecordOffset(index)); }

bool TDriftRecordFileCore::Close() {
  if (!mIsOpen) return true;
  if (mIsChanged) WriteHeader();
  if (!mFileHandle.Close()) return false;
  mIsOpen = false;
  mFileMode = _fsClosed;
  return true;
}

// Brings written data to the file by closing and reopening, which leaves the position at record 0.
// A closed file is opened just so that Close can write a pending header.
void TDriftRecordFileCore::Flush() {
  if (mIsOpen && mFileMode == _fsOpenForRead) return;
  const bool wasOpen = mIsOpen;
  if (!wasOpen && !Open()) return;
  Close();
  if (wasOpen) Open();
}

bool TDriftRecordFileCore::FileIsEmpty() {
  const bool wasOpen = mIsOpen;
  // With read access WriteHeader refuses, so the Close below leaves a pending header pending.
  if (!wasOpen && !OpenAs(true)) return true;
  const bool empty = mFileHandle.Size() <= 0;
  if (!wasOpen) Close();
  return empty;
}

bool TDriftRecordFileCore::WriteHeader() {
  if (mFileMode == _fsOpenForRead || !mIsValid) return false;
  const bool wasOpen = mIsOpen;
  if (!wasOpen && !OpenAs(false)) return false;
  // The mode is tested again because opening may have ended in read-only access. When Close is the
  // caller the file is open, so the closing branch below is skipped and the two do not call each
  // other endlessly.
  bool ok = mFileMode != _fsOpenForRead && mFileHandle.Seek(0) && mFileHandle.Write(EncodeHeader());
  if (!wasOpen) {
    // Close without a second header write.
    const bool changed = mIsChanged;
    mIsChanged = false;
    ok = Close() && ok;
    mIsChanged = changed;
  }
  return ok;
}

bool TDriftRecordFileCore::ReadFileData() {
  const bool wasOpen = mIsOpen;
  if (!wasOpen) {
    if (!QFileInfo::exists(mFileName)) {
      ResetData();
      return false;
    }
    if (!OpenAs(true)) return false;
  }
  ResetData();
  mCountCheck = TRecordCountCheck();
  const int64_t size = mFileHandle.Size();
  // An empty file is valid with the default header just set; a negative size counts as a failure.
  const bool valid = size == 0 || (size > 0 && ReadHeader());
  if (!wasOpen)
    Close();
  else
    Seek(0);
  return valid;
}

bool TDriftRecordFileCore::ReadHeaderBytes(QByteArray& bytes, int64_t& fileSize) {
  fileSize = mFileHandle.Size();
  return fileSize >= mHeaderSize && mFileHandle.Seek(0) && mFileHandle.Read(bytes, mHeaderSize);
}

// With a 100-byte header, 20-byte records and a 290-byte file, 190 data bytes hold 9 records and
// 10 extra bytes. A stored count of 12 is reported as too large and gives 9; 5 is reported as too
// small and stays 5; 9 agrees but is noted as a partial record.
int32_t TDriftRecordFileCore::BoundedCount(int64_t storedCount, int64_t fileSize) {
  const int64_t data = std::max<int64_t>(0, fileSize - mHeaderSize);
  const int64_t held = RecordSize() > 0 ? data / RecordSize() : 0;
  mCountCheck = TRecordCountCheck();
  mCountCheck.mStoredCount = storedCount;
  mCountCheck.mRecordsInFile = held;
  mCountCheck.mExtraBytes = RecordSize() > 0 ? data % RecordSize() : 0;
  if (storedCount != held)
    mCountCheck.mResult = storedCount > held ? TRecordCountCheck::kCountTooLarge : TRecordCountCheck::kCountTooSmall;
  else if (mCountCheck.mExtraBytes != 0)
    mCountCheck.mResult = TRecordCountCheck::kPartialRecord;
  return int32_t(std::clamp<int64_t>(storedCount, 0, held));
}

bool TDriftRecordFileCore::PrepareAppend(int64_t& sizeBefore) {
  if (!mIsOpen || !mIsValid || mFileMode == _fsOpenForRead) return false;
  sizeBefore = mFileHandle.Size();
  if (sizeBefore < 0) return false;
  if (sizeBefore < mHeaderSize) {
    // Only a new, empty file takes its header here; anything shorter is damage.
    if (sizeBefore != 0 || HeaderCount() != 0) return false;
    if (!mFileHandle.Seek(0) || !mFileHandle.Write(EncodeHeader())) {
      UndoAppend(0);
      return false;
    }
  } else if (RecordOffset(HeaderCount()) > sizeBefore) {
    return false;
  }
  // The position follows the counted records, not the file's end, so leftover bytes behind them
  // are overwritten.
  return mFileHandle.Seek(RecordOffset(HeaderCount()));
}

void TDriftRecordFileCore::UndoAppend(int64_t sizeBefore) {
  if (mFileHandle.Size() > sizeBefore) mFileHandle.Truncate(sizeBefore);
}

bool TDriftRecordFileCore::ReadAllRecordBytes(QByteArray& records) {
  records.clear();
  const int64_t bytes = int64_t(HeaderCount()) * RecordSize();
  return bytes == 0 || (Seek(0) && mFileHandle.Read(records, bytes));
}

// Working from the highest range down keeps the lower indices true. With 10 records and the ranges
// 7-8 and 2-3, the count goes to 8 and then 6. When a later range is refused, earlier ones are
// already gone from records and count, so the caller must discard both.
bool TDriftRecordFileCore::RemoveRanges(TClassSelectionList& indexList, QByteArray& records, int& count) const {
  if (indexList.Count() == 0 || !indexList.SortDecrease()) return false;
  const int rs = RecordSize();
  int previousStart = count;
  for (int i = 0; i < indexList.Count(); ++i) {
    const TClassSelectionRange& r = indexList.Items(i);
    // Ranges outside the file or overlapping would remove records nobody chose.
    if (r.mStartIndex < 0 || r.mEndIndex < r.mStartIndex || r.mEndIndex >= previousStart) return false;
    previousStart = r.mStartIndex;
    records.remove(qsizetype(r.mStartIndex) * rs, qsizetype(r.mEndIndex - r.mStartIndex + 1) * rs);
    count -= r.mEndIndex - r.mStartIndex + 1;
  }
  return true;
}

bool TDriftRecordFileCore::RewriteWithRecords(const QByteArray& records) {
  if (!mIsOpen || mFileMode == _fsOpenForRead || !mIsValid) return false;
  // The header comes from memory, so its count must already match records.
  const QByteArray header = EncodeHeader();
  const bool ok =
      RewriteRecordFile(mFileName, [&](TRecordFileHandle& out) { return out.Write(header) && out.Write(records); });
  // The handle still points at the replaced file (or the unchanged one).
  const TFileStatus mode = mFileMode;
  // Closing the handle directly avoids this class's Close, which could write a header through the
  // outdated handle.
  mFileHandle.Close();
  mIsOpen = false;
  mFileMode = _fsClosed;
  const bool reopened = OpenAs(mode == _fsOpenForRead);
  if (ok) mIsChanged = true;
  return ok && reopened;
}

// Drops fromIndex and all records after it: of 5 records, index 3 leaves 0 to 2. The count in the
// header is not adjusted here; the flag makes the next Close write it.
bool TDriftRecordFileCore::CutAt(int fromIndex) {
  if (fromIndex < 0 || fromIndex > HeaderCount() - 1 || !Seek(fromIndex)) return false;
  if (mFileMode == _fsOpenForRead || !mFileHandle.Truncate(RecordOffset(fromIndex))) return false;
  mIsChanged = true;
  return true;
}

QString DriftFileRenameTarget(const QString& oldName, const QString& newFileName) {
  const QString folder = ExtractFilePath(oldName);
  const QString oldPart = ExtractFileName(oldName);
  const int dot = oldPart.lastIndexOf(QLatin1Char('.'));
  const QString ext = dot >= 0 ? oldPart.mid(dot) : QString();
  return folder + ExtractFileName(newFileName) + ext;
}

bool TDriftRecordFileCore::MoveFileTo(const QString& newFileName, QString& oldName) {
  // Closing first writes a pending header while the file still has its old name.
  if (!mIsValid || !Close()) return false;
  const QString target = DriftFileRenameTarget(mFileName, newFileName);
  // An unchanged name is a success and leaves oldName as the caller passed it.
  if (target == mFileName) return true;
  // Never replace another file: a rename that would is refused.
  if (QFileInfo::exists(target) || !QFile::rename(mFileName, target)) return false;
  oldName = mFileName;
  mFileName = target;
  return true;
}

double TDriftRecordFileCore::GetFileTimeJD() {
  if (!mIsValid || !Close()) return 0;
  const QFileInfo info(mFileName);
  if (!info.exists()) return 0;
  const QDateTime t = info.lastModified();
  const QTime time = t.time();
  // Seconds and milliseconds enter as a fraction of the minute: 12:34:30 is passed as hour 12,
  // minute 34.5.
  return DateTimeToJD(t.date().year(), t.date().month(), t.date().day(), time.hour(),
                      time.minute() + (time.second() + time.msec() / 1000.0) / 60.0, false);
}
