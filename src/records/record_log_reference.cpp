/*
 * Ties a text log to a data file purely through names: the data file's type decides the log's
 * folder, its extension and the format used for saving. Name, format and validity are derived
 * together at construction and again on a rename, and the file operations rely on that state. A
 * data file of a foreign kind gives an invalid reference, whose reads are empty and whose deletes
 * and saves fail until a rename to a fitting name.
 */
#include "records/record_log_reference.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/paths.h"
#include "base/safe_file.h"
#include "base/text_file_codec.h"
#include "records/file_types.h"

const TRecordFileLogReference::TKinds TClassSelectionLogReference::kKinds = {_ftTaliskorWse, "wsd", _ftPcKIRVASel,
                                                                             _ftPcDOLTASel};
const TRecordFileLogReference::TKinds TClassPositionalAveragesLogReference::kKinds = {_ftTaliskorPav, "wad",
                                                                                      _ftPcKIRVAMit, _ftPcDOLTAMit};

namespace {
// Old DOS logs are CP850 with CR LF; new ones UTF-8 with a byte-order mark.
constexpr TTextFileFormat kDosLogFormat{TTextEncoding::Oem, true};
}  // namespace

TRecordFileLogReference::TRecordFileLogReference(const TKinds& kinds, TPlanet planet, const QString& parentFileName)
    : mPlanet(planet), mParentFileName(parentFileName), mKinds(kinds) {
  // The name is derived in the body because LogNameFor reads mKinds, which is declared after
  // mLogFileName and would not yet be set in the latter's initializer.
  mLogFileName = LogNameFor(parentFileName, mDOSText);
  mValid = !mLogFileName.isEmpty();
}

QString TRecordFileLogReference::LogNameFor(const QString& parentFileName, bool& dosText) const {
  const TTaliskorFileType type = GetFileTypeFromFileName(parentFileName);
  QString bare = ExtractFileName(parentFileName);
  const QString folder = ExtractFilePath(parentFileName);
  dosText = false;
  // The log keeps the bare name and folder, so "x/A.wse" gives "x/A.wsd".
  if (type == mKinds.mCurrent) {
    if (!SetFileExt(bare, QLatin1String(mKinds.mCurrentLogExt))) return QString();
    return folder + bare;
  }
  if (type == mKinds.mOld1 || type == mKinds.mOld2) {
    if (!SetFileExt(bare, QStringLiteral("doc"))) return QString();
    dosText = true;
    // "x/A.sel" becomes "x/COMMENTS/A.doc". The subfolder need not exist yet; saving and renaming
    // create it.
    return folder + QStringLiteral("COMMENTS/") + bare;
  }
  return QString();
}

bool TRecordFileLogReference::isLogFileValid() const { return mValid && QFileInfo(mLogFileName).isFile(); }

QString TRecordFileLogReference::readLogFile() const {
  if (!mValid) return QString();
  QString text;
  TTextFileFormat format;
  // The format found while reading is dropped, since saving chooses its own from mDOSText.
  if (!ReadTextFile(mLogFileName, text, format)) return QString();
  return text;
}

bool TRecordFileLogReference::deleteLogFile() { return mValid && QFile::remove(mLogFileName); }

bool TRecordFileLogReference::renameLogFileTo(const QString& newParentFileName) {
  bool dosText = false;
  const QString newLog = LogNameFor(newParentFileName, dosText);
  if (newLog.isEmpty()) return false;
  // Without an old log, or when the name stays the same, there is nothing to move, and only the
  // reference is updated.
  if (mValid && QFileInfo::exists(mLogFileName) && mLogFileName != newLog) {
    const QString folder = QFileInfo(newLog).path();
    if (!QDir().mkpath(folder) || !RenameFileOver(mLogFileName, newLog)) return false;
  }
  // The members change only after the move has succeeded, so a false return leaves the reference
  // pointing at the old log.
  mParentFileName = newParentFileName;
  mLogFileName = newLog;
  mDOSText = dosText;
  mValid = true;
  return true;
}

bool TRecordFileLogReference::writeLogFileFrom(const TRecordFileLogReference& other) {
  if (!mValid) return false;
  QString text = other.readLogFile();
  // SaveLines puts an end behind the last line itself. "a\nb\n" is cut to "a\nb", split into two
  // lines and saved as "a\nb\n"; without the cut each copy would gain an empty line. A log of a
  // single line end counts as empty.
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);  // the last line's own end
  if (text.isEmpty()) return false;
  return SaveLines(text.split(QLatin1Char('\n')));
}

bool TRecordFileLogReference::SaveLines(const QStringList& lines) const {
  if (!mValid) return false;
  const QString folder = QFileInfo(mLogFileName).path();
  if (!folder.isEmpty() && !QDir().mkpath(folder)) return false;
  return WriteTextFile(mLogFileName, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'),
                       mDOSText ? kDosLogFormat : kNewTextFileFormat);
}
