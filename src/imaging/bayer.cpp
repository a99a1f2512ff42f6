// Demosaicing of raw colour-filter frames held in a TImageMatrix48: the raw
// sample stands in all three colour words of every cell before the call.

#include "imaging/bayer.h"

#include "imaging/image_matrix48.h"

#include "numerics/parallel_for.h"

#include <algorithm>
#include <array>
#include <vector>

#include <immintrin.h>

namespace {

using Word = uint16_t TRGBTriple48::*;
constexpr Word kRed = &TRGBTriple48::rgbtRed;
constexpr Word kGreen = &TRGBTriple48::rgbtGreen;
constexpr Word kBlue = &TRGBTriple48::rgbtBlue;
constexpr int WordIndex(Word w) { return w == kBlue ? 0 : (w == kGreen ? 1 : 2); }

// A cell read and written whole: word k at bits 16k (blue, green, red, alpha).
using Cell64 = uint64_t __attribute__((may_alias));
static_assert(sizeof(TRGBTriple48) == sizeof(uint64_t));
constexpr uint64_t kAlphaBits = 0xFFFF'0000'0000'0000;

// Bilinear demosaicing by rows. Each row holds sites of one spread word p (at
// columns spreadX, spreadX + 2, ...) and of the cross word g between them; q
// is the spread word of the other rows. At a p site: p is its own sample, g
// the mean of the four edge neighbours, q the mean of the four diagonals. At
// a g site: p the mean of left and right, g its own, q the mean of above and
// below. Nothing lies left of column 0 or above row 0: a mean that would
// need it keeps the cell's word. Outside right and below reads as 0.
struct BilinearPlan {
  struct Row {
    int spreadX = 0;
    int p = 0, g = 1, q = 2;  // word indices
  };
  Row row[2];  // [y & 1]
  bool complement = false;
};

// The word w is spread from its sites (x0 + 2i, y0 + 2j).
void PlanSpread(BilinearPlan& plan, Word w, int x0, int y0) {
  plan.row[y0].spreadX = x0;
  plan.row[y0].p = WordIndex(w);
  plan.row[y0 ^ 1].q = WordIndex(w);
}
// The word w fills the sites that no spread word holds.
void PlanCross(BilinearPlan& plan, Word w) { plan.row[0].g = plan.row[1].g = WordIndex(w); }

// One row's raw samples (each site's own word) into out[0, width).
void ExtractRawPlain(const Cell64* cells, int32_t from, int32_t width, int evenShift, int oddShift, uint16_t* out) {
  for (int32_t x = from; x < width; ++x)
    out[x] = static_cast<uint16_t>(cells[x] >> ((x & 1) != 0 ? oddShift : evenShift));
}

// Eight cells at a time: each cell shifted by its column's count, the low
// words of the eight gathered and packed to 16 bits.
__attribute__((target("avx2"))) void ExtractRawAvx2(const Cell64* cells, int32_t width, int evenShift, int oddShift,
                                                    uint16_t* out) {
  const __m256i shifts = _mm256_setr_epi64x(evenShift, oddShift, evenShift, oddShift);
  const __m256i lowDwords = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6), word = _mm256_set1_epi64x(0xFFFF);
  int32_t x = 0;
  for (; x + 8 <= width; x += 8) {
    const auto* at = reinterpret_cast<const __m256i*>(cells + x);
    const __m256i a = _mm256_and_si256(_mm256_srlv_epi64(_mm256_loadu_si256(at), shifts), word);
    const __m256i b = _mm256_and_si256(_mm256_srlv_epi64(_mm256_loadu_si256(at + 1), shifts), word);
    const __m128i lo = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(a, lowDwords));
    const __m128i hi = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(b, lowDwords));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi32(lo, hi));
  }
  ExtractRawPlain(cells, x, width, evenShift, oddShift, out);
}

