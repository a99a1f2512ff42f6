/*
 * Turns the records of a single-drift file into fixed-width text lines and draws the selected ones
 * page by page. The heading and the record cells are built by two functions that test the same
 * visibility flags in the same order, so a column added or moved in one has to be added or moved
 * in the other. LineLength measures a line before printing, and PrintPage hands such a length to
 * the canvas as lineChars. Both methods open the file themselves and close it before they return,
 * and both take the drift unit from the current body but the columns from the file's or the
 * record's body.
 */
#include "drifts/single_drift_print.h"

#include "astro/ephemeris_parameter.h"
#include "base/text_format.h"

#include <QFileInfo>

#include <algorithm>

namespace {

QString Blanks(int n) { return QString(n, QLatin1Char(' ')); }

// The value takes 12 characters and the gap two, so the cell matches the Blanks(14) used for a
// missing part. A drift of -0.5 per day prints as -0.5000, or per month as -0.5 * 30 = -15.0000.
QString DriftCell(double perDay, bool perMonth) {
  return QString::asprintf("%12.4f", perMonth ? perDay * 30.0 : perDay) + QStringLiteral("  ");
}

// The negative width pads on the right: 10 characters and the gap make 12, the width of the blank
// date cell. A longer text would not be cut and would shift the rest of the line.
QString DateCell(const TListPrintEnvironment& env, double jd) {
  return QStringLiteral("%1  ").arg(env.DateText(jd), -10);
}

// Padded like the date, to 7 + 2 = 9 characters.
QString UTCell(const TListPrintEnvironment& env, double jd) { return QStringLiteral("%1  ").arg(env.UTText(jd), -7); }

// A count of zero or less prints as 6 + 2 = 8 blanks, not as a 0.
QString CountCell(int n) { return n > 0 ? QString::asprintf("%6d  ", n) : Blanks(8); }

}  // namespace

QString SingleDriftPrintHeading(const TListPrintEnvironment& env, const TVisibilitySingleDriftsColumns& v,
                                bool perMonth) {
  // The unit's text is filled into the two drift headings below; the drift error headings take no
  // unit, though their cells are converted in the same way.
  const QString unit = env.Text(perMonth ? _DlgSelection61 : _DlgSelection60);
  const auto t = [&env](TStringID id) { return env.Text(id); };
  QString h = t(_DlgPrintListHeaderRecordNumber);
  if (v.mViewObject) h += t(_DlgPrintListHeaderObjectCode);
  if (v.mViewRegion) h += t(_DlgPrintListHeaderRegionCode);
  if (v.mViewL0) h += t(_DlgPrintListHeader_LongT0);
  if (v.mViewErrorL0) h += t(_DlgPrintListHeader_LongT0Err);
  if (v.mViewSystem) h += t(_DlgPrintListHeaderSystem);
  // One flag stands for two columns here, date and time, as it does in the cells and again for the
  // latitude part.
  if (v.mViewJD0L) h += t(_DlgPrintListHeader_T0L_Date) + t(_DlgPrintListHeader_T0L_UT);
  if (v.mViewDriftL_DegPerDay) h += FormatText(t(_DlgPrintListHeader_DriftL), {unit});
  if (v.mViewErrorDriftL_DegPerDay) h += t(_DlgPrintListHeader_DriftLErr);
  if (v.mViewJDminL) h += t(_DlgPrintListHeader_DriftL_FromT);
  if (v.mViewJDmaxL) h += t(_DlgPrintListHeader_DriftL_ToT);
  if (v.mViewNumberOfLongDriftRecords) h += t(_DlgPrintListHeaderNumberOfObjPosLong);
  if (v.mViewB0) h += t(_DlgPrintListHeader_LatT0);
  if (v.mViewErrorB0) h += t(_DlgPrintListHeader_LatT0Err);
  if (v.mViewJD0B) h += t(_DlgPrintListHeader_T0B_Date) + t(_DlgPrintListHeader_T0B_UT);
  if (v.mViewDriftB_DegPerDay) h += FormatText(t(_DlgPrintListHeader_DriftB), {unit});
  if (v.mViewErrorDriftB_DegPerDay) h += t(_DlgPrintListHeader_DriftBErr);
  if (v.mViewJDminB) h += t(_DlgPrintListHeader_DriftB_FromT);
  if (v.mViewJDmaxB) h += t(_DlgPrintListHeader_DriftB_ToT);
  if (v.mViewNumberOfLatDriftRecords) h += t(_DlgPrintListHeaderNumberOfObjPosLat);
  if (v.mViewDescription_WIDE) h += t(_DlgPrintListHeader_Description);
  return h;
}

