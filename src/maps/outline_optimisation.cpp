// For the de-rotation tools: the outline frame of one mono image fitted to a
// reference image from block shifts on the lit disc, and the masking of the
// pixels near a moon or a moon's shadow.

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/image_coordinates.h"
#include "astro/planet_constants.h"
#include "imaging/image_mono16.h"
#include "imgproc/disc_geometry.h"
#include "imgproc/image_shift.h"
#include "maps/disc_corrections.h"
#include "maps/map_engine.h"
#include "numerics/angle_constants.h"
#include "numerics/ellipse.h"
#include "numerics/parallel_for.h"
#include "records/config_image_measurement.h"

#include <cmath>

// Walks a grid of points over the reference image, measures by how much the block around each lit
// point has moved in the other image, and gives the fit the point's disc coordinates with the
// pixel where it was found. The outline comes from all pairs together. False means an unusable
// step, an empty reference image or a fit that gave no frame.
bool TClassMapComputation::computeOptimum(const TImageMatrixMono16& referenceImage,
                                          const TImageMatrixMono16& imageToOptimized, int32_t step,
                                          TFitOutlineFrameType fitType, const EllipseT& umrandung,
                                          const TClassEphem& ephem, int32_t mirrorSign, double aspect, double& x0,
                                          double& y0, double& r0, double& rotRad) {
  if (step <= 0) return false;
  TClassLeastSquareFitOutlineFrame fit(fitType, &umrandung, mirrorSign, aspect);
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  // A step of 16 gives blocks reaching 8 pixels to either side and a search radius of 6.
  const int32_t half = step / 2, radius = int32_t(pixmath::Round(0.375 * step));
  const int32_t maxX = referenceImage.mWidth - 1;
  // Integer division rounds towards zero, so a height of 0 with a step of 16 would still give row
  // 0 as the last row.
  if (referenceImage.mHeight <= 0) return false;
  // Rows of the grid only; every block's pair goes into the fit, which
  // serialises its points itself.
  ParallelForPieces(0, (referenceImage.mHeight - 1) / step, 1, [&](int32_t row) {
    const int32_t y = row * step;
    for (int32_t x = 0; x <= maxX; x += step) {
      double X = 0, Y = 0;
      ImageToDisk(x, y, X, Y, umrandung);
      const double factor =
          p.mPlanet == _Sun ? 1.0 : GetLambertShadingFactor(X, Y, p.mPwDeg, p.mDsjDeg, p.mDejDeg, &umrandung, 1.0);
      // Points in weak light or near the terminator are skipped; the negated comparison drops a
      // NaN factor as well.
      if (!(factor > 0.2)) continue;
      const RoIT block{x - half, x + half, y - half, y + half};
      double sx = 0, sy = 0;
      if (GetBestImageShift(&referenceImage, &imageToOptimized, block, radius, sx, sy))
        fit.AddPoint(X, Y, x + sx, y + sy);
    }
  });
  return fit.GetOutlineFrameParameter(x0, y0, r0, rotRad);
}

// Each pixel's surface point is carried from the time of the given settings to the image's own
// time, where it is compared with the moons and shadows of that time. The outline, too, comes from
// the given settings, not from the image's own.
void TClassMapComputation::MaskMoonsAndShadowsOnImage(TClassMonoImageAndConfigImageMeasurement& image,
                                                      const TClassConfigImageMeasurement& settings) {
  TImageMatrixMono16* mono = image.GetImage();
  const TClassConfigImageMeasurement* own = image.GetImageMeasurement();
  if (mono == nullptr || own == nullptr || mono->mHeight <= 0) return;
  const TImageMeasurementSettings& g = settings.mData;
  const TImageMeasurementSettings& o = own->mData;
  const TClassEphem ephem(settings.GetPlanet(), g.mJD, g.mGLongDeg, g.mGLatDeg, settings.mData3.mObservingPlace, true);
  const TClassEphem ephemSub(own->GetPlanet(), o.mJD, o.mGLongDeg, o.mGLatDeg, own->mData3.mObservingPlace, true);
  const std::unique_ptr<EllipseT> umrandung = settings.GetEllipse();
  const double q = PolarRadiusFactor(own->GetPlanet());
  const bool li = IsLongitudeReversed(own->GetPlanet());
  const TClassEphemeridenParameter& e = *ephem.mParameter;
  const TClassEphemeridenParameter& sub = *ephemSub.mParameter;
  const int moons = MoonCountOf(own->GetPlanet());
  ParallelForPieces(0, mono->mHeight - 1, 8, [&](int32_t y) {
    for (int32_t x = 0; x < mono->mWidth; ++x) {
      double X = 0, Y = 0;
      ImageToDisk(x, y, X, Y, *umrandung);
      double l1 = 0, l2 = 0, l3 = 0, lat = 0;
      // A pixel off the disc has no surface point and keeps its X and Y, so a moon beside the limb
      // is masked too. The same holds for a point that lies on the far side at the image's own
      // time.
      if (DiskToLonLat(X, Y, e.mDejDeg * kDegToRad, l1, l2, l3, lat, e.mL01Deg, e.mL02Deg, e.mL03Deg, q, li)) {
        // The same surface point at the image's own time.
        double dx = 0, dy = 0, dz = 0;
        LonLatToDiskVector(l1, sub.mL01Deg, lat, q, dx, dy, dz, li, sub.mDejDeg * kDegToRad);
        if (dz > 0) X = dx, Y = dy;
      }
      for (int i = 0; i < moons; ++i) {
        // The masked circle has three times the radius mPm: 0.02 masks everything closer than 0.06
        // in disc coordinates. Only moons and shadows with a negative z count.
        const double c = 3 * sub.mPm[size_t(i)];
        if ((sub.mZmon[size_t(i)] < 0 && std::hypot(X - sub.mXmon[size_t(i)], Y - sub.mYmon[size_t(i)]) < c) ||
            (sub.mZsh[size_t(i)] < 0 && std::hypot(X - sub.mXsg[size_t(i)], Y - sub.mYsg[size_t(i)]) < c)) {
          mono->SetIsMasked(x, y, true);
          break;
        }
      }
    }
  });
}
