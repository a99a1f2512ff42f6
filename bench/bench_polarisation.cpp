// The per-pixel polarisation fit of nine 500 x 500 images next to nine
// bicubic remaps of the same size (OpenCV), and its speed-up on all threads.

#include "bench_paired.h"
#include "bench_threads.h"

#include "imaging/image_t.h"
#include "numerics/angle_constants.h"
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

namespace {

struct NineImagesFit {
  std::unique_ptr<TPolarisationContainer> container = NineImages();
  void Run() { container->computePolarisationImages(); }
};

}  // namespace

// Bound by arithmetic (a solve, a root, an arc tangent, a sine and a cosine
// per pixel; the nine 2 MB inputs read, 6 MB of results written, their pages
// kept from call to call). Its efficiency on the 8-processor build machine
// was 0.54-0.62 over seven quiet runs (one thread 21.6-23.7 ms, all
// 4.4-5.5 ms): eight independent fits reach only about 5.4 of its eight
// processors, where the spinning probe that counts processors given sees 7.9.
static void Goal_PolarisationFitNineImages_Threads(benchmark::State& state) {
  NineImagesFit fit;
  SpeedUp(
      state, size_t(kImages) * kSide * kSide * 8 + size_t(6) * 1000 * 1000, [&] { fit.Run(); },
      EachOwn<NineImagesFit>([](NineImagesFit& f) { f.Run(); }));
}
BENCHMARK(Goal_PolarisationFitNineImages_Threads)->Iterations(25)->Unit(benchmark::kMillisecond);

// ---- The reprojection of measured images into the common view -------------
// Three 500 x 500 Jupiter images (disc radius 200) through a whole run, next
// to three bicubic remaps of the same size: the run also loads the pictures
// and fits, so its ratio is an upper bound of the reprojection's.
#ifdef TALISKOR_BENCH_OPENCV
#include "astro/observing_place.h"
#include "base/paths.h"
#include "base/progress.h"
#include "maps/polarisation/polarisation_engine.h"
#include "maps/polarisation/polarisation_reprojection.h"
#include "astro/ephemeris_engine.h"
#include "numerics/ellipse.h"
#include "numerics/julian_date.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_polarisation_computation.h"

#include <QImage>
#include <QTemporaryDir>

namespace {

// Three 500 x 500 Jupiter pictures a minute apart behind polariser angles 0,
// 60 and 120 degrees, with their measurement settings, in the data folder.
struct ThreeImageRun {
  QTemporaryDir dir;
  TClassConfig config{false, false};
  std::vector<ImageT> pictures = std::vector<ImageT>(3);
  std::vector<TClassConfigImageMeasurement> measurements;

  ThreeImageRun() {
    config.mGlobalData.mApplicationPlanet = _Jupiter;
    config.SetDataPath(dir.path());
    TClassConfigPolarisationComputation& s = Settings();
    s.mData.mImageSizeInPixel = kSide;
    const double jd = DateTimeToJD(2023, 5, 17, 21, 34.5, false);
    for (int k = 0; k < 3; ++k) {
      QImage picture(kSide, kSide, QImage::Format_RGBX64);
      pictures[size_t(k)].CreateImage(kSide, kSide);
      for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<QRgba64*>(picture.scanLine(y));
        for (int x = 0; x < kSide; ++x) {
          const double r = std::hypot(x - 249.5, y - 249.5);
          const auto v = quint16(r < 200 ? 20000 + 3000 * std::sin(2 * k * M_PI / 3 + 0.6) : 1000);
          row[x] = QRgba64::fromRgba64(v, v, v, 65535);
          pictures[size_t(k)].SetPoint(x, y, ImageT::RGBPoint(v, v, v));
        }
      }
      const QString base = dir.path() + QStringLiteral("/p%1").arg(k);
      picture.save(base + ".png");
      TClassConfigImageMeasurement ims(_Jupiter);
      ims.mData.mPlanet = _Jupiter, ims.mData.mJD = jd + k / 1440.0, ims.mData.mGLongDeg = 15;
      ims.mData.mGLatDeg = 50;
      ims.mData.mUmrandung_xOrg = ims.mData.mUmrandung_yOrg = 249.5, ims.mData.mUmrandung_rOrg = 200;
      ims.mData.mUmrandung_Aspekt = 1;
      ims.mImageFileNameRelative_WIDE = ToStoredPath(base + ".png");
      ims.SaveData(base + ".ims");
      measurements.push_back(ims);
      auto e = std::make_unique<TClassPolarisationComputationListElement>();
      e->mImageMeasurementSettingsFileRelativ_WIDE = ToStoredPath(base + ".ims");
      e->mData2.mAngleSensorYAxisToPolarisationAxisInDeg = 60.0 * k;
      s.mImageMeasurementList.push_back(std::move(e));
    }
    s.mData.mNumberOfImageMeasurements = 3;
  }
  TClassConfigPolarisationComputation& Settings() { return *config.Data(_Jupiter).mPolarisationComputationConfig; }

