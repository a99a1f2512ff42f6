// The colour-frame and video de-rotation. Video: a 1000-frame 640 x 480 8-bit mono SER
// with a 200-pixel Jupiter disc de-rotated into a SER and a stack, timed
// against reading the same SER once (frames decoded into one reused matrix),
// on one thread and on all. Colour frames: four 2000 x 2000 frames composed,
// timed against one bicubic remap of that size.

#include "bench_paired.h"
#include "bench_threads.h"

#include "base/paths.h"
#include "base/progress.h"
#include "derotation/derotation_of_video_streams.h"
#include "imaging/image_matrix48.h"
#include "imaging/ser_file.h"
#include "numerics/julian_date.h"
#include "numerics/parallel_for.h"
#include "platform/process_info.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_derotation_of_video_streams.h"

#include <QTemporaryDir>

#include <atomic>
#include <cmath>

namespace {

constexpr int kW = 640, kH = 480, kFrames = 1000;
constexpr double kRadius = 100;

struct JupiterVideo {
  QTemporaryDir dir;
  QString name = dir.filePath(QStringLiteral("capture.ser"));
  TClassConfig config{false, false};
  const double from = DateTimeToJD(2023, 1, 5, 20, 0, false);
  const int frames;

  explicit JupiterVideo(int frameCount = kFrames) : frames(frameCount) {
    TSER_Header header = MakeSERHeader();
    header.mImageWidth = kW, header.mImageHeight = kH, header.mPixelDepth = 8;
    TClassSERFile out(name);
    out.OpenForWrite(header);
    TImageMatrix48 frame(kW, kH, TRGBTriple48{1000, 1000, 1000, 65535});
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const double dx = x - kW / 2.0, dy = (y - kH / 2.0) * 1.07;
        if (dx * dx + dy * dy > kRadius * kRadius) continue;
        const auto v = uint16_t(30000 + 8000 * std::sin(x * 0.2) * std::cos(y * 0.13));
        frame.SetPoint(x, y, TRGBTriple48{v, v, v, 65535});
      }
    for (int i = 0; i < frames; ++i) out.WriteFrame(&frame, 0, ctALL);
    out.Close();

    config.mGlobalData.mApplicationPlanet = _Jupiter;
    config.SetDataPath(dir.path());
    TClassConfigImageMeasurement ims(_Jupiter);
    ims.mData.mPlanet = _Jupiter, ims.mData.mJD = from + 5 / 1440.0;
    ims.mData.mGLongDeg = 15, ims.mData.mGLatDeg = 50;
    ims.mData.mUmrandung_xOrg = kW / 2.0, ims.mData.mUmrandung_yOrg = kH / 2.0;
    ims.mData.mUmrandung_rOrg = kRadius, ims.mData.mUmrandung_Aspekt = 1;
    ims.SaveData(dir.filePath(QStringLiteral("capture.ims")));
    TClassConfigDeRotationOfVideoStreams& s = *config.Data(_Jupiter).mDeRotationOfVideoStreamsConfig;
    s.ResetData();
    s.mData.mSourceVideoFromJD = from, s.mData.mSourceVideoToJD = from + 10 / 1440.0;
    s.mData.mDeRotationOutputType = _drStackedImage_and_Video;
    s.mData.mReferenceSystem = 2;
    s.mSourceVideoFileNameRelativ_WIDE = ToStoredPath(name);
    s.mSourceImageMesurementSettigsFileNameRelativ_WIDE = ToStoredPath(dir.filePath(QStringLiteral("capture.ims")));
    s.mDestinationDirRelativ_WIDE = ToStoredPath(dir.path());
  }

  void DeRotate(int threads) {
    TProgress progress;
    TClassDeRotationOfVideoStreams engine(config, nullptr, progress);
    std::atomic<int> n{threads};
    QString ret;
    TParallelForLimit limit(threads);
    engine.doIt(false, n, true, ret);
  }
  void ReadOnce() {
    TClassSERFile ser(name);
    ser.OpenForRead();
    TImageMatrix48 frame(0, 0, TRGBTriple48{});
    for (int i = 0; i < frames; ++i) benchmark::DoNotOptimize(ser.ReadFrame(frame));
  }
};

}  // namespace

