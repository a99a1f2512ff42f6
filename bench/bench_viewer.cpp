// Viewer hot paths: picking the marker under the mouse among 100,000 chart
// markers (grid index against a scan of every marker), and the readout line of
// a map of 50 images (central meridians cached per image against computing
// them for every mouse move).

#include <benchmark/benchmark.h>

#include <random>

#include "astro/ephemeris_engine.h"
#include "viewer/graphic_transformation.h"
#include "viewer/marker_index.h"
#include "viewer/viewer_environment.h"

namespace {
constexpr int kMarkers = 100000;
constexpr int kImages = 50;

// The fixed seed gives the same 100,000 points on every call, so the grid and the linear scan
// search identical markers. The ranges are those of the mouse positions used below (0 to 1999 and
// 0 to 1499), about one marker per 30 positions, and two markers may share a place.
std::vector<TMarkerPoint> Markers() {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int32_t> x(0, 1999), y(0, 1499);
  std::vector<TMarkerPoint> points(kMarkers);
  for (TMarkerPoint& p : points) p = {x(rng), y(rng)};
  return points;
}

// Fixed answers for everything the readout asks of its surroundings, so the formatting of dates
// and texts hardly enters the timing. Each string id gets the same pattern.
class TBenchEnvironment : public TViewerEnvironment {
 public:
  TPlanet CurrentPlanet() const override { return _Jupiter; }
  QString Text(TStringID) const override { return QStringLiteral("L%d = %s°   B = %s°"); }
  QString FullDateText(double) const override { return QStringLiteral("2024 Jan 01"); }
  QString UTText(double) const override { return QStringLiteral("12:00.0"); }
  QString FullDateAndDecimalDayText(double) const override { return QStringLiteral("2024 Jan 01.5"); }
  bool DriftPerMonth(TPlanet) const override { return false; }
};

// The result is built with the address of `env`, so both callers declare the environment first and
// it is destroyed last.
std::unique_ptr<TClassGraphicTransformation> MapOfImages(const TViewerEnvironment& env) {
  auto t = std::make_unique<TClassGraphicTransformation>(&env);
  TMapComputationSettings m;
  m.mPlanet = _Jupiter;
  m.mMapLongitudeSystem = 2;
  TMapImageMeasurementList list;
  for (int i = 0; i < kImages; ++i) {
    auto e = std::make_unique<TConfigMapComputationImageMeasurementSettings>(_Jupiter);
    // The systems cycle through 1, 2, 3: image 0 gets 1, image 4 gets 2.
    e->mData.mSystem = 1 + i % 3;
    // Only the first image shows the whole circle, so the readout has to
    // look at every image: the worst case of a mouse move.
    e->mData.mVonLaenge = 0;
    e->mData.mBisLaenge = i == 0 ? 0 : 0.5;
    // Images lie 0.1 day apart, the last at 2460005.4, so no two share a time and one meridian
    // computation cannot serve two images.
    e->mImageMeasurementConfig.mData.mJD = 2460000.5 + 0.1 * i;
    list.push_back(std::move(e));
  }
  t->SetMap(m, TMapComputationSettings7(), {0, 0, 720, 360}, 721, 361, list);
  return t;
}

void BM_PickNearestGrid(benchmark::State& state) {
  TClassGraphicTransformation t(_Jupiter, nullptr);
  // One block serves all markers; they differ only in their cursor position.
  QByteArray block(218, '\0');
  block[2] = char(_Jupiter);
  block[87] = char(1);
  for (const TMarkerPoint& p : Markers()) {
    auto e = std::make_unique<TObjectPositionInfo>();
    e->mXCursor = p.x;
    e->mYCursor = p.y;
    e->SetRecordBlock(block);
    t.AddObjectPosition(std::move(e));
  }
  std::unique_ptr<TObjectPositionInfo> info;
  // Done before the loop, because the first timed pick would otherwise carry the cost of indexing
  // all markers.
  t.GetNearestObjectPosition(0, 0, info);  // builds the index once
  int32_t i = 0;
  for (auto _ : state) {
    // Moves the mouse on at every step so that successive picks search different places: i = 1999
    // gives (1999, 493). The path repeats after 6000 steps.
    t.GetNearestObjectPosition(i % 2000, (i * 7) % 1500, info);
    benchmark::DoNotOptimize(info);
    ++i;
  }
}
BENCHMARK(BM_PickNearestGrid);

void BM_PickNearestLinearScan(benchmark::State& state) {
  const std::vector<TMarkerPoint> points = Markers();
  int32_t i = 0;
  for (auto _ : state) {
    // The same mouse path as in the grid benchmark; a change to one has to be made in the other or
    // the two times no longer compare.
    benchmark::DoNotOptimize(NearestMarkerLinear(points, i % 2000, (i * 7) % 1500, 5));
    ++i;
  }
}
BENCHMARK(BM_PickNearestLinearScan);

void BM_MapReadoutCachedMeridians(benchmark::State& state) {
  TBenchEnvironment env;
  auto t = MapOfImages(env);
  // An untimed readout first, so that the loop finds the meridians of the images already cached.
  benchmark::DoNotOptimize(t->GetKoordText(5, 5));
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t->GetKoordText(double(i % 720), double((i * 3) % 360)));
    ++i;
  }
}
BENCHMARK(BM_MapReadoutCachedMeridians);

