// The file is watched itself (a folder watch misses writes and appends) and
// through its folder (a replace by rename gives the file a new inode, which
// ends the file's own watch; the folder sees the new entry and the watch is
// set again).

#include "base/file_watch.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

TFileWatch::TFileWatch(const QString& path, QObject* owner, TMode mode)
    : QObject(owner),
      mMode(mode),
      mWatchFile(QFileInfo(path).absoluteFilePath()),
      mWatchPath(mode == TMode::kFolder ? QDir::cleanPath(mWatchFile) : QFileInfo(path).absolutePath()),
      mWatcher(new QFileSystemWatcher(this)) {
  mCoalesce.setSingleShot(true);
  mCoalesce.setInterval(kCoalesceMs);
  connect(&mCoalesce, &QTimer::timeout, this, &TFileWatch::Deliver);
  connect(mWatcher, &QFileSystemWatcher::fileChanged, this, &TFileWatch::Noticed);
  connect(mWatcher, &QFileSystemWatcher::directoryChanged, this, &TFileWatch::Noticed);
  Rearm();
}

void TFileWatch::Suspend() {
  ++mSuspendCount;
  mCoalesce.stop();
}

void TFileWatch::Resume() {
  if (mSuspendCount == 0) return;
  if (--mSuspendCount == 0 && mPending) mCoalesce.start();
}

void TFileWatch::Noticed() {
  mPending = true;
  if (mSuspendCount == 0) mCoalesce.start();
}

void TFileWatch::Rearm() {
  if (mMode == TMode::kFolder) {
    RearmFolder();
    return;
  }
  if (!mWatcher->directories().contains(mWatchPath)) mWatcher->addPath(mWatchPath);
  if (QFileInfo::exists(mWatchFile) && !mWatcher->files().contains(mWatchFile)) mWatcher->addPath(mWatchFile);
}

void TFileWatch::RearmFolder() {
  const QDir folder(mWatchPath);
  if (!folder.exists()) {
    // Watches of a vanished folder are dropped by the system; a stale list would block a later re-add.
    if (!mWatcher->files().isEmpty()) mWatcher->removePaths(mWatcher->files());
    return;
  }
  if (!mWatcher->directories().contains(mWatchPath)) mWatcher->addPath(mWatchPath);
  QStringList files;
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
    files << folder.absoluteFilePath(name);
  const QStringList watched = mWatcher->files();
  QStringList gone;
  for (const QString& f : watched)
    if (!files.contains(f)) gone << f;
  if (!gone.isEmpty()) mWatcher->removePaths(gone);
  QStringList added;
  for (const QString& f : files)
    if (!watched.contains(f)) added << f;
  if (!added.isEmpty()) mWatcher->addPaths(added);
}

void TFileWatch::Deliver() {
  mPending = false;
  Rearm();
  if (mMode == TMode::kFolder) {
    emit FileChanged();
    return;
  }
  if (QFileInfo::exists(mWatchFile)) {
    mGone = false;
    emit FileChanged();
  } else if (!mGone) {
    // Told once: a window that stays open on a vanished file is not told again
    // for every later change in the folder.
    mGone = true;
    emit FileGone();
  }
}
