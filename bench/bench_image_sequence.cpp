// Writing the planet view as an image sequence: the cost of a frame in the
// file (ephemeris step, copy into the writer, encoding, writing) beside a
// one-thread render of a textured Jupiter of the same size, interleaved
// round by round. SER and AVI must stay below a tenth of a render, GIF below
// half of one (its colour reduction and LZW are the expensive part).

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "astro/ephemeris_engine.h"
#include "astro/render/planet_image.h"
#include "astro/render/planet_view_config.h"
#include "base/paths.h"
#include "base/progress.h"
#include "bench_paired.h"
#include "ephemwin/image_sequence.h"

namespace {

constexpr int kSize = 1000;
constexpr int kFrames = 10;
constexpr double kJD = 2460600.64;  // Io and its shadow on the disc

QString TextureFolder() {
  for (const char* relative : {"_textures/", "../_textures/", "../../resources/_textures/"}) {
    const QString folder = GetProgramPath() + QLatin1String(relative);
    if (QFileInfo::exists(folder + QStringLiteral("Jupiter.jpg"))) return folder;
  }
  return GetProgramPath() + QStringLiteral("_textures/");
}

void FrameWriteGoal(benchmark::State& state, const char* extension, double goal) {
  TPlanetViewConfig config;
  config.mTextureFolder = TextureFolder();
  TBodyViewSettings& body = config.Body(_Jupiter);
  body.mTexturBild_WIDE = config.mTextureFolder + QFileInfo(body.mTexturBild_WIDE).fileName();
  body.mData.mSavegr = 1.4;
  body.mData.mShading_bei_Textur = true;
  bool grey = false;
  const QImage texture = TClassGraphicEphPlanet::LoadPlanetTexture(body, grey);
  if (texture.isNull()) {
    state.SkipWithError("texture missing");
    return;
  }
  const TClassEphem e(_Jupiter, kJD, 10, 50, _PlanetEarth, true);
  QImage rendered(kSize, kSize, QImage::Format_BGR888);
  TProgress progress;
  const auto render = [&] {
    TClassGraphicEphPlanet g;
    g.mThreads = 1;
    g.BerechneDruckbild(e, rendered, config, texture, _goCelestialBody, true, progress, true, 1, nullptr);
  };
  render();  // the frame every sequence frame is copied from

  QTemporaryDir dir;
  TImageSequenceJob job;
  job.mFileName = dir.filePath(QStringLiteral("sequence.") + QLatin1String(extension));
  job.mPlanet = _Jupiter;
  job.mLongitudeDeg = 10, job.mLatitudeDeg = 50;
  job.mStartJD = kJD;
  job.mPlan = PlanImageSequence(kFrames - 1, 1, 20);
  job.mWidth = job.mHeight = kSize;
  job.mRender = [&](const TClassEphem&, QImage& bitmap, TProgress&, TPlanetImageFrame*) {
    bitmap = rendered.copy();
    return true;
  };
  Paired(
      state, goal,
      [&] {
        TProgress p;
        benchmark::DoNotOptimize(WriteImageSequence(job, p).mFramesWritten);
      },
      [&] {
        for (int i = 0; i < kFrames; ++i) render();
      });
  state.counters["frames"] = kFrames;
}

}  // namespace

static void Goal_SequenceFrameSER_vs_RenderOneThread(benchmark::State& state) { FrameWriteGoal(state, "ser", 0.1); }
static void Goal_SequenceFrameAVI_vs_RenderOneThread(benchmark::State& state) { FrameWriteGoal(state, "avi", 0.1); }
static void Goal_SequenceFrameGIF_vs_RenderOneThread(benchmark::State& state) { FrameWriteGoal(state, "gif", 0.5); }
BENCHMARK(Goal_SequenceFrameSER_vs_RenderOneThread)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Goal_SequenceFrameAVI_vs_RenderOneThread)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Goal_SequenceFrameGIF_vs_RenderOneThread)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
