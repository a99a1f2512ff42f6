#pragma once
// The de-rotation of colour frames: up to four single-channel frames of one
// body (red, green, blue and a luminance frame), each with its ".ims"
// measurement settings and taken minutes apart, turned to one reference time
// and composed into one colour image; the result's measurement settings, an
// optional outline-frame refinement with a second composition, the result's
// name and a schematic preview of the frames' central meridians.
//
// Headless: the window's runner calls computeDerotatedImage on its worker
// with the run's TProgress (Stop tested per row). The rows go through
// ParallelFor; each row keeps its own lightness extremes, merged after, so
// the result does not depend on the thread count. Nothing is shown: a
// refusal or a stop comes back in retStr.

#include "imaging/output_image_type.h"
#include "maps/map_engine.h"

#include <QImage>

#include <array>
#include <memory>

class TClassConfigDeRotationOfRGBFrames;

class TClassDeRotationOfRGBFrames : public TClassMapComputation {
 public:
  // Frames in the order red, green, blue, luminance.
  enum { kRed = 0, kGreen = 1, kBlue = 2, kLumin = 3, kFrames = 4 };
  using TFramePairs = std::array<TClassMonoImageAndConfigImageMeasurement*, kFrames>;
  using TFramePresence = std::array<bool, kFrames>;

  TClassDeRotationOfRGBFrames(TClassConfig& config, TProgress& progress);
  ~TClassDeRotationOfRGBFrames() override;

  bool isValid() const override { return mImageDescriptionRecord.mValid; }
  void resetImageDescriptionRecord();
  // Reference time, site, largest outline radius, default folder and the
  // channel letters from the settings' frames; false without red and blue.
  bool calculateImageDescriptionRecord();
  const TImageDescriptionRecord& ImageDescriptionRecord() const { return mImageDescriptionRecord; }
  QString getDefaultDestinationDirectory() const { return mImageDescriptionRecord.mFilePathDefault; }
  QString getDateTimeFileName(double jd) const;
  // The result's name without folder; empty without a valid description.
  QString getImageFileName() const;

  // The run (calculateImageDescriptionRecord must have run). image receives
  // the colour image of mImageSizeInPixel squared. False when the settings
  // are refused, red or blue cannot be loaded, memory runs out or the run was
  // stopped (retStr says which; a stopped run leaves the rows composed so far
  // in image).
  bool computeDerotatedImage(std::unique_ptr<ImageT>& image, QString& retStr);
  // Seconds the last run spent composing (output set-up, pixels, stretch),
  // apart from reading and measuring the frames: what the benchmark times.
  double LastComposeSeconds() const { return mComposeSeconds; }

  // Fits the outlines of the present frames to the luminance frame (red,
  // green, blue) or, without one, red and blue to the green frame, and
  // corrects their settings; true when at least one frame was corrected.
  bool computeOptimumOutlineFrames(const TFramePairs& frames, const TFramePresence& present,
                                   const TClassConfigImageMeasurement* imageMeasurementConfig,
                                   TFitOutlineFrameType optType);
  // Writes the frame's corrected settings as "<name>_opt.ims" beside its
  // ".ims" when the settings ask for it; a failed write is ignored.
  void saveOptimizedImageMeasurement(const TClassMonoImageAndConfigImageMeasurement& frame) const;

  // The schematic preview: globe, rings, equator and the central meridian of
  // each frame's time (red, lime, blue, black; dashed on the far side).
  // False without red and blue settings.
  bool getPreviewImage(QImage& bitmap, int size) const;

 private:
  struct TFrame;
  struct TRun;
  TClassConfigDeRotationOfRGBFrames& RGBSettings() const;
  std::unique_ptr<TClassConfigImageMeasurement> LoadSettings(const QString& storedIms) const;
  bool PrepareFrame(TRun& run, int c);
  void BuildFrameGeometry(TRun& run, int c, bool withOffsets) const;
  bool SetUpOutput(TRun& run, std::unique_ptr<ImageT>& image, QString& retStr);
  bool Compose(TRun& run, ImageT& image);
  void FillResult(const TRun& run) const;

  TImageDescriptionRecord mImageDescriptionRecord;
  TProgress& mProgress;
  double mComposeSeconds = 0;
};
