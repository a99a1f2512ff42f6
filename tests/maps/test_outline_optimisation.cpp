// Outline fit from block shifts, and the masking of moons and shadows.

#include "map_fixture.h"

#include "astro/image_coordinates.h"
#include "maps/map_engine.h"
#include "numerics/angles.h"
#include "numerics/ellipse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Bands and ovals to match blocks on.
double Textured(double l, double b) {
  // The values stay between 12000 and 38000, inside 16 bits. The first term repeats every 24
  // degrees of l; without it the bands would look alike all along l, and a sideways shift would
  // leave the blocks little to match.
  return 25000.0 + 9000.0 * std::sin(l * M_PI / 12.0) * std::cos(b * M_PI / 9.0) + 4000.0 * std::sin(b * M_PI / 5.0);
}

}  // namespace

TEST(OutlineOptimisation, RecoversAKnownTwoPixelShift) {
  maptest::TMapFixture f;
  TClassConfigImageMeasurement reference(_Jupiter), shifted(_Jupiter);
  maptest::FillImageSettings(reference, maptest::kJD, 150, 150, 110);
  maptest::FillImageSettings(shifted, maptest::kJD, 152, 150, 110);
  const auto ref = maptest::PaintMono(_Jupiter, reference, Textured, 300, 1000);
  const auto img = maptest::PaintMono(_Jupiter, shifted, Textured, 300, 1000);
  // The search starts from the reference's outline at x = 150, so the 152 expected below has to
  // come from the matching. The results are an absolute centre, not an offset from the start.
  const auto start = reference.GetEllipse();
  TClassEphem ephem(_Jupiter, maptest::kJD, 15, 50, _PlanetEarth, true);
  TClassMapComputation engine(f.Config(), nullptr);
  double x0 = 0, y0 = 0, r0 = 0, rot = 0;
  ASSERT_TRUE(engine.computeOptimum(*ref, *img, 20, _TransOpt, *start, ephem, 1, 1.0, x0, y0, r0, rot));
  EXPECT_NEAR(x0, 152.0, 0.25);
  EXPECT_NEAR(y0, 150.0, 0.25);

  // Nothing to match on a black pair: no fit.
  TImageMatrixMono16 black(300, 300);
  // The outputs may still hold the first fit, so only the return value tells the refusal.
  EXPECT_FALSE(engine.computeOptimum(black, black, 20, _TransOpt, *start, ephem, 1, 1.0, x0, y0, r0, rot));
}

// Finds a time at which a Galilean moon stands in front of the disc (or
// behind it), clear of every other moon and shadow.
bool FindMoon(bool inFront, double& jd, int& moon) {
  // Steps of 0.01 day are 14.4 minutes, and 4000 of them cover 40 days, more than two orbits of
  // the slowest Galilean moon.
  for (int step = 0; step < 4000; ++step) {
    jd = maptest::kJD + step * 0.01;
    TClassEphem e(_Jupiter, jd, 15, 50, _PlanetEarth, true);
    const TClassEphemeridenParameter& p = *e.mParameter;
    for (int i = 0; i < 4; ++i) {
      // A negative mZmon counts as in front. The 0.6 limit keeps the moon well inside the disc.
      if (std::hypot(p.mXmon[i], p.mYmon[i]) > 0.6 || (p.mZmon[i] < 0) != inFront) continue;
      bool clear = true;
      for (int j = 0; j < 4; ++j) {
        if (j != i && std::hypot(p.mXmon[j] - p.mXmon[i], p.mYmon[j] - p.mYmon[i]) < 0.3) clear = false;
        // Here j may equal i, so the moon's own shadow counts too: a masked shadow close to a moon
        // behind the disc could cover the very pixel the test expects unmasked.
        if (std::hypot(p.mXsg[j] - p.mXmon[i], p.mYsg[j] - p.mYmon[i]) < 0.3) clear = false;
      }
      if (clear) {
        moon = i;
        return true;
      }
    }
  }
  return false;
}

TEST(MoonMasking, MasksAMoonInFrontAndNoneBehind) {
  for (bool inFront : {true, false}) {
    double jd = 0;
    int moon = -1;
    ASSERT_TRUE(FindMoon(inFront, jd, moon));
    maptest::TMapFixture f;
    TClassConfigImageMeasurement settings(_Jupiter);
    maptest::FillImageSettings(settings, jd, 150, 150, 120);
    TClassMonoImageAndConfigImageMeasurement image(std::make_unique<TImageMatrixMono16>(300, 300), &settings,
                                                   QStringLiteral("x.ims"));
    TClassMapComputation engine(f.Config(), nullptr);
    engine.MaskMoonsAndShadowsOnImage(image, settings);
    TClassEphem e(_Jupiter, jd, 15, 50, _PlanetEarth, true);
    const TClassEphemeridenParameter& p = *e.mParameter;
    const auto ellipse = settings.GetEllipse();
    double px = 0, py = 0;
    DiskToImage(p.mXmon[moon], p.mYmon[moon], px, py, *ellipse);
    // The flag doubles as the expected mask value at the pixel nearest the moon's centre.
    EXPECT_EQ(image.GetImage()->GetIsMasked(int(std::lround(px)), int(std::lround(py))), inFront) << jd;
    if (!inFront) continue;
    // A second call masks the same pixels and clears none.
    const std::vector<uint8_t> first = image.GetImage()->mMaskMatrix;
    engine.MaskMoonsAndShadowsOnImage(image, settings);
    EXPECT_EQ(image.GetImage()->mMaskMatrix, first);
  }
}
