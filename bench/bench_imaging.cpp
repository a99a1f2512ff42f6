/*
 * Times three imaging steps on synthetic pictures: demosaicing a raw frame, resampling a picture
 * bilinearly and averaging a stack of shifted frames. Each benchmark builds its input before the
 * timed loop, so the loop holds the operation and little else. Results are handed to
 * DoNotOptimize, which keeps the compiler from dropping work nobody reads.
 */
#include <benchmark/benchmark.h>

#include "bench_frames.h"

#include "imaging/image_matrix48.h"
#include "imaging/image_stack.h"
#include "imaging/image_t.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

TImageMatrix48 RawFrame(int w, int h) { return BenchRawFrame(w, h); }

}  // namespace

// Demosaicing of one 1920 x 1080 16-bit frame (the copy is outside the timing).
static void BM_DemosaicHQLinear1080p(benchmark::State& state) {
  const TImageMatrix48 raw = RawFrame(1920, 1080);
  TImageMatrix48 frame(&raw);
  for (auto _ : state) {
    state.PauseTiming();
    // The conversion works on frame itself, so each pass needs the raw mosaic put back; otherwise
    // later passes would start from already converted pixels.
    frame.Assign(&raw);
    state.ResumeTiming();
    frame.ConvertBayerRasterToRGB_HQLinear(rtRGGB);
    benchmark::DoNotOptimize(frame.mMatrix.data());
  }
}
BENCHMARK(BM_DemosaicHQLinear1080p)->Unit(benchmark::kMillisecond);

static void BM_DemosaicBilinear1080p(benchmark::State& state) {
  const TImageMatrix48 raw = RawFrame(1920, 1080);
  TImageMatrix48 frame(&raw);
  for (auto _ : state) {
    state.PauseTiming();
    frame.Assign(&raw);
    state.ResumeTiming();
    frame.ConvertBayerRasterToRGB_Bilinear(rtRGGB);
    benchmark::DoNotOptimize(frame.mMatrix.data());
  }
}
BENCHMARK(BM_DemosaicBilinear1080p)->Unit(benchmark::kMillisecond);

// Bilinear resampling of a 2000 x 2000 image: every destination pixel read at
// a fractional position, first on one thread through GetInterpolPoint, then
// as the measurement window does it, a turned and scaled copy, rows in parallel.
static void BM_BilinearResample2000(benchmark::State& state) {
  ImageT src, dst;
  src.CreateImage(2000, 2000);
  for (int y = 0; y < 2000; ++y) {
    // The largest values are 1999 * 30 = 59970 and 3998 * 15 = 59970, so each channel stays within
    // 16 bits.
    for (int x = 0; x < 2000; ++x) src.SetPoint(x, y, ImageT::RGBPoint(x * 30, y * 30, (x + y) * 15));
  }
  dst.CreateImage(2000, 2000);
  for (auto _ : state) {
    for (int y = 0; y < 2000; ++y) {
      for (int x = 0; x < 2000; ++x) {
        int64_t p;
        // The last position is 1999 * 0.9995 + 0.25 = 1998.2505, so its right and lower neighbour,
        // 1999, is still inside the source.
        src.GetInterpolPoint(x * 0.9995 + 0.25, y * 0.9995 + 0.25, p, _Bilinear);
        dst.SetPoint(x, y, p);
      }
    }
    benchmark::DoNotOptimize(dst._getImageMatrixPointer());
  }
}
BENCHMARK(BM_BilinearResample2000)->Unit(benchmark::kMillisecond);

static void BM_PlgBltBilinear2000(benchmark::State& state) {
  ImageT src, dst;
  src.CreateImage(2000, 2000);
  for (int y = 0; y < 2000; ++y) {
    for (int x = 0; x < 2000; ++x) src.SetPoint(x, y, ImageT::RGBPoint(x * 30, y * 30, (x + y) * 15));
  }
  dst.CreateImage(2000, 2000);
  // The corners reach 500 pixels past the picture on every side.
  const std::array<QPointF, 4> corners{QPointF(-500, -500), QPointF(2500, -500), QPointF(2500, 2500),
                                       QPointF(-500, 2500)};
  for (auto _ : state) {
    _MyPlgBlt_ImageT(src, dst, corners, 0, 0, 1.1, 0.3, 999.5, 999.5, 999.5, 999.5, true, _Bilinear);
    benchmark::DoNotOptimize(dst._getImageMatrixPointer());
  }
}
// Wall-clock time is reported because the main thread's CPU time would miss rows done by other
// threads.
BENCHMARK(BM_PlgBltBilinear2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Stacking 100 frames of 640 x 480 with sub-pixel shifts, then the average.
static void BM_Stack100Frames(benchmark::State& state) {
  const TImageMatrix48 frame = RawFrame(640, 480);
  for (auto _ : state) {
    TImageStack stack(640, 480);
    // The shifts grow to 0.99 and -0.495 at i = 99, always below one pixel.
    for (int i = 0; i < 100; ++i) stack.AddImageMatrix48(frame, 0.01 * i, -0.005 * i, _Bilinear);
    auto image = stack.GetStackedImage48();
    benchmark::DoNotOptimize(image->_getImageMatrixPointer());
  }
}
BENCHMARK(BM_Stack100Frames)->Unit(benchmark::kMillisecond);
