#pragma once
// Cylindrical maps for the drift-extraction tests: a picture painted from a
// brightness function of map longitude and planetographic latitude, saved as
// a 16-bit PNG with its ".GTS" transformation, as the map computation saves
// its maps; image entries of the given time together show every longitude.

#include <QString>
#include <functional>

#include "base/planet.h"

namespace drifttest {

using TSurface = std::function<double(double lon, double latGraphic)>;

constexpr double kJD = 2460000.5;

// Writes file (".png") and its transformation file; false when either fails.
// With discRadius > 0 the entries show discs of that radius (pixels), which
// sets the map's stated error; without, they have no disc. limbCorrected:
// the entries were taken with their limb-darkening correction.
bool WriteCylindricalMap(const QString& file, TPlanet planet, double jd, int system, int width, const TSurface& surface,
                         double discRadius = 0, bool limbCorrected = false);

// Bands of structure along every circle of latitude, periodic in 360 degrees.
double Clouds(double lon, double lat);

}  // namespace drifttest
