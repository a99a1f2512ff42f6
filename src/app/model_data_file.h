#pragma once

#include <QString>

inline const QString kModelDataFileName = QStringLiteral("Orbel.dat");

// Copies the model data file from the program folder into the default data
// folder when the two folders differ and the target is missing; never
// overwrites. Returns true when a copy was made. Failures are the caller's to ignore.
bool CopyModelDataFileIfMissing(const QString& programFolder, const QString& dataFolder);

// The program reset's restore: copies the model data file shipped beside the
// program over the one in the default data folder only when that one is
// missing, unreadable or of a lower version, so a newer file fetched by the
// updater is never replaced by an older one. Nothing happens when both names
// are the same file (portable). Returns true when a copy was made.
bool RestoreShippedModelDataFile(const QString& programFolder, const QString& dataFolder);

#include <QByteArray>
#include <QStringList>

// The lines of a model data file: a byte-order mark selects UTF-8 or UTF-16,
// else the bytes are Windows-1252; line ends "\r\n" or "\n".
QStringList ModelDataLines(const QByteArray& data);

// The version of a model data file: the integer after "#" on its first line
// that, trimmed, begins with "#" and continues with an integer ("# 57" gives
// 57); 0 when no line does.
int ModelDataVersion(const QStringList& lines);

// Reads the version of a file; false when the file cannot be read.
bool ReadModelDataFileVersion(const QString& fileName, int& version);

// True when every line reads as a comment or as a record of the model data
// file's layout (kind token, feature name, region, three dates, longitude,
// system, drift, optional latitude) and at least one record is present. The
// feature and region names are only required to be there; their tables belong
// to the image-analysis core. Catches cut-off and foreign downloads.
bool IsValidModelDataText(const QByteArray& data);
