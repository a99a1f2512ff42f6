// Comparison, protocol and description texts, sort keys, list cells and the
// modified values of measurement records.

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/system_helpers.h"
#include "numerics/angles.h"
#include "numerics/julian_date.h"
#include "records/measurement_record.h"
#include "records/position_modification.h"
#include "records/record_shared.h"
#include "records/record_region_tables.h"
#include "records/visibility_columns.h"

#include <algorithm>
#include <cmath>

namespace {

QByteArray U(const QString& s) { return s.toUtf8(); }

}  // namespace

// A loose match: same data type, same second character of the object code, and date, system 1
// longitude and latitude within the given tolerances. Other fields don't matter here, unlike in
// IsEqually. A difference equal to its tolerance still passes, and a negative tolerance counts by
// its size.
bool TClassObjectPositionMeasurement::IsEquallyOrSimilarly(const TClassObjectPositionAbstract& to, double dMinJd,
                                                           double dMinLong, double dMinLat) const {
  if (to.GetObjectDataType() != GetObjectDataType()) return false;
  const auto* other = dynamic_cast<const TClassObjectPositionMeasurement*>(&to);
  if (!other) return false;
  if (std::fabs(GetJulianDate() - other->GetJulianDate()) > std::fabs(dMinJd)) return false;
  // The wrapped difference: 179.9 and -179.9 lie 0.2 apart.
  const double dLong = Mod180(GetLongitudeInSystem(1, true) - other->GetLongitudeInSystem(1, true));
  if (std::fabs(dLong) > std::fabs(dMinLong)) return false;
  if (std::fabs(double(mData.mLat) - double(other->mData.mLat)) > std::fabs(dMinLat)) return false;
  return GetObjectCode().mid(1, 1) == other->GetObjectCode().mid(1, 1);
}

// Compares the fields whose columns are shown; a hidden field can't make the records differ. Data
// type and planet count whatever is shown. A null column set, or one of another record kind, gives
// false. withDifTaliskor widens the date and longitude tolerances and relaxes how the systems are
// combined.
bool TClassObjectPositionMeasurement::IsEqually(const TClassObjectPositionAbstract& to, bool withDifTaliskor,
                                                const TClassVisibilityColumnsAbstract* columsToCompare) const {
  const auto* set = dynamic_cast<const TClassVisibilityMeasurementsColumns*>(columsToCompare);
  const auto* other = dynamic_cast<const TClassObjectPositionMeasurement*>(&to);
  if (!set || !other) return false;
  const TVisibilityMeasurementsColumns& v = set->mData;
  const TObjectPositionMeasurementRecord& o = other->mData;
  // In days: 1/7200 is 12 seconds, 1.1574e-05 is one second.
  const double jdTol = withDifTaliskor ? 1.0 / 7200.0 : 1.1574e-05;
  const double longTol = withDifTaliskor ? 0.1 : 0.01;
  const bool view[3] = {v.mViewLongSy1, v.mViewLongSy2, v.mViewLongSy3};
  bool ok[3];
  // Wrapping the difference lets longitudes on both sides of zero match: 359.998 and 0.003 lie
  // 0.005 apart.
  for (int s = 0; s < 3; ++s)
    ok[s] = !view[s] || std::fabs(Mod180(Mod360(GetLongitudeInSystem(s + 1, true)) -
                                         Mod360(other->GetLongitudeInSystem(s + 1, true)))) < longTol;
  const int n = NumberOfSystems();
  // With withDifTaliskor one agreeing system is enough, without it each system the planet has must
  // agree. n keeps the others out: with n = 2, ok[2] isn't looked at.
  const bool longOk = withDifTaliskor ? (ok[0] || (n >= 2 && ok[1]) || (n == 3 && ok[2]))
                                      : (ok[0] && (n < 2 || ok[1]) && (n < 3 || ok[2]));
  auto near = [](double a, double b) { return std::fabs(a - b) < 0.01; };
  // A size above 90 can't be a latitude and is treated as none, so two such values match even if
  // the numbers differ.
  const bool latOk = (std::fabs(double(mData.mLat) - o.mLat) < 0.01 && std::fabs(mData.mLat) <= 90.0) ||
                     (std::fabs(mData.mLat) > 90.0 && std::fabs(o.mLat) > 90.0);
  // Object code, region code, description and note are compared with case; object ID, measurer and
  // channel without.
  const bool fieldsOk =
      (!v.mViewJulianDate || std::fabs(mData.mJulianDate - o.mJulianDate) < jdTol) &&
      (!v.mViewObjectCode || SameTrimmed(GetObjectCode(), other->GetObjectCode(), Qt::CaseSensitive)) &&
      (!v.mViewRegionCode || SameTrimmed(GetRegionCode(), other->GetRegionCode(), Qt::CaseSensitive)) &&
      (!v.mViewObjectId_ANSI || SameTrimmed(GetObjectID(), other->GetObjectID(), Qt::CaseInsensitive)) &&
      (!v.mViewObjectDscr_ANSI ||
       SameTrimmed(mData.mObjectDscr_ANSI.Text(), o.mObjectDscr_ANSI.Text(), Qt::CaseSensitive)) &&
      (!v.mViewSystem || mData.mSystem == o.mSystem) && (!v.mViewPhase || near(mData.mPhase, o.mPhase)) &&
      (!v.mViewErrLong || near(mData.mErrLong, o.mErrLong)) && (!v.mViewLatitude || latOk) &&
      (!v.mViewLatError || near(mData.mErrLat, o.mErrLat)) &&
      (!v.mViewImageInfo || SameTrimmed(mData.mNote_WIDE.Text(), o.mNote_WIDE.Text(), Qt::CaseSensitive)) &&
      (!v.mViewMeasurer || SameTrimmed(GetMeasurerCode(), other->GetMeasurerCode(), Qt::CaseInsensitive)) &&
      (!v.mViewChannel_ANSI || SameTrimmed(GetColorChannel(), other->GetColorChannel(), Qt::CaseInsensitive));
  return longOk && fieldsOk && mData.mDataType == o.mDataType && mData.mPlanet == o.mPlanet;
}

