#pragma once
// The outline ellipse of a planet's disc in an image: centre, semi-axes,
// rotation, pixel aspect, image orientation and the Earth's declination as
// seen from the planet. Filled either directly from a measured image's
// settings, or by fitting a conic to collected limb points.

#include "base/owning_lists.h"
#include "numerics/image_orientation.h"
#include "numerics/matrix.h"

// One collected limb point: image x (u) and image y (v).
struct TEllipsePoint {
  double u = 0.0;
  double v = 0.0;
};

class EllipseT {
 public:
  EllipseT() = default;
  EllipseT(const EllipseT&) = delete;
  EllipseT& operator=(const EllipseT&) = delete;
  ~EllipseT();

  // Appends a limb point; false when its record cannot be allocated.
  bool AppendEllipsePoint(double u, double v);
  // Direct least-squares ellipse fit through all limb points, then the
  // geometry. False when the work storage cannot be had (also for 0 or more
  // than 16000 points), when the eigenvalue solver fails, or when the fit gives
  // no finite ellipse; the geometry is then unchanged and mP absent.
  bool CalculateEllipse();
  // Without aspect: the geometry from mP in fit order (only right after the
  // fit); false, nothing changed, when it would not be finite.
  // With aspect: phi_korr is the equator's direction in radians; fits the
  // pixel aspect and the rotation from mP in standard order. False when an
  // axis term is not positive, the coefficients allow no aspect, or the
  // iteration does not settle; mAspekt is then 1 and mP's x·y and y² terms
  // may already be stretched (the caller restores its saved copy).
  bool CalculateEllipseParameter(double phi_korr, bool Aspekt_berechnen);
  // Image point of the outline (Aequator false) or the equator at theta degrees.
  void GetEllipsePoint(double theta, bool Aequator, double& x, double& y) const;
  // Distance of an image point from the outline point of the same parameter angle.
  double Abstand(double x, double y) const;
  // Copies the geometry, orientation and declination (not the points, not mP).
  void Copy(const EllipseT* Quelle);

  // Upper bound on rounds of the aspect iteration.
  static constexpr int kMaxAspectRounds = 1000;

  TEList<TEllipsePoint> mPList;
  double mPhiRad = 0.0;
  double mX0 = 0.0;
  double mY0 = 0.0;
  double mA = 0.0;
  double mB = 0.0;
  double mAspekt = 1.0;
  TBildOrientierung mOrie = _SR;
  double mDejRad = 0.0;
  // The six conic coefficients, 1..6: after the fit in fit order
  // (y², xy, x², y, x, 1), after the geometry in standard order (x², xy, y², x, y, 1).
  Matrix1P mP;
};