// Per thread the run may take 200 times the reading of the video.
static void Goal_VideoDeRotationPerThread_vs_SerRead(benchmark::State& state) {
  JupiterVideo video;
  Paired(
      state, 200.0, [&] { video.DeRotate(1); }, [&] { video.ReadOnce(); });
}
BENCHMARK(Goal_VideoDeRotationPerThread_vs_SerRead)->Iterations(3)->Unit(benchmark::kMillisecond);

// All processors (at most 8) against one. Per frame a worker reads the SER
// frame (1 byte a pixel), writes the 48-bit frame and reads it for the centre
// and the stack (8 bytes a pixel each), reads and writes its stack's 32-byte
// sums and writes the video's frame (1): 90 bytes a pixel, 27.6 MB a frame,
// 27.6 GB a call. The band copy beside it is of the bytes all workers touch
// while each works on one frame. One thread took 10.7 ms a frame (2.6 GB/s)
// on a machine busy with other builds. The independent copies de-rotate an
// eighth of the video each (the same frames, the same span of time), so
// that a round of them takes no longer than the one-thread run.
static void Goal_VideoDeRotationThreads(benchmark::State& state) {
  JupiterVideo video;
  const int all = std::min(8, platform::LogicalProcessorCount());
  constexpr size_t kFrameTraffic = size_t(kW) * kH * 90;
  constexpr int kCopyFrames = kFrames / 8;
  TCopyWork copies = EachOwn<JupiterVideo>([](JupiterVideo& v) { v.DeRotate(1); }, kCopyFrames);
  copies.share = double(kCopyFrames) / kFrames;
  ThreadRoundsWithCopy(
      state, kFrameTraffic * kFrames, all, [&] { video.DeRotate(1); }, [&] { video.DeRotate(all); }, copies,
      kFrameTraffic * size_t(all));
}
BENCHMARK(Goal_VideoDeRotationThreads)->Iterations(3)->Unit(benchmark::kMillisecond);

#ifdef TALISKOR_BENCH_OPENCV
#include "derotation/derotation_of_rgb_frames.h"
#include "imaging/image_loading.h"
#include "imaging/image_t.h"
#include "maps/quiet_image_services.h"
#include "settings/config_derotation_of_rgb_frames.h"

#include <QImage>
#include <QRgba64>

#include <opencv2/imgproc.hpp>

namespace {

constexpr int kSide = 2000;

// Red, green, blue and luminance frames of a 1800-pixel Jupiter disc, a
// minute apart, composed into a 2000 x 2000 colour image.
struct ColourFrames {
  QTemporaryDir dir;
  TClassConfig config{false, false};
  cv::Mat cvSrc, cvDst, mapX, mapY;

