/*
 * Checks the 256-level histogram of 16-bit pictures: plain and smoothed counting, the peak and the
 * occupied range, and the drawn picture. A pixel's level is the upper byte of its 16-bit value,
 * and the region of interest counts columns and rows from 1. Counting comes first, because the
 * peak, the range and the bars are read from its results. An object that has not counted keeps a
 * peak of -1, which differs from the 0 left by a count that found nothing.
 */
#include <gtest/gtest.h>

#include "imaging/image_loading.h"
#include "imgproc/histogram.h"
#include "imgproc_test_util.h"

#include <cmath>

using namespace imgtest;

TEST(Histogramm, OneBasedRoICountsEveryPixelOnce) {
  auto img = MakeImage(4, 3, [](int32_t x, int32_t) { return Grey(x * 256 + 300); });
  HistogrammT h;
  h.BerechneHistogramm(img.get(), RoIT{1, 4, 1, 3}, _Rank_Value);
  // The columns hold 300, 556, 812 and 1068, which shifted right by 8 give levels 1 to 4, each
  // filled by the three rows.
  for (int level = 1; level <= 4; ++level) EXPECT_EQ(h.H[size_t(level)], 3) << level;
  EXPECT_EQ(h.H[0], 0);
  EXPECT_EQ(h.IndexMin, 1);
  EXPECT_EQ(h.IndexMax, 4);
  EXPECT_EQ(h.HmaxIndex, 1);  // first of equal maxima
  EXPECT_EQ(h.Hmax, 3);
}

TEST(Histogramm, ZeroBasedRoIReadsOneBlackRowAndColumnOutside) {
  auto img = MakeImage(4, 3, [](int32_t, int32_t) { return Grey(5000); });
  HistogrammT h;
  h.BerechneHistogramm(img.get(), RoIT{0, 3, 0, 2}, _Rank_Value);
  // The region still spans 4 * 3 = 12 positions but is shifted by one: 3 in the outer column plus
  // 4 in the outer row, less the shared corner, are 6 black ones, and 6 real pixels remain.
  EXPECT_EQ(h.H[0], 4 + 3 - 1);  // column -1 and row -1
  EXPECT_EQ(h.H[5000 >> 8], 3 * 2);
}

TEST(Histogramm, ChannelsAndUniformImage) {
  auto img = MakeImage(5, 5, [](int32_t, int32_t) { return ImageT::RGBPoint(0x1000, 0x2000, 0x3000); });
  struct Case {
    ChannelT channel;
    int level;
  } cases[] = {{_Red_Channel, 0x10}, {_Green_Channel, 0x20}, {_Blue_Channel, 0x30}, {_Rank_Value, 0x20}};
  for (const auto& c : cases) {
    HistogrammT h;
    h.BerechneHistogramm(img.get(), RoIT{1, 5, 1, 5}, c.channel);
    EXPECT_EQ(h.IndexMin, c.level);
    EXPECT_EQ(h.IndexMax, c.level);
    EXPECT_EQ(h.HmaxIndex, c.level);
    EXPECT_EQ(h.Hmax, 25);
  }
  HistogrammT none;
  none.BerechneHistogramm(img.get(), RoIT{1, 5, 1, 5}, _RGB_Channels);
  EXPECT_EQ(none.Hmax, 0);  // nothing counted, range kept inside the table
  EXPECT_EQ(none.IndexMin, 0);
  EXPECT_EQ(none.IndexMax, 255);
}

