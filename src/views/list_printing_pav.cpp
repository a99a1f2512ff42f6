/*
 * Prints averaged positions, taking the common values from the record's stored data and the
 * latitudes, errors and counts from its average part. Records that are not averages are refused in
 * FillRow, which makes the base class skip their line.
 */
#include "views/list_printing_pav.h"

#include "records/measurement_files.h"

TPositionalAveragesListPrinter::TPositionalAveragesListPrinter(const TListPrintEnvironment& env, TPlanet body,
                                                               const QString& fileName,
                                                               const TClassSelectionList& selectedRecords,
                                                               const TClassObjectPositionModification* modData,
                                                               const TRecordOrientationOffsets* ofsData,
                                                               const TRecordChartShift* graData)
    : TKindListPrinter(env, body, std::make_unique<TClassObjectFilePAV>(body, fileName, true, false, false),
                       selectedRecords, _odMeanPosition, _DlgPrintListHeaderPrintoutPAV, modData, ofsData, graData) {}

// Old-format average files lose only the object ID.
TPrintColumns TPositionalAveragesListPrinter::PrintColumns(
    const TClassVisibilityPositionalAveragesColumns& columns) const {
  // The switches are spread over two structures, so CommonPrintColumns, which expects them all in
  // one, cannot be used; the object columns are set by hand and only the date and position columns
  // go through the shared helper.
  const auto& f = columns.mData;
  const auto& f2 = columns.mData2;
  TPrintColumns c;
  c.objectCode = f2.mViewObjectCode;
  c.region = f2.mViewRegionCode;
  c.objectId = f2.mViewObjectId_ANSI && !columns.IsOldFormat();
  SetPositionColumns(f, c);
  c.countLong = f.mViewNumberOfObjPosLong;
  c.latitude = f.mViewLatitude;
  c.latError = f.mViewLatError;
  c.countLat = f2.mViewNumberOfObjPosLat;
  c.sun = columns.GetPlanet() == _Mars;
  return c;
}

bool TPositionalAveragesListPrinter::FillRow(const TClassObjectPositionPositionalAverages& r, TPrintRow& row) const {
  // Must come before Average() is read. Returning false gives an empty cell list, which LineOf
  // reports as no line.
  if (!r.IsAverage()) return false;
  // Also fills description and channel, whose columns stay switched off for averages.
  FillCommonRow(r, r.mData, row);
  const TAverageTail average = r.Average();
  // The modified latitude is computed from the shift and modification in force, neutral ones
  // standing in for any not given.
  row.latitude = LatitudesModified() ? r.GetModifiedLatitude(Shift(), Mod()) : average.mAvLat;
  row.latError = average.mAvErrLat;
  row.countLong = average.mNumberOfObsLong;
  row.countLat = average.mNumberOfObsLat;
  // The Sun's altitude at the averaged latitude, the one the list shows.
  if (r.HasOriginalLatitude()) row.sunLatitude = average.mAvLat;
  return true;
}
