// The configuration as the service of texts in the user's language: texts by
// ID, names of bodies, moons, days and months, and the forms in which dates,
// times and geographic coordinates are shown, typed and read back.

#include "settings/config.h"

#include "base/system_helpers.h"
#include "numerics/julian_date.h"
#include "platform/format_settings.h"
#include "records/object_position.h"
#include "settings/config_selection.h"

#include <cmath>
#include <cstdlib>

namespace {

// The platform's separators are asked for again at each call, so a text built later follows a
// change of the system settings.
QString DS() { return QString(platform::DateSeparator()); }
QString TS() { return QString(platform::TimeSeparator()); }
QString DP() { return QString(platform::DecimalSeparator()); }

// printf-style formatting of a format text that may hold the locale's separators.
template <typename... Args>
QString Fmt(const QString& format, Args... args) {
  // QString::asprintf takes its format as UTF-8, so the format is converted to UTF-8 first and a
  // separator outside ASCII survives. The arguments must match the format's conversions in number
  // and type; nothing checks this when the format is built at run time.
  return QString::asprintf(format.toUtf8().constData(), args...);
}

// The precision pads with zeros, not blanks: 7 gives "07". Larger numbers keep all their digits.
QString TwoDigits(int value) { return QString::asprintf("%.2d", value); }

// An integer text as the class library reads it: leading blanks, an optional
// sign, then digits only.
bool ToInt(const QString& text, int& value) {
  // Only leading blanks are skipped: "  12" gives 12, while "12 " and "1 2" fail.
  int i = 0;
  while (i < text.size() && text.at(i) == QLatin1Char(' ')) ++i;
  const QString rest = text.mid(i);
  int start = 0;
  if (!rest.isEmpty() && (rest.at(0) == QLatin1Char('+') || rest.at(0) == QLatin1Char('-'))) start = 1;
  // An empty or blank text, or a sign alone, is no number. value is left untouched here.
  if (start >= rest.size()) return false;
  for (int k = start; k < rest.size(); ++k) {
    if (rest.at(k) < QLatin1Char('0') || rest.at(k) > QLatin1Char('9')) return false;
  }
  // Only digits are left by now, so the conversion can fail only when the number does not fit an
  // int; value is then 0.
  bool ok = false;
  value = rest.toInt(&ok, 10);
  return ok;
}

enum class TLanguageGroup { English, French, German, PortugueseSpanish, Asian, Other };

// Languages sharing the same letters in date and time masks form one group. An unlisted language
// becomes Other, for which the date, time and heading texts have their own fallback.
TLanguageGroup GroupOf(int language) {
  switch (language) {
    case _ENGLISH: return TLanguageGroup::English;
    case _FRENCH: return TLanguageGroup::French;
    case _GERMAN: return TLanguageGroup::German;
    case _PORTUGESE:
    case _SPANISH: return TLanguageGroup::PortugueseSpanish;
    case _JAPANESE:
    case _CHINESE_SIMP:
    case _CHINESE_TRAD: return TLanguageGroup::Asian;
    default: return TLanguageGroup::Other;
  }
}

}  // namespace

// ---------------------------------------------------------------- texts

QString TClassConfig::GetIDString(TStringID id) const {
  TClassLanguage* language = GetLanguageObject();
  // Without a language object the caller still gets a visible placeholder instead of a null
  // access.
  if (!language) return QStringLiteral("?");
  return language->GetIDString(id, mGlobalData.mSprache);
}

QString TClassConfig::GetIDStringWithoutUnderline(TStringID id) const {
  QString text = GetIDString(id);
  // Every ampersand goes, a doubled one included, so this suits texts in which it only marks the
  // shortcut letter.
  text.remove(QLatin1Char('&'));
  return text;
}

QString TClassConfig::GetMainCaptionStr(int planet) const {
  return GetIDString(_MainCaptionStrTaliskor) + PlanetName(planet, false);
}

QString TClassConfig::PlanetName(int planet, bool fixDigits) const {
  // The text ID is the first name's ID plus the body number, so the name IDs must stand in the
  // order of the bodies. The range check keeps the sum from reaching unrelated texts; outside it
  // the name is empty.
  if (planet < _Sun || planet > _Pluto) return QString();
  const QString name = GetIDString(TStringID(_EphFnktNameSonne + planet));
  // With fixDigits the text keeps its padding blanks, for use in columns of fixed width.
  return fixDigits ? name : name.trimmed();
}

