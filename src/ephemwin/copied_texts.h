#pragma once
// The line the ephemeris window copies for date, UT and central meridians:
// "2006-01-01 (yyyy-mm-dd), 12:30.5 UT  CM I 123.4° CM II ...". The date
// and time always take "-", ":" and "."; only the meridians take the locale's
// decimal separator.

#include <QString>

class TClassEphemeridenParameter;

QString DateUTAndCentralMeridiansText(const TClassEphemeridenParameter& p, double jd);
