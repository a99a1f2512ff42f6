#pragma once
// The computer clock and its time zone as Julian dates.

// The system clock in UT as a Julian date (Gregorian calendar), to the millisecond.
double JDNowUT();
// The local clock time as a Julian date, without any zone conversion; whole seconds.
double JDNowLocal();
// A UT Julian date converted to the local time of the computer's time-zone
// rules for that date (daylight saving included), to the whole second; the
// input comes back unchanged when the conversion is impossible.
double UTJDToLocalJD(double jd);
// The reverse conversion, with the same fallback.
double LocalJDToUTJD(double jd);
