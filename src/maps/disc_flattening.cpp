// The large-scale flattening of a disc's brightness: each disc pixel less
// the box mean of the disc pixels around it, weighted towards the limb.
// The box mean keeps running column and window sums over each row's disc
// run, so every mean costs O(1) whatever the box size.

#include "astro/disc_coordinates.h"
#include "base/planet.h"
#include "base/progress.h"
#include "imaging/image_t.h"
#include "imgproc/disc_geometry.h"
#include "imgproc/pixel_rows.h"
#include "maps/disc_corrections.h"
#include "maps/disc_rows.h"
#include "maps/map_engine.h"
#include "numerics/parallel_for.h"

#include <algorithm>
#include <cmath>
#include <immintrin.h>
#include <new>
#include <vector>

using disccorr::ParallelRows;

int32_t BoxHalfSize(double r0, double rel) { return int32_t(pixmath::Round(r0 * rel)) / 2; }

namespace {
// Pixels first..last of one row; empty when first > last.
struct TSpan {
  int32_t first = 0, last = -1;
  bool Empty() const { return first > last; }
};

// The apparent disc the flattening averages over: the outline ellipse with
// its polar semi-axis foreshortened by the tilt.
struct TApparentDisc {
  TDiscFrame frame;
  double qa = 0;           // apparent polar over equatorial semi-axis
  double widened = 0;      // squared scale of an ellipse whose edge lies a few pixels outside
  bool degenerate = true;  // no pixel lies on it

  explicit TApparentDisc(const ParamT& P);
  // The test of one pixel; Span agrees with it pixel for pixel.
  bool Contains(int32_t x, int32_t y) const {
    double X, Y;
    frame.DiscXY(x, y, X, Y);
    return qa > 0 && X * X + (Y / qa) * (Y / qa) <= 1.0;
  }
  TSpan Chord(int32_t y, int32_t xlo, int32_t xhi) const;
  TSpan Span(int32_t y, int32_t xlo, int32_t xhi) const;
};

TApparentDisc::TApparentDisc(const ParamT& P) : frame(TDiscFrame::Of(P)) {
  const double q = P.mQ;
  qa = std::sqrt(std::max(0.0, 1.0 - (1.0 - q * q) * frame.cosDe * frame.cosDe));
  // In pixels the ellipse holds a circle of radius |r0| min(1, qa)
  // min(1, |aspect|) about its centre: scaled by 1 + 3 / that radius it takes
  // in every point within three pixels, far beyond any rounding of the
  // per-pixel tests.
  const double inner = std::fabs(frame.r0) * std::min(1.0, qa) * std::min(1.0, std::fabs(frame.aspect));
  degenerate = !(inner > 0 && std::isfinite(inner) && std::isfinite(frame.x0) && std::isfinite(frame.y0));
  if (!degenerate) widened = (1.0 + 3.0 / inner) * (1.0 + 3.0 / inner);
}

// Pixels xlo..xhi of row y inside the widened ellipse: they hold every pixel
// of the disc, and of the depth's domain, which is the same ellipse.
TSpan TApparentDisc::Chord(int32_t y, int32_t xlo, int32_t xhi) const {
  if (degenerate) return {};
  // Along a row the disc point is linear in u = (x0 - x) / r0, so
  // X^2 + (Y / qa)^2 = a u^2 + b u + c.
  const double v = (frame.y0 - y) / frame.r0 / frame.aspect;
  const double k = 1.0 / (qa * qa), cw = frame.cosDw, sw = frame.sinDw;
  const double a = cw * cw + sw * sw * k, b = 2.0 * v * sw * cw * (k - 1.0), c = v * v * (sw * sw + cw * cw * k);
  const double d = b * b - 4.0 * a * (c - widened);
  if (!(d >= 0) || !(a > 0)) return {};
  const double root = std::sqrt(d), u1 = (-b - root) / (2.0 * a), u2 = (-b + root) / (2.0 * a);
  const double toX = frame.mirrored ? frame.r0 : -frame.r0;  // x = x0 + toX u
  const double x1 = frame.x0 + toX * u1, x2 = frame.x0 + toX * u2;
  const double lo = std::max(std::ceil(std::min(x1, x2)), double(xlo));
  const double hi = std::min(std::floor(std::max(x1, x2)), double(xhi));
  if (!(lo <= hi)) return {};
  return {int32_t(lo), int32_t(hi)};
}

// Exactly the pixels xlo..xhi of row y that Contains: a convex disc meets a
// row in one run, so its ends are found by walking in from the chord's.
TSpan TApparentDisc::Span(int32_t y, int32_t xlo, int32_t xhi) const {
  TSpan s = Chord(y, xlo, xhi);
  while (!s.Empty() && !Contains(s.first, y)) ++s.first;
  while (!s.Empty() && !Contains(s.last, y)) --s.last;
  return s;
}

int64_t MeanOf(uint64_t p, TBildKanal channel) {
  switch (channel) {
    case _Rotkanal: return ImageT::RedValue(int64_t(p));
    case _Gruenkanal: return ImageT::GreenValue(int64_t(p));
    case _Blaukanal: return ImageT::BlueValue(int64_t(p));
    case _Graubild: return ImageT::GreyValue(int64_t(p));
    default: return ImageT::RankValue(int64_t(p));
  }
}

// What the flattening's passes share: the disc's pixel runs on every row
// the windows reach (rows maskY0.., columns maskX0..) and the smoothed
// channel value m over the rectangle, 16 bits as the channels.
struct TFlatteningRun {
  const ImageT& source;
  RoIT rect;
  int32_t s, cols, maskX0, maskY0;
  TBildKanal channel;
  std::vector<TSpan> spans;
  uint16_t* smoothed;

