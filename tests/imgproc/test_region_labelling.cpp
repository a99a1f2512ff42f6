/*
 * Labels small drawn pictures and checks the region records that come back: area, perimeter, box,
 * centroid, contour and contrast. Most tests pass a picture through Label, which covers the whole
 * of it with zero tolerances, then read a record by number; colour tests call CreateRegionImage
 * directly to choose the tolerances. Where a record is read by a fixed number, 0 is the region of
 * the top left pixel, so a shape drawn on black away from that corner is region 1.
 */
#include <gtest/gtest.h>

#include "imgproc/region_labelling.h"
#include "imgproc/write_out.h"
#include "imgproc_test_util.h"

#include <cmath>
#include <vector>

using namespace imgtest;

namespace {

// Keeps error messages in a list, so a test can count them without a window; the other sink calls
// stay as in the base class.
class RecordingSink : public TWriteOutBase {
 public:
  void WriteError(const QString& caption, const QString& message) override {
    errors.push_back(caption + "|" + message);
  }
  std::vector<QString> errors;
};

// The rectangle's bounds are inclusive, columns first and then rows, hence the last index and not
// the size.
std::unique_ptr<ImageT> Label(const ImageT& img, bool diagonal = false, WichtungsT weighting = _SchwerpunktUngewichtet,
                              TWriteOutBase* sink = nullptr) {
  return CreateRegionImage(&img, RoIT{0, img.Spalten - 1, 0, img.Zeilen - 1}, _Rank_Value, 0, 0, diagonal, weighting,
                           sink, nullptr);
}

// Does no range check: i must lie below RegionenAnz. The reference points into the region image's
// own list, so the image has to outlive it.
const RegionenT& Region(const ImageT& regions, int i) { return *(*regions.Regionenparameter)[size_t(i)]; }

// The list holds the newest contour point first; reading it backwards gives the order of tracing.
std::vector<FourierPointT> AdditionOrder(const RegionenT& r) {
  auto list = r.FD->GetPunktListe();
  return {list.rbegin(), list.rend()};
}

}  // namespace

TEST(RegionLabelling, SquareOnBlackGivesBackgroundAndSquare) {
  auto img = WhiteRect(12, 10, 3, 7, 2, 5);  // 5 x 4
  auto regions = Label(*img);
  ASSERT_NE(regions, nullptr);
  ASSERT_EQ(regions->RegionenAnz, 2);
  const RegionenT& bg = Region(*regions, 0);
  const RegionenT& sq = Region(*regions, 1);
  EXPECT_EQ(bg.f, 120 - 20);
  EXPECT_EQ(bg.hs, 0);
  EXPECT_EQ(sq.f, 20);
  // Perimeter counts outer pixel sides, 18 here. Boundary pixels are 4 fewer, 14, because a corner
  // pixel has two outer sides but counts once.
  EXPECT_EQ(sq.u, 2 * (5 + 4));
  EXPECT_EQ(sq.nr, 2 * (5 + 4) - 4);
  EXPECT_EQ(sq.xmin, 3);
  EXPECT_EQ(sq.xmax, 7);
  EXPECT_EQ(sq.ymin, 2);
  EXPECT_EQ(sq.ymax, 5);
  EXPECT_FLOAT_EQ(sq.xs, 5);
  EXPECT_FLOAT_EQ(sq.ys, 3.5);
  EXPECT_FLOAT_EQ(sq.hs, 65535);
  EXPECT_EQ(sq.nd, sq.u);  // every side borders the darker background
  EXPECT_EQ(sq.nw, 0);
  EXPECT_DOUBLE_EQ(sq.xk, -1000);
  // Region image: numbers and boundary flags.
  EXPECT_EQ(At(*regions, 5, 3), 1);
  EXPECT_FALSE(Flag(*regions, 5, 3));
  EXPECT_TRUE(Flag(*regions, 3, 2));
  EXPECT_EQ(At(*regions, 0, 0), 0);
}

TEST(RegionLabelling, ContourOfA3x3SquareIsNinePointsAroundArea4) {
  auto img = WhiteRect(9, 9, 3, 5, 3, 5);
  auto regions = Label(*img);
  ASSERT_NE(regions, nullptr);
  const RegionenT& sq = Region(*regions, 1);
  // Eight border pixels plus the start point again to close the contour. The line runs through
  // pixel centres, so it encloses 2 x 2 = 4 and not the 9 pixels of the square.
  ASSERT_EQ(sq.nAU, 9);
  EXPECT_DOUBLE_EQ(sq.fAU, 4);
  // Down the left side, along the bottom, up the right side and back along the top, with y growing
  // downwards.
  const std::vector<std::pair<int, int>> expected = {{3, 3}, {3, 4}, {3, 5}, {4, 5}, {5, 5},
                                                     {5, 4}, {5, 3}, {4, 3}, {3, 3}};
  const auto points = AdditionOrder(sq);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(points[i].x, expected[i].first) << i;
    EXPECT_EQ(points[i].y, expected[i].second) << i;
  }
}

