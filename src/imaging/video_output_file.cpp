#include "imaging/video_output_file.h"

#include "base/safe_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <unistd.h>

TVideoOutputFile::TVideoOutputFile() = default;

TVideoOutputFile::~TVideoOutputFile() { Discard(); }

bool TVideoOutputFile::Create(const QString& target) {
  Discard();
  if (target.trimmed().isEmpty()) return false;
  const QFileInfo fi(target);
  if (fi.isDir()) return false;
  auto file = std::make_unique<QTemporaryFile>(fi.absolutePath() + QStringLiteral("/.") + fi.fileName() +
                                               QStringLiteral(".XXXXXX"));
  file->setAutoRemove(true);
  if (!file->open()) return false;
  mFile = std::move(file);
  mTarget = fi.absoluteFilePath();
  mSize = 0;
  return true;
}

bool TVideoOutputFile::WriteAt(int64_t offset, const void* data, int64_t count) {
  if (!mFile || offset < 0 || count < 0) return false;
  if (!mFile->seek(offset)) return false;
  if (count > 0 && mFile->write(static_cast<const char*>(data), count) != count) return false;
  if (offset + count > mSize) mSize = offset + count;
  return true;
}

bool TVideoOutputFile::Append(const void* data, int64_t count) { return WriteAt(mSize, data, count); }

bool TVideoOutputFile::Resize(int64_t size) {
  if (!mFile || size < 0 || !mFile->resize(size)) return false;
  mSize = size;
  return true;
}

bool TVideoOutputFile::Commit() {
  if (!mFile) return false;
  // Bytes of a failed write beyond the end are not part of the file.
  bool ok = mFile->flush() && mFile->resize(mSize) &&
            ::fsync(mFile->handle()) == 0;
  if (ok) {
    mFile->setPermissions(PermissionsForReplacing(mTarget));
    mFile->close();
    ok = RenameFileOver(mFile->fileName(), mTarget);
    if (ok) mFile->setAutoRemove(false);
  }
  mFile.reset();  // removes the temporary file when it was not renamed
  mSize = 0;
  return ok;
}

void TVideoOutputFile::Discard() {
  mFile.reset();
  mSize = 0;
}
