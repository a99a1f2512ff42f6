/*
 * Builds the fixed-width text of a printed drift list and draws it page by page. The heading and
 * the record cells come from two separate functions that test the same visibility flags in the
 * same order, so a column added, moved or widened in one needs the same change in the other.
 * LineLength measures a line through the same two functions that PrintPage draws with. Both
 * methods open the file for reading themselves and close it again before they return.
 */
#include "drifts/drift_data_print.h"

#include "base/text_format.h"
#include "drifts/drift_data_list.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Pads on the left and does not truncate: a text longer than width keeps its full length and
// pushes the rest of the line to the right.
QString Right(const QString& text, int width) { return text.rightJustified(width); }

// perDay is degrees per day and a month counts as 30 days, so 0.5 prints as "15.0000" with
// perMonth set and as "0.5000" without.
QString DriftText(double perDay, bool perMonth) { return QString::asprintf("%.4f", perMonth ? perDay * 30.0 : perDay); }

// The pieces add up to 3 + 5 + 4 + 5 + 1 = 18 characters, the width of a range cell in
// DriftDataPrintCells. A longitude of -100 or below needs a sixth place and makes the heading one
// character wider.
QString RangeHeading(const TClassDriftInLongutudeRange& r) {
  return QStringLiteral("   ") + QString::asprintf("%5.1f", r.GetMinLongitudeInDeg()) + QStringLiteral("°...") +
         QString::asprintf("%5.1f", r.GetMaxLongitudeInDeg()) + QStringLiteral("°");
}

}  // namespace

QString DriftDataPrintHeading(const TListPrintEnvironment& env, TDriftDataType type, int currentSystem,
                              int globalSystem, const QString& unitText, const TVisibilityDriftDataColumns& v,
                              const TClassDriftDataRecord* firstRecord) {
  const QString current = QString::number(currentSystem);
  const QString global = QString::number(globalSystem);
  // Puts a fixed number of blanks before the text instead of justifying it, so the width of such a
  // column depends on the text behind the ID and on the values filled in.
  auto as = [&](int blanks, TStringID id, const QStringList& values) {
    return QString(blanks, QLatin1Char(' ')) + FormatText(env.Text(id), values);
  };
  QString h = env.Text(_DlgPrintListHeaderRecordNumber);
  if (v.mViewPlanetocenticLatitudeInDeg) h += Right(env.Text(_DlgViewDriftData10), 9);
  if (v.mViewPlanetographicLatitudeInDeg) h += Right(env.Text(_DlgViewDriftData11), 9);
  // The visibility flags of the other families are ignored here, and an unknown family leaves just
  // the record number and the latitudes.
  switch (DriftDataFamily(type)) {
    case 0:
      if (v.mViewDriftInCurrentSystemInDegPerDay) h += as(4, _DlgViewDriftData13, {current, unitText});
      if (v.mViewDriftInGlobalSystemInDegPerDay) h += as(4, _DlgViewDriftData13, {global, unitText});
      if (v.mViewMinDriftErrorInDegPerDay) h += Right(env.Text(_DlgViewDriftData14), 12);
      if (v.mViewMetricVelocityInGlobalSystemInMeterPerSecond) h += as(4, _DlgViewDriftData15, {global});
      if (v.mViewMinMetricVelocityErrorInMeterPerSecond) h += Right(env.Text(_DlgViewDriftData14), 12);
      if (v.mViewQualityValue) h += Right(env.Text(_DlgViewDriftData17), 8);
      break;
    case 1:
      if (v.mViewMinDriftInCurrentSystemInDegPerDay) h += as(3, _DlgViewDriftData20, {current, unitText});
      if (v.mViewMaxDriftInCurrentSystemInDegPerDay) h += as(3, _DlgViewDriftData21, {current, unitText});
      if (v.mViewMinDriftInGlobalSystemInDegPerDay) h += as(3, _DlgViewDriftData20, {global, unitText});
      if (v.mViewMaxDriftInGlobalSystemInDegPerDay) h += as(3, _DlgViewDriftData21, {global, unitText});
      if (v.mViewMinMetricVelocityInGlobalSystemInMeterPerSecond) h += as(3, _DlgViewDriftData22, {global});
      if (v.mViewMaxMetricVelocityInGlobalSystemInMeterPerSecond) h += as(3, _DlgViewDriftData23, {global});
      break;
    case 2:
      // Without a first record there are no ranges to name, and the heading ends after the
      // latitudes.
      if (firstRecord)
        for (const TClassDriftInLongutudeRange& r : firstRecord->mListDriftsInLongitudeRanges) h += RangeHeading(r);
      break;
    default: break;
  }
  return h;
}

