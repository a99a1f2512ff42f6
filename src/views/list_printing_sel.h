#pragma once
// The printed list of a selection file, or of the records selected in it:
// which columns the selection column set shows and what a selection record
// gives them. A record taken from a measurement fills the latitude, note and
// measurer columns, one taken from a timing the instrument, magnification
// and orientation; the columns of the other source stay blank.

#include "records/selection_record.h"
#include "records/visibility_columns.h"
#include "views/list_printing.h"

class TSelectionListPrinter
    : public TKindListPrinter<TClassVisibilitySelectionsColumns, TClassObjectPositionSelection> {
 public:
  TSelectionListPrinter(const TListPrintEnvironment& env, TPlanet body, const QString& fileName,
                        const TClassSelectionList& selectedRecords, const TClassObjectPositionModification* modData,
                        const TRecordOrientationOffsets* ofsData, const TRecordChartShift* graData);

 protected:
  TPrintColumns PrintColumns(const TClassVisibilitySelectionsColumns& columns) const override;
  // Additional positions and averages take no line.
  bool FillRow(const TClassObjectPositionSelection& record, TPrintRow& row) const override;
};
