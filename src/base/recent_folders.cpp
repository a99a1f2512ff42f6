/*
 * Keeps one table from file extension to the folder last noted for it, with a mutex around each
 * access and keys normalised by Kind on both writing and reading.
 */
#include "base/recent_folders.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace {
QMutex gMutex;
QHash<QString, QString>& Folders() {
  static QHash<QString, QString> folders;
  return folders;
}

// Brings ".DDF" and "ddf" to the same key, "ddf".
QString Kind(QString extension) {
  extension = extension.trimmed().toLower();
  while (extension.startsWith(QLatin1Char('.'))) extension.remove(0, 1);
  return extension;
}
}  // namespace

void NoteFileFolder(const QString& fileName) {
  const QFileInfo info(fileName);
  // The suffix is the part after the last dot, so "a.tar.gz" is noted under "gz".
  NoteFolderForExtension(info.suffix(), info.absolutePath());
}

void NoteFolderForExtension(const QString& extension, const QString& folder) {
  const QString kind = Kind(extension);
  if (kind.isEmpty() || folder.trimmed().isEmpty()) return;
  QMutexLocker lock(&gMutex);
  Folders().insert(kind, folder);
}

QString RecentFolderForExtension(const QString& extension) {
  const QString kind = Kind(extension);
  QMutexLocker lock(&gMutex);
  return Folders().value(kind);
}

void ForgetRecentFolders() {
  QMutexLocker lock(&gMutex);
  Folders().clear();
}
