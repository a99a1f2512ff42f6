// Demosaicing of raw colour-filter frames held in a TImageMatrix48: the raw
// sample stands in all three colour words of every cell before the call.

#include "imaging/bayer.h"

#include "imaging/image_matrix48.h"

#include <algorithm>

namespace {

using Word = uint16_t TRGBTriple48::*;
constexpr Word kRed = &TRGBTriple48::rgbtRed;
constexpr Word kGreen = &TRGBTriple48::rgbtGreen;
constexpr Word kBlue = &TRGBTriple48::rgbtBlue;

// One word of a cell, 0 outside the matrix.
inline uint32_t Get(const TImageMatrix48& m, int32_t x, int32_t y, Word w) {
  return m.isInside(x, y) ? m.Cell(x, y).*w : 0u;
}
inline void Set(TImageMatrix48& m, int32_t x, int32_t y, Word w, uint32_t v) {
  if (m.isInside(x, y)) m.Cell(x, y).*w = static_cast<uint16_t>(v);
}

// Fills the three non-site cells of every 2 x 2 block from the sites
// (x0 + 2i, y0 + 2j) and their right, lower and diagonal neighbours.
void Spread(TImageMatrix48& m, Word w, int32_t x0, int32_t y0) {
  for (int32_t y = y0; y < m.mHeight; y += 2) {
    for (int32_t x = x0; x < m.mWidth; x += 2) {
      const uint32_t v = Get(m, x, y, w), r = Get(m, x + 2, y, w), d = Get(m, x, y + 2, w), e = Get(m, x + 2, y + 2, w);
      Set(m, x + 1, y, w, (v + r) >> 1);
      Set(m, x, y + 1, w, (v + d) >> 1);
      Set(m, x + 1, y + 1, w, (v + r + d + e) >> 2);
    }
  }
}

// Fills the cell right of each site from its four edge neighbours.
void Cross(TImageMatrix48& m, Word w, int32_t x0, int32_t y0) {
  for (int32_t y = y0; y < m.mHeight; y += 2) {
    for (int32_t x = x0; x < m.mWidth; x += 2) {
      const uint32_t s = Get(m, x, y, w) + Get(m, x + 2, y, w) + Get(m, x + 1, y + 1, w) + Get(m, x + 1, y - 1, w);
      Set(m, x + 1, y, w, s >> 2);
    }
  }
}

// Site kinds of the high-quality kernels.
enum Site : uint8_t { kRedSite, kGreenInRedRow, kGreenInBlueRow, kBlueSite };

inline int32_t Clamp16(int32_t v) { return std::clamp(v, 0, 65535); }
inline int32_t T(int32_t v) { return (-3 * v) / 2; }
inline int32_t H(int32_t v) { return v / 2; }

// The 5 x 5 gradient-corrected kernels at one cell. Every neighbour read is
// of the neighbour's own filter colour, which no visit changes, so the frame
// can be worked in place. Checked reads give 0 outside the matrix.
template <bool Checked>
void HQCell(TImageMatrix48& m, int32_t x, int32_t y, Site site) {
  auto at = [&](int32_t dx, int32_t dy, Word w) -> int32_t {
    if constexpr (Checked) {
      return static_cast<int32_t>(Get(m, x + dx, y + dy, w));
    } else {
      return m.Cell(x + dx, y + dy).*w;
    }
  };
  auto R = [&](int32_t dx, int32_t dy) { return at(dx, dy, kRed); };
  auto G = [&](int32_t dx, int32_t dy) { return at(dx, dy, kGreen); };
  auto B = [&](int32_t dx, int32_t dy) { return at(dx, dy, kBlue); };
  TRGBTriple48& c = m.Cell(x, y);
  switch (site) {
    case kRedSite: {
      const int32_t r = R(0, 0);
      const int32_t g = (4 * r + 2 * (G(-1, 0) + G(1, 0) + G(0, -1) + G(0, 1)) - R(-2, 0) - R(0, -2) - R(2, 0) - R(0, 2)) / 8;
      const int32_t b = (2 * (B(1, -1) + B(1, 1) + B(-1, -1) + B(-1, 1)) + T(R(-2, 0)) + T(R(0, -2)) + T(R(2, 0)) +
                         T(R(0, 2)) + 6 * r) / 8;
      c.rgbtGreen = static_cast<uint16_t>(Clamp16(g));
      c.rgbtBlue = static_cast<uint16_t>(Clamp16(b));
      break;
    }
    case kBlueSite: {
      const int32_t b = B(0, 0);
      const int32_t r = (2 * (R(1, -1) + R(1, 1) + R(-1, -1) + R(-1, 1)) + T(B(-2, 0)) + T(B(0, -2)) + T(B(2, 0)) +
                         T(B(0, 2)) + 6 * b) / 8;
      const int32_t g = (4 * b + 2 * (G(-1, 0) + G(1, 0) + G(0, -1) + G(0, 1)) - B(-2, 0) - B(0, -2) - B(2, 0) - B(0, 2)) / 8;
      c.rgbtRed = static_cast<uint16_t>(Clamp16(r));
      c.rgbtGreen = static_cast<uint16_t>(Clamp16(g));
      break;
    }
    case kGreenInRedRow: {
      const int32_t g = G(0, 0);
      const int32_t diag = G(-1, -1) + G(1, -1) + G(-1, 1) + G(1, 1);
      const int32_t r = (4 * (R(-1, 0) + R(1, 0)) + H(G(0, -2)) + H(G(0, 2)) + 5 * g - G(-2, 0) - G(2, 0) - diag) / 8;
      const int32_t b = (4 * (B(0, -1) + B(0, 1)) + H(G(-2, 0)) + H(G(2, 0)) + 5 * g - G(0, -2) - G(0, 2) - diag) / 8;
      c.rgbtRed = static_cast<uint16_t>(Clamp16(r));
      c.rgbtBlue = static_cast<uint16_t>(Clamp16(b));
      break;
    }
    case kGreenInBlueRow: {
      const int32_t g = G(0, 0);
      const int32_t diag = G(-1, -1) + G(1, -1) + G(-1, 1) + G(1, 1);
      const int32_t r = (4 * (R(0, -1) + R(0, 1)) + H(G(-2, 0)) + H(G(2, 0)) + 5 * g - G(0, -2) - G(0, 2) - diag) / 8;
      const int32_t b = (4 * (B(-1, 0) + B(1, 0)) + H(G(0, -2)) + H(G(0, 2)) + 5 * g - G(-2, 0) - G(2, 0) - diag) / 8;
      c.rgbtRed = static_cast<uint16_t>(Clamp16(r));
      c.rgbtBlue = static_cast<uint16_t>(Clamp16(b));
      break;
    }
  }
  c.rgbtAlpha = 65535;
}

}  // namespace

