#pragma once
// The report of a positional-averages run, kept as the log beside the
// averages file: the output, the comment, the number of averages, the
// modified system and date limits, the averaging settings and the selection
// files that were read.

#include "base/planet.h"

#include <QString>
#include <QStringList>

class TClassConfig;
class TRecordFileLogReference;

// The report of the body's positional-averages settings of config for the
// averages file averagesFileName holding numberOfRecords averages; inputReport
// (the input files passed over or damaged) closes it.
QStringList PositionalAveragesLogLines(const TClassConfig& config, TPlanet planet, const QString& averagesFileName,
                                       int numberOfRecords, const QStringList& inputReport = {});

// Writes that report as the log of reference (UTF-8, or OEM text for old
// files); false when the reference has no log or it cannot be saved.
bool writePositionalAveragesLog(const TRecordFileLogReference& reference, const TClassConfig& config,
                                const QString& averagesFileName, int numberOfRecords,
                                const QStringList& inputReport = {});
