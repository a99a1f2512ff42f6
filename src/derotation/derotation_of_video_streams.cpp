#include "derotation/derotation_of_video_streams.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/map_projection.h"
#include "astro/planet_constants.h"
#include "astro/reference_drift.h"
#include "base/paths.h"
#include "base/progress.h"
#include "base/safe_file.h"
#include "base/text_format.h"
#include "derotation/derotation_pixels.h"
#include "derotation/video_run.h"
#include "imaging/avi_reader.h"
#include "imaging/avi_writer.h"
#include "imaging/fits_file.h"
#include "imaging/freeimage_support.h"
#include "imaging/image_io.h"
#include "imaging/image_matrix48.h"
#include "imaging/image_stack.h"
#include "imaging/image_stack_fits.h"
#include "imaging/image_t.h"
#include "imaging/ser_file.h"
#include "imgproc/planet_centre.h"
#include "maps/quiet_image_services.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/ellipse.h"
#include "numerics/parallel_for.h"
#include "platform/process_info.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_derotation_of_video_streams.h"
#include "base/mru_list.h"

#include <FreeImage.h>

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace {
constexpr int kMaxSlots = 128;
// Planetographic latitudes -90.0 .. +90.0 in tenths of a degree.
constexpr int kDriftRows = 1801;

// The first zonal drift (relative to system I) per tenth of a degree of
// planetographic latitude; zeros for a body without a drift profile.
std::vector<double> DriftForPlanetographicLatitudeInSystem1(int body) {
  std::vector<double> drift(kDriftRows, 0.0);
  const double k = PolarRadiusFactor(body);
  for (int j = 0; j < kDriftRows; ++j) {
    double d1, d2, d3;
    if (GetReferenceDrift(body, GraphicToCentricLatitude((j - 900) / 10.0, k), d1, d2, d3)) drift[size_t(j)] = d1;
  }
  return drift;
}

std::unique_ptr<TImageMatrix48> LoadCalibrationFrame(const TClassConfig& config, int body, const QString& stored) {
  if (stored.isEmpty()) return nullptr;
  QString name = PlanetRelativeToAbsolutePath(stored, body);
  if (!QFileInfo(name).isFile()) return nullptr;
  TQuietImageServices services(config, nullptr);
  FreeImagePtr bitmap;
  bool mono = false, is8Bit = false, cancel = false;
  if (!LoadImageFileToFreeBitmap(&services, name, QString(), false, bitmap, nullptr, mono, is8Bit, cancel))
    return nullptr;
  if (!ConvertFreeBitmapToRGBA16(bitmap)) return nullptr;
  auto frame = std::make_unique<TImageMatrix48>(bitmap.get());
  if (frame->mWidth <= 0) return nullptr;
  return frame;
}

// Whether the bright pixels the thresholds select stand out of a sky: in a
// frame without any pixel below them (a blank or uniform frame) the
// "planet" would be the whole frame, its centre the frame's middle.
bool ShowsPlanet(const TImageMatrix48& frame, const TBitmapData& data) {
  const int32_t threshold = GetMeanThresholdValue(data);
  for (const TRGBTriple48& c : frame.mMatrix)
    if ((int32_t(c.rgbtRed) + c.rgbtGreen + c.rgbtBlue) / 3 < threshold) return true;
  return false;
}
}  // namespace

using namespace videorun;

namespace videorun {

TLitDiscOutline LitDiscOutlineOf(const TClassConfigImageMeasurement& ims) {
  TLitDiscOutline o;
  const TImageMeasurementSettings& m = ims.mData;
  o.planet = ims.GetPlanet();
  o.xOrg = m.mUmrandung_xOrg, o.yOrg = m.mUmrandung_yOrg, o.rOrg = m.mUmrandung_rOrg;
  o.rotRad = m.mUmrandung_RotWinkelInRad, o.aspect = m.mUmrandung_Aspekt;
  o.mirrored = m.mBildIstSeitenverkehrt, o.shadingMasz = ims.mData2.mShadingMasz;
  return o;
}

bool FindPlanet(const TImageMatrix48& frame, TPlanet body, int64_t litPixels, bool byRegions, const TProgress& progress,
                TBitmapData& data) {
  auto takesSky = [&] {
    const int64_t level = 3 * int64_t(GetMeanThresholdValue(data));
    int64_t n = 0;
    for (const TRGBTriple48& c : frame.mMatrix) n += int64_t(c.rgbtRed) + c.rgbtGreen + c.rgbtBlue >= level;
    return litPixels > 0 && n > 2 * litPixels;
  };
  if (GetPlanetaryCenterInFrame(&frame, body, litPixels, byRegions, &progress, data) && ShowsPlanet(frame, data) &&
      !takesSky())
    return true;
  if (progress.Stopped()) return false;
  return GetPlanetaryCenterInFrame(&frame, body, 0, byRegions, &progress, data) && ShowsPlanet(frame, data);
}

}  // namespace videorun

