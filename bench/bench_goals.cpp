// Each hot path measured next to its anchor in the same run, the two
// interleaved round by round; the rows print the medians, their ratio
// (ours / anchor) and the goal the ratio is held to.
#include <benchmark/benchmark.h>

#include "bench_frames.h"
#include "bench_paired.h"
#include "bench_record_material.h"
#include "bench_threads.h"

#include "imaging/image_matrix48.h"
#include "imaging/image_stack.h"
#include "imaging/image_t.h"
#include "imaging/ser_file.h"
#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "maps/disc_corrections.h"
#include "maps/map_engine.h"
#include "maps/map_pixel_mapping.h"
#include "settings/config.h"
#include "records/config_image_measurement.h"
#include "viewer/map_projections.h"
#include "numerics/parallel_for.h"
#include "platform/process_info.h"
#include "base/paths.h"
#include "selection/selection_engine.h"
#include "averages/longitude_shift_engine.h"
#include "records/measurement_files.h"
#include "settings/config_error_computation.h"
#include "settings/config.h"
#include "settings/config_selection.h"
#include "driftextract/profile_match.h"
#include "base/progress.h"
#include "derotation/derotation_of_images.h"
#include "imaging/fits_file.h"
#include "settings/config_derotation_of_images.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <random>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

#ifdef TALISKOR_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

TImageMatrix48 RawFrame(int w, int h) { return BenchRawFrame(w, h); }

constexpr int kW = 1920, kH = 1080;

}  // namespace

// ---- Stacking one shifted frame (bilinear) -------------------------------
// Anchor: memcpy of the bytes the stacking must move: the sums read and
// written once, the frame read once.
static void Goal_StackShiftedFrame_vs_Memcpy(benchmark::State& state) {
  const TImageMatrix48 frame = RawFrame(kW, kH);
  TImageStack stack(kW, kH);
  const size_t sumBytes = stack.mMatrix.size() * sizeof(TInt64RGBA), frameBytes = frame.mMatrix.size() * 8;
  std::vector<uint8_t> from(sumBytes + frameBytes, 1), to(sumBytes + frameBytes);
  TParallelForLimit limit(1);
  Paired(
      state, 2.0, [&] { stack.AddImageMatrix48(frame, 0.37, -0.61, _Bilinear); },
      [&] {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
      });
}
BENCHMARK(Goal_StackShiftedFrame_vs_Memcpy)->Iterations(15)->Unit(benchmark::kMillisecond);

namespace {

struct ShiftedFrameStack {
  TImageMatrix48 frame = RawFrame(kW, kH);
  TImageStack stack{kW, kH};
  void Add() { stack.AddImageMatrix48(frame, 0.37, -0.61, _Bilinear); }
};

}  // namespace

// Moves 149 MB a frame (the 32-byte sums read and written once, the frame
// read once); bound by memory on all processors at about 60 % of the band
// copy's rate, while one thread is bound by its arithmetic. On four
// processors it is not: its four copies moved 28 GB/s where the band copy
// moved 49, and a call of 3.3 ms lost to them in waking its workers (3.3 of
// its 4 processors busy, 0.79 of the copies, while sleeping workers woke
// on any processor; 3.7 and 0.94 once they slept bound to one each). On
// fifteen quiet processors of a virtual machine it read 0.71-0.83 of its
// copies: a call of 1.1-1.5 ms from sleeping workers, whose wake took the
// caller 130-190 us (each idle processor is woken through the host) and
// had the last worker at a piece 230-350 us into the call, while the same
// call among calls one after another read 0.92-1.04.
static void Goal_StackShiftedFrame_Threads(benchmark::State& state) {
  ShiftedFrameStack work;
  const size_t traffic = work.stack.mMatrix.size() * sizeof(TInt64RGBA) + work.frame.mMatrix.size() * 8;
  SpeedUp(
      state, traffic, [&] { work.Add(); }, EachOwn<ShiftedFrameStack>([](ShiftedFrameStack& w) { w.Add(); }));
}
BENCHMARK(Goal_StackShiftedFrame_Threads)->Iterations(15)->Unit(benchmark::kMillisecond);

// ---- The machine itself: a band copy on one and on all processors ---------
// What the speed-up rows above and below can hope for when memory is the
// limit: 83 MB is the stacking's traffic.
static void Bandwidth_BandCopyThreads(benchmark::State& state) {
  BandCopy copy(size_t(state.range(0)) << 20);
  std::vector<double> one, all;
  for (auto _ : state) {
    {
      TParallelForLimit limit(1);
      one.push_back(Seconds(copy));
    }
    all.push_back(Seconds(copy));
  }
  const double m1 = Median(one), mn = Median(all);
  state.counters["one_ms"] = m1 * 1e3;
  state.counters["all_ms"] = mn * 1e3;
  state.counters["one_GBps"] = double(copy.from.size()) * 2 / m1 * 1e-9;
  state.counters["all_GBps"] = double(copy.from.size()) * 2 / mn * 1e-9;
  state.counters["threads"] = platform::LogicalProcessorCount();
  state.counters["speedup"] = mn > 0 ? m1 / mn : 0;
}
BENCHMARK(Bandwidth_BandCopyThreads)->Arg(83)->Iterations(21)->Unit(benchmark::kMillisecond);