QString TClassConfig::MondName(int planet, int mond) const {
  // Moons count from 1, and the name IDs of one body must follow each other without a gap. A body
  // without named moons leaves first at -1 and gets an empty name.
  int first = -1;
  int count = 0;
  switch (planet) {
    case _Mars:
      first = _MarsMond1Name;
      count = 2;
      break;
    case _Jupiter:
      first = _JupiterMond1Name;
      count = 4;
      break;
    case _Saturn:
      first = _SaturnMond1Name;
      count = 8;
      break;
    case _Uranus:
      first = _UranusMond1Name;
      count = 5;
      break;
    case _Neptune:
      first = _NeptunMond1Name;
      count = 1;
      break;
    default: break;
  }
  // Saturn's moon 8 is the last one accepted and reads ID first + 7; moon 9 would run into
  // whatever ID comes next.
  if (first < 0 || mond < 1 || mond > count) return QString();
  return GetIDString(TStringID(first + mond - 1));
}

bool TClassConfig::IsOtherPlanet(int planet) const {
  return planet != mGlobalData.mApplicationPlanet && planet != _Unknown;
}

QString TClassConfig::_EphFnktWeekDayStr(int dayOfWeek) const {
  // Day 1 is Monday, the numbering _EphDayOfWeek returns.
  if (dayOfWeek < 1 || dayOfWeek > 7) return QStringLiteral("?");
  return GetIDString(TStringID(_Monday + dayOfWeek - 1));
}

QString TClassConfig::_EphFnktWeekDayStrShort(int dayOfWeek) const {
  if (dayOfWeek < 1 || dayOfWeek > 7) return QStringLiteral("?");
  return GetIDString(TStringID(_Monday_Short + dayOfWeek - 1));
}

QString TClassConfig::_EphFnktMonthStr(int month) const {
  if (month < 1 || month > 12) return QStringLiteral("?");
  return GetIDString(TStringID(_January + month - 1));
}

QString TClassConfig::_EphFnktMonthStrEnglish(int month) const {
  TClassLanguage* language = GetLanguageObject();
  if (month < 1 || month > 12 || !language) return QStringLiteral("?");
  // The language is passed explicitly, so the result does not depend on the one the user has set.
  return language->GetIDString(TStringID(_January + month - 1), _ENGLISH);
}

QString TClassConfig::_EphFnktMonthStrShort(int month) const {
  if (month < 1 || month > 12) return QStringLiteral("?");
  return GetIDString(TStringID(_January_Short + month - 1));
}

int TClassConfig::_EphDayOfWeek(double jd) {
  // A Julian day starts at noon, so half a day is added to make the number change at midnight. JD
  // 2451545.0 (1 January 2000) gives 2451545 % 7 = 5, plus 1 = 6, Saturday. The result stays
  // within 1 to 7 for jd of zero or more, as % keeps the sign of its left side.
  const int64_t whole = int64_t(std::trunc(jd + 0.5));
  return int(whole % 7) + 1;
}

QString TClassConfig::_EphFnktAzimutStr(int azimutSection) const {
  // Sixteen sections run from south through west, north and east. South stands at both 0 and 16,
  // so that an azimuth just below 360 degrees, which rounds up to section 16, needs no wrapping.
  static const TStringID kSections[17] = {_Azimuth_South,          _Azimuth_SouthSouthWest, _Azimuth_SouthWest,
                                          _Azimuth_WestSouthWest,  _Azimuth_West,           _Azimuth_WestNorthWest,
                                          _Azimuth_NorthWest,      _Azimuth_NorthNorthWest, _Azimuth_North,
                                          _Azimuth_NorthNorthEast, _Azimuth_NorthEast,      _Azimuth_EastNorthEast,
                                          _Azimuth_East,           _Azimuth_EastSouthEast,  _Azimuth_SouthEast,
                                          _Azimuth_SouthSouthEast, _Azimuth_South};
  if (azimutSection < 0 || azimutSection > 16) return QStringLiteral("?");
  return GetIDString(kSections[azimutSection]);
}

