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

bool TVideoOutputFile::Complete() {
  if (!mFile) return false;
  // Bytes of a failed write beyond the end are not part of the file.
  const bool ok = mFile->flush() && mFile->resize(mSize) && ::fsync(mFile->handle()) == 0;
  if (ok) {
    mFile->setPermissions(PermissionsForReplacing(mTarget));
    mFile->close();
  }
  return ok;
}

bool TVideoOutputFile::Commit() { return CommitTogether({this}); }

bool TVideoOutputFile::CommitTogether(const std::vector<TVideoOutputFile*>& files) {
  bool ok = !files.empty();
  for (TVideoOutputFile* f : files) ok = ok && f->Complete();
  if (ok) {
    std::vector<std::pair<QString, QString>> others;
    for (size_t i = 1; i < files.size(); ++i) others.emplace_back(files[i]->mFile->fileName(), files[i]->mTarget);
    ok = ReplaceFileWithSideFiles(files[0]->mFile->fileName(), files[0]->mTarget, others);
  }
  for (TVideoOutputFile* f : files) {
    if (ok) f->mFile->setAutoRemove(false);
    f->mFile.reset();  // removes a temporary file that was not renamed
    f->mSize = 0;
  }
  return ok;
}

void TVideoOutputFile::Discard() {
  mFile.reset();
  mSize = 0;
}
