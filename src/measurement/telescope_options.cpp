/*
 * Reads typed telescope values and derives the disc radius from them; a failed ParseTelescopeValue
 * leaves value untouched, while ParseAspect answers -1.
 */
#include "measurement/telescope_options.h"

#include "base/system_helpers.h"
#include "numerics/angles.h"
#include "numerics/angle_constants.h"

#include <cmath>

bool ParseTelescopeValue(const QString& text, double& value) {
  bool ok = false;
  const double v = TrimToPointDecimal(text).toDouble(&ok);
  if (!ok || !std::isfinite(v) || v < 0) return false;
  value = v;
  return true;
}

double ParseAspect(const QString& text) {
  bool ok = false;
  const double v = TrimToPointDecimal(text).toDouble(&ok);
  return ok && std::isfinite(v) ? v : -1.0;
}

bool DiscRadiusFromTelescope(double diameterArcSec, double focalLengthMM, double pixelSizeMM, double& radius) {
  // Negated comparisons also turn away NaN, which a test for <= 0 would let pass.
  if (!(focalLengthMM > 0) || !(pixelSizeMM > 0) || !(diameterArcSec > 0)) return false;
  // Rounded as always: the radius is stored in the measurement settings.
  const double r = TanSafe(diameterArcSec / 3600.0 * kPi / 180.0) * focalLengthMM / pixelSizeMM / 2.0;
  if (!std::isfinite(r)) return false;
  // For example, 40 arc seconds at 2000 mm with 0.005 mm pixels give about 38.8.
  radius = r <= 1 ? 1.0 : r;
  return true;
}