QString TClassConfig::AzimutStr(double azimut) const {
  // Each section is 22.5 degrees wide and centred on its direction, hence the half width added
  // before the division. Azimuth 90 gives 101.25 / 22.5 = 4.5, section 4, west; 350 gives 16.06,
  // section 16, south again.
  const double section = std::trunc((azimut + 11.25) / 22.5);
  // Converting NaN, an infinity or a huge number to int is undefined, so these stop here. The
  // values -1 and 17 pass, but _EphFnktAzimutStr answers them with "?".
  if (!std::isfinite(section) || section < -1.0 || section > 17.0) return QStringLiteral("?");
  return _EphFnktAzimutStr(int(section));
}

QString TClassConfig::GetSortingCriterionDescription(TSortingCriterion criterion) const {
  switch (criterion) {
    case _scNoCriterion: return GetIDString(_DlgSortierung_scNoCriterion);
    case _scJD: return GetIDString(_DlgSortierung_scJD);
    case _scLatitude:
      // The wording for latitude depends on the program's current body, so the text must be
      // fetched again when that body changes.
      return GetIDString(mGlobalData.mApplicationPlanet == _Jupiter || mGlobalData.mApplicationPlanet == _Saturn
                             ? _DlgSortierung_scLatitude
                             : _DlgSortierung_scLatitudea);
    case _scRegionCode: return GetIDString(_DlgSortierung_scRegionCode);
    case _scObjectCode: return GetIDString(_DlgSortierung_scObjectCode);
    case _scLongitude: return GetIDString(_DlgSortierung_scLongitude);
    case _scSystem: return GetIDString(_DlgSortierung_scSystem);
    case _scMeasurer: return GetIDString(_DlgSortierung_scMeasurer);
    case _scColourChannel: return GetIDString(_DlgSortierung_scColourChannel);
    case _scObserverCode: return GetIDString(_DlgSortierung_scObserverCode);
  }
  return QString();
}

QString TClassConfig::GetObservingPlaceDescription(TObservingPlace observingPlace) {
  return observingPlace == _SpaceCraftNewHorizons ? QStringLiteral("(New Horizons)") : QString();
}

uint16_t TClassConfig::GetFunctionKey(TKeyID id) {
  // The keys that type "+" and "-" on the main block (VK_OEM_PLUS and
  // VK_OEM_MINUS): the same virtual keys on the usual layouts.
  switch (id) {
    case _DlgMeasurementZoomIncKey: return 107;
    case _DlgMeasurementZoomIncKeyExt: return 187;
    case _DlgMeasurementZoomDecKey: return 109;
    case _DlgMeasurementZoomDecKeyExt: return 189;
  }
  // 0 stands for an ID without a key here.
  return 0;
}

TMenuLang TClassConfig::GetMenuItemShortCutLang() const {
  switch (mGlobalData.mSprache) {
    case _ENGLISH: return _mlENG;
    case _FRENCH: return _mlFRE;
    case _GERMAN: return _mlGER;
    case _PORTUGESE: return _mlPOR;
    case _SPANISH: return _mlSPA;
    case _JAPANESE: return _mlJAP;
    case _CHINESE_SIMP: return _mlCHN_SIMP;
    case _CHINESE_TRAD: return _mlCHN_TRAD;
  }
  return _mlDefault;
}

// ---------------------------------------------------------------- date and time forms

QString TClassConfig::GetDateFormatString() const {
  // The order is year, month, day in every language, and callers must pass their arguments in that
  // order. The fixed widths put the month at index 5 and the day at index 8, where
  // GetJD_FromDatumStr cuts them out.
  return QStringLiteral("%.4d") + DS() + QStringLiteral("%.2d") + DS() + QStringLiteral("%.2d");
}

QString TClassConfig::GetDateMask() const { return QStringLiteral("!9999/99/99;1; "); }

