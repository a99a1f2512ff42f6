/*
 * Checks filter, edge, binarising and contrast routines on small synthetic pictures whose results
 * can be worked out by hand or by brute force. A test builds its source pixel by pixel, runs the
 * routine and reads the returned picture back through At and Flag, or GetPoint and GetIsMasked for
 * a mono matrix. A colour pixel packs three 16-bit channels into one int64_t, so a single
 * comparison covers all three. Flags matter as well: some routines carry them over, one drops
 * them, and others use them to select pixels. A RoI is written xmin, xmax, ymin, ymax, with both
 * ends included.
 */
#include <gtest/gtest.h>

#include "imgproc/image_primitives.h"
#include "imgproc_test_util.h"

#include <algorithm>
#include <vector>

using namespace imgtest;

namespace {

std::unique_ptr<ImageT> Noise(int32_t w, int32_t h, uint64_t seed) {
  Lcg rng(seed);
  return MakeImage(w, h, [&](int32_t, int32_t) {
    // The mask keeps each draw within 16 bits, so one channel cannot spill into its neighbour in
    // the packed pixel.
    return ImageT::RGBPoint(rng.Next() & 0xFFFF, rng.Next() & 0xFFFF, rng.Next() & 0xFFFF);
  });
}

// Median or mean of a d x d window by brute force, outside the image black.
int64_t Reference(const ImageT& img, int32_t x, int32_t y, int32_t d, bool median) {
  // d has to be odd. The window runs from -h to +h, so d = 4 would gather 5 x 5 samples while the
  // mean still divided by 16.
  const int32_t h = d / 2;
  int64_t out[3];
  for (int c = 0; c < 3; ++c) {
    std::vector<int64_t> v;
    for (int32_t yy = y - h; yy <= y + h; ++yy)
      for (int32_t xx = x - h; xx <= x + h; ++xx) v.push_back((At(img, xx, yy) >> (16 * c)) & 0xFFFF);
    if (median) {
      std::sort(v.begin(), v.end());
      // With d = 3 there are nine sorted samples and index 4 is the middle one.
      out[c] = v[(v.size() - 1) / 2];
    } else {
      int64_t s = 0;
      for (auto e : v) s += e;
      // Rounding comes before the low byte is cleared: 511.6 becomes 512 and stays 512, where
      // clearing first would give 256. The divisor is d * d at the border too, since black samples
      // from outside count.
      out[c] = static_cast<int64_t>(std::nearbyint(double(s) / double(d * d))) & ~int64_t(0xFF);
    }
  }
  return ImageT::RGBPoint(out[0], out[1], out[2]);
}

}  // namespace

TEST(ImagePrimitives, MissingOrEmptySourceGivesNoImage) {
  ImageT empty;
  const RoIT roi{0, 3, 0, 3};
  // The casts give both list entries one type, without which the loop's initializer list could not
  // be deduced.
  for (const ImageT* src : {static_cast<const ImageT*>(nullptr), static_cast<const ImageT*>(&empty)}) {
    EXPECT_EQ(Binaerbild(src, 0, 10, _Rank_Value), nullptr);
    EXPECT_EQ(RemoveIsolatedPoints(src), nullptr);
    EXPECT_EQ(DetectEdgesRGB(src, roi, 10, 0, true), nullptr);
    EXPECT_EQ(SkeletonizeEdges(src, roi), nullptr);
    EXPECT_EQ(MeanFilter(src, 3, roi), nullptr);
    EXPECT_EQ(Medianbildung(src, 3, roi), nullptr);
    EXPECT_EQ(SpreadGreyValues(src, 1, 255), nullptr);
    EXPECT_EQ(StretchContrast(src, 0, 255, 10, 20), nullptr);
  }
  // Tested apart from the loop because it takes a mono matrix, not an ImageT.
  EXPECT_EQ(SobelXYMono(nullptr, roi, 0, 128), nullptr);
}

TEST(ImagePrimitives, RoIOutsideTheImageChangesNothingAndTouchesNoMemory) {
  auto img = Noise(5, 4, 7);
  // Left of the picture, beyond its lower right corner, and inverted in x. Clamping each bound by
  // itself would turn -50..-10 into column 0 and filter it, so an empty intersection has to be
  // recognised. The result is still a full copy, not null.
  for (const RoIT& roi : {RoIT{-50, -10, 0, 3}, RoIT{10, 20, 10, 20}, RoIT{3, 1, 0, 3}}) {
    auto mean = MeanFilter(img.get(), 3, roi);
    auto median = Medianbildung(img.get(), 5, roi);
    ASSERT_NE(mean, nullptr);
    ASSERT_NE(median, nullptr);
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 5; ++x) {
        EXPECT_EQ(At(*mean, x, y), At(*img, x, y));
        EXPECT_EQ(At(*median, x, y), At(*img, x, y));
      }
  }
}