  const TSpan& SpanOf(int32_t y) const { return spans[size_t(y - maskY0)]; }
  uint16_t* SmoothedRow(int32_t y) const { return smoothed + size_t(y - rect.ymin) * size_t(cols); }
};

// The largest m and the largest channel + 65535 - m of a band of rows.
struct TBandExtremes {
  int64_t S = INT64_MIN, maxC = INT64_MIN;
};

// Per column of the band's windows: the sums of red, green and blue of the
// disc pixels in the window's rows and their count. Sum is 32 bits while a
// column of 65535s cannot overflow it.
template <class Sum>
struct TColumnSums {
  std::vector<Sum> r, g, b, n;
  explicit TColumnSums(size_t w) : r(w), g(w), b(w), n(w) {}
};

// Row y's disc pixels into (Add) or out of the column sums; disc pixels
// beyond the image's edge count, reading black.
template <bool Add, class Sum>
void SlideRow(const TFlatteningRun& run, TColumnSums<Sum>& col, int32_t y) {
  const TSpan& sp = run.SpanOf(y);
  if (sp.Empty()) return;
  Sum* n = col.n.data();
  for (int32_t i = sp.first - run.maskX0; i <= sp.last - run.maskX0; ++i) n[i] = Add ? n[i] + 1 : n[i] - 1;
  if (y < 0 || y >= run.source.Height()) return;
  const int32_t a = std::max(sp.first, 0), e = std::min(sp.last, run.source.Width() - 1);
  if (a > e) return;
  const uint64_t* row = imgproc::RowOf(run.source, y) + a;
  Sum *r = col.r.data() + (a - run.maskX0), *g = col.g.data() + (a - run.maskX0), *b = col.b.data() + (a - run.maskX0);
  // Plain and flat: the compiler vectorises it.
  for (int32_t i = 0; i <= e - a; ++i) {
    const uint64_t p = row[i];
    const Sum pr = Sum(p & 0xFFFF), pg = Sum((p >> 16) & 0xFFFF), pb = Sum((p >> 32) & 0xFFFF);
    if constexpr (Add) {
      r[i] += pr, g[i] += pg, b[i] += pb;
    } else {
      r[i] -= pr, g[i] -= pg, b[i] -= pb;
    }
  }
}

// The window sums of one row's disc pixels, as doubles (exact: they stay
// far below 2^53) for the divisions of the means.
struct TWindowSums {
  std::vector<double> r, g, b, n;
  explicit TWindowSums(size_t w) : r(w), g(w), b(w), n(w) {}
};

// The sums of the (2 s + 1)-square windows of pixels first..last, slid along
// the row from the column sums.
template <class Sum>
void WindowSumsOfRow(const TFlatteningRun& run, const TColumnSums<Sum>& col, int32_t first, int32_t last,
                     TWindowSums& out) {
  const Sum *cr = col.r.data(), *cg = col.g.data(), *cb = col.b.data(), *cn = col.n.data();
  const int32_t i0 = first - run.maskX0, s = run.s;
  int64_t R = 0, G = 0, B = 0, N = 0;
  for (int32_t i = i0 - s; i < i0 + s; ++i) R += cr[i], G += cg[i], B += cb[i], N += cn[i];
  for (int32_t i = i0, k = 0; k <= last - first; ++i, ++k) {
    R += cr[i + s], G += cg[i + s], B += cb[i + s], N += cn[i + s];
    out.r[size_t(k)] = double(R), out.g[size_t(k)] = double(G), out.b[size_t(k)] = double(B);
    out.n[size_t(k)] = double(N);
    R -= cr[i - s], G -= cg[i - s], B -= cb[i - s], N -= cn[i - s];
  }
}

// Round(sum / count) of four pixels' sums: adding 1.5 * 2^52 rounds halves
// to even, as the scalar path does.
__attribute__((target("avx2"))) inline __m256d RoundedMeanAvx2(const double* sum, __m256d count) {
  const __m256d shift = _mm256_set1_pd(6755399441055744.0);
  return _mm256_sub_pd(_mm256_add_pd(_mm256_div_pd(_mm256_loadu_pd(sum), count), shift), shift);
}

// The mode's channel value of four pixels' rounded means. The integer
// divisions of grey and colour are done in doubles and stay exact: after
// adding a half, the quotient lies at least 1/200 from a whole number, far
// beyond the rounding of the product.
__attribute__((target("avx2"))) inline __m256d ModeValueAvx2(__m256d r, __m256d g, __m256d b, TBildKanal channel) {
  const __m256d half = _mm256_set1_pd(0.5);
  switch (channel) {
    case _Rotkanal: return r;
    case _Gruenkanal: return g;
    case _Blaukanal: return b;
    case _Graubild: {
      const __m256d t30 = _mm256_mul_pd(_mm256_set1_pd(30.0), r), t59 = _mm256_mul_pd(_mm256_set1_pd(59.0), g);
      const __m256d t = _mm256_add_pd(_mm256_add_pd(t30, t59), _mm256_mul_pd(_mm256_set1_pd(11.0), b));
      return _mm256_floor_pd(_mm256_mul_pd(_mm256_add_pd(t, half), _mm256_set1_pd(0.01)));
    }
    default: {
      const __m256d t = _mm256_add_pd(_mm256_add_pd(r, g), b);
      return _mm256_floor_pd(_mm256_mul_pd(_mm256_add_pd(t, half), _mm256_set1_pd(1.0 / 3.0)));
    }
  }
}

// MeansOfRow for four pixels at a time; returns how many it did.
__attribute__((target("avx2"))) int32_t MeansOfRowAvx2(const TWindowSums& w, int32_t n, TBildKanal channel,
                                                       uint16_t* m) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d N = _mm256_loadu_pd(w.n.data() + i);
    const __m256d r = RoundedMeanAvx2(w.r.data() + i, N), g = RoundedMeanAvx2(w.g.data() + i, N);
    const __m256d b = RoundedMeanAvx2(w.b.data() + i, N);
    const __m128i v32 = _mm256_cvttpd_epi32(ModeValueAvx2(r, g, b, channel));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(m + i), _mm_packus_epi32(v32, v32));
  }
  return i;
}