// Builds one text line in a short or a full layout. Format string and argument list must be
// changed together, since printf-style arguments are matched by position alone.
QString TClassObjectPositionMeasurement::GetProtocolLine(bool fullFormat) const {
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, tenth = 0;
  JDToDateTimeTenths(mData.mJulianDate, false, day, month, year, hour, minute, tenth);
  // Minute 7 with tenth 3 gives 7.3, printed as " 7.3" in the short layout and " 7.30" in the full
  // one.
  const double minutes = minute + tenth / 10.0;
  QStringList longs;
  for (int s = 1; s <= NumberOfSystems(); ++s)
    longs << FormatLongitude(GetLongitudeInSystem(s, true), mPlanet, fullFormat, true);
  // asprintf reads %s as UTF-8, hence U(). The results are kept in named arrays because
  // constData() points into them and must stay valid until asprintf has run.
  const QByteArray code = U(GetFormatedObjectCode()), region = U(GetRegionCode()), lon = U(longs.join(' '));
  const QByteArray errLong = U(FormatPositionError(mData.mErrLong, mPlanet, fullFormat, false));
  const QByteArray lat = U(FormatLatitude(mData.mLat, mPlanet, fullFormat));
  const QByteArray errLat = U(FormatPositionError(mData.mErrLat, mPlanet, fullFormat, false));
  QString line;
  if (!fullFormat) {
    line = QString::asprintf("  %10s %2s  %.4d%.2d%.2d %.2d%4.1f %s %s %1d %s %s", code.constData(), region.constData(),
                             year, month, day, hour, minutes, lon.constData(), errLong.constData(), int(mData.mSystem),
                             lat.constData(), errLat.constData());
  } else {
    // The widths are minimums: a longer text isn't cut but pushes the rest to the right. An empty
    // description still fills 32 blanks, which the loop below takes off again.
    line = QString::asprintf("  %10s %2s  %.4d%.2d%.2d %.2d%5.2f %s %s %1d %6.2f %s %s %8s %3s %4s %13.5f %16s %32s",
                             code.constData(), region.constData(), year, month, day, hour, minutes, lon.constData(),
                             errLong.constData(), int(mData.mSystem), double(mData.mPhase), lat.constData(),
                             errLat.constData(), U(mData.mNote_WIDE.Text()).constData(),
                             U(GetMeasurerCode()).constData(), U(GetColorChannel()).constData(), mData.mJulianDate,
                             U(GetObjectID()).constData(), U(mData.mObjectDscr_ANSI.Text()).constData());
  }
  while (line.endsWith(QLatin1Char(' '))) line.chop(1);
  return line;
}

