#pragma once
// The body a drift file belongs to, read from its header alone, so that a
// file can be checked before a window opens it.

#include <QString>

#include "base/planet.h"

enum class TDriftFileKind { SingleDrifts, OriginalDriftData, DriftAverages };

// False when the file is missing, empty, shorter than its header, carries
// another mark or kind, or names no body 0..9.
bool ReadDriftFileBody(TDriftFileKind kind, const QString& fileName, TPlanet& body);