std::vector<TDriftPrintCell> DriftDataPrintCells(const TClassDriftDataRecord& record, int index,
                                                 const TVisibilityDriftDataColumns& v, bool perMonth,
                                                 TOutputValueForSingularValueComputation rangeValue) {
  std::vector<TDriftPrintCell> cells;
  // Bold is off unless asked for; the two latitude cells ask for it.
  auto cell = [&](const QString& text, bool bold = false) { cells.emplace_back(text, bold); };
  // Drifts go through the unit conversion, while velocities and the quality value use fixed below
  // and print as stored.
  auto drift = [&](double perDay, int width) { cell(Right(DriftText(perDay, perMonth), width)); };
  auto fixed = [&](double value, int width, int decimals) { cell(QString::asprintf("%*.*f", width, decimals, value)); };
  const TDriftData& d = record.mData;
  // The index counts from 0 and the printed number from 1: index 0 gives seven blanks, "1" and two
  // more blanks, ten characters in all.
  cell(QString::asprintf("%8d  ", index + 1));
  if (v.mViewPlanetocenticLatitudeInDeg) cell(QString::asprintf("%9.1f", d.mPlanetocenticLatitudeInDeg), true);
  if (v.mViewPlanetographicLatitudeInDeg) cell(QString::asprintf("%9.1f", d.mPlanetographicLatitudeInDeg), true);
  // What d.Value(n) holds depends on the family: Value(2) is the drift error in family 0 but the
  // minimum global drift in family 1.
  switch (DriftDataFamily(record.GetDriftDataType())) {
    case 0:
      if (v.mViewDriftInCurrentSystemInDegPerDay) drift(d.Value(0), 12);
      if (v.mViewDriftInGlobalSystemInDegPerDay) drift(d.Value(1), 12);
      if (v.mViewMinDriftErrorInDegPerDay) drift(d.Value(2), 12);
      if (v.mViewMetricVelocityInGlobalSystemInMeterPerSecond) fixed(d.Value(3), 12, 4);
      if (v.mViewMinMetricVelocityErrorInMeterPerSecond) fixed(d.Value(4), 12, 4);
      if (v.mViewQualityValue) fixed(d.Value(5), 8, 1);
      break;
    case 1:
      if (v.mViewMinDriftInCurrentSystemInDegPerDay) drift(d.Value(0), 15);
      if (v.mViewMaxDriftInCurrentSystemInDegPerDay) drift(d.Value(1), 15);
      if (v.mViewMinDriftInGlobalSystemInDegPerDay) drift(d.Value(2), 15);
      if (v.mViewMaxDriftInGlobalSystemInDegPerDay) drift(d.Value(3), 15);
      if (v.mViewMinMetricVelocityInGlobalSystemInMeterPerSecond) fixed(d.Value(4), 15, 4);
      if (v.mViewMaxMetricVelocityInGlobalSystemInMeterPerSecond) fixed(d.Value(5), 15, 4);
      break;
    case 2:
      // The loop runs over this record's own ranges while the heading took those of the first
      // record, so the columns line up as long as both have the same ranges.
      for (const TClassDriftInLongutudeRange& r : record.mListDriftsInLongitudeRanges) {
        if (!r.IsValid()) {
          // The dash fills the full 18 characters, which keeps the ranges after it under their
          // headings.
          cell(Right(QStringLiteral("-"), 18));
        } else if (rangeValue == _ovLongDriftInCurrentSystem) {
          drift(r.GetDriftInCurrentSystemInDegPerDay(), 18);
        } else if (rangeValue == _ovLongDriftInDefaultSystem) {
          drift(r.GetDriftInGlobalSystemInDegPerDay(), 18);
        } else {
          // Every other rangeValue ends here and prints the velocity, which has no per-month form.
          fixed(r.GetMetricVelocityInGlobalSystemInMeterPerSecond(), 18, 4);
        }
      }
      break;
    default: break;
  }
  return cells;
}

QString DriftDataPrintSubtitle(const TListPrintEnvironment& env, const TClassDriftDataRecord& first,
                               TOutputValueForSingularValueComputation rangeValue) {
  if (DriftDataFamily(first.GetDriftDataType()) != 2) return {};
  const QString current = QString::number(first.GetCurrentDriftSystem());
  const QString global = QString::number(first.GetGlobalDriftSystem());
  QString text;
  switch (rangeValue) {
    // This text gets the current system's number twice; the two below get the current and then the
    // global one.
    case _ovLongDriftInCurrentSystem: text = FormatText(env.Text(_DlgViewDriftData03), {current, current}); break;
    case _ovLongDriftInDefaultSystem: text = FormatText(env.Text(_DlgViewDriftData04), {current, global}); break;
    case _ovMetricVelocityInCurrentSystem: text = FormatText(env.Text(_DlgViewDriftData05), {current, global}); break;
  }
  // The pairs have to go first: "A\r\nB" becomes "A, B", while replacing the single "\n" first
  // would leave the "\r" in the line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
  text.replace(QLatin1Char('\n'), QStringLiteral(", "));
  return text;
}

