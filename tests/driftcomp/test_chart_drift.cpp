/*
 * Checks the drift worked out from two points marked on a chart, first as plain calculation and
 * then through the dialog that shows it. The calculation tests hand ComputeChartDrift two points
 * and a reference date and look at the longitude, latitude or slope result which the chart type
 * allows. The window tests share a fixture with a chart, a clipboard and two callbacks, so a drift
 * sent to the chart window lands in a list the test can read.
 */
#include "driftcomp/chart_drift.h"
#include "driftcomp/ui/dialog_chart_drift.h"

#include "astro/disc_coordinates.h"
#include "astro/planet_constants.h"
#include "frame_test_util.h"
#include "platform/format_settings.h"
#include "records/drift_clipboard.h"
#include "settings/config.h"
#include "viewer/graphic_transformation.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

constexpr double kT0 = 2455000.0;

TChartDriftInput Points(TGraphicType type, TChartPoint a, TChartPoint b, double jd0) {
  TChartDriftInput in;
  in.type = type;
  in.body = _Jupiter;
  in.system = 2;
  in.p1 = a;
  in.p2 = b;
  in.jd0 = jd0;
  return in;
}

}  // namespace

// From 100 to 120 degrees in 10 days is 2 degrees a day, with 110 at the reference date in the
// middle. The period follows as 8640 / (870.27 - 2) = 9.9508217 hours. Swapping the points or the
// axes must change nothing, and t1 stays the earlier date.
TEST(ChartDrift, TwoPointsOnALongitudeChartEitherOrder) {
  const TChartPoint a{kT0, 100, 0}, b{kT0 + 10, 120, 0};
  for (const auto& [first, second] : {std::pair{a, b}, std::pair{b, a}}) {
    for (TGraphicType type : {_Date_Longitude, _Longitude_Date}) {
      const TChartDriftResult r = ComputeChartDrift(Points(type, first, second, kT0 + 5));
      ASSERT_TRUE(r.longitudeValid);
      EXPECT_NEAR(r.drift, 2.0, 1e-12);
      EXPECT_NEAR(r.l0, 110.0, 1e-12);
      EXPECT_NEAR(r.longitudes[1], 110.0, 1e-9);
      EXPECT_NEAR(r.drifts[0], 9.63, 1e-9);
      EXPECT_NEAR(r.drifts[1], 2.0, 1e-9);
      EXPECT_NEAR(r.drifts[2], 2.266, 1e-9);
      EXPECT_NEAR(r.period, 9.9508217, 1e-7);
      EXPECT_EQ(r.t1, kT0);
      EXPECT_EQ(r.t2, kT0 + 10);
    }
  }
  // Two points at one date give nothing.
  EXPECT_FALSE(ComputeChartDrift(Points(_Date_Longitude, a, {kT0, 130, 0}, kT0)).longitudeValid);
}

TEST(ChartDrift, LongitudesInTheOtherSystemsFollowTheCentralMeridians) {
  const std::array<double, 3> l = LongitudeInAllSystems(_Jupiter, kT0, 110, 2);
  const std::array<double, 3> back = LongitudeInAllSystems(_Jupiter, kT0, l[0], 1);
  EXPECT_NEAR(back[1], 110.0, 1e-9);
  EXPECT_NEAR(back[2], l[2], 1e-9);
}

TEST(ChartDrift, LatitudeChartsAndTheSlope) {
  // A latitude line: the stored latitude is of the kind the body's records keep.
  TChartDriftInput in = Points(_Date_Latitude, {kT0, 0, -20}, {kT0 + 10, 0, -19}, kT0 + 2);
  TChartDriftResult r = ComputeChartDrift(in);
  ASSERT_TRUE(r.latitudeValid);
  EXPECT_NEAR(r.latitudeDrift, 0.1, 1e-12);
  EXPECT_NEAR(r.b0Chart, -19.8, 1e-12);
  // Without the graphic flag the chart value of -20 + 2 * 0.1 = -19.8 counts as centric and is
  // converted for the body; with the flag it passes through unchanged.
  EXPECT_NEAR(r.b0Body, CentricToGraphicLatitude(-19.8, PolarRadiusFactor(_Jupiter)), 1e-12);
  in.chartGraphicLatitudes = true;
  EXPECT_NEAR(ComputeChartDrift(in).b0Body, -19.8, 1e-12);

  // Longitude-latitude: 220/-18 and 200/-20 give slope +0.1 and -19 at 210.
  r = ComputeChartDrift(Points(_Longitude_Latitude, {0, 220, -18}, {0, 200, -20}, 0));
  ASSERT_TRUE(r.slopeValid);
  EXPECT_FALSE(r.longitudeValid);
  EXPECT_NEAR(r.slope, 0.1, 1e-12);
  EXPECT_NEAR(r.middleLatitude, -19.0, 1e-12);
  EXPECT_NEAR(r.middleLongitude, 210.0, 1e-12);
  // Two points at longitude 200 leave a difference of zero to divide by, so no slope is reported.
  EXPECT_FALSE(ComputeChartDrift(Points(_Latitude_Longitude, {0, 200, -18}, {0, 200, -20}, 0)).slopeValid);
}