// Gives five lines, or six with the date line. That line comes fourth, so the index of the
// position and measurer lines depends on whether it is there.
QStringList TClassObjectPositionMeasurement::GetDescriptionLine(bool fullFormat,
                                                                const TRecordTextContext& config) const {
  QStringList lines;
  // The stored reference counts from 0, the text from 1: a stored 0 is shown as 1.
  lines << QString::asprintf("%u", unsigned(mData.mImageRefID + 1u));
  lines << QString::asprintf("%10s %2s", U(GetFormatedObjectCode()).constData(), U(GetRegionCode()).constData());
  lines << GetObjectID().trimmed() + QLatin1Char(' ') + mData.mObjectDscr_ANSI.Text().trimmed();
  // Calling an empty std::function throws, so the date line needs both callbacks to be set.
  if (fullFormat && config.dateText && config.utText)
    lines << config.dateText(mData.mJulianDate) + QStringLiteral("  ") + config.utText(mData.mJulianDate);
  const QString graphic = HasPlanetographicLatitudes(mPlanet) ? QStringLiteral("\"") : QString();
  // The longitude is given in the record's own system. The last three texts go in with a single
  // arg call, so a % sign inside one of them isn't taken for a placeholder.
  lines << QStringLiteral("L%1 = %2°  B%3 = %4°")
               .arg(int(mData.mSystem))
               .arg(FormatLongitude(GetLongitudeInSystem(mData.mSystem, true), mPlanet, false, true), graphic,
                    FormatLatitude(mData.mLat, mPlanet, false));
  lines << GetMeasurerCode().trimmed() + QLatin1Char(' ') + GetColorChannel().trimmed() + QLatin1Char(' ') +
               mData.mNote_WIDE.Text().trimmed();
  return lines;
}

// Turns the chosen criterion into one number, so that records can be ordered by comparing doubles.
// A criterion without a case gives 0, which leaves the records equal.
double TClassObjectPositionMeasurement::GetSortingValue(TSortingCriterion criterion) const {
  switch (criterion) {
    case _scJD: return mData.mJulianDate;
    case _scLatitude: {
      if (HasOriginalLatitude()) return RoundTenth(mData.mLat);
      double lat = 0;
      // The region stands in for a missing latitude. With neither, the value is 100, beyond any
      // real latitude, so such records come last in ascending order.
      return GetLatitudeFromRegion(GetRegionCode(), lat) ? lat : 100.0;
    }
    case _scRegionCode: return TextToSortValue(GetRegionCode(), 3);
    case _scObjectCode: return ObjectCodeSortValue(GetObjectCode());
    case _scLongitude: {
      if (!IsRealPlanet(mPlanet)) return 0.0;
      // The system is chosen by planet and not by record, because longitudes measured in different
      // systems can't be ordered against each other.
      const int system = SortLongitudeSystem(mPlanet);
      return RoundTenth(GetLongitudeInSystem(system, true));
    }
    case _scSystem: return mData.mSystem;
    case _scMeasurer: return TextToSortValue(GetMeasurerCode(), 4);
    case _scColourChannel: return TextToSortValue(GetColorChannel(), 5);
    default: return 0.0;
  }
}

// Turns the measured longitude into one relative to a drifting zero point. The steps are
// orientation offset, phase correction, then zero point and drift; the chart shift plays no part.
// IsInModSystemLimits tests this same value.
double TClassObjectPositionMeasurement::GetModifiedLongitude(const TClassObjectPositionModification& modData,
                                                             const TRecordOrientationOffsets* offsetData,
                                                             const TRecordChartShift&) const {
  const TObjectPositionModificationData& m = modData.mData;
  double x = GetLongitudeInSystem(m.mModSystem, true);
  // Measurements count as records of image orientation IR.
  if (offsetData && offsetData->mUseOfsIR) x += offsetData->mOfsIR_Deg;
  // The correction is proportional to the phase: a factor of 0.5 at phase 8 adds 4 degrees.
  if (m.mModUsePhaseCorrMEA) x += m.mModPhaseCorrectionMEA * mData.mPhase;
  // With x = 100, mModLongNull = 20, a drift of 0.5 and a date 10 days before mModJDNull this
  // gives 100 - 20 + 5 = 85. An object moving at just that drift keeps one value at every date.
  // Mod360 comes last because the sum can leave the circle on either side.
  return Mod360(x - m.mModLongNull + m.mModDriftDegPerDay * (m.mModJDNull - mData.mJulianDate));
}

