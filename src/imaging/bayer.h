#pragma once
// The 2 x 2 colour-filter patterns of raw frames, read row 0 left to right,
// then row 1; the pattern repeats with period 2 from cell (0, 0). C, Y and M
// are cyan, yellow and magenta filters. The demosaicing itself works on
// TImageMatrix48 (bayer.cpp).

#include <cstdint>

enum TBayerRasterType : uint8_t {
  rtRGGB = 0,
  rtGRBG = 1,
  rtGBRG = 2,
  rtBGGR = 3,
  rtCYYM = 4,
  rtYCMY = 5,
  rtYMCY = 6,
  rtMYYC = 7
};
