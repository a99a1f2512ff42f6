#pragma once
// Refinement of Jupiter's outline frame against the brightness across the
// disc: samples along the latitudes of the optimisation model, corrected for
// the Lambert illumination, regressed against the position across the disc;
// the linear term moves the centre along the equator, the quadratic term
// changes the radius. Damped steps until both changes stay below 0.05 px.

#include "imaging/image_t.h"
#include "imaging/region_types.h"
#include "numerics/ellipse.h"

class OptimierungsModellT;

// Changes the ellipse's centre (fitCentre) and semi-axes (fitRadius) in place;
// with keepLarger the radius never ends smaller than it started. A latitude
// whose limb points cannot be projected, and a regression without spread,
// leave that part of the step out. False only without image or ellipse or
// with neither fit asked for.
bool OptimiseOutlineFrame(const ImageT* image, double DsjDeg, double DejDeg, double PwDeg, EllipseT* ellipse,
                          ChannelT channel, double ArhRed, double ArhGreen, double ArhBlue, double JD,
                          const OptimierungsModellT& model, bool fitRadius, bool fitCentre, bool keepLarger);