TClassDeRotationOfVideoStreams::TClassDeRotationOfVideoStreams(TClassConfig& config, TClassConfig* globalConfig,
                                                               TProgress& progress)
    : mConfig(config), mGlobalConfig(globalConfig), mProgress(progress) {}

TClassDeRotationOfVideoStreams::~TClassDeRotationOfVideoStreams() = default;

int TClassDeRotationOfVideoStreams::SlotCount() { return std::clamp(platform::LogicalProcessorCount(), 1, kMaxSlots); }

bool TClassDeRotationOfVideoStreams::doIt(bool /*macroMode*/, const std::atomic<int>& numberOfThreadsToBeUsed,
                                          bool overwriteOutputFiles, QString& retStr) {
  retStr.clear();
  mNotes.clear();
  mFramesDone = 0;
  TRun run;
  try {
    if (!Prepare(run, overwriteOutputFiles, retStr)) return false;
    if (!FindReference(run, retStr)) return false;
    if (!OpenOutput(run, retStr)) return false;
    RunFrames(run, numberOfThreadsToBeUsed);
    return Finish(run, retStr);
  } catch (const std::exception&) {
    // A video left open would be completed by its writer's destructor: it
    // is dropped, and nothing is replaced.
    run.DropVideo();
    retStr = mConfig.GetIDString(_DlgVideoDeRotating_29);
    return false;
  }
}

bool TClassDeRotationOfVideoStreams::Prepare(TRun& run, bool overwriteOutputFiles, QString& retStr) {
  if (!ReadChoices(run, retStr)) return false;
  if (!LoadMeasurement(run, retStr)) return false;
  LoadCalibration(run);
  if (!OpenInput(run, retStr)) return false;
  if (!CheckCalibrationSizes(run, retStr)) return false;
  SetReference(run);
  NameOutputs(run);
  if (!CheckOutputs(run, overwriteOutputFiles, retStr)) return false;
  // Every worker's stack before any output opens: a run that cannot hold
  // them writes nothing.
  MakeWorkerBuffers(run);
  return MakeWorkerStacks(run, retStr);
}

// The planet's settings: the reference system, the outputs wanted and the
// span, whose middle is the reference time.
bool TClassDeRotationOfVideoStreams::ReadChoices(TRun& run, QString& retStr) const {
  const int body = mConfig.mGlobalData.mApplicationPlanet;
  const TClassConfigDeRotationOfVideoStreams& s = *mConfig.Data(body).mDeRotationOfVideoStreamsConfig;
  run.s = &s;
  run.body = body;
  run.system = s.mData.mReferenceSystem;
  if (run.system < 1 || run.system > 3) {
    retStr = mConfig.GetIDString(_DlgDeRotationReferenceSystem);
    return false;
  }
  run.wantVideo =
      s.mData.mDeRotationOutputType == _drVideo || s.mData.mDeRotationOutputType == _drStackedImage_and_Video;
  run.wantStack =
      s.mData.mDeRotationOutputType == _drStackedImage || s.mData.mDeRotationOutputType == _drStackedImage_and_Video;
  if (!run.wantVideo && !run.wantStack) {
    retStr = mConfig.GetIDString(_DlgVideoDeRotationNoOutput);
    return false;
  }
  run.from = s.mData.mSourceVideoFromJD, run.to = s.mData.mSourceVideoToJD;
  if (run.to <= 0 || run.from <= 0 || run.from > run.to) {
    retStr = mConfig.GetIDString(_DlgVideoDeRotationNoSpan);
    return false;
  }
  run.span = run.to - run.from;
  run.jdRef = run.from + run.span / 2;
  run.refTicks = TClassSERFile::GetFrameTimeFromJD(run.jdRef);
  run.drift = DriftForPlanetographicLatitudeInSystem1(body);
  return true;
}

