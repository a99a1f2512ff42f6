#pragma once
// The printed list of a positional-average file, or of the records selected
// in it: which columns the average column set shows and what an average
// gives them, with the numbers of positions that went into it.

#include "records/average_record.h"
#include "records/visibility_columns.h"
#include "views/list_printing.h"

class TPositionalAveragesListPrinter
    : public TKindListPrinter<TClassVisibilityPositionalAveragesColumns, TClassObjectPositionPositionalAverages> {
 public:
  TPositionalAveragesListPrinter(const TListPrintEnvironment& env, TPlanet body, const QString& fileName,
                                 const TClassSelectionList& selectedRecords,
                                 const TClassObjectPositionModification* modData,
                                 const TRecordOrientationOffsets* ofsData, const TRecordChartShift* graData);

 protected:
  TPrintColumns PrintColumns(const TClassVisibilityPositionalAveragesColumns& columns) const override;
  // Only averages take a line.
  bool FillRow(const TClassObjectPositionPositionalAverages& record, TPrintRow& row) const override;
};
