// Layout, step tables, scales and grid of position charts.

#include <gtest/gtest.h>

#include "chart_fixture.h"
#include "charts/chart_layout.h"

using namespace charttest;

namespace {
// The pixel checks below tell the parts of a chart apart by colour alone, so frame and ticks must
// differ from the grid.
constexpr TColor kScales = RGBColor(0, 0, 0);
constexpr TColor kGrid = RGBColor(0, 160, 0);

// A fatal gtest assertion needs a function returning void, so a failed run is only recorded here
// and a null image is returned. The tests read Layout(), PixelX and PixelY after this run, as the
// run lays out the chart for the current settings.
QImage Draw(ChartFixture& f) {
  TChartRunResult r = f.Run();
  EXPECT_EQ(r.mState, _ChartDrawn);
  return r.mImage ? *r.mImage : QImage();
}
}  // namespace

TEST(ChartLayout, PlotIsExactlyTheSettingsSizeAndThePageAddsItsParts) {
  ChartFixture f;
  f.AddFile("a.wse", {{kJ0, 10.0}});
  const QImage image = Draw(f);
  const TClassGraphic::TLayout& l = f.chart().Layout();
  const int S = 10;
  EXPECT_EQ(l.mPlot.mRight - l.mPlot.mLeft, 680);
  EXPECT_EQ(l.mPlot.mBottom - l.mPlot.mTop, 380);
  // The margin leaves room for half of a date label beyond the plot's right edge, plus S. With S =
  // 10, an overhang of 60 gives max(20, 40) = 40, while an overhang up to 20 keeps the minimum of
  // 20.
  EXPECT_EQ(l.mRightMargin, std::max(2 * S, l.mXScaleOverhang / 2 + S));
  EXPECT_EQ(l.mWidth, l.mYScaleWidth + 2 * S + l.mRightMargin + 680);
  // Without title and legend, the 4 * S are split evenly: the next check puts 2 * S below the
  // plot, which leaves 20 pixels above it.
  EXPECT_EQ(l.mHeight, l.mXScaleHeight + 4 * S + 380);
  EXPECT_EQ(l.mPlot.mBottom, l.mHeight - l.mXScaleHeight - 2 * S);
  EXPECT_EQ(image.size(), QSize(l.mWidth, l.mHeight));
  EXPECT_EQ(image.format(), QImage::Format_RGB888);
  // The frame lies on the plot's outer pixels.
  EXPECT_EQ(PixelColor(image, l.mPlot.mLeft, l.mPlot.mTop + 100), kScales);
  // mRight and mBottom are exclusive, so the last column and row of the plot lie one pixel before
  // them.
  EXPECT_EQ(PixelColor(image, l.mPlot.mRight - 1, l.mPlot.mTop + 100), kScales);
  EXPECT_EQ(PixelColor(image, l.mPlot.mLeft + 100, l.mPlot.mBottom - 1), kScales);
}

TEST(ChartLayout, TitleAndLegendReserveTheirLines) {
  ChartFixture f;
  f.AddFile("a.wse", {{kJ0, 10.0}}).mData.mMarkerColor = RGBColor(250, 0, 250);
  f.AddEntry("missing.wse");  // used but not on disk: no legend line
  f.mSettings.mData.mWithTitelText = true;
  // The line break makes two title lines; the title area is then three line heights, one more than
  // the text itself needs.
  f.mSettings.mTitelText.mText_WIDE = QStringLiteral("First line\r\nSecond line");
  f.mSettings.mData.mWithLegend = true;
  const QImage image = Draw(f);
  const TClassGraphic::TLayout& l = f.chart().Layout();
  // Measuring against an image gives the font's metrics for an image device, which can differ from
  // those of the screen.
  const QImage scratch(1, 1, QImage::Format_RGB888);
  const int titleLine = QFontMetrics(f.chart().FontOf(f.mSettings.mTitelText), &scratch).height();
  const int h = QFontMetrics(f.chart().FontOf(f.mSettings.mLegendText), &scratch).height();
  EXPECT_EQ(l.mTitleHeight, 3 * titleLine);
  // One legend entry takes h plus one and a half line heights, rounded down: h = 15 gives 15 + 22
  // = 37. A line reserved for the missing file would break this sum.
  EXPECT_EQ(l.mLegendHeight, h + (3 * h) / 2);
  // The legend's marker sample sits in the first legend line, under the title.
  EXPECT_EQ(PixelColor(image, l.mPlot.mLeft + 30, l.mTitleHeight + h / 2), RGBColor(250, 0, 250));
  EXPECT_EQ(l.mPlot.mTop, l.mTitleHeight + l.mLegendHeight + 2 * 10);
}

