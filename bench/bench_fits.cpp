/*
 * Times FITS input and output on one synthetic frame, in both directions. The two benchmarks share
 * a file that whichever runs first creates. The saving benchmark loads its bitmap before the loop,
 * so only the save is timed.
 */
#include <benchmark/benchmark.h>

#include "imaging/fits_file.h"
#include "imaging/freeimage_support.h"
#include "imaging/image_io.h"

#include <QTemporaryDir>

#include <FreeImage.h>

namespace {

// A 2000 x 1500 16-bit RGB camera frame written once per run.
const QString& FrameFile() {
  // Static, so the folder outlives the call and goes with its contents at program exit; it must
  // exist before the lambda below writes into it.
  static QTemporaryDir dir;
  static const QString name = [] {
    const QString file = dir.path() + "/frame.fits";
    auto fits = TFITSImage::CreateNew(TFITSImage::kInt16, 2000, 1500);
    for (int y = 0; y < 1500; ++y) {
      for (int x = 0; x < 2000; ++x) {
        // The sum reaches 87452 at the corner (1999, 1499), which the mask wraps to 21916.
        const auto v = static_cast<uint16_t>((x * 31 + y * 17) & 0xFFFF);
        fits->SetPixel16(x, y, {v, static_cast<uint16_t>(v / 2), static_cast<uint16_t>(v / 3)});
      }
    }
    fits->WriteFITSFile(file, nullptr, false, 0);
    return file;
  }();
  return name;
}

}  // namespace

// Reading the file and converting it to the program's 16-bit working form.
static void BM_FitsLoadAsRGBA16(benchmark::State& state) {
  const QString file = FrameFile();
  for (auto _ : state) {
    bool grey, eight;
    FreeImagePtr dib = LoadImageFileAsRGBA16(file, nullptr, grey, eight);
    benchmark::DoNotOptimize(dib.get());
  }
  // Items are pixels, 3 million a round, so the rate reads as pixels per second of wall time.
  state.SetItemsProcessed(state.iterations() * 2000 * 1500);
}
BENCHMARK(BM_FitsLoadAsRGBA16)->Unit(benchmark::kMillisecond)->UseRealTime();

// Saving a 16-bit working bitmap as FITS.
static void BM_FitsSaveImage48(benchmark::State& state) {
  QTemporaryDir dir;
  bool grey, eight;
  FreeImagePtr dib = LoadImageFileAsRGBA16(FrameFile(), nullptr, grey, eight);
  const QString out = dir.path() + "/out.fits";
  for (auto _ : state) {
    benchmark::DoNotOptimize(SaveImage48ToImageFile(nullptr, out, dib.get(), nullptr, false, true, 0));
  }
  state.SetItemsProcessed(state.iterations() * 2000 * 1500);
}
BENCHMARK(BM_FitsSaveImage48)->Unit(benchmark::kMillisecond)->UseRealTime();
