// The drift-rate chart: record colours, the ranges the chart uses, tick
// levels, labels and grid lines, the drawing order, the refusals, and the
// rendered chart whose markers map back to their latitude and drift.

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

#include "../lists/english_texts.h"
#include "base/paths.h"
#include "driftextract/drift_chart.h"
#include "records/drift_data_files.h"
#include "settings/config.h"
#include "test_util.h"

namespace {

// QImage defines no colour outside the picture, so x and y must lie inside it. Alpha is dropped.
TColor Pixel(const QImage& image, int x, int y) {
  const QRgb c = image.pixel(x, y);
  return RGBColor(qRed(c), qGreen(c), qBlue(c));
}

// Eleven colours are used in turn: 10 is the last, and 11 starts again with the colour of 0.
TEST(DriftChartScales, RecordColours) {
  EXPECT_EQ(DriftChartRecordColor(0), RGBColor(0, 69, 134));
  EXPECT_EQ(DriftChartRecordColor(10), RGBColor(197, 0, 11));
  EXPECT_EQ(DriftChartRecordColor(11), RGBColor(0, 69, 134));
  EXPECT_EQ(DriftChartRecordColor(3), RGBColor(87, 157, 28));
}

TEST(DriftChartScales, RangesAsTheChartUsesThem) {
  const struct {
    const char* name;
    TDriftGraphicDataType type;
    double lonFrom, lonTo, latFrom, latTo, driftFrom, driftTo, msFrom, msTo;
    double eLonFrom, eLonTo, eLatTo, eDriftTo, eMsTo;
  } cases[] = {
      {"longitude across 0", _dgdDriftsInLongitudeRanges, 350, 10, -90, 90, -2, 2, -50, 50, -10, 10, 90, 2, 50},
      {"narrow longitude", _dgdDriftsInLongitudeRanges, 120, 120.5, -90, 90, -2, 2, -50, 50, 120, 480, 90, 2, 50},
      {"single latitude", _dgdDriftVersusLatitute, 0, 360, -30, -30, -2, 2, -50, 50, 0, 360, -29, 2, 50},
      {"single latitude, ranges", _dgdDriftsInLongitudeRanges, 0, 360, -30, -30, -2, 2, -50, 50, 0, 360, -30, 2, 50},
      {"narrow drift", _dgdDriftVersusLatitute, 0, 360, -90, 90, 0, 0.05, 10, 10.5, 0, 360, 90, 0.1, 11},
      {"many turns back", _dgdDriftsInLongitudeRanges, 1085, 10, -90, 90, -2, 2, -50, 50, 5, 10, 90, 2, 50},
  };
  for (const auto& c : cases) {
    TDriftGraphicSettings d;
    TDriftGraphicSettings2 d2;
    d.mDataType = c.type;
    d.mFromLongitudeInDeg = c.lonFrom, d.mToLongitudeInDeg = c.lonTo;
    d.mFromLatidudeInDeg = c.latFrom, d.mToLatidudeInDeg = c.latTo;
    d.mFromDriftInDegPerDay = c.driftFrom, d.mToDriftInDegPerDay = c.driftTo;
    d2.mFromDriftInMeterPerSecond = c.msFrom, d2.mToDriftInMeterPerSecond = c.msTo;
    NormaliseDriftChartRanges(d, d2);
    EXPECT_DOUBLE_EQ(d.mFromLongitudeInDeg, c.eLonFrom) << c.name;
    EXPECT_DOUBLE_EQ(d.mToLongitudeInDeg, c.eLonTo) << c.name;
    EXPECT_DOUBLE_EQ(d.mFromLatidudeInDeg, c.latFrom) << c.name;
    EXPECT_DOUBLE_EQ(d.mToLatidudeInDeg, c.eLatTo) << c.name;
    EXPECT_NEAR(d.mToDriftInDegPerDay, c.eDriftTo, 1e-12) << c.name;
    EXPECT_DOUBLE_EQ(d2.mToDriftInMeterPerSecond, c.eMsTo) << c.name;
  }
}

// The major and minor tick values and the major labels of an axis.
struct TAxisTicks {
  std::vector<double> major, minor;
  QStringList labels;
};
// The span gives the levels, the levels give the ticks, and the major step sets the decimals of a
// label: 0.5 gives "+0.5°", 30 gives "+30°". A major position is in both lists, because the minor
// ticks run over it too: -90 to 90 in steps of 10 makes 19 minor ticks.
TAxisTicks TicksOf(TDriftAxisQuantity q, const TDriftAxisRange& range, const QString& unit = QString()) {
  TAxisTicks t;
  const TDriftChartLevels levels = DriftChartTickLevels(q, DriftChartAxisSpan(range));
  for (const TDriftChartTick& tick : DriftChartTicks(range, levels, q)) {
    (tick.mMajor ? t.major : t.minor).push_back(tick.mValue);
    if (tick.mMajor) t.labels << DriftChartTickLabel(q, tick.mValue, levels.mMajor, unit);
  }
  return t;
}

TEST(DriftChartScales, TicksAndLabelsOfTheAxes) {
  const TAxisTicks latitude = TicksOf(_daqLatitude, {-90, 90, 10, 10});
  EXPECT_EQ(latitude.labels, QStringList({"-90°", "-60°", "-30°", "+0°", "+30°", "+60°", "+90°"}));
  ASSERT_EQ(latitude.minor.size(), 19u);
  EXPECT_DOUBLE_EQ(latitude.minor[1], -80);

  const TAxisTicks narrow = TicksOf(_daqLatitude, {0, 1, 10, 10});
  EXPECT_EQ(narrow.labels, QStringList({"+0.0°", "+0.5°", "+1.0°"}));
  EXPECT_EQ(narrow.minor.size(), 11u);

  // The quotient of a range's last two numbers turns the limits into the displayed unit. For drift
  // per month it is 300 / 10 = 30, so ±2 becomes ±60 and the first multiple of 50 inside is -50.
  // The unit "U" appears for drift and velocity, while longitude keeps its degree sign.
  const struct {
    const char* name;
    TDriftAxisQuantity q;
    TDriftAxisRange range;
    double majorStep, minorStep;
    const char* firstLabel;
  } cases[] = {
      {"longitude 0-720", _daqLongitude, {0, 720, 10, 10}, 100, 50, "0°"},
      {"longitude 0-360", _daqLongitude, {0, 360, 10, 10}, 50, 10, "0°"},
      {"longitude 0-50", _daqLongitude, {0, 50, 10, 10}, 10, 1, "0°"},
      {"drift ±2 °/d", _daqDriftPerDay, {-2, 2, 100, 100}, 0.5, 0.1, "-2.0U"},
      {"drift ±2 °/d per month", _daqDriftPerMonth, {-2, 2, 300, 10}, 50, 10, "-50U"},
      {"velocity ±150 m/s", _daqVelocity, {-150, 150, 10, 10}, 50, 10, "-150 U"},
  };
  for (const auto& c : cases) {
    const TAxisTicks t = TicksOf(c.q, c.range, QStringLiteral("U"));
    ASSERT_GE(t.major.size(), 2u) << c.name;
    ASSERT_GE(t.minor.size(), 2u) << c.name;
    EXPECT_NEAR(t.major[1] - t.major[0], c.majorStep, 1e-9) << c.name;
    EXPECT_NEAR(t.minor[1] - t.minor[0], c.minorStep, 1e-9) << c.name;
    EXPECT_EQ(t.labels.first(), QString::fromUtf8(c.firstLabel)) << c.name;
  }
  EXPECT_TRUE(TicksOf(_daqLatitude, {10, -10, 10, 10}).major.empty()) << "a reversed range has no ticks";
}

// Lines stand on multiples of the width, not at steps from the start: from -25 with width 10 the
// first is -20. The width is in the displayed unit, so 10 per month over -1 to 1 per day, which is
// ±30 per month, gives seven lines. A width of zero, one that rounds to zero and a reversed range
// give none.
TEST(DriftChartScales, GridLines) {
  const struct {
    const char* name;
    TDriftAxisRange range;
    double width;
    std::vector<double> lines;
  } cases[] = {
      {"start between multiples", {0.5, 40, 10, 10}, 10, {10, 20, 30, 40}},
      {"negative start", {-25, 5, 10, 10}, 10, {-20, -10, 0}},
      {"width rounding to nothing", {0, 40, 10, 10}, 0.04, {}},
      {"no width", {0, 40, 10, 10}, 0, {}},
      {"reversed range", {40, 0, 10, 10}, 10, {}},
      {"drift per day", {-1.23, 0.3, 100, 100}, 0.5, {-1.0, -0.5, 0.0}},
      {"drift per month from the daily range", {-1, 1, 300, 10}, 10, {-30, -20, -10, 0, 10, 20, 30}},
  };
  for (const auto& c : cases) {
    const std::vector<double> lines = DriftChartGridValues(c.range, c.width);
    // The loop runs over the computed lines and would read past the end of a shorter expected
    // list, so a differing count has to end the test here.
    ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_NEAR(lines[i], c.lines[i], 1e-9) << c.name;
  }
}

// The file type is taken from the name alone, so an entry can also stand for a file that does not
// exist.
std::unique_ptr<TClassDriftGraFilesListElement> Entry(const QString& stored, int32_t index, bool use = true) {
  auto e = std::make_unique<TClassDriftGraFilesListElement>();
  e->mFilePathAndNameRelative_WIDE = stored;
  e->mFileType = GetFileTypeFromFileName(stored);
  e->mData.mUse = use;
  e->mData.mFilePositionIndex = index;
  return e;
}

// Equal positions keep their list order, so a.ddf stays before b.ddf. The null entry is dropped
// and the positions are renumbered without gaps: 2, 2, 1 for a, b, c becomes 1, 2, 3 for c, a, b.
TEST(DriftChartScales, DrawingOrderByPosition) {
  TDriftGraFilesList list;
  list.push_back(Entry("a.ddf", 2));
  list.push_back(Entry("b.ddf", 2));
  list.push_back(nullptr);
  list.push_back(Entry("c.ddf", 1));
  SortDataFilesByPosition(list);
  ASSERT_EQ(list.size(), 3u);
  const char* names[] = {"c.ddf", "a.ddf", "b.ddf"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list[size_t(i)]->mFilePathAndNameRelative_WIDE, QString::fromLatin1(names[i]));
    EXPECT_EQ(list[size_t(i)]->mData.mFilePositionIndex, i + 1);
  }
}