QStringList SingleDriftPrintCells(const TListPrintEnvironment& env, const TClassClipboardDriftData& r, int index,
                                  const TVisibilitySingleDriftsColumns& v, bool perMonth) {
  // Field widths depend on the body, and the record's own body decides, not that of the file.
  const int body = r.GetPlanet();
  const TClipboardDriftData& d = r.mData;
  const TClipboardDriftData2& e = r.mData2;
  const bool lon = r.isLongDriftValid();
  const bool lat = r.isLatDriftValid();
  const auto field = [](const QString& text) { return text + QStringLiteral("  "); };
  // Every cell as wide as its field, filled or blank, so that columns stay aligned.
  const auto error = [&](double value) {
    // An error of zero or less leaves the field blank. The padding does not cut, so a text wider
    // than the field would push the following columns to the right.
    const int width = ErrorFieldWidth(body, false);
    return field(value > 0 ? FormatPositionError(value, body, false, false).rightJustified(width) : Blanks(width));
  };
  QStringList c;
  // The index counts from 0 and the printed number from 1: index 0 gives a 1 right-aligned in 8
  // characters.
  c << QString::asprintf("%8d  ", index + 1);
  if (v.mViewObject) c << QStringLiteral("%1  ").arg(r.GetFormatedObjectCode(), 10);
  if (v.mViewRegion) c << QStringLiteral("%1  ").arg(r.GetRegionCode(), 2);
  if (v.mViewL0)
    c << field(lon ? FormatLongitude(d.mL0, body, false, true).rightJustified(LongitudeFieldWidth(body, false))
                   : Blanks(LongitudeFieldWidth(body, false)));
  if (v.mViewErrorL0) c << (lon ? error(e.mErrorL0) : field(Blanks(ErrorFieldWidth(body, false))));
  // The three blanks match a system of one character plus the gap.
  if (v.mViewSystem) c << (lon ? QStringLiteral("%1  ").arg(d.mSystem) : Blanks(3));
  if (v.mViewJD0L) {
    c << (lon ? DateCell(env, d.mJD0L) : Blanks(12));
    c << (lon ? UTCell(env, d.mJD0L) : Blanks(9));
  }
  if (v.mViewDriftL_DegPerDay) c << (lon ? DriftCell(d.mDriftL_DegPerDay, perMonth) : Blanks(14));
  // An error of the drift is printed even when it is zero, as 0.0000, unlike the error of the
  // longitude above.
  if (v.mViewErrorDriftL_DegPerDay) c << (lon ? DriftCell(e.mErrorDriftL_DegPerDay, perMonth) : Blanks(14));
  if (v.mViewJDminL) c << (lon ? DateCell(env, d.mJDminL) : Blanks(12));
  if (v.mViewJDmaxL) c << (lon ? DateCell(env, d.mJDmaxL) : Blanks(12));
  if (v.mViewNumberOfLongDriftRecords) c << (lon ? CountCell(r.mData4.mNumberOfLongDriftRecords) : Blanks(8));
  if (v.mViewB0)
    c << field(lat ? FormatLatitude(d.mB0, body, false).rightJustified(LatitudeFieldWidth(body, false))
                   : Blanks(LatitudeFieldWidth(body, false)));
  if (v.mViewErrorB0) c << (lat ? error(e.mErrorB0) : field(Blanks(ErrorFieldWidth(body, false))));
  if (v.mViewJD0B) {
    c << (lat ? DateCell(env, d.mJD0B) : Blanks(12));
    c << (lat ? UTCell(env, d.mJD0B) : Blanks(9));
  }
  if (v.mViewDriftB_DegPerDay) c << (lat ? DriftCell(d.mDriftB_DegPerDay, perMonth) : Blanks(14));
  if (v.mViewErrorDriftB_DegPerDay) c << (lat ? DriftCell(e.mErrorDriftB_DegPerDay, perMonth) : Blanks(14));
  if (v.mViewJDminB) c << (lat ? DateCell(env, d.mJDminB) : Blanks(12));
  if (v.mViewJDmaxB) c << (lat ? DateCell(env, d.mJDmaxB) : Blanks(12));
  if (v.mViewNumberOfLatDriftRecords) c << (lat ? CountCell(r.mData4.mNumberOfLatDriftRecords) : Blanks(8));
  // Cut to 64 characters first and then padded to 64, so that the last cell too has a constant
  // width, 66 with the gap.
  if (v.mViewDescription_WIDE) c << QStringLiteral("%1  ").arg(r.getDescription().left(64), -64);
  return c;
}

