#pragma once
// What the feature detection makes of the disc: the visible hemisphere as a
// map, the map's brightness profile split into belts and zones (recorded in
// the band-edge table), the row where a region's profile falls through its
// middle level, and the Galilean moons and their shadows blackened.

#include <memory>

#include "astro/map_projection.h"
#include "imaging/image_t.h"

class BilddatenT;

// Projects the disc image (and image2, when given) into new maps of the
// visible hemisphere in system II; sets the map fields of BD. b and c limit
// longitude and latitude (outside 0 < v <= 90: 90), d (degrees) the disc radius
// used. False without image or outline, or for _KeineProjektion.
bool ProjectDiscToMap(ProjectionT type, const ImageT* image, const ImageT* image2, std::unique_ptr<ImageT>& map,
                      std::unique_ptr<ImageT>& map2, BilddatenT& BD, double b, double c, double d);
// Splits the rows within +-a degrees into belts and zones, records the
// measured edges of the bands it recognises in the band-edge table, and with
// draw returns the rows marked (dark grey: a band, light grey: none).
std::unique_ptr<ImageT> ClassifyBandsInMap(const ImageT* map, double a, ProjectionT type, double q, bool draw);
// The row (0-based) nearest the RoI's middle where the smoothed row profile
// of flagged pixels falls through its middle level; -1 when none.
int32_t FindProfileEdgeRow(const ImageT* image, const RoIT& RoI);
// A copy with each Galilean moon in front of the disc and each moon shadow on
// it blackened over 2.5 times its radius.
std::unique_ptr<ImageT> MaskMoonsAndShadows(const ImageT* Quelle, const BilddatenT& BD);