  ColourFrames() {
    const double from = DateTimeToJD(2023, 1, 5, 20, 0, false);
    config.mGlobalData.mApplicationPlanet = _Jupiter;
    config.SetDataPath(dir.path());
    TClassConfigDeRotationOfRGBFrames& s = *config.Data(_Jupiter).mDeRotationOfRGBFramesConfig;
    s.ResetData();
    s.mData.mImageSizeInPixel = kSide;
    s.mReferenceSystem = 2;
    QString* names[] = {&s.mRedChannelImageMeasurementSettingsFileRelativ_WIDE,
                        &s.mGreenChannelImageMeasurementSettingsFileRelativ_WIDE,
                        &s.mBlueChannelImageMeasurementSettingsFileRelativ_WIDE,
                        &s.mLuminChannelImageMeasurementSettingsFileRelativ_WIDE};
    QImage picture(kSide, kSide, QImage::Format_RGBX64);
    for (int y = 0; y < kSide; ++y) {
      auto* row = reinterpret_cast<QRgba64*>(picture.scanLine(y));
      for (int x = 0; x < kSide; ++x) {
        const double dx = x - kSide / 2.0, dy = (y - kSide / 2.0) * 1.07;
        const auto v = quint16(dx * dx + dy * dy > 900.0 * 900.0 ? 1000 : 30000 + 8000 * std::sin(x * 0.02));
        row[x] = QRgba64::fromRgba64(v, v, v, 65535);
      }
    }
    for (int c = 0; c < 4; ++c) {
      const QString base = dir.filePath(QStringLiteral("frame%1").arg(c));
      picture.save(base + QStringLiteral(".png"));
      TClassConfigImageMeasurement ims(_Jupiter);
      ims.mData.mPlanet = _Jupiter, ims.mData.mJD = from + c / 1440.0;
      ims.mData.mGLongDeg = 15, ims.mData.mGLatDeg = 50;
      ims.mData.mUmrandung_xOrg = ims.mData.mUmrandung_yOrg = kSide / 2.0 - 0.5;
      ims.mData.mUmrandung_rOrg = 900, ims.mData.mUmrandung_Aspekt = 1;
      ims.mImageFileNameRelative_WIDE = ToStoredPath(base + QStringLiteral(".png"));
      ims.SaveData(base + QStringLiteral(".ims"));
      *names[c] = ToStoredPath(base + QStringLiteral(".ims"));
    }
    cvSrc = cv::Mat(kSide, kSide, CV_16UC3, cv::Scalar(1000, 2000, 3000));
    mapX.create(kSide, kSide, CV_32F);
    mapY.create(kSide, kSide, CV_32F);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        mapX.at<float>(y, x) = float(x * 0.999 + 0.7);
        mapY.at<float>(y, x) = float(y * 0.999 + 0.3);
      }
  }
  // Reading the four frames as the composition does: the part of its time
  // that is the image files' decoding, not the composition.
  void LoadOnly() {
    TQuietImageServices services(config, nullptr);
    for (int c = 0; c < 4; ++c) {
      ImageT image;
      QString name = dir.filePath(QStringLiteral("frame%1.png").arg(c));
      bool isMono = false, is8Bit = false, cancel = false;
      LoadImage(image, name, dir.path(), _Red_Channel, nullptr, isMono, is8Bit, &services, cancel, false);
      benchmark::DoNotOptimize(image.Width());
    }
  }
  // The whole run; composeSeconds receives the composition's part of it.
  void Run(double& composeSeconds) {
    TProgress progress;
    TClassDeRotationOfRGBFrames engine(config, progress);
    engine.calculateImageDescriptionRecord();
    std::unique_ptr<ImageT> image;
    QString ret;
    engine.computeDerotatedImage(image, ret);
    composeSeconds = engine.LastComposeSeconds();
  }
};

}  // namespace

// Per thread, four frames composed within 12 times one bicubic remap.
static void Goal_RGBComposition_vs_RemapCubic_OneThread(benchmark::State& state) {
  ColourFrames frames;
  cv::setNumThreads(1);
  TParallelForLimit limit(1);
  // The goal is the composition of four frames already in memory; the whole
  // run also reads the four PNG files (their decoding alone is several
  // remaps and no composition can shorten it) and measures each frame's
  // background and mean brightness: reported apart.
  std::vector<double> anchor, ours, whole, load;
  for (auto _ : state) {
    anchor.push_back(Seconds([&] {
      cv::remap(frames.cvSrc, frames.cvDst, frames.mapX, frames.mapY, cv::INTER_CUBIC, cv::BORDER_CONSTANT);
    }));
    double compose = 0;
    whole.push_back(Seconds([&] { frames.Run(compose); }));
    ours.push_back(compose);
    load.push_back(Seconds([&] { frames.LoadOnly(); }));
  }
  const double ma = Median(anchor) * 1e3, mo = Median(ours) * 1e3, mw = Median(whole) * 1e3;
  state.counters["anchor_ms"] = ma;
  state.counters["ours_ms"] = mo;
  state.counters["whole_run_ms"] = mw;
  state.counters["load_ms"] = Median(load) * 1e3;
  state.counters["ratio"] = ma > 0 ? mo / ma : 0;
  state.counters["ratio_whole_run"] = ma > 0 ? mw / ma : 0;
  state.counters["goal_max"] = 12;
  cv::setNumThreads(-1);
}
BENCHMARK(Goal_RGBComposition_vs_RemapCubic_OneThread)->Iterations(3)->Unit(benchmark::kMillisecond);
#endif
