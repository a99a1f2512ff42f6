#pragma once
// Triton (moon 1 of Neptune): a circular orbit of fixed inclination whose node
// precesses on a Laplace plane, whose pole in turn circles Neptune's pole; the
// elements are referred to the equator of 1950.0, the result to J2000.0. The
// position is projected onto the disc with shadow and transit, and Triton's own
// physical ephemeris is computed.

#include "astro/sat_series.h"

#include <array>

class TClassEphemeridenParameter;

class TClassEphemMoonNeptun {
 public:
  using TMatrix = std::array<double, 9>;  // by rows

  // Fills the moon fields of a computed Neptune record. False without touching
  // the record when the input or the planet ephemeris is not valid or the body
  // is not Neptune.
  bool BerechneEphemeriden(TClassEphemeridenParameter& record) const;

  // Triton relative to Neptune in AU, Earth mean equator and equinox J2000.0,
  // at JDE (light-time corrected).
  static TSatVector TritonPosition(double jde);

  // IAU 1976 precession from epoch y1 to epoch y2 (Julian years).
  static TMatrix PrecessionMatrix(double y1, double y2);
  // Direction (lon, lat) turned by m (or by its transpose); the longitude comes
  // back within pi of the input longitude, and 0 along the frame's pole.
  static void TransformAngles(const TMatrix& m, double& lon, double& lat, bool transpose);
  static TSatVector SphericalToUnitVector(double lon, double lat);
  static TSatVector MatrixTimesVector(const TMatrix& m, const TSatVector& v);
  static TSatVector TransposedMatrixTimesVector(const TMatrix& m, const TSatVector& v);
  static double ClampedArcSin(double x);
};
