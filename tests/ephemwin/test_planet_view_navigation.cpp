/*
 * Checks the arithmetic for zooming, dragging, scrolling and animating the planet view without
 * opening a window. The functions write new values into reference arguments, so each check starts
 * from known numbers and often feeds one result into the next call. View offsets are counted in
 * planet radii, not pixels.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/planet.h"
#include "ephemwin/ephemeris_animation.h"
#include "ephemwin/planet_view_navigation.h"
#include "numerics/image_orientation.h"

namespace {

TEST(PlanetViewNavigation, ZoomStepsStopAtTheBodysLimits) {
  double zoom = 54;
  // One step is a factor of 1.5, so 54 becomes 81 and stepping out leads back to 54. False means
  // that the zoom was already at or past its limit.
  EXPECT_TRUE(ZoomInStep(_Jupiter, zoom));
  EXPECT_DOUBLE_EQ(zoom, 81);  // stored beyond the limit; the drawing limits it to 55
  EXPECT_FALSE(ZoomInStep(_Jupiter, zoom));
  EXPECT_TRUE(ZoomOutStep(_Jupiter, zoom));
  EXPECT_DOUBLE_EQ(zoom, 54);
  EXPECT_TRUE(ZoomToMax(_Sun, zoom));
  EXPECT_DOUBLE_EQ(zoom, 200);
  EXPECT_FALSE(ZoomToMax(_Sun, zoom));
  EXPECT_TRUE(ZoomToMin(_Neptune, zoom));
  EXPECT_DOUBLE_EQ(zoom, 0.0006);
  EXPECT_FALSE(ZoomOutStep(_Neptune, zoom));
}

TEST(PlanetViewNavigation, OrientationPicturesSwapForBackwardRotation) {
  struct Case {
    int orientation, body, index;
  };
  // Forward rotation numbers _SR, _SV, _NR, _NV as 0 to 3. Backward rotation swaps 0 with 1 and 2
  // with 3; _IR on Mars shares index 0 with _SR.
  const Case cases[] = {{_SR, _Mars, 0},   {_SV, _Mars, 1},  {_NR, _Mars, 2},  {_NV, _Mars, 3}, {_SR, _Venus, 1},
                        {_SV, _Uranus, 0}, {_NR, _Pluto, 3}, {_NV, _Venus, 2}, {_IR, _Mars, 0}};
  for (const Case& c : cases) EXPECT_EQ(OrientationImageIndex(c.orientation, c.body), c.index);
}

TEST(PlanetViewNavigation, DragIsTurnedOnlyInTheEquatorialAndHorizontalViews) {
  const TViewGeometry g{200, 150, 100, 1, 1};
  double xab = 0, yab = 0;
  DragView(g, 0, 30, 60, 300, 150, 200, 150, xab, yab);  // 100 px to the left
  // 100 pixels at radius 100 make one radius; view 0 ignores the angles 30 and 60.
  EXPECT_DOUBLE_EQ(xab, -1.0);
  EXPECT_DOUBLE_EQ(yab, 0.0);
  xab = yab = 0;
  // View 1 turns by the first angle: 90 degrees carry the -1 in x over to +1 in y. View 2 below
  // uses the second angle.
  DragView(g, 1, 90, 0, 300, 150, 200, 150, xab, yab);
  EXPECT_NEAR(xab, 0.0, 1e-12);
  EXPECT_NEAR(yab, 1.0, 1e-12);
  xab = yab = 0;
  DragView(TViewGeometry{200, 150, 100, -1, 1}, 2, 0, 90, 300, 150, 200, 150, xab, yab);  // mirrored: sine flips
  EXPECT_NEAR(xab, 0.0, 1e-12);
  EXPECT_NEAR(yab, -1.0, 1e-12);
  // Keys are never turned.
  xab = yab = 0;
  ArrowKeyMove(0, true, g, xab, yab);
  ArrowKeyMove(2, false, g, xab, yab);
  EXPECT_DOUBLE_EQ(xab, 1.0);
  EXPECT_DOUBLE_EQ(yab, -0.2);
  // Dragging over the full 300 pixels multiplies the zoom by e, so 2 becomes about 5.44.
  EXPECT_NEAR(DragZoom(2.0, 300, 0, 300), 2.0 * std::exp(1.0), 1e-12);
}

TEST(PlanetViewNavigation, ScrollBarsStandForTheCurrentOffsets) {
  // Picture 400 x 300, radius 100, view moved by (+0.5, -0.25) radii on Mars.
  const TViewGeometry g{200 + 50, 150 + 25, 100, 1, 1};
  TScrollRange h, v;
  ScrollRanges(_Mars, 0, g, 400, 300, h, v);
  EXPECT_EQ(h.maximum, 2 * 440 * 100 + 400);
  EXPECT_EQ(h.page, 400);
  EXPECT_EQ(h.smallStep, 40);
  // Starting at 9 shows that the offsets are replaced, not added to.
  double xab = 9, yab = 9;
  OffsetsFromScrollBars(h, v, 400, 300, g, 0, 0, 0, xab, yab);
  // One pixel is 1/100 radius, so 0.011 leaves room for rounding to a whole scroll position.
  EXPECT_NEAR(xab, 0.5, 0.011);
  EXPECT_NEAR(yab, -0.25, 0.011);
}

TEST(EphemerisAnimation, ModesStepTheirIntervalOrFollowTheClock) {
  EXPECT_EQ(AnimationIntervalMs(_ForwardHigh), 40);
  EXPECT_EQ(AnimationIntervalMs(_BackLo), 40);
  EXPECT_EQ(AnimationIntervalMs(_RealTime), 6000);
  EXPECT_EQ(AnimationIntervalMs(_NoAnimation), 0);
  double next = 0;
  ASSERT_TRUE(AnimationNextJD(_BackHigh, true, 2460000.5, 0, next));
  EXPECT_DOUBLE_EQ(next, 2460000.5 - 1.0 / 144.0);
  ASSERT_TRUE(AnimationNextJD(_ForwardLo, true, 2460000.5, 0, next));
  EXPECT_DOUBLE_EQ(next, 2460000.5 + 1.0 / 1440.0);
  // Real time takes the clock value, even with the flag false and a current date of 0.
  ASSERT_TRUE(AnimationNextJD(_RealTime, false, 0, 2461000.25, next));
  EXPECT_DOUBLE_EQ(next, 2461000.25);
  EXPECT_FALSE(AnimationNextJD(_ForwardHigh, false, 2460000.5, 0, next));
  EXPECT_FALSE(AnimationNextJD(_NoAnimation, true, 2460000.5, 0, next));
}

}  // namespace
