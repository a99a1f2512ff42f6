/*
 * Converts between calendar dates with clock times and Julian dates held as days in a double, and
 * derives Delta T and sidereal time from the same day count. The typed texts are checked here but
 * not converted for the caller; numbers then go through DateTimeToJD, and the JDToDateTime
 * functions lead back, sharing JDToDate for the date part. Those functions settle the rounding of
 * the time before they ask for the date, so that a carry past midnight reaches the day, month and
 * year. No state is kept between calls apart from a constant table of yearly Delta T values.
 */
#include "numerics/julian_date.h"

#include "numerics/angle_constants.h"
#include "numerics/angles.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Whole-number reals to int without undefined behaviour for absurd inputs
// (NaN, beyond the int range): the converters accept any real.
int ToInt(double v) {
  // NaN has to be caught first: both range comparisons below are false for it, so it would
  // otherwise reach the cast.
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// A text converted as a whole to an integer: leading blanks skipped, an
// optional sign, at least one decimal digit, and nothing after the digits.
bool TextToInt(const QString& text, int& value) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text[i] == u' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  // Blanks alone or a lone sign end here, since at least one digit must follow.
  if (i >= n) return false;
  int64_t v = 0;
  for (; i < n; ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
    // Testing after each digit keeps v far inside the 64-bit range however long the text is. The
    // limit applies to the magnitude, so -2147483648 is refused although an int could hold it.
    if (v > std::numeric_limits<int>::max()) return false;
  }
  value = static_cast<int>(negative ? -v : v);
  return true;
}

// One character converted as a one-character text: it must be a digit.
bool CharToDigit(QChar c, int& digit) {
  if (c < u'0' || c > u'9') return false;
  digit = c.unicode() - u'0';
  return true;
}

// Trimmed of leading and trailing characters with codes up to 32.
qsizetype TrimmedLength(const QString& text) {
  // Only the length is returned; the text itself stays untrimmed. Text made of blanks alone gives
  // 0.
  qsizetype a = 0;
  qsizetype b = text.size();
  while (a < b && text[a].unicode() <= 32) ++a;
  while (b > a && text[b - 1].unicode() <= 32) --b;
  return b - a;
}

// Gregorian or Julian calendar date of a JD (Meeus' algorithm, truncation
// toward zero, whole numbers held in reals).
void JDToDate(double jd, bool julian, int& day, int& month, int& year) {
  // Adding 0.5 moves the day boundary from noon to midnight, so z is one whole number for the
  // entire calendar day. For JD 2451545.0 in the Gregorian calendar: z = 2451545, a = 15, b =
  // 2453082, c = 6715, d = 2452653, e = 14, which gives day 1, month 1, year 2000.
  const double z = std::trunc(jd + 0.5);
  double b;
  if (julian) {
    b = z + 1524.0;
  } else {
    // a counts the Gregorian centuries; a minus a quarter of it puts back the century leap days
    // which that calendar drops, so the steps below can work with plain Julian years of 365.25
    // days.
    const double a = std::trunc((z - 1867216.25) / 36524.25);
    b = z + a - std::trunc(a / 4.0) + 1525.0;
  }
  const double c = std::trunc((b - 122.1) / 365.25);
  const double d = 365.0 * c + std::trunc(c / 4.0);
  const double e = std::trunc((b - d) / 30.6001);
  const double dd = b - d - std::trunc(30.6001 * e);
  // e counts months in a year that starts in March: 4 to 13 stand for March to December, 14 and 15
  // for January and February. The year formula then takes one more year off from March onwards.
  const double mm = e - 1.0 - 12.0 * std::trunc(e / 14.0);
  const double yy = c - 4715.0 - std::trunc((mm + 7.0) / 10.0);
  day = ToInt(dd);
  month = ToInt(mm);
  year = ToInt(yy);
}

// The last half second before 0 h UT is taken as 0 h of the next day.
double AdjustLastHalfSecond(double jd) {
  // 0 h UT lies at a day fraction of 0.5, and the lower limit is 0.5 s / 86400 s = 0.000005787
  // below it.
  const double f = Frac(jd);
  if (f > 0.499994212962963 && f <= 0.5) return std::trunc(jd) + 0.5;
  return jd;
}

