#include "imgproc/disc_map.h"

#include "astro/image_coordinates.h"
#include "astro/planet_constants.h"
#include "imgproc/feature_band_model.h"
#include "imgproc/image_analysis_state.h"
#include "imgproc/image_primitives.h"
#include "imgproc/pixel_rows.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr bool kReversed = PlanetLongitudeReversed[_Jupiter] != 0;

// Bilinear colour at the pixel-centre position (x, y), channels rounded.
int64_t InterpolateColour(const ImageT& image, double x, double y) {
  const int32_t i = int32_t(std::trunc(x)), j = int32_t(std::trunc(y));
  const double fx = x - i, fy = y - j;
  int64_t p[4];
  image.GetPoint(i, j, p[0]);
  image.GetPoint(i + 1, j, p[1]);
  image.GetPoint(i, j + 1, p[2]);
  image.GetPoint(i + 1, j + 1, p[3]);
  int64_t out = 0;
  for (int shift = 0; shift <= 32; shift += 16) {
    const auto c = [&](int k) { return double((p[k] >> shift) & 0xFFFF); };
    const double v = (c(0) * (1 - fx) + c(1) * fx) * (1 - fy) + (c(2) * (1 - fx) + c(3) * fx) * fy;
    out |= int64_t(std::nearbyint(v)) << shift;
  }
  return out;
}

// Mean rank value of the flagged pixels of each row of a column range.
std::vector<double> RowProfile(const ImageT& image, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  std::vector<double> profile;
  for (int32_t y = y0; y <= y1; ++y) {
    double sum = 0;
    int32_t n = 0;
    for (int32_t x = x0; x <= x1; ++x) {
      int64_t c;
      bool flag;
      image.GetPointInfo(x, y, c, flag);
      if (!flag || !image.isInside(x, y)) continue;
      sum += double(ImageT::RankValue(c & ImageT::kRGBMask)), ++n;
    }
    profile.push_back(n > 0 ? sum / n : 0);
  }
  return profile;
}

}  // namespace

bool ProjectDiscToMap(ProjectionT type, const ImageT* image, const ImageT* image2, std::unique_ptr<ImageT>& map,
                      std::unique_ptr<ImageT>& map2, BilddatenT& BD, double b, double c, double d) {
  if (image == nullptr || BD.Umrandung == nullptr) return false;
  map.reset(), map2.reset();
  const EllipseT& e = *BD.Umrandung;
  int32_t w = 0, h = 0;
  if (type == _Zylinderprojektion) {
    w = int32_t(std::nearbyint(std::numbers::pi * e.mA)), h = int32_t(std::nearbyint(2 * e.mB));
  } else if (type == _Plattkarte || type == _Mollweide || type == _Mercator) {
    w = h = int32_t(std::nearbyint(std::numbers::pi * e.mA));
  } else {
    return false;
  }
  const double cm2 = BD.EphemRecord().mL02Deg, q = e.mB / e.mA;
  BD.zp_System = _Sy2;
  BD.zp_la = cm2 - 90 < 0 ? cm2 - 90 + 360 : cm2 - 90;
  BD.zp_le = cm2 + 90 > 360 ? cm2 + 90 - 360 : cm2 + 90;
  map = imgproc::NewResultImage(w, h);
  if (image2 != nullptr) map2 = imgproc::NewResultImage(w, h);
  if (map == nullptr || (image2 != nullptr && map2 == nullptr)) return false;
  if (!(b > 0 && b <= 90)) b = 90;
  if (!(c > 0 && c <= 90)) c = 90;
  const int32_t m = int32_t(std::nearbyint((1 - b / 90) * w / 2));
  const int32_t n = h - int32_t(std::nearbyint(LatitudeToMapRow(type, c, q, h)));
  BD.zp_RoI = RoIT{m, w - m - 1, n, h - n - 1};
  BD.zp_ProjTyp = type;
  const double s2 = std::pow(std::sin(d * std::numbers::pi / 180), 2);
  for (int32_t row = n + 1; row <= h - n; ++row) {
    const double lat = MapRowToLatitude(type, row, q, h);
    for (int32_t col = m + 1; col <= w - m; ++col) {
      const double lon = MapColumnToLongitude(type, col, BD.zp_la, BD.zp_le, w, lat);
      if (lon >= 1e9) continue;
      double px, py, xd, yd;
      if (!LonLatToImage(lon, cm2, lat, q, px, py, kReversed, e)) continue;
      ImageToDisk(px, py, xd, yd, e);
      if (xd * xd + yd * yd / (q * q) > s2) continue;
      map->SetPointInfo(col - 1, row - 1, InterpolateColour(*image, px - 0.5, py - 0.5), true);
      if (map2 != nullptr) map2->SetPointInfo(col - 1, row - 1, InterpolateColour(*image2, px - 0.5, py - 0.5), true);
    }
  }
  return true;
}