TEST(ChartLayout, StepsFromTheSpanOfAnAxis) {
  struct Case {
    char quantity;
    double span;
    // Time steps are compared as table indices, longitude and latitude steps as tenths of a
    // degree: a span of 360 expects 500 and 100, that is 50 and 10 degrees.
    int majorTenthsOrIndex, minorTenthsOrIndex;
  };
  const Case cases[] = {
      {'J', 10, 0, 0},      {'J', 300, 2, 1},   {'J', 30 * 365.25, 4, 3}, {'J', 100000, 5, 4},
      {'L', 360, 500, 100}, {'L', 1, 5, 1},     {'L', 50.5, 100, 10},     {'L', 20000, 50000, 10000},
      {'B', 180, 300, 100}, {'B', 40, 100, 10}, {'B', 90, 100, 50},       {'B', 2, 10, 1},
  };
  for (const Case& c : cases) {
    if (c.quantity == 'J') {
      const TChartSteps s = TimeSteps(c.span);
      EXPECT_EQ(s.mMajor, c.majorTenthsOrIndex) << c.span;
      EXPECT_EQ(s.mMinor, c.minorTenthsOrIndex) << c.span;
    } else {
      const TChartSteps s = c.quantity == 'L' ? LongitudeSteps(c.span) : LatitudeSteps(c.span);
      const auto tenths = c.quantity == 'L' ? LongitudeStepTenths : LatitudeStepTenths;
      EXPECT_EQ(tenths(s.mMajor), c.majorTenthsOrIndex) << c.quantity << c.span;
      EXPECT_EQ(tenths(s.mMinor), c.minorTenthsOrIndex) << c.quantity << c.span;
    }
  }
  // The arguments are step index, day, month and year. Index 1 accepts the 20th but not the 21st;
  // index 4 accepts 1 January 2010 but not 2011.
  EXPECT_TRUE(IsTimeStepDay(1, 20, 5, 2001));
  EXPECT_FALSE(IsTimeStepDay(1, 21, 5, 2001));
  EXPECT_TRUE(IsTimeStepDay(4, 1, 1, 2010));
  EXPECT_FALSE(IsTimeStepDay(4, 1, 1, 2011));
  // These samples stand for the shape of a label: sign, digits and decimals. The range to 180 gets
  // three digits, the range to 5 one digit and a decimal.
  EXPECT_EQ(LongitudeAxisSample(-180, 180, 5), "+000*");
  EXPECT_EQ(LatitudeAxisSample(-5, 5, 1), "+0.0*");
  EXPECT_EQ(DateAxisSample(false, 2), "2006 APR");
}

TEST(ChartLayout, LongitudeAndLatitudeTicksFollowTheirSteps) {
  struct Case {
    TGraphicType type;
    double from, to;
    std::vector<double> major, minorOnly;
  };
  // Ticks lie on multiples of the step, not at distances from the axis start: from -180 with a
  // step of 50 the first major tick is -150.
  const Case cases[] = {
      {_Date_Longitude, 0, 360, {0, 50, 300, 350}, {10, 20, 340}},
      {_Date_Longitude, -180, 180, {-150, -100, 150}, {-170, 170}},
      {_Date_Latitude, -90, 90, {-60, 0, 30, 60}, {-80, 10, 50}},
      {_Date_Latitude, -20, 20, {-10, 0, 10}, {-19, 1, 19}},
  };
  for (const Case& c : cases) {
    ChartFixture f;
    f.AddFile("a.wse", {{kJ0, 10.0, 0.0}});
    f.mSettings.mData.mType = c.type;
    // Both branches are lvalues of the same type, so the conditional selects which limit is
    // assigned.
    TObjectPositionModificationData& m = f.mSettings.mModData.mData;
    (c.type == _Date_Longitude ? m.mSelLongFrom : m.mSelLatFrom) = c.from;
    (c.type == _Date_Longitude ? m.mSelLongTo : m.mSelLatTo) = c.to;
    const QImage image = Draw(f);
    const TGraRect& r = f.chart().Layout().mPlot;
    const char q = c.type == _Date_Longitude ? 'L' : 'B';
    for (double v : c.major) {
      const int y = f.chart().PixelY(q, v);
      EXPECT_EQ(PixelColor(image, r.mLeft - 9, y), kScales) << v;  // a tick of S pixels
      EXPECT_EQ(PixelColor(image, r.mRight + 9, y), kScales) << v;
    }
    for (double v : c.minorOnly) {
      const int y = f.chart().PixelY(q, v);
      EXPECT_EQ(PixelColor(image, r.mLeft - 4, y), kScales) << v;  // S / 2
      // A minor tick ends after 5 pixels, so 6 pixels out the scale colour must be gone; this
      // separates it from a major tick.
      EXPECT_NE(PixelColor(image, r.mRight + 6, y), kScales) << v;
    }
  }
}

