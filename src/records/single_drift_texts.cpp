// Text lines and list cells of single drifts.

#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/language.h"
#include "base/system_helpers.h"
#include "records/single_drift.h"
#include "records/visibility_columns.h"

namespace {

// Without a text callback, kMissingText takes the place of the pattern, so a caller may leave
// config.text unset.
QString Tx(const TRecordTextContext& config, TStringID id, const QStringList& values) {
  return FormatTextOrId(config.text ? config.text(id) : kMissingText, id, values);
}

QString DateText(const TRecordTextContext& config, double jd) {
  return config.fullDateAndDecimalDayText ? config.fullDateAndDecimalDayText(jd) : QString();
}

// The settings' body decides the line's form; the record's own stands in
// where the caller names none.
int LineBody(const TRecordTextContext& config, TPlanet recordBody) {
  return config.currentPlanet == _Unknown ? recordBody : config.currentPlanet;
}

}  // namespace

// A month is taken as 30 days: 0.1234 per day is shown as 3.702. The two units have their own
// texts, so value and text must be switched together.
QString TClassClipboardDriftData::DriftText(const TRecordTextContext& config, double driftPerDay) const {
  if (config.driftPerMonth)
    return Tx(config, _ViewModObjectPositions04, {SignedFloatStr(driftPerDay * 30.0, 7, 3, QStringLiteral("+"))});
  return Tx(config, _ViewModObjectPositions03, {SignedFloatStr(driftPerDay, 7, 4, QStringLiteral("+"))});
}

// Expects a valid longitude drift, which the callers check. The numbers are formatted for the
// record's own body, while LineBody chooses the form of the sentence.
QString TClassClipboardDriftData::LongitudePart(const TRecordTextContext& config, bool withTimeLimits) const {
  const TClipboardDriftData& d = mData;
  const QString l = FormatLongitude(d.mL0, mPlanetPrivate, false, true);
  const QString drift = DriftText(config, d.mDriftL_DegPerDay);
  const QString at = DateText(config, d.mJD0L);
  const bool systems = NumberOfLongitudeSystems(LineBody(config, mPlanetPrivate)) > 1;
  if (withTimeLimits) {
    const QString from = DateText(config, d.mJDminL), to = DateText(config, d.mJDmaxL);
    // The system number is passed only to the texts for bodies with several systems. Each text id
    // belongs to its own list of values, so the two must be changed together.
    return systems ? Tx(config, _ViewModObjectPositions12, {QString::number(d.mSystem), l, drift, at, from, to})
                   : Tx(config, _ViewModObjectPositions12b, {l, drift, at, from, to});
  }
  return systems ? Tx(config, _ViewModObjectPositions12a, {QString::number(d.mSystem), l, drift, at})
                 : Tx(config, _ViewModObjectPositions12c, {l, drift, at});
}

QString TClassClipboardDriftData::LatitudePart(const TRecordTextContext& config, bool withTimeLimits) const {
  const TClipboardDriftData& d = mData;
  const QString b = FormatLatitude(d.mB0, mPlanetPrivate, false);
  const QString drift = DriftText(config, d.mDriftB_DegPerDay);
  const QString at = DateText(config, d.mJD0B);
  // Both latitude forms take the same values in the same order; only the text differs.
  const bool graphic = HasPlanetographicLatitudes(LineBody(config, mPlanetPrivate));
  if (withTimeLimits) {
    const QStringList values{b, drift, at, DateText(config, d.mJDminB), DateText(config, d.mJDmaxB)};
    return Tx(config, graphic ? _ViewModObjectPositions13b : _ViewModObjectPositions13, values);
  }
  return Tx(config, graphic ? _ViewModObjectPositions13c : _ViewModObjectPositions13a, {b, drift, at});
}

// An empty string means there is no longitude drift to show, even if the record has a latitude
// drift.
QString TClassClipboardDriftData::getRecordLineTextLong(const TRecordTextContext& config, bool withTimeLimits) const {
  if (!isLongDriftValid()) return QString();
  return GetObjectName() + QStringLiteral(" :  ") + LongitudePart(config, withTimeLimits);
}

QString TClassClipboardDriftData::getRecordLineTextLat(const TRecordTextContext& config, bool withTimeLimits) const {
  if (!isLatDriftValid()) return QString();
  return GetObjectName() + QStringLiteral(" :  ") + LatitudePart(config, withTimeLimits);
}

QString TClassClipboardDriftData::getRecordLineText(const TRecordTextContext& config, bool withTimeLimits) const {
  if (!isLongDriftValid() && !isLatDriftValid()) return QString();
  // The name appears once for both parts. Each part brings its own two leading blanks, so a record
  // with longitude alone gives the same line as getRecordLineTextLong.
  QString line = GetObjectName() + QStringLiteral(" :");
  if (isLongDriftValid()) line += QStringLiteral("  ") + LongitudePart(config, withTimeLimits);
  if (isLatDriftValid()) line += QStringLiteral("  ") + LatitudePart(config, withTimeLimits);
  return line;
}

