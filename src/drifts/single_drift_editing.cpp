/*
 * Converts the fields of the single-drift editor between text and values, merges selected records
 * into one edited record, and applies and saves the edit. Keep markers link these steps: where the
 * records differ, the merge stores a marker, the field shows it as a wildcard, reading the
 * wildcard gives the marker back, and applying skips it. TSingleDriftEditor reads or copies the
 * records when constructed, tests them in CheckData and writes them in Save. Save works from the
 * edited record and the changed flags as they stand, so both must be up to date before it is
 * called.
 */
#include "drifts/single_drift_editing.h"

#include "astro/ephemeris_parameter.h"
#include "platform/format_settings.h"
#include "records/drift_file_body.h"
#include "records/record_region_tables.h"
#include "records/selection_record.h"
#include "views/measurement_editor_rules.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <tuple>
#include <utility>

using namespace singledriftedit;

namespace {

// Blanks go everywhere, not just at the ends, because unfilled mask positions can lie between
// digits: "1 2" reads as 12.
QString WithoutBlanks(QString text) {
  text.remove(QLatin1Char(' '));
  return text;
}

bool IsBlankText(const QString& text) { return WithoutBlanks(text).isEmpty(); }

// A number as typed: blanks dropped, the separator a point, a leading "+" allowed.
bool NumberFromText(const QString& text, QChar separator, double& value) {
  QString s = WithoutBlanks(text);
  if (separator != QLatin1Char('.')) s.replace(separator, QLatin1Char('.'));
  if (s.startsWith(QLatin1Char('+'))) s.remove(0, 1);
  // A field with nothing but its separator is an empty one, not a zero.
  if (s.isEmpty() || s == QLatin1String(".")) return false;
  bool ok = false;
  value = s.toDouble(&ok);
  return ok && std::isfinite(value);
}

// A text formatted with the locale's separator, shown with the masks' one.
QString WithSeparator(QString text, QChar separator) {
  const QChar locale = platform::DecimalSeparator();
  if (locale != separator) text.replace(locale, separator);
  return text;
}

QString Printf(const char* format, double value, QChar separator) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  QString s = QString::fromLatin1(buf);
  s.replace(QLatin1Char('.'), separator);
  return s;
}

// The result has exactly width characters: a shorter text gets blanks on the left, a longer one
// loses its right end.
QString Fit(const QString& text, int width) { return text.rightJustified(width, QLatin1Char(' '), true); }

// A number mask: "!" then before positions, the literal separator, after positions.
QString NumberMask(int before, int after, QChar separator) {
  // With 3, 1 and a comma this gives "!ccc\,c;1; ".
  return QStringLiteral("!") + QString(before, QLatin1Char('c')) + QLatin1Char('\\') + separator +
         QString(after, QLatin1Char('c')) + QStringLiteral(";1; ");
}

// With 3, 1, a comma and an asterisk this gives "***,*".
QString Shape(int before, int after, QChar separator, QChar fill) {
  return QString(before, fill) + separator + QString(after, fill);
}

// Written as a negation so that a NaN counts as different; a plain >= would call it equal.
bool Differs(double a, double b, double tolerance) { return !(std::fabs(a - b) < tolerance); }

QString Padded(const QString& text, int width) { return text.leftJustified(width, QLatin1Char(' '), true); }

}  // namespace

TSingleDriftFieldMasks SingleDriftFieldMasks(int body, QChar sep, TDriftUnit unit) {
  TSingleDriftFieldMasks m;
  m.mBody = body;
  m.mSeparator = sep;
  // Every other unit is treated as degrees per day.
  m.mPerMonth = unit == _DegreePerMonth;
  const bool sunOrMoon = body == _Sun || body == _Moon;
  // The Moon gets a fourth place before the separator, since its longitudes run from -180 to 180
  // and the sign needs room.
  const int longBefore = body == _Moon ? 4 : 3;
  const int longAfter = sunOrMoon ? 2 : 1;
  const int latAfter = sunOrMoon ? 2 : 1;
  const int errorAfter = sunOrMoon ? 2 : 1;
  m.mLong = NumberMask(longBefore, longAfter, sep);
  m.mLat = NumberMask(3, latAfter, sep);
  m.mPositionError = NumberMask(1, errorAfter, sep);
  // Four places, the separator and four decimals make nine characters, which is the "%9.4f" of
  // DriftText. The error mask below makes seven, the "%7.4f" of DriftErrorText. A mask and its
  // format have to change together.
  m.mDrift = NumberMask(4, 4, sep);
  m.mDriftError = NumberMask(2, 4, sep);
  // The wildcard and blank shapes take the same digit counts as their masks. The text functions
  // return them as field contents, and the reading functions recognise the wildcard by comparing
  // with them.
  m.mLongWildcard = Shape(longBefore, longAfter, sep, u'*');
  m.mLongBlank = Shape(longBefore, longAfter, sep, u' ');
  m.mLatWildcard = Shape(3, latAfter, sep, u'*');
  m.mLatBlank = Shape(3, latAfter, sep, u' ');
  m.mPositionErrorWildcard = Shape(1, errorAfter, sep, u'*');
  m.mPositionErrorBlank = Shape(1, errorAfter, sep, u' ');
  m.mDriftWildcard = Shape(4, 4, sep, u'*');
  m.mDriftBlank = Shape(4, 4, sep, u' ');
  m.mDriftErrorWildcard = Shape(2, 4, sep, u'*');
  m.mDriftErrorBlank = Shape(2, 4, sep, u' ');
  return m;
}

