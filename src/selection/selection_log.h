#pragma once
// The report of a selection run, kept as the log beside the selection file:
// the settings that made the file (filters, centre forming, modified system,
// limits, sorting, corrections) and the input files with their shifts.

#include "base/planet.h"

#include <QString>
#include <QStringList>

class TClassConfig;
class TRecordFileLogReference;

// The report of the body's selection settings of config for the selection
// file selectionFileName holding numberOfRecords records; inputReport (the
// input files passed over or damaged) closes it.
QStringList SelectionLogLines(const TClassConfig& config, TPlanet planet, const QString& selectionFileName,
                              int numberOfRecords, const QStringList& inputReport = {});

// Writes that report as the log of reference (UTF-8, or OEM text for old
// files); false when the reference has no log or it cannot be saved.
bool writeLogFile(const TRecordFileLogReference& reference, const TClassConfig& config,
                  const QString& selectionFileName, int numberOfRecords, const QStringList& inputReport = {});
