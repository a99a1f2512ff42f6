#pragma once
// The binary file handle under the record files: open, seek, buffered reads,
// writes, size and truncation, each reporting a status instead of raising;
// the rewrite of a whole file through a uniquely named temporary file and a
// rename; and a write-failure injector with which tests interrupt a write
// after any number of write calls.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class TBinaryReader;

class TRecordFileHandle {
 public:
  enum TMode { kRead, kReadWrite, kCreate };

  TRecordFileHandle() = default;
  ~TRecordFileHandle() { Close(); }
  TRecordFileHandle(const TRecordFileHandle&) = delete;
  TRecordFileHandle& operator=(const TRecordFileHandle&) = delete;

  // kCreate makes an empty file (replacing any); the others open an existing one.
  bool Open(const QString& fileName, TMode mode);
  bool Close();
  bool IsOpen() const { return mFd >= 0; }
  bool IsWritable() const { return mWritable; }

  int64_t Size() const;  // -1 on failure
  int64_t Position() const { return mPosition; }
  bool Seek(int64_t position);
  // Reads count bytes at the position and moves on; false (position kept)
  // when fewer are there. Reads go through a read-ahead buffer, so a scan of
  // many records costs few system calls.
  bool Read(char* target, int64_t count);
  bool Read(QByteArray& target, int64_t count);
  // Points reader at count bytes at the position (sharing the buffer) and
  // moves on; the reader must not outlive the next call on this handle.
  bool ReadInto(TBinaryReader& reader, int64_t count);
  // Writes at the position and moves on; false when not all was written.
  bool Write(const char* source, int64_t count);
  bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
  bool Truncate(int64_t size);
  bool Sync();
  // The read calls made on the file since it was opened.
  int64_t ReadCalls() const { return mReadCalls; }

 private:
  bool Fill(int64_t count);
  void DropBuffer() {
    mBuffer.clear();
    mBufferStart = 0;
  }

  int mFd = -1;
  bool mWritable = false;
  int64_t mPosition = 0;
  QByteArray mBuffer;
  int64_t mBufferStart = 0;
  int64_t mReadAhead = 0;
  int64_t mReadCalls = 0;
};

// Writes a file anew: producer fills the temporary file (a new, empty file in
// the same folder under a unique name), which is synced and renamed over
// fileName. On any failure the temporary file is removed and fileName is left
// as it was.
bool RewriteRecordFile(const QString& fileName, const std::function<bool(TRecordFileHandle&)>& producer);

// Renames over an existing target; counts as a write call for the injector.
bool RenameRecordFile(const QString& from, const QString& to);

// Test hook: after `calls` more successful write calls (writes, truncations,
// renames) every further one fails, until reset with -1.
void SetRecordWriteFailureAfter(int calls);
// Write calls made since the last reset (for sizing an injection loop).
int RecordWriteCallsSinceReset();
