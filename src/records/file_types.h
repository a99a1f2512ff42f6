#pragma once
// The kinds of files the program reads and writes, known by their extension.

#include "records/file_type.h"

#include <QString>

#include <cstdint>

constexpr int kLastTaliskorFileType = 51;  // _ftTaliskorText

// The kind by the extension (the part from the last dot not followed by a
// path delimiter), compared without regard to case; _ftUnknown when none.
TTaliskorFileType GetFileTypeFromFileName(const QString& fileName);
// The extension of a kind, lower case, without the dot; empty for kinds
// without one.
QString GetExtensionFromFileType(TTaliskorFileType fileType);