class DriftChart : public ::testing::Test {
 protected:
  // The files below hold degrees per day in system 3, so the expected drifts need no conversion.
  // The limits of ±2 take in latitude / 40 for the latitudes used, from -1.5 at -60° to 1 at 40°.
  DriftChart() {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    mConfig.SetDataPath(mDir.path());
    Settings().mData.mOutputDriftType = _odtDriftInDegPerDay;
    Settings().mData.mOutputDriftSystem = 3;
    Settings().mData.mFromDriftInDegPerDay = -2;
    Settings().mData.mToDriftInDegPerDay = 2;
  }
  TClassConfigDriftGraphic& Settings() { return *mConfig.Data(_Jupiter).mDriftGraphicConfig; }

  // A drift-data file of global drifts (system 3) at the latitudes, drift = latitude / 40.
  QString WriteGlobal(const QString& name, const std::vector<double>& latitudes) {
    const QString path = mDir.file(name);
    QFile::remove(path);
    TClassOriginalDriftDataFile f(_Jupiter, path, false, true);
    // EXPECT stands here because ASSERT needs a function that returns void; after a failure the
    // writing goes on and the path is still returned.
    EXPECT_TRUE(f.OpenDriftDataFileForWrite());
    EXPECT_TRUE(f.SetDriftDataType(_GlobalDrift, 3, 3, 2460000.5, 2460002.5, false, 4));
    for (double b : latitudes) {
      TClassDriftDataRecord r(_Jupiter, _GlobalDrift, 3, 3, b, b);
      r.SetGlobalDriftData(b / 40, b / 40, 0, 0, 0, 0);
      EXPECT_TRUE(f.AppendDriftDataRecord(r));
    }
    EXPECT_TRUE(f.CloseDriftDataFile());
    return ToStoredPath(path);
  }
  // Drifts in 36 longitude ranges centred on 10°, 20°, ... 360° at one latitude, all of one drift.
  QString WriteRanges(const QString& name, double latitude, double drift) {
    const QString path = mDir.file(name);
    QFile::remove(path);
    TClassOriginalDriftDataFile f(_Jupiter, path, false, true);
    EXPECT_TRUE(f.OpenDriftDataFileForWrite());
    EXPECT_TRUE(f.SetDriftDataType(_DriftsInLongitudeRanges, 3, 3, 2460000.5, 2460002.5, false, 4));
    // The loop below writes 35 ranges of 10° each, centred on 10° to 350°. None is centred on
    // 360°, so a line across the zero meridian has to join 350° and 10°.
    TClassDriftDataRecord r(_Jupiter, _DriftsInLongitudeRanges, 3, 3, latitude, latitude);
    for (int c = 10; c <= 350; c += 10)
      r.mListDriftsInLongitudeRanges.push_back(
          TClassDriftInLongutudeRange::Create(c - 5, c + 5, drift, drift, 0, _ovLongDriftInCurrentSystem));
    r.mData.SetRangeCount(int32_t(r.mListDriftsInLongitudeRanges.size()));
    EXPECT_TRUE(f.AppendDriftDataRecord(r));
    EXPECT_TRUE(f.CloseDriftDataFile());
    return ToStoredPath(path);
  }