TEST(RegionLabelling, SinglePixelAndThinLineAreNotTraced) {
  struct Case {
    int32_t x1;
    int32_t f, u;
  } cases[] = {{4, 1, 4}, {10, 7, 2 * 7 + 2}};
  for (const auto& c : cases) {
    auto img = WhiteRect(15, 5, 4, c.x1, 2, 2);
    auto regions = Label(*img);
    ASSERT_NE(regions, nullptr);
    const RegionenT& r = Region(*regions, 1);
    EXPECT_EQ(r.f, c.f);
    EXPECT_EQ(r.u, c.u);
    // In a shape one pixel high every pixel is a boundary pixel, so the count equals the area.
    EXPECT_EQ(r.nr, c.f);
    EXPECT_EQ(r.nAU, 0);
    EXPECT_EQ(r.fAU, 0);
  }
}

TEST(RegionLabelling, UShapeArmsMergeIntoOneRegion) {
  // Two arms met first as separate regions, joined by the bottom.
  auto img = MakeImage(10, 8, [](int32_t x, int32_t y) {
    const bool set = ((x == 2 || x == 3 || x == 6 || x == 7) && y >= 1 && y <= 6) || (y == 6 && x >= 2 && x <= 7);
    return set ? Grey(65535) : int64_t{0};
  });
  auto regions = Label(*img);
  ASSERT_NE(regions, nullptr);
  // Background outside, the U, and the pocket inside the U joins the background.
  ASSERT_EQ(regions->RegionenAnz, 2);
  // Four columns of six rows make 24; the bottom bar adds only columns 4 and 5, as its other
  // pixels belong to the arms.
  EXPECT_EQ(Region(*regions, 1).f, 4 * 6 + 2);
}

TEST(RegionLabelling, BackgroundContourStaysInsideTheImage) {
  auto img = WhiteRect(8, 8, 2, 5, 2, 5);
  RecordingSink sink;
  auto regions = Label(*img, false, _SchwerpunktUngewichtet, &sink);
  ASSERT_NE(regions, nullptr);
  const RegionenT& bg = Region(*regions, 0);
  EXPECT_GT(bg.nAU, 1);
  // The background touches all four picture edges, so a contour walked one step too far would show
  // as -1 or 8.
  for (const auto& p : bg.FD->GetPunktListe()) {
    EXPECT_GE(p.x, 0);
    EXPECT_GE(p.y, 0);
    EXPECT_LT(p.x, 8);
    EXPECT_LT(p.y, 8);
  }
  EXPECT_TRUE(sink.errors.empty());
}

TEST(RegionLabelling, CentroidWeightings) {
  // Two pixels of different brightness side by side, on black.
  auto img = MakeImage(6, 3, [](int32_t x, int32_t y) {
    if (y != 1) return int64_t{0};
    return x == 2 ? Grey(30000) : x == 3 ? Grey(32001) : int64_t{0};
  });
  // The weight is the grey value plus 1: (2 * 30001 + 3 * 32002) / 62003 is about 2.516, slightly
  // right of the plain mean 2.5. The maximum rule takes the column of the brighter pixel, 3.
  struct Case {
    WichtungsT w;
    float xs;
  } cases[] = {{_SchwerpunktUngewichtet, 2.5f},
               {_SchwerpunktGewichtet, (2 * 30001.0f + 3 * 32002.0f) / 62003.0f},
               {_SchwerpunktMaximum, 3.0f}};
  for (const auto& c : cases) {
    // Colour labelling by the rank value: one region of the two pixels.
    auto regions =
        CreateRegionImage(img.get(), RoIT{0, 5, 0, 2}, _Rank_Value, 5000, 5000, false, c.w, nullptr, nullptr);
    ASSERT_NE(regions, nullptr);
    int found = 0;
    // Looks the region up by its box, so the test does not depend on its number. The tolerance of
    // 5000 spans the 2001 between the two pixels but not the step down to black.
    for (int i = 0; i < regions->RegionenAnz; ++i) {
      const RegionenT& r = Region(*regions, i);
      if (r.xmin == 2 && r.xmax == 3) {
        EXPECT_NEAR(r.xs, c.xs, 1e-4);
        ++found;
      }
    }
    EXPECT_EQ(found, 1);
  }
}

TEST(RegionLabelling, TooManyRegionsFailsWithAMessage) {
  // A checkerboard of isolated white pixels: 128 x 260 / 2 > 16001 regions.
  auto img = MakeImage(128, 260, [](int32_t x, int32_t y) { return (x + y) % 2 ? Grey(65535) : int64_t{0}; });
  RecordingSink sink;
  // Diagonal joining has to be off here: the white pixels touch only at corners and would
  // otherwise merge into one region.
  EXPECT_EQ(Label(*img, false, _SchwerpunktUngewichtet, &sink), nullptr);
  ASSERT_EQ(sink.errors.size(), 1u);
}

