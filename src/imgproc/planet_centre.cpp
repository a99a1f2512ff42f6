#include "imgproc/planet_centre.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_parameter.h"
#include "astro/image_coordinates.h"
#include "astro/planet_constants.h"
#include "imgproc/disc_geometry.h"
#include "imgproc/image_primitives.h"
#include "imgproc/pixel_rows.h"
#include "imgproc/region_labelling.h"
#include "imgproc/thresholds.h"
#include "numerics/ellipse.h"

#include <cmath>
#include <numbers>

using namespace imgproc;

namespace {
constexpr double kDeg = std::numbers::pi / 180;
}

void InitBitmapData(TBitmapData& data) { data = TBitmapData{}; }

int32_t GetMeanThresholdValue(const TBitmapData& data) {
  return (data.mThresholdValueRed + data.mThresholdValueGreen + data.mThresholdValueBlue) / 3;
}

double GetMeanBackgroundBrightness(const TBitmapData& data) {
  return (data.mBackgroundBrigtnessRed + data.mBackgroundBrigtnessGreen + data.mBackgroundBrigtnessBlue) / 3;
}

void CorrectFrameWithDarkAndFlat(TImageMatrix48* frame, const TImageMatrix48* dark, const TImageMatrix48* flat,
                                 const TRGBTriple48& meanFlatValue) {
  if (frame == nullptr) return;
  if (dark != nullptr) frame->Subtract(dark);
  frame->DoFlatFrameCorrection(flat, meanFlatValue);
}

bool GetThresholdAndBackground(const TImageMatrix48* frame, TPlanet planet, int64_t count, TBitmapData& data) {
  if (frame == nullptr || frame->mWidth <= 0 || frame->mHeight <= 0) return false;
  const auto image = frame->GetImageT();
  if (image == nullptr) return false;
  const RoIT roi{0, frame->mWidth - 1, 0, frame->mHeight - 1};
  double background = 0;
  const int32_t threshold =
      count <= 0 ? GetThresholdFromHistogram(image.get(), roi, 3, _Rank_Value, planet != _Sun, background)
                 : GetThresholdForBrightPixelCount(image.get(), roi, count, _Rank_Value, background);
  data.mThresholdValueRed = data.mThresholdValueGreen = data.mThresholdValueBlue = threshold;
  data.mBackgroundBrigtnessRed = data.mBackgroundBrigtnessGreen = data.mBackgroundBrigtnessBlue = background;
  return true;
}

namespace {

bool CentreOfLargestBrightRegion(const ImageT& image, int32_t threshold, double& x, double& y) {
  const auto binary = Binaerbild(&image, threshold, 65535, _Rank_Value);
  const auto cleaned = RemoveIsolatedPoints(binary.get());
  if (cleaned == nullptr) return false;
  const auto regions = CreateRegionImage(cleaned.get(), RoIT{0, image.Spalten - 1, 0, image.Zeilen - 1}, _Rank_Value,
                                         0, 0, false, _SchwerpunktUngewichtet, nullptr, nullptr);
  if (regions == nullptr) return false;
  const RegionenT* best = nullptr;
  for (int32_t i = 0; i < regions->RegionenAnz; ++i) {
    const RegionenT* r = (*regions->Regionenparameter)[size_t(i)].get();
    if (r != nullptr && r->hs >= 65535 && (best == nullptr || r->f > best->f)) best = r;
  }
  if (best == nullptr) return false;
  x = best->xs;
  y = best->ys;
  return true;
}

}  // namespace

bool GetPlanetaryCenterByRegions(const TImageMatrix48* frame, int32_t threshold, bool byRegions,
                                 const TProgress* stop, double& x, double& y) {
  if (frame == nullptr || frame->mWidth <= 0 || frame->mHeight <= 0) return false;
  const auto image = frame->GetImageT();
  if (image == nullptr) return false;
  if (byRegions) return CentreOfLargestBrightRegion(*image, threshold, x, y);
  double sx = 0, sy = 0;
  int64_t n = 0;
  for (int32_t row = 0; row < image->Zeilen; ++row) {
    if (stop != nullptr && stop->Stopped()) return false;
    const uint64_t* words = RowOf(*image, row);
    for (int32_t col = 0; col < image->Spalten; ++col) {
      if (Rank(words[col]) < threshold) continue;
      sx += col;
      sy += row;
      ++n;
    }
  }
  if (n == 0) return false;
  x = sx / double(n);
  y = sy / double(n);
  return true;
}

