/*
 * Builds outlines point by point and checks what FourierT derives from them: the enclosed area,
 * the descriptors and points rebuilt from the descriptors. Points go in first, the descriptors are
 * computed once from them, and a position can then be asked for by arc length. Unusable outlines
 * and harmonic counts must be refused.
 */
#include <gtest/gtest.h>

#include "imaging/fourier.h"

#include <cmath>
#include <numbers>

TEST(Fourier, AreaOfTheListPolygon) {
  FourierT f;
  EXPECT_EQ(f.GetUmrandungsFlaeche(), -1);
  // Added clockwise on screen (y down): the list runs the other way.
  for (auto [x, y] : {std::pair{0, 0}, {0, 2}, {3, 2}, {3, 0}, {0, 0}}) ASSERT_TRUE(f.AddPointToList(x, y));
  EXPECT_DOUBLE_EQ(f.GetUmrandungsFlaeche(), 6);
  EXPECT_EQ(f.GetPunktListe().front().x, 0);
  EXPECT_EQ(f.GetPunktListe()[1].x, 3);
}

TEST(Fourier, DescriptorsOfACircleReconstructIt) {
  FourierT f;
  const double cx = 12.5, cy = -4, r = 10;
  // Index 72 repeats the start point, up to rounding, which closes the outline.
  for (int i = 0; i <= 72; ++i) {
    const double a = 2 * std::numbers::pi * i / 72;
    f.AddPointToList(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  ASSERT_TRUE(f.BerechneFourierDescriptoren(8, 0));
  EXPECT_FALSE(f.BerechneFourierDescriptoren(8, 0));  // computed once
  EXPECT_NEAR(f.FD_xs, cx, 1e-6);
  EXPECT_NEAR(f.FD_ys, cy, 1e-6);
  // The 72 chords add up to 1440 * sin(pi / 72), about 62.81, against 62.83 for the true circle.
  EXPECT_NEAR(f.FD_L, 2 * std::numbers::pi * r, 0.05);
  for (double la : {0.0, 7.0, 31.0, 50.0}) {
    FourierPointT p;
    ASSERT_TRUE(f.BerechneOrtskoordinaten(p, la));
    EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), r, 0.05) << la;
  }
}

TEST(Fourier, InvalidRequests) {
  FourierT empty;
  EXPECT_FALSE(empty.BerechneFourierDescriptoren(5, 0));
  FourierPointT p;
  EXPECT_FALSE(empty.BerechneOrtskoordinaten(p, 0));
  FourierT same;
  same.AddPointToList(1, 1);
  same.AddPointToList(1, 1);
  EXPECT_FALSE(same.BerechneFourierDescriptoren(5, 0));  // no length
  FourierT line;
  line.AddPointToList(0, 0);
  line.AddPointToList(4, 0);
  line.AddPointToList(0, 0);
  EXPECT_FALSE(line.BerechneFourierDescriptoren(0, 0));
  EXPECT_FALSE(line.BerechneFourierDescriptoren(2001, 0));
  EXPECT_TRUE(line.BerechneFourierDescriptoren(1, 1));  // one harmonic, normalised size
  const auto& d = line.GetFourierDescriptoren()[0];
  // With normalised size, the larger of the two first-harmonic amplitudes becomes 1.
  EXPECT_NEAR(std::max(std::hypot(d.reN, d.imN), std::hypot(d.reP, d.imP)), 1, 1e-12);
}
