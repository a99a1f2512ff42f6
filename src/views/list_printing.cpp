/*
 * Prints selected records of a file as lines of fixed-width cells. Heading and Cells walk the same
 * TPrintColumns in the same order, so a column must be added to both, at the same place and with
 * the same width. DrawPage draws the header, then walks the file, counts the selected records up
 * to its page and lets the caller's lineOf turn each into cells. Whether longitudes are modified
 * is decided in one place and changes heading, cells and page header together. DrawPage and
 * LineLength each open and close the file themselves.
 */
#include "views/list_printing.h"

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/progress.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "records/record_file.h"

#include <QFileInfo>

#include <cmath>

namespace {

const QString kPlus = QStringLiteral("+");
// Parts of the description are joined like the items of a list.
const QString kListSeparator = QStringLiteral(", ");

// Padding with blanks counts characters, not bytes, for texts outside ASCII.
QString PadRight(const QString& text, int width) { return text.leftJustified(width, QLatin1Char(' ')) + "  "; }
// The two blanks after the text are the gap between columns, so a cell is two wider than width:
// "12" at width 4 takes six characters. Longer text is not cut and pushes the rest of the line to
// the right.
QString PadLeft(const QString& text, int width) { return text.rightJustified(width, QLatin1Char(' ')) + "  "; }
// No gap is added here, so a blank cell that stands alone has to be given the full width, gap
// included.
QString Blanks(int width) { return QString(width, QLatin1Char(' ')); }

// The kinds of record whose longitudes a chart shift moves; for measurements and timings the
// description leaves the shift out.
bool TakesChartShift(TObjectDataType type) {
  return type == _odSelection || type == _odMeanPosition || type == _odAdditionalPosition;
}

}  // namespace

// Cuts control characters as well as blanks, including NUL, which QString::trimmed would keep.
// Characters inside the code stay, and a code of blanks only becomes empty.
QString CleanMeasurerCode(const QString& code) {
  qsizetype from = 0, to = code.size();
  while (from < to && code[from].unicode() <= 32) ++from;
  while (to > from && code[to - 1].unicode() <= 32) --to;
  return code.mid(from, to - from);
}

TRecordListPrinter::TRecordListPrinter(const TListPrintEnvironment& env, TPlanet body,
                                       std::unique_ptr<TClassObjectFileAbstract> file,
                                       const TClassSelectionList& selectedRecords, TObjectDataType dataType,
                                       TStringID listText, const TClassObjectPositionModification* modData,
                                       const TRecordOrientationOffsets* ofsData, const TRecordChartShift* graData)
    : mEnv(env),
      mBody(body),
      mFile(std::move(file)),
      mDataType(dataType),
      mListText(listText),
      mModData(modData),
      mOfsData(ofsData),
      mGraData(graData),
      mNoMod(body) {
  // The printer works on its own copy of the selection, as it does on the file it takes over, so
  // page count and pages stay consistent with each other.
  mSelected.CopyFrom(selectedRecords);
}

TRecordListPrinter::~TRecordListPrinter() = default;

QString TRecordListPrinter::GetPrintTitle() const { return PrintTitleOf(mFile->GetFileName()); }

// Rounds up: 101 records at 50 a page give 3 pages, 100 give 2, and an empty selection gives 0. A
// page size below 1 counts as 1, which also avoids a division by zero.
int TRecordListPrinter::GetNumberOfPages(int recordsPerPage) const {
  const int s = GetNumberOfSelectedRecords();
  const int n = std::max(recordsPerPage, 1);
  return s / n + (s % n > 0 ? 1 : 0);
}

bool TRecordListPrinter::IsOldFormat() const { return IsHeaderLessFileType(mFile->GetFileType()); }

// Heading, the longitude and system cells and the page header all ask this, so that the columns of
// a line stay under their headings.
bool TRecordListPrinter::LongitudesModified() const {
  return HasLongitudeModification(mDataType, mModData, mOfsData, mGraData);
}

bool TRecordListPrinter::LatitudesModified() const { return HasLatitudeModification(mDataType, mGraData); }

// ---------------------------------------------------------------- description

