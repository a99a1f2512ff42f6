// Drift lines on position charts: where a fitted drift is drawn, and where a
// drawn line lies after the chart took an applied drift.

#include <gtest/gtest.h>

#include <cmath>

#include "numerics/angles.h"
#include "records/single_drift.h"
#include "viewer/chart_drift_lines.h"
#include "viewer_test_env.h"

namespace {

constexpr double kJ = 2460000.5;

struct TChartSetup {
  TGraphicType type = _Date_Longitude;
  double modL0 = 0, modDrift = 0, modJD0 = kJ;
  double lonFrom = 0, lonTo = 360;
};

// A Jupiter chart in system 2 over 100 days, plot area 50..750 x 20..400.
std::unique_ptr<TClassGraphicTransformation> JupiterChart(const TChartSetup& s) {
  auto t = std::make_unique<TClassGraphicTransformation>(_Jupiter, nullptr);
  TGraphicSettings g;
  g.mPlanet = _Jupiter;
  g.mType = s.type;
  g.mWidth = 800;
  g.mHeight = 420;
  TClassObjectPositionModification mod(_Jupiter);
  mod.mData.mModSystem = 2;
  mod.mData.mModLongNull = s.modL0, mod.mData.mModDriftDegPerDay = s.modDrift, mod.mData.mModJDNull = s.modJD0;
  mod.mData.mSelJDFrom = kJ, mod.mData.mSelJDTo = kJ + 100.0;
  mod.mData.mSelLongFrom = s.lonFrom, mod.mData.mSelLongTo = s.lonTo;
  mod.mData.mSelLatFrom = -60, mod.mData.mSelLatTo = 60;
  EXPECT_TRUE(t->SetDriftChartData(g, TGraphicSettings2(), mod));
  EXPECT_TRUE(t->SetDriftChartRect(TGraRect{50, 20, 750, 400}, 800, 420));
  return t;
}

TClipboardDriftData LongitudeDrift(double l0, double perDay, int system, double jd0, double from, double to) {
  TClipboardDriftData d;
  d.mLongValid = 1;
  d.mL0 = l0, d.mDriftL_DegPerDay = perDay, d.mSystem = system;
  d.mJD0L = jd0, d.mJDminL = from, d.mJDmaxL = to;
  return d;
}

bool InsidePlot(const TClassGraphicTransformation& t, QPointF p) {
  const TGraRect& r = t.mData.mGraRect;
  return r.mLeft <= p.x() && p.x() <= r.mRight && r.mTop <= p.y() && p.y() <= r.mBottom;
}

double LongitudeAt(const TClassGraphicTransformation& t, QPointF p) {
  return t.GetOriginalLongitudeFromY(p.x(), p.y(), true);
}

double AngleApart(double a, double b) { return std::fabs(Mod360(a - b + 180.0) - 180.0); }

}  // namespace

TEST(ChartDriftLines, APolygonDriftRunsFromItsFirstToItsLastDate) {
  const std::array<double, 3> cm = EarthCentreMeridians(_Jupiter, kJ + 40);
  const std::array<double, 3> cmEnd = EarthCentreMeridians(_Jupiter, kJ + 60);
  struct Case {
    const char* what;
    TChartSetup chart;
    TClipboardDriftData drift;
    double l1, l2;  // system 2 longitudes at the two ends
  };
  const Case cases[] = {
      {"plain", {}, LongitudeDrift(100, 1, 2, kJ + 50, kJ + 40, kJ + 60), 90, 110},
      {"across 0", {}, LongitudeDrift(5, -1, 2, kJ + 50, kJ + 40, kJ + 60), 15, 355},
      // The chart's window starts at 100 modified degrees: 50 is drawn as 410.
      {"modified chart", {_Date_Longitude, 100}, LongitudeDrift(50, 0, 2, kJ + 50, kJ + 40, kJ + 60), 50, 50},
      {"system 1 drift",
       {},
       LongitudeDrift(100, 0, 1, kJ + 50, kJ + 40, kJ + 60),
       Mod360(100 + cm[1] - cm[0]),
       Mod360(100 + cmEnd[1] - cmEnd[0])},
  };
  for (const Case& c : cases) {
    const auto t = JupiterChart(c.chart);
    const std::optional<QLineF> line = PolygonDriftLine(*t, c.drift);
    ASSERT_TRUE(line) << c.what;
    EXPECT_EQ(line->x1(), t->GetXFromJD(kJ + 40)) << c.what;
    EXPECT_EQ(line->x2(), t->GetXFromJD(kJ + 60)) << c.what;
    EXPECT_TRUE(InsidePlot(*t, line->p1()) && InsidePlot(*t, line->p2())) << c.what;
    // One pixel is about one degree on this chart.
    EXPECT_LT(AngleApart(LongitudeAt(*t, line->p1()), c.l1), 1.0) << c.what;
    EXPECT_LT(AngleApart(LongitudeAt(*t, line->p2()), c.l2), 1.0) << c.what;
  }
}

