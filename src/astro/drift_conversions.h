#pragma once
// Drift of a feature (degrees per day in one rotation system of a body) to
// rotation period (hours) and wind speed (metres per second) and back, each
// with its error propagation. The system is 1..3. A system without rate, an
// unknown body or a system outside 1..3 gives the period conversions 0.
// Pure functions on constant tables; safe on any thread.

double DriftToPeriod(int planet, double drift, int system);
double DriftToPeriodError(int planet, double drift, double driftError, double period, int system);
double PeriodToDrift(int planet, double period, int system);
double PeriodToDriftError(int planet, double drift, double period, double periodError, int system);

// f: the speed of a drift of 1 degree per day on the equator, negated (m/s);
// p = 1 / axis ratio^2 (the squared polar / equatorial radius);
// q = sqrt(p tan^2(latitude) + 1) with the latitude made planetographic, so
// that R / q is the distance of the surface point from the rotation axis.
// Latitudes are taken as the body stores them (PlanetLatitudesPlanetographic).
void WindSpeedFactors(int planet, double latitude, double& f, double& p, double& q);
double DriftToWindSpeed(int planet, double drift, double latitude);
double WindSpeedToDrift(int planet, double speed, double latitude);
double DriftToEquatorSpeed(int planet, double drift);
double DriftToEquatorSpeedAbs(int planet, double drift);
double EquatorSpeedToDrift(int planet, double speed);
double EquatorSpeedToDriftAbs(int planet, double speed);
// Standard error of the wind speed from independent drift and latitude errors.
double WindSpeedError(int planet, double drift, double driftError, double latitude, double latitudeError);
// The drift error that gives speedError together with the latitude error.
// False (driftError 0) when the latitude error alone already gives a larger
// speed error; latitudeSpeedError is then that speed error, else 0.
bool DriftErrorFromSpeedError(int planet, double speedError, double drift, double latitude, double latitudeError,
                              double& driftError, double& latitudeSpeedError);