namespace {

QString Padded(double value, int width) { return SignedFloatStrPadded(value, width, 1, kPlus); }

// The drift is stored per day. Where the body's unit is 30 days it is multiplied out and shown
// with one decimal less: 0.1234 per day becomes 3.702.
QString SystemText(const TListPrintEnvironment& env, const TObjectPositionModificationData& m, TPlanet body) {
  const QString drift =
      env.DriftPerMonth(body)
          ? FormatText(env.Text(_ViewModObjectPositions04), {SignedFloatStr(m.mModDriftDegPerDay * 30, 7, 3, kPlus)})
          : FormatText(env.Text(_ViewModObjectPositions03), {SignedFloatStr(m.mModDriftDegPerDay, 7, 4, kPlus)});
  // The arguments common to both texts. A body with several systems gets the system number in
  // front of them, so its text takes one argument more.
  const QStringList common = {FormatLongitude(m.mModLongNull, body, false, true), drift,
                              env.FullDateAndDecimalDayText(m.mModJDNull)};
  if (NumberOfLongitudeSystems(body) < 2) return FormatText(env.Text(_ViewModObjectPositions11a), common);
  return FormatText(env.Text(_ViewModObjectPositions11), QStringList{QString::number(m.mModSystem)} + common);
}

// The orientation offsets that move the longitudes of a kind, with their texts.
std::vector<std::pair<double, TStringID>> UsedOffsets(TObjectDataType type, const TRecordOrientationOffsets& o) {
  std::vector<std::pair<double, TStringID>> used;
  // An offset that is switched on but zero moves nothing and is left out of the description.
  const auto take = [&used](bool use, double deg, TStringID id) {
    if (use && deg != 0) used.push_back({deg, id});
  };
  // These four offsets count for timings alone, while the IR offset below counts for measurements
  // too. Other kinds of record get an empty list.
  if (type == _odCentralMeridianTiming) {
    take(o.mUseOfsSR, o.mOfsSR_Deg, _ViewModObjectPositions06);
    take(o.mUseOfsSV, o.mOfsSV_Deg, _ViewModObjectPositions07);
    take(o.mUseOfsNR, o.mOfsNR_Deg, _ViewModObjectPositions08);
    take(o.mUseOfsNV, o.mOfsNV_Deg, _ViewModObjectPositions09);
  }
  if (type == _odCentralMeridianTiming || type == _odMeasurement)
    take(o.mUseOfsIR, o.mOfsIR_Deg, _ViewModObjectPositions10);
  return used;
}

}  // namespace

// Collects the parts in a fixed order: phase correction, orientation offsets, longitude system,
// longitude shift, latitude shift. Each part appears only if it affects this kind of record, and
// without any part a separate text is returned.
QString TRecordListPrinter::GetModificationsDescription() const {
  const TObjectPositionModificationData& m = Mod().mData;
  QString d;
  // A part added without separator continues the one before it instead of starting a new item.
  const auto append = [&d](const QString& part, bool withSeparator = true) {
    if (withSeparator && !d.isEmpty()) d += kListSeparator;
    d += part;
  };
  // Each phase setting counts only for its own kind of record, so at most one of the two is true
  // and the choice below is unambiguous.
  const bool phaseMEA = mDataType == _odMeasurement && m.mModUsePhaseCorrMEA;
  const bool phaseCMT = mDataType == _odCentralMeridianTiming && m.mModUsePhaseCorrCMT;
  if (phaseMEA || phaseCMT) {
    // Rounded, not truncated: a factor of 0.29 times 100 can come out as 28.999..., which has to
    // print as 29.
    const auto percent = std::llrint((phaseMEA ? m.mModPhaseCorrectionMEA : m.mModPhaseCorrectionCMT) * 100);
    append(FormatText(mEnv.Text(_ViewModObjectPositions02a), {QString::number(percent), QStringLiteral("%")}));
  }
  if (mOfsData) {
    for (const auto& [deg, id] : UsedOffsets(mDataType, *mOfsData)) append(FormatText(mEnv.Text(id), {Padded(deg, 0)}));
  }
  const bool system = Mod().IsModifiedLongitude();
  if (system) append(SystemText(mEnv, m, mBody));
  const double longitudeShift = TakesChartShift(mDataType) ? Shift().mLongitudeShiftInDeg : 0;
  if (longitudeShift != 0) {
    // Needs no separator: the kinds that take a chart shift have neither phase nor offset parts,
    // so without a system part the description is still empty here.
    if (!system) append(mEnv.Text(_ViewModObjectPositions14), false);
    append(FormatText(mEnv.Text(_ViewModObjectPositions15), {Padded(longitudeShift, 5)}), false);
  }
  if (LatitudesModified()) {
    // The wording follows the kind of latitude the body uses; the shift itself is the same number
    // in both.
    const TStringID id = HasPlanetographicLatitudes(mBody) ? _ViewModObjectPositions16a : _ViewModObjectPositions16;
    append(FormatText(mEnv.Text(id), {Padded(Shift().mLatitudeShiftInDeg, 5)}));
  }
  if (d.isEmpty()) return mEnv.Text(_ViewModObjectPositions01);
  return mEnv.Text(_ViewModObjectPositions01a) + QLatin1Char(' ') + d;
}