// The smoothed values of one row's disc pixels from their window sums.
// Every disc pixel counts itself, so no count is 0.
void MeansOfRow(const TWindowSums& w, int32_t n, TBildKanal channel, uint16_t* m) {
  int32_t i = pixmath::HasAvx2() ? MeansOfRowAvx2(w, n, channel, m) : 0;
  for (; i < n; ++i) {
    const double N = w.n[size_t(i)];
    const int64_t mean =
        ImageT::RGBPoint(int64_t(pixmath::Round(w.r[size_t(i)] / N)), int64_t(pixmath::Round(w.g[size_t(i)] / N)),
                         int64_t(pixmath::Round(w.b[size_t(i)] / N)));
    m[i] = uint16_t(MeanOf(uint64_t(mean), channel));
  }
}

// The largest m and the largest channel - m over a row.
__attribute__((target_clones("avx2", "default"))) void RowExtremes(const uint64_t* src, const uint16_t* m, int32_t n,
                                                                   int32_t& largestM, int32_t& largestD) {
  int32_t S = largestM, D = largestD;
  for (int32_t i = 0; i < n; ++i) {
    const uint64_t p = src[i];
    const int32_t r = int32_t(p & 0xFFFF), g = int32_t((p >> 16) & 0xFFFF), b = int32_t((p >> 32) & 0xFFFF);
    const int32_t mi = m[i];
    S = std::max(S, mi);
    D = std::max(D, std::max(r, std::max(g, b)) - mi);
  }
  largestM = S, largestD = D;
}

