// The file is watched itself (a folder watch misses writes and appends) and
// through its folder (a replace by rename gives the file a new inode, which
// ends the file's own watch; the folder sees the new entry and the watch is
// set again).

#include "base/file_watch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

TFileWatch::TFileWatch(const QString& fileName, QObject* owner)
    : QObject(owner),
      mWatchFile(QFileInfo(fileName).absoluteFilePath()),
      mWatchPath(QFileInfo(fileName).absolutePath()),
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
  if (!mWatcher->directories().contains(mWatchPath)) mWatcher->addPath(mWatchPath);
  if (QFileInfo::exists(mWatchFile) && !mWatcher->files().contains(mWatchFile)) mWatcher->addPath(mWatchFile);
}

void TFileWatch::Deliver() {
  mPending = false;
  Rearm();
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
