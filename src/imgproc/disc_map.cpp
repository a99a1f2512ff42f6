/*
 * Turns the disc image into a map and measures from it where Jupiter's belts and zones lie.
 * ProjectDiscToMap walks the cells of the new map and samples the disc backwards through the
 * outline ellipse, recording the map's extent, type and region in BD. ClassifyBandsInMap averages
 * such a map row by row, cuts the profile where its curvature changes sign and writes the edges it
 * finds into the shared band-edge table. FindProfileEdgeRow uses the same row averages for a
 * single brightness edge, and MaskMoonsAndShadows works on a copy of the disc image. Map rows and
 * columns count from 1 in the projection formulas, pixels from 0, hence the many offsets by one.
 */
#include "imgproc/disc_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "astro/image_coordinates.h"
#include "astro/planet_constants.h"
#include "imgproc/feature_band_model.h"
#include "imgproc/image_analysis_state.h"
#include "imgproc/image_primitives.h"
#include "imgproc/pixel_rows.h"
#include "numerics/angle_constants.h"

namespace {

constexpr bool kReversed = PlanetLongitudeReversed[_Jupiter] != 0;

// Bilinear colour at the pixel-centre position (x, y), channels rounded.
int64_t InterpolateColour(const ImageT& image, double x, double y) {
  // The neighbours are expected as two pairs: 0 and 1 are blended by fx, 2 and 3 likewise, and fy
  // then blends the two results. With fy = 0, fx = 0.25 and channel values 100 and 200 the result
  // is 125.
  int64_t p[4];
  double fx, fy;
  imgproc::BilinearNeighbours(image, x, y, p, fx, fy);
  int64_t out = 0;
  // A colour packs three 16-bit channels at bits 0, 16 and 32, so each is cut out, blended and put
  // back on its own; blending the packed number would carry between channels.
  for (int shift = 0; shift <= 32; shift += 16) {
    const auto c = [&](int k) { return double((p[k] >> shift) & 0xFFFF); };
    const double v = (c(0) * (1 - fx) + c(1) * fx) * (1 - fy) + (c(2) * (1 - fx) + c(3) * fx) * fy;
    out |= int64_t(std::nearbyint(v)) << shift;
  }
  return out;
}

// Mean rank value of the flagged pixels of each row of a column range.
std::vector<double> RowProfile(const ImageT& image, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  // Both ranges include their ends, and the result has one entry per row, entry 0 being y0.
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
    // A row without usable pixels yields 0, the same as a black row, so callers that must tell
    // them apart have to test for flagged pixels themselves.
    profile.push_back(n > 0 ? sum / n : 0);
  }
  return profile;
}

}  // namespace

