/*
 * Maps the measurement column set and measurement records onto the shared print structures, from
 * which the base class builds heading and record lines. FillRow accepts every measurement, so none
 * is dropped from the list here.
 */
#include "views/list_printing_mea.h"

#include "records/measurement_files.h"

TMeasurementListPrinter::TMeasurementListPrinter(const TListPrintEnvironment& env, TPlanet body,
                                                 const QString& fileName, const TClassSelectionList& selectedRecords,
                                                 const TClassObjectPositionModification* modData,
                                                 const TRecordOrientationOffsets* ofsData,
                                                 const TRecordChartShift* graData)
    : TKindListPrinter(env, body, std::make_unique<TClassObjectFileMEA>(body, fileName, true, false, false),
                       selectedRecords, _odMeasurement, _DlgPrintListHeaderPrintoutMEA, modData, ofsData, graData) {}

TPrintColumns TMeasurementListPrinter::PrintColumns(const TClassVisibilityMeasurementsColumns& columns) const {
  const auto& f = columns.mData;
  TPrintColumns c = CommonPrintColumns(f, columns.IsOldFormat());
  // Overrides the default of five decimals.
  c.julianDateDecimals = 4;
  c.latitude = f.mViewLatitude;
  c.latError = f.mViewLatError;
  c.note = f.mViewImageInfo;
  c.measurer = f.mViewMeasurer;
  c.channel = f.mViewChannel_ANSI;
  // Depends on the body alone; the column set has no switch for it here.
  c.sun = columns.GetPlanet() == _Mars;
  return c;
}

bool TMeasurementListPrinter::FillRow(const TClassObjectPositionMeasurement& r, TPrintRow& row) const {
  const auto& d = r.mData;
  FillCommonRow(r, d, row);
  // A latitude beyond the poles, like a negative error below, prints as blanks.
  row.latitude = d.mLat;
  row.latError = d.mErrLat;
  row.note = d.mNote_WIDE.Text();
  row.measurer = CleanMeasurerCode(r.GetMeasurerCode());
  // Without an original latitude the optional stays empty, which leaves the Sun's altitude blank
  // even though the latitude cell was given a value.
  if (r.HasOriginalLatitude()) row.sunLatitude = d.mLat;
  return true;
}
