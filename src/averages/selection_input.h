#pragma once
// The records that both averaging tools start from: those of the chosen
// selection files that lie within the date limits, gathered in memory and
// put in date order (records of equal dates keep the order of the list and of
// their files). The tools keep no temporary copy on disk.

#include "base/progress.h"
#include "records/position_modification.h"
#include "records/selection_record.h"
#include "selection/selection_engine.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

using TAveragesInput = std::vector<TClassObjectPositionSelection>;

// Date limits of a modification's settings, "min"/"max" as the valid range.
double LowerDateLimit(const TObjectPositionModificationData& m);
double UpperDateLimit(const TObjectPositionModificationData& m);

// Reads the files named in folder (absolute) in list order. A file that is
// missing or no selection file of the body is passed over and named in
// report.mSkippedFiles; a damaged one (a stored count that disagrees with the
// records held, a cut record, records without a valid date) gives its sound
// records and a message in report.mDamagedFiles, worded by text. One progress
// step per file; false when stopped.
bool GatherSelectionRecords(TPlanet planet, const QString& folder, const QStringList& names,
                            const TObjectPositionModificationData& limits, TProgress& progress, TAveragesInput& records,
                            TSelectionResult& report, const std::function<QString(TStringID)>& text);

// Stable sort by date.
void SortByDate(TAveragesInput& records);
