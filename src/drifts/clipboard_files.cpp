// Saving and loading the drift clipboard window's files.

#include "drifts/clipboard_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "base/safe_file.h"
#include "records/single_drift_file.h"

namespace {

const QString kClbExt = QStringLiteral(".CLB");
const QString kSdfExt = QStringLiteral(".SDF");

// A free name in the folder of fileName, for a file written before it replaces fileName.
QString TemporaryNameBeside(const QString& fileName) {
  // Qt replaces XXXXXX with a unique part. Staying in the target's folder keeps the later rename
  // on one file system.
  QTemporaryFile reserve(QFileInfo(fileName).absolutePath() + QStringLiteral("/~sdfXXXXXX.tmp"));
  if (!reserve.open()) return QString();
  return reserve.fileName();  // removed with the object: the single-drift file creates it anew
}

// The backup comes first: when it fails, the old file has not been touched yet. A first save has
// nothing to back up.
bool ReplaceWithBackup(const QString& written, const QString& fileName) {
  if (QFileInfo::exists(fileName) && !MakeBackupCopy(fileName, ClipboardWindowBackupName(fileName))) return false;
  return RenameFileOver(written, fileName);
}

bool SaveSingleDrifts(const TClassClipboard& clipboard, TPlanet body, const QString& fileName) {
  if (clipboard.Drifts(body).empty()) return false;
  const QString temporary = TemporaryNameBeside(fileName);
  if (temporary.isEmpty()) return false;
  bool ok = false;
  {
    TClassSingleDriftFile file(body, temporary, false, true);
    if (file.OpenSingleDriftFileForWrite()) {
      ok = true;
      for (const auto& d : clipboard.Drifts(body)) {
        // The && chain skips the remaining drifts after the first failure.
        TClassClipboardDriftData copy(body);
        ok = ok && copy.CopyData(*d) && file.AppendSingleDriftRecord(copy);
      }
      // Close stands on the left so that it runs even after a failed append, and its own failure
      // fails the save.
      ok = file.CloseSingleDriftFile() && ok;
    }
  }
  ok = ok && ReplaceWithBackup(temporary, fileName);
  // Covers a failed open, write, backup or rename. The block above has ended by now, so the file
  // object is gone before its file is renamed or removed.
  if (!ok) QFile::remove(temporary);
  return ok;
}

}  // namespace

QString ClipboardWindowFileName(const QString& chosen, bool forSave, TClipboardFileKind& kind) {
  if (chosen.endsWith(kClbExt, Qt::CaseInsensitive)) {
    kind = TClipboardFileKind::Clipboard;
    return chosen;
  }
  kind = TClipboardFileKind::SingleDrifts;
  if (chosen.endsWith(kSdfExt, Qt::CaseInsensitive)) return chosen;
  const bool withoutExtension = QFileInfo(chosen).suffix().isEmpty();
  if (!withoutExtension && !forSave) return chosen;
  // File systems that tell case apart: an existing "name.sdf" is the file meant.
  const QString lower = chosen + kSdfExt.toLower();
  // With only "a.sdf" on disk, "a" becomes "a.sdf"; with "a.SDF" present, or neither, it becomes
  // "a.SDF". For saving, "a.txt" becomes "a.txt.SDF".
  return !QFileInfo::exists(chosen + kSdfExt) && QFileInfo::exists(lower) ? lower : chosen + kSdfExt;
}

QString ClipboardWindowBackupName(const QString& fileName) {
  const QFileInfo info(fileName);
  const QString ext = info.suffix().toUpper();
  // Only the last suffix moves into the name: "a.b.sdf" gives "a.b_SDF.BAK".
  return info.dir().filePath(info.completeBaseName() + QLatin1Char('_') + ext + QStringLiteral(".BAK"));
}

bool SaveClipboardWindowFile(const TClassClipboard& clipboard, TPlanet body, const QString& fileName,
                             TClipboardFileKind kind) {
  if (kind == TClipboardFileKind::Clipboard)
    return clipboard.SaveDataWithBackup(fileName, ClipboardWindowBackupName(fileName));
  return SaveSingleDrifts(clipboard, body, fileName);
}

bool LoadClipboardWindowFile(TClassClipboard& clipboard, TPlanet body, const QString& fileName,
                             TClipboardFileKind kind) {
  if (kind == TClipboardFileKind::Clipboard) return clipboard.LoadData(fileName);
  return clipboard.LoadDataFromSingleDriftFile(fileName, body, true);
}
