#pragma once
// Writing a whole record file anew: its header (or, for the old header-less
// kinds, the "$Chron$" mark of a sorted file) around records given in order,
// into a temporary file in the same folder. The file is replaced in one
// rename, only after every byte has been written and counted, and the
// previous file stays under a backup name; a failure or a kill at any moment
// leaves the previous file under its own name. Also the reading of every
// record's bytes at once.

#include "records/record_file.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Collects record bytes and writes them in large blocks.
class TRecordWriteBuffer {
 public:
  explicit TRecordWriteBuffer(TRecordFileHandle& out) : mOut(out) {}
  bool Add(const char* bytes, int64_t count);
  bool Add(const QByteArray& bytes) { return Add(bytes.constData(), bytes.size()); }
  bool Flush();

 private:
  TRecordFileHandle& mOut;
  QByteArray mBuffer;
};

// What the new file holds: header.mNumberOfObjects records of recordSize bytes.
struct TRecordFileLayout {
  TObjectFileHeader header;
  bool headerLess = false;
  int recordSize = 0;
};

enum class TReplaceFailure { kNone, kWrite, kBackup, kRename };

// writeRecords adds exactly layout.header.mNumberOfObjects records; false
// stops the rewrite. With an empty backupName no backup is made.
TReplaceFailure ReplaceRecordFile(const QString& fileName, const QString& backupName, const TRecordFileLayout& layout,
                                  const std::function<bool(TRecordWriteBuffer&)>& writeRecords);

// The bytes of the whole records the file holds (GetLength of them), read in
// one go; the object must be closed.
bool ReadRecordBytes(const TClassObjectFileAbstract& file, QByteArray& records);

// Widens [minJD, maxJD] by a valid Julian date.
void WidenDateRange(TObjectFileHeader& header, double jd);
