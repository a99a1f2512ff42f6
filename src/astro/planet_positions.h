#pragma once
// Heliocentric positions of the Earth and the planets (VSOP87 version D,
// truncated), of Pluto (its 43-term series), and the dispatch by body that the
// ephemeris engine uses, which also hands out the Moon's geocentric position.
//
// T is in Julian centuries of dynamical time (TT) from J2000.0. Outputs: ecliptic
// longitude and latitude in radians and distance in AU, referred to the mean
// ecliptic and equinox of the date. No nutation, aberration or light time.
// Stateless; safe on any thread.

#include "base/planet.h"

struct TVsop87Table;

// One VSOP87 body: L in 0..2 pi, B and R as summed.
void Vsop87HeliocentricLBR(const TVsop87Table& table, double t, double& l, double& b, double& r);

void EarthHeliocentricLBR(double t, double& l, double& b, double& r);
void MercuryHeliocentricLBR(double t, double& l, double& b, double& r);
void VenusHeliocentricLBR(double t, double& l, double& b, double& r);
void MarsHeliocentricLBR(double t, double& l, double& b, double& r);
void JupiterHeliocentricLBR(double t, double& l, double& b, double& r);
void SaturnHeliocentricLBR(double t, double& l, double& b, double& r);
void UranusHeliocentricLBR(double t, double& l, double& b, double& r);
void NeptuneHeliocentricLBR(double t, double& l, double& b, double& r);

// Pluto, precessed from J2000.0 to the date; l is not reduced after the
// precession (about -3.23 .. 3.05 rad).
void PlutoHeliocentricLBR(double t, double& l, double& b, double& r);

// _Sun: the Earth's heliocentric position (the caller turns it into the Sun's
// geocentric one); _Moon: the Moon's geocentric position; the planets and Pluto:
// heliocentric. Any other value leaves the outputs unchanged.
void TheoryPosition(int planet, double t, double& l, double& b, double& r);
