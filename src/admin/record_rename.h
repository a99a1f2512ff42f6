#pragma once
// Renaming one record or drift file together with the files that belong to
// it (image references, log files, the old observer-list entry): the name the
// file gets, and the rename through the file's own class, which undoes every
// step when one fails.

#include "base/planet.h"

#include <QString>

// Whether the kind of fileName can be renamed here: measurement, timing,
// selection and average files of every edition, drift-data and drift-average files.
bool IsRenameableRecordFile(const QString& fileName);

// The full name oldFileName gets for the typed new name: the old folder, the
// typed name without any folder, and the old extension (a dot typed stays part
// of the name); the four oldest kinds take DOS names. Empty when the typed
// name is empty.
QString RenameTargetName(const QString& oldFileName, const QString& typedName);

enum class TRenameOutcome { Renamed, TargetExists, Failed };

struct TRenameResult {
  TRenameOutcome outcome = TRenameOutcome::Failed;
  QString newFileName;            // the full target name
  TPlanet filePlanet = _Unknown;  // the body the file's header names
};

// Renames oldFileName (of a renameable kind, opened for planet) to the target
// of typedName. An existing target renames nothing.
TRenameResult RenameRecordFileTo(const QString& oldFileName, const QString& typedName, TPlanet planet);
