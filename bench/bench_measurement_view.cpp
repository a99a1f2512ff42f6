// The measurement window's display chain on a 4000 x 3000 16-bit picture:
// a zoom or rotation rebuilds the transformed image and its tone-mapped
// bitmap. Anchor: OpenCV turning the same pixels into a bitmap of the same
// size (warpAffine) and scaling them to 8 bits.

#include "imaging/image_t.h"
#include "measurement/image_view.h"
#include "records/config_image_measurement.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#ifdef TALISKOR_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// Returns the fastest of the runs in milliseconds, since interruptions by other work only make a
// run longer.
double BestMs(const std::function<void()>& f, int runs = 3) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// The view is given the addresses of the members declared above it, which are therefore built
// before it and destroyed after it. Keep that order, and do not copy a Chain.
struct Chain {
  TClassConfigImageMeasurement settings{_Jupiter};
  bool minimize;
  bool highQuality = true;
  TImageMeasurementView view;
  explicit Chain(bool memorySaving) : minimize(memorySaving) {
    view.SetSettings(&settings, &minimize, &highQuality, nullptr);
    view.SetClientSize(QSize(1200, 900));
    view.mBitmap.CreateImage(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      // The peaks are 3999 * 16 = 63984, 2999 * 21 = 62979 and 6998 * 9 = 62982, all within 16
      // bits.
      for (int x = 0; x < kWidth; ++x) view.mBitmap.SetPoint(x, y, ImageT::RGBPoint(x * 16, y * 21, (x + y) * 9));
    }
    view.ComputeShadingCorrectedBitmap();
    view.RebuildDisplayBitmaps();
  }
};

void Run(benchmark::State& state, bool memorySaving) {
  Chain chain(memorySaving);
  int step = 0;
  // Odd steps rotate, even steps zoom, and each setting differs from the last of its kind: step 1
  // gives 0.1, step 2 zoom 1.1546, step 3 0.3, step 4 zoom 1.0. The counter runs on into BestMs.
  const auto ours = [&] {
    ++step;
    if (step % 2)
      chain.view.SetImageRotation(0.1 * (step % 7));
    else
      chain.view.SetZoomFactor(step % 4 ? 1.1546 : 1.0);
  };
  for (auto _ : state) ours();
  const double a = BestMs(ours);
  state.counters["taliskor_ms"] = a;
#ifdef TALISKOR_BENCH_OPENCV
  // Read after the runs, so OpenCV fills a bitmap as large as the view's last one.
  const QSize out = chain.view.mBitmapColorAdjusted.size();
  // Wraps the view's pixels without copying, so chain must outlive src.
  cv::Mat src(kHeight, kWidth, CV_16UC4, chain.view.mBitmap._getImageMatrixPointer());
  cv::Mat turned, bytes;
  const auto theirs = [&] {
    const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(kWidth / 2.f, kHeight / 2.f), 5.0, 1.0);
    cv::warpAffine(src, turned, m, cv::Size(out.width(), out.height()), cv::INTER_LINEAR);
    // Dividing by 256 takes 65535 to 255.996, which rounds to 256 and saturates at 255.
    turned.convertTo(bytes, CV_8UC4, 1.0 / 256);
  };
  const double b = BestMs(theirs);
  state.counters["opencv_ms"] = b;
  state.counters["ratio"] = a / b;
#endif
}

void BM_MeasurementViewFullSize(benchmark::State& state) { Run(state, false); }
void BM_MeasurementViewMemorySaving(benchmark::State& state) { Run(state, true); }

}  // namespace

// An even count times as many rotations as zooms.
BENCHMARK(BM_MeasurementViewFullSize)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MeasurementViewMemorySaving)->Unit(benchmark::kMillisecond)->Iterations(4);