// ---- SER frames into the 48-bit matrix ----------------------------------
namespace {

struct SerVideo : BenchSerVideo {
  static constexpr int kFrames = 4;
  explicit SerVideo(int depth) : BenchSerVideo(kW, kH, depth, kFrames) {}
};

void SerGoal(benchmark::State& state, int depth, double goal) {
  SerVideo video(depth);
  TClassSERFile ser(video.name);
  if (!ser.OpenForRead()) {
    state.SkipWithError("cannot open the video");
    return;
  }
  const size_t size = size_t(kW) * kH * (depth > 8 ? 2 : 1);
  std::vector<uint8_t> from(size * SerVideo::kFrames, 1), to(size);
  TImageMatrix48 frame(0, 0, TRGBTriple48{});
  int32_t i = 0, j = 0;
  Paired(
      state, goal,
      [&] {
        ser.SetToIndex(i);
        benchmark::DoNotOptimize(ser.ReadFrame(frame));
        i = (i + 1) % SerVideo::kFrames;
      },
      [&] {
        std::memcpy(to.data(), from.data() + size_t(j) * size, size);
        benchmark::ClobberMemory();
        j = (j + 1) % SerVideo::kFrames;
      });
}

}  // namespace

static void Goal_SerReadFrame8Bit_vs_Memcpy(benchmark::State& state) { SerGoal(state, 8, 5.0); }
static void Goal_SerReadFrame16Bit_vs_Memcpy(benchmark::State& state) { SerGoal(state, 16, 3.0); }
BENCHMARK(Goal_SerReadFrame8Bit_vs_Memcpy)->Iterations(41)->Unit(benchmark::kMillisecond);
BENCHMARK(Goal_SerReadFrame16Bit_vs_Memcpy)->Iterations(41)->Unit(benchmark::kMillisecond);

// ---- ParallelFor: the cost of an empty call ------------------------------
static void Goal_ParallelForEmptyCall(benchmark::State& state) {
  std::vector<double> t;
  const auto body = [](int32_t i) { benchmark::DoNotOptimize(i); };
  for (auto _ : state) t.push_back(Seconds([&] { ParallelFor(0, 1079, body); }));
  state.counters["call_us"] = Median(t) * 1e6;
  state.counters["goal_max_us"] = 20;
}
BENCHMARK(Goal_ParallelForEmptyCall)->Iterations(2001);

#ifdef TALISKOR_BENCH_OPENCV
// ---- Resampling: a turned and scaled copy of a 2000 x 2000 picture --------
namespace {

constexpr int kSide = 2000;
constexpr double kZoom = 1.1, kAngle = 0.3, kCentre = 999.5;

struct TurnedCopy {
  ImageT src, dst;
  cv::Mat cvSrc, cvDst, mapX, mapY;
  std::array<QPointF, 4> corners{QPointF(-500, -500), QPointF(2500, -500), QPointF(2500, 2500), QPointF(-500, 2500)};
  TurnedCopy() {
    src.CreateImage(kSide, kSide);
    dst.CreateImage(kSide, kSide);
    cvSrc.create(kSide, kSide, CV_16UC3);
    for (int y = 0; y < kSide; ++y) {
      auto* row = cvSrc.ptr<cv::Vec3w>(y);
      for (int x = 0; x < kSide; ++x) {
        const int r = (x * 30) & 0xFFFF, g = (y * 30) & 0xFFFF, b = ((x + y) * 15) & 0xFFFF;
        src.SetPoint(x, y, ImageT::RGBPoint(r, g, b));
        row[x] = cv::Vec3w(static_cast<uint16_t>(b), static_cast<uint16_t>(g), static_cast<uint16_t>(r));
      }
    }
    // The same source positions our copy computes, as maps for remap.
    mapX.create(kSide, kSide, CV_32F);
    mapY.create(kSide, kSide, CV_32F);
    const double co = std::cos(kAngle), si = std::sin(kAngle);
    for (int y = 0; y < kSide; ++y) {
      const double yy = (kCentre - y) / kZoom;
      for (int x = 0; x < kSide; ++x) {
        const double xx = (x - kCentre) / kZoom;
        mapX.at<float>(y, x) = static_cast<float>(xx * co + yy * si + kCentre);
        mapY.at<float>(y, x) = static_cast<float>(kCentre - (yy * co - xx * si));
      }
    }
  }
  void Ours(TInterpolationTyp t) {
    _MyPlgBlt_ImageT(src, dst, corners, 0, 0, kZoom, kAngle, kCentre, kCentre, kCentre, kCentre, true, t);
  }
  void Anchor(int cvInterpolation) { cv::remap(cvSrc, cvDst, mapX, mapY, cvInterpolation, cv::BORDER_CONSTANT); }
};

void ResampleGoal(benchmark::State& state, TInterpolationTyp t, int cvInterpolation, bool oneThread) {
  TurnedCopy copy;
  const int threads = oneThread ? 1 : platform::LogicalProcessorCount();
  cv::setNumThreads(threads);
  TParallelForLimit limit(threads);
  Paired(
      state, 1.0, [&] { copy.Ours(t); }, [&] { copy.Anchor(cvInterpolation); });
  state.counters["threads"] = threads;
  cv::setNumThreads(-1);
}

}  // namespace