QString TDriftDataListPrinter::HeadingLine(const TColumnsOf& columnsOf, TPlanet currentBody,
                                           const TClassDriftDataRecord* first) const {
  // The unit follows the current body's setting, but the visible columns are those of the file's
  // planet.
  const QString unit = !mEnv.DriftPerMonth(currentBody) ? mEnv.Text(_DlgSelection60) : mEnv.Text(_DlgSelection61);
  return DriftDataPrintHeading(mEnv, mFile.GetDriftDataType(), mFile.GetCurrentDriftSystem(),
                               mFile.GetGlobalDriftSystem(), unit, columnsOf(mFile.GetPlanet()).mData, first);
}

// Every line of one file has the same cells: the heading or the first
// selected record's line, the longer, stands for all of them.
int TDriftDataListPrinter::LineLength(const TColumnsOf& columnsOf, TPlanet currentBody) const {
  const auto first = ReadFirstDriftDataRecord(mFile);
  qsizetype chars = HeadingLine(columnsOf, currentBody, first.get()).size();
  // lo starts at -1, so if the selection sets no minimum the heading alone decides the length.
  int32_t lo = -1, hi = -1;
  mSelected.GetMinMaxRange(lo, hi);
  // The file is opened last in this condition, so the close inside the block matches a successful
  // open.
  if (lo >= 0 && mFile.OpenDriftDataFileForRead()) {
    if (const auto record = mFile.GetDriftDataRecord(lo)) {
      qsizetype line = 0;
      for (const auto& cell :
           DriftDataPrintCells(*record, lo, columnsOf(record->GetPlanet()).mData, mEnv.DriftPerMonth(currentBody),
                               columnsOf(currentBody).mData.mViewDataTypeForLongitudeRanges))
        line += cell.first.size();
      chars = std::max(chars, line);
    }
    mFile.CloseDriftDataFile();
  }
  return int(chars);
}

bool TDriftDataListPrinter::PrintPage(int page, QPainter& painter, const TPrintRect& area, double ppi,
                                      const QString& fontName, int fontSizePt, int recordsPerPage,
                                      const TColumnsOf& columnsOf, TPlanet currentBody, const TProgress* stop,
                                      int lineChars) const {
  // A count of zero or less is taken as one record per page. The canvas, the page count and the
  // page's indices all use n, so they agree on where a page starts.
  const int n = std::max(recordsPerPage, 1);
  const TOutputValueForSingularValueComputation rangeValue =
      columnsOf(currentBody).mData.mViewDataTypeForLongitudeRanges;
  const bool perMonth = mEnv.DriftPerMonth(currentBody);
  // Just the range columns need the first record; for other families HeadingLine gets null.
  const auto first = DriftDataFamily(mFile.GetDriftDataType()) == 2 ? ReadFirstDriftDataRecord(mFile) : nullptr;
  TListPrintPage canvas(painter, area, ppi, fontName, fontSizePt, n, mEnv, lineChars);
  TListPageHeader header;
  header.listText = mEnv.Text(mFile.IsDriftAveragesFile() ? _DlgPrintListHeaderPrintoutDriftAverages
                                                          : _DlgPrintListHeaderPrintoutDriftData);
  header.printTitle = GetPrintTitle();
  header.recordCount = mFile.GetLength();
  header.fileTimeJD = LocalJulianDate(QFileInfo(mFile.GetFileName()).lastModified());
  header.body = mFile.GetPlanet();
  if (first) header.modificationLine = DriftDataPrintSubtitle(mEnv, *first, rangeValue);
  header.headingLine = HeadingLine(columnsOf, currentBody, first.get());
  // The header returns the slot of the first record line, and the loop below counts on from there.
  int slot = canvas.DrawHeader(header, page, GetNumberOfPages(n));
  // The product is taken in 64 bits so that it cannot overflow. With n = 50, page 3 starts at 100,
  // so 100 selected records or fewer leave it with its header alone.
  if (int64_t(n) * (page - 1) >= mSelected.GetNumberOfSelectedRecords() || !mFile.OpenDriftDataFileForRead())
    return true;
  const bool complete = ForEachIndexOfPage(mSelected, page, n, stop, [&](int32_t i) {
    // A record that cannot be read is left out without a line.
    if (const auto record = mFile.GetDriftDataRecord(i)) {
      // slot advances for readable records, so a skipped one leaves no gap. The printed number
      // comes from i, the index in the file, not from the place in the selection.
      canvas.BeginLine(slot++);
      for (const auto& [text, bold] :
           DriftDataPrintCells(*record, i, columnsOf(record->GetPlanet()).mData, perMonth, rangeValue))
        canvas.Cell(text, bold);
    }
  });
  // Reached after a stop as well, so the file does not stay open when the page is incomplete.
  mFile.CloseDriftDataFile();
  return complete;
}
