/*
 * Works out the program, data and special folders, turns paths into references relative to one of
 * them and back, and edits file names as text. The relative conversions differ mainly in the base
 * folder they pass to RelativePathAgainst or ResolveStoredPathAgainst, which do the work. The data
 * folder comes from a provider installed at run time; until one is set, the program folder stands
 * in for it. The provider and the two folder overrides are shared state, read and written under
 * one mutex.
 */
#include "base/paths.h"

#include "platform/process_info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {
// Guards the provider and both overrides. It is not recursive, so it must not be held while
// foreign code such as the provider runs.
QMutex gMutex;
TDataPathProvider gProvider;
QString gAppDataOverride;
QString gDocumentsOverride;

QString WithSlash(QString folder) {
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// The name part of a path starts after the last separator of either kind.
qsizetype NameStart(const QString& path) {
  // A separator that does not occur gives -1, so a path without any starts its name at 0. In
  // "a/b\c.txt" the positions are 1 and 3, and the name starts at 4.
  const qsizetype a = path.lastIndexOf(QLatin1Char('/'));
  const qsizetype b = path.lastIndexOf(QLatin1Char('\\'));
  return std::max(a, b) + 1;
}

qsizetype ExtStart(const QString& path) {
  // A dot counts only inside the name: in "my.dir/file" it stands at 2, before the name start 7,
  // so the result is -1. A leading dot counts, which makes ".ini" all extension.
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  return dot >= NameStart(path) ? dot : -1;
}
}  // namespace

QString GetProgramPath() { return WithSlash(QFileInfo(platform::ProgramFilePath()).absolutePath()); }

bool HasPortableSwitch() {
  for (const QString& p : platform::CommandLineParameters()) {
    // The whole parameter must match apart from case: "/portable" does, "/portable=1" does not.
    if (p.toUpper() == QLatin1String("/PORTABLE")) return true;
  }
  return false;
}

bool IsPortableMode() {
  if (HasPortableSwitch()) return true;
  const QString prog = GetProgramPath();
  return QFileInfo::exists(prog + kProductName + QStringLiteral(".INI")) ||
         QFileInfo::exists(prog + kProductName + QStringLiteral(".CLB"));
}

QString GetSpecialFolderPath(TSpecialFolder folder) {
  {
    QMutexLocker lock(&gMutex);
    // This refers into the shared state, so the copy that is returned must be made before the lock
    // is released.
    const QString& o = folder == TSpecialFolder::AppData ? gAppDataOverride : gDocumentsOverride;
    if (!o.isEmpty()) return o;
  }
  const auto loc =
      folder == TSpecialFolder::AppData ? QStandardPaths::GenericDataLocation : QStandardPaths::DocumentsLocation;
  // Trailing slashes are cut afterwards, but a lone "/" stays because it is the root and not a
  // separator.
  QString p = QStandardPaths::writableLocation(loc);
  while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
  return p;
}

void OverrideSpecialFolder(TSpecialFolder folder, const QString& path) {
  QMutexLocker lock(&gMutex);
  (folder == TSpecialFolder::AppData ? gAppDataOverride : gDocumentsOverride) = path;
}

// Falls back to the program folder in portable mode, when the system names no application data
// folder, and when the product's folder cannot be created. Calling it may therefore create that
// folder.
QString GetDefaultDataPath() {
  if (IsPortableMode()) return GetProgramPath();
  const QString appData = GetSpecialFolderPath(TSpecialFolder::AppData).trimmed();
  if (appData.isEmpty()) return GetProgramPath();
  const QString candidate = WithSlash(appData) + kProductName + QLatin1Char('/');
  if (!QFileInfo(candidate).isDir() && !QDir().mkpath(candidate)) return GetProgramPath();
  return candidate;
}

void SetDataPathProvider(TDataPathProvider provider) {
  QMutexLocker lock(&gMutex);
  gProvider = std::move(provider);
}

bool HasDataPathProvider() {
  QMutexLocker lock(&gMutex);
  return static_cast<bool>(gProvider);
}