QString TClassConfig::GetDateMaskDescrWithoutBraces() const {
  // Only the letters change with the language; order and widths stay those of GetDateFormatString,
  // since the position headings also use this text as a column title.
  switch (GroupOf(mGlobalData.mSprache)) {
    case TLanguageGroup::English:
    case TLanguageGroup::Asian:
      return QStringLiteral("yyyy") + DS() + QStringLiteral("mm") + DS() + QStringLiteral("dd");
    case TLanguageGroup::French:
      return QStringLiteral("aaaa") + DS() + QStringLiteral("mm") + DS() + QStringLiteral("jj");
    case TLanguageGroup::German:
      return QStringLiteral("jjjj") + DS() + QStringLiteral("mm") + DS() + QStringLiteral("tt");
    case TLanguageGroup::PortugueseSpanish:
      return QStringLiteral("aaaa") + DS() + QStringLiteral("mm") + DS() + QStringLiteral("dd");
    case TLanguageGroup::Other: break;
  }
  return QStringLiteral("yyyy mm dd");
}

QString TClassConfig::GetDateMaskDescr() const {
  return QLatin1Char('[') + GetDateMaskDescrWithoutBraces() + QLatin1Char(']');
}

QString TClassConfig::GetDateWildCardMask() const {
  // Same widths and separators as a real date, ten characters with a one-character separator, so
  // the text can stand in place of one.
  return QStringLiteral("****") + DS() + QStringLiteral("**") + DS() + QStringLiteral("**");
}

QString TClassConfig::GetDateBlankMask() const {
  // An untouched date field. Blank month and day are accepted by GetJD_FromDatumStr, but a blank
  // year makes it fail.
  return QStringLiteral("    ") + DS() + QStringLiteral("  ") + DS() + QStringLiteral("  ");
}

QString TClassConfig::GetUTFormatString() const {
  // The last digit is a tenth of a minute, not seconds: 8 h 5.3 min reads "08:05.3" with a colon
  // and a point as separators.
  return QStringLiteral("%.2d") + TS() + QStringLiteral("%.2d") + DP() + QStringLiteral("%.1d");
}

QString TClassConfig::GetUTMask() const { return QStringLiteral("!99:99") + DP() + QStringLiteral("9;1; "); }

QString TClassConfig::GetUTSecMask() const { return QStringLiteral("!99:99:99;1; "); }

QString TClassConfig::GetUTMaskDescrWithoutBraces() const {
  // The hour and minute part is common to the groups; only the letter for the tenth of a minute
  // differs.
  const QString hm = QStringLiteral("hh") + TS() + QStringLiteral("mm") + DP();
  switch (GroupOf(mGlobalData.mSprache)) {
    case TLanguageGroup::English:
    case TLanguageGroup::Asian: return hm + QLatin1Char('t');
    case TLanguageGroup::French:
    case TLanguageGroup::PortugueseSpanish: return hm + QLatin1Char('d');
    case TLanguageGroup::German: return hm + QLatin1Char('z');
    case TLanguageGroup::Other: break;
  }
  return QStringLiteral("hh mm t");
}

QString TClassConfig::GetUTMaskDescr() const {
  return QLatin1Char('[') + GetUTMaskDescrWithoutBraces() + QLatin1Char(']');
}

QString TClassConfig::GetUTSecMaskDescr() const {
  return QStringLiteral("[hh") + TS() + QStringLiteral("mm") + TS() + QStringLiteral("ss]");
}

QString TClassConfig::GetUTWildCardMask() const {
  return QStringLiteral("**") + TS() + QStringLiteral("**") + DP() + QStringLiteral("*");
}

QString TClassConfig::GetUTBlankMask() const {
  return QStringLiteral("  ") + TS() + QStringLiteral("  ") + DP() + QStringLiteral(" ");
}

QString TClassConfig::GetUTSecBlankMask() const {
  return QStringLiteral("  ") + TS() + QStringLiteral("  ") + TS() + QStringLiteral("  ");
}

QString TClassConfig::GetDatumStr(double jd, bool useJulianCalendar) const {
  int day, month, year, hour, minute, tenth;
  // The breakdown is the one GetUTStr uses, so date and time texts of the same jd belong together
  // even where rounding to tenths touches midnight. The unused time parts are dropped.
  JDToDateTimeTenths(jd, useJulianCalendar, day, month, year, hour, minute, tenth);
  return Fmt(GetDateFormatString(), year, month, day);
}

