#pragma once
// The eight major moons of Saturn: 1 Mimas, 2 Enceladus, 3 Tethys, 4 Dione,
// 5 Rhea, 6 Titan, 7 Hyperion, 8 Iapetus, from the TASS 1.7 theory, projected
// onto the disc (in ecliptic coordinates) with shadows and transits, and the
// moons' own physical ephemerides.
//
// Hyperion tumbles and has no rotation elements: its orientation fields
// (mPwMoonDeg, mDsMoonDeg, mDeMoonDeg, mL0MoonDeg, mPosWMoonDeg,
// mPosWhMoonDeg) are set to the no-value mark 1000; its diameter and magnitude
// are computed like the others'.

#include "astro/sat_series.h"

class TClassEphemeridenParameter;

// TASS elements: the relative correction p of the mean motion, the mean
// longitude, k + i h and q + i p' (pp).
struct TTassElements {
  double p = 0;
  double lambda = 0;
  double k = 0;
  double h = 0;
  double q = 0;
  double pp = 0;
};

// Constants that go with the elements of one moon.
struct TTassConstants {
  double n0 = 0;           // mean motion, radians per Julian year
  double mass = 0;         // in Saturn masses
  double gm = 0;           // GM of Saturn, AU^3 per Julian year^2
  double inclination = 0;  // of Saturn's equator on the reference plane, radians
  double node = 0;         // radians
};

class TClassEphemMoonSat {
 public:
  // Fills the moon fields of a computed Saturn record. False without touching
  // the record when the input or the planet ephemeris is not valid or the body
  // is not Saturn; false with the moon fields zero and
  // mPlanetenMondEphemeridenGueltig false when an orbit could not be solved.
  bool BerechneEphemeriden(TClassEphemeridenParameter& record) const;

  // Long-period sums L1..L8 (radians) at the TT Julian date t.
  static void TassLongPeriodSums(double t, double (&sums)[8]);
  // Elements of moon 1..6 or 8 at the TT Julian date t; false for another moon.
  static bool TassSatelliteElements(double t, int moon, TTassElements& elements, TTassConstants& constants);
  static void HyperionElements(double t, TTassElements& elements, TTassConstants& constants);
  // Position in AU on the reference plane (ecliptic and equinox J2000). False
  // when Kepler's equation does not settle within its 1001 corrections or the
  // result is not finite.
  static bool TassElementsToPosition(const TTassElements& elements, const TTassConstants& constants,
                                     TSatVector& position);
  // Position of moon 1..8 relative to Saturn in Saturn equatorial radii,
  // ecliptic and equinox J2000, at the light-time corrected TT Julian date t.
  static bool SaturnMoonPosition(int moon, double t, TSatVector& position);
};
