#include "base/safe_file.h"

#include "base/recent_folders.h"
#include "base/text_format.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QCoreApplication>

#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {
std::filesystem::path FsPath(const QString& name) {
  return std::filesystem::path(QFile::encodeName(name).toStdString());
}
}  // namespace

// No moment in which neither the old backup nor the new one exists: a hard
// link (or a copy) under a temporary name is renamed over the backup.
bool MakeBackupCopy(const QString& fileName, const QString& backupName) {
  const QFileInfo bi(backupName);
  QTemporaryFile tmpName(bi.absolutePath() + QStringLiteral("/.") + bi.fileName() + QStringLiteral(".XXXXXX"));
  if (!tmpName.open()) return false;
  const QString tmp = tmpName.fileName();
  tmpName.close();
  tmpName.setAutoRemove(false);
  QFile::remove(tmp);
  std::error_code ec;
  std::filesystem::create_hard_link(FsPath(fileName), FsPath(tmp), ec);
  if (ec && !QFile::copy(fileName, tmp)) {
    QFile::remove(tmp);
    return false;
  }
  if (!RenameFileOver(tmp, backupName)) {
    QFile::remove(tmp);
    return false;
  }
  return true;
}

bool IsSameFile(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  std::error_code ec;
  return std::filesystem::equivalent(FsPath(a), FsPath(b), ec) && !ec;
}

namespace {
TRenameRefusal gRenameRefusal;
}

void SetRenameRefusalForTests(TRenameRefusal refusal) { gRenameRefusal = std::move(refusal); }

bool RenameFileOver(const QString& from, const QString& to) {
  if (gRenameRefusal && gRenameRefusal(from, to)) return false;
  std::error_code ec;
  std::filesystem::rename(FsPath(from), FsPath(to), ec);
  // A file put in place is an output: the next chooser of its kind opens there.
  if (!ec) NoteFileFolder(to);
  return !ec;
}

bool ReplaceFileWithSideFiles(const QString& mainFrom, const QString& mainTo,
                              const std::vector<std::pair<QString, QString>>& sides,
                              std::vector<TEarlierFileAside>* earlierAside) {
  struct TMoved {
    QString mTo, mEarlier;  // mEarlier: where the earlier file waits, empty when there was none
    bool mPlaced = false;   // the new side file is at mTo
  };
  std::vector<TMoved> moved;
  if (earlierAside) earlierAside->clear();
  const auto takeBack = [&moved, earlierAside] {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
      if (it->mPlaced) QFile::remove(it->mTo);
      // An earlier file that cannot come back stays where it waits, never removed.
      if (!it->mEarlier.isEmpty() && !RenameFileOver(it->mEarlier, it->mTo) && earlierAside)
        earlierAside->push_back({it->mTo, it->mEarlier});
    }
    return false;
  };
  for (const auto& [from, to] : sides) {
    if (to.isEmpty()) continue;
    TMoved m{to, QString(), false};
    // Only an earlier file is moved aside: a folder of the name is not ours to
    // rename, and the main file's rename would fail on it as well.
    if (QFileInfo(to).isDir()) return takeBack();
    if (QFileInfo::exists(to)) {
      m.mEarlier = UniqueSiblingName(to, QStringLiteral("~old"));
      if (!RenameFileOver(to, m.mEarlier)) return takeBack();
    }
    moved.push_back(m);
    if (!from.isEmpty() && QFileInfo::exists(from)) {
      if (!RenameFileOver(from, to)) return takeBack();
      moved.back().mPlaced = true;
    }
  }
  if (!RenameFileOver(mainFrom, mainTo)) return takeBack();
  for (const TMoved& m : moved)
    if (!m.mEarlier.isEmpty()) QFile::remove(m.mEarlier);
  return true;
}

QStringList EarlierFilesAsideMessages(const std::vector<TEarlierFileAside>& aside, const QString& pattern) {
  QStringList lines;
  for (const TEarlierFileAside& a : aside)
    lines << FormatText(pattern, {QDir::toNativeSeparators(a.mName), QDir::toNativeSeparators(a.mAside)});
  return lines;
}

namespace {
// The process's file-creation mask, read without changing it (umask() would
// set it, a race with every thread that creates a file meanwhile). 022 when
// the system does not tell it.
mode_t CurrentUmask() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (!line.startsWith("Umask:")) continue;
      bool ok = false;
      const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
      if (ok) return mode_t(mask & 0777);
    }
  }
  return 022;
}
}  // namespace

QFileDevice::Permissions PermissionsForReplacing(const QString& target) {
  if (QFileInfo::exists(target)) return QFile::permissions(target);
  // A new file gets what a file opened with mode 0644 gets.
  const mode_t mode = 0644 & ~CurrentUmask();
  QFileDevice::Permissions p;
  if (mode & 0400) p |= QFileDevice::ReadOwner;
  if (mode & 0200) p |= QFileDevice::WriteOwner;
  if (mode & 0040) p |= QFileDevice::ReadGroup;
  if (mode & 0004) p |= QFileDevice::ReadOther;
  return p;
}

bool WriteFileSafely(const QString& fileName, const QByteArray& data, const QString& backupName) {
  if (fileName.trimmed().isEmpty()) return false;
  const QFileInfo fi(fileName);
  if (fi.isDir()) return false;
  QTemporaryFile tmp(fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".XXXXXX"));
  if (!tmp.open()) return false;
  if (tmp.write(data) != data.size() || !tmp.flush() || ::fsync(tmp.handle()) != 0) return false;
  tmp.setPermissions(PermissionsForReplacing(fileName));
  tmp.close();
  if (!backupName.isEmpty() && fi.exists() && !MakeBackupCopy(fileName, backupName)) return false;
  if (!RenameFileOver(tmp.fileName(), fileName)) return false;
  tmp.setAutoRemove(false);
  return true;
}

bool ReadWholeFile(const QString& fileName, QByteArray& data, qint64 maxSize) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) return false;
  if (f.size() > maxSize) return false;
  QByteArray bytes;
  for (;;) {
    const QByteArray chunk = f.read(qint64(1) << 20);
    if (f.error() != QFileDevice::NoError) return false;
    if (chunk.isEmpty()) break;
    bytes.append(chunk);
    if (bytes.size() > maxSize) return false;
  }
  data = std::move(bytes);
  return true;
}

QString UniqueSiblingName(const QString& target, const QString& prefix) {
  const QFileInfo info(target);
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  for (;;) {
    const QString name = info.path() + QLatin1Char('/') + prefix +
                         QStringLiteral("%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')) +
                         suffix;
    if (!QFileInfo::exists(name)) return name;
  }
}

bool SetFileAside(const QString& fileName, QString& asideName) {
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  for (int n = 0; n < 100; ++n) {
    QString name = fileName + QStringLiteral(".refused-") + stamp;
    if (n > 0) name += QLatin1Char('-') + QString::number(n);
    if (QFileInfo::exists(name)) continue;
    if (!QFile::rename(fileName, name)) return false;
    asideName = name;
    return true;
  }
  return false;
}