static void Goal_BilinearTurnedCopy_vs_Remap_OneThread(benchmark::State& s) {
  ResampleGoal(s, _Bilinear, cv::INTER_LINEAR, true);
}
static void Goal_BilinearTurnedCopy_vs_Remap_AllThreads(benchmark::State& s) {
  ResampleGoal(s, _Bilinear, cv::INTER_LINEAR, false);
}
static void Goal_BicubicTurnedCopy_vs_Remap_OneThread(benchmark::State& s) {
  ResampleGoal(s, _Bikubisch, cv::INTER_CUBIC, true);
}
BENCHMARK(Goal_BilinearTurnedCopy_vs_Remap_OneThread)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(Goal_BilinearTurnedCopy_vs_Remap_AllThreads)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(Goal_BicubicTurnedCopy_vs_Remap_OneThread)->Iterations(5)->Unit(benchmark::kMillisecond);

// Moves 64 MB a call (the source read and the destination written once); on
// a quiet machine one thread took 28 ms (2.3 GB/s), all eight 5.6 ms (11 GB/s).
static void Goal_BilinearTurnedCopy_Threads(benchmark::State& state) {
  TurnedCopy copy;
  SpeedUp(
      state, size_t(2) * kSide * kSide * 8, [&] { copy.Ours(_Bilinear); },
      EachOwn<TurnedCopy>([](TurnedCopy& c) { c.Ours(_Bilinear); }));
}
BENCHMARK(Goal_BilinearTurnedCopy_Threads)->Iterations(21)->Unit(benchmark::kMillisecond);

// ---- Demosaicing of a 1920 x 1080 16-bit raw frame, one thread ------------
namespace {

void DemosaicGoal(benchmark::State& state, bool highQuality) {
  const TImageMatrix48 raw = RawFrame(kW, kH);
  TImageMatrix48 frame(&raw);
  cv::Mat cvRaw(kH, kW, CV_16UC1), cvOut;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) cvRaw.at<uint16_t>(y, x) = raw.Cell(x, y).rgbtRed;
  }
  cv::setNumThreads(1);
  TParallelForLimit limit(1);
  std::vector<double> a, b;
  for (auto _ : state) {
    frame.Assign(&raw);  // outside the timing
    a.push_back(Seconds([&] {
      if (highQuality) {
        frame.ConvertBayerRasterToRGB_HQLinear(rtRGGB);
      } else {
        frame.ConvertBayerRasterToRGB_Bilinear(rtRGGB);
      }
    }));
    // OpenCV names the pattern by the second row's start: RGGB is "BayerBG".
    b.push_back(
        Seconds([&] { cv::cvtColor(cvRaw, cvOut, highQuality ? cv::COLOR_BayerBG2BGR_EA : cv::COLOR_BayerBG2BGR); }));
  }
  const double ma = Median(a), mb = Median(b);
  state.counters["ours_ms"] = ma * 1e3;
  state.counters["anchor_ms"] = mb * 1e3;
  state.counters["ratio"] = ma / mb;
  state.counters["goal_max"] = 1.0;
  cv::setNumThreads(-1);
}

}  // namespace

static void Goal_DemosaicBilinear_vs_OpenCVBilinear(benchmark::State& s) { DemosaicGoal(s, false); }
static void Goal_DemosaicHQ_vs_OpenCVEdgeAware(benchmark::State& s) { DemosaicGoal(s, true); }
BENCHMARK(Goal_DemosaicBilinear_vs_OpenCVBilinear)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(Goal_DemosaicHQ_vs_OpenCVEdgeAware)->Iterations(15)->Unit(benchmark::kMillisecond);
#endif

// ---- The batch question as a whole process --------------------------------

