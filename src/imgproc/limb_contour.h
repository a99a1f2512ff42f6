#pragma once
// The limb part of a region's contour, and the checks that an outline fitted
// to it can be the planet's disc. Contour points on the picture's border
// belong to the frame's edge, not to the limb; a region cut by that edge
// counts as a disc when the rest of its contour is a clean elliptic arc; and a
// fitted outline must agree with the region it came from and lie near the
// picture, so that a conic that degenerated to a line is never taken as a disc.

#include "base/planet.h"
#include "base/string_id.h"
#include "imaging/image_t.h"
#include "imaging/region_types.h"
#include "numerics/ellipse.h"
#include "numerics/matrix.h"

#include <vector>

// The most points the conic fit takes; longer contours are thinned evenly.
inline constexpr int32_t kMaxLimbPoints = kMatrixMaxSize;

// Whether the region's box reaches the edge of a width x height picture.
bool TouchesPictureBorder(const RegionenT& r, int32_t width, int32_t height);

// The region's contour points in list order without those on the picture's
// border, thinned evenly to at most kMaxLimbPoints.
std::vector<FourierPointT> LimbPoints(const RegionenT& r, int32_t width, int32_t height);

// Replaces the region's contour by its LimbPoints, keeping their order.
void KeepLimbContour(RegionenT& r, int32_t width, int32_t height);

// Number of pixels of the picture whose centres (x + 0.5, y + 0.5) lie inside
// the outline (its aspect included).
double EllipseAreaInPicture(const EllipseT& e, int32_t width, int32_t height);

// A region cut by the picture's edge whose limb points are a clean arc: an
// ellipse through them keeps at least 90 % within 3 % of its radius, and the
// part of that ellipse inside the picture has the region's area within 16 %.
bool IsCutDiscRegion(const RegionenT& r, int32_t width, int32_t height);

// The smallest ratio of the shorter to the longer outline axis that the body
// can show, with room for fitting noise; a preset pixel aspect (when
// positive) widens it.
double SmallestOutlineAxisRatio(TPlanet planet, double aspect);

// The limb ellipse fitted to region r of a width x height picture is a disc:
// finite axes of at least a pixel in a possible ratio, its centre near the
// picture, the region's centroid inside it, and its area within the picture
// the region's within 16 %. Otherwise false with the reason's text ID.
bool IsPlausibleLimbOutline(const EllipseT& e, const RegionenT& r, int32_t width, int32_t height, double smallestRatio,
                            TStringID& reason);

// Moves the outline traced at a threshold of the channel over a sky of the
// given level to where each part of the limb passes that threshold scaled by
// the disc's own brightness there: on rays from the centre the disc's level
// is read at 0.85-0.95 of the radius, and where it is dimmer than on the
// brightest part of the disc (a side dimmed by processing, a gradient, the
// terminator) the threshold stands as much closer to the sky. The ellipse is fitted again
// to the crossings, in up to three passes, each reading the rays through the
// last one's outline. False, the outline unchanged, when too few rays lie in
// the picture or the fit fails.
bool MoveOutlineToLocalThreshold(const ImageT& image, ChannelT channel, double threshold, double sky, EllipseT& e);

// Moves the outline onto the limb as the picture shows it: at evenly spread
// points of the outline the channel is read along the outline's normal, the
// place where the brightness falls most steeply outwards is taken as the limb
// point, and the ellipse is fitted again to those points (twice, without the
// points far from the first fit). A contour traced at a threshold near the
// sky's level lies outside a blurred limb by about the blur's width; the
// steepest fall of a blurred edge is the edge itself. Points whose profile
// leaves the picture are skipped. False, the outline unchanged, when too few
// points remain or the fit fails.
bool MoveOutlineToSteepestFall(const ImageT& image, ChannelT channel, EllipseT& e);

// The corrected outline still describes the disc the limb ellipse found: finite,
// axes in a possible ratio, size and centre within a quarter of the limb
// ellipse's radius of it.
bool IsPlausibleFinalOutline(const EllipseT& e, const EllipseT& limb, double smallestRatio, TStringID& reason);