TEST(ImagePrimitives, BinaerbildBoundsAndChannels) {
  auto img = MakeImage(4, 1, [](int32_t x, int32_t) { return ImageT::RGBPoint(1000 * x, 30000, 0); });
  // Red runs 0, 1000, 2000, 3000 while green and blue stay constant. Both bounds are inclusive,
  // and lo above hi selects nothing. The _Rank_Value row fits the mean of the channels in whole
  // numbers: 30000 / 3 = 10000 and 31000 / 3 = 10333 are in, 32000 / 3 = 10666 is out.
  // _RGB_Channels selects no pixel even with the full range.
  struct Case {
    int64_t lo, hi;
    ChannelT ch;
    const char* expected;
  } cases[] = {{0, 65535, _Red_Channel, "1111"},   {10, 5, _Red_Channel, "0000"},
               {1000, 2000, _Red_Channel, "0110"}, {30000, 30000, _Green_Channel, "1111"},
               {1, 65535, _Blue_Channel, "0000"},  {10000, 10333, _Rank_Value, "1100"},
               {0, 65535, _RGB_Channels, "0000"}};
  for (const auto& c : cases) {
    auto bin = Binaerbild(img.get(), c.lo, c.hi, c.ch);
    ASSERT_NE(bin, nullptr);
    std::string got;
    for (int32_t x = 0; x < 4; ++x) {
      const int64_t p = At(*bin, x, 0);
      EXPECT_TRUE(p == 0 || p == Grey(65535));
      got += p ? '1' : '0';
    }
    EXPECT_EQ(got, c.expected) << c.lo << ".." << c.hi;
  }
}

TEST(ImagePrimitives, RemoveIsolatedPointsKeepsEdgeNeighboursOnly) {
  // Row 0: a lone pixel; rows 2-3: a diagonal pair; row 5: an edge-adjacent pair.
  auto img = MakeImage(6, 6, [](int32_t x, int32_t y) {
    const bool set = (x == 0 && y == 0) || (x == 2 && y == 2) || (x == 3 && y == 3) || (y == 5 && (x == 4 || x == 5));
    return set ? ImageT::RGBPoint(7, 8, 9) : int64_t{0};
  });
  SetFlag(*img, 4, 5, true);
  auto out = RemoveIsolatedPoints(img.get());
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(At(*out, 0, 0), 0);
  EXPECT_EQ(At(*out, 2, 2), 0);
  EXPECT_EQ(At(*out, 3, 3), 0);
  EXPECT_EQ(At(*out, 4, 5), ImageT::RGBPoint(7, 8, 9));
  EXPECT_EQ(At(*out, 5, 5), ImageT::RGBPoint(7, 8, 9));
  EXPECT_FALSE(Flag(*out, 4, 5));  // flags are not carried over
}

TEST(ImagePrimitives, MedianMatchesSortedWindowForEveryWindowSize) {
  auto img = Noise(23, 17, 42);
  SetFlag(*img, 5, 5, true);
  const RoIT roi{2, 20, 1, 15};
  // w is the size asked for and d the size expected to be used: even sizes go up to the next odd
  // one, and 30 is capped at 21.
  struct Case {
    int32_t w, d;
  } cases[] = {{2, 3}, {3, 3}, {4, 5}, {5, 5}, {7, 7}, {30, 21}};
  for (const auto& c : cases) {
    auto out = Medianbildung(img.get(), c.w, roi);
    ASSERT_NE(out, nullptr);
    for (int32_t y = 0; y < 17; ++y)
      for (int32_t x = 0; x < 23; ++x) {
        // Pixels outside the RoI must come back unchanged, yet windows inside it read beyond the
        // RoI and, for the larger sizes, beyond the picture.
        const bool in = x >= roi.xmin && x <= roi.xmax && y >= roi.ymin && y <= roi.ymax;
        ASSERT_EQ(At(*out, x, y), in ? Reference(*img, x, y, c.d, true) : At(*img, x, y))
            << "window " << c.w << " at " << x << "," << y;
      }
    EXPECT_TRUE(Flag(*out, 5, 5));
  }
  // Sizes 0 and 1 leave the picture as it is. Row 3 lies within the RoI, so a filter that ran
  // anyway would show.
  for (int w : {0, 1}) {
    auto copy = Medianbildung(img.get(), w, roi);
    for (int32_t x = 0; x < 23; ++x) EXPECT_EQ(At(*copy, x, 3), At(*img, x, 3));
  }
}