void ExtractRaw(const Cell64* cells, int32_t width, int evenShift, int oddShift, uint16_t* out) {
  if (pixmath::HasAvx2()) {
    ExtractRawAvx2(cells, width, evenShift, oddShift, out);
  } else {
    ExtractRawPlain(cells, 0, width, evenShift, oddShift, out);
  }
}

// Columns from .. width - 1 of a row below row 0 from the raw rows above (u),
// its own (c) and below (d), each with a 0 on either side.
void BilinearRowPlain(Cell64* cells, int32_t from, int32_t width, const uint16_t* u, const uint16_t* c,
                      const uint16_t* d, BilinearPlan::Row k, uint64_t flip) {
  const int sp = 16 * k.p, sg = 16 * k.g, sq = 16 * k.q;
  for (int32_t x = from; x < width; ++x) {
    const uint32_t across = uint32_t{c[x - 1]} + c[x + 1], upDown = uint32_t{u[x]} + d[x];
    const uint32_t diagonal = uint32_t{u[x - 1]} + u[x + 1] + d[x - 1] + d[x + 1];
    const bool site = ((x ^ k.spreadX) & 1) == 0;
    const uint64_t pv = site ? c[x] : across >> 1;
    const uint64_t gv = site ? (across + upDown) >> 2 : c[x];
    const uint64_t qv = site ? diagonal >> 2 : upDown >> 1;
    cells[x] = (cells[x] & kAlphaBits) | (((pv << sp) | (gv << sg) | (qv << sq)) ^ flip);
  }
}

// Eight raw samples from p on in 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i Raw8(const uint16_t* p) {
  return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Four cells of BilinearRowPlain from the words' 32-bit lanes (one half).
__attribute__((target("avx2"))) inline void StoreBilinearCells(Cell64* cells, __m128i p, __m128i g, __m128i q,
                                                               const __m128i (&shift)[3], __m256i flip) {
  const __m256i words = _mm256_or_si256(_mm256_or_si256(_mm256_sll_epi64(_mm256_cvtepu32_epi64(p), shift[0]),
                                                        _mm256_sll_epi64(_mm256_cvtepu32_epi64(g), shift[1])),
                                        _mm256_sll_epi64(_mm256_cvtepu32_epi64(q), shift[2]));
  auto* at = reinterpret_cast<__m256i*>(cells);
  const __m256i alpha =
      _mm256_and_si256(_mm256_loadu_si256(at), _mm256_set1_epi64x(static_cast<long long>(kAlphaBits)));
  _mm256_storeu_si256(at, _mm256_or_si256(alpha, _mm256_xor_si256(words, flip)));
}

// The same eight columns at a time: the same integer sums, lane by lane.
__attribute__((target("avx2"))) void BilinearRowAvx2(Cell64* cells, int32_t width, const uint16_t* u, const uint16_t* c,
                                                     const uint16_t* d, BilinearPlan::Row k, uint64_t flip) {
  const __m128i shift[3] = {_mm_cvtsi32_si128(16 * k.p), _mm_cvtsi32_si128(16 * k.g), _mm_cvtsi32_si128(16 * k.q)};
  const __m256i flips = _mm256_set1_epi64x(static_cast<long long>(flip));
  // Blocks start at odd columns: lane i is column 1 + i (mod 2).
  const __m256i site = _mm256_cmpeq_epi32(
      _mm256_and_si256(_mm256_xor_si256(_mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 8), _mm256_set1_epi32(k.spreadX)),
                       _mm256_set1_epi32(1)),
      _mm256_setzero_si256());
  int32_t x = 1;
  for (; x + 8 <= width; x += 8) {
    const __m256i here = Raw8(c + x), across = _mm256_add_epi32(Raw8(c + x - 1), Raw8(c + x + 1));
    const __m256i upDown = _mm256_add_epi32(Raw8(u + x), Raw8(d + x));
    const __m256i diagonal = _mm256_add_epi32(_mm256_add_epi32(Raw8(u + x - 1), Raw8(u + x + 1)),
                                              _mm256_add_epi32(Raw8(d + x - 1), Raw8(d + x + 1)));
    const __m256i p = _mm256_blendv_epi8(_mm256_srli_epi32(across, 1), here, site);
    const __m256i g = _mm256_blendv_epi8(here, _mm256_srli_epi32(_mm256_add_epi32(across, upDown), 2), site);
    const __m256i q = _mm256_blendv_epi8(_mm256_srli_epi32(upDown, 1), _mm256_srli_epi32(diagonal, 2), site);
    StoreBilinearCells(cells + x, _mm256_castsi256_si128(p), _mm256_castsi256_si128(g), _mm256_castsi256_si128(q),
                       shift, flips);
    StoreBilinearCells(cells + x + 4, _mm256_extracti128_si256(p, 1), _mm256_extracti128_si256(g, 1),
                       _mm256_extracti128_si256(q, 1), shift, flips);
  }
  BilinearRowPlain(cells, x, width, u, c, d, k, flip);
}

