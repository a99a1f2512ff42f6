#pragma once
// Known-truth Jupiter discs for the drift tests: a textured surface whose
// clouds drift by a known amount at every latitude, drawn as a camera sees it
// (limb darkening after Minnaert's law, blur, photon and read noise) through
// the outline frame of its ".ims", so that maps made from these images must
// give back the drifts the surface was built with.

#include "map_fixture.h"

#include <QImage>

#include <cstdint>

namespace jupitertruth {

// How a camera spoils the disc.
struct TCamera {
  double minnaertK = 0.75;  // limb darkening at opposition: brightness x mu^(2k - 1)
  double blurSigma = 1.5;   // Gaussian blur, pixels
  double gain = 0.3;        // photo-electrons per 16-bit level (Poisson noise)
  double readNoise = 80;    // 16-bit levels
  uint64_t seed = 1;
};

// The disc of Jupiter painted through the settings' outline frame (3 x 3
// samples a pixel), then blurred and noised; sky `sky` around it.
QImage RenderJupiter(const TClassConfigImageMeasurement& ims, const maptest::TSurface& surface, int size, double sky,
                     const TCamera& camera);

// The first set: clouds at every latitude up to +-80 degrees (planetographic)
// drifting by TruthDrift in system II, except a band without any structure
// along its circles of latitude (StructurelessBand) and the polar caps.
double TruthDrift(double latGraphic);
bool IsStructured(double latGraphic);
// Brightness at system-II longitude and planetographic latitude, days after kJD.
double CloudsAt(double lonII, double latGraphic, double days);

// The second set: belts and zones without structure along their circles and
// two spots, at -22 degrees drifting -0.5 and at +18 degrees drifting +1.2
// degrees a day in system II, placed at longitude spotLongitude at kJD.
constexpr double kSpotLatitude[2] = {-22.0, 18.0};
constexpr double kSpotDrift[2] = {-0.5, 1.2};
double SpotsAt(double lonII, double latGraphic, double days, double spotLongitude);

// A third set: clouds that do not move, darker by 30 % poleward of a sharp
// belt edge (0.1 degree wide) at planetographic latitude edgeLat.
double StillCloudsWithBeltEdge(double lonII, double latGraphic, double edgeLat);

// Adds `count` images `stepMinutes` apart from jd0 to the fixture's map as
// the fixture's AddImage does, each drawn by RenderJupiter (seed per image).
void AddNight(maptest::TMapFixture& f, const QString& name, double jd0, int count, double stepMinutes,
              const std::function<double(double, double, double)>& surfaceAtDays, TCamera camera = {}, int size = 300,
              double r = 120);

}  // namespace jupitertruth
