#pragma once
// Rotation and figure of every body, and the constants of its central
// meridians, indexed by TPlanet (_Sun .. _Pluto). _Unknown has no row: the
// accessors below answer for it (and for any value outside 0..9) with neutral
// values instead of reading outside the tables.
//
// The numbers are those this program has always used; stored files and the
// results users compare rely on them, so they are not to be "improved".

#include "base/planet.h"
#include "astro/map_types.h"

#include <cstdint>

// Rate of growth of the central meridian, degrees per day, systems 1, 2, 3;
// 0 where the body has no such system.
inline constexpr double PlanetSystemRotationRate[kPlanetCount][3] = {
    {-14.1844, 0, 0},              // Sun
    {6.1385025, 0, 0},             // Mercury
    {-1.4813688, -85.7142857, 0},  // Venus
    {0, 0, 0},                     // Moon
    {350.89198226, 0, 0},          // Mars
    {877.9, 870.27, 870.536},      // Jupiter
    {844.3, 812.0, 810.7939024},   // Saturn
    {-501.1600928, 0, 0},          // Uranus
    {536.3128492, 0, 0},           // Neptune
    {-56.3623195, 0, 0},           // Pluto
};

inline constexpr double PlanetEquatorialRadiusKm[kPlanetCount] = {696000, 2439.7, 6051.8, 1737.103, 3396.19,
                                                                  71492,  60268,  25559,  24764,    1195};

// Equatorial radius over polar radius (1 for a sphere).
inline constexpr double PlanetAxisRatio[kPlanetCount] = {1,        1,         1,         1,         1.0059209,
                                                         1.069375, 1.1086013, 1.0234653, 1.0173781, 1};

// The drift enters the period formulas with the opposite sign.
inline constexpr uint8_t PlanetRotationReversed[kPlanetCount] = {0, 0, 1, 0, 0, 0, 0, 1, 0, 1};

// Latitudes of this body are stored and entered planetographic (else planetocentric).
inline constexpr uint8_t PlanetLatitudesPlanetographic[kPlanetCount] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 0};

// --- Constants of the central meridians (ephemeris engine) ---

// Prime meridian at J2000, degrees, systems 1, 2, 3.
inline constexpr double PlanetPrimeMeridianAtJ2000[kPlanetCount][3] = {
    {84.1, 0, 0},         {329.548, 0, 0},      {160.2, 160.2, 0}, {0, 0, 0},      {176.63, 0, 0},
    {67.1, 43.3, 284.95}, {227.2, 104.8, 38.9}, {203.81, 0, 0},    {253.18, 0, 0}, {236.77, 0, 0},
};

// Term in T (Julian centuries) of the central meridian, degrees per century.
inline constexpr double PlanetPrimeMeridianCenturyTerm[kPlanetCount] = {1.222,   1.145, 1.436, 0,     0.62,
                                                                        1.29262, -3.47, 0.564, 0.662, 0.413};

// Longitudes are counted the other way (also the sense flag of the disc conversions).
inline constexpr uint8_t PlanetLongitudeReversed[kPlanetCount] = {1, 0, 1, 1, 0, 0, 0, 1, 0, 1};

// The observed central meridian includes the phase correction.
inline constexpr uint8_t PlanetMeridianPhaseCorrected[kPlanetCount] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0};

// Hourly change of the central meridian in the hourly list, degrees per hour.
inline constexpr double PlanetHourlyMeridianRate[kPlanetCount][3] = {
    {-0.59102, 0, 0},
    {0.25577, 0, 0},
    {-0.06172, -3.571428571, 0},
    {0, 0, 0},
    {14.6205, 0, 0},
    {36.58125, 36.2625, 36.27333},
    {35.17917, 33.83333, 33.78308},
    {-20.88167, 0, 0},
    {22.34637, 0, 0},
    {-2.34843, 0, 0},
};

// Added to the heliocentric longitude for the planetocentric longitude of the Sun, degrees.
inline constexpr double PlanetSolarLongitudeOffset[kPlanetCount] = {0, 0, 0, 0, -85.14, 0, 186.4, 0, 0, 0};

// Synodic period, days (-1: none).
inline constexpr double PlanetSynodicPeriod[kPlanetCount] = {
    -1, 115.8774771, 583.921361, -1, 779.936104, 398.884046, 378.091904, 369.656035, 367.486703, 366.7207};

// Saturn's rings, in Saturn equatorial radii.
inline constexpr double SaturnBrightRingsInnerRadius = 1.524;
inline constexpr double SaturnBrightRingsOuterRadius = 2.265;
inline constexpr double SaturnRingsInnerRadius = 1.2363;
inline constexpr double SaturnRingsOuterRadius = 2.3294;

// --- Accessors that never index outside the tables ---

constexpr bool IsPlanetIndex(int planet) { return planet >= 0 && planet < kPlanetCount; }

// Rate of system 1..3; 0 for an unknown body or a system outside 1..3.
constexpr double SystemRotationRate(int planet, int system) {
  return IsPlanetIndex(planet) && system >= 1 && system <= 3 ? PlanetSystemRotationRate[planet][system - 1] : 0.0;
}
// Axis ratio; 1 (a sphere) for an unknown body.
constexpr double AxisRatioOf(int planet) { return IsPlanetIndex(planet) ? PlanetAxisRatio[planet] : 1.0; }
// Polar over equatorial radius (the k of the disc conversions).
constexpr double PolarRadiusFactor(int planet) { return 1.0 / AxisRatioOf(planet); }
constexpr double EquatorialRadiusKmOf(int planet) {
  return IsPlanetIndex(planet) ? PlanetEquatorialRadiusKm[planet] : 0.0;
}
constexpr bool IsRotationReversed(int planet) { return IsPlanetIndex(planet) && PlanetRotationReversed[planet] != 0; }
constexpr bool IsLongitudeReversed(int planet) { return IsPlanetIndex(planet) && PlanetLongitudeReversed[planet] != 0; }
constexpr bool HasPlanetographicLatitudes(int planet) {
  return IsPlanetIndex(planet) && PlanetLatitudesPlanetographic[planet] != 0;
}

// --- What settings need for their defaults ---

// Number of longitude systems of a body (Venus 2, Jupiter and Saturn 3, else 1).
int NumberOfLongitudeSystems(int body);
// Systems in which global drifts are given.
int GlobalDriftSystems(int body);
// Default drift range of the drift charts, degrees per day.
double MinDriftInDegPerDay(int body);
double MaxDriftInDegPerDay(int body);

// The latitude type that a body's records keep.
inline TMapLatitudes DefaultLatitudeType(int body) {
  return HasPlanetographicLatitudes(body) ? _ML_Planetographisch : _ML_Planetozentrisch;
}