// Turns digit positions into free ones so that the field can hold asterisks: "99\.99;1; " becomes
// "cc\.cc;1; ".
QString WildcardDateMask(QString storedMask) {
  // Only the mask part: the blank character after the last ';' stays.
  const qsizetype end = storedMask.indexOf(QLatin1Char(';'));
  for (qsizetype i = 0; i < (end < 0 ? storedMask.size() : end); ++i) {
    // The character after a backslash is a literal, so it is skipped; an escaped 9 or 0 must not
    // become a position.
    if (storedMask[i] == QLatin1Char('\\')) {
      ++i;
    } else if (storedMask[i] == QLatin1Char('9') || storedMask[i] == QLatin1Char('0')) {
      storedMask[i] = QLatin1Char('c');
    }
  }
  return storedMask;
}

QString LongitudeText(double l0, const TSingleDriftFieldMasks& m) {
  // Values this low are markers rather than longitudes and show as the wildcard.
  if (l0 < -99999.0) return m.mLongWildcard;
  return Fit(WithSeparator(FormatLongitude(l0, m.mBody, false, true), m.mSeparator), m.mLongWildcard.size());
}

double LongitudeFromText(const QString& text, const TSingleDriftFieldMasks& m) {
  // The wildcard is tested before parsing, because asterisks are no number and would come back as
  // invalid instead of keep.
  if (IsWildcardText(text, m.mLongWildcard)) return kValueKeep;
  double v = 0;
  if (!NumberFromText(text, m.mSeparator, v)) return kValueInvalid;
  // Both ends count as in range: 360.0 is accepted, and -10 is accepted for the Moon alone.
  const bool inRange = m.mBody == _Moon ? v >= -180.0 && v <= 180.0 : v >= 0.0 && v <= 360.0;
  return inRange ? v : kValueInvalid;
}

QString LatitudeText(double b0, const TSingleDriftFieldMasks& m) {
  // The value is rounded before the comparison, unlike in LongitudeText: -99999.4 rounds to -99999
  // and is still formatted as a latitude.
  if (std::nearbyint(b0) < -99999.0) return m.mLatWildcard;
  return Fit(WithSeparator(FormatLatitude(b0, m.mBody, false), m.mSeparator), m.mLatWildcard.size());
}

double LatitudeFromText(const QString& text, const TSingleDriftFieldMasks& m) {
  if (IsWildcardText(text, m.mLatWildcard)) return kValueKeep;
  double v = 0;
  return NumberFromText(text, m.mSeparator, v) && std::fabs(v) <= 90.0 ? v : kValueInvalid;
}

QString PositionErrorText(double error, const TSingleDriftFieldMasks& m) {
  // A negative error is the keep marker and zero means no error given, so zero shows as a blank
  // field, which PositionErrorFromText reads back as 0.
  if (error < 0) return m.mPositionErrorWildcard;
  if (error == 0) return m.mPositionErrorBlank;
  return Fit(WithSeparator(FormatPositionError(error, m.mBody, false, true), m.mSeparator),
             m.mPositionErrorWildcard.size());
}

double PositionErrorFromText(const QString& text, const TSingleDriftFieldMasks& m) {
  if (IsWildcardText(text, m.mPositionErrorWildcard)) return kErrorKeep;
  // An empty field still contains its separator, so that text alone also counts as blank.
  if (IsBlankText(text) || WithoutBlanks(text) == QString(m.mSeparator)) return 0.0;
  double v = 0;
  return NumberFromText(text, m.mSeparator, v) && v >= 0 ? v : kPositionErrorInvalid;
}

