// The limb part of a region's contour and the plausibility of an outline
// fitted to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "imgproc/image_primitives.h"
#include "imgproc/limb_contour.h"
#include "imgproc/region_labelling.h"
#include "imgproc_test_util.h"

namespace {

using imgtest::Grey;
using imgtest::MakeImage;

// A white disc of radius r about (cx, cy), pixel centres at whole numbers.
std::unique_ptr<ImageT> Disc(int32_t w, int32_t h, double cx, double cy, double r) {
  return MakeImage(w, h,
                   [=](int32_t x, int32_t y) { return std::hypot(x - cx, y - cy) <= r ? Grey(65535) : int64_t{0}; });
}

// The labelled picture and its largest bright region.
struct Labelled {
  std::unique_ptr<ImageT> regions;
  RegionenT* disc = nullptr;
  explicit Labelled(const ImageT& binary) {
    regions = CreateRegionImage(&binary, RoIT{0, binary.Spalten - 1, 0, binary.Zeilen - 1}, _Rank_Value, 0, 0, false,
                                _SchwerpunktUngewichtet, nullptr, nullptr);
    for (int32_t i = 0; regions && i < regions->RegionenAnz; ++i) {
      RegionenT* r = (*regions->Regionenparameter)[size_t(i)].get();
      if (r->hs > 0 && (disc == nullptr || r->f > disc->f)) disc = r;
    }
  }
};

// An outline by its centre, semi-axes and rotation (a circle when b is 0).
struct Shape {
  double x0, y0, a, b = 0, phiDeg = 0;
};

void Fill(EllipseT& e, const Shape& s) {
  e.mX0 = s.x0, e.mY0 = s.y0, e.mA = s.a, e.mB = s.b > 0 ? s.b : s.a, e.mPhiRad = s.phiDeg * std::numbers::pi / 180;
}

TEST(LimbContour, AreaInThePictureCountsPixelCentresInsideTheOutline) {
  struct Case {
    const char* name;
    Shape shape;
    int32_t w, h;
    double expected, tolerance;
  } cases[] = {
      {"whole circle", Shape{100, 100, 50}, 200, 200, std::numbers::pi * 2500, 40},
      {"half cut by the left edge", Shape{0, 100, 50}, 200, 200, std::numbers::pi * 2500 / 2, 60},
      {"turned ellipse", Shape{100, 100, 60, 30, 35}, 200, 200, std::numbers::pi * 1800, 40},
      {"outside the picture", Shape{-100, 100, 50}, 200, 200, 0, 0},
      {"degenerate: two rows", Shape{100, 100, 132873, 0.75}, 200, 200, 400, 0},
  };
  for (const Case& c : cases) {
    EllipseT e;
    Fill(e, c.shape);
    EXPECT_NEAR(EllipseAreaInPicture(e, c.w, c.h), c.expected, c.tolerance) << c.name;
  }
  // Counting is exact against a pixel-by-pixel count.
  EllipseT e;
  Fill(e, Shape{37.3, 52.8, 41.7, 29.1, -20});
  int count = 0;
  const double s = std::sin(e.mPhiRad), co = std::cos(e.mPhiRad);
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 80; ++x) {
      const double dx = x + 0.5 - e.mX0, dy = y + 0.5 - e.mY0;
      const double u = dx * co + dy * s, v = -dx * s + dy * co;
      if (u * u / (e.mA * e.mA) + v * v / (e.mB * e.mB) <= 1) ++count;
    }
  EXPECT_EQ(EllipseAreaInPicture(e, 80, 90), count);
}

TEST(LimbContour, PointsOnThePictureBorderAreNoLimb) {
  auto image = Disc(200, 160, 40, 80, 60);  // cut by the left edge
  Labelled l(*image);
  ASSERT_NE(l.disc, nullptr);
  ASSERT_TRUE(TouchesPictureBorder(*l.disc, 200, 160));
  const auto all = l.disc->FD->GetPunktListe();
  const auto limb = LimbPoints(*l.disc, 200, 160);
  int onEdge = 0;
  for (const auto& p : all) onEdge += p.x == 0;
  EXPECT_GT(onEdge, 50);
  EXPECT_EQ(limb.size(), all.size() - size_t(onEdge));
  for (const auto& p : limb) EXPECT_NEAR(std::hypot(p.x - 40, p.y - 80), 59.5, 1.0);
  KeepLimbContour(*l.disc, 200, 160);
  const auto kept = l.disc->FD->GetPunktListe();
  ASSERT_EQ(kept.size(), limb.size());
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_TRUE(kept[i].x == limb[i].x && kept[i].y == limb[i].y) << i;
}

