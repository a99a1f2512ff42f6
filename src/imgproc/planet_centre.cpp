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
#include "numerics/angle_constants.h"
#include "numerics/ellipse.h"
#include "numerics/parallel_for.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <vector>

using namespace imgproc;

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

namespace {

// The sum of a pixel's three channels: its rank (their mean) reaches a level
// exactly when the sum reaches three times the level.
inline int32_t ChannelSum(const TRGBTriple48& p) { return int32_t(p.rgbtRed) + p.rgbtGreen + p.rgbtBlue; }

// Counts of the 256 rank levels (rank >> 8) of the whole frame, read straight
// from the frame.
void CountRankLevels(const TImageMatrix48& frame, std::array<int64_t, 256>& counts) {
  // Two interleaved tables halve the stalls on runs of equal levels.
  std::array<int64_t, 256> c0{}, c1{};
  const int32_t width = frame.mWidth;
  for (int32_t row = 0; row < frame.mHeight; ++row) {
    const TRGBTriple48* src = &frame.Cell(0, row);
    int32_t col = 0;
    for (; col + 1 < width; col += 2) {
      ++c0[size_t(ChannelSum(src[col]) / 768)];
      ++c1[size_t(ChannelSum(src[col + 1]) / 768)];
    }
    if (col < width) ++c0[size_t(ChannelSum(src[col]) / 768)];
  }
  for (size_t i = 0; i < 256; ++i) counts[i] = c0[i] + c1[i];
}

}  // namespace

bool GetThresholdAndBackground(const TImageMatrix48* frame, TPlanet planet, int64_t count, TBitmapData& data) {
  if (frame == nullptr || frame->mWidth <= 0 || frame->mHeight <= 0) return false;
  std::array<int64_t, 256> counts{};
  CountRankLevels(*frame, counts);
  double background = 0;
  const int32_t threshold = count <= 0 ? ThresholdFromHistogramOf(counts, 3, planet != _Sun, background)
                                       : ThresholdForBrightPixelCountOf(counts, count, background);
  data.mThresholdValueRed = data.mThresholdValueGreen = data.mThresholdValueBlue = threshold;
  data.mBackgroundBrigtnessRed = data.mBackgroundBrigtnessGreen = data.mBackgroundBrigtnessBlue = background;
  return true;
}