TEST(Histogramm, SmoothingSpreadsALevelOverFifteenEachSide) {
  auto img = MakeImage(10, 10, [](int32_t, int32_t) { return Grey(100 * 256); });
  HistogrammT h;
  h.BerechneGeglaettetesHistogramm(img.get(), RoIT{1, 10, 1, 10}, 15, _Rank_Value);
  EXPECT_EQ(h.IndexMin, 85);
  EXPECT_EQ(h.IndexMax, 115);
  EXPECT_EQ(h.HmaxIndex, 100);
  EXPECT_NEAR(h.H[85], h.H[115], 1e-12);
  // The normaliser counts the centre weight twice, so the smoothed total is a
  // little below the pixel count: 100 (S - g0) / S.
  double s = 0;
  // The term for i = 0 enters twice like the others, although the centre level exists once. S is
  // about 1351, so the smoothed total is about 92.6 instead of 100.
  for (int i = 0; i <= 15; ++i) s += 2 * 100 * std::exp(-i * i / 50.0);
  double total = 0;
  for (double v : h.H) total += v;
  EXPECT_NEAR(total, 100 * (s - 100) / s, 1e-9);
}

TEST(Histogramm, BadWidthOrMissingImageLeavesItUnchanged) {
  auto img = MakeImage(3, 3, [](int32_t, int32_t) { return Grey(9000); });
  for (int weite : {0, 255, -3}) {
    // A fresh object for each width, so the values checked are those set at construction.
    HistogrammT h;
    h.BerechneGeglaettetesHistogramm(img.get(), RoIT{1, 3, 1, 3}, weite, _Rank_Value);
    EXPECT_EQ(h.Hmax, -1);
    EXPECT_EQ(h.HmaxIndex, -1);
    EXPECT_EQ(h.IndexMin, 0);
    EXPECT_EQ(h.IndexMax, 255);
  }
  HistogrammT h;
  h.BerechneHistogramm(nullptr, RoIT{1, 3, 1, 3}, _Rank_Value);
  EXPECT_EQ(h.Hmax, -1);
  EXPECT_EQ(h.GetHistogrammValue(-1), 0);
  EXPECT_EQ(h.GetHistogrammValue(256), 0);
}

// The picture of a histogram: bars scaled to the peak (256 pixels), the
// threshold marker over the whole height, white elsewhere; shown in the
// registered viewer under its caption.
TEST(Histogramm, DrawShowsBarsScaledToThePeakAndTheThresholdLine) {
  // Levels 10 (8 pixels), 20 (4 pixels) and 30 (1 pixel).
  auto img = MakeImage(13, 1, [](int32_t x, int32_t) { return Grey((x < 8 ? 10 : x < 12 ? 20 : 30) << 8); });
  HistogrammT h;
  const QImage before = h.Bitmap(40);
  EXPECT_EQ(before.pixel(10, 255), qRgb(255, 255, 255));  // nothing counted yet: no bars
  h.BerechneHistogramm(img.get(), RoIT{1, 13, 1, 1}, _Rank_Value);
  const QImage b = h.Bitmap(40);
  ASSERT_EQ(b.size(), QSize(256, 256));
  const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), white = qRgb(255, 255, 255);
  struct Bar {
    int level, height;
  } bars[] = {{10, 256}, {20, 128}, {30, 32}, {11, 0}};
  for (const Bar& bar : bars) {
    // Row 0 is at the top, so a bar of height h fills rows 256 - h to 255 and the row above it is
    // white. The two conditions skip rows 256 and -1, which do not exist. Heights are 256 * count
    // / 8, so 4 pixels give 128.
    if (bar.height > 0) EXPECT_EQ(b.pixel(bar.level, 256 - bar.height), red) << bar.level;
    if (bar.height < 256) EXPECT_EQ(b.pixel(bar.level, 255 - bar.height), white) << bar.level;
  }
  EXPECT_EQ(b.pixel(40, 0), green);
  EXPECT_EQ(b.pixel(40, 255), green);
  EXPECT_EQ(b.pixel(41, 255), white);
  QStringList captions;
  SetImageViewOpener([&](const QImage& bitmap, const QString& caption) {
    captions << caption;
    EXPECT_EQ(bitmap, b);
  });
  h.Draw(40, QStringLiteral("Schwelle"));
  // The viewer callback refers to local variables of this test and must be removed before they go
  // out of scope.
  SetImageViewOpener({});
  EXPECT_EQ(captions, QStringList{QStringLiteral("Schwelle")});
}
