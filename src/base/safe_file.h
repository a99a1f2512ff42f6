#pragma once
// Rewriting a file so that a failure never loses the previous one.

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>

#include <utility>
#include <vector>

// Writes data to a temporary file in the folder of fileName and renames it over
// fileName. With a backupName, an existing fileName becomes that backup (an
// older backup is replaced) just before the rename. On failure fileName and the
// backup are left as they were and false is returned.
bool WriteFileSafely(const QString& fileName, const QByteArray& data, const QString& backupName = QString());

// Makes backupName a copy of fileName (a hard link where the file system
// allows one) without a moment in which no backup exists; fileName stays.
bool MakeBackupCopy(const QString& fileName, const QString& backupName);

// Renames from over to in one step, replacing an existing to (QFile::rename
// refuses an existing target).
bool RenameFileOver(const QString& from, const QString& to);

// Tests make chosen renames fail (a disc that refuses them): while set,
// RenameFileOver fails without touching anything when refusal answers true.
// Null restores normal renaming.
using TRenameRefusal = std::function<bool(const QString& from, const QString& to)>;
void SetRenameRefusalForTests(TRenameRefusal refusal);

// Moves a file written under a temporary name over the earlier one together
// with the files that travel with it (log, references, drifts), so that the
// main file and its side files always belong to the same run. Each side pair
// (from, to) puts from over to; an empty or missing from removes an earlier
// to; a folder at a side file's name fails the replacement. The side files
// go first, the main file last; when any step fails, the
// side files already moved are taken back and the earlier ones restored, and
// false is returned with every earlier file as it was. An earlier side file
// that cannot be put back either stays under its temporary name: each such
// file is listed in earlierAside (when given), so the user can learn where it is.
struct TEarlierFileAside {
  QString mName;   // where the earlier file belongs
  QString mAside;  // where it is now
};
bool ReplaceFileWithSideFiles(const QString& mainFrom, const QString& mainTo,
                              const std::vector<std::pair<QString, QString>>& sides,
                              std::vector<TEarlierFileAside>* earlierAside = nullptr);
// One message per earlier file kept aside: pattern (the text of
// _FileEarlierKeptAside) with the file's name and where it is now.
QStringList EarlierFilesAsideMessages(const std::vector<TEarlierFileAside>& aside, const QString& pattern);

// A name in the folder of target that no file has yet, with target's
// extension (which decides a record file's kind and the names of the files
// that travel with it): prefix + process id + random digits. A run writes its
// outputs under such names and renames them over the earlier ones at the end.
QString UniqueSiblingName(const QString& target, const QString& prefix);

// Moves a file the program refuses to read to a free name beside it
// (fileName + ".refused-" + date and time), so that nothing of it is lost and
// a fresh file can take its place. False (file untouched) when it cannot be moved.
bool SetFileAside(const QString& fileName, QString& asideName);

// Both names reach one existing file: the same path in another spelling, a
// symbolic link or a hard link to it.
bool IsSameFile(const QString& a, const QString& b);

// The permissions a replacement of target gets: those of the existing target,
// else read/write for the owner and read for the others, less what the
// process's umask withholds (as a file created with mode 0644).
QFileDevice::Permissions PermissionsForReplacing(const QString& target);

// Reads a whole file; false when it cannot be opened or read, or is larger
// than maxSize bytes.
bool ReadWholeFile(const QString& fileName, QByteArray& data, qint64 maxSize = qint64(1) << 30);
