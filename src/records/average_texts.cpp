// The export and list texts of positional-average records.

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "records/average_record.h"
#include "records/position_modification.h"
#include "records/visibility_columns.h"

// Builds the row from left to right, so the order of the add calls is the order of the columns. A
// missing value still gets a cell, because leaving it out would shift all later cells of that row.
std::vector<TRecordStringItem> TClassObjectPositionPositionalAverages::GetRecordStringList(
    int recordNumber, TExportType exportType, TClassVisibilityColumnsAbstract& columns,
    const TClassObjectPositionModification& ModData, const TRecordOrientationOffsets* OfsData,
    const TRecordChartShift* GraData, const TRecordTextContext& config) const {
  std::vector<TRecordStringItem> cells;
  auto* set = dynamic_cast<TClassVisibilityPositionalAveragesColumns*>(&columns);
  if (!set || !IsAverage()) return cells;
  const bool old = mOld.mIsOldMESRecord;
  set->SetOldFormat(old);
  const TVisibilityPositionalAveragesColumns& v = set->mData;
  const TVisibilityPositionalAveragesColumns2& v2 = set->mData2;
  const TAverageTail t = Average();
  auto num = [&](const QString& s) { return ExportNumberText(s, exportType); };
  auto add = [&](const QString& s) { cells.push_back(NewRecordStringItem(s)); };
  AddHeadCells(recordNumber, v2.mViewObjectCode, v2.mViewRegionCode, v2.mViewObjectId_ANSI && !old, false,
               v.mViewDateUT, QString(), mData.mJulianDate, config, add);
  if (v.mViewJulianDate) add(num(QString::asprintf("%13.5f", mData.mJulianDate)));
  AddLongitudeCells(_odMeanPosition, {v.mViewLongSy1, v.mViewLongSy2, v.mViewLongSy3, v.mViewCurrentLong},
                    v.mViewErrLong, v.mViewSystem, mData.mSystem, mData.mErrLong, ModData, OfsData, GraData, add, num);
  if (v.mViewPhase) add(num(FormatSignedAngle(mData.mPhase, mPlanet, false)));
  if (v.mViewNumberOfObjPosLong) add(QString::asprintf("%6u", t.mNumberOfObsLong));
  const bool hasLatitude = HasOriginalLatitude();
  if (v.mViewLatitude) {
    // Takes the place of a null GraData, since GetModifiedLatitude needs a reference.
    const TRecordChartShift noShift;
    const bool latModified = HasLatitudeModification(_odMeanPosition, GraData);
    // The missing latitude is tested first, so that no modification is applied to a value that
    // isn't there; -100 lies outside the real range.
    const double lat = !hasLatitude  ? -100.0
                       : latModified ? GetModifiedLatitude(GraData ? *GraData : noShift, ModData)
                                     : double(t.mAvLat);
    add(num(FormatLatitude(lat, mPlanet, false)));
  }
  if (v.mViewLatError) add(num(FormatPositionError(hasLatitude ? t.mAvErrLat : -1.0, mPlanet, false, false)));
  if (v2.mViewNumberOfObjPosLat) add(QString::asprintf("%6u", t.mNumberOfObsLat));
  if (mPlanet == _Mars) {
    // Always three cells so the columns stay in place; blank without a latitude.
    TClassEphem ephem(mPlanet, mData.mJulianDate, 0.0, 0.0, _PlanetEarth, true);
    double solarTime = 0, altitude = 0;
    // Without a latitude the ephemeris is not asked, and the zeros above are never printed. The
    // stored latitude is used here, even when the latitude column shows a modified one.
    const bool known =
        hasLatitude && ephem.GetTimeAndHeightOfSun(GetLongitudeInSystem(1, true), t.mAvLat, solarTime, altitude);
    // Five and three blanks match the widths of %5.1f and %3.0f, so text columns stay aligned.
    add(known ? num(QString::asprintf("%5.1f", solarTime)) : QString(5, ' '));
    add(known ? num(QString::asprintf("%3.0f", altitude)) : QString(3, ' '));
    // This value comes from the ephemeris for the date alone, so it is given for records without a
    // latitude too.
    add(num(QString::asprintf("%3.0f", ephem.mParameter->mLsDeg)));
  }
  return cells;
}