QString DriftText(double driftPerDay, const TSingleDriftFieldMasks& m) {
  // The negated test sends NaN to the wildcard as well.
  if (!(driftPerDay > -99999.0)) return m.mDriftWildcard;
  return Printf("%9.4f", m.mPerMonth ? driftPerDay * 30.0 : driftPerDay, m.mSeparator);
}

double DriftFromText(const QString& text, const TSingleDriftFieldMasks& m) {
  if (IsWildcardText(text, m.mDriftWildcard)) return kValueKeep;
  double v = 0;
  // The limit applies to the number as typed, before the division, because it mirrors the four
  // places of the mask. With a monthly unit 45 is accepted and stored as 1.5 per day.
  if (!NumberFromText(text, m.mSeparator, v) || !(std::fabs(v) < 10000.0)) return kValueInvalid;
  return m.mPerMonth ? v / 30.0 : v;
}

QString DriftErrorText(double errorPerDay, const TSingleDriftFieldMasks& m) {
  if (errorPerDay < 0) return m.mDriftErrorWildcard;
  if (errorPerDay == 0) return m.mDriftErrorBlank;
  return Printf("%7.4f", m.mPerMonth ? errorPerDay * 30.0 : errorPerDay, m.mSeparator);
}

double DriftErrorFromText(const QString& text, const TSingleDriftFieldMasks& m) {
  if (IsWildcardText(text, m.mDriftErrorWildcard)) return kErrorKeep;
  if (IsBlankText(text) || WithoutBlanks(text) == QString(m.mSeparator)) return 0.0;
  double v = 0;
  // Unlike a drift, an error must not be negative. It has its own invalid marker, because negative
  // values otherwise serve as the sign to keep.
  if (!NumberFromText(text, m.mSeparator, v) || v < 0) return kDriftErrorInvalid;
  return m.mPerMonth ? v / 30.0 : v;
}

QString CountText(int count) {
  if (count == kCountKeep) return QLatin1String(kSingleDriftCountWildcard);
  // Zero shows as an empty field, and CountFromText turns an empty field back into 0.
  return count > 0 ? QString::number(count) : QString();
}

int CountFromText(const QString& text) {
  const QString t = WithoutBlanks(text);
  if (t == QLatin1String(kSingleDriftCountWildcard)) return kCountKeep;
  if (t.isEmpty()) return 0;
  bool ok = false;
  const int v = t.toInt(&ok);
  // A typed "0" is invalid; no count is expressed by leaving the field empty.
  return ok && v >= 1 ? v : kCountInvalid;
}

QString DriftSystemText(int system) { return SystemText(system); }

int DriftSystemFromText(const QString& text) {
  const QString t = text.trimmed();
  if (t == QLatin1String("*")) return kSystemKeep;
  bool ok = false;
  const int v = t.toInt(&ok);
  // Text that is no number gives 0, the same result as a typed 0.
  return ok ? v : 0;
}

TDateTimeTexts ReferenceTimeTexts(double jd, const TClassConfig& config) {
  // A valid date is tested first, then the keep marker; whatever is left, such as 0.0, shows as a
  // blank field.
  if (TClassClipboardDriftData::isJulianDateValid(jd)) return {config.GetDatumStr(jd), config.GetUTStr(jd)};
  if (jd == kDateKeep) return {config.GetDateWildCardMask(), config.GetUTWildCardMask()};
  return {config.GetDateBlankMask(), config.GetUTBlankMask()};
}

double ReferenceTimeFromTexts(const QString& date, const QString& ut, const TClassConfig& config) {
  // Both fields must show their wildcard to keep the stored times; a wildcard in one of them goes
  // on to parsing.
  if (IsWildcardText(date, config.GetDateWildCardMask()) && IsWildcardText(ut, config.GetUTWildCardMask()))
    return kDateKeep;
  double day = 0, time = 0;
  if (!config.GetJD_FromDatumStr(date, day, true, false) || !config.GetJD_FromUTStr(ut, time)) return 0.0;
  // The date gives the day and the time field its fraction. Failure of either part returned 0.0
  // above, the value for no date.
  return day + time;
}

QString DayText(double jd, const TClassConfig& config) {
  if (TClassClipboardDriftData::isJulianDateValid(jd)) return config.GetDatumStr(jd);
  return jd == kDateKeep ? config.GetDateWildCardMask() : config.GetDateBlankMask();
}

double DayFromText(const QString& date, const TClassConfig& config) {
  if (IsWildcardText(date, config.GetDateWildCardMask())) return kDateKeep;
  double day = 0;
  return config.GetJD_FromDatumStr(date, day, true, false) ? day : 0.0;
}