TEST(ChartLayout, DateTicksFollowTheCalendar) {
  // kJ0 = 2023-02-24 0h UT.
  ChartFixture f;
  f.AddFile("a.wse", {{kJ0, 10.0}});
  f.mSettings.mModData.mData.mSelJDFrom = kJ0;
  f.mSettings.mModData.mData.mSelJDTo = kJ0 + 300.0;
  const QImage image = Draw(f);
  const TGraRect& r = f.chart().Layout().mPlot;
  int majors = 0, minors = 0;
  // A span of 300 days takes step indices 2 and 1: major ticks on the first of a month, minor ones
  // on days 10, 20 and 30.
  ForEachDayStart(kJ0, kJ0 + 300.0, [&](double a, int day, int, int) {
    const int x = f.chart().PixelX('J', a);
    const bool major = PixelColor(image, x, r.mTop - 9) == kScales;
    // A major tick also covers this nearer pixel, so minor is true on the first of a month too,
    // and the count below leaves those days out.
    const bool minor = PixelColor(image, x, r.mTop - 4) == kScales;
    EXPECT_EQ(major, day == 1) << day;
    EXPECT_EQ(minor, day == 1 || day % 10 == 0) << day;
    majors += major;
    minors += minor && !major;
  });
  EXPECT_EQ(majors, 10);  // March .. December
  EXPECT_GT(minors, 20);

  ChartFixture ten;
  ten.AddFile("a.wse", {{kJ0, 10.0}});
  // The axis starts a quarter day before midnight, so the ten day starts kJ0 to kJ0 + 9 all fall
  // inside the plot, clear of its edges.
  ten.mSettings.mModData.mData.mSelJDFrom = kJ0 - 0.25;
  ten.mSettings.mModData.mData.mSelJDTo = kJ0 + 9.75;
  const QImage tenDays = Draw(ten);
  const TGraRect& t = ten.chart().Layout().mPlot;
  for (int d = 0; d < 10; ++d)
    EXPECT_EQ(PixelColor(tenDays, ten.chart().PixelX('J', kJ0 + d), t.mBottom + 9), kScales) << d;
}

TEST(ChartLayout, GridLinesAtTheirStepAndNoneForAStepOfNoTenths) {
  struct Case {
    double step;
    int lines;  // grid rows inside the frame
  };
  // A step of 30 over -180 to 180 gives the 11 rows from -150 to 150, as both ends fall on the
  // frame. 0.04 degrees is less than half a tenth and counts as no step, like zero and negative
  // values.
  const Case cases[] = {{30.0, 11}, {0.0, 0}, {0.04, 0}, {-5.0, 0}};
  for (const Case& c : cases) {
    ChartFixture f;
    // The file has no positions, so no marker can cover the column sampled below.
    f.AddFile("a.wse", {});
    f.mSettings.mData.mWithGridY = f.mSettings.mData.mWithGridX = true;
    f.mSettings.mData.mGridColor = kGrid;
    f.mSettings.mData.mGridWidthForTime = _100Years;  // no date lines in 100 days
    f.mSettings.mData.mGridWidthForLogitude = c.step;
    f.mSettings.mModData.mData.mSelLongFrom = -180.0;
    f.mSettings.mModData.mData.mSelLongTo = 180.0;
    const QImage image = Draw(f);
    const TGraRect& r = f.chart().Layout().mPlot;
    std::vector<int> rows;
    for (int y = r.mTop + 1; y < r.mBottom - 1; ++y)
      if (PixelColor(image, r.mLeft + 7, y) == kGrid) rows.push_back(y);
    // A wrong count ends the test here, before front() and back() could be called on an empty
    // vector.
    ASSERT_EQ(int(rows.size()), c.lines) << c.step;
    if (c.lines > 0) {
      // Rows are collected from the top down, so this also checks that longitude grows upwards.
      EXPECT_EQ(rows.front(), f.chart().PixelY('L', 150.0));
      EXPECT_EQ(rows.back(), f.chart().PixelY('L', -150.0));
    }
  }
}

TEST(ChartLayout, NarrowJulianDateAxesTurnTheirLabels) {
  ChartFixture f;
  f.AddFile("a.wse", {{kJ0, 10.0}});
  f.mSettings.mData.mShowTimAsJD = true;
  f.mSettings.mData.mWidth = 120;
  Draw(f);
  const QImage scratch(1, 1, QImage::Format_RGB888);
  const QFontMetrics fm(f.chart().FontOf(f.mSettings.mLegendText), &scratch);
  const TClassGraphic::TLayout& l = f.chart().Layout();
  // Turned labels need their text length as height: seven digits, a point and one decimal, as in
  // 2459999.5. The overhang then depends on the font height instead of the text length.
  EXPECT_EQ(l.mXScaleHeight, fm.horizontalAdvance("0000000.0"));
  EXPECT_EQ(l.mXScaleOverhang, 2 * fm.height());
}
