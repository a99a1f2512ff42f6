#include <benchmark/benchmark.h>

#include "bench_frames.h"

#include "imaging/image_matrix48.h"
#include "imaging/ser_file.h"

#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <vector>

// Frame reads of a 1920 x 1080 mono SER video (8 and 16 bits per sample),
// next to a plain memcpy of the same bytes per frame: the ratio is the cost
// of the file read and of widening every sample to a 48-bit cell.

namespace {

constexpr int kW = 1920, kH = 1080, kFrames = 8;

struct SerVideo : BenchSerVideo {
  explicit SerVideo(int depth) : BenchSerVideo(kW, kH, depth, kFrames) {}
};

void SerFrameRead(benchmark::State& state, int depth) {
  SerVideo video(depth);
  TClassSERFile ser(video.name);
  if (!ser.OpenForRead()) {
    state.SkipWithError("cannot open the video");
    return;
  }
  int32_t i = 0;
  for (auto _ : state) {
    auto frame = ser.ReadFrame(i);
    benchmark::DoNotOptimize(frame.get());
    i = (i + 1) % kFrames;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * int64_t(kW) * kH * (depth > 8 ? 2 : 1));
}

void FrameMemcpy(benchmark::State& state, int depth) {
  const size_t size = size_t(kW) * kH * (depth > 8 ? 2 : 1);
  std::vector<uint8_t> from(size * kFrames, 1), to(size);
  int i = 0;
  for (auto _ : state) {
    std::memcpy(to.data(), from.data() + size_t(i) * size, size);
    benchmark::ClobberMemory();
    i = (i + 1) % kFrames;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * int64_t(size));
}

}  // namespace

static void BM_SerReadFrame8Bit1080p(benchmark::State& state) { SerFrameRead(state, 8); }
static void BM_SerReadFrame16Bit1080p(benchmark::State& state) { SerFrameRead(state, 16); }
static void BM_SerFrameMemcpy8Bit1080p(benchmark::State& state) { FrameMemcpy(state, 8); }
static void BM_SerFrameMemcpy16Bit1080p(benchmark::State& state) { FrameMemcpy(state, 16); }
BENCHMARK(BM_SerReadFrame8Bit1080p)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerFrameMemcpy8Bit1080p)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerReadFrame16Bit1080p)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerFrameMemcpy16Bit1080p)->UseRealTime()->Unit(benchmark::kMillisecond);
