// The readout line of chart and map pixels: which text is chosen and what
// values fill it.

#include <gtest/gtest.h>

#include "astro/ephemeris_parameter.h"
#include "viewer_test_env.h"

namespace {
constexpr double kJ = 2460000.5;

// A position chart of 400 x 300 pixels over ten days. No plot rectangle is set, so the plot keeps
// the one SetDriftChartData gives it. The default drift of 0 means an unmodified longitude system.
// The chart keeps the address of env, which must outlive it.
std::unique_ptr<TClassGraphicTransformation> Chart(const TTestViewerEnvironment& env, TGraphicType type, int system = 1,
                                                   double drift = 0.0) {
  auto t = std::make_unique<TClassGraphicTransformation>(&env);
  TGraphicSettings g;
  g.mPlanet = env.mPlanet;
  g.mType = type;
  g.mWidth = 400;
  g.mHeight = 300;
  TClassObjectPositionModification mod(env.mPlanet);
  mod.mData.mModSystem = uint8_t(system);
  mod.mData.mModDriftDegPerDay = drift;
  mod.mData.mSelJDFrom = kJ;
  mod.mData.mSelJDTo = kJ + 10;
  EXPECT_TRUE(t->SetDriftChartData(g, TGraphicSettings2(), mod));
  return t;
}

std::unique_ptr<TClassGraphicTransformation> RateChart(TDriftGraphicDataType data, bool driftOnX, TOutputDriftType unit,
                                                       TMapLatitudes latType) {
  auto t = std::make_unique<TClassGraphicTransformation>(_Jupiter, nullptr);
  TClassConfigDriftGraphic c(_Jupiter);
  c.mData.mDataType = data;
  // Both axis orders are filled in, whichever data type is asked for, so that driftOnX works for
  // latitude charts and for longitude range charts alike.
  c.mData.mGraphicTypeNormal = driftOnX ? _Drift_Latitude : _Latitude_Drift;
  c.mData2.mGraphicTypeLongitudeRanges = driftOnX ? _Drift_Longitude : _Longitude_Drift;
  c.mData.mOutputDriftType = unit;
  c.mData.mOutputDriftSystem = 2;
  c.mData.mDataLongitudeSystem = 3;
  c.mData2.mLatitudeType = latType;
  // The value of the first row and column is the range's lower bound.
  c.mData.mFromLatidudeInDeg = 12.34, c.mData.mToLatidudeInDeg = 90;
  c.mData.mFromLongitudeInDeg = 100, c.mData.mToLongitudeInDeg = 200;
  c.mData.mFromDriftInDegPerDay = -5, c.mData.mToDriftInDegPerDay = 5;
  c.mData2.mFromDriftInMeterPerSecond = -5, c.mData2.mToDriftInMeterPerSecond = 50;
  // The inversions are chosen so that pixel 0 of the drift axis shows the lower bound, -5, in each
  // case of the table, whether drift runs across or down and in whichever unit.
  c.mData2.mInvertXAxis = driftOnX && unit == _odtMetricVelocity;
  c.mData2.mInvertYAxis = !driftOnX && unit != _odtMetricVelocity;
  EXPECT_TRUE(t->SetLongitudeDriftChartData(c));
  return t;
}

// Builds a map from one image per longitude window. Image i is observed by "Obs" plus i at kJ + i,
// so a readout tells by its text which image it came from.
std::unique_ptr<TClassGraphicTransformation> MapWith(const TTestViewerEnvironment& env, TMapProjection proj,
                                                     std::vector<std::pair<double, double>> windows) {
  auto t = std::make_unique<TClassGraphicTransformation>(&env);
  TMapComputationSettings m;
  m.mPlanet = env.mPlanet;
  m.mMapProjectionType = proj;
  m.mMapLatitudes = _ML_Planetographisch;
  m.mMapLongitudeSystem = 1;
  TMapImageMeasurementList list;
  int i = 0;
  for (auto [von, bis] : windows) {
    auto e = std::make_unique<TConfigMapComputationImageMeasurementSettings>(env.mPlanet);
    e->mData.mVonLaenge = von;
    e->mData.mBisLaenge = bis;
    e->mData.mSystem = 1;
    e->mImageMeasurementConfig.mData.mJD = kJ + i;
    // The increment sits in the last use of i, after the date above has used the same value.
    e->mImageMeasurementConfig.mBeobachter_WIDE = QString("Obs%1").arg(i++);
    list.push_back(std::move(e));
  }
  EXPECT_TRUE(t->SetMap(m, TMapComputationSettings7(), {0, 0, 400, 400}, 401, 401, list));
  return t;
}
}  // namespace

// Pixel (0, 0) must show the lower bounds: 12.34° and -5. In degrees per month this is -5 x 30 =
// -150. Longitude is the exception when it runs down the chart: its top row shows the upper bound,
// 200°.
TEST(CoordinateReadout, DriftRateCharts) {
  const struct {
    TDriftGraphicDataType data;
    bool driftOnX;
    TOutputDriftType unit;
    TMapLatitudes latType;
    const char* text;
  } cases[] = {
      {_dgdDriftVersusLatitute, false, _odtMetricVelocity, _ML_Planetozentrisch, "B = 12.34°   D2 = -5.000 m/s"},
      {_dgdDriftVersusLatitute, false, _odtMetricVelocity, _ML_Planetographisch, "B\" = 12.34°   D2 = -5.000 m/s"},
      {_dgdDriftVersusLatitute, true, _odtDriftInDegPerDay, _ML_Planetozentrisch, "D2 = -5.0000°/d   B = 12.34°"},
      {_dgdDriftVersusLatitute, false, _odtDriftInDegPerMonth, _ML_Planetozentrisch, "B = 12.34°   D2 = -150.000°/m"},
      {_dgdDriftsInLongitudeRanges, false, _odtMetricVelocity, _ML_Planetozentrisch, "L3 = 100.0°   D2 = -5.000 m/s"},
      {_dgdDriftsInLongitudeRanges, true, _odtMetricVelocity, _ML_Planetozentrisch, "D2 = -5.000 m/s   L3 = 200.0°"},
  };
  for (const auto& c : cases) {
    auto t = RateChart(c.data, c.driftOnX, c.unit, c.latType);
    EXPECT_EQ(t->GetKoordText(0, 0), QString::fromUtf8(c.text));
  }
  auto t = RateChart(_dgdDriftVersusLatitute, false, _odtMetricVelocity, _ML_Planetozentrisch);
  EXPECT_EQ(t->GetKoordText(678, 10), "");  // the last plot column (R - 1)
}

