// The planet view: a textured 1000 x 1000 Jupiter with its moons and a
// textured Saturn with its rings, on 1 and 8 threads, beside their anchors
// (a bilinear remap of the same output size by OpenCV, and a memcpy of the
// picture's bytes).

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "astro/ephemeris_engine.h"
#include "astro/render/planet_image.h"
#include "base/paths.h"
#include "base/progress.h"
#include "imaging/image_io.h"

#ifdef TALISKOR_BENCH_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kSize = 1000;

// The maps beside the program, or in the source tree above the build folder.
QString TextureFolder() {
  for (const char* relative : {"_textures/", "../_textures/", "../../resources/_textures/"}) {
    const QString folder = GetProgramPath() + QLatin1String(relative);
    if (QFileInfo::exists(folder + QStringLiteral("Jupiter.jpg"))) return folder;
  }
  return GetProgramPath() + QStringLiteral("_textures/");
}

TPlanetViewConfig Config(TPlanet planet, double zoom) {
  TPlanetViewConfig c;
  c.mTextureFolder = TextureFolder();
  TBodyViewSettings& b = c.Body(planet);
  b.mTexturBild_WIDE = c.mTextureFolder + QFileInfo(b.mTexturBild_WIDE).fileName();
  b.mData.mSavegr = zoom;
  b.mData.mShading_bei_Textur = true;
  return c;
}

void RenderPlanet(benchmark::State& state, TPlanet planet, double jd, double zoom) {
  const TClassEphem e(planet, jd, 10, 50, _PlanetEarth, true);
  const TPlanetViewConfig config = Config(planet, zoom);
  bool grey = false;
  const QImage texture = TClassGraphicEphPlanet::LoadPlanetTexture(config.Body(planet), grey);
  if (texture.isNull()) state.SkipWithError("texture missing");
  QImage image(kSize, kSize, QImage::Format_BGR888);
  TProgress progress;
  for (auto _ : state) {
    TClassGraphicEphPlanet g;
    g.mThreads = static_cast<int>(state.range(0));
    g.BerechneDruckbild(e, image, config, texture, _goCelestialBody, true, progress, true, 1, nullptr);
    benchmark::DoNotOptimize(image.constBits());
  }
}

}  // namespace

// Jupiter filling the picture, Io and its shadow in transit.
static void BM_RenderJupiterTexturedWithMoons(benchmark::State& state) {
  RenderPlanet(state, _Jupiter, 2460600.64, 1.4);
}
BENCHMARK(BM_RenderJupiterTexturedWithMoons)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Saturn with its rings open by 25 degrees, rings across most of the picture.
static void BM_RenderSaturnTexturedWithRings(benchmark::State& state) { RenderPlanet(state, _Saturn, 2452890.5, 0.6); }
BENCHMARK(BM_RenderSaturnTexturedWithRings)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Anchor: the bytes of the picture copied once.
static void BM_RenderAnchorMemcpy1000(benchmark::State& state) {
  std::vector<uint8_t> a(size_t(kSize) * kSize * 3, 7), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_RenderAnchorMemcpy1000)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef TALISKOR_BENCH_OPENCV
// Anchor: every output pixel read bilinearly from the Jupiter map at a
// computed place (a sphere's longitude and latitude), single- and multi-threaded.
static void BM_RenderAnchorOpenCVRemap1000(benchmark::State& state) {
  bool grey = false;
  const QImage tex = LoadImageFileAs24BitBitmap(TextureFolder() + QStringLiteral("Jupiter.jpg"), nullptr, grey);
  const cv::Mat src(tex.height(), tex.width(), CV_8UC3, const_cast<uchar*>(tex.constBits()), tex.bytesPerLine());
  cv::Mat mapX(kSize, kSize, CV_32FC1), mapY(kSize, kSize, CV_32FC1), dst;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double u = (x - kSize / 2.0) / (kSize / 2.0), v = (y - kSize / 2.0) / (kSize / 2.0);
      const double z = std::sqrt(std::max(0.0, 1 - u * u - v * v));
      mapX.at<float>(y, x) = float((std::atan2(u, z) / (2 * M_PI) + 0.5) * tex.width());
      mapY.at<float>(y, x) = float((std::asin(std::clamp(v, -1.0, 1.0)) / M_PI + 0.5) * tex.height());
    }
  }
  cv::setNumThreads(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    cv::remap(src, dst, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_WRAP);
    benchmark::DoNotOptimize(dst.data);
  }
  cv::setNumThreads(-1);
}
BENCHMARK(BM_RenderAnchorOpenCVRemap1000)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
