/*
 * Divides a region of interest into connected regions of similar colour, in steps that must run in
 * order. The first pass gives each pixel a provisional label and merges regions through a parent
 * table; the second turns the surviving roots into final numbers and sums their pixels.
 * FinishRegion then derives shape, centroid and means, the fourth pass compares neighbouring means
 * and flags boundary pixels in the result image, and the fifth follows those flags to trace
 * contours. CreateRegionImage drives the passes, which share the label array, one entry per RoI
 * pixel, and the result's region table.
 */
#include "imgproc/region_labelling.h"

#include "base/string_id.h"
#include "imgproc/pixel_rows.h"
#include "imgproc/write_out.h"
#include "numerics/angles.h"

#include <cmath>
#include <new>
#include <numbers>
#include <vector>

using namespace imgproc;

namespace {

constexpr int32_t kMaxRegion = kRegionenSlots - 1;  // numbers 0..16000

struct Params {
  ChannelT criterion;
  float s1, s2;
  bool binary, diagonal;
  WichtungsT weighting;
};

// Provisional regions -1..16000 (stored at index + 1); -1 is the background
// that nothing is ever similar to.
struct Provisional {
  std::vector<int32_t> parent, count;
  std::vector<float> m[3];
  int32_t last = -1;

  Provisional() {
    const size_t n = size_t(kMaxRegion) + 2;
    parent.assign(n, -1);
    count.assign(n, 0);
    for (auto& c : m) c.assign(n, 0.0f);
    // Region -1 sits in slot 0. Its mean is far beyond 65535, so its distance exceeds ordinary
    // limits, yet the squares in Distance still stay finite in single precision.
    for (auto& c : m) c[0] = 1.0e10f;
  }
  // Climbs the parent chain to the surviving region; -1 returns at once. Merges join only roots,
  // so the chain cannot form a loop.
  int32_t Root(int32_t i) const {
    while (i >= 0 && parent[size_t(i + 1)] != i) i = parent[size_t(i + 1)];
    return i;
  }
  float Mean(int32_t i, int c) const { return m[c][size_t(i + 1)]; }
  int32_t Count(int32_t i) const { return count[size_t(i + 1)]; }
};

struct Pixel {
  float v[3];
};

// One channel gives the plain difference, the rank value the Euclidean distance over all three:
// (0, 0, 0) to (30, 40, 0) is 50, but 30 in red alone.
float Distance(const Params& p, const float a[3], const float b[3]) {
  switch (p.criterion) {
    case _Red_Channel: return std::fabs(a[0] - b[0]);
    case _Green_Channel: return std::fabs(a[1] - b[1]);
    case _Blue_Channel: return std::fabs(a[2] - b[2]);
    default: {
      const float d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
      return std::sqrt(d0 * d0 + d1 * d1 + d2 * d2);
    }
  }
}

float PixelDistance(const Params& p, const Provisional& t, int32_t region, const Pixel& px) {
  const float mean[3] = {t.Mean(region, 0), t.Mean(region, 1), t.Mean(region, 2)};
  return Distance(p, mean, px.v);
}

float RegionDistance(const Params& p, const Provisional& t, int32_t a, int32_t b) {
  const float ma[3] = {t.Mean(a, 0), t.Mean(a, 1), t.Mean(a, 2)};
  const float mb[3] = {t.Mean(b, 0), t.Mean(b, 1), t.Mean(b, 2)};
  return Distance(p, ma, mb);
}

// Region a is absorbed into b, the means weighted by pixel count: 3 pixels of mean 100 and 1 of
// 200 give 125. Both must be different roots, since b would otherwise be emptied together with a.
void Merge(Provisional& t, int32_t a, int32_t b) {
  const size_t ia = size_t(a + 1), ib = size_t(b + 1);
  // Means are stored in single precision but computed in double, so that a
  // region of one colour keeps exactly that colour as its mean.
  const double ca = t.count[ia], cb = t.count[ib];
  for (auto& c : t.m) {
    c[ib] = float((double(c[ib]) * cb + double(c[ia]) * ca) / (ca + cb));
    c[ia] = 0;
  }
  t.count[ib] += t.count[ia];
  t.parent[ia] = b;
  t.count[ia] = 0;
}

// The merge limit for two regions: s1 while one of them is a single pixel.
float MergeLimit(const Params& p, const Provisional& t, int32_t a, int32_t b) {
  if (p.binary) return p.s2;
  return (t.Count(a) == 1 || t.Count(b) == 1) ? p.s1 : p.s2;
}

void TryMerge(const Params& p, Provisional& t, int32_t from, int32_t into) {
  if (from < 0 || into < 0 || from == into) return;
  if (MergeLimit(p, t, from, into) >= RegionDistance(p, t, from, into)) Merge(t, from, into);
}

// In binary mode every non-black pixel counts as white, so distances are either 0 or large. Only
// the first pass reads pixels this way; later passes sum the real colours.
Pixel ReadPixel(const Params& p, uint64_t w) {
  if (p.binary && Red(w) + Green(w) + Blue(w) >= 1) return Pixel{{65535.0f, 65535.0f, 65535.0f}};
  return Pixel{{float(Red(w)), float(Green(w)), float(Blue(w))}};
}

// Chooses the nearest of the neighbouring roots (left, upper, upper-left).
int32_t Nearest(const Params& p, const int32_t root[3], const float dist[3], float& chosen) {
  int32_t pick;
  // Ties go to the upper region over the left one, and with diagonals to the upper-left over both.
  if (!p.diagonal) {
    pick = dist[1] <= dist[0] ? 1 : 0;
  } else if (dist[1] <= dist[0]) {
    pick = dist[1] < dist[2] ? 1 : 2;
  } else {
    pick = dist[0] < dist[2] ? 0 : 2;
  }
  chosen = dist[pick];
  return root[pick];
}

// Provisional labels for the RoI; false (message id set) on too many regions.
bool FirstPass(const ImageT& src, const RoIT& roi, const Params& p, Provisional& t, std::vector<int32_t>& labels,
               TStringID& error) {
  const int32_t w = roi.xmax - roi.xmin + 1;
  for (int32_t y = roi.ymin; y <= roi.ymax; ++y) {
    const uint64_t* row = RowOf(src, y);
    int32_t* lab = labels.data() + size_t(y - roi.ymin) * size_t(w);
    const int32_t* up = y > roi.ymin ? lab - w : nullptr;
    for (int32_t i = 0; i < w; ++i) {
      const Pixel px = ReadPixel(p, row[roi.xmin + i]);
      int32_t root[3] = {i > 0 ? t.Root(lab[i - 1]) : -1, up ? t.Root(up[i]) : -1,
                         (up && i > 0) ? t.Root(up[i - 1]) : -1};
      const float dist[3] = {PixelDistance(p, t, root[0], px), PixelDistance(p, t, root[1], px),
                             PixelDistance(p, t, root[2], px)};
      float chosen;
      const int32_t target = Nearest(p, root, dist, chosen);
      if (chosen >= p.s1) {
        // Numbers of merged regions are not reused, so the limit counts every region ever opened
        // and may be reached although far fewer would remain.
        if (t.last >= kMaxRegion) {
          error = _OrbelStr09;
          return false;
        }
        const int32_t n = ++t.last;
        t.parent[size_t(n + 1)] = n;
        t.count[size_t(n + 1)] = 1;
        for (int c = 0; c < 3; ++c) t.m[c][size_t(n + 1)] = px.v[c];
        lab[i] = n;
      } else {
        const size_t k = size_t(target + 1);
        const double cnt = t.count[k];
        // The mean moves with each pixel that joins: 4 pixels of mean 100 and a new one of 110
        // give 102. Later pixels are compared with the shifted mean.
        for (int c = 0; c < 3; ++c) t.m[c][k] = float((double(t.m[c][k]) * cnt + px.v[c]) / (cnt + 1));
        ++t.count[k];
        lab[i] = target;
        // Joining the pixel may have made the regions beside it similar.
        if (!p.diagonal) TryMerge(p, t, root[0], root[1]);
      }
      // The left and upper pixels touch each other at a corner, so they are compared even when the
      // current pixel opened its own region. This covers the diagonal from lower left to upper
      // right, which the three neighbours alone would miss.
      if (p.diagonal) {
        TryMerge(p, t, root[0], root[1]);
        // After a merge the left region lives on in the upper one.
        TryMerge(p, t, t.Root(root[0]), t.Root(root[2]));
      }
    }
  }
  return true;
}

// Sums of a final region while scanning, kept in double precision.
struct Sums {
  double xs = 0, ys = 0, hsp = 0, mr = 0, mg = 0, mb = 0;
};

double CriterionValue(ChannelT criterion, uint64_t w) {
  return criterion == _Rank_Value ? double(Rank(w)) : double(ChannelValue(w, criterion));
}

void AddToRegion(RegionenT& r, Sums& s, const Params& p, int32_t x, int32_t y, uint64_t w) {
  ++r.f;
  r.xmin = std::min(r.xmin, x);
  r.xmax = std::max(r.xmax, x);
  r.ymin = std::min(r.ymin, y);
  r.ymax = std::max(r.ymax, y);
  // The extents of x + y and x - y measure the region along the two diagonals; FinishRegion needs
  // them for the ellipse's tilt.
  r.pmin = std::min(r.pmin, x + y);
  r.pmax = std::max(r.pmax, x + y);
  r.mmin = std::min(r.mmin, x - y);
  r.mmax = std::max(r.mmax, x - y);
  s.mr += Red(w);
  s.mg += Green(w);
  s.mb += Blue(w);
  const double v = CriterionValue(p.criterion, w);
  r.maxRH = std::max(r.maxRH, float(v));
  // Adding 1 gives black pixels a weight too, so an all-black region still gets a centroid and a
  // divisor above zero.
  const double g = v + 1;
  switch (p.weighting) {
    case _SchwerpunktGewichtet:
      s.xs += g * x;
      s.ys += g * y;
      s.hsp += g;
      ++r.nsp;
      break;
    case _SchwerpunktMaximum:
      if (g > s.hsp) {
        s.xs = x;
        s.ys = y;
        s.hsp = g;
        r.nsp = 1;
      } else if (g == s.hsp) {
        s.xs += x;
        s.ys += y;
        ++r.nsp;
      }
      break;
    default:
      s.xs += x;
      s.ys += y;
      ++r.nsp;
  }
}

// Final numbers in order of first appearance and the sums of every region;
// labels become final numbers.
bool SecondPass(const ImageT& src, const RoIT& roi, const Params& p, const Provisional& t, std::vector<int32_t>& labels,
                ImageT& out, std::vector<Sums>& sums, TStringID& error) {
  std::vector<int32_t> finalOf(size_t(kMaxRegion) + 2, -1);
  auto& table = *out.Regionenparameter;
  const int32_t w = roi.xmax - roi.xmin + 1;
  for (int32_t y = roi.ymin; y <= roi.ymax; ++y) {
    const uint64_t* row = RowOf(src, y);
    int32_t* lab = labels.data() + size_t(y - roi.ymin) * size_t(w);
    for (int32_t i = 0; i < w; ++i) {
      const size_t root = size_t(t.Root(lab[i]) + 1);
      if (finalOf[root] < 0) {
        if (out.RegionenAnz > kMaxRegion) {
          error = _OrbelStr11;
          return false;
        }
        finalOf[root] = out.RegionenAnz;
        try {
          table[size_t(out.RegionenAnz)] = std::make_unique<RegionenT>();
          sums.emplace_back();
        } catch (const std::bad_alloc&) {
          error = _OrbelStr10;
          return false;
        }
        ++out.RegionenAnz;
      }
      lab[i] = finalOf[root];
      AddToRegion(*table[size_t(lab[i])], sums[size_t(lab[i])], p, roi.xmin + i, y, row[roi.xmin + i]);
    }
  }
  return true;
}

// Extent ellipse, centre, centroid, means and channel code of a region.
void FinishRegion(RegionenT& r, const Sums& s, const Params& p, const ImageT& src) {
  // Four extents fix the ellipse: width, height and both diagonals, the latter scaled by half of
  // root 2 to pixel lengths. ra and rb are the squared full axes. A horizontal run of 11 pixels
  // has dx = 10, dy = 0 and P = M, so L = F = ra = 100 and rb = 0, which gives a = 5, b = 0 and
  // angle 0.
  const double dx = r.xmax - r.xmin, dy = r.ymax - r.ymin;
  const double P = (r.pmax - r.pmin) * std::sqrt(2.0) / 2, M = (r.mmax - r.mmin) * std::sqrt(2.0) / 2;
  const double L = dx * dx - dy * dy, N = P * P - M * M, F = std::sqrt(L * L + N * N);
  const double ra = (dx * dx + dy * dy + F) / 2, rb = (dx * dx + dy * dy - F) / 2;
  r.a = float(ra > 0 ? std::sqrt(ra) / 2 : 0);
  r.b = float(rb > 0 ? std::sqrt(rb) / 2 : 0);
  // N and L are proportional to the sine and cosine of twice the tilt, so the angle is brought to
  // at most pi and then halved.
  double angle = ArcTan2Pos(N, L);
  if (angle > std::numbers::pi) angle -= 2 * std::numbers::pi;
  r.w = float(angle / 2);
  r.x0 = float(r.xmin + dx / 2);
  r.y0 = float(r.ymin + dy / 2);
  const double divisor = p.weighting == _SchwerpunktGewichtet ? s.hsp : double(r.nsp);
  r.xs = float(divisor != 0 ? s.xs / divisor : 0);
  r.ys = float(divisor != 0 ? s.ys / divisor : 0);
  r.hsp = float(s.hsp);
  int64_t word;
  bool flag;
  src.GetPointInfo(int32_t(std::nearbyint(r.xs)), int32_t(std::nearbyint(r.ys)), word, flag);
  r.FAChannel = static_cast<ChannelT>((word >> 48) & 0xFF);
  r.mr = float(s.mr / r.f);
  r.mg = float(s.mg / r.f);
  r.mb = float(s.mb / r.f);
  // FourthPass takes its contrasts from hs, so every region must be finished before it starts.
  switch (p.criterion) {
    case _Red_Channel: r.hs = r.mr; break;
    case _Green_Channel: r.hs = r.mg; break;
    case _Blue_Channel: r.hs = r.mb; break;
    default: r.hs = float((s.mr + s.mg + s.mb) / 3 / r.f);
  }
  r.xk = r.yk = -1000;
}

}  // namespace

