#include "views/list_printing_mea.h"

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/progress.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"

#include <QDateTime>
#include <QFileInfo>

#include <cmath>

namespace {

const QString kPlus = QStringLiteral("+");

// Padding with blanks counts characters, not bytes, for texts outside ASCII.
QString PadRight(const QString& text, int width) { return text.leftJustified(width, QLatin1Char(' ')) + "  "; }
QString PadLeft(const QString& text, int width) { return text.rightJustified(width, QLatin1Char(' ')) + "  "; }

// Whether the body names its latitudes planetographic.
bool HasNamedLatitudes(TPlanet body) {
  return body == _Jupiter || body == _Saturn || body == _Uranus || body == _Neptune;
}

// The measurer code without blanks and control characters around it.
QString CleanMeasurer(const QString& code) {
  qsizetype from = 0, to = code.size();
  while (from < to && code[from].unicode() <= 32) ++from;
  while (to > from && code[to - 1].unicode() <= 32) --to;
  return code.mid(from, to - from);
}

}  // namespace

double LocalJulianDate(const QDateTime& time) {
  const QDateTime local = time.toLocalTime();
  const QDateTime asUtc(local.date(), local.time(), Qt::UTC);
  return 2440587.5 + double(asUtc.toMSecsSinceEpoch()) / 86400000.0;
}

TMeasurementListPrinter::TMeasurementListPrinter(const TListPrintEnvironment& env, TPlanet body,
                                                 const QString& fileName, const TClassSelectionList& selectedRecords,
                                                 const TClassObjectPositionModification* modData,
                                                 const TRecordOrientationOffsets* ofsData,
                                                 const TRecordChartShift* graData)
    : mEnv(env),
      mBody(body),
      mFile(std::make_unique<TClassObjectFileMEA>(body, fileName, true, false, false)),
      mModData(modData),
      mOfsData(ofsData),
      mGraData(graData) {
  mSelected.CopyFrom(selectedRecords);
}

TMeasurementListPrinter::~TMeasurementListPrinter() = default;

QString TMeasurementListPrinter::GetPrintTitle() const { return PrintTitleOf(mFile->GetFileName()); }

int TMeasurementListPrinter::GetNumberOfPages(int recordsPerPage) const {
  const int s = GetNumberOfSelectedRecords();
  const int n = std::max(recordsPerPage, 1);
  return s / n + (s % n > 0 ? 1 : 0);
}

bool TMeasurementListPrinter::IsOldFormat() const { return IsHeaderLessFileType(mFile->GetFileType()); }

bool TMeasurementListPrinter::LongitudesModified() const {
  return HasLongitudeModification(_odMeasurement, mModData, mOfsData, mGraData);
}

QString TMeasurementListPrinter::GetModificationsDescription() const {
  QString d;
  const auto append = [&d](const QString& part) {
    if (!d.isEmpty()) d += QStringLiteral(", ");
    d += part;
  };
  if (mModData && mModData->mData.mModUsePhaseCorrMEA) {
    const auto percent = std::llrint(mModData->mData.mModPhaseCorrectionMEA * 100);
    append(FormatText(mEnv.Text(_ViewModObjectPositions02a), {QString::number(percent), QStringLiteral("%")}));
  }
  if (mOfsData && mOfsData->mUseOfsIR && mOfsData->mOfsIR_Deg != 0)
    append(FormatText(mEnv.Text(_ViewModObjectPositions10), {SignedFloatStrPadded(mOfsData->mOfsIR_Deg, 0, 1, kPlus)}));
  if (mModData && (mModData->mData.mModLongNull != 0 || mModData->mData.mModDriftDegPerDay != 0)) {
    const auto& m = mModData->mData;
    const QString drift = mEnv.DriftPerMonth(mBody)
                              ? FormatText(mEnv.Text(_ViewModObjectPositions04),
                                           {SignedFloatStr(m.mModDriftDegPerDay * 30, 7, 3, kPlus)})
                              : FormatText(mEnv.Text(_ViewModObjectPositions03),
                                           {SignedFloatStr(m.mModDriftDegPerDay, 7, 4, kPlus)});
    const QStringList common = {FormatLongitude(m.mModLongNull, mBody, false, true), drift,
                                mEnv.FullDateAndDecimalDayText(m.mModJDNull)};
    if (NumberOfLongitudeSystems(mBody) < 2) {
      append(FormatText(mEnv.Text(_ViewModObjectPositions11a), common));
    } else {
      append(FormatText(mEnv.Text(_ViewModObjectPositions11), QStringList{QString::number(m.mModSystem)} + common));
    }
  }
  return mEnv.Text(_ViewModObjectPositions01a) + QLatin1Char(' ') + d;
}

