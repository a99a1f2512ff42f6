#pragma once
// Phobos (moon 1) and Deimos (moon 2): a series theory in equinoctial elements
// referred to the Martian equator, turned into positions relative to Mars, then
// projected onto the disc with shadows and transits, and the moons' own
// physical ephemerides.

#include "astro/sat_series.h"

class TClassEphemeridenParameter;

class TClassEphemMoonMars2 {
 public:
  // Fills the moon fields of a record whose Mars ephemeris is computed. False
  // (moon fields zero, mPlanetenMondEphemeridenGueltig false) when the planet
  // ephemeris is not valid or an orbit could not be solved. The body is not
  // checked: the engine calls this for Mars only.
  bool BerechneEphemeriden(TClassEphemeridenParameter& record) const;

  // Elements of moon 1 or 2 at x days of dynamical time from J2000.0 (light
  // time already subtracted); lambda in 0..2 pi. False for another moon.
  static bool MarsSatelliteElements(double x, int moon, TSatElements& elements);
  // Position (AU) and velocity (AU/day) relative to Mars, Earth mean equator
  // and equinox J2000.0. False for another moon or an unsolved orbit.
  static bool MarsSatelliteState(double x, int moon, TSatVector& position, TSatVector& velocity);
  // Position and velocity in the frame of the elements; the eccentric
  // longitude is iterated until its correction is below keplerTolerance.
  // False when the iteration does not settle (see kKeplerAcceptance) or the
  // result is not finite.
  static bool EquinoctialToPositionVelocity(double gm, const TSatElements& elements, TSatVector& position,
                                            TSatVector& velocity, double keplerTolerance = 1e-11);
};