QString TClassConfig::GetDatumStrForIntSec(double jd, bool useJulianCalendar) const {
  int day, month, year, hour, minute, second;
  // Pairs with GetUTStrForIntSec through the same breakdown. Mixing it with a time text of another
  // resolution could show a date and a time rounded differently.
  JDToDateTimeHMS(jd, useJulianCalendar, day, month, year, hour, minute, second);
  return Fmt(GetDateFormatString(), year, month, day);
}

QString TClassConfig::GetDatumStrForDblSec(double jd, bool useJulianCalendar) const {
  int day, month, year, hour, minute;
  double tenths;
  JDToDateTimeSec(jd, useJulianCalendar, day, month, year, hour, minute, tenths);
  return Fmt(GetDateFormatString(), year, month, day);
}

// The jd of 24 UT is already 0 UT of the following day. Going back 0.9 days lands at 02:24 of the
// day meant: 2451545.5, the end of 1 January 2000, becomes 2451544.6 and shows 1 January. It
// undoes the full day added by GetJD_24UT_FromDatumStr.
QString TClassConfig::GetDatumStr_24UT(double jd) const { return GetDatumStr(jd - 0.9, false); }

QString TClassConfig::GetFullDatumStr(double jd) const {
  int day, month, year, hour, minute, tenth;
  JDToDateTimeTenths(jd, false, day, month, year, hour, minute, tenth);
  return QString::asprintf("%.4d ", year) + _EphFnktMonthStrShort(month) + QString::asprintf(" %.2d", day);
}

QString TClassConfig::GetFullDatumAndDecimalDayStr(double jd) const {
  int day, month, year, hour, minute, tenth;
  JDToDateTimeTenths(jd, false, day, month, year, hour, minute, tenth);
  // The time in hours divided by 2.4 gives tenths of a day: 12:00 gives 5. A tenth of a minute is
  // 1/600 hour.
  int d = int(std::nearbyint((tenth / 600.0 + hour + minute / 60.0) / 2.4));
  // Late in the evening the tenth rounds to 10: 23:00 gives 9.58. The date then moves on and the
  // tenth becomes 0. Breaking down jd + 1 lets month and year carry too, so 31 January 23:00 shows
  // as 1 February with tenth 0.
  if (d > 9) {
    JDToDateTimeTenths(jd + 1.0, false, day, month, year, hour, minute, tenth);
    d = 0;
  }
  return QString::asprintf("%.4d ", year) + _EphFnktMonthStrShort(month) + QString::asprintf(" %.2d", day) + DP() +
         QString::number(d);
}

QString TClassConfig::GetUTStr(double jd, bool useJulianCalendar) const {
  int day, month, year, hour, minute, tenth;
  JDToDateTimeTenths(jd, useJulianCalendar, day, month, year, hour, minute, tenth);
  return Fmt(GetUTFormatString(), hour, minute, tenth);
}

QString TClassConfig::GetUTStrForIntSec(double jd, bool useJulianCalendar) const {
  int day, month, year, hour, minute, second;
  JDToDateTimeHMS(jd, useJulianCalendar, day, month, year, hour, minute, second);
  return TwoDigits(hour) + TS() + TwoDigits(minute) + TS() + TwoDigits(second);
}

QString TClassConfig::GetUTStrForDblSec(double jd, bool useJulianCalendar) const {
  int day, month, year, hour, minute;
  double tenths;
  JDToDateTimeSec(jd, useJulianCalendar, day, month, year, hour, minute, tenths);
  // The minutes are turned into whole hundredths of a second and rounded once, so a carry runs
  // through seconds into minutes and 60 seconds cannot appear. Minute 12 with 3.456 tenths is
  // 12.3456 * 6000, rounded 74074: 12 minutes, 20 seconds, 74 hundredths.
  const int a = int(std::nearbyint((minute + tenths / 10.0) * 6000.0));
  int minutes = a / 6000;
  const int seconds = (a % 6000) / 100;
  const int hundredths = a % 100;
  if (minutes >= 60) {
    // The last hundredth of an hour rounds up into the next hour, never to minute 60.
    minutes -= 60;
    ++hour;
  }
  return TwoDigits(hour) + TS() + TwoDigits(minutes) + TS() + TwoDigits(seconds) + QLatin1Char('.') +
         TwoDigits(hundredths);
}

