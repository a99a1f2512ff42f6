// Comparison, protocol texts, sort keys and filters of selection records.

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "astro/map_types.h"
#include "astro/planet_constants.h"
#include "base/system_helpers.h"
#include "numerics/angles.h"
#include "numerics/julian_date.h"
#include "records/position_modification.h"
#include "records/record_shared.h"
#include "records/selection_record.h"
#include "records/visibility_columns.h"

#include <cmath>

namespace {

// The array returned is a temporary. A pointer from constData() is valid as long as that array
// lives, so callers keep it in a named variable or use it within the same expression.
QByteArray U(const QString& s) { return s.toUtf8(); }

}  // namespace

// A loose match for finding near-duplicates: same data type, dates and System 1 longitudes within
// the given limits, and a matching feature letter. The limits are inclusive and their signs are
// ignored. The last tolerance is unnamed and has no effect on the result.
bool TClassObjectPositionSelection::IsEquallyOrSimilarly(const TClassObjectPositionAbstract& to, double dMinJd,
                                                         double dMinLong, double) const {
  if (to.GetObjectDataType() != GetObjectDataType()) return false;
  if (std::fabs(GetJulianDate() - to.GetJulianDate()) > std::fabs(dMinJd)) return false;
  // The wrapped difference: 179.9 and -179.9 lie 0.2 apart.
  const double dLong = Mod180(GetLongitudeInSystem(1, true) - to.GetLongitudeInSystem(1, true));
  if (std::fabs(dLong) > std::fabs(dMinLong)) return false;
  // Only the second character of the object codes is compared. Codes shorter than two characters
  // yield an empty string here, so two of them match.
  return GetObjectCode().mid(1, 1) == to.GetObjectCode().mid(1, 1);
}

