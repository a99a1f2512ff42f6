// Lookups of Saturn's ring profile: one sample, or the mean over the samples
// that a pixel's radius interval covers.

#include "astro/render/ring_profile.h"

#include <cmath>

namespace {

constexpr int kLast = kRingProfileSamples - 1;
// Samples per Saturn radius: 13176 steps over 2.3294 - 1.2363 = 1.0931 radii make about 12054.
constexpr double kScale = kLast / (kRingProfileRMax - kRingProfileRMin);

// Written as a negated range test so that a NaN radius counts as outside too.
bool Outside(double rho) { return !(rho >= kRingProfileRMin && rho <= kRingProfileRMax); }

// Index range of the interval, or a single index when it covers at most 1.5 samples.
void Range(double rho, double delta, int& from, int& to) {
  const double lo = (rho - delta - kRingProfileRMin) * kScale, hi = (rho + delta - kRingProfileRMin) * kScale;
  // With lo = 10.2 and hi = 11.4 the width is 1.2, so the single index 11 (from 10.8) is used and
  // the mean divides by one. Averaging starts only above 1.5 samples.
  if (hi - lo <= 1.5) {
    from = to = static_cast<int>(std::nearbyint((lo + hi) / 2));
  } else {
    from = static_cast<int>(std::nearbyint(lo));
    to = static_cast<int>(std::nearbyint(hi));
  }
}

// Range does not clamp, so near either end of the profile an interval can reach indices that the
// tables do not have.
bool Inside(int i) { return i >= 0 && i <= kLast; }

}  // namespace

double RingTransparency(double rho, double delta, bool unlit) {
  if (Outside(rho)) return 1.0;
  int from, to;
  Range(rho, delta, from, to);
  double sum = 0;
  // An index past the table adds 0 (opaque) from the unlit side and 255 (clear) otherwise.
  for (int i = from; i <= to; ++i) sum += Inside(i) ? kRingTransparency[i] : (unlit ? 0 : 255);
  return sum / (to - from + 1) / 255.0;
}

double RingBrightness(double rho, double delta) {
  if (Outside(rho)) return 1.0;
  int from, to;
  Range(rho, delta, from, to);
  double sum = 0;
  for (int i = from; i <= to; ++i) sum += Inside(i) ? kRingBrightness[i] : 0;
  return sum / (to - from + 1) / 255.0;
}

TRGBTriple RingColour(double rho, double delta, bool unlit) {
  if (Outside(rho)) return TRGBTriple{255, 255, 255};
  if (unlit) return kRingUnlitColour;
  int from, to;
  Range(rho, delta, from, to);
  double r = 0, g = 0, b = 0;
  for (int i = from; i <= to; ++i) {
    if (!Inside(i)) continue;
    r += kRingColour[3 * i];
    g += kRingColour[3 * i + 1];
    b += kRingColour[3 * i + 2];
  }
  const double n = to - from + 1;
  auto byte = [n](double v) { return static_cast<uint8_t>(std::nearbyint(v / n)); };
  // TRGBTriple is filled blue first, while the table holds red first.
  return TRGBTriple{byte(b), byte(g), byte(r)};
}
