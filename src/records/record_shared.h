#pragma once
// Small rules shared by every position-record kind: the three stored
// longitudes (Jupiter's System III kept in its older definition), the
// formatted object code, the time and longitude windows of a selection, the
// latitude kind asked for by a modification, and text comparisons.

#include "astro/map_types.h"
#include "base/planet.h"

#include <QString>

struct TObjectPositionModificationData;

// The longitude of system 1..3 from the three stored values; 0 otherwise.
double StoredLongitude(TPlanet planet, double jd, float l1, float l2, float l3, int system, bool useCorrections);
// Stores a longitude of system 1..3; false (nothing stored) for another system.
bool StoreLongitude(TPlanet planet, double jd, float& l1, float& l2, float& l3, int system, double value,
                    bool useCorrections);
// Characters 1-3 of the code, "_", characters 4-9.
QString FormattedObjectCode(const QString& code);
// The system in which a body's longitudes are sorted.
int SortLongitudeSystem(TPlanet planet);
// Rounds to 0.1 with halves to the even tenth.
double RoundTenth(double v);
bool SameTrimmed(const QString& a, const QString& b, Qt::CaseSensitivity cs);
// The selection's time window (open ends at the valid date range).
bool InJulianDateLimits(const TObjectPositionModificationData& m, double jd);
// The selection's longitude window; a window across 0 is given as from < 0 or to > 360.
bool InLongitudeLimits(const TObjectPositionModificationData& m, double longitude);
// A latitude as the body keeps it, turned into the kind asked for.
// A latitude moved by a chart's shift; a "no latitude" mark (a region without
// one) stays the mark.
double ShiftedLatitude(double b, double shift);
double LatitudeOfKind(TPlanet planet, double latitude, TMapLatitudes kind);
