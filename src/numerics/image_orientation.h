#pragma once
// Orientation of a planet image: south or north up, sides correct or
// reversed, and three further values. One byte in files.

#include <cstdint>

enum TBildOrientierung : uint8_t { _SR = 0, _SV, _NR, _NV, _IR, _NAV, _DIF };
