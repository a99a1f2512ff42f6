#pragma once
// Position charts for the tests: a folder of selection and average files the
// test writes, chart settings pointing at it, a configuration with the
// shipped English texts, and helpers that look at the drawn pixels.

#include "charts/position_chart.h"
#include "frame_test_util.h"
#include "records/measurement_files.h"
#include "settings/config.h"
#include "test_util.h"

#include <QHeaderView>
#include <QImage>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace charttest {

constexpr double kJ0 = 2460000.5;

struct Position {
  Position(double jd_, double lon_, std::optional<double> lat_ = std::nullopt) : jd(jd_), lon(lon_), lat(lat_) {}
  double jd = kJ0;
  double lon = 100.0;         // in every system
  std::optional<double> lat;  // none: a selection from a timing
  double errLon = 0.0;
  double errLat = 0.0;
};

// One drift of a single-drift file: its interval, value at jd0 (L0 or B0)
// and rate in degrees per day.
struct DriftSpan {
  double jdMin, jdMax, value0, rate, jd0;
  bool longitude = true;  // else a latitude-only drift
  int system = 2;
};

class ChartFixture {
 public:
  explicit ChartFixture(TPlanet planet = _Jupiter) : mPlanet(planet), mConfig(false, false), mSettings(planet) {
    mConfig.mGlobalData.mApplicationPlanet = planet;
    mSettings.mData.mPlanet = planet;
    mSettings.mSelectionsFilesDirRelativ_WIDE = mFolder.path();
    mSettings.mMeansFilesDirRelativ_WIDE = mFolder.path();
    TObjectPositionModificationData& m = mSettings.mModData.mData;
    m.mSelJDFromMin = m.mSelJDToMax = false;
    m.mSelJDFrom = kJ0 - 10.0;
    m.mSelJDTo = kJ0 + 90.0;
    mSettings.mData.mScaleSize = 10;
  }

  // Writes the file (".wse" or ".pav") and adds a used entry for it.
  TClassGraFilesListElement& AddFile(const QString& name, const std::vector<Position>& positions, int drawingIndex = -1,
                                     TPlanet body = _Unknown) {
    WriteFile(name, positions, body == _Unknown ? mPlanet : body);
    return AddEntry(name, drawingIndex);
  }
  TClassGraFilesListElement& AddEntry(const QString& name, int drawingIndex = -1) {
    auto e = std::make_unique<TClassGraFilesListElement>();
    e->mData.mUse = true;
    e->mData.mFilePositionIndex = drawingIndex < 0 ? int(mSettings.mDataFilesList.size()) + 1 : drawingIndex;
    e->mData.mMarkerType = _SquareFull;
    e->mData.mMarkerSize = 2;
    e->mData.mMarkerColor = RGBColor(200, 0, 0);
    e->mFileType = GetFileTypeFromFileName(name);
    e->mFileName_WIDE = name;
    mSettings.mDataFilesList.push_back(std::move(e));
    return *mSettings.mDataFilesList.back();
  }
  void WriteFile(const QString& name, const std::vector<Position>& positions, TPlanet body) const;
  // A single-drift file of the drifts, in their order.
  void WriteDrifts(const QString& name, const std::vector<DriftSpan>& drifts, TPlanet body) const;

  TChartRunResult Run() {
    mChart = std::make_unique<TClassGraphic>(mConfig, mPlanet, nullptr);
    TProgress progress;
    return mChart->getImage(mSettings, progress);
  }
  TClassGraphic& chart() { return *mChart; }
  const TClassGraphicTransformation& tr() const { return mChart->Transformation(); }
  QString path(const QString& name) const { return mFolder.file(name); }

  frametest::ProgramFolder mTexts;  // the shipped English texts
  testutil::TempFolder mFolder;
  TPlanet mPlanet;
  TClassConfig mConfig;
  TClassConfigGraphic mSettings;
  std::unique_ptr<TClassGraphic> mChart;
};

// Colour of a pixel as the settings store colours.
TColor PixelColor(const QImage& image, int x, int y);
// Pixels of a colour inside a rectangle.
int CountColor(const QImage& image, const QRect& area, TColor color);

// Column titles are never cut, at any scale of the design widths: the grid is
// widened instead.
inline void ExpectEveryTitleFitsItsColumn(const QTableWidget& grid) {
  const QHeaderView* header = grid.horizontalHeader();
  int total = 0;
  for (int c = 0; c < grid.columnCount(); ++c) {
    const QString title = grid.horizontalHeaderItem(c)->text();
    EXPECT_GE(grid.columnWidth(c), header->fontMetrics().horizontalAdvance(title)) << title.toStdString();
    if (!grid.isColumnHidden(c)) total += grid.columnWidth(c);
  }
  EXPECT_GE(grid.minimumWidth(), total);
}

}  // namespace charttest
