// The per-image work of the batch measurement settings after loading: the
// threshold from the histogram and the centre of the largest bright region,
// beside OpenCV's Otsu threshold and labelling with statistics of the same
// picture (grey, 8 bits, prepared outside the timing), one thread each.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "bench_paired.h"
#include "imaging/image_matrix48.h"
#include "imgproc/planet_centre.h"

#ifdef TALISKOR_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// A limb-darkened disc filling most of the picture's height, two small moons
// and sky noise, as a planetary camera gives it.
TImageMatrix48 DiscPicture(int width, int height) {
  TImageMatrix48 m(width, height, TRGBTriple48{});
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0, 300);
  const double cx = width * 0.48, cy = height * 0.52, r = height * 0.35;
  const auto moon = [&](double x, double y) {
    const double mx = width * 0.9, my = height * 0.2, mr = height * 0.01;
    return std::hypot(x - mx, y - my) < mr;
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double d = std::hypot(x - cx, y - cy) / r;
      double v = 2000 + noise(random);
      if (d < 1) v += 40000 * (0.4 + 0.6 * std::sqrt(1 - d * d));
      if (moon(x, y) || moon(x - width * 0.05, y + height * 0.6)) v += 30000;
      const auto w = uint16_t(std::clamp(v, 0.0, 65535.0));
      m.Cell(x, y) = TRGBTriple48{w, w, w, 65535};
    }
  }
  return m;
}

void DiscCentreGoal(benchmark::State& state) {
  const int width = int(state.range(0)), height = int(state.range(1));
  const TImageMatrix48 picture = DiscPicture(width, height);
  double x = 0, y = 0;
  const auto ours = [&] {
    TBitmapData data;
    InitBitmapData(data);
    GetThresholdAndBackground(&picture, _Jupiter, 0, data);
    GetPlanetaryCenterByRegions(&picture, GetMeanThresholdValue(data), true, nullptr, x, y);
    benchmark::DoNotOptimize(x);
  };
#ifdef TALISKOR_BENCH_OPENCV
  cv::setNumThreads(1);
  cv::Mat grey(height, width, CV_8UC1);
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) grey.at<uint8_t>(row, col) = uint8_t(picture.Cell(col, row).rgbtGreen >> 8);
  cv::Mat binary, labels, stats, centroids;
  const auto anchor = [&] {
    cv::threshold(grey, binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    benchmark::DoNotOptimize(cv::connectedComponentsWithStats(binary, labels, stats, centroids, 8, CV_32S));
  };
#else
  const auto anchor = [] {};
#endif
  Paired(state, 4.0, ours, anchor);
  state.counters["centre_x"] = x;
  state.counters["centre_y"] = y;
}

}  // namespace

static void Goal_DiscCentre_vs_OtsuAndLabels(benchmark::State& state) { DiscCentreGoal(state); }
BENCHMARK(Goal_DiscCentre_vs_OtsuAndLabels)
    ->Args({1333, 1000})
    ->Args({2666, 2000})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
