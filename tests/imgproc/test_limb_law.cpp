// The limb matched under the law the disc darkens by, on rendered discs whose
// limb is known: wherever the outline handed in lies, and whatever the blur.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "imgproc/disc_geometry.h"
#include "imgproc/limb_law.h"
#include "jupiter_fit_set.h"

namespace {

// A Jupiter without belts or noise, in 16 bits.
imgtest::DiscSpec PlainDisc(double a, double k, double phase, double blur) {
  imgtest::DiscSpec s = imgtest::JupiterDisc(a, 23.71, phase, blur, 0, false, 1);
  s.belts = false, s.minnaert = k, s.dejDeg = 1.3, s.dsjDeg = 0.4;
  return s;
}

struct Fitted {
  bool ok = false;
  double dx = 0, dy = 0, da = 0;
  LimbLawReport report;
};

Fitted FitFrom(const imgtest::DiscSpec& s, const ImageT& image, double moveX, double moveY, double grow) {
  EllipseT e;
  imgtest::MakeTruthEllipse(s, e);
  e.mX0 += moveX, e.mY0 += moveY, e.mA += grow, e.mB = e.mA / s.axisRatio;
  double L[3];
  SunDirectionVector(s.dsjDeg, s.dejDeg, s.phaseDeg, 1 / s.axisRatio, L);
  Fitted f;
  f.ok = FitLimbToLaw(image, _Green_Channel, L, 1 / s.axisRatio, e, &f.report);
  f.dx = e.mX0 - s.x0, f.dy = e.mY0 - s.y0, f.da = e.mA - s.a;
  return f;
}

// An outline handed in outside the limb comes in as far as one inside goes
// out. The match never chose an inward offset of a whole step of its grid
// (its first offsets tried, all inward, each took the place of the best
// one), so an outline 2 px outside came in by an eighth of a pixel a round
// and ended more than a pixel out.
TEST(LimbLaw, AnOutlineOutsideTheLimbComesInAsOneInsideGoesOut) {
  const imgtest::DiscSpec s = PlainDisc(300, 1.05, 3.1, 1.8);
  const auto image = imgtest::MakeDisc(s);
  struct Start {
    double x, y, grow;
  } const starts[] = {{0, 0, -2.0}, {0, 0, 2.0}, {1.5, -1.0, 0}, {-1.5, 1.0, 1.2}};
  for (const Start& st : starts) {
    const Fitted f = FitFrom(s, *image, st.x, st.y, st.grow);
    std::printf("start %+.1f %+.1f %+.1f: centre %+.3f %+.3f px, radius %+.3f px, k %.3f, blur %.2f px\n", st.x, st.y,
                st.grow, f.dx, f.dy, f.da, f.report.k, f.report.sigma);
    ASSERT_TRUE(f.ok) << st.grow;
    EXPECT_LE(std::hypot(f.dx, f.dy), 0.03) << st.x << " " << st.y << " " << st.grow;
    EXPECT_NEAR(f.da, 0, 0.03) << st.x << " " << st.y << " " << st.grow;
  }
}

// Without noise the law and the blur are read as drawn, and the limb with
// them, on small blurs and large discs alike (Minnaert's k, phase, blur).
// Matches that could not move the limb inwards favoured a darker limb with
// less blur: k 1.05 for 1.0 at radius 750, the radius 0.3 px large.
TEST(LimbLaw, TheLawOfANoiselessDiscIsReadAsDrawn) {
  struct Case {
    double a, k, phase, blur;
  } const cases[] = {{750, 1.0, 0.01, 1.5}, {400, 1.0, 0.01, 1.0}, {560, 1.15, -6.2, 1.4}, {220, 0.85, 8.3, 2.2}};
  for (const Case& c : cases) {
    const imgtest::DiscSpec s = PlainDisc(c.a, c.k, c.phase, c.blur);
    const auto image = imgtest::MakeDisc(s);
    const Fitted f = FitFrom(s, *image, 0.4, -0.3, -1.0);
    std::printf(
        "r %.0f, k %.2f, phase %+.1f, blur %.1f: centre %+.3f %+.3f px, radius %+.3f px, k %.3f, blur %.2f px\n", c.a,
        c.k, c.phase, c.blur, f.dx, f.dy, f.da, f.report.k, f.report.sigma);
    ASSERT_TRUE(f.ok) << c.a;
    EXPECT_FALSE(f.report.seeliger) << c.a;
    EXPECT_NEAR(f.report.k, c.k, 0.015) << c.a;
    EXPECT_LE(std::hypot(f.dx, f.dy), 0.03) << c.a;
    EXPECT_NEAR(f.da, 0, 0.05) << c.a;
  }
}

}  // namespace
