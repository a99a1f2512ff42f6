/*
 * Checks the arithmetic that turns margins in millimetres into print areas, previews, page ranges,
 * records per page and line positions. A4At600() supplies a fixed sheet and Margins() the user's
 * settings; the layout functions combine the two, and the results are compared with numbers worked
 * out by hand. Rectangles are given by their four edges, not by width and height. The last test
 * builds a page on a painter, because slots and font belong to the page object.
 */
#include "lists/list_print_layout.h"
#include "lists/list_print_page.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// A4 at 600 dots per inch, canvas at the paper's corner.
TPrinterMetrics A4At600() {
  TPrinterMetrics m;
  m.valid = true;
  m.dpiX = m.dpiY = 600;
  m.paperWidth = 4960;
  m.paperHeight = 7016;
  m.minLeftMM = 4.2;
  m.minTopMM = 5.5;
  m.printableWidthMM = 201.6;
  m.printableHeightMM = 286;
  return m;
}

TListPrintData Margins(int top, int bottom, int left, int right, bool facing) {
  TListPrintData d;
  d.mPosTopMM = top;
  d.mPosBottomMM = bottom;
  d.mPosLeftMM = left;
  d.mPosRightMM = right;
  d.mDoublePage = facing;
  return d;
}

}  // namespace

// A plain round-half-up would give 1 for 0.5 and 3 for 2.5; here a half goes to the even
// neighbour, 0 and 2. The last value is no tie and goes to the nearest number.
TEST(ListPrintLayout, RoundingTakesHalvesToEven) {
  EXPECT_EQ(RoundHalfEven(0.5), 0);
  EXPECT_EQ(RoundHalfEven(1.5), 2);
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(-1.5), -2);
  EXPECT_EQ(RoundHalfEven(708.66), 709);
}

// L = round(mm * dpi / 25.4); on even pages of facing pages the inner and
// outer margins change sides.
TEST(ListPrintLayout, PrintAreaFromTheMargins) {
  // Left 30 mm gives 709 dots, top 15 mm 354, right 10 mm 236 and bottom 20 mm 472; right and
  // bottom are taken off the paper size. Page 2 of facing pages swaps the sides, so there the 709
  // comes off the right edge.
  const TPrinterMetrics m = A4At600();
  struct Case {
    bool facing;
    int page;
    TPrintRect expected;
  } cases[] = {
      {false, 1, {709, 354, 4960 - 236, 7016 - 472}}, {false, 2, {709, 354, 4960 - 236, 7016 - 472}},
      {true, 1, {709, 354, 4960 - 236, 7016 - 472}},  {true, 2, {236, 354, 4960 - 709, 7016 - 472}},
      {true, 3, {709, 354, 4960 - 236, 7016 - 472}},
  };
  for (const Case& c : cases) {
    TPrintRect r;
    ASSERT_TRUE(GetPrintRect(m, Margins(15, 20, 30, 10, c.facing), c.page, r));
    EXPECT_EQ(r, c.expected) << c.facing << " page " << c.page;
  }
}

TEST(ListPrintLayout, PrintAreaIsInCanvasCoordinates) {
  TPrinterMetrics m = A4At600();
  m.offsetX = 100;
  m.offsetY = 50;
  TPrintRect r;
  // The offset comes off all four edges, so 709 becomes 609 and 354 becomes 304, while the size of
  // the area stays the same.
  ASSERT_TRUE(GetPrintRect(m, Margins(15, 20, 30, 10, false), 1, r));
  EXPECT_EQ(r, (TPrintRect{609, 304, 4960 - 236 - 100, 7016 - 472 - 50}));
}

TEST(ListPrintLayout, NoPrinterGivesNoAreaAndTheFallbackMargins) {
  // Filled with other numbers first, so the test sees that a refused call also clears the
  // rectangle.
  TPrintRect r{1, 2, 3, 4};
  EXPECT_FALSE(GetPrintRect(TPrinterMetrics{}, TListPrintData{}, 1, r));
  EXPECT_EQ(r, TPrintRect{});
  const TPrinterMinimumMargins none = GetPrinterMinimumMargins(TPrinterMetrics{});
  EXPECT_EQ(none.left, 10);
  EXPECT_EQ(none.top, 10);
  EXPECT_EQ(none.printableWidth, 190);
  EXPECT_EQ(none.printableHeight, 276);
  const TPrinterMinimumMargins a4 = GetPrinterMinimumMargins(A4At600());
  EXPECT_EQ(a4.left, 4);
  EXPECT_EQ(a4.top, 6);
  TPrintRect paper, area;
  EXPECT_FALSE(GetPreviewRects(TPrinterMetrics{}, TListPrintData{}, 1, 120, 170, paper, area));
}

TEST(ListPrintLayout, ThumbnailOfAnEvenFacingPage) {
  TPrintRect paper, area;
  TListPrintData d = Margins(15, 20, 30, 10, true);
  ASSERT_TRUE(GetPreviewRects(A4At600(), d, 2, 120, 170, paper, area));
  EXPECT_EQ(paper, (TPrintRect{0, 0, 120, 170}));  // round(170 / 1.4145) = 120 wide
  // Page 2 has the narrow margin on the left: 236 * 120 / 4960 = 5.7, so 6 pixels. The right edge
  // is at 102.8, so 103.
  EXPECT_EQ(area.left, RoundHalfEven(236 * 120.0 / 4960));
  EXPECT_EQ(area.right, RoundHalfEven((4960 - 709) * 120.0 / 4960));
  d.mPortrait = false;
  ASSERT_TRUE(GetPreviewRects(A4At600(), d, 1, 120, 170, paper, area));
  EXPECT_EQ(paper.Width(), 120);
  EXPECT_EQ(paper.Height(), RoundHalfEven(120 * 7016.0 / 4960));
}