// Compares the columns that are switched on in columsToCompare; a hidden column cannot make two
// records differ. Data type and planet are compared regardless of the columns. withDifTaliskor
// widens the date and longitude tolerances.
bool TClassObjectPositionSelection::IsEqually(const TClassObjectPositionAbstract& to, bool withDifTaliskor,
                                              const TClassVisibilityColumnsAbstract* columsToCompare) const {
  // The pointer casts turn a null or foreign column set, and a record of another class, into null,
  // which ends in false rather than an exception.
  const auto* set = dynamic_cast<const TClassVisibilitySelectionsColumns*>(columsToCompare);
  const auto* other = dynamic_cast<const TClassObjectPositionSelection*>(&to);
  if (!set || !other) return false;
  const bool timing = IsFromTiming(), measurement = IsFromMeasurement();
  if (!timing && !measurement) return false;
  const TVisibilitySelectionsColumns& v = set->mData;
  const TObjectPositionGenericRecord& o = other->mData;
  // In days: 1.1574e-05 is about one second, 5e-05 about 4.3 seconds and 1/7200 exactly 12
  // seconds. Timings therefore get the narrower of the two wide tolerances.
  const double jdTol = !withDifTaliskor ? 1.1574e-05 : timing ? 5e-05 : 1.0 / 7200.0;
  const double longTol = withDifTaliskor ? 0.1 : 0.01;
  const bool view[3] = {v.mViewLongSy1, v.mViewLongSy2, v.mViewLongSy3};
  const int n = NumberOfSystems();
  bool ok[3];
  // A hidden system counts as matching. Shown ones are compared by their wrapped difference, so
  // 359.996 and 0.002 lie 0.006 apart and pass the 0.01 limit.
  for (int s = 0; s < 3; ++s)
    ok[s] = !view[s] || std::fabs(Mod180(Mod360(GetLongitudeInSystem(s + 1, true)) -
                                         Mod360(other->GetLongitudeInSystem(s + 1, true)))) < longTol;
  // Systems beyond the number this body has are left out of the test.
  const bool strictLong = ok[0] && (n < 2 || ok[1]) && (n < 3 || ok[2]);
  // Measurements compared with the wide tolerance need one passing system; timings, and
  // comparisons with the narrow tolerance, need each system of the body to pass.
  const bool longOk = measurement && withDifTaliskor ? (ok[0] || (n >= 2 && ok[1]) || (n >= 3 && ok[2])) : strictLong;
  auto near = [](double a, double b) { return std::fabs(a - b) < 0.01; };
  // These fields exist for both kinds of record. Object code, region code and description are
  // compared with case, while object ID, channel and observer ignore it.
  bool fieldsOk =
      (!v.mViewJulianDate || std::fabs(mData.mJulianDate - o.mJulianDate) < jdTol) &&
      (!v.mViewRegionCode || SameTrimmed(GetRegionCode(), other->GetRegionCode(), Qt::CaseSensitive)) &&
      (!v.mViewSystem || mData.mSystem == o.mSystem) && (!v.mViewPhase || near(mData.mPhase, o.mPhase)) &&
      (!v.mViewObjectCode || SameTrimmed(GetObjectCode(), other->GetObjectCode(), Qt::CaseSensitive)) &&
      (!v.mViewErrLong || near(mData.mErrLong, o.mErrLong)) &&
      (!v.mViewObjectId_ANSI || SameTrimmed(GetObjectID(), other->GetObjectID(), Qt::CaseInsensitive)) &&
      (!v.mViewChannel_ANSI || SameTrimmed(GetColorChannel(), other->GetColorChannel(), Qt::CaseInsensitive)) &&
      (!v.mViewObjectDscr_ANSI ||
       SameTrimmed(mData.mObjectDscr_ANSI.Text(), o.mObjectDscr_ANSI.Text(), Qt::CaseSensitive)) &&
      (!v.mViewObserverCode || SameTrimmed(GetObserverCode(), other->GetObserverCode(), Qt::CaseInsensitive));
  // The source part differs by kind, so timings compare instrument, enlargement and orientation,
  // and measurements compare latitude, its error, note and measurer.
  if (timing) {
    const TSelectionTimingSource a = TimingSource(), b = other->TimingSource();
    fieldsOk = fieldsOk &&
               (!v.mViewInstrument || SameTrimmed(a.mInstrument.Text(), b.mInstrument.Text(), Qt::CaseSensitive)) &&
               (!v.mViewEnlargement || a.mEnlargement == b.mEnlargement) &&
               (!v.mViewOrientation || a.mOrientation == b.mOrientation);
  } else {
    const TSelectionMeasurementSource a = MeasurementSource(), b = other->MeasurementSource();
    // A latitude beyond 90 degrees either way means that none is given. Two such values are equal
    // whatever their numbers, so -100 matches 100, while -100 against 12.5 fails both branches.
    const bool latOk = (std::fabs(double(a.mLat) - b.mLat) < 0.01 && std::fabs(a.mLat) <= 90.0) ||
                       (std::fabs(a.mLat) > 90.0 && std::fabs(b.mLat) > 90.0);
    fieldsOk = fieldsOk && (!v.mViewLatitude || latOk) && (!v.mViewLatError || near(a.mErrLat, b.mErrLat)) &&
               (!v.mViewImageInfo || SameTrimmed(a.mNote_WIDE.Text(), b.mNote_WIDE.Text(), Qt::CaseSensitive)) &&
               (!v.mViewMeasurer ||
                SameTrimmed(a.mMeasurerCode_ANSI.Text(), b.mMeasurerCode_ANSI.Text(), Qt::CaseInsensitive));
  }
  // The data types must agree here because the source part of the other record was read by the
  // kind of this one.
  return longOk && fieldsOk && mData.mDataType == o.mDataType && mData.mPlanet == o.mPlanet;
}

