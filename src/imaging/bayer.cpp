// Demosaicing of raw colour-filter frames held in a TImageMatrix48: the raw
// sample stands in all three colour words of every cell before the call.

#include "imaging/bayer.h"

#include "imaging/image_matrix48.h"

#include "numerics/parallel_for.h"

#include <algorithm>
#include <vector>

namespace {

using Word = uint16_t TRGBTriple48::*;
constexpr Word kRed = &TRGBTriple48::rgbtRed;
constexpr Word kGreen = &TRGBTriple48::rgbtGreen;
constexpr Word kBlue = &TRGBTriple48::rgbtBlue;
// The three colour words in cell order.
constexpr Word kWords[3] = {kBlue, kGreen, kRed};
constexpr int WordIndex(Word w) { return w == kBlue ? 0 : (w == kGreen ? 1 : 2); }

// The raw samples of a frame, each read from its site's own colour word,
// with a border of two zero samples: every kernel reads outside the frame as
// 0 without a test per read.
class RawPlane {
 public:
  static constexpr int32_t kPad = 2;
  // ownWord[y & 1][x & 1]: the word that holds the sample at that site.
  RawPlane(const TImageMatrix48& m, const int (&ownWord)[2][2]) : mStride(m.mWidth + 2 * kPad), mData(Buffer()) {
    // The buffer is kept from call to call: a fresh one per frame costs a
    // page fault per 4 KB, more than the demosaicing itself. Only the border
    // must read 0; every inner sample is written below.
    const size_t rows = size_t(m.mHeight) + 2 * kPad;
    mData.resize(size_t(mStride) * rows);
    std::fill_n(mData.data(), size_t(mStride) * kPad, uint16_t{0});
    std::fill_n(mData.data() + size_t(mStride) * (rows - kPad), size_t(mStride) * kPad, uint16_t{0});
    ParallelFor(0, m.mHeight - 1, [&](int32_t y) {
      const TRGBTriple48* row = &m.Cell(0, y);
      uint16_t* out = Row(y);
      std::fill_n(out - kPad, kPad, uint16_t{0});
      std::fill_n(out + m.mWidth, kPad, uint16_t{0});
      const Word even = kWords[ownWord[y & 1][0]], odd = kWords[ownWord[y & 1][1]];
      for (int32_t x = 0; x + 1 < m.mWidth; x += 2) {
        out[x] = row[x].*even;
        out[x + 1] = row[x + 1].*odd;
      }
      if (m.mWidth & 1) out[m.mWidth - 1] = row[m.mWidth - 1].*even;
    });
  }
  uint16_t* Row(int32_t y) { return mData.data() + size_t(y + kPad) * size_t(mStride) + kPad; }
  const uint16_t* Row(int32_t y) const { return mData.data() + size_t(y + kPad) * size_t(mStride) + kPad; }
  int32_t Stride() const { return mStride; }

