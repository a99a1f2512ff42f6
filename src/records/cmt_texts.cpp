// Comparison, protocol texts, sort keys, list cells and the modified values of
// central-meridian timing records.

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_parameter.h"
#include "astro/map_types.h"
#include "astro/planet_constants.h"
#include "base/system_helpers.h"
#include "numerics/angles.h"
#include "numerics/julian_date.h"
#include "records/cmt_record.h"
#include "records/position_modification.h"
#include "records/record_shared.h"
#include "records/visibility_columns.h"

#include <cmath>

namespace {

// Supplies the %s arguments of asprintf. The pointer from constData() is good only while the array
// lives, so a caller keeps the array in a local or uses the temporary inside the same call
// expression.
QByteArray U(const QString& s) { return s.toUtf8(); }

}  // namespace

// Tests kind, time, longitude and code in turn and stops at the first mismatch. The tolerances are
// taken without their sign, and a difference equal to one still counts as similar. Longitudes are
// compared in system 1 on both sides, whichever system each record was entered in.
bool TClassObjectPositionCentralMeridianTiming::IsEquallyOrSimilarly(const TClassObjectPositionAbstract& to,
                                                                     double dMinJd, double dMinLong, double) const {
  if (to.GetObjectDataType() != GetObjectDataType()) return false;
  if (std::fabs(GetJulianDate() - to.GetJulianDate()) > std::fabs(dMinJd)) return false;
  // The wrapped difference: 179.9 and -179.9 lie 0.2 apart.
  const double dLong = Mod180(GetLongitudeInSystem(1, true) - to.GetLongitudeInSystem(1, true));
  if (std::fabs(dLong) > std::fabs(dMinLong)) return false;
  // Only the second character of the object code has to agree. If both codes are shorter than two
  // characters, two empty strings are compared and the records match.
  return GetObjectCode().mid(1, 1) == to.GetObjectCode().mid(1, 1);
}

// Compares what the user can see: a hidden column never makes two records differ. Data type and
// planet are the exception and count whatever the column set shows.
bool TClassObjectPositionCentralMeridianTiming::IsEqually(
    const TClassObjectPositionAbstract& to, bool withDifTaliskor,
    const TClassVisibilityColumnsAbstract* columsToCompare) const {
  // A cast of a null pointer gives null again, so a missing column set ends in false, just like a
  // set or record of another kind.
  const auto* set = dynamic_cast<const TClassVisibilityCentralMeridianTimingColumns*>(columsToCompare);
  const auto* other = dynamic_cast<const TClassObjectPositionCentralMeridianTiming*>(&to);
  if (!set || !other) return false;
  const TVisibilityCentralMeridianTimingColumns& v = set->mData;
  const TObjectPositionCentralMeridianTimingRecord& o = other->mData;
  // In days: 5e-05 is 4.32 seconds and 1.1574e-05 is about one second. Both limits are exclusive,
  // unlike those in IsEquallyOrSimilarly.
  const double jdTol = withDifTaliskor ? 5e-05 : 1.1574e-05;
  const double longTol = withDifTaliskor ? 0.1 : 0.01;
  const bool view[3] = {v.mViewLongSy1, v.mViewLongSy2, v.mViewLongSy3};
  const int n = NumberOfSystems();
  bool longOk = true;
  for (int s = 0; s < 3; ++s) {
    // The test for s >= n comes before the longitudes are fetched, so a system the planet lacks is
    // never asked for and counts as equal. The outer wrap handles the zero meridian: 359.996 and
    // 0.002 differ by 0.006 and pass even the narrow limit.
    const bool ok = !view[s] || s >= n ||
                    std::fabs(Mod180(Mod360(GetLongitudeInSystem(s + 1, true)) -
                                     Mod360(other->GetLongitudeInSystem(s + 1, true)))) < longTol;
    longOk = longOk && ok;
  }
  // Used for phase and longitude error. This limit stays at 0.01 whatever withDifTaliskor says.
  auto near = [](double a, double b) { return std::fabs(a - b) < 0.01; };
  // Each clause reads "hidden or equal". Codes, instrument and description must agree in case,
  // while object ID and colour channel may differ in it.
  const bool fieldsOk =
      (!v.mViewJulianDate || std::fabs(mData.mJulianDate - o.mJulianDate) < jdTol) &&
      (!v.mViewObjectCode || SameTrimmed(GetObjectCode(), other->GetObjectCode(), Qt::CaseSensitive)) &&
      (!v.mViewRegionCode || SameTrimmed(GetRegionCode(), other->GetRegionCode(), Qt::CaseSensitive)) &&
      (!v.mViewSystem || mData.mSystem == o.mSystem) && (!v.mViewPhase || near(mData.mPhase, o.mPhase)) &&
      (!v.mViewErrLong || near(mData.mErrLong, o.mErrLong)) &&
      (!v.mViewInstrument || SameTrimmed(mData.mInstrument.Text(), o.mInstrument.Text(), Qt::CaseSensitive)) &&
      (!v.mViewEnlargement || mData.mEnlargement == o.mEnlargement) &&
      (!v.mViewOrientation || mData.mOrientation == o.mOrientation) &&
      (!v.mViewObjectId_ANSI || SameTrimmed(GetObjectID(), other->GetObjectID(), Qt::CaseInsensitive)) &&
      (!v.mViewChannel_ANSI || SameTrimmed(GetColorChannel(), other->GetColorChannel(), Qt::CaseInsensitive)) &&
      (!v.mViewObjectDscr_ANSI ||
       SameTrimmed(mData.mObjectDscr_ANSI.Text(), o.mObjectDscr_ANSI.Text(), Qt::CaseSensitive));
  return longOk && fieldsOk && mData.mDataType == o.mDataType && mData.mPlanet == o.mPlanet;
}

