#pragma once
// Where files of each kind were last written or chosen in this session, so
// that a file chooser with nothing to go by opens where the step before left
// its output (the drift extraction's ".ddf" folder for the averaging's list,
// say) rather than in the data folder. A kind is a file extension, case
// ignored. Safe to call from any thread.

#include <QString>

// Notes the folder of fileName for the file's extension (none: nothing).
void NoteFileFolder(const QString& fileName);
// Notes folder for files of extension (with or without the dot).
void NoteFolderForExtension(const QString& extension, const QString& folder);
// The folder last noted for the extension; empty when none was.
QString RecentFolderForExtension(const QString& extension);
// Forgets every folder (each test starts without any).
void ForgetRecentFolders();