TEST(CoordinateReadout, PositionChartTextsByBodyAndSystem) {
  TTestViewerEnvironment jupiter(_Jupiter), mars(_Mars);
  auto j = Chart(jupiter, _Date_Longitude, 2);
  const double t = j->GetJDFromX(100);
  const QString text = j->GetKoordText(100, 150);
  // Cuts off the one bracket character at each end before splitting, so that the first and last
  // parts are clean values.
  const QStringList parts = text.mid(1, text.size() - 2).split('|');
  ASSERT_EQ(parts.size(), 5) << text.toStdString();  // date, UT, L1, L2, L3
  EXPECT_EQ(parts[0], jupiter.FullDateText(t));
  EXPECT_EQ(parts[1], jupiter.UTText(t));
  // Parts 2 to 4 are L1 to L3. The chart is drawn in system 2, so part 3 must equal the longitude
  // its own Y axis gives.
  EXPECT_EQ(parts[3], FormatLongitude(j->GetLongitudeFromY(150, true), _Jupiter, false, true));

  auto m = Chart(mars, _Date_Longitude, 1);
  EXPECT_TRUE(m->GetKoordText(100, 150).contains("|L1|")) << m->GetKoordText(100, 150).toStdString();
  EXPECT_EQ(m->GetKoordText(398, 150), "");  // R - 1
}

// The two drifts lie on either side of the threshold: 2e-7 degrees per day counts as a modified
// system, 5e-8 as none. A latitude chart shows no longitude, so it never says "mod", even above
// the threshold.
TEST(CoordinateReadout, ModifiedSystemTextsFollowTheDriftThreshold) {
  TTestViewerEnvironment mars(_Mars);
  EXPECT_TRUE(Chart(mars, _Date_Longitude, 1, 2e-7)->GetKoordText(100, 150).contains("mod "));
  EXPECT_TRUE(Chart(mars, _Date_Longitude, 1, 2e-7)->GetKoordText(100, 150).contains("{"));
  EXPECT_FALSE(Chart(mars, _Date_Longitude, 1, 5e-8)->GetKoordText(100, 150).contains("mod "));
  EXPECT_TRUE(Chart(mars, _Longitude_Latitude, 1, 2e-7)->GetKoordText(100, 150).startsWith("[pc mod "));
  const QString lat = Chart(mars, _Date_Latitude, 1, 2e-7)->GetKoordText(100, 150);
  EXPECT_TRUE(lat.startsWith("[pc ")) << lat.toStdString();
  EXPECT_FALSE(lat.contains("mod"));
}

TEST(CoordinateReadout, MapPointsShowTheLastImageThatCoversThem) {
  TTestViewerEnvironment env(_Mars);
  // The window from 100° to 120° does not cover the point, so the text falls back to the plain
  // form without an observer.
  auto none = MapWith(env, _MP_QuadratischePlattkarte, {{100, 120}});
  EXPECT_TRUE(none->GetKoordText(10, 200).startsWith("[pg L1|")) << none->GetKoordText(10, 200).toStdString();

  // Both windows run across 0°, and the second lies inside the first. The point is covered by
  // both, and the later image, Obs1, has to win.
  auto two = MapWith(env, _MP_QuadratischePlattkarte, {{300, 60}, {330, 30}});
  const QString text = two->GetKoordText(10, 200);
  EXPECT_TRUE(text.contains("Obs1")) << text.toStdString();
  EXPECT_FALSE(text.contains("Obs0"));
  EXPECT_TRUE(text.contains(" L1 = "));
  EXPECT_TRUE(text.contains("Bpg = "));
  EXPECT_FALSE(text.contains("(D1~"));  // no reference drift for this environment

  // The finished map is not rebuilt: it asks its environment at each readout, so the switch takes
  // effect at once.
  env.mWithReferenceDrift = true;
  EXPECT_TRUE(two->GetKoordText(10, 200).endsWith(")"));
  EXPECT_TRUE(two->GetKoordText(10, 200).contains("  (D1~ "));
}

TEST(CoordinateReadout, SaturnRingsOnPolarMaps) {
  TTestViewerEnvironment env(_Saturn);
  env.mWithReferenceDrift = true;
  // The disc has a radius of 200 pixels around (200, 200). 300 pixels to the right is 300 / 200 =
  // 1.5 radii, read as a ring radius; 600 pixels is 3 radii, beyond the rings, and gives no text.
  // A ring point gets no reference drift although the environment offers one.
  auto map = MapWith(env, _MP_Polarprojektion, {{0, 0}, {0, 90}});
  // 1.5 radii right of the centre of a 400-pixel disc: outside the disc, inside the ring area.
  const QString ring = map->GetKoordText(200 + 300, 200);
  EXPECT_TRUE(ring.contains("R = 1.500")) << ring.toStdString();
  EXPECT_FALSE(ring.contains("(D1~"));
  EXPECT_EQ(map->GetKoordText(200 + 600, 200), "");
}
