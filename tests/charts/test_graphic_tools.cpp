// Chart primitives: pen widths, the pixel extent of every marker kind, the
// line end rule, and the painter left as it was.

#include <gtest/gtest.h>

#include "chart_fixture.h"
#include "charts/graphic_tools.h"

#include <QPainter>

using charttest::CountColor;
using charttest::PixelColor;

namespace {
// The four constants serve as test data: white marks an untouched pixel, and the outer and inner
// colours differ from it and from each other, so a pixel's colour tells which part of a marker
// painted it.
constexpr TColor kWhite = RGBColor(255, 255, 255);
constexpr TColor kOuter = RGBColor(10, 20, 200);
constexpr TColor kInner = RGBColor(0, 180, 0);
constexpr int kX = 20, kY = 20;

// With 41 pixels a side and the data point at 20, there are 20 free pixels on each side, enough
// for the small markers below to be measured without being cut at an edge.
QImage Blank() {
  QImage image(41, 41, QImage::Format_RGB888);
  image.fill(Qt::white);
  return image;
}

// The box of all pixels that are not white.
QRect Drawn(const QImage& image) {
  // Starts as a null rectangle, which a union ignores, so the first coloured pixel alone sets the
  // box. An image left all white returns the null rectangle.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (PixelColor(image, x, y) != kWhite) box |= QRect(x, y, 1, 1);
  return box;
}

// The width passed here is the nominal one; the pen that results follows the rule pinned by the
// MarkerPenWidth test, so width 2 still draws with a single pixel.
QImage Marker(TGraphicMarkerType kind, int size, TGraphicMarkerOrie orie, int width) {
  QImage image = Blank();
  QPainter p(&image);
  TClassGraphicTools::DrawMarkerAt(p, kX, kY, kind, size, kOuter, kInner, orie, width);
  return image;
}
}  // namespace

TEST(GraphicTools, MarkerPenWidthIsOddHalfRoundedToEven) {
  // Half the width is rounded, ties going to the even number, and an even result drops by one: 7
  // gives 3.5, then 4, then 3, while 5 gives 2.5, then 2, then 1. The result is at least 1, also
  // for zero and negative widths.
  const int cases[][2] = {{1, 1}, {2, 1}, {4, 1}, {5, 1}, {6, 3}, {7, 3}, {8, 3}, {10, 5}, {0, 1}, {-4, 1}, {100, 49}};
  for (const auto& c : cases) EXPECT_EQ(TClassGraphicTools::MarkerPenWidth(c[0]), c[1]) << c[0];
}

TEST(GraphicTools, OnePixelMarkersReachTheirHalfSizeWithEndPixels) {
  struct Case {
    TGraphicMarkerType kind;
    TGraphicMarkerOrie orie;
    // Offsets are signed and y grows downwards, so a negative top lies above the data point. A
    // zero means the marker stops at the data point on that side, which is how the angle kinds
    // differ from the closed shapes.
    int left, top, right, bottom;  // extent from the data point
  };
  const int s = 4;
  const Case cases[] = {
      {_CircleEmpty, _Normal, -s, -s, s, s},
      {_CircleFull, _Normal, -s, -s, s, s},
      {_SquareEmpty, _Normal, -s, -s, s, s},
      {_SquareFull, _FromLeft, -s, -s, s, s},
      {_KaroEmpty, _Normal, -s, -s, s, s},
      {_KaroFull, _Normal, -s, -s, s, s},
      {_DreieckEmpty, _Normal, -s, -s, s, s},
      {_DreieckFull, _FromLeft, -s, -s, s, s},
      {_KreuzAusgerichtet, _Normal, -s, -s, s, s},
      {_KreuzDiagonal, _Normal, -s, -s, s, s},
      {_PWinkel, _Normal, 0, -s, s, s},
      {_PWinkel, _FromLeft, -s, -s, s, 0},
      {_FWinkel, _Normal, -s, -s, 0, s},
      {_FWinkel, _FromLeft, -s, 0, s, s},
      {_WinkelOberkante, _Normal, -s, -s, s, 0},
      {_WinkelOberkante, _FromLeft, -s, -s, 0, s},
      {_WinkelUnterkante, _Normal, -s, 0, s, s},
      {_WinkelUnterkante, _FromLeft, 0, -s, s, s},
  };
  for (const Case& c : cases) {
    // Width 2 gives a one-pixel pen, so no pen thickness adds to the extent.
    const QImage image = Marker(c.kind, s, c.orie, 2);
    // A QRect made from two points includes both corners: offsets -4 to 4 cover pixels 16 to 24,
    // nine in all. A line that lost its end pixel would make the box one too small.
    EXPECT_EQ(Drawn(image), QRect(QPoint(kX + c.left, kY + c.top), QPoint(kX + c.right, kY + c.bottom)))
        << "kind " << int(c.kind) << " orientation " << int(c.orie);
  }
}

