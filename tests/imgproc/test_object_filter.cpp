/*
 * Builds filter kernels of the different kinds, checks their size, sign and sums, and runs them
 * over drawn images. FilterT::Create turns a parameter set into a kernel or returns null,
 * Bild_Filtern gives the response image of a kernel, and FilterObjectClass goes from the
 * parameters to the list of regions in one call. Expected values come from the geometry of the
 * kernel, and the spots have the radius of its positive core so that the peak has to lie at their
 * centre.
 */
#include <gtest/gtest.h>

#include "imgproc/object_filter.h"
#include "imgproc/write_out.h"
#include "imgproc_test_util.h"

#include <cmath>

using imgtest::At;
using imgtest::Grey;
using imgtest::MakeImage;

namespace {

// Only counts, because the tests ask whether a failure was reported exactly once.
struct RecordingSink : TWriteOutBase {
  int errors = 0;
  void WriteError(const QString&, const QString&) override { ++errors; }
};

// For the ovals and bars here p1 and p2 are the half sizes of the positive core, and ug times
// these is the reach of the whole kernel: 5 with ug 2 reaches 10 pixels.
FilterparameterT Params(FKernT kind, double p1, double p2, double p3, double p4, double ug, double pb) {
  FilterparameterT p;
  p.FilterTyp = kind;
  p.p1 = p1, p.p2 = p2, p.p3 = p3, p.p4 = p4, p.UG = ug, p.PB = pb;
  return p;
}

// Adds up the weights by sign over the whole kernel. Zero weights go to the negative sum, where
// they change nothing.
void Sums(const FilterT& f, double& positive, double& negative) {
  positive = negative = 0;
  for (int j = f.ymin; j <= f.ymax; ++j)
    for (int i = f.xmin; i <= f.xmax; ++i) (f.F(i, j) > 0 ? positive : negative) += f.F(i, j);
}

TEST(ObjectFilter, OvalKernelShapeAndNormalisation) {
  auto f = FilterT::Create(Params(_OVALF, 5, 5, 0, 0, 2, 1), 1.0, nullptr, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->xmin, -10);
  EXPECT_EQ(f->xmax, 10);
  EXPECT_EQ(f->ymin, -10);
  EXPECT_EQ(f->ymax, 10);
  // The core reaches to radius 5, so (3,3) at 4.2 is positive. The negative ring goes on to 10,
  // that radius included, and the corners of the square beyond it are 0.
  EXPECT_GT(f->F(0, 0), 0);
  EXPECT_GT(f->F(3, 3), 0);
  EXPECT_LT(f->F(7, 0), 0);
  EXPECT_LT(f->F(0, -10), 0);
  EXPECT_EQ(f->F(8, 7), 0);  // radius 10.6
  double positive, negative;
  Sums(*f, positive, negative);
  EXPECT_NEAR(positive, 1.0, 1e-5);
  // The negative weights add up to four times the positive ones, so the weighted sum over an even
  // bright area is below zero. The bar and projection kernels below have -1 instead.
  EXPECT_NEAR(negative, -4.0, 1e-5);
}

TEST(ObjectFilter, RingHasAHoleAndBarTurnsWithItsAngle) {
  auto ring = FilterT::Create(Params(_RINGF, 5, 5, 2, 0, 2, 1), 1.0, nullptr, nullptr);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->F(0, 0), 0);
  // The hole has radius 2: (1,1) at 1.4 lies in it, (2,1) at 2.2 is already on the ring.
  EXPECT_EQ(ring->F(1, 1), 0);
  EXPECT_GT(ring->F(2, 1), 0);
  auto bar0 = FilterT::Create(Params(_BARF, 6, 3, 0, 0, 2, 1), 1.0, nullptr, nullptr);
  auto bar90 = FilterT::Create(Params(_BARF, 6, 3, 90, 0, 2, 1), 1.0, nullptr, nullptr);
  ASSERT_NE(bar0, nullptr);
  ASSERT_NE(bar90, nullptr);
  EXPECT_EQ(bar0->xmax, 12);
  EXPECT_EQ(bar0->ymax, 6);
  int positives = 0;
  // Only the square that both bars cover is compared. bar0 reaches just 6 in y, so a larger i
  // would read outside it.
  for (int j = -6; j <= 6; ++j) {
    for (int i = -6; i <= 6; ++i) {
      SCOPED_TRACE(testing::Message() << i << "," << j);
      // A quarter turn takes (i, j) to (-j, i). Only the signs are compared, and weights under
      // 1e-7 count as 0, since the turned angle brings in rounding.
      const float turned = bar0->F(-j, i);
      EXPECT_EQ(bar90->F(i, j) > 1e-7f, turned > 1e-7f);
      EXPECT_EQ(bar90->F(i, j) < -1e-7f, turned < -1e-7f);
      positives += bar90->F(i, j) > 0;
    }
  }
  // Without this, two kernels of nothing but zeros would pass the loop.
  EXPECT_GT(positives, 0);
  double positive, negative;
  Sums(*bar0, positive, negative);
  EXPECT_NEAR(negative, -1.0, 1e-5);
}