 private:
  // One buffer per calling thread; a plane lives only within one call.
  static std::vector<uint16_t>& Buffer() {
    thread_local std::vector<uint16_t> buffer;
    return buffer;
  }
  int32_t mStride;
  std::vector<uint16_t>& mData;
};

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
__attribute__((target_clones("avx2", "default"))) void ExtractRaw(const Cell64* cells, int32_t width, int evenShift,
                                                                  int oddShift, uint16_t* out) {
  for (int32_t x = 0; x < width; ++x) out[x] = static_cast<uint16_t>(cells[x] >> ((x & 1) != 0 ? oddShift : evenShift));
}

// Columns 1 .. width - 1 of a row below row 0 from the raw rows above (u),
// its own (c) and below (d), each with a 0 on either side. Integers only: the
// AVX2 copy gives the same cells.
__attribute__((target_clones("avx2", "default"))) void BilinearRowInner(Cell64* cells, int32_t width, const uint16_t* u,
                                                                        const uint16_t* c, const uint16_t* d,
                                                                        BilinearPlan::Row k, uint64_t flip) {
  const int sp = 16 * k.p, sg = 16 * k.g, sq = 16 * k.q;
  for (int32_t x = 1; x < width; ++x) {
    const uint32_t across = uint32_t{c[x - 1]} + c[x + 1], upDown = uint32_t{u[x]} + d[x];
    const uint32_t diagonal = uint32_t{u[x - 1]} + u[x + 1] + d[x - 1] + d[x + 1];
    const bool site = ((x ^ k.spreadX) & 1) == 0;
    const uint64_t pv = site ? c[x] : across >> 1;
    const uint64_t gv = site ? (across + upDown) >> 2 : c[x];
    const uint64_t qv = site ? diagonal >> 2 : upDown >> 1;
    cells[x] = (cells[x] & kAlphaBits) | (((pv << sp) | (gv << sg) | (qv << sq)) ^ flip);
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
// pass: the raw samples of the row below are taken out of its cells just
// before the row itself is overwritten. The rows bordering a band are taken
// out before any band starts, as their neighbour band overwrites them.
class BilinearBands {
 public:
  BilinearBands(TImageMatrix48& m, const BilinearPlan& plan)
      : mCells(reinterpret_cast<Cell64*>(m.mMatrix.data())), mWidth(m.mWidth), mHeight(m.mHeight), mPlan(plan),
        mFlip(plan.complement ? 0x0000'FFFF'FFFF'FFFF : 0), mBands(std::clamp(ParallelForProcessors(), 1, m.mHeight)),
        mEdges(size_t(2 * mBands + 1) * RowSize(), 0) {
    for (int i = 1; i < mBands; ++i) {
      Extract(First(i) - 1, EdgeRow(2 * i));
      Extract(First(i), EdgeRow(2 * i + 1));
    }
  }
  void Run() {
    ParallelFor(0, mBands - 1, [this](int32_t i) { RunBand(i); }, mBands);
  }

 private:
  size_t RowSize() const { return size_t(mWidth) + 2; }
  int32_t First(int i) const { return static_cast<int32_t>(int64_t{mHeight} * i / mBands); }
  // Raw rows with a 0 on either side: slot 0 stays all 0, slots 2i and 2i + 1
  // hold the rows above and below band i's top.
  uint16_t* EdgeRow(int slot) { return mEdges.data() + size_t(slot) * RowSize() + 1; }
  void Extract(int32_t y, uint16_t* out) const {
    const BilinearPlan::Row& k = mPlan.row[y & 1];
    const int even = 16 * (k.spreadX == 0 ? k.p : k.g), odd = 16 * (k.spreadX == 0 ? k.g : k.p);
    ExtractRaw(mCells + size_t(y) * size_t(mWidth), mWidth, even, odd, out);
  }
  void RunBand(int i);

  Cell64* mCells;
  int32_t mWidth, mHeight;
  BilinearPlan mPlan;
  uint64_t mFlip;
  int mBands;
  std::vector<uint16_t> mEdges;
};

void BilinearBands::RunBand(int i) {
  const int32_t first = First(i), last = First(i + 1) - 1;
  thread_local std::vector<uint16_t> ring;
  ring.assign(3 * RowSize(), 0);
  uint16_t* ringRows[3] = {ring.data() + 1, ring.data() + 1 + RowSize(), ring.data() + 1 + 2 * RowSize()};
  const uint16_t* zero = EdgeRow(0);
  const uint16_t* above = first == 0 ? zero : EdgeRow(2 * i);
  Extract(first, ringRows[0]);
  const uint16_t* here = ringRows[0];
  for (int32_t y = first; y <= last; ++y) {
    const uint16_t* below = zero;
    if (y + 1 < mHeight && y == last) {
      below = EdgeRow(2 * (i + 1) + 1);
    } else if (y + 1 < mHeight) {
      uint16_t* next = ringRows[(y + 1 - first) % 3];
      Extract(y + 1, next);
      below = next;
    }
    Cell64* cells = mCells + size_t(y) * size_t(mWidth);
    const BilinearPlan::Row& k = mPlan.row[y & 1];
    cells[0] = BilinearBorderCell(cells[0], 0, y == 0, above, here, below, k, mFlip);
    if (y == 0) {
      for (int32_t x = 1; x < mWidth; ++x) cells[x] = BilinearBorderCell(cells[x], x, true, above, here, below, k, mFlip);
    } else {
      BilinearRowInner(cells, mWidth, above, here, below, k, mFlip);
    }
    above = here;
    here = below;
  }
}

// Site kinds of the high-quality kernels.
enum Site : uint8_t { kRedSite, kGreenInRedRow, kGreenInBlueRow, kBlueSite };

inline int32_t Clamp16(int32_t v) { return std::clamp(v, 0, 65535); }
inline int32_t T(int32_t v) { return (-3 * v) / 2; }
inline int32_t H(int32_t v) { return v / 2; }

// The 5 x 5 gradient-corrected kernels over the cells x0, x0 + 2, ... of row
// y, all of one site kind. Every read is of a raw sample (0 outside).
template <Site kSite>
void HQRow(const RawPlane& plane, TRGBTriple48* row, int32_t width, int32_t y, int32_t x0) {
  const uint16_t* p = plane.Row(y);
  const int32_t s = plane.Stride();
  for (int32_t x = x0; x < width; x += 2) {
    auto at = [&](int32_t dx, int32_t dy) -> int32_t { return p[x + dx + dy * s]; };
    const int32_t c = at(0, 0);
    int32_t r, g, b;
    if constexpr (kSite == kRedSite || kSite == kBlueSite) {
      const int32_t other = (2 * (at(1, -1) + at(1, 1) + at(-1, -1) + at(-1, 1)) + T(at(-2, 0)) + T(at(0, -2)) +
                             T(at(2, 0)) + T(at(0, 2)) + 6 * c) / 8;
      g = Clamp16((4 * c + 2 * (at(-1, 0) + at(1, 0) + at(0, -1) + at(0, 1)) - at(-2, 0) - at(0, -2) - at(2, 0) -
                   at(0, 2)) / 8);
      r = kSite == kRedSite ? c : Clamp16(other);
      b = kSite == kRedSite ? Clamp16(other) : c;
    } else {
      g = c;
      const int32_t diag = at(-1, -1) + at(1, -1) + at(-1, 1) + at(1, 1);
      const int32_t horizontal =
          (4 * (at(-1, 0) + at(1, 0)) + H(at(0, -2)) + H(at(0, 2)) + 5 * c - at(-2, 0) - at(2, 0) - diag) / 8;
      const int32_t vertical =
          (4 * (at(0, -1) + at(0, 1)) + H(at(-2, 0)) + H(at(2, 0)) + 5 * c - at(0, -2) - at(0, 2) - diag) / 8;
      r = Clamp16(kSite == kGreenInRedRow ? horizontal : vertical);
      b = Clamp16(kSite == kGreenInRedRow ? vertical : horizontal);
    }
    row[x] = TRGBTriple48{static_cast<uint16_t>(b), static_cast<uint16_t>(g), static_cast<uint16_t>(r), 65535};
  }
}

}  // namespace

bool TImageMatrix48::ConvertBayerRasterToRGB_Bilinear(TBayerRasterType bayerRasterType) {
  BilinearPlan p;
  switch (bayerRasterType) {
    case rtRGGB:
      PlanSpread(p, kRed, 0, 0), PlanCross(p, kGreen), PlanSpread(p, kBlue, 1, 1);
      break;
    case rtGRBG:
      PlanCross(p, kGreen), PlanSpread(p, kRed, 1, 0), PlanSpread(p, kBlue, 0, 1);
      break;
    case rtGBRG:
      PlanCross(p, kGreen), PlanSpread(p, kBlue, 1, 0), PlanSpread(p, kRed, 0, 1);
      break;
    case rtBGGR:
      PlanSpread(p, kBlue, 0, 0), PlanCross(p, kGreen), PlanSpread(p, kRed, 1, 1);
      break;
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
    default:
      return false;
  }
  if (mWidth > 0 && mHeight > 0) BilinearBands(*this, p).Run();
  return true;
}

bool TImageMatrix48::ConvertBayerRasterToRGB_HQLinear(TBayerRasterType bayerRasterType) {
  // Site offsets within the 2 x 2 block: red, green in a red row, green in a
  // blue row, blue.
  struct Offsets {
    int8_t rx, ry, grx, gry, gbx, gby, bx, by;
  };
  Offsets o{};
  switch (bayerRasterType) {
    case rtRGGB: o = {0, 0, 1, 0, 0, 1, 1, 1}; break;
    case rtGRBG: o = {1, 0, 0, 0, 1, 1, 0, 1}; break;
    case rtGBRG: o = {0, 1, 1, 1, 0, 0, 1, 0}; break;
    case rtBGGR: o = {1, 1, 0, 1, 1, 0, 0, 0}; break;
    default: return false;
  }
  if (mWidth <= 0 || mHeight <= 0) return true;
  Site kind[2][2];  // [y & 1][x & 1]
  kind[o.ry][o.rx] = kRedSite;
  kind[o.gry][o.grx] = kGreenInRedRow;
  kind[o.gby][o.gbx] = kGreenInBlueRow;
  kind[o.by][o.bx] = kBlueSite;
  int own[2][2];
  for (int yp = 0; yp < 2; ++yp) {
    for (int xp = 0; xp < 2; ++xp) {
      own[yp][xp] = kind[yp][xp] == kRedSite ? WordIndex(kRed) : (kind[yp][xp] == kBlueSite ? WordIndex(kBlue) : WordIndex(kGreen));
    }
  }
  // Every output reads only raw samples, so rows can be worked in any order.
  const RawPlane plane(*this, own);
  ParallelFor(0, mHeight - 1, [&](int32_t y) {
    TRGBTriple48* row = &Cell(0, y);
    for (int32_t xp = 0; xp < 2; ++xp) {
      switch (kind[y & 1][xp]) {
        case kRedSite: HQRow<kRedSite>(plane, row, mWidth, y, xp); break;
        case kGreenInRedRow: HQRow<kGreenInRedRow>(plane, row, mWidth, y, xp); break;
        case kGreenInBlueRow: HQRow<kGreenInBlueRow>(plane, row, mWidth, y, xp); break;
        case kBlueSite: HQRow<kBlueSite>(plane, row, mWidth, y, xp); break;
      }
    }
  });
  return true;
}
