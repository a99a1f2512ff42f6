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

// A drift correction is used within plus and minus this many degrees per day
// (4500 per month): the widest drift the program's drift lines accept. Beyond
// it no correction means anything, and a chart or an average of it would
// place its points nowhere.
constexpr double kMaxDeltaDriftInDegPerDay = 150.0;
// Finite and within the bound.
bool IsUsableDeltaDrift(double deltaDriftInDegPerDay);

// Always signed: 4 decimals per day, 3 per month and in metres per second;
// empty for a value outside the enumeration.
QString DeltaDriftString(TPlanet planet, TOutputDriftType type, double deltaDriftInDegPerDay);
// False, leaving the output unchanged, when the text is not a finite number
// or gives no usable drift correction.
bool DeltaDriftInDegPerDayFromString(TPlanet planet, TOutputDriftType type, const QString& text,
                                     double& deltaDriftInDegPerDay);
