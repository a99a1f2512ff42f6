#pragma once
// The per-pixel fit of images taken through a linear polariser: the intensity
// against the polariser angle theta is fitted as I = a + b cos 2theta +
// c sin 2theta, giving the degree of polarisation P = (Imax - Imin) /
// (Imax + Imin), its standard deviation from the residual, and the angle of
// maximum intensity. The three results are coded into 48-bit images.
//
// Headless. Rows run through ParallelFor. The normal equations' left-hand
// side depends on the angles alone: it is eliminated once per run, and each
// pixel's right-hand side follows the same steps.

#include "imaging/image_t.h"

#include <memory>
#include <vector>

class TProgress;

// One input of the fit: a reprojected image and its polariser angle in the
// frame of the common view.
struct TPolarisationImage {
  TPolarisationImage(std::unique_ptr<ImageT> image, double polarisationAngeleInRad)
      : mImage(std::move(image)), mPolarisationAngeleInRad(polarisationAngeleInRad) {}
  std::unique_ptr<ImageT> mImage;
  double mPolarisationAngeleInRad;
};

// The fitted values of one pixel: degree P (0..1), its standard deviation sP
// and the angle psi (0 <= psi < pi), before scaling to the maximum value.
struct TPolarisationFitValues {
  double P = 0, sP = 0, psi = 0;
};

// Fits n intensities I[k] taken at polariser angles whose doubled values
// have cosines cos2[k] and sines sin2[k]. All zero when n < 3 or the normal
// equations are singular (a zero pivot, or one that is zero but for rounding,
// that no lower row can replace).
TPolarisationFitValues FitPolarisationPixel(const double* I, const double* cos2, const double* sin2, int n);

// Whether polariser angles (radians) can be fitted: at least three different
// ones modulo 180 degrees (0, 45, 45 or 0, 0, 90, 90 cannot).
bool PolarisationAnglesUsable(const std::vector<double>& anglesInRad);

class TPolarisationContainer {
 public:
  // Degrees of polarisation at or above maximum are coded white; 0 or less
  // means no scaling.
  explicit TPolarisationContainer(double maximumPolarisationValueInDestImage);

  void addPolarisationImage(std::unique_ptr<TPolarisationImage> image);
  int Count() const { return int(mImageList.size()); }

  // Fills the three result images from the images added. False when the list
  // is empty, memory runs out or the run was stopped (progress may be null).
  bool computePolarisationImages(TProgress* progress = nullptr);
  // The same into three images of the caller's. Results of the inputs' size
  // are written over where they are: every word is written, and their pages,
  // already mapped, cost nothing again, so a run of many sets pays for fresh
  // pages once. Others are made anew. Named and cleared of regions as new
  // images are either way; a stop leaves them part written.
  bool computePolarisationImages(ImageT& degree, ImageT& deviation, ImageT& angle, TProgress* progress = nullptr);

  ImageT mPolarisationImage, mPolarisationStandardDeviationImage, mPolarisationAngleImage;

 private:
  std::vector<std::unique_ptr<TPolarisationImage>> mImageList;
  double mMaximumPolarisationValueInDestImage;
};
