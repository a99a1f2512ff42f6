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
#include "test_random.h"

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
  // What an observer's processing makes of the stacked picture (off unless
  // `on`): after the noise, the light falls off towards one side, the red and
  // the blue are shifted apart, the picture is sharpened, its levels cut the
  // sky to black and stretch the rest, and it is written in 8 bits.
  struct Processing {
    bool on = false;
    double dimLeast = 1, dimDeg = 0;      // the light at the dim limb (share of the bright one), its direction
    double dispersion = 0, dispDeg = 90;  // pixels red moves along the direction (blue the opposite way)
    double sharpenSigma = 0, sharpenAmount = 0;
    double blackCut = 0;  // share of the disc's peak level set to 0, the rest stretched to the full range
  } processing;

  // Jupiter's clouds as they turn with the planet (used with belts): belt
  // edges that wave in latitude along the longitude, the Red Spot in its
  // hollow, white ovals and dark festoons. Drawn by DrawWeather; none unless
  // `on`. Longitudes are System II's, the central meridian `cmDeg`.
  struct Weather {
    bool on = false;
    double cmDeg = 0;
    struct Wave {
      double amp, n, phase;  // degrees of latitude, waves around the planet, radians
    };
    std::vector<Wave> edges[10];  // the belts' edges, south and north edge of each band in turn
    double redSpotLon = 0;
    bool redSpot = false;
    struct Oval {
      double lon, lat, halfLon, halfLat, factor;  // degrees; the albedo's multiplier inside
    };
    std::vector<Oval> ovals;
    struct Festoon {
      double lon, slant;  // longitude where it leaves the belt, degrees of longitude per degree of latitude
    };
    std::vector<Festoon> festoons;
  } weather;
};

inline EllipseT* MakeTruthEllipse(const DiscSpec& s, EllipseT& e) {
  e.mX0 = s.x0, e.mY0 = s.y0, e.mA = s.a, e.mB = s.a / s.axisRatio;
  e.mPhiRad = s.rotDeg * std::numbers::pi / 180, e.mOrie = s.orie, e.mDejRad = s.dejDeg * std::numbers::pi / 180;
  e.mAspekt = 1;
  return &e;
}

// Brightness (0..1 of the peak) of the disc at disc point (xd, yd).
inline double DiscBrightness(const DiscSpec& s, const double L[3], double xd, double yd);

// The belts of the plain disc (south edge, north edge, darkening), whose
// edges the weather makes wave.
inline constexpr double kBelts[5][3] = {{7, 18, 0.35}, {-20, -8, 0.35}, {22, 28, 0.2}, {-32, -26, 0.2}, {35, 42, 0.15}};

// Draws a pattern of weather from the seed: each belt edge waves by a long
// wave (1 to 3 around the planet), a middle one (4 to 8) and a short one (9
// to 16), the long one the largest, whose amplitudes add up to between half
// of waveDeg and waveDeg; the
// Red Spot, three to five white ovals in the south temperate belt and four to
// eight festoons hanging from the north equatorial belt, at random longitudes.
inline DiscSpec::Weather DrawWeather(uint64_t seed, double waveDeg, double cmDeg) {
  uint64_t state = seed * 0xD1B54A32D192ED03ULL + 7;
  const auto uniform = [&state](double lo, double hi) { return LcgUniform(state, lo, hi); };
  DiscSpec::Weather w;
  w.on = true, w.cmDeg = cmDeg;
  for (auto& edge : w.edges) {
    const double total = uniform(0.5, 1.0) * waveDeg,
                 share[3] = {uniform(0.5, 1), uniform(0.1, 0.5), uniform(0.1, 0.5)};
    const double sum = share[0] + share[1] + share[2];
    const double n[3] = {std::floor(uniform(1, 4)), std::floor(uniform(4, 9)), std::floor(uniform(9, 17))};
    for (int i = 0; i < 3; ++i) edge.push_back({total * share[i] / sum, n[i], uniform(0, 2 * std::numbers::pi)});
  }
  w.redSpot = true, w.redSpotLon = uniform(0, 360);
  for (int i = 0, count = int(uniform(3, 6)); i < count; ++i)
    w.ovals.push_back({uniform(0, 360), uniform(-31, -27), uniform(2, 3.5), uniform(1.2, 2), uniform(1.25, 1.4)});
  for (int i = 0, count = int(uniform(4, 9)); i < count; ++i)
    w.festoons.push_back({uniform(0, 360), uniform(-2.5, 2.5)});
  return w;
}

// Longitude difference folded into -180..180 degrees.
inline double LonDiff(double a, double b) { return std::remainder(a - b, 360.0); }

