// Image-processing primitives against OpenCV on the same pixels, one thread
// each. Each benchmark times the Taliskor routine and reports, as counters,
// the best of several timed runs of both and their ratio (ours / OpenCV:
// below 1 is faster). Both sides make a new result each call, as the
// Taliskor routines must (they return a new image); OpenCV's "_reuse" counter
// is its time when it writes into a result it already holds.
#include <benchmark/benchmark.h>

#include "imaging/image_t.h"
#include "imgproc/histogram.h"
#include "imgproc/image_primitives.h"
#include "imgproc/object_filter.h"
#include "imgproc/pixel_rows.h"
#include "imgproc/region_labelling.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#ifdef TALISKOR_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kSize = 2000;

std::unique_ptr<ImageT> NoisyImage() {
  auto img = std::make_unique<ImageT>();
  img->CreateImage(kSize, kSize);
  uint32_t seed = 99;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int64_t v = ((x * 13 + y * 7) & 0x3FFF) + (seed >> 18);
      img->SetPoint(x, y, ImageT::RGBPoint(v, (v * 3) & 0xFFFF, (v * 5) & 0xFFFF));
    }
  return img;
}

// White discs of radius 3..12 scattered over black, well under 16001 regions.
std::unique_ptr<ImageT> BinaryBlobs() {
  auto img = std::make_unique<ImageT>();
  img->CreateImage(kSize, kSize);
  uint32_t seed = 7;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
  for (int i = 0; i < 3000; ++i) {
    const int cx = int(next() % kSize), cy = int(next() % kSize), r = 3 + int(next() % 10);
    for (int y = std::max(cy - r, 0); y <= std::min(cy + r, kSize - 1); ++y)
      for (int x = std::max(cx - r, 0); x <= std::min(cx + r, kSize - 1); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
          img->SetPoint(x, y, ImageT::RGBPoint(65535, 65535, 65535));
  }
  return img;
}

double BestMs(const std::function<void()>& f, int runs = 5) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

void Compare(benchmark::State& state, const std::function<void()>& ours, const std::function<void(bool)>& theirs) {
  imgproc::SetThreadLimit(1);
  for (auto _ : state) ours();
  const double a = BestMs(ours);
  state.counters["taliskor_ms"] = a;
#ifdef TALISKOR_BENCH_OPENCV
  cv::setNumThreads(1);
  const double b = BestMs([&] { theirs(false); });
  theirs(true);
  state.counters["opencv_ms"] = b;
  state.counters["opencv_reuse_ms"] = BestMs([&] { theirs(true); });
  state.counters["ratio"] = a / b;
#else
  (void)theirs;
#endif
  imgproc::SetThreadLimit(0);
}

#ifdef TALISKOR_BENCH_OPENCV
// The pixel words of an ImageT as a 4-channel 16-bit matrix (red, green,
// blue, top field): the same bytes, no copy.
cv::Mat View(const ImageT& img) { return cv::Mat(img.Zeilen, img.Spalten, CV_16UC4, img._getImageMatrixPointer()); }
#endif

}  // namespace

