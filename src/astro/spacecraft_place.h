#pragma once
// The spacecraft observing place: Jupiter seen from the spacecraft during its
// encounter (2007-01-01 to 2007-05-01), defined by a table of the spacecraft's
// view of Jupiter, one row every 0.25 day: MJD, distance of Jupiter (km), its
// right ascension (hours, J2000, continuous across 24 h) and declination
// (degrees, J2000).
//
// The program's copy of that table is not available: the built-in table is
// empty, so every spacecraft computation reports "no entry" (false) and the
// engine leaves such a record invalid. The routines take any table of the same
// form, and SetSpacecraftJupiterTable installs one for the engine when its data
// exist.

#include <span>

struct TSpacecraftRow {
  double mjd;
  double distanceKm;
  double raHours;
  double declDeg;
};

constexpr double kSpacecraftTableStartMJD = 54101.0;
constexpr double kSpacecraftTableStepDays = 0.25;
constexpr int kSpacecraftTableRows = 481;

// The table the engine uses (empty unless one was installed).
std::span<const TSpacecraftRow> SpacecraftJupiterTable();
// Installs the table the engine uses; the caller keeps the rows alive. To be
// called before engines run (at start-up), not while they do; an empty span
// makes the place unavailable again.
void SetSpacecraftJupiterTable(std::span<const TSpacecraftRow> table);

// 2454101.5 <= jd <= 2454221.5.
bool IsNewHorizonsDate(double jd);

// Vector from Jupiter to the spacecraft (ecliptic rectangular, equinox of
// date, AU) and the light time from Jupiter to the spacecraft (Julian
// centuries). False outside the date range or when the table has no row for jd.
bool SpacecraftOffsetFromJupiter(double jd, double& dx, double& dy, double& dz, double& lightTime);
bool SpacecraftOffsetFromJupiter(std::span<const TSpacecraftRow> table, double jd, double& dx, double& dy, double& dz,
                                 double& lightTime);

// Five-point interpolation with fourth differences of column 1..4 (1 MJD,
// 2 distance, 3 right ascension, 4 declination) over rows startRow..startRow+4
// at n (n = 0 at the middle row, one unit per row). 0 when the rows or the
// column do not exist.
double FivePointInterpolation(std::span<const TSpacecraftRow> table, int startRow, int column, double n);
double FivePointInterpolation(int startRow, int column, double n);