TEST(ImagePrimitives, MedianRemovesASaltPixel) {
  auto img = MakeImage(9, 9, [](int32_t x, int32_t y) { return Grey(x == 4 && y == 4 ? 65535 : 20000); });
  auto out = Medianbildung(img.get(), 3, RoIT{1, 7, 1, 7});
  EXPECT_EQ(At(*out, 4, 4), Grey(20000));
}

TEST(ImagePrimitives, MeanMatchesWindowSumsAndKeepsOutsideOfRoI) {
  auto img = Noise(19, 13, 3);
  // The RoI touches the left and bottom edges, so even the 3 x 3 window reaches outside the
  // picture there.
  const RoIT roi{0, 15, 2, 12};
  struct Case {
    int32_t w, d;
  } cases[] = {{3, 3}, {4, 5}, {5, 5}, {9, 9}};
  for (const auto& c : cases) {
    auto out = MeanFilter(img.get(), c.w, roi);
    ASSERT_NE(out, nullptr);
    for (int32_t y = 0; y < 13; ++y)
      for (int32_t x = 0; x < 19; ++x) {
        const bool in = x >= roi.xmin && x <= roi.xmax && y >= roi.ymin && y <= roi.ymax;
        ASSERT_EQ(At(*out, x, y), in ? Reference(*img, x, y, c.d, false) : At(*img, x, y))
            << "window " << c.w << " at " << x << "," << y;
      }
  }
}

TEST(ImagePrimitives, MeanOfConstantImageIsExactInsideAndDarkerAtTheBorder) {
  // 25600 is 100 * 256, so clearing the low byte of the mean loses nothing in the interior.
  auto img = MakeImage(12, 12, [](int32_t, int32_t) { return Grey(25600); });
  auto out = MeanFilter(img.get(), 3, RoIT{0, 11, 0, 11});
  EXPECT_EQ(At(*out, 5, 5), Grey(25600));
  EXPECT_EQ(At(*out, 0, 5), Grey(16896));  // 6/9 of 25600 = 17066.7 -> 17067, low byte cleared
  // Only 4 of 9 samples lie inside at the corner: 11377.8 rounds to 11378 and ends as 11264.
  EXPECT_LT(At(*out, 0, 0) & 0xFFFF, 25600);
}

TEST(ImagePrimitives, DetectEdgesOnFlatAreaAndOffset) {
  auto img = MakeImage(8, 8, [](int32_t, int32_t) { return Grey(30000); });
  const RoIT roi{0, 7, 0, 7};
  auto plain = DetectEdgesRGB(img.get(), roi, 10, 0, true);
  EXPECT_EQ(At(*plain, 4, 4), 0);
  EXPECT_EQ(At(*plain, 0, 4), 0);  // the black outside gives a negative sum, clamped
  SetFlag(*img, 3, 3, true);
  // With the last argument false only flagged pixels get a result. The flat area adds nothing, so
  // what remains is the offset, 100 * 255 = 25500.
  auto offset = DetectEdgesRGB(img.get(), roi, 10, 100, false);
  EXPECT_EQ(At(*offset, 3, 3), Grey(25500));
  EXPECT_EQ(At(*offset, 4, 4), 0);  // not flagged
}

TEST(ImagePrimitives, SkeletonOfBandsAndSquare) {
  const RoIT roi{0, 29, 0, 29};
  // The source is a temporary that dies at the end of the statement, so the returned picture must
  // own its pixels. Each band is three pixels thick, and its middle line must survive at full
  // length.
  auto hband = SkeletonizeEdges(WhiteRect(30, 30, 5, 24, 10, 12).get(), roi);
  auto vband = SkeletonizeEdges(WhiteRect(30, 30, 10, 12, 5, 24).get(), roi);
  auto square = SkeletonizeEdges(WhiteRect(30, 30, 10, 12, 10, 12).get(), roi);
  for (int32_t i = 0; i < 30; ++i) {
    EXPECT_EQ(At(*hband, i, 11) != 0, i >= 5 && i <= 24) << i;
    EXPECT_EQ(At(*hband, i, 10), 0);
    EXPECT_EQ(At(*vband, 11, i) != 0, i >= 5 && i <= 24) << i;
    EXPECT_EQ(At(*vband, 10, i), 0);
  }
  int set = 0;
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 30; ++x) set += At(*square, x, y) != 0;
  EXPECT_EQ(set, 3);  // the column pass's middle row
  EXPECT_NE(At(*square, 11, 11), 0);
}

