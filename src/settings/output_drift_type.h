#pragma once
// The unit in which the averaging and drift-chart tools show and read drift
// values, and the conversion of a drift correction to and from its text.
// Drifts are kept in degrees per day; a month is 30 days; metric velocities
// are taken at latitude 0.

#include "base/planet.h"

#include <QString>

#include <cstdint>

enum TOutputDriftType : uint8_t {
  _odtDriftInDegPerDay = 0,
  _odtDriftInDegPerMonth = 1,
  _odtMetricVelocity = 2,
};

// Always signed: 4 decimals per day, 3 per month and in metres per second;
// empty for a value outside the enumeration.
QString DeltaDriftString(TPlanet planet, TOutputDriftType type, double deltaDriftInDegPerDay);
// False, leaving the output unchanged, when the text is not a finite number
// or gives no finite drift.
bool DeltaDriftInDegPerDayFromString(TPlanet planet, TOutputDriftType type, const QString& text,
                                     double& deltaDriftInDegPerDay);