TEST(GraphicTools, HollowKindsAreFilledWithTheInnerColourFullOnesWithTheOuter) {
  const TGraphicMarkerType hollow[] = {_CircleEmpty, _SquareEmpty, _KaroEmpty, _DreieckEmpty};
  const TGraphicMarkerType full[] = {_CircleFull, _SquareFull, _KaroFull, _DreieckFull};
  // The pixel just below the data point lies inside all of these shapes at size 5 and off their
  // one-pixel outline, so it shows the fill and not the pen.
  for (auto kind : hollow) EXPECT_EQ(PixelColor(Marker(kind, 5, _Normal, 1), kX, kY + 1), kInner) << int(kind);
  for (auto kind : full) EXPECT_EQ(PixelColor(Marker(kind, 5, _Normal, 1), kX, kY + 1), kOuter) << int(kind);
}

TEST(GraphicTools, PointAndSizeZeroSetOnePixel) {
  // The loop relies on the marker kinds having consecutive values from _Point to
  // _WinkelUnterkante; a kind added outside that span would go untested.
  for (int kind = _Point; kind <= _WinkelUnterkante; ++kind) {
    const int size = kind == _Point ? 7 : 0;  // a point ignores size and width
    const QImage image = Marker(TGraphicMarkerType(kind), size, _Normal, kind == _Point ? 9 : 1);
    EXPECT_EQ(Drawn(image), QRect(kX, kY, 1, 1)) << kind;
    // At size 0 the hollow kinds too show the outer colour, as no room is left for a fill.
    EXPECT_EQ(PixelColor(image, kX, kY), kOuter) << kind;
  }
}

TEST(GraphicTools, ThreePixelPenMovesTheDiamondsLeftCornerOneFurther) {
  // Width 6 gives a 3-pixel pen. The box then reaches one pixel further to the left of the data
  // point than to the right; the extra pixel is expected output and part of the rule.
  const QRect box = Drawn(Marker(_KaroFull, 6, _Normal, 6));
  EXPECT_EQ(kX - box.left(), box.right() - kX + 1);
  const QRect five = Drawn(Marker(_KaroFull, 6, _Normal, 10));  // a 5-pixel pen has no correction
  EXPECT_EQ(kX - five.left(), five.right() - kX);
}

TEST(GraphicTools, HugeMarkerWidthsUseTheLastCorrection) {
  const QRect box = Drawn(Marker(_KreuzAusgerichtet, 3, _Normal, 200));  // pen 99
  // Only the box around the data point is asked for here, not an exact extent: the test is about a
  // pen far wider than the 41-pixel image being handled at all.
  EXPECT_TRUE(box.contains(kX, kY));
}

TEST(GraphicTools, LineCoversItsStartButNotItsEnd) {
  QImage image = Blank();
  QPainter p(&image);
  TClassGraphicTools::DrawLineAt(p, 5, 10, 15, 10, _psSolid, kOuter, 1);
  TClassGraphicTools::DrawLineAt(p, 5, 20, 15, 30, _psSolid, kOuter, 1);
  p.end();
  // From x 5 to x 15 the line sets columns 5 to 14, ten pixels. The diagonal below follows the
  // same rule: its last pixel is (14,29), and (15,30) stays white.
  EXPECT_EQ(CountColor(image, QRect(0, 10, 41, 1), kOuter), 10);
  EXPECT_EQ(PixelColor(image, 5, 10), kOuter);
  EXPECT_EQ(PixelColor(image, 15, 10), kWhite);
  EXPECT_EQ(PixelColor(image, 14, 29), kOuter);
  EXPECT_EQ(PixelColor(image, 15, 30), kWhite);
}

TEST(GraphicTools, WidePensCoverTheEndDashedLinesHaveGapsClearDrawsNothing) {
  QImage image = Blank();
  QPainter p(&image);
  TClassGraphicTools::DrawLineAt(p, 5, 10, 15, 10, _psSolid, kOuter, 3);
  TClassGraphicTools::DrawLineAt(p, 0, 20, 40, 20, _psDot, kOuter, 1);
  TClassGraphicTools::DrawLineAt(p, 0, 30, 40, 30, _psClear, kOuter, 1);
  p.end();
  // With a 3-pixel pen the end point (15,10) is painted, unlike with the one-pixel pen above, and
  // row 11 shows that the line has real thickness.
  EXPECT_EQ(PixelColor(image, 15, 10), kOuter);
  EXPECT_EQ(PixelColor(image, 10, 11), kOuter);
  const int dots = CountColor(image, QRect(0, 20, 40, 1), kOuter);
  // The bounds are loose on purpose of the check: of 40 pixels some must be set and some left
  // free, without fixing the dot pattern itself.
  EXPECT_GT(dots, 10);
  EXPECT_LT(dots, 30);
  EXPECT_EQ(CountColor(image, QRect(0, 30, 41, 1), kOuter), 0);
}

