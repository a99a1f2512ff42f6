/*
 * Fills and refreshes the model data file in the data folder from the copy beside the program, and
 * judges such files by version and by layout. Both copying functions take their two paths from
 * ModelDataFilePair and stop when that finds one file under both names; the first fills a gap, the
 * second compares versions and replaces. Reading a version and checking a layout both start from
 * ModelDataLines, so they see the same decoded text. The layout check works on bytes in memory and
 * touches no file.
 */
#include "app/model_data_file.h"

#include "base/paths.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The shipped file and the one in use; false when both are the same file.
// Either name may differ in case on a case-sensitive system.
bool ModelDataFilePair(const QString& programFolder, const QString& dataFolder, QString& source, QString& target) {
  // The folder names are copied because AddTrailingBackslash changes its argument in place.
  QString src = programFolder, dst = dataFolder;
  AddTrailingBackslash(src);
  AddTrailingBackslash(dst);
  const QString found = FindFileCaseInsensitive(src, kModelDataFileName);
  source = found.isEmpty() ? src + kModelDataFileName : found;
  const QString existing = FindFileCaseInsensitive(dst, kModelDataFileName);
  target = existing.isEmpty() ? dst + kModelDataFileName : existing;
  // Equal names settle the matter at once; otherwise the canonical paths, with links resolved,
  // decide. A missing source has an empty canonical path and yields true, so the callers must
  // still find out whether the source can be read.
  if (source == target || src == dst) return false;
  const QString canonical = QFileInfo(source).canonicalFilePath();
  return canonical.isEmpty() || canonical != QFileInfo(target).canonicalFilePath();
}

}  // namespace

bool CopyModelDataFileIfMissing(const QString& programFolder, const QString& dataFolder) {
  QString source, target;
  if (!ModelDataFilePair(programFolder, dataFolder, source, target)) return false;
  if (QFileInfo::exists(target) || !QFileInfo::exists(source)) return false;
  // Copy under a temporary name first so a half-copied file never carries the real name.
  const QString temp = target + QStringLiteral(".part");
  // QFile::copy refuses to overwrite, so a ".part" left by an interrupted run would block this and
  // later attempts.
  QFile::remove(temp);
  if (!QFile::copy(source, temp)) return false;
  if (!QFile::rename(temp, target)) {
    QFile::remove(temp);
    return false;
  }
  return true;
}

#include "base/safe_file.h"
#include "imgproc/model_file_text.h"
#include "numerics/julian_date.h"

#include <QRegularExpression>

// The model files share one decoding of their lines.
QStringList ModelDataLines(const QByteArray& data) { return modelfile::DecodeLines(data); }

// Blanks are removed before the conversion, so "# 5 7" also gives 57, while "# 57 new" becomes
// "57new", fails, and the search goes on with the next line.
int ModelDataVersion(const QStringList& lines) {
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    if (!line.startsWith(QLatin1Char('#'))) continue;
    QString rest = line.mid(1, 100);
    rest.remove(QLatin1Char(' '));
    bool ok = false;
    const int v = rest.toInt(&ok);
    if (ok) return v;
  }
  return 0;
}

bool ReadModelDataFileVersion(const QString& fileName, int& version) {
  QByteArray data;
  // The limit is 64 MiB; a larger file counts as unreadable and leaves version untouched.
  if (!ReadWholeFile(fileName, data, qint64(64) << 20)) return false;
  version = ModelDataVersion(ModelDataLines(data));
  return true;
}

bool RestoreShippedModelDataFile(const QString& programFolder, const QString& dataFolder) {
  QString source, target;
  if (!ModelDataFilePair(programFolder, dataFolder, source, target)) return false;
  QByteArray shipped;
  if (!ReadWholeFile(source, shipped, qint64(64) << 20)) return false;
  int current = -1;
  // An unreadable target skips the comparison and is replaced. Equal versions keep the target: 57
  // against a shipped 57 returns false, while a target without a version line counts as 0 and
  // gives way to 57.
  if (ReadModelDataFileVersion(target, current) && current >= ModelDataVersion(ModelDataLines(shipped))) return false;
  return WriteFileSafely(target, shipped);
}

namespace {

// MIN and MAX become numbers at the far ends so that the order test in IsRecordLine also works for
// open ranges. Otherwise the first eight characters are read as year, month and day: "20240315"
// gives 2024, 3, 15.
bool IsModelDate(const QString& field, double& jd) {
  if (field == QLatin1String("MIN")) {
    jd = 1.0;
    return true;
  }
  if (field == QLatin1String("MAX")) {
    jd = 1.0e20;
    return true;
  }
  if (field.size() < 8) return false;
  bool okY = false, okM = false, okD = false;
  const int y = field.left(4).toInt(&okY);
  const int m = field.mid(4, 2).toInt(&okM);
  const int d = field.mid(6, 2).toInt(&okD);
  if (!okY || !okM || !okD) return false;
  jd = DateTimeToJD(y, m, d, 12, 0.0, false);
  return jd != 0.0;
}

bool IsModelNumber(const QString& field) {
  // Accepts "12", "12.", ".5" and "-1.5E-3". The exponent letter must be a capital, which holds
  // because IsValidModelDataText puts the line in upper case first.
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([E][+-]?\\d+)?$"));
  return number.match(field).hasMatch();
}

// A kind of two characters is followed by a separate feature name and needs nine fields; a longer
// one carries the name itself, has 1, 2 or 3 as its third character, and needs eight. After the
// region, next is 3 or 2, so the last access, next + 5, is index 8 or 7 and stays within the
// checked size. Fields after that are not looked at.
bool IsRecordLine(const QString& line) {
  const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (fields.isEmpty()) return false;
  const QString kind = fields[0];
  if (kind.size() < 2) return false;
  if (!QStringLiteral("WD?").contains(kind[0]) || !QStringLiteral("PCF").contains(kind[1])) return false;
  qsizetype next = 1;
  if (kind.size() == 2) {
    if (fields.size() < 10 - 1) return false;
    ++next;  // the feature name is its own field
  } else {
    if (!QStringLiteral("123").contains(kind[2]) || kind.size() < 4) return false;
    if (fields.size() < 9 - 1) return false;
  }
  ++next;  // region
  double jda = 0, jde = 0, jd0 = 0;
  if (!IsModelDate(fields[next], jda) || !IsModelDate(fields[next + 1], jde) || !IsModelDate(fields[next + 2], jd0)) {
    return false;
  }
  if (jda > jde) return false;
  if (!IsModelNumber(fields[next + 3])) return false;
  const QString system = fields[next + 4];
  if (system.size() != 1 || !QStringLiteral("0123").contains(system[0])) return false;
  return IsModelNumber(fields[next + 5]);
}

}  // namespace

bool IsValidModelDataText(const QByteArray& data) {
  int records = 0;
  for (const QString& raw : ModelDataLines(data)) {
    QString line = raw.toUpper();
    while (!line.isEmpty() && line[0] == QLatin1Char(' ')) line.remove(0, 1);
    if (line.size() < 2) continue;
    const QChar first = line[0];
    if (first == QLatin1Char('!') || first == QLatin1Char('@') || first == QLatin1Char('#')) continue;
    // One bad line rejects the whole text, and a text of nothing but comments fails on the count
    // below.
    if (!IsRecordLine(line)) return false;
    ++records;
  }
  return records > 0;
}
