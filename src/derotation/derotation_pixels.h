#pragma once
// The pixel helpers of the de-rotation tools (images, RGB frames, video
// frames): the per-ephemeris terms computed once per run, the limb blend,
// Saturn's ring tests, the shadow of the globe on the rings, a planet's umbra
// over a moon, the shaded mean brightness of a source image, and the fast
// road from a destination disc point to the same surface point at the
// source's time. Also the checks every de-rotation run makes of its settings.
//
// Disc coordinates as in astro/disc_coordinates.h (equatorial radius 1, y to
// the north pole, z to the observer). Pure functions on their arguments;
// safe on any thread.

#include "imaging/image_t.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <vector>

class EllipseT;
class TClassConfig;
class TClassEphem;
class TClassEphemeridenParameter;

// Terms of one ephemeris (the reference's or a source's) used per pixel.
struct TDeRotationTerms {
  double sinDej = 0, cosDej = 1, sinDsj = 0, cosDsj = 1, sinPw = 0, cosPw = 1;
  double rri2 = 1, rriS2 = 0, rra2 = 1, s = 0, s2 = 0;  // ring ellipses: inner, outer; s = sin(Dej) rra
  double q = 1;                                         // polar over equatorial radius of the body
  double m = 1, m2 = 1;                                 // apparent axis ratio of the globe and its square
  double ms = 1;                                        // apparent axis ratio of the globe seen from the Sun
  double L[3] = {0, 0, 1};                              // unit vector to the Sun (disc frame)

  TDeRotationTerms() = default;
  TDeRotationTerms(const TClassEphemeridenParameter& p, int body);
};

// (1 - f) a + f b with f rising from 0 at r0 to 1 at the limb (r limited to r0..1).
double limbBlend(double r, double a, double b, double r0);

// The stack weight (0..100) of an image weighted `weighting` (1 = full).
uint16_t InputWeight(double weighting);
// A pixel's weight w tapered by how far (delta, degrees of System I from the
// source's central meridian) the point has turned into view: full on the side
// it turns away from, falling linearly to 0 at 90 degrees on the other side.
// turningForward: the reference lies after the source in the rotation.
uint16_t TaperedWeight(uint16_t w, double delta, bool turningForward);

// Saturn's rings at disc point (x, y): on the ring annulus and not hidden by
// the globe; on the annulus in front of the globe; in the globe's shadow.
bool isRingVisible(const TDeRotationTerms& t, double x, double y);
bool isRingInFrontOfGlobe(const TDeRotationTerms& t, double x, double y);
bool isRingInGlobeShadow(const TDeRotationTerms& t, double x, double y);

// Whether moon i (0-based) at offset (dx, dy) from its centre lies in the
// umbra of the planet (only for a moon behind the planet).
bool isInPlanetUmbra(int i, const TClassEphemeridenParameter& p, int body, double dx, double dy);

// Lambert factor 1 - k (1 - mu) at disc point (x, y); -1 off the planet, on
// the night side or where it is not positive. The same as
// GetLambertShadingFactor with the terms' angles.
double LambertFactor(const TDeRotationTerms& t, double x, double y, double k);
// The same split in two: the cosine mu of the Sun's incidence at (x, y)
// (-1 off the planet or on the night side), taken once for frames of
// different k, then the factor of one k.
double LambertCosine(const TDeRotationTerms& t, double x, double y);
// The same with the point's depth z (DiskDepth with the terms' tilt) known.
double LambertCosineAtDepth(const TDeRotationTerms& t, double x, double y, double z);
inline double LambertFactorOfCosine(double mu, double k) {
  if (!(mu > 0)) return -1;
  const double f = 1 - k * (1 - mu);
  return f > 0 ? f : -1;
}

// LambertCosine of one ephemeris' terms for pixel after pixel: the same
// operations in the same order (DiskDepth, then the surface normal), with
// the parts that depend on the terms alone taken once, and inline. The
// result is the same to the bit.
struct TLambertIncidence {
  bool usable = false;  // DiskDepth's own refusals of the axis ratio and tilt
  double sinD = 0, cosD = 1, f = 0, c = -1, cc = 1, e = -1, k2 = 1;
  double L[3] = {0, 0, 1};

