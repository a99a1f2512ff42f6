// The automatic outline fit of a synthetic Jupiter, 1000 x 1000 and 4000 x
// 3000 pixels, 16 bits. Counters: the whole fit in ms, the share (percent) of
// each progress step of the run, and the ratio to the anchor: OpenCV's
// threshold, contour search and ellipse fit of the same picture (the part of
// the fit that finds the limb; without OpenCV a copy of the picture's bytes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <vector>

#include "../tests/imgproc/jupiter_fit_set.h"
#include "../tests/imgproc/synthetic_disc.h"
#include "imgproc/fit_models.h"
#include "imgproc/image_analysis_state.h"
#include "imgproc/model_data.h"
#include "imgproc/outline_fit.h"
#include "imgproc/write_out.h"
#include "imaging/freeimage_support.h"
#include "imaging/image_io.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#ifdef TALISKOR_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Times the stretches between progress messages.
class TimingSink : public TWriteOutBase {
 public:
  void WriteString(const QString&) override { marks.push_back(Clock::now()); }
  std::vector<Clock::time_point> marks;
};

const ImageT& Picture(int w, int h) {
  static std::map<std::pair<int, int>, std::unique_ptr<ImageT>> cache;
  auto& slot = cache[{w, h}];
  if (slot == nullptr) {
    imgtest::DiscSpec s;
    s.width = w, s.height = h, s.x0 = w / 2.0 + 0.3, s.y0 = h / 2.0 - 0.4, s.a = 0.4 * std::min(w, h);
    s.axisRatio = 1.069375, s.rotDeg = 25, s.phaseDeg = 6, s.dejDeg = 2, s.dsjDeg = 1.5, s.belts = true;
    s.blurSigma = 2, s.noise = 0.01;
    slot = imgtest::MakeDisc(s);
  }
  return *slot;
}

