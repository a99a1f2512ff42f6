#pragma once
// Searches built on the ephemeris engine: when a longitude crosses the central
// meridian, one rotation later or earlier, Jupiter's System III against the
// older System III, and the conjunctions, oppositions and apparitions of Mars,
// Jupiter and Saturn. Each call creates and frees its own engine, so calls on
// different threads do not interfere.
//
// Instants are Julian dates in UT; longitudes in degrees; system 1..3.

#include "base/planet.h"
#include "astro/observing_place.h"

// The instant after (forward) or before startJD at which the geometric central
// meridian of the system reaches targetLongitudeDeg. startJD unchanged for the
// Moon and for a system without rate. When the engine cannot compute the start
// (invalid date, site, body or place) or the walk leaves the ephemeris range,
// the search ends at once with startJD and *succeeded = false.
double JDOfCentralMeridian(TPlanet planet, double lGeoDeg, double bGeoDeg, double startJD, double targetLongitudeDeg,
                           int system, bool forward, TObservingPlace observingPlace, bool* succeeded = nullptr);

// One rotation after (or before) jd: the instant at which the system's
// geometric central meridian has the same longitude again; jd for the Moon.
// Failure as for JDOfCentralMeridian (jd returned).
double JDAfterOneRotation(TPlanet planet, double lGeoDeg, double bGeoDeg, double jd, int system, bool forward,
                          TObservingPlace observingPlace, bool* succeeded = nullptr);

double System3ToOldSystem3(double jd, double lonDeg);
double OldSystem3ToSystem3(double jd, double lonDeg);

// The event nearest jd (a Julian ephemeris date used as a Julian date); true for
// Mars, Jupiter and Saturn, false (eventJD untouched) for every other body.
bool NearestConjunction(int planet, double jd, double& eventJD);
bool NearestOpposition(int planet, double jd, double& eventJD);

// Moves from the apparition given by the three dates to another and returns its
// conjunction, opposition and next conjunction: mode 0 the next, 1 the
// previous, 2 ten later, 3 ten earlier, any other the same. False (the dates
// untouched) for a body without events or when the search leaves the
// ephemeris range.
bool GetApparition(int planet, int mode, double& startJD, double& oppositionJD, double& endJD);
