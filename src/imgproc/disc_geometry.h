#pragma once
// The planet's disc as its outline ellipse describes it: fitting the limb
// ellipse to a region's contour, choosing the planet among the regions of a
// binary image, the noise inside the disc, marking and trimming the disc, the
// Lambert shading factor and correction, and the limb-darkening factor.
// Disc coordinates (xd, yd) are in units of the equatorial semi-axis; with
// q = mB / mA a pixel lies inside the disc scaled by s when xd^2 + yd^2/q^2 <= s.

#include "imaging/image_t.h"
#include "numerics/ellipse.h"

#include <functional>
#include <memory>

class TWriteOutBase;

// Unit vector towards the Sun in the disc frame (x along the equator, y to the
// north pole, z to the observer) from the Sun's and Earth's planetocentric
// declinations, the signed phase angle (degrees) and the axis ratio q.
void SunDirectionVector(double DsjDeg, double DejDeg, double PwDeg, double q, double L[3]);
// Cosine of the Sun's incidence at disc point (xd, yd) for the Sun's
// direction L, the sine and cosine of the Earth's declination and the axis
// ratio q; negative on the night side, false off the planet.
bool Incidence(const double L[3], double xd, double yd, double sinD, double cosD, double q, double& mu);

// Fits Umrandung (which must be empty) to the contour of region `index`,
// drops points farther than 3 % of the radius and fits again. False when the
// region image, its table or the region is missing, or the fit fails (the
// reason goes to output; with fewer than 6 points Umrandung stays empty).
bool FitLimbEllipse(const ImageT* regionImage, int32_t index, std::unique_ptr<EllipseT>& Umrandung,
                    TWriteOutBase* output);
// The largest elliptic (area within 16 % of pi a b), bright region of more
// than 400 pixels; -1 when none.
int32_t FindPlanetRegion(const ImageT* regionImage);
// The same choice, where a bright region of more than 400 pixels that fails
// the area test is still taken when alsoAccept says so (a disc cut by the
// picture's edge, say).
int32_t FindPlanetRegion(const ImageT* regionImage, const std::function<bool(const RegionenT&)>& alsoAccept);
// Mean grey-level gradient over the pixels inside r times the disc; -1 for no
// image or ellipse, or no pixel inside.
double GetDiscNoiseMeasure(const ImageT* image, const EllipseT* ellipse, double r);
// Sets every pixel's flag to whether it lies on the disc; false when either is missing.
bool MarkDiscPixels(ImageT* image, const EllipseT* ellipse);
// A copy with every pixel outside the disc scaled by s (squared radius) black.
std::unique_ptr<ImageT> ClearOutsideDisc(const ImageT* image, const EllipseT* ellipse, double s);
// White where a region has fewer than half of its boundary sides towards
// brighter regions, black elsewhere.
std::unique_ptr<ImageT> CreateRegionClassImage(const ImageT* regionImage);
// Divides out the Lambert shading (cosine of the Sun's incidence) of every
// pixel on the planet after removing the background level of each channel.
std::unique_ptr<ImageT> LambertShadingkorrektur(const ImageT* Quelle, double DsjDeg, double DejDeg, double PwDeg,
                                                const EllipseT* Umrandung, double ArhRed, double ArhGreen,
                                                double ArhBlue);
// 1 - s (1 - mu) at a disc point, mu the cosine of the Sun's incidence; -1
// off the planet, on the night side, without ellipse, or when not positive.
double GetLambertShadingFactor(double xd, double yd, double PwDeg, double DsjDeg, double DejDeg,
                               const EllipseT* ellipse, double s);
// 1 - 0.6 k (1 - sqrt(1 - r2)); 1 for k < 0, r2 > 1 or a non-positive result.
double GetLimbDarkeningFactor(double r2, double k);