static void BM_Threshold16(benchmark::State& state) {
  const auto img = NoisyImage();
#ifdef TALISKOR_BENCH_OPENCV
  cv::Mat kept;
  auto theirs = [&](bool reuse) {
    cv::Mat fresh;
    cv::Mat& out = reuse ? kept : fresh;
    cv::inRange(View(*img), cv::Scalar(0, 12750, 0, 0), cv::Scalar(65535, 40000, 65535, 65535), out);
  };
#else
  auto theirs = [](bool) {};
#endif
  Compare(
      state, [&] { benchmark::DoNotOptimize(Binaerbild(img.get(), 12750, 40000, _Green_Channel)); }, theirs);
}
BENCHMARK(BM_Threshold16)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_Median3x3(benchmark::State& state) {
  const auto img = NoisyImage();
  const RoIT roi{0, kSize - 1, 0, kSize - 1};
#ifdef TALISKOR_BENCH_OPENCV
  cv::Mat kept;
  auto theirs = [&](bool reuse) {
    cv::Mat fresh;
    cv::Mat& out = reuse ? kept : fresh;
    cv::medianBlur(View(*img), out, 3);
  };
#else
  auto theirs = [](bool) {};
#endif
  Compare(
      state, [&] { benchmark::DoNotOptimize(Medianbildung(img.get(), 3, roi)); }, theirs);
}
BENCHMARK(BM_Median3x3)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_Mean5x5(benchmark::State& state) {
  const auto img = NoisyImage();
  const RoIT roi{0, kSize - 1, 0, kSize - 1};
#ifdef TALISKOR_BENCH_OPENCV
  cv::Mat kept;
  auto theirs = [&](bool reuse) {
    cv::Mat fresh;
    cv::Mat& out = reuse ? kept : fresh;
    cv::blur(View(*img), out, cv::Size(5, 5), cv::Point(-1, -1), cv::BORDER_CONSTANT);
  };
#else
  auto theirs = [](bool) {};
#endif
  Compare(
      state, [&] { benchmark::DoNotOptimize(MeanFilter(img.get(), 5, roi)); }, theirs);
}
BENCHMARK(BM_Mean5x5)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_Labelling2000(benchmark::State& state) {
  const auto img = BinaryBlobs();
  const RoIT roi{0, kSize - 1, 0, kSize - 1};
#ifdef TALISKOR_BENCH_OPENCV
  cv::Mat binary, labels, stats, centroids;
  cv::extractChannel(View(*img), binary, 0);
  binary.convertTo(binary, CV_8U, 1.0 / 257);
  auto theirs = [&](bool reuse) {
    cv::Mat freshLabels, freshStats, freshCentroids;
    if (reuse) {
      cv::connectedComponentsWithStats(binary, labels, stats, centroids, 4, CV_32S);
    } else {
      cv::connectedComponentsWithStats(binary, freshLabels, freshStats, freshCentroids, 4, CV_32S);
    }
  };
#else
  auto theirs = [](bool) {};
#endif
  Compare(
      state,
      [&] {
        benchmark::DoNotOptimize(
            CreateRegionImage(img.get(), roi, _Rank_Value, 0, 0, false, _SchwerpunktUngewichtet, nullptr, nullptr));
      },
      theirs);
}
BENCHMARK(BM_Labelling2000)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_Histogram(benchmark::State& state) {
  const auto img = NoisyImage();
  const RoIT roi{1, kSize, 1, kSize};
#ifdef TALISKOR_BENCH_OPENCV
  cv::Mat hist;
  const int channels[] = {1};
  const int bins[] = {256};
  const float range[] = {0, 65536};
  const float* ranges[] = {range};
  auto theirs = [&](bool) {
    cv::Mat v = View(*img);
    cv::calcHist(&v, 1, channels, cv::Mat(), hist, 1, bins, ranges);
  };
#else
  auto theirs = [](bool) {};
#endif
  Compare(
      state,
      [&] {
        HistogrammT h;
        h.BerechneHistogramm(img.get(), roi, _Green_Channel);
        benchmark::DoNotOptimize(h.H.data());
      },
      theirs);
}
BENCHMARK(BM_Histogram)->Unit(benchmark::kMillisecond)->Iterations(5);

// Matched filter of the feature detection: a 21 x 21 OVAL kernel over a 256 x
// 256 region, against OpenCV's correlation of the same region with a kernel of
// the same size (which does not split the negative part into quadrants).
static void BM_ObjectFilterOval(benchmark::State& state) {
  const auto img = NoisyImage();
  const RoIT roi{100, 355, 100, 355};
  FilterparameterT param;
  param.FilterTyp = _OVALF;
  param.p1 = param.p2 = 5;
  param.UG = 2;
  param.PB = 1;
  const auto filter = FilterT::Create(param, 1.0, nullptr, nullptr);
#ifdef TALISKOR_BENCH_OPENCV
  cv::Mat kernel(21, 21, CV_32F);
  for (int j = -10; j <= 10; ++j)
    for (int i = -10; i <= 10; ++i) kernel.at<float>(j + 10, i + 10) = filter->F(i, j);
  cv::Mat region;
  const cv::Mat whole = View(*img);
  whole(cv::Rect(90, 90, 276, 276)).convertTo(region, CV_32FC4);
  cv::Mat kept;
  auto theirs = [&](bool reuse) {
    cv::Mat fresh;
    cv::Mat& out = reuse ? kept : fresh;
    cv::filter2D(region, out, -1, kernel);
  };
#else
  auto theirs = [](bool) {};
#endif
  Compare(
      state,
      [&] { benchmark::DoNotOptimize(filter->Bild_Filtern(img.get(), roi, _Best_Channel, _Hell, _Teilweise, 10, 0)); },
      theirs);
}
BENCHMARK(BM_ObjectFilterOval)->Unit(benchmark::kMillisecond)->Iterations(3);
