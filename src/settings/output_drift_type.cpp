#include "settings/output_drift_type.h"
#include "astro/drift_conversions.h"

#include "base/system_helpers.h"
#include "astro/planet_constants.h"

#include <QLocale>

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

bool DeltaDriftInDegPerDayFromString(TPlanet planet, TOutputDriftType type, const QString& text,
                                     double& deltaDriftInDegPerDay) {
  bool ok = false;
  const double value = QLocale::c().toDouble(TrimToPointDecimal(text), &ok);
  if (!ok) return false;
  switch (type) {
    case _odtDriftInDegPerDay: deltaDriftInDegPerDay = value; return true;
    case _odtDriftInDegPerMonth: deltaDriftInDegPerDay = value / 30.0; return true;
    case _odtMetricVelocity: deltaDriftInDegPerDay = WindSpeedToDrift(planet, value, 0.0); return true;
  }
  return false;
}