QString GetPlanetDataPath(int body) {
  TDataPathProvider p;
  {
    QMutexLocker lock(&gMutex);
    // The provider is copied so that it runs outside the lock. One that asks for a special folder
    // itself would otherwise block on the mutex.
    p = gProvider;
  }
  return p ? WithSlash(p(body)) : GetProgramPath();
}

QString GetCurrentDataPath() { return GetPlanetDataPath(-1); }

void AddTrailingBackslash(QString& folder) {
  // An empty folder means the current one; a bare "/" would turn an appended name into a path at
  // the root.
  if (folder.isEmpty()) {
    folder = QStringLiteral("./");
  } else if (!folder.endsWith(QLatin1Char('/'))) {
    folder += QLatin1Char('/');
  }
}

bool IsUNCPath(const QString& path) {
  return path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//"));
}

bool HasDriveColon(const QString& path) { return path.indexOf(QLatin1Char(':')) == 1; }

// A drive colon is enough without a separator after it, so "C:data" counts as absolute.
bool IsAbsoluteStoredPath(const QString& path) {
  return path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')) || HasDriveColon(path);
}

QString ToStoredPath(const QString& nativePath) {
  QString s = nativePath;
  s.replace(QLatin1Char('/'), QLatin1Char('\\'));
  return s;
}

QString FromStoredPath(const QString& storedPath) {
  QString s = storedPath;
  s.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return s;
}

// Drops the leading folders both paths share, climbs out of the rest of base and descends into the
// rest of path. From "/d/a/b/" to "/d/c/f.txt" one folder is shared, two are climbed, and the
// result is "..\..\c\f.txt".
QString RelativePathAgainst(const QString& base, const QString& path) {
  // Linux has one root in place of drives: paths on "the same drive" are both
  // absolute. Folder names compare case-sensitively, as the file system does.
  const QString nb = FromStoredPath(base);
  const QString np = FromStoredPath(path);
  // Without a leading "/" on both sides there is no common root to count from, so the path is kept
  // and only its separators change.
  if (!nb.startsWith(QLatin1Char('/')) || !np.startsWith(QLatin1Char('/'))) return ToStoredPath(path);
  QStringList b = nb.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QStringList p = np.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // The trailing slash alone tells a folder from a file. Against "/d/a/", the path "/d/a/" gives
  // an empty text, while "/d/a" is taken for a file and gives "..\a".
  const bool pathIsFolder = np.endsWith(QLatin1Char('/'));
  // Only folders of p take part in the comparison, never its file name.
  const qsizetype pFolders = pathIsFolder ? p.size() : p.size() - 1;
  qsizetype common = 0;
  while (common < b.size() && common < pFolders && b[common] == p[common]) ++common;
  QString out;
  for (qsizetype i = common; i < b.size(); ++i) out += QStringLiteral("..\\");
  for (qsizetype i = common; i < p.size(); ++i) {
    out += p[i];
    if (i + 1 < p.size() || pathIsFolder) out += QLatin1Char('\\');
  }
  return out;
}

QString AbsoluteToRelativePath(const QString& path) { return RelativePathAgainst(GetCurrentDataPath(), path); }

QString AbsoluteToPlanetRelativePath(const QString& path, int body) {
  return RelativePathAgainst(GetPlanetDataPath(body), path);
}

QString AbsoluteToProgramRelativePath(const QString& path) {
  // A path such as "//server/x" also begins with "/" and would otherwise be treated as lying under
  // the local root.
  if (IsUNCPath(path)) return path;
  return RelativePathAgainst(GetProgramPath(), path);
}

