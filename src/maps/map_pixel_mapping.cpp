#include "maps/map_pixel_mapping.h"

#include "astro/disc_coordinates.h"
#include "astro/reference_drift.h"
#include "base/planet.h"
#include "imaging/image_t.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/parallel_for.h"
#include "records/config_image_measurement.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <cmath>

namespace {

// Rows per piece of the parallel loops: about 8k pixels, so a busy thread
// holds up little.
int32_t RowsPerPiece(int32_t width) { return std::max<int32_t>(1, 8192 / std::max<int32_t>(width, 1)); }

// v into 0 <= v < 360 for values a few turns off (cheaper than Mod360 per pixel).
inline double Wrap360(double v) {
  while (v >= 360.0) v -= 360.0;
  while (v < 0.0) v += 360.0;
  return v;
}

inline uint16_t Clamp16(int64_t v) { return uint16_t(v < 0 ? 0 : v > 65535 ? 65535 : v); }

// The central meridian that puts the entry's disc at the reference epoch for
// a feature at planetographic latitude b drifting with the reference profile.
double CentralMeridianAt(const TEntryProjection& e, double b, double k) {
  if (!e.driftCorrection) return e.cmImage;
  double d[3] = {0, 0, 0};
  if (!GetReferenceDrift(e.planet, GraphicToCentricLatitude(b, k), d[0], d[1], d[2])) return e.cmImage;
  const int s = std::clamp(e.system, 1, 3);
  // Not reduced to 0..360: only its sine and cosine are used.
  return e.cmImage - (e.jd - e.referenceJD) * d[s - 1];
}

// The disc vector of a map pixel for the angle a = CM - (cmImage - cmMap) -
// modOffset: the disc-vector formula of the spheroid with the longitude's
// sine and cosine taken from the grid by the angle-sum rule.
struct TDiscPoint {
  double X, Y, Z;
};
inline TDiscPoint DiscPoint(const TMapColumn& c, const TMapRow& r, double sinA, double cosA,
                            const TEntryProjection& e) {
  double sd = sinA * c.cosL - cosA * c.sinL;
  const double cd = cosA * c.cosL + sinA * c.sinL;
  if (e.reversed) sd = -sd;
  return {sd * r.cb, r.sb * e.cosD - e.sinD * cd * r.cb, r.sb * e.sinD + e.cosD * cd * r.cb};
}

// The angle a of DiscPoint, as sine and cosine, for one latitude.
struct TAngle {
  double s, c;
};
TAngle AngleFor(const TEntryProjection& e, double b, double k) {
  const double a = (CentralMeridianAt(e, b, k) - e.cmImage + e.cmMap - e.modOffset) * kDegToRad;
  return {std::sin(a), std::cos(a)};
}

// Runs rowProc(y) for every row of the grid in parallel, unless cancelled
// before the row; false when a row saw the cancel.
template <class RowProc>
bool ForEachRow(const TMapPixelGrid& grid, const TCancelTest& cancelled, RowProc&& rowProc) {
  std::atomic<bool> stop{false};
  if (grid.Height() <= 0) return !(cancelled && cancelled());
  ParallelForPieces(0, grid.Height() - 1, RowsPerPiece(grid.Width()), [&](int32_t y) {
    if (stop.load(std::memory_order_relaxed)) return;
    if (cancelled && cancelled()) {
      stop.store(true);
      return;
    }
    rowProc(y);
  });
  return !stop.load();
}

// Calls visit(x, weight, disc point) for each pixel of row y that lies in the
// entry's windows and on the visible disc.
template <class Visit>
void ForEachCoveredPixel(const TMapPixelGrid& grid, const TEntryProjection& e, int32_t y, Visit&& visit) {
  const double k = grid.K();
  const double shift = Wrap360(e.cmImage - e.cmMap);
  TAngle angle{0, 1};
  double angleLatitude = 1e9;
  for (int32_t x = 0; x < grid.Width(); ++x) {
    const TMapRow& r = grid.Row(x, y);
    if (!r.valid) continue;
    const double wB = e.latitude.Weight(r.Bwin);
    if (wB < 0) continue;
    const TMapColumn& c = grid.Column(x, y);
    const double wL = e.longitude.Weight(Wrap360(c.L + shift));
    if (wL < 0) continue;
    const uint16_t weight = MapWeight(wB, wL);
    if (r.B != angleLatitude) {
      angle = AngleFor(e, r.B, k);
      angleLatitude = r.B;
    }
    const TDiscPoint d = DiscPoint(c, r, angle.s, angle.c, e);
    if (d.Z < 0) continue;
    visit(x, weight, d);
  }
}
}  // namespace

