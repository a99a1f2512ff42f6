#pragma once
// What the printed lists of the four record kinds share: the columns a page
// can show, in print order; the values one record gives them; the heading
// line and the record line built from both; the line that describes the
// position modification; and the drawing of a page from its header to the
// last record line. Each kind says which columns its column set switches on
// and fills the values from its records.

#include "lists/list_print_page.h"
#include "records/object_position.h"
#include "records/position_modification.h"
#include "records/selection_ranges.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TClassObjectFileAbstract;

// One cell of a record line: its text and whether it is printed bold.
using TPrintCell = std::pair<QString, bool>;

// The columns of a printed list, in print order. A kind switches on those its
// column set shows, with the old-format rule already applied.
struct TPrintColumns {
  bool objectCode = false, region = false, objectId = false, description = false, dateUT = false;
  bool utError = false, julianDate = false;
  bool longSy1 = false, longSy2 = false, longSy3 = false, currentLong = false;
  bool errLong = false, system = false, phase = false, countLong = false;
  bool latitude = false, latError = false, countLat = false, note = false, measurer = false;
  bool channel = false, instrument = false, magnification = false, orientation = false, observer = false;
  bool sun = false;  // local solar time, the Sun's altitude and Ls (Mars)
  int julianDateDecimals = 5;
};

// What one record shows. A cell that belongs to the other source of a
// selection record has no value and prints blanks over its width.
struct TPrintRow {
  QString objectCode, region, objectId, description, channel, observer;
  double storedJD = 0;  // date and UT come from the date as stored
  double phase = 0;
  std::optional<double> utErrorMinutes;
  double latitude = kNoLatitude;  // beyond the poles: blank
  double latError = -1;           // negative: blank
  uint32_t countLong = 0, countLat = 0;
  std::optional<QString> note, measurer, instrument, orientation;
  std::optional<int> magnification;
  // The latitude the Sun's altitude is computed for; none: the altitude stays blank.
  std::optional<double> sunLatitude;
};

class TRecordListPrinter {
 public:
  // The file is read only, through the object handed in. The modification
  // objects stay the caller's; any may be null.
  TRecordListPrinter(const TListPrintEnvironment& env, TPlanet body, std::unique_ptr<TClassObjectFileAbstract> file,
                     const TClassSelectionList& selectedRecords, TObjectDataType dataType, TStringID listText,
                     const TClassObjectPositionModification* modData, const TRecordOrientationOffsets* ofsData,
                     const TRecordChartShift* graData);
  virtual ~TRecordListPrinter();

  QString GetPrintTitle() const;
  int GetNumberOfSelectedRecords() const { return int(mSelected.GetNumberOfSelectedRecords()); }
  int GetNumberOfPages(int recordsPerPage) const;
  // The listed file is of an older format, whose records lack some fields.
  bool IsOldFormat() const;
  bool LongitudesModified() const;
  bool LatitudesModified() const;
  QString GetModificationsDescription() const;

 protected:
  // The line of a record: false when the record takes no line.
  using TLineOf = std::function<bool(int fileIndex, const TClassObjectPositionAbstract&, std::vector<TPrintCell>&)>;

  QString Heading(const TPrintColumns& columns, TPlanet body) const;
  std::vector<TPrintCell> Cells(int fileIndex, const TClassObjectPositionAbstract& record, const TPrintColumns& columns,
                                const TPrintRow& row) const;
  // Draws page (from 1) into area; false when stop asked to stop before a record line.
  // lineChars: the line length the font is fitted to (0: the chosen size).
  bool DrawPage(int page, QPainter& painter, const TPrintRect& area, double ppi, const QString& fontName,
                int fontSizePt, int recordsPerPage, const QString& headingLine, const TLineOf& lineOf,
                const TProgress* stop, int lineChars = 0);
  // The characters of the longest of the heading and the first record line.
  int LineLength(const QString& headingLine, const TLineOf& lineOf);
  // The modification and chart shift in force: neutral ones where none was given.
  const TClassObjectPositionModification& Mod() const { return mModData ? *mModData : mNoMod; }
  const TRecordChartShift& Shift() const { return mGraData ? *mGraData : mNoShift; }

  const TListPrintEnvironment& mEnv;
  TPlanet mBody;

 private:
  void AppendLongitudeCells(const TClassObjectPositionAbstract& record, const TPrintColumns& columns, TPlanet body,
                            std::vector<TPrintCell>& cells) const;
  void AppendTailCells(const TPrintColumns& columns, const TPrintRow& row, TPlanet body,
                       std::vector<TPrintCell>& cells) const;
  void AppendSunCells(const TClassObjectPositionAbstract& record, const TPrintRow& row,
                      std::vector<TPrintCell>& cells) const;

