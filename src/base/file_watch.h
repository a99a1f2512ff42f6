#pragma once
// One watcher of a record or measurement file for the window that shows it:
// tells the window when the file changed on disk (written, appended to,
// replaced through a rename) and when it is gone. In folder mode it watches
// the files of one folder instead (written, appended to, created, deleted or
// renamed; subfolders and what is in them are not watched), for the file
// lists of the tools. Owned by its window (a child QObject, living in the
// window thread), so it never outlives it and no notice reaches a window that
// is being destroyed.

#include <QObject>
#include <QString>
#include <QTimer>

class QFileSystemWatcher;

class TFileWatch : public QObject {
  Q_OBJECT

 public:
  // Changes within this many milliseconds come as one notice.
  static constexpr int kCoalesceMs = 500;

  enum class TMode { kFile, kFolder };

  // In folder mode path names the folder; a folder that does not exist (or
  // vanishes) is not watched and gives no further notices.
  TFileWatch(const QString& path, QObject* owner, TMode mode = TMode::kFile);

  const QString& FileName() const { return mWatchFile; }
  TMode Mode() const { return mMode; }

  // A window suspends its watcher while it rewrites its own file (sorting,
  // exporting); calls nest. Changes made meanwhile give one notice after the
  // last Resume.
  void Suspend();
  void Resume();
  bool IsSuspended() const { return mSuspendCount > 0; }

 signals:
  // The file exists and it, or an entry of its folder, changed. In folder
  // mode: a file of the folder changed, or the folder itself went away.
  void FileChanged();
  // The file no longer exists (deleted, renamed or moved away).
  void FileGone();

 private:
  void Noticed();
  void Deliver();
  void Rearm();

  void RearmFolder();

  TMode mMode;
  QString mWatchFile;
  QString mWatchPath;
  QFileSystemWatcher* mWatcher;
  QTimer mCoalesce;
  int mSuspendCount = 0;
  bool mPending = false;
  bool mGone = false;
};
