#pragma once

#include <QString>

inline const QString kModelDataFileName = QStringLiteral("Orbel.dat");

// Copies the model data file from the program folder into the default data
// folder when the two folders differ and the target is missing; never
// overwrites. Returns true when a copy was made. Failures are the caller's to ignore.
bool CopyModelDataFileIfMissing(const QString& programFolder, const QString& dataFolder);
