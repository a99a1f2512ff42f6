#pragma once
// Synthetic planet discs for the outline-fit tests and benchmarks: a
// flattened, rotated, Lommel-Seeliger-lit and limb-darkened spheroid with belts,
// drawn through the same disc geometry the fit uses, then blurred, noised and
// quantised to 8 or 16 bits.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "astro/disc_coordinates.h"
#include "astro/image_coordinates.h"
#include "numerics/parallel_for.h"
#include "imaging/image_t.h"
#include "imgproc/disc_geometry.h"
#include "numerics/ellipse.h"

namespace imgtest {

struct DiscSpec {
  int32_t width = 400, height = 400;
  double x0 = 200, y0 = 200;  // centre, pixel centres at whole numbers
  double a = 150;             // equatorial radius, pixels
  double axisRatio = 1.0;     // equatorial over polar radius
  double rotDeg = 0;          // mPhiRad of the true outline
  TBildOrientierung orie = _SR;
  double phaseDeg = 0, dejDeg = 0, dsjDeg = 0;
  bool belts = false;
  double limbDarkening = 0.5;
  double minnaert = 0;   // k of Minnaert's law (mu^k view^(k-1)) in place of the default lighting when positive
  double blurSigma = 0;  // Gaussian blur, pixels
  double noise = 0;      // standard deviation, in units of the peak brightness (the camera's read noise)
  // Photons that the peak brightness collects: the shot noise of each pixel
  // is Poisson on that scale. 0 for none.
  double photons = 0;
  bool eightBit = false;
  double background = 0.04;  // in units of the peak brightness
  uint64_t seed = 1;
  double tint[3] = {1, 1, 1};  // red, green and blue share of the disc's brightness (the sky stays grey)
  // Pixels more than two pixels inside the limb are sampled once instead of
  // 3 x 3 times: only the limb's shape needs the finer sampling, and large
  // discs draw many times faster.
  bool fastInterior = false;
  // Moons: disc positions and radii (equatorial radii), bright or dark spots.
  struct Spot {
    double xd, yd, r, level;  // level: multiplier of the local brightness (0 for a shadow), or absolute when > 1
  };
  std::vector<Spot> spots;
  // What a camera makes of the light (the defaults leave the picture as above).
  // Data of 10, 12 or 14 bits written unscaled into a 16-bit picture, so that
  // its brightest pixels lie near 2^bits; 0 for data that fill the range.
  int32_t bits = 0;
  double fullScale = 1;                        // the exposure's share of the range (8 bits at a quarter: 0.25)
  double haloSigma = 0, haloShare = 0;         // a wide second Gaussian of the seeing, holding that share of the light
  double sharpenSigma = 0, sharpenAmount = 0;  // an unsharp mask applied after the blur
};

inline EllipseT* MakeTruthEllipse(const DiscSpec& s, EllipseT& e) {
  e.mX0 = s.x0, e.mY0 = s.y0, e.mA = s.a, e.mB = s.a / s.axisRatio;
  e.mPhiRad = s.rotDeg * std::numbers::pi / 180, e.mOrie = s.orie, e.mDejRad = s.dejDeg * std::numbers::pi / 180;
  e.mAspekt = 1;
  return &e;
}

// Brightness (0..1 of the peak) of the disc at disc point (xd, yd).
inline double DiscBrightness(const DiscSpec& s, const double L[3], double xd, double yd);

// The disc with its moons (bright, absolute) and shadows (a factor on the disc).
inline double SceneBrightness(const DiscSpec& s, const double L[3], double xd, double yd) {
  double v = DiscBrightness(s, L, xd, yd);
  for (const auto& spot : s.spots) {
    if (std::hypot(xd - spot.xd, yd - spot.yd) <= spot.r) v = spot.level > 1 ? spot.level - 1 : v * spot.level;
  }
  return v;
}

inline double DiscBrightness(const DiscSpec& s, const double L[3], double xd, double yd) {
  const double k = 1 / s.axisRatio, sinD = std::sin(s.dejDeg * std::numbers::pi / 180),
               cosD = std::cos(s.dejDeg * std::numbers::pi / 180);
  if (xd * xd + yd * yd / (k * k) > 1) return 0;
  const double z = DiskDepth(xd, yd, sinD, cosD, k);
  if (!(z >= 0 && z <= 1)) return 0;
  const double len = std::sqrt(xd * xd + yd * yd + z * z);
  double nx, ny, nz;
  SurfaceNormal(xd / len, yd / len, z / len, sinD, cosD, k, nx, ny, nz);
  const double mu = L[0] * nx + L[1] * ny + L[2] * nz;
  if (mu <= 0) return 0;
  double albedo = 1;
  if (s.belts) {
    double dl, lat;
    DiskPointToLonLatOffset(dl, lat, xd, yd, z, sinD, cosD, k);
    const auto band = [&](double lo, double hi, double depth) {
      if (lat > lo && lat < hi) albedo *= 1 - depth;
    };
    band(7, 18, 0.35), band(-20, -8, 0.35), band(22, 28, 0.2), band(-32, -26, 0.2), band(35, 42, 0.15);
  }
  // Lommel-Seeliger lighting: a uniform disc at opposition, falling to 0 at
  // the terminator; the limb darkening on top of it.
  const double view = std::max(nz, 0.0);
  if (s.minnaert > 0) return albedo * std::pow(mu, s.minnaert) * std::pow(std::max(view, 1e-9), s.minnaert - 1);
  const double ld = 1 - s.limbDarkening * (1 - std::sqrt(view));
  return albedo * 2 * mu / (mu + view) * ld;
}

inline void GaussianBlur(std::vector<double>& img, int32_t w, int32_t h, double sigma) {
  if (sigma <= 0) return;
  const int r = int(std::ceil(3 * sigma));
  std::vector<double> k(size_t(2 * r + 1));
  double sum = 0;
  for (int i = -r; i <= r; ++i) sum += k[size_t(i + r)] = std::exp(-i * i / (2 * sigma * sigma));
  for (double& v : k) v /= sum;
  std::vector<double> tmp(img.size());
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      double v = 0;
      for (int i = -r; i <= r; ++i) v += k[size_t(i + r)] * img[size_t(y) * w + std::clamp(x + i, 0, w - 1)];
      tmp[size_t(y) * w + x] = v;
    }
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      double v = 0;
      for (int i = -r; i <= r; ++i) v += k[size_t(i + r)] * tmp[size_t(std::clamp(y + i, 0, h - 1)) * w + x];
      img[size_t(y) * w + x] = v;
    }
}

