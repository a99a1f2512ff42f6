#pragma once
// The printed list of a measurement file, or of the records selected in it:
// which columns the measurement column set shows and what a measurement
// gives them. Mars lists end in the local solar time and the Sun's altitude
// at the feature and the planet's solar longitude Ls.

#include "records/measurement_record.h"
#include "records/visibility_columns.h"
#include "views/list_printing.h"

class TMeasurementListPrinter
    : public TKindListPrinter<TClassVisibilityMeasurementsColumns, TClassObjectPositionMeasurement> {
 public:
  TMeasurementListPrinter(const TListPrintEnvironment& env, TPlanet body, const QString& fileName,
                          const TClassSelectionList& selectedRecords, const TClassObjectPositionModification* modData,
                          const TRecordOrientationOffsets* ofsData, const TRecordChartShift* graData);

 protected:
  TPrintColumns PrintColumns(const TClassVisibilityMeasurementsColumns& columns) const override;
  bool FillRow(const TClassObjectPositionMeasurement& record, TPrintRow& row) const override;
};
