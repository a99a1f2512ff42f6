/*
 * Moves and resizes an ellipse in repeated passes until the brightness sampled across it shows
 * little remaining slope or curvature. A pass takes the model records valid for the date, finds
 * half the chord of each latitude in pixels, samples along it and adds into one set of sums. Two
 * least-squares fits on those sums then change the caller's ellipse in place, so the next pass
 * samples along the new outline. The light direction is computed once, before the first pass.
 */
#include "imgproc/outline_refinement.h"

#include <algorithm>
#include <cmath>

#include "astro/disc_coordinates.h"
#include "astro/image_coordinates.h"
#include "astro/planet_constants.h"
#include "imgproc/disc_geometry.h"
#include "imgproc/fit_models.h"
#include "imgproc/pixel_rows.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"

namespace {

constexpr bool kReversed = PlanetLongitudeReversed[_Jupiter] != 0;
// The cap on a corrected sample and the damping of both steps are tuned to
// 8-bit brightness levels; the picture holds 16-bit values, so samples are
// brought to that scale first. Capping 16-bit values at 500 would make every
// sample on the disc the cap, and the regressions flat.
constexpr double kLevelsPer8Bit = 65535.0 / 255.0;
constexpr double kSampleCap = 500;

// With u the position and o the corrected brightness, S and U hold the sums for a line in u, T
// those for a line in u squared.
struct SumsT {
  double S0 = 0, S1 = 0, S2 = 0, U0 = 0, U1 = 0;  // centre regression
  double T0 = 0, T1 = 0, T2 = 0, T3 = 0, T4 = 0;  // radius regression
};

struct SamplingT {
  const ImageT& image;
  ChannelT channel;
  double Arh;
  double L[3];
};

// Half the image distance between the limb points of latitude beta; false
// when either cannot be projected.
bool HalfChord(EllipseT& e, double beta, double q, int32_t& N) {
  // The tilt is zeroed only for the two projections and must be put back before returning, on
  // failure too, because the caller's ellipse is used here.
  const double dej = e.mDejRad;
  e.mDejRad = 0;
  double x1, y1, x2, y2;
  const bool ok =
      LonLatToImage(-90, 0, beta, q, x1, y1, kReversed, e) && LonLatToImage(90, 0, beta, q, x2, y2, kReversed, e);
  e.mDejRad = dej;
  if (ok) N = int32_t(std::nearbyint(std::hypot(x2 - x1, y2 - y1) / 2));
  return ok;
}

// Adds the samples of one latitude from limb to limb.
void SampleLatitude(const SamplingT& s, const EllipseT& e, double beta, double q, int32_t N, SumsT& sums) {
  const double sinD = std::sin(e.mDejRad), cosD = std::cos(e.mDejRad);
  for (int32_t j = -N; j <= N; ++j) {
    // Equal steps in the sine space the samples evenly along the chord: j = N/2 gives 30 degrees.
    // N must be above zero.
    const double lambda = ArcSinSafe(double(j) / N) / kDeg;
    double x, y, z;
    LonLatToDiskVector(lambda, 0, beta, q, x, y, z, kReversed, e.mDejRad);
    const double depth = DiskDepth(x, y, sinD, cosD, q);
    // Written as a negation so that a NaN depth is dropped too.
    if (!(depth >= 0 && depth <= 1)) continue;
    const double len = std::sqrt(x * x + y * y + depth * depth);
    double nx, ny, nz;
    SurfaceNormal(x / len, y / len, depth / len, sinD, cosD, q, nx, ny, nz);
    const double mu = s.L[0] * nx + s.L[1] * ny + s.L[2] * nz;
    double px, py;
    DiskToImage(x, y, px, py, e);
    const double delta = (imgproc::BilinearLevel(s.image, px - 0.5, py - 0.5, s.channel) - s.Arh) / kLevelsPer8Bit;
    const double u = -lambda / 90 - s.L[0];
    // Dividing by mu undoes the Lambert shading; unlit points get -1 and drop out with those below
    // background. Near the terminator the quotient grows: 100 / 0.1 = 1000 is capped to 500.
    double o = mu > 0 ? delta / mu : -1;
    if (o < 0) continue;
    o = std::min(o, kSampleCap);
    if (!(std::sqrt(x * x + y * y) > 0.95 || std::fabs(u) < 0.1)) continue;
    sums.S0 += 1, sums.S1 += u, sums.S2 += u * u, sums.U0 += o, sums.U1 += u * o;
    sums.T0 += 1, sums.T1 += u * u, sums.T2 += o, sums.T3 += u * u * u * u, sums.T4 += u * u * o;
  }
}

}  // namespace

bool OptimiseOutlineFrame(const ImageT* image, double DsjDeg, double DejDeg, double PwDeg, EllipseT* ellipse,
                          ChannelT channel, double ArhRed, double ArhGreen, double ArhBlue, double JD,
                          const OptimierungsModellT& model, bool fitRadius, bool fitCentre, bool keepLarger) {
  if (image == nullptr || ellipse == nullptr || !(fitRadius || fitCentre) || ellipse->mA <= 0) return false;
  EllipseT& e = *ellipse;
  const double A0 = e.mA, B0 = e.mB;
  double q = e.mB / e.mA;
  const double Arh = channel == _Red_Channel     ? ArhRed
                     : channel == _Green_Channel ? ArhGreen
                     : channel == _Blue_Channel  ? ArhBlue
                                                 : (ArhRed + ArhGreen + ArhBlue) / 3;
  SamplingT s{*image, channel, Arh, {}};
  SunDirectionVector(DsjDeg, DejDeg, PwDeg, q, s.L);
  for (int k = 1;; ++k) {
    SumsT sums;
    for (const OptimierungsModellListT& r : model.Records()) {
      if (!(r.JDa <= JD && JD <= r.JDe)) continue;
      int32_t N = 0;
      if (!HalfChord(e, r.bopt, q, N) || N <= 0) continue;
      SampleLatitude(s, e, r.bopt, q, N, sums);
    }
    double dc = 0, dA = 0;
    // Zero when all u are equal, where no slope exists.
    const double centreDet = sums.S0 * sums.S2 - sums.S1 * sums.S1;
    if (fitCentre && sums.S0 > 0 && centreDet != 0) {
      const double J = (sums.S0 * sums.U1 - sums.S1 * sums.U0) / centreDet;
      double nx, ny;
      DiskToImage(J * std::pow(0.97, k) / 20000, 0, nx, ny, e);
      dc = std::hypot(nx - e.mX0, ny - e.mY0) * SignOf(-J);
      e.mX0 = nx, e.mY0 = ny;
    }
    const double radiusDet = sums.T0 * sums.T3 - sums.T1 * sums.T1;
    if (fitRadius && sums.T0 > 0 && radiusDet != 0) {
      const double M = (sums.T0 * sums.T4 - sums.T1 * sums.T2) / radiusDet;
      // The damping shrinks with k: M = 200 gives 0.485 px in the first pass.
      dA = M * std::pow(0.97, k) / 400;
      e.mA += dA;
      q = 1 / PlanetAxisRatio[_Jupiter];
      e.mB = e.mA * q;
    }
    // At most 51 passes; without samples both changes stay zero and the first pass is the last.
    if (!((std::fabs(dc) >= 0.05 || std::fabs(dA) >= 0.05) && k <= 50)) break;
  }
  // Both axes return together, restoring the initial flattening; the fitted centre stays.
  if (keepLarger && A0 > e.mA) e.mA = A0, e.mB = B0;
  return true;
}
