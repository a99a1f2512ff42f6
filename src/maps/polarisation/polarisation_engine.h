#pragma once
// The polarisation engine: the measured images of the current body's
// polarisation settings, each taken through a polariser, reprojected at one
// reference time (their mean) into a common square view of the disc with
// rotation, zonal drift and disc brightness taken into account, then fitted
// pixel by pixel into the degree of polarisation, its standard deviation and
// its angle. Also the result names, the result's measurement settings and a
// schematic preview.
//
// Headless: the window's runner calls getPolarisationImage on its worker with
// the run's TProgress (a step per image, Stop tested per row). Rows go through
// ParallelFor. Nothing is shown: refusals come back in retStr, images left out
// in Warnings().

#include "imaging/output_image_type.h"
#include "imaging/polarisation_pixels.h"
#include "maps/map_engine.h"

#include <QImage>
#include <QStringList>

#include <array>
#include <memory>

class TClassConfigPolarisationComputation;
class TClassPolarisationComputationListElement;
class TPolarisationContainer;

class TClassPolarisationComputation : public TClassMapComputation {
 public:
  TClassPolarisationComputation(TClassConfig& config, TProgress& progress);
  ~TClassPolarisationComputation() override;

  bool isValid() const override { return mImageDescriptionRecord.mValid; }
  const TImageDescriptionRecord& ImageDescriptionRecord() const { return mImageDescriptionRecord; }
  QString getDefaultDestinationDirectory() const { return mImageDescriptionRecord.mFilePathDefault; }

  // The mean time of the loadable inputs and their range; false (the range
  // at its starting values) when none loads.
  bool getReferenceJDInfo(double& jdRef, double& jdMin, double& jdMax) const;
  bool getReferenceJD(double& jdRef) const;
  // Recomputed after every change of the list, the naming or the settings.
  bool calculateImageDescriptionRecord();

  // The image info of a result kind ("IR" + "_Polarization"); empty without
  // a valid description.
  QString getImageInfo(TPolarisationFileNameType type) const;
  // The result's file name without folder; empty without a valid description
  // or for a type other than PNG, TIFF and FITS.
  QString getImageFileName(TPolarisationFileNameType type) const;

  // The run: the three results are created in the images given (an image of
  // the result's size is written over, a missing one made). False when
  // no input loads, fewer than three usable inputs remain or all lie at one
  // polariser angle modulo 180 degrees, memory runs out, or the run was
  // stopped (retStr says why; the images are then left as they were and the
  // result settings reset and marked invalid).
  bool getPolarisationImage(std::unique_ptr<ImageT>& polarisationImage,
                            std::unique_ptr<ImageT>& polarisationStandardDeviationImage,
                            std::unique_ptr<ImageT>& polarisationAngleImage, QString& retStr);
  const QStringList& Warnings() const { return mWarnings; }

  // The schematic preview of the common view; false without a loadable input.
  bool getPreviewImage(QImage& bitmap, int sizeInPixel) const;

  // The polariser angle of an input in the common view's frame (radians).
  static double PolariserAngleInView(const TClassConfigImageMeasurement& ims,
                                     const TClassPolarisationComputationListElement& e);

 private:
  struct TView;
  struct TInputs;
  TClassConfigPolarisationComputation& PolarisationSettings() const;
  std::unique_ptr<TClassConfigImageMeasurement> LoadInput(const QString& storedIms) const;
  void resetImageDescriptionRecord();
  void FillResultMeasurement(double radius) const;
  // Run steps. The inputs that load, each other one named in the warnings.
  void LoadInputs(TInputs& in);
  // False (retStr says why) when memory runs out.
  bool CreateView(TView& view, double radius, QString& retStr) const;
  // Each input reprojected into the container, a progress step each; false
  // (retStr says why) when stopped or too few of them load.
  bool ReprojectInputs(const TView& view, const TInputs& in, TPolarisationContainer& container, QString& retStr);
  // Reprojects one input into dest (N x N); 1 done, 0 image not loaded, -1 stopped.
  int ReprojectImage(const TView& view, const TClassPolarisationComputationListElement& e,
                     const TClassConfigImageMeasurement& ims, ImageT& dest);

  TImageDescriptionRecord mImageDescriptionRecord;
  TProgress& mProgress;
  QStringList mWarnings;
  // The fit's results, kept from run to run while they go into images the
  // caller keeps: a run of many sets maps their pages once. A stopped fit
  // leaves only these part written.
  std::array<std::unique_ptr<ImageT>, 3> mResults;
};
