#pragma once
// The geometry the disc brightness corrections share: image pixels to points
// of the normalised disc with their depth, the disc's pixel rectangle, the
// moon and shadow test, the shading factor and the Sun's direction. The two
// corrections themselves are members of the map engine (map_engine.h).
//
// Disc frame here: (X, Y) with X = u cos(Dw) - v sin(Dw), Y = u sin(Dw) +
// v cos(Dw), u = (x0 - x) / r0 (negated for a mirrored image), v = (y0 - y) /
// r0 / aspect; the ephemeris' moon positions are compared with -X.

#include "imaging/image_t.h"

struct ParamT;
class TClassConfigImageMeasurement;
class TClassEphemeridenParameter;

struct TDiscFrame {
  double x0 = 0, y0 = 0, r0 = 1, aspect = 1;
  bool mirrored = false;
  double cosDw = 1, sinDw = 0, sinDe = 0, cosDe = 1, q = 1;
  static TDiscFrame Of(const ParamT& P);
  // Disc point of pixel (x, y).
  void DiscXY(double x, double y, double& X, double& Y) const;
  // Disc point and depth (1000 off the planet) of pixel (x, y).
  void DiscPoint(double x, double y, double& X, double& Y, double& Z) const;
};

// The pixel rectangle around the outline ellipse (for Saturn with the ring),
// widened by 2 pixels and clipped to the image.
RoIT getDiscBorderRect(const ImageT& image, const ParamT& P, int planet);
// Near (within three radii) a moon or a moon's shadow of the body.
bool isNearMoonOrShadow(double X, double Y, const TClassEphemeridenParameter& e, int planet);
// 1 - k (1 - L.n) for a lit point (0.001 when that is not positive); 1 for
// k < 0 or an unlit point.
double getLambertFactor(const double n[3], const double L[3], double k);
// The unit vector towards the Sun in the disc frame; (0, 0, 1) for the Sun.
void LambertSunDirection(const ParamT& P, int planet, double L[3]);
// Half size s of the flattening's box: a = Round(r0 x rel), s = a div 2; the
// window is 2 s + 1 pixels square.
int32_t BoxHalfSize(double r0, double rel);
// The number of moons the ephemeris computes for a body (Mars 2, Jupiter 4,
// Saturn 8, Uranus 5, Neptune 1, else 0).
int MoonCountOf(int planet);
// The outline and ephemeris part of ParamT for an image's settings (shading
// switch, strength and angle limit from the settings too; tone neutral).
ParamT DiscParamOf(const TClassConfigImageMeasurement& ims, const TClassEphemeridenParameter& ephem);