// The source's measurement settings and the field angle at their time.
bool TClassDeRotationOfVideoStreams::LoadMeasurement(TRun& run, QString& retStr) const {
  const TClassConfigDeRotationOfVideoStreams& s = *run.s;
  const QString imsName = PlanetRelativeToAbsolutePath(s.mSourceImageMesurementSettigsFileNameRelativ_WIDE, run.body);
  run.ims = std::make_unique<TClassConfigImageMeasurement>(TPlanet(run.body));
  if (s.mSourceImageMesurementSettigsFileNameRelativ_WIDE.isEmpty() || !run.ims->LoadData(imsName)) {
    retStr = mConfig.GetIDString(_DlgMeasurement05) + imsName + mConfig.GetIDString(_DlgMeasurement06);
    return false;
  }
  const TImageMeasurementSettings& m = run.ims->mData;
  run.aIms =
      TClassEphem(run.ims->GetPlanet(), m.mJD, m.mGLongDeg, m.mGLatDeg, _PlanetEarth, false).mParameter->mHposwDeg +
      360;
  return true;
}

// The dark, flat and offset frames that are named and load; the flat less
// its offset.
void TClassDeRotationOfVideoStreams::LoadCalibration(TRun& run) const {
  const TClassConfigDeRotationOfVideoStreams& s = *run.s;
  run.dark = LoadCalibrationFrame(mConfig, run.body, s.mDarkFrameFileNameRelativ_WIDE);
  run.flat = LoadCalibrationFrame(mConfig, run.body, s.mFlatFrameFileNameRelativ_WIDE);
  run.offset = LoadCalibrationFrame(mConfig, run.body, s.mOffsFrameFileNameRelativ_WIDE);
  if (run.flat && run.offset) run.flat->Subtract(run.offset.get());
}

// The input video opened, its frame count, size and kind read, and its
// frame rate the frames over the span.
bool TClassDeRotationOfVideoStreams::OpenInput(TRun& run, QString& retStr) const {
  const QString input = PlanetRelativeToAbsolutePath(run.s->mSourceVideoFileNameRelativ_WIDE, run.body);
  run.inputType = run.s->GetInputVideoType();
  bool opened = false;
  if (run.inputType == _vtAVI) {
    run.avi = std::make_unique<TAVIReader>(mConfig.mGlobalData3.mUseOldVideoForWindows);
    opened = run.avi->Open(input) && run.avi->GetFrameInfo(run.W, run.H, run.monochrome);
    if (opened)
      run.N = run.avi->GetNumberOfFrames(), run.f0 = run.avi->GetStartFrame(),
      run.fps = run.avi->GetFrameRateInFramesPerSecond();
  } else if (run.inputType == _vtSER) {
    run.ser = std::make_unique<TClassSERFile>(input);
    opened = run.ser->OpenForRead();
    if (opened) {
      const TSER_Header h = run.ser->GetHeaderInfo();
      run.N = h.mFrameCount, run.W = h.mImageWidth, run.H = h.mImageHeight, run.monochrome = h.mColorID == 0;
      run.fps = run.ser->GetFramesPerSecond();
      run.preProcessed = run.ser->IsPreProcessedSERFile();
    }
  }
  if (!opened || run.N < 1) {
    retStr = FormatText(mConfig.GetIDString(_DlgVideoDeRotationNoVideo), {input});
    return false;
  }
  if (run.span > 0) run.fps = run.N / (run.span * 86400);
  return true;
}

// Every calibration frame has the video's size (else all that do not are
// named); the flat's mean.
bool TClassDeRotationOfVideoStreams::CheckCalibrationSizes(TRun& run, QString& retStr) const {
  const struct {
    const std::unique_ptr<TImageMatrix48>& frame;
    TStringID text;
  } checks[] = {
      {run.dark, _DlgVideoDeRotating_33}, {run.flat, _DlgVideoDeRotating_34}, {run.offset, _DlgVideoDeRotating_36}};
  QStringList sizeProblems;
  for (const auto& c : checks)
    if (c.frame && (c.frame->mWidth != run.W || c.frame->mHeight != run.H)) sizeProblems << mConfig.GetIDString(c.text);
  if (!sizeProblems.isEmpty()) {
    retStr = sizeProblems.join(QLatin1Char('\n'));
    return false;
  }
  if (run.flat) run.meanFlat = run.flat->GetAverageValue();
  return true;
}

// The planet at the reference time: its ephemeris, field angle and the lit
// disc's offset from the whole disc's centre.
void TClassDeRotationOfVideoStreams::SetReference(TRun& run) const {
  const TImageMeasurementSettings& m = run.ims->mData;
  run.ref = std::make_unique<TClassEphem>(run.ims->GetPlanet(), run.jdRef, m.mGLongDeg, m.mGLatDeg,
                                          run.ims->mData3.mObservingPlace, run.s->mData.mCorrectMoonsAndShadows);
  run.rp = run.ref->mParameter.get();
  run.refTerms = TDeRotationTerms(*run.rp, run.body);
  run.aRef = run.rp->mHposwDeg + 360;
  GetLitDiscCentroidOffset(LitDiscOutlineOf(*run.ims), *run.rp, 0, run.ofsX, run.ofsY, run.litPixels);
  if (run.body == _Venus && run.system == 1) run.ofsX = run.ofsY = 0;
}