namespace {

// The latitude of a record's region; only Jupiter's and Saturn's regions have one.
bool RegionLatitudeOf(const TClassObjectPositionMeasurement& r, double& lat) {
  const TPlanet planet = r.GetPlanet();
  const auto& code = r.mData.mRegionCode;
  // The stored length is capped at the capacity, so a wrong length in a record can't make the
  // lookup read past the characters.
  const int length = std::min<int>(code.mLength, code.kCapacity);
  return (planet == _Jupiter || planet == _Saturn) &&
         record_regions::LatitudeFromRegionBytes(planet, code.mChars.data(), length, lat);
}

// The record's own latitude, else its region's (hasRegionLat, regionLat),
// shifted and of the kind asked for.
double ModifiedLatitudeOf(const TClassObjectPositionMeasurement& r, bool hasRegionLat, double regionLat,
                          const TRecordChartShift& graData, const TClassObjectPositionModification& modData) {
  double b = kNoRegionLatitude;  // none: the mark, never the equator
  if (r.HasOriginalLatitude())
    b = r.mData.mLat + graData.mLatitudeShiftInDeg;
  else if (hasRegionLat)
    b = ShiftedLatitude(regionLat, graData.mLatitudeShiftInDeg);
  // The shift is added before the conversion to the requested kind, so it acts in the kind of
  // latitude the record holds.
  return LatitudeOfKind(r.GetPlanet(), b, modData.mData2.mLatitudeType);
}

}  // namespace

double TClassObjectPositionMeasurement::GetModifiedLatitude(const TRecordChartShift& graData,
                                                            const TClassObjectPositionModification& modData) const {
  double regionLat = 0;
  // The region is asked only when the record has no latitude of its own; if that fails too, the
  // helper starts from kNoRegionLatitude.
  const bool hasRegionLat = !HasOriginalLatitude() && RegionLatitudeOf(*this, regionLat);
  return ModifiedLatitudeOf(*this, hasRegionLat, regionLat, graData, modData);
}

// Date, latitude and modified longitude must all lie within the limits of modData. The tests stop
// at the first failure, and the date needs no conversion to be checked.
bool TClassObjectPositionMeasurement::IsInModSystemLimits(const TClassObjectPositionModification& modData,
                                                          const TRecordOrientationOffsets* offsetData,
                                                          const TRecordChartShift& graData) const {
  const TObjectPositionModificationData& m = modData.mData;
  if (!InJulianDateLimits(m, mData.mJulianDate)) return false;
  double regionLat = 0;
  // A record without latitude (its region gives none either) is never
  // converted: it passes the latitude limits. The region is looked up once.
  const bool ownLat = HasOriginalLatitude();
  const bool hasRegionLat = !ownLat && RegionLatitudeOf(*this, regionLat);
  if (ownLat || hasRegionLat) {
    // This is the value GetModifiedLatitude returns, already shifted and converted, so mSelLatFrom
    // and mSelLatTo must be given in the kind mLatitudeType asks for. Both limits are inclusive.
    const double b = ModifiedLatitudeOf(*this, hasRegionLat, regionLat, graData, modData);
    if (b < m.mSelLatFrom || b > m.mSelLatTo) return false;
  }
  double e = GetModifiedLongitude(modData, offsetData, graData);
  if (!InLongitudeLimits(m, e)) return false;
  // Once offsets are given, a measurement passes only while orientation IR is in use, as that is
  // the one it counts under.
  return !offsetData || offsetData->mUseOfsIR;
}