TStringID SingleDriftErrorMessage(const TObjectErrorCodes& errors) {
  // The order is the priority of the messages: with errors in both L0 and B0, the one for L0 is
  // returned. A code without an entry here ends as the no-error text.
  static const std::pair<TObjectErrorCode, TStringID> order[] = {
      {_ecFileError, _ObjectcodeError_DataFile},
      {_ecObjectCodeError, _ObjectcodeError_ObjectCode},
      {_ecRegionCodeError, _ObjectcodeError_RegionCode},
      {_ecLongErrorError, _ObjectcodeError_LongError},
      {_ecLatErrorError, _ObjectcodeError_LatError},
      {_ecSystemError, _ObjectcodeError_System},
      {_ecL0Error, _DriftDataError_L0},
      {_ecLongDriftError, _DriftDataError_LongDrift},
      {_ecLongDriftErrorError, _DriftDataError_LongDriftError},
      {_ecLongRefJDError, _DriftDataError_LongRefJD},
      {_ecLongMinJDError, _DriftDataError_LongMinJD},
      {_ecLongMaxJDError, _DriftDataError_LongMaxJD},
      {_ecLongDriftRecordsError, _DriftDataError_LongDriftRecords},
      {_ecB0Error, _DriftDataError_B0},
      {_ecLatDriftError, _DriftDataError_LatDrift},
      {_ecLatDriftErrorError, _DriftDataError_LatDriftError},
      {_ecLatRefJDError, _DriftDataError_LatRefJD},
      {_ecLatMinJDError, _DriftDataError_LatMinJD},
      {_ecLatMaxJDError, _DriftDataError_LatMaxJD},
      {_ecLatDriftRecordsError, _DriftDataError_LatDriftRecords},
      {_ecObjectRegionError, _ObjectcodeError_ObjectRegion},
      {_ecRegionSystemError, _ObjectcodeError_RegionSystem},
      {_ecRegionLatitude, _ObjectcodeError_RegionLatitude},
      {_ecLongMaxIsLessThanMinJDError, _DriftDataError_LongMaxIsLessThanMinJD},
      {_ecLatMaxIsLessThanMinJDError, _DriftDataError_LatMaxIsLessThanMinJD},
      {_ecNoValidDriftData, _DriftDataError_NoValidDriftData},
  };
  for (const auto& [code, id] : order) {
    if (errors.Contains(code)) return id;
  }
  return _ObjectcodeError_NoError;
}

// ---------------------------------------------------------------- selections

std::unique_ptr<TClassClipboardDriftData> MergeSelectionSet(TPlanet body,
                                                            const std::vector<const TClassClipboardDriftData*>& records,
                                                            TSingleDriftEditState& state) {
  // The first non-null record is copied whole and the others are compared with the result so far.
  // An empty list gives a newly constructed record with both state flags true.
  auto merged = std::make_unique<TClassClipboardDriftData>(body);
  state.mLongDriftStateIsForAllRecords = true;
  state.mLatDriftStateIsForAllRecords = true;
  bool first = true;
  for (const TClassClipboardDriftData* r : records) {
    if (!r) continue;
    if (first) {
      merged->CopyData(*r);
      first = false;
      continue;
    }
    TClipboardDriftData& m = merged->mData;
    const TClipboardDriftData& n = r->mData;
    const QString code = MergeObjectCodes(m.mObject.Text(), n.mObject.Text());
    // The comparison uses the padded form, so that trailing blanks alone do not count as a change
    // of the code.
    if (code != Padded(m.mObject.Text(), kObjectCodeCapacity)) m.mObject.SetText(code);
    if (m.mRegion.Text() != n.mRegion.Text()) m.mRegion.SetText(QStringLiteral("**"));
    // Once a marker is set it stays, since later ordinary values differ from it too: longitudes
    // 10, 20 and 10 end as the marker, although the last equals the first.
    auto value = [](double& v, double other, double tolerance, double marker) {
      if (Differs(v, other, tolerance)) v = marker;
    };
    value(m.mL0, n.mL0, kAngleTolerance, kValueKeep);
    value(m.mB0, n.mB0, kAngleTolerance, kValueKeep);
    value(m.mDriftL_DegPerDay, n.mDriftL_DegPerDay, kDriftTolerance, kValueKeep);
    value(m.mDriftB_DegPerDay, n.mDriftB_DegPerDay, kDriftTolerance, kValueKeep);
    value(merged->mData2.mErrorL0, r->mData2.mErrorL0, kAngleTolerance, kErrorKeep);
    value(merged->mData2.mErrorB0, r->mData2.mErrorB0, kAngleTolerance, kErrorKeep);
    value(merged->mData2.mErrorDriftL_DegPerDay, r->mData2.mErrorDriftL_DegPerDay, kDriftTolerance, kErrorKeep);
    value(merged->mData2.mErrorDriftB_DegPerDay, r->mData2.mErrorDriftB_DegPerDay, kDriftTolerance, kErrorKeep);
    // The dates are held as pointers into the merged record, so that the loop can write the marker
    // back; the other record's dates are plain values.
    for (auto [a, b] : std::initializer_list<std::pair<double*, double>>{{&m.mJD0L, n.mJD0L},
                                                                         {&m.mJDminL, n.mJDminL},
                                                                         {&m.mJDmaxL, n.mJDmaxL},
                                                                         {&m.mJD0B, n.mJD0B},
                                                                         {&m.mJDminB, n.mJDminB},
                                                                         {&m.mJDmaxB, n.mJDmaxB}}) {
      value(*a, b, kDateTolerance, kDateKeep);
    }
    if (m.mSystem != n.mSystem) m.mSystem = kSystemKeep;
    if (merged->getDescription() != r->getDescription()) merged->mData3.mDescription_WIDE.SetText(QStringLiteral("*"));
    int32_t& longCount = merged->mData4.mNumberOfLongDriftRecords;
    int32_t& latCount = merged->mData4.mNumberOfLatDriftRecords;
    if (longCount != r->mData4.mNumberOfLongDriftRecords) longCount = kCountKeep;
    if (latCount != r->mData4.mNumberOfLatDriftRecords) latCount = kCountKeep;
    // The merged record keeps the validity of the first record. A false flag tells
    // ApplyEditedRecord to leave the validity of the stored records alone.
    if ((m.mLongValid != 0) != (n.mLongValid != 0)) state.mLongDriftStateIsForAllRecords = false;
    if ((m.mLatValid != 0) != (n.mLatValid != 0)) state.mLatDriftStateIsForAllRecords = false;
  }
  return merged;
}