// ---------------------------------------------------------------- lines

QString TRecordListPrinter::Heading(const TPrintColumns& c, TPlanet body) const {
  // Modified longitudes replace up to four longitude columns by one, so this must decide exactly
  // as AppendLongitudeCells does.
  const bool mod = LongitudesModified();
  const auto t = [this](TStringID id) { return mEnv.Text(id); };
  QString h = t(_DlgPrintListHeaderRecordNumber);
  if (c.objectCode) h += t(_DlgPrintListHeaderObjectCode);
  if (c.region) h += t(_DlgPrintListHeaderRegionCode);
  if (c.objectId) h += t(_DlgPrintListHeaderObjectId);
  if (c.description) h += t(_DlgPrintListHeaderObjectDscr);
  if (c.dateUT) h += mEnv.DateHeading() + "  " + mEnv.UTHeading() + "  ";
  if (c.utError) h += t(_DlgPrintListHeaderUTError);
  if (c.julianDate) h += t(_DlgPrintListHeaderJD);
  if (!mod) {
    // A body with a single system gets a heading without a system number.
    if (c.longSy1) h += t(NumberOfLongitudeSystems(body) < 2 ? _DlgPrintListHeaderLong : _DlgPrintListHeaderL1);
    if (c.longSy2) h += t(_DlgPrintListHeaderL2);
    if (c.longSy3) h += t(_DlgPrintListHeaderL3);
    if (c.currentLong) h += t(_DlgPrintListHeaderLongCurrent);
  } else if (c.longSy1 || c.longSy2 || c.longSy3 || c.currentLong) {
    h += t(_DlgPrintListHeaderLongMod);
  }
  if (c.errLong) h += t(_DlgPrintListHeaderLongError);
  // A modified longitude refers to the system of the modification, so the record's system is
  // dropped; Cells applies the same condition.
  if (c.system && !mod) h += t(_DlgPrintListHeaderSystem);
  if (c.phase) h += t(_DlgPrintListHeaderPhase);
  if (c.countLong) h += t(_DlgPrintListHeaderNumberOfObjPosLong);
  if (c.latitude) {
    // The heading for modified latitudes takes precedence over the choice between the two kinds of
    // latitude.
    h += t(LatitudesModified()                ? _DlgPrintListHeaderLatitudeMod
           : HasPlanetographicLatitudes(body) ? _DlgPrintListHeaderLatitude
                                              : _DlgPrintListHeaderLatitudeB);
  }
  if (c.latError) h += t(_DlgPrintListHeaderLatError);
  if (c.countLat) h += t(_DlgPrintListHeaderNumberOfObjPosLat);
  if (c.note) h += t(_DlgPrintListHeaderImageInfo);
  if (c.measurer) h += t(_DlgPrintListHeaderMeasurer);
  if (c.channel) h += t(_DlgPrintListHeaderChannel);
  if (c.instrument) h += t(_DlgPrintListHeaderInstrument);
  if (c.magnification) h += t(_DlgPrintListHeaderMagnification);
  if (c.orientation) h += t(_DlgPrintListHeaderOrientation);
  if (c.observer) h += t(_DlgPrintListHeaderObserver);
  // These headings are 7, 5 and 5 characters wide, matching the cells of AppendSunCells.
  if (c.sun) h += QStringLiteral("   tS  ") + QStringLiteral(" hS  ") + QStringLiteral(" Ls  ");
  return h;
}

