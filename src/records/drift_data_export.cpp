// The file side of the drift exports.

#include "records/drift_data_export.h"

#include "base/text_format.h"

namespace {

// Gives an empty text when the context has no lookup function. The values are filled in only when
// there are some, so a text without placeholders comes back untouched.
QString T(const TExportContext& c, TStringID id, const QStringList& values = {}) {
  const QString text = c.text ? c.text(id) : QString();
  return values.isEmpty() ? text : FormatText(text, values);
}

// The same unit in two wordings: one for the dBASE column name, one for the print heading.
struct TUnits {
  QString dbf, print;
};
// Chooses the wording only: the flag decides between the per-month and the per-day texts, and no
// drift value is converted here.
TUnits DriftUnits(const TExportContext& c) {
  return c.driftPerMonth ? TUnits{T(c, _ExportDBF_DegPerMonth), T(c, _DlgSelection61)}
                         : TUnits{T(c, _ExportDBF_DegPerDay), T(c, _DlgSelection60)};
}

using Column = TExportColumnDescriptionRecord;

// One drift-data column: flag, names with their values, and the data
// families (0 global, 1 min/max) it belongs to.
struct TDriftDataColumn {
  // A pointer to member, so that one loop can test the flag of every row with v.*flag instead of
  // one if statement per column.
  bool TVisibilityDriftDataColumns::*flag;
  TStringID dbf, print;
  // What is filled into both texts: nothing, the number of the rotation system, or that number
  // followed by the drift unit. The order has to agree with the placeholders in the texts.
  enum { kNone, kSystemAndUnit, kSystem } values;
  bool current;  // the current system, else the global one
  int family;
};
// The row order is the column order of the export. Rows for the current and the global system
// share their text IDs and differ only in the system number filled in. No row has family 2: files
// of that family get their columns from AddRangeColumns.
constexpr TDriftDataColumn kDriftDataColumns[] = {
    {&TVisibilityDriftDataColumns::mViewDriftInCurrentSystemInDegPerDay, _ExportDBF_DriftData13, _DlgViewDriftData13,
     TDriftDataColumn::kSystemAndUnit, true, 0},
    {&TVisibilityDriftDataColumns::mViewDriftInGlobalSystemInDegPerDay, _ExportDBF_DriftData13, _DlgViewDriftData13,
     TDriftDataColumn::kSystemAndUnit, false, 0},
    {&TVisibilityDriftDataColumns::mViewMinDriftErrorInDegPerDay, _ExportDBF_DriftData14, _DlgViewDriftData14,
     TDriftDataColumn::kNone, false, 0},
    {&TVisibilityDriftDataColumns::mViewMetricVelocityInGlobalSystemInMeterPerSecond, _ExportDBF_DriftData15,
     _DlgViewDriftData15, TDriftDataColumn::kSystem, false, 0},
    {&TVisibilityDriftDataColumns::mViewMinMetricVelocityErrorInMeterPerSecond, _ExportDBF_DriftData14,
     _DlgViewDriftData14, TDriftDataColumn::kNone, false, 0},
    {&TVisibilityDriftDataColumns::mViewQualityValue, _ExportDBF_DriftData17, _DlgViewDriftData17,
     TDriftDataColumn::kNone, false, 0},
    {&TVisibilityDriftDataColumns::mViewMinDriftInCurrentSystemInDegPerDay, _ExportDBF_DriftData20, _DlgViewDriftData20,
     TDriftDataColumn::kSystemAndUnit, true, 1},
    {&TVisibilityDriftDataColumns::mViewMaxDriftInCurrentSystemInDegPerDay, _ExportDBF_DriftData21, _DlgViewDriftData21,
     TDriftDataColumn::kSystemAndUnit, true, 1},
    {&TVisibilityDriftDataColumns::mViewMinDriftInGlobalSystemInDegPerDay, _ExportDBF_DriftData20, _DlgViewDriftData20,
     TDriftDataColumn::kSystemAndUnit, false, 1},
    {&TVisibilityDriftDataColumns::mViewMaxDriftInGlobalSystemInDegPerDay, _ExportDBF_DriftData21, _DlgViewDriftData21,
     TDriftDataColumn::kSystemAndUnit, false, 1},
    {&TVisibilityDriftDataColumns::mViewMinMetricVelocityInGlobalSystemInMeterPerSecond, _ExportDBF_DriftData22,
     _DlgViewDriftData22, TDriftDataColumn::kSystem, false, 1},
    {&TVisibilityDriftDataColumns::mViewMaxMetricVelocityInGlobalSystemInMeterPerSecond, _ExportDBF_DriftData23,
     _DlgViewDriftData23, TDriftDataColumn::kSystem, false, 1},
};

// Appends one column per longitude range, taking the limits from the first record alone; a file
// keeps one range count for all its records. When the file can't be opened or has no readable
// first record, the list stays as it was.
void AddRangeColumns(TClassDriftDataFile& file, TExportColumnList& list) {
  // Remembers the state the caller left the file in: a file that was already open is neither
  // opened again nor closed here.
  const bool wasOpen = file.IsOpen();
  if (!wasOpen && !file.OpenDriftDataFileForRead()) return;
  const auto first = file.GetDriftDataRecord(0);
  // Closing comes before the null test, so the file is also closed when the read failed. The
  // record is an object of its own and stays usable afterwards.
  if (!wasOpen) file.CloseDriftDataFile();
  if (!first) return;
  for (const TClassDriftInLongutudeRange& r : first->mListDriftsInLongitudeRanges) {
    const double lo = r.GetMinLongitudeInDeg(), hi = r.GetMaxLongitudeInDeg();
    // For a range from 10 to 20 degrees the column name is "10.0_20.0" and the heading " 10.0°...
    // 20.0°", each limit padded to five characters.
    list.push_back(Column::Make(QString::asprintf("%.1f_%.1f", lo, hi), 'N', 15, 4,
                                QString::asprintf("%5.1f", lo) + QStringLiteral("°...") +
                                    QString::asprintf("%5.1f", hi) + QStringLiteral("°")));
  }
}

// The selected indices that lie in the file.
std::vector<int> SelectedIndices(int length, const TClassSelectionList& selected) {
  // Indices come out ascending and zero-based, whatever order the selection was made in. Selected
  // numbers at or beyond the length are never asked for, so a selection that outlived a shortened
  // file does no harm.
  std::vector<int> indices;
  for (int i = 0; i < length; ++i)
    if (selected.IsInSelection(i)) indices.push_back(i);
  return indices;
}

// Drives one export: the file is opened for reading around the rows.
template <class File, class Read>
bool RunFileExport(TExportWriter& writer, File& file, const QString& exportName, const TExportColumnList& columns,
                   const TClassSelectionList& selected, Read readTexts, bool& cancel, bool& overwriteAll,
                   TProgress* progress) {
  // Without columns nothing is opened or written.
  if (columns.empty()) return false;
  TExportSource source;
  source.fileName = file.GetFileName();
  // The count of the whole file, not of the selected rows; the latter goes to RunExport
  // separately.
  source.recordCount = file.GetLength();
  source.fileTimeJD = file.GetFileTimeJD();
  const std::vector<int> indices = SelectedIndices(file.GetLength(), selected);
  // With nothing selected there is no row to read, so the file isn't opened and this counts as
  // success. A failed open doesn't return here: it is passed on through the row callback below.
  const bool opened = indices.empty() || file.OpenAs(true);
  // RunExport asks for the rows one by one. Its i counts exported rows, not file records: with
  // records 2 and 5 selected, row 1 is record 5.
  const bool ok = RunExport(
      writer, exportName, columns, uint32_t(indices.size()), source,
      [&](uint32_t i) -> std::optional<TExportRecordTexts> {
        // An empty result reports the row as unreadable, which is how the failed open reaches
        // RunExport.
        if (!opened) return std::nullopt;
        return readTexts(indices[i]);
      },
      cancel, overwriteAll, progress);
  // Closes on every path that got this far, even if the caller had the file open before; a caller
  // that goes on reading must open it again.
  file.Close();
  return ok && opened;
}

}  // namespace