// Builds one line of fixed-width fields. The short layout ends with the observer; the full one
// adds phase, note, measurer, channel, timing data, Julian date, ID and description. Trailing
// blanks and control characters are cut at the end, so lines differ in length when the last fields
// are empty.
QString TClassObjectPositionSelection::GetProtocolLine(bool fullFormat) const {
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, tenth = 0;
  JDToDateTimeTenths(mData.mJulianDate, false, day, month, year, hour, minute, tenth);
  // Minute 34 with tenth 5 becomes 34.5, printed as "34.5" in the short layout and "34.50" in the
  // full one.
  const double minutes = minute + tenth / 10.0;
  QStringList longs;
  // One longitude is written for each system of the body, so the width of this block depends on
  // the planet.
  for (int s = 1; s <= NumberOfSystems(); ++s)
    longs << FormatLongitude(GetLongitudeInSystem(s, true), mPlanet, fullFormat, true);
  const bool measurement = IsFromMeasurement();
  // Both sources are fetched whatever the kind of the record. Each use below must stay guarded by
  // measurement or timing, or fields of the wrong kind would get into the line.
  const TSelectionMeasurementSource ms = MeasurementSource();
  const TSelectionTimingSource ts = TimingSource();
  // The UTF-8 texts are kept in named arrays because asprintf takes bare pointers to them.
  const QByteArray code = U(GetFormatedObjectCode()), region = U(GetRegionCode()), lon = U(longs.join(' '));
  const QByteArray errLong = U(FormatPositionError(mData.mErrLong, mPlanet, fullFormat, false));
  // Records other than measurements pass -100 as latitude and -1 as its error, both outside the
  // range of real values, so the fields keep their place in the line.
  const QByteArray lat = U(FormatLatitude(measurement ? ms.mLat : -100.0, mPlanet, fullFormat));
  const QByteArray errLat = U(FormatPositionError(measurement ? ms.mErrLat : -1.0, mPlanet, fullFormat, false));
  const QByteArray observer = U(GetObserverCode());
  QString line;
  if (!fullFormat) {
    line = QString::asprintf("  %10s %2s  %.4d%.2d%.2d %.2d%4.1f %s %s %1d %s %s %s", code.constData(),
                             region.constData(), year, month, day, hour, minutes, lon.constData(), errLong.constData(),
                             int(mData.mSystem), lat.constData(), errLat.constData(), observer.constData());
  } else {
    const bool timing = IsFromTiming();
    const QByteArray note = U(measurement ? ms.mNote_WIDE.Text() : QString());
    const QByteArray measurer = U(GetMeasurerCode());
    const QByteArray instrument = U(timing ? ts.mInstrument.Text() : QString());
    // An enlargement of zero or less prints as blanks; 40 becomes " 40" to fill the three places.
    const QByteArray enlargement =
        timing && ts.mEnlargement > 0 ? QByteArray::number(ts.mEnlargement).rightJustified(3, ' ') : QByteArray();
    const QByteArray orientation = U(timing ? OrientationText(ts.mOrientation) : QString());
    // The arguments must follow the order and types of the format exactly, since they pass through
    // C varargs. The unnamed U() results live until the whole statement has ended, so their
    // pointers remain valid during the call.
    line = QString::asprintf(
        "  %10s %2s  %.4d%.2d%.2d %.2d%5.2f %s %s %1d %6.2f %s %s %-16s %-8s %-3s %-4s %-4s %-3s %-2s %13.5f %-16s "
        "%-32s",
        code.constData(), region.constData(), year, month, day, hour, minutes, lon.constData(), errLong.constData(),
        int(mData.mSystem), double(mData.mPhase), lat.constData(), errLat.constData(), observer.constData(),
        note.constData(), measurer.constData(), U(GetColorChannel()).constData(), instrument.constData(),
        enlargement.constData(), orientation.constData(), mData.mJulianDate, U(GetObjectID()).constData(),
        U(mData.mObjectDscr_ANSI.Text()).constData());
  }
  while (!line.isEmpty() && (line.back() == QLatin1Char(' ') || line.back().unicode() < 32)) line.chop(1);
  return line;
}

// Maps each criterion to a number so that lists can be sorted by plain numeric comparison, texts
// included. Criteria without a case give 0 and so leave the records equal.
double TClassObjectPositionSelection::GetSortingValue(TSortingCriterion criterion) const {
  switch (criterion) {
    case _scJD: return mData.mJulianDate;
    case _scLatitude: {
      // The record's own latitude comes first, then the one derived from its region. With neither,
      // 100 places the record after every real latitude in ascending order.
      if (HasOriginalLatitude()) return RoundTenth(MeasurementSource().mLat);
      double lat = 0;
      return GetLatitudeFromRegion(GetRegionCode(), lat) ? lat : 100.0;
    }
    case _scRegionCode: return TextToSortValue(GetRegionCode(), 3);
    case _scObjectCode: return ObjectCodeSortValue(GetObjectCode());
    case _scLongitude: {
      if (!IsRealPlanet(mPlanet)) return 0.0;
      // The planet decides which system is used, so longitudes of one list are comparable.
      // Rounding to a tenth makes records within the same tenth equal for sorting.
      const int system = SortLongitudeSystem(mPlanet);
      return RoundTenth(GetLongitudeInSystem(system, true));
    }
    case _scSystem: return mData.mSystem;
    case _scMeasurer: return IsFromMeasurement() ? TextToSortValue(GetMeasurerCode(), 4) : 0.0;
    case _scColourChannel: return TextToSortValue(GetColorChannel(), 5);
    case _scObserverCode: return TextToSortValue(GetObserverCode(), 34);
    default: return 0.0;
  }
}

