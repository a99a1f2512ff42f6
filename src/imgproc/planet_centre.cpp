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

#include <algorithm>
#include <cmath>
#include <vector>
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

// The centre of the largest 4-connected region of pixels whose rank reaches
// threshold, single pixels without a lit 4-neighbour left out; of regions of
// equal size the one met first in reading order. One scan over runs of lit
// pixels, merged with the runs they touch in the row above, keeps each
// region's size and coordinate sums: no region picture is built.
// The picture is read straight from the 48-bit frame: a pixel is lit when its
// rank, the mean of its three channels, reaches threshold.
bool CentreOfLargestBrightRegion(const TImageMatrix48& frame, int32_t threshold, double& x, double& y) {
  const int32_t width = frame.mWidth, height = frame.mHeight;
  if (width <= 0 || height <= 0 || threshold > 65535) return false;
  const int32_t level = std::max(threshold, 0);
  std::vector<uint8_t> lit(size_t(width) * size_t(height));
  ForRows(0, height - 1, [&](int32_t row) {
    const TRGBTriple48* src = &frame.Cell(0, row);
    uint8_t* m = lit.data() + size_t(row) * size_t(width);
    for (int32_t col = 0; col < width; ++col) {
      const int32_t rank = (int32_t(src[col].rgbtRed) + src[col].rgbtGreen + src[col].rgbtBlue) / 3;
      m[col] = uint8_t(rank >= level);
    }
  });

  struct Run {
    int32_t x0, x1, label;
  };
  struct Region {
    int32_t parent;
    int64_t area;
    double sx, sy;
  };
  std::vector<Region> regions;
  const auto root = [&regions](int32_t l) {
    while (regions[size_t(l)].parent != l) {
      regions[size_t(l)].parent = regions[size_t(regions[size_t(l)].parent)].parent;
      l = regions[size_t(l)].parent;
    }
    return l;
  };
  std::vector<Run> above, here;
  for (int32_t row = 0; row < height; ++row) {
    const uint8_t* m = lit.data() + size_t(row) * size_t(width);
    const uint8_t* up = row > 0 ? m - width : nullptr;
    const uint8_t* down = row + 1 < height ? m + width : nullptr;
    const auto kept = [&](int32_t col) {
      return m[col] && ((col > 0 && m[col - 1]) || (col + 1 < width && m[col + 1]) || (up && up[col]) ||
                        (down && down[col]));
    };
    here.clear();
    size_t a = 0;
    for (int32_t col = 0; col < width;) {
      if (!kept(col)) {
        ++col;
        continue;
      }
      const int32_t x0 = col;
      while (col < width && kept(col)) ++col;
      const int32_t x1 = col - 1;
      int32_t label = -1;
      while (a < above.size() && above[a].x1 < x0) ++a;
      for (size_t k = a; k < above.size() && above[k].x0 <= x1; ++k) {
        const int32_t r = root(above[k].label);
        if (label < 0) {
          label = r;
        } else if (r != label) {
          // The older label stays the root: it was met first in reading order.
          const int32_t keep = std::min(r, label), gone = std::max(r, label);
          Region& g = regions[size_t(gone)];
          Region& kp = regions[size_t(keep)];
          kp.area += g.area, kp.sx += g.sx, kp.sy += g.sy;
          g.parent = keep;
          label = keep;
        }
      }
      if (label < 0) {
        label = int32_t(regions.size());
        regions.push_back(Region{label, 0, 0, 0});
      }
      const int64_t n = x1 - x0 + 1;
      Region& r = regions[size_t(label)];
      r.area += n;
      r.sx += double(x0 + x1) * double(n) / 2;
      r.sy += double(row) * double(n);
      here.push_back(Run{x0, x1, label});
    }
    std::swap(above, here);
  }
  const Region* best = nullptr;
  for (size_t l = 0; l < regions.size(); ++l) {
    const Region& r = regions[l];
    if (r.parent == int32_t(l) && (best == nullptr || r.area > best->area)) best = &r;
  }
  if (best == nullptr) return false;
  x = best->sx / double(best->area);
  y = best->sy / double(best->area);
  return true;
}

}  // namespace

bool GetPlanetaryCenterByRegions(const TImageMatrix48* frame, int32_t threshold, bool byRegions,
                                 const TProgress* stop, double& x, double& y) {
  if (frame == nullptr || frame->mWidth <= 0 || frame->mHeight <= 0) return false;
  if (byRegions) return CentreOfLargestBrightRegion(*frame, threshold, x, y);
  // Straight from the frame: a pixel's rank is the mean of its channels.
  double sx = 0, sy = 0;
  int64_t n = 0;
  for (int32_t row = 0; row < frame->mHeight; ++row) {
    if (stop != nullptr && stop->Stopped()) return false;
    const TRGBTriple48* src = &frame->Cell(0, row);
    for (int32_t col = 0; col < frame->mWidth; ++col) {
      if ((int32_t(src[col].rgbtRed) + src[col].rgbtGreen + src[col].rgbtBlue) / 3 < threshold) continue;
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
