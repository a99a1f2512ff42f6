#pragma once
// The image de-rotation engine: the measured images of the current body's
// image de-rotation settings turned to one reference time and stacked by
// their pixel weights into a 48-bit image and a 32-bit floating-point FITS
// image, with the result's measurement settings, an optional outline-frame
// optimisation with a second pass, the result's name and a schematic
// preview.
//
// Headless: the window's runner calls computeDerotatedImage on its worker
// with the run's TProgress (a step per image, Stop tested per row). Images
// run as tasks, their rows through ParallelFor; each finished image joins the
// stack in integer sums and is freed at once, so a run holds one stack and
// the images in flight, and the result does not depend on the thread count.
// Nothing is shown: refusals come back in retStr, what was left out in
// Warnings().

#include "imaging/output_image_type.h"
#include "maps/map_engine.h"

#include <QImage>
#include <QLineF>
#include <QStringList>

#include <memory>
#include <vector>

class TClassConfigDeRotationOfImages;
class TFITSImage;

using TDeRotationFrameList = std::vector<std::unique_ptr<TClassMonoImageAndConfigImageMeasurement>>;

// The measurement settings of a de-rotated result of size x size pixels with
// the outline radius A, centred, at the description's time and site, north
// at the top or bottom; the image name is fullImageFileName.
struct TDeRotationResultText {
  QString fullImageFileName, observer, info, measurer;
};
void FillDeRotationResultMeasurement(TClassConfigImageMeasurement& r, const TImageDescriptionRecord& d, int32_t size,
                                     double A, bool northAtTop, int body, const TDeRotationResultText& text);

// The description emptied for body; its radius and channel letters stay.
void ResetDeRotationDescription(TImageDescriptionRecord& r, int body);
// The measurement settings of body stored under `stored` (against the data
// folder); none for an empty name or a file that does not load.
std::unique_ptr<TClassConfigImageMeasurement> LoadDeRotationInput(const TClassConfig& config, int body,
                                                                  const QString& stored);
// The frame's corrected settings as "<name>_opt.ims" beside its ".ims"; a
// failed write is ignored.
void SaveOptimizedDeRotationInput(const TClassConfig& config, const TClassMonoImageAndConfigImageMeasurement& frame);

class TClassEphemeridenParameter;
class QPainter;
// The preview's body: the far halves of Saturn's rings, the globe (when
// withGlobe), the near halves and the equator, about (cx, cy) with the
// equatorial radius R, apparent axis ratio m and sign +1 with north at the top.
void PaintDeRotationPreviewBody(QPainter& painter, int body, const TClassEphemeridenParameter& p, double cx, double cy,
                                double R, double m, double sign, bool withGlobe);

class TClassDeRotationOfImages : public TClassMapComputation {
 public:
  TClassDeRotationOfImages(TClassConfig& config, TProgress& progress);
  ~TClassDeRotationOfImages() override;

  bool isValid() const override { return mImageDescriptionRecord.mValid; }
  void resetImageDescriptionRecord();
  const TImageDescriptionRecord& ImageDescriptionRecord() const { return mImageDescriptionRecord; }

  // The reference time (the last marked image's, else the mean of the
  // loadable inputs), the range of the input times and their number; false
  // when no input loads.
  bool getReferenceJDInfo(double& jdRef, double& jdMin, double& jdMax, int& numberOfUsedImages) const;
  // As above, a time set by hand in the settings winning.
  bool getReferenceJD(double& jdRef) const;
  bool calculateImageDescriptionRecord();

  QString getDateTimeFileName(double jd) const;
  // The result's name without folder; empty without a valid description.
  // A frame time above 0 names a frame of a de-rotated sequence.
  QString getImageFileName(double videoFrameReferenceJD = 0) const;
  QString getDefaultDestinationDirectory() const { return mImageDescriptionRecord.mFilePathDefault; }

  // The run. image and imageFITS receive the results (both emptied first).
  // False when the settings are refused (retStr says why), no input loads,
  // memory runs out (retStr) or the run was stopped.
  bool computeDerotatedImage(std::unique_ptr<ImageT>& image, std::unique_ptr<TFITSImage>& imageFITS, bool macroMode,
                             bool overwriteOutputFiles, double videoFrameReferenceJD, QString& retStr);
  // What the last run left out or could not do, one line each.
  const QStringList& Warnings() const { return mWarnings; }

  // Fits every frame's outline to the reference frame and corrects the
  // inputs' settings; false when nothing was fitted.
  bool computeOptimumOutlineFrames(TDeRotationFrameList& frameList, const TImageMatrixMono16* frameRef,
                                   const TClassConfigImageMeasurement* resultMeasurement, TFitOutlineFrameType fitType);
  void saveOptimizedImageMeasurement(const TClassMonoImageAndConfigImageMeasurement& frame) const;
  static void stretchLuminToMaximumDynamic(ImageT& image);

  // The schematic preview: globe, rings, equator and each input's central
  // meridian (dashed on the far side). False without a loadable input.
  bool getPreviewImage(QImage& bitmap, int size) const;
  // The meridian g radians from the reference's as the preview draws it:
  // from the pole through the points at 3, 5, ..., 179 degrees; every other
  // segment when it lies on the far side.
  static std::vector<QLineF> MeridianSegments(double g, double cx, double cy, double R, double m, double sign);

 private:
  struct TPass;
  TClassConfigDeRotationOfImages& DeRotationSettings() const;
  bool RunPass(TPass& pass, bool makeFrames, QString& retStr);
  void FillResultMeasurement(const TPass& pass) const;
  std::unique_ptr<TClassConfigImageMeasurement> LoadInput(const QString& storedIms) const;

  TImageDescriptionRecord mImageDescriptionRecord;
  TProgress& mProgress;
  QStringList mWarnings;
};

// The schematic preview of a disc seen at the description's time: globe,
// rings, the near half of the equator and the central meridian of every
// input (in the given longitude system, dashed on the far side), scaled from
// an image of imageSizeInPixel to size pixels. False without an input.
bool DrawSchematicDiscPreview(QImage& bitmap, int size, const TImageDescriptionRecord& d, int32_t imageSizeInPixel,
                              bool northAtTop, int system,
                              const std::vector<const TClassConfigImageMeasurement*>& inputs);
