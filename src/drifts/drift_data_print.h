#pragma once
// The printed list of a drift-data or drift-averages file: the heading line
// of the visible columns, the subtitle that names what the range columns
// show, one line per record in fixed-width cells (latitudes bold), and the
// pages of the selected records drawn on any canvas.

#include "base/progress.h"
#include "drifts/drift_list_printer.h"
#include "lists/list_print_page.h"
#include "records/drift_data_files.h"
#include "records/selection_ranges.h"
#include "records/visibility_columns.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

using TDriftPrintCell = std::pair<QString, bool>;  // text, bold

// The column headings after the record number; unitText names the drift unit.
QString DriftDataPrintHeading(const TListPrintEnvironment& env, TDriftDataType type, int currentSystem,
                              int globalSystem, const QString& unitText, const TVisibilityDriftDataColumns& columns,
                              const TClassDriftDataRecord* firstRecord);
// The cells of a record's line (index from 0).
std::vector<TDriftPrintCell> DriftDataPrintCells(const TClassDriftDataRecord& record, int index,
                                                 const TVisibilityDriftDataColumns& columns, bool perMonth,
                                                 TOutputValueForSingularValueComputation rangeValue);
// What the range columns show, on one line; empty for other kinds.
QString DriftDataPrintSubtitle(const TListPrintEnvironment& env, const TClassDriftDataRecord& firstRecord,
                               TOutputValueForSingularValueComputation rangeValue);

class TDriftDataListPrinter : public TDriftListPrinter<TClassDriftDataFile> {
 public:
  using TColumnsOf = std::function<TClassVisibilityDriftDataColumns&(TPlanet body)>;

  using TDriftListPrinter::TDriftListPrinter;
  int LineLength(const TColumnsOf& columnsOf, TPlanet currentBody) const;
  // Page p (from 1) of the selected records; false when stop asked to stop.
  bool PrintPage(int page, QPainter& painter, const TPrintRect& area, double ppi, const QString& fontName,
                 int fontSizePt, int recordsPerPage, const TColumnsOf& columnsOf, TPlanet currentBody,
                 const TProgress* stop, int lineChars) const;

 private:
  QString HeadingLine(const TColumnsOf& columnsOf, TPlanet currentBody, const TClassDriftDataRecord* first) const;
};