// Columns 1 .. width - 1 of a row below row 0.
void BilinearRowInner(Cell64* cells, int32_t width, const uint16_t* u, const uint16_t* c, const uint16_t* d,
                      BilinearPlan::Row k, uint64_t flip) {
  if (pixmath::HasAvx2()) {
    BilinearRowAvx2(cells, width, u, c, d, k, flip);
  } else {
    BilinearRowPlain(cells, 1, width, u, c, d, k, flip);
  }
}

// One cell with the border rules: column 0 (and every column of row 0).
uint64_t BilinearBorderCell(uint64_t old, int32_t x, bool top, const uint16_t* u, const uint16_t* c, const uint16_t* d,
                            BilinearPlan::Row k, uint64_t flip) {
  auto word = [&](int i) -> uint64_t { return (old >> (16 * i)) & 0xFFFF; };
  uint64_t pv = word(k.p), gv = word(k.g), qv = word(k.q);
  const uint32_t across = uint32_t{c[x - 1]} + c[x + 1], upDown = uint32_t{u[x]} + d[x];
  if (((x ^ k.spreadX) & 1) == 0) {
    pv = c[x];
    if (x > 0) gv = (across + upDown) >> 2;
    if (x > 0 && !top) qv = (uint32_t{u[x - 1]} + u[x + 1] + d[x - 1] + d[x + 1]) >> 2;
  } else {
    if (x > 0) pv = across >> 1;
    gv = c[x];
    if (!top) qv = upDown >> 1;
  }
  return (old & kAlphaBits) | (((pv << 16 * k.p) | (gv << 16 * k.g) | (qv << 16 * k.q)) ^ flip);
}

// The rows are cut into one band per processor, each worked top-down in one
// pass. A row's kernel reads the raw samples of the rows up to kReach above
// and below it, each held with kReach zeros on either side; the raw samples
// of row y + kReach are taken out of its cells just before row y is
// overwritten, into a ring of 2 * kReach + 1 rows. The rows within kReach of
// a band border are taken out before any band starts, as their neighbour
// band overwrites them. write(y, cells, rows) writes row y from rows[k], the
// raw row y - kReach + k (all zeros outside the frame).
template <int kReach>
class RawRowBands {
 public:
  static constexpr int kRows = 2 * kReach + 1;
  using Rows = std::array<const uint16_t*, kRows>;