// An oversize kernel of any kind is an error for the caller, never the end of the program.
TEST(ObjectFilter, OversizeKernelsAreReportedErrors) {
  // It is the reach that is too large, not only the size: 31 with ug 2 reaches 62, as bad as 61
  // with ug 1. A size that is not a number is refused in the same way.
  const FilterparameterT cases[] = {Params(_SPTNF, 40, 5, 0, 0, 2, 1),          Params(_OVALF, 5, 40, 0, 0, 2, 1),
                                    Params(_RINGF, 61, 5, 2, 0, 1, 1),          Params(_PROJF, 10, 8, 200, 30, 2, 1),
                                    Params(_BARF, 70, 3, 0, 0, 1, 1),           Params(_BARNF, 5, 31, 0, 0, 2, 1),
                                    Params(_OVALF, std::nan(""), 5, 0, 0, 2, 1)};
  for (const FilterparameterT& p : cases) {
    SCOPED_TRACE(int(p.FilterTyp));
    RecordingSink sink;
    EXPECT_EQ(FilterT::Create(p, 1.0, &sink, nullptr), nullptr);
    EXPECT_EQ(sink.errors, 1);
  }
  std::unique_ptr<ImageT> regions;
  auto img = MakeImage(20, 20, [](int32_t, int32_t) { return Grey(100 << 8); });
  RecordingSink sink;
  // The same failure seen from the outer call: it returns false and the error is not reported a
  // second time on the way up.
  EXPECT_FALSE(FilterObjectClass(img.get(), regions, _Rank_Value, RoIT{0, 19, 0, 19}, cases[0], 1.0, _Hell,
                                 _Vollstaendig, 0, 0, _SchwerpunktUngewichtet, QStringLiteral("OVAL"), &sink, nullptr));
  EXPECT_EQ(sink.errors, 1);
}

TEST(ObjectFilter, ProjectionKernelHasItsWriteOffsetAndUnitWeights) {
  auto f = FilterT::Create(Params(_PROJF, 30, 4, 10, 20, 2, 1), 1.0, nullptr, nullptr);
  ASSERT_NE(f, nullptr);
  // Both signs add up to 1, so an even area cancels out. The result is written at an offset from
  // the kernel's origin: in its last row, and not to the right of the middle.
  EXPECT_TRUE(f->GleicheVolumen);
  EXPECT_EQ(f->y_auf, f->ymax);
  EXPECT_LE(f->x_auf, 0);
  double positive, negative;
  Sums(*f, positive, negative);
  EXPECT_NEAR(positive, 1.0, 1e-5);
  EXPECT_NEAR(negative, -1.0, 1e-5);
  // A projection angle too steep for its width falls back to 40 degrees.
  auto steep = FilterT::Create(Params(_PROJF, 80, 4, 10, 20, 2, 1), 1.0, nullptr, nullptr);
  ASSERT_NE(steep, nullptr);
  // Parameter() gives the values the filter works with, which can differ from those handed in: 80
  // became 40.
  EXPECT_EQ(steep->Parameter().p1, 40);
}

