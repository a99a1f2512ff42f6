/*
 * Gives buffered reading and direct writing of a regular file through one POSIX descriptor, at a
 * position the handle keeps itself. Reads are served from a read-ahead buffer that Fill renews;
 * Write and Truncate drop it first so that no old bytes are read back. RewriteRecordFile lets a
 * producer fill a temporary file and renames it over the target only after that succeeded.
 * Creating, writing, truncating and renaming pass a shared counter that can make them fail after a
 * set number of calls.
 */
#include "records/record_file_handle.h"

#include "base/binary_io.h"
#include "base/safe_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int64_t kReadAhead = 256 * 1024;
constexpr int64_t kFirstRead = 4096;

std::atomic<int> gFailAfter{-1};
std::atomic<int> gCalls{0};

// True when the next write call may go ahead.
bool WriteCallAllowed() {
  // After SetRecordWriteFailureAfter(2) the calls numbered 0 and 1 pass, and the third and later
  // ones fail until the next reset. Refused calls are counted too.
  const int n = gCalls.fetch_add(1);
  const int limit = gFailAfter.load();
  return limit < 0 || n < limit;
}
}  // namespace

void SetRecordWriteFailureAfter(int calls) {
  gCalls = 0;
  gFailAfter = calls;
}

int RecordWriteCallsSinceReset() { return gCalls.load(); }

bool TRecordFileHandle::Open(const QString& fileName, TMode mode) {
  Close();
  if (fileName.isEmpty()) return false;
  const QByteArray path = QFile::encodeName(fileName);
  int flags = O_CLOEXEC;
  if (mode == kRead) flags |= O_RDONLY;
  if (mode == kReadWrite) flags |= O_RDWR;
  if (mode == kCreate) {
    // Asked before the open, because O_TRUNC would already empty the file.
    if (!WriteCallAllowed()) return false;
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  }
  mFd = ::open(path.constData(), flags, 0644);
  if (mFd < 0) return false;
  struct stat st {};
  if (::fstat(mFd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    return false;
  }
  mWritable = mode != kRead;
  mPosition = 0;
  mReadCalls = 0;
  DropBuffer();
  return true;
}

// Closing a handle that is not open succeeds. The descriptor is forgotten even when close reports
// an error, so that it is not closed twice.
bool TRecordFileHandle::Close() {
  if (mFd < 0) return true;
  const bool ok = ::close(mFd) == 0;
  mFd = -1;
  mWritable = false;
  mPosition = 0;
  DropBuffer();
  return ok;
}

int64_t TRecordFileHandle::Size() const {
  struct stat st {};
  if (mFd < 0 || ::fstat(mFd, &st) != 0) return -1;
  return int64_t(st.st_size);
}

bool TRecordFileHandle::Seek(int64_t position) {
  if (mFd < 0 || position < 0) return false;
  mPosition = position;
  return true;
}

// Makes the buffer hold count bytes from the position; false when the file
// holds fewer.
bool TRecordFileHandle::Fill(int64_t count) {
  if (mPosition >= mBufferStart && mPosition + count <= mBufferStart + mBuffer.size()) return true;
  // Never more than the file holds: small files get small buffers.
  const int64_t size = Size();
  // A request is met whole or not at all: reaching past the end fails even if some bytes remain.
  if (size < 0 || mPosition + count > size) return false;
  // Read-ahead grows while reading goes on within or right after the buffer
  // (a record that straddles its end included), so a scan costs few calls
  // and a single look-up reads little.
  const bool onwards = mPosition >= mBufferStart && mPosition <= mBufferStart + mBuffer.size();
  // Reading straight on grows the amount from 4096 over 16384 and 65536 to 262144 bytes; a jump
  // elsewhere falls back to 4096.
  mReadAhead = onwards ? std::min(std::max(mReadAhead * 4, kFirstRead), kReadAhead) : kFirstRead;
  const int64_t want = std::min(std::max(count, mReadAhead), size - mPosition);
  QByteArray buffer = std::move(mBuffer);  // reuses its memory unless a reader still shares it
  buffer.resize(qsizetype(want));
  int64_t got = 0;
  while (got < want) {
    const ssize_t n = ::pread(mFd, buffer.data() + got, size_t(want - got), off_t(mPosition + got));
    ++mReadCalls;
    if (n < 0) return false;
    if (n == 0) break;
    got += n;
  }
  buffer.truncate(qsizetype(got));
  mBuffer = std::move(buffer);
  mBufferStart = mPosition;
  return got >= count;
}

bool TRecordFileHandle::Read(char* target, int64_t count) {
  if (mFd < 0 || count < 0 || !Fill(count)) return false;
  std::memcpy(target, mBuffer.constData() + (mPosition - mBufferStart), size_t(count));
  mPosition += count;
  return true;
}

bool TRecordFileHandle::Read(QByteArray& target, int64_t count) {
  QByteArray bytes(qsizetype(count), Qt::Uninitialized);
  if (!Read(bytes.data(), count)) return false;
  target = std::move(bytes);
  return true;
}

bool TRecordFileHandle::ReadInto(TBinaryReader& reader, int64_t count) {
  if (mFd < 0 || count < 0 || !Fill(count)) return false;
  // The reader gets the whole buffer, so it can run past count; the caller must keep to it. With
  // the buffer starting at 4096 and the position at 4200 it begins at 104.
  reader = TBinaryReader(mBuffer);
  reader.Seek(qsizetype(mPosition - mBufferStart));
  mPosition += count;
  return true;
}

bool TRecordFileHandle::Write(const char* source, int64_t count) {
  if (mFd < 0 || !mWritable) return false;
  DropBuffer();
  if (!WriteCallAllowed()) return false;
  int64_t done = 0;
  // The position moves only after all bytes are out; a failure can leave some of them in the file.
  while (done < count) {
    const ssize_t n = ::pwrite(mFd, source + done, size_t(count - done), off_t(mPosition + done));
    if (n <= 0) return false;
    done += n;
  }
  mPosition += count;
  return true;
}

bool TRecordFileHandle::Truncate(int64_t size) {
  if (mFd < 0 || !mWritable || size < 0) return false;
  DropBuffer();
  if (!WriteCallAllowed()) return false;
  return ::ftruncate(mFd, off_t(size)) == 0;
}

bool TRecordFileHandle::Sync() { return mFd >= 0 && ::fsync(mFd) == 0; }

bool RenameRecordFile(const QString& from, const QString& to) {
  if (!WriteCallAllowed()) return false;
  return RenameFileOver(from, to);
}

bool RewriteRecordFile(const QString& fileName, const std::function<bool(TRecordFileHandle&)>& producer) {
  const QFileInfo fi(fileName);
  if (fileName.isEmpty() || fi.isDir()) return false;
  // A unique name in the target's folder, so the rename stays on one file system.
  QString tmpName;
  {
    QTemporaryFile tmp(fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".XXXXXX"));
    if (!tmp.open()) return false;
    // Without this the file would be deleted at the end of the block, before the handle opens it
    // by name.
    tmp.setAutoRemove(false);
    tmpName = tmp.fileName();
  }
  TRecordFileHandle handle;
  // Synced before the rename, so the target's name is not given to data that may not have reached
  // the disk.
  bool ok = handle.Open(tmpName, TRecordFileHandle::kReadWrite) && producer(handle) && handle.Sync();
  // Close stands first so that it runs even when ok is already false.
  ok = handle.Close() && ok;
  if (ok) {
    QFile::setPermissions(tmpName, PermissionsForReplacing(fileName));
    ok = RenameRecordFile(tmpName, fileName);
  }
  if (!ok) QFile::remove(tmpName);
  return ok;
}
