/*
 * Checks the disc geometry and shading routines on small synthetic pictures whose right answers
 * can be worked out by hand. Helpers draw a white disc on black, label it into regions and
 * describe a circle as an ellipse with equal axes. The limb tests run as a chain: the picture is
 * labelled, a region number is chosen, and an ellipse is fitted to that region. The remaining
 * tests pass the ellipse in directly. Missing input is also passed, and the failure value depends
 * on the routine: -1, false or a null pointer.
 */
#include <gtest/gtest.h>

#include "imgproc/disc_geometry.h"
#include "imgproc/region_labelling.h"
#include "imgproc/write_out.h"
#include "imgproc_test_util.h"
#include "../lists/english_texts.h"

#include <cmath>

using namespace imgtest;

namespace {

std::unique_ptr<ImageT> BinaryDisc(int32_t size, double cx, double cy, double r) {
  return MakeImage(size, size,
                   [=](int32_t x, int32_t y) { return std::hypot(x - cx, y - cy) <= r ? Grey(65535) : int64_t{0}; });
}

std::unique_ptr<ImageT> Regions(const ImageT& img) {
  return CreateRegionImage(&img, RoIT{0, img.Spalten - 1, 0, img.Zeilen - 1}, _Rank_Value, 0, 0, false,
                           _SchwerpunktUngewichtet, nullptr, nullptr);
}

std::unique_ptr<EllipseT> Circle(double x0, double y0, double r) {
  auto e = std::make_unique<EllipseT>();
  e->mX0 = x0;
  e->mY0 = y0;
  e->mA = e->mB = r;
  return e;
}

// Holds just the latest caption and text, so a test has to read them before the next call that may
// fail.
class CountingSink : public TWriteOutBase {
 public:
  void WriteError(const QString& c, const QString& message) override {
    caption = c;
    last = message;
  }
  QString caption;
  QString last;
};

}  // namespace

TEST(DiscGeometry, LimbDarkeningFactor) {
  // The expected values agree with 1 - 0.6 k (1 - sqrt(1 - r2)): for r2 = 0.75 and k = 0.5 the
  // root is 0.5, giving 1 - 0.6 * 0.5 * 0.5 = 0.85. Beyond the limb (r2 = 1.5) and for a negative
  // k the factor is 1.
  struct Case {
    double r2, k, expected;
  } cases[] = {{0, 1, 1}, {1, 1, 0.4}, {1.5, 1, 1}, {0.5, -1, 1}, {0.75, 0.5, 0.85}, {0, 0, 1}};
  for (const auto& c : cases) EXPECT_NEAR(GetLimbDarkeningFactor(c.r2, c.k), c.expected, 1e-12) << c.r2 << " " << c.k;
}

TEST(DiscGeometry, LambertShadingFactor) {
  auto e = Circle(0, 0, 100);
  EXPECT_NEAR(GetLambertShadingFactor(0, 0, 0, 0, 0, e.get(), 1), 1, 1e-12);
  EXPECT_NEAR(GetLambertShadingFactor(0.6, 0, 0, 0, 0, e.get(), 0), 1, 1e-12);
  EXPECT_NEAR(GetLambertShadingFactor(0.6, 0, 0, 0, 0, e.get(), 1), 0.8, 1e-9);  // mu = z = 0.8
  EXPECT_EQ(GetLambertShadingFactor(0, 0, 0, 0, 0, nullptr, 1), -1);
  EXPECT_EQ(GetLambertShadingFactor(1.2, 0, 0, 0, 0, e.get(), 1), -1);  // off the planet
  // Sun at phase 90 degrees lights one half only.
  const double a = GetLambertShadingFactor(-0.5, 0, 90, 0, 0, e.get(), 1);
  const double b = GetLambertShadingFactor(0.5, 0, 90, 0, 0, e.get(), 1);
  // Either half may be the lit one; the check fails only if both points or neither are lit.
  EXPECT_TRUE((a > 0) != (b > 0));
}

TEST(DiscGeometry, LimbEllipseOfALabelledDisc) {
  auto img = BinaryDisc(120, 58.3, 61.6, 40);
  auto regions = Regions(*img);
  ASSERT_NE(regions, nullptr);
  const int32_t index = FindPlanetRegion(regions.get());
  ASSERT_EQ(index, 1);
  std::unique_ptr<EllipseT> e;
  ASSERT_TRUE(FitLimbEllipse(regions.get(), index, e, nullptr));
  ASSERT_NE(e, nullptr);
  // Contour points are boundary pixel centres, half a pixel inside the limb.
  EXPECT_NEAR(e->mX0, 58.3 + 0.5, 0.2);
  // The drawing has pixel centres on whole numbers, while the fitted centre comes out half a pixel
  // larger, so 61.6 is expected as 62.1.
  EXPECT_NEAR(e->mY0, 61.6 + 0.5, 0.2);
  EXPECT_NEAR(e->mA, 40, 1.0);
  EXPECT_EQ(e->mPList.Count(), 0);
  // An existing ellipse is left alone.
  EXPECT_FALSE(FitLimbEllipse(regions.get(), index, e, nullptr));
  EXPECT_NEAR(e->mX0, 58.8, 0.2);
}

