/*
 * Holds the rules that position records of different kinds apply alike: reading and writing stored
 * longitudes, testing selection windows, moving and converting latitudes, and building the
 * longitude cells of a table row. Apart from AddLongitudeCells, which is a method of the record
 * class, these are free functions that work on their arguments and keep no state.
 */
#include "records/record_shared.h"

#include "astro/central_meridian_times.h"
#include "astro/disc_coordinates.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "records/object_position.h"
#include "records/position_modification.h"

#include <cmath>

double StoredLongitude(TPlanet planet, double jd, float l1, float l2, float l3, int system, bool useCorrections) {
  switch (system) {
    case 1: return l1;
    case 2: return l2;
    case 3:
      // Files keep Jupiter's System III in its older definition.
      if (planet == _Jupiter && useCorrections) return OldSystem3ToSystem3(jd, l3);
      return l3;
    default: return 0.0;
  }
}

// Must be called with the same useCorrections as StoredLongitude: a Jupiter System III value
// converted here but read without corrections would come back in the older definition. Values are
// narrowed to float.
bool StoreLongitude(TPlanet planet, double jd, float& l1, float& l2, float& l3, int system, double value,
                    bool useCorrections) {
  switch (system) {
    case 1: l1 = float(value); return true;
    case 2: l2 = float(value); return true;
    case 3:
      if (planet == _Jupiter && useCorrections) value = System3ToOldSystem3(jd, value);
      l3 = float(value);
      return true;
    default: return false;
  }
}

QString FormattedObjectCode(const QString& code) { return code.left(3) + QLatin1Char('_') + code.mid(3, 6); }

int SortLongitudeSystem(TPlanet planet) {
  return (planet == _Venus || planet == _Jupiter) ? 2 : planet == _Saturn ? 3 : 1;
}

double RoundTenth(double v) { return std::nearbyint(v * 10.0) / 10.0; }

bool SameTrimmed(const QString& a, const QString& b, Qt::CaseSensitivity cs) {
  return QString::compare(a.trimmed(), b.trimmed(), cs) == 0;
}

bool InJulianDateLimits(const TObjectPositionModificationData& m, double jd) {
  const double from = m.mSelJDFromMin ? MinValidJulianDate : m.mSelJDFrom;
  const double to = m.mSelJDToMax ? MaxValidJulianDate : m.mSelJDTo;
  return jd >= from && jd <= to;
}

// Tests a window across 0 by moving the longitude one turn. With -20 to 30, 350 becomes -10 and
// lies inside; with 340 to 380, 10 becomes 370 and lies inside. Both ends count.
bool InLongitudeLimits(const TObjectPositionModificationData& m, double e) {
  if (m.mSelLongFrom < 0 && e > m.mSelLongTo) e -= 360.0;
  if (m.mSelLongTo > 360 && m.mSelLongFrom > e) e += 360.0;
  return e >= m.mSelLongFrom && e <= m.mSelLongTo;
}

double ShiftedLatitude(double b, double shift) { return std::fabs(b) > 90.0 ? b : b + shift; }

double LatitudeOfKind(TPlanet planet, double b, TMapLatitudes kind) {
  // A "no latitude" mark is no angle: converted it would become a latitude.
  if (std::fabs(b) > 90.0) return b;
  const double k = PolarRadiusFactor(planet);
  // The body decides which kind its stored latitude is, so only a request for the opposite kind
  // converts; every other request returns b unchanged.
  if (HasPlanetographicLatitudes(planet)) return kind == _ML_Planetozentrisch ? GraphicToCentricLatitude(b, k) : b;
  return kind == _ML_Planetographisch ? CentricToGraphicLatitude(b, k) : b;
}

// Without a modification each chosen system gets its own cell, the fourth flag standing for the
// system passed in. With one, a single modified longitude replaces them all and the system cell is
// dropped. The result tells the caller which layout was used.
bool TClassObjectPositionAbstract::AddLongitudeCells(TObjectDataType dataType, const std::array<bool, 4>& viewLong,
                                                     bool viewErr, bool viewSystem, int system, double errLong,
                                                     const TClassObjectPositionModification& modData,
                                                     const TRecordOrientationOffsets* ofsData,
                                                     const TRecordChartShift* graData,
                                                     const std::function<void(const QString&)>& add,
                                                     const std::function<QString(const QString&)>& num) const {
  const TRecordChartShift noShift;
  const TRecordChartShift& gra = graData ? *graData : noShift;
  const bool modified = HasLongitudeModification(dataType, &modData, ofsData, graData);
  if (!modified) {
    for (int s = 0; s < 4; ++s)
      if (viewLong[size_t(s)])
        add(num(FormatLongitude(GetLongitudeInSystem(s < 3 ? s + 1 : system, true), mPlanet, false, true)));
  } else if (viewLong[0] || viewLong[1] || viewLong[2] || viewLong[3]) {
    add(num(FormatLongitude(GetModifiedLongitude(modData, ofsData, gra), mPlanet, false, true)));
  }
  if (viewErr) add(num(FormatPositionError(errLong, mPlanet, false, false)));
  if (viewSystem && !modified) add(QString::asprintf("%1d", system));
  return modified;
}
