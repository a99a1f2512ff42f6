#pragma once
// The own file of a program-wide list (observing places, image stamps): read
// when the main window starts, written with a backup of the previous file when
// it ends. A file the list refuses is moved aside, never overwritten.

#include "base/serializeable.h"

#include <QString>

enum class TListFileLoad : uint8_t {
  Missing,  // no file yet: an empty list file was written
  Loaded,
  SetAside,     // refused: moved to SetAsideName(), an empty list file written
  RefusedKept,  // refused and could not be moved: left alone, never written over
};

class TGlobalListFile {
 public:
  // fileName and backupName without folder; folder empty means the default
  // data folder.
  TGlobalListFile(const QString& folder, const QString& fileName, const QString& backupName);

  // Loads the list from its file (see TListFileLoad); the list is reset first
  // when it refuses the file.
  TListFileLoad Start(TClassSerializeableAbstract& list);
  // Writes the list; the previous file becomes the backup. False (file and
  // backup untouched) when it cannot be written, or when a refused file stayed.
  bool Finish(const TClassSerializeableAbstract& list);

  const QString& FullName() const { return mFullName; }
  const QString& BackupName() const { return mBackupName; }
  const QString& SetAsideName() const { return mSetAsideName; }
  TListFileLoad LoadResult() const { return mLoadResult; }
  bool Finished() const { return mFinished; }

 private:
  QString mFullName;
  QString mBackupName;
  QString mSetAsideName;
  TListFileLoad mLoadResult = TListFileLoad::Missing;
  bool mFinished = false;
};

// Reads count entries of a list into entries, each through its ReadData. A
// count above what the bytes left can hold (minEntrySize each) fails before
// anything is allocated; a count of 0 or less gives no entry.
template <class Entry, class List>
bool ReadListEntries(TBinaryReader& file, int32_t count, qsizetype minEntrySize, List& entries) {
  if (count <= 0) return true;
  if (qsizetype(count) > file.Remaining() / minEntrySize) return false;
  for (int32_t i = 0; i < count; ++i) {
    auto entry = std::make_unique<Entry>();
    if (!entry->ReadData(file)) return false;
    entries.Add(std::move(entry));
  }
  return true;
}
