#pragma once
// Jupiters as observers' processing leaves them, with known frames: the
// camera set's discs (radius 100 to 1000, belts, weather) with one side
// dimmer, the sky cut to black and the rest stretched, sharpened by an
// unsharp mask, red and blue shifted apart in colour pictures, written as
// 8-bit JPEG at quality 75; each alone and all together, north up and south
// up; and the camera set's discs drawn smaller and enlarged 1.5 to 3 times
// as observers enlarge their pictures. Shared by the accuracy test and the
// measuring tool that prints the table per kind.

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "jupiter_fit_set.h"

namespace imgtest {

// The kinds of processing, each alone and all together.
// Enlarged stands apart: it is not among the kinds that `All` joins.
enum class Processed { Dim, Cut, Sharp, Dispersion, Jpeg, All, Enlarged };

inline const char* ProcessedName(Processed kind) {
  static const char* const names[] = {"dim", "cut", "sharp", "dispersion", "jpeg", "all", "enlarged"};
  return names[int(kind)];
}

struct ProcessedCase {
  FitSetCase fit;
  Processed kind;
  bool jpeg = false;
  // The drawn picture enlarged this many times, by cubic (Catmull-Rom) or
  // bilinear interpolation; the spec is that of the picture before.
  double enlarge = 1;
  bool cubic = false;
};

// The picture written as a JPEG of the given quality and read back.
inline std::unique_ptr<ImageT> ThroughJpeg(const ImageT& image, int quality) {
  const int32_t w = image.Spalten, h = image.Zeilen;
  FIBITMAP* bitmap = FreeImage_Allocate(w, h, 24);
  for (int32_t y = 0; y < h; ++y) {
    BYTE* row = FreeImage_GetScanLine(bitmap, h - 1 - y);
    for (int32_t x = 0; x < w; ++x) {
      int64_t p;
      image.GetPoint(x, y, p);
      row[3 * x + FI_RGBA_RED] = BYTE(ImageT::RedValue(p) >> 8);
      row[3 * x + FI_RGBA_GREEN] = BYTE(ImageT::GreenValue(p) >> 8);
      row[3 * x + FI_RGBA_BLUE] = BYTE(ImageT::BlueValue(p) >> 8);
    }
  }
  FIMEMORY* memory = FreeImage_OpenMemory();
  FreeImage_SaveToMemory(FIF_JPEG, bitmap, memory, quality);
  FreeImage_Unload(bitmap);
  FreeImage_SeekMemory(memory, 0, SEEK_SET);
  FIBITMAP* read = FreeImage_LoadFromMemory(FIF_JPEG, memory, 0);
  FreeImage_CloseMemory(memory);
  auto out = std::make_unique<ImageT>();
  out->CreateImage(w, h);
  for (int32_t y = 0; y < h; ++y) {
    const BYTE* row = FreeImage_GetScanLine(read, h - 1 - y);
    for (int32_t x = 0; x < w; ++x)
      out->SetPoint(x, y,
                    ImageT::RGBPoint(int64_t(row[3 * x + FI_RGBA_RED]) * 257, int64_t(row[3 * x + FI_RGBA_GREEN]) * 257,
                                     int64_t(row[3 * x + FI_RGBA_BLUE]) * 257));
  }
  FreeImage_Unload(read);
  return out;
}

// The picture enlarged s times as image software does it: output pixel X
// samples the input at (X + 0.5) / s - 0.5, edges held, written in 8 bits.
inline std::unique_ptr<ImageT> Enlarge(const ImageT& image, double s, bool cubic) {
  const int32_t w = image.Spalten, h = image.Zeilen;
  const int32_t W = int32_t(std::lround(w * s)), H = int32_t(std::lround(h * s));
  const auto weights = [cubic](double f, double k[4]) {
    if (!cubic) {
      k[0] = k[3] = 0, k[1] = 1 - f, k[2] = f;
      return;
    }
    // Catmull-Rom.
    const double f2 = f * f, f3 = f2 * f;
    k[0] = 0.5 * (-f3 + 2 * f2 - f), k[1] = 0.5 * (3 * f3 - 5 * f2 + 2);
    k[2] = 0.5 * (-3 * f3 + 4 * f2 + f), k[3] = 0.5 * (f3 - f2);
  };
  std::vector<double> plane(size_t(w) * size_t(h) * 3);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      int64_t p;
      image.GetPoint(x, y, p);
      const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 3;
      plane[i] = double(ImageT::RedValue(p)), plane[i + 1] = double(ImageT::GreenValue(p));
      plane[i + 2] = double(ImageT::BlueValue(p));
    }
  auto out = std::make_unique<ImageT>();
  out->CreateImage(W, H);
  for (int32_t Y = 0; Y < H; ++Y) {
    const double v = (Y + 0.5) / s - 0.5;
    const int32_t y0 = int32_t(std::floor(v));
    double ky[4];
    weights(v - y0, ky);
    for (int32_t X = 0; X < W; ++X) {
      const double u = (X + 0.5) / s - 0.5;
      const int32_t x0 = int32_t(std::floor(u));
      double kx[4];
      weights(u - x0, kx);
      double c[3] = {0, 0, 0};
      for (int j = 0; j < 4; ++j) {
        const int32_t yy = std::clamp(y0 - 1 + j, 0, h - 1);
        for (int i = 0; i < 4; ++i) {
          const int32_t xx = std::clamp(x0 - 1 + i, 0, w - 1);
          const double k = kx[i] * ky[j];
          const size_t at = (size_t(yy) * size_t(w) + size_t(xx)) * 3;
          for (int ch = 0; ch < 3; ++ch) c[ch] += k * plane[at + size_t(ch)];
        }
      }
      int64_t q[3];
      for (int ch = 0; ch < 3; ++ch) q[ch] = std::clamp<int64_t>(std::lround(c[ch] / 257), 0, 255) * 257;
      out->SetPoint(X, Y, ImageT::RGBPoint(q[0], q[1], q[2]));
    }
  }
  return out;
}