  TEnglishTexts mEnglish;
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
  TProgress mProgress;
};

// The mapping is checked both ways: latitude and drift give a pixel that must be red, and a
// transformation loaded from disk must lead from that pixel back to the values. The full square
// colours its own centre, and with both grids switched on no grid line may cover it.
TEST_F(DriftChart, MarkersMapBackToLatitudeAndDrift) {
  const std::vector<double> latitudes = {-60, -20, 0, 15, 40};
  Settings().mDataFilesList.push_back(Entry(WriteGlobal(QStringLiteral("a.ddf"), latitudes), 1));
  Settings().mDataFilesList.back()->mData.mMarkerTypeGlobalDrift = _gdmSquareFull;
  Settings().mDataFilesList.back()->mData.mMarkerColorGlobalDrift = RGBColor(255, 0, 0);
  Settings().mData.mWithGridX = Settings().mData.mWithGridY = true;
  TClassDriftGraphic chart(mConfig, nullptr);
  const TDriftChartRunResult result = chart.getImage(Settings(), mProgress);
  ASSERT_EQ(result.mState, _DriftChartDrawn) << result.mMessage.toStdString();
  ASSERT_TRUE(result.mImage);
  const TClassGraphicTransformation& tr = chart.Transformation();
  const TClassDriftGraphic::TLayout layout = chart.ComputeLayout();
  EXPECT_EQ(result.mImage->width(), layout.mWidth);
  EXPECT_EQ(layout.mPlot.mRight - layout.mPlot.mLeft, 680);
  EXPECT_EQ(layout.mPlot.mBottom - layout.mPlot.mTop, 500);
  // The right margin is at least 20 pixels and grows with the width of the scale: a width of 60
  // gives 60 / 2 + 10 = 40.
  EXPECT_EQ(layout.mWidth - layout.mPlot.mRight, std::max(2 * 10, layout.mXScaleWidth / 2 + 10));

  // The transformation is saved beside the picture and read back by the viewer.
  const QString gts = mDir.file(QStringLiteral("chart_png.GTS"));
  ASSERT_TRUE(tr.SaveData(gts));
  TClassGraphicTransformation loaded(_Jupiter, nullptr);
  ASSERT_TRUE(loaded.LoadData(gts));
  // One pixel spans 180/680 degrees of latitude and 4/500 °/d of drift.
  for (double b : latitudes) {
    // Pixels are whole numbers, so the way back is not exact; the checks allow one pixel, about
    // 0.26° and 0.008 °/d.
    const int x = tr.GetXFromLatitude(b), y = tr.GetYFromDrift(b / 40);
    EXPECT_EQ(Pixel(*result.mImage, x, y), RGBColor(255, 0, 0)) << b;
    EXPECT_NEAR(loaded.GetLatitudeFromX(x), b, 180.0 / 680) << b;
    EXPECT_NEAR(loaded.GetDriftFromY(y), b / 40, 4.0 / 500) << b;
  }
}