TEST(ImagePrimitives, SobelOffsetThresholdAndMask) {
  TImageMatrixMono16 m(10, 10);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) m.SetPoint(x, y, x < 5 ? 1000 : 1100);
  m.SetIsMasked(2, 2, true);
  // The offset is scaled by 255, so a flat area reads 128 * 255 = 32640. The masked pixel gets
  // this value as well and keeps its mask.
  auto out = SobelXYMono(&m, RoIT{1, 8, 1, 8}, 0, 128);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->GetPoint(2, 2), 32640);
  EXPECT_TRUE(out->GetIsMasked(2, 2));
  EXPECT_EQ(out->GetPoint(5, 5), 32640 + 400);         // step of 100 seen by 1+2+1
  EXPECT_EQ(out->GetPoint(0, 0), 0);                   // outside the RoI
  // The threshold is scaled by 255 too: 2 * 255 = 510 exceeds the step's response of 400.
  auto cut = SobelXYMono(&m, RoIT{1, 8, 1, 8}, 2, 0);  // below 510 becomes 0
  EXPECT_EQ(cut->GetPoint(5, 5), 0);
}

TEST(ImagePrimitives, SpreadMapsTwoEqualLevelsOntoTheLimits) {
  // Levels are counted in steps of 256. The lower one present, 40, goes to limit 1 and the upper
  // one, 90, to 255.
  auto img = MakeImage(4, 2, [](int32_t x, int32_t) { return Grey(x < 2 ? 40 * 256 : 90 * 256); });
  for (int32_t x = 0; x < 4; ++x) SetFlag(*img, x, 0, true);
  auto out = SpreadGreyValues(img.get(), 1, 255);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(At(*out, 0, 0), Grey(1 * 256));
  EXPECT_EQ(At(*out, 3, 0), Grey(255 * 256));
  EXPECT_TRUE(Flag(*out, 0, 0));
  // Row 1 was never flagged, so it comes out black although its source values equal those of row
  // 0.
  EXPECT_EQ(At(*out, 0, 1), 0);
  EXPECT_FALSE(Flag(*out, 0, 1));
}

TEST(ImagePrimitives, ContrastRangeClipsTheTails) {
  // 100 pixels, levels 10..109 one each; q = 0.8 clips 10 at each end.
  auto img = MakeImage(100, 1, [](int32_t x, int32_t) { return Grey((10 + x) * 256); });
  int32_t L = 0, U = 255, r = 0, s = 0;
  // Levels 10..19 and 100..109 are cut off, which leaves 20..99.
  GetContrastRange(img.get(), L, U, r, s, 0.8f);
  EXPECT_EQ(r, 20);
  EXPECT_EQ(s, 99);
  L = 50, U = 40;  // invalid limits become 0..255
  GetContrastRange(img.get(), L, U, r, s, 1.0f);
  EXPECT_EQ(L, 0);
  EXPECT_EQ(U, 255);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(s, 109);
  ImageT black;
  black.CreateImage(3, 3);
  L = 0, U = 255;
  GetContrastRange(&black, L, U, r, s, 1.0f);
  // The range must not collapse even for a black picture, because StretchContrast gives no image
  // when its two source limits are equal.
  EXPECT_LT(r, s);
  EXPECT_GE(r, 0);
}

TEST(ImagePrimitives, StretchMapsTheRangeLinearly) {
  // Limits here are plain pixel values, not steps of 256: 150 maps to (150 - 100) * 1000 / 100 =
  // 500.
  auto img = MakeImage(3, 1, [](int32_t x, int32_t) { return Grey(int64_t{100} + 50 * x); });
  auto out = StretchContrast(img.get(), 0, 1000, 100, 200);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(At(*out, 0, 0), Grey(0));
  EXPECT_EQ(At(*out, 1, 0), Grey(500));
  EXPECT_EQ(At(*out, 2, 0), Grey(1000));
  // An empty target range is refused, and so is an empty source range in the next call.
  EXPECT_EQ(StretchContrast(img.get(), 5, 5, 0, 1), nullptr);
  EXPECT_EQ(StretchContrast(img.get(), 0, 1, 3, 3), nullptr);
}

TEST(ImagePrimitives, OnePixelImage) {
  auto img = MakeImage(1, 1, [](int32_t, int32_t) { return Grey(40000); });
  const RoIT roi{0, 0, 0, 0};
  // The 5 x 5 window is far larger than the picture, which must still yield a result.
  EXPECT_NE(Medianbildung(img.get(), 5, roi), nullptr);
  EXPECT_NE(MeanFilter(img.get(), 5, roi), nullptr);
  EXPECT_NE(SkeletonizeEdges(img.get(), roi), nullptr);
  EXPECT_EQ(At(*Medianbildung(img.get(), 3, roi), 0, 0), 0);  // 8 of 9 samples are outside, black
}
