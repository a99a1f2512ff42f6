/*
 * Computes where Triton stands relative to Neptune and fills the moon fields of a Neptune record.
 * TritonPosition builds the circular orbit on its Laplace plane in the 1950.0 frame and precesses
 * the result to J2000.0 with the small matrix and vector helpers. BerechneEphemeriden calls it for
 * the light-time corrected instant, scales the vector to Neptune radii and passes it, with
 * kNeptuneFamily, to the shared projection and physical-ephemeris routines. The family table
 * supplies the constants and the rotation and phase callbacks.
 */
#include "astro/sat_triton.h"

#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "astro/sat_projection.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"

#include <cmath>

namespace {

constexpr double kArcsec = kDeg / 3600.0;
constexpr double kOrbitRadiusAU = 0.0023682663508519724;

}  // namespace

// The angles are polynomials in t, the centuries from y1 to y2, with coefficients that depend on
// bigT, the centuries from 2000 to y1. For 1950 to 2000, bigT is -0.5 and t is 0.5, so zeta is
// about 1152.84 arc seconds. The result is a pure rotation, so its transpose leads back from y2 to
// y1.
TClassEphemMoonNeptun::TMatrix TClassEphemMoonNeptun::PrecessionMatrix(double y1, double y2) {
  const double bigT = (y1 - 2000.0) / 100.0;
  const double t = (y2 - y1) / 100.0;
  const double common = 2306.2181 + 1.39656 * bigT - 0.000139 * bigT * bigT;
  const double zeta = (t * common + t * t * (0.30188 - 0.000344 * bigT) + 0.017998 * t * t * t) * kArcsec;
  const double z = (t * common + t * t * (1.09468 + 0.000066 * bigT) + 0.018203 * t * t * t) * kArcsec;
  const double theta = (t * (2004.3109 - 0.8533 * bigT - 0.000217 * bigT * bigT) - t * t * (0.42665 + 0.000217 * bigT) -
                        0.041833 * t * t * t) *
                       kArcsec;
  const double cz = std::cos(zeta), sz = std::sin(zeta), cZ = std::cos(z), sZ = std::sin(z);
  const double ct = std::cos(theta), st = std::sin(theta);
  return {cz * ct * cZ - sz * sZ,
          -sz * ct * cZ - cz * sZ,
          -st * cZ,
          cz * ct * sZ + sz * cZ,
          -sz * ct * sZ + cz * cZ,
          -st * sZ,
          cz * st,
          -sz * st,
          ct};
}

TSatVector TClassEphemMoonNeptun::SphericalToUnitVector(double lon, double lat) {
  return {std::cos(lon) * std::cos(lat), std::sin(lon) * std::cos(lat), std::sin(lat)};
}

