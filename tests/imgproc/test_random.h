#pragma once

// The tests' pseudo-random numbers: a 64-bit LCG on a state the caller keeps,
// the same on every machine, so that a drawn set is the same set everywhere.

#include <cstdint>

namespace imgtest {

inline uint64_t LcgStep(uint64_t& state) {
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  return state;
}

// Uniform in [lo, hi), from the state's top 53 bits.
inline double LcgUniform(uint64_t& state, double lo, double hi) {
  return lo + (hi - lo) * (double(LcgStep(state) >> 11) / 9007199254740992.0);
}

// Uniform in [0, 1), from the state's top 31 bits.
inline double LcgUniform31(uint64_t& state) { return double(LcgStep(state) >> 33) / 2147483648.0; }

// Roughly normal, mean 0, sd 1: the sum of 12 uniforms.
inline double LcgGauss(uint64_t& state) {
  double sum = 0;
  for (int i = 0; i < 12; ++i) sum += LcgUniform31(state);
  return sum - 6.0;
}

}  // namespace imgtest