void BM_MapReadoutEphemerisPerImage(benchmark::State& state) {
  TBenchEnvironment env;
  auto source = MapOfImages(env);
  TClassGraphicTransformation t(&env);
  int i = 0;
  for (auto _ : state) {
    // Copying inside the timed loop makes every readout start without meridians. The measured time
    // therefore includes the copy itself, and `source` stays apart so that there is always a full
    // map to copy from.
    t.CopyData(*source);  // drops the cached meridians
    benchmark::DoNotOptimize(t.GetKoordText(double(i % 720), double((i * 3) % 360)));
    ++i;
  }
}
BENCHMARK(BM_MapReadoutEphemerisPerImage);
}  // namespace

// ---- The viewer window's picture: a 6000 x 4000 16-bit RGB TIFF opened and
// painted at the zoom that fits a 1200 x 800 window; a gamma step; a zoom
// step. Anchors: reading the file's bytes; a memcpy of the 8-byte working
// copy; OpenCV's area resize of the whole 8-bit picture to the window.

#include <FreeImage.h>

#include <QDir>
#include <QFile>
#include <cstring>

#include "imaging/image_io.h"
#include "viewer/image_display.h"

#ifdef TALISKOR_BENCH_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {
constexpr int kBigW = 6000, kBigH = 4000;
const QRect kWindow(0, 0, 1200, 800);
// 6000 x 0.2 = 1200 and 4000 x 0.2 = 800: the picture fills the window exactly. The picture size,
// the window and this zoom have to change together.
constexpr double kFitZoom = 0.2;

// The picture is written once to the temporary folder and found there by later runs. A file of
// that name is used as it stands, so a changed pattern or size needs a new file name, or the old
// file deleted.
const QString& BigPictureFile() {
  static const QString name = [] {
    const QString file = QDir::temp().filePath(QStringLiteral("taliskor_bench_viewer_6000x4000.tif"));
    if (!QFile::exists(file)) {
      EnsureImageLibrary();
      FreeImagePtr b(FreeImage_AllocateT(FIT_RGBA16, kBigW, kBigH));
      for (int y = 0; y < kBigH; ++y) {
        auto* row = reinterpret_cast<FIRGBA16*>(FreeImage_GetScanLine(b.get(), y));
        // Red and green stay below 65536 (at most 59990 and 63984) and rise smoothly. Blue wraps
        // in the cast to 16 bits: x = 1024, y = 0 gives 65536, stored as 0. Alpha is full
        // everywhere.
        for (int x = 0; x < kBigW; ++x) row[x] = FIRGBA16{WORD(x * 10), WORD(y * 16), WORD((x ^ y) * 64), 0xFFFF};
      }
      SaveImage48ToImageFile(nullptr, file, b.get(), nullptr, false, true, -1);
    }
    return file;
  }();
  return name;
}

// Decoded on first use and then shared by the gamma, zoom and OpenCV benchmarks, which all fetch
// it before their timed loops. It is handed out by reference, so a gamma step set in one benchmark
// is still set in the next.
TViewerPicture& OpenedPicture() {
  static TViewerPicture picture = [] {
    TViewerPicture p;
    bool grey = false, is8 = false;
    p.SetPicture(LoadImageFileAsRGBA16(BigPictureFile(), nullptr, grey, is8));
    return p;
  }();
  return picture;
}