TEST(ListPrintLayout, PageRangeAndWhetherItCanBePrinted) {
  const TPrinterMinimumMargins m{5, 5, 200, 280};
  TListPrintData d = Margins(10, 10, 10, 10, false);
  d.mPrintAll = false;
  struct Case {
    int from, to;
    bool ok;
    int first, last;
  } cases[] = {{1, 5, true, 1, 5},   {3, 2, false, 1, 2}, {2, -1, false, 1, 1},
               {-1, 3, false, 1, 3}, {4, 4, true, 4, 4},  {2, 6, false, 2, 6}};
  // A range from 3 to 2 starts at 1 again, and an end of -1 becomes 1. The last page is not cut to
  // the 5 there are: 2 to 6 still answers 6, and it is CanPrint that refuses the range.
  for (const Case& c : cases) {
    d.mPrintPagesFrom = c.from;
    d.mPrintPagesTo = c.to;
    EXPECT_EQ(CanPrint(d, 5, m), c.ok) << c.from << ".." << c.to;
    EXPECT_EQ(GetFirstPage(d), c.first) << c.from << ".." << c.to;
    EXPECT_EQ(GetLastPage(d, 5), c.last) << c.from << ".." << c.to;
  }
  d.mPrintAll = true;
  EXPECT_TRUE(CanPrint(d, 0, m));  // an empty list prints an empty document
  EXPECT_EQ(GetLastPage(d, 7), 7);
  // Each of these breaks one limit: 4 mm is under the 5 mm minimum, and 100 + 100 or 140 + 140 mm
  // use up the whole 200 or 280 mm.
  TListPrintData low = Margins(4, 10, 10, 10, false);
  EXPECT_FALSE(CanPrint(low, 5, m));
  TListPrintData wide = Margins(10, 10, 100, 100, false);
  EXPECT_FALSE(CanPrint(wide, 5, m));
  TListPrintData tall = Margins(140, 140, 10, 10, false);
  EXPECT_FALSE(CanPrint(tall, 5, m));
}

// Even pages of 1 to 5 are 2 and 4, and nothing after 4.
TEST(ListPrintLayout, EvenAndOddPagesOfARange) {
  EXPECT_EQ(PagesToPrint(1, 5, _EvenPages), (std::vector<int>{2, 4}));
  EXPECT_EQ(PagesToPrint(1, 5, _OddPages), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(PagesToPrint(2, 4, _AllPages), (std::vector<int>{2, 3, 4}));
  EXPECT_TRUE(PagesToPrint(1, 0, _AllPages).empty());
}

TEST(ListPrintLayout, RecordLinesPerPage) {
  // 10 points at 1200 dots per inch are 10 * 1200 / 72 = 166.7 dots, and a line is 1.3 times as
  // high. 2693 / 217 holds 12 lines, and less 8 that leaves 4 records. Where the rest would be
  // negative, or the line height is 0, the answer is 1.
  EXPECT_EQ(PrintFontHeight(10, 1200), 167);
  EXPECT_EQ(PrintLineHeight(10, 1200), 217);
  EXPECT_EQ(PrintLineHeight(10, 72), 13);
  EXPECT_EQ(RecordsPerPage(2693, 217, 8), 4);
  EXPECT_EQ(RecordsPerPage(1000, 217, 8), 1);  // not even the header fits
  EXPECT_EQ(RecordsPerPage(1000, 0, 8), 1);
}

// Line k stands at top + round(k * H / (n + 8)); the last slot of a full page
// with a modification line is the area's bottom edge.
TEST(ListPrintPage, LineSlotsSpreadOverTheArea) {
  struct NoTexts : TListPrintEnvironment {
    QString Text(TStringID) const override { return {}; }
    QString PlanetName(int) const override { return {}; }
    QString DateText(double) const override { return {}; }
    QString UTText(double) const override { return {}; }
    QString DateHeading() const override { return {}; }
    QString UTHeading() const override { return {}; }
    QString DateAndTimeText(double) const override { return {}; }
    QString FullDateAndDecimalDayText(double) const override { return {}; }
    bool DriftPerMonth(int) const override { return false; }
    QString ProgramVersion() const override { return {}; }
    double NowLocalJD() const override { return 0; }
    void SetCanvasFontCharSet(QFont&) const override {}
  } env;
  // The image has to outlive the painter on it, so it is declared first. For the page below, 8 is
  // the font size in points and 5 the record count, giving 13 slots of 92.3 pixels: slot 1 at 192,
  // slot 2 at 285.
  QImage image(800, 1400, QImage::Format_RGB32);
  QPainter painter(&image);
  const TPrintRect area{50, 100, 750, 1300};
  TListPrintPage five(painter, area, 96, QStringLiteral("Liberation Mono"), 8, 5, env);
  EXPECT_EQ(five.SlotY(1), 100 + RoundHalfEven(1200.0 / 13));
  EXPECT_EQ(five.SlotY(2), 100 + RoundHalfEven(2 * 1200.0 / 13));
  EXPECT_EQ(five.SlotY(13), 1300);
  EXPECT_EQ(five.Font().pixelSize(), PrintFontHeight(8, 96));
  EXPECT_TRUE(five.Font().fixedPitch());
}
