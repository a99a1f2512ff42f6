#pragma once
// Where an ephemeris is seen from (one byte in files).

#include <cstdint>

enum TObservingPlace : uint8_t { _PlanetEarth = 0, _SpaceCraftNewHorizons = 1 };
