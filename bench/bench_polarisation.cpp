// The per-pixel polarisation fit of nine 500 x 500 images next to nine
// bicubic remaps of the same size (OpenCV), and its speed-up on all threads.

#include "bench_paired.h"

#include "imaging/image_t.h"
#include "maps/polarisation/polarisation_fit.h"
#include "numerics/parallel_for.h"
#include "platform/process_info.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#ifdef TALISKOR_BENCH_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kSide = 500, kImages = 9;

std::unique_ptr<TPolarisationContainer> NineImages() {
  auto c = std::make_unique<TPolarisationContainer>(1.0);
  for (int k = 0; k < kImages; ++k) {
    auto image = std::make_unique<ImageT>();
    image->CreateImage(kSide, kSide);
    const double theta = k * M_PI / kImages;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const int64_t v = 20000 + int64_t(3000 * std::sin(2 * theta + 0.001 * (x + y))) + (x * y) % 97;
        image->SetPoint(x, y, ImageT::RGBPoint(v, v, v));
      }
    c->addPolarisationImage(std::make_unique<TPolarisationImage>(std::move(image), theta));
  }
  return c;
}

}  // namespace

#ifdef TALISKOR_BENCH_OPENCV
static void Goal_PolarisationFitNineImages_vs_NineRemaps_OneThread(benchmark::State& state) {
  auto container = NineImages();
  cv::Mat src(kSide, kSide, CV_16UC3, cv::Scalar(20000, 20000, 20000)), dst;
  cv::Mat mapX(kSide, kSide, CV_32F), mapY(kSide, kSide, CV_32F);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      mapX.at<float>(y, x) = float(x * 0.97 + 3.3);
      mapY.at<float>(y, x) = float(y * 0.97 + 2.1);
    }
  cv::setNumThreads(1);
  TParallelForLimit limit(1);
  Paired(
      state, 2.0, [&] { container->computePolarisationImages(); },
      [&] {
        for (int k = 0; k < kImages; ++k) cv::remap(src, dst, mapX, mapY, cv::INTER_CUBIC, cv::BORDER_CONSTANT);
      });
  cv::setNumThreads(-1);
}
BENCHMARK(Goal_PolarisationFitNineImages_vs_NineRemaps_OneThread)->Iterations(7)->Unit(benchmark::kMillisecond);
#endif

static void Goal_PolarisationFitNineImages_Threads(benchmark::State& state) {
  auto container = NineImages();
  std::vector<double> one, all;
  for (auto _ : state) {
    {
      TParallelForLimit limit(1);
      one.push_back(Seconds([&] { container->computePolarisationImages(); }));
    }
    all.push_back(Seconds([&] { container->computePolarisationImages(); }));
  }
  const double m1 = Median(one), mn = Median(all);
  state.counters["one_ms"] = m1 * 1e3;
  state.counters["all_ms"] = mn * 1e3;
  state.counters["threads"] = platform::LogicalProcessorCount();
  state.counters["speedup"] = mn > 0 ? m1 / mn : 0;
  state.counters["goal_min"] = 5.0;
}
BENCHMARK(Goal_PolarisationFitNineImages_Threads)->Iterations(7)->Unit(benchmark::kMillisecond);