// Builds the list in a fixed order: record number, latitudes, the table rows of the file's family,
// then the longitude ranges. The file isn't const because the ranges have to be read from its
// first record.
TExportColumnList GetDriftDataExportColumnDefList(TClassDriftDataFile& file, const TExportContext& context,
                                                  const TClassVisibilityDriftDataColumns& columns) {
  TExportColumnList list;
  const TVisibilityDriftDataColumns& v = columns.mData;
  list.push_back(Column::Make(T(context, _ExportDBF_Record), 'N', 8, 0, T(context, _DlgPrintListHeaderRecordNumber)));
  // The two latitude columns depend only on their flags and are offered for every data family.
  if (v.mViewPlanetocenticLatitudeInDeg)
    list.push_back(Column::Make(T(context, _ExportDBF_DriftData10), 'N', 12, 1, T(context, _DlgViewDriftData10)));
  if (v.mViewPlanetographicLatitudeInDeg)
    list.push_back(Column::Make(T(context, _ExportDBF_DriftData11), 'N', 12, 1, T(context, _DlgViewDriftData11)));
  // The type stored in the file decides which table rows can apply; a flag that is set for a
  // column of another family has no effect.
  const int family = DriftDataFamily(file.GetDriftDataType());
  const TUnits units = DriftUnits(context);
  for (const TDriftDataColumn& c : kDriftDataColumns) {
    if (c.family != family || !(v.*c.flag)) continue;
    // The numbers come from the file and hold for all its records, so one heading can name the
    // system for the whole column.
    const QString system = QString::number(c.current ? file.GetCurrentDriftSystem() : file.GetGlobalDriftSystem());
    QStringList dbf, print;
    if (c.values != TDriftDataColumn::kNone) dbf = print = QStringList{system};
    // The unit goes second, after the system number. For system 2 the values are "2" and the unit,
    // with the dBASE and the print wording kept apart.
    if (c.values == TDriftDataColumn::kSystemAndUnit) {
      dbf << units.dbf;
      print << units.print;
    }
    list.push_back(Column::Make(T(context, c.dbf, dbf), 'N', 12, 4, T(context, c.print, print)));
  }
  // Range columns come last, since their number is known only from the file.
  if (family == 2) AddRangeColumns(file, list);
  return list;
}