void TClassDeRotationOfVideoStreams::NameOutputs(TRun& run) const {
  const TClassConfigDeRotationOfVideoStreams& s = *run.s;
  run.outputType =
      s.GetOutputVideoType(mConfig.mGlobalData3.mUseOldVideoForWindows, mConfig.mGlobalData6.mWriteSERFilesVersion2);
  run.videoName = s.GetOutputVideoFileName(mConfig.mGlobalData3.mUseOldVideoForWindows,
                                           mConfig.mGlobalData6.mWriteSERFilesVersion2);
  run.stackName = s.GetOutputStackedImageFileName();
}

// The buffers of the frames in flight and each worker's reused copies, all
// empty until first used.
void TClassDeRotationOfVideoStreams::MakeWorkerBuffers(TRun& run) {
  run.T = SlotCount();
  run.frames.resize(size_t(2 * run.T));
  for (auto& f : run.frames) f = std::make_unique<TImageMatrix48>(0, 0, TRGBTriple48{});
  run.encoded.resize(run.frames.size());
  run.serSlots.resize(size_t(run.T));
  run.squares.resize(size_t(run.T));
  run.stacked.resize(size_t(run.T), 0);
  run.outK.resize(size_t(run.T));
  for (auto& f : run.outK) f = std::make_unique<TImageMatrix48>(0, 0, TRGBTriple48{});
}

// Every worker's stack of the frame's size when a stack is wanted; a run
// without the memory for them says so.
bool TClassDeRotationOfVideoStreams::MakeWorkerStacks(TRun& run, QString& retStr) const {
  if (!run.wantStack) return true;
  try {
    // Cleared side by side: one thread alone would spend a share of the
    // run zeroing them.
    run.stacks.resize(size_t(run.T));
    ParallelFor(0, run.T - 1, [&](int32_t i) {
      auto stack = std::make_unique<TImageStack>(run.W, run.H);
      if (stack->mMatrix.size() != size_t(run.W) * size_t(run.H)) throw std::bad_alloc();
      stack->m8BitFrames = false;
      run.stacks[size_t(i)] = std::move(stack);
    });
  } catch (const std::bad_alloc&) {
    run.stacks.clear();
    retStr = FormatText(mConfig.GetIDString(_DlgVideoDeRotationNoStackMemory),
                        {QString::number(run.T), QString::number(run.W), QString::number(run.H)});
    return false;
  }
  return true;
}

QString StackMeasurementFileName(const QString& stackName) {
  const QFileInfo info(stackName);
  return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".ims");
}

bool TClassDeRotationOfVideoStreams::CheckOutputs(TRun& run, bool overwriteOutputFiles, QString& retStr) const {
  const QString input = PlanetRelativeToAbsolutePath(run.s->mSourceVideoFileNameRelativ_WIDE, run.body);
  const QString sourceIms =
      PlanetRelativeToAbsolutePath(run.s->mSourceImageMesurementSettigsFileNameRelativ_WIDE, run.body);
  QStringList outputs;
  if (run.wantVideo) {
    if (run.outputType == _vtSER_RGB_Split && mConfig.mGlobalData6.mWriteSERFilesVersion2 &&
        !run.s->mData.mSaveVideoWithBayerMosaic) {
      for (const char* suffix : {"-red.ser", "-green.ser", "-blue.ser"})
        outputs << TClassSERFileWithRGBSplit::SplitFileName(run.videoName, QLatin1String(suffix));
    } else {
      outputs << run.videoName;
    }
  }
  if (run.wantStack) {
    outputs << run.stackName;
    // The stack's measurement settings and their XML are replaced with it.
    if (!run.stackName.isEmpty())
      outputs << StackMeasurementFileName(run.stackName) << StackMeasurementFileName(run.stackName) + ".xml";
  }
  for (const QString& out : outputs) {
    if (out.isEmpty()) {
      retStr = FormatText(mConfig.GetIDString(_DlgVideoDeRotationOutputNotCreated), {out});
      return false;
    }
    if (IsSameFile(out, input)) {
      retStr = FormatText(mConfig.GetIDString(_DlgVideoDeRotationOutputIsInput), {out});
      return false;
    }
    if (IsSameFile(out, sourceIms)) {
      retStr = FormatText(mConfig.GetIDString(_DlgVideoDeRotationOutputIsSourceIms), {out});
      return false;
    }
    if (!overwriteOutputFiles && QFileInfo::exists(out)) {
      retStr = FormatText(mConfig.GetIDString(_DlgVideoDeRotationOutputExists), {out});
      return false;
    }
  }
  return true;
}