// a.ddf and gone.ddf share position 2 and c.ddf has 1, so the order is c, a, gone; the missing
// file is still listed, marked invalid. mEntries reports this order, and ApplyDriftChartOrder
// carries it into the settings list.
TEST_F(DriftChart, RunLeavesTheSettingsAndReportsTheOrder) {
  Settings().mData.mFromLatidudeInDeg = -30;
  Settings().mData.mToLatidudeInDeg = -30;
  Settings().mDataFilesList.push_back(Entry(WriteGlobal(QStringLiteral("a.ddf"), {-30}), 2));
  Settings().mDataFilesList.push_back(Entry(QStringLiteral("gone.ddf"), 2));
  Settings().mDataFilesList.push_back(Entry(WriteGlobal(QStringLiteral("c.ddf"), {-30}), 1));
  TClassDriftGraphic chart(mConfig, nullptr);
  const TDriftChartRunResult result = chart.getImage(Settings(), mProgress);
  ASSERT_EQ(result.mState, _DriftChartDrawn);
  EXPECT_DOUBLE_EQ(Settings().mData.mToLatidudeInDeg, -30) << "the settings keep the user's range";
  // The range -30 to -30 is widened by one degree in the chart's own copy of the settings.
  EXPECT_DOUBLE_EQ(chart.Transformation().mDataLongitudeDriftChart.mData.mToLatidudeInDeg, -29);
  ASSERT_EQ(result.mEntries.size(), 3u);
  EXPECT_TRUE(result.mEntries[0].mFilePathAndNameRelative_WIDE.endsWith(QStringLiteral("c.ddf")));
  EXPECT_TRUE(result.mEntries[1].mFilePathAndNameRelative_WIDE.endsWith(QStringLiteral("a.ddf")));
  EXPECT_EQ(result.mEntries[2].mFilePathAndNameRelative_WIDE, QStringLiteral("gone.ddf"));
  EXPECT_TRUE(result.mEntries[0].mIsValid);
  EXPECT_EQ(result.mEntries[0].mDataType, _feGlobalDrift);
  EXPECT_FALSE(result.mEntries[2].mIsValid);
  EXPECT_EQ(result.mSkippedFiles, QStringList({QStringLiteral("gone.ddf")}));
  ASSERT_EQ(result.mSkippedFileMessages.size(), 1);
  EXPECT_TRUE(result.mSkippedFileMessages[0].contains(QStringLiteral("gone.ddf")));

  ApplyDriftChartOrder(Settings().mDataFilesList, result.mEntries);
  EXPECT_TRUE(Settings().mDataFilesList[0]->mFilePathAndNameRelative_WIDE.endsWith(QStringLiteral("c.ddf")));
  EXPECT_EQ(Settings().mDataFilesList[0]->mData.mFilePositionIndex, 1);
  EXPECT_TRUE(TClassConfigDriftGraphic::IsDrawingIndexConsistent(Settings().mDataFilesList));
}