bool ProjectDiscToMap(ProjectionT type, const ImageT* image, const ImageT* image2, std::unique_ptr<ImageT>& map,
                      std::unique_ptr<ImageT>& map2, BilddatenT& BD, double b, double c, double d) {
  if (image == nullptr || BD.Umrandung == nullptr) return false;
  // Old maps are dropped before the type is checked, so an unsupported type leaves both null,
  // while a missing image or outline above leaves them untouched.
  map.reset(), map2.reset();
  const EllipseT& e = *BD.Umrandung;
  int32_t w = 0, h = 0;
  if (type == _Zylinderprojektion) {
    // The cylinder map is half a circumference wide and one polar diameter high: half-axes 100 and
    // 93 give 314 x 186. The other types get a square.
    w = int32_t(std::nearbyint(std::numbers::pi * e.mA)), h = int32_t(std::nearbyint(2 * e.mB));
  } else if (type == _Plattkarte || type == _Mollweide || type == _Mercator) {
    w = h = int32_t(std::nearbyint(std::numbers::pi * e.mA));
  } else {
    return false;
  }
  const double cm2 = BD.EphemRecord().mL02Deg, q = e.mB / e.mA;
  BD.zp_System = _Sy2;
  // The limits wrap at 360, so the first may exceed the second: a central meridian of 30 gives 300
  // and 120.
  BD.zp_la = cm2 - 90 < 0 ? cm2 - 90 + 360 : cm2 - 90;
  BD.zp_le = cm2 + 90 > 360 ? cm2 + 90 - 360 : cm2 + 90;
  map = imgproc::NewResultImage(w, h);
  if (image2 != nullptr) map2 = imgproc::NewResultImage(w, h);
  if (map == nullptr || (image2 != nullptr && map2 == nullptr)) return false;
  // Written as a negated range so that NaN also falls back to 90.
  if (!(b > 0 && b <= 90)) b = 90;
  if (!(c > 0 && c <= 90)) c = 90;
  // Columns cut off at each side: b = 60 and w = 314 give a third of 157, rounded to 52. n is the
  // same margin for rows, taken from the row of latitude c and applied to both ends.
  const int32_t m = int32_t(std::nearbyint((1 - b / 90) * w / 2));
  const int32_t n = h - int32_t(std::nearbyint(LatitudeToMapRow(type, c, q, h)));
  // The region is 0-based and inclusive, and matches the 1-based loops below, which write at col -
  // 1 and row - 1.
  BD.zp_RoI = RoIT{m, w - m - 1, n, h - n - 1};
  BD.zp_ProjTyp = type;
  // Squared radius limit in units of the disc radius: d = 90 gives 1, the full disc, and d = 30
  // gives 0.25, half the radius. Dividing yd by q below undoes the flattening before the
  // comparison.
  const double s2 = std::pow(std::sin(d * kDeg), 2);
  for (int32_t row = n + 1; row <= h - n; ++row) {
    const double lat = MapRowToLatitude(type, row, q, h);
    for (int32_t col = m + 1; col <= w - m; ++col) {
      const double lon = MapColumnToLongitude(type, col, BD.zp_la, BD.zp_le, w, lat);
      // Values from 1e9 up mean that the cell has no longitude; like the other skipped cells it
      // stays as the new image was made.
      if (lon >= 1e9) continue;
      double px, py, xd, yd;
      if (!LonLatToImage(lon, cm2, lat, q, px, py, kReversed, e)) continue;
      ImageToDisk(px, py, xd, yd, e);
      if (xd * xd + yd * yd / (q * q) > s2) continue;
      map->SetPointInfo(col - 1, row - 1, InterpolateColour(*image, px - 0.5, py - 0.5), true);
      // The second image is sampled at the position computed for the first, so both must show the
      // disc under the same outline.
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
  // Without this test a region with no flagged pixels would have an all-zero profile, which meets
  // the falling-edge condition at every row and would return a row near the middle.
  if (!anyFlag) return -1;
  const std::vector<double> raw = RowProfile(*image, RoI.xmin, RoI.xmax, RoI.ymin, RoI.ymax);
  std::vector<double> s = raw;
  // hi stays at -1 when there are fewer than three rows, because only inner rows are smoothed and
  // counted; the return below turns that into -1.
  double lo = 256, hi = -1;
  for (size_t i = 1; i + 1 < raw.size(); ++i) {
    // Reads raw and writes s, so values already smoothed do not feed into the next row. The first
    // and last rows keep their raw value.
    s[i] = (raw[i - 1] + raw[i] + raw[i + 1]) / 3;
    lo = std::min(lo, s[i] / 256), hi = std::max(hi, s[i] / 256);
  }
  const double level = (lo + hi) / 2 * 256;
  const double middle = (RoI.ymin + RoI.ymax) / 2.0 + 0.5;
  int32_t best = -1;
  double bestDistance = 1e300;
  for (size_t i = 1; i < s.size(); ++i) {
    // The profile must pass from at or above the level to at or below it with growing y; rising
    // edges are ignored. The row reported is the lower end of that step, and on equal distances
    // the first one stays.
    if (!(s[i - 1] >= level && level >= s[i])) continue;
    const int32_t row = RoI.ymin + int32_t(i);
    if (std::fabs(row - middle) < bestDistance) bestDistance = std::fabs(row - middle), best = row;
  }
  return hi < 0 ? -1 : best;
}

// Without an outline the moons cannot be placed, so the copy is returned unmasked. Otherwise each
// position is converted from disc to image coordinates and a filled circle is set to 0.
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
    // Values from 999 up mark a shadow that is absent; otherwise the circle is centred midway
    // between the two positions given.
    if (e.mYsgl[size_t(i)] < 999 && e.mYsgr[size_t(i)] < 999)
      blacken((e.mXsgl[size_t(i)] + e.mXsgr[size_t(i)]) / 2, (e.mYsgl[size_t(i)] + e.mYsgr[size_t(i)]) / 2, r);
    if (e.mZmon[size_t(i)] < 0) blacken(e.mXmon[size_t(i)], e.mYmon[size_t(i)], r);
  }
  return copy;
}