TEST(RegionLabelling, DegenerateInputs) {
  EXPECT_EQ(
      CreateRegionImage(nullptr, RoIT{0, 1, 0, 1}, _Rank_Value, 0, 0, false, _SchwerpunktUngewichtet, nullptr, nullptr),
      nullptr);
  auto img = WhiteRect(4, 4, 1, 2, 1, 2);
  // The rectangle lies wholly outside the 4 x 4 picture, which gives null just as a missing
  // picture does.
  EXPECT_EQ(CreateRegionImage(img.get(), RoIT{10, 20, 10, 20}, _Rank_Value, 0, 0, false, _SchwerpunktUngewichtet,
                              nullptr, nullptr),
            nullptr);
  auto one = WhiteRect(1, 1, 0, 0, 0, 0);
  auto regions = Label(*one);
  ASSERT_NE(regions, nullptr);
  // With no black around it the single white pixel is itself region 0; no empty background record
  // is added.
  EXPECT_EQ(regions->RegionenAnz, 1);
  EXPECT_EQ(Region(*regions, 0).f, 1);
  ImageT black;
  black.CreateImage(5, 5);
  auto dark = Label(black);
  ASSERT_NE(dark, nullptr);
  EXPECT_EQ(dark->RegionenAnz, 1);
  EXPECT_EQ(Region(*dark, 0).hs, 0);
}

TEST(RegionLabelling, ColourLabellingSeparatesLevelsAndRecordsContrast) {
  // Left half dark grey, right half light grey.
  auto img = MakeImage(10, 4, [](int32_t x, int32_t) { return Grey(x < 5 ? 10000 : 40000); });
  // Both tolerances are far below the step of 30000 between the halves, so the halves stay apart.
  auto regions = CreateRegionImage(img.get(), RoIT{0, 9, 0, 3}, _Rank_Value, 1000, 800, true, _SchwerpunktUngewichtet,
                                   nullptr, nullptr);
  ASSERT_NE(regions, nullptr);
  ASSERT_EQ(regions->RegionenAnz, 2);
  const RegionenT& dark = Region(*regions, 0);
  const RegionenT& light = Region(*regions, 1);
  EXPECT_FLOAT_EQ(dark.hs, 10000);
  EXPECT_FLOAT_EQ(light.hs, 40000);
  // The dark half counts its border sides towards brighter neighbours in nw, the light half those
  // towards darker ones in nd. The sum skd holds neighbour minus own level, so its mean per side
  // is 10000 - 40000 = -30000.
  EXPECT_GT(dark.nw, 0);
  EXPECT_GT(light.nd, 0);
  EXPECT_NEAR(light.skd / light.nd, -30000, 1e-6);
}

TEST(RegionLabelling, LargeUniformRegionsStayWhole) {
  // Running means must not drift away from the region's one colour.
  for (int64_t grey : {int64_t{65535}, int64_t{40001}}) {
    auto img = MakeImage(150, 140, [&](int32_t x, int32_t y) {
      return (x >= 5 && x < 145 && y >= 5 && y < 135) ? Grey(grey) : int64_t{0};
    });
    // At 0 no difference is tolerated, so even a small rounding error in the mean would split the
    // rectangle.
    for (float s : {0.0f, 100.0f}) {
      auto regions = CreateRegionImage(img.get(), RoIT{0, 149, 0, 139}, _Rank_Value, s, s, false,
                                       _SchwerpunktUngewichtet, nullptr, nullptr);
      ASSERT_NE(regions, nullptr);
      EXPECT_EQ(regions->RegionenAnz, 2) << grey << " " << s;
    }
  }
}

// Boxes start from the type's limits: a region beyond column 10,000 of a wide
// picture gets its true box and extents.
TEST(RegionLabelling, ARegionFarOutInAWidePictureGetsItsTrueBox) {
  auto img = WhiteRect(10060, 12, 10010, 10040, 3, 8);
  auto regions = Label(*img);
  ASSERT_NE(regions, nullptr);
  ASSERT_EQ(regions->RegionenAnz, 2);
  const RegionenT& square = Region(*regions, 1);
  EXPECT_EQ(square.xmin, 10010);
  EXPECT_EQ(square.xmax, 10040);
  EXPECT_EQ(square.ymin, 3);
  EXPECT_EQ(square.ymax, 8);
  // pmin is the smallest x + y, 10010 + 3, and mmax the largest x - y, 10040 - 3.
  EXPECT_EQ(square.pmin, 10013);
  EXPECT_EQ(square.mmax, 10037);
  EXPECT_FLOAT_EQ(square.x0, 10025);
}