  // shift[y & 1][x & 1]: the bit offset of the word that holds the site's sample.
  RawRowBands(TImageMatrix48& m, const int (&shift)[2][2])
      : mCells(reinterpret_cast<Cell64*>(m.mMatrix.data())),
        mWidth(m.mWidth),
        mHeight(m.mHeight),
        mShift{{shift[0][0], shift[0][1]}, {shift[1][0], shift[1][1]}},
        mBands(std::clamp(ParallelForProcessors(), 1, m.mHeight)),
        mEdges(size_t(1 + 2 * kReach * (mBands - 1)) * RowSize(), 0) {
    for (int b = 1; b < mBands; ++b) {
      for (int j = 0; j < 2 * kReach; ++j) {
        const int32_t y = First(b) - kReach + j;
        if (y >= 0 && y < mHeight) Extract(y, Edge(b, j));
      }
    }
  }
  template <class Write>
  void Run(const Write& write) {
    ParallelFor(
        0, mBands - 1, [&](int32_t i) { RunBand(i, write); }, mBands);
  }

 private:
  size_t RowSize() const { return size_t(mWidth) + 2 * kReach; }
  int32_t First(int i) const { return static_cast<int32_t>(int64_t{mHeight} * i / mBands); }
  // Slot 0 stays all 0; slot j of border b holds the raw row First(b) - kReach + j.
  uint16_t* Edge(int b, int j) { return mEdges.data() + size_t(1 + 2 * kReach * (b - 1) + j) * RowSize() + kReach; }
  const uint16_t* Zero() const { return mEdges.data() + kReach; }
  void Extract(int32_t y, uint16_t* out) const {
    ExtractRaw(mCells + size_t(y) * size_t(mWidth), mWidth, mShift[y & 1][0], mShift[y & 1][1], out);
  }
  template <class Write>
  void RunBand(int i, const Write& write);

  Cell64* mCells;
  int32_t mWidth, mHeight;
  int mShift[2][2];
  int mBands;
  std::vector<uint16_t> mEdges;
};

template <int kReach>
template <class Write>
void RawRowBands<kReach>::RunBand(int i, const Write& write) {
  const int32_t first = First(i), last = First(i + 1) - 1;
  thread_local std::vector<uint16_t> ring;
  ring.assign(kRows * RowSize(), 0);
  auto ringRow = [&](int32_t y) { return ring.data() + size_t((y - first) % kRows) * RowSize() + kReach; };
  auto rawRow = [&](int32_t y) -> const uint16_t* {
    if (y < 0 || y >= mHeight) return Zero();
    if (y < first) return Edge(i, y - (first - kReach));
    if (y > last) return Edge(i + 1, y - (last + 1 - kReach));
    return ringRow(y);
  };
  for (int32_t y = first; y < first + kReach && y <= last; ++y) Extract(y, ringRow(y));
  Rows rows;
  for (int32_t y = first; y <= last; ++y) {
    if (y + kReach <= last) Extract(y + kReach, ringRow(y + kReach));
    for (int k = 0; k < kRows; ++k) rows[k] = rawRow(y - kReach + k);
    write(y, mCells + size_t(y) * size_t(mWidth), rows);
  }
}

// Bilinear demosaicing of row y from the raw rows above, its own and below.
void BilinearRow(Cell64* cells, int32_t width, int32_t y, const RawRowBands<1>::Rows& rows, const BilinearPlan& plan,
                 uint64_t flip) {
  const BilinearPlan::Row& k = plan.row[y & 1];
  const uint16_t *above = rows[0], *here = rows[1], *below = rows[2];
  cells[0] = BilinearBorderCell(cells[0], 0, y == 0, above, here, below, k, flip);
  if (y == 0) {
    for (int32_t x = 1; x < width; ++x) cells[x] = BilinearBorderCell(cells[x], x, true, above, here, below, k, flip);
  } else {
    BilinearRowInner(cells, width, above, here, below, k, flip);
  }
}

// The 5 x 5 gradient-corrected kernels. In a row of red sites the spread
// colour p is red and the other spread colour q blue; in a row of blue sites
// the other way round. Every read is of a raw sample (0 outside the frame):
// u2, u1, c, d1, d2 are the raw rows two above .. two below.
struct HQRows {
  const uint16_t *u2, *u1, *c, *d1, *d2;
};