namespace {

// The model band a segment of rows belongs to: the largest positive overlap
// of its latitude span with a band's model edges; -1 for none.
int ClassifySegment(double lat0, double lat1) {
  if (lat0 > lat1) std::swap(lat0, lat1);
  const double span = lat1 - lat0;
  int best = -1;
  double bestOverlap = 0;
  const auto& table = BandEdgeTable();
  for (int k = 0; k < kBandEdgeCount; ++k) {
    const double common =
        std::min<double>(lat1, table[size_t(k)].modelNorth) - std::max<double>(lat0, table[size_t(k)].modelSouth);
    // A segment of zero height gets no overlap and so no band. For 5 to 15 degrees, entry 8 (7 to
    // 20) covers 8 of 10 degrees, 0.8, and wins.
    const double overlap = span > 0 && common > 0 ? common / span : 0;
    if (overlap > bestOverlap) bestOverlap = overlap, best = k;
  }
  return best;
}

// Flagged pixels of the classified rows: dark grey with a band, light grey without.
std::unique_ptr<ImageT> DrawBandRows(const ImageT& map, int32_t r0,
                                     const std::vector<std::pair<int32_t, int32_t>>& spans,
                                     const std::vector<int>& band) {
  auto out = imgproc::NewResultImage(map.Spalten, map.Zeilen);
  if (out == nullptr) return nullptr;
  for (size_t i = 0; i < band.size(); ++i) {
    // r0 is a 1-based map row, and band[i] and spans[i] belong to row r0 + i.
    const int32_t y = r0 + int32_t(i) - 1;
    for (int32_t x = spans[i].first; x <= spans[i].second; ++x) {
      int64_t c;
      bool flag;
      map.GetPointInfo(x, y, c, flag);
      if (!flag || !map.isInside(x, y)) continue;
      const int64_t grey = band[i] >= 0 ? 26214 : 56797;
      out->SetPointInfo(x, y, ImageT::RGBPoint(grey, grey, grey), true);
    }
  }
  return out;
}

}  // namespace

