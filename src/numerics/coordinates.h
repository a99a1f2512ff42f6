#pragma once
// Spherical astronomy for the ephemeris engine, the planet drawer, image
// measurement and de-rotation: spherical/rectangular conversions, ecliptic,
// equatorial and horizontal coordinates, the observer's place and the
// topocentric correction, rising/transit/setting, three-axis rotations,
// shadow-cone radii and offsets on the sky. Angles in radians.

#include <array>

// Spherical: longitude, latitude, distance. Rectangular: x towards longitude 0
// on the equator, y towards longitude 90 degrees, z towards the pole.
using TTriple = std::array<double, 3>;

// Rise/set status of RiseTransitSet.
enum TRiseSetStatus : int {
  _RisesAndSets = 0,
  _AlwaysAbove = 1,  // circumpolar
  _AlwaysBelow = 2,  // never rises
};

TTriple SphericalToRectangular(const TTriple& spherical);
// Longitude in 0..2 pi. The zero vector gives (pi/2, 0, 0) instead of a
// division of zero by zero.
TTriple RectangularToSpherical(const TTriple& rectangular);
// Direction and distance of p1 - p2, taken in rectangular coordinates.
TTriple SphericalDifference(const TTriple& p1, const TTriple& p2);

void EclipticToEquatorial(double lambda, double beta, double eps, double& alpha, double& delta);
void EquatorialToEcliptic(double alpha, double delta, double eps, double& lambda, double& beta);
// Azimuth counted from the south through the west, 0..2 pi.
void EquatorialToHorizontal(double alpha, double delta, double localSiderealTime, double latitude, double& azimuth,
                            double& altitude);

// rho cos phi' and rho sin phi' in Earth equatorial radii for a geographic
// latitude and a height above sea level in metres.
void ObserverGeocentricTerms(double latitude, double heightMetres, double& rhoCosPhi, double& rhoSinPhi);
// Topocentric alpha and delta from geocentric ones. sinParallax is the Earth's
// equatorial radius over the body's geocentric distance; distanceRatio is
// geocentric over topocentric distance.
void TopocentricPosition(double sinParallax, double localSiderealTime, double rhoCosPhi, double rhoSinPhi,
                         double& alpha, double& delta, double& distanceRatio);

// Times of rising, transit and setting in hours UT of the day, each reduced
// to 0 <= h < 24 (an event that the refinement carries over midnight, because
// the day has none of its own, comes back reduced by a whole day). Positions at 0 h of the day before (1), of the day
// (2) and of the day after (3); t gives 0 h UT of the day in Julian centuries since J2000; h0 is the altitude of the
// event; longitude counts positive towards the west. With `linear` only positions 2 and 3 are used. status:
// TRiseSetStatus; for _AlwaysAbove, rise and set lie 12 hours from the unrefined transit; for _AlwaysBelow, both equal
// it. Returns false when a refinement did not converge within its step limit or met a degenerate step (that event then
// keeps its unrefined time).
bool RiseTransitSet(double t, double alpha1, double delta1, double alpha2, double delta2, double alpha3, double delta3,
                    double h0, double longitude, double latitude, double& rise, double& transit, double& set,
                    int& status, bool linear);

// Value at n (n = 0 at y2, -1 at y1, 1 at y3) between three equidistant values.
double Interpolate3Point(double y1, double y2, double y3, double n);
// y1 + n (y2 - y1)
double Interpolate2Point(double y1, double y2, double n);

// Turns (x, y, z) about the x axis, then the y axis, then the x axis again;
// (s, c) are the sine and cosine of the three angles.
void RotateXYX(double x, double y, double z, double s1, double c1, double s2, double c2, double s3, double c3,
               double& xOut, double& yOut, double& zOut);
// The exact inverse of RotateXYX with the same six values.
void RotateXYXInverse(double x, double y, double z, double s1, double c1, double s2, double c2, double s3, double c3,
                      double& xOut, double& yOut, double& zOut);

// Umbra radius at a distance behind the body (distance and radius in one
// unit; Sun distance and the body radius in AU, 0 for small moons); >= 0.
double UmbraRadius(double distance, double radius, double sunDistanceAU, double radiusAU);
// Penumbra radius at that distance from the umbra radius there; >= 0.
double PenumbraRadius(double distance, double umbraRadius, double sunDistanceAU);

// Separation of direction 2 from direction 1 and its offsets: p towards the
// north (about delta2 - delta1), q about -(alpha2 - alpha1) cos delta1. Beyond
// a separation of 30 degrees p = 0 and q = pi.
void AngularOffset(double delta1, double alpha1, double delta2, double alpha2, double& p, double& q,
                   double& separation);