bool TClassDeRotationOfVideoStreams::ReadFrame(TRun& run, int32_t i, int worker, TImageMatrix48& frame) {
  if (run.ser) {
    std::unique_ptr<TClassSERFile>& reader = run.serSlots[size_t(worker)];
    if (!reader) {
      reader = std::make_unique<TClassSERFile>(run.ser->GetFileName());
      if (!reader->OpenForRead()) {
        reader.reset();
        return false;
      }
    }
    return reader->SetToIndex(i) && reader->ReadFrame(frame);
  }
  // The one AVI reader in turn, straight into the buffer's reused frame: no
  // fresh matrix to clear while the other workers wait for the reader.
  const std::lock_guard<std::mutex> lock(run.aviLock);
  return run.avi->GetFrame(i, frame);
}

// The first frame in which the planet is found sets the thresholds, the
// background and the centre every other frame is aligned on.
bool TClassDeRotationOfVideoStreams::FindReference(TRun& run, QString& retStr) {
  const bool byRegions = run.s->mData.mAcurateSingleFrameCalibration;
  for (int32_t i = run.f0; i < run.f0 + run.N && !mProgress.Stopped(); ++i) {
    // Calibrated in buffer 0's frame, which the frames' work reads anew.
    TImageMatrix48& frame = *run.frames[0];
    if (!ReadFrame(run, i, 0, frame)) continue;
    CorrectFrameWithDarkAndFlat(&frame, run.dark.get(), run.flat.get(), run.meanFlat);
    TBitmapData data;
    InitBitmapData(data);
    if (!FindPlanet(frame, TPlanet(run.body), run.litPixels, byRegions, mProgress, data)) continue;
    run.reference = data;
    run.firstFound = i;
    if (i != run.f0) mNotes << FormatText(mConfig.GetIDString(_DlgVideoDeRotationFirstFound), {QString::number(i)});
    return true;
  }
  retStr =
      mProgress.Stopped() ? mConfig.GetIDString(_DlgConverting_13) : mConfig.GetIDString(_DlgVideoDeRotationNoPlanet);
  return false;
}

bool TClassDeRotationOfVideoStreams::OpenOutput(TRun& run, QString& retStr) {
  if (!run.wantVideo) return true;
  bool ok = false;
  TSER_Header header = MakeSERHeader();
  if (run.ser) {
    header = run.ser->GetHeaderInfo();
  } else {
    header.mLuID = 0, header.mColorID = run.monochrome ? 0 : 8, header.mLittleEndian = 1;
    header.mImageWidth = run.W, header.mImageHeight = run.H, header.mPixelDepth = 8, header.mFrameCount = run.N;
  }
  header.mStartTime = header.mStartTime_UTC = run.refTicks;
  switch (run.outputType) {
    case _vtAVI: {
      run.aviOut = std::make_unique<TAVICreator>(run.monochrome);
      run.aviOut->SetResRestriction(rrAny);
      run.aviOut->SetWidth(run.W), run.aviOut->SetHeight(run.H);
      run.aviOut->SetFilename(run.videoName);
      run.aviOut->SetFPS(run.fps);
      TAVICompressOptions options;
      ok = run.aviOut->CreateAVIFile(options, false);
      break;
    }
    case _vtSER:
      run.serOut = std::make_unique<TClassSERFile>(run.videoName);
      ok = run.serOut->OpenForWrite(header);
      break;
    case _vtSER_RGB_Split:
      header.mColorID = 0;
      run.splitOut = std::make_unique<TClassSERFileWithRGBSplit>(
          run.videoName, mConfig.mGlobalData6.mWriteSERFilesVersion2, run.s->mData.mSaveVideoWithBayerMosaic);
      ok = run.splitOut->OpenForWrite(header);
      break;
    default: break;
  }
  if (!ok) retStr = FormatText(mConfig.GetIDString(_DlgVideoDeRotationOutputNotCreated), {run.videoName});
  return ok;
}

double TClassDeRotationOfVideoStreams::FrameJD(const TRun& run, int32_t i) const {
  if (run.N > 1 && run.span > 0) {
    if (run.ser && run.preProcessed) {
      const int64_t stamp = run.ser->GetFrameTimeInUTCFromIndex(i);
      if (stamp > 0) return TClassSERFile::GetJDFromFrameTime(stamp);
    }
    return run.from + double(i - run.f0) / (run.N - 1) * run.span;
  }
  return run.from;
}