TEST(ChartDriftLines, NoLineWithoutADriftOrATimeAxis) {
  TClipboardDriftData drift = LongitudeDrift(100, 1, 2, kJ + 50, kJ + 40, kJ + 60);
  TClipboardDriftData none = drift;
  none.mLongValid = 0;
  EXPECT_FALSE(PolygonDriftLine(*JupiterChart({}), none));
  EXPECT_FALSE(PolygonDriftLine(*JupiterChart({_Longitude_Latitude}), drift));
  const auto latitudes = JupiterChart({_Date_Latitude});
  EXPECT_FALSE(PolygonDriftLine(*latitudes, drift));  // no latitude drift
  drift.mLatValid = 1;
  drift.mB0 = -20, drift.mDriftB_DegPerDay = 0.1, drift.mJD0B = kJ + 50, drift.mJDminB = kJ + 30,
  drift.mJDmaxB = kJ + 70;
  const std::optional<QLineF> line = PolygonDriftLine(*latitudes, drift);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->x1(), latitudes->GetXFromJD(kJ + 30));
  EXPECT_NEAR(latitudes->GetLatitudeFromY(line->y1()), -22, 0.5);
  EXPECT_NEAR(latitudes->GetLatitudeFromY(line->y2()), -18, 0.5);
}

TEST(ChartDriftLines, AnAppliedDriftLaysTheDrawnLineParallelToTheTimeAxis) {
  // A feature drawn from 100 degrees to 120 degrees twenty days later.
  const auto before = JupiterChart({});
  const QLineF drawn(before->GetXFromJD(kJ + 20), before->GetYFromOriginalLongitude(100, kJ + 20),
                     before->GetXFromJD(kJ + 40), before->GetYFromOriginalLongitude(120, kJ + 40));
  const std::optional<TChartLineInTime> kept = LineInChartTerms(*before, drawn);
  ASSERT_TRUE(kept);
  EXPECT_LT(AngleApart(kept->l1, 100), 1.0);
  EXPECT_NEAR(kept->jd2, kJ + 40, 0.2);

  // A drift of +0.5 degree per day applied: the line lies level at the first
  // end's modified longitude, as a feature moving with that drift would.
  const auto after = JupiterChart({_Date_Longitude, 0, 0.5, kJ + 20});
  const std::optional<QLineF> moved = ReprojectedLine(*after, *kept);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->y1(), moved->y2());
  EXPECT_EQ(moved->x2(), after->GetXFromJD(kept->jd2));
  EXPECT_LT(AngleApart(LongitudeAt(*after, moved->p1()), 100), 1.0);
  EXPECT_LT(AngleApart(LongitudeAt(*after, moved->p2()), 110), 1.5);

  // A chart whose longitude window leaves the line out does not show it.
  EXPECT_FALSE(ReprojectedLine(*JupiterChart({_Date_Longitude, 0, 0.5, kJ + 20, 200, 300}), *kept));
  EXPECT_FALSE(LineInChartTerms(*JupiterChart({_Date_Latitude}), drawn));
}