// One chart object serves all the calls, so each result must stand for its own call and carry
// nothing over from the one before.
TEST_F(DriftChart, RefusalsComeWithAMessageAndNoImage) {
  Settings().mDataFilesList.push_back(Entry(WriteGlobal(QStringLiteral("a.ddf"), {0}), 1));
  TClassDriftGraphic chart(mConfig, nullptr);

  TClassConfigDriftGraphic empty(_Jupiter);
  TDriftChartRunResult r = chart.getImage(empty, mProgress);
  EXPECT_EQ(r.mState, _DriftChartNoDataFiles);
  EXPECT_FALSE(r.mImage);
  EXPECT_TRUE(r.mMessage.isEmpty());

  TClassConfigDriftGraphic saturn(_Saturn);
  // The entry keeps an empty list from being the reason for the refusal; what differs here is the
  // planet of the settings.
  saturn.mDataFilesList.push_back(Entry(QStringLiteral("a.ddf"), 1));
  r = chart.getImage(saturn, mProgress);
  EXPECT_EQ(r.mState, _DriftChartOtherBody);
  EXPECT_EQ(r.mMessage, mConfig.GetIDString(_DlgDriftGraphicOtherBody));

  Settings().mData.mWidthInPixel = 2;
  r = chart.getImage(Settings(), mProgress);
  EXPECT_EQ(r.mState, _DriftChartInvalidGeometry);
  EXPECT_FALSE(r.mImage);
  EXPECT_EQ(r.mMessage, mConfig.GetIDString(_DlgDriftGraphicPlotTooSmall));

  Settings().mData.mWidthInPixel = 30000;
  Settings().mData.mHeightInPixel = 30000;
  r = chart.getImage(Settings(), mProgress);
  EXPECT_EQ(r.mState, _DriftChartTooLarge);
  EXPECT_TRUE(r.mMessage.contains(QStringLiteral("30")));

  // A size that can be drawn is put back, so the stop is the one reason left to end the run. This
  // case comes last because mProgress is shared by all calls and nothing here clears the request.
  Settings().mData.mWidthInPixel = 680;
  Settings().mData.mHeightInPixel = 500;
  mProgress.RequestStop();
  r = chart.getImage(Settings(), mProgress);
  EXPECT_EQ(r.mState, _DriftChartStopped);
  EXPECT_FALSE(r.mImage);
}