TEST(DiscGeometry, LimbEllipseNeedsSixPoints) {
  const TEnglishTexts english;
  auto img = BinaryDisc(20, 10, 10, 0.5);  // one pixel: no contour
  auto regions = Regions(*img);
  CountingSink sink;
  std::unique_ptr<EllipseT> e;
  EXPECT_FALSE(FitLimbEllipse(regions.get(), 1, e, &sink));
  EXPECT_EQ(e, nullptr);
  // The texts of the user's language, under the core's error caption.
  EXPECT_EQ(sink.last, OrbelText(nullptr, _OrbelTooFewLimbPoints));
  EXPECT_EQ(sink.caption, OrbelText(nullptr, _OrbelError));
  EXPECT_EQ(sink.last.toStdString(), "Fewer than 6 points of the limb were found.");
  // The ellipse is still null here, so these calls fail for the region number and the missing
  // image, not because an ellipse already exists.
  EXPECT_FALSE(FitLimbEllipse(regions.get(), 99, e, &sink));
  EXPECT_FALSE(FitLimbEllipse(nullptr, 0, e, &sink));
}

TEST(DiscGeometry, PlanetRegionIsTheLargestBrightDiscAbove400Pixels) {
  // Radius 11 covers about 380 pixels and is too small, 12.5 covers about 490 and is accepted. In
  // the last case both discs begin in row 15, so the left one is numbered 1 and the larger right
  // one 2.
  struct Case {
    double r1, r2;
    int32_t expected;  // region number in scan order, -1 for none
  } cases[] = {{11, 5, -1}, {12.5, 5, 1}, {15, 25, 2}};
  for (const auto& c : cases) {
    auto img = MakeImage(140, 80, [&](int32_t x, int32_t y) {
      const bool in = std::hypot(x - 30, y - 30) <= c.r1 || std::hypot(x - 95, y - 40) <= c.r2;
      return in ? Grey(65535) : int64_t{0};
    });
    auto regions = Regions(*img);
    ASSERT_NE(regions, nullptr);
    EXPECT_EQ(FindPlanetRegion(regions.get()), c.expected) << c.r1 << " " << c.r2;
  }
  EXPECT_EQ(FindPlanetRegion(nullptr), -1);
}

TEST(DiscGeometry, MarkingClearingAndNoise) {
  auto img = MakeImage(21, 21, [](int32_t, int32_t) { return Grey(30000); });
  auto e = Circle(10, 10, 6);
  ASSERT_TRUE(MarkDiscPixels(img.get(), e.get()));
  EXPECT_TRUE(Flag(*img, 10, 10));
  // A distance of 6 equals the radius and still counts as disc.
  EXPECT_TRUE(Flag(*img, 16, 10));
  EXPECT_FALSE(Flag(*img, 17, 10));
  EXPECT_EQ(At(*img, 0, 0), Grey(30000));  // colour kept
  EXPECT_FALSE(MarkDiscPixels(nullptr, e.get()));
  // The limit is a fraction of the radius: 0.86 * 6 = 5.16 pixels, so distance 5 is kept and
  // distance 6 becomes 0.
  auto cleared = ClearOutsideDisc(img.get(), e.get(), 0.86);
  EXPECT_EQ(At(*cleared, 10 + 5, 10), Grey(30000));  // r = 0.83
  EXPECT_EQ(At(*cleared, 10 + 6, 10), 0);            // r = 1
  EXPECT_NEAR(GetDiscNoiseMeasure(img.get(), e.get(), 0.85), 0, 1e-12);
  EXPECT_EQ(GetDiscNoiseMeasure(nullptr, e.get(), 0.85), -1);
  // The limit is 0.0001 pixels here; a single pixel has no spread and gives 0, which must stay
  // distinct from the failure value -1.
  EXPECT_EQ(GetDiscNoiseMeasure(img.get(), e.get(), 0.0001 / 6), -1 + 1);  // the centre pixel only
}

TEST(DiscGeometry, ShadingCorrectionLeavesPixelsOffThePlanet) {
  auto img = MakeImage(41, 41, [](int32_t, int32_t) { return Grey(20000); });
  // One of two neighbouring pixels off the planet is flagged, to show that such flags are carried
  // over from the source.
  SetFlag(*img, 0, 0, true);
  auto e = Circle(20, 20, 15);
  auto out = LambertShadingkorrektur(img.get(), 0, 0, 0, e.get(), 1000, 1000, 1000);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(At(*out, 0, 0), Grey(20000));
  EXPECT_TRUE(Flag(*out, 0, 0));
  EXPECT_FALSE(Flag(*out, 1, 0));
  EXPECT_EQ(At(*out, 20, 20), Grey(20000 - 1000 - 5100));  // mu = 1 at the centre
  EXPECT_TRUE(Flag(*out, 20, 20));
  EXPECT_EQ(LambertShadingkorrektur(nullptr, 0, 0, 0, e.get(), 0, 0, 0), nullptr);
}