TLatitudeWindow TLatitudeWindow::Make(double von, double bis, double w) {
  return {std::min(von, bis), std::max(von, bis), w};
}

double TLatitudeWindow::Weight(double b) const {
  if (lo <= b && b <= hi) return 1.0;
  if (w > 0 && lo - w <= b && b <= hi + w) return b < lo ? 1.0 - (lo - b) / w : 1.0 - (b - hi) / w;
  return -1.0;
}

TLongitudeWindow TLongitudeWindow::Make(double von, double bis, double w, bool moon) {
  TLongitudeWindow win;
  win.moon = moon;
  win.w = w;
  auto reduce = [moon](double v) { return moon ? Mod180(v) : Mod360(v); };
  win.from = reduce(von);
  win.to = reduce(bis);
  if (win.from == win.to) {
    win.from = moon ? -180.0 : 0.0;
    win.to = moon ? 180.0 : 360.0;
  }
  win.lo = win.from - w;
  win.hi = win.to + w;
  if (win.lo < (moon ? -180.0 : 0.0)) {
    win.from += 360, win.to += 360, win.lo += 360, win.hi += 360;
  }
  if (win.lo > win.hi) win.to += 360, win.hi += 360;
  return win;
}

double TLongitudeWindow::Weight(double l) const {
  l = moon ? Mod180(l) : l;
  if (lo > l) l += 360;
  if (lo > l) l += 360;
  if (from <= l && l <= to) return 1.0;
  if (w > 0 && lo <= l && l <= hi) return l < from ? 1.0 - (from - l) / w : 1.0 - (l - to) / w;
  return -1.0;
}

TLongitudeWindow TSharedDiscRegion::LongitudeWindow(double centre, bool moon) const {
  if (to - from >= 360.0) return TLongitudeWindow::Make(0, 0, 0, moon);
  return TLongitudeWindow::Make(centre + from, centre + to, 0, moon);
}

TSharedDiscRegion SharedDiscRegion(const std::vector<TEntryWindows>& entries) {
  TSharedDiscRegion region;
  if (entries.empty()) return region;
  double lo = -90, hi = 90;
  // The longitudes every window holds so far, as pieces of -180..180 from the
  // disc centre's meridian.
  using TPiece = std::pair<double, double>;
  std::vector<TPiece> shared{{-180.0, 180.0}};
  for (const TEntryWindows& e : entries) {
    lo = std::max(lo, e.latitude.lo);
    hi = std::min(hi, e.latitude.hi);
    const double length = e.longitude.to - e.longitude.from;
    if (length >= 360.0) continue;
    const double start = Mod180(e.longitude.from - e.centre);
    std::vector<TPiece> arc{{start, std::min(180.0, start + length)}};
    if (start + length > 180.0) arc.push_back({-180.0, start + length - 360.0});
    std::vector<TPiece> next;
    for (const TPiece& a : shared)
      for (const TPiece& b : arc) {
        const double f = std::max(a.first, b.first), t = std::min(a.second, b.second);
        if (t > f) next.push_back({f, t});
      }
    shared = std::move(next);
  }
  if (!(hi > lo) || shared.empty()) return region;
  // The longest piece; two pieces that meet across 180 are one.
  const TPiece* wrapStart = nullptr;
  const TPiece* wrapEnd = nullptr;
  for (const TPiece& p : shared) {
    if (p.first == -180.0 && p.second < 180.0) wrapStart = &p;
    if (p.second == 180.0 && p.first > -180.0) wrapEnd = &p;
  }
  double best = 0;
  for (const TPiece& p : shared) {
    TPiece arc = p;
    if (&p == wrapEnd && wrapStart) arc.second = wrapStart->second + 360.0;
    if (&p == wrapStart && wrapEnd) continue;
    if (arc.second - arc.first > best) {
      best = arc.second - arc.first;
      region.from = arc.first;
      region.to = arc.second;
    }
  }
  // So narrow a part could not be told from the whole circle.
  if (best < 1e-6) return region;
  region.valid = true;
  region.latitude = TLatitudeWindow::Make(lo, hi, 0);
  return region;
}

