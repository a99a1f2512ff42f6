#pragma once
// Io (moon 1), Europa (2), Ganymede (3) and Callisto (4): a series theory in
// equinoctial elements with a long-period and a short-period family of terms
// and Chebyshev corrections, turned into positions relative to Jupiter, then
// projected onto the disc with shadows and transits, and the moons' own
// physical ephemerides.

#include "astro/sat_series.h"

#include <cstdint>

class TClassEphemeridenParameter;

class TClassEphemMoonJup2 {
 public:
  // Fills the moon fields of a computed Jupiter record. False without touching
  // the record when the input or the planet ephemeris is not valid or the body
  // is not Jupiter; false with the moon fields zero and
  // mPlanetenMondEphemeridenGueltig false when an orbit could not be solved.
  bool BerechneEphemeriden(TClassEphemeridenParameter& record) const;

  // Term tables of the long-period (first) and the constant and short-period
  // (second) series for moon 1..4 and element 1..4 (a, lambda, z, zeta);
  // nullptr for other numbers.
  static const TSatelliteSeries* GalileanTermTable(int moon, int element);
  static const TSatelliteSeries* GalileanShortTermTable(int moon, int element);
  // Their lengths; 0 for other numbers.
  static int32_t GalileanTermCount(int moon, int element);
  static int32_t GalileanShortTermCount(int moon, int element);

  // First-series elements at x days from JD 2433282.5, with the Chebyshev
  // corrections of lambda, k, h, q, p when chebyshev is set.
  static bool GalileanLongPeriodElements(double x, int moon, bool chebyshev, TSatElements& elements);
  // Second-series elements at x days from JD 2433282.5.
  static bool GalileanShortPeriodElements(double x, int moon, TSatElements& elements);
  // Elements at JDE (light-time corrected); with withPosition also position
  // (AU) and velocity (AU/day) relative to Jupiter, Earth mean equator and
  // equinox J2000.0. False for another moon or an unsolved orbit.
  static bool GalileanSatelliteState(double jde, int moon, bool chebyshev, bool withPosition, TSatElements& elements,
                                     TSatVector& position, TSatVector& velocity);
  // Position relative to Jupiter in Jupiter radii, Earth mean equator and
  // equinox J2000.0.
  static bool GalileanSatellitePosition(int moon, double jde, TSatVector& position);
};