  // The reference ephemeris and the common view of a run: the geometry of
  // every view pixel, computed once per run.
  struct TView {
    TClassEphem ref;
    TPolarisationView view;
    TView(const TImageDescriptionRecord& d, bool northAtTop)
        : ref(d.mPlanet, d.mJD, d.mGLongDeg, d.mGLatDeg, _PlanetEarth, true),
          view(*ref.mParameter, d.mPlanet, kSide, 200, northAtTop) {}
  };
  std::unique_ptr<TView> MakeView(const TImageDescriptionRecord& d) {
    return std::make_unique<TView>(d, Settings().mData.mNorthAtTop);
  }

  // The work per pixel of a run from pictures in memory, its common view
  // given: the three pictures reprojected into it and the fit. Sky level and
  // brightness are the values the run finds for these pictures.
  void ReprojectAndFit(const TView& v) {
    const TPolarisationView& view = v.view;
    TPolarisationContainer container(Settings().mData2.mMaximumPolarisationValueInDestImage);
    for (size_t k = 0; k < 3; ++k) {
      const TImageMeasurementSettings& m = measurements[k].mData;
      const TClassEphem src(_Jupiter, m.mJD, m.mGLongDeg, m.mGLatDeg, measurements[k].mData3.mObservingPlace, true);
      EllipseT ellipse;
      measurements[k].RefreshEllipse(ellipse);
      ellipse.mB = ellipse.mA * view.Terms().q;
      ellipse.mDejRad = src.mParameter->mDejDeg * kDeg;
      TPolarisationReprojection w(view, pictures[k], *src.mParameter, ellipse,
                                  Settings().mImageMeasurementList[k]->mData.mLDCorVal, true);
      w.bg = 1000, w.A = 20000;
      auto dest = std::make_unique<ImageT>();
      dest->CreateImage(kSide, kSide);
      w.Run(*dest, nullptr);
      container.addPolarisationImage(std::make_unique<TPolarisationImage>(std::move(dest), double(k) * M_PI / 3));
    }
    container.computePolarisationImages();
    benchmark::DoNotOptimize(container.mPolarisationImage);
  }
};

}  // namespace

// The goal holds the run's work per pixel and input (three reprojections and
// the fit) to three bicubic remaps. Like the remaps' maps, which the anchor
// has ready before it is timed, the common view's geometry is made once per
// run and left out of the ratio: view_ms is its cost, ratio_with_view the
// ratio with it. The whole run also loads the three PNG files and finds each
// picture's sky level and mean corrected brightness: whole_run_ms, and
// rest_ms what that and the view cost.
static void Goal_PolarisationRunThreeImages_vs_ThreeRemaps_OneThread(benchmark::State& state) {
  ThreeImageRun run;
  TProgress progress;
  TClassPolarisationComputation engine(run.config, progress);
  engine.calculateImageDescriptionRecord();
  cv::Mat src(kSide, kSide, CV_16UC3, cv::Scalar(20000, 20000, 20000)), dst;
  cv::Mat mapX(kSide, kSide, CV_32F), mapY(kSide, kSide, CV_32F);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      mapX.at<float>(y, x) = float(x * 0.97 + 3.3);
      mapY.at<float>(y, x) = float(y * 0.97 + 2.1);
    }
  cv::setNumThreads(1);
  TParallelForLimit limit(1);
  std::vector<double> ours, anchor, whole, views;
  bool ok = true;
  for (auto _ : state) {
    anchor.push_back(Seconds([&] {
      for (int k = 0; k < 3; ++k) cv::remap(src, dst, mapX, mapY, cv::INTER_CUBIC, cv::BORDER_CONSTANT);
    }));
    std::unique_ptr<ThreeImageRun::TView> view;
    views.push_back(Seconds([&] { view = run.MakeView(engine.ImageDescriptionRecord()); }));
    ours.push_back(Seconds([&] { run.ReprojectAndFit(*view); }));
    whole.push_back(Seconds([&] {
      std::unique_ptr<ImageT> a, b, c;
      QString ret;
      ok = engine.getPolarisationImage(a, b, c, ret) && ok;
    }));
  }
  ReportPaired(state, 3.0, ours, anchor);
  state.counters["view_ms"] = Median(views) * 1e3;
  state.counters["ratio_with_view"] = (Median(ours) + Median(views)) / Median(anchor);
  state.counters["whole_run_ms"] = Median(whole) * 1e3;
  state.counters["rest_ms"] = (Median(whole) - Median(ours)) * 1e3;
  cv::setNumThreads(-1);
  if (!ok) state.SkipWithError("the polarisation run failed");
  state.SetLabel(
      "goal on reprojections and fit; view_ms: the once-per-run view; rest_ms: view, loading, sky level, brightness");
}
BENCHMARK(Goal_PolarisationRunThreeImages_vs_ThreeRemaps_OneThread)->Iterations(5)->Unit(benchmark::kMillisecond);
#endif