// In the window from 180° to 540°, ranges below 180° are drawn one turn later, so the one at 10°
// stands at 370°. All drifts are 1.0, which makes the polyline level and lets one y serve the
// checks.
TEST_F(DriftChart, PolylineCrossesTheZeroMeridianOfItsWindow) {
  TClassConfigDriftGraphic& s = Settings();
  s.mData.mDataType = _dgdDriftsInLongitudeRanges;
  s.mData.mDataLongitudeSystem = 3;
  s.mData.mFromLongitudeInDeg = 180;
  s.mData.mToLongitudeInDeg = 540;
  s.mDataFilesList.push_back(Entry(WriteRanges(QStringLiteral("r.ddf"), 10, 1.0), 1));
  s.mDataFilesList.back()->mData.mSingleValuesPolygonWidth = 1;  // lines of width 2: a one-pixel pen
  TClassDriftGraphic chart(mConfig, nullptr);
  const TDriftChartRunResult result = chart.getImage(s, mProgress);
  ASSERT_EQ(result.mState, _DriftChartDrawn);
  const TClassGraphicTransformation& tr = chart.Transformation();
  const int y = tr.GetYFromDrift(1.0);
  const TColor first = DriftChartRecordColor(0);
  // Joined from the range at 350° to the one at 10°, drawn at 370°.
  EXPECT_EQ(Pixel(*result.mImage, tr.GetXFromLongitude(360), y), first);
  EXPECT_EQ(Pixel(*result.mImage, tr.GetXFromLongitude(355), y), first);
  // The range at 180° stands at both ends of the window and joins the one at 190°.
  EXPECT_EQ(Pixel(*result.mImage, tr.GetXFromLongitude(185), y), first);
  // Three pixels higher the colour must be absent: the matches come from a thin line, not from a
  // filled area.
  EXPECT_NE(Pixel(*result.mImage, tr.GetXFromLongitude(360), y - 3), first);
}

}  // namespace
// Drift limits far beyond any drift (1e17 degrees per day, grid step 1) end
// the run: the axis gets no scale instead of a walk that never ends.
TEST_F(DriftChart, AbsurdDriftLimitsEndTheRun) {
  // At 1e17 neighbouring doubles are 16 apart, so adding a step of 1 returns the same number, and
  // a loop that walks the axis this way would never reach its end. A relapse would show as a test
  // that hangs, not as a failed check.
  const struct {
    double from, to;
    TOutputDriftType unit;
  } cases[] = {
      {1e17, 1e17 + 1e3, _odtDriftInDegPerDay},
      {-1e17, -1e17 + 1e3, _odtDriftInDegPerMonth},
      {1e17, 1.00000001e17, _odtMetricVelocity},
  };
  Settings().mDataFilesList.push_back(Entry(WriteGlobal(QStringLiteral("a.ddf"), {0, 10}), 1));
  for (const auto& c : cases) {
    Settings().mData.mFromDriftInDegPerDay = c.from;
    Settings().mData.mToDriftInDegPerDay = c.to;
    // Degrees per day and metres per second have limits of their own. Both pairs are set, so the
    // chart meets the far limits whichever unit the case selects.
    Settings().mData2.mFromDriftInMeterPerSecond = c.from;
    Settings().mData2.mToDriftInMeterPerSecond = c.to;
    Settings().mData.mGridWidthForDriftInDegPerDay = 1;
    Settings().mData.mOutputDriftType = c.unit;
    Settings().mData.mWithGridX = Settings().mData.mWithGridY = true;
    TClassDriftGraphic chart(mConfig, nullptr);
    const TDriftChartRunResult result = chart.getImage(Settings(), mProgress);
    EXPECT_EQ(result.mState, _DriftChartDrawn) << c.from;
  }
}