QString TClassConfig::JD2Dat(double jd, bool mitMinuten) const {
  // A negative jd counts as no date and gives an empty text.
  if (jd < 0) return QString();
  int day, month, year, hour, minute, tenth;
  JDToDateTimeTenths(jd, false, day, month, year, hour, minute, tenth);
  QString text = GetDatumStr(jd, false);
  if (mitMinuten) {
    // The colon is fixed here, while the date part before it uses the system's separator.
    text += QString::asprintf("  %.2d:%.2d", hour, minute);
  } else {
    // The minutes are cut off, not rounded: 18:59 is shown as hour 18.
    text += QString::asprintf("  %2d ", hour) + GetIDString(_HourShortString) + QLatin1Char(' ') +
            GetIDString(_UTShortString);
  }
  return text;
}

// ---------------------------------------------------------------- parsers

bool TClassConfig::GetJD_FromUTStr(const QString& utStr, double& jd) const {
  // Cleared first, so that every failing return leaves 0 behind.
  jd = 0.0;
  const QString text = DecimalSeparatorToPoint(utStr);
  const QString hours = text.mid(0, 2);
  const QString minutes = text.mid(3, 2);
  int h = 0;
  // The character after the minutes tells the two forms apart: a colon starts whole seconds,
  // anything else is taken for the form with tenths of a minute.
  if (text.size() >= 6 && text.at(5) == QLatin1Char(':')) {
    int s = 0;
    if (!ToInt(text.mid(6, 2), s) || s < 0 || s > 59) return false;
    // The seconds were checked above, so a plain "0" fills the place of the tenths in the common
    // check.
    if (!CheckTimeStringsHMZ(hours, minutes, QStringLiteral("0"))) return false;
    bool ok = false;
    const double m = minutes.toDouble(&ok);
    if (!ToInt(hours, h) || !ok) return false;
    // The result is a fraction of a day to be added to the jd of a date at 0 UT: "06:30:36" gives
    // 6.51 / 24 = 0.27125.
    jd = (h + m / 60.0 + s / 3600.0) / 24.0;
    return true;
  }
  if (!CheckTimeStringsHMZ(hours, minutes, text.mid(6, 1))) return false;
  bool ok = false;
  // Four characters take the minutes with their tenth: "18:30.6" gives 30.6 minutes, so 18.51 / 24
  // = 0.77125.
  const double m = text.mid(3, 4).toDouble(&ok);
  if (!ToInt(hours, h) || !ok) return false;
  jd = (h + m / 60.0) / 24.0;
  return true;
}

bool TClassConfig::GetJD_FromDatumStr(const QString& datumStr, double& jd, bool useTaliskorLimits,
                                      bool useJulianCalendar) const {
  // The parts are cut at fixed columns and the separators between them are not looked at. On
  // failure jd keeps its old value, unlike in GetJD_FromUTStr.
  const QString year = datumStr.mid(0, 4);
  QString month = datumStr.mid(5, 2);
  QString day = datumStr.mid(8, 2);
  const QString blank = QStringLiteral("  ");
  // A date may be incomplete from the right: a year alone means 1 January, a year and month the
  // first of that month. A day without a month is not filled in and fails. This must precede the
  // check, which sees the completed parts.
  if (month == blank && day == blank) {
    month = day = QStringLiteral("01");
  } else if (day == blank) {
    day = QStringLiteral("01");
  }
  if (!CheckDateStrings(year, month, day, useTaliskorLimits, useJulianCalendar)) return false;
  bool okY = false, okM = false, okD = false;
  const int y = year.trimmed().toInt(&okY);
  const int m = month.trimmed().toInt(&okM);
  const int d = day.trimmed().toInt(&okD);
  if (!okY || !okM || !okD) return false;
  // Hour and minute are 0, so the result is the midnight that begins the day and ends in .5.
  jd = DateTimeToJD(y, m, d, 0, 0.0, useJulianCalendar);
  return true;
}

bool TClassConfig::GetJD_12UT_FromDatumStr(const QString& datumStr, double& jd) const {
  if (!GetJD_FromDatumStr(datumStr, jd, true, false)) return false;
  // Moves from midnight to noon of the same day: 1 January 2000 gives 2451544.5 + 0.5 = 2451545.0.
  jd += 0.5;
  return true;
}

