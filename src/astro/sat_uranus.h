#pragma once
// The five major moons of Uranus: 1 Miranda, 2 Ariel, 3 Umbriel, 4 Titania,
// 5 Oberon, from the GUST86 theory, wrapped with a geocentric position of
// Uranus (VSOP87 Uranus minus Earth), light time, the frame changes to the
// equator of date and a projection onto the sky; then the disc, shadow and
// transit fields and the moons' own physical ephemerides.

#include "astro/sat_series.h"

#include <array>

class TClassEphemeridenParameter;

// GUST86 elements: mean motion n (radians per day), mean longitude, k, h, q, p.
struct TGust86Elements {
  double n = 0;
  double lambda = 0;
  double k = 0;
  double h = 0;
  double q = 0;
  double p = 0;
};

// The fifteen arguments N1..N5, E1..E5, I1..I5 (radians, each in 0..2 pi).
using TGust86Arguments = std::array<double, 15>;

class TClassEphemMoonUra {
 public:
  // Fills the moon fields of a computed Uranus record. False with every moon
  // field 0 and mPlanetenMondEphemeridenGueltig false when the planet
  // ephemeris is not valid or the theory fails (an orbit not solved, a value
  // not finite).
  bool BerechneEphemeriden(TClassEphemeridenParameter& record) const;

  // Sky-plane offsets of moons 1..5 from the centre of Uranus at the TT Julian
  // date t, in radii of Uranus: x westward, y northward, depth along the line
  // of sight (positive away from the observer). False when the theory fails.
  static bool Gust86SatelliteOffsets(double t, std::array<TSatVector, 5>& offsets);
  // Geocentric vector of Uranus (AU, mean equator and equinox of date) at the
  // light-time corrected instant, and the light time in days.
  static void UranusGeocentricPosition(double t, TSatVector& position, double& lightTimeDays);
  // The arguments at T days from JD 2444239.5.
  static TGust86Arguments Gust86Arguments(double days);
  // The elements of moon 1..5 at T days from JD 2444239.5 (false for another moon).
  static bool Gust86Elements(int moon, double days, const TGust86Arguments& arguments, TGust86Elements& elements);
  static TGust86Elements MirandaElements(double days, const TGust86Arguments& arguments);
  static TGust86Elements ArielElements(double days, const TGust86Arguments& arguments);
  static TGust86Elements UmbrielElements(double days, const TGust86Arguments& arguments);
  static TGust86Elements TitaniaElements(double days, const TGust86Arguments& arguments);
  static TGust86Elements OberonElements(double days, const TGust86Arguments& arguments);
  // Planet-centred position (km) in the equatorial frame of the theory; false
  // when Kepler's equation does not settle.
  static bool EllipticToPosition(double a, const TGust86Elements& elements, TSatVector& position);
  // Eccentric longitude F of F - k sin F + h cos F = lambda; 0 for lambda = 0.
  // When the 20 damped iterations do not settle (they cannot move further than
  // |lambda| in all, which fails for lambda close to 0), plain Newton steps
  // from lambda take over; converged is false when neither satisfies the
  // equation to 1e-12 radians.
  static double SolveKeplerKH(double lambda, double k, double h, bool* converged = nullptr);
  // The vector turned about z by sign x 0.525 arc seconds (counter-clockwise for +1).
  static TSatVector RotateEquinoxOffset(int sign, const TSatVector& v);
  // IAU 1976 precession of a vector from JD a to JD b.
  static TSatVector PrecessVectorIAU1976(double a, double b, const TSatVector& v);
  // Sky-plane offsets (radii of Uranus) of a moon vector S (km, planet-centred)
  // for the planet's geocentric vector P (km), both in one equatorial frame.
  static TSatVector MoonSkyOffsets(const TSatVector& planet, const TSatVector& moon);
  // Disc coordinates seen from the Earth turned to those seen from the Sun.
  static TSatVector EarthViewToSunView(const TSatVector& v, double alpha, double delta, double alphaH, double deltaH);
};
