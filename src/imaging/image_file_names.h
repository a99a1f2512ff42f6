#pragma once
// Date, time, observer and filter from the names observers give their image
// and video files, with the FITS header as a second source of the time.
//
// Six naming conventions are tried in this order (name without folder and
// extension); the first that accepts the name wins:
//  1. year-less short names: month code (1-9, O, N, D), day, hours, minutes,
//     optionally a tenth of a minute or a filter letter: "3152030G";
//  2. "yyyy-mm-dd-hhmm[.t]" alone, or "observer-yyyy-mm-dd-hhmm[.t]-filter";
//  3. "yyyy-mm-dd-hhmm[.t]-observer-filter";
//  4. "yyyymmdd_hhmm[.t]_observer_filter" or "yyyyMonDD_...";
//  5. "cyyyy-mm-dd_hh-mm[-ss]_filter_observer[_rest]";
//  6. "yyyymmdd-hhmm[.t]-observer-filter".
// Years 1583..2099; a time written with the locale's decimal separator reads
// like one with a point (conventions 2, 3, 4 and 6).

#include <QString>

// True when a convention matched or, for a FITS file (".FIT", ".FITS",
// ".FTS"), its header gave a time of observation. year is the year assumed
// by convention 1 (which carries none) and is otherwise replaced; minutes
// carry the fraction of the minute. Without a match the date and time fields
// and jd are -1, observer and filter empty; convention 1 gives jd -1 when the
// year is before 1684. When the FITS header gives the time, jd is that time
// and the date and time fields are set from it, so the two always agree.
bool GetImageInfoFromFileName(const QString& fileName, QString& observer, int& year, int& month, int& day, int& hour,
                              double& minutes, double& jd, QString& filter);

// The header of a FITS file as text, each card followed by a line feed;
// false when the file has no readable FITS header.
bool GetFITSHeaderOfFile(const QString& fileName, QString& header);