inline int32_t Clamp16(int32_t v) { return std::clamp(v, 0, 65535); }
// -3v / 2 and v / 2 rounded toward 0, for v >= 0.
inline int32_t T(int32_t v) { return -((3 * v) >> 1); }
inline int32_t H(int32_t v) { return v >> 1; }
// A sum divided by 8, rounded toward 0 as the kernels are defined.
inline int32_t Div8(int32_t v) { return v / 8; }

// A p or q site: its own sample, green from the edge neighbours, the other
// spread colour from the diagonals.
template <int kShiftP, int kShiftQ>
inline uint64_t HQSpreadCell(const HQRows& r, int32_t x) {
  const int32_t c = r.c[x], far = r.c[x - 2] + r.c[x + 2] + r.u2[x] + r.d2[x];
  const int32_t edges = r.c[x - 1] + r.c[x + 1] + r.u1[x] + r.d1[x];
  const int32_t diagonals = r.u1[x - 1] + r.u1[x + 1] + r.d1[x - 1] + r.d1[x + 1];
  const int32_t g = Clamp16(Div8(4 * c + 2 * edges - far));
  const int32_t q = Clamp16(Div8(2 * diagonals + T(r.c[x - 2]) + T(r.c[x + 2]) + T(r.u2[x]) + T(r.d2[x]) + 6 * c));
  return (uint64_t(c) << kShiftP) | (uint64_t(g) << 16) | (uint64_t(q) << kShiftQ) | kAlphaBits;
}

// A green site: p from left and right, q from above and below.
template <int kShiftP, int kShiftQ>
inline uint64_t HQGreenCell(const HQRows& r, int32_t x) {
  const int32_t c = r.c[x];
  const int32_t diagonals = r.u1[x - 1] + r.u1[x + 1] + r.d1[x - 1] + r.d1[x + 1];
  const int32_t common = 5 * c - diagonals;
  const int32_t along =
      Div8(4 * (r.c[x - 1] + r.c[x + 1]) + H(r.u2[x]) + H(r.d2[x]) + common - r.c[x - 2] - r.c[x + 2]);
  const int32_t across = Div8(4 * (r.u1[x] + r.d1[x]) + H(r.c[x - 2]) + H(r.c[x + 2]) + common - r.u2[x] - r.d2[x]);
  return (uint64_t(Clamp16(along)) << kShiftP) | (uint64_t(c) << 16) | (uint64_t(Clamp16(across)) << kShiftQ) |
         kAlphaBits;
}

// One row, its two site kinds side by side: the spread colour at the even
// columns (kSpreadFirst) or at the odd ones.
template <bool kRedRow, bool kSpreadFirst>
[[gnu::always_inline]] inline void HQRowOf(Cell64* __restrict cells, int32_t width, const HQRows& rows) {
  constexpr int sp = kRedRow ? 32 : 0, sq = kRedRow ? 0 : 32;
  const HQRows r = rows;  // the row pointers in registers, not read again after each store
  int32_t x = 0;
  for (; x + 1 < width; x += 2) {
    cells[x] = kSpreadFirst ? HQSpreadCell<sp, sq>(r, x) : HQGreenCell<sp, sq>(r, x);
    cells[x + 1] = kSpreadFirst ? HQGreenCell<sp, sq>(r, x + 1) : HQSpreadCell<sp, sq>(r, x + 1);
  }
  if (x < width) cells[x] = kSpreadFirst ? HQSpreadCell<sp, sq>(r, x) : HQGreenCell<sp, sq>(r, x);
}

__attribute__((target_clones("avx2", "default"))) void HQRow(Cell64* cells, int32_t width, const HQRows& r, bool redRow,
                                                             bool spreadFirst) {
  if (redRow) {
    spreadFirst ? HQRowOf<true, true>(cells, width, r) : HQRowOf<true, false>(cells, width, r);
  } else {
    spreadFirst ? HQRowOf<false, true>(cells, width, r) : HQRowOf<false, false>(cells, width, r);
  }
}

}  // namespace

