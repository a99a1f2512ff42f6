// Chart axes: worked numbers, reversals, the drift units and exact round
// trips of every pixel row and column.

#include <gtest/gtest.h>

#include "viewer_test_env.h"

namespace {
constexpr double kJ = 2460000.5;
// Right and bottom lie one past the last pixel: columns run from 50 to 749, and W' = 750 - 50 - 1
// is the distance between the first and the last.
const TGraRect kRect{50, 20, 750, 400};  // W' = 699, H' = 379

std::unique_ptr<TClassGraphicTransformation> PositionChart(TGraphicType type, bool invertX, bool invertY) {
  auto t = std::make_unique<TClassGraphicTransformation>(_Jupiter, nullptr);
  TGraphicSettings g;
  g.mPlanet = _Jupiter;
  g.mType = type;
  g.mWidth = 800;
  g.mHeight = 420;
  TGraphicSettings2 g2;
  g2.mInvertXAxis = invertX;
  g2.mInvertYAxis = invertY;
  TClassObjectPositionModification mod(_Jupiter);
  // With a window of 100 days, a date's share of the axis is its days after kJ divided by 100.
  mod.mData.mSelJDFrom = kJ;
  mod.mData.mSelJDTo = kJ + 100.0;
  EXPECT_TRUE(t->SetDriftChartData(g, g2, mod));
  EXPECT_TRUE(t->SetDriftChartRect(kRect, 800, 420));
  return t;
}

std::unique_ptr<TClassGraphicTransformation> DriftChart(TDriftGraphicDataType data, bool driftOnX,
                                                        TOutputDriftType unit, bool invertX, bool invertY) {
  auto t = std::make_unique<TClassGraphicTransformation>(_Jupiter, nullptr);
  TClassConfigDriftGraphic c(_Jupiter);
  c.mData.mDataType = data;
  // Both type fields are set, so the drift lies on the requested axis whichever kind of data is
  // plotted.
  c.mData.mGraphicTypeNormal = driftOnX ? _Drift_Latitude : _Latitude_Drift;
  c.mData2.mGraphicTypeLongitudeRanges = driftOnX ? _Drift_Longitude : _Longitude_Drift;
  c.mData.mOutputDriftType = unit;
  // The two unit families have separate bounds. The monthly unit has none of its own and is
  // derived from the daily ones.
  c.mData.mFromDriftInDegPerDay = -15.0;
  c.mData.mToDriftInDegPerDay = 10.0;
  c.mData2.mFromDriftInMeterPerSecond = -100.0;
  c.mData2.mToDriftInMeterPerSecond = 150.0;
  c.mData2.mInvertXAxis = invertX;
  c.mData2.mInvertYAxis = invertY;
  EXPECT_TRUE(t->SetLongitudeDriftChartData(c));
  EXPECT_TRUE(t->SetDriftChartRect(kRect, 800, 420));
  return t;
}
}  // namespace

TEST(ChartAxes, WorkedNumbers) {
  auto dl = PositionChart(_Date_Longitude, false, false);
  EXPECT_EQ(dl->GetXFromJD(kJ + 50.0), 400);  // 349.5 rounds to the even 350
  // Reading back starts from the rounded pixel, so column 400 gives about 50.07 days and not the
  // 50 that went in.
  EXPECT_DOUBLE_EQ(dl->GetJDFromX(400), kJ + 350.0 / 699.0 * 100.0);
  // Inverted, the earliest date moves to the last column, 750 - 1.
  EXPECT_EQ(PositionChart(_Date_Longitude, true, false)->GetXFromJD(kJ), 749);
  // Longitude grows upwards: 360 is the top row and 0 the last row, 399.
  EXPECT_EQ(dl->GetYFromLongitude(360.0), 20);
  EXPECT_EQ(dl->GetYFromLongitude(0.0), 20 + 379);
  EXPECT_DOUBLE_EQ(dl->GetLongitudeFromY(20, false), 360.0);
  EXPECT_DOUBLE_EQ(dl->GetLongitudeFromY(20, true), 0.0);  // output longitudes are normalised
  EXPECT_EQ(dl->GetYFromLatitude(10.0), 0);                // latitude is not on this chart
  EXPECT_EQ(dl->GetDriftFromX(100.0), 0.0);
  EXPECT_DOUBLE_EQ(dl->GetCenteredJD(), kJ + 50.0);

  auto lat = PositionChart(_Date_Latitude, false, false);
  // Without inversion south is at the top, so -90 falls on row 20.
  EXPECT_EQ(lat->GetYFromLatitude(-90.0), 20);
  // The row of a latitude reads back that latitude (not the row below).
  EXPECT_DOUBLE_EQ(lat->GetLatitudeFromY(20), -90.0);

  auto ms = DriftChart(_dgdDriftVersusLatitute, false, _odtMetricVelocity, false, false);
  EXPECT_EQ(ms->GetYFromDrift(-100.0), 20);  // m/s: lower bound at the top row
  auto day = DriftChart(_dgdDriftVersusLatitute, false, _odtDriftInDegPerDay, false, false);
  EXPECT_EQ(day->GetYFromDrift(-15.0), 399);  // degree units: lower bound at B - 1
  auto month = DriftChart(_dgdDriftVersusLatitute, false, _odtDriftInDegPerMonth, false, false);
  // A month counts as 30 days: -15 * 30 = -450 at the bottom and 10 * 30 = 300 at the top.
  EXPECT_DOUBLE_EQ(month->GetDriftFromY(399), -450.0);
  EXPECT_DOUBLE_EQ(month->GetDriftFromY(20), 300.0);
  EXPECT_EQ(month->GetXFromJD(kJ), 0);  // no time axis on a drift-rate chart
}