bool GetPlanetaryCenterInFrame(const TImageMatrix48* frame, TPlanet planet, int64_t count, bool byRegions,
                               const TProgress* stop, TBitmapData& data) {
  if (!GetThresholdAndBackground(frame, planet, count, data)) return false;
  if (stop != nullptr && stop->Stopped()) return false;
  return GetPlanetaryCenterByRegions(frame, data.mThresholdValueGreen, planet == _Saturn ? false : byRegions, stop,
                                     data.mPlanetaryCenterX, data.mPlanetaryCenterY);
}

namespace {

// Saturn's lit rings: inside the annulus and outside the planet's shadow.
struct RingTest {
  double rri, rra, s, sinDsj, cosDsj, sinPw, cosPw, ds;
  bool Lit(double xd, double yd) const {
    if (std::fabs(s) < 1e-9) return false;  // rings edge-on: no area
    const double inner = xd * xd / (rri * rri) + yd * yd / (s * s * rri * rri);
    const double outer = xd * xd / (rra * rra) + yd * yd / (s * s * rra * rra);
    if (inner < 1 || outer > 1) return false;
    const double v = yd / s, u = xd * cosPw - v * sinPw, w = xd * sinPw + v * cosPw;
    if (w * cosDsj <= 0) return true;
    const double a = 1.2, b = 1.2 * ds, py = -w * sinDsj;
    return u * u / (a * a) + py * py / (b * b) > 1;
  }
};

}  // namespace

bool GetLitDiscCentroidOffset(const TLitDiscOutline& settings, const TClassEphemeridenParameter& ephem, double rotDeg,
                              double& dx, double& dy, int64_t& count) {
  dx = dy = 0;
  count = 0;
  const double q = 1 / AxisRatioOf(settings.planet);
  EllipseT e;
  e.mX0 = settings.xOrg;
  e.mY0 = settings.yOrg;
  e.mA = settings.rOrg;
  e.mB = e.mA * q;
  e.mAspekt = settings.aspect < 0 ? 1 : settings.aspect;
  e.mDejRad = ephem.mDejDeg * kDeg;
  const double rot = rotDeg * kDeg;
  e.mPhiRad = settings.mirrored ? settings.rotRad + rot : -settings.rotRad - rot;
  e.mOrie = settings.mirrored ? _NV : _NR;
  if (!(e.mA > 0)) return false;
  const double dsj = ephem.mDsjDeg * kDeg, pw = ephem.mPwDeg * kDeg;
  const RingTest ring{ephem.mRri, ephem.mRra, std::sin(e.mDejRad), std::sin(dsj), std::cos(dsj), std::sin(pw),
                      std::cos(pw), std::sqrt(1 - (1 - q * q) * std::cos(dsj) * std::cos(dsj))};
  const bool reversed = IsLongitudeReversed(settings.planet);
  double sx = 0, sy = 0;
  const auto x0 = int32_t(std::nearbyint(e.mX0 - e.mA - 1)), x1 = int32_t(std::nearbyint(e.mX0 + e.mA + 1));
  const auto y0 = int32_t(std::nearbyint(e.mY0 - e.mA - 1)), y1 = int32_t(std::nearbyint(e.mY0 + e.mA + 1));
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      double xd, yd, l1, l2, l3, lat;
      ImageToDisk(x, y, xd, yd, e);
      bool lit = DiskToLonLat(xd, yd, e.mDejRad, l1, l2, l3, lat, ephem.mL1Deg, ephem.mL2Deg, ephem.mL3Deg, q,
                              reversed) &&
                 GetLambertShadingFactor(xd, yd, ephem.mPwDeg, ephem.mDsjDeg, ephem.mDejDeg, &e,
                                         settings.shadingMasz) > 0;
      if (!lit && settings.planet == _Saturn) lit = ring.Lit(xd, yd);
      if (!lit) continue;
      sx += x;
      sy += y;
      ++count;
    }
  }
  if (count == 0) return false;
  dx = e.mX0 - sx / double(count);
  dy = e.mY0 - sy / double(count);
  return true;
}