std::vector<TPrintCell> TRecordListPrinter::Cells(int fileIndex, const TClassObjectPositionAbstract& r,
                                                  const TPrintColumns& c, const TPrintRow& row) const {
  const TPlanet body = r.GetPlanet();
  std::vector<TPrintCell> cells;
  // The second value of a cell is false for all but longitudes; DrawPage hands it on to the canvas
  // with the text.
  const auto cell = [&cells](const QString& text) { cells.push_back({text, false}); };
  // Prints the record's position in the file, counted from 1, not its position in the selection.
  cell(QString::asprintf("%8d  ", fileIndex + 1));
  if (c.objectCode) cell(PadLeft(row.objectCode, 10));
  if (c.region) cell(PadLeft(row.region, 2));
  if (c.objectId) cell(PadRight(row.objectId, 16));
  if (c.description) cell(PadRight(row.description, 32));
  if (c.dateUT) {
    cell(PadLeft(mEnv.DateText(row.storedJD), 10));
    cell(PadLeft(mEnv.UTText(row.storedJD), 7));
  }
  // A missing error is three blanks before padding, so its cell is as wide as that of "1.5".
  if (c.utError) cell(PadLeft(row.utErrorMinutes ? QString::asprintf("%3.1f", *row.utErrorMinutes) : Blanks(3), 3));
  // Width 13 holds a date of seven digits with five decimals, such as 2451545.00000; fewer
  // decimals are padded on the left and keep the column aligned.
  if (c.julianDate) cell(QString::asprintf("%13.*f  ", c.julianDateDecimals, r.GetJulianDate()));
  // The order of the calls from here on is the order of the columns in Heading.
  AppendLongitudeCells(r, c, body, cells);
  if (c.errLong) cell(PadLeft(FormatPositionError(r.GetLongitudeError(), body, false, false), 4));
  if (c.system && !LongitudesModified()) cell(QString::asprintf("%1d  ", r.GetSystem()));
  if (c.phase) cell(PadLeft(FormatSignedAngle(row.phase, body, false), 7));
  if (c.countLong) cell(QString::asprintf("%6u  ", row.countLong));
  AppendTailCells(c, row, body, cells);
  if (c.sun) AppendSunCells(r, row, cells);
  return cells;
}

void TRecordListPrinter::AppendLongitudeCells(const TClassObjectPositionAbstract& r, const TPrintColumns& c,
                                              TPlanet body, std::vector<TPrintCell>& cells) const {
  const auto lon = [body](double value) { return PadLeft(FormatLongitude(value, body, false, true), 7); };
  if (LongitudesModified()) {
    // However many longitude columns are chosen, one modified value is printed, and none if no
    // column is chosen.
    if (c.longSy1 || c.longSy2 || c.longSy3 || c.currentLong)
      cells.push_back({lon(r.GetModifiedLongitude(Mod(), mOfsData, Shift())), true});
    return;
  }
  const int system = r.GetSystem();
  const bool flags[3] = {c.longSy1, c.longSy2, c.longSy3};
  for (int s = 1; s <= 3; ++s) {
    // Flags the longitude in the record's own system: for system 2 with all three columns the
    // cells carry false, true, false.
    if (flags[s - 1]) cells.push_back({lon(r.GetLongitudeInSystem(s, true)), system == s});
  }
  if (c.currentLong) cells.push_back({lon(r.GetLongitudeInSystem(system, true)), true});
}

// The cells after the longitude count; those of the other source of a
// selection record are blanks of the cell's width.
void TRecordListPrinter::AppendTailCells(const TPrintColumns& c, const TPrintRow& row, TPlanet body,
                                         std::vector<TPrintCell>& cells) const {
  const auto cell = [&cells](const QString& text) { cells.push_back({text, false}); };
  if (c.latitude) cell(PadLeft(FormatLatitude(row.latitude, body, false), 6));
  if (c.latError) cell(PadLeft(FormatPositionError(row.latError, body, false, false), 4));
  if (c.countLat) cell(QString::asprintf("%6u  ", row.countLat));
  // The blanks equal text width plus gap: 34 is 32 + 2, and 6 and 4 below are 4 + 2 and 2 + 2. If
  // a width changes, its blanks must change with it.
  if (c.note) cell(row.note ? PadRight(*row.note, 32) : Blanks(34));
  if (c.measurer) cell(row.measurer ? PadRight(*row.measurer, 4) : Blanks(6));
  if (c.channel) cell(PadLeft(row.channel, 4));
  if (c.instrument) cell(row.instrument ? PadLeft(*row.instrument, 4) : Blanks(6));
  if (c.magnification) {
    // A missing value, 0 and a negative number all print as blanks.
    const bool shown = row.magnification && *row.magnification >= 1;
    cell(shown ? PadLeft(QString::number(*row.magnification), 4) : Blanks(6));
  }
  if (c.orientation) cell(row.orientation ? PadLeft(*row.orientation, 2) : Blanks(4));
  if (c.observer) cell(PadRight(row.observer, 16));
}