TEST(LimbContour, ALongContourIsThinnedEvenlyToWhatTheConicFitTakes) {
  RegionenT r;
  const int n = 40000;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * i / n;
    r.FD->AddPointToList(std::round(5000 + 3200 * std::cos(t)), std::round(5000 + 3200 * std::sin(t)));
  }
  const auto all = r.FD->GetPunktListe();
  const auto limb = LimbPoints(r, 10000, 10000);
  ASSERT_EQ(limb.size(), size_t(kMaxLimbPoints));
  EXPECT_EQ(limb.front().x, all.front().x);
  // Evenly: every point is one of every two or three of the contour.
  for (size_t i = 0; i < limb.size(); ++i) {
    const auto& p = all[i * n / kMaxLimbPoints];
    ASSERT_TRUE(p.x == limb[i].x && p.y == limb[i].y) << i;
  }
}

TEST(LimbContour, ACutDiscIsTakenOnlyWhenItsLimbIsACleanArc) {
  {
    auto image = Disc(200, 160, 30, 80, 60);  // a third of the radius beyond the edge
    Labelled l(*image);
    EXPECT_TRUE(IsCutDiscRegion(*l.disc, 200, 160));
  }
  {  // a whole disc is not a cut one: the usual test takes it
    auto image = Disc(200, 160, 100, 80, 60);
    Labelled l(*image);
    EXPECT_FALSE(IsCutDiscRegion(*l.disc, 200, 160));
  }
  {  // a disc merged with a bright band along the top: no clean arc
    auto image = MakeImage(200, 160, [](int32_t x, int32_t y) {
      return (std::hypot(x - 60, y - 70) <= 55 || y < 20 + x / 10) ? Grey(65535) : int64_t{0};
    });
    Labelled l(*image);
    EXPECT_FALSE(IsCutDiscRegion(*l.disc, 200, 160));
  }
  {  // a rectangle at the edge
    auto image = imgtest::WhiteRect(200, 160, 0, 60, 30, 120);
    Labelled l(*image);
    EXPECT_FALSE(IsCutDiscRegion(*l.disc, 200, 160));
  }
}

// An outline, whether it is plausible, and else the reason given.
struct OutlineCase {
  const char* name;
  Shape shape;
  bool plausible;
  TStringID reason;
};

TEST(LimbContour, APlausibleOutlineAgreesWithItsRegionAndTheBody) {
  auto image = Disc(200, 160, 100, 80, 60);
  Labelled l(*image);
  ASSERT_NE(l.disc, nullptr);
  const double sun = SmallestOutlineAxisRatio(_Sun, -1), jupiter = SmallestOutlineAxisRatio(_Jupiter, -1);
  EXPECT_NEAR(sun, 0.85, 1e-12);
  EXPECT_LT(jupiter, sun);
  EXPECT_NEAR(SmallestOutlineAxisRatio(_Sun, 1.25), 0.68, 1e-12);
  const OutlineCase cases[] = {
      {"the disc", Shape{100.5, 80.5, 60}, true, _OrbelOutlineArea},
      {"a line along the top row", Shape{100, 0.5, 132873, 0.75}, false, _OrbelOutlineAxes},
      {"too flat for the Sun", Shape{100.5, 80.5, 62, 50}, false, _OrbelOutlineAxes},
      {"not finite", Shape{NAN, 80, 60}, false, _OrbelOutlineAxes},
      {"centre far beyond the picture", Shape{900, 80, 60}, false, _OrbelOutlineCentre},
      {"beside the region", Shape{30, 20, 15}, false, _OrbelOutlineCentre},
      {"twice as large", Shape{100.5, 80.5, 85}, false, _OrbelOutlineArea},
  };
  for (const OutlineCase& c : cases) {
    EllipseT e;
    Fill(e, c.shape);
    TStringID reason = _OrbelError;
    EXPECT_EQ(IsPlausibleLimbOutline(e, *l.disc, 200, 160, sun, reason), c.plausible) << c.name;
    if (!c.plausible) {
      EXPECT_EQ(reason, c.reason) << c.name;
    }
  }
}