namespace {

// One drift's values of the edited record applied to a stored record.
struct TDriftPart {
  // The pointers lead into the record itself, so writing through them changes it, and it must
  // outlive the part.
  double *value, *drift, *error, *driftError, *jd0, *jdMin, *jdMax;
  int32_t* count;
  bool valueChanged, driftChanged, errorChanged, driftErrorChanged, jd0Changed, jdMinChanged, jdMaxChanged;
};

// The list is matched to the fields of TDriftPart by position. Two swapped pointers of the same
// type would compile and silently mix up values.
TDriftPart LongPart(TClassClipboardDriftData& r, const TSingleDriftChangedFlags& c) {
  return {&r.mData.mL0,
          &r.mData.mDriftL_DegPerDay,
          &r.mData2.mErrorL0,
          &r.mData2.mErrorDriftL_DegPerDay,
          &r.mData.mJD0L,
          &r.mData.mJDminL,
          &r.mData.mJDmaxL,
          &r.mData4.mNumberOfLongDriftRecords,
          c.mL0,
          c.mDL,
          c.mL0Error,
          c.mDLError,
          c.mJD0L,
          c.mJDminL,
          c.mJDmaxL};
}

// The same order as in LongPart, with the latitude members; a field added to the struct needs an
// entry in both.
TDriftPart LatPart(TClassClipboardDriftData& r, const TSingleDriftChangedFlags& c) {
  return {&r.mData.mB0,
          &r.mData.mDriftB_DegPerDay,
          &r.mData2.mErrorB0,
          &r.mData2.mErrorDriftB_DegPerDay,
          &r.mData.mJD0B,
          &r.mData.mJDminB,
          &r.mData.mJDmaxB,
          &r.mData4.mNumberOfLatDriftRecords,
          c.mB0,
          c.mDB,
          c.mB0Error,
          c.mDBError,
          c.mJD0B,
          c.mJDminB,
          c.mJDmaxB};
}

// newlyOn: the record gets this drift by the edit, so it has no own values to
// keep and takes what the window shows.
void ApplyPart(const TDriftPart& e, const TDriftPart& s, TSingleDriftApplyRules rules, bool newlyOn) {
  const bool check = rules == TSingleDriftApplyRules::Check;
  // Check takes over every value that is no marker, so that the whole edited state is tested. Save
  // takes what was changed, plus everything for a drift that was just switched on.
  auto take = [&](bool changed) { return check || changed || newlyOn; };
  // Markers fail these range tests, so a stored value survives wherever the window shows a
  // wildcard.
  if (*e.value > -99999.0 && take(e.valueChanged)) *s.value = *e.value;
  if (*e.drift > -99999.0 && take(e.driftChanged)) *s.drift = *e.drift;
  if (*e.error >= 0 && take(e.errorChanged)) *s.error = *e.error;
  if (*e.driftError >= 0 && take(e.driftErrorChanged)) *s.driftError = *e.driftError;
  for (auto [edited, stored, changed] : std::initializer_list<std::tuple<double, double*, bool>>{
           {*e.jd0, s.jd0, e.jd0Changed}, {*e.jdMin, s.jdMin, e.jdMinChanged}, {*e.jdMax, s.jdMax, e.jdMaxChanged}}) {
    const bool valid = TClassClipboardDriftData::isJulianDateValid(edited);
    // Check also copies 0.0, so that a date left blank reaches the validity test. Save copies
    // valid dates alone, and a blank one leaves the stored date in place.
    if (check ? (valid || edited == 0.0) : (valid && take(changed))) *stored = edited;
  }
  // No changed flag is consulted for the count. Negative counts are skipped under both rules, and
  // Save also skips those above 999999.
  if (check ? *e.count >= 0 : (*e.count >= 0 && *e.count <= 999999)) *s.count = *e.count;
}

}  // namespace