// The frames between the first not yet written and the next to take: each
// holds a buffer from its taking until it is written. Guarded by `lock`.
struct TClassDeRotationOfVideoStreams::TWindow {
  struct TInFlight {
    int buffer = 0;
    bool done = false;
  };
  std::mutex lock;
  std::condition_variable written;              // a frame was written, or the round ends early
  int32_t next = 0;                             // the next frame to take
  int32_t nextToAppend = 0;                     // the first frame not yet written
  bool appending = false;                       // a worker writes the frames due
  std::vector<int> freeBuffers;                 // the last freed first: its memory is the warmest
  std::vector<TInFlight> inFlight;              // per frame i at i % buffers
  std::vector<TDeRotatateBitmapThread> frames;  // per buffer
  std::exception_ptr error;                     // the first failure of a worker; the round ends
};

void TClassDeRotationOfVideoStreams::RunFrames(TRun& run, const std::atomic<int>& numberOfThreadsToBeUsed) {
  mProgress.SetMaximum(run.N);
  mProgress.SetPosition(0);
  TWindow window;
  const int buffers = int(run.frames.size());
  window.inFlight.resize(size_t(buffers));
  window.frames.resize(size_t(buffers));
  for (int b = buffers - 1; b >= 0; --b) window.freeBuffers.push_back(b);
  window.next = window.nextToAppend = run.f0;
  const int32_t last = run.f0 + run.N - 1;
  // Rounds of one thread count: a round ends when the frames run out, the
  // run stops or fails, or the count changes. With a hook a round is one
  // group of the count's frames.
  for (int group = 0; window.next <= last && !mProgress.Stopped() && !run.writeFailed; ++group) {
    const int n = std::clamp(numberOfThreadsToBeUsed.load(), 1, run.T);
    const int32_t first = window.next;
    if (mGroupDoneHook) {
      const int count = int(std::min<int64_t>(n, int64_t(last) - first + 1));
      RunRound(run, window, count, first + count - 1, nullptr);
      mGroupDoneHook(group, first, count);
    } else {
      RunRound(run, window, n, last, &numberOfThreadsToBeUsed);
    }
  }
}

// Up to `workers` workers take frames up to `end` until none is left; a
// round that watches the thread count ends once it differs from `workers`
// and the frames being worked are written.
void TClassDeRotationOfVideoStreams::RunRound(TRun& run, TWindow& window, int workers, int32_t end,
                                              const std::atomic<int>* numberOfThreadsToBeUsed) {
  if (workers > 1) run.anyGroupWide = true;
  const int buffers = int(window.frames.size());
  auto countChanged = [&] {
    return numberOfThreadsToBeUsed && std::clamp(numberOfThreadsToBeUsed->load(), 1, run.T) != workers;
  };
  ParallelForPieces(0, workers - 1, 1, [&](int32_t worker) {
    // With the workers side by side, a frame is worked on its own thread
    // alone: loops nested in it would only add hand-over costs.
    std::optional<TParallelForLimit> alone;
    if (workers > 1) alone.emplace(1);
    for (;;) {
      int32_t i = 0;
      int buffer = 0;
      {
        std::unique_lock<std::mutex> lock(window.lock);
        // A full window waits for its first frame, which a worker has in hand.
        window.written.wait(
            lock, [&] { return window.next - window.nextToAppend < buffers || window.error || run.writeFailed; });
        if (window.next > end || window.error || run.writeFailed || mProgress.Stopped() || countChanged()) return;
        i = window.next++;
        buffer = window.freeBuffers.back();
        window.freeBuffers.pop_back();
        window.inFlight[size_t(i % buffers)] = {buffer, false};
      }
      TDeRotatateBitmapThread& t = window.frames[size_t(buffer)];
      t = TDeRotatateBitmapThread{};
      try {
        t.mOk = WorkFrame(run, i, worker, buffer, t);
      } catch (...) {
        t.mOk = false;
        const std::lock_guard<std::mutex> lock(window.lock);
        if (!window.error) window.error = std::current_exception();
      }
      // The frames due are written in order by one worker at a time, outside
      // the lock: the others take their next frames meanwhile, and a frame
      // done while it writes is left to it. After a stop no frame goes to a
      // video: a frame cut short by it would leave a gap.
      std::unique_lock<std::mutex> lock(window.lock);
      window.inFlight[size_t(i % buffers)].done = true;
      if (window.appending) continue;
      window.appending = true;
      for (;;) {
        const int32_t from = window.nextToAppend;
        int32_t to = from;
        while (to < window.next && window.inFlight[size_t(to % buffers)].done) ++to;
        if (to == from) break;
        const bool failedBefore = window.error != nullptr;
        lock.unlock();
        std::exception_ptr failed;
        try {
          for (int32_t k = from; k < to && !failedBefore; ++k) {
            const int b = window.inFlight[size_t(k % buffers)].buffer;
            if (!run.wantVideo || !mProgress.Stopped()) AppendFrame(run, window.frames[size_t(b)], b);
          }
        } catch (...) {
          failed = std::current_exception();
        }
        lock.lock();
        if (failed && !window.error) window.error = failed;
        for (int32_t k = from; k < to; ++k) window.freeBuffers.push_back(window.inFlight[size_t(k % buffers)].buffer);
        window.nextToAppend = to;
        mProgress.SetPosition(to - run.f0);
        window.written.notify_all();
      }
      window.appending = false;
    }
  });
  if (window.error) std::rethrow_exception(window.error);
}