// One disc of the camera set's kind drawn from the generator, processed as
// the kind says; the draws of the processing (its direction, depth, width)
// vary from disc to disc. South: the picture south up (else north up). An
// enlarged disc draws its enlargement after all the other draws, so that
// the other kinds' discs stay as they were; it is drawn with the same
// radius and place scaled down by the enlargement, the blur at the scale
// of the picture before (softer by the enlargement after). The all-together
// kind leaves out the steps leftOut names (Dim, Cut, Sharp, Dispersion,
// Jpeg), its draws unchanged, to tell which of them a fit fails on.
template <typename Uniform>
ProcessedCase ProcessedDiscCase(double a, Processed kind, bool south, Uniform& uniform,
                                const std::vector<Processed>& leftOut = {}) {
  const double rot = uniform(0, 180), k = uniform(0.8, 1.2), blur = uniform(1, 3);
  const double phase = uniform(0, 11) * (uniform(0, 1) < 0.5 ? -1 : 1);
  const double dej = uniform(-3.5, 3.5), dsj = std::clamp(dej + uniform(-3.5, 3.5), -3.5, 3.5);
  const uint64_t seed = uint64_t(uniform(1, 1e9));
  DiscSpec s = JupiterDisc(a, rot, phase, blur, 0.003, true, seed);
  const double dx = uniform(-0.5, 0.5), dy = uniform(-0.5, 0.5);
  s.x0 += dx, s.y0 += dy;
  s.minnaert = k, s.photons = 20000, s.dejDeg = dej, s.dsjDeg = dsj;
  s.orie = south ? _SR : _NR;
  s.weather = DrawWeather(uint64_t(uniform(1, 1e9)), 1.0, uniform(0, 360));
  DiscSpec::Processing& p = s.processing;
  p.on = true;
  const bool all = kind == Processed::All;
  const auto applied = [&](Processed step) {
    return kind == step || (all && std::find(leftOut.begin(), leftOut.end(), step) == leftOut.end());
  };
  const double dimLeast = uniform(0.4, 0.8), dimDeg = uniform(0, 360), cut = uniform(0.05, 0.2);
  const double sharpen = uniform(1, 4), dispersion = uniform(0.5, 2), dispDeg = uniform(0, 180);
  if (applied(Processed::Dim)) p.dimLeast = dimLeast, p.dimDeg = dimDeg;
  if (applied(Processed::Cut)) p.blackCut = cut;
  if (applied(Processed::Sharp)) p.sharpenSigma = sharpen, p.sharpenAmount = 1.5;
  if (applied(Processed::Dispersion)) p.dispersion = dispersion, p.dispDeg = dispDeg;
  if (kind == Processed::Dispersion || kind == Processed::Jpeg || all) Colour(s);
  char name[128];
  std::snprintf(name, sizeof name, "%s_r%.0f_rot%.1f_k%.2f_p%+.1f_b%.1f_%s", ProcessedName(kind), a, rot, k, phase,
                blur, south ? "S" : "N");
  std::string text = name;
  if (p.dimLeast < 1)
    text +=
        "_dim" + std::to_string(int(std::lround(100 * p.dimLeast))) + "@" + std::to_string(int(std::lround(p.dimDeg)));
  if (p.blackCut > 0) text += "_cut" + std::to_string(int(std::lround(100 * p.blackCut)));
  if (p.sharpenAmount > 0) text += "_usm" + std::to_string(p.sharpenSigma).substr(0, 3);
  if (p.dispersion > 0) text += "_disp" + std::to_string(p.dispersion).substr(0, 3);
  ProcessedCase c{{text, s}, kind, applied(Processed::Jpeg)};
  if (kind == Processed::Enlarged) {
    c.enlarge = uniform(1.5, 3), c.cubic = uniform(0, 1) < 0.5;
    DiscSpec small = JupiterDisc(a / c.enlarge, rot, phase, blur, 0.003, true, seed);
    small.x0 += dx / c.enlarge, small.y0 += dy / c.enlarge;
    small.minnaert = s.minnaert, small.photons = s.photons, small.dejDeg = s.dejDeg, small.dsjDeg = s.dsjDeg;
    small.orie = s.orie, small.weather = s.weather, small.processing = s.processing;
    c.fit.spec = small;
    char scale[32];
    std::snprintf(scale, sizeof scale, "_x%.2f%s", c.enlarge, c.cubic ? "cubic" : "linear");
    c.fit.name += scale;
  }
  return c;
}

