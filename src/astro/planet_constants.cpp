/*
 * Picks defaults by comparing body numbers, so an unknown body gets the general value and no table
 * is indexed.
 */
#include "astro/planet_constants.h"

namespace {
// Must agree with TPlanet, where the Sun is 0.
constexpr int kVenus = 2, kJupiter = 5, kSaturn = 6;
}  // namespace

int NumberOfLongitudeSystems(int body) {
  if (body == kVenus) return 2;
  if (body == kJupiter || body == kSaturn) return 3;
  return 1;
}

int GlobalDriftSystems(int body) { return NumberOfLongitudeSystems(body); }

double MinDriftInDegPerDay(int body) {
  if (body == kJupiter) return -15.0;
  if (body == kSaturn) return -35.0;
  return -20.0;
}

double MaxDriftInDegPerDay(int body) {
  if (body == kJupiter) return 10.0;
  if (body == kSaturn) return 35.0;
  return 20.0;
}