// Creates a writer just to ask it for the name, so the name shown beforehand follows the same rule
// as the export itself. An export type without a writer gives an empty string.
QString GetDriftDataExportFileName(const TClassDriftDataFile& file, const TExportContext& context,
                                   const QString& destDir, TExportType exportType) {
  const auto writer = NewDriftDataExportWriter(exportType, context);
  return writer ? writer->GetExportFileName(destDir, file.GetFileName()) : QString();
}

bool ExportSelectedDriftDataTo(TClassDriftDataFile& file, const TExportContext& context,
                               const TRecordTextContext& texts, const QString& destDir, TExportType exportType,
                               const TClassVisibilityDriftDataColumns& columns,
                               const TClassSelectionList& selectedRecords, bool& cancel, bool& overwriteAll,
                               TProgress* progress) {
  const auto writer = NewDriftDataExportWriter(exportType, context);
  // Both refusals come before any export file is created.
  if (!writer || !file.IsValid()) return false;
  // Must run before RunFileExport opens the file: for range types this call may open and close the
  // file itself.
  const TExportColumnList list = GetDriftDataExportColumnDefList(file, context, columns);
  // Works only while RunFileExport holds the file open. A record that can't be read gives an empty
  // result instead of an empty row.
  auto read = [&](int index) -> std::optional<TExportRecordTexts> {
    const auto record = file.GetDriftDataRecord(index);
    if (!record) return std::nullopt;
    // Records are counted from 0 in the file but from 1 in the export. The same column choice goes
    // to the record as to the column list, so cells and headings follow the same flags.
    return record->GetRecordStringList(index + 1, exportType, columns, texts);
  };
  return RunFileExport(*writer, file, writer->GetExportFileName(destDir, file.GetFileName()), list, selectedRecords,
                       read, cancel, overwriteAll, progress);
}

// --- Single drifts ---

