/*
 * Computes angles for turning the outline frame or the image under it, and shifts a stored vector;
 * the functions are independent of each other and keep no state.
 */
#include "measurement/frame_commands.h"

#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "records/image_justify_data.h"

#include <cmath>

double FrameHorizontalRotation(double phi, double psi, bool mirrored) {
  double r;
  // The frame goes to 0 or 180 degrees on screen, whichever keeps its present sense. With phi 30
  // and psi 170 degrees the sum folds to -160, so the result is 150, or 210 when mirrored.
  if (std::fabs(ModPlusMinusPi(phi + psi)) >= kPi / 2) {
    r = mirrored ? phi - kPi : kPi - phi;
  } else {
    r = mirrored ? phi : -phi;
  }
  return Mod2Pi(r);
}

double FrameEquatorialRotation(double psi, double poswDeg) {
  // Inline, (deg * pi) / 180: the frame's stored angle keeps the bits it always had.
  const double p = poswDeg * kPi / 180;
  return Mod2Pi(std::fabs(ModPlusMinusPi(psi)) >= kPi / 2 ? p + kPi : p);
}

double ImageRotationForHorizontalFrame(int orientation, double frameRotation) {
  double a = -frameRotation;
  if (orientation == 0 || orientation == 1) a = ModPlusMinusPi(a + kPi);
  return orientation == 1 || orientation == 3 ? -a : a;
}

double FrameRotationPerVector(double x1, double y1, double x2, double y2, double poswDeg, bool mirrored) {
  const double c = ArcTan2Pos(y2 - y1, x2 - x1) * kRad;
  const double deg = mirrored ? Mod180(poswDeg + c - 180) : Mod180(poswDeg - c);
  return deg * kPi / 180;  // stored: rounded as it always was
}

void MoveVectorOntoCentre(TClassConfigImageJustifyData& vector, double cx, double cy) {
  TImageJustifyData& d = vector.mData;
  // P2 is moved first because it needs the old P1: from (10, 10) to (30, 15) with centre (100,
  // 100), P2 becomes (120, 105).
  d.mLineP2Org_x = d.mLineP2Org_x - d.mLineP1Org_x + cx;
  d.mLineP2Org_y = d.mLineP2Org_y - d.mLineP1Org_y + cy;
  d.mLineP1Org_x = cx;
  d.mLineP1Org_y = cy;
}