namespace {

// Starts the program with its arguments, output to /dev/null, and waits.
bool RunProcess(const std::vector<const char*>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  std::vector<char*> argv;
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  argv.push_back(nullptr);
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

static void Goal_GetCMProcess_vs_QtCoreStart(benchmark::State& state) {
  bool ok = true;
  Paired(
      state, 2.5,
      [&] {
        ok = RunProcess({TALISKOR_BENCH_PROGRAM, "Jupiter", "/GETCM:2024-05-01_21:30:00"}) && ok;
      },
      [&] { ok = RunProcess({TALISKOR_BENCH_QT_CORE_START}) && ok; });
  if (!ok) state.SkipWithError("a process failed");
}
BENCHMARK(Goal_GetCMProcess_vs_QtCoreStart)->Iterations(21)->Unit(benchmark::kMillisecond);

// ---- A selection over 200,000 measurements --------------------------------
// Every record passes, takes an IR shift and a zero-error correction, no
// sorting. Anchor: every record of the same file read once through the record
// file class (the loop of BM_RecordFileScan).
static void Goal_Selection200k_vs_RecordFileScan(benchmark::State& state) {
  constexpr int kRecords = 200000;
  static QTemporaryDir dir;
  const QString mea = dir.filePath(QStringLiteral("obs.mea"));
  if (!QFileInfo::exists(mea))
    BenchWriteMeasurementFile(mea, kRecords, [](int i) { return BenchMeasurement(2455000.5 + i * 1e-3, i * 7.3); });
  TClassConfig config(false, false);
  config.mGlobalData.mApplicationPlanet = _Jupiter;
  TClassConfigSelection& s = *config.Data(_Jupiter).mSelectionConfig;
  s.mMeasurementsFilesDirRelativ_WIDE = ToStoredPath(dir.path());
  s.mSelectionsFileRelativ_WIDE = ToStoredPath(dir.filePath(QStringLiteral("out.wse")));
  s.mData.mWithZeroErrorCorrection = true;
  s.mData.mZeroErrorValue = 0.5;
  auto entry = std::make_unique<TClassSelFilesListElement>();
  entry->mFileType = _ftTaliskorMea;
  entry->mFileName_WIDE = QStringLiteral("obs.mea");
  entry->mData.mUse = true;
  entry->mData.mOfsIR_Deg = 1.5;
  s.mDataFilesList.push_back(std::move(entry));
  int selected = 0;
  Paired(
      state, 4.0,
      [&] {
        TClassSelection engine(config);
        TProgress progress;
        selected = engine.doIt(true, progress).mNumberOfRecords;
      },
      [&] { benchmark::DoNotOptimize(BenchScanMeasurementFile(mea)); });
  if (selected != kRecords) state.SkipWithError("not every record was selected");
}
BENCHMARK(Goal_Selection200k_vs_RecordFileScan)->Iterations(5)->Unit(benchmark::kMillisecond);

#ifdef TALISKOR_BENCH_OPENCV
// ---- Maps: one 1000 x 1000 disc projected into a 2000-pixel-wide map -------
// Anchor: cv::remap (bicubic) of the same output from the same source
// positions, precomputed. Ours computes every position per pixel, then reads,
// tones and weights the sample into the stack.
namespace {

struct MapProjectionWork {
  static constexpr int kSource = 1000, kMapWidth = 2000;
  ImageT src;
  cv::Mat cvSrc, cvDst, mapX, mapY;
  TClassConfigImageMeasurement ims{_Jupiter};
  std::unique_ptr<TMapPixelGrid> grid;
  std::unique_ptr<TImageStack> stack;
  QImage mask;
  std::vector<uint16_t> tone = MakeToneTable(1.0, 1.0, 0);
  TEntryProjection e;

  explicit MapProjectionWork(TMapProjection projection) {
    src.CreateImage(kSource, kSource);
    cvSrc.create(kSource, kSource, CV_16UC3);
    for (int y = 0; y < kSource; ++y) {
      auto* row = cvSrc.ptr<cv::Vec3w>(y);
      for (int x = 0; x < kSource; ++x) {
        const int r = (x * 60) & 0xFFFF, g = (y * 60) & 0xFFFF, b = ((x + y) * 30) & 0xFFFF;
        src.SetPoint(x, y, ImageT::RGBPoint(r, g, b));
        row[x] = cv::Vec3w(uint16_t(b), uint16_t(g), uint16_t(r));
      }
    }
    ims.mData.mUmrandung_xOrg = ims.mData.mUmrandung_yOrg = 499.5;
    ims.mData.mUmrandung_rOrg = 480;
    ims.mData.mUmrandung_RotWinkelInRad = 0.2;
    TMapParameters p;
    p.projection = projection;
    p.latitudeType = _ML_Planetographisch;
    p.planet = _Jupiter;
    p.k = 1 / 1.069375;
    const bool polar = projection == _MP_Polarprojektion || projection == _MP_StereographischePolarprojektion;
    const int width = polar ? kSource + 1 : kMapWidth;
    const int height = projection == _MP_QuadratischePlattkarte ? width / 2
                       : polar                                  ? width
                                                                : int(std::lround(width / 1.069375 / M_PI));
    p.width = width - 1;
    p.height = height - 1;
    grid = std::make_unique<TMapPixelGrid>(p, width, height);
    stack = std::make_unique<TImageStack>(width, height);
    mask = QImage(width, height, QImage::Format_RGB888);
    e.image = &src;
    e.frame = TDiscToImage::Of(ims);
    e.planet = _Jupiter;
    e.sinD = std::sin(0.05), e.cosD = std::cos(0.05);
    e.cmImage = e.cmMap = 200;
    e.latitude = TLatitudeWindow::Make(-90, 90, 0);
    e.longitude = TLongitudeWindow::Make(110, 290, 10, false);
    e.tone = tone.data();
    // The same source positions for the anchor; -1 (outside) where ours skips.
    mapX.create(height, width, CV_32F);
    mapY.create(height, width, CV_32F);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        double l = 0, b = 0, px = -1, py = -1;
        if (GetPlanetographicCoordinates(x, y, p, l, b) && e.longitude.Weight(l) >= 0) {
          double dx, dy, dz;
          LonLatToDiskVector(l, e.cmImage, b, p.k, dx, dy, dz, false, 0.05);
          if (dz >= 0) e.frame.Apply(dx, dy, px, py);
        }
        mapX.at<float>(y, x) = float(px);
        mapY.at<float>(y, x) = float(py);
      }
  }
  void Ours() { ProjectEntry(*grid, e, *stack, mask, 0, 0, {}); }
  void Anchor() { cv::remap(cvSrc, cvDst, mapX, mapY, cv::INTER_CUBIC, cv::BORDER_CONSTANT); }
};

void MapGoal(benchmark::State& state, TMapProjection projection, double goal) {
  MapProjectionWork work(projection);
  cv::setNumThreads(1);
  TParallelForLimit limit(1);
  Paired(
      state, goal, [&] { work.Ours(); }, [&] { work.Anchor(); });
  cv::setNumThreads(-1);
}

}  // namespace

static void Goal_MapEquirectangular_vs_RemapCubic_OneThread(benchmark::State& s) {
  MapGoal(s, _MP_QuadratischePlattkarte, 1.5);
}
static void Goal_MapCylindrical_vs_RemapCubic_OneThread(benchmark::State& s) {
  MapGoal(s, _MP_Zylinderprojektion, 1.5);
}
static void Goal_MapPolar_vs_RemapCubic_OneThread(benchmark::State& s) { MapGoal(s, _MP_Polarprojektion, 2.5); }
static void Goal_MapSimplePolar_vs_RemapCubic_OneThread(benchmark::State& s) {
  MapGoal(s, _MP_StereographischePolarprojektion, 2.5);
}
BENCHMARK(Goal_MapEquirectangular_vs_RemapCubic_OneThread)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(Goal_MapCylindrical_vs_RemapCubic_OneThread)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(Goal_MapPolar_vs_RemapCubic_OneThread)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(Goal_MapSimplePolar_vs_RemapCubic_OneThread)->Iterations(7)->Unit(benchmark::kMillisecond);

// Moves 136 MB a call (the source read about once, the stack cells read and
// written once); on a quiet machine one thread took 44 or 66 ms (two levels
// from run to run with the code unchanged), all eight 9-11 ms.
static void Goal_MapEquirectangular_Threads(benchmark::State& state) {
  MapProjectionWork work(_MP_QuadratischePlattkarte);
  SpeedUp(
      state,
      size_t(MapProjectionWork::kSource) * MapProjectionWork::kSource * 8 +
          size_t(2) * work.stack->mMatrix.size() * sizeof(TInt64RGBA),
      [&] { work.Ours(); },
      EachOwn<MapProjectionWork>([](MapProjectionWork& w) { w.Ours(); }, _MP_QuadratischePlattkarte));
}
BENCHMARK(Goal_MapEquirectangular_Threads)->Iterations(15)->Unit(benchmark::kMillisecond);

// ---- Disc corrections of a disc of radius 500 ------------------------------
// Anchors: a bilinear remap (Lambert's three passes) and a box filter with the
// flattening's window (the flattening: box mean and two scans), both of the
// disc's rectangle, each into a fresh image as ours makes one.
namespace {

struct DiscCorrectionWork {
  static constexpr int kSide = 1010;
  ImageT src;
  cv::Mat cvSrc, cvDst, mapX, mapY;
  ParamT param;
  TClassConfig config{false, false};
  std::unique_ptr<TClassEphem> ephem = std::make_unique<TClassEphem>(_Mars, 2460000.5, 15, 50, _PlanetEarth, true);
  std::unique_ptr<TClassMapComputation> engine;
  DiscCorrectionWork() {
    config.mGlobalData.mApplicationPlanet = _Mars;
    engine = std::make_unique<TClassMapComputation>(config, nullptr);
    src.CreateImage(kSide, kSide);
    cvSrc.create(kSide, kSide, CV_16UC3);
    mapX.create(kSide, kSide, CV_32F);
    mapY.create(kSide, kSide, CV_32F);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const int v = std::hypot(x - 504.5, y - 504.5) < 500 ? 20000 + ((x * 7 + y * 13) & 0x3FFF) : 1000;
        src.SetPoint(x, y, ImageT::RGBPoint(v, v, v));
        cvSrc.at<cv::Vec3w>(y, x) = cv::Vec3w(uint16_t(v), uint16_t(v), uint16_t(v));
        mapX.at<float>(y, x) = float(x + 0.3);
        mapY.at<float>(y, x) = float(y + 0.6);
      }
    param.mX0 = param.mY0 = 504.5;
    param.mR0 = 500;
    param.mQ = 1 / 1.0059209;
    param.mShadCorr = true;
    param.mShadMasz = 1.0;
    param.mPwDeg = 30;
  }
};

void DiscCorrectionGoal(benchmark::State& state, bool lambert) {
  DiscCorrectionWork work;
  cv::setNumThreads(1);
  TParallelForLimit limit(1);
  const int window = 2 * BoxHalfSize(500, 0.2) + 1;
  Paired(
      state, 4.0,
      [&] {
        auto out =
            lambert ? work.engine->GetShadingkorrekturNachLambert(&work.src, work.param, _Mars, _Farbbild, *work.ephem)
                    : work.engine->Helligkeitsanpassung(&work.src, work.param, _Mars, _Farbbild, 0.2, 1.0);
        benchmark::DoNotOptimize(out);
      },
      [&] {
        // Ours returns a fresh image of 8 bytes a pixel, taken from calloc:
        // the anchor writes into one made the same way (its rows 8 bytes a
        // pixel apart), so that both pay for fresh pages alike.
        const size_t stride = size_t(DiscCorrectionWork::kSide) * 8;
        void* block = std::calloc(DiscCorrectionWork::kSide, stride);
        cv::Mat out(DiscCorrectionWork::kSide, DiscCorrectionWork::kSide, CV_16UC3, block, stride);
        if (lambert)
          cv::remap(work.cvSrc, out, work.mapX, work.mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT);
        else
          cv::boxFilter(work.cvSrc, out, -1, cv::Size(window, window));
        benchmark::DoNotOptimize(out.data);
        if (out.data != block) state.SkipWithError("the anchor left its output");
        std::free(block);
      });
  cv::setNumThreads(-1);
}

}  // namespace

