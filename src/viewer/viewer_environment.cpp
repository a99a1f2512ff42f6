#include "viewer/viewer_environment.h"

bool TViewerEnvironment::ReferenceDrift(TPlanet, double, double&, double&, double&) const { return false; }