TEST(ChartAxes, ValidCoordinates) {
  auto c = PositionChart(_Date_Longitude, false, false);
  EXPECT_TRUE(c->IsValidCoordinate(50, 20));
  // The last column and row count as outside here, although the axes use them: the inverted chart
  // above puts kJ at 749.
  EXPECT_FALSE(c->IsValidCoordinate(749, 100));  // R - 1
  EXPECT_FALSE(c->IsValidCoordinate(100, 399));  // B - 1
  EXPECT_FALSE(c->IsValidCoordinate(49, 100));
  // Without chart data and a rectangle no point is valid, and conversions return 0 instead of
  // failing.
  TClassGraphicTransformation none(_Jupiter, nullptr);
  EXPECT_FALSE(none.IsValidCoordinate(1, 1));
  EXPECT_EQ(none.GetXFromJD(kJ), 0);
}

TEST(ChartAxes, EveryPixelReadsBackToItself) {
  struct Axis {
    char quantity;
    int32_t (TClassGraphicTransformation::*toPixel)(double) const;
  };
  // Turns each pixel of one axis into a value and back. The letter q picks the quantity: J for the
  // date, L longitude, B latitude, D drift.
  auto check = [](const TClassGraphicTransformation& t, char axis, char q, const char* what) {
    const int32_t lo = axis == 'x' ? kRect.mLeft : kRect.mTop;
    const int32_t hi = axis == 'x' ? kRect.mRight : kRect.mBottom;
    for (int32_t p = lo; p < hi; ++p) {
      double v = 0;
      int32_t back = 0;
      if (q == 'J') v = axis == 'x' ? t.GetJDFromX(p) : t.GetJDFromY(p);
      // Longitudes are read without normalising. Otherwise the top row would give 0 instead of 360
      // and come back as the bottom row.
      if (q == 'L') v = axis == 'x' ? t.GetLongitudeFromX(p, false) : t.GetLongitudeFromY(p, false);
      if (q == 'B') v = axis == 'x' ? t.GetLatitudeFromX(p) : t.GetLatitudeFromY(p);
      if (q == 'D') v = axis == 'x' ? t.GetDriftFromX(p) : t.GetDriftFromY(p);
      if (q == 'J') back = axis == 'x' ? t.GetXFromJD(v) : t.GetYFromJD(v);
      if (q == 'L') back = axis == 'x' ? t.GetXFromLongitude(v) : t.GetYFromLongitude(v);
      if (q == 'B') back = axis == 'x' ? t.GetXFromLatitude(v) : t.GetYFromLatitude(v);
      if (q == 'D') back = axis == 'x' ? t.GetXFromDrift(v) : t.GetYFromDrift(v);
      // A failed ASSERT leaves just this lambda, so the remaining axes and charts are still
      // checked.
      ASSERT_EQ(back, p) << what << " axis " << axis << " quantity " << q;
    }
  };
  // Both tables are indexed by the numeric value of TGraphicType and must follow its order: type 0
  // has the date on x and the longitude on y.
  static const char kX[] = {'J', 'L', 'J', 'B', 'L', 'B'};
  static const char kY[] = {'L', 'J', 'B', 'J', 'B', 'L'};
  for (int type = 0; type < 6; ++type)
    for (int inv = 0; inv < 4; ++inv) {
      // Bit 0 of inv reverses the x axis and bit 1 the y axis, so 0 to 3 covers the four
      // combinations.
      auto t = PositionChart(TGraphicType(type), inv & 1, inv & 2);
      check(*t, 'x', kX[type], "position chart");
      check(*t, 'y', kY[type], "position chart");
    }
  for (auto data : {_dgdDriftVersusLatitute, _dgdDriftsInLongitudeRanges})
    for (bool driftOnX : {false, true})
      for (auto unit : {_odtDriftInDegPerDay, _odtDriftInDegPerMonth, _odtMetricVelocity})
        for (int inv = 0; inv < 4; ++inv) {
          auto t = DriftChart(data, driftOnX, unit, inv & 1, inv & 2);
          // The axis without the drift shows latitude or longitude, depending on the kind of data.
          const char other = data == _dgdDriftVersusLatitute ? 'B' : 'L';
          check(*t, 'x', driftOnX ? 'D' : other, "drift-rate chart");
          check(*t, 'y', driftOnX ? other : 'D', "drift-rate chart");
        }
}

TEST(ChartAxes, OriginalLongitudeFollowsTheModifiedSystem) {
  auto t = PositionChart(_Longitude_Date, false, false);
  // The modified system starts at 20 degrees on kJ and moves by 1 degree a day. Ten days later an
  // original 150 is drawn at 150 - 20 - 10 = 120.
  t->mGraModData.mData.mModLongNull = 20.0;
  t->mGraModData.mData.mModDriftDegPerDay = 1.0;
  t->mGraModData.mData.mModJDNull = kJ;
  const double jd = t->GetJDFromY(200);
  const int32_t x = t->GetXFromOriginalLongitude(150.0, jd);
  // Within the 100-day window the result stays between 30 and 130, so no wrap at 0 or 360 comes
  // into play.
  EXPECT_EQ(x, t->GetXFromLongitude(150.0 - 20.0 - (jd - kJ)));
  // The pixel was rounded, so the way back is only good to one column, 360 / 699 or about 0.52
  // degrees.
  EXPECT_NEAR(t->GetOriginalLongitudeFromX(x, 200, false), 150.0, 360.0 / 699.0);
  EXPECT_EQ(t->GetYFromOriginalLongitude(150.0, jd), 0);  // only on date-longitude charts
}