// perRadius discs of each kind for each radius, north up and south up; the
// all-together kind without the steps leftOut names.
inline std::vector<ProcessedCase> ProcessedJupiterSet(
    int perRadius, uint64_t seed, const std::vector<double>& radii = {100, 160, 250, 400, 560, 750, 1000},
    const std::vector<Processed>& kinds = {Processed::Dim, Processed::Cut, Processed::Sharp, Processed::Dispersion,
                                           Processed::Jpeg, Processed::All},
    const std::vector<Processed>& leftOut = {}) {
  uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 4242;
  const auto uniform = [&state](double lo, double hi) { return LcgUniform(state, lo, hi); };
  std::vector<ProcessedCase> set;
  for (Processed kind : kinds)
    for (double a : radii)
      for (int i = 0; i < perRadius; ++i)
        for (bool south : {false, true}) set.push_back(ProcessedDiscCase(a, kind, south, uniform, leftOut));
  return set;
}

inline FitSetRow MeasureProcessedFit(const ProcessedCase& c) {
  std::unique_ptr<ImageT> image = MakeDisc(c.fit.spec);
  if (c.jpeg) image = ThroughJpeg(*image, 75);
  const DiscSpec& s = c.fit.spec;
  const double k = c.enlarge;
  if (k != 1) image = Enlarge(*image, k, c.cubic);
  auto bd = FitStateFor(s, *image);
  return MeasureFit(c.fit.name, *bd, FitTruth{(s.x0 + 0.5) * k - 0.5, (s.y0 + 0.5) * k - 0.5, s.a * k, s.rotDeg});
}

}  // namespace imgtest
