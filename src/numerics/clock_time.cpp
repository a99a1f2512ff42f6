#include "numerics/clock_time.h"

#include "numerics/julian_date.h"

#include <QDateTime>

namespace {

double DateTimeToGregorianJD(const QDateTime& t, bool withMilliseconds) {
  const QDate d = t.date();
  const QTime c = t.time();
  double minutes = c.minute() + c.second() / 60.0;
  if (withMilliseconds) minutes += c.msec() / 60000.0;
  return DateTimeToJD(d.year(), d.month(), d.day(), c.hour(), minutes, false);
}

// Splits the JD to whole seconds, lets Qt move it between UTC and local time
// and joins it again; the input when Qt cannot represent or convert it.
double ConvertJD(double jd, Qt::TimeSpec from, Qt::TimeSpec to) {
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  JDToDateTimeHMS(jd, false, day, month, year, hour, minute, second);
  const QDate date(year, month, day);
  const QTime time(hour, minute, second);
  if (!date.isValid() || !time.isValid()) return jd;
  const QDateTime source(date, time, from);
  if (!source.isValid()) return jd;
  const QDateTime target = to == Qt::UTC ? source.toUTC() : source.toLocalTime();
  if (!target.isValid()) return jd;
  return DateTimeToGregorianJD(target, false);
}

}  // namespace

double JDNowUT() { return DateTimeToGregorianJD(QDateTime::currentDateTimeUtc(), true); }

double JDNowLocal() { return DateTimeToGregorianJD(QDateTime::currentDateTime(), false); }

double UTJDToLocalJD(double jd) { return ConvertJD(jd, Qt::UTC, Qt::LocalTime); }

double LocalJDToUTJD(double jd) { return ConvertJD(jd, Qt::LocalTime, Qt::UTC); }