// The Sun as seen from the feature: local solar time from its longitude in
// system I (never the modified one), the altitude only where the record holds
// a latitude of its own, and the planet's solar longitude Ls.
void TRecordListPrinter::AppendSunCells(const TClassObjectPositionAbstract& r, const TPrintRow& row,
                                        std::vector<TPrintCell>& cells) const {
  // Computed for each record at its own time, so these columns cost one ephemeris per printed
  // line.
  const TClassEphem ephem(r.GetPlanet(), r.GetJulianDate(), 0, 0, _PlanetEarth, true);
  double time = 0, altitude = 0;
  const bool sun =
      ephem.GetTimeAndHeightOfSun(r.GetLongitudeInSystem(1, true), row.sunLatitude.value_or(0), time, altitude);
  cells.push_back({sun ? QString::asprintf("%5.1f  ", time) : Blanks(7), false});
  // Without a latitude of the record the call above ran with 0, so its altitude would be that at
  // the equator and is left blank; the solar time is still printed.
  cells.push_back({sun && row.sunLatitude ? QString::asprintf("%3.0f  ", altitude) : Blanks(5), false});
  // Does not depend on the feature, so it is printed even when the Sun's position could not be
  // found.
  cells.push_back({QString::asprintf("%3.0f  ", ephem.mParameter->mLsDeg), false});
}

// ---------------------------------------------------------------- page

bool TRecordListPrinter::DrawPage(int page, QPainter& painter, const TPrintRect& area, double ppi,
                                  const QString& fontName, int fontSizePt, int recordsPerPage,
                                  const QString& headingLine, const TLineOf& lineOf, const TProgress* stop,
                                  int lineChars) {
  // The same lower limit as in GetNumberOfPages, so that page limits and page count agree.
  const int n = std::max(recordsPerPage, 1);
  TListPrintPage canvas(painter, area, ppi, fontName, fontSizePt, n, mEnv, lineChars);
  TListPageHeader header;
  header.listText = mEnv.Text(mListText);
  header.printTitle = GetPrintTitle();
  // Counts all records of the file, not just the selected ones.
  header.recordCount = mFile->GetLength();
  header.fileTimeJD = LocalJulianDate(QFileInfo(mFile->GetFileName()).lastModified());
  header.body = mBody;
  if (LongitudesModified()) header.modificationLine = GetModificationsDescription();
  header.headingLine = headingLine;
  // The header returns the first free line slot, since its height depends on what it holds; the
  // records continue from there.
  int slot = canvas.DrawHeader(header, page, GetNumberOfPages(n));
  // Pages are cut by counting selected indices, not drawn lines, so a record
  // that takes no line never moves the records of later pages.
  const int first = n * (page - 1) + 1;
  // Page numbers start at 1. With 120 selected records at 50 a page, page 3 runs from 101 to 120.
  const int last = std::min(n * page, GetNumberOfSelectedRecords());
  mFile->OpenObjectFileForRead();
  const int count = mFile->GetLength();
  int c = 0;
  // Reused for every record and not cleared here, so lineOf must replace the contents, not add to
  // them.
  std::vector<TPrintCell> cells;
  // c counts selected records, i all records; the loop ends once the last one of this page has
  // been handled.
  for (int i = 0; i < count && c < last; ++i) {
    if (!mSelected.IsInSelection(i)) continue;
    // Records of earlier pages are counted but not read.
    if (++c < first) continue;
    // Asked before each record of the page. The file is closed on this way out too, and the lines
    // drawn so far stay on the painter.
    if (stop && stop->Stopped()) {
      mFile->CloseObjectFile();
      return false;
    }
    const auto record = mFile->GetObjectPosition(i);
    // The slot advances only after this test, so a record that cannot be read or gives no line
    // leaves no gap on the page.
    if (!record || !lineOf(i, *record, cells)) continue;
    canvas.BeginLine(slot++);
    for (const TPrintCell& cell : cells) canvas.Cell(cell.first, cell.second);
  }
  mFile->CloseObjectFile();
  return true;
}

// The record lines of one list differ only in their free texts, which are
// padded to their columns: the first record's line stands for all of them.
int TRecordListPrinter::LineLength(const QString& headingLine, const TLineOf& lineOf) {
  // Starts from the heading, which is the result when it is the longer one or when no record gives
  // a line.
  qsizetype chars = headingLine.size();
  mFile->OpenObjectFileForRead();
  const int count = mFile->GetLength();
  std::vector<TPrintCell> cells;
  for (int i = 0; i < count; ++i) {
    if (!mSelected.IsInSelection(i)) continue;
    const auto record = mFile->GetObjectPosition(i);
    // Records that give no line are passed over until one does, and only that one is measured.
    if (!record || !lineOf(i, *record, cells)) continue;
    qsizetype line = 0;
    for (const TPrintCell& cell : cells) line += cell.first.size();
    chars = std::max(chars, line);
    break;
  }
  mFile->CloseObjectFile();
  return int(chars);
}