  TLambertIncidence() = default;
  explicit TLambertIncidence(const TDeRotationTerms& t)
      : sinD(t.sinDej), cosD(t.cosDej), k2(t.q * t.q), L{t.L[0], t.L[1], t.L[2]} {
    const double k = t.q;
    usable = k != 0.0 && std::isfinite(k);
    if (!usable) return;
    f = 1.0 - 1.0 / (k * k);
    c = f * sinD * sinD - 1.0;
    cc = c * c;
    e = f * cosD * cosD - 1.0;
    usable = c != 0.0;
  }
  // DiskDepth(x, y, sinDej, cosDej, q).
  double Depth(double x, double y) const {
    if (!usable) return 1000.0;
    const double g = 2.0 * y * cosD * sinD * f;
    const double q = g * g / cc / 4.0 - (1.0 - (x * x - y * y * e)) / c;
    if (!std::isfinite(q) || q < 0.0) return 1000.0;
    const double z = -g / c / 2.0 + std::sqrt(q);
    return std::isfinite(z) ? z : 1000.0;
  }
  // LambertCosineAtDepth and LambertCosine.
  double CosineAtDepth(double x, double y, double z) const {
    if (!(z >= 0 && z <= 1)) return -1;
    const double len = std::sqrt(x * x + y * y + z * z);
    const double xn = x / len, yn = y / len, zn = z / len;
    const double g = (yn * cosD + zn * sinD) / k2;
    const double b = -yn * sinD + zn * cosD;
    const double h = std::sqrt(xn * xn + g * g + b * b);
    const double nx = xn / h, ny = (g * cosD - b * sinD) / h, nz = (g * sinD + b * cosD) / h;
    const double mu = L[0] * nx + L[1] * ny + L[2] * nz;
    return mu > 0 ? mu : -1;
  }
  double Cosine(double x, double y) const { return CosineAtDepth(x, y, Depth(x, y)); }
};

// The zonal drift of one system (1..3) against planetographic latitude,
// tabulated once: the profile's own lookup converts the latitude and the
// drift between systems on every call, which per pixel costs more than the
// rest of the pixel's geometry. Rows every hundredth of a degree, linear
// between them; next to a latitude without value the profile itself answers.
class TDriftTable {
 public:
  TDriftTable() = default;
  TDriftTable(int body, int system);
  // False for a body without a profile or where the profile has no value.
  bool At(double latDeg, double& drift) const;

 private:
  static constexpr int kRowsPerDegree = 100;
  bool Exact(double latDeg, double& drift) const;
  int mBody = 0, mSystem = 1;
  double mQ = 1;
  std::vector<double> mDrift;
  std::vector<uint8_t> mValid;
};

// The mean of (channel value - background) / shading factor over the lit
// pixels of the body inside box, per channel (red, green, blue); 0 for a
// channel with no such pixel. The Moon is never shaded (no pixel counts);
// on Saturn the rings do not count.
void meanCorrectedBrightness(const ImageT& image, const RoIT& box, const EllipseT& ellipse, double k,
                             const double background[3], const TClassEphem& ephem, double mean[3]);

// An ellipse's image mapping with its rotation taken once.
struct TDiscFrame {
  double x0 = 0, y0 = 0, a = 1, aspect = 1, c = 1, s = 0;
  double mirrorX = 1, mirrorY = 1;
  explicit TDiscFrame(const EllipseT& e);
  void ToDisk(double px, double py, double& x, double& y) const {
    const double ys = (py - y0) / aspect, xs = px - x0;
    x = mirrorX * (xs * c + ys * s) / a;
    y = mirrorY * (-xs * s + ys * c) / a;
  }
  void ToImage(double x, double y, double& px, double& py) const {
    const double xs = mirrorX * x * a, ys = mirrorY * y * a;
    px = xs * c - ys * s + x0;
    py = (xs * s + ys * c) * aspect + y0;
  }
};

// The message that refuses a run with these settings, or empty when they
// are fit: the image size (1..16000 pixels) and the reference system (1..3).
QString DeRotationSettingsProblem(const TClassConfig& config, int64_t imageSize, int64_t referenceSystem);
constexpr int32_t kMaxDeRotationImageSize = 16000;
// The side of a result image that holds a disc of outline radius r with a
// margin (Saturn with its rings); false, size untouched, for a radius that is
// not a number or would need an image beyond the largest size.
bool ImageSizeForOutlineRadius(double r, int body, int32_t& size);
