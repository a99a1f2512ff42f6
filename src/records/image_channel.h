#pragma once
// The colour channel of an image that a tool shows or reads (one byte in
// settings files).

#include <cstdint>

enum TBildKanal : uint8_t { _Farbbild = 0, _Rotkanal, _Gruenkanal, _Blaukanal, _Graubild };