TEST(ObjectFilter, FlatImageGivesNoResponseAndSpotPeaksAtItsCentre) {
  auto f = FilterT::Create(Params(_OVALF, 3, 3, 0, 0, 2, 1), 1.0, nullptr, nullptr);
  ASSERT_NE(f, nullptr);
  // The kernel reaches 3 * 2 = 6 pixels but the margin is only 5, so at the edge of the region it
  // hangs over the image border by one pixel. This must give no response either.
  const RoIT roi{5, 34, 5, 34};
  auto flat = MakeImage(40, 40, [](int32_t, int32_t) { return Grey(120 << 8); });
  auto response = f->Bild_Filtern(flat.get(), roi, _Rank_Value, _Hell, _Vollstaendig, 0, 0);
  ASSERT_NE(response, nullptr);
  // The whole image is checked, so pixels outside the region have to be 0 as well.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(ImageT::RedValue(At(*response, x, y)), 0) << x << "," << y;
  auto spot =
      MakeImage(40, 40, [](int32_t x, int32_t y) { return Grey((std::hypot(x - 20, y - 18) <= 3 ? 200 : 60) << 8); });
  response = f->Bild_Filtern(spot.get(), roi, _Rank_Value, _Hell, _Vollstaendig, 0, 0);
  // Starting at -1 lets the first pixel count even when it is 0. Of equal values the first one
  // found is kept.
  int64_t best = -1;
  int bx = 0, by = 0;
  for (int y = roi.ymin; y <= roi.ymax; ++y)
    for (int x = roi.xmin; x <= roi.xmax; ++x)
      if (ImageT::RedValue(At(*response, x, y)) > best) best = ImageT::RedValue(At(*response, x, y)), bx = x, by = y;
  EXPECT_EQ(bx, 20);
  EXPECT_EQ(by, 18);
  EXPECT_GT(best, 0);
  EXPECT_EQ(best % 255, 0);  // levels are stored times 255
  // Dark filtering of the same bright spot finds nothing there.
  response = f->Bild_Filtern(spot.get(), roi, _Rank_Value, _Dunkel, _Vollstaendig, 0, 0);
  EXPECT_EQ(ImageT::RedValue(At(*response, 20, 18)), 0);
  std::unique_ptr<ImageT> regions;
  ASSERT_TRUE(FilterObjectClass(spot.get(), regions, _Rank_Value, roi, Params(_OVALF, 3, 3, 0, 0, 2, 1), 1.0, _Hell,
                                _Vollstaendig, 0, 0, _SchwerpunktMaximum, QStringLiteral("OVAL"), nullptr, nullptr));
  ASSERT_NE(regions, nullptr);
  bool found = false;
  // Other regions may be found too; one with its centre within half a pixel of the spot is enough.
  for (int i = 0; i < regions->RegionenAnz; ++i) {
    const RegionenT& r = *(*regions->Regionenparameter)[size_t(i)];
    if (r.hs > 0 && std::fabs(r.xs - 20) < 0.5 && std::fabs(r.ys - 18) < 0.5) found = true;
  }
  EXPECT_TRUE(found);
}

TEST(ObjectFilter, BestChannelPrefersTheLaterOfEqualChannels) {
  auto f = FilterT::Create(Params(_OVALF, 3, 3, 0, 0, 2, 1), 1.0, nullptr, nullptr);
  ASSERT_NE(f, nullptr);
  auto spot = MakeImage(30, 30, [](int32_t x, int32_t y) {
    const int64_t v = (std::hypot(x - 15, y - 15) <= 3 ? 200 : 50) << 8;
    // Red and green are the same and blue is empty, so the choice between red and green is a tie.
    return ImageT::RGBPoint(v, v, 0);
  });
  auto response = f->Bild_Filtern(spot.get(), RoIT{10, 20, 10, 20}, _Best_Channel, _Hell, _Vollstaendig, 0, 0);
  ASSERT_NE(response, nullptr);
  int64_t p;
  uint16_t weight;
  response->GetRGBPointWithWeight(15, 15, p, weight);
  EXPECT_GT(ImageT::RedValue(p), 0);
  // The low byte of the weight holds the channel chosen for the pixel. Green comes after red and
  // wins the tie; with red and blue only, red wins because blue has no spot.
  EXPECT_EQ(weight & 0xFF, _Green_Channel);
  response = f->Bild_Filtern(spot.get(), RoIT{10, 20, 10, 20}, _RB_Channels, _Hell, _Vollstaendig, 0, 0);
  response->GetRGBPointWithWeight(15, 15, p, weight);
  EXPECT_EQ(weight & 0xFF, _Red_Channel);
}

}  // namespace