static void Goal_LambertCorrection_vs_RemapLinear_OneThread(benchmark::State& s) { DiscCorrectionGoal(s, true); }
static void Goal_Flattening_vs_BoxFilter_OneThread(benchmark::State& s) { DiscCorrectionGoal(s, false); }
BENCHMARK(Goal_LambertCorrection_vs_RemapLinear_OneThread)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(Goal_Flattening_vs_BoxFilter_OneThread)->Iterations(7)->Unit(benchmark::kMillisecond);
#endif

// ---------------------------------------------------------------- PERIOD export

#include "charts/period/period_export.h"
#include "records/single_drift_file.h"

namespace {

// 100,000 selection positions over 100 days and 1,000 drifts of 0.1 day
// each, in date order, so that a search from the first drift would pass 500
// of them per position on average.
struct PeriodExportWork {
  static constexpr int kPositions = 100000;
  static constexpr int kDrifts = 1000;
  static constexpr double kJ0 = 2460000.5;
  QString sources = BenchRecordDir().filePath(QStringLiteral("period.wse"));
  QString drifts = BenchRecordDir().filePath(QStringLiteral("period.sdf"));
  QString output = BenchRecordDir().filePath(QStringLiteral("period.dat"));

  PeriodExportWork() {
    if (!QFileInfo::exists(sources)) {
      TClassObjectFileWSE file(_Jupiter, sources, false, true, false);
      file.OpenObjectFile();
      for (int i = 0; i < kPositions; ++i)
        file.AppendObjectPositionMEA(BenchMeasurement(kJ0 + 100.0 * i / kPositions, 7.0 * i), QStringLiteral("BEN"));
      file.CloseObjectFile();
    }
    if (!QFileInfo::exists(drifts)) {
      TClassSingleDriftFile file(_Jupiter, drifts, false, true);
      file.OpenSingleDriftFileForWrite();
      for (int i = 0; i < kDrifts; ++i) {
        TClassClipboardDriftData d(_Jupiter);
        const double from = kJ0 + 0.1 * i;
        d.setLongDrift(QStringLiteral("RP SPOT"), QStringLiteral("E1"), from, from, from + 0.1, i, -0.5, 2, 0, 0,
                       QStringLiteral("bench"), 2);
        file.AppendSingleDriftRecord(d);
      }
      file.CloseSingleDriftFile();
    }
  }