uint16_t MapWeight(double wB, double wL) { return uint16_t(pixmath::ClampRound(wB * 65535.0 * wL, 65535.0)); }

std::vector<uint16_t> MakeToneTable(double gamma, double kontrast, double offset) {
  std::vector<uint16_t> table(65536);
  for (int i = 0; i < 65536; ++i) {
    const double t = i == 0 ? 0.0 : pixmath::Round(std::exp(std::log(i / 65535.0) / gamma) * 65535.0);
    const double v = pixmath::Round(offset + (t - 32767.0) * kontrast + 32767.0);
    table[size_t(i)] = uint16_t(std::clamp(v, 0.0, 65535.0));
  }
  return table;
}

TMapPixelGrid::TMapPixelGrid(const TMapParameters& p, int32_t width, int32_t height)
    : mWidth(std::max(0, width)),
      mHeight(std::max(0, height)),
      mSeparable(p.projection == _MP_Zylinderprojektion || p.projection == _MP_QuadratischePlattkarte),
      mK(p.k) {
  if (mSeparable) {
    mColumns.resize(size_t(mWidth));
    mRows.resize(size_t(mHeight));
    TMapRow unusedRow;
    TMapColumn unusedColumn;
    for (int32_t x = 0; x < mWidth; ++x) Fill(mColumns[size_t(x)], unusedRow, x, 0, p);
    for (int32_t y = 0; y < mHeight; ++y) Fill(unusedColumn, mRows[size_t(y)], 0, y, p);
    return;
  }
  const size_t n = size_t(mWidth) * size_t(mHeight);
  mColumns.resize(n);
  mRows.resize(n);
  if (mHeight == 0) return;
  ParallelForPieces(0, mHeight - 1, RowsPerPiece(mWidth), [&](int32_t y) {
    for (int32_t x = 0; x < mWidth; ++x) {
      const size_t i = size_t(y) * size_t(mWidth) + size_t(x);
      Fill(mColumns[i], mRows[i], x, y, p);
    }
  });
}

void TMapPixelGrid::Fill(TMapColumn& c, TMapRow& r, double x, double y, const TMapParameters& p) const {
  double l = 0, b = 0;
  r.valid = GetPlanetographicCoordinates(x, y, p, l, b);
  if (!r.valid) return;
  c.L = l;
  c.sinL = std::sin(l * kDegToRad);
  c.cosL = std::cos(l * kDegToRad);
  r.B = b;
  r.Bwin = p.latitudeType == _ML_Planetozentrisch && b >= -90.0 ? GraphicToCentricLatitude(b, p.k) : b;
  const double sb = std::sin(b * kDegToRad), cb = std::cos(b * kDegToRad);
  const double den = std::sqrt(p.k * p.k * sb * sb + cb * cb);
  r.cb = den > 0 ? cb / den : 0.0;
  r.sb = den > 0 ? p.k * p.k * sb / den : 0.0;
}

TDiscToImage TDiscToImage::Of(const TClassConfigImageMeasurement& ims) {
  TDiscToImage t;
  double x0, y0, x1, y1, x2, y2;
  ims.KarthToOrg(0, 0, x0, y0);
  ims.KarthToOrg(1, 0, x1, y1);
  ims.KarthToOrg(0, 1, x2, y2);
  t.cx = x0, t.cy = y0;
  t.ax = x1 - x0, t.ay = y1 - y0;
  t.bx = x2 - x0, t.by = y2 - y0;
  return t;
}

namespace {

// A value at full scale is where the picture was clipped (a limb correction
// that overshoots, an overexposed disc): it stays at full scale, for an
// offset that moved it down would give the map a flat area at a level no
// reader can tell from the planet's.
int64_t Offset(int64_t v, int64_t offset) { return v >= 65535 ? v : v + offset; }

}  // namespace

