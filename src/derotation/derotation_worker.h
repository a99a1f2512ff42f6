#pragma once
// The de-rotation of one measured image to the reference time: the source
// image is loaded, its outline and ephemeris rebuilt from its ".ims"
// settings, its sky background and mean surface brightness measured, and
// every pixel of a square destination image filled from the surface point
// under it at the source's time, with the brightness corrected from the
// source's illumination to the destination's. Moons and their shadows,
// Saturn's rings, the limb and the terminator are treated apart. Each pixel
// carries a weight for the stack.
//
// Runs as one task of the engine; its rows go through ParallelFor, each
// finished row handed to the stack at once. Shared read-only: the reference
// ephemeris, the destination outline and its per-pixel geometry, the
// description, the configuration. It writes only its own rows, its own
// destination image (kept only for a single saved image or a gradient frame)
// and its own gradient frame.

#include "imaging/output_image_type.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class EllipseT;
class ImageT;
class TClassConfig;
class TClassConfigDeRotationOfImages;
class TClassConfigImageMeasurement;
class TClassDeRotationOfImagesListElement;
class TClassEphem;
class TClassMonoImageAndConfigImageMeasurement;
class TDeRotationView;
class TProgress;

class TDeRotatateImagesThread {
 public:
  enum TOutcome { _Done, _Stopped, _NotLoaded, _NoMemory };

  // Row y of the destination, words as ImageT keeps them (RGB and the
  // pixel's weight in the top 16 bits); called from several threads at once.
  using TRowSink = std::function<void(int32_t y, const uint64_t* words)>;

  TDeRotatateImagesThread(const TClassEphem& ephem, const EllipseT& umrandung,
                          const TClassDeRotationOfImagesListElement& e, TClassConfigImageMeasurement& imageMeasurement,
                          const TRowSink& addRow, const TImageDescriptionRecord& imageDescriptionRecord,
                          const TClassConfig& config, bool optimizeOutlineFrames, TProgress& progress);
  ~TDeRotatateImagesThread();
  TDeRotatateImagesThread(const TDeRotatateImagesThread&) = delete;
  TDeRotatateImagesThread& operator=(const TDeRotatateImagesThread&) = delete;

  // All that comes before the rows: the source picture loaded, its geometry
  // and its background measured. Needs no destination geometry, so it may
  // run while that is still being made. False (and the outcome set) when the
  // input cannot take part.
  bool Prepare();
  // The whole work (Prepare first unless done); true (mOk) when every row
  // was filled.
  bool Execute(const TDeRotationView& view);
  TOutcome Outcome() const { return mOutcome; }
  // The image file that was tried (absolute).
  const QString& ImageFileName() const { return mImageFileName; }
  // The gradient frame with its settings when one was asked for and made.
  std::unique_ptr<TClassMonoImageAndConfigImageMeasurement> TakeFrame();

  bool mOk = false;

 private:
  struct TWork;
  bool deRotateImage(const TDeRotationView& view);
  void SaveSingleImage() const;
  void MakeGradientFrame();

  const TClassEphem& mEphem;
  const EllipseT& mUmrandung;
  const TClassDeRotationOfImagesListElement& mE;
  TClassConfigImageMeasurement& mImageMeasurement;
  const TRowSink& mAddRow;
  std::unique_ptr<ImageT> mImageDest;  // only for a single saved image or a gradient frame
  const TImageDescriptionRecord mImageDescriptionRecord;
  const TClassConfig& mConfig;
  const TClassConfigDeRotationOfImages& mSettings;
  const bool mOptimizeOutlineFrames;
  TProgress& mProgress;
  TOutcome mOutcome = _Stopped;
  QString mImageFileName;
  std::unique_ptr<TClassMonoImageAndConfigImageMeasurement> mFrame;
  std::unique_ptr<TWork> mWork;  // set by a successful Prepare
  bool mPrepared = false;
};
