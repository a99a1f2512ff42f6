/*
 * Checks conversions between calendar dates and Julian Dates (JD), and with them the validation of
 * date and time texts, Delta T, sidereal time and hour formatting. Many tests walk a table whose
 * rows hold an input and its expected result. A flag passed to each conversion picks the calendar.
 * Hms and Date turn the out-parameter calls into values that compare and print as a whole. Several
 * tests probe times just before midnight, where rounding up must also carry into the next day.
 */
#include <gtest/gtest.h>

#include "numerics/julian_date.h"

#include <cmath>
#include <iomanip>

namespace {

constexpr bool kJulian = true;
constexpr bool kGregorian = false;
constexpr double kPi = 3.141592653589793;

// Fields run day, month, year, so {26, 2, 2024, 0, 0, 0} is 26 February. The last one is shared:
// Hms fills it with seconds, while TenthsOfAMinute puts tenths of a minute there.
struct Date {
  int day, month, year, hour, minute, second;
  bool operator==(const Date&) const = default;
};

Date Hms(double jd, bool julian) {
  Date d{};
  JDToDateTimeHMS(jd, julian, d.day, d.month, d.year, d.hour, d.minute, d.second);
  return d;
}

std::ostream& operator<<(std::ostream& os, const Date& d) {
  return os << d.year << "-" << d.month << "-" << d.day << " " << d.hour << ":" << d.minute << ":" << d.second;
}

TEST(JulianDate, CalendarDatesToJulianDates) {
  struct Case {
    int year, month, day, hour;
    double minutes;
    bool julian;
    double jd;
  };
  // A JD changes its whole number at noon, so dates at 0 h end in .5. 4 October 1957, 19 h 26.4
  // min is 1166.4 of 1440 minutes, or 0.81 day, after 2436115.5, which gives 2436116.31.
  const Case cases[] = {
      {2000, 1, 1, 12, 0, kGregorian, 2451545.0},  {1582, 10, 4, 0, 0, kJulian, 2299159.5},
      {1582, 10, 15, 0, 0, kGregorian, 2299160.5}, {1957, 10, 4, 19, 26.4, kGregorian, 2436116.31},
      {333, 1, 27, 12, 0, kJulian, 1842713.0},     {1987, 6, 19, 12, 0, kGregorian, 2446966.0},
      {1988, 1, 27, 0, 0, kGregorian, 2447187.5},  {1600, 1, 1, 0, 0, kGregorian, 2305447.5},
      {1600, 12, 31, 0, 0, kGregorian, 2305812.5}, {837, 4, 10, 7, 12, kJulian, 2026871.8},
      {1900, 2, 29, 0, 0, kJulian, 2415091.5},  // a leap day of the Julian calendar only
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(DateTimeToJD(c.year, c.month, c.day, c.hour, c.minutes, c.julian), c.jd, 1e-8)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(JulianDate, RoundTripThroughBothCalendars) {
  // Each date is run in both calendars, so it must exist in both: 29 February 1900 would not do,
  // because the Gregorian calendar lacks it.
  const Date dates[] = {{1, 1, 2000, 0, 0, 0},    {29, 2, 2024, 23, 59, 59}, {1, 3, 1900, 6, 30, 15},
                        {31, 12, 1582, 12, 0, 1}, {15, 10, 1582, 0, 0, 0},   {28, 2, 1700, 18, 5, 44},
                        {1, 1, 1, 0, 0, 30},      {31, 12, 9999, 23, 0, 0}};
  for (bool julian : {kGregorian, kJulian}) {
    for (const auto& d : dates) {
      // Seconds go in as a fraction of a minute, 59 s as 0.98333. They come back whole because a
      // JD in this range resolves better than 0.1 ms, far finer than the half second at which
      // rounding turns.
      const double jd = DateTimeToJD(d.year, d.month, d.day, d.hour, d.minute + d.second / 60.0, julian);
      EXPECT_EQ(Hms(jd, julian), d) << "julian=" << julian;
    }
  }
}

TEST(JulianDate, TheTwoCalendarsAre13DaysApartToday) {
  const double jd = DateTimeToJD(2024, 3, 10, 0, 0, kGregorian);
  const Date greg = Hms(jd, kGregorian);
  const Date jul = Hms(jd, kJulian);
  EXPECT_EQ(greg, (Date{10, 3, 2024, 0, 0, 0}));
  EXPECT_EQ(jul, (Date{26, 2, 2024, 0, 0, 0}));
  // The same written date falls 13 days later in the Julian calendar. Both JDs end in .5, which a
  // double holds exactly, so the difference needs no tolerance.
  EXPECT_EQ(DateTimeToJD(2024, 2, 26, 0, 0, kJulian) - DateTimeToJD(2024, 2, 26, 0, 0, kGregorian), 13.0);
}

TEST(JulianDate, TenthsOfAMinute) {
  int d, mo, y, h, mi, t;
  JDToDateTimeTenths(2451545.0, kGregorian, d, mo, y, h, mi, t);
  EXPECT_EQ((Date{d, mo, y, h, mi, t}), (Date{1, 1, 2000, 12, 0, 0}));
  JDToDateTimeTenths(2436116.31, kGregorian, d, mo, y, h, mi, t);
  EXPECT_EQ((Date{d, mo, y, h, mi, t}), (Date{4, 10, 1957, 19, 26, 4}));
  // One second before 0 h rounds to 24:00.0 and is shown as 0:00.0 of the next day.
  JDToDateTimeTenths(2451545.5 - 1.0 / 86400.0, kGregorian, d, mo, y, h, mi, t);
  EXPECT_EQ((Date{d, mo, y, h, mi, t}), (Date{2, 1, 2000, 0, 0, 0}));
  // Four seconds before stays on the day: 23:59.9.
  JDToDateTimeTenths(2451545.5 - 4.0 / 86400.0, kGregorian, d, mo, y, h, mi, t);
  // A day has 14400 tenths of a minute. One second short of it is 14399.83, which rounds up to the
  // full day; four seconds short is 14399.33, which rounds down to 14399 and so to 23:59 and 9
  // tenths.
  EXPECT_EQ((Date{d, mo, y, h, mi, t}), (Date{1, 1, 2000, 23, 59, 9}));
}

TEST(JulianDate, MinutesWithTenthsAsAReal) {
  int d, mo, y, h, mi;
  double tenths;
  JDToDateTimeSec(DateTimeToJD(2000, 1, 1, 13, 27.35, kGregorian), kGregorian, d, mo, y, h, mi, tenths);
  EXPECT_EQ((Date{d, mo, y, h, mi, 0}), (Date{1, 1, 2000, 13, 27, 0}));
  EXPECT_NEAR(tenths, 3.5, 1e-4);
  // The last half second before 0 h is 0 h of the next day.
  JDToDateTimeSec(2451545.5 - 0.4 / 86400.0, kGregorian, d, mo, y, h, mi, tenths);
  EXPECT_EQ((Date{d, mo, y, h, mi, 0}), (Date{2, 1, 2000, 0, 0, 0}));
  // Exactly 0, not a tiny remainder: crossing into the next day has to clear the tenths as well.
  EXPECT_EQ(tenths, 0.0);
  JDToDateTimeSec(2451545.5 - 0.6 / 86400.0, kGregorian, d, mo, y, h, mi, tenths);
  EXPECT_EQ((Date{d, mo, y, h, mi, 0}), (Date{1, 1, 2000, 23, 59, 0}));
  EXPECT_NEAR(tenths, 9.9, 1e-4);  // 59.4 s
}

TEST(JulianDate, SecondsAndTheHalfSecondBeforeMidnight) {
  EXPECT_EQ(Hms(2451545.5 - 0.4 / 86400.0, kGregorian), (Date{2, 1, 2000, 0, 0, 0}));
  EXPECT_EQ(Hms(2451545.5 - 0.6 / 86400.0, kGregorian), (Date{1, 1, 2000, 23, 59, 59}));
  EXPECT_EQ(Hms(2451545.5, kGregorian), (Date{2, 1, 2000, 0, 0, 0}));
}

TEST(JulianDate, SecondsNeverComeOutAs24Hours) {
  // Every representable JD near midnight over a range of days, in the band
  // where rounding and the half-second rule meet.
  for (double day = 2400000.5; day < 2500000.5; day += 997.0) {
    double jd = day - 0.55 / 86400.0;
    const double stop = day - 0.45 / 86400.0;
    // nextafter visits each double in the band. The band is 0.1 s or 1.16e-6 day wide and a step
    // is 4.7e-10 day, so a pass takes about 2500 steps; the limit of 400000 merely bounds the
    // loop.
    for (int i = 0; jd < stop && i < 400000; ++i, jd = std::nextafter(jd, stop)) {
      const Date d = Hms(jd, kGregorian);
      ASSERT_LT(d.hour, 24) << std::setprecision(17) << jd;
      // Hour 0 means the time was rounded up to midnight, so the whole result must match the next
      // day. This catches an hour wrapped to 0 while the day stayed behind.
      if (d.hour == 0) {
        ASSERT_EQ(Hms(day, kGregorian), d) << std::setprecision(17) << jd;
      }
    }
  }
}

TEST(JulianDate, LeapYears) {
  EXPECT_TRUE(IsLeapYear(2000, kGregorian));
  EXPECT_FALSE(IsLeapYear(1900, kGregorian));
  EXPECT_TRUE(IsLeapYear(1900, kJulian));
  EXPECT_TRUE(IsLeapYear(2024, kGregorian));
  EXPECT_FALSE(IsLeapYear(2023, kJulian));
}

TEST(JulianDate, DateTexts) {
  struct Case {
    const char16_t *y, *m, *d;
    bool restricted, julian, ok;
  };
  // Some rows differ in one thing only: 1900-02-29 fails or passes by calendar, 1582-10-15 by the
  // restricted flag. Four characters alone do not make a year, as "-001" and "20a4" show, yet
  // "0000" is accepted when unrestricted.
  const Case cases[] = {
      {u"2024", u"02", u"29", true, kGregorian, true},
      {u"2023", u"02", u"29", true, kGregorian, false},
      {u"1900", u"02", u"29", false, kGregorian, false},
      {u"1900", u"02", u"29", false, kJulian, true},
      {u"2023", u"02", u"28", true, kGregorian, true},
      {u"1582", u"10", u"15", true, kGregorian, false},  // before the restricted range
      {u"1582", u"10", u"15", false, kGregorian, true},
      {u"2100", u"01", u"01", true, kGregorian, false},
      {u"24", u"02", u"01", false, kGregorian, false},     // two-character year
      {u"2024 ", u"02", u"01", false, kGregorian, false},  // length passes, conversion fails
      {u" 2024", u"02", u"01", false, kGregorian, true},   // leading blank passes both
      {u"2024", u"04", u"31", false, kGregorian, false},
      {u"2024", u"04", u"30", false, kGregorian, true},
      {u"2024", u"13", u"01", false, kGregorian, false},
      {u"2024", u"00", u"01", false, kGregorian, false},
      {u"2024", u"01", u"00", false, kGregorian, false},
      {u"2024", u"01", u"32", false, kGregorian, false},
      {u"2024", u"1", u"01", false, kGregorian, false},
      {u"20a4", u"01", u"01", false, kGregorian, false},
      {u"-001", u"01", u"01", false, kGregorian, false},
      {u"0000", u"01", u"01", false, kGregorian, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckDateStrings(QString::fromUtf16(c.y), QString::fromUtf16(c.m), QString::fromUtf16(c.d), c.restricted,
                               c.julian),
              c.ok)
        << QString::fromUtf16(c.y).toStdString() << "-" << QString::fromUtf16(c.m).toStdString() << "-"
        << QString::fromUtf16(c.d).toStdString() << " restricted=" << c.restricted << " julian=" << c.julian;
  }
}

TEST(JulianDate, TimeTexts) {
  struct Case {
    const char16_t *h, *m, *z;
    // The third text has a different shape for each check: one digit of tenths of a minute for
    // hmz, two digits of seconds for hms. That is why no row passes both.
    bool hmz, hms;
  };
  const Case cases[] = {
      {u"24", u"00", u"0", false, false},  {u"23", u"59", u"9", true, false},   {u"7", u"00", u"0", false, false},
      {u"07", u"60", u"0", false, false},  {u"07", u"5x", u"0", false, false},  {u"07", u"30", u"x", false, false},
      {u" 7", u"30", u"1", false, false},  {u"00", u"00", u"00", false, true},  {u"23", u"59", u"59", false, true},
      {u"23", u"59", u"60", false, false}, {u"12", u"-1", u"00", false, false}, {u"+1", u"00", u"00", false, false},
      {u"12", u"30", u"5", true, false},
  };
  for (const auto& c : cases) {
    const QString h = QString::fromUtf16(c.h);
    const QString m = QString::fromUtf16(c.m);
    const QString z = QString::fromUtf16(c.z);
    EXPECT_EQ(CheckTimeStringsHMZ(h, m, z), c.hmz)
        << h.toStdString() << ":" << m.toStdString() << "." << z.toStdString();
    EXPECT_EQ(CheckTimeStringsHMS(h, m, z), c.hms)
        << h.toStdString() << ":" << m.toStdString() << ":" << z.toStdString();
  }
}

// The JD at which DeltaTSeconds sees the given fractional year.
double JDOfYear(double y) { return (y - 2000.0) * 365.25 + 2451544.0; }

TEST(JulianDate, DeltaTFromTheTable) {
  const double cases[][2] = {
      {2000.0, 64},   {1620.0, 124}, {1620.5, 122}, {1867.25, 3.5}, {1900.5, -1.5},
      {2016.5, 68.5}, {2028.0, 69},  {1955.75, 31}, {1986.5, 55},   {1893.5, -6.5},
  };
  for (const auto& c : cases) EXPECT_NEAR(DeltaTSeconds(JDOfYear(c[0])), c[1], 1e-6) << c[0];
  // This JD is year 2000.00137, half a day past JDOfYear(2000.0). A slope of 1 s a year would
  // already add 0.0014 s, so the tight tolerance demands a level stretch here.
  EXPECT_NEAR(DeltaTSeconds(2451544.5), 64.0, 1e-9);  // 2000 January 1, 0 h
}

TEST(JulianDate, DeltaTOutsideTheTable) {
  EXPECT_EQ(DeltaTSeconds(JDOfYear(2028.5)), 69.0);
  EXPECT_EQ(DeltaTSeconds(2500000.0), 69.0);
  // Just before the table the polynomial gives about 119 s, not the table's 124 s.
  EXPECT_NEAR(DeltaTSeconds(JDOfYear(1619.999)), 119.0, 0.5);
  // 948..1620: 50.6 + 67.5 T + 22.5 T^2; before 948: 2715.6 + 573.36 T + 46.5 T^2.
  EXPECT_NEAR(DeltaTSeconds(2451545.0 - 5 * 36525.0), 275.6, 1e-9);
  // T counts centuries from JD 2451545. T = -5 gives 50.6 - 337.5 + 562.5 = 275.6, and T = -20
  // gives 2715.6 - 11467.2 + 18600 = 9848.4.
  EXPECT_NEAR(DeltaTSeconds(2451545.0 - 20 * 36525.0), 9848.4, 1e-9);
}

TEST(JulianDate, GreenwichMeanSiderealTime) {
  EXPECT_NEAR(GetGMSTHours(2451545.0), 18.69737455739056, 1e-9);
  // 1987 April 10, 0 h and 19:21 UT: 13h10m46.3668s and 8h34m57.0896s.
  EXPECT_NEAR(GetGMSTHours(2446895.5), 13.179546333, 1e-6);
  EXPECT_NEAR(GetGMSTHours(2446896.30625), 8.582524889, 1e-6);
  EXPECT_NEAR(GreenwichSiderealTimeRad(JulianCenturiesJ2000(2446896.30625)), 128.7378734 * kPi / 180, 1e-8);
  // Both forms agree over four centuries and stay in their intervals.
  for (double jd = 2305447.5; jd < 2451545.0 + 36525.0; jd += 3652.4217) {
    const double h = GetGMSTHours(jd);
    const double r = GreenwichSiderealTimeRad(JulianCenturiesJ2000(jd));
    ASSERT_GE(h, 0.0);
    ASSERT_LT(h, 24.0);
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 2 * kPi);
    double diff = std::fabs(h - r * 12.0 / kPi);
    // The two results may sit on either side of the wrap: 23.9999999 h and 0.0000001 h differ by
    // 23.9999998, which this turns into the true distance of 0.0000002.
    if (diff > 12) diff = 24 - diff;
    EXPECT_LT(diff, 2e-6) << std::setprecision(12) << jd;
  }
}

TEST(JulianDate, JulianCenturies) {
  EXPECT_EQ(JulianCenturiesJ2000(2451545.0), 0.0);
  EXPECT_EQ(JulianCenturiesJ2000(2451545.0 + 36525.0), 1.0);
}

TEST(JulianDate, HourTexts) {
  struct Case {
    double h;
    const char* text;
  };
  // Hours are rounded to whole minutes: 23.999 h is 1439.94 min, rounds to 1440 and shows as 0 h,
  // whereas exactly 24 shows as 24 h. Negative values, values above 24 and NaN give the dashes.
  const Case cases[] = {
      {5.5, "   5 h 30 min UT"}, {23.999, "   0 h  0 min UT"}, {24.0, "  24 h  0 min UT"},
      {-0.1, "    ----"},        {24.01, "    ----"},          {12.25, "  12 h 15 min UT"},
      {0.0, "   0 h  0 min UT"}, {9.9999, "  10 h  0 min UT"}, {std::nan(""), "    ----"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatHoursMinUT(c.h).toStdString(), c.text) << c.h;
}

TEST(JulianDate, SplitHours) {
  struct Case {
    double x;
    int days, hours, minutes;
    double seconds;
  };
  // The sign is dropped, so -49.5 h is 2 d 1 h 30 min. 1.2345 h leaves 14.07 min, hence 14 min 4.2
  // s. Values a hair below a full hour or day carry upward.
  const Case cases[] = {
      {-49.5, 2, 1, 30, 0.0},  {0.9999999, 0, 1, 0, 0.0}, {47.99999999, 2, 0, 0, 0.0},
      {1.2345, 0, 1, 14, 4.2}, {0.0, 0, 0, 0, 0.0},
  };
  for (const auto& c : cases) {
    int d, h, m;
    double s;
    SplitHours(c.x, d, h, m, s);
    EXPECT_EQ(d, c.days) << c.x;
    EXPECT_EQ(h, c.hours) << c.x;
    EXPECT_EQ(m, c.minutes) << c.x;
    // 0.9999999 h is 0.36 ms short of the hour, far more than this tolerance, so the seconds must
    // really be 0 after the carry.
    EXPECT_NEAR(s, c.seconds, 1e-6) << c.x;
  }
}

}  // namespace
