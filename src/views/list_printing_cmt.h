#pragma once
// The printed list of a central-meridian timing file, or of the records
// selected in it: which columns the timing column set shows and what a
// timing gives them. Timing lists have no latitude and no Sun columns.

#include "records/cmt_record.h"
#include "records/visibility_columns.h"
#include "views/list_printing.h"

class TCentralMeridianTimingListPrinter
    : public TKindListPrinter<TClassVisibilityCentralMeridianTimingColumns, TClassObjectPositionCentralMeridianTiming> {
 public:
  TCentralMeridianTimingListPrinter(const TListPrintEnvironment& env, TPlanet body, const QString& fileName,
                                    const TClassSelectionList& selectedRecords,
                                    const TClassObjectPositionModification* modData,
                                    const TRecordOrientationOffsets* ofsData, const TRecordChartShift* graData);

 protected:
  TPrintColumns PrintColumns(const TClassVisibilityCentralMeridianTimingColumns& columns) const override;
  bool FillRow(const TClassObjectPositionCentralMeridianTiming& record, TPrintRow& row) const override;
};

// The time error of a timing in minutes, none for an error of at most 0.01 degrees.
template <class Record>
std::optional<double> PrintedUTError(const Record& record) {
  if (record.mData.mErrLong <= 0.01) return std::nullopt;
  return record.GetErrorMinuteUT();
}