// Which cells are added depends on the column flags and not on the record: a missing drift gives
// blanks of the column's width. Rows made with the same flags therefore have the same number of
// cells.
std::vector<TRecordStringItem> TClassClipboardDriftData::GetRecordStringList(
    int recordNumber, TExportType exportType, const TClassVisibilityColumnsAbstract& columns,
    const TRecordTextContext& config) const {
  std::vector<TRecordStringItem> cells;
  // Column settings of any other kind give an empty list, without even the record number.
  const auto* set = dynamic_cast<const TClassVisibilitySingleDriftsColumns*>(&columns);
  if (!set) return cells;
  const TVisibilitySingleDriftsColumns& v = set->mData;
  const TClipboardDriftData& d = mData;
  const TPlanet body = mPlanetPrivate;
  auto num = [&](const QString& s) { return ExportNumberText(s, exportType); };
  auto add = [&](const QString& s) { cells.push_back(NewRecordStringItem(s)); };
  // Short text is filled up with blanks, but longer text is not cut, so the width is a minimum.
  auto pad = [](const QString& s, int width) { return s.leftJustified(width, QLatin1Char(' ')); };
  auto blanks = [](int n) { return QString(n, QLatin1Char(' ')); };
  // A missing date callback gives a blank cell of full width rather than no cell, and ut does the
  // same.
  auto date = [&](double jd) { return pad(config.dateText ? config.dateText(jd) : QString(), 10); };
  auto ut = [&](double jd) { return pad(config.utText ? config.utText(jd) : QString(), 7); };
  // Also used for the drift errors, so a drift and its error stay in the same unit. With
  // driftPerMonth, 0.0125 becomes 0.3750.
  auto rate = [&](double perDay) {
    return num(QString::asprintf("%12.4f", config.driftPerMonth ? perDay * 30.0 : perDay));
  };
  // A count below 1 is shown as blanks, the same as for an invalid drift.
  auto count = [&](bool valid, int n) { return valid && n >= 1 ? QString::asprintf("%6d", n) : blanks(6); };

  // The record number has no flag of its own and is the first cell of each row.
  add(QString::asprintf("%8d", recordNumber));
  if (v.mViewObject) add(pad(GetFormatedObjectCode(), 10));
  if (v.mViewRegion) add(pad(GetRegionCode(), 2));
  const bool lon = isLongDriftValid();
  const int errWidth = ErrorFieldWidth(body, false);
  if (v.mViewL0) add(lon ? num(FormatLongitude(d.mL0, body, false, true)) : blanks(LongitudeFieldWidth(body, false)));
  if (v.mViewErrorL0) add(lon ? num(FormatPositionError(mData2.mErrorL0, body, false, false)) : blanks(errWidth));
  if (v.mViewSystem) add(lon ? QString::asprintf("%1d", int(d.mSystem)) : blanks(1));
  // One flag stands for two cells here, date and time. A heading row has to allow for both, and
  // the same holds for mViewJD0B.
  if (v.mViewJD0L) {
    add(lon ? date(d.mJD0L) : blanks(10));
    add(lon ? ut(d.mJD0L) : blanks(7));
  }
  if (v.mViewDriftL_DegPerDay) add(lon ? rate(d.mDriftL_DegPerDay) : blanks(12));
  if (v.mViewErrorDriftL_DegPerDay) add(lon ? rate(mData2.mErrorDriftL_DegPerDay) : blanks(12));
  if (v.mViewJDminL) add(lon ? date(d.mJDminL) : blanks(10));
  if (v.mViewJDmaxL) add(lon ? date(d.mJDmaxL) : blanks(10));
  if (v.mViewNumberOfLongDriftRecords) add(count(lon, mData4.mNumberOfLongDriftRecords));

  // Latitude is judged separately from longitude, so a record with just one of them fills its half
  // and leaves the other blank.
  const bool lat = isLatDriftValid();
  if (v.mViewB0) add(lat ? num(FormatLatitude(d.mB0, body, false)) : blanks(LatitudeFieldWidth(body, false)));
  if (v.mViewErrorB0) add(lat ? num(FormatPositionError(mData2.mErrorB0, body, false, false)) : blanks(errWidth));
  if (v.mViewJD0B) {
    add(lat ? date(d.mJD0B) : blanks(10));
    add(lat ? ut(d.mJD0B) : blanks(7));
  }
  if (v.mViewDriftB_DegPerDay) add(lat ? rate(d.mDriftB_DegPerDay) : blanks(12));
  if (v.mViewErrorDriftB_DegPerDay) add(lat ? rate(mData2.mErrorDriftB_DegPerDay) : blanks(12));
  if (v.mViewJDminB) add(lat ? date(d.mJDminB) : blanks(10));
  if (v.mViewJDmaxB) add(lat ? date(d.mJDmaxB) : blanks(10));
  if (v.mViewNumberOfLatDriftRecords) add(count(lat, mData4.mNumberOfLatDriftRecords));
  if (v.mViewDescription_WIDE) add(pad(getDescription(), 64));
  return cells;
}