TEST(LimbContour, TheCorrectedOutlineStaysNearTheLimbEllipse) {
  EllipseT limb;
  Fill(limb, Shape{100, 80, 60, 56});
  const OutlineCase cases[] = {
      {"phase-corrected", Shape{101.5, 80, 61.5, 57.5}, true, _OrbelOutlineAxes},
      {"grown by half", Shape{100, 80, 90, 84}, false, _OrbelOutlineArea},
      {"moved off", Shape{130, 80, 60, 56}, false, _OrbelOutlineCentre},
      {"collapsed", Shape{100, 80, 60, 0.5}, false, _OrbelOutlineAxes},
  };
  for (const OutlineCase& c : cases) {
    EllipseT e;
    Fill(e, c.shape);
    TStringID reason = _OrbelError;
    EXPECT_EQ(IsPlausibleFinalOutline(e, limb, SmallestOutlineAxisRatio(_Jupiter, -1), reason), c.plausible) << c.name;
    if (!c.plausible) {
      EXPECT_EQ(reason, c.reason) << c.name;
    }
  }
}

// A disc darkened towards its limb (brightness as mu^1.3) and dimmed linearly
// towards one side, as processing leaves it: the sky's threshold, one for the
// whole picture, is crossed further inside the limb on the dim side, and an
// outline through those crossings lies 3.1 px off towards the bright side on
// a disc of radius 160 dimmed to 0.4 (1.3 px where dimmed to 0.6). Scaled by
// the disc's brightness along each ray, the threshold is crossed nearly alike
// all round: 0.23 and 0.12 px, and the same outline where nothing is dimmed.
TEST(LimbContour, TheThresholdFollowsTheDiscsBrightnessAroundTheLimb) {
  constexpr double kSky = 1000, kDisc = 50000, kThreshold = kSky + 0.1 * kDisc;
  constexpr double cx = 200.3, cy = 199.6, R = 160;
  struct Case {
    double dimLeast, dimDeg;
  } const cases[] = {{1, 0}, {0.4, 0}, {0.4, 135}, {0.6, 250}};
  for (const Case& c : cases) {
    const double ux = std::cos(c.dimDeg * std::numbers::pi / 180), uy = std::sin(c.dimDeg * std::numbers::pi / 180);
    const auto image = MakeImage(400, 400, [&](int32_t x, int32_t y) {
      double sum = 0;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          const double dx = x + (i - 1) / 3.0 - cx, dy = y + (j - 1) / 3.0 - cy, rr = (dx * dx + dy * dy) / (R * R);
          const double along = std::clamp((dx * ux + dy * uy) / R, -1.0, 1.0);
          if (rr < 1) sum += std::pow(1 - rr, 0.65) * (c.dimLeast + (1 - c.dimLeast) * (1 - along) / 2);
        }
      return Grey(int64_t(std::nearbyint(kSky + kDisc * sum / 9)));
    });
    // Handed the outline as a threshold's contour leaves it, smaller and
    // towards the bright side.
    EllipseT e;
    Fill(e, Shape{cx + 0.5 - 3 * ux, cy + 0.5 - 3 * uy, R - 6});
    ASSERT_TRUE(MoveOutlineToLocalThreshold(*image, _Green_Channel, kThreshold, kSky, e)) << c.dimLeast;
    EXPECT_LE(std::hypot(e.mX0 - cx - 0.5, e.mY0 - cy - 0.5), c.dimLeast < 0.5 ? 0.3 : 0.15)
        << c.dimLeast << " at " << c.dimDeg;
    // The crossing lies 2.4 px inside the limb where the disc is undimmed.
    EXPECT_NEAR(e.mA, R - 2.5, 0.3) << c.dimLeast << " at " << c.dimDeg;
    EXPECT_NEAR(e.mB, e.mA, 0.2) << c.dimLeast << " at " << c.dimDeg;
  }
}

}  // namespace