// A finished frame to the video (nothing for a frame that failed). A frame
// the video does not take ends the run: the frames after it would leave a
// gap.
void TClassDeRotationOfVideoStreams::AppendFrame(TRun& run, const TDeRotatateBitmapThread& t, int buffer) {
  if (!t.mOk || run.writeFailed) return;
  bool written = true;
  if (run.aviOut) written = run.aviOut->AddAVIFrame(t.mImageMatrix);
  TClassSERFileWithRGBSplit::TEncodedFrame& bytes = run.encoded[size_t(buffer)];
  if (run.serOut)
    written = t.mEncoded ? run.serOut->WriteEncodedFrame(bytes[0], run.refTicks)
                         : run.serOut->WriteFrame(t.mImageMatrix, run.refTicks, ctALL);
  if (run.splitOut)
    written = t.mEncoded ? run.splitOut->WriteEncodedFrame(bytes, run.refTicks)
                         : run.splitOut->WriteFrame(t.mImageMatrix, run.refTicks);
  if (written)
    ++mFramesDone;
  else
    run.writeFailed = true;
}

// Frame i, read into a buffer and worked with the worker's copies and stack:
// nothing is done once the run is stopped; a frame that cannot be read is
// skipped.
bool TClassDeRotationOfVideoStreams::WorkFrame(TRun& run, int32_t i, int worker, int buffer,
                                               TDeRotatateBitmapThread& t) {
  TImageMatrix48& frame = *run.frames[size_t(buffer)];
  if (mProgress.Stopped() || !ReadFrame(run, i, worker, frame)) return false;
  t.mImageMatrix = &frame;
  t.mSquare = &run.squares[size_t(worker)], t.mK = run.outK[size_t(worker)].get();
  t.mImageStack = run.wantStack ? run.stacks[size_t(worker)].get() : nullptr;
  t.mJdCurrent = FrameJD(run, i);
  t.mOfsXForBrightnessCenter = run.ofsX, t.mOfsYForBrightnessCenter = run.ofsY;
  run.FieldRotation(t);
  if (!run.DeRotateFrame(t, mProgress)) return false;
  if (t.mImageStack) run.stacked[size_t(worker)] = 1;
  TClassSERFileWithRGBSplit::TEncodedFrame& bytes = run.encoded[size_t(buffer)];
  if (run.serOut) t.mEncoded = run.serOut->EncodeFrame(*t.mImageMatrix, ctALL, bytes[0]);
  if (run.splitOut) t.mEncoded = run.splitOut->EncodeFrame(*t.mImageMatrix, bytes);
  return true;
}

bool TClassDeRotationOfVideoStreams::Finish(TRun& run, QString& retStr) {
  if (run.writeFailed) {
    // The video lacks frames: it is dropped and the stack is not saved, so
    // every earlier output stays as it was.
    run.DropVideo();
    retStr = FormatText(mConfig.GetIDString(_DlgVideoDeRotationVideoNotWritten), {run.videoName});
    return false;
  }
  // A stopped run still completes its outputs: they hold the frames done so
  // far. Closing the video mostly waits for its bytes to reach the disk: the
  // stack is saved meanwhile (the two share nothing).
  std::future<bool> videoClosed =
      std::async(std::launch::async | std::launch::deferred, [&run] { return run.CloseVideo(); });
  const qsizetype videoNoteAt = mNotes.size();
  bool ok = !run.wantStack || run.stacks.empty() || SaveStack(run);
  if (!videoClosed.get()) {
    // An earlier channel file that stays under another name is named where it is.
    const QStringList aside = run.splitOut ? EarlierFilesAsideMessages(run.splitOut->EarlierAside(),
                                                                       mConfig.GetIDString(_FileEarlierKeptAside))
                                           : QStringList();
    for (qsizetype i = aside.size(); i-- > 0;) mNotes.insert(videoNoteAt, aside[i]);
    mNotes.insert(videoNoteAt, FormatText(mConfig.GetIDString(_DlgVideoDeRotationVideoNotWritten), {run.videoName}));
    ok = false;
  }
  if (mProgress.Stopped()) {
    retStr = FormatText(mConfig.GetIDString(_DlgVideoDeRotationCancelled),
                        {QString::number(mFramesDone), QString::number(run.N)});
    return false;
  }
  if (!ok) retStr = mNotes.join(QLatin1Char('\n'));
  return ok;
}

