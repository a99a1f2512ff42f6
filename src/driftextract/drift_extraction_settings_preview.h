#pragma once
// What the file dialogs of drift-extraction settings (".des") show of a file:
// the output drift-data file it names, or the body of a settings file of
// another body, and the protocol (".DED") beside that output.

#include <QString>
#include <QStringList>

class TClassConfig;

// The preview lines of a settings file for the configuration's current body;
// false (no lines) for a file that is no drift-extraction settings file.
bool FillDriftExtractionSettingsPreview(const QString& fileName, const TClassConfig& config, QStringList& lines);
// The protocol file beside the output the settings file names; empty when the
// file does not load or the protocol does not exist.
QString DriftExtractionSettingsProtocolFile(const QString& fileName, const TClassConfig& config);