// TT - UT in whole seconds for the years 1620..2029.
constexpr int kDeltaTFirstYear = 1620;
// Indexed by year minus kDeltaTFirstYear, ten years to a row. The element type holds at most 127,
// and the largest entry is 124.
constexpr int8_t kDeltaT[] = {
    124, 120, 115, 111, 106, 102, 98, 95, 91, 88,  // 1620
    85,  82,  79,  77,  74,  72,  70, 68, 65, 64,  // 1630
    62,  60,  58,  57,  55,  54,  53, 52, 50, 49,  // 1640
    48,  47,  46,  45,  44,  43,  42, 41, 40, 39,  // 1650
    37,  36,  35,  34,  33,  32,  31, 30, 28, 27,  // 1660
    26,  25,  24,  23,  22,  21,  20, 19, 18, 17,  // 1670
    16,  15,  14,  14,  13,  13,  12, 12, 11, 11,  // 1680
    10,  9,   9,   9,   9,   9,   9,  9,  9,  9,   // 1690
    9,   9,   9,   9,   9,   9,   9,  10, 10, 10,  // 1700
    10,  10,  10,  10,  10,  10,  10, 11, 11, 11,  // 1710
    11,  11,  11,  11,  11,  11,  11, 11, 11, 11,  // 1720
    11,  11,  11,  12,  12,  12,  12, 12, 12, 12,  // 1730
    12,  12,  12,  13,  13,  13,  13, 13, 13, 13,  // 1740
    13,  14,  14,  14,  14,  14,  14, 15, 15, 15,  // 1750
    15,  15,  15,  15,  15,  16,  16, 16, 16, 16,  // 1760
    16,  16,  16,  16,  16,  17,  17, 17, 17, 17,  // 1770
    17,  17,  17,  17,  17,  17,  17, 17, 17, 17,  // 1780
    17,  16,  16,  16,  16,  15,  15, 15, 14, 14,  // 1790
    14,  13,  13,  13,  13,  13,  13, 13, 13, 13,  // 1800
    13,  13,  13,  13,  13,  13,  13, 12, 12, 12,  // 1810
    12,  12,  11,  11,  11,  10,  10, 9,  9,  8,   // 1820
    8,   7,   7,   6,   6,   6,   6,  6,  6,  6,   // 1830
    6,   6,   6,   6,   6,   6,   7,  7,  7,  7,   // 1840
    7,   7,   7,   7,   8,   8,   8,  8,  8,  8,   // 1850
    8,   8,   7,   7,   6,   6,   5,  4,  2,  2,   // 1860
    1,   0,   -1,  -2,  -3,  -3,  -4, -5, -5, -5,  // 1870
    -5,  -5,  -5,  -5,  -6,  -6,  -6, -6, -6, -6,  // 1880
    -6,  -6,  -6,  -7,  -6,  -6,  -6, -5, -4, -3,  // 1890
    -2,  -1,  1,   2,   3,   5,   6,  7,  8,  10,  // 1900
    11,  12,  14,  15,  17,  18,  19, 20, 21, 21,  // 1910
    22,  22,  23,  23,  24,  24,  24, 24, 24, 24,  // 1920
    24,  24,  24,  24,  24,  24,  24, 24, 24, 24,  // 1930
    25,  25,  26,  26,  27,  27,  28, 28, 28, 29,  // 1940
    29,  30,  30,  31,  31,  31,  31, 32, 32, 33,  // 1950
    33,  34,  34,  35,  35,  36,  37, 38, 39, 40,  // 1960
    41,  42,  43,  44,  45,  46,  47, 48, 49, 50,  // 1970
    51,  52,  52,  53,  54,  55,  55, 55, 56, 56,  // 1980
    57,  58,  58,  59,  60,  61,  62, 62, 63, 64,  // 1990
    64,  64,  64,  64,  64,  64,  65, 65, 65, 66,  // 2000
    66,  66,  66,  67,  67,  67,  68, 69, 69, 69,  // 2010
    69,  69,  69,  69,  69,  69,  69, 69, 69, 69,  // 2020
};
// The size in bytes equals the number of entries because each takes one byte; DeltaTSeconds relies
// on this length for its index range.
static_assert(sizeof(kDeltaT) == 410, "one value per year 1620..2029");

}  // namespace

