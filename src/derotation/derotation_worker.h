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
// Runs as one task of the engine; its rows go through ParallelFor. Shared
// read-only: the reference ephemeris, the destination outline, the
// description, the configuration. It writes only its destination image and
// its own gradient frame.

#include "imaging/output_image_type.h"

#include <QString>

#include <cstdint>
#include <memory>

class EllipseT;
class ImageT;
class TClassConfig;
class TClassConfigDeRotationOfImages;
class TClassConfigImageMeasurement;
class TClassDeRotationOfImagesListElement;
class TClassEphem;
class TClassMonoImageAndConfigImageMeasurement;
class TProgress;

class TDeRotatateImagesThread {
 public:
  enum TOutcome { _Done, _Stopped, _NotLoaded, _NoMemory };

  TDeRotatateImagesThread(const TClassEphem& ephem, const EllipseT& umrandung,
                          const TClassDeRotationOfImagesListElement& e, TClassConfigImageMeasurement& imageMeasurement,
                          ImageT& imageDest, const TImageDescriptionRecord& imageDescriptionRecord,
                          const TClassConfig& config, bool optimizeOutlineFrames, TProgress& progress);
  ~TDeRotatateImagesThread();
  TDeRotatateImagesThread(const TDeRotatateImagesThread&) = delete;
  TDeRotatateImagesThread& operator=(const TDeRotatateImagesThread&) = delete;

  // The whole work; true (mOk) when every row was filled.
  bool Execute();
  TOutcome Outcome() const { return mOutcome; }
  // The image file that was tried (absolute).
  const QString& ImageFileName() const { return mImageFileName; }
  // The gradient frame with its settings when one was asked for and made.
  std::unique_ptr<TClassMonoImageAndConfigImageMeasurement> TakeFrame();

  bool mOk = false;

 private:
  struct TWork;
  bool deRotateImage();
  void SaveSingleImage() const;
  void MakeGradientFrame();

  const TClassEphem& mEphem;
  const EllipseT& mUmrandung;
  const TClassDeRotationOfImagesListElement& mE;
  TClassConfigImageMeasurement& mImageMeasurement;
  ImageT& mImageDest;
  const TImageDescriptionRecord mImageDescriptionRecord;
  const TClassConfig& mConfig;
  const TClassConfigDeRotationOfImages& mSettings;
  const bool mOptimizeOutlineFrames;
  TProgress& mProgress;
  TOutcome mOutcome = _Stopped;
  QString mImageFileName;
  std::unique_ptr<TClassMonoImageAndConfigImageMeasurement> mFrame;
};