int32_t FindProfileEdgeRow(const ImageT* image, const RoIT& RoI) {
  if (image == nullptr || RoI.ymax < RoI.ymin) return -1;
  bool anyFlag = false;
  for (int32_t y = RoI.ymin; y <= RoI.ymax && !anyFlag; ++y)
    for (int32_t x = RoI.xmin; x <= RoI.xmax && !anyFlag; ++x) {
      int64_t c;
      image->GetPointInfo(x, y, c, anyFlag);
      anyFlag = anyFlag && image->isInside(x, y);
    }
  if (!anyFlag) return -1;
  const std::vector<double> raw = RowProfile(*image, RoI.xmin, RoI.xmax, RoI.ymin, RoI.ymax);
  std::vector<double> s = raw;
  double lo = 256, hi = -1;
  for (size_t i = 1; i + 1 < raw.size(); ++i) {
    s[i] = (raw[i - 1] + raw[i] + raw[i + 1]) / 3;
    lo = std::min(lo, s[i] / 256), hi = std::max(hi, s[i] / 256);
  }
  const double level = (lo + hi) / 2 * 256;
  const double middle = (RoI.ymin + RoI.ymax) / 2.0 + 0.5;
  int32_t best = -1;
  double bestDistance = 1e300;
  for (size_t i = 1; i < s.size(); ++i) {
    if (!(s[i - 1] >= level && level >= s[i])) continue;
    const int32_t row = RoI.ymin + int32_t(i);
    if (std::fabs(row - middle) < bestDistance) bestDistance = std::fabs(row - middle), best = row;
  }
  return hi < 0 ? -1 : best;
}

std::unique_ptr<ImageT> MaskMoonsAndShadows(const ImageT* Quelle, const BilddatenT& BD) {
  if (Quelle == nullptr) return nullptr;
  auto copy = CopyOfImage(*Quelle);
  if (copy == nullptr || BD.Umrandung == nullptr) return copy;
  const TClassEphemeridenParameter& e = BD.EphemRecord();
  const auto blacken = [&](double xd, double yd, double r) {
    double cx, cy;
    DiskToImage(xd, yd, cx, cy, *BD.Umrandung);
    for (int32_t y = int32_t(std::floor(cy - r)); y <= int32_t(std::ceil(cy + r)); ++y)
      for (int32_t x = int32_t(std::floor(cx - r)); x <= int32_t(std::ceil(cx + r)); ++x)
        if (std::hypot(x - cx, y - cy) <= r) copy->SetPoint(x, y, 0);
  };
  for (int i = 0; i < 4; ++i) {
    const double r = e.mPm[size_t(i)] * BD.Umrandung->mA * 2.5;
    if (e.mYsgl[size_t(i)] < 999 && e.mYsgr[size_t(i)] < 999)
      blacken((e.mXsgl[size_t(i)] + e.mXsgr[size_t(i)]) / 2, (e.mYsgl[size_t(i)] + e.mYsgr[size_t(i)]) / 2, r);
    if (e.mZmon[size_t(i)] < 0) blacken(e.mXmon[size_t(i)], e.mYmon[size_t(i)], r);
  }
  return copy;
}
