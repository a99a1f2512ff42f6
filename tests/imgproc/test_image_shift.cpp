/*
 * Checks the search for the shift between two mono pictures. Both are sampled from the same
 * analytic pattern, one of them displaced by a known amount, so the true answer is known to
 * fractions of a pixel. The second test collects the inputs for which the search has to report
 * failure.
 */
#include <gtest/gtest.h>

#include "imgproc/image_shift.h"
#include "imgproc_test_util.h"

#include <cmath>

namespace {

// A smooth pattern of a few Gaussian blobs on a pedestal.
double Pattern(double x, double y) {
  const double blobs[][3] = {{20, 22, 5}, {41, 30, 7}, {28, 45, 6}, {50, 50, 4}};
  // The pedestal keeps every sample above zero, as empty pixels take no part in the matching.
  // Peaks reach about 42000 and fit into uint16_t.
  double v = 2000;
  for (const auto& b : blobs) {
    const double r2 = (x - b[0]) * (x - b[0]) + (y - b[1]) * (y - b[1]);
    v += 40000 * std::exp(-r2 / (2 * b[2] * b[2]));
  }
  return v;
}

TImageMatrixMono16 Sampled(double sx, double sy) {
  TImageMatrixMono16 m(70, 70);
  // Subtracting the shift moves the pattern towards larger coordinates: with sx = 3 the blob at x
  // = 20 appears at 23.
  for (int32_t y = 0; y < 70; ++y)
    for (int32_t x = 0; x < 70; ++x) m.SetPoint(x, y, uint16_t(std::lround(Pattern(x - sx, y - sy))));
  return m;
}

}  // namespace

TEST(ImageShift, FindsWholeAndSubPixelShifts) {
  const auto reference = Sampled(0, 0);
  const RoIT roi{15, 55, 15, 55};
  struct Case {
    double sx, sy, tolerance;
  } cases[] = {{0, 0, 0.05}, {3, -2, 0.1}, {1.4, 0.6, 0.2}, {-2.3, 2.7, 0.2}};
  for (const auto& c : cases) {
    const auto image = Sampled(c.sx, c.sy);
    // Starting at 99 keeps the zero-shift case from passing on values that were never written.
    double dx = 99, dy = 99;
    ASSERT_TRUE(GetBestImageShift(&reference, &image, roi, 6, dx, dy)) << c.sx << "," << c.sy;
    EXPECT_NEAR(dx, c.sx, c.tolerance);
    EXPECT_NEAR(dy, c.sy, c.tolerance);
  }
}

TEST(ImageShift, FailureCases) {
  const auto reference = Sampled(0, 0);
  const RoIT roi{15, 55, 15, 55};
  double dx = 7, dy = 8;
  EXPECT_FALSE(GetBestImageShift(&reference, &reference, roi, 31, dx, dy));
  EXPECT_EQ(dx, 7);                                                         // untouched for a radius above 30
  EXPECT_FALSE(GetBestImageShift(&reference, &reference, roi, 1, dx, dy));  // |d| < 0 impossible
  EXPECT_FALSE(GetBestImageShift(nullptr, &reference, roi, 5, dx, dy));
  // The true shift equals the radius, so no candidate beyond it could confirm the match.
  const auto moved = Sampled(4, 0);
  EXPECT_FALSE(GetBestImageShift(&reference, &moved, roi, 4, dx, dy));  // at the search border
  // Masked or empty pixels take no part: a fully masked reference has no window.
  auto masked = Sampled(0, 0);
  for (int32_t y = 0; y < 70; ++y)
    for (int32_t x = 0; x < 70; ++x) masked.SetIsMasked(x, y, true);
  EXPECT_FALSE(GetBestImageShift(&masked, &reference, roi, 5, dx, dy));
  TImageMatrixMono16 zero(70, 70);
  EXPECT_FALSE(GetBestImageShift(&zero, &reference, roi, 5, dx, dy));
}
