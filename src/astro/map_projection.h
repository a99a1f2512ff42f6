#pragma once
// Map rows and columns of planetographic latitude and longitude for the map
// projections, and Saturn's disc against the plane of its rings.
//
// Rows run 1..rows and columns 1..cols (real numbers). A map runs from its
// left-edge to its right-edge longitude, through 360 when the right edge is
// smaller. Column to longitude gives 1e10 outside the map's outline. Angles in
// degrees. Pure functions; safe on any thread.

#include <cstdint>

enum ProjectionT : uint8_t {
  _Plattkarte = 0,
  _Zylinderprojektion = 1,
  _Mollweide = 2,
  _Mercator = 3,
  _KeineProjektion = 4,
};

// Auxiliary angle theta (radians) with 2 theta + sin 2 theta = pi sin(lat).
double MollweideTheta(double latDeg);

// k: the latitude factor of _Zylinderprojektion (1 maps the sine of the
// latitude). _KeineProjektion has no rows: 0.
double LatitudeToMapRow(ProjectionT projection, double latDeg, double k, double rows);
double MapRowToLatitude(ProjectionT projection, double row, double k, double rows);

// The latitude matters for _Mollweide and _Mercator only. _KeineProjektion: 0.
double LongitudeToMapColumn(ProjectionT projection, double lonDeg, double leftDeg, double rightDeg, double cols,
                            double latDeg);
double MapColumnToLongitude(ProjectionT projection, double column, double leftDeg, double rightDeg, double cols,
                            double latDeg);

// Disc point (frame of the disc conversions) to ring longitude in the three
// systems and ring radius (Saturn radii); false for any body but Saturn, off
// the rings, or where the ring passes behind the globe.
bool DiskToRingPlane(double x, double y, double dejRad, double& l1, double& l2, double& l3, double& radius, double cm1,
                     double cm2, double cm3, int planet, bool brightOnly);
// Ring point to disc point; true when visible.
bool RingPlaneToDisk(double lonDeg, double cmDeg, double radius, double& x, double& y, double dejRad, int planet,
                     bool brightOnly, double minRadius, double maxRadius, bool hideFaintInFront);
