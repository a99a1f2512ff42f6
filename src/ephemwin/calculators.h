#pragma once
// The arithmetic of the small calculators: numbers as typed, latitude
// conversions, the length of a path on a body's spheroid, and the texts of the
// calendar conversions (JD, Gregorian and Julian calendar dates with UT).

#include "base/planet.h"

#include <QString>

class TClassConfig;

// A typed number: trimmed, the locale's decimal separator read as "."; false
// unless the whole text is a number.
bool ReadCalculatorNumber(const QString& text, double& value);

// Planetocentric latitude to planetographic and back on the body's spheroid.
double CentricToGraphicOnBody(TPlanet planet, double latDeg);
double GraphicToCentricOnBody(TPlanet planet, double latDeg);

// Length in km along the body's surface from (lon1, lat1) to (lon2, lat2),
// planetographic latitudes in degrees: the shorter way round in longitude,
// summed over chords about one degree long (one chord for points less than
// half a degree apart).
double PathLengthOnPlanet(TPlanet planet, double lon1, double lat1, double lon2, double lat2);

// Julian dates the calendar converts: from 0000-01-01 0 h up to, not
// including, 10000-01-01 0 h (Gregorian).
constexpr double kCalendarFirstJD = 1721059.5;
constexpr double kCalendarEndJD = 5373484.5;
inline bool IsCalendarJD(double jd) { return jd >= kCalendarFirstJD && jd < kCalendarEndJD; }

struct TCalendarTexts {
  QString mDate;
  QString mTime;
};
// The date and UT of jd in the Gregorian or the Julian calendar.
TCalendarTexts CalendarTextsOf(const TClassConfig& config, double jd, bool julianCalendar);
// The zero date and time in the configuration's format.
TCalendarTexts ZeroCalendarTexts(const TClassConfig& config);
// "(" short weekday name ")".
QString CalendarWeekDayText(const TClassConfig& config, double jd);
// The JD of a typed date and UT in the Gregorian or the Julian calendar (no
// limits); false when either does not parse.
bool CalendarJDOf(const TClassConfig& config, const QString& date, const QString& time, bool julianCalendar,
                  double& jd);
// The JD as the calendar writes it: five decimals, the locale's separator.
QString CalendarJDText(double jd);
