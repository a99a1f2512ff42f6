/*
 * Supplies the shared list printer with the two things that differ for selections: the columns to
 * show and the cell values of one record. PrintColumns turns the view flags of the column set into
 * printed columns, and FillRow either refuses a record or fills its row. Behind the common cells,
 * the origin of a record decides whether its measurement cells or its timing cells are filled.
 */
#include "views/list_printing_sel.h"

#include "astro/map_types.h"
#include "records/measurement_files.h"
#include "views/list_printing_cmt.h"

TSelectionListPrinter::TSelectionListPrinter(const TListPrintEnvironment& env, TPlanet body, const QString& fileName,
                                             const TClassSelectionList& selectedRecords,
                                             const TClassObjectPositionModification* modData,
                                             const TRecordOrientationOffsets* ofsData, const TRecordChartShift* graData)
    : TKindListPrinter(env, body, std::make_unique<TClassObjectFileWSE>(body, fileName, true, false, false),
                       selectedRecords, _odSelection, _DlgPrintListHeaderPrintoutWSE, modData, ofsData, graData) {}

// The colour channel stays on old-format files, which do hold it.
TPrintColumns TSelectionListPrinter::PrintColumns(const TClassVisibilitySelectionsColumns& columns) const {
  const auto& f = columns.mData;
  TPrintColumns c = CommonPrintColumns(f, columns.IsOldFormat());
  c.utError = f.mViewErrUT;
  c.latitude = f.mViewLatitude;
  c.latError = f.mViewLatError;
  c.note = f.mViewImageInfo;
  c.measurer = f.mViewMeasurer;
  c.channel = f.mViewChannel_ANSI;
  c.instrument = f.mViewInstrument;
  c.magnification = f.mViewEnlargement;
  c.orientation = f.mViewOrientation;
  c.observer = f.mViewObserverCode;
  // This column has no view flag here: the planet alone decides, and only Mars shows it.
  c.sun = columns.GetPlanet() == _Mars;
  return c;
}

bool TSelectionListPrinter::FillRow(const TClassObjectPositionSelection& r, TPrintRow& row) const {
  // Tested before any cell is written, so a refused record leaves the row untouched.
  if (!r.IsSelection()) return false;
  FillCommonRow(r, r.mData, row);
  row.utErrorMinutes = PrintedUTError(r);
  row.observer = r.GetObserverCode();
  // The origin must be known before a source is read, because a timing keeps instrument data where
  // a measurement keeps its latitude.
  if (r.IsFromMeasurement()) {
    const TSelectionMeasurementSource source = r.MeasurementSource();
    // With a latitude modification active the modified value is printed, otherwise the stored one.
    row.latitude = LatitudesModified() ? r.GetModifiedLatitude(Shift(), Mod()) : source.mLat;
    row.latError = source.mErrLat;
    row.note = source.mNote_WIDE.Text();
    row.measurer = CleanMeasurerCode(source.mMeasurerCode_ANSI.Text());
  } else {
    const TSelectionTimingSource source = r.TimingSource();
    row.instrument = source.mInstrument.Text();
    row.magnification = source.mEnlargement;
    row.orientation = OrientationText(source.mOrientation);
  }
  // A timing holds no latitude: the bytes in its place are its instrument data.
  if (r.HasOriginalLatitude()) row.sunLatitude = r.GetLatitude();
  return true;
}