void ApplyEditedRecord(const TClassClipboardDriftData& edited, const TSingleDriftEditState& state,
                       TSingleDriftApplyRules rules, TClassClipboardDriftData& stored) {
  // Read before the flags below are overwritten; afterwards a drift that was just switched on
  // could not be told from one the record already had.
  const bool hadLong = stored.isLongDriftValid(), hadLat = stored.isLatDriftValid();
  if (state.mLongDriftStateIsForAllRecords) stored.mData.mLongValid = edited.mData.mLongValid;
  if (state.mLatDriftStateIsForAllRecords) stored.mData.mLatValid = edited.mData.mLatValid;
  const QString own = stored.mData.mObject.Text();
  const QString code = ApplyObjectCode(edited.mData.mObject.Text(), own);
  // ApplyObjectCode combines the edited code with the record's own one, so records of a selection
  // can end with different codes.
  if (code != Padded(own, kObjectCodeCapacity)) stored.mData.mObject.SetText(code);
  const QString region = edited.mData.mRegion.Text();
  // "**" is what the merge stores for differing regions, so it leaves the record's own region
  // alone.
  if (region != QLatin1String("**") && region != stored.mData.mRegion.Text()) stored.mData.mRegion.SetText(region);
  // The edited record is only read; the parts point into a copy for the pointers' sake.
  TClassClipboardDriftData e(edited.GetPlanet());
  e.CopyData(edited);
  // This is the validity after the edit: a drift switched off keeps its old numbers in the record.
  // The system is taken over together with a valid longitude drift.
  if (stored.isLongDriftValid()) {
    if (e.mData.mSystem != kSystemKeep) stored.mData.mSystem = e.mData.mSystem;
    ApplyPart(LongPart(e, state.mChanged), LongPart(stored, state.mChanged), rules, !hadLong);
  }
  if (stored.isLatDriftValid()) ApplyPart(LatPart(e, state.mChanged), LatPart(stored, state.mChanged), rules, !hadLat);
  const QString description = edited.getDescription();
  // A lone "*" is the merge's sign for differing descriptions and is not stored; other texts are
  // cut to 64 characters.
  if (description.trimmed() != QLatin1String("*") && description != stored.getDescription())
    stored.mData3.mDescription_WIDE.SetText(description.left(64));
}

bool DerivedRegionCode(const TClassClipboardDriftData& record, QString& region) {
  const TPlanet body = record.GetPlanet();
  // The name is taken from the fourth to the ninth character of the object code.
  const QString fromCode = record_regions::NamedObjectRegion(body, record.mData.mObject.Text().mid(3, 6));
  QString fromLatitude;
  if (record.isLatDriftValid() && record_regions::RegionFromLatitude(body, record.mData.mB0, fromLatitude)) {
    const TClassObjectPositionSelection carrier(body, _PlanetEarth);
    // The latitude decides, but if the region of the name is equivalent to it, the name's own code
    // is used.
    region = !fromCode.isEmpty() && carrier.IsAeuqivalentRegionCode(fromLatitude, fromCode) ? fromCode : fromLatitude;
    return true;
  }
  if (fromCode.isEmpty()) return false;
  region = fromCode;
  return true;
}

// ---------------------------------------------------------------- the edit of one file

