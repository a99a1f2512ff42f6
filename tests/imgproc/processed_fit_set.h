#pragma once
// Jupiters as observers' processing leaves them, with known frames: the
// camera set's discs (radius 100 to 1000, belts, weather) with one side
// dimmer, the sky cut to black and the rest stretched, sharpened by an
// unsharp mask, red and blue shifted apart in colour pictures, written as
// 8-bit JPEG at quality 75; each alone and all together, north up and south
// up. Shared by the accuracy test and the measuring tool that prints the
// table per kind.

#include <FreeImage.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "jupiter_fit_set.h"

namespace imgtest {

// The kinds of processing, each alone and all together.
enum class Processed { Dim, Cut, Sharp, Dispersion, Jpeg, All };

inline const char* ProcessedName(Processed kind) {
  static const char* const names[] = {"dim", "cut", "sharp", "dispersion", "jpeg", "all"};
  return names[int(kind)];
}

struct ProcessedCase {
  FitSetCase fit;
  Processed kind;
  bool jpeg = false;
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

// One disc of the camera set's kind drawn from the generator, processed as
// the kind says; the draws of the processing (its direction, depth, width)
// vary from disc to disc. South: the picture south up (else north up).
template <typename Uniform>
ProcessedCase ProcessedDiscCase(double a, Processed kind, bool south, Uniform& uniform) {
  const double rot = uniform(0, 180), k = uniform(0.8, 1.2), blur = uniform(1, 3);
  const double phase = uniform(0, 11) * (uniform(0, 1) < 0.5 ? -1 : 1);
  const double dej = uniform(-3.5, 3.5), dsj = std::clamp(dej + uniform(-3.5, 3.5), -3.5, 3.5);
  DiscSpec s = JupiterDisc(a, rot, phase, blur, 0.003, true, uint64_t(uniform(1, 1e9)));
  s.x0 += uniform(-0.5, 0.5), s.y0 += uniform(-0.5, 0.5);
  s.minnaert = k, s.photons = 20000, s.dejDeg = dej, s.dsjDeg = dsj;
  s.orie = south ? _SR : _NR;
  s.weather = DrawWeather(uint64_t(uniform(1, 1e9)), 1.0, uniform(0, 360));
  DiscSpec::Processing& p = s.processing;
  p.on = true;
  const bool all = kind == Processed::All;
  const double dimLeast = uniform(0.4, 0.8), dimDeg = uniform(0, 360), cut = uniform(0.05, 0.2);
  const double sharpen = uniform(1, 4), dispersion = uniform(0.5, 2), dispDeg = uniform(0, 180);
  if (kind == Processed::Dim || all) p.dimLeast = dimLeast, p.dimDeg = dimDeg;
  if (kind == Processed::Cut || all) p.blackCut = cut;
  if (kind == Processed::Sharp || all) p.sharpenSigma = sharpen, p.sharpenAmount = 1.5;
  if (kind == Processed::Dispersion || all) p.dispersion = dispersion, p.dispDeg = dispDeg;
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
  return {{text, s}, kind, kind == Processed::Jpeg || all};
}

// perRadius discs of each kind for each radius, north up and south up.
inline std::vector<ProcessedCase> ProcessedJupiterSet(
    int perRadius, uint64_t seed, const std::vector<double>& radii = {100, 160, 250, 400, 560, 750, 1000},
    const std::vector<Processed>& kinds = {Processed::Dim, Processed::Cut, Processed::Sharp, Processed::Dispersion,
                                           Processed::Jpeg, Processed::All}) {
  uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 4242;
  const auto uniform = [&state](double lo, double hi) { return LcgUniform(state, lo, hi); };
  std::vector<ProcessedCase> set;
  for (Processed kind : kinds)
    for (double a : radii)
      for (int i = 0; i < perRadius; ++i)
        for (bool south : {false, true}) set.push_back(ProcessedDiscCase(a, kind, south, uniform));
  return set;
}

inline FitSetRow MeasureProcessedFit(const ProcessedCase& c) {
  std::unique_ptr<ImageT> image = MakeDisc(c.fit.spec);
  if (c.jpeg) image = ThroughJpeg(*image, 75);
  auto bd = FitStateFor(c.fit.spec, *image);
  const DiscSpec& s = c.fit.spec;
  return MeasureFit(c.fit.name, *bd, FitTruth{s.x0, s.y0, s.a, s.rotDeg});
}

}  // namespace imgtest
