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

// How the bilinear demosaicing fills one colour word of one site class.
enum Rule : uint8_t {
  kKeep,  // the cell's own word (a site of that colour, or no site to its left / above)
  kH,     // mean of the sites left and right
  kV,     // mean of the sites above and below
  kD,     // mean of the four diagonal sites
  kX      // mean of the four edge neighbours
};
struct BilinearPlan {
  Rule rule[2][2][3]{};  // [y & 1][x & 1][word]
  int own[2][2]{};       // word of the raw sample at each site class
  bool complement = false;
};

// Spread from the sites (x0 + 2i, y0 + 2j) of word w over their 2 x 2 blocks.
void PlanSpread(BilinearPlan& p, Word w, int x0, int y0) {
  const int k = WordIndex(w);
  p.own[y0][x0] = k;
  p.rule[y0][x0 ^ 1][k] = kH;
  p.rule[y0 ^ 1][x0][k] = kV;
  p.rule[y0 ^ 1][x0 ^ 1][k] = kD;
}
// Fills the cell right of each site (x0 + 2i, y0 + 2j) of word w from its edge neighbours.
void PlanCross(BilinearPlan& p, Word w, int x0, int y0) {
  const int k = WordIndex(w);
  p.own[y0][x0] = k;
  p.rule[y0][x0 ^ 1][k] = kX;
}

// One word of row y at the columns x0, x0 + 2, ... by one rule (a second copy
// for processors with AVX2, chosen at start; integers only, the same results).
__attribute__((target_clones("avx2", "default"))) void FillBilinear(Rule rule, const RawPlane& plane, const TImageMatrix48& m, int32_t y, int32_t x0, Word w,
                  uint16_t* out) {
  const int32_t width = m.mWidth;
  const uint16_t* p = plane.Row(y);
  const int32_t s = plane.Stride();
  // Sites start at column / row 0: nothing lies left of column 0 or above row 0.
  if ((rule == kH || rule == kD || rule == kX) && x0 == 0) {
    out[0] = m.Cell(0, y).*w;
    x0 = 2;
  }
  if ((rule == kV || rule == kD) && y == 0) rule = kKeep;
  switch (rule) {
    case kKeep: {
      const TRGBTriple48* row = &m.Cell(0, y);
      for (int32_t x = x0; x < width; x += 2) out[x] = row[x].*w;
      break;
    }
    case kH:
      for (int32_t x = x0; x < width; x += 2) out[x] = static_cast<uint16_t>((uint32_t(p[x - 1]) + p[x + 1]) >> 1);
      break;
    case kV:
      for (int32_t x = x0; x < width; x += 2) out[x] = static_cast<uint16_t>((uint32_t(p[x - s]) + p[x + s]) >> 1);
      break;
    case kD:
      for (int32_t x = x0; x < width; x += 2) {
        out[x] = static_cast<uint16_t>((uint32_t(p[x - s - 1]) + p[x - s + 1] + p[x + s - 1] + p[x + s + 1]) >> 2);
      }
      break;
    case kX:
      for (int32_t x = x0; x < width; x += 2) {
        out[x] = static_cast<uint16_t>((uint32_t(p[x - 1]) + p[x + 1] + p[x + s] + p[x - s]) >> 2);
      }
      break;
  }
}

// The three words of a row into its cells (complemented for the CMY patterns);
// each cell keeps its alpha.
__attribute__((target_clones("avx2", "default"))) void PackRow(TRGBTriple48* row, const uint16_t* b, const uint16_t* g,
                                                               const uint16_t* r, int32_t width, uint16_t flip) {
  for (int32_t x = 0; x < width; ++x) {
    row[x] = TRGBTriple48{static_cast<uint16_t>(b[x] ^ flip), static_cast<uint16_t>(g[x] ^ flip),
                          static_cast<uint16_t>(r[x] ^ flip), row[x].rgbtAlpha};
  }
}

void RunBilinear(TImageMatrix48& m, const BilinearPlan& plan) {
  const RawPlane plane(m, plan.own);
  const int32_t width = m.mWidth;
  ParallelFor(0, m.mHeight - 1, [&](int32_t y) {
    thread_local std::vector<uint16_t> words;
    words.resize(3 * size_t(width));
    for (int k = 0; k < 3; ++k) {
      for (int xp = 0; xp < 2; ++xp) {
        FillBilinear(plan.rule[y & 1][xp][k], plane, m, y, xp, kWords[k], words.data() + size_t(k) * width);
      }
    }
    const uint16_t* b = words.data();
    PackRow(&m.Cell(0, y), b, b + width, b + 2 * size_t(width), width, plan.complement ? 65535 : 0);
  });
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
      PlanSpread(p, kRed, 0, 0), PlanCross(p, kGreen, 1, 0), PlanCross(p, kGreen, 0, 1), PlanSpread(p, kBlue, 1, 1);
      break;
    case rtGRBG:
      PlanCross(p, kGreen, 0, 0), PlanSpread(p, kRed, 1, 0), PlanSpread(p, kBlue, 0, 1), PlanCross(p, kGreen, 1, 1);
      break;
    case rtGBRG:
      PlanCross(p, kGreen, 0, 0), PlanSpread(p, kBlue, 1, 0), PlanSpread(p, kRed, 0, 1), PlanCross(p, kGreen, 1, 1);
      break;
    case rtBGGR:
      PlanSpread(p, kBlue, 0, 0), PlanCross(p, kGreen, 1, 0), PlanCross(p, kGreen, 0, 1), PlanSpread(p, kRed, 1, 1);
      break;
    // Cyan is gathered in the red word, magenta in green, yellow in blue;
    // the complement then turns them into red, green and blue.
    case rtCYYM:
      PlanSpread(p, kRed, 0, 0), PlanCross(p, kBlue, 1, 0), PlanCross(p, kBlue, 0, 1), PlanSpread(p, kGreen, 1, 1);
      p.complement = true;
      break;
    case rtYCMY:
      PlanCross(p, kBlue, 0, 0), PlanSpread(p, kRed, 1, 0), PlanSpread(p, kGreen, 0, 1), PlanCross(p, kBlue, 1, 1);
      p.complement = true;
      break;
    case rtYMCY:
      PlanCross(p, kBlue, 0, 0), PlanSpread(p, kGreen, 1, 0), PlanSpread(p, kRed, 0, 1), PlanCross(p, kBlue, 1, 1);
      p.complement = true;
      break;
    case rtMYYC:
      PlanSpread(p, kGreen, 0, 0), PlanCross(p, kBlue, 1, 0), PlanCross(p, kBlue, 0, 1), PlanSpread(p, kRed, 1, 1);
      p.complement = true;
      break;
    default:
      return false;
  }
  if (mWidth > 0 && mHeight > 0) RunBilinear(*this, p);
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