namespace {

// Called once per touching side or corner, not once per neighbouring region. With means of 100 and
// 130 the darker region adds 30 to skw, the brighter one -30 to skd; equal means count in nw.
void RecordContrast(RegionenT& r, float neighbourHs) {
  const double d = double(neighbourHs) - r.hs;
  if (d >= 0) {
    ++r.nw;
    r.skw += d;
  } else {
    ++r.nd;
    r.skd += d;
  }
}

// Boundary sides, contacts and contrasts; writes the region image with the
// boundary flags. Neighbours outside the RoI have number 0 and no contrast.
void FourthPass(const RoIT& roi, const Params& p, const std::vector<int32_t>& labels, ImageT& out) {
  auto& table = *out.Regionenparameter;
  const int32_t w = roi.xmax - roi.xmin + 1, h = roi.ymax - roi.ymin + 1;
  auto at = [&](int32_t i, int32_t j) { return labels[size_t(j) * size_t(w) + size_t(i)]; };
  auto inside = [&](int32_t i, int32_t j) { return i >= 0 && j >= 0 && i < w && j < h; };
  static constexpr int32_t kEdge[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  static constexpr int32_t kDiag[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (int32_t j = 0; j < h; ++j) {
    uint64_t* dst = RowOf(out, roi.ymin + j);
    for (int32_t i = 0; i < w; ++i) {
      const int32_t L = at(i, j);
      RegionenT& r = *table[size_t(L)];
      bool contact = false;
      if (p.diagonal) {
        for (const auto& d : kDiag) {
          const bool in = inside(i + d[0], j + d[1]);
          // An outside corner reads as region 0 and so is no contact for region 0 itself, but such
          // a pixel also has an outside side and is flagged anyway.
          const int32_t n = in ? at(i + d[0], j + d[1]) : 0;
          if (n == L) continue;
          contact = true;
          if (in) RecordContrast(r, table[size_t(n)]->hs);
        }
      }
      int32_t sides = 0;
      for (const auto& d : kEdge) {
        const bool in = inside(i + d[0], j + d[1]);
        if (in && at(i + d[0], j + d[1]) == L) continue;
        ++sides;
        if (in) RecordContrast(r, table[size_t(at(i + d[0], j + d[1]))]->hs);
      }
      r.u += sides;
      const bool boundary = sides > 0 || contact;
      if (boundary) {
        ++r.nr;
        if (r.xst < 0) {
          r.xst = roi.xmin + i;
          r.yst = roi.ymin + j;
        }
      }
      dst[roi.xmin + i] = uint64_t(L) | (boundary ? kInfo : 0);
    }
  }
}

bool IsBoundaryOf(const ImageT& regions, int32_t x, int32_t y, int32_t L) {
  // Outside the image there is no region at all.
  if (!regions.isInside(x, y)) return false;
  const uint64_t w = RowOf(regions, y)[x];
  return (w & kInfo) != 0 && int64_t(w & kRGBBits) == L;
}

// Directions run counter-clockwise on screen, starting from the right; even ones cross a side, odd
// ones a corner, which TraceContour uses when it turns back.
constexpr int32_t kStep[8][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};

bool Step(const ImageT& regions, int32_t L, int32_t& x, int32_t& y, int32_t& d) {
  for (int k = 0; k < 8; ++k) {
    const int32_t dd = (d + k) % 8;
    if (IsBoundaryOf(regions, x + kStep[dd][0], y + kStep[dd][1], L)) {
      x += kStep[dd][0];
      y += kStep[dd][1];
      d = dd;
      return true;
    }
  }
  return false;
}

// Follows the boundary of region L from its first boundary pixel; false when
// a step finds no way on or the walk does not come back within the image's
// pixel count. The polygon is closed either way.
bool TraceContour(const ImageT& regions, int32_t L, RegionenT& r) {
  // The start is the region's first pixel in row order, so nothing of the region lies above it or
  // directly to its left, and the search can begin at the lower left.
  int32_t x = r.xst, y = r.yst, d = 5;
  r.FD->AddPointToList(x, y);
  bool ok = true;
  if (Step(regions, L, x, y, d)) {
    const int64_t limit = int64_t(regions.Spalten) * regions.Zeilen;
    for (int64_t steps = 0; x != r.xst || y != r.yst; ++steps) {
      if (steps > limit) {
        ok = false;
        break;
      }
      // Turns back before searching on, so that the walk hugs the outside: after a step down (6)
      // it resumes at 5, after the diagonal step 7 also at 5.
      d = (d - (d % 2) + 7) % 8;
      r.FD->AddPointToList(x, y);
      if (!Step(regions, L, x, y, d)) {
        ok = false;
        break;
      }
    }
  }
  if (r.FD->GetAnzahlPunkte() > 1) r.FD->AddPointToList(r.xst, r.yst);
  r.nAU = r.FD->GetAnzahlPunkte();
  r.fAU = r.FD->GetUmrandungsFlaeche();
  return ok;
}

// Where all pixels are boundary, the side count decides: a line of f pixels has 2f + 2 sides, so a
// 1 by 4 line with 10 is skipped, while a 2 by 2 block with 8 is traced. A failed trace is
// reported, but the image is kept.
void FifthPass(ImageT& out, TWriteOutBase* output, const TDialogEnvironment* config) {
  for (int32_t L = 0; L < out.RegionenAnz; ++L) {
    RegionenT& r = *(*out.Regionenparameter)[size_t(L)];
    // Single pixels and lines one pixel wide are not traced.
    const bool traced = r.f < 1 || r.nr != r.f || (r.u >= 7 && r.u < 2 * r.f + 2);
    if (!traced || r.xst < 0) continue;
    if (!TraceContour(out, L, r)) WriteOrbelError(output, config, _OrbelStr12);
  }
}

}  // namespace

std::unique_ptr<ImageT> CreateRegionImage(const ImageT* Quelle, const RoIT& RoI, ChannelT Kriterium, float s1, float s2,
                                          bool diagonal, WichtungsT Wichtung, TWriteOutBase* output,
                                          const TDialogEnvironment* config) {
  if (Quelle == nullptr) return nullptr;
  RoIT roi = RoI;
  if (!ClipToImage(*Quelle, roi) || !IsValueChannel(Kriterium)) return nullptr;
  Params p{Kriterium, s1, s2, false, diagonal, Wichtung};
  // With both limits off, only black against non-black counts, and one channel is enough to tell
  // them apart.
  if (s1 <= 0 && s2 <= 0) {
    p.s1 = p.s2 = 0.5f;
    p.binary = true;
    if (p.criterion == _Rank_Value) p.criterion = _Red_Channel;
  }
  // A grey step of 10 in every channel is 17.3 in the Euclidean distance but 10 in one channel;
  // dividing by root 3 lets the same limits treat greys alike under each criterion.
  if (p.criterion != _Rank_Value) {
    p.s1 /= std::sqrt(3.0f);
    p.s2 /= std::sqrt(3.0f);
  }
  auto out = NewResultImage(Quelle->Spalten, Quelle->Zeilen);
  if (out == nullptr) return nullptr;
  if (!out->InitRegionenparameter()) {
    WriteOrbelError(output, config, _OrbelStr08);
    return nullptr;
  }
  TStringID error = _OrbelStr10;
  try {
    Provisional table;
    std::vector<int32_t> labels(size_t(roi.xmax - roi.xmin + 1) * size_t(roi.ymax - roi.ymin + 1));
    std::vector<Sums> sums;
    if (!FirstPass(*Quelle, roi, p, table, labels, error) ||
        !SecondPass(*Quelle, roi, p, table, labels, *out, sums, error)) {
      WriteOrbelError(output, config, error);
      return nullptr;
    }
    for (int32_t L = 0; L < out->RegionenAnz; ++L)
      FinishRegion(*(*out->Regionenparameter)[size_t(L)], sums[size_t(L)], p, *Quelle);
    FourthPass(roi, p, labels, *out);
  } catch (const std::bad_alloc&) {
    WriteOrbelError(output, config, _OrbelStr10);
    return nullptr;
  }
  FifthPass(*out, output, config);
  return out;
}