QString TMeasurementListPrinter::HeadingLine(const TClassVisibilityMeasurementsColumns& columns) const {
  const auto& c = columns.mData;
  const bool old = columns.IsOldFormat();
  const bool mod = LongitudesModified();
  const TPlanet body = columns.GetPlanet();
  QString h = mEnv.Text(_DlgPrintListHeaderRecordNumber);
  if (c.mViewObjectCode) h += mEnv.Text(_DlgPrintListHeaderObjectCode);
  if (c.mViewRegionCode) h += mEnv.Text(_DlgPrintListHeaderRegionCode);
  if (c.mViewObjectId_ANSI && !old) h += mEnv.Text(_DlgPrintListHeaderObjectId);
  if (c.mViewObjectDscr_ANSI && !old) h += mEnv.Text(_DlgPrintListHeaderObjectDscr);
  if (c.mViewDateUT) h += mEnv.DateHeading() + "  " + mEnv.UTHeading() + "  ";
  if (c.mViewJulianDate) h += mEnv.Text(_DlgPrintListHeaderJD);
  if (!mod) {
    if (c.mViewLongSy1)
      h += mEnv.Text(NumberOfLongitudeSystems(body) < 2 ? _DlgPrintListHeaderLong : _DlgPrintListHeaderL1);
    if (c.mViewLongSy2) h += mEnv.Text(_DlgPrintListHeaderL2);
    if (c.mViewLongSy3) h += mEnv.Text(_DlgPrintListHeaderL3);
    if (c.mViewCurrentLong) h += mEnv.Text(_DlgPrintListHeaderLongCurrent);
  } else if (c.mViewLongSy1 || c.mViewLongSy2 || c.mViewLongSy3 || c.mViewCurrentLong) {
    h += mEnv.Text(_DlgPrintListHeaderLongMod);
  }
  if (c.mViewErrLong) h += mEnv.Text(_DlgPrintListHeaderLongError);
  if (c.mViewSystem && !mod) h += mEnv.Text(_DlgPrintListHeaderSystem);
  if (c.mViewPhase) h += mEnv.Text(_DlgPrintListHeaderPhase);
  if (c.mViewLatitude)
    h += mEnv.Text(HasNamedLatitudes(body) ? _DlgPrintListHeaderLatitude : _DlgPrintListHeaderLatitudeB);
  if (c.mViewLatError) h += mEnv.Text(_DlgPrintListHeaderLatError);
  if (c.mViewImageInfo) h += mEnv.Text(_DlgPrintListHeaderImageInfo);
  if (c.mViewMeasurer) h += mEnv.Text(_DlgPrintListHeaderMeasurer);
  if (c.mViewChannel_ANSI) h += mEnv.Text(_DlgPrintListHeaderChannel);
  if (mBody == _Mars) h += QStringLiteral("   tS  ") + QStringLiteral(" hS  ") + QStringLiteral(" Ls  ");
  return h;
}

void TMeasurementListPrinter::AppendLongitudeCells(const TClassObjectPositionMeasurement& r,
                                                   const TClassVisibilityMeasurementsColumns& columns, bool mod,
                                                   std::vector<TPrintCell>& cells) const {
  const auto& c = columns.mData;
  const int body = columns.GetPlanet();
  const auto lon = [body](double value) { return PadLeft(FormatLongitude(value, body, false, true), 7); };
  if (mod) {
    if (c.mViewLongSy1 || c.mViewLongSy2 || c.mViewLongSy3 || c.mViewCurrentLong)
      cells.push_back({lon(r.GetModifiedLongitude(*mModData, mOfsData, mGraData ? *mGraData : mNoShift)), true});
    return;
  }
  const int system = r.mData.mSystem;
  const bool flags[3] = {c.mViewLongSy1, c.mViewLongSy2, c.mViewLongSy3};
  for (int s = 1; s <= 3; ++s) {
    if (flags[s - 1]) cells.push_back({lon(r.GetLongitudeInSystem(s, true)), system == s});
  }
  if (c.mViewCurrentLong) cells.push_back({lon(r.GetLongitudeInSystem(system, true)), true});
}

// Without a measured latitude (beyond the poles) time and altitude stay blank.
void TMeasurementListPrinter::AppendMarsCells(const TClassObjectPositionMeasurement& r, TPlanet body,
                                              std::vector<TPrintCell>& cells) const {
  const TClassEphem ephem(body, r.GetJulianDate(), 0, 0, _PlanetEarth, true);
  const double lat = r.mData.mLat;
  double time = 0, altitude = 0;
  const bool sun = std::abs(lat) <= 90 &&
                   ephem.GetTimeAndHeightOfSun(r.GetLongitudeInSystem(1, true), lat, time, altitude);
  cells.push_back({sun ? QString::asprintf("%5.1f  ", time) : QStringLiteral("       "), false});
  cells.push_back({sun ? QString::asprintf("%3.0f  ", altitude) : QStringLiteral("     "), false});
  cells.push_back({QString::asprintf("%3.0f  ", ephem.mParameter->mLsDeg), false});
}