bool TClassObjectPositionMeasurement::IsInMeasurerCode(const TRecordObjectFilter& selObjects) const {
  const QString s = selObjects.mMeasurerCode.trimmed();
  if (s.isEmpty()) return true;  // before the record's code is read: the usual case
  // The stored code is cut to three characters before it is trimmed, so " AB" becomes "AB". A
  // filter text longer than three characters therefore matches no record.
  const QString m = GetMeasurerCode().left(3).trimmed();
  // Three underscores ask for records without a measurer code, since an empty filter already means
  // no restriction.
  if (s == QLatin1String("___")) return m.isEmpty();
  return QString::compare(m, s, Qt::CaseInsensitive) == 0;
}

// Appends a cell for each shown column, so the order of the statements is the order of the cells.
// Columns of another record kind give an empty row.
std::vector<TRecordStringItem> TClassObjectPositionMeasurement::GetRecordStringList(
    int recordNumber, TExportType exportType, TClassVisibilityColumnsAbstract& columns,
    const TClassObjectPositionModification& ModData, const TRecordOrientationOffsets* OfsData,
    const TRecordChartShift* GraData, const TRecordTextContext& config) const {
  std::vector<TRecordStringItem> cells;
  auto* set = dynamic_cast<TClassVisibilityMeasurementsColumns*>(&columns);
  if (!set) return cells;
  // This changes the caller's column set, which afterwards reflects the record last asked for. It
  // has to come before the flags are read below.
  set->SetOldFormat(mOld.mIsOldMESRecord);
  const TVisibilityMeasurementsColumns& v = set->mData;
  const bool old = mOld.mIsOldMESRecord;
  auto num = [&](const QString& s) { return ExportNumberText(s, exportType); };
  auto add = [&](const QString& s) { cells.push_back(NewRecordStringItem(s)); };
  auto pad = [](const QString& s, int width) { return s.leftJustified(width, QLatin1Char(' ')); };
  AddHeadCells(recordNumber, v, old, mData.mObjectDscr_ANSI.Text(), mData.mJulianDate, config, add);
  if (v.mViewJulianDate) add(num(QString::asprintf("%13.5f", mData.mJulianDate)));
  AddLongitudeCells(_odMeasurement, {v.mViewLongSy1, v.mViewLongSy2, v.mViewLongSy3, v.mViewCurrentLong},
                    v.mViewErrLong, v.mViewSystem, mData.mSystem, mData.mErrLong, ModData, OfsData, GraData, add, num);
  if (v.mViewPhase) add(num(FormatSignedAngle(mData.mPhase, mPlanet, false)));
  if (v.mViewLatitude) add(num(FormatLatitude(mData.mLat, mPlanet, false)));
  if (v.mViewLatError) add(num(FormatPositionError(mData.mErrLat, mPlanet, false, false)));
  if (v.mViewImageInfo) add(pad(mData.mNote_WIDE.Text(), 32));
  if (v.mViewMeasurer) add(pad(GetMeasurerCode(), 3));
  if (v.mViewChannel_ANSI) add(pad(GetColorChannel(), 4));
  // Mars rows get three more cells at their end whatever columns are shown, so they are longer
  // than other planets' rows.
  if (mPlanet == _Mars) AddMarsSolarCells(cells, num);
  return cells;
}

// Appends three cells in each case, blank or not, so that the length of a Mars row doesn't depend
// on whether the record has a latitude.
void TClassObjectPositionMeasurement::AddMarsSolarCells(std::vector<TRecordStringItem>& cells,
                                                        const std::function<QString(const QString&)>& num) const {
  TClassEphem ephem(mPlanet, mData.mJulianDate, 0.0, 0.0, _PlanetEarth, true);
  double solarTime = 0, altitude = 0;
  // Without a latitude there is no place to find the Sun from: blank cells.
  const bool known = HasOriginalLatitude() &&
                     ephem.GetTimeAndHeightOfSun(GetLongitudeInSystem(1, true), mData.mLat, solarTime, altitude);
  // The blanks have the width of the number they replace: 5 for %5.1f here, 3 for %3.0f below.
  cells.push_back(NewRecordStringItem(known ? num(QString::asprintf("%5.1f", solarTime)) : QString(5, ' ')));
  cells.push_back(NewRecordStringItem(known ? num(QString::asprintf("%3.0f", altitude)) : QString(3, ' ')));
  // mLsDeg needs no place on the planet, so it is printed for records without a latitude too.
  cells.push_back(NewRecordStringItem(num(QString::asprintf("%3.0f", ephem.mParameter->mLsDeg))));
}