namespace {

// Widths of longitudes, latitudes and their errors in reduced precision.
struct TAngleWidths {
  // Widths count characters, including sign and decimal point; the number of decimals is shared by
  // all three kinds of value.
  int lonWidth, latWidth, errWidth, decimals;
};
// Sun and Moon get two decimals, the other bodies one. A longitude such as 359.99 fills the 6
// characters of the Sun, 359.9 the 5 of a planet, and the 7 of the Moon would hold -179.99. Errors
// have room for 9.99 or 9.9.
TAngleWidths AngleWidths(TPlanet planet) {
  const bool fine = planet == _Sun || planet == _Moon;
  return {planet == _Sun ? 6 : planet == _Moon ? 7 : 5, fine ? 6 : 5, fine ? 4 : 3, fine ? 2 : 1};
}

// kFixed takes width and decimals from the table row; the other three are looked up by planet
// through AngleWidths.
enum TSdWidth { kFixed, kLongitude, kLatitude, kError };
// One export column of a single drift. The fixed numbers count only with kFixed, which is why the
// angle rows carry zeros there, and withUnit marks texts that take the drift unit as their value.
struct TSingleDriftColumn {
  bool TVisibilitySingleDriftsColumns::*flag;
  TStringID dbf, print;
  char type;
  TSdWidth width;
  int fixedWidth, fixedDecimals;
  bool withUnit;
};
using V = TVisibilitySingleDriftsColumns;
// Row order is column order. mViewJD0L and mViewJD0B each appear twice, because one flag switches
// a date column and a time column together. Type 'C' is a text column, 'N' a numeric one.
constexpr TSingleDriftColumn kSingleDriftColumns[] = {
    {&V::mViewObject, _ExportDBF_Object, _DlgPrintListHeaderObjectCode, 'C', kFixed, 10, 0, false},
    {&V::mViewRegion, _ExportDBF_Region, _DlgPrintListHeaderRegionCode, 'C', kFixed, 2, 0, false},
    {&V::mViewL0, _ExportDBF_LongT0, _DlgPrintListHeader_LongT0, 'N', kLongitude, 0, 0, false},
    {&V::mViewErrorL0, _ExportDBF_LongT0Err, _DlgPrintListHeader_LongT0Err, 'N', kError, 0, 0, false},
    {&V::mViewSystem, _ExportDBF_System, _DlgPrintListHeaderSystem, 'N', kFixed, 1, 0, false},
    {&V::mViewJD0L, _ExportDBF_T0L_Date, _DlgPrintListHeader_T0L_Date, 'C', kFixed, 10, 0, false},
    {&V::mViewJD0L, _ExportDBF_T0L_UT, _DlgPrintListHeader_T0L_UT, 'C', kFixed, 7, 0, false},
    {&V::mViewDriftL_DegPerDay, _ExportDBF_DriftL, _DlgPrintListHeader_DriftL, 'N', kFixed, 12, 4, true},
    {&V::mViewErrorDriftL_DegPerDay, _ExportDBF_DriftLErr, _DlgPrintListHeader_DriftLErr, 'N', kFixed, 12, 4, false},
    {&V::mViewJDminL, _ExportDBF_DriftL_FromT, _DlgPrintListHeader_DriftL_FromT, 'C', kFixed, 10, 0, false},
    {&V::mViewJDmaxL, _ExportDBF_DriftL_ToT, _DlgPrintListHeader_DriftL_ToT, 'C', kFixed, 10, 0, false},
    {&V::mViewNumberOfLongDriftRecords, _ExportDBF_NumberOfObjPosLong, _DlgPrintListHeaderNumberOfObjPosLong, 'N',
     kFixed, 6, 0, false},
    {&V::mViewB0, _ExportDBF_LatT0, _DlgPrintListHeader_LatT0, 'N', kLatitude, 0, 0, false},
    {&V::mViewErrorB0, _ExportDBF_LatT0Err, _DlgPrintListHeader_LatT0Err, 'N', kError, 0, 0, false},
    {&V::mViewJD0B, _ExportDBF_T0B_Date, _DlgPrintListHeader_T0B_Date, 'C', kFixed, 10, 0, false},
    {&V::mViewJD0B, _ExportDBF_T0B_UT, _DlgPrintListHeader_T0B_UT, 'C', kFixed, 7, 0, false},
    {&V::mViewDriftB_DegPerDay, _ExportDBF_DriftB, _DlgPrintListHeader_DriftB, 'N', kFixed, 12, 4, true},
    {&V::mViewErrorDriftB_DegPerDay, _ExportDBF_DriftBErr, _DlgPrintListHeader_DriftBErr, 'N', kFixed, 12, 4, false},
    {&V::mViewJDminB, _ExportDBF_DriftB_FromT, _DlgPrintListHeader_DriftB_FromT, 'C', kFixed, 10, 0, false},
    {&V::mViewJDmaxB, _ExportDBF_DriftB_ToT, _DlgPrintListHeader_DriftB_ToT, 'C', kFixed, 10, 0, false},
    {&V::mViewNumberOfLatDriftRecords, _ExportDBF_NumberOfObjPosLat, _DlgPrintListHeaderNumberOfObjPosLat, 'N', kFixed,
     6, 0, false},
    {&V::mViewDescription_WIDE, _ExportDBF_Description, _DlgPrintListHeader_Description, 'C', kFixed, 64, 0, false},
};

}  // namespace