// Five days at 2 degrees a day take the longitude from 10 to 20, and its error from 0.5 to 0.5 + 5
// * 0.1 = 1.0. The latitude error grows likewise, 0.2 + 5 * 0.01 = 0.25.
TEST(ChartDrift, MovedSingleDriftCarriesTheGrownErrors) {
  TClassClipboardDriftData original(_Jupiter);
  original.setDrift(QStringLiteral("RS1WOS   "), QStringLiteral("S3"), kT0, kT0 - 20, kT0 + 20, 10, 2, 2, true, kT0,
                    kT0 - 20, kT0 + 20, -20, 0.1, 0.5, 0.1, 0.2, 0.01, QString(), 5, 5);
  TClassClipboardDriftData moved(_Jupiter);
  TMovedDrift m = MoveSingleDrift(original, kT0 + 5, moved);
  EXPECT_NEAR(m.longitude, 20.0, 1e-12);
  EXPECT_NEAR(m.longitudeError, 1.0, 1e-12);
  EXPECT_NEAR(m.latitude, -19.5, 1e-12);
  EXPECT_NEAR(m.latitudeError, 0.25, 1e-12);
  EXPECT_NEAR(moved.mData.mL0, 20.0, 1e-12);
  EXPECT_EQ(moved.mData.mJD0L, kT0 + 5);
  EXPECT_NEAR(moved.mData2.mErrorL0, 1.0, 1e-12);  // the record keeps what the text shows
  m = MoveSingleDrift(original, kT0 - 5, moved);   // from the caller's drift, never from the moved one
  EXPECT_NEAR(m.longitude, 0.0, 1e-12);
  // The error grows with the number of days in either direction. Starting from the record at kT0 +
  // 5 would have made it 2.0.
  EXPECT_NEAR(moved.mData2.mErrorL0, 1.0, 1e-12);
}

// The drift travels as a whole number of hundred-thousandths of a degree per day. It is rounded,
// not cut off: -1.234567 is -123456.7 and goes out as -123457.
TEST(ChartDrift, DriftHandedToTheChartWindow) {
  struct Case {
    double drift;
    int value;
  } cases[] = {{-0.00125, -125}, {0.000025, 2}, {2.0, 200000}, {-1.234567, -123457}};
  for (const Case& c : cases) EXPECT_EQ(DriftMessageValue(c.drift), c.value) << c.drift;
}

// ---------------------------------------------------------------- window

namespace {

class ChartDriftWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The separators are program-wide settings, fixed here so that texts do not depend on the
    // machine and reset in TearDown for later tests.
    platform::SetDecimalSeparator(QLatin1Char('.'));
    platform::SetDateSeparator(QLatin1Char('-'));
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    TGraphicSettings g;
    g.mPlanet = _Jupiter;
    g.mType = _Date_Longitude;
    g.mWidth = 800;
    g.mHeight = 420;
    TClassObjectPositionModification mod(_Jupiter);
    mod.mData.mModSystem = 2;
    mod.mData.mSelJDFrom = kT0;
    mod.mData.mSelJDTo = kT0 + 100.0;
    EXPECT_TRUE(mChart.SetDriftChartData(g, TGraphicSettings2(), mod));
    EXPECT_TRUE(mChart.SetDriftChartRect(TGraRect{50, 20, 750, 400}, 800, 420));
  }
  void TearDown() override {
    platform::SetDecimalSeparator(QChar());
    platform::SetDateSeparator(QChar());
  }
  // The callbacks capture the fixture, so mChartOpen is read when the window asks, not when the
  // link is made.
  TChartWindowLink Link() {
    return {[this] { return mChartOpen; }, [this](int v) { mApplied.push_back(v); }};
  }

  frametest::ProgramFolder mFolder;
  TClassConfig mConfig{false, false};
  TClassClipboard mClipboard{false};
  TClassGraphicTransformation mChart{_Jupiter, nullptr};
  bool mChartOpen = true;
  std::vector<int> mApplied;
};

}  // namespace