bool TClassDeRotationOfVideoStreams::TRun::CloseVideo() {
  if (aviOut) return aviOut->CloseAVIFile(false);
  if (serOut) return serOut->Close();
  if (splitOut) return splitOut->Close();
  return true;
}

void TClassDeRotationOfVideoStreams::TRun::DropVideo() {
  if (aviOut) aviOut->CloseAVIFile(true);
  if (serOut) serOut->DiscardWrite();
  if (splitOut)
    for (auto* file : {&splitOut->mRedFile, &splitOut->mGreenFile, &splitOut->mBlueFile, &splitOut->mRGBFile})
      if (*file) (*file)->DiscardWrite();
}

// The workers' stacks summed, saved as one image with its ".ims" and XML;
// false with a note when a file was not written.
bool TClassDeRotationOfVideoStreams::SaveStack(TRun& run) {
  TImageStack& stack = *run.stacks[0];
  if (run.anyGroupWide) {
    // Row by row on all processors: the sums are integers, so the order of
    // adding does not change them.
    ParallelFor(0, stack.mHeight - 1, [&](int32_t y) {
      const size_t from = size_t(y) * size_t(stack.mWidth), to = from + size_t(stack.mWidth);
      for (int i = 1; i < run.T; ++i) {
        if (!run.stacked[size_t(i)]) continue;
        const TImageStack& other = *run.stacks[size_t(i)];
        for (size_t c = from; c < to; ++c) {
          TInt64RGBA& d = stack.mMatrix[c];
          const TInt64RGBA& o = other.mMatrix[c];
          d.red += o.red, d.green += o.green, d.blue += o.blue, d.number += o.number;
        }
      }
    });
  }
  bool saved = false;
  if (run.s->mData2.mImageFileType == _itFITS) {
    const std::unique_ptr<TFITSImage> fits = GetStackedFITSImageFloat32(stack);
    saved = fits && fits->WriteFITSFile(run.stackName, nullptr, run.monochrome, run.jdRef);
  } else if (const std::unique_ptr<ImageT> image = stack.GetStackedImage48()) {
    if (FIBITMAP* bitmap = image->CreateRGBA16Bitmap()) {
      TQuietImageServices services(mConfig, &mNotes);
      saved = SaveImage48ToImageFile(&services, run.stackName, bitmap, nullptr, run.monochrome, true, run.jdRef);
      FreeImage_Unload(bitmap);
    }
  }
  if (!saved) {
    mNotes << FormatText(mConfig.GetIDString(_DlgVideoDeRotationStackNotWritten), {run.stackName});
    return false;
  }
  TImageMeasurementSettings& m = run.ims->mData;
  m.mJD = run.jdRef;
  m.mUmrandung_xOrg = run.reference.mPlanetaryCenterX, m.mUmrandung_yOrg = run.reference.mPlanetaryCenterY;
  if (run.s->mData.mCorrectionForAltazimuthMount) m.mUmrandung_RotWinkelInRad += (run.aRef - run.aIms) * kDeg;
  run.ims->mImageFileNameRelative_WIDE = AbsoluteToPlanetRelativePath(run.stackName, run.body);
  const QString imsName = StackMeasurementFileName(run.stackName);
  if (!run.ims->SaveData(imsName)) {
    mNotes << FormatText(mConfig.GetIDString(_DlgImsNotWritten), {imsName});
    return false;
  }
  if (mGlobalConfig != nullptr) mGlobalConfig->Data(run.body).mImageMeasurementConfigMRUList->Add(imsName);
  const QString xmlName = imsName + QStringLiteral(".xml");
  if (!run.ims->SaveAsXMLFile(xmlName, true, -1, -1.0)) {
    mNotes << FormatText(mConfig.GetIDString(_DlgImsNotWritten), {xmlName});
    return false;
  }
  return true;
}
