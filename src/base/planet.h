#pragma once
// The celestial bodies. The number is stored as one byte in settings and
// record files and indexes every per-body table; 10 means none chosen.

#include <cstdint>

enum TPlanet : uint8_t {
  _Sun = 0,
  _Mercury = 1,
  _Venus = 2,
  _Moon = 3,
  _Mars = 4,
  _Jupiter = 5,
  _Saturn = 6,
  _Uranus = 7,
  _Neptune = 8,
  _Pluto = 9,
  _Unknown = 10,
};

constexpr int kPlanetCount = 10;  // _Sun .. _Pluto

constexpr bool IsRealPlanet(int planet) { return planet >= _Sun && planet <= _Pluto; }
