// Refinement of the outline against the brightness across the disc.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "astro/planet_constants.h"
#include "imgproc/fit_models.h"
#include "imgproc/outline_refinement.h"
#include "synthetic_disc.h"

namespace {

struct Fixture {
  QTemporaryDir dir;
  OptimierungsModellT model{nullptr, nullptr};
  std::unique_ptr<ImageT> image;
  imgtest::DiscSpec spec;

  explicit Fixture(const char* lines) {
    const QString file = dir.filePath("orbel.opt");
    QFile f(file);
    if (f.open(QIODevice::WriteOnly)) f.write(lines);
    f.close();
    model.Einlesen(file);
    spec.width = spec.height = 240, spec.x0 = spec.y0 = 120, spec.a = 90, spec.axisRatio = 1.069375;
    spec.limbDarkening = 0, spec.background = 0;
    image = imgtest::MakeDisc(spec);
  }
  // An outline larger than the disc by `grow` pixels, moved by dx.
  void Outline(EllipseT& e, double grow, double dx) const {
    imgtest::MakeTruthEllipse(spec, e);
    e.mA += grow, e.mB = e.mA / spec.axisRatio, e.mX0 += dx;
  }
};

const char kModel[] = "MIN MAX 0.0\nMIN MAX 20.0\nMIN MAX -20.0\n";

TEST(OutlineRefinement, RadiusOnlyShrinksAnOversizedOutlineAndKeepsTheCentre) {
  Fixture fx(kModel);
  EllipseT e;
  fx.Outline(e, 6, 0);
  ASSERT_TRUE(OptimiseOutlineFrame(fx.image.get(), 0, 0, 0, &e, _Green_Channel, 0, 0, 0, 2460000, fx.model, true, false,
                                   false));
  EXPECT_LT(e.mA, fx.spec.a + 6 - 1);
  EXPECT_NEAR(e.mB, e.mA / PlanetAxisRatio[_Jupiter], 1e-9);
  EXPECT_EQ(e.mX0, fx.spec.x0);
  EXPECT_EQ(e.mY0, fx.spec.y0);
}

TEST(OutlineRefinement, KeepLargerRestoresTheStartingAxesButKeepsTheMovedCentre) {
  Fixture fx(kModel);
  EllipseT e;
  fx.Outline(e, 6, 4);
  const double a0 = e.mA, b0 = e.mB;
  ASSERT_TRUE(
      OptimiseOutlineFrame(fx.image.get(), 0, 0, 0, &e, _Green_Channel, 0, 0, 0, 2460000, fx.model, true, true, true));
  EXPECT_EQ(e.mA, a0);
  EXPECT_EQ(e.mB, b0);
  EXPECT_NE(e.mX0, fx.spec.x0 + 4);
}

TEST(OutlineRefinement, NoRecordForTheDateOrNothingToFitLeavesTheOutline) {
  Fixture fx("20000101 20000201 0.0\n");
  EllipseT e;
  fx.Outline(e, 6, 4);
  ASSERT_TRUE(
      OptimiseOutlineFrame(fx.image.get(), 0, 0, 0, &e, _Green_Channel, 0, 0, 0, 2460000, fx.model, true, true, false));
  EXPECT_EQ(e.mA, fx.spec.a + 6);
  EXPECT_EQ(e.mX0, fx.spec.x0 + 4);
  EXPECT_FALSE(OptimiseOutlineFrame(fx.image.get(), 0, 0, 0, &e, _Green_Channel, 0, 0, 0, 2460000, fx.model, false,
                                    false, false));
  EXPECT_FALSE(
      OptimiseOutlineFrame(nullptr, 0, 0, 0, &e, _Green_Channel, 0, 0, 0, 2460000, fx.model, true, true, false));
  EXPECT_FALSE(OptimiseOutlineFrame(fx.image.get(), 0, 0, 0, nullptr, _Green_Channel, 0, 0, 0, 2460000, fx.model, true,
                                    true, false));
}

TEST(OutlineRefinement, ALatitudeBeyondThePoleIsSkippedInsteadOfEndingTheFit) {
  // A latitude whose limb points cannot be projected gives no samples; with
  // only such latitudes nothing changes and the result is still true.
  Fixture fx("MIN MAX 95.0\n");
  EllipseT e;
  fx.Outline(e, 6, 0);
  EXPECT_TRUE(
      OptimiseOutlineFrame(fx.image.get(), 0, 0, 0, &e, _Green_Channel, 0, 0, 0, 2460000, fx.model, true, true, false));
  EXPECT_EQ(e.mA, fx.spec.a + 6);
}

// Under Lambert's law the corrected brightness is flat over the disc, so the
// two regressions balance only when the outline lies on the limb.
TEST(OutlineRefinement, AFrameMovedAlongTheEquatorOrResizedComesBackToTheDisc) {
  Fixture fx(kModel);
  fx.spec.minnaert = 1;
  fx.spec.background = 0.05;
  fx.image = imgtest::MakeDisc(fx.spec);
  const double background = 0.05 * 65535;
  struct Case {
    double grow, dx;
  } cases[] = {{0, 3}, {0, -3}, {3, 0}, {-3, 0}, {2, -2}};
  for (const Case& c : cases) {
    EllipseT e;
    fx.Outline(e, c.grow, c.dx);
    ASSERT_TRUE(OptimiseOutlineFrame(fx.image.get(), 0, 0, 0, &e, _Green_Channel, background, background, background,
                                     2460000, fx.model, true, true, false));
    // From 3 pixels off to within a pixel or so; an outline too small comes
    // back too, which it cannot when every sample on the disc is the cap.
    EXPECT_NEAR(e.mX0, fx.spec.x0, 0.8) << c.grow << " " << c.dx;
    EXPECT_NEAR(e.mY0, fx.spec.y0, 0.1) << c.grow << " " << c.dx;
    EXPECT_NEAR(e.mA, fx.spec.a, 1.3) << c.grow << " " << c.dx;
  }
}

}  // namespace