QString ResolveStoredPathAgainst(const QString& base, const QString& stored) {
  // These forms cannot be joined to a base, so they come back untouched, separators included.
  if (IsUNCPath(stored) || HasDriveColon(stored)) return stored;
  QString p = FromStoredPath(stored);
  if (p.isEmpty()) return p;
  if (p.startsWith(QLatin1Char('/'))) return p;
  // A single character is resolved against the process's current folder; anything longer goes
  // through base.
  if (p.size() >= 2) {
    p = WithSlash(FromStoredPath(base)) + p;
  } else {
    p = QDir::currentPath() + QLatin1Char('/') + p;
  }
  // cleanPath drops the trailing slash, so the folder mark is remembered and put back. With base
  // "/d/a/b/", the text "..\..\c\" is folded to "/d/c" and returned as "/d/c/".
  const bool folder = p.endsWith(QLatin1Char('/'));
  QString clean = QDir::cleanPath(p);
  if (folder && !clean.endsWith(QLatin1Char('/'))) clean += QLatin1Char('/');
  return clean;
}

QString RelativeToAbsolutePath(const QString& stored) { return ResolveStoredPathAgainst(GetCurrentDataPath(), stored); }

QString PlanetRelativeToAbsolutePath(const QString& stored, int body) {
  return ResolveStoredPathAgainst(GetPlanetDataPath(body), stored);
}

QString ProgramRelativeToAbsolutePath(const QString& stored) {
  return ResolveStoredPathAgainst(GetProgramPath(), stored);
}

QString ResolveLocalhostPath(const QString& fileName) {
  QString s = QFileInfo(fileName).absoluteFilePath();
  s.remove(QStringLiteral("//localhost/"), Qt::CaseInsensitive);
  s.remove(QStringLiteral("\\\\localhost\\"), Qt::CaseInsensitive);
  // Turns a drive share such as "c$/x" into "c:/x"; a "$" in any other position is left alone.
  if (s.size() >= 2 && s[1] == QLatin1Char('$')) s[1] = QLatin1Char(':');
  return s;
}

void AddDefaultFileExt(const QString& ext, QString& fileName) {
  QString e = ext;
  if (!e.contains(QLatin1Char('.'))) e.prepend(QLatin1Char('.'));
  // A name that ends in a bare dot already counts as having an extension and stays as it is.
  if (ExtStart(fileName) < 0) fileName += e;
}

// Cuts the last extension only, so "a.tar.gz" becomes "a.tar". A name without one is also a
// success, which lets SetFileExt append without a test.
bool DeleteFileExt(QString& fileName) {
  const qsizetype e = ExtStart(fileName);
  if (e >= 0) fileName.truncate(e);
  return true;
}

QString FileNameWithoutExt(const QString& fileName) {
  QString s = fileName;
  DeleteFileExt(s);
  return s;
}

bool SetFileExt(QString& fileName, const QString& extWithoutDot) {
  // A blank name is refused, since the result would consist of the extension alone.
  if (fileName.trimmed().isEmpty()) return false;
  DeleteFileExt(fileName);
  fileName += QLatin1Char('.') + extWithoutDot;
  return true;
}

bool DeleteNamedFileExt(QString& fileName, const QString& extWithoutDot) {
  // The first match in the whole text decides, and everything from there on is dropped:
  // "a.DAT.bak" with "dat" leaves "a".
  const qsizetype p = fileName.indexOf(QLatin1Char('.') + extWithoutDot, 0, Qt::CaseInsensitive);
  if (p < 0) return false;
  fileName.truncate(p);
  return true;
}

bool ReplaceNamedFileExt(QString& fileName, const QString& oldExt, const QString& newExt) {
  if (!DeleteNamedFileExt(fileName, oldExt)) return false;
  fileName += QLatin1Char('.') + newExt;
  return true;
}

QString ExtWithoutDot(const QString& ext) { return ext.startsWith(QLatin1Char('.')) ? ext.mid(1) : ext; }

QString ExtractFileName(const QString& path) { return path.mid(NameStart(path)); }

QString ExtractFilePath(const QString& path) { return path.left(NameStart(path)); }

void StripFileName(QString& path) {
  const qsizetype s = NameStart(path);
  // A path without a separator is kept whole here, whereas ExtractFilePath returns an empty text
  // for it.
  if (s > 0) path.truncate(s);
}