// Builds one line of fixed-width columns, with one longitude for each system the planet has. The
// full format appends phase, channel, instrument, enlargement, orientation, Julian date, ID and
// description. Blanks at the end are cut, so lines can differ in length when the last fields are
// empty.
QString TClassObjectPositionCentralMeridianTiming::GetProtocolLine(bool fullFormat) const {
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, tenth = 0;
  JDToDateTimeTenths(mData.mJulianDate, false, day, month, year, hour, minute, tenth);
  // Minute 7 and tenth 4 give 7.4, printed as " 7.4" in the short format and " 7.40" in the full
  // one. The time is resolved to tenths, so the second decimal carries no further precision.
  const double minutes = minute + tenth / 10.0;
  QStringList longs;
  for (int s = 1; s <= NumberOfSystems(); ++s)
    longs << FormatLongitude(GetLongitudeInSystem(s, true), mPlanet, fullFormat, true);
  // These arrays are named because both format branches below read their bytes through
  // constData().
  const QByteArray code = U(GetFormatedObjectCode()), region = U(GetRegionCode()), lon = U(longs.join(' '));
  const QByteArray errLong = U(FormatPositionError(mData.mErrLong, mPlanet, fullFormat, false));
  QString line;
  if (!fullFormat) {
    line = QString::asprintf("  %10s %2s  %.4d%.2d%.2d %.2d%4.1f %s %s %1d", code.constData(), region.constData(), year,
                             month, day, hour, minutes, lon.constData(), errLong.constData(), int(mData.mSystem));
  } else {
    line = QString::asprintf(
        "  %10s %2s  %.4d%.2d%.2d %.2d%5.2f %s %s %1d %6.2f %4s %4s %3d %2s %13.5f %16s %32s", code.constData(),
        region.constData(), year, month, day, hour, minutes, lon.constData(), errLong.constData(), int(mData.mSystem),
        double(mData.mPhase), U(GetColorChannel()).constData(), U(mData.mInstrument.Text()).constData(),
        int(mData.mEnlargement), U(OrientationText(mData.mOrientation)).constData(), mData.mJulianDate,
        U(GetObjectID()).constData(), U(mData.mObjectDscr_ANSI.Text()).constData());
  }
  while (line.endsWith(QLatin1Char(' '))) line.chop(1);
  return line;
}

