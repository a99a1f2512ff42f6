#include <gtest/gtest.h>

#include "imgproc/thresholds.h"
#include "imgproc_test_util.h"

#include <cmath>

using namespace imgtest;

namespace {

// A noisy dark sky (level ~sky) with a bright disc of radius r (level ~disc).
std::unique_ptr<ImageT> DiscOnSky(int32_t size, double r, int sky, int disc, uint64_t seed) {
  Lcg rng(seed);
  const double c = (size - 1) / 2.0;
  return MakeImage(size, size, [&](int32_t x, int32_t y) {
    const bool in = std::hypot(x - c, y - c) <= r;
    const double v = (in ? disc : sky) * 256.0 + rng.Gauss() * 300.0;
    return Grey(static_cast<int64_t>(std::clamp(v, 0.0, 65535.0)));
  });
}

}  // namespace

TEST(Thresholds, FromHistogramSeparatesSkyAndDisc) {
  auto img = DiscOnSky(120, 30, 20, 180, 1);
  const RoIT roi{0, 119, 0, 119};
  double background = -1;
  const int32_t t = GetThresholdFromHistogram(img.get(), roi, 3, _Rank_Value, true, background);
  EXPECT_EQ(t % 255, 0);
  EXPECT_GT(t / 255, 21);
  EXPECT_LT(t / 255, 60);
  EXPECT_NEAR(background / 255, 19.5, 1.5);  // mean of the sky levels (value >> 8)
  // Without statistics: the valley after the sky's peak.
  const int32_t plain = GetThresholdFromHistogram(img.get(), roi, 3, _Rank_Value, false, background);
  EXPECT_GT(plain / 255, 21);
  EXPECT_LT(plain / 255, 180);
}

TEST(Thresholds, SinglePeakHasNoValley) {
  auto img = MakeImage(20, 20, [](int32_t, int32_t) { return Grey(100 * 256); });
  double background = 5;
  EXPECT_EQ(GetThresholdFromHistogram(img.get(), RoIT{0, 19, 0, 19}, 3, _Rank_Value, true, background), -1);
  EXPECT_EQ(background, 0);
  ImageT black;  // one grey value: nothing to separate
  black.CreateImage(4, 4);
  EXPECT_EQ(GetThresholdFromHistogram(&black, RoIT{0, 3, 0, 3}, 3, _Rank_Value, true, background), -1);
  EXPECT_EQ(GetThresholdFromHistogram(nullptr, RoIT{0, 3, 0, 3}, 3, _Rank_Value, true, background), -1);
}

TEST(Thresholds, EqualPeaksWithoutStatisticsGiveTheLevelPastTheValley) {
  // Equal dark and bright peaks. With the bright one at the top the walk ends
  // there and the level past the valley (the first empty level after the dark
  // peak's smoothed tail, 40 + 16) counts; with it lower, the walk goes on past
  // the bright peak into the upper half and no valley is usable.
  struct Case {
    int bright;
    int32_t expected;
  } cases[] = {{250, 57 * 255}, {130, 12750}};
  for (const auto& c : cases) {
    auto img = MakeImage(200, 1, [&](int32_t x, int32_t) { return Grey((x < 100 ? 40 : c.bright) * 256); });
    double background;
    EXPECT_EQ(GetThresholdFromHistogram(img.get(), RoIT{0, 199, 0, 0}, 3, _Rank_Value, false, background), c.expected)
        << c.bright;
  }
}

TEST(Thresholds, BrightPixelCount) {
  auto img = MakeImage(10, 10, [](int32_t x, int32_t) { return Grey(x * 10 * 256); });
  const RoIT roi{0, 9, 0, 9};
  double background = -1;
  // 10 pixels per level 0, 10, ..., 90: more than 25 pixels lie at 70 and above.
  EXPECT_EQ(GetThresholdForBrightPixelCount(img.get(), roi, 25, _Rank_Value, background), 70 * 255);
  EXPECT_NEAR(background, (0 + 10 + 20 + 30 + 40 + 50 + 60) / 7.0 * 255, 1e-9);
  EXPECT_EQ(GetThresholdForBrightPixelCount(img.get(), roi, 100, _Rank_Value, background), 0);
  EXPECT_EQ(background, 0);
  EXPECT_EQ(GetThresholdForBrightPixelCount(nullptr, roi, 1, _Rank_Value, background), -1);
}