std::vector<TPrintCell> TMeasurementListPrinter::RecordCells(int fileIndex, const TClassObjectPositionMeasurement& r,
                                                             const TClassVisibilityMeasurementsColumns& columns) const {
  const auto& c = columns.mData;
  const auto& d = r.mData;
  const bool old = columns.IsOldFormat();
  const bool mod = LongitudesModified();
  const int body = r.GetPlanet();
  std::vector<TPrintCell> cells;
  cells.push_back({QString::asprintf("%8d  ", fileIndex + 1), false});
  if (c.mViewObjectCode) cells.push_back({PadLeft(r.GetFormatedObjectCode(), 10), false});
  if (c.mViewRegionCode) cells.push_back({PadLeft(r.GetRegionCode(), 2), false});
  if (c.mViewObjectId_ANSI && !old) cells.push_back({PadRight(r.GetObjectID(), 16), false});
  if (c.mViewObjectDscr_ANSI && !old) cells.push_back({PadRight(d.mObjectDscr_ANSI.Text(), 32), false});
  if (c.mViewDateUT) {
    cells.push_back({PadLeft(mEnv.DateText(d.mJulianDate), 10), false});
    cells.push_back({PadLeft(mEnv.UTText(d.mJulianDate), 7), false});
  }
  if (c.mViewJulianDate) cells.push_back({QString::asprintf("%13.4f  ", r.GetJulianDate()), false});
  AppendLongitudeCells(r, columns, mod, cells);
  if (c.mViewErrLong) cells.push_back({PadLeft(FormatPositionError(d.mErrLong, body, false, false), 4), false});
  if (c.mViewSystem && !mod) cells.push_back({QString::asprintf("%1d  ", int(d.mSystem)), false});
  if (c.mViewPhase) cells.push_back({PadLeft(FormatSignedAngle(d.mPhase, body, false), 7), false});
  if (c.mViewLatitude) cells.push_back({PadLeft(FormatLatitude(d.mLat, body, false), 6), false});
  if (c.mViewLatError) cells.push_back({PadLeft(FormatPositionError(d.mErrLat, body, false, false), 4), false});
  if (c.mViewImageInfo) cells.push_back({PadRight(d.mNote_WIDE.Text(), 32), false});
  if (c.mViewMeasurer) cells.push_back({PadRight(CleanMeasurer(r.GetMeasurerCode()), 4), false});
  if (c.mViewChannel_ANSI) cells.push_back({PadLeft(r.GetColorChannel(), 4), false});
  if (r.GetPlanet() == _Mars) AppendMarsCells(r, columns.GetPlanet(), cells);
  return cells;
}

bool TMeasurementListPrinter::PrintPage(int page, QPainter& painter, const TPrintRect& area, double ppi,
                                        const QString& fontName, int fontSizePt, int recordsPerPage,
                                        const TColumnsOf& columnsOf, const TProgress* stop) {
  const bool mod = LongitudesModified();
  const int n = std::max(recordsPerPage, 1);
  TListPrintPage canvas(painter, area, ppi, fontName, fontSizePt, n, mEnv);
  TClassVisibilityMeasurementsColumns& fileColumns = columnsOf(mBody);
  fileColumns.SetOldFormat(IsOldFormat());
  TListPageHeader header;
  header.listText = mEnv.Text(_DlgPrintListHeaderPrintoutMEA);
  header.printTitle = GetPrintTitle();
  header.recordCount = mFile->GetLength();
  header.fileTimeJD = LocalJulianDate(QFileInfo(mFile->GetFileName()).lastModified());
  header.body = mBody;
  if (mod) header.modificationLine = GetModificationsDescription();
  header.headingLine = HeadingLine(fileColumns);
  int slot = canvas.DrawHeader(header, page, GetNumberOfPages(n));
  const int first = n * (page - 1) + 1;
  const int last = std::min(n * page, GetNumberOfSelectedRecords());
  mFile->OpenObjectFileForRead();
  const int count = mFile->GetLength();
  int c = 0;
  for (int i = 0; i < count && c < last; ++i) {
    if (!mSelected.IsInSelection(i)) continue;
    ++c;
    if (c < first) continue;
    if (stop && stop->Stopped()) {
      mFile->CloseObjectFile();
      return false;
    }
    const auto record = mFile->GetObjectPosition(i);
    const auto* m = dynamic_cast<const TClassObjectPositionMeasurement*>(record.get());
    if (!m) continue;
    canvas.BeginLine(slot++);
    for (const TPrintCell& cell : RecordCells(i, *m, columnsOf(m->GetPlanet()))) canvas.Cell(cell.first, cell.second);
  }
  mFile->CloseObjectFile();
  return true;
}
