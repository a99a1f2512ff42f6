#pragma once
// A set of rendered Jupiter discs whose frames are known exactly, and the
// errors of the automatic outline fit on them: radii 100 to 1500 pixels,
// phases up to 11 degrees either side, belts at many angles, blur of 1 to 3
// pixels, 8 and 16 bits, grey and coloured, noise, and a disc cut by the
// picture's edge; and what cameras give: short data in 16-bit pictures, a
// quarter of the range, wide blur, sharpening and a halo. Shared by the
// accuracy test and the benchmark that prints the table.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "imgproc/fit_models.h"
#include "imgproc/image_analysis_state.h"
#include "imgproc/model_data.h"
#include "imgproc/outline_fit.h"
#include "imgproc/write_out.h"
#include "synthetic_disc.h"

namespace imgtest {

struct FitSetCase {
  std::string name;
  DiscSpec spec;
};

// The disc frame a fit is measured against: centre, equatorial radius and the
// direction of the equator (mPhiRad of the outline), all in image pixels.
struct FitTruth {
  double x0, y0, a, rotDeg;
};

struct FitSetRow {
  std::string name;
  bool ok = false;
  std::string message;                                       // the error the fit reported, or its remark
  double dx = 0, dy = 0, centre = 0, radius = 0, angle = 0;  // pixels, radius signed, degrees signed
};

inline DiscSpec JupiterDisc(double a, double rot, double phase, double blur, double noise, bool eight, uint64_t seed) {
  DiscSpec s;
  const double margin = std::max(30.0, 0.12 * a);
  s.width = int32_t(2 * a + 2 * margin) + 7, s.height = int32_t(2 * a / 1.069375 + 2 * margin) + 3;
  if (std::fabs(std::sin(rot * std::numbers::pi / 180)) > 0.3) s.height = s.width - 4;
  s.x0 = s.width / 2.0 + 0.37, s.y0 = s.height / 2.0 - 0.21, s.a = a;
  s.axisRatio = 1.069375, s.rotDeg = rot, s.phaseDeg = phase, s.dejDeg = 2.5, s.dsjDeg = 1.8;
  s.belts = true, s.blurSigma = blur, s.noise = noise, s.eightBit = eight, s.seed = seed;
  s.fastInterior = a > 200;
  return s;
}

inline void Colour(DiscSpec& s) { s.tint[0] = 1.0, s.tint[1] = 0.86, s.tint[2] = 0.68; }

inline std::vector<FitSetCase> JupiterFitSet() {
  std::vector<FitSetCase> set;
  const auto add = [&](const char* name, DiscSpec s, const std::function<void(DiscSpec&)>& tweak = {}) {
    if (tweak) tweak(s);
    set.push_back({name, s});
  };
  add("r100_rot10_p0_b1_16", JupiterDisc(100, 10, 0, 1.0, 0.005, false, 11));
  add("r100_rotm30_p11_b2_8", JupiterDisc(100, -30, 11, 2.0, 0.01, true, 12));
  add("r130_rotm70_p1_b1_16_dejm3", JupiterDisc(130, -70, 1, 1.0, 0.01, false, 13),
      [](DiscSpec& s) { s.dejDeg = -3, s.dsjDeg = -2.5; });
  add("r150_rot45_p6_b15_16", JupiterDisc(150, 45, 6, 1.5, 0.01, false, 14));
  add("r150_rot170_pm9_b3_8", JupiterDisc(150, 170, -9, 3.0, 0.01, true, 15));
  add("r200_rot90_p8_b2_16", JupiterDisc(200, 90, 8, 2.0, 0.01, false, 16));
  add("r220_rot10_p3_b1_8", JupiterDisc(220, 10, 3, 1.0, 0.01, true, 17));
  add("r220_rot10_p11_b2_16", JupiterDisc(220, 10, 11, 2.0, 0.01, false, 18));
  add("r220_rot10_pm6_b15_8_colour", JupiterDisc(220, 10, -6, 1.5, 0.01, true, 19), Colour);
  add("r220_rot80_p0_b2_16", JupiterDisc(220, 80, 0, 2.0, 0.01, false, 20));
  add("r250_rot30_p5_b2_16_noisy", JupiterDisc(250, 30, 5, 2.0, 0.03, false, 21));
  add("r300_rot25_p9_b25_16", JupiterDisc(300, 25, 9, 2.5, 0.01, false, 23));
  add("r300_rot120_p4_b1_8_colour", JupiterDisc(300, 120, 4, 1.0, 0.01, true, 24), Colour);
  add("r450_rotm15_p11_b3_16", JupiterDisc(450, -15, 11, 3.0, 0.01, false, 25));
  add("r450_rot60_p2_b2_8", JupiterDisc(450, 60, 2, 2.0, 0.01, true, 26));
  add("r700_rot5_pm11_b2_16", JupiterDisc(700, 5, -11, 2.0, 0.01, false, 27));
  add("r700_rot135_p7_b15_8_colour", JupiterDisc(700, 135, 7, 1.5, 0.01, true, 28), Colour);
  add("r1000_rot20_p10_b3_8_colour", JupiterDisc(1000, 20, 10, 3.0, 0.01, true, 29), Colour);
  add("r1500_rotm40_p5_b2_16", JupiterDisc(1500, -40, 5, 2.0, 0.01, false, 30));
  add("r1500_rot2_p11_b3_8", JupiterDisc(1500, 2, 11, 3.0, 0.01, true, 31));
  // A mirrored picture, south up.
  add("r450_rot25_pm10_b2_16_mirrored", JupiterDisc(450, 25, -10, 2.0, 0.01, false, 33),
      [](DiscSpec& s) { s.orie = _SV; });
  // A third of the radius beyond the left edge.
  add("r220_rot15_p6_b15_16_cut", JupiterDisc(220, 15, 6, 1.5, 0.01, false, 32),
      [](DiscSpec& s) { s.x0 = 2 * s.a / 3 + 0.3; });
  return set;
}

// Jupiters as a camera sees them, drawn at random from a seed: angles
// uniformly over 0-180 degrees (never whole ones on purpose), Minnaert's law
// with k from 0.8 to 1.2, phases up to 11 degrees either side, the Sun and
// the Earth at planetocentric latitudes up to 3.5 degrees apart so that the
// terminator leans from the equator, blur of 1 to 3 pixels, shot noise of
// 3000 to 30000 photons at the peak with read noise on top, 8 and 16 bits,
// grey and coloured; perRadius discs for each radius. The suite draws a few;
// a measuring run draws many from the same generator.
inline std::vector<FitSetCase> CameraJupiterSet(int perRadius, uint64_t seed,
                                                const std::vector<double>& radii = {100, 160, 250, 400, 560, 750}) {
  uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 12345;
  const auto uniform = [&state](double lo, double hi) { return LcgUniform(state, lo, hi); };
  std::vector<FitSetCase> set;
  for (double a : radii)
    for (int i = 0; i < perRadius; ++i) {
      const double rot = uniform(0, 180), k = uniform(0.8, 1.2), blur = uniform(1, 3);
      const double phase = uniform(0, 11) * (uniform(0, 1) < 0.5 ? -1 : 1);
      const bool eight = uniform(0, 1) < 0.5, colour = uniform(0, 1) < 0.3;
      const double readNoise = uniform(0.002, 0.01), photons = 3000 * std::pow(10.0, uniform(0, 1));
      const double dej = uniform(-3.5, 3.5), dsj = std::clamp(dej + uniform(-3.5, 3.5), -3.5, 3.5);
      DiscSpec s = JupiterDisc(a, rot, phase, blur, readNoise, eight, uint64_t(uniform(1, 1e9)));
      s.x0 += uniform(-0.5, 0.5), s.y0 += uniform(-0.5, 0.5);
      s.minnaert = k, s.photons = photons, s.dejDeg = dej, s.dsjDeg = dsj;
      if (colour) Colour(s);
      char name[96];
      std::snprintf(name, sizeof name, "cam_r%.0f_rot%.2f_k%.2f_p%+.1f_b%.1f_%s%s", a, rot, k, phase, blur,
                    eight ? "8" : "16", colour ? "_colour" : "");
      set.push_back({name, s});
    }
  return set;
}

// Jupiters blurred widely, as a poor night's seeing gives them: radii 150 to
// 400 pixels, blur from 2 pixels up to just short of the widest the fit reads
// (5 % of the polar radius), Minnaert's k from 0.7 to 1.1, belts, every other
// disc with Jupiter's weather on them, 8 and 16 bits, phases up to 11
// degrees either side; perRadius discs for each radius.
inline std::vector<FitSetCase> WideBlurJupiterSet(int perRadius, uint64_t seed,
                                                  const std::vector<double>& radii = {150, 220, 300, 400}) {
  uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 777;
  const auto uniform = [&state](double lo, double hi) { return LcgUniform(state, lo, hi); };
  std::vector<FitSetCase> set;
  for (double a : radii)
    for (int i = 0; i < perRadius; ++i) {
      const double widest = 0.05 * a / 1.069375;
      const double rot = uniform(0, 180), k = uniform(0.7, 1.1), blur = uniform(2, 0.97 * widest);
      const double phase = uniform(0, 11) * (uniform(0, 1) < 0.5 ? -1 : 1);
      const bool eight = uniform(0, 1) < 0.3, weather = i % 2 == 1;
      const double dej = uniform(-3.5, 3.5), dsj = std::clamp(dej + uniform(-3.5, 3.5), -3.5, 3.5);
      DiscSpec s = JupiterDisc(a, rot, phase, blur, 0.004, eight, uint64_t(uniform(1, 1e9)));
      // Room for the blur's tail inside the picture.
      const int32_t grow = int32_t(2 * std::max(0.0, 4 * blur - 0.12 * a));
      s.width += grow, s.height += grow, s.x0 += grow / 2 + uniform(-0.5, 0.5), s.y0 += grow / 2 + uniform(-0.5, 0.5);
      s.minnaert = k, s.photons = 3000 * std::pow(10.0, uniform(0, 1)), s.dejDeg = dej, s.dsjDeg = dsj;
      if (weather) s.weather = DrawWeather(uint64_t(uniform(1, 1e9)), 1.0, uniform(0, 360));
      char name[96];
      std::snprintf(name, sizeof name, "wide_r%.0f_rot%.2f_k%.2f_p%+.1f_b%.1f_%s%s", a, rot, k, phase, blur,
                    eight ? "8" : "16", weather ? "_weather" : "");
      set.push_back({name, s});
    }
  return set;
}

// What cameras give beside the light itself: 10-, 12- and 14-bit data
// written unscaled into 16-bit pictures, 8 bits at a quarter of the range,
// seeing blur from a pixel to 2 % of the radius on radii 100 to 1000,
// sharpened discs and a seeing with a wide halo. Limbs a little darker than
// Lambert's, angles and positions that are no whole numbers.
struct CameraData {
  int32_t bits = 0;         // unscaled data of this depth in a 16-bit picture; 0: the full range
  double fullScale = 1;     // the exposure's share of the range
  double haloSigma = 0;     // a halo holding 15 % of the light
  double sharpenSigma = 0;  // an unsharp mask of this width, amount 0.8
};

inline FitSetCase CameraDataCase(double a, double rot, double phase, double blur, bool eight, bool colour,
                                 const CameraData& c, uint64_t seed) {
  DiscSpec s = JupiterDisc(a, rot, phase, blur, 0.004, eight, seed);
  // Room for the widest blur's tail and a halo inside the picture.
  const double grow = 2 * std::max({0.0, 4 * blur - 0.12 * a, 2 * c.haloSigma - 0.12 * a});
  s.width += int32_t(grow), s.height += int32_t(grow), s.x0 += int32_t(grow) / 2, s.y0 += int32_t(grow) / 2;
  s.minnaert = 1.05, s.photons = 20000, s.dejDeg = 1.7, s.dsjDeg = -0.6;
  s.x0 += 0.13, s.y0 -= 0.29;
  s.bits = c.bits, s.fullScale = c.fullScale;
  if (c.haloSigma > 0) s.haloSigma = c.haloSigma, s.haloShare = 0.15;
  if (c.sharpenSigma > 0) s.sharpenSigma = c.sharpenSigma, s.sharpenAmount = 0.8;
  if (colour) Colour(s);
  char name[96];
  std::snprintf(name, sizeof name, "data_r%.0f_rot%.2f_p%+.1f_b%.1f_%s%s%s%s%s", a, rot, phase, blur,
                eight        ? "8"
                : c.bits > 0 ? (std::to_string(c.bits) + "in16").c_str()
                             : "16",
                c.fullScale < 1 ? "_quarter" : "", c.haloSigma > 0 ? "_halo" : "", c.sharpenSigma > 0 ? "_sharp" : "",
                colour ? "_colour" : "");
  return {name, s};
}

inline std::vector<FitSetCase> CameraDataJupiterSet() {
  const CameraData full, quarter{0, 0.25}, halo{0, 1, 12}, sharp{0, 1, 0, 3};
  const auto depth = [](int32_t bits) { return CameraData{bits}; };
  return {
      CameraDataCase(100, 37.37, 5.2, 2.0, true, false, quarter, 51),
      CameraDataCase(160, 121.6, -6.8, 1.0, false, false, depth(12), 52),
      CameraDataCase(220, 12.71, 2.3, 1.5, false, true, depth(10), 53),
      CameraDataCase(250, 73.19, -3.1, 2.0, true, true, quarter, 54),
      CameraDataCase(300, 161.3, 7.4, 4.5, false, false, full, 55),
      CameraDataCase(300, 28.44, -1.6, 6.0, false, false, depth(12), 56),
      CameraDataCase(400, 98.02, 4.4, 2.5, false, true, depth(14), 57),
      CameraDataCase(400, 54.9, -8.3, 1.5, false, false, halo, 58),
      CameraDataCase(450, 141.7, 1.1, 2.5, false, false, sharp, 59),
      CameraDataCase(560, 7.93, -5.5, 11.0, false, false, depth(12), 60),
      CameraDataCase(750, 66.6, 9.6, 6.0, true, false, full, 61),
      CameraDataCase(1000, 112.2, -2.7, 8.0, false, false, full, 62),
      CameraDataCase(1000, 19.05, 6.1, 8.0, false, true, depth(12), 63),
      CameraDataCase(1000, 74.3, 3.1, 20.0, false, false, full, 64),
      // The edges blurred this wide lead the belt transform to another
      // family of edges, 9.7 degrees off.
      CameraDataCase(1000, 118.4, 8.0, 20.0, false, false, full, 97),
  };
}

// Solar discs: limb-darkened, no flattening, no phase.
inline std::vector<FitSetCase> SunFitSet() {
  const auto sun = [](int32_t size, double a, double blur, bool eight) {
    DiscSpec s;
    s.width = s.height = size, s.x0 = size / 2.0 - 0.4, s.y0 = size / 2.0 + 0.25, s.a = a;
    s.limbDarkening = 0.6, s.blurSigma = blur, s.noise = 0.01, s.eightBit = eight, s.fastInterior = a > 200;
    return s;
  };
  std::vector<FitSetCase> set = {
      {"sun_r120_b1_8", sun(300, 120, 1.0, true)},       {"sun_r170_b3_16", sun(400, 170, 3.0, false)},
      {"sun_r400_b2_16", sun(900, 400, 2.0, false)},     {"sun_r1000_b15_8", sun(2200, 1000, 1.5, true)},
      {"sun_r120_b1_16_cut", sun(300, 120, 1.0, false)},
  };
  set.back().spec.x0 = 80.3;
  return set;
}

// The analysis state as the measurement window hands it over: the ephemeris
// of the picture, the observer's orientation and the window's pixel aspect 1.
inline std::unique_ptr<BilddatenT> FitStateFor(const DiscSpec& s, const ImageT& image) {
  auto bd = std::make_unique<BilddatenT>(nullptr, image, _PlanetEarth);
  TClassEphemeridenParameter& e = *bd->Ephem->mParameter;
  e.mPwDeg = s.phaseDeg, e.mDejDeg = s.dejDeg, e.mDsjDeg = s.dsjDeg, e.mJd = 2460000.5;
  e.mL01Deg = 10, e.mL02Deg = 20, e.mL03Deg = 30;
  // A disc turned by more than 90 degrees is the same picture as one turned
  // the other way with north and south exchanged; the fit reports rotations
  // within +-90 degrees, so the observer's orientation is the exchanged one.
  const bool turned = std::cos(s.rotDeg * std::numbers::pi / 180) < 0;
  static constexpr TBildOrientierung kTurned[] = {_NR, _NV, _SR, _SV};
  bd->Orie = turned && s.orie <= _NV ? kTurned[s.orie] : s.orie;
  bd->Aspektvorgabe = 1;
  return bd;
}

// Collects the fit's error message.
class FitErrorSink : public TWriteOutBase {
 public:
  void WriteError(const QString& caption, const QString& message) override {
    if (mError.isEmpty()) mError = caption + QStringLiteral(": ") + message;
  }
  QString mError;
};

inline FitSetRow MeasureFit(const std::string& name, BilddatenT& bd, const FitTruth& truth, TPlanet planet = _Jupiter) {
  ModelldatenT md(nullptr, nullptr);
  KantenModellT km(nullptr, nullptr);
  OptimierungsModellT om(nullptr, nullptr);
  FitErrorSink sink;
  FitSetRow row;
  row.name = name;
  row.ok = FitOutlineFrame(bd, md, km, om, false, false, &sink, nullptr, planet);
  row.message = (row.ok ? bd.Hinweis : sink.mError).toStdString();
  if (!row.ok || bd.Umrandung == nullptr) return row;
  const EllipseT& e = *bd.Umrandung;
  row.dx = e.mX0 - truth.x0, row.dy = e.mY0 - truth.y0;
  row.centre = std::hypot(row.dx, row.dy);
  row.radius = e.mA - truth.a;
  row.angle = std::remainder(e.mPhiRad * 180 / std::numbers::pi - truth.rotDeg, 180.0);
  return row;
}

inline FitSetRow MeasureFit(const FitSetCase& c, TPlanet planet = _Jupiter) {
  const auto image = MakeDisc(c.spec);
  auto bd = FitStateFor(c.spec, *image);
  return MeasureFit(c.name, *bd, FitTruth{c.spec.x0, c.spec.y0, c.spec.a, c.spec.rotDeg}, planet);
}

struct FitSetSummary {
  int fitted = 0, refused = 0;
  double medianCentre = 0, medianRadius = 0, medianAngle = 0;  // of the absolute errors
  double worstCentre = 0, worstRadius = 0, worstAngle = 0;
};

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline FitSetSummary Summarise(const std::vector<FitSetRow>& rows) {
  FitSetSummary s;
  std::vector<double> c, r, a;
  for (const FitSetRow& row : rows) {
    if (!row.ok) {
      ++s.refused;
      continue;
    }
    ++s.fitted;
    c.push_back(row.centre), r.push_back(std::fabs(row.radius)), a.push_back(std::fabs(row.angle));
  }
  s.medianCentre = Median(c), s.medianRadius = Median(r), s.medianAngle = Median(a);
  for (double v : c) s.worstCentre = std::max(s.worstCentre, v);
  for (double v : r) s.worstRadius = std::max(s.worstRadius, v);
  for (double v : a) s.worstAngle = std::max(s.worstAngle, v);
  return s;
}

inline std::string FitTable(const std::vector<FitSetRow>& rows) {
  std::string out;
  char line[320];
  std::snprintf(line, sizeof line, "%-46s %6s %8s %8s %8s %8s %8s  %s\n", "disc", "fitted", "dx", "dy", "centre",
                "radius", "angle", "message");
  out += line;
  for (const FitSetRow& r : rows) {
    std::snprintf(line, sizeof line, "%-46s %6s %+8.3f %+8.3f %8.3f %+8.3f %+8.3f  %s\n", r.name.c_str(),
                  r.ok ? "yes" : "NO", r.dx, r.dy, r.centre, r.radius, r.angle, r.message.c_str());
    out += line;
  }
  const FitSetSummary s = Summarise(rows);
  std::snprintf(line, sizeof line,
                "fitted %d, refused %d; median |error| centre %.3f px, radius %.3f px, angle %.3f deg; "
                "worst %.3f px, %.3f px, %.3f deg\n",
                s.fitted, s.refused, s.medianCentre, s.medianRadius, s.medianAngle, s.worstCentre, s.worstRadius,
                s.worstAngle);
  out += line;
  return out;
}

// The same discs with Jupiter's weather on their belts (waving edges up to
// waveDeg, the Red Spot, ovals, festoons), each disc with a pattern of its
// own at a random central meridian, drawn from the seed.
inline std::vector<FitSetCase> WithWeather(std::vector<FitSetCase> set, uint64_t seed, double waveDeg = 1.0) {
  for (size_t i = 0; i < set.size(); ++i) {
    const uint64_t draw = seed * 1000003 + i;
    set[i].spec.weather = DrawWeather(draw, waveDeg, double(draw % 360));
    set[i].name += "_weather";
  }
  return set;
}

// One night of a user's run: eight pictures ten minutes apart of the same
// Jupiter (600 x 600, equatorial radius 220 pixels, equator at 10 degrees,
// 8 bits), its weather turning with the planet by 6.04 degrees of longitude
// from one picture to the next.
inline std::vector<FitSetCase> JupiterNight(uint64_t seed, double waveDeg = 1.0) {
  std::vector<FitSetCase> night;
  const DiscSpec::Weather weather = DrawWeather(seed, waveDeg, 0);
  for (int i = 0; i < 8; ++i) {
    DiscSpec s = JupiterDisc(220, 10.0, 4.5, 1.8, 0.006, true, seed + uint64_t(i));
    s.width = s.height = 600, s.x0 = 300.37 + 0.05 * i, s.y0 = 299.71 - 0.03 * i;
    s.minnaert = 0.9, s.photons = 8000, s.dejDeg = -0.6, s.dsjDeg = -1.9;
    s.weather = weather, s.weather.cmDeg = 40 + 6.04 * i;
    night.push_back({"night_" + std::to_string(i + 1), s});
  }
  return night;
}

}  // namespace imgtest
