/*
 * Converts a drift difference between its stored unit, degrees per day, and the unit chosen for
 * display, in both directions. The two conversions have to stay inverse to each other, so a change
 * to one case belongs in both switches.
 */
#include "settings/output_drift_type.h"
#include "astro/drift_conversions.h"

#include "base/system_helpers.h"
#include "astro/planet_constants.h"

#include <QLocale>

#include <cmath>

// The limit applies to both signs and is itself still allowed.
bool IsUsableDeltaDrift(double deltaDriftInDegPerDay) {
  return std::isfinite(deltaDriftInDegPerDay) && std::fabs(deltaDriftInDegPerDay) <= kMaxDeltaDriftInDegPerDay;
}

// A month counts as 30 days: 0.5 degrees per day is shown as 15. An unknown type gives an empty
// string.
QString DeltaDriftString(TPlanet planet, TOutputDriftType type, double deltaDriftInDegPerDay) {
  const QString plus = QStringLiteral("+");
  switch (type) {
    case _odtDriftInDegPerDay: return SignedFloatStrPadded(deltaDriftInDegPerDay, 0, 4, plus);
    case _odtDriftInDegPerMonth: return SignedFloatStrPadded(deltaDriftInDegPerDay * 30.0, 0, 3, plus);
    case _odtMetricVelocity:
      return SignedFloatStrPadded(DriftToWindSpeed(planet, deltaDriftInDegPerDay, 0.0), 0, 3, plus);
  }
  return QString();
}

// The output argument is written only on success.
bool DeltaDriftInDegPerDayFromString(TPlanet planet, TOutputDriftType type, const QString& text,
                                     double& deltaDriftInDegPerDay) {
  bool ok = false;
  const double value = QLocale::c().toDouble(TrimToPointDecimal(text), &ok);
  // "nan" and "inf" read as numbers, but no drift is made of them.
  if (!ok || !std::isfinite(value)) return false;
  double perDay = 0;
  switch (type) {
    case _odtDriftInDegPerDay: perDay = value; break;
    case _odtDriftInDegPerMonth: perDay = value / 30.0; break;
    case _odtMetricVelocity: perDay = WindSpeedToDrift(planet, value, 0.0); break;
    default: return false;
  }
  // Checked after conversion, so one limit in degrees per day serves all units.
  if (!IsUsableDeltaDrift(perDay)) return false;
  deltaDriftInDegPerDay = perDay;
  return true;
}