  // The anchor: every position read once through the file class.
  int ReadPositions() const {
    TClassObjectFileWSE file(_Jupiter, sources, true, false, false);
    file.OpenObjectFileForRead();
    int n = 0;
    TClassObjectFileAbstract::TNextRecord next = TClassObjectFileAbstract::TNextRecord::kRecord;
    for (;;) {
      const auto r = file.ReadNextRecord(next);
      if (next == TClassObjectFileAbstract::TNextRecord::kEnd) break;
      n += r != nullptr;
    }
    file.CloseObjectFile();
    return n;
  }
};

}  // namespace

// The whole export (drifts read once and indexed, every position matched,
// the file written under a temporary name) against reading the positions alone.
static void Goal_PeriodExport_vs_ReadingPositions(benchmark::State& state) {
  PeriodExportWork work;
  int written = 0, read = 0;
  Paired(
      state, 2.0,
      [&] {
        TClassPeriodExport exporter(_Jupiter, _TimeLongitude);
        exporter.LoadDrifts(work.drifts);
        TProgress progress;
        written = exporter.Run({work.sources}, work.output, progress).mWritten;
      },
      [&] { read = work.ReadPositions(); });
  state.counters["positions"] = read;
  state.counters["written"] = written;
}
BENCHMARK(Goal_PeriodExport_vs_ReadingPositions)->Iterations(7)->Unit(benchmark::kMillisecond);

#ifdef TALISKOR_BENCH_OPENCV
// ---- De-rotation: one measured Jupiter image into a 2000 x 2000 stack ------
namespace {

struct DeRotationWork {
  QTemporaryDir dir;
  TClassConfig config{false, false};
  TProgress progress;
  std::unique_ptr<TClassDeRotationOfImages> engine;
  DeRotationWork() {
    config.mGlobalData.mApplicationPlanet = _Jupiter;
    config.SetDataPath(dir.path());
    TClassConfigDeRotationOfImages& s = *config.Data(_Jupiter).mDeRotationOfImagesConfig;
    s.ResetData();
    s.mData.mImageSizeInPixel = 2000;
    s.mReferenceSystem = 2;
    const double jd = 2460000.5;
    TClassConfigImageMeasurement ims(_Jupiter);
    ims.mData.mPlanet = _Jupiter, ims.mData.mJD = jd, ims.mData.mGLongDeg = 15, ims.mData.mGLatDeg = 50;
    ims.mData.mUmrandung_xOrg = ims.mData.mUmrandung_yOrg = 499.5, ims.mData.mUmrandung_rOrg = 450;
    QImage picture(1000, 1000, QImage::Format_RGB888);
    for (int y = 0; y < 1000; ++y)
      for (int x = 0; x < 1000; ++x) {
        const int v = std::hypot(x - 499.5, (y - 499.5) * 1.07) < 450 ? 120 + ((x * 7 + y * 13) & 63) : 8;
        picture.setPixel(x, y, qRgb(v, v, v));
      }
    const QString image = dir.path() + QStringLiteral("/jupiter.bmp"),
                  name = dir.path() + QStringLiteral("/jupiter.ims");
    picture.save(image);
    ims.mImageFileNameRelative_WIDE = ToStoredPath(image);
    ims.SaveData(name);
    auto e = std::make_unique<TClassDeRotationOfImagesListElement>();
    e->mImageMeasurementSettingsFileRelativ_WIDE = ToStoredPath(name);
    s.mImageMeasurementList.push_back(std::move(e));
    // Ten minutes later: a turn of about 6 degrees.
    s.mJDRef = jd + 10 / 1440.0;
    engine = std::make_unique<TClassDeRotationOfImages>(config, progress);
    engine->calculateImageDescriptionRecord();
  }
  void Run() {
    std::unique_ptr<ImageT> image;
    std::unique_ptr<TFITSImage> fits;
    QString ret;
    engine->computeDerotatedImage(image, fits, false, false, 0, ret);
    benchmark::DoNotOptimize(image);
  }
};

}  // namespace

