// Texts, legend and auxiliary drift lines of position charts.

#include <gtest/gtest.h>

#include "chart_fixture.h"
#include "astro/ephemeris_engine.h"
#include "charts/chart_texts.h"
#include "numerics/angles.h"

using namespace charttest;

namespace {
// Gives an enabled longitude line at 10° of system 2 with no drift, counted from kJ0. Its blue,
// RGB 0, 0, 250, is the colour the drawing test searches for pixel by pixel. Callers change
// validity or drift before they move the line into the settings, because the list takes over the
// pointer.
std::unique_ptr<TClassGraHelpLinesListElement> SystemTwoLine() {
  auto line = std::make_unique<TClassGraHelpLinesListElement>(_Longitude);
  line->mData.mUse = true;
  line->mData.mType = _Longitude;
  line->mData.mSystem = 2;
  line->mData.mL0 = 10.0;
  line->mData.mDriftL_DegPerDay = 0.0;
  line->mData.mJD0 = kJ0;
  line->mData.mLineColor = RGBColor(0, 0, 250);
  return line;
}
}  // namespace

TEST(ChartTexts, ASystemTwoLineOnASystemOneChartGrowsBySevenPointSixThreeDegreesADay) {
  const auto line = SystemTwoLine();
  const TClassObjectPositionModification systemOne(_Jupiter);  // system 1, L0 0, no drift
  TClassEphem ephem(_Jupiter, kJ0, 0.0, 0.0, _PlanetEarth, false);
  // The line is given in system 2 and the chart counts in system 1, so the expected longitude is
  // 10° plus the difference between the two systems' values at kJ0, taken from the ephemeris.
  const double atJD0 = Mod360(ephem.mParameter->mL01Deg + 10.0 - ephem.mParameter->mL02Deg);
  EXPECT_NEAR(getLongFromJD(*line, kJ0, systemOne, _Jupiter), atJD0, 1e-9);
  // The systems part by 7.63° a day, so 100 days add 763°, more than two full turns. A result
  // folded into 0 to 360 would fail here.
  EXPECT_NEAR(getLongFromJD(*line, kJ0 + 100.0, systemOne, _Jupiter), atJD0 + 763.0, 1e-6);  // not wrapped
  TClassObjectPositionModification drifting(_Jupiter);
  drifting.mData.mModSystem = 2;
  drifting.mData.mModLongNull = 4.0;
  drifting.mData.mModDriftDegPerDay = 0.25;
  drifting.mData.mModJDNull = kJ0;
  // Line and chart are both in system 2, so no conversion enters. The chart's own zero is taken
  // off: 10° less L0 4°, less 8 days at 0.25° a day, which leaves 4°.
  EXPECT_NEAR(getLongFromJD(*line, kJ0 + 8.0, drifting, _Jupiter), 10.0 - 4.0 - 2.0, 1e-9);
}

TEST(ChartTexts, AuxiliaryLinesAreDrawnOverTheirValidityOnly) {
  ChartFixture f;
  f.AddFile("a.wse", {});
  TObjectPositionModificationData& m = f.mSettings.mModData.mData;
  m.mSelJDFrom = kJ0;
  m.mSelJDTo = kJ0 + 1000.0;
  auto line = SystemTwoLine();
  // The chart spans 1000 days and the line is valid from day 400 to day 500, so blue may appear
  // only in that tenth of the date axis.
  line->mData.mJDmin = kJ0 + 400.0;
  line->mData.mJDmax = kJ0 + 500.0;
  f.mSettings.mHelpLinesList.push_back(std::move(line));
  // This line is enabled too, but the chart plots longitude against date and has no latitude axis,
  // so not one red pixel may appear.
  auto latitude = std::make_unique<TClassGraHelpLinesListElement>(_Latitude);
  latitude->mData.mUse = true;
  latitude->mData.mType = _Latitude;
  latitude->mData.mLineColor = RGBColor(250, 0, 0);
  f.mSettings.mHelpLinesList.push_back(std::move(latitude));
  const TChartRunResult r = f.Run();
  ASSERT_EQ(r.mState, _ChartDrawn);
  const TGraRect& p = f.chart().Layout().mPlot;
  // The start values lie outside the image on opposite sides, so both comparisons below fail if no
  // blue pixel is found. The loops leave out the outermost pixels of the plot.
  int minX = 1 << 30, maxX = -1;
  for (int x = p.mLeft + 1; x < p.mRight - 1; ++x)
    for (int y = p.mTop + 1; y < p.mBottom - 1; ++y)
      if (PixelColor(*r.mImage, x, y) == RGBColor(0, 0, 250)) minX = std::min(minX, x), maxX = std::max(maxX, x);
  EXPECT_NEAR(minX, f.chart().PixelX('J', kJ0 + 400.0), 1);
  EXPECT_NEAR(maxX, f.chart().PixelX('J', kJ0 + 500.0), 1);
  EXPECT_EQ(CountColor(*r.mImage, QRect(p.mLeft, p.mTop, 680, 380), RGBColor(250, 0, 0)), 0);
}