void BM_ViewerOpenAndFirstPaint(benchmark::State& state) {
  // Asked for before the loop, so that creating the file on a first run is not timed.
  const QString file = BigPictureFile();
  for (auto _ : state) {
    bool grey = false, is8 = false;
    // A new picture per iteration, so nothing kept from the previous opening can shorten this one.
    TViewerPicture p;
    p.SetPicture(LoadImageFileAsRGBA16(file, nullptr, grey, is8));
    benchmark::DoNotOptimize(RenderZoomedPart(p.Shown(), kFitZoom, kWindow, true).bits());
  }
}
BENCHMARK(BM_ViewerOpenAndFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ViewerOpenAnchorReadFileBytes(benchmark::State& state) {
  const QString file = BigPictureFile();
  for (auto _ : state) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    benchmark::DoNotOptimize(f.readAll().size());
  }
}
BENCHMARK(BM_ViewerOpenAnchorReadFileBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ViewerGammaStepAndRepaint(benchmark::State& state) {
  TViewerPicture& p = OpenedPicture();
  int step = 2;
  for (auto _ : state) {
    p.SetGammaStep(step);
    // Alternates 2, 4, 2, so within a run each iteration asks for another step than the one
    // before.
    step = step == 2 ? 4 : 2;
    benchmark::DoNotOptimize(RenderZoomedPart(p.Shown(), kFitZoom, kWindow, true).bits());
  }
}
BENCHMARK(BM_ViewerGammaStepAndRepaint)->Unit(benchmark::kMillisecond);

void BM_ViewerGammaAnchorMemcpyWorkingCopy(benchmark::State& state) {
  const size_t bytes = size_t(kBigW) * kBigH * 8;
  // 6000 x 4000 x 8 = 192,000,000 bytes each. Both vectors are filled on construction, so the loop
  // does not pay for first touching their memory.
  std::vector<char> a(bytes, 1), b(bytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_ViewerGammaAnchorMemcpyWorkingCopy)->Unit(benchmark::kMillisecond);

void BM_ViewerZoomStep(benchmark::State& state) {
  TViewerPicture& p = OpenedPicture();
  double zoom = kFitZoom;
  for (auto _ : state) {
    // The exact comparison of doubles holds because `zoom` is assigned from the same constant it
    // is compared with.
    zoom = zoom == kFitZoom ? ZoomIn(kFitZoom) : kFitZoom;
    benchmark::DoNotOptimize(RenderZoomedPart(p.Shown(), zoom, kWindow, true).bits());
  }
}
BENCHMARK(BM_ViewerZoomStep)->Unit(benchmark::kMillisecond);

#ifdef TALISKOR_BENCH_OPENCV
void BM_ViewerZoomAnchorOpenCVResizeArea(benchmark::State& state) {
  const QImage& shown = OpenedPicture().Shown();
  // Wraps the image's own bytes without a copy; the cast is needed because the constructor takes a
  // non-const pointer, and the matrix is only read. The line length is passed because image rows
  // may be padded.
  const cv::Mat src(shown.height(), shown.width(), CV_8UC4, const_cast<uchar*>(shown.constBits()),
                    size_t(shown.bytesPerLine()));
  cv::Mat dst;
  for (auto _ : state) {
    cv::resize(src, dst, cv::Size(kWindow.width(), kWindow.height()), 0, 0, cv::INTER_AREA);
    benchmark::DoNotOptimize(dst.data);
  }
}
BENCHMARK(BM_ViewerZoomAnchorOpenCVResizeArea)->Unit(benchmark::kMillisecond);
#endif
}  // namespace
namespace {
// The image loader's share of opening (decoding the TIFF to 64-bit RGBA).
void BM_ViewerOpenLoaderShare(benchmark::State& state) {
  const QString file = BigPictureFile();
  for (auto _ : state) {
    bool grey = false, is8 = false;
    // The decoded picture is released at the end of the statement, within the timing. The
    // difference from BM_ViewerOpenAndFirstPaint is the share of SetPicture and the first
    // painting.
    benchmark::DoNotOptimize(LoadImageFileAsRGBA16(file, nullptr, grey, is8).get());
  }
}
BENCHMARK(BM_ViewerOpenLoaderShare)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
