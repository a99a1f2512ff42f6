#pragma once
// Whole-frame tools of the video and image tools: the threshold and
// background of a frame, the planet's centre in a frame (by region labelling
// or by the centroid of bright pixels), dark- and flat-frame correction, and
// the offset between the outline centre and the centroid of the sunlit disc.

#include "base/planet.h"
#include "base/progress.h"
#include "imaging/image_matrix48.h"

#include <cstdint>

class TClassEphemeridenParameter;

struct TBitmapData {
  int32_t mThresholdValueRed = 0;
  int32_t mThresholdValueGreen = 0;
  int32_t mThresholdValueBlue = 0;
  double mBackgroundBrigtnessRed = 0;
  double mBackgroundBrigtnessGreen = 0;
  double mBackgroundBrigtnessBlue = 0;
  double mPlanetaryCenterX = 0;
  double mPlanetaryCenterY = 0;
};

void InitBitmapData(TBitmapData& data);
int32_t GetMeanThresholdValue(const TBitmapData& data);
double GetMeanBackgroundBrightness(const TBitmapData& data);

// Subtracts the dark frame (when given), then divides by the flat frame.
void CorrectFrameWithDarkAndFlat(TImageMatrix48* frame, const TImageMatrix48* dark, const TImageMatrix48* flat,
                                 const TRGBTriple48& meanFlatValue);
// The rank-value threshold and background of the whole frame: from the
// histogram (factor 3; statistics for every body but the Sun) when count <= 0,
// else the level above which count pixels lie. False for an empty frame.
bool GetThresholdAndBackground(const TImageMatrix48* frame, TPlanet planet, int64_t count, TBitmapData& data);
// The planet's centre: the centroid of the largest region of bright pixels
// (byRegions) or of all pixels at or above the threshold. False for an empty
// frame, nothing bright, or a stop request (stop may be null).
bool GetPlanetaryCenterByRegions(const TImageMatrix48* frame, int32_t threshold, bool byRegions, const TProgress* stop,
                                 double& x, double& y);
// Threshold, background and centre into data; Saturn always by bright pixels
// (its rings would join the disc region).
bool GetPlanetaryCenterInFrame(const TImageMatrix48* frame, TPlanet planet, int64_t count, bool byRegions,
                               const TProgress* stop, TBitmapData& data);

// What the lit-disc centroid needs of a measured image's settings.
struct TLitDiscOutline {
  TPlanet planet = _Jupiter;
  double xOrg = 0, yOrg = 0;  // outline centre, pixels
  double rOrg = 0;            // equatorial radius, pixels
  double rotRad = 0;          // stored rotation
  double aspect = 1;          // vertical pixel scale; negative means 1
  bool mirrored = false;      // image is side-reversed
  double shadingMasz = 1;     // strength of the shading
};

// (dx, dy) from the centroid of the sunlit pixels of the disc (and, for
// Saturn, of the lit rings) to the outline centre; count = lit pixels. The
// extra rotation is added for a mirrored image, else both rotations negated.
bool GetLitDiscCentroidOffset(const TLitDiscOutline& settings, const TClassEphemeridenParameter& ephem, double rotDeg,
                              double& dx, double& dy, int64_t& count);