TEST(ChartTexts, RotationSystemLineNamesTheSystemWhereTheBodyHasSeveral) {
  const struct {
    TPlanet planet;
    bool withNumber;
  } cases[] = {{_Jupiter, true}, {_Mars, false}};
  for (const auto& c : cases) {
    ChartFixture f(c.planet);
    f.AddFile("a.wse", {});
    f.mSettings.mModData.mData.mModSystem = 1;
    // An L0 other than zero is what brings "L0 = " into the text; the untouched chart further down
    // shows only the system.
    f.mSettings.mModData.mData.mModLongNull = 20.0;
    f.Run();
    const QString text = f.chart().ModRotSystemText();
    EXPECT_EQ(text.startsWith(QStringLiteral("System 1:")), c.withNumber) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("L0 = "))) << text.toStdString();
  }
  ChartFixture plain;
  plain.AddFile("a.wse", {});
  plain.Run();
  EXPECT_EQ(plain.chart().ModRotSystemText(), QStringLiteral("System 1"));
  EXPECT_EQ(plain.chart().AxisTitle('L'), QStringLiteral("Longitude in system 1"));
  EXPECT_EQ(plain.chart().AxisTitle('J'), QStringLiteral("Date (UT)"));
}

TEST(ChartTexts, DriftsPerDayOrPerThirtyDays) {
  ChartFixture f;
  EXPECT_EQ(ChartDriftText(f.mConfig, _Jupiter, 0.5), QStringLiteral("+ 0.5000°/day"));
  f.mConfig.Data(_Jupiter).mDriftUnit = _DegreePerMonth;
  // The value is still passed per day: 0.5 times 30 gives 15, written with three decimals instead
  // of four.
  EXPECT_EQ(ChartDriftText(f.mConfig, _Jupiter, 0.5), QStringLiteral("+ 15.000°/30 days"));
  EXPECT_EQ(ChartDriftText(f.mConfig, _Jupiter, -0.5), QStringLiteral("- 15.000°/30 days"));
}

TEST(ChartTexts, LegendLinesOfFiles) {
  ChartFixture f;
  {
    // The header has to be on disk before the chart reads the file, so it is written and the
    // object closed in a block of its own.
    TClassObjectFileWSE sel(_Jupiter, f.path("a.wse"), false, true, false);
    ASSERT_TRUE(sel.OpenObjectFile());
    // The expected legend trims the outer blanks and puts one space each for the carriage return
    // and the line feed, hence the two spaces between "South belt" and "second line".
    sel.SetHeaderAddress(QStringLiteral("  South belt\r\nsecond line "));
    sel.SetChangedFlag(true);
    ASSERT_TRUE(sel.CloseObjectFile());
  }
  TClassGraFilesListElement& a = f.AddEntry("a.wse");
  // Both shifts are set from the start, so each chart type shows by the text which of them it
  // names: the one along an axis it plots, and both when it plots both.
  a.mData.mLongitudeShiftInDeg = 2.0;
  a.mData.mLatitudeShiftInDeg = -1.5;
  f.Run();
  EXPECT_EQ(f.chart().LegendFileText(a),
            QStringLiteral("a.wse (longitude shifted by 2.0°)  -  South belt  second line"));
  f.mSettings.mData.mType = _Date_Latitude;
  f.Run();
  EXPECT_EQ(f.chart().LegendFileText(a),
            QStringLiteral("a.wse (latitude shifted by -1.5°)  -  South belt  second line"));
  f.mSettings.mData.mType = _Longitude_Latitude;
  f.Run();
  EXPECT_TRUE(f.chart().LegendFileText(a).contains("longitude shifted"));
  EXPECT_TRUE(f.chart().LegendFileText(a).contains("latitude shifted"));
}

TEST(ChartTexts, LimitsAndAuxiliaryLineTexts) {
  ChartFixture f;
  f.AddFile("a.wse", {});
  f.mSettings.mModData.mData.mSelLatFrom = -20.0;
  f.mSettings.mModData.mData.mSelLatTo = 35.5;
  f.mSettings.mData.mShowTimAsJD = true;
  auto line = SystemTwoLine();
  // kJ0 is 2460000.5, so a validity of five days either side must read 2459995.5 to 2460005.5 once
  // dates are shown as Julian dates.
  line->mData.mJDmin = kJ0 - 5.0;
  line->mData.mJDmax = kJ0 + 5.0;
  line->mData.mDriftL_DegPerDay = -0.25;
  f.mSettings.mHelpLinesList.push_back(std::move(line));
  f.Run();
  EXPECT_EQ(f.chart().LimitsText(), QStringLiteral("Latitudes from -20.0° to +35.5°"));
  EXPECT_EQ(f.chart().HelpLineText(*f.mSettings.mHelpLinesList[0]),
            QStringLiteral("L2 =  10.0°, drift - 0.2500°/day, at 2460000.5 (2459995.5 to 2460005.5)"));
}
