/*
 * Start fills a list from its file or puts an empty one there, and Finish writes it back at the
 * end. Finish relies on the load result, so Start must run first.
 */
#include "settings/global_list_file.h"

#include "base/paths.h"
#include "base/safe_file.h"

#include <QDir>
#include <QFileInfo>

TGlobalListFile::TGlobalListFile(const QString& folder, const QString& fileName, const QString& backupName) {
  const QString dir = folder.isEmpty() ? GetDefaultDataPath() : folder;
  QDir().mkpath(dir);
  mFullName = QDir(dir).filePath(fileName);
  mBackupName = QDir(dir).filePath(backupName);
}

TListFileLoad TGlobalListFile::Start(TClassSerializeableAbstract& list) {
  if (!QFileInfo::exists(mFullName)) {
    list.ResetData();
    list.SaveData(mFullName);
    return mLoadResult = TListFileLoad::Missing;
  }
  if (list.LoadData(mFullName)) return mLoadResult = TListFileLoad::Loaded;
  // Clears whatever the refused load left, before the save below.
  list.ResetData();
  // A damaged file or one of a newer program is the user's data: keep it.
  if (!SetFileAside(mFullName, mSetAsideName)) return mLoadResult = TListFileLoad::RefusedKept;
  list.SaveData(mFullName);
  return mLoadResult = TListFileLoad::SetAside;
}

bool TGlobalListFile::Finish(const TClassSerializeableAbstract& list) {
  mFinished = true;
  // The refused file still lies under mFullName, and saving would replace it.
  if (mLoadResult == TListFileLoad::RefusedKept) return false;
  return list.SaveDataWithBackup(mFullName, mBackupName);
}
