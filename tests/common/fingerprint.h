#pragma once
// 64-bit FNV-1a fingerprints that pin an output to the bit: a faster path
// has to give the same bytes.

#include "imaging/image_t.h"

#include <cstddef>
#include <cstdint>

// The seed the pinned hashes of these tests were taken with.
inline constexpr uint64_t kFingerprintSeed = 1469598103934665603ULL;

struct TFingerprint {
  uint64_t h = kFingerprintSeed;
  TFingerprint() = default;
  explicit TFingerprint(uint64_t seed) : h(seed) {}
  void Add(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ULL;
  }
  template <class T>
  void Add(const T& v) {
    Add(&v, sizeof v);
  }
};

// Every pixel word of the image (channels and weight), row by row, carried
// on from `seed` (so several images chain into one fingerprint).
inline uint64_t ImageFingerprint(const ImageT& image, uint64_t seed = kFingerprintSeed) {
  TFingerprint f(seed);
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) {
      int64_t p = 0;
      image.GetPoint(x, y, p);
      f.Add(p);
    }
  return f.h;
}