// Turns each criterion into a number, texts included, so that one numeric comparison can sort by
// any of them.
double TClassObjectPositionCentralMeridianTiming::GetSortingValue(TSortingCriterion criterion) const {
  switch (criterion) {
    case _scJD: return mData.mJulianDate;
    // The latitude comes from the region code. A record whose region gives none gets 100, beyond
    // the pole, and so stands after all real latitudes in ascending order.
    case _scLatitude: {
      double lat = 0;
      return GetLatitudeFromRegion(GetRegionCode(), lat) ? lat : 100.0;
    }
    case _scRegionCode: return TextToSortValue(GetRegionCode(), 3);
    case _scObjectCode: return ObjectCodeSortValue(GetObjectCode());
    // The planet decides which system is used, not the record, so that the values are comparable.
    // Rounding to tenths makes longitudes within the same tenth tie.
    case _scLongitude: {
      if (!IsRealPlanet(mPlanet)) return 0.0;
      const int system = SortLongitudeSystem(mPlanet);
      return RoundTenth(GetLongitudeInSystem(system, true));
    }
    case _scSystem: return mData.mSystem;
    case _scColourChannel: return TextToSortValue(GetColorChannel(), 5);
    // A criterion without a value here gives every record the same key, so it does not separate
    // them.
    default: return 0.0;
  }
}

// Picks the offset that belongs to the record's orientation. The offset is written even when its
// use is switched off, so a caller may apply it only if the result is true.
bool TClassObjectPositionCentralMeridianTiming::OrientationOffset(const TRecordOrientationOffsets& o,
                                                                  double& offset) const {
  switch (mData.mOrientation) {
    case _SR: offset = o.mOfsSR_Deg; return o.mUseOfsSR;
    case _SV: offset = o.mOfsSV_Deg; return o.mUseOfsSV;
    case _NR: offset = o.mOfsNR_Deg; return o.mUseOfsNR;
    case _NV: offset = o.mOfsNV_Deg; return o.mUseOfsNV;
    // Every orientation other than the four above takes the IR offset.
    default: offset = o.mOfsIR_Deg; return o.mUseOfsIR;
  }
}

// Moves the longitude to the reference date and counts it from the chosen zero. With longitude
// 100, zero 30, a drift of 0.5 degrees per day and a record 10 days before the reference date, the
// result is 100 - 30 + 0.5 * 10 = 75.
double TClassObjectPositionCentralMeridianTiming::GetModifiedLongitude(const TClassObjectPositionModification& modData,
                                                                       const TRecordOrientationOffsets* offsetData,
                                                                       const TRecordChartShift&) const {
  const TObjectPositionModificationData& m = modData.mData;
  double x = GetLongitudeInSystem(m.mModSystem, true);
  double offset = 0;
  // A null offsetData means no offset at all; the order of the two conditions keeps it from being
  // dereferenced.
  if (offsetData && OrientationOffset(*offsetData, offset)) x += offset;
  if (m.mModUsePhaseCorrCMT) x += m.mModPhaseCorrectionCMT * mData.mPhase;
  return Mod360(x - m.mModLongNull + m.mModDriftDegPerDay * (m.mModJDNull - mData.mJulianDate));
}

double TClassObjectPositionCentralMeridianTiming::GetModifiedLatitude(
    const TRecordChartShift& graData, const TClassObjectPositionModification& modData) const {
  double b = kNoRegionLatitude;  // none: the mark, never the equator
  double regionLat = 0;
  // The chart shift is applied only to a latitude that came from a region, so the mark for "none"
  // goes on unshifted.
  if (GetLatitudeFromRegion(GetRegionCode(), regionLat)) b = ShiftedLatitude(regionLat, graData.mLatitudeShiftInDeg);
  return LatitudeOfKind(mPlanet, b, modData.mData2.mLatitudeType);
}

bool TClassObjectPositionCentralMeridianTiming::IsInModSystemLimits(const TClassObjectPositionModification& modData,
                                                                    const TRecordOrientationOffsets* offsetData,
                                                                    const TRecordChartShift& graData) const {
  const TObjectPositionModificationData& m = modData.mData;
  if (!InJulianDateLimits(m, mData.mJulianDate)) return false;
  double regionLat = 0;
  // The latitude limits, both inclusive, bind only records whose region gives a latitude. Others
  // are judged by date, longitude and orientation alone.
  if (GetLatitudeFromRegion(GetRegionCode(), regionLat)) {
    const double b = GetModifiedLatitude(graData, modData);
    if (b < m.mSelLatFrom || b > m.mSelLatTo) return false;
  }
  double e = GetModifiedLongitude(modData, offsetData, graData);
  if (!InLongitudeLimits(m, e)) return false;
  double offset = 0;
  // The offset value is not needed here. When offsets are supplied, a record whose orientation has
  // its offset switched off is left out of the selection.
  return !offsetData || OrientationOffset(*offsetData, offset);
}