bool TClassConfig::GetJD_24UT_FromDatumStr(const QString& datumStr, double& jd) const {
  if (!GetJD_FromDatumStr(datumStr, jd, true, false)) return false;
  // Moves to the midnight that ends the day, so a range up to this date includes the whole of it.
  // Show such a value with GetDatumStr_24UT, as GetDatumStr would name the next day.
  jd += 1.0;
  return true;
}

// ---------------------------------------------------------------- geographic coordinates

QString TClassConfig::GetGeographicLongitudeMask() const { return QStringLiteral("!#999\\ 99;1; "); }

// The star keeps the place of the sign, which TextFromAngle writes over it.
QString TClassConfig::GetGeographicLongitudeFormatString() const { return QStringLiteral("*%.3d %.2d"); }

QString TClassConfig::GetGeographicLongitudeMaskDescr() const {
  switch (GroupOf(mGlobalData.mSprache)) {
    case TLanguageGroup::German:
    case TLanguageGroup::PortugueseSpanish: return QStringLiteral("[±ggg°mm']");
    case TLanguageGroup::Asian: return QStringLiteral("[+ddd˚mm']");
    default: return QStringLiteral("[±ddd°mm']");
  }
}

QString TClassConfig::GetGeographicLatitudeMask() const { return QStringLiteral("!#99\\ 99;1; "); }

QString TClassConfig::GetGeographicLatitudeFormatString() const { return QStringLiteral("*%.2d %.2d"); }

QString TClassConfig::GetGeographicLatitudeMaskDescr() const {
  switch (GroupOf(mGlobalData.mSprache)) {
    case TLanguageGroup::German:
    case TLanguageGroup::PortugueseSpanish: return QStringLiteral("[±gg°mm']");
    case TLanguageGroup::Asian: return QStringLiteral("[+dd˚mm']");
    default: return QStringLiteral("[±dd°mm']");
  }
}

namespace {

bool TextFromAngle(double value, double limit, const char* format, QString& text) {
  // Written as a negated range test so that NaN, for which every comparison is false, is refused
  // as well. text is then left unchanged.
  if (!(value >= -limit && value <= limit)) return false;
  // Rounding the whole angle to minutes before splitting it prevents a minute part of 60: 12.9999
  // becomes 780 and shows 13 00.
  const int n = int(std::nearbyint(value * 60.0));
  text = QString::asprintf(format, std::abs(n / 60), std::abs(n % 60));
  // The sign comes from the rounded total, because the degrees alone lose it: -0.5 gives -30 and
  // "-00 30". A tiny negative angle that rounds to 0 gets a plus. The format must therefore begin
  // with a character to overwrite.
  text[0] = n < 0 ? QLatin1Char('-') : QLatin1Char('+');
  return true;
}

bool AngleFromText(const QString& text, int degreeChars, double limit, double& value) {
  bool result = true;
  // degreeChars includes the sign. One separator of any kind is skipped before the minutes, so the
  // layout matches the texts of TextFromAngle.
  const QString degreeText = text.mid(0, degreeChars);
  const QString minuteText = text.mid(degreeChars + 1, 2);
  int degrees = 0;
  int minutes = 0;
  const QChar blank = QLatin1Char(' ');
  // Blanks are tested separately because ToInt would skip leading ones and accept a half-filled
  // field.
  if (degreeText.contains(blank) || !ToInt(degreeText, degrees) || degrees < -limit || degrees > limit) {
    result = false;
  }
  if (minuteText.contains(blank) || !ToInt(minuteText, minutes) || minutes < 0 || minutes > 59) result = false;
  // The sign is read from the text, since "-00" converts to plain 0: "-00 30" must give -0.5.
  const double signedMinutes = text.startsWith(QLatin1Char('-')) ? -minutes : minutes;
  value = degrees + signedMinutes / 60.0;
  // Both parts can be in range while their sum is not, as with "+180 30".
  if (value < -limit || value > limit) result = false;
  if (!result) value = 0.0;
  return result;
}

}  // namespace

bool TClassConfig::GetTextFromGeographicLongitude(double l, QString& text) const {
  return TextFromAngle(l, 180.0, "*%.3d %.2d", text);
}

bool TClassConfig::GetTextFromGeographicLatitude(double b, QString& text) const {
  return TextFromAngle(b, 90.0, "*%.2d %.2d", text);
}