TEST_F(ChartDriftWindow, TwoPointsApplyOnceAndCheckTheLatitude) {
  TDialogDriftrechnungDriftchart w(nullptr, mConfig, &mClipboard, mChart, QPointF(100, 300), QPointF(300, 200), Link(),
                                   QPoint(10, 10), QStringLiteral("RS1WOS"), QStringLiteral("S3"), -20.0);
  ASSERT_TRUE(w.IsValid()) << w.StatusText().toStdString();
  ASSERT_TRUE(w.ComputedDriftValid());
  EXPECT_EQ(w.DriftData().mData.mJD0L, std::round(mChart.GetJDFromX(100)));
  EXPECT_EQ(w.DriftData().mData.mB0, -20.0);
  EXPECT_TRUE(w.ResultText().contains(QStringLiteral(" *")));
  w.ApplyDrift->click();
  ASSERT_EQ(mApplied.size(), 1u);
  EXPECT_EQ(mApplied[0], DriftMessageValue(w.DriftData().getLongDriftPerDay()));
  EXPECT_FALSE(w.ApplyDrift->isEnabled());

  // A latitude beyond 90 is refused at once and never reaches the drift.
  w.LatitudeEdit->setText(QStringLiteral("95"));
  EXPECT_FALSE(w.IsValid());
  EXPECT_EQ(w.StatusText(), mConfig.GetIDString(_ObjectcodeError_Latitude));
  EXPECT_EQ(w.DriftData().mData.mB0, -20.0);
  EXPECT_FALSE(w.ButtonCopyData->isEnabled());
  // click() does nothing on a disabled button, so the slot is called directly to show that it
  // refuses the latitude itself.
  w.ButtonCopyDataClick();
  EXPECT_TRUE(mClipboard.Drifts(_Jupiter).empty());
  w.LatitudeEdit->setText(QStringLiteral("-21.5"));
  EXPECT_TRUE(w.IsValid());
  w.ButtonCopyData->click();
  ASSERT_EQ(mClipboard.Drifts(_Jupiter).size(), 1u);
  EXPECT_EQ(mClipboard.Drifts(_Jupiter).front()->mData.mB0, -21.5);
  EXPECT_EQ(w.Object(), QStringLiteral("RS1WOS   "));
}

TEST_F(ChartDriftWindow, ClosedChartWindowHidesTheApplyGroup) {
  mChartOpen = false;
  TDialogDriftrechnungDriftchart w(nullptr, mConfig, &mClipboard, mChart, QPointF(100, 300), QPointF(300, 200), Link(),
                                   QPoint(10, 10), QString(), QString(), 0);
  // Children of a window that was never shown report isVisible() as false, so without show() the
  // next check would prove nothing.
  w.show();
  EXPECT_FALSE(w.GroupDriftChart->isVisible());
  w.ApplyDriftClick();
  EXPECT_TRUE(mApplied.empty());
}

TEST_F(ChartDriftWindow, SingleDriftMovedToAnotherDate) {
  TClassClipboardDriftData drift(_Jupiter);
  drift.setLongDrift(QStringLiteral("RS1WOS   "), QStringLiteral("S3"), kT0, kT0 - 20, kT0 + 20, 10, 2, 2, 0.5, 0.1,
                     QStringLiteral("chart.gif"), 5);
  TDialogDriftrechnungDriftchart w(nullptr, mConfig, &mClipboard, drift, &mChart, Link(), QPoint(10, 10));
  w.show();
  EXPECT_TRUE(w.LatitudeEdit->isVisible());
  // QString::number keeps only six significant digits of a double by default and would lose the
  // day, hence the cast.
  w.EditJD->setText(QString::number(qint64(kT0 + 5)));
  EXPECT_NEAR(w.DriftData().mData.mL0, 20.0, 1e-9);
  EXPECT_NEAR(w.DriftData().mData2.mErrorL0, 1.0, 1e-12);
  w.EditJD->setText(QString::number(qint64(kT0)));
  // A window that moved its own last result instead would show 1.0 + 5 * 0.1 = 1.5 here.
  EXPECT_NEAR(w.DriftData().mData2.mErrorL0, 0.5, 1e-12);
  EXPECT_NEAR(drift.mData.mL0, 10.0, 1e-12);  // the caller's drift is never changed
}
