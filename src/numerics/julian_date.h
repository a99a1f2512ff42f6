#pragma once
// Julian dates (UT, in days) and calendar dates in either calendar, checks of
// typed date and time texts, Delta T, Greenwich mean sidereal time and hour
// texts.
//
// The flag `julian` chooses the calendar (true = Julian, false = Gregorian);
// nothing here switches calendars at 1582 by itself, the caller decides.
// A calendar day runs from JD n.5 to JD (n+1).5. Years before 0 are not
// handled specially (truncation toward zero throughout).

#include <QString>

bool IsLeapYear(int year, bool julian);

// Year text of 4, month and day texts of 2 characters after trimming; each
// text converted as a whole (leading blanks allowed, nothing after the
// number). Years 1583..2099 when `restricted`, else 0..9999.
bool CheckDateStrings(const QString& year, const QString& month, const QString& day, bool restricted, bool julian);
// hh mm z: texts of exactly 2, 2 and 1 digits; 00..23, 00..59, 0..9.
bool CheckTimeStringsHMZ(const QString& hour, const QString& minute, const QString& tenth);
// hh mm ss: texts of exactly 2 digits each; 00..23, 00..59, 00..59.
bool CheckTimeStringsHMS(const QString& hour, const QString& minute, const QString& second);

double DateTimeToJD(int year, int month, int day, int hour, double minutes, bool julian);

// Date and time rounded to a tenth of a minute; 24:00.0 becomes 0:00.0 of the
// next day.
void JDToDateTimeTenths(double jd, bool julian, int& day, int& month, int& year, int& hour, int& minute, int& tenth);
// Date, whole hours and minutes and the rest of the minute in tenths of a
// minute (0 <= tenths < 10). The last half second before 0 h counts as 0 h of
// the next day.
void JDToDateTimeSec(double jd, bool julian, int& day, int& month, int& year, int& hour, int& minute, double& tenths);
// Date and time rounded to the second, with the same half-second rule.
void JDToDateTimeHMS(double jd, bool julian, int& day, int& month, int& year, int& hour, int& minute, int& second);

double JulianCenturiesJ2000(double jd);  // (JD - 2451545) / 36525
double DeltaTSeconds(double jd);         // TT - UT in seconds
double GetGMSTHours(double jd);          // Greenwich mean sidereal time, 0 <= h < 24
// Greenwich mean sidereal time in radians (0 <= s < 2 pi) for T Julian
// centuries (UT) since J2000.
double GreenwichSiderealTimeRad(double t);

// "  hh h mm min UT" (hours and minutes right-aligned in two characters), or
// "    ----" for hours outside 0..24.
QString FormatHoursMinUT(double hours);
// A duration split into days, hours, minutes and seconds; the sign is dropped.
void SplitHours(double x, int& days, int& hours, int& minutes, double& seconds);