bool ReplaceFileBaseName(QString& fileName, const QString& newBaseName) {
  const QFileInfo fi(fileName);
  // The extension must be taken before fileName is overwritten. The result is absolute even for
  // relative input: with current folder "/w", "x/old.txt" and "new" give "/w/x/new.txt".
  const qsizetype e = ExtStart(fileName);
  const QString ext = e >= 0 ? fileName.mid(e) : QString();
  fileName = fi.absolutePath() + QLatin1Char('/') + newBaseName + ext;
  return true;
}

// Shortens only the base name to eight characters and replaces those outside the permitted set;
// folder and extension pass unchanged. "/d/long name.text" becomes "/d/long_nam.text". Different
// long names can end up equal.
QString MakeDosFileName(const QString& path) {
  const qsizetype ns = NameStart(path);
  const QString folder = path.left(ns);
  const qsizetype es = ExtStart(path);
  const QString name = es >= 0 ? path.mid(ns, es - ns) : path.mid(ns);
  const QString ext = es >= 0 ? path.mid(es) : QString();
  if (name.isEmpty() && ext.isEmpty()) return QString();
  QString shortName = name.left(8);
  for (QChar& c : shortName) {
    const char16_t u = c.unicode();
    const bool keep = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
                      (u >= 35 && u <= 41) || u == 45 || (u >= 94 && u <= 96) || u == 123 || u == 125 || u == 126;
    if (!keep) c = QLatin1Char('_');
  }
  return folder + shortName + ext;
}

QStringList FindMatchingEntries(const QString& pattern) {
  QString native = pattern;
  native.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const qsizetype cut = native.lastIndexOf(QLatin1Char('/'));
  // Kept apart from the folder actually searched, so that results look like the pattern: "*.dat"
  // gives "x.dat", not "./x.dat".
  const QString folderPart = cut >= 0 ? native.left(cut + 1) : QString();
  const QString namePart = native.mid(cut + 1);
  // A pattern that ends in a separator names a folder but no entry in it.
  if (namePart.isEmpty()) return {};
  QDir dir(folderPart.isEmpty() ? QStringLiteral(".") : folderPart);
  dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  dir.setNameFilters({namePart});  // name filters ignore case unless told otherwise
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  QStringList matches;
  for (const QString& name : dir.entryList()) matches << folderPart + name;
  return matches;
}

// Counts folders and hidden entries as well as plain files.
int CountMatchingFiles(const QString& pathWithWildcards) {
  return static_cast<int>(FindMatchingEntries(pathWithWildcards).size());
}

bool AssignFileSafe(const QString& fileName, bool create) {
  if (fileName.trimmed().isEmpty()) return false;
  if (QFileInfo::exists(fileName)) return true;
  if (!create) return false;
  const QFileInfo fi(fileName);
  const QString folder = fi.absolutePath();
  if (!QDir().mkpath(folder)) return false;
  const QString ext = ExtStart(fileName) >= 0 ? fileName.mid(ExtStart(fileName)) : QString();
  QString temp;
  do {
    // The random name lies in the target folder, so the later rename stays within one folder.
    temp = folder + QLatin1Char('/') + QString::number(QRandomGenerator::global()->bounded(2147483647)) + ext;
  } while (QFileInfo::exists(temp));
  {
    QFile f(temp);
    // NewOnly makes the open fail if another process took the name after the check above. The
    // block closes the file before it is renamed.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  }
  // QFile::rename does not replace an existing file. If fileName has appeared in the meantime, the
  // temporary file is removed and the existing one counts as success.
  if (!QFile::rename(temp, fileName)) {
    QFile::remove(temp);
    return QFileInfo::exists(fileName);
  }
  return true;
}

QString FindFileCaseInsensitive(const QString& folder, const QString& name) {
  const QString base = WithSlash(folder);
  if (QFileInfo::exists(base + name)) return base + name;
  const QDir dir(folder);
  for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return base + entry;
  }
  return QString();
}