// Row y of the smoothed values: the box mean on the disc, the source's own
// value elsewhere; with the row's extremes.
template <class Sum>
void SmoothRow(const TFlatteningRun& run, const TColumnSums<Sum>& col, int32_t y, TWindowSums& sums,
               TBandExtremes& ext) {
  const RoIT& rect = run.rect;
  const uint64_t* src = imgproc::RowOf(run.source, y) + rect.xmin;
  uint16_t* m = run.SmoothedRow(y);  // m[i] is column rect.xmin + i
  const TSpan& disc = run.SpanOf(y);
  const int32_t first = std::max(disc.first, rect.xmin) - rect.xmin, last = std::min(disc.last, rect.xmax) - rect.xmin;
  const bool onDisc = first <= last;
  for (int32_t i = 0; i < (onDisc ? first : run.cols); ++i) m[i] = uint16_t(MeanOf(src[i], run.channel));
  if (onDisc) {
    for (int32_t i = last + 1; i < run.cols; ++i) m[i] = uint16_t(MeanOf(src[i], run.channel));
    WindowSumsOfRow(run, col, first + rect.xmin, last + rect.xmin, sums);
    MeansOfRow(sums, last - first + 1, run.channel, m + first);
  }
  int32_t S = INT32_MIN, D = INT32_MIN;
  RowExtremes(src, m, run.cols, S, D);
  ext.S = std::max(ext.S, int64_t(S));
  ext.maxC = std::max(ext.maxC, int64_t(D) + 65535);
}

// The box mean over rows y0..y1: the column sums start from the window of
// the first row and slide down, so every mean costs O(1). False on a cancel.
template <class Sum>
bool BoxMeanBand(const TFlatteningRun& run, int32_t y0, int32_t y1, const std::function<bool()>& cancelled,
                 TBandExtremes& ext) {
  TColumnSums<Sum> col(size_t(run.cols) + 2 * size_t(run.s));
  TWindowSums sums(size_t(run.cols));
  for (int32_t y = y0 - run.s; y < y0 + run.s; ++y) SlideRow<true>(run, col, y);
  for (int32_t y = y0; y <= y1; ++y) {
    if (cancelled()) return false;
    SlideRow<true>(run, col, y + run.s);
    SmoothRow(run, col, y, sums, ext);
    SlideRow<false>(run, col, y - run.s);
  }
  return true;
}

// The constants of the depth under a disc point (DiskDepth) and of the
// flattening's output on one row.
struct TFlattenRowConsts {
  double cosDw, sinDw, v;          // the row's disc frame
  double sinD, cosD, f, cc, c, K;  // f = 1 - 1 / k^2, c = f sin^2 - 1, cc = c^2, K = f cos^2 - 1
  double H;
  bool amplify;
};

