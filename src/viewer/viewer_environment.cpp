/*
 * Gives every viewer environment that does not override it the reference drifts of the astronomy
 * code.
 */
#include "viewer/viewer_environment.h"

#include "astro/reference_drift.h"

bool TViewerEnvironment::ReferenceDrift(TPlanet planet, double latitudeCentric, double& d1, double& d2,
                                        double& d3) const {
  return GetReferenceDrift(int(planet), latitudeCentric, d1, d2, d3);
}