  std::unique_ptr<TClassObjectFileAbstract> mFile;
  TClassSelectionList mSelected;
  TObjectDataType mDataType;
  TStringID mListText;
  const TClassObjectPositionModification* mModData;
  const TRecordOrientationOffsets* mOfsData;
  const TRecordChartShift* mGraData;
  TClassObjectPositionModification mNoMod;
  TRecordChartShift mNoShift;
};

// A kind's printed list: its column set (one per body) chooses the columns,
// its records fill the values.
template <class Columns, class Record>
class TKindListPrinter : public TRecordListPrinter {
 public:
  using TColumns = Columns;
  // The print column set of a body.
  using TColumnsOf = std::function<Columns&(TPlanet)>;
  using TRecordListPrinter::TRecordListPrinter;

  QString HeadingLine(const Columns& columns) const { return Heading(PrintColumns(columns), columns.GetPlanet()); }
  // None when the record takes no line.
  std::vector<TPrintCell> RecordCells(int fileIndex, const Record& record, const Columns& columns) const {
    TPrintRow row;
    if (!FillRow(record, row)) return {};
    return Cells(fileIndex, record, PrintColumns(columns), row);
  }
  // The heading follows the set of the file's body, marked old-format from
  // the file; each record line the set of the record's body.
  // lineChars: the line length the font is fitted to (0: the chosen size).
  bool PrintPage(int page, QPainter& painter, const TPrintRect& area, double ppi, const QString& fontName,
                 int fontSizePt, int recordsPerPage, const TColumnsOf& columnsOf, const TProgress* stop,
                 int lineChars = 0) {
    Columns& fileColumns = columnsOf(mBody);
    fileColumns.SetOldFormat(IsOldFormat());
    return DrawPage(page, painter, area, ppi, fontName, fontSizePt, recordsPerPage, HeadingLine(fileColumns),
                    LineOf(columnsOf), stop, lineChars);
  }
  // How many characters a line of this list takes with these columns.
  int LineLength(const TColumnsOf& columnsOf) {
    Columns& fileColumns = columnsOf(mBody);
    fileColumns.SetOldFormat(IsOldFormat());
    return TRecordListPrinter::LineLength(HeadingLine(fileColumns), LineOf(columnsOf));
  }

 protected:
  TLineOf LineOf(const TColumnsOf& columnsOf) const {
    return [this, columnsOf](int i, const TClassObjectPositionAbstract& any, std::vector<TPrintCell>& cells) {
      const auto* record = dynamic_cast<const Record*>(&any);
      if (!record) return false;
      cells = RecordCells(i, *record, columnsOf(record->GetPlanet()));
      return !cells.empty();
    };
  }
  virtual TPrintColumns PrintColumns(const Columns& columns) const = 0;
  // False for a record that takes no line.
  virtual bool FillRow(const Record& record, TPrintRow& row) const = 0;
};

// The date and position columns that every column set names alike.
template <class Flags>
void SetPositionColumns(const Flags& f, TPrintColumns& c) {
  c.dateUT = f.mViewDateUT;
  c.julianDate = f.mViewJulianDate;
  c.longSy1 = f.mViewLongSy1;
  c.longSy2 = f.mViewLongSy2;
  c.longSy3 = f.mViewLongSy3;
  c.currentLong = f.mViewCurrentLong;
  c.errLong = f.mViewErrLong;
  c.system = f.mViewSystem;
  c.phase = f.mViewPhase;
}

// The columns that measurement, timing and selection sets name alike; an
// old-format file has no object ID and no description.
template <class Flags>
TPrintColumns CommonPrintColumns(const Flags& f, bool oldFormat) {
  TPrintColumns c;
  c.objectCode = f.mViewObjectCode;
  c.region = f.mViewRegionCode;
  c.objectId = f.mViewObjectId_ANSI && !oldFormat;
  c.description = f.mViewObjectDscr_ANSI && !oldFormat;
  SetPositionColumns(f, c);
  return c;
}

// The values every kind takes alike from its record and its stored data.
template <class Data>
void FillCommonRow(const TClassObjectPositionAbstract& record, const Data& d, TPrintRow& row) {
  row.objectCode = record.GetFormatedObjectCode();
  row.region = record.GetRegionCode();
  row.objectId = record.GetObjectID();
  row.description = d.mObjectDscr_ANSI.Text();
  row.channel = record.GetColorChannel();
  row.storedJD = d.mJulianDate;
  row.phase = d.mPhase;
}

// A measurer code without blanks and control characters around it.
QString CleanMeasurerCode(const QString& code);