// Adds the cells in a fixed column order, so a new column has to go in at the same place as its
// heading. A column set of another kind gives an empty list.
std::vector<TRecordStringItem> TClassObjectPositionCentralMeridianTiming::GetRecordStringList(
    int recordNumber, TExportType exportType, TClassVisibilityColumnsAbstract& columns,
    const TClassObjectPositionModification& ModData, const TRecordOrientationOffsets* OfsData,
    const TRecordChartShift* GraData, const TRecordTextContext& config) const {
  std::vector<TRecordStringItem> cells;
  auto* set = dynamic_cast<TClassVisibilityCentralMeridianTimingColumns*>(&columns);
  if (!set) return cells;
  const bool old = mOld.mIsOldMESRecord;
  // Changes the caller's column set, and does so before any of its view flags are read below.
  set->SetOldFormat(old);
  const TVisibilityCentralMeridianTimingColumns& v = set->mData;
  auto num = [&](const QString& s) { return ExportNumberText(s, exportType); };
  auto add = [&](const QString& s) { cells.push_back(NewRecordStringItem(s)); };
  auto pad = [](const QString& s, int width) { return s.leftJustified(width, QLatin1Char(' ')); };
  AddHeadCells(recordNumber, v, old, mData.mObjectDscr_ANSI.Text(), mData.mJulianDate, config, add);
  // Without a rotation rate there is no time error to show.
  if (v.mViewErrUT)
    add(mData.mErrLong <= 0.01 || RotationRate() == 0.0 ? QStringLiteral("   ")
                                                        : num(QString::asprintf("%3.1f", GetErrorMinuteUT())));
  if (v.mViewJulianDate) add(num(QString::asprintf("%13.5f", mData.mJulianDate)));
  const TRecordChartShift noShift;
  const TRecordChartShift& gra = GraData ? *GraData : noShift;
  // Gets the original GraData pointer, not gra, so that "no shift given" stays distinct from a
  // default one.
  const bool modified = HasLongitudeModification(_odCentralMeridianTiming, &ModData, OfsData, GraData);
  // Unmodified records show one cell for each visible system. A modified longitude belongs to the
  // chosen evaluation system, so a single cell stands in for all of them, and the record's own
  // system number is dropped further down.
  if (!modified) {
    const bool view[3] = {v.mViewLongSy1, v.mViewLongSy2, v.mViewLongSy3};
    for (int s = 0; s < 3; ++s)
      if (view[s]) add(num(FormatLongitude(GetLongitudeInSystem(s + 1, true), mPlanet, false, true)));
    if (v.mViewCurrentLong && mData.mSystem >= 1 && mData.mSystem <= 3)
      add(num(FormatLongitude(GetLongitudeInSystem(mData.mSystem, true), mPlanet, false, true)));
  } else if (v.mViewLongSy1 || v.mViewLongSy2 || v.mViewLongSy3 || v.mViewCurrentLong) {
    add(num(FormatLongitude(GetModifiedLongitude(ModData, OfsData, gra), mPlanet, false, true)));
  }
  if (v.mViewErrLong) add(num(FormatPositionError(mData.mErrLong, mPlanet, false, false)));
  if (v.mViewSystem && !modified) add(QString::asprintf("%1d", int(mData.mSystem)));
  if (v.mViewPhase) add(num(FormatSignedAngle(mData.mPhase, mPlanet, false)));
  if (v.mViewChannel_ANSI && !old) add(pad(GetColorChannel(), 4));
  if (v.mViewInstrument) add(pad(mData.mInstrument.Text(), 4));
  // An enlargement of zero or less is shown as four blanks, which keeps the cell and its width in
  // place.
  if (v.mViewEnlargement)
    add(mData.mEnlargement > 0 ? QString::asprintf("%4d", int(mData.mEnlargement)) : QStringLiteral("    "));
  if (v.mViewOrientation) add(OrientationText(mData.mOrientation).rightJustified(2, QLatin1Char(' ')));
  return cells;
}
