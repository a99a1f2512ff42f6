#pragma once
// The files the drift clipboard window saves to and loads from: a drift
// clipboard file (".CLB", every body) or a single-drift file (".SDF", the
// current body's drifts). A save replaces the file through a temporary file;
// the file it replaces is kept under its backup name. A load changes nothing
// unless it succeeds.

#include <QString>

#include "records/drift_clipboard.h"

enum class TClipboardFileKind { Clipboard, SingleDrifts };

// The name a file is saved or loaded under, and its kind: a name ending in
// ".CLB" (any case) is a clipboard file, every other one a single-drift file.
// A name without extension gets ".SDF"; for saving, so does a name of another
// extension, so that nothing is written under a name of another kind; an
// existing file of that name with ".sdf" in lower case is taken instead.
QString ClipboardWindowFileName(const QString& chosen, bool forSave, TClipboardFileKind& kind);

// "<name>_<EXT>.BAK" beside the file, as the program's clipboard file keeps
// its backup.
QString ClipboardWindowBackupName(const QString& fileName);

// Saves the whole clipboard, or the body's drifts as a new single-drift file
// (false when the body has none). The file is written under a temporary name
// and renamed; the previous file becomes the backup. On failure the previous
// file stays as it was.
bool SaveClipboardWindowFile(const TClassClipboard& clipboard, TPlanet body, const QString& fileName,
                             TClipboardFileKind kind);

// Loads a clipboard file (every body replaced) or a single-drift file (the
// body's list replaced by the file's drifts). False, with the clipboard as it
// was, for a file that cannot be read, is damaged or holds no drift.
bool LoadClipboardWindowFile(TClassClipboard& clipboard, TPlanet body, const QString& fileName,
                             TClipboardFileKind kind);
