#pragma once
// Conversions between a point on the normalised disc of a planet and its
// planetographic longitude and latitude, the depth of the visible surface, its
// normal, the two kinds of latitude and heights on the limb.
//
// Disc frame: origin at the planet's centre, unit the equatorial radius, x
// along the apparent equator, y towards the projected north pole, z towards
// the observer (visible when z >= 0). D is the planetocentric declination of
// the Earth; k the polar over the equatorial radius (1 / PlanetAxisRatio).
// `reversed` is PlanetLongitudeReversed of the body: without it the routines
// use central meridian minus longitude, with it longitude minus central
// meridian. Latitudes are planetographic. Angles in degrees unless named Rad.
// 1000 (depth, longitude, latitude) marks a point that is not on the planet.
// Pure functions; safe on any thread.

// Disc vector of the surface point at lonDeg/latDeg for central meridian cmDeg.
void LonLatToDiskVector(double lonDeg, double cmDeg, double latDeg, double k, double& x, double& y, double& z,
                        bool reversed, double dejRad);

// z of the visible surface under (x, y); 1000 off the planet (also for k = 0
// or a degenerate tilt).
double DiskDepth(double x, double y, double sinD, double cosD, double k);

// Longitude difference from the central meridian (-180..180; beyond 90 for
// points past the limb meridian) and planetographic latitude of the surface
// point (x, y, z); both 1000 when the point is not on the spheroid.
void DiskPointToLonLatOffset(double& dLonDeg, double& latDeg, double x, double y, double z, double sinD, double cosD,
                             double k);
// The same point's latitude (degrees) and the tangent of it, and its longitude
// difference as sine and cosine (no arcsine, and none to take again); false
// where DiskPointToLonLatOffset gives 1000.
bool DiskPointToLatAndLonOffset(double& sinDLon, double& cosDLon, double& latDeg, double& tanLat, double x, double y,
                                double z, double sinD, double cosD, double k);

// Longitudes in the three systems and the latitude of disc point (x, y); false
// off the planet (the longitudes unchanged; the latitude unchanged when the
// depth failed, 1000 when the point missed the spheroid).
bool DiskToLonLat(double x, double y, double dejRad, double& l1, double& l2, double& l3, double& latDeg, double cm1,
                  double cm2, double cm3, double k, bool reversed);

// Unit outward normal of the spheroid at the surface point, disc frame.
void SurfaceNormal(double x, double y, double z, double sinD, double cosD, double k, double& nx, double& ny,
                   double& nz);

// Planetocentric to planetographic latitude and back; +-90 unchanged.
double CentricToGraphicLatitude(double latDeg, double k);
double GraphicToCentricLatitude(double latDeg, double k);

// Height on the limb of the meridian ellipse of a latitude and back. Failure
// values: y = -100, latitude = -1000.
bool LatitudeToLimbY(double latDeg, double k, double& y);
bool LimbYToLatitude(double y, double k, double& latDeg);

// h = sqrt(1 - a^2 / b^2) and h = sqrt((1 - a^2) b^2); false for a negative radicand.
bool CircleHeightNormalized(double a, double b, double& h);
bool CircleHeightScaled(double a, double b, double& h);