// One pixel of the writing pass, from its column term u: DiskDepth's
// arithmetic operation for operation, taken at the point mirrored through
// the disc centre; 0 (black) off the depth's domain or for Z outside 0..1.
inline uint64_t FlattenedPixel(double u, uint64_t p, double mx, const TFlattenRowConsts& k) {
  const double X = u * k.cosDw - k.v * k.sinDw, Y = u * k.sinDw + k.v * k.cosDw;
  const double x = -X, y = -Y;
  const double g = 2.0 * y * k.cosD * k.sinD * k.f;
  const double q = g * g / k.cc / 4.0 - (1.0 - (x * x - y * y * k.K)) / k.c;
  if (!(q >= 0)) return 0;
  const double Z = -g / k.c / 2.0 + std::sqrt(q);
  if (!(Z >= 0 && Z <= 1)) return 0;
  const double w = Z > 1e-6 && k.amplify ? 1.0 / Z : 1.0;
  const auto channel = [&](uint64_t c) { return uint64_t(pixmath::ClampRound((double(c) - mx) * w + k.H, 65535.0)); };
  return (channel((p >> 32) & 0xFFFF) << 32) | (channel((p >> 16) & 0xFFFF) << 16) | channel(p & 0xFFFF);
}

// Four 16-bit channel values c (in 64-bit lanes) to ClampRound((c - m) w + H).
// A value placed in the mantissa of 2^52 reads 2^52 + value, exactly; adding
// 1.5 * 2^52 rounds halves to even and leaves the integer in the low bits.
__attribute__((target("avx2"))) inline __m256i FlattenChannelAvx2(__m256i c, __m256d m, __m256d w, __m256d H) {
  const __m256d exponent = _mm256_set1_pd(4503599627370496.0), shift = _mm256_set1_pd(6755399441055744.0);
  const __m256d value = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(c, _mm256_castpd_si256(exponent))), exponent);
  const __m256d t = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(value, m), w), H);
  const __m256d clamped = _mm256_min_pd(_mm256_max_pd(t, _mm256_setzero_pd()), _mm256_set1_pd(65535.0));
  return _mm256_sub_epi64(_mm256_castpd_si256(_mm256_add_pd(clamped, shift)), _mm256_castpd_si256(shift));
}

// The same for four pixels at a time: every operation lane by lane in the
// same order (the target has no FMA, so nothing is contracted), the four
// divisions and the square root of a pixel shared with three others.
__attribute__((target("avx2"))) int32_t FlattenRowAvx2(const double* u, int32_t n, const uint64_t* src,
                                                       const uint16_t* m, uint64_t* out, const TFlattenRowConsts& k) {
  const __m256d cosDw = _mm256_set1_pd(k.cosDw), sinDw = _mm256_set1_pd(k.sinDw);
  const __m256d vSin = _mm256_set1_pd(k.v * k.sinDw), vCos = _mm256_set1_pd(k.v * k.cosDw);
  const __m256d cosD = _mm256_set1_pd(k.cosD), sinD = _mm256_set1_pd(k.sinD), f = _mm256_set1_pd(k.f);
  const __m256d cc = _mm256_set1_pd(k.cc), c = _mm256_set1_pd(k.c), K = _mm256_set1_pd(k.K), H = _mm256_set1_pd(k.H);
  const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0), two = _mm256_set1_pd(2.0);
  const __m256d quarter = _mm256_set1_pd(0.25), half = _mm256_set1_pd(0.5);
  const __m256d sign = _mm256_set1_pd(-0.0), zMin = _mm256_set1_pd(k.amplify ? 1e-6 : 2.0);
  const __m256i low16 = _mm256_set1_epi64x(0xFFFF);
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d U = _mm256_loadu_pd(u + i);
    const __m256d x = _mm256_xor_pd(_mm256_sub_pd(_mm256_mul_pd(U, cosDw), vSin), sign);
    const __m256d y = _mm256_xor_pd(_mm256_add_pd(_mm256_mul_pd(U, sinDw), vCos), sign);
    const __m256d g = _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(two, y), cosD), sinD), f);
    const __m256d inner = _mm256_sub_pd(_mm256_mul_pd(x, x), _mm256_mul_pd(_mm256_mul_pd(y, y), K));
    const __m256d q = _mm256_sub_pd(_mm256_mul_pd(_mm256_div_pd(_mm256_mul_pd(g, g), cc), quarter),
                                    _mm256_div_pd(_mm256_sub_pd(one, inner), c));
    const __m256d gTerm = _mm256_mul_pd(_mm256_div_pd(_mm256_xor_pd(g, sign), c), half);
    const __m256d Z = _mm256_add_pd(gTerm, _mm256_sqrt_pd(_mm256_max_pd(q, zero)));
    const __m256d on =
        _mm256_and_pd(_mm256_cmp_pd(q, zero, _CMP_GE_OQ),
                      _mm256_and_pd(_mm256_cmp_pd(Z, zero, _CMP_GE_OQ), _mm256_cmp_pd(Z, one, _CMP_LE_OQ)));
    const __m256d w = _mm256_blendv_pd(one, _mm256_div_pd(one, Z), _mm256_cmp_pd(Z, zMin, _CMP_GT_OQ));
    const __m256d mx = _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m + i))));
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i r = FlattenChannelAvx2(_mm256_and_si256(p, low16), mx, w, H);
    const __m256i gr = FlattenChannelAvx2(_mm256_and_si256(_mm256_srli_epi64(p, 16), low16), mx, w, H);
    const __m256i b = FlattenChannelAvx2(_mm256_and_si256(_mm256_srli_epi64(p, 32), low16), mx, w, H);
    const __m256i word = _mm256_or_si256(_mm256_or_si256(r, _mm256_slli_epi64(gr, 16)), _mm256_slli_epi64(b, 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_and_si256(word, _mm256_castpd_si256(on)));
  }
  return i;
}

