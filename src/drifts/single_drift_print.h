#pragma once
// The printed list of a single-drift file: the heading line of the chosen
// columns, one line per record in fixed-width cells (blank cells of the same
// width where a record lacks its longitude or latitude part), and the pages
// of the selected records drawn on any canvas.

#include "base/progress.h"
#include "drifts/drift_list_printer.h"
#include "lists/list_print_page.h"
#include "records/single_drift_file.h"
#include "records/visibility_columns.h"

#include <QString>
#include <QStringList>

#include <functional>

// The heading: the record number's heading, then those of the set columns.
QString SingleDriftPrintHeading(const TListPrintEnvironment& env, const TVisibilitySingleDriftsColumns& columns,
                                bool perMonth);
// The cells of a record's line (index from 0), for the record's own body.
QStringList SingleDriftPrintCells(const TListPrintEnvironment& env, const TClassClipboardDriftData& record, int index,
                                  const TVisibilitySingleDriftsColumns& columns, bool perMonth);

class TSingleDriftListPrinter : public TDriftListPrinter<TClassSingleDriftFile> {
 public:
  using TColumnsOf = std::function<TClassVisibilitySingleDriftsColumns&(TPlanet body)>;

  using TDriftListPrinter::TDriftListPrinter;
  int LineLength(const TColumnsOf& columnsOf, TPlanet currentBody) const;
  // Page p (from 1) of the selected records; false when stop asked to stop.
  bool PrintPage(int page, QPainter& painter, const TPrintRect& area, double ppi, const QString& fontName,
                 int fontSizePt, int recordsPerPage, const TColumnsOf& columnsOf, TPlanet currentBody,
                 const TProgress* stop, int lineChars) const;
};
