/*
 * Supplies the timing-specific half of a printed list, while the base class does the heading,
 * paging and drawing. For each record line the base first calls FillRow for the values, then
 * PrintColumns for the switches, and builds the cells from both.
 */
#include "views/list_printing_cmt.h"

#include "astro/map_types.h"
#include "records/measurement_files.h"

// The base takes ownership of the file object but keeps env as a reference and the last three
// arguments as plain pointers, so these must outlive the printer.
TCentralMeridianTimingListPrinter::TCentralMeridianTimingListPrinter(const TListPrintEnvironment& env, TPlanet body,
                                                                     const QString& fileName,
                                                                     const TClassSelectionList& selectedRecords,
                                                                     const TClassObjectPositionModification* modData,
                                                                     const TRecordOrientationOffsets* ofsData,
                                                                     const TRecordChartShift* graData)
    : TKindListPrinter(env, body, std::make_unique<TClassObjectFileCMT>(body, fileName, true, false, false),
                       selectedRecords, _odCentralMeridianTiming, _DlgPrintListHeaderPrintoutCMT, modData, ofsData,
                       graData) {}

// Old-format timing files have no colour channel either.
TPrintColumns TCentralMeridianTimingListPrinter::PrintColumns(
    const TClassVisibilityCentralMeridianTimingColumns& columns) const {
  const auto& f = columns.mData;
  // The old-format mark is read from the column set, not from the file, so it must be set
  // beforehand; PrintPage and LineLength do this for the set of the file's body.
  TPrintColumns c = CommonPrintColumns(f, columns.IsOldFormat());
  c.utError = f.mViewErrUT;
  c.channel = f.mViewChannel_ANSI && !columns.IsOldFormat();
  c.instrument = f.mViewInstrument;
  c.magnification = f.mViewEnlargement;
  c.orientation = f.mViewOrientation;
  return c;
}

bool TCentralMeridianTimingListPrinter::FillRow(const TClassObjectPositionCentralMeridianTiming& r,
                                                TPrintRow& row) const {
  const auto& d = r.mData;
  FillCommonRow(r, d, row);
  // A stored longitude error of 0.01 leaves this without a value, while 0.02 yields the record's
  // error in minutes.
  row.utErrorMinutes = PrintedUTError(r);
  row.instrument = d.mInstrument.Text();
  row.magnification = d.mEnlargement;
  row.orientation = OrientationText(d.mOrientation);
  return true;
}