namespace {

// What the region search keeps between calls, so that a batch of frames
// allocates it once per thread.
struct TRegionScratch {
  struct Run {
    int32_t x0, x1, label;
  };
  struct Region {
    int32_t parent;
    int64_t area;
    double sx, sy;
  };
  std::vector<uint8_t> lit[3];  // rows above, here and below, one zero on either side
  std::vector<uint8_t> kept;
  std::vector<Run> above, here;
  std::vector<Region> regions;
};

// Lit flags of one frame row into a padded row: rank >= level.
void LitRow(const TImageMatrix48& frame, int32_t row, int32_t sumLevel, std::vector<uint8_t>& out) {
  const TRGBTriple48* src = &frame.Cell(0, row);
  uint8_t* m = out.data() + 1;
  for (int32_t col = 0; col < frame.mWidth; ++col) m[col] = uint8_t(ChannelSum(src[col]) >= sumLevel);
}

inline uint64_t Load8(const uint8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// The centre of the largest 4-connected region of pixels whose rank reaches
// threshold, single pixels without a lit 4-neighbour left out; of regions of
// equal size the one met first in reading order. One scan over runs of lit
// pixels, merged with the runs they touch in the row above, keeps each
// region's size and coordinate sums: no region picture is built. The frame is
// read row by row; only three rows of lit flags are held.
bool CentreOfLargestBrightRegion(const TImageMatrix48& frame, int32_t threshold, double& x, double& y) {
  const int32_t width = frame.mWidth, height = frame.mHeight;
  if (width <= 0 || height <= 0 || threshold > 65535) return false;
  const int32_t sumLevel = 3 * std::max(threshold, 0);
  thread_local TRegionScratch scratch;
  std::vector<uint8_t>(&lit)[3] = scratch.lit;
  std::vector<uint8_t>& kept = scratch.kept;
  std::vector<TRegionScratch::Run>&above = scratch.above, &here = scratch.here;
  std::vector<TRegionScratch::Region>& regions = scratch.regions;
  const size_t padded = size_t(width) + 2;
  for (auto& r : lit) r.assign(padded, 0);
  kept.assign(size_t(width) + 8, 0);  // zeros after the row end the word-wise scans
  above.clear();
  regions.clear();
  std::vector<uint8_t>*up = &lit[0], *mid = &lit[1], *down = &lit[2];
  LitRow(frame, 0, sumLevel, *mid);

  const auto root = [&regions](int32_t l) {
    while (regions[size_t(l)].parent != l) {
      regions[size_t(l)].parent = regions[size_t(regions[size_t(l)].parent)].parent;
      l = regions[size_t(l)].parent;
    }
    return l;
  };
  constexpr uint64_t kAllLit = 0x0101010101010101ULL;
  for (int32_t row = 0; row < height; ++row) {
    if (row + 1 < height)
      LitRow(frame, row + 1, sumLevel, *down);
    else
      std::fill(down->begin(), down->end(), uint8_t(0));
    {
      const uint8_t *m = mid->data() + 1, *u = up->data() + 1, *d = down->data() + 1;
      uint8_t* k = kept.data();
      for (int32_t col = 0; col < width; ++col) k[col] = m[col] & (m[col - 1] | m[col + 1] | u[col] | d[col]);
    }
    const uint8_t* k = kept.data();
    here.clear();
    size_t a = 0;
    for (int32_t col = 0; col < width;) {
      while (col < width && Load8(k + col) == 0) col += 8;
      while (col < width && !k[col]) ++col;
      if (col >= width) break;
      const int32_t x0 = col;
      while (col + 8 <= width && Load8(k + col) == kAllLit) col += 8;
      while (col < width && k[col]) ++col;
      const int32_t x1 = col - 1;
      int32_t label = -1;
      while (a < above.size() && above[a].x1 < x0) ++a;
      for (size_t j = a; j < above.size() && above[j].x0 <= x1; ++j) {
        const int32_t r = root(above[j].label);
        if (label < 0) {
          label = r;
        } else if (r != label) {
          // The older label stays the root: it was met first in reading order.
          const int32_t keep = std::min(r, label), gone = std::max(r, label);
          TRegionScratch::Region& g = regions[size_t(gone)];
          TRegionScratch::Region& kp = regions[size_t(keep)];
          kp.area += g.area, kp.sx += g.sx, kp.sy += g.sy;
          g.parent = keep;
          label = keep;
        }
      }
      if (label < 0) {
        label = int32_t(regions.size());
        regions.push_back(TRegionScratch::Region{label, 0, 0, 0});
      }
      const int64_t n = x1 - x0 + 1;
      TRegionScratch::Region& r = regions[size_t(label)];
      r.area += n;
      r.sx += double(x0 + x1) * double(n) / 2;
      r.sy += double(row) * double(n);
      here.push_back(TRegionScratch::Run{x0, x1, label});
    }
    std::swap(above, here);
    std::vector<uint8_t>* was = up;
    up = mid;
    mid = down;
    down = was;
  }
  const TRegionScratch::Region* best = nullptr;
  for (size_t l = 0; l < regions.size(); ++l) {
    const TRegionScratch::Region& r = regions[l];
    if (r.parent == int32_t(l) && (best == nullptr || r.area > best->area)) best = &r;
  }
  const bool found = best != nullptr;
  if (found) {
    x = best->sx / double(best->area);
    y = best->sy / double(best->area);
  }
  // A noisy frame can leave millions of regions: such a table is not kept.
  if (regions.capacity() > (size_t(1) << 16)) std::vector<TRegionScratch::Region>().swap(regions);
  return found;
}

}  // namespace

bool GetPlanetaryCenterByRegions(const TImageMatrix48* frame, int32_t threshold, bool byRegions, const TProgress* stop,
                                 double& x, double& y) {
  if (frame == nullptr || frame->mWidth <= 0 || frame->mHeight <= 0) return false;
  if (byRegions) return CentreOfLargestBrightRegion(*frame, threshold, x, y);
  // A pixel counts when its rank reaches the threshold; a negative threshold
  // takes every pixel.
  const int64_t sumLevel = 3 * int64_t(threshold);
  double sx = 0, sy = 0;
  int64_t n = 0;
  for (int32_t row = 0; row < frame->mHeight; ++row) {
    if (stop != nullptr && stop->Stopped()) return false;
    const TRGBTriple48* src = &frame->Cell(0, row);
    int64_t rowCount = 0;
    double rowSum = 0;
    for (int32_t col = 0; col < frame->mWidth; ++col) {
      if (ChannelSum(src[col]) < sumLevel) continue;
      rowSum += col;
      ++rowCount;
    }
    sx += rowSum;
    sy += double(row) * double(rowCount);
    n += rowCount;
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
  const RingTest ring{
      ephem.mRri,    ephem.mRra,   std::sin(e.mDejRad), std::sin(dsj),
      std::cos(dsj), std::sin(pw), std::cos(pw),        std::sqrt(1 - (1 - q * q) * std::cos(dsj) * std::cos(dsj))};
  const bool reversed = IsLongitudeReversed(settings.planet);
  const auto x0 = int32_t(std::nearbyint(e.mX0 - e.mA - 1)), x1 = int32_t(std::nearbyint(e.mX0 + e.mA + 1));
  const auto y0 = int32_t(std::nearbyint(e.mY0 - e.mA - 1)), y1 = int32_t(std::nearbyint(e.mY0 + e.mA + 1));
  // Rows on all processors, each with its own sums. The sums are of whole
  // numbers, exact in a double, so adding the rows' sums gives the very
  // sums of one pass.
  struct TRowSums {
    double sx = 0, sy = 0;
    int64_t count = 0;
  };
  std::vector<TRowSums> rows(size_t(std::max(0, y1 - y0 + 1)));
  ParallelFor(y0, y1, [&](int32_t y) {
    TRowSums& r = rows[size_t(y - y0)];
    for (int32_t x = x0; x <= x1; ++x) {
      double xd, yd, l1, l2, l3, lat;
      ImageToDisk(x, y, xd, yd, e);
      bool lit =
          DiskToLonLat(xd, yd, e.mDejRad, l1, l2, l3, lat, ephem.mL1Deg, ephem.mL2Deg, ephem.mL3Deg, q, reversed) &&
          GetLambertShadingFactor(xd, yd, ephem.mPwDeg, ephem.mDsjDeg, ephem.mDejDeg, &e, settings.shadingMasz) > 0;
      if (!lit && settings.planet == _Saturn) lit = ring.Lit(xd, yd);
      if (!lit) continue;
      r.sx += x;
      r.sy += y;
      ++r.count;
    }
  });
  double sx = 0, sy = 0;
  for (const TRowSums& r : rows) sx += r.sx, sy += r.sy, count += r.count;
  if (count == 0) return false;
  dx = e.mX0 - sx / double(count);
  dy = e.mY0 - sy / double(count);
  return true;
}