// A Poisson count of the given mean from the generator's state: counted
// directly for small means, by the normal approximation with its continuity
// half for large ones.
inline double Poisson(double mean, uint64_t& state) {
  const auto uniform = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (double(state >> 11) + 0.5) / 9007199254740992.0;
  };
  if (!(mean > 0)) return 0;
  if (mean < 30) {
    const double limit = std::exp(-mean);
    double p = uniform();
    int k = 0;
    while (p > limit) p *= uniform(), ++k;
    return k;
  }
  const double g = std::sqrt(-2 * std::log(uniform())) * std::cos(2 * std::numbers::pi * uniform());
  return std::max(0.0, std::floor(mean + std::sqrt(mean) * g + 0.5));
}

// The disc as an image (grey, equal channels; 8-bit images hold levels times 257).
inline std::unique_ptr<ImageT> MakeDisc(const DiscSpec& s) {
  EllipseT truth;
  MakeTruthEllipse(s, truth);
  double L[3];
  SunDirectionVector(s.dsjDeg, s.dejDeg, s.phaseDeg, 1 / s.axisRatio, L);
  std::vector<double> img(size_t(s.width) * s.height, 0.0);
  constexpr int kSub = 3;  // 3 x 3 samples per pixel smooth the edge
  const double inner = std::max(0.0, 1 - 2.5 / std::min(s.a, s.a / s.axisRatio));
  ParallelFor(0, s.height - 1, [&](int32_t y) {
    for (int32_t x = 0; x < s.width; ++x) {
      const double dx = x - s.x0, dy = y - s.y0;
      if (dx * dx + dy * dy > (s.a + 3) * (s.a + 3) && s.spots.empty()) continue;
      double xd, yd;
      ImageToDisk(x, y, xd, yd, truth);
      if (s.fastInterior && xd * xd + yd * yd * s.axisRatio * s.axisRatio < inner * inner) {
        img[size_t(y) * s.width + x] = SceneBrightness(s, L, xd, yd);
        continue;
      }
      double v = 0;
      for (int i = 0; i < kSub; ++i)
        for (int j = 0; j < kSub; ++j) {
          ImageToDisk(x + (i + 0.5) / kSub - 0.5, y + (j + 0.5) / kSub - 0.5, xd, yd, truth);
          v += SceneBrightness(s, L, xd, yd);
        }
      img[size_t(y) * s.width + x] = v / (kSub * kSub);
    }
  });
  std::vector<double> halo;
  if (s.haloShare > 0) halo = img, GaussianBlur(halo, s.width, s.height, s.haloSigma);
  GaussianBlur(img, s.width, s.height, s.blurSigma);
  for (size_t i = 0; i < halo.size(); ++i) img[i] = (1 - s.haloShare) * img[i] + s.haloShare * halo[i];
  if (s.sharpenAmount > 0) {
    std::vector<double> soft = img;
    GaussianBlur(soft, s.width, s.height, s.sharpenSigma);
    for (size_t i = 0; i < img.size(); ++i) img[i] += s.sharpenAmount * (img[i] - soft[i]);
  }
  uint64_t state = s.seed;
  const auto gauss = [&state] {
    double sum = 0;
    for (int i = 0; i < 12; ++i) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      sum += double(state >> 33) / 2147483648.0;
    }
    return sum - 6.0;
  };
  auto out = std::make_unique<ImageT>();
  out->CreateImage(s.width, s.height);
  const double top = s.eightBit ? 255 : s.bits > 0 ? std::ldexp(1.0, s.bits) - 1 : 65535;
  for (int32_t y = 0; y < s.height; ++y)
    for (int32_t x = 0; x < s.width; ++x) {
      const double disc = img[size_t(y) * s.width + x] * (0.9 - s.background), n = s.noise * gauss();
      int64_t level[3];
      for (int c = 0; c < 3; ++c) {
        double signal = s.background + disc * s.tint[c];
        if (s.photons > 0) signal = Poisson(signal * s.photons, state) / s.photons;
        level[c] = int64_t(std::nearbyint(std::clamp((signal + n) * s.fullScale, 0.0, 1.0) * top));
        if (s.eightBit) level[c] *= 257;
      }
      out->SetPoint(x, y, ImageT::RGBPoint(level[0], level[1], level[2]));
    }
  return out;
}

}  // namespace imgtest