// One row of the writing pass over the pixels whose column terms u are given.
void FlattenRow(const double* u, int32_t n, const uint64_t* src, const uint16_t* m, uint64_t* out,
                const TFlattenRowConsts& k) {
  int32_t i = pixmath::HasAvx2() ? FlattenRowAvx2(u, n, src, m, out, k) : 0;
  for (; i < n; ++i) out[i] = FlattenedPixel(u[i], src[i], double(m[i]), k);
}

// The flattened disc into the fresh target: each pixel on the disc becomes
// Round((c - m) w + H) per channel, w = 1 / Z when amplified. False on a
// cancel.
bool WriteFlattened(const TFlatteningRun& run, const TApparentDisc& disc, double q, bool amplify, int64_t H,
                    ImageT& target, const std::function<bool()>& cancelled) {
  const TDiscFrame& f = disc.frame;
  const RoIT& rect = run.rect;
  // Where DiskDepth gives 1000 for every point nothing is on the disc (the
  // rows are still offered to a cancel, as the written rows would be).
  if (q == 0.0 || !std::isfinite(q)) return ParallelRows(rect.ymin, rect.ymax, cancelled, [](int32_t) {});
  TFlattenRowConsts k{f.cosDw, f.sinDw, 0, f.sinDe, f.cosDe, 1.0 - 1.0 / (q * q), 0, 0, 0, double(H), amplify};
  k.c = k.f * f.sinDe * f.sinDe - 1.0;
  k.cc = k.c * k.c;
  k.K = k.f * f.cosDe * f.cosDe - 1.0;
  if (k.c == 0.0) return ParallelRows(rect.ymin, rect.ymax, cancelled, [](int32_t) {});
  // u of every column, worked out as the per-pixel conversion does it.
  std::vector<double> uOf(size_t(std::max(run.cols, 0)));
  for (int32_t x = rect.xmin; x <= rect.xmax; ++x) {
    const double u = (f.x0 - x) / f.r0;
    uOf[size_t(x - rect.xmin)] = f.mirrored ? -u : u;
  }
  return ParallelRows(rect.ymin, rect.ymax, cancelled, [&](int32_t y) {
    const TSpan c = disc.Chord(y, rect.xmin, rect.xmax);
    if (c.Empty()) return;
    TFlattenRowConsts row = k;
    row.v = (f.y0 - y) / f.r0 / f.aspect;
    const size_t i = size_t(c.first - rect.xmin);
    FlattenRow(uOf.data() + i, c.last - c.first + 1, imgproc::RowOf(run.source, y) + c.first, run.SmoothedRow(y) + i,
               imgproc::RowOf(target, y) + c.first, row);
  });
}

