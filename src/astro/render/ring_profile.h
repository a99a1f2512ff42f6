#pragma once
// The radial profile of Saturn's rings (brightness, transparency and colour,
// 13177 samples 5 km apart from 1.2363 to 2.3294 Saturn radii) and its
// lookups averaged over a radius interval. The table is synthetic, generated
// by scripts/gen_ring_profile.py.

#include <cstdint>

#include "imaging/pixel_types.h"

inline constexpr int kRingProfileSamples = 13177;
inline constexpr double kRingProfileRMin = 1.2363;
inline constexpr double kRingProfileRMax = 2.3294;

extern const uint8_t kRingBrightness[kRingProfileSamples];
extern const uint8_t kRingTransparency[kRingProfileSamples];  // 0 opaque .. 255 clear
extern const uint8_t kRingColour[kRingProfileSamples * 3];    // red, green, blue

// The colour of the rings' unlit face.
inline constexpr TRGBTriple kRingUnlitColour{243, 248, 255};

// Transparency 0..1 at radius rho averaged over +-delta (planet radii); beyond
// the profile 1. Seen from the unlit side, indices beyond the profile count
// as opaque in the average, else as clear.
double RingTransparency(double rho, double delta, bool unlit);
// Brightness 0..1; beyond the profile 1.
double RingBrightness(double rho, double delta);
// Colour; white beyond the profile, the unlit-face colour when unlit.
TRGBTriple RingColour(double rho, double delta, bool unlit);