bool TImageMatrix48::ConvertBayerRasterToRGB_Bilinear(TBayerRasterType bayerRasterType) {
  TImageMatrix48& m = *this;
  bool complement = false;
  switch (bayerRasterType) {
    case rtRGGB:
      Spread(m, kRed, 0, 0), Cross(m, kGreen, 1, 0), Cross(m, kGreen, 0, 1), Spread(m, kBlue, 1, 1);
      break;
    case rtGRBG:
      Cross(m, kGreen, 0, 0), Spread(m, kRed, 1, 0), Spread(m, kBlue, 0, 1), Cross(m, kGreen, 1, 1);
      break;
    case rtGBRG:
      Cross(m, kGreen, 0, 0), Spread(m, kBlue, 1, 0), Spread(m, kRed, 0, 1), Cross(m, kGreen, 1, 1);
      break;
    case rtBGGR:
      Spread(m, kBlue, 0, 0), Cross(m, kGreen, 1, 0), Cross(m, kGreen, 0, 1), Spread(m, kRed, 1, 1);
      break;
    // Cyan is gathered in the red word, magenta in green, yellow in blue;
    // the complement then turns them into red, green and blue.
    case rtCYYM:
      Spread(m, kRed, 0, 0), Cross(m, kBlue, 1, 0), Cross(m, kBlue, 0, 1), Spread(m, kGreen, 1, 1);
      complement = true;
      break;
    case rtYCMY:
      Cross(m, kBlue, 0, 0), Spread(m, kRed, 1, 0), Spread(m, kGreen, 0, 1), Cross(m, kBlue, 1, 1);
      complement = true;
      break;
    case rtYMCY:
      Cross(m, kBlue, 0, 0), Spread(m, kGreen, 1, 0), Spread(m, kRed, 0, 1), Cross(m, kBlue, 1, 1);
      complement = true;
      break;
    case rtMYYC:
      Spread(m, kGreen, 0, 0), Cross(m, kBlue, 1, 0), Cross(m, kBlue, 0, 1), Spread(m, kRed, 1, 1);
      complement = true;
      break;
    default:
      return false;
  }
  if (complement) {
    for (TRGBTriple48& c : mMatrix) {
      c.rgbtRed = static_cast<uint16_t>(65535 - c.rgbtRed);
      c.rgbtGreen = static_cast<uint16_t>(65535 - c.rgbtGreen);
      c.rgbtBlue = static_cast<uint16_t>(65535 - c.rgbtBlue);
    }
  }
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
  Site kind[2][2];  // [y & 1][x & 1]
  kind[o.ry][o.rx] = kRedSite;
  kind[o.gry][o.grx] = kGreenInRedRow;
  kind[o.gby][o.gbx] = kGreenInBlueRow;
  kind[o.by][o.bx] = kBlueSite;
  for (int32_t y = 0; y < mHeight; ++y) {
    const bool borderRow = y < 2 || y >= mHeight - 2;
    for (int32_t x = 0; x < mWidth; ++x) {
      const Site s = kind[y & 1][x & 1];
      if (borderRow || x < 2 || x >= mWidth - 2) {
        HQCell<true>(*this, x, y, s);
      } else {
        HQCell<false>(*this, x, y, s);
      }
    }
  }
  return true;
}
