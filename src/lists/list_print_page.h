#pragma once
// One printed page of a record list, drawn on any canvas: line slots spread
// evenly over the print area, rules, the header lines shared by every kind
// of list, and record lines built cell by cell in a fixed-pitch font.

#include "base/planet.h"
#include "base/string_id.h"
#include "lists/list_print_layout.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <functional>

class QDateTime;
class QPainter;
class TClassSelectionList;
class TProgress;

// What the printed lists need of the program's configuration.
class TListPrintEnvironment {
 public:
  virtual ~TListPrintEnvironment() = default;
  virtual QString Text(TStringID id) const = 0;
  virtual QString PlanetName(int planet) const = 0;
  virtual QString DateText(double jd) const = 0;  // Gregorian calendar
  virtual QString UTText(double jd) const = 0;
  virtual QString DateHeading() const = 0;  // the date mask description without braces
  virtual QString UTHeading() const = 0;
  virtual QString DateAndTimeText(double jd) const = 0;  // date with hours and minutes
  virtual QString FullDateAndDecimalDayText(double jd) const = 0;
  virtual bool DriftPerMonth(int planet) const = 0;
  virtual QString ProgramVersion() const = 0;
  virtual double NowLocalJD() const = 0;
  virtual void SetCanvasFontCharSet(QFont& font) const = 0;
};

// The page header: title, list kind, file line and the optional line that
// describes a position modification.
struct TListPageHeader {
  QString listText;    // the kind's text in the title line
  QString printTitle;  // the file name without its folder
  int recordCount = 0;
  double fileTimeJD = 0;
  TPlanet body = _Unknown;   // the file's body
  QString modificationLine;  // empty: positions not modified
  QString headingLine;
};

// The header's line slots are counted with this many lines.
constexpr int kListHeaderLines = 8;

class TListPrintPage {
 public:
  // n: record lines per page; the font is made at the canvas's resolution,
  // smaller where needed so that a line of lineChars characters fits the area.
  TListPrintPage(QPainter& painter, const TPrintRect& area, double ppi, const QString& fontName, int fontSizePt,
                 int recordsPerPage, const TListPrintEnvironment& env, int lineChars = 0);
  ~TListPrintPage();

  int SlotY(int slot) const;
  // Draws the header of page p of pages; returns the slot of the first record.
  int DrawHeader(const TListPageHeader& header, int page, int pages);
  // A record line: cells drawn one after another, each at the end of the one before.
  void BeginLine(int slot);
  void Cell(const QString& text, bool bold = false);

  const QFont& Font() const { return mFont; }

 private:
  void Rule(int slot);
  void Text(int slot, const QString& text);
  void TextRight(int slot, const QString& text);

  QPainter& mPainter;
  TPrintRect mArea;
  const TListPrintEnvironment& mEnv;
  QFont mFont;
  QFont mBold;
  double mStep;
  int mRuleLift;
  int mLineY = 0;
  int mX = 0;
};

// The character height in pixels of the chosen size, or the smaller one at
// which a line of lineChars characters of the fixed-pitch font fits
// areaWidth pixels (0 characters: no limit).
int FittedPrintFontHeight(const QString& fontName, int sizePt, double ppi, int areaWidth, int lineChars);

// The file name after the last backslash, slash or colon.
QString PrintTitleOf(const QString& fileName);
// The title line: program, version, body, list and the time of printing.
QString ListTitleLine(const TListPrintEnvironment& env, TPlanet body, const QString& listText);
// The Julian date of a clock time as the local clock shows it.
double LocalJulianDate(const QDateTime& time);

// The pages of selectedCount records at recordsPerPage (at least 1) a page.
int ListPageCount(int64_t selectedCount, int recordsPerPage);
// Visits the selected file indices page p (from 1) holds, in file order;
// false when stop asked to stop before all were visited.
bool ForEachIndexOfPage(const TClassSelectionList& selection, int page, int recordsPerPage, const TProgress* stop,
                        const std::function<void(int32_t index)>& visit);