// The year 1900 is a leap year in the Julian calendar but not in the Gregorian one; 2000 is one in
// both.
bool IsLeapYear(int year, bool julian) {
  if (julian) return year % 4 == 0;
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool CheckDateStrings(const QString& year, const QString& month, const QString& day, bool restricted, bool julian) {
  // The length is taken after trimming, but TextToInt gets the untrimmed text. Leading spaces
  // therefore pass, while a trailing blank makes the conversion fail.
  if (TrimmedLength(year) != 4 || TrimmedLength(month) != 2 || TrimmedLength(day) != 2) return false;
  int y = 0;
  int m = 0;
  int d = 0;
  if (!TextToInt(year, y) || !TextToInt(month, m) || !TextToInt(day, d)) return false;
  // A signed text such as "-123" has the required four characters, so the lower limit is needed
  // even in the unrestricted case.
  if (restricted ? (y < 1583 || y > 2099) : (y < 0 || y > 9999)) return false;
  if (m < 1 || m > 12 || d < 1) return false;
  int maxDay = 31;
  if (m == 4 || m == 6 || m == 9 || m == 11) {
    maxDay = 30;
  } else if (m == 2) {
    maxDay = IsLeapYear(y, julian) ? 29 : 28;
  }
  return d <= maxDay;
}

bool CheckTimeStringsHMZ(const QString& hour, const QString& minute, const QString& tenth) {
  if (hour.size() != 2 || minute.size() != 2 || tenth.size() != 1) return false;
  int h = 0;
  // The limit of 23 has to be tested on the whole number, because the digit test below lets 24 to
  // 29 through.
  if (!TextToInt(hour, h) || h < 0 || h > 23) return false;
  int d1 = 0;
  int d2 = 0;
  // TextToInt would accept " 5" or "+5" as an hour; requiring a digit in each place refuses both.
  if (!CharToDigit(hour[0], d1) || d1 > 2 || !CharToDigit(hour[1], d2)) return false;
  // No whole-number test is needed for minutes: a first digit up to 5 and any second digit already
  // mean 00 to 59.
  if (!CharToDigit(minute[0], d1) || d1 > 5 || !CharToDigit(minute[1], d2)) return false;
  return CharToDigit(tenth[0], d1);
}

bool CheckTimeStringsHMS(const QString& hour, const QString& minute, const QString& second) {
  if (hour.size() != 2 || minute.size() != 2 || second.size() != 2) return false;
  int h = 0;
  int m = 0;
  int s = 0;
  if (!TextToInt(hour, h) || !TextToInt(minute, m) || !TextToInt(second, s)) return false;
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
  int d1 = 0;
  int d2 = 0;
  // These digit tests repeat the ranges but also refuse blanks and signs, which the conversions
  // above accept.
  if (!CharToDigit(hour[0], d1) || d1 > 2 || !CharToDigit(hour[1], d2)) return false;
  if (!CharToDigit(minute[0], d1) || d1 > 5 || !CharToDigit(minute[1], d2)) return false;
  if (!CharToDigit(second[0], d1) || d1 > 5 || !CharToDigit(second[1], d2)) return false;
  return true;
}

// Inverse of JDToDate. Arguments are not range-checked; minutes are simply added as a part of a
// day, so 90 minutes run on into the next hour. For 2000 January 1, 12 h, Gregorian: y = 1999, m =
// 13, b = -13, and 2452653 + 428 - 13 + 1 + 0.5 - 1524.5 = 2451545.0.
double DateTimeToJD(int year, int month, int day, int hour, double minutes, bool julian) {
  double y = year;
  double m = month;
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year.
  if (month < 3) {
    y -= 1.0;
    m += 12.0;
  }
  double b = 0.0;
  if (!julian) {
    const double a = std::trunc(y / 100.0);
    b = 2.0 - a + std::trunc(a / 4.0);
  }
  return std::trunc(365.25 * (y + 4716.0)) + std::trunc(30.6001 * (m + 1.0)) + b + day + hour / 24.0 +
         minutes / 1440.0 - 1524.5;
}

void JDToDateTimeTenths(double jd, bool julian, int& day, int& month, int& year, int& hour, int& minute, int& tenth) {
  // The time first: a rounding up to 24:00.0 moves the date to the next day.
  const int n = ToInt(std::nearbyint(Frac(jd + 0.5) * 24.0 * 600.0));
  hour = n / 600;
  minute = (n - 600 * hour) / 10;
  tenth = (n - 600 * hour) % 10;
  if (hour == 24) {
    hour = 0;
    // 1/28800 day is 3 s, half a tenth of a minute. Rounding reached 24:00.0 from no further away
    // than that, so the step is enough to bring the date to the next day.
    jd += 1.0 / 28800.0;
  }
  JDToDate(jd, julian, day, month, year);
}

void JDToDateTimeSec(double jd, bool julian, int& day, int& month, int& year, int& hour, int& minute, double& tenths) {
  // The adjusted value must feed both the date and the time, or the two could fall on different
  // sides of midnight.
  jd = AdjustLastHalfSecond(jd);
  JDToDate(jd, julian, day, month, year);
  const double h = Frac(jd + 0.5) * 24.0;
  hour = ToInt(std::trunc(h));
  const double minutes = (h - hour) * 60.0;
  minute = ToInt(std::trunc(minutes));
  tenths = (minutes - minute) * 10.0;
}

void JDToDateTimeHMS(double jd, bool julian, int& day, int& month, int& year, int& hour, int& minute, int& second) {
  jd = AdjustLastHalfSecond(jd);
  int s = ToInt(std::nearbyint(Frac(jd + 0.5) * 86400.0));
  if (s >= 86400) {
    // Only a rounding at the very edge of the half-second rule gets here;
    // 24:00:00 is 0:00:00 of the next day.
    jd = std::trunc(jd) + 0.5;
    s = 0;
  }
  JDToDate(jd, julian, day, month, year);
  // For s = 45296: hour 12, remainder 2096, minute 34, second 56.
  hour = s / 3600;
  minute = (s - 3600 * hour) / 60;
  second = (s - 3600 * hour) % 60;
}

double JulianCenturiesJ2000(double jd) { return (jd - 2451545.0) / 36525.0; }

double DeltaTSeconds(double jd) {
  // A decimal year from mean years of 365.25 days, without regard to either calendar; it selects
  // the formula or table entry.
  const double y = (jd - 2451544.0) / 365.25 + 2000.0;
  if (y < kDeltaTFirstYear) {
    const double t = JulianCenturiesJ2000(jd);
    if (y < 948.0) return 2715.6 + 573.36 * t + 46.5 * t * t;
    return 50.6 + 67.5 * t + 22.5 * t * t;
  }
  // The cut at 2028 keeps i + 1 inside the table: y = 2028.0 gives i = 408 and reads entry 409,
  // the last one.
  if (y > 2028.0) return 69.0;
  if (!(y == y)) return y;  // NaN in, NaN out; never an index
  const int i = static_cast<int>(std::trunc(y)) - kDeltaTFirstYear;
  const double t0 = kDeltaT[i];
  const double t1 = kDeltaT[i + 1];
  // Linear between neighbouring years: y = 1990.5 lies between 57 and 58 and gives 57.5.
  return t0 + (t1 - t0) * Frac(y);
}

double GetGMSTHours(double jd) {
  // j + 0.5 is the preceding 0 h UT, ut the hours since then, and t0 the centuries from J2000 to
  // that midnight. For JD 2451545.0: j = 2451544, ut = 12, and s is about 18.6974 h.
  const double j = std::trunc(jd - 0.5);
  const double ut = (jd - j - 0.5) * 24.0;
  const double t0 = (j - 2451544.5) / 36525.0;
  const double s = 1.0027379093 * ut + t0 * (2400.0513369 + t0 * (2.5862e-5 - 1.72e-9 * t0)) + 6.697374558;
  double r = Frac(s / 24.0) * 24.0;
  // Long before J2000 the t0 term makes s negative; a negative remainder is lifted by one turn of
  // 24 h.
  if (r < 0) r += 24.0;
  return r;
}

// Takes the full instant in t, time of day included, so one polynomial in degrees suffices where
// GetGMSTHours splits off the midnight. At t = 0 both agree: 280.46061837 / 15 = 18.697374558 h.
double GreenwichSiderealTimeRad(double t) {
  // 13185000.770053742 = 360.98564736629 degrees per day times 36525 days.
  const double s = 280.46061837 + t * (13185000.770053742 + t * (0.000387933 - t / 38710000.0));
  return Mod360(s) * kDegToRad;
}

QString FormatHoursMinUT(double hours) {
  // Written as a negated range so that NaN, which fails both comparisons, also gets the dashes.
  if (!(hours >= 0 && hours <= 24)) return QStringLiteral("    ----");
  int hh = ToInt(std::trunc(hours));
  int mm = ToInt(std::nearbyint(Frac(hours) * 60.0));
  // Rounding can give 60 minutes: 12.995 becomes 13 h 0 min, and 23.995 wraps to 0 h 0 min. An
  // input of exactly 24 has no carry and stays 24 h 0 min.
  if (mm > 59) {
    mm = 0;
    ++hh;
    if (hh > 23) hh = 0;
  }
  return QStringLiteral("  %1 h %2 min UT").arg(hh, 2).arg(mm, 2);
}

void SplitHours(double x, int& days, int& hours, int& minutes, double& seconds) {
  const double v = std::fabs(x);
  days = ToInt(std::trunc(v / 24.0));
  const double r = v - 24.0 * days;
  hours = ToInt(std::trunc(r));
  minutes = ToInt(std::trunc(Frac(r) * 60.0));
  seconds = Frac(Frac(r) * 60.0) * 60.0;
  // Seconds that would show as 60.000 with three decimals are carried instead. The carries must
  // run from seconds up to days, since each can trigger the next: 23.99999999 h ends as 1 day, 0
  // h, 0 min, 0 s.
  if (seconds >= 59.9995) {
    ++minutes;
    seconds = 0.0;
  }
  if (minutes > 59) {
    ++hours;
    minutes = 0;
  }
  if (hours > 23) {
    ++days;
    hours = 0;
  }
}