std::array<uint16_t, 3> ToneSample(int64_t pixel, const TEntryProjection& e, bool withOffsets) {
  const int64_t r = ImageT::RedValue(pixel), g = ImageT::GreenValue(pixel), b = ImageT::BlueValue(pixel);
  const int64_t grey = (30 * r + 59 * g + 11 * b) / 100;
  const int64_t oR = withOffsets ? e.ofsRed : 0, oG = withOffsets ? e.ofsGreen : 0, oB = withOffsets ? e.ofsBlue : 0;
  const uint16_t* t = e.tone;
  switch (e.channel) {
    case _Rotkanal: {
      const uint16_t v = t[Clamp16(Offset(r, oR))];
      return {v, v, v};
    }
    case _Gruenkanal: {
      const uint16_t v = t[Clamp16(Offset(g, oG))];
      return {v, v, v};
    }
    case _Blaukanal: {
      const uint16_t v = t[Clamp16(Offset(b, oB))];
      return {v, v, v};
    }
    case _Graubild: {
      const uint16_t v = t[Clamp16(Offset(grey, oR))];
      return {v, v, v};
    }
    default: return {t[Clamp16(Offset(r, oR))], t[Clamp16(Offset(g, oG))], t[Clamp16(Offset(b, oB))]};
  }
}

bool GatherEntryStatistics(const TMapPixelGrid& grid, const TEntryProjection& e, TEntryStatistics& stats,
                           const TCancelTest& cancelled) {
  std::vector<TEntryStatistics> rows(size_t(grid.Height()));
  const bool done = ForEachRow(grid, cancelled, [&](int32_t y) {
    TEntryStatistics& s = rows[size_t(y)];
    ForEachCoveredPixel(grid, e, y, [&](int32_t, uint16_t, const TDiscPoint& d) {
      if (d.Z < e.leastDepth) return;
      double px, py;
      e.frame.Apply(d.X, d.Y, px, py);
      int64_t p = 0;
      e.image->GetPoint(pixmath::RoundI(px), pixmath::RoundI(py), p);
      int64_t r = ImageT::RedValue(p), g = ImageT::GreenValue(p), b = ImageT::BlueValue(p);
      if (e.channel == _Rotkanal) g = b = r;
      if (e.channel == _Gruenkanal) r = b = g;
      if (e.channel == _Blaukanal) r = g = b;
      if (e.channel == _Graubild) r = g = b = ImageT::GreyValue(p);
      s.sumRed += r, s.sumGreen += g, s.sumBlue += b;
      ++s.countRed, ++s.countGreen, ++s.countBlue;
    });
  });
  if (!done) return false;
  for (const TEntryStatistics& s : rows) {
    stats.sumRed += s.sumRed, stats.countRed += s.countRed;
    stats.sumGreen += s.sumGreen, stats.countGreen += s.countGreen;
    stats.sumBlue += s.sumBlue, stats.countBlue += s.countBlue;
  }
  return true;
}

bool ProjectEntry(const TMapPixelGrid& grid, const TEntryProjection& e, TImageStack& stack, QImage& mask, int32_t left,
                  int32_t top, const TCancelTest& cancelled) {
  stack.m8BitFrames = false;
  uchar* maskBits = mask.bits();
  const qsizetype maskLine = mask.bytesPerLine();
  return ForEachRow(grid, cancelled, [&](int32_t y) {
    const int32_t py0 = top + y;
    if (py0 < 0 || py0 >= stack.mHeight) return;
    TInt64RGBA* cells = stack.mMatrix.data() + size_t(py0) * size_t(stack.mWidth);
    uchar* maskRow = maskBits + py0 * maskLine;
    ForEachCoveredPixel(grid, e, y, [&](int32_t x, uint16_t weight, const TDiscPoint& d) {
      // A sample of weight 0 adds nothing: it must not blacken the mask either.
      const int32_t px0 = left + x;
      if (weight == 0 || px0 < 0 || px0 >= stack.mWidth) return;
      double px, py;
      e.frame.Apply(d.X, d.Y, px, py);
      int64_t p = 0;
      e.image->GetInterpolPoint(px, py, p, _Bikubisch);
      const std::array<uint16_t, 3> v = ToneSample(p, e, true);
      TInt64RGBA& cell = cells[px0];
      cell.red += int64_t(v[0]) * weight;
      cell.green += int64_t(v[1]) * weight;
      cell.blue += int64_t(v[2]) * weight;
      cell.number += weight;
      uchar* m = maskRow + 3 * px0;
      m[0] = m[1] = m[2] = 0;
    });
  });
}
