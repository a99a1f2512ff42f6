// The automatic outline fit on sharpened pictures of Jupiter: discs of the
// processed set given an unsharp mask (amount 1.5, 1-4 px wide) and nothing
// else, the bright rim inside the limb and the dark ring outside it as
// wavelet processing leaves them.

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <vector>

#include "processed_fit_checks.h"

namespace {

struct SharpenedRow {
  uint64_t seed;  // of the processed set's draws
  double radius;
  bool south;
  double semiAxis;  // bound, pixels
};

void PrintTo(const SharpenedRow& row, std::ostream* out) {
  *out << "seed " << row.seed << " r" << row.radius << (row.south ? " south up" : " north up");
}

class SharpenedDiscs : public testing::TestWithParam<SharpenedRow> {};

TEST_P(SharpenedDiscs, KeepTheLimbOffTheRing) {
  const SharpenedRow& row = GetParam();
  const std::vector<imgtest::ProcessedCase> set =
      imgtest::ProcessedJupiterSet(1, row.seed, {row.radius}, {imgtest::Processed::Sharp});
  imgtest::ExpectFitWithin(imgtest::MeasureProcessedFit(set[row.south ? 1 : 0]), 0.15, row.semiAxis, 0.2);
}

// Masks 3.2-3.9 px wide on discs of radius 160-750: the blurred law alone
// read the blur too narrow and the limb inside the rim, the semi-axis
// 0.60-0.90 px small and the centre up to 0.50 px off; with the mask matched
// in the law's edge, within 0.14 px and 0.06 px. Radius 100, masks 3.3 and
// 3.6 px wide on 8-bit pictures: the dark ring is clipped at black where the
// sky beyond stands at 10 levels, and read as a sky cut to black the
// semi-axis came 0.40 and 0.52 px small; now 0.10 and 0.24 px.
INSTANTIATE_TEST_SUITE_P(OutlineFitSharpened, SharpenedDiscs,
                         testing::Values(SharpenedRow{11, 160, false, 0.2}, SharpenedRow{7, 160, false, 0.15},
                                         SharpenedRow{4, 400, false, 0.25}, SharpenedRow{13, 400, false, 0.15},
                                         SharpenedRow{2, 750, false, 0.15}, SharpenedRow{3, 100, false, 0.2},
                                         SharpenedRow{9, 100, false, 0.35}));

// The set's draws of the sharp kind on seed 5, where a mask is as wide as
// the blur and steepens the edge less than the two narrow trial masks need
// to show: a mask 2.9 px wide on a blur of 2.6 px, read 0.66 px small by the
// blurred law alone; and one of 2.3 px on 2.2 px, where the law chosen about
// the wide trial mask matched well enough to keep, but not enough to refine
// it, and was kept without its mask: 0.37 px small.
struct WideMaskRow {
  std::vector<double> radii;  // of the draws, which follow one another
  size_t index;
  const char* name;
};

void PrintTo(const WideMaskRow& row, std::ostream* out) { *out << row.name; }

class WideMasks : public testing::TestWithParam<WideMaskRow> {};

TEST_P(WideMasks, AreFound) {
  const WideMaskRow& row = GetParam();
  const std::vector<imgtest::ProcessedCase> set =
      imgtest::ProcessedJupiterSet(1, 5, row.radii, {imgtest::Processed::Sharp});
  ASSERT_LT(row.index, set.size());
  const imgtest::ProcessedCase& c = set[row.index];
  ASSERT_TRUE(c.fit.name.starts_with(row.name)) << c.fit.name;
  imgtest::ExpectFitWithin(imgtest::MeasureProcessedFit(c), 0.2, 0.15, 0.2);
}

INSTANTIATE_TEST_SUITE_P(OutlineFitSharpened, WideMasks,
                         testing::Values(WideMaskRow{{100, 160}, 2, "sharp_r160_rot125.8_"},
                                         WideMaskRow{{100, 160, 250}, 4, "sharp_r250_rot164.9_"}));

}  // namespace
