#pragma once
// The printed list of a measurement file, or of the records selected in it:
// the heading line and the record lines of the chosen columns, the line that
// describes the position modification, and the drawing of one page. Three
// columns more on Mars lists: local solar time and the Sun's altitude at the
// feature, and the planet's solar longitude Ls.

#include "lists/list_print_page.h"
#include "records/position_modification.h"
#include "records/selection_ranges.h"
#include "records/visibility_columns.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QDateTime;
class TClassObjectFileMEA;
class TClassObjectPositionMeasurement;

// One cell of a record line: its text and whether it is printed bold.
using TPrintCell = std::pair<QString, bool>;

class TMeasurementListPrinter {
 public:
  // The print column set of a body.
  using TColumnsOf = std::function<TClassVisibilityMeasurementsColumns&(TPlanet)>;

  // Reads the file through an object of its own, read-only. The modification
  // objects stay the caller's (any may be null).
  TMeasurementListPrinter(const TListPrintEnvironment& env, TPlanet body, const QString& fileName,
                          const TClassSelectionList& selectedRecords, const TClassObjectPositionModification* modData,
                          const TRecordOrientationOffsets* ofsData, const TRecordChartShift* graData);
  ~TMeasurementListPrinter();

  QString GetPrintTitle() const;
  int GetNumberOfSelectedRecords() const { return int(mSelected.GetNumberOfSelectedRecords()); }
  int GetNumberOfPages(int recordsPerPage) const;
  // The listed file is of an older format, whose records lack some fields.
  bool IsOldFormat() const;
  bool LongitudesModified() const;
  QString GetModificationsDescription() const;
  QString HeadingLine(const TClassVisibilityMeasurementsColumns& columns) const;
  std::vector<TPrintCell> RecordCells(int fileIndex, const TClassObjectPositionMeasurement& record,
                                      const TClassVisibilityMeasurementsColumns& columns) const;

  // Draws page (from 1) into area; false when stop asked to stop before a record line.
  bool PrintPage(int page, QPainter& painter, const TPrintRect& area, double ppi, const QString& fontName,
                 int fontSizePt, int recordsPerPage, const TColumnsOf& columnsOf, const TProgress* stop);

 private:
  void AppendLongitudeCells(const TClassObjectPositionMeasurement& record,
                            const TClassVisibilityMeasurementsColumns& columns, bool mod,
                            std::vector<TPrintCell>& cells) const;
  void AppendMarsCells(const TClassObjectPositionMeasurement& record, TPlanet body,
                       std::vector<TPrintCell>& cells) const;

  const TListPrintEnvironment& mEnv;
  TPlanet mBody;
  std::unique_ptr<TClassObjectFileMEA> mFile;
  TClassSelectionList mSelected;
  const TClassObjectPositionModification* mModData;
  const TRecordOrientationOffsets* mOfsData;
  const TRecordChartShift* mGraData;
  TRecordChartShift mNoShift;
};

// The Julian date of a clock time as the local clock shows it.
double LocalJulianDate(const QDateTime& time);
