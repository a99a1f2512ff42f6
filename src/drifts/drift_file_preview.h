#pragma once
// What the file dialogs of single-drift and drift clipboard files show of the
// highlighted file: the number of single drifts of a single-drift file (or
// the body it belongs to when that is another one), and the current body's
// drifts of a clipboard file by kind. Nothing here changes a file.

#include <QString>
#include <QStringList>

class TClassConfig;

// A single-drift file; false (lines empty) when it is none and names no other body.
bool FillSingleDriftFilePreview(const QString& fileName, const TClassConfig& config, QStringList& lines);

// A single-drift or drift clipboard file, told apart by the extension; false
// for any other kind or a file that cannot be read.
bool FillSingleDriftAndClipboardFilePreview(const QString& fileName, const TClassConfig& config, QStringList& lines);