// The albedo of the clouds at System II longitude lon and latitude lat.
inline double WeatherAlbedo(const DiscSpec::Weather& w, double lon, double lat) {
  const double rad = std::numbers::pi / 180;
  double albedo = 1;
  // The Red Spot lies in a hollow of the south equatorial belt's south edge.
  const double fromSpot = w.redSpot ? LonDiff(lon, w.redSpotLon) : 1e9;
  for (int b = 0; b < 5; ++b) {
    double edge[2];
    for (int side = 0; side < 2; ++side) {
      double v = kBelts[b][side];
      for (const auto& wave : w.edges[2 * b + side]) v += wave.amp * std::sin(wave.n * lon * rad + wave.phase);
      if (b == 1 && side == 0 && std::fabs(fromSpot) < 14)
        v += 3.5 * std::pow(std::cos(fromSpot / 14 * std::numbers::pi / 2), 2);
      edge[side] = v;
    }
    if (lat > edge[0] && lat < edge[1]) albedo *= 1 - kBelts[b][2];
  }
  if (w.redSpot) {
    const double u = fromSpot / 8, v = (lat + 22.5) / 5.5;
    if (u * u + v * v < 1) albedo = 0.8;
  }
  for (const auto& o : w.ovals) {
    const double u = LonDiff(lon, o.lon) / o.halfLon, v = (lat - o.lat) / o.halfLat;
    if (u * u + v * v < 1) albedo = std::min(1.0, albedo * o.factor);
  }
  // Festoons: dark streaks from the belt's south edge (7 degrees) down to the
  // equator, slanted, a degree and a half wide, with a dark knot at the root.
  for (const auto& f : w.festoons) {
    if (lat < 0.5 || lat > 8) continue;
    const double along = LonDiff(lon, f.lon + (7 - lat) * f.slant);
    if (std::fabs(along) < 0.75) albedo *= 0.75;
    const double u = LonDiff(lon, f.lon) / 2.5, v = (lat - 6.5) / 1.3;
    if (u * u + v * v < 1) albedo *= 0.7;
  }
  return albedo;
}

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
  if (s.belts && s.weather.on) {
    double dl, lat;
    DiskPointToLonLatOffset(dl, lat, xd, yd, z, sinD, cosD, k);
    albedo = WeatherAlbedo(s.weather, s.weather.cmDeg - dl, lat);
  } else if (s.belts) {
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
  // Never 0, so that the product below always falls.
  const auto uniform = [&state] { return (double(LcgStep(state) >> 11) + 0.5) / 9007199254740992.0; };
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

// The level of a picture between its samples.
inline double Between(const std::vector<double>& img, int32_t w, int32_t h, double x, double y) {
  x = std::clamp(x, 0.0, w - 1.001), y = std::clamp(y, 0.0, h - 1.001);
  const int32_t ix = int32_t(x), iy = int32_t(y);
  const double fx = x - ix, fy = y - iy;
  const double* r0 = img.data() + size_t(iy) * size_t(w) + size_t(ix);
  const double* r1 = r0 + w;
  return (1 - fy) * ((1 - fx) * r0[0] + fx * r0[1]) + fy * ((1 - fx) * r1[0] + fx * r1[1]);
}

// The blurred light of the disc through an observer's processing, in 8 bits
// (levels times 257).
inline std::unique_ptr<ImageT> ProcessedDisc(const DiscSpec& s, std::vector<double>& img) {
  const DiscSpec::Processing& p = s.processing;
  const int32_t w = s.width, h = s.height;
  const double rad = std::numbers::pi / 180;
  if (p.dimLeast < 1) {
    // Linear from the dim limb to the bright one, along the direction.
    const double ux = std::cos(p.dimDeg * rad), uy = -std::sin(p.dimDeg * rad);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const double along = std::clamp(((x - s.x0) * ux + (y - s.y0) * uy) / s.a, -1.0, 1.0);
        img[size_t(y) * w + x] *= p.dimLeast + (1 - p.dimLeast) * (1 - along) / 2;
      }
  }
  std::vector<double> channel[3];
  const double dx = p.dispersion * std::cos(p.dispDeg * rad), dy = -p.dispersion * std::sin(p.dispDeg * rad);
  for (int c = 0; c < 3; ++c) {
    const double sign = c == 0 ? 1 : c == 2 ? -1 : 0;
    channel[c].resize(img.size());
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        channel[c][size_t(y) * w + x] =
            sign == 0 ? img[size_t(y) * w + x] : Between(img, w, h, x - sign * dx, y - sign * dy);
  }
  uint64_t state = s.seed;
  const auto gauss = [&state] { return LcgGauss(state); };
  for (size_t i = 0; i < img.size(); ++i) {
    const double n = s.noise * gauss();
    for (int c = 0; c < 3; ++c) {
      double signal = s.background + channel[c][i] * (0.9 - s.background) * s.tint[c];
      if (s.photons > 0) signal = Poisson(signal * s.photons, state) / s.photons;
      channel[c][i] = signal + n;
    }
  }
  double peak = 0;
  for (int c = 0; c < 3; ++c) {
    if (p.sharpenAmount > 0) {
      std::vector<double> soft = channel[c];
      GaussianBlur(soft, w, h, p.sharpenSigma);
      for (size_t i = 0; i < img.size(); ++i) channel[c][i] += p.sharpenAmount * (channel[c][i] - soft[i]);
    }
  }
  // The disc's peak: the brightest level of the light before sharpening.
  for (double v : img) peak = std::max(peak, s.background + v * (0.9 - s.background));
  const double cut = p.blackCut * peak, top = std::max(peak - cut, 1e-9);
  auto out = std::make_unique<ImageT>();
  out->CreateImage(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      int64_t level[3];
      for (int c = 0; c < 3; ++c) {
        const double v =
            p.blackCut > 0 ? (channel[c][size_t(y) * w + x] - cut) / top * 0.95 : channel[c][size_t(y) * w + x];
        level[c] = int64_t(std::nearbyint(std::clamp(v, 0.0, 1.0) * 255)) * 257;
      }
      out->SetPoint(x, y, ImageT::RGBPoint(level[0], level[1], level[2]));
    }
  return out;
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
  if (s.processing.on) return ProcessedDisc(s, img);
  if (s.sharpenAmount > 0) {
    std::vector<double> soft = img;
    GaussianBlur(soft, s.width, s.height, s.sharpenSigma);
    for (size_t i = 0; i < img.size(); ++i) img[i] += s.sharpenAmount * (img[i] - soft[i]);
  }
  uint64_t state = s.seed;
  const auto gauss = [&state] { return LcgGauss(state); };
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