double Anchor(const ImageT& img) {
  const auto t0 = Clock::now();
#ifdef TALISKOR_BENCH_OPENCV
  cv::Mat grey(img.Zeilen, img.Spalten, CV_8UC1);
  for (int y = 0; y < img.Zeilen; ++y)
    for (int x = 0; x < img.Spalten; ++x) {
      int64_t p;
      img.GetPoint(x, y, p);
      grey.at<uint8_t>(y, x) = uint8_t(ImageT::GreenValue(p) >> 8);
    }
  cv::Mat binary;
  cv::threshold(grey, binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
  std::vector<std::vector<cv::Point>> contours;
  cv::findContours(binary, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
  size_t best = 0;
  for (size_t i = 1; i < contours.size(); ++i)
    if (contours[i].size() > contours[best].size()) best = i;
  if (!contours.empty() && contours[best].size() >= 5) benchmark::DoNotOptimize(cv::fitEllipse(contours[best]));
#else
  std::vector<uint8_t> copy(size_t(img.Spalten) * img.Zeilen * 8);
  std::memcpy(copy.data(), img._getImageMatrixPointer(), copy.size());
  benchmark::DoNotOptimize(copy.data());
#endif
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void BM_JupiterOutlineFit(benchmark::State& state) {
  const ImageT& img = Picture(int(state.range(0)), int(state.range(1)));
  ModelldatenT md(nullptr, nullptr);
  KantenModellT km(nullptr, nullptr);
  OptimierungsModellT om(nullptr, nullptr);
  std::vector<double> shares;
  double total = 0;
  for (auto _ : state) {
    BilddatenT bd(nullptr, img, _PlanetEarth);
    auto& e = *bd.Ephem->mParameter;
    e.mPwDeg = 6, e.mDejDeg = 2, e.mDsjDeg = 1.5, e.mJd = 2460000.5;
    TimingSink sink;
    const auto t0 = Clock::now();
    if (!FitOutlineFrame(bd, md, km, om, false, false, &sink, nullptr, _Jupiter)) state.SkipWithError("fit failed");
    const auto t1 = Clock::now();
    total = std::chrono::duration<double, std::milli>(t1 - t0).count();
    shares.clear();
    for (size_t i = 0; i < sink.marks.size(); ++i) {
      const auto end = i + 1 < sink.marks.size() ? sink.marks[i + 1] : t1;
      shares.push_back(100 * std::chrono::duration<double, std::milli>(end - sink.marks[i]).count() / total);
    }
  }
  state.counters["fit_ms"] = total;
  const double anchor = Anchor(img);
  state.counters["anchor_ms"] = anchor;
  state.counters["ratio"] = total / anchor;
  for (size_t i = 0; i < shares.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "step%02zu_%%", i + 1);
    state.counters[name] = shares[i];
  }
}

BENCHMARK(BM_JupiterOutlineFit)->Args({1000, 1000})->Args({4000, 3000})->Unit(benchmark::kMillisecond)->Iterations(2);

// The goal: the fit of a 4000 x 3000 8-bit frame with a disc of radius 750
// pixels takes at most 1.5 times as long as loading that frame from its PNG
// file into the program's picture; both timed in the same run, round by round.
void BM_JupiterOutlineFitAgainstLoading(benchmark::State& state) {
  static QTemporaryDir dir;
  const QString file = dir.path() + QStringLiteral("/jupiter.png");
  imgtest::DiscSpec s;
  s.width = 4000, s.height = 3000, s.x0 = 1800.3, s.y0 = 1600.6, s.a = 750, s.axisRatio = 1.069375, s.rotDeg = 25;
  s.phaseDeg = 6, s.dejDeg = 2, s.dsjDeg = 1.5, s.belts = true, s.blurSigma = 2, s.noise = 0.01, s.eightBit = true;
  if (!QFileInfo::exists(file)) {
    const auto disc = imgtest::MakeDisc(s);
    QImage png(s.width, s.height, QImage::Format_RGB888);
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        int64_t p;
        disc->GetPoint(x, y, p);
        const int v = int(ImageT::GreenValue(p) / 257);
        png.setPixel(x, y, qRgb(v, v, v));
      }
    png.save(file);
  }
  ModelldatenT md(nullptr, nullptr);
  KantenModellT km(nullptr, nullptr);
  OptimierungsModellT om(nullptr, nullptr);
  std::vector<double> load, fit;
  for (auto _ : state) {
    ImageT image;
    auto t0 = Clock::now();
    bool grey = false, eight = false;
    FreeImagePtr dib = LoadImageFileAsRGBA16(file, nullptr, grey, eight);
    if (!dib || !image.SetPixelsFromRGBA16Bitmap(dib.get())) state.SkipWithError("load failed");
    load.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    BilddatenT bd(nullptr, image, _PlanetEarth);
    auto& e = *bd.Ephem->mParameter;
    e.mPwDeg = s.phaseDeg, e.mDejDeg = s.dejDeg, e.mDsjDeg = s.dsjDeg, e.mJd = 2460000.5;
    TWriteOutBase quiet;
    t0 = Clock::now();
    if (!FitOutlineFrame(bd, md, km, om, false, false, &quiet, nullptr, _Jupiter)) state.SkipWithError("fit failed");
    fit.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(load.begin(), load.end());
  std::sort(fit.begin(), fit.end());
  const double l = load[load.size() / 2], f = fit[fit.size() / 2];
  state.counters["load_ms"] = l;
  state.counters["fit_ms"] = f;
  state.counters["ratio"] = l > 0 ? f / l : 0;
  state.counters["goal_max"] = 1.5;
}

BENCHMARK(BM_JupiterOutlineFitAgainstLoading)->Unit(benchmark::kMillisecond)->Iterations(5);

// Not a timing: the fit's errors on the set of rendered Jupiter discs with
// known frames (radii 100 to 1500 pixels, phases to 11 degrees, belts, blur,
// noise, 8 and 16 bits, a cut disc). The table goes to the standard output;
// the counters are the median and worst absolute errors (pixels, degrees) and
// the number of discs the fit refused. Goals: medians 0.5 px, 0.5 px, 0.3
// degrees; no disc worse than 1.5 px, 1.5 px, 1 degree.
void BM_JupiterOutlineFitAccuracy(benchmark::State& state) {
  std::vector<imgtest::FitSetRow> rows;
  for (auto _ : state) {
    rows.clear();
    for (const imgtest::FitSetCase& c : imgtest::JupiterFitSet()) rows.push_back(imgtest::MeasureFit(c));
  }
  std::printf("%s", imgtest::FitTable(rows).c_str());
  const imgtest::FitSetSummary s = imgtest::Summarise(rows);
  state.counters["median_centre_px"] = s.medianCentre;
  state.counters["median_radius_px"] = s.medianRadius;
  state.counters["median_angle_deg"] = s.medianAngle;
  state.counters["worst_centre_px"] = s.worstCentre;
  state.counters["worst_radius_px"] = s.worstRadius;
  state.counters["worst_angle_deg"] = s.worstAngle;
  state.counters["refused"] = s.refused;
}

BENCHMARK(BM_JupiterOutlineFitAccuracy)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