bool TClassConfig::GetGeographicLongitudeFromText(const QString& text, double& l) const {
  // A sign and three digits of degrees; latitude has one digit less.
  return AngleFromText(text, 4, 180.0, l);
}

bool TClassConfig::GetGeographicLatitudeFromText(const QString& text, double& b) const {
  return AngleFromText(text, 3, 90.0, b);
}

// ---------------------------------------------------------------- column headings of position lines

namespace {

QString PositionPrefix(int language, bool withId) {
  // The blanks are part of the layout: they hold the headings over their columns, so a change of
  // width must follow the lines below them.
  const QString id = withId ? QStringLiteral("ID                ") : QStringLiteral(" ");
  switch (GroupOf(language)) {
    case TLanguageGroup::French: return QStringLiteral("[LPV DDDDDD RR ") + id;
    case TLanguageGroup::German: return QStringLiteral("[HMS CCCCCC RR ") + id;
    case TLanguageGroup::Other: return QString();
    default: return QStringLiteral("[BMV CCCCCC RR ") + id;
  }
}

QString MeasurementSuffix(int language) {
  // Both variants have the same length, which keeps the closing columns in place in every
  // language.
  return GroupOf(language) == TLanguageGroup::German ? QStringLiteral("    L1    L2    L3 +/- S     B +/-         ]")
                                                     : QStringLiteral("    L1    L2    L3 +/- S  Lat. +/-         ]");
}

QString TimingSuffix(int language) {
  switch (GroupOf(language)) {
    case TLanguageGroup::French: return QStringLiteral("    L1    L2    L3 +/- S  Instr Gros Or]");
    case TLanguageGroup::German: return QStringLiteral("    L1    L2    L3 +/- S  Instr Verg Or]");
    case TLanguageGroup::PortugueseSpanish: return QStringLiteral("    L1    L2    L3 +/- S  Instr Ampl Or]");
    // "Mag" has a blank added to fill the four characters the other languages use.
    default: return QStringLiteral("    L1    L2    L3 +/- S  Instr Mag  Or]");
  }
}

}  // namespace

namespace {

QString PositionsMask(const TClassConfig& config, bool withId, bool timings) {
  const int language = config.mGlobalData.mSprache;
  // Needed before the parts are joined: for Other the prefix is empty, but the suffix would still
  // give its default text and leave half a heading.
  if (GroupOf(language) == TLanguageGroup::Other) return QString();
  return PositionPrefix(language, withId) + config.GetDateMaskDescrWithoutBraces() + QLatin1Char(' ') +
         config.GetUTMaskDescrWithoutBraces() + (timings ? TimingSuffix(language) : MeasurementSuffix(language));
}

}  // namespace

// The four kinds differ in two switches only, an ID column and timing instead of measurement
// columns at the end.
QString TClassConfig::GetMESPositionsMask() const { return PositionsMask(*this, false, false); }
QString TClassConfig::GetMEAPositionsMask() const { return PositionsMask(*this, true, false); }
QString TClassConfig::GetZMPPositionsMask() const { return PositionsMask(*this, false, true); }
QString TClassConfig::GetCMTPositionsMask() const { return PositionsMask(*this, true, true); }

TRecordTextContext TClassConfig::GetRecordTextContext() const {
  TRecordTextContext t;
  // The functions capture this, so the context must not outlive the configuration. They fetch
  // their texts when called and so follow a later change of language.
  t.dateText = [this](double jd) { return GetDatumStr(jd); };
  t.utText = [this](double jd) { return GetUTStr(jd); };
  t.text = [this](TStringID id) { return GetIDString(id); };
  t.fullDateAndDecimalDayText = [this](double jd) { return GetFullDatumAndDecimalDayStr(jd); };
  // The body and the drift unit are copied, unlike the texts, so a context must be built anew
  // after either changes.
  t.currentPlanet = mGlobalData.mApplicationPlanet;
  // The body must be set above, and the test for a real planet comes first so that Data is not
  // asked for any other value.
  t.driftPerMonth = IsRealPlanet(t.currentPlanet) && Data(t.currentPlanet).mDriftUnit == _DegreePerMonth;
  return t;
}
