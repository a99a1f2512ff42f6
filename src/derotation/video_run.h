#pragma once
// What one video de-rotation run holds, shared by the run's steps and the
// per-frame work that its workers do side by side.

#include "derotation/derotation_of_video_streams.h"
#include "derotation/derotation_pixels.h"
#include "derotation/pass_square.h"
#include "imaging/avi_reader.h"
#include "imaging/avi_writer.h"
#include "imaging/image_matrix48.h"
#include "imaging/image_stack.h"
#include "imaging/ser_file.h"
#include "imgproc/planet_centre.h"
#include "numerics/ellipse.h"
#include "records/config_image_measurement.h"
#include "settings/config_derotation_of_video_streams.h"
#include "astro/ephemeris_engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TProgress;

namespace videorun {

inline constexpr double kLimbRadius = 0.97;
inline constexpr double kRingMinRadius = 1.2363, kRingMaxRadius = 2.3294;
inline constexpr double kMinRotationDeg = 0.00001;

inline uint16_t Word(double v) { return uint16_t(std::nearbyint(std::clamp(v, 0.0, 65535.0))); }

TLitDiscOutline LitDiscOutlineOf(const TClassConfigImageMeasurement& ims);

// The thresholds, background and centre of the planet in a calibrated frame.
// The expected lit-pixel count sets the threshold; on a planet no larger
// than that count the count reaches into the sky, and where the sky lies on
// one level (say, a dark frame brighter than the sky made it all 0) the
// threshold takes the whole sky as planet: no planet, or the centre of the
// frame instead of the planet's. Then the histogram's own separation of sky
// and planet decides.
bool FindPlanet(const TImageMatrix48& frame, TPlanet body, int64_t litPixels, bool byRegions, const TProgress& progress,
                TBitmapData& data);

}  // namespace videorun

// One frame in flight: what the frame's work needs beside the run.
struct TDeRotatateBitmapThread {
  TImageMatrix48* mImageMatrix = nullptr;  // the buffer's frame; the corrected frame for the video after the work
  TPassSquare* mSquare = nullptr;          // the worker's reused copies of the part the pass changes
  TImageMatrix48* mK = nullptr;            // the worker's reused frame for the stack when frames are turned
  TImageStack* mImageStack = nullptr;
  double mJdCurrent = 0, mRotCorrAngleDeg = 0, mRotAngleDeg = 0;
  double mOfsXForBrightnessCenter = 0, mOfsYForBrightnessCenter = 0;
  double mOffsetX = 0, mOffsetY = 0;
  bool mOk = false;
  bool mEncoded = false;  // the frame for the video already in the SER's form
};

// Everything a run holds; a frame's work reads it and writes only its
// buffer and its worker's copies and stack.
struct TClassDeRotationOfVideoStreams::TRun {
  const TClassConfigDeRotationOfVideoStreams* s = nullptr;
  double from = 0, to = 0, span = 0, jdRef = 0;
  int body = 0, system = 1;
  std::unique_ptr<TClassConfigImageMeasurement> ims;
  double aIms = 0, aRef = 0;
  std::unique_ptr<TImageMatrix48> dark, flat, offset;
  TRGBTriple48 meanFlat{};
  TVideoType inputType = _vtNone, outputType = _vtNone;
  std::unique_ptr<TAVIReader> avi;
  std::unique_ptr<TClassSERFile> ser;
  // Per worker its own reader of the SER, so that the workers read their
  // frames side by side; the AVI reader is one, taken in turn.
  std::vector<std::unique_ptr<TClassSERFile>> serSlots;
  std::mutex aviLock;
  bool monochrome = false, preProcessed = false;
  int32_t N = 0, W = 0, H = 0, f0 = 0;
  double fps = 0;
  bool wantVideo = false, wantStack = false;
  QString videoName, stackName;
  std::unique_ptr<TClassEphem> ref;
  const TClassEphemeridenParameter* rp = nullptr;
  TDeRotationTerms refTerms;
  double ofsX = 0, ofsY = 0;
  int64_t litPixels = 0;
  TBitmapData reference{};
  int32_t firstFound = -1;
  std::vector<double> drift;
  int T = 1;  // workers at most
  // Per worker its stack (the sums are integers: which worker adds a frame
  // does not change the stack they add up to).
  std::vector<std::unique_ptr<TImageStack>> stacks;
  // Per worker whether its stack received a frame: the others add nothing
  // (and reading them would only map their untouched pages).
  std::vector<char> stacked;
  // The buffers of the frames in flight, each from the frame's reading until
  // it is written: its frame and (below) its encoded bytes. Twice the workers,
  // so that a worker whose frame waits for an earlier one can take another;
  // a buffer gets its memory when it is first used.
  std::vector<std::unique_ptr<TImageMatrix48>> frames;
  // Per worker the part of the frame the pass changes and, for frames that
  // are turned whole, the stack's frame, reused: fresh ones per frame cost
  // page faults that the threads queue for.
  std::vector<TPassSquare> squares;
  std::vector<std::unique_ptr<TImageMatrix48>> outK;
  bool anyGroupWide = false;  // some round had more than one worker
  // A frame the video did not take (set by the worker writing the frames,
  // read by the others as they take frames).
  std::atomic<bool> writeFailed{false};
  std::unique_ptr<TAVICreator> aviOut;
  std::unique_ptr<TClassSERFile> serOut;
  std::unique_ptr<TClassSERFileWithRGBSplit> splitOut;
  // Per buffer its frame in the SER's form, encoded by the frame's worker;
  // only the appending is left in frame order.
  std::vector<TClassSERFileWithRGBSplit::TEncodedFrame> encoded;
  int64_t refTicks = 0;

  bool DeRotateFrame(TDeRotatateBitmapThread& t, const TProgress& progress) const;
  bool TurnAndStack(TDeRotatateBitmapThread& t, bool pass, double angle, double cx, double cy,
                    const TProgress& progress) const;
  bool CloseVideo();
  // Removes the video being written; an earlier file of its name stays.
  void DropVideo();
  void FieldRotation(TDeRotatateBitmapThread& t) const;
  void PassBounds(const TImageMatrix48& frame, const EllipseT& E, int32_t& x0, int32_t& y0, int32_t& x1,
                  int32_t& y1) const;
  void Pass(const TImageMatrix48& frame, TPassSquare& square, const EllipseT& E, const EllipseT& Es,
            const TClassEphemeridenParameter& fp, const TBitmapData& B, const TDeRotatateBitmapThread& t,
            const TProgress& progress) const;
};
