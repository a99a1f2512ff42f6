/*
 * Turns a table of Jupiter as seen from the spacecraft into the vector from Jupiter to the
 * spacecraft. The date picks a row, five rows around it are interpolated, the direction is
 * precessed from J2000 to the date, reversed, and turned from the equator to the ecliptic. The
 * overloads without a table argument read one shared span, which SetSpacecraftJupiterTable
 * replaces without any locking.
 */
#include "astro/spacecraft_place.h"

#include "numerics/angles.h"
#include "numerics/julian_date.h"
#include "numerics/reductions.h"
#include "numerics/angle_constants.h"

#include <cmath>

namespace {
constexpr double kKmPerAU = 149597870.0;
// Light time over one AU in Julian centuries: about 499 s / 86400 / 36525.
constexpr double kCenturiesPerAU = 1.5812507323750856e-7;

double Column(const TSpacecraftRow& row, int column) {
  switch (column) {
    case 1: return row.mjd;
    case 2: return row.distanceKm;
    case 3: return row.raHours;
    case 4: return row.declDeg;
  }
  return 0.0;
}
}  // namespace

namespace {
std::span<const TSpacecraftRow> gSpacecraftTable;
}  // namespace

std::span<const TSpacecraftRow> SpacecraftJupiterTable() { return gSpacecraftTable; }

void SetSpacecraftJupiterTable(std::span<const TSpacecraftRow> table) { gSpacecraftTable = table; }

// Both ends count: MJD 54101.0 to 54221.0, which at 0.25 day per row makes 120 / 0.25 + 1 = 481
// rows.
bool IsNewHorizonsDate(double jd) { return jd >= 2454101.5 && jd <= 2454221.5; }

double FivePointInterpolation(std::span<const TSpacecraftRow> table, int startRow, int column, double n) {
  if (startRow < 0 || static_cast<size_t>(startRow) + 5 > table.size() || column < 1 || column > 4) return 0.0;
  const double y1 = Column(table[startRow], column), y2 = Column(table[startRow + 1], column),
               y3 = Column(table[startRow + 2], column), y4 = Column(table[startRow + 3], column),
               y5 = Column(table[startRow + 4], column);
  // Differences of first (a..d) to fourth order (k). The rows 1, 4, 9, 16, 25 at n = 0.5 give b =
  // 5, c = 7, f = 2 and no higher differences: 9 + 0.5 x 6 + 0.25 x 1 = 12.25, the square of 3.5.
  const double a = y2 - y1, b = y3 - y2, c = y4 - y3, d = y5 - y4;
  const double e = b - a, f = c - b, g = d - c;
  const double h = f - e, j = g - f;
  const double k = j - h;
  return y3 + n * ((b + c) / 2.0 - (h + j) / 12.0) + n * n * (f / 2.0 - k / 24.0) + n * n * n * (h + j) / 12.0 +
         n * n * n * n * k / 24.0;
}

double FivePointInterpolation(int startRow, int column, double n) {
  return FivePointInterpolation(SpacecraftJupiterTable(), startRow, column, n);
}

bool SpacecraftOffsetFromJupiter(std::span<const TSpacecraftRow> table, double jd, double& dx, double& dy, double& dz,
                                 double& lightTime) {
  if (!IsNewHorizonsDate(jd) || table.size() < 5) return false;
  const double mjd = jd - 2400000.5;
  const double half = kSpacecraftTableStepDays / 2.0;
  int found = -1;
  for (size_t i = 0; i < table.size(); ++i) {
    // Half-open cells: a date midway between two rows belongs to the later one.
    if (table[i].mjd - half <= mjd && mjd < table[i].mjd + half) {
      found = static_cast<int>(i);
      break;
    }
  }
  if (found < 0) return false;
  const int last = static_cast<int>(table.size()) - 3;
  // Five rows must surround the middle one, so near an end of the table the middle row moves
  // inward and n grows to as much as 2.5 in size instead of 0.5.
  const int i = found < 2 ? 2 : (found > last ? last : found);
  const double n = (mjd - table[i].mjd) / kSpacecraftTableStepDays;

  const double distance = FivePointInterpolation(table, i - 2, 2, n);
  // Reduced to one turn after the interpolation, because a jump from 24 h to 0 h between rows
  // would spoil the differences.
  double alpha = Mod2Pi(FivePointInterpolation(table, i - 2, 3, n) * M_PI / 12.0);
  double delta = FivePointInterpolation(table, i - 2, 4, n) * kDeg;
  PrecessEquatorial(2451545.0, jd, alpha, delta);

  // The minus signs reverse the table's direction, which runs from the spacecraft to Jupiter.
  const double vx = -distance * std::cos(delta) * std::cos(alpha);
  const double vy = -distance * std::cos(delta) * std::sin(alpha);
  const double vz = -distance * std::sin(delta);
  const double eps = MeanObliquity(JulianCenturiesJ2000(jd));
  dx = vx / kKmPerAU;
  dy = (vy * std::cos(eps) + vz * std::sin(eps)) / kKmPerAU;
  dz = (-vy * std::sin(eps) + vz * std::cos(eps)) / kKmPerAU;
  lightTime = std::fabs(distance) / kKmPerAU * kCenturiesPerAU;
  return true;
}

bool SpacecraftOffsetFromJupiter(double jd, double& dx, double& dy, double& dz, double& lightTime) {
  return SpacecraftOffsetFromJupiter(SpacecraftJupiterTable(), jd, dx, dy, dz, lightTime);
}
