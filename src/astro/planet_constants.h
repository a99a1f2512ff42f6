#pragma once
// Per-body constants and the drift/speed/latitude conversions that settings
// need for their defaults. Bodies are numbered 0 (Sun) to 9 (Pluto); any other
// number is treated as a body without special properties.

#include "astro/map_types.h"

#include <cstdint>

int NumberOfLongitudeSystems(int body);
int GlobalDriftSystems(int body);
// Rotation rate of system 1..3 in degrees per day; 0 for a system the body lacks.
double RotationRateDegPerDay(int body, int system);
bool RetrogradeRotation(int body);
bool UsesPlanetographicLatitudes(int body);
double EquatorialRadiusKm(int body);
double AxisRatio(int body);  // equatorial over polar radius
double MinDriftInDegPerDay(int body);
double MaxDriftInDegPerDay(int body);

// The latitude type that a body's records keep.
inline TMapLatitudes DefaultLatitudeType(int body) {
  return UsesPlanetographicLatitudes(body) ? _ML_Planetographisch : _ML_Planetozentrisch;
}

// k is the polar-to-equatorial radius ratio; +-90 stay unchanged.
double CentricToGraphicLatitude(double latitudeDeg, double k);
double GraphicToCentricLatitude(double latitudeDeg, double k);

// Metres per second of a longitude drift at a latitude (a positive drift is
// a negative speed) and the inverse.
double DriftToWindSpeed(int body, double driftDegPerDay, double latitudeDeg);
double WindSpeedToDrift(int body, double speedMeterPerSec, double latitudeDeg);