TSingleDriftEditor::TSingleDriftEditor(TPlanet body, TDialogEditSingleDriftHandleType type, const QString& fileName,
                                       TClassClipboardDriftData& record, int insertBefore)
    : mBody(body),
      mHandleType(type),
      mFile(std::make_unique<TClassSingleDriftFile>(body, fileName, false, false)),
      mEdited(&record) {
  // An insert goes before the given record; the other types start at the file's length, the
  // position after the last record.
  mRecordNumberToEdit =
      type == TDialogEditSingleDriftHandleType::_InsertRecordInFile ? insertBefore : mFile->GetLength();
  // A snapshot of the record before any edit, from which Save restores the values the user did not
  // change. mEdited points to the caller's record, which must outlive the editor.
  mOriginal = std::make_unique<TClassClipboardDriftData>(body);
  mOriginal->CopyData(record);
}

TSingleDriftEditor::TSingleDriftEditor(TPlanet body, const QString& fileName, const TClassSelectionList& selection)
    : mBody(body),
      mHandleType(TDialogEditSingleDriftHandleType::_EditSelectionSetFromFile),
      mFile(std::make_unique<TClassSingleDriftFile>(body, fileName, false, false)) {
  // Must come before ReadSelection, which walks mSelectionSet.
  mSelectionSet.CopyFrom(selection);
  int32_t minIndex = -1, maxIndex = -1;
  selection.GetMinMaxRange(minIndex, maxIndex);
  // A selection of a single record keeps its index; several records have no common number and give
  // -1.
  mRecordNumberToEdit = minIndex == maxIndex ? minIndex : -1;
  std::vector<int> indices;
  ReadSelection(mSelected, indices, mSelectedUnreadable);
  std::vector<const TClassClipboardDriftData*> read;
  for (const auto& r : mSelected) read.push_back(r.get());
  // The merged record belongs to the editor through mLocal, and mEdited points to it. This fills
  // mState too, which ApplyEditedRecord needs later.
  mLocal = MergeSelectionSet(body, read, mState);
  mEdited = mLocal.get();
  mOriginal = std::make_unique<TClassClipboardDriftData>(body);
  mOriginal->CopyData(*mEdited);
}

// records and indices stay parallel: an unreadable record is entered in neither. The result is
// then false, yet the readable ones remain in the lists.
bool TSingleDriftEditor::ReadSelection(std::vector<std::unique_ptr<TClassClipboardDriftData>>& records,
                                       std::vector<int>& indices, bool& anyUnreadable) {
  records.clear();
  indices.clear();
  anyUnreadable = false;
  if (!mFile->IsValid() || !mFile->OpenSingleDriftFileForRead()) {
    anyUnreadable = true;
    return false;
  }
  ForEachSelectedIndex(mSelectionSet, [&](int32_t index) {
    auto r = mFile->GetSingleDriftRecord(index);
    if (!r) {
      anyUnreadable = true;
    } else {
      records.push_back(std::move(r));
      indices.push_back(index);
    }
    return true;
  });
  mFile->CloseSingleDriftFile();
  return !anyUnreadable;
}

bool TSingleDriftEditor::CheckSelection(const std::vector<std::unique_ptr<TClassClipboardDriftData>>& records,
                                        bool anyUnreadable, TObjectErrorCodes& errors) const {
  errors.Clear();
  // One unreadable record blocks the whole selection, so that an edit is not applied to a part of
  // it.
  if (anyUnreadable || records.empty()) {
    errors.Include(_ecFileError);
    return false;
  }
  // The edit is tried on a scratch copy that is refilled for each record, so the records
  // themselves stay as read. The first invalid one ends the loop, and errors describes that one.
  TClassClipboardDriftData applied(mBody);
  for (const auto& r : records) {
    applied.CopyData(*r);
    ApplyEditedRecord(*mEdited, mState, TSingleDriftApplyRules::Check, applied);
    if (!applied.isValid(errors)) return false;
  }
  return true;
}

bool TSingleDriftEditor::CheckData(TObjectErrorCodes& errors) const {
  if (mHandleType != TDialogEditSingleDriftHandleType::_EditSelectionSetFromFile) return mEdited->isValid(errors);
  // Uses the records read in the constructor or kept by the last successful save; Save itself
  // reads the file again.
  return CheckSelection(mSelected, mSelectedUnreadable, errors);
}