bool TClassObjectPositionSelection::HasRegionOrOwnLatitude() const {
  double lat = 0;
  // The latitude itself is discarded; what counts is whether the region code can supply one.
  return HasOriginalLatitude() || GetLatitudeFromRegion(GetRegionCode(), lat);
}

// Tells whether records of this orientation are switched on in the offsets. Records that are not
// timings, and timings with an orientation outside the four named ones, follow mUseOfsIR.
bool TClassObjectPositionSelection::OrientationUsed(const TRecordOrientationOffsets& o) const {
  if (!IsFromTiming()) return o.mUseOfsIR;
  switch (TimingSource().mOrientation) {
    case _SR: return o.mUseOfsSR;
    case _SV: return o.mUseOfsSV;
    case _NR: return o.mUseOfsNR;
    case _NV: return o.mUseOfsNV;
    default: return o.mUseOfsIR;
  }
}

// Checks date, latitude, orientation and longitude in turn, and the first failure ends the test.
// Latitude and longitude are tested after the chart's shifts and modifications, so the limits
// refer to the modified values.
bool TClassObjectPositionSelection::IsInModSystemLimits(const TClassObjectPositionModification& modData,
                                                        const TRecordOrientationOffsets* offsetData,
                                                        const TRecordChartShift& graData) const {
  if (!IsSelection()) return false;
  const TObjectPositionModificationData& m = modData.mData;
  if (!InJulianDateLimits(m, mData.mJulianDate)) return false;
  // A record with neither its own latitude nor one from its region skips the latitude limits and
  // can still be accepted. Both limits are inclusive.
  if (HasRegionOrOwnLatitude()) {
    const double b = GetModifiedLatitude(graData, modData);
    if (b < m.mSelLatFrom || b > m.mSelLatTo) return false;
  }
  // Without offset data there is no orientation to switch off, so this test is skipped.
  if (offsetData && !OrientationUsed(*offsetData)) return false;
  double e = GetModifiedLongitude(modData, offsetData, graData);
  return InLongitudeLimits(m, e);
}

// Compares the first three characters of the measurer code with the filter, ignoring case and
// outer blanks.
bool TClassObjectPositionSelection::IsInMeasurerCode(const TRecordObjectFilter& selObjects) const {
  const QString m = GetMeasurerCode().left(3).trimmed();
  const QString s = selObjects.mMeasurerCode.trimmed();
  // An empty filter accepts every record, whereas "___" selects those without a measurer code.
  // Both must be handled before the plain comparison.
  if (s.isEmpty()) return true;
  if (s == QLatin1String("___")) return m.isEmpty();
  return QString::compare(m, s, Qt::CaseInsensitive) == 0;
}

