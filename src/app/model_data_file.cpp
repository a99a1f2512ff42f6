#include "app/model_data_file.h"

#include "app/paths.h"

#include <QFile>
#include <QFileInfo>

bool CopyModelDataFileIfMissing(const QString& programFolder, const QString& dataFolder) {
  QString src = programFolder, dst = dataFolder;
  AddTrailingBackslash(src);
  AddTrailingBackslash(dst);
  // The file shipped beside the program may differ in case on a case-sensitive system.
  const QString found = FindFileCaseInsensitive(src, kModelDataFileName);
  const QString source = found.isEmpty() ? src + kModelDataFileName : found;
  const QString target = dst + kModelDataFileName;
  if (source == target || src == dst) return false;
  if (!FindFileCaseInsensitive(dst, kModelDataFileName).isEmpty()) return false;
  if (!QFileInfo::exists(source)) return false;
  // Copy under a temporary name first so a half-copied file never carries the real name.
  const QString temp = target + QStringLiteral(".part");
  QFile::remove(temp);
  if (!QFile::copy(source, temp)) return false;
  if (!QFile::rename(temp, target)) {
    QFile::remove(temp);
    return false;
  }
  return true;
}