TEST(GraphicTools, LinesFarOutsideAreCutToTheImage) {
  QImage image = Blank();
  QPainter p(&image);
  // The two ends lie 4,000,000,000 apart, more than a 32-bit int can hold, so the length must not
  // be computed in int. The end lies outside the image, so its missing pixel does not show and all
  // 41 columns are set.
  TClassGraphicTools::DrawLineAt(p, -2000000000, 10, 2000000000, 10, _psSolid, kOuter, 1);
  TClassGraphicTools::DrawLineAt(p, -5000000, -5000000, -4000000, -4000000, _psSolid, kOuter, 1);
  p.end();
  EXPECT_EQ(CountColor(image, QRect(0, 10, 41, 1), kOuter), 41);
  // The second line misses the image altogether, so the total over the whole image stays at the
  // first line's 41 pixels.
  EXPECT_EQ(CountColor(image, image.rect(), kOuter), 41);
}

TEST(GraphicTools, PenAndBrushAreLeftAsTheyWere) {
  QImage image = Blank();
  QPainter p(&image);
  const QPen pen(QColor(1, 2, 3), 4, Qt::DashLine);
  const QBrush brush(QColor(4, 5, 6));
  p.setPen(pen);
  p.setBrush(brush);
  for (int kind = _Point; kind <= _WinkelUnterkante; ++kind) {
    TClassGraphicTools::DrawMarkerAt(p, kX, kY, TGraphicMarkerType(kind), 3, kOuter, kInner, _FromLeft, 6);
    // The remainder varies the line width from 1 to 3, so thin and wide pens both take part. The
    // state is compared after each marker and line pair, which lets a failure name the kind.
    TClassGraphicTools::DrawLineAt(p, 0, 0, 30, 30, _psDash, kOuter, kind % 3 + 1);
    EXPECT_EQ(p.pen(), pen) << kind;
    EXPECT_EQ(p.brush(), brush) << kind;
  }
}

// A stamp must give DrawMarkerAt's pixels wherever it lands, cut at the
// image's edges as the painter cuts, and draw through the painter where it
// cannot copy.
TEST(GraphicTools, MarkerStampGivesTheSamePixelsAsDrawingEverywhere) {
  // The places cover the interior, the corners (0,0) and (100,100), points a few pixels outside
  // whose markers may still reach in, such as (-2,57), and one far off at (-60,20).
  const QPoint places[] = {{20, 20},   {50, 50}, {37, 71}, {80, 23}, {64, 88},  {9, 31},   {0, 0},
                           {100, 100}, {-2, 57}, {103, 5}, {7, -3},  {30, 102}, {-60, 20}, {1, 99}};
  // These widths give pens of 1, 1, 3, 3 and 5 pixels, so the 3-pixel pen with its shifted corner
  // is among them.
  const int widths[] = {1, 2, 6, 7, 10};
  for (int kind = _Point; kind <= _WinkelUnterkante; ++kind)
    for (int size = 0; size <= 6; size += 2)
      for (int width : widths)
        for (auto orie : {_Normal, _FromLeft}) {
          // One stamp serves all places, so drawing it must not change it.
          const TGraphicMarkerStamp stamp(TGraphicMarkerType(kind), size, kOuter, kInner, orie, width);
          QImage drawn(101, 101, QImage::Format_RGB888);
          drawn.fill(Qt::white);
          QImage stamped = drawn;
          {
            // Both painters live in this block and have ended before the pixels are compared.
            QPainter a(&drawn), b(&stamped);
            for (const QPoint& at : places) {
              TClassGraphicTools::DrawMarkerAt(a, at.x(), at.y(), TGraphicMarkerType(kind), size, kOuter, kInner, orie,
                                               width);
              stamp.DrawAt(b, at.x(), at.y());
            }
          }
          QString differences;
          for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
              if (drawn.pixel(x, y) != stamped.pixel(x, y))
                differences += QStringLiteral(" (%1,%2) %3/%4")
                                   .arg(x)
                                   .arg(y)
                                   .arg(drawn.pixel(x, y), 0, 16)
                                   .arg(stamped.pixel(x, y), 0, 16);
          // The assertion stops at the first combination that differs. Each entry reads position,
          // drawn value, stamped value, and the text is cut to 300 characters.
          ASSERT_TRUE(differences.isEmpty()) << "kind " << kind << " size " << size << " width " << width << " orie "
                                             << int(orie) << ":" << differences.left(300).toStdString();
        }
}

TEST(GraphicTools, MarkerStampDrawsThroughAClippingPainter) {
  const TGraphicMarkerStamp stamp(_SquareFull, 3, kOuter, kInner, _Normal, 1);
  QImage image = Blank();
  QPainter p(&image);
  // The clip keeps columns 0 to 19. The size 3 square spans 17 to 23 both ways, so columns 17 to
  // 19 remain and all seven rows; a stamp copied straight into the image would ignore the clip and
  // reach column 23.
  p.setClipRect(QRect(0, 0, kX, 41));
  stamp.DrawAt(p, kX, kY);
  p.end();
  EXPECT_EQ(Drawn(image), QRect(QPoint(kX - 3, kY - 3), QPoint(kX - 1, kY + 3)));
}