// Needs only the planet of the file, not its records, so unlike the drift-data version it takes a
// const file and never opens it.
TExportColumnList GetSingleDriftExportColumnDefList(const TClassSingleDriftFile& file, const TExportContext& context,
                                                    const TClassVisibilitySingleDriftsColumns& columns) {
  TExportColumnList list;
  list.push_back(Column::Make(T(context, _ExportDBF_Record), 'N', 8, 0, T(context, _DlgPrintListHeaderRecordNumber)));
  const TAngleWidths w = AngleWidths(file.GetPlanet());
  const TUnits units = DriftUnits(context);
  for (const TSingleDriftColumn& c : kSingleDriftColumns) {
    if (!(columns.mData.*c.flag)) continue;
    int width = c.fixedWidth, decimals = c.fixedDecimals;
    // Replaces the zeros of the row by the widths of the planet: a longitude of the Sun becomes 6
    // wide with 2 decimals, one of Jupiter 5 with 1.
    if (c.width != kFixed) {
      width = c.width == kLongitude ? w.lonWidth : c.width == kLatitude ? w.latWidth : w.errWidth;
      decimals = w.decimals;
    }
    // A column without a unit passes an empty list, for which T returns the text unformatted.
    list.push_back(Column::Make(T(context, c.dbf, c.withUnit ? QStringList{units.dbf} : QStringList{}), c.type, width,
                                decimals, T(context, c.print, c.withUnit ? QStringList{units.print} : QStringList{})));
  }
  return list;
}

QString GetSingleDriftExportFileName(const TClassSingleDriftFile& file, const TExportContext& context,
                                     const QString& destDir, TExportType exportType) {
  const auto writer = NewSingleDriftExportWriter(exportType, context);
  return writer ? writer->GetExportFileName(destDir, file.GetFileName()) : QString();
}

// Runs the same way as the drift-data export, through RunFileExport; only the writer, the column
// list and the record type differ.
bool ExportSelectedSingleDriftsTo(TClassSingleDriftFile& file, const TExportContext& context,
                                  const TRecordTextContext& texts, const QString& destDir, TExportType exportType,
                                  const TClassVisibilitySingleDriftsColumns& columns,
                                  const TClassSelectionList& selectedRecords, bool& cancel, bool& overwriteAll,
                                  TProgress* progress) {
  const auto writer = NewSingleDriftExportWriter(exportType, context);
  if (!writer || !file.IsValid()) return false;
  const TExportColumnList list = GetSingleDriftExportColumnDefList(file, context, columns);
  // Called by RunFileExport while the file is open; it turns the zero-based index into the record
  // number counted from 1.
  auto read = [&](int index) -> std::optional<TExportRecordTexts> {
    const auto record = file.GetSingleDriftRecord(index);
    if (!record) return std::nullopt;
    return record->GetRecordStringList(index + 1, exportType, columns, texts);
  };
  return RunFileExport(*writer, file, writer->GetExportFileName(destDir, file.GetFileName()), list, selectedRecords,
                       read, cancel, overwriteAll, progress);
}