// The smoothed values and their extremes over the rectangle's rows: bands
// of rows in parallel, each starting its own window sums (one band on one
// processor). False on a cancel.
bool SmoothDisc(TFlatteningRun& run, const TApparentDisc& disc, int32_t rows, const std::function<bool()>& cancelled,
                TBandExtremes& ext) {
  const RoIT& rect = run.rect;
  run.spans.resize(size_t(rows) + 2 * size_t(run.s));
  for (int32_t y = run.maskY0; y < run.maskY0 + int32_t(run.spans.size()); ++y)
    run.spans[size_t(y - run.maskY0)] = disc.Span(y, run.maskX0, rect.xmax + run.s);
  const int32_t bandRows = ParallelForProcessors() <= 1 ? rows : 128;
  const int32_t bands = (rows - 1) / bandRows + 1;
  std::vector<TBandExtremes> extremes(static_cast<size_t>(bands));
  std::atomic<bool> stopped{false};
  // A column of 2 s + 1 values of 16 bits fits 32 bits up to 65537 rows.
  const bool narrow = 2 * int64_t(run.s) + 1 <= 65537;
  const bool ok = ParallelRows(0, bands - 1, cancelled, [&](int32_t band) {
    const int32_t y0 = rect.ymin + band * bandRows, y1 = std::min(rect.ymax, y0 + bandRows - 1);
    TBandExtremes& e = extremes[size_t(band)];
    const bool done =
        narrow ? BoxMeanBand<uint32_t>(run, y0, y1, cancelled, e) : BoxMeanBand<int64_t>(run, y0, y1, cancelled, e);
    if (!done) stopped = true;
  });
  for (const TBandExtremes& e : extremes) ext.S = std::max(ext.S, e.S), ext.maxC = std::max(ext.maxC, e.maxC);
  return ok && !stopped;
}
}  // namespace

std::unique_ptr<ImageT> TClassMapComputation::Helligkeitsanpassung(const ImageT* Quelle, const ParamT& Param,
                                                                   int Planet, TBildKanal ColorChannel,
                                                                   double relBoxGroesse, double relHellKorr) {
  if (Quelle == nullptr) return nullptr;
  const std::function<bool()> cancelled = [this] { return Cancelled(); };
  // A negative box from odd settings would index before its window sums: none.
  const int32_t s = std::max(0, BoxHalfSize(Param.mR0, relBoxGroesse));
  const RoIT rect = getDiscBorderRect(*Quelle, Param, Planet);
  const TApparentDisc disc(Param);
  // A disc wholly beside the image leaves an empty rectangle: nothing to average.
  const int32_t cols = rect.xmax - rect.xmin + 1, rows = rect.ymax - rect.ymin + 1;
  const bool inImage = rows > 0 && cols > 0;
  std::unique_ptr<uint16_t[]> smoothed(inImage ? new (std::nothrow) uint16_t[size_t(cols) * size_t(rows)] : nullptr);
  if (inImage && !smoothed) {
    Step(3);
    return nullptr;
  }
  TFlatteningRun run{*Quelle, rect, s, cols, rect.xmin - s, rect.ymin - s, ColorChannel, {}, smoothed.get()};
  TBandExtremes ext;
  bool ok = !inImage || SmoothDisc(run, disc, rows, cancelled, ext);
  if (!ok) {
    Step(3);
    return nullptr;
  }
  Step();
  if (Cancelled()) {
    Step(2);
    return nullptr;
  }
  int64_t S = ext.S, maxC = ext.maxC;
  if (S == INT64_MIN) S = 0, maxC = 65535;
  Step();
  const int64_t O = std::max<int64_t>(0, maxC - 65535);
  const int64_t H = int64_t(pixmath::Round((1.0 - relHellKorr) * -65535.0)) + S - (O + S - 65535) / 2;
  auto target = std::make_unique<ImageT>();
  if (!target->CreateImage(Quelle->Width(), Quelle->Height())) {
    Step();
    return nullptr;
  }
  ok = WriteFlattened(run, disc, Param.mQ, Planet != _Moon, H, *target, cancelled);
  Step();
  if (!ok) return nullptr;
  return target;
}