bool TImageMatrix48::ConvertBayerRasterToRGB_Bilinear(TBayerRasterType bayerRasterType) {
  BilinearPlan p;
  switch (bayerRasterType) {
    case rtRGGB: PlanSpread(p, kRed, 0, 0), PlanCross(p, kGreen), PlanSpread(p, kBlue, 1, 1); break;
    case rtGRBG: PlanCross(p, kGreen), PlanSpread(p, kRed, 1, 0), PlanSpread(p, kBlue, 0, 1); break;
    case rtGBRG: PlanCross(p, kGreen), PlanSpread(p, kBlue, 1, 0), PlanSpread(p, kRed, 0, 1); break;
    case rtBGGR: PlanSpread(p, kBlue, 0, 0), PlanCross(p, kGreen), PlanSpread(p, kRed, 1, 1); break;
    // Cyan is gathered in the red word, magenta in green, yellow in blue;
    // the complement then turns them into red, green and blue.
    case rtCYYM:
      PlanSpread(p, kRed, 0, 0), PlanCross(p, kBlue), PlanSpread(p, kGreen, 1, 1);
      p.complement = true;
      break;
    case rtYCMY:
      PlanCross(p, kBlue), PlanSpread(p, kRed, 1, 0), PlanSpread(p, kGreen, 0, 1);
      p.complement = true;
      break;
    case rtYMCY:
      PlanCross(p, kBlue), PlanSpread(p, kGreen, 1, 0), PlanSpread(p, kRed, 0, 1);
      p.complement = true;
      break;
    case rtMYYC:
      PlanSpread(p, kGreen, 0, 0), PlanCross(p, kBlue), PlanSpread(p, kRed, 1, 1);
      p.complement = true;
      break;
    default: return false;
  }
  if (mWidth <= 0 || mHeight <= 0) return true;
  int shift[2][2];
  for (int yp = 0; yp < 2; ++yp) {
    const BilinearPlan::Row& k = p.row[yp];
    shift[yp][k.spreadX] = 16 * k.p;
    shift[yp][k.spreadX ^ 1] = 16 * k.g;
  }
  const uint64_t flip = p.complement ? 0x0000'FFFF'FFFF'FFFF : 0;
  const int32_t width = mWidth;
  RawRowBands<1>(*this, shift).Run([&](int32_t y, Cell64* cells, const RawRowBands<1>::Rows& rows) {
    BilinearRow(cells, width, y, rows, p, flip);
  });
  return true;
}

bool TImageMatrix48::ConvertBayerRasterToRGB_HQLinear(TBayerRasterType bayerRasterType) {
  // The column and row parity of the red sites; blue sits at the other two.
  int redX = 0, redY = 0;
  switch (bayerRasterType) {
    case rtRGGB: redX = 0, redY = 0; break;
    case rtGRBG: redX = 1, redY = 0; break;
    case rtGBRG: redX = 0, redY = 1; break;
    case rtBGGR: redX = 1, redY = 1; break;
    default: return false;
  }
  if (mWidth <= 0 || mHeight <= 0) return true;
  int shift[2][2];  // red in bits 32, green 16, blue 0
  shift[redY][redX] = 32;
  shift[redY][redX ^ 1] = shift[redY ^ 1][redX] = 16;
  shift[redY ^ 1][redX ^ 1] = 0;
  const int32_t width = mWidth;
  RawRowBands<2>(*this, shift).Run([&](int32_t y, Cell64* cells, const RawRowBands<2>::Rows& rows) {
    const bool redRow = (y & 1) == redY;
    HQRow(cells, width, HQRows{rows[0], rows[1], rows[2], rows[3], rows[4]}, redRow, redRow == (redX == 0));
  });
  return true;
}
