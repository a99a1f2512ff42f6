#pragma once
// The steps every satellite theory ends in: each moon's planet-centred
// position projected onto the planet's apparent disc as seen from the Sun and
// from the Earth, the moon's shadow on the Earth-view disc with its
// planetographic position, the planetographic point under a transiting moon,
// and the moon's own physical ephemeris. One implementation serves every
// family; the family's constants come in a TSatFamily.
//
// Disc coordinates: units of the planet's equatorial radius, y along the
// projection of the planet's north pole, x perpendicular to it (towards the
// west for a direct rotator), z along the line of sight, negative in front of
// the planet's centre. A point off the planet or hidden from the Earth is
// marked with 1000 (and 10 for a shadow's x, see ShadowPointToEarthView).
// Per-moon record fields hold moon n in element n - 1.

#include "astro/sat_series.h"

class TClassEphemeridenParameter;

// Rotation elements of a moon at T Julian centuries of dynamical time and d
// days of the light-time corrected time from J2000.0: pole right ascension and
// declination (J2000) and prime meridian, degrees. False when the moon has none.
using TMoonRotationElements = bool (*)(int moon, double t, double d, double& alphaDeg, double& deltaDeg, double& wDeg);
// Magnitude of a moon minus 5 log10(r Delta), for the phase angle i (degrees).
using TMoonPhaseLaw = double (*)(int moon, double phaseDeg);

struct TSatFamily {
  int moonCount;
  double radiusMetres;           // planet radius in the perspective factor
  double radiusKm;               // planet radius for the moons' apparent diameters
  double axisRatio;              // equatorial over polar radius of the planet
  const double* lightRatio;      // per moon: speed of light over orbital speed
  const double* radiusFraction;  // per moon: radius over the planet's radius
  TMoonRotationElements rotation;
  TMoonPhaseLaw phaseLaw;
};

// Light time per AU, days.
constexpr double kSatLightDaysPerAU = 0.0057755183;
// The no-value mark of the disc, shadow and transit fields.
constexpr double kSatNoValue = 1000.0;

// Dynamical time (JDE) of the record's instant.
double RecordJDE(const TClassEphemeridenParameter& record);
// JDE minus the light time of the planet: the time the moons are taken at.
double RecordLightTimeCorrectedJDE(const TClassEphemeridenParameter& record);

// Sets the disc, shadow and transit fields (mXsat .. mBsgr, mLmon, mBmon,
// mRmon, mLsat .. mRsat) of moons 1..moonCount to 0.
void ClearMoonDiscFields(TClassEphemeridenParameter& record, int moonCount);
// Sets every computed moon field (disc, shadow, transit, physical ephemeris,
// diameter, magnitude) of moons 1..moonCount to 0. The presets mPm, mPmPersp
// and mMoonQ stay.
void ClearMoonFields(TClassEphemeridenParameter& record, int moonCount);

// Projection of a planet-centred vector (planet radii, in the frame of the
// viewing direction) for the direction (lon, lat) of the planet from the
// viewer and the position angle p of the pole (radians): perspective with the
// viewer's distance (AU) and the planet's radius (m), and the light-time shift
// along the orbit with q = speed of light over orbital speed. z is not scaled.
TSatVector ProjectWithPositionAngle(const TSatVector& v, double lon, double lat, double p, double distanceAU,
                                    double radiusMetres, double q);
// The direction of the planet (J2000.0) and the position angle of its pole
// (radians) with their sines and cosines: the same for every moon seen from
// one viewer, so taken once.
struct TSatDiscView {
  TSatDiscView(double lonRad, double latRad, double pRad);
  double lon, lat, p;
  double sinLon, cosLon, sinLat, cosLat, sinP, cosP;
};
// ProjectWithPositionAngle with the view taken once for several moons.
TSatVector ProjectOnDisc(const TSatVector& v, const TSatDiscView& view, double distanceAU, double radiusMetres,
                         double q);
// Equatorial form: direction (alpha, delta) and pole (alpha0, delta0) of the
// date jde are carried back to J2000.0, the frame of v.
TSatDiscView EquatorialDiscView(double jde, double alpha, double delta, double alpha0, double delta0);
TSatVector ProjectMoonOnDisc(const TSatVector& v, double jde, double alpha, double delta, double alpha0, double delta0,
                             double distanceAU, double radiusMetres, double q);
// Ecliptic form: direction (lambda, beta) and pole (lambda0, beta0) of the
// date jde are carried back to J2000.0 with the ecliptic precession.
TSatVector ProjectMoonOnDiscEcliptic(const TSatVector& v, double jde, double lambda, double beta, double lambda0,
                                     double beta0, double distanceAU, double radiusMetres, double q);

// Longitude offset from the central meridian and planetographic latitude
// (degrees) of disc point (x, y) for the Earth's planetocentric declination
// deRad and the phase longitude difference pwRad; 1000, 1000 off the planet.
// k is the polar over the equatorial radius.
void DiscPointToPlanetographic(const TClassEphemeridenParameter& record, double k, double x, double y, double deRad,
                               double pwRad, double& lon, double& lat);
// Sun-view disc point (x, y) carried to the Earth-view disc (x', y', z') with
// its planetographic position. Off the planet: x' = x cos pw when x and pw
// have the same sign, else 10; y', lon, lat 1000; z' 0. On the hemisphere
// turned away from the Earth: x' 10, y', lon, lat 1000, z' 0.
void ShadowPointToEarthView(const TClassEphemeridenParameter& record, double k, double x, double y, double& xOut,
                            double& yOut, double& zOut, double& lon, double& lat);

// Shadow fields (when the moon stands between Sun and planet, mZsh < 0) and
// transit fields (when it stands in front of the planet, mZmon < 0) of one
// moon from its Sun-view and Earth-view disc coordinates.
void ComputeShadowAndTransit(TClassEphemeridenParameter& record, int moon, double axisRatio);

// Disc positions of every moon from its planet-centred J2000 equatorial vector
// (planet radii, at the light-time corrected time), the shadows and the
// transits; mXsat.. receive the Sun-view coordinates.
void ComputeMoonDiscPositions(TClassEphemeridenParameter& record, const TSatFamily& family,
                              const TSatVector* positions);

// Pole, sub-Earth and sub-solar points, position angles, prime meridian,
// apparent diameter and magnitude of every moon. A moon without rotation
// elements gets 1000 in its six orientation fields.
void ComputeMoonPhysicalEphemeris(TClassEphemeridenParameter& record, const TSatFamily& family);
