#pragma once
// Known-truth Jupiter discs for the drift tests: a textured surface whose
// clouds drift by a known amount at every latitude, drawn as a camera sees it
// (limb darkening after Minnaert's law, blur, photon and read noise) through
// the outline frame of its ".ims", so that maps made from these images must
// give back the drifts the surface was built with.

#include "map_fixture.h"

#include <QImage>

#include <optional>

#include <cstdint>
#include <vector>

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
// belt edge (0.1 degree wide) at planetographic latitude edgeLat; contrast
// scales the clouds (10 % and 7 % in their two scales at 1).
double StillCloudsWithBeltEdge(double lonII, double latGraphic, double edgeLat, double contrast = 1);

// A fourth set for the tables over limb-darkening laws: clouds drifting as
// those of the first set but half as contrasty again (15 % and 10 % in their
// two scales), the two spots of the second, brighter (12000 at their middle),
// in bands 6 degrees either side of their latitudes that are plain but for
// the spots, and the plain band of the first set. In maps of the first two
// sets the clouds and the spot at -22 degrees span no more than the least
// contrast of the drift extraction's defaults (25 grey levels) once the
// disc's fall-off is taken out, so they would test that limit, not the
// drifts. CloudsAndSpotsTruth is the drift of the features at a latitude:
// none where nothing along the circle would show a drift.
double CloudsAndSpotsAt(double lonII, double latGraphic, double days, double spotLongitude);
std::optional<double> CloudsAndSpotsTruth(double latGraphic);

// A fifth set for the seams of maps: clouds (15 % and 10 % in their two
// scales) fixed in system II at every latitude up to +-80 degrees, so that
// two maps show them at the same longitudes, but for the plain band of the
// first set and two bands whose clouds drift: -25..-19 degrees at -0.5 and
// +15..+21 at +1.2 degrees a day (planetographic), the drift falling to none
// as sin^2 over `ramp` degrees outside each band; a dark oval 6 by 4 degrees
// in the middle of each band, at ovalLongitude at kJD. BandsTruth is the
// drift at a latitude: none where nothing along the circle shows. texture
// scales the clouds (at 0.2 they span a few grey levels on a map, below the
// drift extraction's least contrast, and the ovals are what a pair can give).
constexpr double kBandFrom[2] = {-25.0, 15.0};
constexpr double kBandTo[2] = {-19.0, 21.0};
constexpr double kBandDrift[2] = {-0.5, 1.2};
double BandDrift(double latGraphic, double ramp);
double DriftingBandsAt(double lonII, double latGraphic, double days, double ovalLongitude, double ramp,
                       double texture = 1);
std::optional<double> BandsTruth(double latGraphic, double ramp);

// A law of the disc's brightness by the cosines of incidence mu0 and
// emission mu: Minnaert's at opposition, mu^(2k - 1) as TCamera draws it, or
// Lommel-Seeliger's 2 mu0 / (mu0 + mu) lit by the Sun of the image's time and
// darkened by the square-root law 1 - k (1 - sqrt mu).
struct TLaw {
  bool seeliger = false;
  double k = 0.75;
  double operator()(double mu0, double mu) const;
};

// The disc of one image drawn under several laws at once, blurred but without
// noise: one picture of size x size values per law, sky `sky` around it. The
// surface is evaluated once per sample for all laws.
std::vector<std::vector<double>> RenderLaws(const TClassConfigImageMeasurement& ims, const maptest::TSurface& surface,
                                            int size, double sky, const std::vector<TLaw>& laws, double blurSigma);
// A picture of RenderLaws with the camera's photon and read noise (its blur is
// not applied again).
QImage Noised(const std::vector<double>& picture, int size, const TCamera& camera);

// Adds `count` images `stepMinutes` apart from jd0 to the fixture's map as
// the fixture's AddImage does, each drawn by RenderJupiter (seed per image).
void AddNight(maptest::TMapFixture& f, const QString& name, double jd0, int count, double stepMinutes,
              const std::function<double(double, double, double)>& surfaceAtDays, TCamera camera = {}, int size = 300,
              double r = 120);

}  // namespace jupitertruth
