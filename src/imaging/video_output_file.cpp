#include "imaging/video_output_file.h"

#include "base/safe_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>

#include <fcntl.h>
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
  mSize = mWrittenBack = 0;
  return true;
}

bool TVideoOutputFile::WriteAt(int64_t offset, const void* data, int64_t count) {
  if (!mFile || offset < 0 || count < 0) return false;
  if (!mFile->seek(offset)) return false;
  if (count > 0 && mFile->write(static_cast<const char*>(data), count) != count) return false;
  if (offset + count > mSize) mSize = offset + count;
  StartWriteBack();
  return true;
}

// A video runs to hundreds of megabytes: its bytes start on their way to the
// disk as they come, so closing waits only for the last part, not the whole
// file (and files saved meanwhile do not queue behind it). Only a hint: the
// fsync at the end still decides.
void TVideoOutputFile::StartWriteBack() {
  constexpr int64_t kWriteBackStep = int64_t(16) << 20;
  if (mSize - mWrittenBack < kWriteBackStep || !mFile->flush()) return;
  ::sync_file_range(mFile->handle(), mWrittenBack, mSize - mWrittenBack, SYNC_FILE_RANGE_WRITE);
  mWrittenBack = mSize;
}

bool TVideoOutputFile::Append(const void* data, int64_t count) { return WriteAt(mSize, data, count); }

bool TVideoOutputFile::Resize(int64_t size) {
  if (!mFile || size < 0 || !mFile->resize(size)) return false;
  mSize = size;
  mWrittenBack = std::min(mWrittenBack, size);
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

bool TVideoOutputFile::CommitTogether(const std::vector<TVideoOutputFile*>& files,
                                      std::vector<TEarlierFileAside>* earlierAside) {
  bool ok = !files.empty();
  for (TVideoOutputFile* f : files) ok = ok && f->Complete();
  if (ok) {
    std::vector<std::pair<QString, QString>> others;
    for (size_t i = 1; i < files.size(); ++i) others.emplace_back(files[i]->mFile->fileName(), files[i]->mTarget);
    ok = ReplaceFileWithSideFiles(files[0]->mFile->fileName(), files[0]->mTarget, others, earlierAside);
  }
  for (TVideoOutputFile* f : files) {
    if (ok) f->mFile->setAutoRemove(false);
    f->mFile.reset();  // removes a temporary file that was not renamed
    f->mSize = f->mWrittenBack = 0;
  }
  return ok;
}

void TVideoOutputFile::Discard() {
  mFile.reset();
  mSize = mWrittenBack = 0;
}
