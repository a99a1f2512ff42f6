#pragma once
// Pixels of a computed map to planetographic longitude and latitude and back,
// in the four map projections (cylindrical, equirectangular, polar and
// stereographic polar), Saturn's ring plane on polar maps, and the longitude
// window test of a map's source image. Pixels are relative to the map area
// (0..width, 0..height, both inclusive). Pure functions.

#include "astro/map_types.h"

struct TMapParameters {
  double longitudeLeft = 0.0;  // LL: left edge of strip maps, reference direction of polar maps
  TMapProjection projection = _MP_QuadratischePlattkarte;
  TMapLatitudes latitudeType = _ML_Planetozentrisch;
  TMapOrientation orientation = _MO_NordOben;
  bool inverseLongitudes = false;  // the body counts longitudes the other way
  double k = 1.0;                  // polar over equatorial radius
  double width = 0.0;              // Wd = right - left
  double height = 0.0;             // Hd = bottom - top
  int planet = 0;                  // for the output normalisation of longitudes
};

// The planetographic latitude and the body-normalised longitude of a pixel;
// false outside the map (the strip projections then leave l and b alone,
// the polar ones set l and b = 0).
bool GetPlanetographicCoordinates(double x, double y, const TMapParameters& p, double& l, double& b);
// The pixel of a longitude and a latitude of the map's own type, clamped to
// the map area; false when the projection cannot place it.
bool GetMapCoordinates(double l, double b, const TMapParameters& p, double& x, double& y);
// Ring longitude and radius (equatorial radii) of a pixel of a Saturn polar
// map; false for other maps or a radius outside rMin..rMax.
bool GetRingCoordinates(double x, double y, const TMapParameters& p, double rMin, double rMax, double& l, double& r);
// The window von..bis (either order wraps through 0) contains lon; equal
// bounds mean the whole circle. The Moon works in -180..180.
bool IsLongitudeInWindow(double lon, double von, double bis, int planet);