static void Goal_DeRotation_vs_RemapCubic_OneThread(benchmark::State& state) {
  DeRotationWork work;
  TurnedCopy copy;
  cv::setNumThreads(1);
  TParallelForLimit limit(1);
  Paired(
      state, 4.0, [&] { work.Run(); }, [&] { copy.Anchor(cv::INTER_CUBIC); });
  cv::setNumThreads(-1);
}
BENCHMARK(Goal_DeRotation_vs_RemapCubic_OneThread)->Iterations(5)->Unit(benchmark::kMillisecond);

// Moves 160 MB a call (the destination, 8 bytes a pixel, and the stack, 32,
// of 2000 x 2000 written once, the stack's pages fresh from the kernel,
// besides the 1000 x 1000 source); on a quiet machine one thread took
// 343 ms, all eight 60 ms.
static void Goal_DeRotation_Threads(benchmark::State& state) {
  DeRotationWork work;
  SpeedUp(
      state, size_t(2000) * 2000 * (8 + 32), [&] { work.Run(); },
      EachOwn<DeRotationWork>([](DeRotationWork& w) { w.Run(); }));
}
BENCHMARK(Goal_DeRotation_Threads)->Iterations(9)->Unit(benchmark::kMillisecond);
#endif

// ---- Longitude shifts: 20,000 Jupiter timings of 50 observers over ten
// years, the default grid of 250 trial shifts, one thread. Anchor: a plain
// loop doing as many trial updates as the computation counted, each
// sum[k] += w * (v - max + k * step) into double accumulators.
namespace {

void WriteShiftInput(const QString& path) {
  std::mt19937 random(55);
  std::uniform_real_distribution<double> day(0.0, 3652.0), noise(-1.0, 1.0);
  std::vector<TClassObjectPositionSelection> records;
  records.reserve(20000);
  for (int i = 0; i < 20000; ++i) {
    const int observer = i % 50;
    TClassObjectPositionCentralMeridianTiming t(_Jupiter);
    t.mData.mObjectCode.SetText(QStringLiteral("RS GRS"));
    t.mData.mRegionCode.SetText(QStringLiteral("S3"));
    t.mData.mErrLong = 0.5f;
    t.mData.mOrientation = _SR;
    t.SetJulianDate(2455000.5 + day(random));
    const double longitude = 100.0 + 0.5 * (observer % 9 - 4) + noise(random);
    for (int s = 1; s <= 3; ++s) t.SetLongitudeInSystem(s, longitude, true);
    records.push_back(SelectionFromTiming(_Jupiter, t, QStringLiteral("O%1").arg(observer, 2, 10, QLatin1Char('0'))));
  }
  TClassObjectFileWSE file(_Jupiter, path, false, true, false);
  if (!file.OpenObjectFile()) return;
  std::vector<const TClassObjectPositionAbstract*> block;
  for (const auto& r : records) block.push_back(&r);
  file.AppendObjects(block);
  file.WriteFileData();
  file.SetChangedFlag(false);
  file.CloseObjectFile();
}

double PlainTrialUpdates(int64_t updates, int trials, double maxShift, double step) {
  std::vector<double> sum(size_t(trials), 0.0);
  std::vector<float> values(4096), weights(4096);
  for (size_t i = 0; i < values.size(); ++i) values[i] = float(i % 97) * 0.1f, weights[i] = 1.0f + float(i % 5);
  const int64_t rows = updates / trials;
  for (int64_t r = 0; r < rows; ++r) {
    const double v = values[size_t(r & 4095)], w = weights[size_t(r & 4095)];
    for (int k = 0; k < trials; ++k) sum[size_t(k)] += w * (v - maxShift + k * step);
  }
  benchmark::DoNotOptimize(sum.data());
  return sum[0];
}

}  // namespace