TSatVector TClassEphemMoonNeptun::MatrixTimesVector(const TMatrix& m, const TSatVector& v) {
  return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
          m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

TSatVector TClassEphemMoonNeptun::TransposedMatrixTimesVector(const TMatrix& m, const TSatVector& v) {
  return {m[0] * v[0] + m[3] * v[1] + m[6] * v[2], m[1] * v[0] + m[4] * v[1] + m[7] * v[2],
          m[2] * v[0] + m[5] * v[1] + m[8] * v[2]};
}

// Rounding can push a component of a unit vector just past 1, so the ends are cut off here. A NaN
// fails both tests and goes on to ArcSinSafe.
double TClassEphemMoonNeptun::ClampedArcSin(double x) {
  if (x >= 1.0) return kPi / 2.0;
  if (x <= -1.0) return -kPi / 2.0;
  return ArcSinSafe(x);
}

void TClassEphemMoonNeptun::TransformAngles(const TMatrix& m, double& lon, double& lat, bool transpose) {
  const TSatVector v = SphericalToUnitVector(lon, lat);
  const TSatVector w = transpose ? TransposedMatrixTimesVector(m, v) : MatrixTimesVector(m, v);
  double newLon = (w[0] == 0.0 && w[1] == 0.0) ? 0.0 : ArcTan2Pos(w[1], w[0]);
  // Adds the whole turns that bring the new longitude nearest the old one: with lon 6.2 and newLon
  // 0.1 the floor is -1 and the result is 6.383. The input lon is still needed here, so it is
  // overwritten only at the end.
  newLon -= 2.0 * kPi * std::floor((newLon - lon + kPi) / (2.0 * kPi));
  lat = ClampedArcSin(w[2]);
  lon = newLon;
}

TSatVector TClassEphemMoonNeptun::TritonPosition(double jde) {
  const double bigT = (jde - 2451545.0) / 36525.0;
  const double n = (359.28 + 54.308 * bigT) * kDeg;
  double poleRa = (298.72 + 2.58 * std::sin(n) - 0.04 * std::sin(2.0 * n)) * kDeg;
  double poleDec = (42.63 - 1.90 * std::cos(n) + 0.01 * std::cos(2.0 * n)) * kDeg;

  const double t = jde - 2433282.5;
  // One orbit takes 360 / 61.2588532, about 5.88 days. The inclination exceeds 90 degrees, so
  // cos(incl) is negative and u runs backwards: the motion is retrograde.
  const double argLat = (200.913 + 61.2588532 * t) * kDeg;
  const double incl = 158.996 * kDeg;
  const double u = ArcTan2Pos(std::sin(argLat) * std::cos(incl), std::cos(argLat));
  const double b = ArcSinSafe(std::sin(argLat) * std::sin(incl));
  const TSatVector v = SphericalToUnitVector((151.401 + 0.57806 * t / 365.25) * kDeg + u, b);

  const TMatrix m = PrecessionMatrix(1950.0, 2000.0);
  // The pole angles above refer to J2000.0 but the orbit to 1950.0, so the transposed matrix takes
  // the pole back before the basis is built from it.
  TransformAngles(m, poleRa, poleDec, true);

  // Basis of the Laplace plane in the frame of 1950.0: its ascending node on
  // the equator, the direction 90 degrees on in the plane, its pole.
  const TSatVector e1 = SphericalToUnitVector(poleRa + kPi / 2.0, 0.0);
  // Equals e3 x e1, so the three vectors are a right-handed orthonormal set and v keeps its length
  // when expanded in them.
  const TSatVector e2 = SphericalToUnitVector(poleRa + kPi, kPi / 2.0 - poleDec);
  const TSatVector e3 = SphericalToUnitVector(poleRa, poleDec);
  TSatVector p;
  for (int i = 0; i < 3; ++i) p[i] = kOrbitRadiusAU * (v[0] * e1[i] + v[1] * e2[i] + v[2] * e3[i]);
  return MatrixTimesVector(m, p);
}

namespace {

constexpr double kLightRatio[1] = {68290.0};
constexpr double kRadiusFraction[1] = {0.05462};

// Angles are in degrees, and w is not reduced to one turn. The rate of -61.257 degrees per day
// nearly equals the orbital rate in TritonPosition, with the sign of a retrograde spin.
bool TritonRotation(int, double t, double d, double& alpha, double& delta, double& w) {
  const double n7 = (177.85 + 52.316 * t) * kDeg;
  auto s = [n7](int k) { return std::sin(k * n7); };
  auto c = [n7](int k) { return std::cos(k * n7); };
  alpha = 299.36 - 32.35 * s(1) - 6.28 * s(2) - 2.08 * s(3) - 0.74 * s(4) - 0.28 * s(5) - 0.11 * s(6) - 0.07 * s(7) -
          0.02 * s(8) - 0.01 * s(9);
  delta = 41.17 + 22.55 * c(1) + 2.10 * c(2) + 0.55 * c(3) + 0.16 * c(4) + 0.05 * c(5) + 0.02 * c(6) + 0.01 * c(7);
  w = 296.53 - 61.2572637 * d + 22.25 * s(1) + 6.73 * s(2) + 2.05 * s(3) + 0.74 * s(4) + 0.28 * s(5) + 0.11 * s(6) +
      0.05 * s(7) + 0.02 * s(8) + 0.01 * s(9);
  return true;
}

double TritonPhaseLaw(int, double) { return -1.24; }

// The radius is in metres: 2.4764e7 is the same 24764 km that BerechneEphemeriden divides by, and
// the two must change together.
const TSatFamily kNeptuneFamily = {1,
                                   2.4764e7,
                                   PlanetEquatorialRadiusKm[_Neptune],
                                   PlanetAxisRatio[_Neptune],
                                   kLightRatio,
                                   kRadiusFraction,
                                   TritonRotation,
                                   TritonPhaseLaw};

}  // namespace

bool TClassEphemMoonNeptun::BerechneEphemeriden(TClassEphemeridenParameter& r) const {
  if (!r.EingabewerteGueltig() || !r.mPlanetenEphemeridenGueltig || r.mPlanet != _Neptune) return false;
  TSatVector position = TritonPosition(RecordLightTimeCorrectedJDE(r));
  // AU to kilometres to Neptune radii: the orbit radius of 0.00236827 AU becomes about 14.31.
  for (double& c : position) c *= 149597870.0 / 24764.0;
  if (!IsFiniteVector(position)) {
    ClearMoonFields(r, kNeptuneFamily.moonCount);
    r.mPlanetenMondEphemeridenGueltig = false;
    return false;
  }
  // The single vector serves as an array of one, matching the family's moon count of 1.
  ComputeMoonDiscPositions(r, kNeptuneFamily, &position);
  ComputeMoonPhysicalEphemeris(r, kNeptuneFamily);
  r.mPlanetenMondEphemeridenGueltig = true;
  return true;
}