// One image's reprojection into the 500 x 500 common view (its geometry
// computed once per run, outside the timing; that once-per-run cost is the
// view_ratio counter, against the same remap), next to one bicubic remap of
// the same size. The image is 30 minutes off the reference time, so drift and
// limb fading are at work.
#ifdef TALISKOR_BENCH_OPENCV
#include "astro/ephemeris_engine.h"
#include "maps/polarisation/polarisation_reprojection.h"
#include "numerics/ellipse.h"

static void Goal_PolarisationReprojectOneImage_vs_OneRemap_OneThread(benchmark::State& state) {
  const double jd = DateTimeToJD(2023, 5, 17, 21, 34.5, false);
  const TClassEphem ref(_Jupiter, jd, 15, 50, _PlanetEarth, true),
      src(_Jupiter, jd + 30 / 1440.0, 15, 50, _PlanetEarth, true);
  ImageT image, dest;
  image.CreateImage(kSide, kSide);
  dest.CreateImage(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double r = std::hypot(x - 249.5, y - 249.5);
      const int64_t v = r < 200 ? 20000 + int64_t(3000 * std::sin(0.05 * x) * std::cos(0.03 * y)) : 1000;
      image.SetPoint(x, y, ImageT::RGBPoint(v, v, v));
    }
  cv::setNumThreads(1);
  TParallelForLimit limit(1);
  std::unique_ptr<TPolarisationView> view;
  cv::Mat remapSrc(kSide, kSide, CV_16UC3, cv::Scalar(20000, 20000, 20000)), dst;
  cv::Mat mapX(kSide, kSide, CV_32F), mapY(kSide, kSide, CV_32F);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      mapX.at<float>(y, x) = float(x * 0.97 + 3.3);
      mapY.at<float>(y, x) = float(y * 0.97 + 2.1);
    }
  auto remap = [&] { cv::remap(remapSrc, dst, mapX, mapY, cv::INTER_CUBIC, cv::BORDER_CONSTANT); };
  std::vector<double> viewTimes, remapTimes;
  for (int i = 0; i < 5; ++i) {
    remapTimes.push_back(Seconds(remap));
    viewTimes.push_back(
        Seconds([&] { view = std::make_unique<TPolarisationView>(*ref.mParameter, _Jupiter, kSide, 200, true); }));
  }
  EllipseT ellipse;
  ellipse.mX0 = ellipse.mY0 = 249.5, ellipse.mA = 200, ellipse.mB = 200 * view->Terms().q;
  ellipse.mAspekt = 1, ellipse.mOrie = _NR, ellipse.mDejRad = src.mParameter->mDejDeg * kDeg;
  TPolarisationReprojection reprojection(*view, image, *src.mParameter, ellipse, 0.5, false);
  reprojection.bg = 1000, reprojection.A = 19000;
  Paired(
      state, 3.0, [&] { reprojection.Run(dest, nullptr); }, remap);
  state.counters["view_ratio"] = Median(viewTimes) / Median(remapTimes);
  cv::setNumThreads(-1);
}
BENCHMARK(Goal_PolarisationReprojectOneImage_vs_OneRemap_OneThread)->Iterations(9)->Unit(benchmark::kMillisecond);
#endif