TSingleDriftEditor::TSaveResult TSingleDriftEditor::Save() {
  TObjectErrorCodes errors;
  if (!mFile->IsValid()) return TSaveResult::Failed;
  if (mHandleType == TDialogEditSingleDriftHandleType::_EditSelectionSetFromFile) {
    std::vector<std::unique_ptr<TClassClipboardDriftData>> records;
    std::vector<int> indices;
    bool unreadable = false;
    // The records are read anew, so the edit is applied to what the file holds now rather than to
    // what it held when the editor was created.
    ReadSelection(records, indices, unreadable);
    // All records are checked before the first one is changed, so a failure here leaves the file
    // unwritten.
    if (!CheckSelection(records, unreadable, errors)) return TSaveResult::Failed;
    std::vector<std::pair<int, TClassClipboardDriftData*>> replaced;
    for (size_t i = 0; i < records.size(); ++i) {
      ApplyEditedRecord(*mEdited, mState, TSingleDriftApplyRules::Save, *records[i]);
      replaced.emplace_back(indices[i], records[i].get());
    }
    // The -1 and the null pointer mean that nothing is inserted; the listed records are replaced
    // in one rewrite.
    const bool ok = mFile->RewriteSingleDriftRecords(replaced, -1, nullptr);
    // Kept after a successful rewrite alone, so that CheckData goes on with the saved state and a
    // failed save leaves the old one.
    if (ok) mSelected = std::move(records);
    return ok ? TSaveResult::SelectionSaved : TSaveResult::Failed;
  }
  if (mHandleType == TDialogEditSingleDriftHandleType::_AddRecordFromDriftComputation) {
    // A computed drift keeps its full precision where the user typed nothing.
    const TSingleDriftChangedFlags& c = mState.mChanged;
    const TClassClipboardDriftData& o = *mOriginal;
    TClassClipboardDriftData& e = *mEdited;
    // A value read back from its field is rounded to the digits shown: a drift of 0.123456 per day
    // would return as 0.1235. Dates and counts are not restored.
    if (!c.mL0) e.mData.mL0 = o.mData.mL0;
    if (!c.mL0Error) e.mData2.mErrorL0 = o.mData2.mErrorL0;
    if (!c.mDL) e.mData.mDriftL_DegPerDay = o.mData.mDriftL_DegPerDay;
    if (!c.mDLError) e.mData2.mErrorDriftL_DegPerDay = o.mData2.mErrorDriftL_DegPerDay;
    if (!c.mB0) e.mData.mB0 = o.mData.mB0;
    if (!c.mB0Error) e.mData2.mErrorB0 = o.mData2.mErrorB0;
    if (!c.mDB) e.mData.mDriftB_DegPerDay = o.mData.mDriftB_DegPerDay;
    if (!c.mDBError) e.mData2.mErrorDriftB_DegPerDay = o.mData2.mErrorDriftB_DegPerDay;
  }
  // The validity test comes first, so an invalid record does not get as far as opening the file
  // for writing.
  if (!mEdited->isValid(errors) || !mFile->OpenSingleDriftFileForWrite()) return TSaveResult::Failed;
  int found = -1;
  mFile->DriftDataExist(*mEdited, found);
  bool ok = false;
  TSaveResult result = TSaveResult::Failed;
  // A matching record in the file is replaced whatever the handle type, so an insert or an append
  // does not create a duplicate.
  if (found >= 0) {
    ok = mFile->RewriteSingleDriftRecords({{found, mEdited}}, -1, nullptr);
    result = TSaveResult::Replaced;
  } else if (mHandleType == TDialogEditSingleDriftHandleType::_InsertRecordInFile) {
    ok = mFile->RewriteSingleDriftRecords({}, mRecordNumberToEdit, mEdited);
    result = TSaveResult::Inserted;
  } else {
    // The current length is asked here instead of using mRecordNumberToEdit, so the record lands
    // at the end of the file as it is now.
    ok = mFile->RewriteSingleDriftRecords({}, mFile->GetLength(), mEdited);
    result = TSaveResult::Appended;
  }
  mFile->CloseSingleDriftFile();
  // result was set before the outcome was known, so ok decides whether it counts.
  return ok ? result : TSaveResult::Failed;
}

bool TSingleDriftEditor::ChangeFile(const QString& fileName, TPlanet& fileBody) {
  fileBody = _Unknown;
  // The new file is opened beside the old one, and mFile changes once it proves valid. After a
  // failure the editor goes on with its old file, and fileBody names the body of the rejected one
  // or stays _Unknown.
  auto file = std::make_unique<TClassSingleDriftFile>(mBody, fileName, false, true);
  if (!file->IsValid()) {
    if (!ReadDriftFileBody(TDriftFileKind::SingleDrifts, fileName, fileBody)) fileBody = _Unknown;
    return false;
  }
  mFile = std::move(file);
  // The old position belonged to the other file, so it moves to the end of the new one.
  mRecordNumberToEdit = mFile->GetLength();
  return true;
}

// The position is reset to the end along with the reload, so an insert position chosen earlier is
// lost.
void TSingleDriftEditor::ReloadFile() {
  mFile->ReadFileData();
  mRecordNumberToEdit = mFile->GetLength();
}
