#pragma once
// The outline frame drawn over a measured image: the lit part of the disc,
// equator, pole mark, central meridian, Saturn's rings with the globe's
// shadow on them, moons with their shadows, other bodies near the planet and
// the limb letters. The shapes are computed in normalised disc coordinates by
// pure functions (tested without a window) and then carried to paint-box
// pixels through the frame, the image transform and the view origins.

#include "base/planet.h"

#include <QPointF>

#include <cstdint>
#include <vector>

class QPainter;
class TClassEphemeridenParameter;
class TClassMeasurementImageBorder;

// Where the view shows the transformed image (see TClassMeasurementImageBorder)
// and how far a running drag has moved it.
struct TOverlayOrigins {
  int32_t mX0Out = 0, mY0Out = 0, mX0Trans = 0, mY0Trans = 0;
  int32_t mMoveHoriz = 0, mMoveVert = 0;
};

using TDiscPolyline = std::vector<QPointF>;

// --- Pure geometry in disc coordinates (equatorial radius 1, y to the north) ---

// Venus and the Moon show their whole limb, lit or not.
bool IsWholeLimbBody(TPlanet planet);
// Points of the phase outline for a frame of r pixels: grows with r from 48
// (r = 100) to 288 (r = 1450), a multiple of 6 (whole limb) or 4.
int PhaseOutlinePointCount(double r, bool wholeLimb);
// Steps per side of a ring ellipse: 48 at r = 100 up to 192 from r = 1000 on.
int RingEllipseSteps(double r);
// Polar over equatorial radius of the visible disc of a body with the axis
// ratio axisRatio (equatorial over polar) seen from planetocentric latitude bDeg.
double ApparentDiscRatio(double axisRatio, double bDeg);

// The limb half on the lit side and the terminator (and for whole-limb
// bodies the other limb half). phaseDeg is the phase angle, hfDeg the
// direction of illumination against the projected axis, k the disc ratio.
TDiscPolyline PhaseOutlineDisc(double phaseDeg, double hfDeg, double k, int pointCount, bool wholeLimb);
// The front half of the equator, for bodies other than Venus and the Moon
// only its lit part; 25 points.
TDiscPolyline EquatorDisc(double pwDeg, double dejDeg, bool unrestricted);
// The ring of radius R (equatorial radii) without the arc behind the globe;
// 2n + 1 vertices. Seen exactly edge-on the ring is the line from -R to R.
TDiscPolyline RingEllipseDisc(double R, double dejDeg, double k, int n);
// The edge of the globe's shadow on the rings where it lies beside the disc;
// up to two polylines, none when the Sun stands in the ring plane.
std::vector<TDiscPolyline> GlobeShadowOnRingsDisc(const TClassEphemeridenParameter& e, double axisRatio);

// --- Drawing ---

// Carries image and disc points into paint-box pixels for one paint.
class TOverlayMapper {
 public:
  TOverlayMapper(const TClassMeasurementImageBorder& border, const TOverlayOrigins& origins);
  QPointF OrgToOut(double xOrg, double yOrg, bool withDrag = true) const;
  QPointF DiscToOut(double x, double y, bool withDrag = true) const;
  const TClassMeasurementImageBorder& Border() const { return mBorder; }
  const TOverlayOrigins& Origins() const { return mOrigins; }

 private:
  const TClassMeasurementImageBorder& mBorder;
  TOverlayOrigins mOrigins;
};

// Frame lines in grey g, or (g = -1) in mid-grey inverting what lies under
// them, so they stay visible on bright and dark discs alike.
void SetFramePen(QPainter& painter, int32_t grey);

// Draws the whole frame; nothing while the ephemeris is invalid.
void DrawBorderAt(QPainter& painter, const TClassMeasurementImageBorder& border, const TOverlayOrigins& origins);
