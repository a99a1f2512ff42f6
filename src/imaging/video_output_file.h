#pragma once
// The file behind a video being written. The frames go to a temporary file in
// the target's folder, which replaces the target only when the video is
// complete: a failed or abandoned write never destroys an existing file and
// never leaves a half-written one under the target's name.

#include "base/safe_file.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QTemporaryFile;

class TVideoOutputFile {
 public:
  TVideoOutputFile();
  ~TVideoOutputFile();  // discards a file that was not committed
  TVideoOutputFile(const TVideoOutputFile&) = delete;
  TVideoOutputFile& operator=(const TVideoOutputFile&) = delete;

  // Creates the temporary file for target; false when the name is empty, names
  // a folder, or the folder does not take a new file.
  bool Create(const QString& target);
  bool IsOpen() const { return mFile != nullptr; }
  const QString& Target() const { return mTarget; }

  // Positioned and appending writes; false unless every byte was written.
  bool WriteAt(int64_t offset, const void* data, int64_t count);
  bool Append(const void* data, int64_t count);
  int64_t Size() const { return mSize; }
  // Cuts the file to size bytes (a partly written record is dropped this way).
  bool Resize(int64_t size);

  // Flushes the data to disk and renames the file over the target (the
  // target's permissions are kept). Closed afterwards, also on failure, when
  // the temporary file is removed and the target stays as it was.
  bool Commit();
  // Commits files that belong together (the channels of one video): all are
  // flushed first, then every one replaces its target, or, when one cannot,
  // none does and every target stays as it was. All are closed afterwards.
  // An earlier target that cannot be put back stays where it waited, listed
  // in earlierAside (when given).
  static bool CommitTogether(const std::vector<TVideoOutputFile*>& files,
                             std::vector<TEarlierFileAside>* earlierAside = nullptr);
  // Closes and removes the temporary file; the target is untouched.
  void Discard();

 private:
  // Flushes the data to disk and closes the temporary file, which stays.
  bool Complete();
  void StartWriteBack();

  std::unique_ptr<QTemporaryFile> mFile;
  QString mTarget;
  int64_t mSize = 0;
  int64_t mWrittenBack = 0;  // bytes up to here are on their way to the disk
};
