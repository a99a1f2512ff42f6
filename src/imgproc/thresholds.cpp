#include "imgproc/thresholds.h"

#include "imgproc/histogram.h"
#include "imgproc/pixel_rows.h"

#include <array>
#include <cmath>

using namespace imgproc;

namespace {

constexpr int32_t kNoValley = -3;

struct DarkStatistics {
  int64_t count = 0;
  double mean = 0, sd = 0;
};

// Mean and sample standard deviation of the levels below b.
DarkStatistics StatisticsBelow(const std::array<int64_t, 256>& counts, int32_t b) {
  DarkStatistics st;
  double sum = 0, sum2 = 0;
  for (int32_t v = 0; v < b && v <= 255; ++v) {
    const auto c = counts[size_t(v)];
    st.count += c;
    sum += double(c) * v;
    sum2 += double(c) * v * v;
  }
  if (st.count < 2) return DarkStatistics{st.count, 0, 0};
  st.mean = sum / double(st.count);
  const double var = (sum2 - sum * sum / double(st.count)) / double(st.count - 1);
  st.sd = var > 0 ? std::sqrt(var) : 0;
  return st;
}

// Bright histogram peak above the dark background (first peak ratio < 0.4):
// the level where the climb towards the first peak lower than half its
// predecessor begins. -2 when the descent from the highest peak already runs
// to the last level.
int32_t ValleyAfterDarkPeak(const HistogrammT& hist) {
  const auto& H = hist.H;
  auto h = [&](int32_t i) { return H[size_t(i)]; };
  int32_t k = hist.HmaxIndex + 1;
  while (k <= 255 && h(k) < h(k - 1)) ++k;
  double P = hist.Hmax, C = hist.Hmax;
  int32_t b = -2;
  while (C >= 0.5 * P && k < 255) {
    P = C;
    b = k;
    ++k;
    while (k <= 255 && h(k) >= h(k - 1)) ++k;
    C = h(k - 1);
    while (k <= 255 && h(k) < h(k - 1)) ++k;
  }
  return b;
}

// Bright peak highest: the lowest level of the smallest value between the two
// outer peaks; -1 when they cannot be bracketed, kNoValley when none is usable.
int32_t ValleyBetweenPeaks(const HistogrammT& hist) {
  const auto& H = hist.H;
  auto h = [&](int32_t i) { return H[size_t(i)]; };
  int32_t i = hist.IndexMin + 1;
  while (i <= 255 && h(i) >= h(i - 1)) ++i;
  int32_t j = hist.IndexMax - 1;
  while (j >= 0 && h(j) >= h(j + 1)) --j;
  if (i >= j) return -1;
  int32_t b = i;
  for (int32_t l = i; l <= j; ++l)
    if (h(l) < h(b)) b = l;
  if (!(h(b) < hist.Hmax) || b == i || b == j) return kNoValley;
  return b;
}

}  // namespace

int32_t GetThresholdForBrightPixelCount(const ImageT* Quelle, const RoIT& RoI, int64_t n, ChannelT Channel,
                                        double& background) {
  background = 0;
  if (Quelle == nullptr) return -1;
  // One pass over the region gives every histogram and statistic below.
  std::array<int64_t, 256> counts{};
  CountLevels(*Quelle, RoI, Channel, counts);
  return ThresholdForBrightPixelCountOf(counts, n, background);
}

int32_t ThresholdForBrightPixelCountOf(const std::array<int64_t, 256>& counts, int64_t n, double& background) {
  background = 0;
  HistogrammT hist;
  hist.SetzeHistogramm(counts);
  int32_t b = 0;
  double sum = 0;
  for (int32_t level = hist.IndexMax; level >= hist.IndexMin; --level) {
    sum += hist.H[size_t(level)];
    if (sum > double(n)) {
      b = level;
      break;
    }
  }
  const DarkStatistics st = StatisticsBelow(counts, b);
  background = st.mean * 255.0;
  return b * 255;
}

int32_t GetThresholdFromHistogram(const ImageT* Quelle, const RoIT& RoI, double k, ChannelT Channel, bool statistics,
                                  double& background) {
  background = 0;
  if (Quelle == nullptr) return -1;
  std::array<int64_t, 256> counts{};
  CountLevels(*Quelle, RoI, Channel, counts);
  return ThresholdFromHistogramOf(counts, k, statistics, background);
}

int32_t ThresholdFromHistogramOf(const std::array<int64_t, 256>& counts, double k, bool statistics,
                                 double& background) {
  background = 0;
  HistogrammT hist;
  // An image of a single level (all black, say) has nothing to separate.
  hist.SetzeHistogramm(counts);
  if (hist.IndexMin >= hist.IndexMax) return -1;
  hist.SetzeGeglaettetesHistogramm(counts, 15);
  const int32_t used = hist.IndexMax - hist.IndexMin;
  if (used <= 0 || hist.Hmax <= 0) return -1;  // one level or nothing counted: no valley
  const double r = double(hist.HmaxIndex - hist.IndexMin) / used;
  int32_t b;
  if (r >= 0.4) {
    b = ValleyBetweenPeaks(hist);
    if (b < 0) return -1;
    if (b == kNoValley) return 12750;
  } else {
    b = ValleyAfterDarkPeak(hist);
    // A descent that runs to the last level leaves no valley to use.
    if (b < 0 || double(b - hist.IndexMin) / used > 0.5) return 12750;
  }
  const DarkStatistics st = StatisticsBelow(counts, b);
  double t = std::nearbyint(st.mean + k * st.sd);
  if (t <= 5 || !statistics) {
    t = b;
  } else {
    if (t == std::nearbyint(st.mean + 1)) t += 2;
    if (r < 0.4) {
      HistogrammT plain;
      plain.SetzeHistogramm(counts);
      if (plain.HmaxIndex >= t) t = plain.HmaxIndex + 2;
    }
    t = std::min(t, double(b));
  }
  background = st.mean * 255.0;
  return static_cast<int32_t>(std::nearbyint(t)) * 255;
}
