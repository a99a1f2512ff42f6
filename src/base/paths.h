#pragma once
// Where the program keeps its files, how stored references are made relative
// and resolved again, and the small file-name operations the tools share.
//
// In memory paths use "/"; folders handed out end with "/". References inside
// settings and record files are stored with "\" as separator: the
// AbsoluteTo...RelativePath functions return that stored form, and the
// ...RelativeToAbsolutePath functions accept it (or "/") and give a native path.

#include <QString>
#include <QStringList>

#include <functional>

inline const QString kProductName = QStringLiteral("Taliskor");
inline const QString kLangFolderName = QStringLiteral("_lang");
inline const QString kHelpFolderName = QStringLiteral("_help");
inline const QString kTexturesFolderName = QStringLiteral("_textures");

// --- Folders ---
QString GetProgramPath();
bool HasPortableSwitch();
bool IsPortableMode();
QString GetDefaultDataPath();

enum class TSpecialFolder { AppData, Documents };
// Without trailing "/"; empty when the system cannot name the folder.
QString GetSpecialFolderPath(TSpecialFolder folder);
// Tests redirect the special folders; an empty text restores the system's.
void OverrideSpecialFolder(TSpecialFolder folder, const QString& path);

// The global configuration answers the data folder of each body once it exists.
using TDataPathProvider = std::function<QString(int body)>;  // body -1: current body
void SetDataPathProvider(TDataPathProvider provider);
// True while a provider is set, i.e. while the global configuration exists.
bool HasDataPathProvider();
QString GetPlanetDataPath(int body);
QString GetCurrentDataPath();

void AddTrailingBackslash(QString& folder);

// --- Relative and absolute paths ---
bool IsUNCPath(const QString& path);
bool HasDriveColon(const QString& path);
bool IsAbsoluteStoredPath(const QString& path);
// The relative form of path against base (both native, base a folder).
QString RelativePathAgainst(const QString& base, const QString& path);
QString AbsoluteToRelativePath(const QString& path);
QString AbsoluteToPlanetRelativePath(const QString& path, int body);
QString AbsoluteToProgramRelativePath(const QString& path);
QString ResolveStoredPathAgainst(const QString& base, const QString& stored);
QString RelativeToAbsolutePath(const QString& stored);
QString PlanetRelativeToAbsolutePath(const QString& stored, int body);
QString ProgramRelativeToAbsolutePath(const QString& stored);
QString ResolveLocalhostPath(const QString& fileName);
// Separator conversion between the stored ("\") and the native ("/") form.
QString ToStoredPath(const QString& nativePath);
QString FromStoredPath(const QString& storedPath);

// --- File names ---
void AddDefaultFileExt(const QString& ext, QString& fileName);
bool DeleteFileExt(QString& fileName);
QString FileNameWithoutExt(const QString& fileName);
bool SetFileExt(QString& fileName, const QString& extWithoutDot);
bool DeleteNamedFileExt(QString& fileName, const QString& extWithoutDot);
bool ReplaceNamedFileExt(QString& fileName, const QString& oldExt, const QString& newExt);
QString ExtWithoutDot(const QString& ext);
// The name after the last "/" or "\", and the folder up to and including it
// (empty when the path has no separator).
QString ExtractFileName(const QString& path);
QString ExtractFilePath(const QString& path);
void StripFileName(QString& path);
bool ReplaceFileBaseName(QString& fileName, const QString& newBaseName);
QString MakeDosFileName(const QString& path);
int CountMatchingFiles(const QString& pathWithWildcards);
// The files and folders the last component of pattern matches ("*" and "?",
// ignoring case), each as the pattern's folder part followed by its name, in
// name order; "/" or "\" may separate the folders.
QStringList FindMatchingEntries(const QString& pattern);
// Creates the file (and its folder) when missing and create is set, through a
// temporary name and a rename; false when the name is blank or creation failed.
bool AssignFileSafe(const QString& fileName, bool create);
// The entry of folder whose name equals name ignoring case ("Orbel.dat" finds
// "orbel.dat"); the exact name is preferred; empty when none exists.
QString FindFileCaseInsensitive(const QString& folder, const QString& name);