std::unique_ptr<ImageT> ClassifyBandsInMap(const ImageT* map, double a, ProjectionT type, double q, bool draw) {
  if (map == nullptr || map->Empty()) return nullptr;
  const double rows = map->Zeilen, cols = map->Spalten;
  // Rounding inwards keeps the rows within +-a; latitude grows with the row number here, so -a
  // gives the first row.
  const int32_t r0 = std::max(1, int32_t(std::ceil(LatitudeToMapRow(type, -a, q, rows))));
  const int32_t r1 = std::min(map->Zeilen, int32_t(std::floor(LatitudeToMapRow(type, a, q, rows))));
  if (r1 <= r0) return nullptr;
  std::vector<double> profile;
  std::vector<std::pair<int32_t, int32_t>> spans;
  for (int32_t r = r0; r <= r1; ++r) {
    const double lat = MapRowToLatitude(type, r, q, rows);
    // The column limits are recomputed for every row because in some projections they depend on
    // latitude. Longitudes count from the map's centre, -90 to 90.
    const int32_t c0 = int32_t(std::nearbyint(LongitudeToMapColumn(type, -a, -90, 90, cols, lat))) - 1;
    const int32_t c1 = int32_t(std::nearbyint(LongitudeToMapColumn(type, a, -90, 90, cols, lat))) - 1;
    spans.emplace_back(c0, c1);
    profile.push_back(RowProfile(*map, c0, c1, r - 1, r - 1)[0]);
  }
  const size_t n = profile.size();
  std::vector<double> smooth(n), d1(n), d2(n);
  for (size_t i = 0; i < n; ++i)
    smooth[i] = (profile[i == 0 ? 0 : i - 1] + profile[i] + profile[i + 1 < n ? i + 1 : n - 1]) / 3;
  for (size_t i = 1; i < n; ++i) d1[i] = smooth[i] - smooth[i - 1];
  // Repeating the first slope makes d2[1] zero as well as d2[0], so the border cannot produce
  // curvature of its own.
  if (n > 1) d1[0] = d1[1];
  for (size_t i = 1; i < n; ++i) d2[i] = d1[i] - d1[i - 1];
  d2[0] = 0;
  std::vector<int> band(n, -1);
  std::array<int32_t, kBandEdgeCount> lowest, highest;
  // Start values no row reaches, so a band that was not found fails both range tests at the end.
  lowest.fill(10000), highest.fill(-10000);
  auto& table = BandEdgeTable();
  const auto classify = [&](size_t from, size_t to) {  // rows [from, to)
    if (to <= from) return;
    const double lat0 = MapRowToLatitude(type, r0 + double(from) - 1.5 + 1, q, rows);
    const double lat1 = MapRowToLatitude(type, r0 + double(to - 1) - 1.5 + 1, q, rows);
    const int k = ClassifySegment(lat0, lat1);
    for (size_t i = from; i < to; ++i) band[i] = k;
    if (k < 0) return;
    // Several segments may fall into one band; the measured edges then span from the lowest to the
    // highest of them. Bands not met in this call keep what the table held before.
    if (int32_t(from) < lowest[size_t(k)])
      lowest[size_t(k)] = int32_t(from), table[size_t(k)].measuredSouth = float(lat0);
    if (int32_t(to - 1) > highest[size_t(k)])
      highest[size_t(k)] = int32_t(to - 1), table[size_t(k)].measuredNorth = float(lat1);
  };
  size_t start = 0;
  for (size_t i = 1; i < n; ++i) {
    // A boundary lies where the curvature changes sign or steps to or from zero: 2, -1 and 0, 3
    // are boundaries, 2, 1 and 0, 0 are not.
    const double prod = d2[i - 1] * d2[i];
    const double sign = prod != 0 ? d2[i] : d2[i - 1] + d2[i];
    if (!(prod < 0 || (prod == 0 && sign != 0))) continue;
    // Only stretches of positive curvature, as around a brightness minimum, are classified; the
    // others stay at -1.
    if (d2[i - 1] > 0 && d2[i] <= 0) classify(start, i);  // the rows since the last change
    start = i;
  }
  // The last stretch has no sign change after it, so it is closed here.
  if (n > 0 && d2[n - 1] > 0) classify(start, n);
  // Fills gaps between separate segments of entries 6 and 8, so each is drawn as one block. This
  // changes the drawing only; the table is already written.
  for (size_t i = 0; i < n; ++i) {
    const int32_t row = int32_t(i);
    if (row >= lowest[6] && row <= highest[6])
      band[i] = 6;
    else if (row >= lowest[8] && row <= highest[8])
      band[i] = 8;
  }
  return draw ? DrawBandRows(*map, r0, spans, band) : nullptr;
}