static void Goal_LongitudeShifts20k_vs_PlainTrialLoop(benchmark::State& state) {
  static QTemporaryDir dir;
  const QString input = dir.filePath(QStringLiteral("in.wse"));
  if (!QFileInfo::exists(input)) WriteShiftInput(input);
  TClassConfig config(false, false);
  config.mGlobalData.mApplicationPlanet = _Jupiter;
  TClassConfigErrorComputation& s = *config.Data(_Jupiter).mErrorComputationConfig;
  s.mSelectionsFilesDirRelativ_WIDE = ToStoredPath(dir.path());
  s.mErrorComputationFileRelativ_WIDE = ToStoredPath(dir.filePath(QStringLiteral("out.wed")));
  s.mData.mStandardClass = QStringLiteral("O00");
  s.mData.mStandardClassOrie = _SR;
  auto entry = std::make_unique<TClassWEDFilesListElement>();
  entry->mFileType = _ftTaliskorWse;
  entry->mFileName_WIDE = QStringLiteral("in.wse");
  entry->mUse = true;
  s.mDataFilesList.push_back(std::move(entry));
  TClassErrorComputation engine(config);
  auto run = [&] {
    TProgress progress;
    return engine.doIt(true, progress).mStatus == TAveragesResult::kDone;
  };
  if (!run()) {
    state.SkipWithError("the longitude-shift computation failed");
    return;
  }
  const int64_t updates = engine.GetNumberOfTrialUpdates();
  const int trials = NumberOfTrialShifts(s.mData.mMaxShiftInDeg, s.mData.mStepInDeg);
  Paired(
      state, 2.0, [&] { benchmark::DoNotOptimize(run()); },
      [&] {
        benchmark::DoNotOptimize(PlainTrialUpdates(updates, trials, s.mData.mMaxShiftInDeg, s.mData.mStepInDeg));
      });
  state.counters["trial_updates"] = double(updates);
}
BENCHMARK(Goal_LongitudeShifts20k_vs_PlainTrialLoop)->Iterations(3)->Unit(benchmark::kMillisecond);

// The drift extraction's profile comparison with its defaults (0.1 degree
// samples, N 3600, and the 180-degree search S 1800: 1.3e7 pairs) against
// OpenCV's L1 norm of the same two float vectors once per shift, one thread.
// The profiles have a gap, as a longitude window or a moon leaves one.

namespace {

struct ProfilePair {
  static constexpr int kN = 3600, kS = 1800;
  std::vector<int32_t> p1, p2;
  ProfilePair() : p1(kN + 1), p2(kN + 1) {
    for (int i = 0; i <= kN; ++i) {
      const double x = i * 2 * M_PI / kN, y = (i - 37) * 2 * M_PI / kN;
      p1[size_t(i)] = int32_t(30000 + 9000 * std::sin(3 * x) + 6000 * std::sin(7 * x) + ((i * 7919) & 1023));
      p2[size_t(i)] = int32_t(30000 + 9000 * std::sin(3 * y) + 6000 * std::sin(7 * y) + ((i * 104729) & 1023));
    }
    for (int i = 1000; i < 1300; ++i) p2[size_t(i)] = -1;
  }
};

}  // namespace

#ifdef TALISKOR_BENCH_OPENCV
static void Goal_MatchProfiles_vs_NormL1_OneThread(benchmark::State& state) {
  ProfilePair pair;
  constexpr int N = ProfilePair::kN, S = ProfilePair::kS;
  TProfileMatcher matcher;
  TParallelForLimit limit(1);
  cv::setNumThreads(1);
  cv::Mat a(1, N + 1, CV_32F), b(1, N + 1 + 2 * S, CV_32F);
  for (int i = 0; i <= N; ++i) a.at<float>(0, i) = float(pair.p1[size_t(i)]);
  for (int k = 0; k < N + 1 + 2 * S; ++k) b.at<float>(0, k) = float(pair.p2[size_t((k - S + 2 * N) % N)]);
  Paired(
      state, 2.0,
      [&] {
        const TProfileMatchResult r = matcher.MatchProfiles(pair.p1.data(), pair.p2.data(), S, N, 3.0, 25, 300);
        benchmark::DoNotOptimize(r);
      },
      [&] {
        double sum = 0;
        for (int j = 0; j <= 2 * S; ++j) sum += cv::norm(a, b.colRange(j, j + N + 1), cv::NORM_L1);
        benchmark::DoNotOptimize(sum);
      });
  cv::setNumThreads(-1);
}
BENCHMARK(Goal_MatchProfiles_vs_NormL1_OneThread)->Iterations(9)->Unit(benchmark::kMillisecond);
#endif

namespace {

constexpr int kLatitudes = 64;

// The latitudes of a run go through the parallel loop, one comparison each.
void MatchLatitudes(const ProfilePair& pair) {
  ParallelForPieces(0, kLatitudes - 1, 1, [&](int32_t) {
    thread_local TProfileMatcher matcher;
    const TProfileMatchResult r =
        matcher.MatchProfiles(pair.p1.data(), pair.p2.data(), ProfilePair::kS, ProfilePair::kN, 3.0, 25, 300);
    benchmark::DoNotOptimize(r);
  });
}

}  // namespace

// Bound by arithmetic (two 14 KB profiles per latitude, 1.3e7 pairs
// compared). Its one-thread time has two levels on a shared machine (176 or
// 229 ms), so each side counts at its lowest quartile of enough rounds for
// two runs to agree. 64 latitudes give each of eight threads eight pieces of
// 2.7 ms, so one slower processor ends the call a piece late.
static void Goal_MatchProfiles_Latitudes_Threads(benchmark::State& state) {
  ProfilePair pair;
  SpeedUp(
      state, size_t(kLatitudes) * 2 * (ProfilePair::kN + 1) * sizeof(int32_t), [&] { MatchLatitudes(pair); },
      EachOwn<ProfilePair>([](ProfilePair& p) { MatchLatitudes(p); }));
}
BENCHMARK(Goal_MatchProfiles_Latitudes_Threads)->Iterations(15)->Unit(benchmark::kMillisecond);
