/*
 * Builds a complete record file in a temporary file and swaps it in for the old one. Records pass
 * through TRecordWriteBuffer, which turns many small additions into few large writes.
 * ReplaceRecordFile puts header or trailer around them, checks the size, makes the backup and then
 * leaves the rename to RewriteRecordFile.
 */
#include "records/record_file_rewrite.h"

#include "base/safe_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <new>

namespace {
constexpr qsizetype kWriteBlock = qsizetype(1) << 20;
}  // namespace

// True may only mean that the bytes are waiting in the buffer, so a last Flush is needed. Two
// additions of 600000 bytes cause one write of 1200000.
bool TRecordWriteBuffer::Add(const char* bytes, int64_t count) {
  mBuffer.append(bytes, qsizetype(count));
  return mBuffer.size() < kWriteBlock || Flush();
}

bool TRecordWriteBuffer::Flush() {
  if (mBuffer.isEmpty()) return true;
  const bool ok = mOut.Write(mBuffer);
  mBuffer.clear();
  return ok;
}

TReplaceFailure ReplaceRecordFile(const QString& fileName, const QString& backupName, const TRecordFileLayout& layout,
                                  const std::function<bool(TRecordWriteBuffer&)>& writeRecords) {
  // Names the stage under way, moved on inside the producer, so whatever fails next is reported as
  // that stage.
  TReplaceFailure failure = TReplaceFailure::kWrite;
  const int64_t count = layout.header.mNumberOfObjects;
  const bool trailer = layout.headerLess && layout.header.mIsSorted && count > 0;
  const int64_t expected =
      (layout.headerLess ? 0 : kObjectFileHeaderSize) + count * layout.recordSize + (trailer ? kChronTrailerSize : 0);
  const bool ok = RewriteRecordFile(fileName, [&](TRecordFileHandle& out) {
    TRecordWriteBuffer buffer(out);
    if (!layout.headerLess && !buffer.Add(EncodeObjectFileHeader(layout.header))) return false;
    if (!writeRecords(buffer)) return false;
    if (trailer && !buffer.Add(kChronTrailer, kChronTrailerSize)) return false;
    // What reached the disk must be exactly the file described: a short write
    // never replaces the old file.
    if (!buffer.Flush() || out.Size() != expected) return false;
    failure = TReplaceFailure::kBackup;
    if (!backupName.isEmpty() && QFileInfo::exists(fileName) && !MakeBackupCopy(fileName, backupName)) return false;
    failure = TReplaceFailure::kRename;
    return true;
  });
  return ok ? TReplaceFailure::kNone : failure;
}

bool ReadRecordBytes(const TClassObjectFileAbstract& file, QByteArray& records) {
  const int64_t bytes = int64_t(file.GetLength()) * file.GetRecordSize();
  QFile in(file.GetFileName());
  if (!in.open(QIODevice::ReadOnly) || !in.seek(file.IsHeaderLess() ? 0 : kObjectFileHeaderSize)) return false;
  // The size comes from the file's own data, so an allocation that is too large ends as an
  // ordinary failure.
  try {
    records.resize(qsizetype(bytes));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return in.read(records.data(), bytes) == bytes;
}

void WidenDateRange(TObjectFileHeader& header, double jd) {
  // An invalid date leaves both limits alone.
  if (!TClassObjectFileAbstract::IsJulianDateValid(jd)) return;
  header.mMinJulianDate = std::min(header.mMinJulianDate, jd);
  header.mMaxJulianDate = std::max(header.mMaxJulianDate, jd);
}