// Builds one row with a cell for each visible column. Cells carry text but no column name, so
// their order is what ties them to the columns; changing it shifts the row. A foreign column set
// or a record that is no selection gives an empty row.
std::vector<TRecordStringItem> TClassObjectPositionSelection::GetRecordStringList(
    int recordNumber, TExportType exportType, TClassVisibilityColumnsAbstract& columns,
    const TClassObjectPositionModification& ModData, const TRecordOrientationOffsets* OfsData,
    const TRecordChartShift* GraData, const TRecordTextContext& config) const {
  std::vector<TRecordStringItem> cells;
  auto* set = dynamic_cast<TClassVisibilitySelectionsColumns*>(&columns);
  if (!set || !IsSelection()) return cells;
  // This changes the caller's column set, which is why columns is not const, and it comes before
  // the flags are used below.
  set->SetOldFormat(mOld.mIsOldMESRecord);
  const bool old = mOld.mIsOldMESRecord, timing = IsFromTiming(), measurement = IsFromMeasurement();
  const TVisibilitySelectionsColumns& v = set->mData;
  const TSelectionTimingSource ts = TimingSource();
  const TSelectionMeasurementSource ms = MeasurementSource();
  // Numbers go through num to suit the export type; plain texts go straight to add. pad fills
  // short texts with blanks but does not cut long ones.
  auto num = [&](const QString& s) { return ExportNumberText(s, exportType); };
  auto add = [&](const QString& s) { cells.push_back(NewRecordStringItem(s)); };
  auto pad = [](const QString& s, int width) { return s.leftJustified(width, QLatin1Char(' ')); };
  AddHeadCells(recordNumber, v, old, mData.mObjectDscr_ANSI.Text(), mData.mJulianDate, config, add);
  // Without a rotation rate there is no time error to show.
  if (v.mViewErrUT)
    add(mData.mErrLong <= 0.01 || SystemRotationRate(mPlanet, mData.mSystem) == 0.0
            ? QStringLiteral("   ")
            : num(QString::asprintf("%3.1f", GetErrorMinuteUT())));
  if (v.mViewJulianDate) add(num(QString::asprintf("%13.5f", mData.mJulianDate)));
  const TRecordChartShift noShift;
  // GraData may be null. GetModifiedLatitude takes a reference and gets the default shift then,
  // while the calls that take a pointer still receive the null.
  const TRecordChartShift& gra = GraData ? *GraData : noShift;
  AddLongitudeCells(_odSelection, {v.mViewLongSy1, v.mViewLongSy2, v.mViewLongSy3, v.mViewCurrentLong}, v.mViewErrLong,
                    v.mViewSystem, mData.mSystem, mData.mErrLong, ModData, OfsData, GraData, add, num);
  if (v.mViewPhase) add(num(FormatSignedAngle(mData.mPhase, mPlanet, false)));
  if (v.mViewLatitude) {
    const bool latModified = HasLatitudeModification(_odSelection, GraData);
    // Measurements show the modified latitude if a latitude modification applies, otherwise the
    // stored one. Other records pass -100, meaning none.
    const double lat = !measurement ? -100.0 : latModified ? GetModifiedLatitude(gra, ModData) : double(ms.mLat);
    add(num(FormatLatitude(lat, mPlanet, false)));
  }
  if (v.mViewLatError) add(num(FormatPositionError(measurement ? ms.mErrLat : -1.0, mPlanet, false, false)));
  if (v.mViewImageInfo) add(pad(measurement ? ms.mNote_WIDE.Text() : QString(), 32));
  if (v.mViewMeasurer) add(pad(GetMeasurerCode(), 3));
  if (v.mViewChannel_ANSI) add(pad(GetColorChannel(), 4));
  if (v.mViewInstrument) add(pad(timing ? ts.mInstrument.Text() : QString(), 4));
  if (v.mViewEnlargement)
    add(timing && ts.mEnlargement > 0 ? QString::asprintf("%4d", int(ts.mEnlargement)) : QStringLiteral("    "));
  if (v.mViewOrientation)
    add((timing ? OrientationText(ts.mOrientation) : QString()).rightJustified(2, QLatin1Char(' ')));
  if (v.mViewObserverCode) add(pad(GetObserverCode(), 16));
  // Mars rows get these cells after the chosen columns, with no visibility flag of their own. The
  // third cell, Ls, depends on the date alone and is filled even without a latitude.
  if (mPlanet == _Mars) {
    // Always three cells so the columns stay in place; blank without a latitude.
    TClassEphem ephem(mPlanet, mData.mJulianDate, 0.0, 0.0, _PlanetEarth, true);
    double solarTime = 0, altitude = 0;
    // The sun is computed only when the record has its own latitude; one derived from the region
    // is not enough. A failed computation blanks both cells too.
    const bool known = HasOriginalLatitude() &&
                       ephem.GetTimeAndHeightOfSun(GetLongitudeInSystem(1, true), ms.mLat, solarTime, altitude);
    add(known ? num(QString::asprintf("%5.1f", solarTime)) : QString(5, ' '));
    add(known ? num(QString::asprintf("%3.0f", altitude)) : QString(3, ' '));
    add(num(QString::asprintf("%3.0f", ephem.mParameter->mLsDeg)));
  }
  return cells;
}