// Every line has the same cells: the heading or the first selected record's
// line, the longer, stands for all of them.
int TSingleDriftListPrinter::LineLength(const TColumnsOf& columnsOf, TPlanet currentBody) const {
  const bool perMonth = mEnv.DriftPerMonth(currentBody);
  qsizetype chars = SingleDriftPrintHeading(mEnv, columnsOf(mFile.GetPlanet()).mData, perMonth).size();
  // A lo still at -1 after the call means that no record is selected; then the heading alone gives
  // the length and the file is not opened. The same holds when the record cannot be read.
  int32_t lo = -1, hi = -1;
  mSelected.GetMinMaxRange(lo, hi);
  if (lo >= 0 && mFile.OpenSingleDriftFileForRead()) {
    if (const auto record = mFile.GetSingleDriftRecord(lo))
      chars = std::max(chars, SingleDriftPrintCells(mEnv, *record, lo, columnsOf(record->GetPlanet()).mData, perMonth)
                                  .join(QString())
                                  .size());
    mFile.CloseSingleDriftFile();
  }
  return int(chars);
}

bool TSingleDriftListPrinter::PrintPage(int page, QPainter& painter, const TPrintRect& area, double ppi,
                                        const QString& fontName, int fontSizePt, int recordsPerPage,
                                        const TColumnsOf& columnsOf, TPlanet currentBody, const TProgress* stop,
                                        int lineChars) const {
  // At least one record per page, as the page count and the index arithmetic below depend on n.
  const int n = std::max(recordsPerPage, 1);
  const bool perMonth = mEnv.DriftPerMonth(currentBody);
  TListPrintPage canvas(painter, area, ppi, fontName, fontSizePt, n, mEnv, lineChars);
  TListPageHeader header;
  header.listText = mEnv.Text(_DlgPrintListHeaderPrintoutSingleDrifts);
  header.printTitle = GetPrintTitle();
  // The header gives the number of records in the whole file, not of those selected.
  header.recordCount = mFile.GetLength();
  header.fileTimeJD = LocalJulianDate(QFileInfo(mFile.GetFileName()).lastModified());
  header.body = mFile.GetPlanet();
  header.headingLine = SingleDriftPrintHeading(mEnv, columnsOf(mFile.GetPlanet()).mData, perMonth);
  // DrawHeader returns the line slot at which the records start.
  int slot = canvas.DrawHeader(header, page, GetNumberOfPages(n));
  // A page past the selection keeps just its header and counts as complete, and so does one whose
  // file cannot be opened. With 50 selected and n = 25, page 2 starts at 25 and is filled, while
  // page 3 starts at 50 and ends here. The 64-bit product cannot overflow.
  if (int64_t(n) * (page - 1) >= mSelected.GetNumberOfSelectedRecords() || !mFile.OpenSingleDriftFileForRead())
    return true;
  const bool complete = ForEachIndexOfPage(mSelected, page, n, stop, [&](int32_t i) {
    // A record that cannot be read is left out without a line.
    if (const auto record = mFile.GetSingleDriftRecord(i)) {
      // The slot advances only for a record that was read, so a skipped one leaves no gap on the
      // page.
      canvas.BeginLine(slot++);
      for (const QString& cell :
           SingleDriftPrintCells(mEnv, *record, i, columnsOf(record->GetPlanet()).mData, perMonth))
        canvas.Cell(cell);
    }
  });
  // Reached after a stop as well, so an interrupted print does not leave the file open.
  mFile.CloseSingleDriftFile();
  return complete;
}
